// Inputs and folders that another user or a broken converter may hand vxt-bnf: links planted at the file's
// name, code pages that turn ASCII into something else, folder names with blanks, names at the file system's
// limit, giant lines, line ends of carriage returns alone, bytes that are not the text they claim to be. The
// program writes the file it is asked for, or nothing, with one line and its documented exit status.
#include "cli_runner.h"
#include "small_device.h"
#include "support/shared_folders.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vxt {
namespace {

namespace fs = std::filesystem;
using test::CliResult;
using test::CrLf;
using test::kDatasheet;
using test::kExpected;
using test::kInclude;
using test::kProgram;
using test::ReadFile;
using test::WriteFile;

const std::string kEarlier = "earlier file\r\n";

/// Lines joined with a carriage return after each and no line feed at all.
std::string CrOnly(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r";
  return s;
}

/// Text of the lines with one line of more than 16 MiB at line number at (from 1).
std::string WithGiantLine(std::vector<std::string> lines, size_t at) {
  lines.insert(lines.begin() + static_cast<long>(at - 1), std::string((size_t{16} << 20) + 1, 'x'));
  return CrLf(lines);
}

class HostileInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* d : {"work", "inc", "out", "config", "data", "home"}) fs::create_directories(dir / d);
    WriteFile(dir / "inc" / "P24TEST1.PPI", CrLf(kInclude));
    WriteFile(dir / "ds.txt", CrLf(kDatasheet));
    WriteFile(dir / "work" / "StandardSFR16.txt", CrLf({"; standard", "WAIT=Wait state register"}));
    WriteFile(Bnf(), kEarlier);
  }
  CliResult Run(const std::vector<std::string>& args) {
    return test::RunProgram(kProgram, args, dir / "work",
                            {{"XDG_CONFIG_HOME", (dir / "config").string()},
                             {"XDG_DATA_HOME", (dir / "data").string()},
                             {"HOME", (dir / "home").string()}});
  }
  /// The include and output folders given, then the rest.
  std::vector<std::string> Args(std::vector<std::string> rest, const fs::path& out = {}) {
    std::vector<std::string> a{"--include-dir", (dir / "inc").string(), "--output-dir",
                               (out.empty() ? dir / "out" : out).string()};
    a.insert(a.end(), rest.begin(), rest.end());
    return a;
  }
  std::string Datasheet() const { return (dir / "ds.txt").string(); }
  fs::path Bnf() const { return dir / "out" / "P24TEST1.bnf"; }
  static std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  /// After a refused run: the earlier file byte for byte, and nothing beside it.
  void ExpectEarlierKept(const std::string& what) {
    EXPECT_EQ(ReadFile(Bnf()), kEarlier) << what;
    EXPECT_EQ(Entries(dir / "out"), std::vector<std::string>{"P24TEST1.bnf"}) << what;
  }

  test::ScratchDir dir;
};

// A link at the file's name in a folder that others than its owner may write into (world-writable, sticky as /tmp
// or not, or group-writable) is written through only when it is the user's own; one that another user planted is
// refused with exit 4, and its target is left alone. In a folder that its owner alone writes into, a link is
// followed whoever owns it.
TEST_F(HostileInputTest, ALinkAnotherUserPlantedInASharedFolderIsNotWrittenThrough) {
  if (!test::MayGiveFilesAway()) GTEST_SKIP() << test::kNeedsRoot;
  fs::permissions(dir.path(), fs::perms(0755));
  int n = 0;
  for (const test::SharedFolderMode& m : test::kSharedFolderModes) {
    for (const bool otherUsers : {true, false}) {
      const std::string what = std::string(m.name) + (otherUsers ? ", another user's link" : ", the user's own link");
      const fs::path shared = dir / ("shared" + std::to_string(n)), profile = dir / "home" / ("profile" + std::to_string(n));
      ++n;
      ASSERT_TRUE(test::MakeSharedFolder(shared, m)) << what;
      WriteFile(profile, "export PATH=/usr/bin\n");
      const fs::path link = shared / "P24TEST1.bnf";
      ASSERT_TRUE(test::MakeLink(profile, link, otherUsers)) << what;

      CliResult r = Run(Args({"24TEST1", Datasheet()}, shared));
      EXPECT_TRUE(fs::is_symlink(link)) << what;
      EXPECT_EQ(Entries(shared), std::vector<std::string>{"P24TEST1.bnf"}) << what;
      if (otherUsers && m.othersMayWrite) {
        EXPECT_EQ(r.code, 4) << what;
        EXPECT_EQ(r.err, "vxt-bnf: '" + link.string() + "' is a symbolic link owned by another user: not written\n")
            << what;
        EXPECT_EQ(r.out, "") << what;
        EXPECT_EQ(ReadFile(profile), "export PATH=/usr/bin\n") << what;
      } else {
        EXPECT_EQ(r.code, 0) << what << ": " << r.err;
        EXPECT_EQ(ReadFile(profile), kExpected) << what;
      }
    }
  }
}

