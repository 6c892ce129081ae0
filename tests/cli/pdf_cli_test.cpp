// The command line on PDF datasheets and on datasheets that are none of the device: the file of a PDF, the
// progress line on a terminal, bad PDFs with exit status 2, where the PDF reader is looked for and what a program
// without one says, the refusal with exit status 3 and --force, the datasheet's text written by --dump-text, and
// the notes on standard error and in the report.
#include "cli/run.h"
#include "cli_runner.h"
#include "pdf/pdf_text_module.h"
#include "small_device.h"
#include "support/build_documents.h"
#include "support/case_names.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dlfcn.h>
#include <filesystem>
#include <utility>
#include <vector>

namespace vxt {
namespace {

namespace fs = std::filesystem;
using test::CliResult;
using test::CrLf;
using test::kProgram;
using test::ReadFile;
using test::WriteFile;

const fs::path kSource = VXT_SOURCE_DIR;
const fs::path kPdfs = fs::path(VXT_TEST_DATA) / "pdf";
// Text that no run produces. Finding it afterwards shows that the output was left alone; finding
// anything else shows that it was written.
const std::string kEarlier = "earlier file\r\n";

class PdfCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // "work" is the current folder of the runs and starts empty, so no description file is picked
    // up from it. The last three stand in for the user's own folders through the environment
    // variables set in Run.
    for (const char* d : {"work", "out", "config", "data", "home"}) fs::create_directories(dir / d);
  }
  CliResult Run(const std::vector<std::string>& args) {
    return test::RunProgram(kProgram, args, dir / "work",
                            {{"XDG_CONFIG_HOME", (dir / "config").string()},
                             {"XDG_DATA_HOME", (dir / "data").string()},
                             {"HOME", (dir / "home").string()}});
  }
  /// The example device's options, then the rest.
  std::vector<std::string> Example(std::vector<std::string> rest) {
    // Names both description files outright, as "work" holds none. The rest follows these options
    // and may itself begin with further options, such as --report, before the operands.
    std::vector<std::string> a{"--include-dir", (kSource / "examples" / "include").string(), "--output-dir",
                               (dir / "out").string(), "--standard", (kSource / "dictionaries" / "StandardSFR16.txt").string(),
                               "--private", (kSource / "examples" / "PrivateSFR16.txt").string()};
    a.insert(a.end(), rest.begin(), rest.end());
    return a;
  }
  // The output's name is the device's name with "P" in front: 24FJ128GA010 gives
  // P24FJ128GA010.bnf.
  fs::path Bnf() const { return dir / "out" / "P24FJ128GA010.bnf"; }

  test::ScratchDir dir;
};

TEST_F(PdfCliTest, APdfGivesTheFileOfItsText) {
  // GTEST_SKIP returns from the function it stands in, so it has to be in the test's body and not
  // in a helper that the test calls.
  if (!test::BuildReadsPdfs()) GTEST_SKIP() << "this build reads no PDFs";
  CliResult r = Run(Example({"24FJ128GA010", (kPdfs / "datasheet.pdf").string()}));
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "") << "no progress line when standard error is no terminal";
  EXPECT_EQ(r.out, Bnf().string() + "\n");
  // The expected file belongs to the example, not to the PDF in particular, so the way through the
  // PDF has to give the same bytes as the way through converted text.
  EXPECT_EQ(ReadFile(Bnf()), ReadFile(fs::path(VXT_TEST_DATA) / "example" / "P24FJ128GA010.bnf.expected"));
}

