/*
 * Checks the rounding helpers on ties and near-ties, on values outside the target range, and on
 * record counts from file lengths. The table rows run under SCOPED_TRACE, so a failure names its
 * input.
 */
#include "platform/rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmo {
namespace rounding_test {

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  struct Case { double in; int out; } cases[] = {
      {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2}, {12.5, 12}, {13.5, 14},
      {2.4999, 2}, {2.5001, 3}, {-0.4, 0}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(RoundHalfEven(c.in), c.out);
    // Halves such as 12.5 are exact in float and remain ties; 2.4999 and 2.5001 shift slightly but
    // stay on their side of 2.5.
    EXPECT_EQ(RoundHalfEven(static_cast<float>(c.in)), c.out);
    EXPECT_EQ(RoundHalfEven16(c.in), c.out);
  }
}

TEST(RoundHalfEven, BadValuesSaturateInsteadOfOverflowing) {
  EXPECT_EQ(RoundHalfEven(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(RoundHalfEven(1e20), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(RoundHalfEven(-1e20), std::numeric_limits<std::int32_t>::min());
  // 40000 fits in 32 bits but not in 16, so this shows the limit follows the target type.
  EXPECT_EQ(RoundHalfEven16(40000.0), 32767);
  EXPECT_EQ(RoundHalfEven16(-40000.0f), -32768);
  EXPECT_EQ(ClampToI16(70000), 32767);
  EXPECT_EQ(ClampToI16(-5), -5);
}

TEST(RecordCount, LengthOverRecordSizeRoundsHalfToEven) {
  // An odd size such as 29 has no tie: 43 leaves 14, and 28 < 29 keeps 1; 44 leaves 15, and 30 >
  // 29 gives 2.
  struct Case { std::int64_t len, size, out; } cases[] = {
      {0, 29, 0}, {29, 29, 1}, {58, 29, 2}, {43, 29, 1},  // 1.48
      {44, 29, 2},                                        // 1.52
      {82, 164, 0},                                       // 0.5 -> 0
      {246, 164, 2},                                      // 1.5 -> 2
      {410, 164, 2},                                      // 2.5 -> 2
      {100, 0, 0}, {-1, 29, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.len << "/" << c.size);
    EXPECT_EQ(RecordCountFromLength(c.len, c.size), c.out);
  }
}

}  // namespace rounding_test
}  // namespace velmo
