#include "store/bar_accumulator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace velmo::store {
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

}  // namespace
}  // namespace velmo::store
