/*
 * Checks the 4-digit Shenzhen conversion in both directions, then the classing and converting of
 * big trades built on it. The tables lean on range edges, where an exclusive bound turns a class
 * into none. Expected classes are written as plain numbers, so a changed constant shows up as a
 * failure.
 */
#include "datatool/market_code4.h"

#include <gtest/gtest.h>

#include <vector>

#include "datatool/market_code.h"
#include "store/quote_rec.h"

namespace velmo::datatool {
namespace market_code4_test {
namespace {

// Codes on a boundary, such as 1000 or 4000, must come back unchanged with class 0, while their
// neighbours 1001 and 4001 convert.
TEST(MarketCode4, ShenzhenFourDigitCodesConvert) {
  struct Case {
    std::int32_t fileCode;
    std::int32_t code;
    std::uint8_t marketCode;
  } cases[] = {
      {1, 1, 33},           {999, 999, 33},       {0, 0, 33},           {1040, 101040, 35}, {1001, 101001, 35},
      {1999, 101999, 35},   {2001, 200001, 34},   {2004, 200004, 34},   {2999, 200999, 34}, {4001, 184001, 33},
      {4999, 184999, 33},   {1000, 1000, 0},      {2000, 2000, 0},      {3000, 3000, 0},    {3500, 3500, 0},
      {4000, 4000, 0},      {5000, 5000, 0},      {600601, 600601, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileCode);
    EXPECT_EQ(Ext4ShenzhenCode(c.fileCode), (Ext4Code{c.code, c.marketCode}));
  }
}

// Code 1 gets class 19 here although the Shenzhen rule gives it 33; this overlap is what the
// big-trade tests below have to settle.
TEST(MarketCode4, ShanghaiFileKeepsTheSixDigitRule) {
  struct Case {
    std::int32_t code;
    std::uint8_t marketCode;
  } cases[] = {{600601, 17}, {1, 19}, {200000, 0}, {700000, 0}, {900000, 0}, {999999, 0}, {900901, 18}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(ShanghaiMarketCode(c.code), c.marketCode);
  }
}

// Running from 0 to 5999 crosses every edge of the 4-digit rule, including the gap from 3000 to
// 4000 and the codes from 5000 up.
TEST(MarketCode4, OldCodeOfAShenzhenSecurityIsTheInverse) {
  // Every 4-digit code with a class comes back from its 6-digit code.
  for (std::int32_t c = 0; c < 6000; ++c) {
    const Ext4Code six = Ext4ShenzhenCode(c);
    const auto back = Ext4CodeOfShenzhen(six.code, six.marketCode);
    if (six.marketCode == 0) {
      EXPECT_FALSE(back.has_value()) << c;
    } else {
      // This must be an ASSERT, because the next line dereferences the result.
      ASSERT_TRUE(back.has_value()) << c;
      EXPECT_EQ(*back, c);
    }
  }
  // These are codes just outside a range, codes paired with the wrong class, and a negative code.
  // 200000 with class 34 would undo to 2000, which the forward rule leaves without a class.
  struct Case {
    std::int32_t code;
    std::uint8_t marketCode;
  } none[] = {{300004, 33}, {300004, 37}, {184000, 33}, {185001, 33}, {201000, 34}, {200000, 34},
              {101000, 35}, {102000, 35}, {1, 34},      {600601, 17}, {-1, 33}};
  for (const Case& c : none) EXPECT_FALSE(Ext4CodeOfShenzhen(c.code, c.marketCode).has_value()) << c.code;
}

store::QuoteRec Row(std::int32_t code, std::uint8_t mc) {
  store::QuoteRec q;
  q.Code = code;
  q.MarketCode = mc;
  return q;
}

TEST(MarketCode4, BigTradeClassFollowsTheQuoteRules) {
  const std::vector<store::QuoteRec> shOnly = {Row(1, 19), Row(1500, 19)};
  const std::vector<store::QuoteRec> both = {Row(1, 19), Row(1, 33)};
  // Row 2001 is a Shanghai row and 200001 the converted Shenzhen one, so both exchanges match and
  // the answer is 34. A search for the unconverted code would find only the Shanghai row and give
  // 19.
  const std::vector<store::QuoteRec> szConverted = {Row(2001, 19), Row(200001, 34)};
  const std::vector<store::QuoteRec> index = {Row(1, 16)};
  struct Case {
    const char* name;
    std::int32_t code;
    const std::vector<store::QuoteRec>* rows;
    std::uint8_t expected;
  } cases[] = {
      {"Shanghai A share", 600601, nullptr, 17},
      {"Shanghai B share", 900901, nullptr, 18},
      {"Shenzhen B share 2001", 2001, nullptr, 34},
      {"Shenzhen fund 4001", 4001, nullptr, 33},
      {"Shenzhen share 1", 1, nullptr, 33},
      {"Shenzhen other 1500 (kept, not dropped)", 1500, nullptr, 35},
      {"1500 with a Shanghai row only", 1500, &shOnly, 19},
      {"1 with a Shanghai row only", 1, &shOnly, 19},
      {"1 with both rows: Shenzhen", 1, &both, 33},
      {"an index row does not count", 1, &index, 33},
      {"Shenzhen rows are found by their converted code", 2001, &szConverted, 34},
      {"5000: only the Shanghai rule knows it", 5000, nullptr, 19},
      {"2000: only the Shanghai rule knows it", 2000, nullptr, 19},
      {"999999 in no range", 999999, nullptr, 0},
      {"700000 in no range", 700000, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::span<const store::QuoteRec> rows;
    // A null table pointer leaves the span empty, which stands for an import without rows.
    if (c.rows) rows = *c.rows;
    EXPECT_EQ(BigTradeMarketCode4(c.code, rows), c.expected);
  }
}

// The class decides, not the code: 2001 converts with class 34 but stays 2001 with class 19. 5000
// stays as it is even with class 33, since no range covers it.
TEST(MarketCode4, BigTradeCodesConvertOnlyForShenzhen) {
  struct Case {
    std::int32_t code;
    std::uint8_t marketCode;
    std::int32_t expected;
  } cases[] = {{2001, 34, 200001}, {4001, 33, 184001}, {1, 33, 1},       {1500, 35, 101500},
               {5000, 33, 5000},   {2001, 19, 2001},   {600601, 17, 600601}};
  for (const Case& c : cases) EXPECT_EQ(BigTradeCode6From4(c.code, c.marketCode), c.expected) << c.code;
}

}  // namespace
}  // namespace market_code4_test
}  // namespace velmo::datatool