TEST_F(PdfCliTest, TheRealDevicesPdfGivesTheFileOfItsRawText) {
  // The real device's files may be absent, in which case the test is skipped and does not fail.
  const fs::path real = VXT_SHARED_REAL;
  if (!test::BuildReadsPdfs() || !fs::exists(real / "PIC24FJ64GA002.pdf")) GTEST_SKIP() << "no real device, or no PDF support";
  // Index 0 is the result from the text and index 1 that from the PDF. Both runs write the same
  // output path, so each result is read before the next run replaces it.
  std::string written[2];
  const fs::path datasheets[2] = {real / "PIC24FJ64GA002-datasheet.txt", real / "PIC24FJ64GA002.pdf"};
  for (int i = 0; i < 2; ++i) {
    CliResult r = Run({"--include-dir", real.string(), "--output-dir", (dir / "out").string(), "--standard",
                       (kSource / "dictionaries" / "StandardSFR16.txt").string(), "24FJ64GA002", datasheets[i].string()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    written[i] = ReadFile(dir / "out" / "P24FJ64GA002.bnf");
  }
  // Guards the comparison below, which two empty or nearly empty files would pass as well.
  EXPECT_GT(written[0].size(), 50000u);
  EXPECT_EQ(written[1], written[0]);
}

TEST_F(PdfCliTest, ATerminalSeesThePagesReadOnOneLineThatIsClearedAtTheEnd) {
  if (!test::BuildReadsPdfs()) GTEST_SKIP() << "this build reads no PDFs";
  test::RunAs onTerminal;
  // Gives the program a terminal as its standard error; without one it shows no progress line, as
  // the first test checks. What the terminal receives arrives in r.err.
  onTerminal.stderrTerminal = true;
  const CliResult r = test::RunProgramAs(kProgram, Example({"24FJ128GA010", (kPdfs / "datasheet.pdf").string()}),
                                         dir / "work",
                                         {{"XDG_CONFIG_HOME", (dir / "config").string()},
                                          {"XDG_DATA_HOME", (dir / "data").string()},
                                          {"HOME", (dir / "home").string()}},
                                         onTerminal);
  // An assertion and not an expectation, because the checks of the progress text say nothing about
  // a run that failed.
  ASSERT_EQ(r.code, cli::kExitOk) << r.err;
  EXPECT_EQ(r.out, Bnf().string() + "\n");
  const std::string shown = r.err;
  const std::string last = "\rvxt-bnf: reading the PDF: page 14 of 14";
  // A search backwards from position 0 can match at the start alone, so this means "begins with".
  // The leading "\r" moves the cursor to the line's start, which lets each page overwrite the one
  // before.
  EXPECT_EQ(shown.rfind("\rvxt-bnf: reading the PDF: page 1 of 14", 0), 0u) << shown;
  EXPECT_NE(shown.find(last), std::string::npos) << shown;
  // The line is cleared by going back, writing blanks over it and going back again. "\r" takes no
  // column, hence the size less one: the text for page 14 of 14 has 39 characters, last.size() is
  // 40, and 39 blanks follow.
  EXPECT_TRUE(shown.ends_with(last + "\r" + std::string(last.size() - 1, ' ') + "\r")) << shown;
  EXPECT_EQ(shown.find('\n'), std::string::npos);
}

// Ctrl+C (or a SIGTERM) while a PDF is read ends the progress line, so that the shell's prompt starts on a line of
// its own; the program still ends by the signal, and writes nothing. The PDF's second page never ends, and the
// signal comes once the progress line of the first is shown.
TEST_F(PdfCliTest, ASignalDuringTheReadingEndsTheProgressLineAndThenTheProgram) {
  if (!test::BuildReadsPdfs()) GTEST_SKIP() << "this build reads no PDFs";
  // Both signals have to leave the same trace, and each pass starts its own program with fresh
  // settings.
  for (const int signal : {SIGINT, SIGTERM}) {
    test::RunAs onTerminal;
    onTerminal.stderrTerminal = true;
    // Waiting for the first output fixes the moment: a signal sent after a set delay could come
    // before the progress line and leave nothing to end.
    onTerminal.signalOnFirstOutput = signal;
    const CliResult r = test::RunProgramAs(kProgram, Example({"24FJ128GA010", (kPdfs / "forms-on-page-2.pdf").string()}),
                                           dir / "work",
                                           {{"XDG_CONFIG_HOME", (dir / "config").string()},
                                            {"XDG_DATA_HOME", (dir / "data").string()},
                                            {"HOME", (dir / "home").string()}},
                                           onTerminal);
    // The program has to die by the signal itself, which its parent can see. A handler that merely
    // called exit would give an exit status instead and fail here.
    EXPECT_EQ(r.signal, signal) << r.err;
    // The line is ended by a newline, not blanked as after a complete reading, so the page reached
    // stays visible.
    EXPECT_EQ(r.err, "\rvxt-bnf: reading the PDF: page 1 of 2\n") << signal;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists(Bnf()));
  }
}

TEST_F(PdfCliTest, APdfReadWithErrorsIsWrittenWithAWarningAndANoteInTheReport) {
  if (!test::BuildReadsPdfs()) GTEST_SKIP() << "this build reads no PDFs";
  const fs::path file = kPdfs / "mutated.pdf";
  // An error inside the PDF does not stop the run: it ends with status 0 and writes the file.
  // --report is there so that the same warning can be looked for in the report too.
  CliResult r = Run(Example({"--report", "24FJ128GA010", file.string()}));
  // One sentence for two places: on standard error it follows "vxt-bnf: warning: ", in the report
  // it is indented by two spaces below a heading that counts the notes.
  const std::string warning = "datasheet '" + file.string() + "': the PDF has 1 error: its text may be incomplete";
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "vxt-bnf: warning: " + warning + "\n");
  EXPECT_NE(r.out.find("Notes on the datasheet (1)\n  " + warning + "\n"), std::string::npos) << r.out;
  EXPECT_TRUE(fs::exists(Bnf()));
}

