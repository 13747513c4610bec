#include "platform/forms/screen.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

#include "platform/rounding.h"
#include "platform/twips.h"

namespace velmo {

namespace {

QString FirstInstalled(std::initializer_list<const char*> families) {
  const QStringList installed = QFontDatabase::families();
  for (const char* f : families) {
    if (installed.contains(QString::fromLatin1(f), Qt::CaseInsensitive)) return QString::fromLatin1(f);
  }
  return {};
}

QString MonoFontFamily() {
  static const QString family =
      FirstInstalled({"WenQuanYi Micro Hei Mono", "Noto Sans Mono CJK SC"});
  return family;
}

bool IsFixedPitchFace(std::string_view face) {
  static constexpr std::array<std::string_view, 4> kFixed = {"Fixedsys", "Courier New", "Courier",
                                                             "新宋体"};
  return std::any_of(kFixed.begin(), kFixed.end(), [&](std::string_view f) {
    return QString::fromUtf8(f.data(), static_cast<qsizetype>(f.size()))
               .compare(QString::fromUtf8(face.data(), static_cast<qsizetype>(face.size())),
                        Qt::CaseInsensitive) == 0;
  });
}

}  // namespace

QString CjkFontFamily() {
  // Installed fonts do not change while the program runs; look them up once.
  static const QString family = [] {
    QString f = FirstInstalled({"WenQuanYi Micro Hei", "Noto Sans CJK SC"});
    return f.isEmpty() ? QFontDatabase::systemFont(QFontDatabase::GeneralFont).family() : f;
  }();
  return family;
}

QString MapFontFace(std::string_view face) {
  if (IsFixedPitchFace(face) && !MonoFontFamily().isEmpty()) return MonoFontFamily();
  return CjkFontFamily();
}

int FontPixelSize(double points) { return std::max(1, RoundHalfEven(points * 96.0 / 72.0)); }

QFont MakeVbFont(std::string_view face, double points, bool bold, bool italic, bool underline,
                 bool strikeout) {
  QFont font(MapFontFace(face));
  font.setPixelSize(FontPixelSize(points));
  font.setBold(bold);
  font.setItalic(italic);
  font.setUnderline(underline);
  font.setStrikeOut(strikeout);
  font.setStyleStrategy(QFont::NoAntialias);
  font.setKerning(false);
  // Glyphs at whole pixels, as the Windows faces set them: with the
  // toolkit's fractional advances the small point of a price (1.31 at 8
  // points) lands in the column beside the next figure and reads as 131.
  font.setHintingPreference(QFont::PreferFullHinting);
  return font;
}

QSize ScreenSizePixels() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->size() : QSize(640, 480);
}

QSize ScreenSizeTwips() {
  const QSize px = ScreenSizePixels();
  return {px.width() * kTwipsPerPixel, px.height() * kTwipsPerPixel};
}

}  // namespace velmo
