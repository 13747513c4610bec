#pragma once
// Stored colours (red in the low byte, system colours resolved) to Qt and back.
#include <QColor>
#include <QRgb>

#include "platform/palette.h"

namespace velmo {

inline QRgb ToQRgb(VbColor c) {
  const VbColor rgb = ResolveVbColor(c);
  return qRgb(RedOf(rgb), GreenOf(rgb), BlueOf(rgb));
}
inline QColor ToQColor(VbColor c) { return QColor(ToQRgb(c)); }
inline VbColor FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

}  // namespace velmo
