/*
 * Fills the small indicator pane anew at each drawing and keeps nothing between drawings.
 * DrawSmallIndicator frames the pane, prints the title, lets one series function fill a
 * SmallSeries on the stack and maps its values to lines through SmallPane. A series function
 * resets its output first, bounds the slot range, then leaves Count, the scale and Drawn for the
 * painter. KDJ and RSI store by slot number, the others by distance from the first slot, so the
 * painter walks them differently.
 */
#include "minute/small_indicator.h"

#include <algorithm>
#include <cmath>

#include "indicators/scale_labels.h"
#include "minute/minute_chart.h"
#include "minute/minute_draw.h"
#include "minute/minute_geometry.h"
#include "platform/palette.h"

namespace velmo::minute {

namespace {

// Reads of the minute line: outside it, zero.
float P(MinuteLineView l, int i) {
  return i >= 0 && i < static_cast<int>(l.size()) ? static_cast<float>(l[static_cast<std::size_t>(i)].Price) : 0.0f;
}
float V(MinuteLineView l, int i) {
  return i >= 0 && i < static_cast<int>(l.size()) ? l[static_cast<std::size_t>(i)].CumVolume : 0.0f;
}
int Mi(MinuteLineView l, int i) {
  return i >= 0 && i < static_cast<int>(l.size()) ? l[static_cast<std::size_t>(i)].MinuteIndex : 0;
}

// The slots a series may cover: last no further than the positions allow.
int LastSlot(int first, int last) { return std::min(last, first + kSmallPositions - 11); }

// Widens the range to hold v. The caller's starting values stay inside it, and a NaN changes
// nothing since both comparisons fail.
void Take(float v, float& hi, float& lo) {
  if (v > hi) hi = v;
  if (v < lo) lo = v;
}

void Store(std::array<float, kSmallPositions>& a, int p, float v) {
  if (p >= 0 && p < kSmallPositions) a[static_cast<std::size_t>(p)] = v;
}
float At(const std::array<float, kSmallPositions>& a, int p) {
  return p >= 0 && p < kSmallPositions ? a[static_cast<std::size_t>(p)] : 0.0f;
}

// DOKO and OBV read the position before from this same table, so leftovers of an earlier use would
// enter their sums.
void Reset(SmallSeries& s) {
  s.Line1.fill(0.0f);
  s.Line2.fill(0.0f);
  s.Line3.fill(0.0f);
  s.Count = 0;
  s.Hi = s.Lo = s.Hi2 = s.Lo2 = 0.0f;
  s.Drawn = true;
}

// Widens the shorter side: 30 and -12 become 30 and -30. With hi at or above 0 and lo at or below
// 0 this puts zero in the middle of the scale.
void Symmetric(float& hi, float& lo) {
  if (std::fabs(lo) < std::fabs(hi)) lo = -hi;
  if (std::fabs(lo) > std::fabs(hi)) hi = -lo;
}

float NonZero(float r) { return r == 0.0f ? 1.0f : r; }

// The pane's measures for the painter.
struct SmallPane {
  Canvas& c;
  double M, W, H, T;
  // The left margin is M and the right one 1.1 M: with M = 56 and W = 488, p = 0 lies at 56 and p
  // = 240 at 426.4.
  double X(double p) const { return M + p * (W - 2.1 * M) / kDayMinutes; }
  double Y(double v, double lo, double range) const { return H - (v - lo) / range * (H - T); }
};

void Segment(const SmallPane& g, double x1, double y1, double x2, double y2, int color) {
  DrawFinite(g.c, x1, y1, x2, y2, QBColor(color));
}

// A line through (x(p), y(line[p])) for p = from..to, starting at (x0, y0).
void Polyline(const SmallPane& g, const std::array<float, kSmallPositions>& line, int from, int to, double x0,
              double y0, double lo, double range, int color) {
  // The previous point moves on even past a point that is not drawn, so a NaN costs the segments
  // on both sides of it and the line resumes after them.
  double xp = x0, yp = y0;
  for (int p = from; p <= to; ++p) {
    const double x = g.X(p);
    const double y = g.Y(At(line, p), lo, range);
    Segment(g, xp, yp, x, y, color);
    xp = x;
    yp = y;
  }
}

}  // namespace

void SmallMacdSeries(MinuteLineView line, int first, int last, std::int32_t prevClose, SmallSeries& out) {
  Reset(out);
  // At most first + 240, so position p ends at 241 and stays inside the table.
  last = LastSlot(first, last);
  // Both averages start equal, so DIF grows from 0. With a previous close of 10000 and a first
  // price of 10010, e12 gains 1.538 and e26 0.741, which gives DIF about 0.798, DEA a fifth of it,
  // 0.160, and BAR 0.638.
  float e12 = static_cast<float>(prevClose), e26 = e12, dea = 0.0f;
  float hi1 = 0, lo1 = 0, hi2 = 0, lo2 = 0;
  for (int i = first; i <= last; ++i) {
    const int p = i - first + 1;
    const double price = P(line, i);
    e12 = static_cast<float>(11.0 * e12 / 13.0 + 2.0 * price / 13.0);
    e26 = static_cast<float>(25.0 * e26 / 27.0 + 2.0 * price / 27.0);
    const float dif = e12 - e26;
    dea = static_cast<float>(8.0 * dea / 10.0 + 2.0 * static_cast<double>(dif) / 10.0);
    const float bar = dif - dea;
    Take(dif, hi1, lo1);
    Take(dea, hi1, lo1);
    Take(bar, hi2, lo2);
    Store(out.Line1, p, dif);
    Store(out.Line2, p, dea);
    Store(out.Line3, p, bar);
  }
  Symmetric(hi1, lo1);
  Symmetric(hi2, lo2);
  out.Count = std::max(last - first + 1, 0);
  out.Hi = hi1;
  out.Lo = lo1;
  out.Hi2 = hi2;
  out.Lo2 = lo2;
}

void SmallKdjSeries(MinuteLineView line, int first, int last, SmallSeries& out) {
  Reset(out);
  // Values are stored under the slot number itself, so the limit is the table's last position, not
  // a distance from first.
  last = std::min(last, kSmallPositions - 1);
  float k = 50.0f, d = 50.0f;
  for (int i = first; i <= last; ++i) {
    const int from = i < 14 ? first : i - 13;
    float hn = P(line, from), ln = hn;
    for (int j = from + 1; j <= i; ++j) Take(P(line, j), hn, ln);
    // Equal ends would divide 0 by 0. Otherwise a price of 10030 in a window of 10000..10040 gives
    // 75.
    const double rsv = hn == ln ? 100.0 : (static_cast<double>(P(line, i)) - ln) / (static_cast<double>(hn) - ln) * 100.0;
    k = static_cast<float>(2.0 / 3.0 * k + rsv / 3.0);
    // Uses the K just worked out, so the order matters: a first RSV of 100 gives K 66.67 and then
    // D = 2/3 x 50 + 66.67 / 3 = 55.56.
    d = static_cast<float>(2.0 / 3.0 * d + static_cast<double>(k) / 3.0);
    Store(out.Line1, i, k);
    Store(out.Line2, i, d);
  }
  out.Count = std::max(last - first + 1, 0);
  out.Hi = 100.0f;
  out.Lo = 0.0f;
}

void SmallDokoSeries(MinuteLineView line, int first, int last, SmallSeries& out) {
  Reset(out);
  last = LastSlot(first, last);
  float d = 0.0f, hi = 0.0f, lo = 0.0f;
  for (int i = first + 1; i <= last; ++i) {
    const int p = i - first;
    const double before = P(line, i - 1);
    // Position 0 is still 0 from Reset, so the smoothing starts from nothing. From 10000 to 10010
    // the change is 10 ten-thousandths, d becomes 3.33 and s 1.11.
    float s = At(out.Line1, p - 1);
    if (before != 0.0) {
      d = static_cast<float>((2.0 * d + (P(line, i) - before) / before * 10000.0) / 3.0);
      s = static_cast<float>((2.0 * s + d) / 3.0);
    }
    Store(out.Line1, p, s);
    Take(s, hi, lo);
  }
  out.Count = std::max(last - first, 0);
  out.Hi = hi;
  out.Lo = lo;
}

void SmallObvSeries(MinuteLineView line, int first, int last, SmallSeries& out) {
  Reset(out);
  last = LastSlot(first, last);
  // The volume of slot 0 is the base at position 0 and seeds the scale, whatever first is.
  const float s0 = V(line, 0);
  Store(out.Line1, 0, s0);
  float hi = s0, lo = s0;
  for (int i = first + 1; i <= last; ++i) {
    const int p = i - first;
    const float v = V(line, i) - V(line, i - 1);
    float s = At(out.Line1, p - 1);
    if (P(line, i) > P(line, i - 1)) s = s + v;
    else if (P(line, i) < P(line, i - 1)) s = s - v;
    Store(out.Line1, p, s);
    Take(s, hi, lo);
  }
  out.Count = std::max(last - first, 0);
  out.Hi = hi;
  out.Lo = lo;
  // Also guarantees the painter a positive range, which it divides by without NonZero.
  out.Drawn = hi - lo > 0.0f;
}

void SmallRsiSeries(MinuteLineView line, int first, int last, SmallSeries& out) {
  Reset(out);
  last = std::min(last, kSmallPositions - 1);
  float u10 = 0, d10 = 0, u5 = 0, d5 = 0;
  const auto rsi = [](float u, float d) {
    return d != 0.0f ? static_cast<float>(100.0 - 100.0 / (static_cast<double>(u) / d + 1.0)) : 100.0f;
  };
  for (int i = first; i <= last; ++i) {
    const double now = P(line, i), before = P(line, i - 1);
    const double up = now > before ? now - before : 0.0;
    // An unchanged price lands here with 0. A rise of 10 followed by a fall of 10 leaves u10 at
    // 0.9 and d10 at 1, an RSI of 100 - 100 / 1.9 = 47.4.
    const double down = now > before ? 0.0 : before - now;
    u10 = static_cast<float>((9.0 * u10 + up) / 10.0);
    d10 = static_cast<float>((9.0 * d10 + down) / 10.0);
    u5 = static_cast<float>((4.0 * u5 + up) / 5.0);
    d5 = static_cast<float>((4.0 * d5 + down) / 5.0);
    Store(out.Line1, i, rsi(u10, d10));
    Store(out.Line2, i, rsi(u5, d5));
  }
  out.Count = std::max(last - first + 1, 0);
  out.Hi = 100.0f;
  out.Lo = 0.0f;
}

void SmallNRateSeries(MinuteLineView line, int first, int last, std::int32_t yesterdayVolume,
                      std::int32_t averageVolume5, SmallSeries& out) {
  Reset(out);
  last = LastSlot(first, last);
  const float a1 = static_cast<float>(yesterdayVolume / 240.0);
  const float a2 = static_cast<float>(averageVolume5 / 240.0);
  // Returns before the divisions below; Count stays 0.
  if (a1 == 0.0f || a2 == 0.0f) {
    out.Drawn = false;
    return;
  }
  const auto capped = [](double r) { return static_cast<float>(r > 600.0 ? 600.0 : r); };
  // The first slot's rates widen the scale but are not stored, so the lines begin one slot later.
  const float r1 = capped(V(line, first) / static_cast<double>(a1));
  const float r2 = capped(V(line, first) / static_cast<double>(a2));
  float hi = r1, lo = r1;
  Take(r2, hi, lo);
  for (int i = first + 1; i <= last; ++i) {
    const int p = i - first;
    // Minutes elapsed since the first slot, both ends counted, and at least 1 because the volume
    // is divided by it.
    int e = Mi(line, i) - Mi(line, first) + 1;
    if (e <= 0) e = 1;
    const float q1 = capped(V(line, i) / static_cast<double>(a1) / e);
    const float q2 = capped(V(line, i) / static_cast<double>(a2) / e);
    Store(out.Line1, p, q1);
    Store(out.Line2, p, q2);
    Take(q1, hi, lo);
    Take(q2, hi, lo);
  }
  out.Count = std::max(last - first, 0);
  out.Hi = hi;
  out.Lo = lo;
}

int StepSmallIndicator(int kind, bool back) {
  if (kind < 0 || kind > 5) kind = 0;
  return back ? (kind == 0 ? 5 : kind - 1) : (kind == 5 ? 0 : kind + 1);
}

void DrawSmallIndicator(MinuteView& v, int kind, int first, int last, const indicators::ScaleLabelStyle& style) {
  Canvas* a = v.Panes.DynaA;
  if (!a) return;
  DrawMinuteIndFrame(v);
  const SmallPane g{*a, MinuteMargin(a->TextWidth("A")), a->ScaleWidth(), a->ScaleHeight(), a->TextHeight("A")};
  const double A = a->TextWidth("A");

  static constexpr struct {
    const char* title;
    double x;
  } kTitles[] = {{"MACD", 3}, {"KDJ", 4}, {"DOKO", 3}, {"OBV", 4}, {"RSI", 4}, {"N-RATE", 1}};
  if (kind < 0 || kind > 5) return;
  a->SetCurrentX(kTitles[kind].x * A);
  a->SetCurrentY(0);
  a->SetForeColor(QBColor(14));
  a->Print(kTitles[kind].title);

  const store::QuoteRec* row = v.Security.Row;
  const store::QuoteRec q = row ? *row : store::QuoteRec{};
  const MinuteLineView line(v.Security.Line);
  // RSI reads slot first - 1, and the KDJ and RSI curves start at x(first - 1), so 1 is the lowest
  // slot with a neighbour before it.
  first = std::max(first, 1);
  SmallSeries s;
  switch (kind) {
    case kSmallMACD: {
      SmallMacdSeries(line, first, last, q.PrevClose, s);
      const float r1 = NonZero(s.Hi - s.Lo), r2 = NonZero(s.Hi2 - s.Lo2);
      indicators::DrawScaleFifths(s.Hi / 1000.0f, s.Lo / 1000.0f, *a, style);
      // Zero on the bars' own scale, which is symmetric, so it lies midway between T and H; when
      // the bars are all 0 the range becomes 1 and it lies on the bottom edge.
      const double y0 = g.Y(0, s.Lo2, r2);
      double xp = 0, yDif = 0, yDea = 0;
      for (int p = 1; p <= s.Count; ++p) {
        const double x = g.X(p);
        const double d1 = g.Y(At(s.Line1, p), s.Lo, r1), d2 = g.Y(At(s.Line2, p), s.Lo, r1);
        const float bar = At(s.Line3, p);
        Segment(g, x, y0, x, g.Y(bar, s.Lo2, r2), bar > 0 ? 12 : 10);
        if (p > 1) {
          Segment(g, xp, yDif, x, d1, 13);
          Segment(g, xp, yDea, x, d2, 11);
        }
        xp = x;
        yDif = d1;
        yDea = d2;
      }
      break;
    }
    case kSmallKDJ:
    case kSmallRSI: {
      const bool kdj = kind == kSmallKDJ;
      if (kdj) SmallKdjSeries(line, first, last, s);
      else SmallRsiSeries(line, first, last, s);
      indicators::DrawScaleFifths(100.0f, 0.0f, *a, style);
      const int to = first + s.Count - 1;
      const double y50 = g.Y(50, 0, 100);
      Polyline(g, s.Line1, first, to, g.X(first - 1), y50, 0, 100, kdj ? 13 : 10);
      Polyline(g, s.Line2, first, to, g.X(first - 1), y50, 0, 100, kdj ? 10 : 12);
      break;
    }
    case kSmallDOKO: {
      SmallDokoSeries(line, first, last, s);
      const float r = NonZero(s.Hi - s.Lo);
      // The y of value 0 written out: Lo is at or below 0, so the zero line lies on or above the
      // bottom edge.
      const double y0 = g.H + s.Lo / r * (g.H - g.T);
      Segment(g, g.M, y0, g.W - g.M, y0, 6);
      indicators::DrawScaleFifths(s.Hi, s.Lo, *a, style);
      // The start takes the height of position 1, which makes the first segment level.
      Polyline(g, s.Line1, 1, s.Count, g.X(0), g.Y(At(s.Line1, 1), s.Lo, r), s.Lo, r, 13);
      break;
    }
    case kSmallOBV: {
      SmallObvSeries(line, first, last, s);
      if (!s.Drawn) break;
      const float r = s.Hi - s.Lo;
      indicators::DrawScaleFifths(s.Hi / 1000.0f, s.Lo / 1000.0f, *a, style);
      Polyline(g, s.Line1, 1, s.Count, g.X(0), g.Y(At(s.Line1, 0), s.Lo, r), s.Lo, r, 14);
      break;
    }
    case kSmallNRate: {
      SmallNRateSeries(line, first, last, q.YestVolume, q.AvgVolume5, s);
      if (!s.Drawn) break;
      const float r = NonZero(s.Hi - s.Lo);
      indicators::DrawScaleFifths(s.Hi, s.Lo, *a, style);
      // Position 1 is the starting point here, so a line needs a second one.
      if (s.Count >= 2) {
        Polyline(g, s.Line1, 2, s.Count, g.X(1), g.Y(At(s.Line1, 1), s.Lo, r), s.Lo, r, 11);
        Polyline(g, s.Line2, 2, s.Count, g.X(1), g.Y(At(s.Line2, 1), s.Lo, r), s.Lo, r, 13);
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace velmo::minute
