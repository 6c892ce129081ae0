// The fonts of the windows: the platform's default sans-serif face at the pixel
// heights the layout is drawn for (11 pixels for the window text, 13 for the
// About labels and the help text).
#pragma once

#include <QFont>

namespace vxt {

/// Pixel height of the window text.
inline constexpr int kWindowFontPx = 11;
/// Pixel height of the About labels and the help text.
inline constexpr int kLargeFontPx = 13;

/// The platform's general sans-serif font at the given pixel height.
QFont PixelFont(int px, bool italic = false);

}  // namespace vxt
