// The Help window: the help text in an editable box and a Close button.
#pragma once

#include "presenter/modal_window_views.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace vxt {

/// The Help window.
class HelpWindow : public QDialog, public HelpView {
  Q_OBJECT
 public:
  explicit HelpWindow(QWidget* parent = nullptr);

  QPlainTextEdit* helpText;  ///< the help text; edits last until the program ends
  QWidget* bottomPanel;
  QPushButton* closeButton;

  void SetText(const u16& text) override;
  WindowSize OuterSize() const override;
  void MoveTo(int left, int top) override;
  void ShowModal() override;
};

}  // namespace vxt
