#pragma once
// The lines drawn between their own extremes over the range: CalcOBV (4),
// CalcYOBV (24), CalcBIAS (5), CalcCCI (10).  A first pass stores the values
// and keeps the extremes of line 1; rule mode ends there; draw mode draws
// line 1 against them (pane height rounded) and OBV, BIAS, CCI print their
// labels through DrawScaleMinMax.
//   OBV  T from 0 at FirstBar: + volume when the close rose over the bar
//        before, - when it fell.  At bar 1 there is no earlier close and the
//        bar adds nothing.  Labels at the extremes / 10,000.  QBColor 15.
//   YOBV the same against the bar's own open.  No labels.
//   BIAS N = p1 (>= 2).  Bars i >= N: A the N-close mean, B the 3-close mean
//        (a missing bar 0 counts 0); line 1 (B - A) x 100 / A, line 2
//        (close - A) x 100 / A, both 0 when A is 0.  The extremes start at 0
//        unless position 1 has a value.  Bars from the zero line (12 for
//        >= 0, 10 below) and a line in 14.
//   CCI  N = p1 (>= 2).  Bars beyond 2N; the first seeds the running mean M
//        from bars i - 2N..i - N - 1 and the running deviation D over bars
//        i - N..i - 1; every computed bar then steps M = (M (N - 1) + close)
//        / N and D likewise with |close - M|; CCI = (close - M) / D x 100, 0
//        when D is 0.  The extremes start at -100000 / 100000.  Dotted lines
//        at +-100 in QBColor 3, the line in 14.
// A length below 2 or beyond the series fails the check.
#include "indicators/calc_context.h"

namespace velmo::indicators {

inline constexpr int kObvId = 4;
inline constexpr int kBiasId = 5;
inline constexpr int kCciId = 10;
inline constexpr int kYobvId = 24;

void CalcOBV(CalcContext& ctx);
void CalcYOBV(CalcContext& ctx);
void CalcBIAS(CalcContext& ctx);
void CalcCCI(CalcContext& ctx);

}  // namespace velmo::indicators
