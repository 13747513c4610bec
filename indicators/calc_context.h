#pragma once
// The calculator frame: what every indicator calculator (Calc*) is given.
//
// A calculator computes lines 1..4 for the bars FirstBar..LastBar into
// `Values` at pane `CurPane` (position p for bar FirstBar + p - 1), and in
// draw mode draws them on `Pane`.  Two modes:
//   draw mode  parameters from the IndicatorTable entry of the calculator's own
//              id, period slot DrawPeriod; Pane is a real surface, Values the
//              chart's buffer, CurPane the window (0 price pane, 1..4);
//   rule mode  parameters P1..P4 of an IndRule; nothing is drawn and no label
//              printed: the caller passes its own scratch buffer and a
//              NullCanvas (RuleContext), and no chart state is read or written.
// Rules every calculator keeps:
//   - parameters are checked first; a failed check clears lines 1..4 of the
//     pane over the range (FailParameterCheck) and returns, so titles and
//     buy/sell marks never read another indicator's values;
//   - bars are read through Bars.Bar(i): outside 1..BarCount the zero bar;
//     windows reaching before bar 1 start at bar 1;
//   - Values.EnsurePositions(Positions()) before storing (no allocation once
//     the room is there);
//   - every value becomes a pixel through the Y* helpers and is drawn through
//     the Draw* helpers, which skip any figure with a non-finite coordinate.
#include <cmath>
#include <cstdint>
#include <functional>
#include <span>

#include "store/pane_line_values.h"
#include "platform/canvas.h"
#include "platform/palette.h"
#include "store/bar_rec.h"
#include "store/ind_rule.h"
#include "store/indicator_table.h"

namespace velmo::indicators {

using store::PaneLineValues;

// The current security's bars, 1-based: bar i at Bars[i] for i in 1..BarCount.
struct BarSeries {
  std::span<const store::BarRec> Bars;
  int BarCount = 0;

  // The highest index that really holds a bar.
  int LastHeld() const {
    const int room = static_cast<int>(Bars.size()) - 1;
    return BarCount < room ? BarCount : room;
  }
  const store::BarRec& Bar(int i) const {
    static constexpr store::BarRec kZeroBar{};
    return i >= 1 && i <= LastHeld() ? Bars[static_cast<std::size_t>(i)] : kZeroBar;
  }
};

// The K-line geometry the chart's redraw fixed (pixels of the pane).
struct PaneGeometry {
  float BarPitch = 1.0f;         // pixels per bar
  float BodyHalfWidth = 0.0f;    // half a candle body
  float PaneTitleHeight = 0.0f;  // title strip; value scales start below it
  // The price scale of the visible bars.
  float RangeLow = 0.0f;
  float RangeHigh = 0.0f;
  float RangeSpan = 1.0f;        // RangeHigh - RangeLow, or 1 when not positive
  // The price pane's lowest price line (its y of RangeLow).
  float PriceAxisBottom = 0.0f;
  // The largest volume of the visible bars, at least 1.
  std::int32_t RangeMaxVolume = 1;
};

// The candle colours of the colour settings (YangColor rising, YinColor
// falling).
struct CandleColors {
  VbColor Yang = 0;
  VbColor Yin = 0;
};

// What the scale labels read besides the pane.
struct ScaleLabelStyle {
  float PaneTitleHeight = 0.0f;
  int IndicatorWindows = 0;  // windows minus one, -1..3
  VbColor UpColor = 0;
  VbColor DownColor = 0;
};

// What the calculators read of the current security besides its bars.
struct SecurityFacts {
  bool Index = false;          // an index (IsIndexMarket): volume is an amount, not shares
  std::int32_t FloatShares = 0;  // units of 10,000 shares
  // Shares (an index: its amount / 100) per unit of a bar's volume: 1 for day
  // and intraday bars, 100 for week, month, 2- and 3-day bars, 10,000 for year
  // bars.
  float VolumeUnit = 1.0f;
};

// The VolumeUnit of a chart period code.
float VolumeUnitOfPeriod(int chartPeriod);

// Where a calculator's parameters 1..4 come from.
class ParamSource {
 public:
  // Draw mode: `table`'s entry of the calculator's id, slot `drawPeriod`.
  static ParamSource Draw(store::IndicatorTable& table, int drawPeriod) {
    ParamSource s;
    s.table_ = &table;
    s.slot_ = drawPeriod;
    return s;
  }
  // Rule mode: P1..P4 of `rule`.
  static ParamSource Rule(store::IndRule& rule) {
    ParamSource s;
    s.rule_ = &rule;
    return s;
  }

