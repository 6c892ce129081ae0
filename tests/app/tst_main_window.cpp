// The main window's widgets: layout, fonts, menu, captions, and the clicks,
// double clicks and button presses that reach the presenter.
#include "desktop_fixture.h"
#include "platform/locations.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace vxt;
using namespace vxt::test;

namespace {

// Takes the rows as they are shown, including those of a note that cannot be chosen.
QStringList Items(const QListWidget* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
  return items;
}

/// Object name and caption ("-" for a separator) of each item of a menu.
QStringList MenuItems(const QMenu* menu) {
  // Separators carry object names as well, so a missing or misplaced one shows up in the
  // comparison.
  QStringList items;
  for (const QAction* a : menu->actions()) items << a->objectName() + "=" + (a->isSeparator() ? "-" : a->text());
  return items;
}

// visualItemRect is in the coordinates of the viewport, so the click goes there and not to the
// list itself. The row must exist and be scrolled into view.
void ClickRow(QListWidget* list, int row) {
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
  QCoreApplication::processEvents();
}

}  // namespace

// Each test builds its own windows on a fresh world. File dialogs take their answers from the
// world's queue; with nothing queued they count as cancelled, which several tests use to end a run
// early.
class MainWindowTest : public QObject {
  Q_OBJECT
 private slots:
  // Runs before each test function, so a test may change the settings or add files without
  // affecting the next.
  void init() {
    world = std::make_unique<DesktopWorld>();
    world->InstallIde();
    world->SetToolKey(100, 100, world->outDir);
    // Both include files belong to the family 24EP, which leaves the other families empty. CTL
    // gets a text from StandardSFR16.txt and SPARE gets none, so the two registers of the first
    // device take different paths in a run.
    world->AddInclude("P24EP256GP202.PPI", {"CTL 0200", "SPARE 0210"});
    world->AddInclude("P24EP32MC202.PPI", {"CTL 0200"});
    WriteFile(world->work / "StandardSFR16.txt", "CTL=Control register\r\n");
  }
  // The windows are locals of the test function and are gone by now, so the world they work on is
  // destroyed after them.
  void cleanup() { world.reset(); }

  void layoutOpensAtItsSizeAndFollowsTheWindow() {
    auto desktop = world->StartAndShow();
    MainWindow& m = desktop->main();
    // The size is that of the central widget, without the menu bar, and so does not depend on the
    // menu's height.
    QCOMPARE(m.centralWidget()->size(), QSize(347, 329));
    QCOMPARE(m.font().pixelSize(), 11);
    QCOMPARE(m.familyList->item(0)->sizeHint().height(), 13);
    QCOMPARE(m.familyLabel->text(), QString("Fa&mily"));  // Alt+F is the File menu's
    QCOMPARE(m.deviceLabel->text(), QString("&Device"));
    QCOMPARE(m.familyLabel->buddy(), m.familyList);
    QCOMPARE(m.deviceLabel->buddy(), m.deviceList);
    // Takes the size of the central area and checks what holds at any size: the family list keeps
    // its place and size, while the device list and the panel below it follow the right and bottom
    // edges.
    const auto check = [&](int width, int height) {
      QCOMPARE(m.familyList->geometry().topLeft().x(), 8);
      QCOMPARE(m.familyList->size(), QSize(137, 73));
      QVERIFY(m.familyLabel->geometry().bottom() < m.familyList->geometry().top());
      QVERIFY(m.deviceLabel->geometry().bottom() < m.deviceList->geometry().top());
      QCOMPARE(m.deviceList->geometry().left(), 151);
      // right() is the last pixel inside the widget, left + width - 1. At width 347 it is 335,
      // which leaves the pixels 336 to 346.
      QCOMPARE(m.deviceList->geometry().right(), width - 12);  // 11 pixels from the right edge
      QCOMPARE(m.bottomPanel->geometry().left(), 151);
      QCOMPARE(m.bottomPanel->width(), m.deviceList->width());
      // Counted the same way: at height 329 the last row is 325, which leaves three pixels below
      // the panel.
      QCOMPARE(m.bottomPanel->geometry().bottom(), height - 4);
      QVERIFY(m.deviceList->geometry().bottom() < m.bottomPanel->geometry().top());
    };
    check(347, 329);
    const int listHeight = m.deviceList->height();
    m.resize(m.width() + 100, m.height() + 50);
    QCoreApplication::processEvents();
    check(447, 379);
    // The device list takes up all of the added height; the panel under it keeps its own.
    QCOMPARE(m.deviceList->height(), listHeight + 50);
  }