// A code page in which the ASCII letters are not themselves would read every input as nothing: it is refused
// before anything is read or written, whether the converter knows it or not.
TEST_F(HostileInputTest, CodePagesThatDoNotKeepAsciiAreRefused) {
  for (const std::string name : {"UTF-16LE", "utf-16", "UTF-32", "BOCU-1", "ibm-1047"}) {
    CliResult r = Run(Args({"--codepage", name, "24TEST1", Datasheet()}));
    EXPECT_EQ(r.code, 1) << name;
    EXPECT_EQ(r.err, "vxt-bnf: code page '" + name + "' cannot be used: it does not keep ASCII as it is\n") << name;
    ExpectEarlierKept(name);
  }
  CliResult unknown = Run(Args({"--codepage", "no-such-page", "24TEST1", Datasheet()}));
  EXPECT_EQ(unknown.code, 1);
  EXPECT_EQ(unknown.err, "vxt-bnf: unknown code page 'no-such-page'\n");
  for (const std::string name : {"windows-1252", "UTF-8", "ibm-850"}) {
    CliResult r = Run(Args({"--codepage", name, "24TEST1", Datasheet()}));
    EXPECT_EQ(r.code, 0) << name << ": " << r.err;
    EXPECT_EQ(ReadFile(Bnf()), kExpected) << name;
  }
}

// A datasheet or include file whose lines end in carriage returns alone is read line by line, as one with CR LF.
TEST_F(HostileInputTest, CarriageReturnsAloneEndTheLines) {
  WriteFile(dir / "ds.txt", CrOnly(kDatasheet));
  WriteFile(dir / "inc" / "P24TEST1.PPI", CrOnly(kInclude));
  CliResult r = Run(Args({"24TEST1", Datasheet()}));
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ReadFile(Bnf()), kExpected);
}

// Folder names from the command line are used as given: a trailing blank names another folder.
TEST_F(HostileInputTest, FolderNamesAreTakenExactlyAsGiven) {
  const std::string blank = (dir / "out").string() + " ";
  CliResult missing = Run(Args({"24TEST1", Datasheet()}, blank));
  EXPECT_EQ(missing.code, 4);
  EXPECT_EQ(missing.err, "vxt-bnf: output folder '" + blank + "' does not exist\n");
  ExpectEarlierKept("trailing blank, no such folder");

  fs::create_directories(blank);
  CliResult written = Run(Args({"24TEST1", Datasheet()}, blank));
  EXPECT_EQ(written.code, 0) << written.err;
  EXPECT_EQ(ReadFile(fs::path(blank) / "P24TEST1.bnf"), kExpected);
  ExpectEarlierKept("trailing blank, folder present");

  const std::string include = (dir / "inc").string() + " ";
  CliResult noInclude = Run({"--include-dir", include, "--output-dir", (dir / "out").string(), "24TEST1", Datasheet()});
  EXPECT_EQ(noInclude.code, 2);
  EXPECT_EQ(noInclude.err, "vxt-bnf: include folder '" + include + "/' does not exist\n");
}

// A device name as long as the file system lets "P" + name + ".bnf" be is written, whatever the temporary file
// of the write is called, and nothing is left beside it.
TEST_F(HostileInputTest, TheLongestDeviceNameTheFileSystemTakesIsWritten) {
  for (size_t length : {238, 250}) {
    const std::string device = "24" + std::string(length - 2, 'A');
    WriteFile(dir / "inc" / ("P" + device + ".PPI"), CrLf(kInclude));
    fs::remove_all(dir / "long");
    fs::create_directories(dir / "long");
    CliResult r = Run(Args({device, Datasheet()}, dir / "long"));
    EXPECT_EQ(r.code, 0) << length << ": " << r.err;
    EXPECT_EQ(Entries(dir / "long"), std::vector<std::string>{"P" + device + ".bnf"}) << length;
  }
}

