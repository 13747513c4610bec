#pragma once
// Every fractional value that becomes a whole number goes to the nearest whole
// number, a half to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
// Out-of-range and NaN sources saturate at the target's limits (NaN gives 0), so
// a bad value read from a file can never trigger undefined behaviour.
#include <cstdint>

namespace velmo {

double RoundHalfEvenDouble(double v);  // the rounded value, still a double

std::int32_t RoundHalfEven(double v);
std::int32_t RoundHalfEven(float v);
std::int16_t RoundHalfEven16(double v);
std::int16_t RoundHalfEven16(float v);

// Clamp a wide in-memory counter into a 16-bit file field.
std::int16_t ClampToI16(std::int64_t v);

// Number of records in a file of `length` bytes: length / recordSize, rounded
// half to even (a file one half-record long counts as the even neighbour).
// recordSize <= 0 gives 0.
std::int64_t RecordCountFromLength(std::int64_t length, std::int64_t recordSize);

// Comparisons between a stored Single and an integer go through this one helper,
// so the rule is written once: the float is compared as a double.
inline int CompareFloatInt(float f, std::int64_t i) {
  const double d = static_cast<double>(f), e = static_cast<double>(i);
  return d < e ? -1 : (d > e ? 1 : 0);
}

}  // namespace velmo
