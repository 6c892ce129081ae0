// The About window: a small window without frame that names the program and its
// version; a click anywhere in it closes it.
#pragma once

#include "presenter/modal_window_views.h"

#include <QDialog>

class QLabel;

namespace vxt {

/// The About window.
class AboutWindow : public QDialog, public AboutView {
  Q_OBJECT
 public:
  explicit AboutWindow(QWidget* parent = nullptr);

  QLabel* programLabel;  ///< the program's name, then its version
  QLabel* creditLabel;   ///< the credit line

  void SetProgramLine(const u16& text) override;
  WindowSize OuterSize() const override;
  void MoveTo(int left, int top) override;
  void ShowModal() override;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace vxt