  bool RuleMode() const { return rule_ != nullptr; }
  // Parameter `row` (1..4) of indicator `id`; -1 (no such parameter) for an
  // entry, row or slot the source does not hold.
  int Get(int id, int row) const;
  // Writes a parameter back (the calculators that repair their defaults); a
  // place the source does not hold is skipped.
  void Set(int id, int row, std::int16_t v);

 private:
  store::IndicatorTable* table_ = nullptr;
  int slot_ = 0;
  store::IndRule* rule_ = nullptr;
};

struct CalcContext {
  BarSeries Bars;
  int FirstBar = 1;
  int LastBar = 0;
  Canvas* Pane = nullptr;  // never null: a NullCanvas in rule mode
  bool PricePane = false;  // the price pane picK (overlays), not an indicator window
  PaneLineValues* Values = nullptr;
  int CurPane = 0;
  ParamSource Params;
  PaneGeometry Geometry;
  ScaleLabelStyle Labels;
  SecurityFacts Security;
  CandleColors Candles;
  // The market index's bars (1..IndexBarCount) made current for the shown
  // security and period, asked for only by the index-relative indicator;
  // none (no bars) while the caller gives no source.
  std::function<BarSeries()> IndexBars;

  bool DrawMode() const { return !Params.RuleMode(); }
  // Positions 1..Positions() belong to the bars FirstBar..LastBar.
  int Positions() const { return LastBar >= FirstBar ? LastBar - FirstBar + 1 : 0; }
  float* Row(int line) { return Values->Row(line, CurPane); }
  // A window or period length a calculator can use: at least `least` and no
  // longer than the series (a longer one is a damaged table or rule entry).
  bool UsablePeriod(int n, int least) const { return n >= least && n <= Bars.BarCount; }

  // Clears lines 1..4 of the pane over the range: the sound end of a failed
  // parameter check.
  void FailParameterCheck();

  // Lines 1..4 at position 0 set to 0: position 0 holds the bar before
  // FirstBar only for a calculator that computes it, never a value an
  // earlier run left there.
  void ClearPositionZero();

  // The pane's height to the nearest whole pixel.
  float H() const;
  // x of position p (1 = FirstBar).
  float X(int p) const { return Geometry.BodyHalfWidth + 1.0f + static_cast<float>(p - 1) * Geometry.BarPitch; }
  // A value on the calculator's own scale: Min on the bottom edge, Min + Range
  // on the title line.  A Range of 0 counts as 1.
  float YOwn(float v, float min, float range) const {
    const float h = H();
    if (range == 0.0f) range = 1.0f;
    return h - (v - min) * (h - Geometry.PaneTitleHeight) / range;
  }
  // The fixed 0..100 scale.
  float Y100(float v) const { return YOwn(v, 0.0f, 100.0f); }
  // The price scale: on the price pane down to PriceAxisBottom, in an
  // indicator window down to its bottom edge.
  float YPrice(float v) const {
    const float bottom = PricePane ? Geometry.PriceAxisBottom : H();
    const float span = Geometry.RangeSpan == 0.0f ? 1.0f : Geometry.RangeSpan;
    return bottom - (v - Geometry.RangeLow) / span * (bottom - Geometry.PaneTitleHeight);
  }

  // Drawing that never turns a non-finite value into a pixel.
  void DrawSegment(float x1, float y1, float x2, float y2, int qbColor);
  void DrawPoint(float x, float y, int qbColor);
  // A dotted level: single points at x = 2, 4, 6, ... up to the pane's width
  // - 7 widths of "A" - 2 (nearest whole pixel), at height y.
  void DrawDottedLevel(float y, int qbColor);
};

// A rule-mode context: bars first..last, P1..P4 of `rule`, pane 0 of the
// caller's `scratch`, nothing drawn on `nullCanvas`.
CalcContext RuleContext(const BarSeries& bars, int first, int last, store::IndRule& rule,
                        PaneLineValues& scratch, Canvas& nullCanvas);

inline bool Finite(float v) { return std::isfinite(v); }

// A bar of a damaged file (a close of 0 or below): its values are computed
// as for any bar, but no drawn line runs through it.
inline bool DamagedBar(const store::BarRec& b) { return !(b.Close > 0.0f); }

// One line drawn point by point: a segment from the previous point to the
// next, once there is a previous point.  A damaged bar breaks the line.
struct Trace {
  float PrevY = 0;
  bool Held = false;
  int QbColor = 0;
  explicit Trace(int qbColor) : QbColor(qbColor) {}
  void To(CalcContext& ctx, float x, float y, bool damaged = false) {
    if (damaged) {
      Held = false;
      return;
    }
    if (Held) ctx.DrawSegment(x - ctx.Geometry.BarPitch, PrevY, x, y, QbColor);
    PrevY = y;
    Held = true;
  }
};

}  // namespace velmo::indicators
