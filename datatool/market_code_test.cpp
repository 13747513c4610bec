/*
 * Checks the 6-digit range rules of both exchanges together with the price scale each class leads
 * to, then the choice between exchanges for a big trade. The range tables pair the last code
 * inside a range with the first one outside it.
 */
#include "datatool/market_code.h"

#include <gtest/gtest.h>

#include <vector>

#include "store/quote_rec.h"

namespace velmo::datatool {
namespace market_code_test {
namespace {

// Only class 18 has scale 1; a code without a class still gets 10.
TEST(MarketCode6, ShanghaiRuleAndScale) {
  struct Case {
    std::int32_t code;
    std::uint8_t marketCode;
    std::int32_t scale;
  } cases[] = {
      {600000, 17, 10}, {500000, 17, 10}, {699999, 17, 10}, {700000, 0, 10}, {900001, 18, 1}, {999998, 18, 1},
      {1, 19, 10},      {199999, 19, 10}, {200000, 0, 10},  {200001, 19, 10}, {299999, 19, 10}, {300000, 0, 10},
      {900000, 0, 10},  {999999, 0, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(ShanghaiMarketCode(c.code), c.marketCode);
    EXPECT_EQ(Ext6PriceScale(ShanghaiMarketCode(c.code)), c.scale);
  }
}

// Codes from 10000 to 100000 fall between two ranges and have no class, as do 180000 to 184000.
TEST(MarketCode6, ShenzhenRuleAndScale) {
  struct Case {
    std::int32_t code;
    std::uint8_t marketCode;
  } cases[] = {
      {1, 33},      {9999, 33},   {10000, 0},   {184001, 33}, {184000, 0},  {189999, 33}, {300004, 33},
      {300000, 0},  {309999, 33}, {310000, 0},  {200001, 34}, {200000, 0},  {299999, 34}, {100001, 35},
      {179999, 35}, {100000, 0},  {180000, 0},  {190000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(ShenzhenMarketCode(c.code), c.marketCode);
    // The Shenzhen file keeps hundredths for every class, B shares included.
    EXPECT_EQ(Ext6PriceScale(ShenzhenMarketCode(c.code)), 10);
  }
}

// Sets just the two fields the lookup compares.
store::QuoteRec Row(std::int32_t code, std::uint8_t mc) {
  store::QuoteRec q;
  q.Code = code;
  q.MarketCode = mc;
  return q;
}

TEST(MarketCode6, BigTradeClassFollowsTheQuoteImport) {
  // Codes 1 and 100016 are in both exchanges' ranges, with Shenzhen classes 33 and 35, so a lone
  // Shanghai row has to turn each of them to 19.
  const std::vector<store::QuoteRec> shOnly = {Row(1, 19), Row(100016, 19)};
  const std::vector<store::QuoteRec> both = {Row(1, 19), Row(1, 33)};
  // Class 16 is returned by neither rule, so this row must leave the result as if the table were
  // empty.
  const std::vector<store::QuoteRec> index = {Row(1, 16)};
  struct Case {
    const char* name;
    std::int32_t code;
    const std::vector<store::QuoteRec>* rows;
    std::uint8_t expected;
  } cases[] = {
      {"Shanghai A share", 600601, nullptr, 17},
      {"Shanghai B share", 900901, nullptr, 18},
      {"Shenzhen growth board", 300004, nullptr, 33},
      {"Shenzhen fund", 184001, nullptr, 33},
      {"Shenzhen B share 209999", 209999, nullptr, 34},
      {"Shanghai bond only the Shanghai rule knows", 10107, nullptr, 19},
      {"000001 without rows: Shenzhen", 1, nullptr, 33},
      {"000001 with a Shanghai row only", 1, &shOnly, 19},
      {"000001 with both rows: Shenzhen", 1, &both, 33},
      {"an index row does not count", 1, &index, 33},
      {"100016 with a Shanghai row only", 100016, &shOnly, 19},
      {"100016 without rows: Shenzhen", 100016, nullptr, 35},
      {"in no range", 300000, nullptr, 0},
      {"200000 in no range", 200000, nullptr, 0},
      {"999999 in no range", 999999, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stays empty for cases without a table, where an overlapping code must fall to Shenzhen.
    std::span<const store::QuoteRec> rows;
    if (c.rows) rows = *c.rows;
    EXPECT_EQ(BigTradeMarketCode6(c.code, rows), c.expected);
  }
}

}  // namespace
}  // namespace market_code_test
}  // namespace velmo::datatool