// The cases fill this by position, so the order of the fields matters. The memory case ends in
// {"--pdf-memory", "256"}, true, true; the time case leaves the last flag out and gets false.
struct BadPdfCase {
  std::string name;
  // GoogleTest finds this by the argument's type and prints the case's name in place of the
  // object's raw bytes.
  friend void PrintTo(const BadPdfCase& c, std::ostream* os) { *os << c.name; }
  std::string file;
  std::string error;  // %s: the file's path
  std::vector<std::string> options = {};  // before the operands
  bool limited = false;           // stopped by a limit of the reader
  bool needsMemoryLimit = false;  // by its memory limit (else by its time limit)
};

// Takes WithParamInterface and not TestWithParam, which would bring in a second ::testing::Test
// base beside the one of PdfCliTest.
class BadPdf : public PdfCliTest, public ::testing::WithParamInterface<BadPdfCase> {};

TEST_P(BadPdf, EndsWithOneLineAndExitStatus2AndKeepsTheEarlierFile) {
  if (!test::BuildReadsPdfs()) GTEST_SKIP() << "this build reads no PDFs";
  // Where a limit has no effect, the PDF made to exceed it could not end as expected.
  // "nested-q.pdf" asks for the memory limit, "nested-forms.pdf" for the time limit, and the other
  // cases run regardless.
  if (GetParam().limited && !(GetParam().needsMemoryLimit ? test::ReaderMemoryLimited() : test::ReaderTimeLimited()))
    GTEST_SKIP() << "the reader's limit does not hold here (address sanitizer, or Wine)";
  // Planted before the run, so that the last check can tell an output left alone from one that was
  // emptied, removed or rewritten.
  WriteFile(Bnf(), kEarlier);
  const fs::path file = kPdfs / GetParam().file;
  std::vector<std::string> args = GetParam().options;
  args.insert(args.end(), {"24FJ128GA010", file.string()});
  CliResult r = Run(Example(args));
  std::string error = GetParam().error;
  // Each case's error has to contain "%s": without it find gives npos and replace throws
  // std::out_of_range. Just the first one is replaced.
  error.replace(error.find("%s"), 2, file.string());
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, "vxt-bnf: " + error + "\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(ReadFile(Bnf()), kEarlier);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BadPdf,
    ::testing::Values(BadPdfCase{"damaged", "damaged.pdf", "cannot read PDF '%s': damaged or incomplete"},
                      BadPdfCase{"cut short", "cut-short.pdf", "cannot read PDF '%s': damaged or incomplete"},
                      BadPdfCase{"password-protected", "protected.pdf", "PDF '%s' is password-protected"},
                      BadPdfCase{"out of memory", "nested-q.pdf",
                                 "cannot read PDF '%s': the PDF reader stopped: out of memory at page 1 (limit 256 MiB)",
                                 {"--pdf-memory", "256"}, true, true},
                      BadPdfCase{"out of processor time", "nested-forms.pdf",
                                 "cannot read PDF '%s': the PDF reader stopped: out of processor time at page 1 "
                                 "(limit 1 s)",
                                 {"--pdf-time=1"}, true},

                      BadPdfCase{"a scan", "scanned.pdf",
                                 "PDF '%s' holds no text (a scanned document?); a datasheet with selectable text is "
                                 "needed"},
                      BadPdfCase{"text the PDF library could not read", "nested-arrays.pdf",
                                 "PDF '%s' holds no text that the PDF library could read (it reported 102 errors, the "
                                 "first: Unknown operator ']')"}),
    test::ByName());

