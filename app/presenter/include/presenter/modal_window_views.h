// What the presenter asks of the About and the Help window: their size, a place,
// a modal showing, and the text they hold.
#pragma once

#include "common/text.h"
#include "presenter/window_placement.h"

namespace vxt {

/// A window shown modally at a place the presenter chooses: the About and the Help window.
class ModalWindowView {
 public:
  virtual ~ModalWindowView() = default;

  /// The window's outer size.
  virtual WindowSize OuterSize() const = 0;
  /// Moves the window's outer frame to left, top (screen pixels).
  virtual void MoveTo(int left, int top) = 0;
  /// Shows the window modally; returns when it has been closed (hidden, kept for the next showing).
  virtual void ShowModal() = 0;
};

/// The About window.
class AboutView : public ModalWindowView {
 public:
  /// Sets the text of the line naming the program (and, from the first showing on, its version).
  virtual void SetProgramLine(const u16& text) = 0;
};

/// The Help window.
class HelpView : public ModalWindowView {
 public:
  /// Fills the help text box.
  virtual void SetText(const u16& text) = 0;
};

}  // namespace vxt
