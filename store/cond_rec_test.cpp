/*
 * Pins the record layout with one hand-written image, encoded and decoded against the same bytes.
 */
#include "store/cond_rec.h"

#include <gtest/gtest.h>

#include <array>

#include "store/quote_test_fixture.h"

namespace velmo::store {
namespace cond_rec_test {

using testing_support::FromHex;

TEST(CondRec, GoldenRecordBothWays) {
  CondRec c;
  c.Type = 143;
  c.Text = "收盘价上穿10日均线";
  // The int16 limits and -1 show sign and byte order: 32767 is stored as ff 7f, -32768 as 00 80.
  c.P = {10, -1, 0, 32767, -32768};
  c.Period = 12;
  c.Options = {1, 0, 255};
  c.Join = 2;
  const auto golden = FromHex(
      "8f00"  // type 143
      "cad5c5ccbcdbc9cfb4a93130c8d5bef9cfdf20202020202020202020202020202020202020202020"
      "2020202020202020202020202020202020202020"  // text, 60 bytes
      "0a00ffff0000ff7f0080"  // P1..P5
      "0c00"                  // period 12
      "0100ff"                // options
      "02");                  // join: OR
  // Must hold before the comparison and the span below, which both take 78 bytes from golden.
  ASSERT_EQ(golden.size(), kCondRecSize);
  std::array<std::byte, kCondRecSize> out{};
  encodeCondRec(c, out);
  EXPECT_TRUE(std::equal(out.begin(), out.end(), golden.begin()));
  EXPECT_EQ(decodeCondRec(std::span<const std::byte, kCondRecSize>(golden.data(), kCondRecSize)), c);
}

}  // namespace cond_rec_test
}  // namespace velmo::store