TEST_F(PdfCliTest, ABuildWithoutPdfSupportSaysHowToConvert) {
  // The reverse of the other tests' condition: this one runs in a build without PDF support and is
  // skipped in one that has it.
  if (test::BuildReadsPdfs()) GTEST_SKIP() << "this build reads PDFs";
  const fs::path pdf = kPdfs / "datasheet.pdf";
  CliResult r = Run(Example({"24FJ128GA010", pdf.string()}));
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, "vxt-bnf: datasheet '" + pdf.string() +
                       "' is a PDF, and this build reads converted text only: convert the PDF with pdftotext -raw "
                       "first\n");
}

/// The folders where a program in <prefix>/bin looks for the PDF reader, in their order.
enum class ReaderFolder { Beside, Lib, Multiarch };
/// What a case puts in a folder: the reader with this build's module, junk in the reader's place, the reader
/// with a module of another interface version or with junk in the module's place, the reader without its module,
/// or the reader with its module but no permission to run it.
enum class ReaderFile { Reader, Junk, AnotherVersion, JunkModule, WithoutModule, NotExecutable };

// A folder that "placed" does not mention stays without a reader. The reasons in whyNone go by
// folder, so a case that fails lists three even when it places one file or none.
struct ReaderLookupCase {
  std::string name;
  friend void PrintTo(const ReaderLookupCase& c, std::ostream* os) { *os << c.name; }
  std::vector<std::pair<ReaderFolder, ReaderFile>> placed;
  /// Why each folder gave no reader, in their order ("%loader": the loader's own words for the junk module);
  /// empty when the PDF is read.
  std::vector<std::string> whyNone;
};

// May be empty, and then the build has two library places to look in, not three.
const std::string kMultiarch = VXT_LIBRARY_ARCHITECTURE;
const std::string kReaderFile = "vxt-pdfread";
const std::string kModuleFile = "libvxt-pdftext.so";

class ReaderLookup : public PdfCliTest, public ::testing::WithParamInterface<ReaderLookupCase> {
 protected:
  /// Where the folder lies for a program in prefix/bin.
  static fs::path FolderOf(ReaderFolder folder, const fs::path& prefix) {
    // Multiarch leaves the switch for the return below it, so each path returns a value and no
    // default hides a new enumerator from the compiler's warning.
    switch (folder) {
      case ReaderFolder::Beside:
        return prefix / "bin";
      case ReaderFolder::Lib:
        return prefix / "lib" / "vxt-bnf";
      case ReaderFolder::Multiarch:
        break;
    }
    return prefix / "lib" / kMultiarch / "vxt-bnf";
  }

  /// Puts what in folder.
  static void Place(ReaderFile what, const fs::path& folder) {
    // No error when the folder is there already, as "bin" is by the time the cases are placed.
    fs::create_directories(folder);
    // The reader and its module are taken from the folder of the program under test, where the
    // build put them.
    const fs::path built = kProgram.parent_path();
    // The execute permission is what makes this case differ from NotExecutable: the start is then
    // refused for the file's contents ("Exec format error") and not for its permissions.
    if (what == ReaderFile::Junk) {
      WriteFile(folder / kReaderFile, std::string(4096, 'x'));
      fs::permissions(folder / kReaderFile, fs::perms::owner_all);
      return;
    }
    // The remaining cases share a genuine reader and differ in its module or its permissions.
    // copy_file throws when the target exists, so a case can fill each folder once.
    fs::copy_file(built / kReaderFile, folder / kReaderFile);
    switch (what) {
      case ReaderFile::Reader:
        fs::copy_file(built / kModuleFile, folder / kModuleFile);
        break;
      case ReaderFile::NotExecutable:
        fs::copy_file(built / kModuleFile, folder / kModuleFile);
        // Takes away the execute permission for everyone. Even root needs one execute bit to start
        // a file, so the case also holds for tests run as root.
        fs::permissions(folder / kReaderFile, fs::perms::owner_read | fs::perms::owner_write);
        break;
      case ReaderFile::WithoutModule:
        break;
      case ReaderFile::AnotherVersion:
        // A real module that can be loaded but carries another interface version, so the refusal
        // has to come from the version check and not from the loader.
        fs::copy_file(VXT_READER_OF_ANOTHER_VERSION, folder / kModuleFile);
        break;
      case ReaderFile::JunkModule:
        WriteFile(folder / kModuleFile, std::string(4096, 'x'));
        break;
      // Already dealt with above by the early return; named here so that the switch covers the
      // whole enumeration.
      case ReaderFile::Junk:
        break;
    }
  }

