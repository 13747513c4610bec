/*
 * Converts finished chart figures from pane pixels into records of dates, slots and prices, and
 * maps those records back to pixels. The two keep functions get a free record, build the result in
 * a local one, and store it and raise Count only once its prices are finite, so a refused figure
 * adds nothing. The two draw functions walk the same 1-based table, pass over records of another
 * period or date, and hand the rest to the drawing helpers. The K-line pair first sets the title
 * height and axis bottom from the canvas, because the price mapping reads both.
 */
#include "chart/kept_lines.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

#include "chart/drawing_figures.h"
#include "chart/kline_frame.h"
#include "chart/kline_geometry.h"
#include "platform/palette.h"
#include "platform/rounding.h"

namespace velmo::chart {
namespace {

constexpr int kLineColor = 7;
constexpr int kLabelColor = 14;
constexpr int kMinuteLineColor = 3;
constexpr int kRisingFanColor = 5;
constexpr int kFallingFanColor = 2;
constexpr float kMinuteSlots = 240.0f;

bool Finite(double a, double b, double c, double d) {
  return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

// Gives the slot after the last record without raising Count; the caller raises it after storing.
// Records start at index 1, so a count of 0 yields Lines[1].
KeptLineRec* Append(UserLines& lines) {
  if (lines.Count >= kMaxKeptLines) return nullptr;
  if (lines.Count < 0) lines.Count = 0;
  return &lines.Lines[static_cast<std::size_t>(lines.Count + 1)];
}

// The first point is the centre and the second lies on the outer circle. The dotted inner circles
// are shares of that radius, and the solid style is set back before the outer one.
void Circles(Canvas& c, double cx, double cy, double ex, double ey, VbColor color) {
  const double r = std::hypot(ex - cx, ey - cy);
  if (!Finite(cx, cy, r, 0)) return;
  c.SetDrawStyle(vbDot);
  for (double k : kArcShares) c.Circle(cx, cy, k * r, color);
  c.SetDrawStyle(vbSolid);
  c.Circle(cx, cy, r, color);
}

// The line through two points from x = left to x = right.
void LineAcross(Canvas& c, double x1, double y1, double x2, double y2, double left, double right, VbColor color) {
  // Equal x values have no slope to extend, so a figure whose ends fall on one bar draws nothing.
  if (x1 == x2) return;
  const double s = (y2 - y1) / (x2 - x1);
  const double ya = y1 + (left - x1) * s, yb = y1 + (right - x1) * s;
  if (!Finite(ya, yb, left, right)) return;
  c.Line(left, ya, right, yb, color);
}

// `right`: the pane width less 8 widths of "A" in the bold font.
void LevelsAndLabels(Canvas& c, double y1, double y2, int tool, double right) {
  const std::span<const LevelLine> levels = LevelsOf(tool);
  if (!Finite(y1, y2, 0, 0)) return;
  c.SetDrawStyle(vbDot);
  for (const LevelLine& l : levels) {
    // Shares run from the first point to the second, whichever is higher: y1 100, y2 200 and share
    // 0.5 give 150.
    const double y = y1 + (y2 - y1) * l.k;
    c.Line(0, y, right, y, QBColor(kLineColor));
  }
  c.SetDrawStyle(vbSolid);
  c.Line(0, y2, right, y2, QBColor(kLineColor));
  c.Line(0, y1, right, y1, QBColor(kLineColor));
  c.SetForeColor(QBColor(kLabelColor));
  c.SetFontBold(false);
  const double h = c.TextHeight("1");
  for (const LevelLine& l : levels) {
    if (l.label == nullptr) continue;
    c.SetCurrentX(0);
    // Raised by one text height so that the label sits on top of its level line.
    c.SetCurrentY(y1 + (y2 - y1) * l.k - h);
    c.Print(l.label);
  }
}

struct MinuteAxis {
  double M = 0, P = 0, H = 0, T = 0, W = 0;
};
// Reads DynaP without a check, so callers test it for null first. Keeping and drawing both take
// their scale from here, which makes a kept slot return to its own x on a pane of the same size.
MinuteAxis MinuteAxisOf(const MinuteLinesView& v) {
  MinuteAxis a;
  const Canvas& c = *v.DynaP;
  a.M = 8.0 * c.TextWidth("A");
  a.W = c.ScaleWidth();
  a.H = c.ScaleHeight();
  a.P = (a.W - 2.1 * a.M) / kMinuteSlots;
  a.T = v.TitleHeight;
  return a;
}

std::int32_t PackedSlot(double x, const MinuteAxis& a) {
  // Written as a negation so that a NaN pitch is caught as well as a pane too narrow for the
  // margins.
  if (!(a.P > 0)) return 0;
  const double tenths = 10.0 * (x - a.M) / a.P;
  // A point left of the plot is taken at slot 0; the tenths of one slot
  // stay below 10000 so the two packed halves never run into each other.
  return std::clamp(RoundHalfEven(tenths), 0, 9999);
}

}  // namespace

KeepResult KeepKLineDrawing(UserLines& lines, KlineLinesView v, float x1, float y1, float x2, float y2, int tool) {
  KeptLineRec* r = Append(lines);
  if (r == nullptr) return KeepResult::Full;
  KlineViewState& s = v.View;
  const store::BarSet& k = v.Kline;
  // A pitch of zero or NaN would spoil the division in barAt, so it is refused here.
  if (v.picK == nullptr || k.BarCount <= 0 || !(s.BarPitch > 0)) return KeepResult::Refused;
  s.PaneTitleHeight = static_cast<float>(1.2 * v.picK->TextHeight("A"));
  s.PriceAxisBottom = static_cast<float>(v.picK->ScaleHeight() - 1.0);
  // Bars are numbered from 1 and element 0 is not used, so the highest valid index is size - 1
  // even when BarCount claims more.
  const std::int32_t last = std::min<std::int32_t>(k.BarCount, static_cast<std::int32_t>(k.Bars.size()) - 1);
  if (last < 1) return KeepResult::Refused;
  // With FirstBar 11, BodyHalfWidth 3 and BarPitch 10, x = 94 gives 11 + 90 / 10 = bar 20. The
  // result may lie outside the loaded bars; dateAt does the holding.
  auto barAt = [&](float x) {
    return RoundHalfEven(static_cast<float>(s.VisibleRange.FirstBar) + (x - s.BodyHalfWidth - 1.0f) / s.BarPitch);
  };
  auto dateAt = [&](float x) {
    return k.Bars[static_cast<std::size_t>(std::clamp<std::int32_t>(barAt(x), 1, last))].Date;
  };
  // A line's end beyond the bars shown (released over the price scale's
  // column, say) would be kept at the nearest bar with the pointer's price,
  // and drawn again turned about the other end.  It is kept where the line
  // crosses that bar instead, so the line drawn again is the one drawn.
  if ((tool == 1 || tool == 2) && x1 != x2 && std::isfinite(x1) && std::isfinite(x2)) {
    const int lo = std::max<int>(1, s.VisibleRange.FirstBar);
    const int hi = std::min<int>(last, s.VisibleRange.LastBar);
    // Copied before the loop, which overwrites x1 and y1; the second end must still be moved along
    // the line as it was drawn.
    const float ax = x1, ay = y1, slope = (y2 - y1) / (x2 - x1);
    for (auto [x, y] : {std::pair<float*, float*>{&x1, &y1}, {&x2, &y2}}) {
      const int n = barAt(*x);
      // With no bar shown (lo > hi) the ends stay as they are; std::clamp also requires lo <= hi.
      if (lo > hi || (n >= lo && n <= hi)) continue;
      *x = BarX(s, std::clamp(n, lo, hi));
      *y = ay + (*x - ax) * slope;
    }
  }
  const float axis = s.PriceAxisBottom - s.PaneTitleHeight;
  // With bottom 300, title 20, RangeLow 10 and RangeSpan 4, y = 230 gives 10 + 70 / 280 x 4 = 11.
  // A zero axis height gives a non-finite price, refused below.
  auto priceAt = [&](float y) { return k.RangeLow + (s.PriceAxisBottom - y) / axis * s.RangeSpan; };
  KeptLineRec out;
  out.Tool = static_cast<std::int16_t>(tool);
  out.Period = v.CurPeriod;
  out.X1 = dateAt(x1);
  out.Y1 = priceAt(y1);
  out.X2 = dateAt(x2);
  out.Y2 = priceAt(y2);
  if (!std::isfinite(x1) || !std::isfinite(x2) || !std::isfinite(out.Y1) || !std::isfinite(out.Y2))
    return KeepResult::Refused;
  *r = out;
  ++lines.Count;
  return KeepResult::Kept;
}

KeepResult KeepMinuteDrawing(UserLines& lines, const MinuteLinesView& v, float x1, float y1, float x2, float y2,
                             int tool) {
  KeptLineRec* r = Append(lines);
  if (r == nullptr) return KeepResult::Full;
  if (v.DynaP == nullptr) return KeepResult::Refused;
  const MinuteAxis a = MinuteAxisOf(v);
  auto priceAt = [&](float y) {
    return static_cast<float>(v.Bottom + (a.H - y) / (a.H - a.T) * v.Span);
  };
  KeptLineRec out;
  out.Tool = static_cast<std::int16_t>(tool);
  out.Period = kMinuteLineMark;
  // The second point takes the high half: slots 12.3 and 100 become 1000 x 10000 + 123 = 10000123.
  // The largest value, 99999999, fits in 32 bits.
  out.X1 = PackedSlot(x2, a) * 10000 + PackedSlot(x1, a);
  out.Y1 = priceAt(y1);
  // Both slots are in X1, which leaves X2 free for the date that DrawAngleFan filters on.
  out.X2 = v.DataDate;
  out.Y2 = priceAt(y2);
  if (!std::isfinite(out.Y1) || !std::isfinite(out.Y2)) return KeepResult::Refused;
  *r = out;
  ++lines.Count;
  return KeepResult::Kept;
}

// A run ends only where a date falls, so equal dates stay together: dates 5, 7, 7, 3, 4 give
// starts 1 and 4.
void FindDateRuns(const store::BarSet& k, int last, std::vector<int>& runs) {
  runs.clear();
  last = std::min<int>({last, k.BarCount, static_cast<int>(k.Bars.size()) - 1});
  if (last < 1) return;
  runs.push_back(1);
  for (int i = 2; i <= last; ++i)
    if (k.Bars[static_cast<std::size_t>(i)].Date < k.Bars[static_cast<std::size_t>(i - 1)].Date) runs.push_back(i);
}

// `runs` must come from the same bars with a `last` no smaller than this one; starts past `last`
// are skipped and the final run is cut there.
int BarOfDateInRuns(const store::BarSet& k, int last, std::int32_t date, const std::vector<int>& runs) {
  last = std::min<int>({last, k.BarCount, static_cast<int>(k.Bars.size()) - 1});
  for (std::size_t r = runs.size(); r-- > 0;) {
    const int start = runs[r];
    if (start > last) continue;
    const int end = r + 1 < runs.size() ? std::min(runs[r + 1] - 1, last) : last;
    // Dates do not fall within a run, so when its first is too late the whole run is, and the next
    // older run is tried.
    if (k.Bars[static_cast<std::size_t>(start)].Date > date) continue;
    // Dates rise within the run: the last one not after `date`.
    const auto first = k.Bars.begin() + start, past = k.Bars.begin() + end + 1;
    // Finds the first bar later than `date`; the one before it is the answer, and is at least
    // `start`. For dates 5, 7, 7 from bar 1, date 7 gives bar 3.
    const auto it = std::upper_bound(first, past, date,
                                     [](std::int32_t d, const store::BarRec& b) { return d < b.Date; });
    return static_cast<int>(it - k.Bars.begin()) - 1;
  }
  return 0;
}

int BarOfDate(const store::BarSet& k, int last, std::int32_t date, std::vector<int>& runs) {
  FindDateRuns(k, last, runs);
  return BarOfDateInRuns(k, last, date, runs);
}

void DrawKeptLines(const UserLines& lines, KlineLinesView v, std::vector<int>& runs) {
  Canvas* K = v.picK;
  if (K == nullptr) return;
  KlineViewState& s = v.View;
  s.PaneTitleHeight = static_cast<float>(1.2 * K->TextHeight("A"));
  s.PriceAxisBottom = static_cast<float>(K->ScaleHeight() - 1.0);
  const int count = std::clamp<int>(lines.Count, 0, kMaxKeptLines);
  const int last = s.VisibleRange.LastBar;
  bool searched = false;
  double levelsRight = -1;  // measured once, in the bold font, for every set of levels
  K->SetDrawMode(DrawMode::Copy);
  const double w = K->ScaleWidth();
  const ScopedFigureClip clip(*K, PricePlotRight(*K));  // off the scale column, as drawn
  for (int n = 1; n <= count; ++n) {
    const KeptLineRec& r = lines.Lines[static_cast<std::size_t>(n)];
    if (r.Period != v.CurPeriod) continue;
    // Runs are found at the first record of this period, so a chart with none skips the scan.
    if (!searched) {
      FindDateRuns(v.Kline, last, runs);
      searched = true;
    }
    // A date before every bar gives j = 0, still a usable x to the left: FirstBar 11, pitch 10 and
    // half width 3 give -110 + 4 = -106.
    auto xOf = [&](std::int32_t date) {
      const int j = BarOfDateInRuns(v.Kline, last, date, runs);
      return static_cast<double>(static_cast<float>(j - s.VisibleRange.FirstBar) * s.BarPitch + s.BodyHalfWidth + 1.0f);
    };
    auto yOf = [&](float price) {
      return static_cast<double>(s.PriceAxisBottom -
                                 (price - v.Kline.RangeLow) / s.RangeSpan * (s.PriceAxisBottom - s.PaneTitleHeight));
    };
    const double y1 = yOf(r.Y1), y2 = yOf(r.Y2);
    switch (r.Tool) {
      case 1:
      case 2: LineAcross(*K, xOf(r.X1), y1, xOf(r.X2), y2, 0, w, QBColor(kLineColor)); break;
      case 3: Circles(*K, xOf(r.X1), y1, xOf(r.X2), y2, QBColor(kLineColor)); break;
      case 7:
      case 8:
        if (levelsRight < 0) {
          // LevelsAndLabels turns bold off, so bold is set right before the width is measured.
          K->SetFontBold(true);
          levelsRight = w - 8.0 * K->TextWidth("A");
        }
        LevelsAndLabels(*K, y1, y2, r.Tool, levelsRight);
        break;
      default: break;
    }
  }
}

double FirstSlotOf(std::int32_t x1) { return static_cast<double>(x1 % 10000) / 10.0; }
// The first slot's digits stay in the quotient as less than a tenth of a slot: 10000123 gives
// 100.00123.
double SecondSlotOf(std::int32_t x1) { return static_cast<double>(x1) / 100000.0; }

void DrawAngleFan(const UserLines& lines, const MinuteLinesView& v) {
  Canvas* D = v.DynaP;
  if (D == nullptr) return;
  const MinuteAxis a = MinuteAxisOf(v);
  // The right end of the last slot: M + 240 P = M + W - 2.1 M = W - 1.1 M.
  const double e = a.W - 1.1 * a.M;
  const int count = std::clamp<int>(lines.Count, 0, kMaxKeptLines);
  const DrawMode mode = D->DrawMode();
  D->SetDrawMode(DrawMode::Copy);
  for (int n = 1; n <= count; ++n) {
    const KeptLineRec& r = lines.Lines[static_cast<std::size_t>(n)];
    if (r.Period != kMinuteLineMark || r.X2 != v.DataDate) continue;
    const double x1 = a.M + a.P * FirstSlotOf(r.X1), x2 = a.M + a.P * SecondSlotOf(r.X1);
    auto yOf = [&](float price) { return a.H - (price - v.Bottom) / v.Span * (a.H - a.T); };
    const double y1 = yOf(r.Y1), y2 = yOf(r.Y2);
    switch (r.Tool) {
      case 1:
      case 2: LineAcross(*D, x1, y1, x2, y2, a.M, e, QBColor(kMinuteLineColor)); break;
      case 3: Circles(*D, x1, y1, x2, y2, QBColor(kLineColor)); break;
      case 4:
      case 5:
        for (double deg : kFanDegrees) {
          const double s = FanSlope(r.Tool, deg);
          // The fan starts at the first point and runs to the right edge at a slope set by tool
          // and angle; the second point plays no part.
          const double ye = y1 + s * (e - x1);
          if (Finite(x1, y1, e, ye)) D->Line(x1, y1, e, ye, QBColor(r.Tool == 4 ? kRisingFanColor : kFallingFanColor));
        }
        break;
      default: break;
    }
  }
  D->SetDrawMode(mode);
}

}  // namespace velmo::chart
