#include "app/about_window.h"

#include "app/fonts.h"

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
  QFont f = label->font();
  f.setStretch(QFont::Unstretched);
  const int wanted = QFontMetrics(f).horizontalAdvance(label->text());
  const int room = label->width();
  if (wanted > room && wanted > 0) f.setStretch(std::max(75, room * 100 / wanted));
  label->setFont(f);
}

}  // namespace

TfAbout::TfAbout(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("fAbout"));
  setModal(true);
  setFixedSize(316, 60);
  // The background is the colour of an active window caption, the labels in its text colour.
  QPalette pal = palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::Active, QPalette::Highlight));
  pal.setColor(QPalette::WindowText, pal.color(QPalette::Active, QPalette::HighlightedText));
  setPalette(pal);
  setAutoFillBackground(true);

  const QFont font = PixelFont(kLargeFontPx, true);
  Label1 = new QLabel(QString::fromUtf8(kLabel1Caption), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setFont(font);
  Label1->setGeometry(16, 8, 281, 16);

  Label2 = new QLabel(QStringLiteral("by Brimwick"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setFont(font);
  Label2->move(111, 30);
  Label2->adjustSize();  // sized to its text

  FitWidth(Label1);
  Label1->installEventFilter(this);
  Label2->installEventFilter(this);
}

void TfAbout::AppendVersion(const QString& version) {
  Label1->setText(Label1->text() + version);
  FitWidth(Label1);
}

void TfAbout::FormClick() { close(); }
void TfAbout::Label1Click() { close(); }
void TfAbout::Label2Click() { close(); }

void TfAbout::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) FormClick();
}

bool TfAbout::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    if (watched == Label1) {
      Label1Click();
      return true;
    }
    if (watched == Label2) {
      Label2Click();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace vxt