  /// The loader's own words for the file, without the file's name: why it is no module.
  static std::string LoaderError(const fs::path& file) {
    // Asks the loader of the test's own process about the very same file, so the expected message
    // follows the wording of the C library in use and needs no fixed text.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    // A file that loads after all gives the word "loaded", which does not fit the program's
    // message, so the test fails visibly.
    if (handle) {
      dlclose(handle);
      return "loaded";
    }
    // dlerror reports the latest failure and clears it, so it is read once, straight after the
    // failed dlopen.
    std::string error = dlerror();
    // The loader begins with the path, as in "/p/libvxt-pdftext.so: invalid ELF header"; what
    // stays is "invalid ELF header". A text that begins otherwise is kept whole.
    const std::string named = file.string() + ": ";
    return error.starts_with(named) ? error.substr(named.size()) : error;
  }
};

TEST_P(ReaderLookup, LooksBesideTheProgramAndInItsInstallsLibraryFoldersOnlyAndSaysWhyEachGaveNone) {
  if (!test::BuildReadsPdfs()) GTEST_SKIP() << "this build has no PDF reader to look for";
  const ReaderLookupCase& c = GetParam();
  // The order is that of the search and of the reasons in whyNone; the loop that builds the
  // message uses one index for both.
  std::vector<ReaderFolder> folders{ReaderFolder::Beside, ReaderFolder::Lib};
  // With an empty kMultiarch, FolderOf would give lib/vxt-bnf a second time, so the third folder
  // is left out.
  if (!kMultiarch.empty()) folders.push_back(ReaderFolder::Multiarch);
  for (const auto& [folder, file] : c.placed)
    if (std::find(folders.begin(), folders.end(), folder) == folders.end())
      GTEST_SKIP() << "this build has no multiarch library folder";

  // The program copied into a prefix of its own; the folder it is started from and the library path hold the
  // reader, and must not be looked in.
  fs::create_directories(dir / "prefix" / "bin");
  // The scratch folder's path may itself run through a link, and the message shows resolved
  // folders. canonical throws for a path that does not exist, which is why "bin" is made first.
  const fs::path prefix = fs::canonical(dir / "prefix");  // as the program sees its own folder
  const fs::path program = prefix / "bin" / kProgram.filename();
  // Copied alone, without the reader and module that lie beside the original, so the new "bin"
  // holds just what the case places there.
  fs::copy_file(kProgram, program);
  // A complete, working reader: if the current folder or the library path were searched, the cases
  // that expect exit status 2 would succeed and so fail the test.
  Place(ReaderFile::Reader, dir / "work");
  for (const auto& [folder, file] : c.placed) Place(file, FolderOf(folder, prefix));

  const fs::path pdf = kPdfs / "datasheet.pdf";
  CliResult r = test::RunProgram(program, Example({"24FJ128GA010", pdf.string()}), dir / "work",
                                 {{"LD_LIBRARY_PATH", (dir / "work").string()},
                                  {"XDG_CONFIG_HOME", (dir / "config").string()},
                                  {"XDG_DATA_HOME", (dir / "data").string()},
                                  {"HOME", (dir / "home").string()}});
  // Folders passed over on the way to a usable reader are not mentioned: with junk in "bin",
  // another version in "lib" and the reader in the multiarch folder, standard error stays empty.
  if (c.whyNone.empty()) {
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ReadFile(Bnf()), ReadFile(fs::path(VXT_TEST_DATA) / "example" / "P24FJ128GA010.bnf.expected"));
    return;
  }
  std::string lookedIn;
  // Runs over the folders of this build, so without a multiarch folder the third reason of a case
  // goes unused. at() throws if a case gives too few.
  for (size_t i = 0; i < folders.size(); ++i) {
    const fs::path folder = FolderOf(folders[i], prefix);
    std::string why = c.whyNone.at(i);
    // Only known now, since the loader's words are asked for the file just placed; 7 is the length
    // of "%loader".
    if (const size_t at = why.find("%loader"); at != std::string::npos)
      why.replace(at, 7, LoaderError(folder / kModuleFile));
    // Joins the reasons as the program does, for example "<prefix>/bin: not there;
    // <prefix>/lib/vxt-bnf: not there".
    lookedIn += (i ? "; " : "") + folder.string() + ": " + why;
  }
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, "vxt-bnf: datasheet '" + pdf.string() + "' is a PDF, and the PDF reader " + kReaderFile +
                       " could not be used (" + lookedIn + "): convert the PDF with pdftotext -raw first\n");
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(fs::exists(Bnf()));
}

