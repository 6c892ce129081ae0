// The text of the Help window.
#pragma once

#include <QString>

namespace vxt {

/// The help text: a title line, a blank line, then nine sections, each a heading,
/// a line holding "=", and its paragraphs; sections are separated by blank lines.
QString HelpText();

}  // namespace vxt
