/*
 * Keeps the pen and the clear count for every surface, while the drawing itself is left to the
 * virtual Do functions. A public call passes its coordinates on unchanged and then moves the pen,
 * so a surface still sees the old pen while it draws. Text is measured in pixels by the surface
 * and converted to the scale here.
 */
#include "platform/canvas.h"

#include <algorithm>

#include "platform/rounding.h"
#include "platform/twips.h"
#include "platform/utf8.h"

namespace velmo {

// Adds up widths per character, not per byte: "A" followed by one Chinese character gives 7 + 14 =
// 21. The loop moves on by the decoded length.
int FixedTextWidthPixels(std::string_view utf8) {
  int width = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const Utf8Char c = DecodeUtf8Char(utf8, i);
    width += c.CodePoint < 0x80 ? kFixedAsciiWidthPixels : kFixedWideWidthPixels;
    i += c.Length;
  }
  return width;
}

Canvas::Canvas(velmo::ScaleMode mode, int widthPixels, int heightPixels) : scaleMode_(mode) {
  SetPixelSize(widthPixels, heightPixels);
}

// Negative sizes become 0, so the scale sizes derived from them are never negative.
void Canvas::SetPixelSize(int widthPixels, int heightPixels) {
  widthPixels_ = std::max(0, widthPixels);
  heightPixels_ = std::max(0, heightPixels);
}

int Canvas::ToPixels(double v) const {
  return scaleMode_ == velmo::ScaleMode::Twips ? TwipsToPixels(v) : RoundHalfEven(v);
}

// Unlike ToPixels this does not round, so fractions of a pixel survive.
double Canvas::FromPixels(double pixels) const {
  return scaleMode_ == velmo::ScaleMode::Twips ? PixelsToTwips(pixels) : pixels;
}

void Canvas::Cls() {
  DoCls(backColor_);
  ++clears_;
  currentX_ = 0;
  currentY_ = 0;
}

// Counts as a clear even when the colour is unchanged, since the surface is repainted and any XOR
// figure on it is gone.
void Canvas::SetBackColor(VbColor c) {
  backColor_ = c;
  DoCls(c);
  ++clears_;
}

void Canvas::SetDrawWidth(int w) { drawWidth_ = std::clamp(w, 1, 32767); }

void Canvas::Line(double x1, double y1, double x2, double y2) {
  Line(x1, y1, x2, y2, foreColor_, LineKind::Line);
}

void Canvas::Line(double x1, double y1, double x2, double y2, VbColor color, LineKind kind) {
  DoLine(x1, y1, x2, y2, color, kind);
  currentX_ = x2;
  currentY_ = y2;
}

void Canvas::PSet(double x, double y) { PSet(x, y, foreColor_); }

void Canvas::PSet(double x, double y, VbColor color) {
  DoPSet(x, y, color);
  currentX_ = x;
  currentY_ = y;
}

void Canvas::Circle(double cx, double cy, double radius) { Circle(cx, cy, radius, foreColor_); }

void Canvas::Circle(double cx, double cy, double radius, VbColor color) {
  DoCircle(cx, cy, radius, color);
  currentX_ = cx;
  currentY_ = cy;
}

// The text is drawn at the old pen before the advance; at 15 twips per pixel a 7-pixel text moves
// CurrentX by 105.
void Canvas::Print(std::string_view text) {
  DoPrint(currentX_, currentY_, text);
  currentX_ += TextWidth(text);
}

// The next row starts at 0, not at the column where this text began; an empty text still moves
// down a row.
void Canvas::PrintLine(std::string_view text) {
  Print(text);
  currentX_ = 0;
  currentY_ += TextHeight();
}

double Canvas::TextWidth(std::string_view text) const { return FromPixels(TextWidthPixels(text)); }

double Canvas::TextHeight(std::string_view) const { return FromPixels(TextHeightPixels()); }

}  // namespace velmo
