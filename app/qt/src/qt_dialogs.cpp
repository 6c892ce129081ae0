#include "desktop/qt_dialogs.h"

#include "desktop/qt_text.h"

#include <algorithm>

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>

namespace vxt {

QString MessageText(const u16& text) {
  QString s = Q(text);
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

QStringList NameFilters(const u16& fileName, const u16& filter) {
  QStringList parts = Q(filter).split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
    filters << parts[i].trimmed().section(QLatin1Char('('), 0, 0).trimmed() + QStringLiteral(" (") +
                   parts[i + 1].trimmed().replace(QLatin1Char(';'), QLatin1Char(' ')) + QLatin1Char(')');
  if (filters.isEmpty()) filters << QStringLiteral("All files (*)");
  const QString mask = Q(fileName);
  if (mask.contains(QLatin1Char('*')) || mask.contains(QLatin1Char('?'))) {
    const QString caption = parts.isEmpty() ? QString() : parts[0].section(QLatin1Char('('), 0, 0).trimmed();
    filters.prepend(caption + QStringLiteral(" (") + mask + QLatin1Char(')'));
  }
  return filters;
}

MsgAnswer QtDialogs::Message(const u16& text, MsgKind kind, MsgButtons buttons) {
  QMessageBox box(owner_);
  box.setWindowTitle(QStringLiteral("Vexlar BitName file creator"));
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
  }
  switch (box.exec()) {
    case QMessageBox::Ok: return MsgAnswer::Ok;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    default: return buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Cancel;
  }
}

u16 QtDialogs::OpenFile(const u16& fileName, const u16& filter) {
  QFileDialog dialog(owner_);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setNameFilters(NameFilters(fileName, filter));
  const QString name = Q(fileName);
  if (!name.contains(QLatin1Char('*')) && !name.contains(QLatin1Char('?'))) dialog.selectFile(name);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return FromQ(QDir::cleanPath(QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath()));
}

u16 QtDialogs::BrowseForFolder(const u16& prompt, const u16& startFolder) {
  // Browsing starts in the given folder, else in the user's home, with nothing preselected; a new folder can be
  // made in it. The prompt is the caption and, as a title bar may cut it, also a line of its own in the dialog,
  // which is at least as wide as the prompt.
  const QString start = !startFolder.empty() && QFileInfo(Q(startFolder)).isDir() ? Q(startFolder) : QDir::homePath();
  QFileDialog dialog(owner_, Q(prompt), start);
  dialog.setObjectName(QStringLiteral("folderDialog"));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  auto* promptLabel = new QLabel(Q(prompt), &dialog);
  promptLabel->setObjectName(QStringLiteral("promptLabel"));
  promptLabel->setWordWrap(true);
  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
    grid->addWidget(promptLabel, grid->rowCount(), 0, 1, grid->columnCount());
  const int promptWidth = dialog.fontMetrics().horizontalAdvance(Q(prompt)) + 120;
  dialog.resize(std::max(dialog.sizeHint().width(), promptWidth), dialog.sizeHint().height());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return FromQ(QDir::cleanPath(dialog.selectedFiles().constFirst()));
}

}  // namespace vxt
