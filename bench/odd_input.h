// The odd form of a generated input set: the unusual lines, line ends and bytes that
// users' include files, converted datasheets and description files hold, mixed into the
// regular lines at random places, so that a whole generation meets them in context.
#pragma once

#include "bench/random.h"

#include <string>
#include <vector>

namespace vxt::bench {

/// The include file's lines with odd register lines, markers, comments, blanks and bytes mixed in.
std::vector<std::string> OddIncludeLines(std::vector<std::string> lines, Random& rnd);

/// The datasheet's lines (UTF-8) with odd headings, bit lines, page footers, control characters, long lines
/// and characters outside the code page mixed in; device is the device the datasheet is read for.
std::vector<std::string> OddDatasheetLines(std::vector<std::string> lines, const std::string& device, Random& rnd);

/// The description file's lines with odd keys, separators, comments and bytes mixed in.
std::vector<std::string> OddDescriptionLines(std::vector<std::string> lines, Random& rnd);

/// The bytes of the lines, most ending with CR LF and some with LF alone, CR CR LF, LF CR or a lone CR; the
/// last line sometimes without a line end.
std::string JoinLinesOddly(const std::vector<std::string>& lines, Random& rnd);

/// The datasheet's bytes in one of the forms converters write, given its UTF-8 bytes: unchanged, behind a
/// byte-order mark, in windows-1252, with stray bytes that are not UTF-8, or as UTF-16; UTF-8 text also gets
/// characters and line ends cut by the boundaries of the blocks a reader takes.
std::string OddDatasheetBytes(std::string utf8, Random& rnd);

}  // namespace vxt::bench
