// Bad input in the desktop program: whatever the user's converter produced, the wrong
// file, damaged description files, an output folder that cannot be written, a full
// disk, a settings file that cannot be read or written. The program never crashes or
// hangs, shows every failure in a message box, and never loses a file that was there.
#include "app/settings_file.h"
#include "app_fixture.h"
#include "common/textfile.h"
#include "platform/locations.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <csignal>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace vxt;
using namespace vxt::test;

namespace {

// The message names the output folder right after this text, so the tests append the path.
const std::string kCopied = "The BitName file will be copied to the specified save location ";
const std::string kDevice = "24FJ64GA002";
// Lies in the output folder before a run. Its text differs from what a run writes, so a comparison
// shows whether the file was replaced.
const std::string kOldBnf = "** BITNAMES **\r\n\r\nOLD=\"made by an earlier run\" 0x0100\r\n\r\n";

std::string RandomBytes(size_t n, unsigned seed) {
  // A fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen() & 0xFF);
  return s;
}

/// Lets writes of the process grow no file beyond limit bytes (a full disk) while it lives; SIGXFSZ is ignored,
/// so that a write too long fails with EFBIG instead of ending the process.
class FileSizeLimit {
 public:
  // Saves the old limit, then lowers the soft limit only. The hard limit stays, so the destructor
  // is allowed to raise the soft one again.
  explicit FileSizeLimit(rlim_t limit) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved_;
    small.rlim_cur = limit;
    ok_ = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
  }
  // The limit goes back before the signal handler, so no write can meet the small limit with the
  // default action in force, which would end the process.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  bool ok() const { return ok_; }

 private:
  struct rlimit saved_ {};
  void (*oldHandler_)(int) = SIG_DFL;
  bool ok_ = false;
};

/// Names of the files in a folder, sorted.
QStringList Listing(const fs::path& dir) {
  QStringList names;
  // Folders and leftover temporary files are listed too, which is how the tests notice them.
  for (const auto& e : fs::directory_iterator(dir)) names << QString::fromStdString(e.path().filename().string());
  names.sort();
  return names;
}

/// The texts of the messages shown, for a comparison that prints them.
QStringList Texts(const FakeDialogs& dialogs) {
  QStringList out;
  for (const std::string& m : dialogs.Messages()) out << S(m);
  return out;
}

// The search goes by length, not up to a zero byte, so it also finds parts with NUL bytes in them.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