  void shortcuts() {
    auto desktop = world->Start();
    MainWindow& m = desktop->main();
    QCOMPARE(m.openDatasheetAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    QCOMPARE(m.exitAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    QCOMPARE(m.helpAction->shortcut(), QKeySequence(Qt::Key_F1));
  }

  void enterInTheDeviceListStartsARun() {
    auto desktop = world->StartAndShow();
    MainWindow& m = desktop->main();
    // Drops whatever the first showing logged, so the count and the last entry below belong to
    // this run.
    world->dialogs.shown.clear();
    Choose(m.familyList, 0);
    // Names sort as text, so 24EP256GP202 comes before 24EP32MC202 and row 1 is the latter.
    Choose(m.deviceList, 1);
    QTest::keyClick(m.deviceList, Qt::Key_Return);
    QCOMPARE(world->dialogs.Count(ShownDialog::Type::OpenFile), 1);
    // The mask leaves out the "P" that begins the include file's name, so a file such as
    // PIC24EP32MC202.txt fits it.
    QVERIFY(S(world->dialogs.shown.back().filter).endsWith("|*24EP32MC202.txt"));
  }

  void aDatasheetDroppedOnTheWindowIsReadForTheChosenDevice() {
    const fs::path datasheet = world->root / "dropped.txt";
    WriteFile(datasheet, "A datasheet without register headings.\r\n");
    auto desktop = world->StartAndShow();
    MainWindow& m = desktop->main();
    Choose(m.familyList, 0);
    Choose(m.deviceList, 0);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(datasheet.string()))});
    const QPoint at = m.centralWidget()->geometry().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers the event before it returns, so its accepted state can be read on the
    // next line.
    QCoreApplication::sendEvent(&m, &enter);
    QVERIFY(enter.isAccepted());
    // Queued before the drop because the fake answers a question with No when nothing is scripted,
    // and then no file would be written.
    world->dialogs.answers.push_back(MsgAnswer::Yes);  // "Write it anyway?": it describes no register
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&m, &drop);
    QCoreApplication::processEvents();
    QCOMPARE(m.datasheetField->text(), QString::fromStdString(datasheet.string()));
    QTest::keyClick(m.datasheetField, Qt::Key_Return);  // Enter in the field runs
    // The path in the field is used as it stands, so the run must not ask for a datasheet.
    QCOMPARE(world->dialogs.Count(ShownDialog::Type::OpenFile), 0);
    QVERIFY(fs::exists(world->outDir / "P24EP256GP202.bnf"));

    // A folder is no datasheet: the drag is not taken.
    QMimeData folder;
    folder.setUrls({QUrl::fromLocalFile(QString::fromStdString(world->root.string()))});
    QDragEnterEvent refused(at, Qt::CopyAction, &folder, Qt::LeftButton, Qt::NoModifier);
    // Begins as not accepted, so only the window's own handling could change that.
    refused.setAccepted(false);
    QCoreApplication::sendEvent(&m, &refused);
    QVERIFY(!refused.isAccepted());
  }

  void menuItemsAndCaptions() {
    // Created but not shown, so the first checks see the state before the first showing.
    auto desktop = world->Start();
    MainWindow& m = desktop->main();
    QCOMPARE(m.windowTitle(), QString("BitNames for the 16 bit devices"));
    QCOMPARE(m.fileMenu->title(), QString("&File"));
    QCOMPARE(m.settingsMenu->title(), QString("&Settings"));
    QCOMPARE(m.helpMenu->title(), QString("&Help"));
    QCOMPARE(MenuItems(m.fileMenu),
             (QStringList{"openDatasheetAction=Open Datasheet...", "saveDatasheetTextAction=Save Datasheet Text...",
                          "recentMenuAction=&Recent Datasheets", "fileSeparator=-", "exitAction=Exit"}));
    QCOMPARE(MenuItems(m.settingsMenu),
             (QStringList{"outputFolderAction=Directory for BitName files...[" + S(world->outDir.string()) + "]",
                          "editPrivateAction=Edit Private SFRs", "settingsSeparator=-",
                          "reloadPrivateAction=Reload Private files", "includeBitsSeparator=-",
                          "includeBitsAction=Add Bits from the Include File",
                          "includeNamesAction=Bit Names from the Include File"}));
    for (const QAction* option : {m.includeBitsAction, m.includeNamesAction}) {
      QVERIFY2(option->isCheckable(), qPrintable(option->objectName()));
      QVERIFY2(!option->isChecked(), qPrintable(option->objectName()));
    }
    QCOMPARE(MenuItems(m.helpMenu), (QStringList{"helpAction=Help", "aboutAction=About"}));
    for (const QMenu* menu : {m.fileMenu, m.settingsMenu, m.helpMenu})
      for (const QAction* a : menu->actions()) QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
    // Families are listed whether or not they have include files; here only 24EP has some.
    QCOMPARE(Items(m.familyList), (QStringList{"24EP", "24F", "24HJ", "33EP", "33FJ"}));
    // Without a chosen device there is nothing to write, so the button is hidden and has no
    // caption.
    QVERIFY(m.generateButton->isHidden());
    QCOMPARE(m.generateButton->text(), QString());

    // The first showing replaces the window title and the about window has its program text by
    // then, so both are compared only now.
    m.show();
    QCoreApplication::processEvents();
    QCOMPARE(m.windowTitle(), QString::fromUtf8("Vexlar\u00AE BitName file creator - 16 bit"));
    QCOMPARE(desktop->about().programLabel->text(),
             QString::fromUtf8("Vexlar\u00AE 16 bit BitName file creator - 0.1.0.3"));
  }

  void anAmpersandInTheOutputFolderIsShownAsItself() {
    const fs::path folder = world->root / "R&D";
    fs::create_directories(folder);
    // Replaces the folder set by init before the windows read it.
    world->SetToolKey(100, 100, folder);
    // A folder ending in "R&D" must be stored in the menu text as "R&&D", which Qt draws as "R&D".
    auto desktop = world->Start();
    // Doubled, the "&" is no shortcut mark.
    QCOMPARE(desktop->main().outputFolderAction->text(),
             "Directory for BitName files...[" + S(folder.string()).replace("&", "&&") + "]");
  }

  void clicksInTheListsChooseTheDevice() {
    auto desktop = world->StartAndShow();
    MainWindow& m = desktop->main();
    ClickRow(m.familyList, 0);
    // The rows show the include files' names without the leading "P" and the extension.
    QCOMPARE(Items(m.deviceList), (QStringList{"24EP256GP202", "24EP32MC202"}));
    ClickRow(m.deviceList, 1);
    QVERIFY(!m.generateButton->isHidden());
    QVERIFY(m.generateButton->isEnabled());
    // The caption puts the "P" back and names the output file.
    QCOMPARE(m.generateButton->text(), QString("&Write P24EP32MC202.bnf"));
    QVERIFY(m.openDatasheetAction->isEnabled());
  }

  void ctrlAAndCtrlClickChooseSeveralDevices() {
    auto desktop = world->StartAndShow();
    MainWindow& m = desktop->main();
    ClickRow(m.familyList, 0);
    ClickRow(m.deviceList, 0);
    m.deviceList->setFocus();
    // The list has to have more than one row selected at once; the caption then turns from the
    // file's name to a count.
    QTest::keyClick(m.deviceList, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(m.deviceList->selectedItems().size(), 2);
    QCOMPARE(m.generateButton->text(), QString("&Write 2 BitName files"));
    // Ctrl and click lets go of one: its own caption comes back.
    QTest::mouseClick(m.deviceList->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      m.deviceList->visualItemRect(m.deviceList->item(0)).center());
    // Row 0 is released and row 1 stays selected, so the caption names the remaining device and
    // not the one last clicked.
    QCOMPARE(m.generateButton->text(), QString("&Write P24EP32MC202.bnf"));
    QTest::mouseClick(m.deviceList->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      m.deviceList->visualItemRect(m.deviceList->item(0)).center());
    QCOMPARE(m.generateButton->text(), QString("&Write 2 BitName files"));
  }

  void anEmptyFamilySaysSoInTheDeviceListAndClearsTheDevice() {
    auto desktop = world->StartAndShow();
    MainWindow& m = desktop->main();
    ClickRow(m.familyList, 0);
    // A device is chosen first, so the hidden button further down proves that the change of family
    // cleared the choice.
    ClickRow(m.deviceList, 1);
    QVERIFY(!m.generateButton->isHidden());
    ClickRow(m.familyList, 2);  // 24HJ: no include file
    // The note takes two rows, the sentence and then the folder with a closing slash.
    QCOMPARE(Items(m.deviceList),
             (QStringList{"No include files of the family 24HJ in", QString::fromStdString(world->includeDir.string() + "/")}));
    // No flags at all means neither enabled nor selectable, so a click on the note cannot be taken
    // for a device.
    for (int row = 0; row < m.deviceList->count(); ++row)
      QCOMPARE(m.deviceList->item(row)->flags(), Qt::ItemFlags());  // the note's rows cannot be chosen
    QVERIFY(m.generateButton->isHidden());
    // The note in the list replaces a message box.
    QCOMPARE(world->dialogs.Messages().size(), size_t{0});
  }

  void aRunThatWritesNothingSaysSoInThePane() {
    auto desktop = world->StartAndShow();
    MainWindow& m = desktop->main();
    ClickRow(m.familyList, 0);
    ClickRow(m.deviceList, 0);
    // No file is queued, so the prompt comes back as cancelled and the run stops before it writes.
    QTest::mouseClick(m.generateButton, Qt::LeftButton);  // the datasheet prompt cancelled
    QVERIFY(m.savedFilePane->isVisible());
    QCOMPARE(m.savedFileLabel->text(), QString("Cancelled: nothing written"));
    QVERIFY(m.openFolderButton->isHidden());
    QVERIFY(m.resultPane->isHidden());  // nothing written: no result view
    // The caption and the enabled state are back as they were, so the same device can be run again
    // at once.
    QCOMPARE(m.generateButton->text(), QString("&Write P24EP256GP202.bnf"));
    QVERIFY(m.generateButton->isEnabled());
  }

  void aDoubleClickStartsARun() {
    auto desktop = world->StartAndShow();
    MainWindow& m = desktop->main();
    world->dialogs.shown.clear();
    Choose(m.familyList, 0);
    const QPoint at = m.deviceList->visualItemRect(m.deviceList->item(1)).center();
    // A real double click begins with a plain click, which selects the row; the second event then
    // starts the run for it.
    QTest::mouseClick(m.deviceList->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(m.deviceList->viewport(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    // The run asks for the datasheet of the device; cancelled, it ends without message or file.
    QCOMPARE(world->dialogs.Count(ShownDialog::Type::OpenFile), 1);
    // Together with the count above: the two mouse events start one run, and it is for the row
    // clicked.
    QVERIFY(S(world->dialogs.shown.back().filter).endsWith("|*24EP32MC202.txt"));
    QCOMPARE(world->dialogs.Messages().size(), size_t{0});
    QVERIFY(!fs::exists(world->outDir / "P24EP32MC202.bnf"));
  }

  void pressingTheButtonWritesTheFileAndShowsDoneOnlyThen() {
    const fs::path datasheet = world->root / "PIC24EP256GP202.txt";
    // The heading names SPARE but describes no bits, so the datasheet contributes nothing and the
    // result rests on the include file and the standard texts.
    WriteFile(datasheet, CrLf({"PIC24EP256GP202, whose one heading describes nothing", "REGISTER 1-1: SPARE:"}));
    auto desktop = world->StartAndShow();
    MainWindow& m = desktop->main();
    Choose(m.familyList, 0);
    Choose(m.deviceList, 0);
    world->dialogs.files = {datasheet.string()};
    QString captionAtMessage;
    // Called while a message is on show, in the middle of the run, so it catches the caption
    // before the run has ended. File dialogs are passed over.
    world->dialogs.onShow = [&](const ShownDialog& d) {
      if (d.type == ShownDialog::Type::Message) captionAtMessage = m.generateButton->text();
    };
    QTest::mouseClick(m.generateButton, Qt::LeftButton);
    // The caption still offers to write at that moment; nothing claims success early.
    QCOMPARE(captionAtMessage, QString("&Write P24EP256GP202.bnf"));
    // CTL takes its text from StandardSFR16.txt and its address 0200 from the include file. SPARE
    // has no text from either source and gets no line.
    QCOMPARE(S(ReadFile(world->outDir / "P24EP256GP202.bnf")),
             S(CrLf({"** BITNAMES **", "", "CTL=\"Control register\" 0x0200", ""})));
    QCOMPARE(m.generateButton->text(), QString("&Write P24EP256GP202.bnf"));
    QVERIFY(m.generateButton->isEnabled());  // ready for the next run
    QCOMPARE(m.openFolderButton->text(), QString("Open fo&lder"));
    // The file written and its counts stay in sight, with a way to its folder.
    QVERIFY(m.savedFilePane->isVisible());
    // The counts add up to the two registers of the include file: 0 + 0 + 1 (CTL, by default) + 1
    // (SPARE, without).
    QCOMPARE(m.savedFileLabel->text(),
             QString::fromStdString("Written: " + (world->outDir / "P24EP256GP202.bnf").string() + "\n2 registers: 0 from the datasheet, 0 from a family, 1 by default, "
                     "1 without; 0 bit lines"));
    // Emptied so that the count below covers this press alone.
    world->opened.clear();
    QTest::mouseClick(m.openFolderButton, Qt::LeftButton);
    QCOMPARE(world->opened.size(), size_t{1});
    // What is opened is the folder, not the file in it.
    QCOMPARE(S(ToUtf8(world->opened.front())), S(world->outDir.string()));
  }

  void closingSavesTheWindowsPlace() {
    {
      // The inner block destroys the windows before the store is opened again, so the values read
      // afterwards come from the file.
      auto desktop = world->StartAndShow();
      QCOMPARE(desktop->main().pos(), QPoint(100, 100));
      desktop->main().move(130, 140);
      desktop->main().exitAction->trigger();
      QVERIFY(!desktop->main().isVisible());
    }
    world->ReopenStore();
    // move(130, 140) gives x and then y: x is kept as Left16, y as Top16. The -1 stands for a
    // missing value and fails the comparison.
    QCOMPARE(world->store->ReadInteger(kToolKey, u"Left16").value_or(-1), 130);
    QCOMPARE(world->store->ReadInteger(kToolKey, u"Top16").value_or(-1), 140);
    auto again = world->Start();
    // The place is already restored when the windows are created, before the first showing.
    QCOMPARE(again->main().pos(), QPoint(130, 140));
  }

  void theIncludeFileItemsAreTickedAndKeptEachOnItsOwn() {
    struct Item {
      // Pointers to members let the loop run the same steps on either menu item, in whichever
      // window is current.
      QAction* MainWindow::*action;
      const char16_t* value;
    };
    const std::vector<Item> items{{&MainWindow::includeBitsAction, kIncludeBitsValue},
                                  {&MainWindow::includeNamesAction, kIncludeNamesValue}};
    for (size_t i = 0; i < items.size(); ++i) {
      const Item& item = items[i];
      // Picks the opposite item: 1 for i = 0 and 0 for i = 1. This works only while the list has
      // exactly two entries.
      const Item& other = items[1 - i];
      {
        auto desktop = world->StartAndShow();
        (desktop->main().*item.action)->trigger();
        QVERIFY((desktop->main().*item.action)->isChecked());
        QVERIFY(!(desktop->main().*other.action)->isChecked());
        QCOMPARE(world->store->ReadInteger(kToolKey, item.value).value_or(-1), 1);
        // A missing value and a stored 0 both count as off. In the second round the first item has
        // a stored 0, left by the unticking at the end of the first.
        QVERIFY(world->store->ReadInteger(kToolKey, other.value).value_or(0) != 1);
      }
      world->ReopenStore();
      auto again = world->Start();
      // The new windows read the reopened store, so the tick comes from the file and not from
      // memory.
      QVERIFY((again->main().*item.action)->isChecked());
      QVERIFY(!(again->main().*other.action)->isChecked());
      (again->main().*item.action)->trigger();
      QVERIFY(!(again->main().*item.action)->isChecked());
      // Unticking stores a 0 and does not remove the value.
      QCOMPARE(world->store->ReadInteger(kToolKey, item.value).value_or(-1), 0);
    }
  }

  void anUnattendedRunAsksTheProgramToEnd() {
    const fs::path datasheet = world->root / "PIC24EP256GP202.txt";
    WriteFile(datasheet, CrLf({"PIC24EP256GP202, whose one heading describes nothing", "REGISTER 1-1: SPARE:"}));
    // The device and the datasheet come as arguments, so no dialog answer is queued.
    auto desktop = world->Start({"24EP256GP202", datasheet.string()});
    // Attached before the window is shown, because the run starts with the first showing and the
    // signal would otherwise be missed.
    QSignalSpy quit(&desktop->main(), &MainWindow::quitRequested);
    desktop->main().show();
    QCoreApplication::processEvents();
    QCOMPARE(quit.count(), 1);
    QVERIFY(desktop->presenter().terminateRequested());
    // The lists are disabled, so nothing can be chosen while the program is about to end.
    QVERIFY(!desktop->main().familyList->isEnabled());
    QVERIFY(!desktop->main().deviceList->isEnabled());
    QVERIFY(fs::exists(world->outDir / "P24EP256GP202.bnf"));
    // Status 0 goes with the written file checked above.
    QCOMPARE(desktop->presenter().exitStatus(), 0);
  }

 private:
  // Set anew by init and destroyed by cleanup; windows made from it must not outlive it.
  std::unique_ptr<DesktopWorld> world;
};

QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
