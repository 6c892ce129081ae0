// Where the About and Help windows are put when they are shown: worked out from
// the main window's outer frame, in screen pixels, with no correction for the
// screen's edges.
#pragma once

namespace vxt {

/// A window's outer frame: its top-left corner and outer size.
struct WindowFrame {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

/// A window's outer size.
struct WindowSize {
  int width = 0;
  int height = 0;
};

/// A top-left corner on the screen.
struct WindowPlace {
  int left = 0;
  int top = 0;
  friend bool operator==(const WindowPlace&, const WindowPlace&) = default;
};

/// The About window centred on the main window; halves are truncated toward zero.
WindowPlace AboutPlace(const WindowFrame& main, const WindowSize& about);

/// The Help window at the main window's left edge, centred vertically; halves are truncated toward zero.
WindowPlace HelpPlace(const WindowFrame& main, const WindowSize& help);

}  // namespace vxt
