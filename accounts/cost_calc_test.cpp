/*
 * Checks the calculator and the fee box with tables of typed texts and the exact texts or rates
 * they must give. Each row runs under its own trace, so a failure names the case. The expected
 * texts fix the rounding of the pictures as well as the arithmetic.
 */
#include "accounts/cost_calc.h"

#include <gtest/gtest.h>

namespace velmo::accounts {
namespace cost_calc_test {
namespace {

TEST(CostCalc, ABuyFillsItsFrameAndASaleTheOther) {
  // Stays empty on purpose: a field expected to equal it must not have been set at all, which
  // differs from a box set to 0.
  const std::optional<std::string> keep;
  const struct {
    const char* name;
    float fee;
    const char *buy, *sell, *qty;
    bool sell_;
    std::optional<std::string> bb, in, profit, ret;
  } cases[] = {
      {"buy", 0.5f, "10", "", "1000", false, "10.101", "10050.00", keep, keep},
      {"sale", 0.5f, "10", "11", "1000", true, keep, keep, "895.00", "8.905%"},
      {"sale without a buy price", 0.5f, "", "11", "1000", true, keep, keep, "10945.00", keep},
      {"a loss", 0.5f, "10", "9", "100", true, keep, keep, "-109.50", "-10.896%"},
      {"leading numbers of typed text", 0.0f, "12.5元", "x", "200股", false, "12.500", "2500.00", keep, keep},
      {"a fee of 100 breaks even nowhere", 100.0f, "10", "", "10", false, "0.000", "200.00", keep, keep},
      {"nothing typed", 0.3f, "", "", "", false, "0.000", "0.00", keep, keep},
  };
  // The sale row, for one: cost 10 * 1.005 * 1000 = 10050, proceeds 11 * 0.995 * 1000 = 10945, so
  // the profit is 895 and the return 895 / 10050 = 8.905%.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CostCalcTexts t = RunCostCalc(c.fee, c.buy, c.sell, c.qty, c.sell_);
    EXPECT_EQ(t.BbTxt, c.bb);
    EXPECT_EQ(t.BBTxt1, c.in);
    EXPECT_EQ(t.ylTxt, c.profit);
    EXPECT_EQ(t.BBTxt2, c.ret);
  }
}

TEST(CostCalc, TheFeeBoxTakesOnlyRatesFromZeroToBelowAHundred) {
  const struct {
    const char* text;
    std::optional<float> rate;
  } cases[] = {
      {"0.3", 0.3f}, {" 0.5 ", 0.5f}, {"0", 0.0f}, {"0.", 0.0f}, {"99.999", 99.999f}, {".25", 0.25f},
      {"100", std::nullopt}, {"-0.5", std::nullopt}, {"", std::nullopt}, {".", std::nullopt},
      {"0.3abc", std::nullopt}, {"1e1", std::nullopt}, {"1.2.3", std::nullopt}, {"nan", std::nullopt},
  };
  // Rates are compared exactly, so a parsed text must narrow to the same Single as the literal
  // beside it. "0." passes with its one digit, while "." has none and is refused.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseFeeRate(c.text), c.rate);
  }
  EXPECT_EQ(FeeRateText(0.3333f), "0.333");
  EXPECT_EQ(FeeRateText(0.5f), "0.500");
}

}  // namespace
}  // namespace cost_calc_test
}  // namespace velmo::accounts