const std::string kNotThere = "not there";
// The test's module is expected to report the current interface version plus one, so this text
// follows when the version is raised. Constants of one source file are initialised in order, so
// kModuleFile has to stand above.
const std::string kAnotherVersion = "its module " + kModuleFile + " could not be loaded: it has interface version " +
                                    std::to_string(VXT_PDF_TEXT_INTERFACE_VERSION + 1) + ", not " +
                                    std::to_string(VXT_PDF_TEXT_INTERFACE_VERSION);
// The placeholder stays in the text until the test replaces it, because the loader's wording
// depends on the system.
const std::string kJunkModule = "its module " + kModuleFile + " could not be loaded: %loader";
// The system's words for ENOEXEC here and for EACCES in the next constant: they show that the
// attempt to start the reader failed, not the search for it.
const std::string kJunkReader = "it could not be started: Exec format error";
const std::string kNotExecutable = "it could not be started: Permission denied";
const std::string kNoModule = "its module " + kModuleFile + " could not be loaded: not there";

INSTANTIATE_TEST_SUITE_P(
    Folders, ReaderLookup,
    ::testing::Values(
        ReaderLookupCase{"nowhere near the program", {}, {kNotThere, kNotThere, kNotThere}},
        ReaderLookupCase{"junk beside the program", {{ReaderFolder::Beside, ReaderFile::Junk}},
                         {kJunkReader, kNotThere, kNotThere}},
        ReaderLookupCase{"junk in the module's place beside the program",
                         {{ReaderFolder::Beside, ReaderFile::JunkModule}}, {kJunkModule, kNotThere, kNotThere}},
        ReaderLookupCase{"another version in lib", {{ReaderFolder::Lib, ReaderFile::AnotherVersion}},
                         {kNotThere, kAnotherVersion, kNotThere}},
        ReaderLookupCase{"a reader that may not be run beside the program",
                         {{ReaderFolder::Beside, ReaderFile::NotExecutable}}, {kNotExecutable, kNotThere, kNotThere}},
        ReaderLookupCase{"a reader without its module in lib", {{ReaderFolder::Lib, ReaderFile::WithoutModule}},
                         {kNotThere, kNoModule, kNotThere}},
        ReaderLookupCase{"beside the program", {{ReaderFolder::Beside, ReaderFile::Reader}}, {}},
        ReaderLookupCase{"in lib", {{ReaderFolder::Lib, ReaderFile::Reader}}, {}},
        ReaderLookupCase{"in the multiarch lib", {{ReaderFolder::Multiarch, ReaderFile::Reader}}, {}},
        ReaderLookupCase{"in the multiarch lib after junk and another version",
                         {{ReaderFolder::Beside, ReaderFile::Junk},
                          {ReaderFolder::Lib, ReaderFile::AnotherVersion},
                          {ReaderFolder::Multiarch, ReaderFile::Reader}},
                         {}}),
    test::ByName());

TEST_F(PdfCliTest, AnotherDevicesDatasheetIsRefusedUnlessForcedAndTheForcedRunSaysSo) {
  fs::create_directories(dir / "inc");
  WriteFile(dir / "inc" / "P24TEST1.PPI", CrLf(test::kInclude));
  const fs::path other = kSource / "examples" / "PIC24FJ128GA010-datasheet.txt";
  // The include file is that of the small test device 24TEST1, while the datasheet describes
  // 24FJ128GA010, so none of its headings fits.
  const std::vector<std::string> args{"--include-dir", (dir / "inc").string(), "--output-dir", (dir / "out").string(),
                                      "24TEST1", other.string()};
  WriteFile(dir / "out" / "P24TEST1.bnf", kEarlier);
  // The same sentence serves both runs: as the error that ends the first, and with " Written as
  // asked." added as a warning of the second.
  const std::string refusal = other.string() +
                              ": no register heading matched a register of 24TEST1 (11 headings read): is it the "
                              "datasheet of this device, converted as plain text in reading order?";
  CliResult r = Run(args);
  EXPECT_EQ(r.code, 3);
  EXPECT_EQ(r.err, "vxt-bnf: " + refusal + "\n");
  EXPECT_EQ(ReadFile(dir / "out" / "P24TEST1.bnf"), kEarlier);

  std::vector<std::string> forced = args;
  // Put in front of the unchanged arguments, so the two runs differ in nothing but these options.
  forced.insert(forced.begin(), {"--force", "--report"});
  r = Run(forced);
  EXPECT_EQ(r.code, 0) << r.err;
  // Comes up in the forced run alone; the refused run ends with the refusal as its single line.
  const std::string unnamed = "datasheet '" + other.string() +
                              "' never names 24TEST1: is it this device's datasheet? (A family reference manual names "
                              "no device.)";
  EXPECT_EQ(r.err, "vxt-bnf: warning: " + refusal + " Written as asked.\nvxt-bnf: warning: " + unnamed + "\n");
  EXPECT_NE(r.out.find("Notes on the datasheet (2)\n  " + refusal + " Written as asked.\n  " + unnamed + "\n"),
            std::string::npos)
      << r.out;
  // Shows just that the earlier file was replaced. Its contents are left open, as no heading of
  // the datasheet matched.
  EXPECT_NE(ReadFile(dir / "out" / "P24TEST1.bnf"), kEarlier);
}

