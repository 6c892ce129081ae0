/*
 * Builds a modal dialog once, in its constructor: a scrolling text box above a strip with the
 * close button. ShowModal does not return until the dialog is closed, so the text and position
 * have to be set before it.
 */
#include "desktop/help_window.h"

#include "desktop/fonts.h"
#include "desktop/qt_text.h"
#include "presenter/captions.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vxt {

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("helpWindow"));
  setWindowTitle(Q(captions::kHelpTitle));
  setModal(true);
  // Child widgets inherit this font; the text box overrides it with the larger one.
  setFont(PixelFont(kWindowFontPx));
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::Button));
  setPalette(palette);
  setAutoFillBackground(true);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  helpText = new QPlainTextEdit(this);
  helpText->setObjectName(QStringLiteral("helpText"));
  helpText->setFont(PixelFont(kLargeFontPx));
  helpText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  helpText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  helpText->setReadOnly(true);
  layout->addWidget(helpText, 1);

  bottomPanel = new QWidget(this);
  bottomPanel->setObjectName(QStringLiteral("bottomPanel"));
  bottomPanel->setFixedHeight(35);
  // Stretch 0 against the text box's 1: extra height goes to the text.
  layout->addWidget(bottomPanel, 0);

  closeButton = new QPushButton(Q(captions::kCloseButton), bottomPanel);
  closeButton->setObjectName(QStringLiteral("closeButton"));
  // Fixed coordinates within the panel, no layout: 6 + 25 = 31 fits its height of 35.
  closeButton->setGeometry(280, 6, 75, 25);
  // Buttons in a QDialog are auto-default otherwise, and Enter could press this one.
  closeButton->setAutoDefault(false);
  connect(closeButton, &QPushButton::clicked, this, &QDialog::close);

  resize(635, 300);
}

void HelpWindow::SetText(const u16& text) { helpText->setPlainText(Q(text)); }

WindowSize HelpWindow::OuterSize() const { return {frameGeometry().width(), frameGeometry().height()}; }

void HelpWindow::MoveTo(int left, int top) { move(left, top); }

void HelpWindow::ShowModal() { exec(); }

}  // namespace vxt