// Qt Test runs a slot once for each row its _data partner adds, with init before and cleanup after
// the row, so rows share no files or settings.
class BadInputTest : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    // Assigned first, because the fixture sets up the folders and the store that the next steps
    // fill.
    fx = std::make_unique<AppFixture>();
    fx->InstallIde();
    fx->SetToolKey(100, 100, fx->outDir.string());
    fx->AddInclude("P24FJ64GA002.PPI", {"CTL 0200", "U1MODE 0220"});
    // The work folder is the current folder. This description and the include file's address 0200
    // together give the expected line CTL="Control register" 0x0200.
    WriteFile(fx->work / "StandardSFR16.txt", "CTL=Control register\r\n");
    // Only the folder is made. The datasheet itself is left to the test, and the "missing" rows
    // rely on its absence.
    datasheet = fx->root / "docs" / "PIC24FJ64GA002.txt";
    fs::create_directories(datasheet.parent_path());
    bnf = fx->outDir / ("P" + kDevice + ".bnf");
    WriteFile(bnf, kOldBnf);
  }
  // Runs after a failed test too, so the current folder and the environment are restored before
  // the next row.
  void cleanup() { fx.reset(); }

  // --- the converted datasheet ------------------------------------------------

  void datasheetFaults_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error");     // the message, %1 the datasheet; empty: the run succeeds
    QTest::addColumn<QString>("bitLine");   // a line the file written must hold
    // No branch of the test handles "missing": the file is simply not written.
    QTest::newRow("does not exist") << "missing" << "cannot open '%1': No such file or directory" << "";
    QTest::newRow("a folder") << "folder" << "cannot read '%1': it is a folder" << "";
    QTest::newRow("a named pipe") << "fifo" << "cannot read '%1': it is not a regular file" << "";
    QTest::newRow("a device that never ends") << "device" << "cannot read '%1': it is not a regular file" << "";
    // Without any usable bit rows the run still succeeds, as the register lines come from the
    // include file.
    QTest::newRow("empty") << "empty" << "" << "CTL=\"Control register\" 0x0200";
    QTest::newRow("random bytes") << "random" << "" << "CTL=\"Control register\" 0x0200";
    QTest::newRow("the PDF itself") << "pdf" << "" << "CTL=\"Control register\" 0x0200";
    // NUL bytes are kept as they are, as the command line keeps them: both programs write the same bytes.
    QTest::newRow("NUL bytes") << "nul" << "" << "(the line with NUL bytes below)";
    QTest::newRow("no final line feed") << "nolf" << "" << "STSEL=U1MODE.0,\"Stop Bit Selection bit\"";
    QTest::newRow("a multi-megabyte line") << "giant" << "" << "STSEL=U1MODE.0,\"Stop Bit Selection bit\"";
    QTest::newRow("a giant line of bit fields") << "giantbits" << "" << "UARTEN=U1MODE.15,\"UARTx Enable bit\"";
    QTest::newRow("a bad bit number stops the scan") << "badbit" << "%1:3: ''a'' is not a valid integer value" << "";
  }
  void datasheetFaults() {
    QFETCH(QString, kind);
    QFETCH(QString, error);
    QFETCH(QString, bitLine);
    // The bit rows that follow belong to this register, hence U1MODE in the expected lines.
    const std::string head = "REGISTER 17-1: U1MODE: UART1 MODE REGISTER\r\n";
    if (kind == "folder") fs::create_directories(datasheet);
    // Opening a pipe for reading waits for a writer, and there is none here: the program has to
    // refuse it by its type or the test would hang.
    if (kind == "fifo") QCOMPARE(::mkfifo(datasheet.c_str(), 0600), 0);
    // Reading it to the end would not finish, so this too has to be refused by type.
    if (kind == "device") datasheet = "/dev/zero";
    if (kind == "empty") WriteFile(datasheet, "");
    if (kind == "random") WriteFile(datasheet, RandomBytes(256 * 1024, 7));
    if (kind == "pdf") WriteFile(datasheet, "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n" + RandomBytes(64 * 1024, 11) + "\n%%EOF\n");
    if (kind == "nul") {
      // An array rather than a pointer, so that sizeof knows the length across the NUL bytes. The
      // - 1 drops the zero the compiler adds, while the one written at the end stays.
      static const char kNul[] = "bit 15 UARTEN: UARTx Enable bit\r\n\0\0\0\r\nbit 14 RX\0EN: Receive\0 Enable bit\r\n\0";
      WriteFile(datasheet, head + std::string(kNul, sizeof kNul - 1));
    }
    if (kind == "nolf") WriteFile(datasheet, head + "bit 15 UARTEN: UARTx Enable bit\r\nbit 0 STSEL: Stop Bit Selection bit");
    // The line of more than 8 MiB is followed by a short one. The row asks for STSEL from that
    // last line, so the scan must get past the long one.
    if (kind == "giant")
      WriteFile(datasheet, head + "bit 15 UARTEN: UARTx Enable bit " + std::string(8 << 20, 'x') +
                               "\r\nbit 0 STSEL: Stop Bit Selection bit\r\n");
    if (kind == "giantbits") {
      // Repeats an 18-character bit field until the line holds 4 MiB, about 233,000 fields in a
      // single line.
      std::string line;
      while (line.size() < (4u << 20)) line += "bit 3-1 X<2:0>: y ";
      WriteFile(datasheet, head + "bit 15 UARTEN: UARTx Enable bit\r\n" + line + "\r\n");
    }
    if (kind == "badbit") WriteFile(datasheet, head + "bit 15 UARTEN: UARTx Enable bit\r\nbit a-3 X<1:0>: y\r\n");

    AppWindows w = fx->StartAndShow();
    TfBNF& m = *w.fBNF;
    // These rows select the device whose output file is bnf.
    Choose(m.lbFam, 1);
    Choose(m.lbType, 0);
    // Button1Click asks for the datasheet, and the scripted dialog answers with this path.
    fx->dialogs.files = {datasheet.string()};
    m.Button1Click();

    const std::vector<std::string> messages = fx->dialogs.Messages();
    // Printed by QVERIFY2 when the comparison fails.
    const std::string seen = messages.empty() ? "(none)" : messages.back();
    if (!error.isEmpty()) {
      // The error is the only message: the one about copying does not appear when the datasheet
      // cannot be used.
      QCOMPARE(messages.size(), size_t{1});
      QCOMPARE(S(messages[0]), error.arg(S(datasheet.string())));
      QCOMPARE(fx->dialogs.shown.back().kind, MsgKind::Error);
      QCOMPARE(S(ReadFile(bnf)), S(kOldBnf));  // the file of the earlier run is untouched
      QVERIFY(!m.Button1->isEnabled());        // until a device is chosen again
    } else {
      QVERIFY2(messages == std::vector<std::string>{kCopied + fx->outDir.string()}, seen.c_str());
      const std::string written = ReadFile(bnf);
      QVERIFY(written.rfind("** BITNAMES **\r\n\r\n", 0) == 0);
      // "bit 14 RX\0EN: Receive\0 Enable bit" must come out as bit 14 of U1MODE with both NUL
      // bytes in place.
      static const char kNulLine[] = "RX\0EN=U1MODE.14,\"Receive\0 Enable bit\"\r\n";
      const std::string line = kind == "nul" ? std::string(kNulLine, sizeof kNulLine - 1) : bitLine.toStdString() + "\r\n";
      // On failure the first 2000 bytes are printed percent-encoded, since NUL and control bytes
      // would spoil a plain message.
      QVERIFY2(Contains(written, line),
               QByteArray::fromStdString(written.substr(0, 2000)).toPercentEncoding(" =\",.*").constData());
      if (kind == "nul" || kind == "nolf" || kind == "giantbits")
        QVERIFY(Contains(written, "UARTEN=U1MODE.15,\"UARTx Enable bit\"\r\n"));
      QVERIFY(!Contains(written, "\n\n") && !Contains(written, "\r\r"));  // every line ends in CR LF
      QCOMPARE(m.Button1->text(), QString("Done"));
    }
    // A temporary file left beside the output would show up as a second name.
    QCOMPARE(Listing(fx->outDir), QStringList{S(bnf.filename().string())});  // no temporary file left
    QVERIFY(m.isVisible());
  }

  void unattendedStartWithABadDatasheetStaysOpen_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error");
    QTest::newRow("does not exist") << "missing" << "cannot open '%1': No such file or directory";
    QTest::newRow("a bad bit number") << "badbit" << "%1:2: ''a'' is not a valid integer value";
  }
  void unattendedStartWithABadDatasheetStaysOpen() {
    QFETCH(QString, kind);
    QFETCH(QString, error);
    if (kind == "badbit") WriteFile(datasheet, "REGISTER 17-1: U1MODE: UART1 MODE REGISTER\r\nbit a-3 X<1:0>: y\r\n");
    // Device and datasheet come as arguments, so the run needs no click and no file dialog. The
    // "pic" before the device name is accepted.
    AppWindows w = fx->StartAndShow({"pic" + kDevice, datasheet.string()});
    TfBNF& m = *w.fBNF;
    QCOMPARE(fx->dialogs.Messages(), std::vector<std::string>{error.arg(S(datasheet.string())).toStdString()});
    QCOMPARE(fx->dialogs.shown.back().kind, MsgKind::Error);
    // After a successful run of this kind the program asks to end; an error must keep it open so
    // that the user can read it.
    QVERIFY(!m.TerminateRequested());  // the program stays open as an ordinary window
    QVERIFY(m.isVisible());
    QVERIFY(!m.lbFam->isEnabled());
    QCOMPARE(S(ReadFile(bnf)), S(kOldBnf));
    QCOMPARE(Listing(fx->outDir), QStringList{S(bnf.filename().string())});
  }

  // --- the include file -------------------------------------------------------

  void includeFileBeyondTheRegisterTableIsCut() {
    std::vector<std::string> regs;
    // Gives R10000 at "1000" up to R14999 at "5999". The decimal digits are written after 0X, so
    // they are read as hexadecimal.
    for (int i = 0; i < 5000; ++i) regs.push_back("R" + std::to_string(10000 + i) + " " + std::to_string(1000 + i));
    fx->AddInclude("P24FJ64GA002.PPI", regs);
    WriteFile(fx->work / "StandardSFR16.txt", "R=Register \r\n");
    // With no register heading there are no bit rows, so the message must count 0 of them.
    WriteFile(datasheet, "A datasheet without register headings.\r\n");
    AppWindows w = fx->StartAndShow({kDevice, datasheet.string()});
    // A table that is too small is told in a message but does not stop the run.
    QVERIFY(w.fBNF->TerminateRequested());  // generation went on to the end
    QCOMPARE(fx->dialogs.Messages(),
             (std::vector<std::string>{kCopied + fx->outDir.string(),
                                       "P24FJ64GA002.bnf is incomplete: the tables were full.\r\n904 register(s) of the "
                                       "include file and 0 bit row(s) of the datasheet were left out."}));
    const std::string written = ReadFile(bnf);
    int lines = 0;
    // Stepping p on by one after a hit keeps find from returning the same place again.
    for (size_t p = 0; (p = written.find("=\"Register ", p)) != std::string::npos; ++p) ++lines;
    // 5000 registers less the 904 left out. The last one kept has index 4095, which is R14095 at
    // 5095.
    QCOMPARE(lines, 4096);
    QVERIFY(Contains(written, "R14095=\"Register 14\" 0x5095\r\n"));  // the last row the table holds
    QVERIFY(!Contains(written, "R14096"));
  }

  // --- description files ------------------------------------------------------

  void damagedDescriptionFile_data() {
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("error");  // the reason shown after the file; empty: no message
    QTest::newRow("standard: random bytes") << "standard" << "random" << "";
    QTest::newRow("standard: a folder") << "standard" << "folder" << "it is a folder";
    QTest::newRow("private: random bytes") << "private" << "random" << "";
    QTest::newRow("private: a folder") << "private" << "folder" << "it is a folder";
    QTest::newRow("private: a named pipe") << "private" << "fifo" << "it is not a regular file";
  }
  void damagedDescriptionFile() {
    QFETCH(QString, which);
    QFETCH(QString, damage);
    QFETCH(QString, error);
    // The private descriptions are looked for below the APPDATA folder of the fixture's store.
    const fs::path userDir = fx->appData / "Brimwick" / "Vexlar BNF Tool";
    fs::create_directories(userDir);
    const fs::path file = which == "standard" ? fx->work / "StandardSFR16.txt" : userDir / "PrivateSFR16.txt";
    // Clears the name for a folder or a pipe. Removing a file that is not there is no error, as
    // with the private file.
    fs::remove(file);
    if (damage == "folder")
      fs::create_directories(file);
    else if (damage == "fifo")
      QCOMPARE(::mkfifo(file.c_str(), 0600), 0);
    else
      WriteFile(file, RandomBytes(32 * 1024, 3) + "\r\nCTL=Control register\r\n");
    // Read only in the case of random bytes: a folder has no bytes to read, and opening the pipe
    // would wait for a writer.
    const std::string before = damage == "random" ? ReadFile(file) : std::string();
    WriteFile(datasheet, "A datasheet without register headings.\r\n");

    // The description files are read during the start, so the fault is expected before a device is
    // chosen.
    AppWindows w = fx->StartAndShow();
    TfBNF& m = *w.fBNF;
    const QStringList expected =
        error.isEmpty() ? QStringList{} : QStringList{S("cannot read '" + file.string() + "': ") + error};
    QCOMPARE(Texts(fx->dialogs), expected);  // random bytes are read in the code page, whatever they are
    if (!error.isEmpty()) QCOMPARE(fx->dialogs.shown.back().kind, MsgKind::Error);
    // Nothing was written in its place.
    QCOMPARE(fs::is_directory(file), damage == "folder");
    QCOMPARE(fs::is_fifo(file), damage == "fifo");
    if (damage == "random") QVERIFY(ReadFile(file) == before);
    // The window is usable: a run writes the file.
    Choose(m.lbFam, 1);
    Choose(m.lbType, 0);
    // Forgets the messages of the start, so that the next comparison sees those of the run alone.
    fx->dialogs.shown.clear();
    fx->dialogs.files = {datasheet.string()};
    m.Button1Click();
    QCOMPARE(Texts(fx->dialogs), QStringList{S(kCopied + fx->outDir.string())});
    QVERIFY(ReadFile(bnf).rfind("** BITNAMES **\r\n\r\n", 0) == 0);
    // A reload tells the same fault again and still leaves the window usable.
    fx->dialogs.shown.clear();
    // The damage is still there, so the reload must give exactly the messages of the start.
    m.ReloadPrivatefiles1->trigger();
    QCOMPARE(Texts(fx->dialogs), expected);
  }

  // --- the output file --------------------------------------------------------

  void outputThatCannotBeWritten_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder below a regular file") << "below-file";
    QTest::newRow("the BitName file is a folder") << "bnf-folder";
    QTest::newRow("disk full") << "full";
  }
  void outputThatCannotBeWritten() {
    QFETCH(QString, kind);
    WriteFile(datasheet, "REGISTER 17-1: U1MODE: UART1 MODE REGISTER\r\nbit 15 UARTEN: UARTx Enable bit\r\n");
    AppWindows w = fx->StartAndShow();
    TfBNF& m = *w.fBNF;
    fs::path target = bnf;
    std::string expected;
    if (kind == "below-file") {
      // A regular file where the path needs a folder makes the creation below it fail with "Not a
      // directory".
      WriteFile(fx->root / "blocker", "a file, not a folder");
      const fs::path out = fx->root / "blocker" / "out";
      fx->dialogs.folders = {out.string()};
      m.DirectoryforBitNamefiles1->trigger();  // the menu does not test the folder
      target = out / bnf.filename();
      expected = "cannot create '" + target.string() + "': Not a directory";
    } else if (kind == "bnf-folder") {
      fs::remove(bnf);
      // The folder is not empty, so a check for "inside" afterwards shows that its content
      // survived.
      fs::create_directories(bnf / "inside");
      expected = "cannot replace '" + bnf.string() + "': Is a directory";
    } else {
      // The file size limit stands in for the full disk, so the system's text is that of EFBIG.
      expected = "cannot write '" + bnf.string() + "': File too large";
    }
    Choose(m.lbFam, 1);
    Choose(m.lbType, 0);
    fx->dialogs.files = {datasheet.string()};
    fx->dialogs.shown.clear();
    {
      // Lives in this block only: the limit holds for the whole process and must be gone before
      // the results are checked and the fixture is cleaned up.
      std::unique_ptr<FileSizeLimit> limit;
      if (kind == "full") {
        // Half of the 57 bytes is 28. The header and the CTL line alone are longer, so the write
        // has to fail partway.
        limit = std::make_unique<FileSizeLimit>(kOldBnf.size() / 2);
        if (!limit->ok()) QSKIP("the file size limit cannot be set");
      }
      m.Button1Click();
    }
    const std::vector<std::string> messages = fx->dialogs.Messages();
    QCOMPARE(messages.size(), size_t{2});
    // The message about copying comes before the write is tried, so it appears even though the
    // write then fails.
    QCOMPARE(S(messages[0]), S(kCopied + ToUtf8(m.sUserBNFPath)));
    QCOMPARE(S(messages[1]), S(expected));
    QCOMPARE(fx->dialogs.shown.back().kind, MsgKind::Error);
    if (kind == "bnf-folder") {
      QVERIFY(fs::is_directory(bnf / "inside"));
    } else {
      // In the "below-file" case the target lies elsewhere, and the old file in the first folder
      // must be untouched as well.
      QCOMPARE(S(ReadFile(bnf)), S(kOldBnf));  // byte-equal
    }
    if (kind != "below-file") QCOMPARE(Listing(fx->outDir), QStringList{S(bnf.filename().string())});
    QVERIFY(m.isVisible());
  }

  // --- the settings file ------------------------------------------------------

  void unreadableSettingsFileIsShownAndKept_data() {
    QTest::addColumn<QByteArray>("bytes");  // the file's bytes, or "folder" or "fifo" in place of the file
    QTest::addColumn<QString>("reason");   // the error after the file name
    QTest::newRow("random bytes") << QByteArray::fromStdString(RandomBytes(4096, 5)) << ":1: the text is not UTF-8";
    QTest::newRow("truncated in a value")
        << QByteArray("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Brimwick\\VXT BNF "
                      "Tool]\r\n\"Top16\"=dword:00000064\r\n\"BNFLocation16\"=\"/home/me/bn")
        << ":5: the value's text has no closing double quote";
    QTest::newRow("truncated in a key line")
        << QByteArray("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Bri")
        << ":3: a key line must end with \"]\"";
    QTest::newRow("a folder") << QByteArray("folder") << ": cannot be read: it is a folder";
    QTest::newRow("a named pipe") << QByteArray("fifo") << ": cannot be read: it is not a regular file";
  }
  void unreadableSettingsFileIsShownAndKept() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    // A separate file, because the fixture already has its own store open on storeFile.
    const fs::path file = fx->root / "settings" / "registry.reg";
    fs::create_directories(file.parent_path());
    if (bytes == "folder")
      fs::create_directories(file / "inside");
    else if (bytes == "fifo")
      QCOMPARE(::mkfifo(file.c_str(), 0600), 0);
    else
      WriteFile(file, bytes.toStdString());
    // A file that cannot be read gives no store at all, so the program cannot go on with empty
    // settings and write them over the user's file.
    std::unique_ptr<RegFileSettingsStore> store = OpenSettingsStore(fx->dialogs, file);
    QVERIFY(!store);
    QCOMPARE(fx->dialogs.Messages(),
             std::vector<std::string>{"The settings file cannot be read:\r\n" + file.string() + reason.toStdString() +
                                      "\r\nThe file was left unchanged. Correct it, or move it away, and start the "
                                      "program again."});
    QCOMPARE(fx->dialogs.shown.back().kind, MsgKind::Error);
    if (bytes == "folder")
      QVERIFY(fs::is_directory(file / "inside"));
    else if (bytes == "fifo")
      QVERIFY(fs::is_fifo(file));
    else
      QCOMPARE(S(ReadFile(file)), S(bytes.toStdString()));
    // The failed opening must leave nothing beside the file, not even a lock file.
    QCOMPARE(Listing(file.parent_path()), QStringList{"registry.reg"});
  }

  void settingsFileWithoutFinalLineFeedIsRead() {
    const fs::path file = fx->root / "settings" / "registry.reg";
    fs::create_directories(file.parent_path());
    // The last line ends right after its closing quote. The value is complete, unlike in the
    // truncated row above, and must be read.
    WriteFile(file, "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Brimwick\\VXT BNF "
                    "Tool]\r\n\"Top16\"=dword:00000064\r\n\"BNFLocation16\"=\"/home/me/bnf\"");
    std::unique_ptr<RegFileSettingsStore> store = OpenSettingsStore(fx->dialogs, file);
    QVERIFY(store);
    QCOMPARE(fx->dialogs.Messages().size(), size_t{0});
    QCOMPARE(S(store->ReadString(kToolKey, u"BNFLocation16").value_or(u"")), QString("/home/me/bnf"));
  }

  void settingsThatCannotBeSavedAtCloseAreTold_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("disk full") << "full";
    QTest::newRow("damaged by hand meanwhile") << "damaged";
    QTest::newRow("its folder is gone, a file in its place") << "blocked";
  }
  void settingsThatCannotBeSavedAtCloseAreTold() {
    QFETCH(QString, kind);
    AppWindows w = fx->StartAndShow();
    TfBNF& m = *w.fBNF;
    // The long name makes the new settings text longer than the old one. The "full" case needs
    // this, as its limit is the size of the old file.
    const fs::path other = fx->root / "a new output folder with a long name, longer than the old one";
    fs::create_directories(other);
    fx->dialogs.folders = {other.string()};
    m.DirectoryforBitNamefiles1->trigger();
    // Moves the window so that position and folder both have something new to save at close.
    m.move(321, 123);
    // Read after the changes and before the close: this is the state the failed save must leave
    // behind.
    std::string before = ReadFile(fx->storeFile);
    std::string expected;
    if (kind == "damaged") {
      before += "\"Broken\"=\"no closing quote\n";
      WriteFile(fx->storeFile, before);
      int line = 0;
      for (char c : before) line += c == '\n';
      expected = fx->storeFile.string() + ":" + std::to_string(line) + ": the value's text has no closing double quote";
    } else if (kind == "blocked") {
      // Moves the settings folder aside and puts a file under its name. From here on, before holds
      // that file's text, which the save must not touch.
      fs::rename(fx->storeFile.parent_path(), fx->root / "moved");
      WriteFile(fx->storeFile.parent_path(), "a file in place of the settings folder");
      before = ReadFile(fx->storeFile.parent_path());
      expected = fx->storeFile.string() + ": cannot create its folder: Not a directory";
    } else {
      expected = fx->storeFile.string() + ": cannot be written: File too large";
    }
    fx->dialogs.shown.clear();
    {
      std::unique_ptr<FileSizeLimit> limit;
      if (kind == "full") {
        // The old content would still fit exactly; the longer new content does not.
        limit = std::make_unique<FileSizeLimit>(before.size());
        if (!limit->ok()) QSKIP("the file size limit cannot be set");
      }
      // Closing the program triggers the save, so it has to happen while the limit is in force.
      m.Exit1->trigger();
    }
    QVERIFY(!m.isVisible());  // the program closes all the same
    QCOMPARE(Texts(fx->dialogs), QStringList{S("The window position and the output folder could not be saved:\r\n" + expected)});
    QCOMPARE(fx->dialogs.shown.back().kind, MsgKind::Error);
    if (kind == "blocked") {
      QCOMPARE(S(ReadFile(fx->storeFile.parent_path())), S(before));
    } else {
      QCOMPARE(S(ReadFile(fx->storeFile)), S(before));  // byte-equal: none of the three values was written
      QStringList files = Listing(fx->storeFile.parent_path());
      // The lock file beside the settings may stay and does not count as a leftover.
      files.removeAll("registry.reg.lock");
      QCOMPARE(files, QStringList{"registry.reg"});  // no temporary file left
    }
  }

 private:
  std::unique_ptr<AppFixture> fx;
  // Set by init to a path in the scratch tree; the "device" row points it at /dev/zero instead.
  fs::path datasheet;
  fs::path bnf;
};

// Supplies main with the Qt application the windows need. The moc file is included below because
// the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(BadInputTest)
#include "tst_badinput.moc"