// The lines of a PDF's text are the reader's, not the user's: a heading of a PDF goes by the page that its footers
// give, one of a text by its line.
TEST_F(PdfCliTest, TheReportGivesThePageOfAPdfsHeadingThatMatchedNoRegisterAndTheLineOfATexts) {
  if (!test::BuildReadsPdfs()) GTEST_SKIP() << "this build reads no PDFs";
  fs::create_directories(dir / "inc");
  WriteFile(dir / "inc" / "P24TEST1.PPI", CrLf(test::kInclude));
  const std::pair<fs::path, std::string> cases[] = {
      {kPdfs / "datasheet.pdf", "  page  59  RCON\n  page  72  IFS0\n  page 127  T1CON\n"},
      {kSource / "examples" / "PIC24FJ128GA010-datasheet.txt", "  line  49  RCON\n  line  88  IFS0\n  line 118  T1CON\n"},
  };
  for (const auto& [datasheet, listed] : cases) {
    // Without --force these runs would end with exit status 3 and no report, since no heading
    // matches a register of 24TEST1.
    CliResult r = Run({"--include-dir", (dir / "inc").string(), "--output-dir", (dir / "out").string(), "--force",
                       "--report", "24TEST1", datasheet.string()});
    EXPECT_EQ(r.code, 0) << r.err;
    // The count and the first entries are searched as one piece, so the three headings have to
    // open the list of nine, in the datasheet's order.
    EXPECT_NE(r.out.find("Datasheet headings that matched no register (9)\n" + listed), std::string::npos) << r.out;
  }
}

TEST_F(PdfCliTest, DumpTextWritesTheTextTheScanReadsAndNothingElse) {
  const fs::path text = dir / "out" / "text.txt";
  std::string example = ReadFile(kSource / "examples" / "PIC24FJ128GA010-datasheet.txt");
  // The dump ends its lines with a plain "\n", so the carriage returns are taken out of the
  // expected text.
  std::erase(example, '\r');
  // Both datasheets are held against the one expected text, so the PDF's text has to equal the
  // converted one byte for byte.
  std::vector<fs::path> datasheets{kSource / "examples" / "PIC24FJ128GA010-datasheet.txt"};
  if (test::BuildReadsPdfs()) datasheets.push_back(kPdfs / "datasheet.pdf");
  for (const fs::path& datasheet : datasheets) {
    // Otherwise the dump of the text could pass for that of the PDF if the second run wrote
    // nothing.
    fs::remove(text);
    // Gives no include folder, output folder or description file: a dump needs none of them, even
    // for a device whose include file is not found.
    CliResult r = Run({"--dump-text", text.string(), "24FJ128GA010", datasheet.string()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, text.string() + "\n");
    EXPECT_EQ(ReadFile(text), example) << datasheet;
    EXPECT_FALSE(fs::exists(Bnf()));
  }

  // A plain return and not a skip, as the part about text has been checked by now and should count
  // as passed.
  if (!test::BuildReadsPdfs()) return;
  // A PDF that cannot be read ends a dump with the same line and status 2 as an ordinary run.
  CliResult r = Run({"--dump-text", text.string(), "24FJ128GA010", (kPdfs / "protected.pdf").string()});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, "vxt-bnf: PDF '" + (kPdfs / "protected.pdf").string() + "' is password-protected\n");
}

}  // namespace
}  // namespace vxt
