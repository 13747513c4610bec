#pragma once
// The classic analyses of the chart's panels: the hexagram panel (PicFB),
// the spiral forecast (LstRoll and dotted lines on the price pane), the
// counter-clockwise chart, the point-and-figure chart and the price-volume
// accumulation table (PicOX).  Each computes what it shows in a pure function
// first (a display list: points, glyphs, texts with their places and
// colours), and a thin painter draws that list on a Canvas.  Colours are
// palette numbers (QBColor) unless named otherwise.
//
// Bars are the chart's: bars[i] is bar i for i = 1..barCount (bars[0] is no
// bar); a visible range outside them is held to them, and a range with no bar
// draws what needs no bars (the legend, the frame).  No input makes a
// painter divide by zero or turn a value that is not a number into a pixel.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "analysis/classic/hexagram_table.h"
#include "platform/canvas.h"
#include "store/bar_rec.h"

namespace velmo::analysis {

// The bars and the visible range the panels read.
struct ClassicBars {
  std::span<const store::BarRec> Bars;
  std::int32_t BarCount = 0;
  std::int32_t FirstBar = 1;  // visible range
  std::int32_t LastBar = 0;

  // The visible range held to the bars (first > last when there is none).
  std::int32_t First() const;
  std::int32_t Last() const;
  // Bar i, or the zero bar outside the array.
  const store::BarRec& Bar(std::int32_t i) const;
};

// ---------------------------------------------------------------- hexagram

struct HexagramPanelView {
  std::int32_t Date = 0;        // of bar p (0 outside the bars)
  std::array<bool, 6> Yang{};   // [k] for bar p - k: [0] the top line
  int Entry = 0;                // 0: no entry matches
  std::string Name;             // printed at (120, 20)
  std::string Line1, Line2;     // text characters 1..12 and 13..24
};
HexagramPanelView HexagramPanelOf(const HexagramTable& t, std::span<const store::BarRec> bars, int p);
// "日期：" and the date's digits: LabRoll's caption.
std::string HexagramDateCaption(const HexagramPanelView& v);
// Clears PicFB, font size 11, the six lines (yellow bars, a yin line broken
// in two) and, when an entry matches, its name and text in the surface's
// own text colour.
void PaintHexagramPanel(Canvas& c, const HexagramPanelView& v);

// ---------------------------------------------------------------- spiral

inline constexpr int kSpiralEntries = 30;

// The forecast dates after a yyyymmdd date, in ascending order: the date plus
// sqrt(F) x 29.5 days for the Fibonacci numbers F(2)..F(31), on the real
// calendar (29 February in leap years).  An offset that does not reach past
// the date's own month gives no date, and that entry is left out.
struct SpiralDates {
  bool Valid = false;  // false: no eight-digit calendar date, nothing listed
  int Count = 0;
  std::array<std::int32_t, kSpiralEntries> Dates{};
};
SpiralDates SpiralForecastDates(std::int32_t date);
// " " and the eight digits, as LstRoll lists a date.
std::string SpiralListText(std::int32_t date);

// What 螺旋预测 lists for the bar dated `date` in chart period `period` (a
// store::ChartPeriod code): its forecast dates; intraday bars and a date that
// is no calendar date list none (Dates.Valid false) and LabRoll says why.
struct SpiralForecastView {
  SpiralDates Dates;
  std::string Reason;  // LabRoll's text when nothing is listed
};
SpiralForecastView SpiralForecastOf(std::int32_t date, std::int16_t period);

// The dotted lines: one per date on or before the last visible bar's date, at
// the first visible bar dated on or after it.
struct SpiralGeometry {
  float BarPitch = 0.0f;
  float BodyHalfWidth = 0.0f;
  float Top = 0.0f;     // PaneTitleHeight
  float Bottom = 0.0f;  // PriceAxisBottom
};
struct SpiralLines {
  int Count = 0;
  std::array<float, kSpiralEntries> X{};
};
SpiralLines SpiralLinesOf(const SpiralDates& d, const ClassicBars& b, const SpiralGeometry& g);
// White dotted lines with the copy pen; the pen's style and mode come back as
// they were.
void PaintSpiralLines(Canvas& picK, const SpiralLines& lines, const SpiralGeometry& g);

// Where 螺旋预测 shows the forecast: the chart's list LstRoll, its caption
// LabRoll and the dotted lines over the price pane.
struct SpiralForecastOut {
  std::function<void()> ClearList = [] {};
  std::function<void(const std::string& text)> AddToList = [](const std::string&) {};
  std::function<void(const std::string& text)> SetLabRoll = [](const std::string&) {};
  std::function<void(const SpiralLines& lines, const SpiralGeometry& g)> PaintLines = [](const SpiralLines&,
                                                                                         const SpiralGeometry&) {};
};
// The forecast from the date of bar `cursorBar` (a visible bar: the menu's
// handler has seen to it) in chart period `period`: the list emptied, then
// either its dates and their lines, or LabRoll's reason alone.
void ShowSpiralForecast(const ClassicBars& bars, std::int32_t cursorBar, std::int16_t period,
                        const SpiralGeometry& g, const SpiralForecastOut& out);

// ---------------------------------------------------------------- counter-clockwise

// Colour of a segment from the previous point to the new one, compared
// exactly (y grows downward, so a smaller y is a higher average close).
int NClockColor(float prevX, float prevY, float x, float y);

struct NClockMetrics {
  float Width = 0.0f;   // the panel's
  float Height = 0.0f;
  float T = 0.0f;       // twice the height of "A" in the font on entry
  float X0 = 0.0f;      // ten times the width of "A"
  float LineH = 0.0f;   // the height of "A" at size 11
  // Room kept free at the right edge for the texts printed right of a point
  // ("起点", the date), so that the curve and they stay inside the panel.
  float TextRoom = 0.0f;
};
struct NClockText {
  float X = 0.0f, Y = 0.0f;
  int Color = 0;
  std::string Text;
};
struct NClockSegment {
  float X1, Y1, X2, Y2;
  int Color;
};
struct NClockView {
  bool Drawn = false;  // false: N below 2, the panel keeps what it shows
  std::vector<NClockText> Texts;         // the legend, then "起点"
  std::vector<NClockSegment> Segments;   // joins and ticks, in drawing order
  bool HasDate = false;
  NClockText Date;  // the last visible bar's date, after the segments
};
// `days` is N; rangeLow is RangeLow of the last full redraw.
void NClockViewOf(const ClassicBars& b, int days, float rangeLow, const NClockMetrics& m, NClockView& out);
// Measures on `c` (T and X0 in its font of the moment), clears it and draws.
void PaintNClock(Canvas& c, const ClassicBars& b, int days, float rangeLow);

// ---------------------------------------------------------------- point-and-figure

struct OXMetrics {
  float Width = 0.0f;
  float Height = 0.0f;
  float T = 0.0f;      // twice the height of "A"
  float CharW = 0.0f;  // the width of "A"
};
struct OXGridLine {
  float Y;
  std::string Price;  // "####.##", printed at (Width - 7 x CharW, Y)
};
struct OXGlyph {
  float X, Y;
  char Glyph;  // 'x' or 'o'
  int Color;
  bool operator==(const OXGlyph&) const = default;
};
struct OXView {
  std::vector<OXGridLine> Grid;
  std::vector<OXGlyph> Glyphs;  // in printing order, only those inside the panel
};
// Box steps of one bar walked one at a time inside the panel; outside it the
// steps that print nothing are taken at once, so a tiny box costs no more
// than the boxes the panel can show.
void OXViewOf(const ClassicBars& b, float base, float box, int reversal, const OXMetrics& m, OXView& out);
// Clears `c`, draws the dotted grid in scaleColor (an RGB value) and the
// glyphs in the font of the moment.  Base and box must be above 0 (the chart
// settles the defaults); otherwise nothing is drawn.
void PaintOXChart(Canvas& c, const ClassicBars& b, float base, float box, int reversal, VbColor scaleColor);

// ---------------------------------------------------------------- accumulation

inline constexpr int kAccumBands = 20;
struct AccumulationBands {
  float Width = 0.0f;                        // band width, yuan
  std::array<float, kAccumBands> Hands{};    // band 0 the lowest prices
  float Sum = 0.0f;
  float Max = 0.0f;
};
// Each visible close's volume / 100 into the band [low + k w, low + (k + 1) w);
// the top band also holds its upper edge and RangeHigh itself.
AccumulationBands VolumeBandsOf(const ClassicBars& b, float rangeHigh, float rangeLow);
// "yyyymmdd - yyyymmdd   Day:n   Num:S"
std::string VolumeAccumulationHeading(const ClassicBars& b, float sum);
// Fills the panel white and prints the table; the font size comes back.
// `thousandths`: the security is quoted to the thousandth (a fund, a
// Shanghai B share), and so are its bands' prices, which two decimals would
// print alike for two neighbouring bands.
void PaintVolumeAccumulation(Canvas& c, const ClassicBars& b, float rangeHigh, float rangeLow, bool thousandths);

}  // namespace velmo::analysis
