/*
 * Pins the 29-byte bar layout in both directions against one fixed byte image, then sends extreme
 * values through encode and decode. The golden bar has a different value in each field, so swapped
 * offsets would show.
 */
#include "store/bar_rec.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <limits>

#include "store/quote_test_fixture.h"

namespace velmo::store {
namespace bar_rec_test {
namespace {

using testing_support::FromHex;

BarRec goldenBar() {
  BarRec b;
  b.Date = 20031128;
  b.Open = 10.5f;
  b.High = 11.25f;
  b.Low = 10.0f;
  b.Close = 11.0f;
  b.Average = 10.75f;
  b.Volume = 123456;
  b.Reserved = 7;
  return b;
}

// One literal per field, low byte first: 20031128 is 0x0131a698 and stands as 98a63101, 123456 is
// 0x0001e240 and stands as 40e20100.
constexpr const char* kGoldenHex = "98a63101" "00002841" "00003441" "00002041" "00003041" "00002c41"
                                   "40e20100" "07";

TEST(BarRec, EncodesGoldenBytes) {
  std::array<std::byte, kBarRecSize> out{};
  encodeBarRec(goldenBar(), out);
  const auto want = FromHex(kGoldenHex);
  // Must stop the test on a mismatch, since std::equal reads kBarRecSize bytes from want whatever
  // its length.
  ASSERT_EQ(want.size(), kBarRecSize);
  EXPECT_TRUE(std::equal(out.begin(), out.end(), want.begin()));
}

TEST(BarRec, DecodesGoldenBytes) {
  const auto bytes = FromHex(kGoldenHex);
  const BarRec b = decodeBarRec(std::span<const std::byte, kBarRecSize>(bytes.data(), kBarRecSize));
  EXPECT_EQ(b, goldenBar());
}

TEST(BarRec, EdgeValuesRoundTripBitForBit) {
  BarRec b;
  b.Date = -1;
  b.Open = -0.0f;
  b.High = std::numeric_limits<float>::infinity();
  b.Low = std::numeric_limits<float>::denorm_min();
  b.Close = std::numeric_limits<float>::max();
  b.Average = std::numeric_limits<float>::quiet_NaN();
  b.Volume = std::numeric_limits<std::int32_t>::min();
  b.Reserved = 255;
  std::array<std::byte, kBarRecSize> out{};
  encodeBarRec(b, out);
  const BarRec back = decodeBarRec(out);
  // Fields are compared singly because the NaN average makes operator== false for the whole
  // record.
  EXPECT_EQ(back.Date, -1);
  // -0.0f equals 0.0f by value, so only the bits show that the sign survived.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(back.Open), 0x80000000u);
  EXPECT_EQ(back.High, b.High);
  EXPECT_EQ(back.Low, b.Low);
  EXPECT_EQ(back.Close, b.Close);
  EXPECT_TRUE(std::isnan(back.Average));
  EXPECT_EQ(back.Volume, b.Volume);
  EXPECT_EQ(back.Reserved, 255);
}

}  // namespace
}  // namespace bar_rec_test
}  // namespace velmo::store
