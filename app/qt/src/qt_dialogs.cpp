/*
 * Shows message boxes, file and folder choosers and a progress dialog as modal windows of owner_,
 * and turns Qt's answers into the program's own types. A chooser that is cancelled returns an
 * empty result, so callers test for that instead of an error. RunWithProgress runs the work on a
 * second thread while a local event loop keeps the dialog alive; progress reports pass through
 * SharedProgress, which a timer reads.
 */
#include "desktop/qt_dialogs.h"

#include "desktop/qt_text.h"
#include "presenter/captions.h"

#include <algorithm>

#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>

#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

namespace vxt {

// The pairs are replaced first, or each "\r\n" would turn into two line breaks: "a\r\nb\rc"
// becomes "a\nb\nc".
QString MessageText(const u16& text) {
  QString s = Q(text);
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

// Turns a filter of caption and mask pairs, split by "|", into Qt's form: "Text
// (*.txt)|*.txt;*.log" gives "Text (*.txt *.log)". The caption is cut at its first bracket, as the
// masks are added again in brackets.
QStringList NameFilters(const u16& fileName, const u16& filter) {
  QStringList parts = Q(filter).split(QLatin1Char('|'));
  QStringList filters;
  // A last part without a partner is dropped. An empty filter splits into one empty part, so it
  // gives no pair and falls back to all files.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
    filters << parts[i].trimmed().section(QLatin1Char('('), 0, 0).trimmed() + QStringLiteral(" (") +
                   parts[i + 1].trimmed().replace(QLatin1Char(';'), QLatin1Char(' ')) + QLatin1Char(')');
  if (filters.isEmpty()) filters << Q(captions::kAllFilesType) + QStringLiteral(" (*)");
  const QString mask = Q(fileName);
  // A file name with wildcards is a mask, not a name. It goes first, which makes it the filter the
  // dialog opens with.
  if (mask.contains(QLatin1Char('*')) || mask.contains(QLatin1Char('?'))) {
    const QString caption = parts.isEmpty() ? QString() : parts[0].section(QLatin1Char('('), 0, 0).trimmed();
    filters.prepend(caption + QStringLiteral(" (") + mask + QLatin1Char(')'));
  }
  return filters;
}

namespace {

/// What the work reports, kept for the dialog, which reads it on the user-interface thread.
class SharedProgress : public WorkProgress {
 public:
  // Called on the worker thread. The three values change under one lock, so the dialog does not
  // pair the count of one report with the total of another; a newer report overwrites one not yet
  // shown.
  void Report(const u16& text, int done, int total) override {
    std::lock_guard lock(mutex_);
    text_ = text;
    done_ = done;
    total_ = total;
  }
  // Work has to ask for this itself between its steps; nothing interrupts it.
  bool Cancelled() const override { return cancelled_; }

  void Cancel() { cancelled_ = true; }
  /// Shows the last report in the dialog.
  void ShowIn(QProgressDialog& dialog) {
    std::lock_guard lock(mutex_);
    // Until a report has a positive total, the dialog keeps its caption and its busy bar.
    if (total_ <= 0) return;
    // The maximum is set before the value, because a value beyond the maximum would be ignored.
    dialog.setMaximum(total_);
    dialog.setValue(done_);
    dialog.setLabelText(Q(text_));
  }

 private:
  std::mutex mutex_;
  u16 text_;
  int done_ = 0;
  int total_ = 0;
  std::atomic<bool> cancelled_{false};
};

}  // namespace

MsgAnswer QtDialogs::Message(const u16& text, MsgKind kind, MsgButtons buttons) {
  QMessageBox box(owner_);
  box.setWindowTitle(Q(captions::kMessageTitle));
  box.setTextFormat(Qt::PlainText);
  box.setText(MessageText(text));
  switch (kind) {
    case MsgKind::Plain: box.setIcon(QMessageBox::NoIcon); break;
    case MsgKind::Information: box.setIcon(QMessageBox::Information); break;
    case MsgKind::Error: box.setIcon(QMessageBox::Critical); break;
  }
  switch (buttons) {
    case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MsgButtons::YesNoDefaultNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      // Both Enter and Escape answer No, so Yes takes a deliberate choice.
      box.setDefaultButton(QMessageBox::No);
      box.setEscapeButton(QMessageBox::No);
      break;
  }
  switch (box.exec()) {
    case QMessageBox::Ok: return MsgAnswer::Ok;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    // An answer other than the three above, such as Cancel, counts as No for a yes/no question and
    // as Cancel otherwise.
    default:
      return buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoDefaultNo ? MsgAnswer::No : MsgAnswer::Cancel;
  }
}

u16 QtDialogs::OpenFile(const u16& fileName, const u16& filter) {
  QFileDialog dialog(owner_);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  if (!startFolder_.empty()) dialog.setDirectory(Q(startFolder_));
  dialog.setNameFilters(NameFilters(fileName, filter));
  const QString name = Q(fileName);
  // Only a plain name is preselected; a mask such as "*.txt" has already gone into the filters.
  if (!name.isEmpty() && !name.contains(QLatin1Char('*')) && !name.contains(QLatin1Char('?'))) dialog.selectFile(name);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return FromQ(QDir::cleanPath(QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath()));
}

// Here fileName serves only as a mask for the filters; a plain name is not preselected.
std::vector<u16> QtDialogs::OpenFiles(const u16& fileName, const u16& filter) {
  QFileDialog dialog(owner_);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  if (!startFolder_.empty()) dialog.setDirectory(Q(startFolder_));
  dialog.setNameFilters(NameFilters(fileName, filter));
  if (dialog.exec() != QDialog::Accepted) return {};
  std::vector<u16> files;
  for (const QString& file : dialog.selectedFiles())
    files.push_back(FromQ(QDir::cleanPath(QFileInfo(file).absoluteFilePath())));
  return files;
}

u16 QtDialogs::SaveFile(const u16& fileName, const u16& filter) {
  QFileDialog dialog(owner_);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // The name is left out of the filters and only suggested below, so a wildcard in it adds no
  // filter.
  dialog.setNameFilters(NameFilters(u"", filter));
  if (!fileName.empty()) dialog.selectFile(Q(fileName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return FromQ(QDir::cleanPath(QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath()));
}

// Returns once the work has ended, cancelled or not. The work runs off the user-interface thread,
// so it must not touch widgets and reports through its argument instead.
void QtDialogs::RunWithProgress(const u16& caption, const std::function<void(WorkProgress&)>& work) {
  QProgressDialog dialog(owner_);
  dialog.setObjectName(QStringLiteral("progressDialog"));
  dialog.setWindowTitle(Q(captions::kMessageTitle));
  dialog.setLabelText(Q(caption));
  dialog.setCancelButtonText(Q(captions::kCancelButton));
  dialog.setWindowModality(Qt::ApplicationModal);
  // Otherwise the dialog would close or reset as soon as a report reached its total, though the
  // work may still be running.
  dialog.setAutoClose(false);
  dialog.setAutoReset(false);
  dialog.setRange(0, 0);
  dialog.setMinimumDuration(0);
  dialog.show();

  SharedProgress progress;
  QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&] {
    progress.Cancel();
    dialog.setLabelText(Q(captions::kCancellingLine));
  });
  QEventLoop loop;
  QTimer refresh;
  QObject::connect(&refresh, &QTimer::timeout, &dialog, [&] {
    // After a cancel, late reports no longer overwrite the cancelling line.
    if (!progress.Cancelled()) progress.ShowIn(dialog);
  });
  refresh.start(50);

  std::exception_ptr failure;
  // An exception that left the thread's function would end the program, so it is kept and thrown
  // again on the calling thread.
  std::thread worker([&] {
    try {
      work(progress);
    } catch (...) {
      failure = std::current_exception();
    }
    // The quit is queued to the loop's thread: work that ends before exec starts would lose a
    // direct quit, and the loop would then run on.
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec();
  // The worker uses local variables by reference, so it must have ended before they go; after the
  // join, failure can be read without a lock.
  worker.join();
  refresh.stop();
  dialog.hide();
  if (failure) std::rethrow_exception(failure);
}

u16 QtDialogs::BrowseForFolder(const u16& prompt, const u16& startFolder) {
  // Browsing starts in the given folder, else in the user's home, with nothing preselected; a new folder can be
  // made in it. The prompt is the caption and, as a title bar may cut it, also a line of its own in the dialog,
  // which is at least as wide as the prompt.
  const QString start = !startFolder.empty() && QFileInfo(Q(startFolder)).isDir() ? Q(startFolder) : QDir::homePath();
  QFileDialog dialog(owner_, Q(prompt), start);
  dialog.setObjectName(QStringLiteral("folderDialog"));
  dialog.setFileMode(QFileDialog::Directory);
  // Only Qt's own dialog has a layout to which the prompt can be added, so the system's dialog is
  // switched off.
  dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  auto* promptLabel = new QLabel(Q(prompt), &dialog);
  promptLabel->setObjectName(QStringLiteral("promptLabel"));
  promptLabel->setWordWrap(true);
  // The prompt gets a new row below the existing ones, across all columns.
  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
    grid->addWidget(promptLabel, grid->rowCount(), 0, 1, grid->columnCount());
  const int promptWidth = dialog.fontMetrics().horizontalAdvance(Q(prompt)) + 120;
  dialog.resize(std::max(dialog.sizeHint().width(), promptWidth), dialog.sizeHint().height());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return FromQ(QDir::cleanPath(dialog.selectedFiles().constFirst()));
}

}  // namespace vxt
