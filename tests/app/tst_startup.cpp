// Start-up, first showing and close: the output folder prompt and its fallback,
// the settings kept across starts, the caption rule and the description files.
#include "app/about_window.h"
#include "app_fixture.h"
#include "common/textfile.h"
#include "platform/locations.h"

#include <QAction>
#include <QLabel>
#include <QtTest>

using namespace vxt;
using namespace vxt::test;

namespace {

// Both places that ask for the folder, the first showing and the menu command, are compared with
// this one text.
const std::string kPrompt =
    "Select directory for BitName files. Please do NOT select a directory that needs administrator rights";
const std::string kTestFailed = "The testfile could not be created, please select a different location";
// The temporary folder's path is appended directly to this text. The carriage return in the middle
// belongs to the compared message.
const std::string kFallback = "You did not choose a location for the BitName files\rThey will be stored in ";

// An empty folder gives empty brackets, "Directory for BitName files...[]", which is the caption
// before the first showing has settled on a folder.
QString MenuCaption(const std::string& folder) { return S("Directory for BitName files...[" + folder + "]"); }

}  // namespace

// QtTest runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot of the same name without that ending, which then runs once for each row.
class StartupTest : public QObject {
  Q_OBJECT
 private slots:
  // QtTest calls this before each test function and each data row, so a start never sees the
  // settings or dialogs of an earlier test.
  void init() { fx = std::make_unique<AppFixture>(); }
  void cleanup() { fx.reset(); }

  // No answer is queued in dialogs.folders, which stands for a cancelled folder dialog. The checks
  // before show() pin down what creating the windows does alone; those after it pin down the work
  // of the first showing.
  void firstRunCancelledPromptFallsBackToTemp() {
    AppWindows w = fx->Start();
    TfBNF& m = *w.fBNF;
    QVERIFY(fx->store->KeyExists(kToolKey));  // the tool's key is made on the first run
    QCOMPARE(m.windowTitle(), QString("BitNames for the 16 bit devices"));
    QCOMPARE(m.DirectoryforBitNamefiles1->text(), MenuCaption(""));
    m.show();
    // Lets anything queued by the showing run before the dialogs are counted.
    QCoreApplication::processEvents();

    QCOMPARE(fx->dialogs.shown.size(), size_t{2});
    QCOMPARE(fx->dialogs.shown[0].type, ShownDialog::Type::Folder);
    QCOMPARE(S(fx->dialogs.shown[0].text), S(kPrompt));
    // The fallback folder is expected with a slash at its end, while a chosen folder is kept as
    // the dialog returned it.
    const std::string temp = fx->tmp.string() + "/";
    QCOMPARE(S(fx->dialogs.shown[1].text), S(kFallback + temp));
    QCOMPARE(fx->dialogs.shown[1].buttons, MsgButtons::Ok);
    QCOMPARE(S(m.sUserBNFPath), S(temp));
    QCOMPARE(m.DirectoryforBitNamefiles1->text(), MenuCaption(temp));
    QCOMPARE(m.windowTitle(), QString::fromUtf8("Vexlar\u00AE BitName file creator - 16 bit"));
    QCOMPARE(w.fAbout->Label1->text(), QString::fromUtf8("Vexlar\u00AE 16 bit BitName file creator - 0.1.0.3"));

    // Later showings do nothing more.
    m.hide();
    // The version is added to a label that first ends in "- ", so repeating the first showing's
    // work would show up as a changed label or as more than two dialogs.
    m.show();
    QCoreApplication::processEvents();
    QCOMPARE(fx->dialogs.shown.size(), size_t{2});
    QCOMPARE(w.fAbout->Label1->text(), QString::fromUtf8("Vexlar\u00AE 16 bit BitName file creator - 0.1.0.3"));
  }

  void firstRunTakesTheChosenFolder() {
    // One queued answer plays the part of a user who picks this folder.
    fx->dialogs.folders = {fx->outDir.string()};
    AppWindows w = fx->StartAndShow();
    QCOMPARE(fx->dialogs.Messages().size(), size_t{0});
    QCOMPARE(S(w.fBNF->sUserBNFPath), S(fx->outDir.string()));
    QCOMPARE(w.fBNF->DirectoryforBitNamefiles1->text(), MenuCaption(fx->outDir.string()));
    QVERIFY(fs::is_empty(fx->outDir));  // the test file is gone again
  }

