/*
 * Turns floating-point values into whole numbers in two steps: std::nearbyint rounds while the
 * value is still a double, then saturate narrows it to the target type. Floats widen to double
 * first, which is exact, so both overloads agree. The record count works in integers throughout.
 */
#include "platform/rounding.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace velmo {

double RoundHalfEvenDouble(double v) {
  // nearbyint honours the current rounding mode; the process never changes it
  // from FE_TONEAREST, which is round-half-to-even.
  return std::nearbyint(v);
}

namespace {
template <typename T>
T saturate(double r) {
  // NaN fails both comparisons below, so without this test it would reach the cast, which is
  // undefined for it.
  if (std::isnan(r)) return 0;
  if (r <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  if (r >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(r);
}
}  // namespace

std::int32_t RoundHalfEven(double v) { return saturate<std::int32_t>(std::nearbyint(v)); }
std::int32_t RoundHalfEven(float v) { return RoundHalfEven(static_cast<double>(v)); }
std::int16_t RoundHalfEven16(double v) { return saturate<std::int16_t>(std::nearbyint(v)); }
std::int16_t RoundHalfEven16(float v) { return RoundHalfEven16(static_cast<double>(v)); }

std::int16_t ClampToI16(std::int64_t v) {
  if (v < std::numeric_limits<std::int16_t>::min()) return std::numeric_limits<std::int16_t>::min();
  if (v > std::numeric_limits<std::int16_t>::max()) return std::numeric_limits<std::int16_t>::max();
  return static_cast<std::int16_t>(v);
}

std::int64_t RecordCountFromLength(std::int64_t length, std::int64_t recordSize) {
  if (recordSize <= 0 || length <= 0) return 0;
  const std::int64_t q = length / recordSize, r = length % recordSize;
  // Exact half-to-even on integers (no float error on large files).
  if (2 * r > recordSize) return q + 1;
  // A tie needs an even record size: 246 / 164 gives q = 1, r = 82, and the odd q moves up to 2;
  // 410 / 164 stays at 2.
  if (2 * r == recordSize) return (q % 2 == 0) ? q : q + 1;
  return q;
}

}  // namespace velmo