// A line of more than 16 MiB is no text of a datasheet or an include file: the run stops naming file and line,
// with exit 3 for the datasheet and 2 for the other inputs, and writes nothing.
TEST_F(HostileInputTest, ALineLongerThan16MiBEndsTheRunNamingFileAndLine) {
  struct Case {
    std::string name;
    fs::path file;
    std::string bytes;
    std::vector<std::string> args;
    int code;
    std::string err;
  };
  const fs::path giant = dir / "giant.txt";
  const std::string include = (dir / "inc" / "P24TEST1.PPI").string();
  const std::vector<Case> cases{
      {"datasheet", giant, WithGiantLine(kDatasheet, 3), Args({"24TEST1", giant.string()}), 3,
       "vxt-bnf: " + giant.string() + ":3: line longer than 16 MiB: not a text datasheet\n"},
      {"datasheet of one line", giant, std::string((size_t{16} << 20) + 1, 'x'), Args({"24TEST1", giant.string()}), 3,
       "vxt-bnf: " + giant.string() + ":1: line longer than 16 MiB: not a text datasheet\n"},
      {"include file", dir / "inc" / "P24TEST1.PPI", WithGiantLine(kInclude, 4), Args({"24TEST1", Datasheet()}), 2,
       "vxt-bnf: " + include + ":4: line longer than 16 MiB: not an include file\n"},
      {"standard file", giant, WithGiantLine({"; standard", "WAIT=Wait"}, 2),
       Args({"--standard", giant.string(), "24TEST1", Datasheet()}), 2,
       "vxt-bnf: " + giant.string() + ":2: line longer than 16 MiB: not a description file\n"},
  };
  for (const Case& c : cases) {
    WriteFile(dir / "inc" / "P24TEST1.PPI", CrLf(kInclude));
    WriteFile(c.file, c.bytes);
    CliResult r = Run(c.args);
    EXPECT_EQ(r.code, c.code) << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
    ExpectEarlierKept(c.name);
  }
}

// Bytes that are not UTF-8 as a device name are refused; a datasheet that is UTF-8 up to a byte that is not is
// read in the code page, with a warning and a report line that give that byte's offset.
TEST_F(HostileInputTest, BytesThatAreNotUtf8) {
  CliResult device = Run(Args({"24TEST\xFF", Datasheet()}));
  EXPECT_EQ(device.code, 1);
  EXPECT_EQ(device.err, "vxt-bnf: invalid device name '24TEST\xEF\xBF\xBD': it is not valid UTF-8\n");
  ExpectEarlierKept("device name");

  std::vector<std::string> lines = kDatasheet;
  lines[3] = "bit 0 EN: Enable bit \xE2\x80\x93 on";  // an en dash in UTF-8
  lines[4] = "bit 4 MD: Mode bit \xB0";               // a degree sign in windows-1252
  const std::string text = CrLf(lines);
  WriteFile(dir / "ds.txt", text);
  const size_t offset = text.find('\xB0');
  CliResult r = Run(Args({"--codepage", "windows-1252", "--report", "24TEST1", Datasheet()}));
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "vxt-bnf: warning: datasheet '" + Datasheet() + "' is not valid UTF-8 at byte offset " +
                       std::to_string(offset) + ": it is read in the code page windows-1252\n");
  EXPECT_NE(r.out.find("  Datasheet encoding:   read in the code page: not UTF-8 at byte offset " +
                       std::to_string(offset) + "\n"),
            std::string::npos)
      << r.out;
  // Read in windows-1252, the UTF-8 dash is its three bytes' characters, written back as those bytes.
  EXPECT_NE(ReadFile(Bnf()).find("EN=CTL.0,\"Enable bit \xE2\x80\x93 on\"\r\nMD=CTL.4,\"Mode bit \xB0\"\r\n"),
            std::string::npos);
}

// A NUL in a folder name from the settings file would end the name where the system reads it: the folder is
// refused, and the message shows the NUL as \0 instead of ending there.
TEST_F(HostileInputTest, ANulInASettingsFolderIsShownInTheMessage) {
  fs::create_directories(dir / "config" / "vxt-bnf-tool");
  const std::string compiler = (dir / "ide").string() + std::string("\0", 1) + "x/bin/vxtc";
  WriteFile(dir / "config" / "vxt-bnf-tool" / "registry.reg",
            "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Tellurane\\VexlarIDE\\Install]\n"
            "\"Compiler\"=\"" + compiler + "\"\n");
  CliResult r = Run({"--output-dir", (dir / "out").string(), "24TEST1", Datasheet()});
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, "vxt-bnf: include folder '" + (dir / "ide").string() +
                       "\\0x/bin/VXT/Includes/PPI/' cannot be used: its name holds a NUL character\n");
  ExpectEarlierKept("NUL in the include folder");
}

// A loop of symbolic links where a file or folder should be is told as what it is, not as a missing file.
TEST_F(HostileInputTest, ALoopOfLinksIsToldAsSuch) {
  fs::create_symlink(dir / "loop-b", dir / "loop-a");
  fs::create_symlink(dir / "loop-a", dir / "loop-b");
  const std::string loop = (dir / "loop-a").string();
  CliResult datasheet = Run(Args({"24TEST1", loop}));
  EXPECT_EQ(datasheet.code, 2);
  EXPECT_EQ(datasheet.err, "vxt-bnf: cannot read datasheet '" + loop + "': Too many levels of symbolic links\n");
  CliResult output = Run(Args({"24TEST1", Datasheet()}, dir / "loop-a"));
  EXPECT_EQ(output.code, 4);
  EXPECT_EQ(output.err, "vxt-bnf: cannot open output folder '" + loop + "': Too many levels of symbolic links\n");
  ExpectEarlierKept("loops");
}

}  // namespace
}  // namespace vxt
