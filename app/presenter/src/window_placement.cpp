#include "presenter/window_placement.h"

#include <algorithm>

namespace vxt {

namespace {

long long Overlap(const WindowFrame& a, const WindowFrame& b) {
  const long long w = std::min(a.left + a.width, b.left + b.width) - std::max(a.left, b.left);
  const long long h = std::min(a.top + a.height, b.top + b.height) - std::max(a.top, b.top);
  return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

WindowFrame KeptOnScreen(const WindowFrame& frame, const std::vector<WindowFrame>& screens) {
  if (screens.empty()) return frame;
  // Its title bar must be reachable: a strip at its top left, 100 wide and 30 high, lies on a screen.
  const WindowFrame grip{frame.left, frame.top, std::min(frame.width, 100), std::min(frame.height, 30)};
  const WindowFrame* best = &screens.front();
  long long bestOverlap = -1;
  for (const WindowFrame& screen : screens) {
    if (Overlap(grip, screen) == static_cast<long long>(grip.width) * grip.height && grip.width > 0) return frame;
    if (const long long o = Overlap(frame, screen); o > bestOverlap) {
      bestOverlap = o;
      best = &screen;
    }
  }
  if (bestOverlap == 0) {
    // On none of them: the one nearest to its top-left corner.
    long long nearest = -1;
    for (const WindowFrame& screen : screens) {
      const long long dx = std::max({0, screen.left - frame.left, frame.left - (screen.left + screen.width)});
      const long long dy = std::max({0, screen.top - frame.top, frame.top - (screen.top + screen.height)});
      if (nearest < 0 || dx * dx + dy * dy < nearest) {
        nearest = dx * dx + dy * dy;
        best = &screen;
      }
    }
  }
  WindowFrame kept = frame;
  kept.width = std::min(frame.width, best->width);
  kept.height = std::min(frame.height, best->height);
  kept.left = std::clamp(frame.left, best->left, best->left + best->width - kept.width);
  kept.top = std::clamp(frame.top, best->top, best->top + best->height - kept.height);
  return kept;
}

// Integer division in C++ truncates toward zero, as the halves must.

WindowPlace AboutPlace(const WindowFrame& main, const WindowSize& about) {
  return {main.left + main.width / 2 - about.width / 2, main.top + main.height / 2 - about.height / 2};
}

WindowPlace HelpPlace(const WindowFrame& main, const WindowSize& help) {
  return {main.left, main.top + main.height / 2 - help.height / 2};
}

}  // namespace vxt
