/*
 * Prints the value labels down the right edge of an indicator pane, either fixed texts for a
 * 0..100 scale or numbers worked out from a maximum and minimum. Each public routine takes its
 * label positions from PlacesOf and sends its texts through PrintAt; the natural scales go by way
 * of PrintValue, which drops values that are not finite. The pane's font has to be set beforehand,
 * because the positions are measured with it.
 */
#include "indicators/scale_labels.h"

#include <cmath>
#include <string_view>

#include "platform/picture.h"
#include "platform/rounding.h"

namespace velmo::indicators {

namespace {

constexpr std::string_view kValuePicture = "###0.00";

struct LabelPlaces {
  double X = 0;
  double Top = 0;
  double U = 0;
  double HalfOne = 0;   // half the height of "1"
  double Bottom = 0;    // where the bottom label begins
};

// Top comes from the font and U from the style's title height, so top + U need not reach the
// pane's bottom: 19 + 139 = 158 in a pane 160 high.
LabelPlaces PlacesOf(const Canvas& pane, const ScaleLabelStyle& style) {
  LabelPlaces p;
  const double a = pane.TextWidth("A");
  const double one = pane.TextHeight("1");
  p.X = RoundHalfEven(pane.ScaleWidth() - 6.5 * a);
  p.Top = RoundHalfEven(1.2 * pane.TextHeight("A"));
  p.U = RoundHalfEven(pane.ScaleHeight() - static_cast<double>(style.PaneTitleHeight));
  p.HalfOne = one / 2;
  p.Bottom = pane.ScaleHeight() - one;
  return p;
}

// Text ignores the pen: labels printed over an XOR overlay stay when the
// overlay is drawn again to erase it.
void PrintAt(Canvas& pane, double x, double y, std::string_view text) {
  const DrawMode pen = pane.DrawMode();
  pane.SetDrawMode(DrawMode::Copy);
  pane.SetCurrentX(x);
  pane.SetCurrentY(y);
  pane.Print(text);
  pane.SetDrawMode(pen);
}

bool ShowsEnds(const ScaleLabelStyle& style) { return style.IndicatorWindows <= 1; }

void DrawFixed100(Canvas& pane, const ScaleLabelStyle& style, bool reversed) {
  const LabelPlaces p = PlacesOf(pane, style);
  pane.SetForeColor(style.UpColor);
  static constexpr double kFractions[] = {0.2, 0.5, 0.8};
  static constexpr std::string_view kTexts[] = {"80", "50", "20"};
  static constexpr std::string_view kReversed[] = {"20", "50", "80"};
  for (int i = 0; i < 3; ++i) {
    // Rounded before half the text height comes off, which the natural scales do not do: 19 + 0.5
    // x 139 = 88.5 goes to 88, and the text begins at 80.
    const double centre = RoundHalfEven(p.Top + kFractions[i] * p.U);
    PrintAt(pane, p.X, centre - p.HalfOne, reversed ? kReversed[i] : kTexts[i]);
  }
  if (!ShowsEnds(style)) return;
  PrintAt(pane, p.X, p.Top, reversed ? "0" : "100");
  PrintAt(pane, p.X, p.Bottom, reversed ? "100" : "0");
}

// A natural-scale value: by sign (DrawScaleMinMax) or as it is (fifths).
void PrintValue(Canvas& pane, double x, double y, double v, const ScaleLabelStyle& style, bool bySign) {
  // Tested before the colour is touched, so a label left out does not change the pane's text
  // colour.
  if (!std::isfinite(v)) return;
  if (bySign) {
    // The sign is taken from the value, not from its text: -0.001 prints as 0.00 in DownColor.
    pane.SetForeColor(v >= 0 ? style.UpColor : style.DownColor);
    if (v < 0) v = -v;
  }
  PrintAt(pane, x, y, FormatPicture(v, kValuePicture));
}

}  // namespace

void DrawScale100(Canvas& pane, const ScaleLabelStyle& style) { DrawFixed100(pane, style, false); }
void DrawScale100Rev(Canvas& pane, const ScaleLabelStyle& style) { DrawFixed100(pane, style, true); }

void DrawScaleMinMax(float max, float min, Canvas& pane, const ScaleLabelStyle& style) {
  const LabelPlaces p = PlacesOf(pane, style);
  // Widened before the subtraction, so a range beyond a float's limit stays finite.
  const double hi = max, lo = min;
  // Fraction of the height, and the share of the range above min printed there.
  static constexpr double kPlaces[][2] = {{0.2, 0.8}, {0.5, 0.5}, {0.8, 0.2}};
  for (const auto& f : kPlaces) {
    PrintValue(pane, p.X, p.Top + f[0] * p.U - p.HalfOne, lo + f[1] * (hi - lo), style, true);
  }
  if (!ShowsEnds(style)) return;
  PrintValue(pane, p.X, p.Top, hi, style, true);
  PrintValue(pane, p.X, p.Bottom, lo, style, true);
}

void DrawScaleFifths(float max, float min, Canvas& pane, const ScaleLabelStyle& style) {
  const LabelPlaces p = PlacesOf(pane, style);
  const double hi = max, lo = min;
  // Set once, as PrintValue leaves the colour alone when bySign is false.
  pane.SetForeColor(style.UpColor);
  static constexpr double kPlaces[][2] = {{0.2, 0.8}, {0.4, 0.6}, {0.6, 0.4}, {0.8, 0.2}};
  for (const auto& f : kPlaces) {
    PrintValue(pane, p.X, p.Top + f[0] * p.U - p.HalfOne, lo + f[1] * (hi - lo), style, false);
  }
  PrintValue(pane, p.X, p.Top, hi, style, false);
  PrintValue(pane, p.X, p.Bottom, lo, style, false);
}

}  // namespace velmo::indicators
