// The text of the Help window.
#pragma once

#include "common/text.h"

namespace vxt {

/// The help text, lines joined by line feeds: a title line, a blank line, then nine sections, each a heading line
/// and its paragraphs, a line each; sections are separated by blank lines.
u16 HelpText();

}  // namespace vxt
