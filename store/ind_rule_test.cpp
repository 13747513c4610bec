/*
 * Pins the stored form of one indicator rule: encoding must give a known byte record and decoding
 * must give the rule back, with float parameters compared by their bits.
 */
#include "store/ind_rule.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <limits>

#include "store/quote_test_fixture.h"

namespace velmo::store {
namespace ind_rule_test {

using testing_support::FromHex;

TEST(IndRule, GoldenRecordBothWays) {
  IndRule r;
  r.Id = 33;
  r.Code = "SWKD";
  r.Description = "慢速KD指标";
  r.Params = {9, 3, 3, -1};
  r.Param5 = 20.0f;
  r.Param6 = -1.0f;
  // Integers are stored low byte first: 33 is 0x21 and becomes 2100, -1 becomes ffff. Texts are
  // GBK, two bytes for each Chinese character, filled up with spaces (20).
  const auto golden = FromHex(
      "2100"                                                                              // id
      "53574b44202020202020"                                                              // code
      "c2fdcbd94b44d6b8b1ea202020202020202020202020202020202020202020202020202020202020"  // description
      "090003000300ffff"                                                                  // P1..P4
      "0000a041"                                                                          // 20.0f
      "000080bf");                                                                        // -1.0f
  // Must hold first, since the comparisons below read kIndRuleSize bytes from golden.
  ASSERT_EQ(golden.size(), kIndRuleSize);
  std::array<std::byte, kIndRuleSize> out{};
  encodeIndRule(r, out);
  EXPECT_TRUE(std::equal(out.begin(), out.end(), golden.begin()));
  EXPECT_EQ(decodeIndRule(std::span<const std::byte, kIndRuleSize>(golden.data(), kIndRuleSize)), r);
}

TEST(IndRule, FloatParametersKeepTheirBitsEvenWhenNotANumber) {
  IndRule r;
  r.Param5 = std::numeric_limits<float>::quiet_NaN();
  r.Param6 = -0.0f;
  std::array<std::byte, kIndRuleSize> out{};
  encodeIndRule(r, out);
  const IndRule back = decodeIndRule(out);
  // NaN is unequal to itself and -0.0f equals 0.0f, so plain comparison would not do for either
  // parameter.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(back.Param5), std::bit_cast<std::uint32_t>(r.Param5));
  EXPECT_TRUE(std::signbit(back.Param6));
}

}  // namespace ind_rule_test
}  // namespace velmo::store
