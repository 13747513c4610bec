#include "store/bar_accumulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace velmo::store {
namespace bar_accumulator_test {
namespace {

BarRec Rec(std::int32_t date, float open, float high, float low, float close, float average, std::int32_t volume) {
  BarRec r;
  r.Date = date;
  r.Open = open;
  r.High = high;
  r.Low = low;
  r.Close = close;
  r.Average = average;
  r.Volume = volume;
  r.Reserved = static_cast<std::uint8_t>(date % 7);
  return r;
}

BarRec Build(double divisor, const std::vector<BarRec>& recs, BarAccumulator* out = nullptr) {
  BarAccumulator acc(divisor);
  BarRec bar;
  for (std::size_t i = 0; i < recs.size(); ++i) {
    if (i == 0)
      acc.Open(bar, recs[i]);
    else
      acc.Join(bar, recs[i]);
  }
  if (out) *out = acc;
  bar.Average = acc.Average();
  return bar;
}

TEST(BarAccumulator, PricesAndDatesComeFromTheirRecords) {
  const BarRec bar = Build(1, {Rec(20260105, 10, 11, 9.5f, 10.5f, 10.2f, 100), Rec(20260106, 10.5f, 12, 10, 11, 11, 300),
                               Rec(20260107, 11, 11.5f, 9, 9.8f, 10, 0)});
  EXPECT_EQ(bar.Date, 20260107);
  EXPECT_FLOAT_EQ(bar.Open, 10);
  EXPECT_FLOAT_EQ(bar.High, 12);
  EXPECT_FLOAT_EQ(bar.Low, 9);
  EXPECT_FLOAT_EQ(bar.Close, 9.8f);
  EXPECT_EQ(bar.Reserved, 20260105 % 7);  // the first record's
  EXPECT_EQ(bar.Volume, 400);
  // Weighted by volume; the record without volume does not count.
  EXPECT_FLOAT_EQ(bar.Average, static_cast<float>((10.2 * 100 + 11.0 * 300) / 400));
}

TEST(BarAccumulator, VolumeIsDividedAndRoundedHalfToEvenAfterEveryRecord) {
  const struct {
    const char* name;
    double divisor;
    std::vector<std::int32_t> volumes;
    std::int32_t expect;
  } cases[] = {
      {"shares kept", 1, {5, 7, 11}, 23},
      {"lots: 1.5 -> 2, then 2 + 2.5 -> 4", 100, {150, 250}, 4},
      {"10,000 shares: 1.5 -> 2, 3.5 -> 4, 5.5 -> 6", 10000, {15000, 15000, 15000}, 6},
      {"held at the 32-bit limit", 1, {2147483647, 2147483647}, 2147483647},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BarRec> recs;
    for (std::int32_t v : c.volumes) recs.push_back(Rec(20260105, 1, 1, 1, 1, 1, v));
    EXPECT_EQ(Build(c.divisor, recs).Volume, c.expect);
  }
}

TEST(BarAccumulator, AverageIsThePlainMeanWhileNoRecordHasVolume) {
  BarAccumulator acc;
  EXPECT_EQ(acc.Average(), 0.0f);
  const BarRec bar = Build(100, {Rec(20260105, 1, 1, 1, 1, 10, 0), Rec(20260106, 1, 1, 1, 1, 13, 0)});
  EXPECT_FLOAT_EQ(bar.Average, 11.5f);
}

// The integer volume rule of the usual divisors gives what the floating-point
// one gives, over halves, negatives and both 32-bit limits.
TEST(BarAccumulator, WholeDivisorVolumesMatchTheFloatingPointRule) {
  const std::int32_t sums[] = {0, 1, 2, -1, -2, 7, 12345, -12345,
                               2147483600, 2147483647, -2147483647 - 1, -2147483600};
  std::vector<std::int32_t> volumes = {0, 1, -1, 2147483647, -2147483647 - 1, 2147483550, -2147483550};
  for (std::int32_t base : {0, 100, 10000, 123400, -123400, 2147480000, -2147480000})
    for (std::int32_t r : {-15001, -5000, -150, -50, -49, -1, 49, 50, 51, 149, 150, 151, 4999, 5000, 5001, 15000})
      // Past a 32-bit limit the value wraps round (unsigned sum, modular
      // conversion), which gives values near the other limit too.
      volumes.push_back(static_cast<std::int32_t>(static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(r)));
  for (std::int32_t sum : sums) {
    for (std::int32_t v : volumes) {
      SCOPED_TRACE(testing::Message() << sum << " + " << v);
      ASSERT_EQ(WholeDivisorVolume<1>{}.Add(sum, v), DividedVolume{1}.Add(sum, v));
      ASSERT_EQ(WholeDivisorVolume<100>{}.Add(sum, v), DividedVolume{100}.Add(sum, v));
      ASSERT_EQ(WholeDivisorVolume<10000>{}.Add(sum, v), DividedVolume{10000}.Add(sum, v));
    }
  }
}

// A damaged average (NaN) after another gives the later one's bits, whichever
// way the sums are added; the group bar's sums then leave the Average to them.
TEST(BarAccumulator, ANaNAverageKeepsTheBitsOfTheLatestNaN) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (std::int32_t volume : {0, 100}) {
    SCOPED_TRACE(volume);
    for (const auto& [first, second] : {std::pair{nan, -nan}, std::pair{-nan, nan}}) {
      AverageSums sums;
      GroupBar<WholeDivisorVolume<1>> bar;
      sums.Add(Rec(20260105, 1, 1, 1, 1, first, volume));
      bar.Open(Rec(20260105, 1, 1, 1, 1, first, volume));
      sums.Add(Rec(20260106, 1, 1, 1, 1, second, volume));
      bar.Join(Rec(20260106, 1, 1, 1, 1, second, volume));
      EXPECT_EQ(std::signbit(sums.Average()), std::signbit(second));
      float settled = 0;
      EXPECT_FALSE(bar.SettledAverage(settled));
    }
  }
}

}  // namespace
}  // namespace bar_accumulator_test
}  // namespace velmo::store
