/*
 * Computes the vertical scales of the minute chart: the price range in MinuteScale and the tallest
 * bar in MinuteMaxVolume. Both keep their result above zero, because MinuteGeometry divides by
 * Span and MaxVolume.
 */
#include "minute/minute_scale.h"

#include <algorithm>
#include <cmath>

#include "minute/minute_lines.h"

namespace velmo::minute {

MinuteScaleResult MinuteScale(const MinuteScaleInputs& in) {
  MinuteScaleResult r;
  const double prev = in.PrevClose;
  if (in.LimitRulerOn != 0) {
    if (in.IsIndex) {
      r.Top = static_cast<float>(prev * 1.05);
      r.Bottom = static_cast<float>(prev * 0.95);
    } else {
      r.Top = static_cast<float>(prev * 1.1);
      r.Bottom = static_cast<float>(prev * 0.9);
      r.OverlayRatioSet = true;
      r.OverlayRatio = 1.1f;
    }
    r.Span = r.Top - r.Bottom;
  } else {
    r.Top = static_cast<float>(in.High * 1.001);
    r.Bottom = static_cast<float>(in.Low * 0.999);
    // Before the first trade the open is 0: centring on it would put the
    // whole scale around zero, so the previous close stands in.
    const double c = (in.OpenRulerOn != 0 && in.Open > 0) ? in.Open : prev;
    const double a = std::fabs(r.Top - c);
    const double b = std::fabs(r.Bottom - c);
    // With a previous close of 10000, high 10200 and low 9950, a is 210.2 and b is 59.95. The
    // upper side is farther, so Bottom becomes 9789.8 and Span 420.4.
    if (b < a) {
      r.Bottom = static_cast<float>(c - a);
      r.Span = static_cast<float>(2.0 * a);
    } else {
      r.Top = static_cast<float>(c + b);
      r.Span = static_cast<float>(2.0 * b);
    }
    if (!in.IsIndex && in.IndexOverlayOn == 1 && r.Bottom > 0) {
      r.OverlayRatioSet = true;
      r.OverlayRatio = static_cast<float>(c / r.Bottom);
      const store::QuoteRec* ix = in.OverlayIndex;
      if (ix && ix->PrevClose > 0 && ix->Low > 0) {
        bool widened = false;
        const auto up = static_cast<float>(static_cast<double>(ix->High) / ix->PrevClose);
        if (up > r.OverlayRatio) {
          r.OverlayRatio = up;
          widened = true;
        }
        // A fall is taken as previous close over low because Bottom is later c / ratio: 1500000 /
        // 1460000 = 1.0274 puts Bottom at 9733.33 for c = 10000.
        const auto down = static_cast<float>(static_cast<double>(ix->PrevClose) / ix->Low);
        if (down > r.OverlayRatio) {
          r.OverlayRatio = down;
          widened = true;
        }
        if (widened) {
          r.Bottom = static_cast<float>(c / r.OverlayRatio);
          r.Span = static_cast<float>(2.0 * std::fabs(r.Bottom - c));
          r.Top = r.Bottom + r.Span;
        }
      }
    }
  }
  // The negated test catches a NaN as well as 0.
  if (!(r.Span > 0)) r.Span = 1.0f;
  return r;
}

float MinuteMaxVolume(std::span<const store::MinuteRec> line, int curMinute) {
  float most = 0.0f;
  // An empty line makes last -1, so the loop is skipped and the result is 1.
  const int last = std::min(curMinute, static_cast<int>(line.size()) - 1);
  for (int i = 0; i <= last; ++i) most = std::max(most, MinuteBarVolume(line, i));
  return most > 0 ? most : 1.0f;
}

}  // namespace velmo::minute
