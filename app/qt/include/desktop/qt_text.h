// Conversions between the system's UTF-16 text and Qt's strings.
#pragma once

#include "common/text.h"

#include <QString>

namespace vxt {

/// A Qt string of the text.
inline QString Q(u16v s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }
/// The text of a Qt string.
inline u16 FromQ(const QString& s) { return s.toStdU16String(); }

}  // namespace vxt
