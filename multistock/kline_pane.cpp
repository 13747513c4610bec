/*
 * Turns the newest bars of PaneBars into candles, volume boxes, month labels and scales on one
 * pane. dgKline first fits the bars into slots, then scans that range for its extremes, and only
 * with a usable scale builds the KlineMap that converts prices and volumes to pixel rows. PaneBars
 * is one buffer for all panes, so it must already hold this pane's bars, counted from index 1,
 * when dgKline runs.
 */
#include "multistock/kline_pane.h"

#include <algorithm>
#include <cmath>

#include "multistock/pane_painter.h"
#include "platform/picture.h"
#include "platform/rounding.h"
#include "store/bars.h"

namespace velmo::multistock {

namespace {

bool finite(double a, double b, double c, double d) {
  return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

void printAt(Canvas& c, double x, double y, std::string_view text) {
  c.SetCurrentX(x);
  c.SetCurrentY(y);
  c.Print(text);
}

// Rows grow downwards, so low lands on yD and low + range on yD - hP; with low 8 and range 4,
// price 10 lies halfway. range and maxVol are divisors: dgKline builds the map only after Usable()
// has found both above 0.
struct KlineMap {
  double low, range, yD, hP, yB, hV;
  float maxVol;
  double Price(double p) const { return yD - (p - low) / range * hP; }
  double Volume(double v) const { return yB - v / maxVol * hV; }
};

void drawBar(Canvas& c, const store::BarRec& b, double x, const KlineMap& m, VbColor yang, VbColor yin) {
  const double yO = m.Price(b.Open), yH = m.Price(b.High), yL = m.Price(b.Low), yC = m.Price(b.Close);
  const double yV = m.Volume(b.Volume);
  // One value that is not finite drops the whole bar, volume box included.
  if (!finite(yO, yH, yL, yC) || !std::isfinite(yV)) return;
  // A level bar counts as rising. The wicks stop at the close above and the open below, so no line
  // crosses the hollow body.
  if (b.Open <= b.Close) {
    c.Line(x, yH, x, yC, yang);
    c.Line(x, yL, x, yO, yang);
    c.Line(x - 1, yO, x + 1, yC, yang, LineKind::Box);
    c.Line(x - 1, m.yB, x + 1, yV, yang, LineKind::Box);
  } else {
    c.Line(x, yO, x, yH, yin);
    c.Line(x, yC, x, yL, yin);
    c.Line(x - 1, yO, x + 1, yC, yin, LineKind::FilledBox);
    c.Line(x - 1, m.yB, x + 1, yV, yin, LineKind::FilledBox);
  }
}

}  // namespace

KlineSlots KlineSlotsOf(int length, double n) {
  KlineSlots s;
  s.Last = length;
  // The first bar that leaves the newest in slot n - 3: 300 bars at n = 100 give 203, and 300 -
  // 203 = 97.
  const double f = length - n + 3;
  if (!std::isfinite(f)) {
    s.First = length + 1;
  } else if (f < 1) {
    // 50 bars at n = 100 give f = -47 and Shift 48, which puts bar 50 in slot 97.
    s.Shift = 1 - f;
    s.First = 1;
  } else {
    // Below two slots f passes the end: length 5 and n 0.8 give 7.2, held at 6 so that the range
    // is just empty.
    s.First = f > length + 1.0 ? length + 1 : RoundHalfEven(f);
  }
  return s;
}

std::array<int, 3> MonthLabelBars(const KlineSlots& s, double n) {
  std::array<int, 3> bars{};
  if (!std::isfinite(n) || n < 0) return bars;
  const int q = RoundHalfEven(n) / 4;
  int k = 1;
  for (int bar = s.First; bar <= s.Last && k < 4; ++bar) {
    const double p = s.SlotOf(bar);
    // The window is one slot wide so that fractional slots match too: with q = 25, slot 25.4 takes
    // label 1.
    if (k * q <= p && p <= k * q + 1) bars[static_cast<std::size_t>(k++ - 1)] = bar;
  }
  return bars;
}

KlineScale ScanKlineScale(std::span<const store::BarRec> bars, const KlineSlots& s) {
  KlineScale sc;
  // Element 0 is no bar, so size - 1 is the last valid index.
  const int last = std::min<int>(s.Last, static_cast<int>(bars.size()) - 1);
  for (int i = std::max(s.First, 1); i <= last; ++i) {
    const store::BarRec& b = bars[static_cast<std::size_t>(i)];
    if (b.High > sc.High) sc.High = b.High;
    if (b.Low < sc.Low && b.Low > 0) sc.Low = b.Low;
    if (static_cast<float>(b.Volume) > sc.MaxVolume) sc.MaxVolume = static_cast<float>(b.Volume);
  }
  return sc;
}

std::string_view KlinePeriodCaption(std::int16_t period) {
  switch (period) {
    case store::ChartPeriod::kDay: return "日线";
    case store::ChartPeriod::kWeek: return "周线";
    case store::ChartPeriod::kMonth: return "月线";
    case store::ChartPeriod::kDay2: return "2日线";
    case store::ChartPeriod::kDay3: return "3日线";
    default: return {};
  }
}

void dgKline(MultiStockView& v, int pane) {
  if (pane < 0 || pane >= kMaxPanes) return;
  Canvas* c = v.gPic[static_cast<std::size_t>(pane)];
  if (!c) return;
  store::Market& m = v.Market;
  const std::string_view caption = KlinePeriodCaption(m.Settings.CurPeriod);
  // Leaves before PaneHigh, PaneLow and PaneMaxVolume are touched.
  if (caption.empty()) {
    dgDspNewHq(v, pane);
    return;
  }
  const auto up = static_cast<std::size_t>(pane);
  const PaneGeometry g = PaneGeometryOf(*c, v.LabelHeight[up]);
  const double W = g.P, n = W / 5;
  const std::span<const store::BarRec> bars = m.Kline.PaneBars;
  KlineSlots s = KlineSlotsOf(m.Panes.PaneLength[up], n);
  // Keeps the drawing loop, which indexes without a check, inside the buffer.
  s.Last = std::min<int>(s.Last, static_cast<int>(bars.size()) - 1);
  c->SetDrawMode(DrawMode::Copy);
  // Written as a negation so that an n that is not a number leaves here too.
  if (!(n >= 1)) {  // not one slot wide
    dgDspNewHq(v, pane);
    return;
  }
  const KlineScale sc = ScanKlineScale(bars, s);
  // Stored even when unusable: without bars they become 0, 100000 and 0.
  m.Panes.PaneHigh[up] = sc.High;
  m.Panes.PaneLow[up] = sc.Low;
  m.Panes.PaneMaxVolume[up] = sc.MaxVolume;
  if (!sc.Usable()) {
    dgDspNewHq(v, pane);
    return;
  }

  const store::ColorTable& colors = m.Settings.ColorTable;
  const KlineMap map{sc.Low, static_cast<double>(sc.High) - sc.Low, g.yD, g.hP, g.yB, g.hV, sc.MaxVolume};
  const std::array<int, 3> labels = MonthLabelBars(s, n);
  c->SetForeColor(colors.ScaleColor);
  const double ty = g.yB + 1;
  for (int bar = s.First; bar <= s.Last; ++bar) {
    const store::BarRec& b = bars[static_cast<std::size_t>(bar)];
    drawBar(*c, b, 5 * s.SlotOf(bar) + 2, map, colors.YangColor, colors.YinColor);
    for (int k = 1; k <= 3; ++k)
      if (labels[static_cast<std::size_t>(k - 1)] == bar)
        printAt(*c, k * W / 4, ty, FormatPicture((b.Date % 10000) / 100, "00"));
  }
  c->SetDrawMode(DrawMode::Copy);
  printAt(*c, W + 1, ty, caption);
  dgDspNewHq(v, pane);

  const double half = g.TH / 2;
  const double high = sc.High, low = sc.Low;
  const std::array<std::string, 5> prices = PriceScaleLabels(*c, g, low, high);
  // Raised by half the text height to centre on its row. The fifth row is the low itself: 8 to 12
  // is labelled 11.20 down to 8.00.
  for (int k = 1; k <= 5; ++k) PrintScaleLabel(*c, g, g.T + k * g.hP / 5 - half, prices[static_cast<std::size_t>(k - 1)]);
  const std::array<std::string, 2> volumes = VolumeScaleLabels(*c, g, sc.MaxVolume);
  for (int k = 1; k <= 2; ++k) PrintScaleLabel(*c, g, g.yD + k * g.hV / 3 - half, volumes[static_cast<std::size_t>(k - 1)]);
}

}  // namespace velmo::multistock
