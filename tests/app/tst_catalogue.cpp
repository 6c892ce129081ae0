// The device catalogue as a user drives it: family and device choice, the
// generate button's states and the messages of an empty family.
#include "app_fixture.h"
#include "common/string_list.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace vxt;
using namespace vxt::test;

namespace {

// Reads the texts in row order, so comparing the result checks the sorting as well as the
// contents.
QStringList Items(QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

// Finds the first row whose text equals the name, letter case included. A missing name gives -1,
// which Choose takes as no selection.
int Row(QListWidget* list, const QString& text) {
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->text() == text) return i;
  return -1;
}

// Stops just before the folder: the tests append the include folder, a slash and a line break, or
// the line break alone when no folder is known.
const std::string kNoFilesStart =
    "The tool could not find any include files for this family.\r\nThe following directory was searched: "
    "\r\nVexlar IDE - ";

}  // namespace

// Qt Test calls init() before and cleanup() after each test function and data row, so include
// files added by one test do not reach the next. The windows are locals of the tests and are
// destroyed before cleanup() drops the fixture they came from.
class CatalogueTest : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    fx = std::make_unique<AppFixture>();
    fx->InstallIde();
    fx->SetToolKey(100, 100, fx->outDir.string());
    // No name begins with P24HJ, which leaves that family empty for emptyFamilyNamesTheFolder, and
    // P33EV64GM002 is there to be kept out of 33EP.
    for (const char* f : {"P24EP256GP202.PPI", "P24EP32MC202.PPI", "P24EP64GP202.X.PPI", "p24ep128gp202.ppi",
                          "P24FJ64GA002.PPI", "P24FV16KM202.PPI", "P33EP64MC202.PPI", "P33EV64GM002.PPI"})
      fx->AddInclude(f, {"CTL 0200"});
    fs::create_directories(fx->includeDir / "P24EPDIR.PPI");  // a folder matching the mask is never listed
  }
  void cleanup() { fx.reset(); }

  // The order checked here gives the row numbers that other tests pass to Choose: 0 is 24EP, 1 is
  // 24F, 2 is 24HJ and 3 is 33EP.
  void startState() {
    AppWindows w = fx->Start();
    TfBNF& m = *w.fBNF;
    QCOMPARE(Items(m.lbFam), (QStringList{"24EP", "24F", "24HJ", "33EP", "33FJ"}));
    QCOMPARE(m.lbType->count(), 0);
    // isHidden() reports the button's own state, whereas isVisible() would also be false for a
    // child of a window that is not shown.
    QVERIFY(m.Button1->isHidden());
    QVERIFY(m.Button1->isEnabled());
    QCOMPARE(m.Button1->text(), QString());
    QVERIFY(m.sDevice.empty());
    QVERIFY(m.OpenConvertedPDF1->isEnabled());
  }

  void familyListsItsDevices_data() {
    QTest::addColumn<int>("family");
    QTest::addColumn<QStringList>("devices");
    // Text order of the file names, letter case ignored (256 before 32); a lower-case file name passes the
    // folder filter but not the family test; a name with two dots is cut at the first one.
    QTest::newRow("24EP") << 0 << QStringList{"24EP256GP202", "24EP32MC202", "24EP64GP202"};
    QTest::newRow("24F takes FJ and FV") << 1 << QStringList{"24FJ64GA002", "24FV16KM202"};
    QTest::newRow("33EP leaves 33EV out") << 3 << QStringList{"33EP64MC202"};
  }
  void familyListsItsDevices() {
    QFETCH(int, family);
    QFETCH(QStringList, devices);
    AppWindows w = fx->Start();
    Choose(w.fBNF->lbFam, family);
    QCOMPARE(Items(w.fBNF->lbType), devices);
    QVERIFY(fx->dialogs.shown.empty());
  }

  void emptyFamilyNamesTheFolder() {
    AppWindows w = fx->Start();
    Choose(w.fBNF->lbFam, 2);  // 24HJ: no include file
    QCOMPARE(w.fBNF->lbType->count(), 0);
    // A failed QCOMPARE leaves the function, so checking the count first keeps the next line from
    // indexing an empty list.
    QCOMPARE(fx->dialogs.Messages().size(), size_t{1});
    QCOMPARE(S(fx->dialogs.Messages()[0]), S(kNoFilesStart + fx->includeDir.string() + "/\r\n"));
    QCOMPARE(fx->dialogs.shown[0].buttons, MsgButtons::Ok);
  }

  void withoutIdeEveryFamilyIsEmpty() {
    // A second fixture beside fx, with dialogs of its own. Without InstallIde() the search path
    // stays empty, and the message ends with neither path nor slash.
    AppFixture bare;  // no IDE key
    AppWindows w = bare.Start();
    QVERIFY(w.fBNF->sINCPath.empty());
    Choose(w.fBNF->lbFam, 0);
    QCOMPARE(bare.dialogs.Messages().size(), size_t{1});
    QCOMPARE(S(bare.dialogs.Messages()[0]), S(kNoFilesStart + "\r\n"));
  }

  void rechoosingRebuildsFromTheFolder() {
    AppWindows w = fx->Start();
    Choose(w.fBNF->lbFam, 3);
    QCOMPARE(w.fBNF->lbType->count(), 1);
    fx->AddInclude("P33EP128GP502.PPI", {"CTL 0200"});
    // The detour to another family makes the return to row 3 a change of selection. The new file
    // then comes first, because 1 sorts before 6: 33EP128GP502, 33EP64MC202.
    Choose(w.fBNF->lbFam, 0);
    Choose(w.fBNF->lbFam, 3);
    QCOMPARE(Items(w.fBNF->lbType), (QStringList{"33EP128GP502", "33EP64MC202"}));
  }

  void deviceChoiceBringsUpTheButton() {
    AppWindows w = fx->Start();
    TfBNF& m = *w.fBNF;
    Choose(m.lbFam, 1);
    Choose(m.lbType, Row(m.lbType, "24FV16KM202"));
    QCOMPARE(S(m.sDevice), QString("24FV16KM202"));
    QVERIFY(!m.Button1->isHidden());
    QVERIFY(m.Button1->isEnabled());
    QCOMPARE(m.Button1->text(), QString("24FV16KM202"));
    QVERIFY(!m.OpenConvertedPDF1->isEnabled());

    // Another family keeps the chosen device and the button; no selection changes nothing.
    Choose(m.lbFam, 3);
    QCOMPARE(Items(m.lbType), QStringList{"33EP64MC202"});
    Choose(m.lbType, -1);
    QCOMPARE(S(m.sDevice), QString("24FV16KM202"));
    QCOMPARE(m.Button1->text(), QString("24FV16KM202"));
  }

  void doubleClickStartsARun() {
    AppWindows w = fx->Start();
    TfBNF& m = *w.fBNF;
    m.show();
    // The window has to be shown and its events handled before visualItemRect() can give a
    // position that the simulated mouse hits.
    QCoreApplication::processEvents();
    fx->dialogs.shown.clear();
    Choose(m.lbFam, 0);
    const QRect r = m.lbType->visualItemRect(m.lbType->item(1));
    // A real double click begins with a plain click, so both are sent. Row 1 of 24EP is
    // 24EP32MC202, the device expected below.
    QTest::mouseClick(m.lbType->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(m.lbType->viewport(), Qt::LeftButton, {}, r.center());
    QCoreApplication::processEvents();
    QCOMPARE(S(m.sDevice), QString("24EP32MC202"));
    // The run asks for the converted datasheet of the device; cancelled, it ends without message or file.
    QCOMPARE(fx->dialogs.Count(ShownDialog::Type::OpenFile), 1);
    QCOMPARE(S(fx->dialogs.shown.back().text), QString("*24EP32MC202.txt"));
    QCOMPARE(S(fx->dialogs.shown.back().filter), QString("Converted PDF (*.txt)|*.txt"));
    QCOMPARE(fx->dialogs.Messages().size(), size_t{0});
    QVERIFY(!fs::exists(fx->outDir / "P24EP32MC202.bnf"));
    QCOMPARE(m.Button1->text(), QString("24EP32MC202"));
  }

  // DeleteNonFam edits the list in place and matches without regard to letter case. The fourth
  // entry stays because of its folder /p24f, although its file is P33EP16.PPI; the P33FJ16 entry
  // has no 24F anywhere and goes.
  void deleteNonFamSearchesTheWholeEntry() {
    StringList l;
    for (const char* e : {"/inc/P24FJ64.PPI\t1\t2", "/inc/p24fj16.ppi\t1\t2", "/inc/P33FJ16.PPI\t1\t2",
                          "/p24f/P33EP16.PPI\t1\t2", "/inc/X24F.PPI\t/P24F\t2"})
      l.Add(FromUtf8(e));
    TfBNF::DeleteNonFam(u"24F", l);
    QStringList kept;
    for (const u16& e : l) kept << S(e);
    QCOMPARE(kept, (QStringList{"/inc/P24FJ64.PPI\t1\t2", "/inc/p24fj16.ppi\t1\t2", "/p24f/P33EP16.PPI\t1\t2",
                                "/inc/X24F.PPI\t/P24F\t2"}));
  }

 private:
  std::unique_ptr<AppFixture> fx;
};

QTEST_MAIN(CatalogueTest)
#include "tst_catalogue.moc"
