// The About and Help windows as Qt shows them: their frames and places over the
// main window, closing the About window by a click, the help text box.
#include "desktop_fixture.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <cstdlib>

using namespace vxt;
using namespace vxt::test;

namespace {

/// Shows the main window at left, top with the outer size given.
void PlaceMain(MainWindow& m, QPoint pos, QSize outer) {
  // The frame's size is known only once the window is on screen, so show() and a round of events
  // come first. resize() takes the size without the frame while move() places the outer corner:
  // with a frame of 10 x 30, an outer 400 x 300 asks for 390 x 270.
  m.show();
  QCoreApplication::processEvents();
  const QSize frame = m.frameGeometry().size() - m.geometry().size();
  m.resize(outer - frame);
  m.move(pos);
  QCoreApplication::processEvents();
  QCOMPARE(m.frameGeometry().size(), outer);
  QCOMPARE(m.pos(), pos);
}

/// Runs a trigger that shows a modal window; records the window's place while it is open, then closes it.
QPoint PlaceWhileOpen(QDialog* dialog, QAction* trigger) {
  // A place that no test expects. It stays when the window was not visible as the timer fired, so
  // the caller's comparison fails.
  QPoint seen(-9999, -9999);
  // The timer is set before the trigger because trigger() blocks while the modal window is open;
  // the timer then fires in that window's event loop. The lambda refers to this function's locals,
  // so it must run before the return.
  QTimer::singleShot(0, dialog, [&] {
    if (dialog->isVisible()) seen = dialog->pos();
    dialog->close();
  });
  trigger->trigger();
  return seen;
}

}  // namespace

class WindowsTest : public QObject {
  Q_OBJECT
 private slots:
  // Qt Test calls init() and cleanup() around each test function and each of its data rows, so no
  // row sees the state of another.
  void init() {
    world = std::make_unique<DesktopWorld>();
    world->SetToolKey(100, 100, world->outDir);
  }
  void cleanup() { world.reset(); }

  // With the main window at (100, 100) and an About window of 316 x 60: x = 100 + 400 / 2 - 316 /
  // 2 = 142 and y = 100 + 300 / 2 - 60 / 2 = 220. For 401 the half rounds down to 200, so x stays
  // 142.
  void aboutIsCentredOnTheMainWindow_data() {
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("400 x 300") << QSize(400, 300) << QPoint(142, 220);
    QTest::newRow("odd width 401 halves to 200") << QSize(401, 300) << QPoint(142, 220);
  }
  void aboutIsCentredOnTheMainWindow() {
    QFETCH(QSize, outer);
    QFETCH(QPoint, expected);
    auto desktop = world->Start();
    PlaceMain(desktop->main(), QPoint(100, 100), outer);
    QCOMPARE(desktop->about().frameGeometry().size(), QSize(316, 60));
    QVERIFY(desktop->about().windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(PlaceWhileOpen(&desktop->about(), desktop->main().aboutAction), expected);
    QVERIFY(!desktop->about().isVisible());
  }

  void helpSitsAtTheLeftEdge() {
    auto desktop = world->Start();
    HelpWindow& help = desktop->help();
    PlaceMain(desktop->main(), QPoint(100, 100), QSize(400, 300));
    const int helpOuter = help.frameGeometry().height();
    // The left edges coincide, and 250 is the middle of the main window's height: 100 + 300 / 2.
    QCOMPARE(PlaceWhileOpen(&help, desktop->main().helpAction), QPoint(100, 250 - helpOuter / 2));
    QCOMPARE(help.windowTitle(), QString("Help"));
    QCOMPARE(help.size(), QSize(635, 300));
    QCOMPARE(help.closeButton->text(), QString("Close"));
    QCOMPARE(help.closeButton->geometry(), QRect(280, 6, 75, 25));
    QCOMPARE(help.bottomPanel->height(), 35);
    QCOMPARE(help.helpText->font().pixelSize(), 13);
    QVERIFY(help.helpText->toPlainText().startsWith("Vexlar"));
  }

  void helpTextCannotBeEdited() {
    auto desktop = world->StartAndShow();
    HelpWindow& help = desktop->help();
    const QString text = help.helpText->toPlainText();
    QVERIFY(help.helpText->isReadOnly());
    // Queued before the trigger so that the typing reaches the open window. The click on Close at
    // the end is what lets trigger() return.
    QTimer::singleShot(0, &help, [&] {
      help.helpText->setFocus();
      QTest::keyClicks(help.helpText, "my note");
      QTest::keyClick(help.helpText, Qt::Key_Backspace);
      QTest::mouseClick(help.closeButton, Qt::LeftButton);
    });
    desktop->main().helpAction->trigger();
    QVERIFY(!help.isVisible());
    QCOMPARE(help.helpText->toPlainText(), text);
  }

  void aboutClosesOnAnyClick_data() {
    QTest::addColumn<QString>("target");
    QTest::newRow("window") << "";
    QTest::newRow("program label") << "programLabel";
    QTest::newRow("credit label") << "creditLabel";
  }
  void aboutClosesOnAnyClick() {
    QFETCH(QString, target);
    auto desktop = world->StartAndShow();
    AboutWindow* about = &desktop->about();
    bool wasVisible = false;
    QTimer::singleShot(0, about, [&] {
      wasVisible = about->isVisible();
      // An empty target means the window itself. Its click at (4, 50) lies left of the program
      // label, which begins at x = 16, and below it.
      QWidget* where = target.isEmpty() ? static_cast<QWidget*>(about) : about->findChild<QLabel*>(target);
      QTest::mouseClick(where, Qt::LeftButton, {}, target.isEmpty() ? QPoint(4, 50) : QPoint(2, 2));
    });
    desktop->main().aboutAction->trigger();
    QVERIFY(wasVisible);
    QVERIFY(!about->isVisible());
  }

  void aboutLabels() {
    auto desktop = world->Start();
    const AboutWindow& about = desktop->about();
    QCOMPARE(about.programLabel->geometry(), QRect(16, 8, 281, 16));
    QCOMPARE(about.programLabel->font().pixelSize(), 13);
    QVERIFY(about.programLabel->font().italic());
    QCOMPARE(about.programLabel->text(), QString::fromUtf8("Vexlar\u00AE 16 bit BitName file creator - "));
    // The line under it names the licence, whole and centred in the window.
    QCOMPARE(about.creditLabel->text(), QString("by Brimwick - licence GPL-3.0-or-later"));
    QCOMPARE(about.creditLabel->y(), 30);
    QVERIFY(about.creditLabel->x() >= 0 && about.creditLabel->geometry().right() < about.width());
    // Halving whole numbers can lose a pixel on either side, hence the tolerance of 1.
    QVERIFY(std::abs(about.creditLabel->x() + about.creditLabel->width() / 2 - about.width() / 2) <= 1);
    QCOMPARE(about.windowTitle(), QString("About"));
  }

 private:
  // Each test's desktop is a local variable and so is gone before cleanup() destroys the world it
  // was started from.
  std::unique_ptr<DesktopWorld> world;
};

QTEST_MAIN(WindowsTest)
#include "tst_windows.moc"
