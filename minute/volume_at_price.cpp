/*
 * Sums a security's minute volumes into one total per pixel row of the price pane and draws each
 * positive total as a horizontal bar. VolAtPriceRow maps a price to its row, and
 * DrawMinutePriceVolume adds up the rows, scales them to the largest total and draws them in XOR.
 * The row ends, left edge and base line stay in the view state, so the next call can erase the
 * bars by repeating the same lines before it builds new ones.
 */
#include "minute/volume_at_price.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "minute/minute_chart.h"
#include "platform/palette.h"
#include "platform/rounding.h"

namespace velmo::minute {

int VolAtPriceRow(const MinuteScaleRec& s, int rows, double paneHeight, double price) {
  // The negated comparison also turns away NaN, and the limit keeps the divisor paneHeight - 1
  // above zero.
  if (rows < 1 || !(paneHeight > 1)) return 0;
  const float p = static_cast<float>(price);
  // At or above Top, below Bottom (0 included): no row.
  if (!(p < s.Top) || !(p >= s.Bottom)) return 0;
  const float step = (s.Top - s.Bottom) / static_cast<float>(paneHeight - 1);
  if (!(step > 0)) return 0;
  // With Bottom 9000, Top 11000 and height 201 the step is 10, so 9025 gives floor(2.5) + 1 = row
  // 3, which covers 9020 up to 9030.
  const double estimate = std::floor((p - s.Bottom) / step) + 1.0;
  int r = static_cast<int>(std::clamp(estimate, 1.0, static_cast<double>(rows)));
  // The estimate can be one off where a row's bound rounds in single
  // precision; settle it on the bounds as the rows define them.
  while (r > 1 && p < s.Bottom + step * static_cast<float>(r - 1)) --r;
  while (r <= rows && !(p < s.Bottom + step * static_cast<float>(r))) ++r;
  return r <= rows ? r : 0;
}

void DrawMinutePriceVolume(MinuteView& v) {
  Canvas* p = v.Panes.DynaP;
  if (!p) return;
  MinuteViewState& st = v.State;
  const double H = p->ScaleHeight();
  const MinuteScaleRec& s = st.MinuteScale;
  if (!(s.Bottom > 0) || !(s.Top > s.Bottom)) return;
  const int R = std::max(0, static_cast<int>(RoundHalfEven(H - 1)));
  p->SetDrawMode(DrawMode::Xor);
  const MinuteGeometry g = GeometryOf(v);
  const double F = (g.W - 2.1 * g.M) / 2;

  auto& rows = st.VolAtPriceRows;
  auto& ends = st.VolAtPriceEnds;
  // This must run before the buffers are reset, because ends, VolAtPriceLeft and VolAtPriceBase
  // still describe the earlier bars.
  if (st.VolAtPriceReady != -1) {
    // Take the bars drawn last off the pane, exactly where they were drawn.
    for (std::size_t r = 1; r < ends.size(); ++r) {
      if (!std::isnan(ends[r])) {
        const double y = st.VolAtPriceBase - static_cast<double>(r);
        p->Line(st.VolAtPriceLeft, y, ends[r], y, QBColor(8));
      }
    }
  }
  const auto size = static_cast<std::size_t>(R) + 1;
  if (rows.size() != size) rows.resize(size);
  if (ends.size() != size) ends.resize(size);
  std::fill(rows.begin(), rows.end(), 0);
  // NaN marks a row without a bar, and the erasing loop skips it.
  std::fill(ends.begin(), ends.end(), std::numeric_limits<double>::quiet_NaN());
  st.VolAtPriceReady = 1;
  st.VolAtPriceMax = 0;

  const std::span<const store::MinuteRec> line = v.Security.Line;
  const int last = std::clamp(v.Security.Minute, 0, static_cast<int>(line.size()) - 1);
  for (int i = 0; i <= last; ++i) {
    const store::MinuteRec& e = line[static_cast<std::size_t>(i)];
    const int r = VolAtPriceRow(s, R, H, e.Price);
    if (r == 0) continue;
    // Minute 0 trades its own volume (the opening auction's and 09:30's).
    const float d = i == 0 ? e.CumVolume : e.CumVolume - line[static_cast<std::size_t>(i) - 1].CumVolume;
    const std::int64_t total = static_cast<std::int64_t>(rows[static_cast<std::size_t>(r)]) + RoundHalfEven(d);
    const auto t = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(total, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    rows[static_cast<std::size_t>(r)] = t;
    if (t > st.VolAtPriceMax) st.VolAtPriceMax = t;
  }

  st.VolAtPriceLeft = g.M;
  st.VolAtPriceBase = H - 1;
  for (int r = 1; r <= R; ++r) {
    const std::int32_t t = rows[static_cast<std::size_t>(r)];
    // A positive total has already raised VolAtPriceMax to at least its own value, so the division
    // below never meets zero.
    if (t <= 0) continue;
    const double end = g.M + F * t / st.VolAtPriceMax;
    if (!std::isfinite(end)) continue;
    const double y = st.VolAtPriceBase - r;
    p->Line(g.M, y, end, y, QBColor(8));
    ends[static_cast<std::size_t>(r)] = end;
  }
  p->SetDrawMode(DrawMode::Copy);
}

bool ToggleVolAtPrice(MinuteView& v, bool minuteViewShown) {
  const std::int16_t old = v.Switches.VolAtPriceOn;
  v.Switches.VolAtPriceOn = static_cast<std::int16_t>(1 - old);
  if (old != 0) {
    // The switch is already 0 here, so the chart is redrawn with the bars off.
    if (minuteViewShown) DrawMinuteChart(v);
    return false;
  }
  if (minuteViewShown) DrawMinutePriceVolume(v);
  return true;
}

}  // namespace velmo::minute
