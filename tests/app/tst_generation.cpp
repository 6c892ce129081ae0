// Generation runs started from the window: the question about an installed file,
// the datasheet prompt, the button's states, the messages, errors shown in a box,
// and the unattended start with two arguments.
#include "app_fixture.h"
#include "common/textfile.h"

#include <QAction>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

using namespace vxt;
using namespace vxt::test;

namespace {

// The tests append the output folder to get the whole message.
const std::string kCopied = "The BitName file will be copied to the specified save location ";

// The file that the data from init() must give. CTL takes its address 0200 from the include file
// and its text from StandardSFR16.txt. RSV, described as Unimplemented, and WAIT, which has no
// description, are both left out.
std::string Expected() {
  return CrLf({"** BITNAMES **", "", "CTL=\"Control register\" 0x0200", "", ""});
}

}  // namespace

// Every test starts from the include file, register descriptions and datasheet that init() writes
// anew, then queues answers and files in the fixture's dialogs before it starts a run. A run goes
// from the question about an installed file to the datasheet and ends with the message about the
// copied file.
class GenerationTest : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    fx = std::make_unique<AppFixture>();
    fx->InstallIde();
    fx->SetToolKey(std::nullopt, std::nullopt, fx->outDir.string());
    fx->AddInclude("P24FJ64GA002.PPI", {"CTL 0200", "RSV 0210", "WAIT 0220"});
    WriteFile(fx->work / "StandardSFR16.txt", "CTL=Control register\r\nRSV=Unimplemented\r\n");
    datasheet = fx->root / "docs" / "PIC24FJ64GA002.txt";
    fs::create_directories(datasheet.parent_path());
    // Without register headings the datasheet adds nothing to the result, which keeps Expected()
    // down to the one CTL line.
    WriteFile(datasheet, "A datasheet without register headings.\r\n");
  }
  void cleanup() { fx.reset(); }

  void interactiveRunWritesTheFile() {
    AppWindows w = fx->StartAndShow();
    TfBNF& m = *w.fBNF;
    Choose(m.lbFam, 1);
    Choose(m.lbType, 0);
    // Queued before the click, because the run asks for the datasheet while the click is still
    // being handled.
    fx->dialogs.files = {datasheet.string()};
    QString captionAtMessage;
    bool enabledAtMessage = true;
    // Called for each dialog shown, so the locals end up with the state at the last one, the
    // closing message. This proves that the button already reads Done and is disabled while the
    // message is still up.
    fx->dialogs.onShow = [&](const ShownDialog&) {
      captionAtMessage = m.Button1->text();
      enabledAtMessage = m.Button1->isEnabled();
    };
    QTest::mouseClick(m.Button1, Qt::LeftButton);

    QCOMPARE(fx->dialogs.shown.size(), size_t{2});
    QCOMPARE(fx->dialogs.shown[0].type, ShownDialog::Type::OpenFile);
    QCOMPARE(S(fx->dialogs.shown[0].text), QString("*24FJ64GA002.txt"));
    QCOMPARE(S(fx->dialogs.shown[1].text), S(kCopied + fx->outDir.string()));
    QCOMPARE(captionAtMessage, QString("Done"));
    QVERIFY(!enabledAtMessage);
    QCOMPARE(S(ReadFile(fx->outDir / "P24FJ64GA002.bnf")), S(Expected()));
    QCOMPARE(S(m.gen().fConvPDF), S(datasheet.string()));
    QCOMPARE(m.Button1->text(), QString("Done"));
    QVERIFY(!m.Button1->isEnabled());

    // Choosing the device again makes the button ready for the next run.
    Choose(m.lbType, -1);
    // Row 0 was already selected, so the step to -1 before it is what makes this a new choice.
    Choose(m.lbType, 0);
    QVERIFY(m.Button1->isEnabled());
    QCOMPARE(m.Button1->text(), QString("24FJ64GA002"));
  }

  void installedFileAsksFirst_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("No ends the run") << false;
    QTest::newRow("Yes goes on") << true;
  }
  void installedFileAsksFirst() {
    QFETCH(bool, yes);
    // Lies in the folder of installed files, not in the output folder. A run answered with Yes
    // writes to the output folder and leaves this content as it was, which the last check confirms
    // for both answers.
    WriteFile(fx->bitnamesDir / "P24FJ64GA002.bnf", "installed");
    AppWindows w = fx->StartAndShow();
    Choose(w.fBNF->lbFam, 1);
    Choose(w.fBNF->lbType, 0);
    fx->dialogs.answers = {yes ? MsgAnswer::Yes : MsgAnswer::No};
    fx->dialogs.files = {datasheet.string()};
    w.fBNF->Button1Click();
    const ShownDialog& q = fx->dialogs.shown.at(0);
    QCOMPARE(S(q.text), QString("The Bitname file for 24FJ64GA002 already exists.\rContinue anyway?"));
    QCOMPARE(q.kind, MsgKind::Information);
    QCOMPARE(q.buttons, MsgButtons::YesNo);
    // No ends the run before the datasheet prompt, so the queued file is not asked for and no
    // output appears.
    QCOMPARE(fx->dialogs.Count(ShownDialog::Type::OpenFile), yes ? 1 : 0);
    QCOMPARE(fs::exists(fx->outDir / "P24FJ64GA002.bnf"), yes);
    QCOMPARE(S(ReadFile(fx->bitnamesDir / "P24FJ64GA002.bnf")), QString("installed"));
  }

  void missingIncludeFileIsNamed() {
    AppWindows w = fx->StartAndShow();
    Choose(w.fBNF->lbFam, 1);
    Choose(w.fBNF->lbType, 0);
    // Removed after the device was chosen, because the device list is built from the files in this
    // folder and would not offer it otherwise.
    fs::remove(fx->includeDir / "P24FJ64GA002.PPI");
    fx->dialogs.files = {datasheet.string()};
    w.fBNF->Button1Click();
    QCOMPARE(fx->dialogs.Messages().size(), size_t{1});
    QCOMPARE(S(fx->dialogs.Messages()[0]),
             S("The include file P24FJ64GA002.PPI could not be found.\r\nThe following directory was searched: "
               "\r\nVexlar IDE - " + fx->includeDir.string() + "/\r\n"));
    QVERIFY(!fs::exists(fx->outDir / "P24FJ64GA002.bnf"));
    // The caption still shows the device, since the run stopped before it could set Done.
    QCOMPARE(w.fBNF->Button1->text(), QString("24FJ64GA002"));
  }

  void unreadableDatasheetIsShownAndWritesNothing() {
    AppWindows w = fx->StartAndShow();
    Choose(w.fBNF->lbFam, 1);
    Choose(w.fBNF->lbType, 0);
    // The path is never created, so reading it fails. The error box has to name it, and the window
    // has to survive the error.
    const fs::path gone = fx->root / "docs" / "gone.txt";
    fx->dialogs.files = {gone.string()};
    w.fBNF->Button1Click();
    QCOMPARE(fx->dialogs.Messages().size(), size_t{1});
    QCOMPARE(fx->dialogs.shown.back().kind, MsgKind::Error);
    QVERIFY2(fx->dialogs.Messages()[0].find(gone.string()) != std::string::npos, fx->dialogs.Messages()[0].c_str());
    QVERIFY(!fs::exists(fx->outDir / "P24FJ64GA002.bnf"));
    QVERIFY(w.fBNF->isVisible());
    QVERIFY(!w.fBNF->Button1->isEnabled());  // stays disabled until a device is chosen again
  }

  void scanErrorNamesTheDatasheetLine() {
    fx->AddInclude("P24FJ64GA002.PPI", {"U1MODE 0220"});
    // The first two lines make a valid register with one bit. The fourth has the letter a where a
    // bit number belongs; the count starts at 1 and includes the empty third line, which gives the
    // :4: in the message.
    WriteFile(datasheet, CrLf({"REGISTER 17-1: U1MODE: UART1 MODE REGISTER", "bit 15 UARTEN: UARTx Enable bit", "",
                               "bit a-3 X<1:0>: y"}));
    AppWindows w = fx->StartAndShow();
    Choose(w.fBNF->lbFam, 1);
    Choose(w.fBNF->lbType, 0);
    fx->dialogs.files = {datasheet.string()};
    w.fBNF->Button1Click();
    QCOMPARE(fx->dialogs.Messages(),
             std::vector<std::string>{datasheet.string() + ":4: ''a'' is not a valid integer value"});
    QCOMPARE(fx->dialogs.shown.back().kind, MsgKind::Error);
    QVERIFY(!fs::exists(fx->outDir / "P24FJ64GA002.bnf"));
    QCOMPARE(w.fBNF->Button1->text(), QString("24FJ64GA002"));  // the run ended before "Done"
    QVERIFY(!w.fBNF->Button1->isEnabled());
  }

  // All three spellings must give the device 24FJ64GA002: a leading pic or P is dropped and
  // letters become upper case.
  void unattendedStartWritesAndEnds_data() {
    QTest::addColumn<QString>("device");
    QTest::newRow("pic prefix, lower case") << "pic24fj64ga002";
    QTest::newRow("p prefix") << "P24FJ64GA002";
    QTest::newRow("bare") << "24FJ64GA002";
  }
  void unattendedStartWritesAndEnds() {
    QFETCH(QString, device);
    {
      // The inner block destroys the windows before the settings file is read below, so anything
      // saved while closing would be seen there.
      AppWindows w = fx->StartAndShow({device.toStdString(), datasheet.string()});
      TfBNF& m = *w.fBNF;
      QVERIFY(m.TerminateRequested());
      QVERIFY(!m.lbFam->isEnabled());
      QVERIFY(!m.lbType->isEnabled());
      QCOMPARE(S(m.sDevice), QString("24FJ64GA002"));
      // The second argument takes the place of the prompt, so no file dialog may appear, while the
      // closing message still does.
      QCOMPARE(fx->dialogs.Count(ShownDialog::Type::OpenFile), 0);
      QCOMPARE(fx->dialogs.Messages(), std::vector<std::string>{kCopied + fx->outDir.string()});
      QCOMPARE(S(ReadFile(fx->outDir / "P24FJ64GA002.bnf")), S(Expected()));
    }
    // The program ends without its close handling: no position is saved.
    QVERIFY(ReadFile(fx->storeFile).find("Top16") == std::string::npos);
  }

  void unattendedStartAnsweredNoEnds() {
    WriteFile(fx->bitnamesDir / "P24FJ64GA002.bnf", "installed");
    // A No also ends the program: termination is requested although nothing was written, and the
    // question is the one message shown.
    fx->dialogs.answers = {MsgAnswer::No};
    AppWindows w = fx->StartAndShow({"24FJ64GA002", datasheet.string()});
    QVERIFY(w.fBNF->TerminateRequested());
    QCOMPARE(fx->dialogs.Messages(),
             std::vector<std::string>{"The Bitname file for 24FJ64GA002 already exists.\rContinue anyway?"});
    QVERIFY(fs::is_empty(fx->outDir));
  }

  void unattendedStartWithoutIncludeFileStaysOpen() {
    AppWindows w = fx->StartAndShow({"dsPIC33EP512MU810", datasheet.string()});
    TfBNF& m = *w.fBNF;
    // The name is put in upper case but keeps its DSPIC prefix, so the run looks for
    // PDSPIC33EP512MU810.PPI and does not find it. Unlike an answered No, this leaves the program
    // open, with both lists disabled.
    QCOMPARE(S(m.sDevice), QString("DSPIC33EP512MU810"));
    QVERIFY(!m.TerminateRequested());
    QVERIFY(!m.lbFam->isEnabled());
    QVERIFY(!m.lbType->isEnabled());
    QCOMPARE(fx->dialogs.Messages().size(), size_t{1});
    // rfind with position 0 can match at the start alone, so this checks how the message begins
    // and leaves out the folder that follows.
    QVERIFY(fx->dialogs.Messages()[0].rfind("The include file PDSPIC33EP512MU810.PPI could not be found.", 0) == 0);
    QVERIFY(fs::is_empty(fx->outDir));
  }

  // One or three arguments are neither a normal nor an unattended start: the lists stay usable,
  // yet a run does not ask for a datasheet.
  void otherArgumentCountsRunWithoutPrompt_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("one") << QStringList{"24FJ64GA002"};
    QTest::newRow("three") << QStringList{"24FJ64GA002", "a", "b"};
  }
  void otherArgumentCountsRunWithoutPrompt() {
    QFETCH(QStringList, args);
    std::vector<std::string> a;
    for (const QString& s : args) a.push_back(s.toStdString());
    AppWindows w = fx->StartAndShow(a);
    TfBNF& m = *w.fBNF;
    QVERIFY(!m.TerminateRequested());
    QVERIFY(m.lbFam->isEnabled());
    // Nothing chosen through the menu: the run ends after reading the include file.
    Choose(m.lbFam, 1);
    Choose(m.lbType, 0);
    m.Button1Click();
    QCOMPARE(fx->dialogs.Count(ShownDialog::Type::OpenFile), 0);
    QVERIFY(fs::is_empty(fx->outDir));
    // The three registers CTL, RSV and WAIT prove that the include file was read before the run
    // ended without output.
    QCOMPARE(m.gen().slSFR.Count(), size_t{3});

    // A datasheet chosen through the menu before the device is used by the run.
    AppWindows w2 = fx->StartAndShow(a);
    fx->dialogs.files = {datasheet.string()};
    // Has to come before the device is chosen, as that choice disables this action and triggering
    // a disabled action does nothing.
    w2.fBNF->OpenConvertedPDF1->trigger();
    Choose(w2.fBNF->lbFam, 1);
    Choose(w2.fBNF->lbType, 0);
    w2.fBNF->Button1Click();
    QCOMPARE(S(ReadFile(fx->outDir / "P24FJ64GA002.bnf")), S(Expected()));
  }

  // Runs the window and the command line on the same include folder, register descriptions and
  // datasheet, each with its own output folder, and compares the two files byte by byte.
  void sameBytesAsTheCommandLine() {
    const fs::path cli = fs::path(VXT_BIN_DIR) / "vxt-bnf";
    const fs::path example = fs::path(VXT_SOURCE_DIR) / "examples";
    const fs::path ppi = example / "include" / "P24FJ128GA010.PPI";
    const fs::path sheet = example / "PIC24FJ128GA010-datasheet.txt";
    if (!fs::exists(cli) || !fs::exists(ppi) || !fs::exists(sheet)) QSKIP("command line or bundled example missing");
    fs::copy_file(ppi, fx->includeDir / "P24FJ128GA010.PPI");
    // Replaces the short file from init(), so both programs work with the full register
    // descriptions.
    fs::copy_file(fs::path(VXT_BIN_DIR) / "StandardSFR16.txt", fx->work / "StandardSFR16.txt",
                  fs::copy_options::overwrite_existing);
    {
      AppWindows w = fx->StartAndShow({"24FJ128GA010", sheet.string()});
      QVERIFY(w.fBNF->TerminateRequested());
    }
    const fs::path cliOut = fx->root / "cli-out";
    fs::create_directories(cliOut);
    // The private descriptions in the fixture's application data folder, passed on so that the
    // command line gets the same third input as the window.
    const fs::path priv = fx->appData / "Brimwick" / "Vexlar BNF Tool" / "PrivateSFR16.txt";
    QProcess p;
    p.start(QString::fromStdString(cli.string()),
            {"--include-dir", QString::fromStdString(fx->includeDir.string()), "--output-dir",
             QString::fromStdString(cliOut.string()), "--standard",
             QString::fromStdString((fx->work / "StandardSFR16.txt").string()), "--private",
             QString::fromStdString(priv.string()), "24FJ128GA010", QString::fromStdString(sheet.string())});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    const std::string app = ReadFile(fx->outDir / "P24FJ128GA010.bnf");
    // Two missing or nearly empty results could also be equal, so the size is checked before the
    // comparison.
    QVERIFY(app.size() > 100);
    QVERIFY(app == ReadFile(cliOut / "P24FJ128GA010.bnf"));
  }

 private:
  std::unique_ptr<AppFixture> fx;
  // Set by init(); scanErrorNamesTheDatasheetLine overwrites the file's content, and the next
  // init() builds it again.
  fs::path datasheet;
};

QTEST_MAIN(GenerationTest)
#include "tst_generation.moc"
