// A user's text or path as a message shows it: cut to a length that a line of a message can hold, its start
// and its end kept, so that an argument of any size gives a message of one readable line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vxt {

/// The most characters of a user's text or path that a message shows.
inline constexpr size_t kShownTextLength = 200;

/// text (UTF-8) as a message shows it: whole when it has at most kShownTextLength characters, else its start and
/// its end with "…" between, kShownTextLength characters in all. A character is never cut: a byte that cannot
/// begin one (a stray continuation byte of text that is not UTF-8) counts as one of its own.
std::string ShortenedText(std::string_view text);

/// ShortenedText(text) between single quotes, as messages name a path or a user's text: 'text'.
std::string QuotedText(std::string_view text);

}  // namespace vxt
