/*
 * Sizes the platform's general font in pixels, not points, to match the windows' fixed pixel
 * layout.
 */
#include "desktop/fonts.h"

#include <QFontDatabase>

namespace vxt {

QFont PixelFont(int px, bool italic) {
  QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  f.setStyleHint(QFont::SansSerif);
  f.setPixelSize(px);
  f.setItalic(italic);
  return f;
}

}  // namespace vxt
