#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "formula/formula_test_fixture.h"

namespace velmo::formula {
namespace builtins_test {
namespace {

using testing_support::FormulaBench;
using testing_support::TenBars;

// The ten bars of TenBars():
//   bar    1    2    3    4    5    6    7    8    9    10
//   close  10   11   12   11   13   14   12   15   16   14
//   open   10.5 10.5 11.5 11.5 12.5 13.5 13   14   15.5 15
// high = max(open, close) + 0.5, low = min(open, close) - 0.5, average =
// (open + close) / 2, volume 1000 x bar; dates 2024-01-01 (Monday) on.
struct Case {
  const char* expr;  // the right side of "X:"
  int bar;
  float want;
};

const Case kCases[] = {
    // Data names.
    {"OPEN", 3, 11.5f}, {"HIGH", 3, 12.5f}, {"LOW", 3, 11}, {"CLOSE", 3, 12}, {"VOL", 3, 3000},
    {"AMOUNT", 3, 11.75f * 3000}, {"CAPITAL", 1, 5000}, {"CAPITAL", 10, 5000}, {"close", 0, 0},
    {"ISUP", 2, 1}, {"ISUP", 1, 0}, {"ISDOWN", 1, 1}, {"ISEQUAL", 1, 0}, {"VOLUNIT", 4, 100},
    {"DATE", 1, 1240101}, {"YEAR", 2, 2024}, {"MONTH", 2, 1}, {"DAY", 3, 3}, {"WEEK", 1, 1},
    {"WEEK", 7, 0}, {"TIME", 3, 0}, {"HOUR", 3, 0}, {"MINUTE", 3, 0},
    // The current quote and the index bars (FormulaBench below).
    {"ASKPRICE(1)", 5, 10.5f}, {"ASKVOL(2)", 5, 7}, {"BIDPRICE(3)", 5, 9.8f}, {"BIDVOL(1)", 5, 3},
    {"ASKPRICE(4)", 5, 0}, {"BUYVOL", 5, 600}, {"SELLVOL", 5, 400}, {"ISBUYORDER", 5, 1},
    {"INDEXC", 2, 3002}, {"INDEXO", 2, 3001}, {"INDEXH", 2, 3003}, {"INDEXL", 2, 3000},
    {"INDEXV", 2, 20}, {"INDEXA", 2, 3002 * 20.0f},
    // One-argument mathematics.
    {"ABS(-88)", 1, 88}, {"ACOS(0.5)", 1, 1.0471976f}, {"ACOS(-1)", 1, 3.1415927f}, {"ACOS(2)", 1, 0},
    {"ASIN(0.5)", 1, 0.5235988f}, {"ASIN(1.5)", 1, 0}, {"ATAN(1)", 1, 0.7853982f}, {"COS(0)", 1, 1},
    {"SIN(0)", 1, 0}, {"TAN(0)", 1, 0}, {"EXP(1)", 1, 2.7182817f}, {"EXP(700)", 1, 0},
    {"LN(EXP(2))", 1, 2}, {"LN(0)", 1, 0}, {"LOG(10)", 1, 2.3025851f}, {"LOG(0)", 1, 0},
    {"SQRT(16)", 1, 4}, {"SQRT(-1)", 1, 0}, {"NOT(0)", 1, -1}, {"NOT(2.5)", 1, -3},
    {"REVERSE(3)", 1, -3}, {"SGN(-2)", 1, -1}, {"SGN(0)", 1, 0}, {"SGN(5)", 1, 1}, {"ABS 1", 1, 0},
    // Two arguments.
    {"MAX(CLOSE,OPEN)", 1, 10.5f}, {"MIN(CLOSE,OPEN)", 1, 10}, {"MIN(2,2)", 1, 2}, {"MOD(7,3)", 1, 1},
    {"MOD(7,0)", 1, 0}, {"MOD(-7,3)", 1, -1}, {"POW(2,10)", 1, 1024}, {"POW(-8,0.5)", 1, 0},
    // IF.
    {"IF(CLOSE>=OPEN,CLOSE-OPEN,OPEN-CLOSE)", 1, 0.5f}, {"IF(CLOSE>=OPEN,CLOSE-OPEN,OPEN-CLOSE)", 2, 0.5f},
    {"IF(CLOSE=12,1,2)", 3, 1}, {"IF(CLOSE,7,8)", 3, 7}, {"IF(CLOSE>-1,1,2)", 3, 1},
    // The window functions, near bar 1 and past BarCount.
    {"SUM(CLOSE,3)", 1, 10}, {"SUM(CLOSE,3)", 3, 33}, {"SUM(CLOSE,2.5)", 3, 23}, {"SUM(CLOSE,3.5)", 4, 44},
    {"SUM(CLOSE,0)", 4, 11}, {"SUM(CLOSE,1)", 4, 11}, {"SUM(1,5)", 1, 5},
    {"MA(CLOSE,5)", 2, 4.2f}, {"MA(CLOSE,5)", 5, 11.4f}, {"MA(CLOSE,0)", 5, 0}, {"MA(CLOSE,-2)", 5, -6.5f},
    {"HHV(CLOSE,3)", 5, 13}, {"HHV(CLOSE,1)", 7, 12}, {"HHV(CLOSE,0)", 7, 14}, {"HHV(CLOSE,20)", 9, 16},
    {"LLV(LOW,10)", 5, 0}, {"LLV(LOW,3)", 5, 10.5f}, {"LLV(CLOSE,0)", 10, 10}, {"LLV(CLOSE,0)", 1, 10},
    {"REF(CLOSE,1)", 1, 0}, {"REF(CLOSE,0)", 3, 12}, {"REF(CLOSE,-1)", 3, 11}, {"REF(CLOSE,-1)", 10, 0},
    {"REF(CLOSE+1,-1)", 10, 0}, {"REF(CLOSE,2)", 10, 15}, {"SUM(MA(CLOSE,2),2)", 3, 22},
    {"MA(CLOSE,2)+SUM(CLOSE,2)", 3, 34.5f},
    // REF past every bar: nothing after the last, the argument before the
    // first (where the data names give 0), never the bar itself.
    {"REF(CLOSE,100000)", 10, 0}, {"REF(CLOSE,-100000)", 1, 0}, {"REF(CLOSE+1,100000)", 5, 1},
    {"REF(CLOSE,32767)", 10, 0}, {"REF(CLOSE,1E30)", 3, 0}, {"REF(CLOSE,VOL*100)", 4, 0},
    {"REF(REF(REF(CLOSE+2,1E9),1E9),1E9)", 3, 2}, {"REF(CLOSE,-1E38*10)", 3, 0},
    // Every function with a count, its N past every bar: the longest window
    // (32767), which reaches before bar 1 as a window of 20 does.
    {"SUM(CLOSE,100000)", 10, 128}, {"SUM(CLOSE,30000)", 10, 128}, {"SUM(CLOSE,1E30)", 10, 128},
    {"MA(CLOSE,100000)", 10, 128.0f / 32767}, {"MA(CLOSE,32767)", 10, 128.0f / 32767},
    {"HHV(CLOSE,100000)", 5, 13}, {"LLV(CLOSE,100000)", 10, 0}, {"LLV(CLOSE,20)", 10, 0},
    {"COUNT(IF(CLOSE>OPEN,1,0),100000)", 10, 6}, {"HHVBARS(CLOSE,100000)", 5, 0},
    {"LLVBARS(CLOSE,100000)", 10, 9}, {"BACKSET(IF(CLOSE>15,1,0),100000)", 8, 1},
    {"AVEDEV(CLOSE,100000)", 10, 0}, {"STD(CLOSE,100000)", 10, 0}, {"SLOPE(CLOSE,100000)", 10, 0},
    // Statistics over N bars (0 while the window reaches before bar 1).
    {"AVEDEV(CLOSE,3)", 3, 2.0f / 3}, {"AVEDEV(CLOSE,3)", 2, 0}, {"DEVSQ(CLOSE,3)", 3, 2},
    {"VAR(CLOSE,3)", 3, 1}, {"VARP(CLOSE,3)", 3, 2.0f / 3}, {"STD(CLOSE,3)", 3, 1},
    {"STDP(CLOSE,3)", 3, 0.8164966f}, {"SLOPE(CLOSE,3)", 3, 1}, {"FORCAST(CLOSE,3)", 3, 12},
    {"SLOPE(CLOSE,3)", 4, 0}, {"FORCAST(CLOSE,3)", 4, 34.0f / 3},
    // Counting (comparisons are written through IF: the language has none
    // outside it).
    {"COUNT(IF(CLOSE>OPEN,1,0),3)", 3, 2}, {"COUNT(IF(CLOSE>OPEN,1,0),0)", 10, 6}, {"COUNT(IF(CLOSE>OPEN,1,0),20)", 10, 6},
    {"CROSS(CLOSE,12.5)", 5, 1}, {"CROSS(CLOSE,12.5)", 6, 0}, {"CROSS(CLOSE,MA(CLOSE,2))", 5, 1},
    {"BARSLAST(IF(IF(CLOSE>OPEN,1,0),1,0))", 4, 1}, {"BARSLAST(IF(IF(CLOSE>OPEN,1,0),1,0))", 3, 0}, {"BARSLAST(IF(CLOSE>100,1,0))", 9, 0},
    {"BARSSINCE(IF(IF(CLOSE>OPEN,1,0),1,0))", 5, 3}, {"BARSSINCE(IF(CLOSE>100,1,0))", 5, 0}, {"BARSCOUNT(CLOSE)", 7, 7},
    {"BACKSET(IF(CLOSE>15,1,0),2)", 8, 1}, {"BACKSET(IF(CLOSE>15,1,0),2)", 9, 1}, {"BACKSET(IF(CLOSE>15,1,0),2)", 7, 0},
    {"BACKSET(IF(CLOSE>15,1,0),2)", 10, 0}, {"HHVBARS(CLOSE,3)", 7, 1}, {"LLVBARS(CLOSE,3)", 6, 2},
    {"HHVBARS(CLOSE,0)", 10, 1}, {"LLVBARS(CLOSE,0)", 10, 9}, {"SUMBARS(VOL,5000)", 3, 2},
    {"SUMBARS(VOL,5000)", 1, 0},
    // Smoothing from bar 1.
    {"EMA(CLOSE,3)", 1, 10}, {"EMA(CLOSE,3)", 2, 10.5f}, {"EMA(CLOSE,3)", 3, 11.25f},
    {"SMA(CLOSE,3,1)", 2, 31.0f / 3}, {"DMA(CLOSE,0.5)", 2, 10.5f}, {"DMA(CLOSE,0.5)", 3, 11.25f},
    // The zigzag of closes at 10%: turns at bars 1 (trough), 6 (peak), 7 (trough), 9 (peak).
    {"ZIG(3,10)", 1, 10}, {"ZIG(3,10)", 6, 14}, {"ZIG(3,10)", 3, 11.6f}, {"ZIG(3,10)", 8, 14},
    {"ZIG(3,10)", 10, 14}, {"PEAK(3,10,1)", 10, 16}, {"PEAK(3,10,2)", 10, 14}, {"PEAK(3,10,1)", 5, 0},
    {"PEAKBARS(3,10,1)", 10, 1}, {"TROUGH(3,10,1)", 10, 12}, {"TROUGH(3,10,2)", 10, 10},
    {"TROUGHBARS(3,10,1)", 10, 3}, {"ZIG(7,10)", 3, 0},
    // Parabolic stop: N 3, step 2%, limit 20%; with 50% / 100% it turns at bars 7 and 8.
    {"SAR(3,2,20)", 2, 0}, {"SAR(3,2,20)", 3, 9.5f}, {"SAR(3,2,20)", 5, 9.6188f},
    {"SAR(3,50,100)", 4, 10}, {"SAR(3,50,100)", 7, 14.5f}, {"SAR(3,50,100)", 8, 11.5f},
    {"SARTURN(3,50,100)", 6, 0}, {"SARTURN(3,50,100)", 7, -1}, {"SARTURN(3,50,100)", 8, 1},
};

FormulaBench MakeBench() {
  FormulaBench f(TenBars());
  static store::QuoteRec quote;  // outlives every bench of this file
  quote.AskPrice = {10500, 10600, 10700, 0, 0};
  quote.AskVol = {5, 7, 9, 0, 0};
  quote.BidPrice = {10400, 10300, 9800, 0, 0};
  quote.BidVol = {3, 4, 5, 0, 0};
  quote.OuterVol = 600;
  quote.InnerVol = 400;
  FormulaState& fs = *f.State;
  fs.Data.Quote = &quote;
  fs.Data.FloatShares = 5000;
  fs.Data.LastTradeSide = 1;
  return f;
}

TEST(Builtins, EveryFunctionByItsTable) {
  // Index bars: the same dates, open 3000 + bar, close 3000 + 2 x bar.
  std::vector<store::BarRec> index(11);
  for (int i = 1; i <= 10; ++i) {
    auto& b = index[static_cast<std::size_t>(i)];
    b.Date = 20240100 + i;
    b.Open = 3000.0f + i - 1;
    b.Close = 3000.0f + i;
    b.High = b.Close + 1;
    b.Low = b.Open - 1;
    b.Average = b.Close;
    b.Volume = 10 * i;
  }
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.expr) + " at bar " + std::to_string(c.bar));
    FormulaBench f = MakeBench();
    f.State->Data.IndexBars = index;
    f.State->Data.IndexBarCount = 10;
    ASSERT_TRUE(f.Run(std::string("X:") + c.expr + ";").ok());
    const float got = f.Value("X", c.bar);
    EXPECT_NEAR(got, c.want, std::fabs(c.want) * 1e-5f + 1e-5f);
  }
}

