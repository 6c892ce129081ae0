/*
 * Fills a modal dialog with the text from HelpText() above a bottom strip that holds a Close
 * button; all of it happens once, in the constructor, so each later showing presents the same memo
 * again.
 */
#include "app/help_window.h"

#include "app/fonts.h"
#include "app/help_text.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vxt {

TfHelp::TfHelp(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fHelp"));
  setWindowTitle(QStringLiteral("Help"));
  setModal(true);
  setFont(PixelFont(kWindowFontPx));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::Button));
  setPalette(pal);
  setAutoFillBackground(true);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setFont(PixelFont(kLargeFontPx));
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Memo1->setPlainText(HelpText());
  // Stretch 1 here against 0 for Panel1 gives the memo all the height that the panel's fixed 35
  // pixels leave.
  layout->addWidget(Memo1, 1);

  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFixedHeight(35);
  layout->addWidget(Panel1, 0);

  Button1 = new QPushButton(QStringLiteral("Close"), Panel1);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(280, 6, 75, 25);
  // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then press
  // Close.
  Button1->setAutoDefault(false);
  connect(Button1, &QPushButton::clicked, this, &TfHelp::Button1Click);

  resize(635, 300);
}

void TfHelp::Button1Click() { close(); }

}  // namespace vxt
