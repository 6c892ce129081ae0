// The Help window: the help text in an editable memo and a Close button.
#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace vxt {

/// The Help window.
class TfHelp : public QDialog {
  Q_OBJECT
 public:
  explicit TfHelp(QWidget* parent = nullptr);

  QPlainTextEdit* Memo1;  ///< the help text; edits last until the program ends
  QWidget* Panel1;        ///< bottom panel
  QPushButton* Button1;   ///< "Close"

 public slots:
  /// Closes the window.
  void Button1Click();
};

}  // namespace vxt
