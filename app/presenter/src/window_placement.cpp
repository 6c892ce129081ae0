#include "presenter/window_placement.h"

namespace vxt {

// Integer division in C++ truncates toward zero, as the halves must.

WindowPlace AboutPlace(const WindowFrame& main, const WindowSize& about) {
  return {main.left + main.width / 2 - about.width / 2, main.top + main.height / 2 - about.height / 2};
}

WindowPlace HelpPlace(const WindowFrame& main, const WindowSize& help) {
  return {main.left, main.top + main.height / 2 - help.height / 2};
}

}  // namespace vxt
