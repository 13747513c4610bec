#pragma once
// The screen and the fonts as the windows see them.
//
// Sizes: 15 twips per pixel (platform/twips.h).  Fonts: every Windows face name
// ("System", "宋体", "黑体", "楷体_GB2312", "MS Sans Serif", "Arial", ...) maps to
// the installed CJK font, WenQuanYi Micro Hei or else Noto Sans CJK SC; the
// fixed-pitch faces ("Fixedsys", "Courier New", "新宋体") take its mono variant
// when one is installed.  Point sizes are as on a 96-dpi screen: the font gets a
// pixel size of points * 96 / 72, so text looks the same whatever the display.
// Fonts are not antialiased, so text pixels are either the pen or untouched.
#include <string_view>

#include <QFont>
#include <QSize>
#include <QString>

namespace velmo {

// The family every face maps to (the system's general font when neither CJK
// font is installed).
QString CjkFontFamily();
QString MapFontFace(std::string_view face);

// Whole pixels of a point size on a 96-dpi screen, halves to even, at least 1.
int FontPixelSize(double points);

QFont MakeVbFont(std::string_view face, double points, bool bold = false, bool italic = false,
                 bool underline = false, bool strikeout = false);

// The primary screen (640 x 480 pixels when there is none).
QSize ScreenSizePixels();
QSize ScreenSizeTwips();

}  // namespace velmo