  void unwritableSavedFolderAsksAgain_data() {
    QTest::addColumn<bool>("confirm");
    QTest::newRow("another folder confirmed") << true;
    QTest::newRow("dialog cancelled") << false;
  }
  // The expected order is the failure message, then the folder dialog, and after a cancelled
  // dialog the fallback message too. That makes two entries when a folder is confirmed and three
  // when it is not.
  void unwritableSavedFolderAsksAgain() {
    QFETCH(bool, confirm);
    const fs::path gone = fx->root / "gone";
    // The folder is saved in the settings but never created, so the test file cannot be made in
    // it.
    fx->SetToolKey(100, 100, gone.string());
    if (confirm) fx->dialogs.folders = {fx->outDir.string()};
    AppWindows w = fx->StartAndShow();
    const auto& shown = fx->dialogs.shown;
    QCOMPARE(S(shown.at(0).text), S(kTestFailed));
    QCOMPARE(shown.at(1).type, ShownDialog::Type::Folder);
    const std::string expected = confirm ? fx->outDir.string() : fx->tmp.string() + "/";
    if (confirm) {
      QCOMPARE(shown.size(), size_t{2});
      QVERIFY(fs::is_empty(fx->outDir));
    } else {
      QCOMPARE(shown.size(), size_t{3});
      QCOMPARE(S(shown[2].text), S(kFallback + expected));
    }
    QCOMPARE(S(w.fBNF->sUserBNFPath), S(expected));
    QCOMPARE(w.fBNF->DirectoryforBitNamefiles1->text(), MenuCaption(expected));
    // Testing a saved folder must not create it.
    QVERIFY(!fs::exists(gone));
  }

  // With TMPDIR naming a folder that does not exist, the cancelled prompt has no fallback to
  // offer. bFirst then stays true, and the title and the label keep the texts they had at
  // creation, the label without a version.
  void noTemporaryFolderLeavesTheFirstShowingUndone() {
    qputenv("TMPDIR", (fx->root / "no-such-tmp").string().c_str());
    AppWindows w = fx->StartAndShow();
    QVERIFY(w.fBNF->bFirst);
    QCOMPARE(w.fBNF->windowTitle(), QString("BitNames for the 16 bit devices"));
    QCOMPARE(w.fAbout->Label1->text(), QString::fromUtf8("Vexlar\u00AE 16 bit BitName file creator - "));
  }

  void settingsAreKeptAcrossTwoStarts() {
    {
      // The inner block destroys the first pair of windows before the store file is read and a
      // second pair is made.
      fx->dialogs.folders = {fx->outDir.string()};
      AppWindows w = fx->StartAndShow();
      w.fBNF->move(130, 140);
      // The exit command has to close the window, and it is the last step before the saved file is
      // examined.
      w.fBNF->Exit1->trigger();
      QVERIFY(!w.fBNF->isVisible());
    }
    const std::string saved = ReadFile(fx->storeFile);
    QVERIFY2(saved.find("\"BNFLocation16\"=\"" + fx->outDir.string() + "\"") != std::string::npos, saved.c_str());
    // Top is y and Left is x: move(130, 140) gives 140 = 0x8c for Top16 and 130 = 0x82 for Left16.
    QVERIFY(saved.find("\"Top16\"=dword:0000008c") != std::string::npos);
    QVERIFY(saved.find("\"Left16\"=dword:00000082") != std::string::npos);

    // The second start works on a reopened store, and the cleared dialog list makes the count
    // below belong to that start alone.
    fx->ReopenStore();
    fx->dialogs.shown.clear();
    AppWindows w = fx->StartAndShow();
    QCOMPARE(fx->dialogs.shown.size(), size_t{0});  // the saved folder is tested, not asked for
    QCOMPARE(S(w.fBNF->sUserBNFPath), S(fx->outDir.string()));
    QCOMPARE(w.fBNF->pos(), QPoint(130, 140));
  }

