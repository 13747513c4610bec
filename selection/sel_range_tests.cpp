/*
 * Measures one quantity from the bars up to LastBar or from the quote record and compares it with
 * the condition's bound. The tests with an offset first get their window end from WindowEnd and
 * fail when it is below 1. The computed value then goes to Beyond, which picks the direction from
 * O1; the bar count alone is compared directly. Nothing is kept between calls.
 */
#include "selection/sel_range_tests.h"

#include <cstdlib>

#include "platform/rounding.h"

namespace velmo::selection {

namespace {

// A value equal to the bound fails in both directions.
bool Beyond(float v, int bound, std::uint8_t o1) {
  return o1 == 1 ? CompareFloatInt(v, bound) > 0 : CompareFloatInt(v, bound) < 0;
}
bool Beyond(int v, int bound, std::uint8_t o1) { return o1 == 1 ? v > bound : v < bound; }

// The window end of types 32 to 34; 0 when there is none.
int WindowEnd(const SelBars& b, int p2) {
  if (p2 < 0 || b.LastBar < p2) return 0;
  // P2 equal to LastBar also gives 0, so callers need only test for an end below 1.
  return b.LastBar - p2;
}

// The base close of types 33 and 34: P4 bars before e, bar 1 when fewer.
float BaseClose(const SelBars& b, int e, int p4) { return b.Bar(e - p4 >= 1 ? e - p4 : 1).Close; }

}  // namespace

bool SelTestTurnover(const SelBars& b, const store::QuoteRec& q, std::int16_t P2, std::int16_t P4, std::int16_t P5,
                     std::uint8_t O1) {
  const std::int32_t f = q.FloatShares;
  if (P4 < 1 || f <= 0) return false;
  const int e = WindowEnd(b, P2);
  if (e < 1) return false;
  float sum = 0.0f;
  for (int i = e - P4 + 1; i <= e; ++i)
    if (i >= 1) sum = static_cast<float>(sum + b.Bar(i).Volume / 100.0);
  // Lots are 100 shares and the float counts 10,000, so the quotient is already a percentage:
  // 100,000 lots over 20,000 give 5.
  const float t = sum / static_cast<float>(f);
  return Beyond(t, P5, O1);
}

bool SelTestRise(const SelBars& b, std::int16_t P2, std::int16_t P4, std::int16_t P5, std::uint8_t O1) {
  if (P4 < 1) return false;
  const int e = WindowEnd(b, P2);
  if (e < 1) return false;
  const float base = BaseClose(b, e, P4);
  const float now = b.Bar(e).Close;
  if (base == 0.0f || now < base) return false;
  const float r = (now - base) * 100.0f / base;
  return Beyond(r, P5, O1);
}

bool SelTestFall(const SelBars& b, std::int16_t P2, std::int16_t P4, std::int16_t P5, std::uint8_t O1) {
  if (P4 < 1) return false;
  const int e = WindowEnd(b, P2);
  if (e < 1) return false;
  const float now = b.Bar(e).Close;
  // Without this a close of 0 would count as a fall of 100 percent.
  if (now <= 0.0f) return false;
  const float base = BaseClose(b, e, P4);
  if (base == 0.0f || now > base) return false;
  const float d = (base - now) * 100.0f / base;
  return Beyond(d, std::abs(static_cast<int>(P5)), O1);
}

bool SelTestPe(const SelBars& b, const store::QuoteRec& q, std::int16_t P4, std::int16_t P5, std::uint8_t O1) {
  const std::int32_t e = q.Eps;
  // Unlike the turnover, a history shorter than P4 bars fails, so the divisor matches the bars
  // summed.
  if (P4 < 1 || e == 0 || b.LastBar < P4) return false;
  float sum = 0.0f;
  for (int i = b.LastBar - P4 + 1; i <= b.LastBar; ++i) sum += b.Bar(i).Close;
  const float avg = sum / static_cast<float>(P4);
  // Eps carries a factor of 1000: a mean of 10 over 500 gives 20. A loss gives a negative ratio,
  // which can pass a "below" test.
  const float pe = avg * 1000.0f / static_cast<float>(e);
  return Beyond(pe, P5, O1);
}

bool SelTestEps(const store::QuoteRec& q, std::int16_t P4, std::uint8_t O1) {
  const std::int32_t v = RoundHalfEven(q.Eps / 10.0);
  if (v == 0) return false;
  return Beyond(v, P4, O1);
}

bool SelTestFloatShares(const store::QuoteRec& q, std::int16_t P1, std::uint8_t O1) {
  const std::int32_t v = RoundHalfEven(q.FloatShares / 10.0);
  if (v == 0) return false;
  return Beyond(v, P1, O1);
}

bool SelTestListedDays(const SelBars& b, std::int16_t P1, std::uint8_t O1) {
  // The bound itself counts as enough here, so exactly one of the two directions passes.
  return O1 == 1 ? b.LastBar >= P1 : b.LastBar < P1;
}

}  // namespace velmo::selection
