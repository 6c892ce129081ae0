// The three windows: layout, menu, the About and Help placement arithmetic,
// closing the About window by a click, and the help text's structure.
#include "app/about_window.h"
#include "app/help_text.h"
#include "app/help_window.h"
#include "app_fixture.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace vxt;
using namespace vxt::test;

namespace {

/// Shows the main window at left, top with the outer size given.
void PlaceMain(TfBNF& m, QPoint pos, QSize outer) {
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
  QPoint seen(-9999, -9999);
  bool wasVisible = false;
  QTimer::singleShot(0, dialog, [&] {
    seen = dialog->pos();
    wasVisible = dialog->isVisible();
    dialog->close();
  });
  trigger->trigger();
  if (!wasVisible) return QPoint(-9999, -9999);
  return seen;
}

}  // namespace

class WindowsTest : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    fx = std::make_unique<AppFixture>();
    fx->SetToolKey(100, 100, fx->outDir.string());
  }
  void cleanup() { fx.reset(); }

  void mainWindowLayout() {
    AppWindows w = fx->StartAndShow();
    TfBNF& m = *w.fBNF;
    QCOMPARE(m.centralWidget()->size(), QSize(347, 329));
    QCOMPARE(m.lbFam->geometry(), QRect(8, 8, 137, 73));
    QCOMPARE(m.lbType->geometry(), QRect(151, 8, 185, 289));
    QCOMPARE(m.Panel1->geometry(), QRect(0, 329 - 31, 347, 31));
    QCOMPARE(m.Button1->geometry(), QRect(151, 2, 185, 25));
    QCOMPARE(m.font().pixelSize(), 11);
    // Only the bottom panel follows the window's size.
    m.resize(m.width() + 100, m.height() + 50);
    QCoreApplication::processEvents();
    QCOMPARE(m.Panel1->geometry(), QRect(0, 379 - 31, 447, 31));
    QCOMPARE(m.lbType->geometry(), QRect(151, 8, 185, 289));
  }

  void menuItems() {
    AppWindows w = fx->Start();
    TfBNF& m = *w.fBNF;
    auto names = [](QMenu* menu) {
      QStringList out;
      for (QAction* a : menu->actions()) out << a->objectName() + "=" + (a->isSeparator() ? "-" : a->text());
      return out;
    };
    QCOMPARE(m.File1->title(), QString("&File"));
    QCOMPARE(names(m.File1), (QStringList{"OpenConvertedPDF1=Open Converted PDF...", "N1=-", "Exit1=Exit"}));
    QCOMPARE(names(m.Settings1),
             (QStringList{"DirectoryforBitNamefiles1=Directory for BitName files...[" +
                              QString::fromStdString(fx->outDir.string()) + "]",
                          "EditPrivateSFRs1=Edit Private SFRs", "N2=-", "ReloadPrivatefiles1=Reload Private files"}));
    QCOMPARE(names(m.Help1), (QStringList{"Help2=Help", "About1=About"}));
    for (QMenu* menu : {m.File1, m.Settings1, m.Help1})
      for (QAction* a : menu->actions()) QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
    for (const char* name : {"lbFam", "lbType", "Panel1", "Button1"}) QVERIFY(m.findChild<QWidget*>(name));
  }

  void aboutIsCentredOnTheMainWindow_data() {
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("400 x 300") << QSize(400, 300) << QPoint(142, 220);
    QTest::newRow("odd width 401 halves to 200") << QSize(401, 300) << QPoint(142, 220);
    QTest::newRow("odd height 301") << QSize(400, 301) << QPoint(142, 220);
    QTest::newRow("smaller than About") << QSize(200, 40) << QPoint(42, 90);
  }
  void aboutIsCentredOnTheMainWindow() {
    QFETCH(QSize, outer);
    QFETCH(QPoint, expected);
    AppWindows w = fx->Start();
    PlaceMain(*w.fBNF, QPoint(100, 100), outer);
    QCOMPARE(w.fAbout->frameGeometry().size(), QSize(316, 60));
    QCOMPARE(PlaceWhileOpen(w.fAbout.get(), w.fBNF->About1), expected);
    QVERIFY(!w.fAbout->isVisible());
    QVERIFY(w.fAbout->windowFlags().testFlag(Qt::FramelessWindowHint));
  }

  void helpSitsAtTheLeftEdge() {
    AppWindows w = fx->Start();
    PlaceMain(*w.fBNF, QPoint(100, 100), QSize(400, 300));
    const int helpOuter = w.fHelp->frameGeometry().height();
    QCOMPARE(PlaceWhileOpen(w.fHelp.get(), w.fBNF->Help2), QPoint(100, 250 - helpOuter / 2));
    QCOMPARE(w.fHelp->windowTitle(), QString("Help"));
    QCOMPARE(w.fHelp->size(), QSize(635, 300));
    QCOMPARE(w.fHelp->Button1->text(), QString("Close"));
    QCOMPARE(w.fHelp->Button1->geometry(), QRect(280, 6, 75, 25));
    QCOMPARE(w.fHelp->Panel1->height(), 35);
  }

  void helpEditsLastWhileTheProgramRuns() {
    AppWindows w = fx->StartAndShow();
    w.fHelp->Memo1->appendPlainText("my note");
    QTimer::singleShot(0, w.fHelp.get(), [&] { QTest::mouseClick(w.fHelp->Button1, Qt::LeftButton); });
    w.fBNF->Help2->trigger();
    QVERIFY(!w.fHelp->isVisible());
    QTimer::singleShot(0, w.fHelp.get(), [&] { w.fHelp->close(); });
    w.fBNF->Help2->trigger();
    QVERIFY(w.fHelp->Memo1->toPlainText().endsWith("my note"));
    AppWindows again = fx->Start();
    QVERIFY(!again.fHelp->Memo1->toPlainText().contains("my note"));
  }

  void aboutClosesOnAnyClick_data() {
    QTest::addColumn<QString>("target");
    QTest::newRow("window") << "";
    QTest::newRow("Label1") << "Label1";
    QTest::newRow("Label2") << "Label2";
  }
  void aboutClosesOnAnyClick() {
    QFETCH(QString, target);
    AppWindows w = fx->StartAndShow();
    TfAbout* about = w.fAbout.get();
    bool wasVisible = false;
    QTimer::singleShot(0, about, [&] {
      wasVisible = about->isVisible();
      QWidget* where = target.isEmpty() ? static_cast<QWidget*>(about) : about->findChild<QLabel*>(target);
      QTest::mouseClick(where, Qt::LeftButton, {}, target.isEmpty() ? QPoint(4, 50) : QPoint(2, 2));
    });
    w.fBNF->About1->trigger();
    QVERIFY(wasVisible);
    QVERIFY(!about->isVisible());
  }

  void aboutLabels() {
    AppWindows w = fx->Start();
    QCOMPARE(w.fAbout->Label1->geometry(), QRect(16, 8, 281, 16));
    QCOMPARE(w.fAbout->Label1->font().pixelSize(), 13);
    QVERIFY(w.fAbout->Label1->font().italic());
    QCOMPARE(w.fAbout->Label2->pos(), QPoint(111, 30));
    QVERIFY(!w.fAbout->Label2->text().isEmpty());
  }

  void helpTextHasTitleAndNineSections() {
    const QStringList lines = HelpText().split('\n');
    QVERIFY(lines[0].contains("BitName file creator"));
    QVERIFY(lines[0].contains("16 bit"));
    QCOMPARE(lines[1], QString());
    QStringList headings;
    for (int i = 1; i + 1 < lines.size(); ++i)
      if (lines[i + 1] == "=") {
        QCOMPARE(lines[i - 1], QString());  // each section is set off by a blank line
        headings << lines[i];
      }
    QCOMPARE(headings, (QStringList{"Introduction.", "Requirements.", "Existing Bitname file.",
                                    "Location of the created BitName files.", "Private SFR Names and Bitnames.",
                                    "Use as a stand-alone tool.", "The Viewer.", "Note.", "Limitations."}));
    QVERIFY(HelpText().contains("Reload Private files"));
  }

 private:
  std::unique_ptr<AppFixture> fx;
};

QTEST_MAIN(WindowsTest)
#include "tst_windows.moc"