  // Here the window is closed by close() instead of the exit command, and the folder must be saved
  // all the same. The second start finds it usable and asks nothing.
  void temporaryFallbackIsSavedToo() {
    {
      AppWindows w = fx->StartAndShow();
      w.fBNF->close();
    }
    fx->ReopenStore();
    fx->dialogs.shown.clear();
    AppWindows w = fx->StartAndShow();
    QCOMPARE(fx->dialogs.shown.size(), size_t{0});
    QCOMPARE(S(w.fBNF->sUserBNFPath), S(fx->tmp.string() + "/"));
  }

  void savedPositionIsAppliedUnchanged_data() {
    QTest::addColumn<bool>("withPosition");
    QTest::addColumn<QPoint>("pos");
    // Without a saved position the window is expected at 100, 100.
    QTest::newRow("only the folder saved") << false << QPoint(100, 100);
    // The saved place is not moved back onto the screen: x = 5000 and y = -40 must come out as
    // they went in.
    QTest::newRow("off screen") << true << QPoint(5000, -40);
  }
  void savedPositionIsAppliedUnchanged() {
    QFETCH(bool, withPosition);
    QFETCH(QPoint, pos);
    // SetToolKey takes top before left, so y is passed before x. Two nullopt values leave the
    // position out of the key.
    if (withPosition)
      fx->SetToolKey(pos.y(), pos.x(), fx->outDir.string());
    else
      fx->SetToolKey(std::nullopt, std::nullopt, fx->outDir.string());
    // The window is not shown here, so the position must already be applied when the windows are
    // created.
    AppWindows w = fx->Start();
    QCOMPARE(w.fBNF->pos(), pos);
  }

  void menuFolderChoiceFollowsTheCaptionRule() {
    fx->SetToolKey(100, 100, fx->outDir.string());
    AppWindows w = fx->StartAndShow();
    TfBNF& m = *w.fBNF;
    const fs::path other = fx->root / "other";
    fs::create_directories(other);
    // Two answers for two menu commands: a folder, then an empty string that stands for a
    // cancelled dialog.
    fx->dialogs.folders = {other.string(), ""};
    m.DirectoryforBitNamefiles1->trigger();
    QCOMPARE(m.DirectoryforBitNamefiles1->text(), MenuCaption(other.string()));
    m.DirectoryforBitNamefiles1->trigger();  // cancelled: nothing changes
    QCOMPARE(m.DirectoryforBitNamefiles1->text(), MenuCaption(other.string()));
    QCOMPARE(S(m.sUserBNFPath), S(other.string()));
    QCOMPARE(S(fx->dialogs.shown.back().text), S(kPrompt));
    QVERIFY(fs::is_empty(other));  // the menu never writes a test file
  }

  void keyThatCannotBeMadeEndsTheProgram() {
    WriteFile(fx->root / "blocker", "");
    // blocker is a plain file, so nothing can be created below it and making the key fails. The
    // store is declared before the windows that use it and is therefore destroyed after them.
    RegFileSettingsStore store(fx->root / "blocker" / "registry.reg");
    AppContext c = fx->Context();
    c.store = &store;
    AppWindows w = CreateWindows(c);
    QCOMPARE(fx->dialogs.Messages().size(), size_t{1});
    QCOMPARE(S(fx->dialogs.Messages()[0]), QString("Unable to create key! Exiting."));
    // Entry 0 of all the dialogs is the error itself, so no folder prompt came before it.
    QCOMPARE(fx->dialogs.shown[0].kind, MsgKind::Error);
    QCOMPARE(fx->dialogs.shown[0].buttons, MsgButtons::OkCancel);
    QVERIFY(w.fBNF->TerminateRequested());
  }

