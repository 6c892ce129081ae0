// Where the About and Help windows are put when they are shown: worked out from
// the main window's outer frame, in screen pixels, with no correction for the
// screen's edges.
#pragma once

#include <vector>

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

/// Where a window of frame goes so that it lies on one of screens (their usable areas, in the units of frame): as
/// it is when its top-left part is on one of them, else moved onto the screen it overlaps most (the nearest when it
/// overlaps none), shrunk to fit there. Screens empty: as it is.
WindowFrame KeptOnScreen(const WindowFrame& frame, const std::vector<WindowFrame>& screens);

/// The About window centred on the main window; halves are truncated toward zero.
WindowPlace AboutPlace(const WindowFrame& main, const WindowSize& about);

/// The Help window at the main window's left edge, centred vertically; halves are truncated toward zero.
WindowPlace HelpPlace(const WindowFrame& main, const WindowSize& help);

}  // namespace vxt
