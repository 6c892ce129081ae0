#include "desktop/about_window.h"

#include "desktop/fonts.h"
#include "desktop/qt_text.h"
#include "presenter/captions.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>

#include <algorithm>

namespace vxt {

namespace {

/// Keeps the font's pixel height but narrows it when the text is wider than the label's fixed width
/// (the platform's sans face runs wider than the face the layout was drawn for).
void FitWidth(QLabel* label) {
  QFont font = label->font();
  font.setStretch(QFont::Unstretched);
  const int wanted = QFontMetrics(font).horizontalAdvance(label->text());
  const int room = label->width();
  if (wanted > room && wanted > 0) font.setStretch(std::max(75, room * 100 / wanted));
  label->setFont(font);
}

}  // namespace

AboutWindow::AboutWindow(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("aboutWindow"));
  setWindowTitle(Q(captions::kAboutTitle));
  setModal(true);
  setFixedSize(316, 60);
  // The background is the colour of an active window caption, the labels in its text colour.
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::Active, QPalette::Highlight));
  palette.setColor(QPalette::WindowText, palette.color(QPalette::Active, QPalette::HighlightedText));
  setPalette(palette);
  setAutoFillBackground(true);

  const QFont font = PixelFont(kLargeFontPx, true);
  programLabel = new QLabel(this);
  programLabel->setObjectName(QStringLiteral("programLabel"));
  programLabel->setFont(font);
  programLabel->setGeometry(16, 8, 281, 16);

  creditLabel = new QLabel(Q(captions::kCreditLine), this);
  creditLabel->setObjectName(QStringLiteral("creditLabel"));
  creditLabel->setFont(font);
  creditLabel->adjustSize();  // sized to its text, centred under the program line
  creditLabel->move(std::max(0, (316 - creditLabel->width()) / 2), 30);

  programLabel->installEventFilter(this);
  creditLabel->installEventFilter(this);
}

void AboutWindow::SetProgramLine(const u16& text) {
  programLabel->setText(Q(text));
  FitWidth(programLabel);
}

WindowSize AboutWindow::OuterSize() const { return {frameGeometry().width(), frameGeometry().height()}; }

void AboutWindow::MoveTo(int left, int top) { move(left, top); }

void AboutWindow::ShowModal() { exec(); }

void AboutWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) close();
}

bool AboutWindow::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == programLabel || watched == creditLabel) && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    close();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace vxt