  void privateTemplatesAreWrittenOnce() {
    const fs::path userDir = fx->appData / "Brimwick" / "Vexlar BNF Tool";
    {
      AppWindows w = fx->Start();
      QCOMPARE(S(w.fBNF->sUserFilesPath), S(userDir.string()));
    }
    QCOMPARE(S(ReadFile(userDir / "PrivateSFR16.txt")),
             S(CrLf({"; Include your private SFR definitions in this file", "; The format is SFRname=description",
                     "; e.g. UCON=USB Control register", ";"})));
    QCOMPARE(S(ReadFile(userDir / "PrivateBit16.txt")),
             S(CrLf({"; Include your private BitNames in this file", "; The format is BitName=description",
                     "; e.g. EPHSHK=Endpoint Handshake Enable bit", ";"})));
    // Stands for a user's edit between two starts. The second start must neither overwrite it with
    // the template nor fail to load it.
    WriteFile(userDir / "PrivateSFR16.txt", "UCON=Mine\r\n");
    AppWindows w = fx->Start();
    QCOMPARE(S(ReadFile(userDir / "PrivateSFR16.txt")), QString("UCON=Mine\r\n"));
    QCOMPARE(S(w.fBNF->defaults().GetDefaultSFR(u"UCON")), QString("Mine"));
  }

  void reloadTakesAnEditedPrivateFileAtOnce() {
    // The space before the line end matters: TMR matches the start of TMR2, and the remaining "2"
    // is added to the description, which gives "Timer register 2".
    WriteFile(fx->work / "StandardSFR16.txt", "TMR=Timer register \r\n");
    AppWindows w = fx->Start();
    TfBNF& m = *w.fBNF;
    QCOMPARE(S(m.defaults().GetDefaultSFR(u"TMR2")), QString("Timer register 2"));
    QVERIFY(m.defaults().GetDefaultSFR(u"WAIT").empty());
    // The edit command comes before the reload, as in use; editOpensThePrivateFile checks that
    // reload is enabled after it.
    m.EditPrivateSFRs1->trigger();
    // TMR now stands in both files, so the lookup below shows which of them wins, while WAIT can
    // come from the private file alone.
    WriteFile(fs::path(ToUtf8(m.sUserFilesPath)) / "PrivateSFR16.txt", "WAIT=Wait register\r\nTMR=Mine \r\n");
    m.ReloadPrivatefiles1->trigger();
    QCOMPARE(S(m.defaults().GetDefaultSFR(u"WAIT")), QString("Wait register"));
    QCOMPARE(S(m.defaults().GetDefaultSFR(u"TMR2")), QString("Timer register 2"));  // standard rows come first
    QCOMPARE(m.defaults().iSFRMaxDef(), 4);  // reloaded, not appended twice
  }

  void editOpensThePrivateFile() {
    // Declared before the windows because the callback writes to it through a reference.
    u16 opened;
    AppContext c = fx->Context();
    // Replaces the launching of an editor: the path is recorded and nothing is opened.
    c.executeFile = [&](u16v f) {
      opened = u16(f);
      return 42;
    };
    AppWindows w = CreateWindows(c);
    w.fBNF->EditPrivateSFRs1->trigger();
    QCOMPARE(S(opened), S((fx->appData / "Brimwick" / "Vexlar BNF Tool" / "PrivateSFR16.txt").string()));
    QVERIFY(w.fBNF->ReloadPrivatefiles1->isEnabled());
  }

  void standardFileComesFromTheWorkingFolderFirst() {
    const fs::path program = fx->root / "program";
    fs::create_directories(program);
    // The first start finds no standard file in the working folder and falls back to this one. The
    // second start has both to choose from, so the result shows the order of the search.
    WriteFile(program / "StandardSFR16.txt", "CTL=Installed\r\n");
    {
      AppWindows w = fx->Start();
      QCOMPARE(S(w.fBNF->defaults().GetDefaultSFR(u"CTL")), QString("Installed"));
    }
    WriteFile(fx->work / "StandardSFR16.txt", "CTL=Working\r\n");
    AppWindows w = fx->Start();
    QCOMPARE(S(w.fBNF->defaults().GetDefaultSFR(u"CTL")), QString("Working"));
  }

 private:
  std::unique_ptr<AppFixture> fx;
};

// Supplies main() with a Qt application object. The moc include below is needed because the
// Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
