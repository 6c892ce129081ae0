// The Qt dialogs behind the program's one dialog interface: texts, buttons and
// answers of message boxes, the file filters, the folder prompt, the save dialog,
// and the progress dialog that runs long work on a thread of its own.
#include "desktop/qt_dialogs.h"
#include "desktop/qt_text.h"
#include "support/env_guard.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

using namespace vxt;

namespace {

/// Runs action on the modal window that the next call opens.
template <class W, class F>
void OnModal(F action) {
  // The zero timer fires once an event loop runs, which is the loop of the dialog opened
  // afterwards. So OnModal has to come before the call that blocks, and what the action captures
  // by reference must live until that call returns. A failed check in here leaves only the lambda,
  // not the test function, which is why the tests record values and compare them after the dialog
  // has closed.
  QTimer::singleShot(0, [action] {
    W* w = qobject_cast<W*>(QApplication::activeModalWidget());
    QVERIFY2(w, "no modal window of the expected kind");
    action(w);
  });
}

}  // namespace

// The tests that open a dialog answer it from inside that dialog's own event loop, because the
// call that opens it returns only when it is closed.
class DialogsTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    // The file dialogs remember their history in the configuration folder: keep it in a scratch one.
    QVERIFY(config.isValid());
    configHome.Set("XDG_CONFIG_HOME", config.path().toStdString());
  }

  void messageTextBreaksLinesAtCr() {
    // CR LF counts as one break, so the four letters end up on four lines with no empty line
    // between them.
    QCOMPARE(MessageText(u"a\r\nb\rc\nd"), QString("a\nb\nc\nd"));
  }

  void nameFiltersPutTheMaskFirst() {
    // The first filter borrows the caption of the given one and puts the mask in its brackets. The
    // given filter stays second, so other text files can still be reached.
    QCOMPARE(NameFilters(u"*24FJ64GA002.txt", u"Converted PDF (*.txt)|*.txt"),
             (QStringList{"Converted PDF (*24FJ64GA002.txt)", "Converted PDF (*.txt)"}));
    QCOMPARE(NameFilters(u"", u"Converted PDF (*.txt)|*.txt"), QStringList{"Converted PDF (*.txt)"});
    // With neither mask nor filter the list still holds one entry.
    QCOMPARE(NameFilters(u"", u""), QStringList{"All files (*)"});
  }

  void nameFiltersOfSeveralMasksEachUnderItsCaption() {
    // Captions and masks alternate between the bars, so six parts give three filters. Masks joined
    // by ";" come out separated by a space, the form in which Qt reads several patterns.
    QCOMPARE(NameFilters(u"", u"Datasheets (*.pdf *.txt)|*.pdf;*.txt|PDF datasheets (*.pdf)|*.pdf|"
                              u"Converted text of 24FJ64GA002 (*24FJ64GA002.txt)|*24FJ64GA002.txt"),
             (QStringList{"Datasheets (*.pdf *.txt)", "PDF datasheets (*.pdf)",
                          "Converted text of 24FJ64GA002 (*24FJ64GA002.txt)"}));
  }

  void saveDialogProposesTheName() {
    QTemporaryDir dir;
    const QString file = dir.path() + "/ds-text.txt";
    QtDialogs d;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    QStringList selected;
    // The selection is read before the dialog is accepted, so it is the proposed name and not the
    // result of a choice.
    OnModal<QFileDialog>([&](QFileDialog* fd) {
      mode = fd->acceptMode();
      selected = fd->selectedFiles();
      // QFileDialog declares accept() protected, while it is public in QDialog. The call is
      // virtual, so the file dialog's own version still runs.
      static_cast<QDialog*>(fd)->accept();
    });
    QCOMPARE(Q(d.SaveFile(FromQ(file), u"Text files (*.txt)|*.txt")), file);
    QCOMPARE(mode, QFileDialog::AcceptSave);
    QCOMPARE(selected, QStringList{file});
  }

  void progressDialogShowsTheReportsAndItsCancelStopsTheWork() {
    QtDialogs d;
    // Atomic because the work writes it on its own thread while the test owns it on this one.
    std::atomic<bool> sawCancel{false};
    QString label;
    QString title;
    QString button;
    QString cancelling;
    int maximum = 0;
    QTimer poll;
    // Runs on the window thread while RunWithProgress blocks. Ticks that find no dialog yet, or
    // one that still shows the opening text "Reading the datasheet", return and leave it to the
    // next tick 10 ms later.
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->labelText().startsWith("Page")) return;
      label = dialog->labelText();
      maximum = dialog->maximum();
      title = dialog->windowTitle();
      // Stopped before the click, so the values are taken once.
      poll.stop();
      QPushButton* cancel = dialog->findChild<QPushButton*>();
      button = cancel->text();
      cancel->click();
      // Read right after the click: the label must change at once, not when the work gets round to
      // noticing the cancel.
      cancelling = dialog->labelText();
    });
    poll.start(10);
    d.RunWithProgress(u"Reading the datasheet", [&](WorkProgress& progress) {
      progress.Report(u"Page 1 of 3", 1, 3);
      // If the cancel never reaches the work, this limit ends the loop after 20 seconds and the
      // check of sawCancel fails, instead of the test hanging.
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!progress.Cancelled() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      sawCancel = progress.Cancelled();
    });
    QVERIFY(sawCancel);
    QCOMPARE(label, QString("Page 1 of 3"));
    QCOMPARE(maximum, 3);
    QCOMPARE(title, QString("Vexlar BitName file creator"));
    QCOMPARE(button, QString("Cancel"));
    QCOMPARE(cancelling, QString("Cancelling..."));
    QVERIFY2(!QApplication::activeModalWidget(), "the dialog is gone");
  }

  void progressDialogGivesBackWhatTheWorkThrew() {
    QtDialogs d;
    bool caught = false;
    try {
      // The exception starts on the thread of the work and has to arrive at the caller with its
      // type and its text, as the typed catch and the comparison of what() show.
      d.RunWithProgress(u"Reading", [](WorkProgress&) { throw std::runtime_error("no memory"); });
    } catch (const std::runtime_error& e) {
      caught = std::string(e.what()) == "no memory";
    }
    QVERIFY(caught);
  }

  void messageBoxAnswers_data() {
    // The enum values travel as int, so the columns need no metatype registration; the test casts
    // them back.
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("press");
    QTest::addColumn<int>("answer");
    QTest::newRow("OK") << int(MsgButtons::Ok) << int(QMessageBox::Ok) << int(MsgAnswer::Ok);
    QTest::newRow("Yes") << int(MsgButtons::YesNo) << int(QMessageBox::Yes) << int(MsgAnswer::Yes);
    QTest::newRow("No") << int(MsgButtons::YesNo) << int(QMessageBox::No) << int(MsgAnswer::No);
    QTest::newRow("Cancel") << int(MsgButtons::OkCancel) << int(QMessageBox::Cancel) << int(MsgAnswer::Cancel);
  }
  void messageBoxAnswers() {
    QFETCH(int, buttons);
    QFETCH(int, press);
    QFETCH(int, answer);
    QtDialogs d;
    QString text;
    QString title;
    QMessageBox::StandardButtons offered;
    OnModal<QMessageBox>([&](QMessageBox* box) {
      text = box->text();
      title = box->windowTitle();
      offered = box->standardButtons();
      // The click closes the box, so text, title and buttons are taken before it.
      box->button(QMessageBox::StandardButton(press))->click();
    });
    const MsgAnswer got = d.Message(u"The Bitname file for X already exists.\rContinue anyway?", MsgKind::Information,
                                    MsgButtons(buttons));
    QCOMPARE(int(got), answer);
    QCOMPARE(text, QString("The Bitname file for X already exists.\nContinue anyway?"));
    QCOMPARE(title, QString("Vexlar BitName file creator"));
    QVERIFY(offered.testFlag(QMessageBox::StandardButton(press)));
  }

  void folderDialogShowsTheWholePromptAndStartsInTheGivenFolder() {
    QTemporaryDir dir, start;
    QtDialogs d;
    const QString prompt =
        "Select directory for BitName files. Please do NOT select a directory that needs administrator rights";
    QString title, shownPrompt, startedIn;
    bool wideEnough = false;
    OnModal<QFileDialog>([&](QFileDialog* f) {
      title = f->windowTitle();
      startedIn = QDir::cleanPath(f->directory().absolutePath());
      QVERIFY(f->testOption(QFileDialog::ShowDirsOnly));
      const QLabel* label = f->findChild<QLabel*>("promptLabel");
      QVERIFY(label);
      // A label that exists but is hidden is recorded as empty, so the comparison with the prompt
      // fails for it too.
      shownPrompt = label->isVisible() ? label->text() : QString();
      // Measured in the dialog's own font: the window must be wider than the whole prompt on one
      // line.
      wideEnough = f->width() > f->fontMetrics().horizontalAdvance(prompt);
      // Moving to another folder than the starting one proves that the answer is the folder
      // chosen, not the one passed in.
      f->setDirectory(dir.path());
      static_cast<QDialog*>(f)->accept();
    });
    const u16 chosen = d.BrowseForFolder(FromQ(prompt), FromQ(start.path()));
    QCOMPARE(title, prompt);
    QCOMPARE(shownPrompt, prompt);
    QVERIFY(wideEnough);
    QCOMPARE(startedIn, QDir::cleanPath(start.path()));
    QCOMPARE(Q(chosen), QDir::cleanPath(dir.path()));

    // No folder, or one that is gone: the home folder.
    for (const QString& gone : {QString(), start.path() + "/gone"}) {
      OnModal<QFileDialog>([&](QFileDialog* f) {
        startedIn = QDir::cleanPath(f->directory().absolutePath());
        f->reject();
      });
      // A rejected dialog gives an empty text, whichever folder it started in.
      QVERIFY(d.BrowseForFolder(u"again", FromQ(gone)).empty());
      QCOMPARE(startedIn, QDir::cleanPath(QDir::homePath()));
    }
  }

  void openDialogFiltersOnTheMask() {
    QTemporaryDir dir;
    const QString file = dir.path() + "/PIC24FJ64GA002.txt";
    // The file has to exist for the dialog to accept its name, and it fits the mask: "*" stands
    // for "PIC" here.
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QtDialogs d;
    QStringList filters;
    OnModal<QFileDialog>([&](QFileDialog* fd) {
      filters = fd->nameFilters();
      fd->setDirectory(dir.path());
      fd->selectFile(file);
      static_cast<QDialog*>(fd)->accept();
    });
    const u16 chosen = d.OpenFile(u"*24FJ64GA002.txt", u"Converted PDF (*.txt)|*.txt");
    QCOMPARE(filters, (QStringList{"Converted PDF (*24FJ64GA002.txt)", "Converted PDF (*.txt)"}));
    QCOMPARE(Q(chosen), file);
  }

 private:
  // Declared before configHome and so destroyed after it: the folder outlasts the guard of the
  // variable that points to it.
  QTemporaryDir config;
  vxt::test::EnvGuard configHome;  // the scratch folder, until the program ends
};

QTEST_MAIN(DialogsTest)
#include "tst_dialogs.moc"