TEST(Builtins, IntradayBarsGiveTimeAndTakeTheYearOfTheDataDate) {
  std::vector<store::BarRec> bars(2);
  bars[1].Date = 12311435;  // MMDD * 10000 + hhmm
  bars[1].Close = 1;
  FormulaBench f(std::move(bars));
  f.State->Data.Intraday = true;
  f.State->Data.DataDate = 20241231;
  ASSERT_TRUE(f.Run("T:TIME;\r\nH:HOUR;\r\nM:MINUTE;\r\nD:DATE;\r\nW:WEEK").ok());
  EXPECT_FLOAT_EQ(f.Value("T", 1), 1435);
  EXPECT_FLOAT_EQ(f.Value("H", 1), 14);
  EXPECT_FLOAT_EQ(f.Value("M", 1), 35);
  EXPECT_FLOAT_EQ(f.Value("D", 1), 1241231);
  EXPECT_FLOAT_EQ(f.Value("W", 1), 2);  // 2024-12-31 was a Tuesday
}

TEST(Builtins, ASumAndAHighestOverTheSameTextShareOneCacheSlot) {
  FormulaBench f = MakeBench();
  ASSERT_TRUE(f.Run("X:SUM(CLOSE,3)+HHV(CLOSE,3);\r\nY:REF(CLOSE,1);\r\nZ:MA(close,2)").ok());
  const FormulaState& fs = *f.State;
  ASSERT_EQ(fs.WindowKeyCount, 2);  // REF takes no slot; "close" is another text
  EXPECT_EQ(fs.WindowKeys[0], "CLOSE");
  EXPECT_EQ(fs.WindowKeys[1], "close");
  EXPECT_FLOAT_EQ(f.Value("X", 3), 33 + 12);
}

TEST(Builtins, ManyDifferentArgumentsGiveWhatEachGivesAlone) {
  std::string text = "X:0";
  float want = 0;
  for (int k = 1; k <= 12; ++k) {
    text += "+SUM(CLOSE*" + std::to_string(k) + ",2)";
    want += (15 + 16) * static_cast<float>(k);
  }
  FormulaBench f = MakeBench();
  ASSERT_TRUE(f.Run(text).ok());
  EXPECT_FLOAT_EQ(f.Value("X", 9), want);
}

TEST(Builtins, AFunctionWithoutItsParenthesisGivesZero) {
  FormulaBench f = MakeBench();
  ASSERT_TRUE(f.Run("X:MA+5;\r\nY:ABS-3;").ok());
  // The token after the name is skipped with it, so "+5" and "-3" are lost.
  EXPECT_FLOAT_EQ(f.Value("X", 3), 0);
  EXPECT_FLOAT_EQ(f.Value("Y", 3), 0);
}

}  // namespace
}  // namespace builtins_test
}  // namespace velmo::formula
