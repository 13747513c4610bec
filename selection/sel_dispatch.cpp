/*
 * Decides one chosen condition by turning its type into a call of the matching test, through a
 * table built once on first use. select1 finds the row of the type, GatherSelArgs copies the
 * condition's fields into an array of ints in the order the row lists, and the row's function
 * pointer leads to a small adapter that narrows the ints and calls the test. The field order of an
 * entry and the positions its adapter reads are one contract that the compiler cannot check, so
 * both must change together. CheckChosenList consults the same rows for a whole list, so that bad
 * types and periods are caught before select1 is used.
 */
#include "selection/sel_dispatch.h"

#include <vector>

#include "analysis/signals/signal_state.h"
#include "selection/sel_chip_tests.h"
#include "selection/sel_hexagram.h"
#include "selection/sel_indicator_tests.h"
#include "selection/sel_panel_tests.h"
#include "selection/sel_pattern_tests.h"
#include "selection/sel_range_tests.h"
#include "selection/sel_ladder_tests.h"
#include "selection/sel_trend_tests.h"

namespace velmo::selection {

namespace {

using F = SelField;

// Narrows a gathered int to the 16-bit parameter of a test. A value outside -32768..32767 wraps
// round: 40000 would arrive as -25536.
std::int16_t I16(int v) { return static_cast<std::int16_t>(v); }
// Keeps the low byte only, so option and mode values of 0..255 pass unchanged while 256 would
// become 0.
std::uint8_t U8(int v) { return static_cast<std::uint8_t>(v); }

// The handwritten form of a row. MakeTable files it under Type, so the order of the entries is
// free, but with two entries of one type the later would replace the earlier.
struct Entry {
  int Type;
  // Views a string literal, which lives as long as the program, so the table can copy the view
  // without owning the text.
  std::string_view Test;
  // The length of this list becomes the row's ArgCount. It may hold at most kSelMaxArgs fields,
  // because MakeTable copies them by index into an array of that size.
  std::vector<SelField> Args;
  SelInvoke Invoke = nullptr;
};

// The built tests, each with its arguments in the table's order.
bool PriceMa(SelContext& c, const SelArgs& a) { return SelTestPriceMa(c.View(), I16(a[0]), I16(a[1]), U8(a[2])); }
// Type 1 lists P4, P1, P2, O1. A condition with P1 = 5, P2 = 10, P4 = 3 and O1 = 1 therefore
// arrives as a = {3, 5, 10, 1, 0, 0, 0}, and the test is called with 3, 5, 10, 1.
bool MaCross(SelContext& c, const SelArgs& a) {
  return SelTestMaCross(c.View(), I16(a[0]), I16(a[1]), I16(a[2]), U8(a[3]));
}
bool VolMa(SelContext& c, const SelArgs& a) { return SelTestVolMa(c.View(), I16(a[0]), I16(a[1]), U8(a[2])); }
bool VolMaCross(SelContext& c, const SelArgs& a) {
  return SelTestVolMaCross(c.View(), I16(a[0]), I16(a[1]), I16(a[2]), U8(a[3]));
}
// The option byte is the second argument here, not the last, so U8 belongs on a[1] and the 16-bit
// P2 follows it.
bool VolTrend(SelContext& c, const SelArgs& a) { return SelTestVolTrend(c.View(), I16(a[0]), U8(a[1]), I16(a[2])); }
bool PriceTrend(SelContext& c, const SelArgs& a) {
  return SelTestPriceTrend(c.View(), I16(a[0]), U8(a[1]), I16(a[2]));
}
// Here the option comes third, between P1 and P2; the casts follow the entry {P4, P1, O1, P2}.
bool MaTrend(SelContext& c, const SelArgs& a) {
  return SelTestMaTrend(c.View(), I16(a[0]), I16(a[1]), U8(a[2]), I16(a[3]));
}
bool VolMaTrend(SelContext& c, const SelArgs& a) {
  return SelTestVolMaTrend(c.View(), I16(a[0]), I16(a[1]), U8(a[2]), I16(a[3]));
}
// P4 comes first, then three pairs of a parameter and its option: P1 with O1, P2 with O2, P3 with
// O3. That fills all seven slots, so an eighth argument would need a larger kSelMaxArgs.
bool CandleRuns(SelContext& c, const SelArgs& a) {
  return SelTestCandleRuns(c.View(), I16(a[0]), I16(a[1]), U8(a[2]), I16(a[3]), U8(a[4]), I16(a[5]), U8(a[6]));
}
bool UpperShadow(SelContext& c, const SelArgs& a) { return SelTestUpperShadow(c.View(), I16(a[0]), I16(a[1])); }
bool LowerShadow(SelContext& c, const SelArgs& a) { return SelTestLowerShadow(c.View(), I16(a[0]), I16(a[1])); }
bool YangWeakClose(SelContext& c, const SelArgs& a) {
  return SelTestYangWeakClose(c.View(), I16(a[0]), I16(a[1]));
}
bool YinStrongClose(SelContext& c, const SelArgs& a) {
  return SelTestYinStrongClose(c.View(), I16(a[0]), I16(a[1]));
}
// Serves types 26 and 27. a[3] is the constant Mode0 or Mode1 from the entry, so the options of
// the condition play no part in the verdict.
bool YangYinDays(SelContext& c, const SelArgs& a) {
  return SelTestYangYinDays(c.View(), I16(a[0]), I16(a[1]), I16(a[2]), U8(a[3]));
}
bool UpDownDays(SelContext& c, const SelArgs& a) {
  return SelTestUpDownDays(c.View(), I16(a[0]), I16(a[1]), I16(a[2]), U8(a[3]));
}
// Types 30 and 31 share this adapter and differ only in the mode byte in a[2].
bool NewHighLow(SelContext& c, const SelArgs& a) {
  return SelTestNewHighLow(c.View(), I16(a[0]), I16(a[1]), U8(a[2]));
}

// The indicator tests work on the context's scratch values.
bool KdLevel(SelContext& c, const SelArgs& a) { return SelTestKdLevel(c, I16(a[0]), I16(a[1]), I16(a[2]), U8(a[3])); }
// The entry of type 9 stops at P2, so unlike the level tests around it this one gets no option
// byte.
bool KdCross(SelContext& c, const SelArgs& a) { return SelTestKdCross(c, I16(a[0]), I16(a[1]), I16(a[2])); }
bool RsiLevel(SelContext& c, const SelArgs& a) { return SelTestRsiLevel(c, I16(a[0]), I16(a[1]), I16(a[2]), U8(a[3])); }
bool RsiCross(SelContext& c, const SelArgs& a) { return SelTestRsiCross(c, I16(a[0]), I16(a[1]), I16(a[2]), U8(a[3])); }
bool WrLevel(SelContext& c, const SelArgs& a) { return SelTestWrLevel(c, I16(a[0]), I16(a[1]), I16(a[2]), U8(a[3])); }
bool Macd(SelContext& c, const SelArgs& a) {
  return SelTestMacd(c, I16(a[0]), I16(a[1]), I16(a[2]), I16(a[3]), U8(a[4]));
}
bool Sar(SelContext& c, const SelArgs& a) { return SelTestSar(c, I16(a[0]), I16(a[1]), I16(a[2]), U8(a[3])); }
bool BollMid(SelContext& c, const SelArgs& a) { return SelTestBollMid(c, I16(a[0]), I16(a[1]), U8(a[2])); }
bool BollLower(SelContext& c, const SelArgs& a) { return SelTestBollLower(c, I16(a[0]), I16(a[1]), U8(a[2])); }
bool Bias(SelContext& c, const SelArgs& a) { return SelTestBias(c, I16(a[0]), I16(a[1]), U8(a[2])); }
// The entry of type 18 starts with P2, not P4. With P1 = 14, P2 = 0 and P4 = 100 the test is
// called with 0, 100, 14 and then O1.
bool Cci(SelContext& c, const SelArgs& a) { return SelTestCci(c, I16(a[0]), I16(a[1]), I16(a[2]), U8(a[3])); }
bool DmiDi(SelContext& c, const SelArgs& a) { return SelTestDmiDi(c, I16(a[0]), I16(a[1]), U8(a[2])); }
bool DmiAdx(SelContext& c, const SelArgs& a) { return SelTestDmiAdx(c, I16(a[0]), I16(a[1]), U8(a[2])); }
bool NprLevel(SelContext& c, const SelArgs& a) { return SelTestNprLevel(c, I16(a[0]), I16(a[1]), I16(a[2]), U8(a[3])); }
bool NprCross(SelContext& c, const SelArgs& a) { return SelTestNprCross(c, I16(a[0]), I16(a[1]), I16(a[2]), U8(a[3])); }
bool VolRatio(SelContext& c, const SelArgs& a) { return SelTestVolRatio(c, I16(a[0]), I16(a[1]), U8(a[2])); }
// P4 leads here and pushes P2 and P5 one place along, whereas VolRatio starts at P2; the two
// adapters cannot share an entry layout.
bool VolRatioN(SelContext& c, const SelArgs& a) {
  return SelTestVolRatioN(c, I16(a[0]), I16(a[1]), I16(a[2]), U8(a[3]));
}
bool VolNewLow(SelContext& c, const SelArgs& a) { return SelTestVolNewLow(c, I16(a[0]), I16(a[1])); }
bool VolNewHigh(SelContext& c, const SelArgs& a) { return SelTestVolNewHigh(c, I16(a[0]), I16(a[1])); }
bool KdTurn(SelContext& c, const SelArgs& a) { return SelTestKdTurn(c, I16(a[0]), I16(a[1]), U8(a[2])); }
bool RsiTurn(SelContext& c, const SelArgs& a) { return SelTestRsiTurn(c, I16(a[0]), I16(a[1]), U8(a[2])); }
bool BiasTurn(SelContext& c, const SelArgs& a) { return SelTestBiasTurn(c, I16(a[0]), I16(a[1]), U8(a[2])); }
// Reads the same layout as Macd: P4, P1, P2, P3, then O1 as the byte.
bool MacdBarTurn(SelContext& c, const SelArgs& a) {
  return SelTestMacdBarTurn(c, I16(a[0]), I16(a[1]), I16(a[2]), I16(a[3]), U8(a[4]));
}
bool WrCross(SelContext& c, const SelArgs& a) { return SelTestWrCross(c, I16(a[0]), I16(a[1]), I16(a[2]), U8(a[3])); }
bool BollWidth(SelContext& c, const SelArgs& a) { return SelTestBollWidth(c, I16(a[0]), I16(a[1]), U8(a[2])); }
bool Psy(SelContext& c, const SelArgs& a) { return SelTestPsy(c, I16(a[0]), I16(a[1]), I16(a[2]), U8(a[3])); }
bool ObvHighLow(SelContext& c, const SelArgs& a) { return SelTestObvHighLow(c, I16(a[0]), I16(a[1]), U8(a[2])); }
bool Cr(SelContext& c, const SelArgs& a) { return SelTestCr(c, I16(a[0]), I16(a[1]), I16(a[2]), U8(a[3])); }
bool Vr(SelContext& c, const SelArgs& a) { return SelTestVr(c, I16(a[0]), I16(a[1]), I16(a[2]), U8(a[3])); }
bool Osc(SelContext& c, const SelArgs& a) { return SelTestOsc(c, I16(a[0]), I16(a[1]), I16(a[2]), U8(a[3])); }
bool Expma(SelContext& c, const SelArgs& a) { return SelTestExpma(c, I16(a[0]), I16(a[1]), I16(a[2]), U8(a[3])); }
bool ExpmaCross(SelContext& c, const SelArgs& a) {
  return SelTestExpmaCross(c, I16(a[0]), I16(a[1]), I16(a[2]), U8(a[3]));
}
bool Wvad(SelContext& c, const SelArgs& a) { return SelTestWvad(c, I16(a[0]), I16(a[1]), U8(a[2])); }
bool Dma(SelContext& c, const SelArgs& a) { return SelTestDma(c, I16(a[0]), I16(a[1]), I16(a[2]), U8(a[3])); }
bool MainFlow(SelContext& c, const SelArgs& a) { return SelTestMainFlow(c, I16(a[0]), I16(a[1]), I16(a[2]), U8(a[3])); }
bool DarkHorse(SelContext& c, const SelArgs& a) { return SelTestDarkHorse(c, I16(a[0]), I16(a[1]), U8(a[2])); }
bool DarkHorse2(SelContext& c, const SelArgs& a) { return SelTestDarkHorse2(c, I16(a[0]), U8(a[1])); }
bool Hexagram(SelContext& c, const SelArgs& a) { return SelTestHexagram(c.View(), c.Hexagrams, I16(a[0]), I16(a[1])); }

// The security's quote record; the zero record when the context has none.
const store::QuoteRec& QuoteOf(const SelContext& c) {
  // Static because the function returns a reference: a local record would be gone before the test
  // could read it. Tests can thus take a record by reference without checking for a missing quote.
  static const store::QuoteRec kNone{};
  return c.Quote ? *c.Quote : kNone;
}

// The range and fundamental tests.
bool Turnover(SelContext& c, const SelArgs& a) {
  return SelTestTurnover(c.View(), QuoteOf(c), I16(a[0]), I16(a[1]), I16(a[2]), U8(a[3]));
}
bool Rise(SelContext& c, const SelArgs& a) { return SelTestRise(c.View(), I16(a[0]), I16(a[1]), I16(a[2]), U8(a[3])); }
bool Fall(SelContext& c, const SelArgs& a) { return SelTestFall(c.View(), I16(a[0]), I16(a[1]), I16(a[2]), U8(a[3])); }
bool Pe(SelContext& c, const SelArgs& a) { return SelTestPe(c.View(), QuoteOf(c), I16(a[0]), I16(a[1]), U8(a[2])); }
// Judged from the quote record alone, with no bars passed. Without a quote the test still runs, on
// the zero record.
bool Eps(SelContext& c, const SelArgs& a) { return SelTestEps(QuoteOf(c), I16(a[0]), U8(a[1])); }
bool FloatShares(SelContext& c, const SelArgs& a) { return SelTestFloatShares(QuoteOf(c), I16(a[0]), U8(a[1])); }
bool ListedDays(SelContext& c, const SelArgs& a) { return SelTestListedDays(c.View(), I16(a[0]), U8(a[1])); }

// The panel tests judge day bars only (their records are matched by date).
SelPanelSecurity PanelSecurity(const SelContext& c) { return {c.Market, QuoteOf(c).Code}; }
// The period check comes first and && stops there, so for any period but 0 the panel test is not
// called and the verdict is false.
bool PakBullRank(SelContext& c, const SelArgs& a) {
  return c.Period == 0 && SelTestPakBullRank(c.View(), c.Pak, PanelSecurity(c), I16(a[0]), I16(a[1]), I16(a[2]));
}
bool PakBearRank(SelContext& c, const SelArgs& a) {
  return c.Period == 0 && SelTestPakBearRank(c.View(), c.Pak, PanelSecurity(c), I16(a[0]), I16(a[1]), I16(a[2]));
}
// Unlike the two rank tests, this one and the three after it are not told which security is
// judged; they get only the bars and c.Pak.
bool PakAddPos(SelContext& c, const SelArgs& a) {
  return c.Period == 0 && SelTestPakAddPos(c.View(), c.Pak, I16(a[0]), I16(a[1]));
}
bool PakCutPos(SelContext& c, const SelArgs& a) {
  return c.Period == 0 && SelTestPakCutPos(c.View(), c.Pak, I16(a[0]), I16(a[1]));
}
bool PakBigTrades(SelContext& c, const SelArgs& a) {
  return c.Period == 0 && SelTestPakBigTrades(c.View(), c.Pak, I16(a[0]), I16(a[1]));
}
bool PakBigTradeDay(SelContext& c, const SelArgs& a) {
  return c.Period == 0 && SelTestPakBigTradeDay(c.View(), c.Pak, I16(a[0]), I16(a[1]));
}

// Types 43 to 50.  Type 43 runs the bottom-signal rules over this
// security's bars into the context's own array, whatever came before it.
bool BottomSignal(SelContext& c, const SelArgs& a) {
  // The view is taken once, so that the bars, their count and the judged bar handed over below
  // belong together.
  const SelBars b = c.View();
  return analysis::SelTestBottomSignal(I16(a[0]), analysis::SignalBars{b.Bars, b.BarCount}, b.LastBar, c.Signals);
}
bool LastPrice(SelContext& c, const SelArgs& a) { return SelTestLastPrice(c.View(), I16(a[0]), U8(a[1])); }
bool VolLadder(SelContext& c, const SelArgs& a) { return SelTestVolLadder(c.View(), I16(a[0])); }
bool VolLadder2(SelContext& c, const SelArgs& a) { return SelTestVolLadder2(c.View(), I16(a[0])); }
bool BullBear(SelContext& c, const SelArgs& a) {
  // Stays in its default state when the context has no index source. The test is called all the
  // same, with that default view.
  SelIndexView index;
  if (c.Index) {
    // Asks for the set of the context's own period and market, so the index bars are of the same
    // period as the security's bars.
    const store::BarSet& s = c.Index->Of(c.Period, c.Market);
    index = SelIndexView{s.IndexBars, s.IndexBarCount};
  }
  return SelTestBullBear(c.View(), c.Market, index, I16(a[0]));
}
bool FloatValue(SelContext& c, const SelArgs& a) {
  return SelTestFloatValue(c.View(), QuoteOf(c).FloatShares, I16(a[0]), U8(a[1]));
}
// The entry has an empty argument list. The unnamed parameter is there only to fit the SelInvoke
// signature, which every adapter in the table must have.
bool TowerThree(SelContext& c, const SelArgs&) { return SelTestTowerThree(c.View()); }
bool TowerTwo(SelContext& c, const SelArgs&) { return SelTestTowerTwo(c.View()); }

// The main-force and chip tests.
bool MainProfit(SelContext& c, const SelArgs& a) { return SelTestMainProfit(c, I16(a[0]), I16(a[1]), U8(a[2])); }
bool MainStrength(SelContext& c, const SelArgs& a) { return SelTestMainStrength(c, I16(a[0]), I16(a[1]), U8(a[2])); }
bool ChipPeak(SelContext& c, const SelArgs& a) { return SelTestChipPeak(c, I16(a[0]), U8(a[1])); }

// Holds the rows of types 0..59 and 124..143, 80 in all; the gap belongs to the hexagram items. A
// static inside the function is built at the first call, so nothing depends on the order in which
// other files initialise their globals.
const std::vector<Entry>& Entries() {
  static const std::vector<Entry> kEntries = {
      {0, "SelTestPriceMa", {F::P4, F::P1, F::O1}, PriceMa},
      {1, "SelTestMaCross", {F::P4, F::P1, F::P2, F::O1}, MaCross},
      {2, "SelTestVolMa", {F::P4, F::P1, F::O1}, VolMa},
      {3, "SelTestVolMaCross", {F::P4, F::P1, F::P2, F::O1}, VolMaCross},
      {4, "SelTestVolTrend", {F::P4, F::O1, F::P2}, VolTrend},
      {5, "SelTestPriceTrend", {F::P4, F::O1, F::P2}, PriceTrend},
      {6, "SelTestMaTrend", {F::P4, F::P1, F::O1, F::P2}, MaTrend},
      {7, "SelTestVolMaTrend", {F::P4, F::P1, F::O1, F::P2}, VolMaTrend},
      {8, "SelTestKdLevel", {F::P4, F::P1, F::P5, F::O1}, KdLevel},
      {9, "SelTestKdCross", {F::P4, F::P1, F::P2}, KdCross},
      {10, "SelTestRsiLevel", {F::P4, F::P1, F::P5, F::O1}, RsiLevel},
      {11, "SelTestRsiCross", {F::P4, F::P1, F::P2, F::O1}, RsiCross},
      {12, "SelTestWrLevel", {F::P4, F::P1, F::P5, F::O1}, WrLevel},
      {13, "SelTestMacd", {F::P4, F::P1, F::P2, F::P3, F::O1}, Macd},
      {14, "SelTestSar", {F::P4, F::P1, F::P2, F::O1}, Sar},
      {15, "SelTestBollMid", {F::P4, F::P1, F::O1}, BollMid},
      {16, "SelTestBollLower", {F::P4, F::P1, F::O1}, BollLower},
      {17, "SelTestBias", {F::P4, F::P1, F::O1}, Bias},
      {18, "SelTestCci", {F::P2, F::P4, F::P1, F::O1}, Cci},
      {19, "SelTestDmiDi", {F::P4, F::P1, F::O1}, DmiDi},
      {20, "SelTestDmiAdx", {F::P4, F::P1, F::O1}, DmiAdx},
      {21, "SelTestCandleRuns", {F::P4, F::P1, F::O1, F::P2, F::O2, F::P3, F::O3}, CandleRuns},
      {22, "SelTestUpperShadow", {F::P4, F::P2}, UpperShadow},
      {23, "SelTestLowerShadow", {F::P4, F::P2}, LowerShadow},
      {24, "SelTestYangWeakClose", {F::P4, F::P2}, YangWeakClose},
      {25, "SelTestYinStrongClose", {F::P4, F::P2}, YinStrongClose},
      {26, "SelTestYangYinDays", {F::P4, F::P2, F::P5, F::Mode0}, YangYinDays},
      {27, "SelTestYangYinDays", {F::P4, F::P2, F::P5, F::Mode1}, YangYinDays},
      {28, "SelTestUpDownDays", {F::P4, F::P2, F::P5, F::Mode0}, UpDownDays},
      {29, "SelTestUpDownDays", {F::P4, F::P2, F::P5, F::Mode1}, UpDownDays},
      {30, "SelTestNewHighLow", {F::P4, F::P2, F::Mode0}, NewHighLow},
      {31, "SelTestNewHighLow", {F::P4, F::P2, F::Mode1}, NewHighLow},
      {32, "SelTestTurnover", {F::P2, F::P4, F::P5, F::O1}, Turnover},
      {33, "SelTestRise", {F::P2, F::P4, F::P5, F::O1}, Rise},
      {34, "SelTestFall", {F::P2, F::P4, F::P5, F::O1}, Fall},
      {35, "SelTestPe", {F::P4, F::P5, F::O1}, Pe},
      {36, "SelTestEps", {F::P4, F::O1}, Eps},
      {37, "SelTestFloatShares", {F::P1, F::O1}, FloatShares},
      {38, "SelTestPakBullRank", {F::P1, F::P2, F::P3}, PakBullRank},
      {39, "SelTestPakBearRank", {F::P1, F::P2, F::P3}, PakBearRank},
      {40, "SelTestPakAddPos", {F::P4, F::P5}, PakAddPos},
      {41, "SelTestPakCutPos", {F::P4, F::P5}, PakCutPos},
      {42, "SelTestPakBigTrades", {F::P4, F::P5}, PakBigTrades},
      {43, "SelTestBottomSignal", {F::P4}, BottomSignal},
      {44, "SelTestLastPrice", {F::P4, F::O1}, LastPrice},
      {45, "SelTestVolLadder", {F::P4}, VolLadder},
      {46, "SelTestVolLadder2", {F::P4}, VolLadder2},
      {47, "SelTestBullBear", {F::P4}, BullBear},
      {48, "SelTestFloatValue", {F::P1, F::O1}, FloatValue},
      {49, "SelTestTowerThree", {}, TowerThree},
      {50, "SelTestTowerTwo", {}, TowerTwo},
      {51, "SelTestNprLevel", {F::P4, F::P1, F::P5, F::O1}, NprLevel},
      {52, "SelTestNprCross", {F::P4, F::P1, F::P2, F::O1}, NprCross},
      {53, "SelTestVolRatio", {F::P2, F::P5, F::O1}, VolRatio},
      {54, "SelTestVolRatioN", {F::P4, F::P2, F::P5, F::O1}, VolRatioN},
      {55, "SelTestVolNewLow", {F::P2, F::P4}, VolNewLow},
      {56, "SelTestVolNewHigh", {F::P2, F::P4}, VolNewHigh},
      {57, "SelTestKdTurn", {F::P1, F::P4, F::O1}, KdTurn},
      {58, "SelTestRsiTurn", {F::P1, F::P4, F::O1}, RsiTurn},
      {59, "SelTestBiasTurn", {F::P1, F::P4, F::O1}, BiasTurn},
      {124, "SelTestMacdBarTurn", {F::P4, F::P1, F::P2, F::P3, F::O1}, MacdBarTurn},
      {125, "SelTestWrCross", {F::P4, F::P1, F::P2, F::O1}, WrCross},
      {126, "SelTestBollWidth", {F::P4, F::P1, F::O1}, BollWidth},
      {127, "SelTestPsy", {F::P4, F::P1, F::P5, F::O1}, Psy},
      {128, "SelTestObvHighLow", {F::P2, F::P4, F::O1}, ObvHighLow},
      {129, "SelTestCr", {F::P4, F::P1, F::P5, F::O1}, Cr},
      {130, "SelTestVr", {F::P4, F::P1, F::P5, F::O1}, Vr},
      {131, "SelTestOsc", {F::P4, F::P1, F::P5, F::O1}, Osc},
      {132, "SelTestExpma", {F::P4, F::P1, F::P5, F::O1}, Expma},
      {133, "SelTestExpmaCross", {F::P4, F::P1, F::P2, F::O1}, ExpmaCross},
      {134, "SelTestWvad", {F::P4, F::P1, F::O1}, Wvad},
      {135, "SelTestDma", {F::P4, F::P1, F::P2, F::O1}, Dma},
      {136, "SelTestMainFlow", {F::P4, F::P1, F::P2, F::O1}, MainFlow},
      {137, "SelTestDarkHorse", {F::P4, F::P1, F::O1}, DarkHorse},
      {138, "SelTestDarkHorse2", {F::P4, F::O1}, DarkHorse2},
      {139, "SelTestListedDays", {F::P1, F::O1}, ListedDays},
      {140, "SelTestPakBigTradeDay", {F::P4, F::P5}, PakBigTradeDay},
      {141, "SelTestMainProfit", {F::P4, F::P1, F::O1}, MainProfit},
      {142, "SelTestMainStrength", {F::P4, F::P1, F::O1}, MainStrength},
      {143, "SelTestChipPeak", {F::P4, F::O1}, ChipPeak},
  };
  return kEntries;
}

// Fills the table in two passes, first the hexagram block and then the entries, so an entry with a
// type in 60..123 would replace a hexagram row. The 64 and 80 rows together cover all 144 types. A
// type left out of both would keep an empty name and a null Invoke, which select1 answers with
// false and CheckChosenList refuses.
std::array<SelDispatchRow, store::kCondTypeCount> MakeTable() {
  std::array<SelDispatchRow, store::kCondTypeCount> t{};
  // The 64 rows are identical, since the hexagram is chosen by P4 and not by the type: a condition
  // of type 70 with P4 = 1 is tested against hexagram 1.
  for (int type = 60; type <= 123; ++type) {
    SelDispatchRow& r = t[static_cast<std::size_t>(type)];
    r.Test = "SelTestHexagram";
    r.Args[0] = F::P4;  // the hexagram number
    r.Args[1] = F::P2;  // bars before the judged bar
    // Must equal the number of Args set above. The slots after them hold P1, the enumerator of
    // value 0, and a larger count would gather it as if it were meant.
    r.ArgCount = 2;
    r.Invoke = Hexagram;
  }
  for (const Entry& e : Entries()) {
    // The type is used as an index without a check, so each entry must keep to 0..143.
    SelDispatchRow& r = t[static_cast<std::size_t>(e.Type)];
    r.Test = e.Test;
    r.ArgCount = static_cast<int>(e.Args.size());
    for (std::size_t i = 0; i < e.Args.size(); ++i) r.Args[i] = e.Args[i];
    r.Invoke = e.Invoke;
  }
  return t;
}

// The table is built once, even if several threads ask first at the same time, and does not change
// afterwards. Pointers to its rows therefore stay valid for the rest of the run.
const std::array<SelDispatchRow, store::kCondTypeCount>& Table() {
  static const std::array<SelDispatchRow, store::kCondTypeCount> kTable = MakeTable();
  return kTable;
}

// The field names count from 1 and the arrays from 0, so P4 is c.P[3]. The two modes ignore the
// condition and give their constant.
int FieldValue(SelField f, const store::CondRec& c) {
  // There is no default case, so a compiler that warns about unhandled enumerators can point here
  // when SelField grows.
  switch (f) {
    case F::P1: return c.P[0];
    case F::P2: return c.P[1];
    case F::P3: return c.P[2];
    case F::P4: return c.P[3];
    case F::P5: return c.P[4];
    case F::O1: return c.Options[0];
    case F::O2: return c.Options[1];
    case F::O3: return c.Options[2];
    case F::Mode0: return 0;
    case F::Mode1: return 1;
  }
  // Reached only by a value that is none of the enumerators.
  return 0;
}

// Builds the refusal from the slot, the condition's text and a reason that continues the sentence
// after the closing quote. Slot 1 with the text “条件144” and the reason for a bad type gives
// 选股条件2“条件144”的类型144无效.
Status Refused(int index, const store::CondRec& c, std::string_view why) {
  return Status::Error("选股条件" + std::to_string(index + 1) + "“" + c.Text + "”" + std::string(why));
}

}  // namespace

const SelDispatchRow* SelDispatchRowOf(int type) {
  // The range check has to precede the cast: -1 as a size_t would be an enormous index. The caller
  // gets a pointer into the shared table and must not free it.
  return store::CondTypeValid(type) ? &Table()[static_cast<std::size_t>(type)] : nullptr;
}

int GatherSelArgs(const SelDispatchRow& row, const store::CondRec& cond, SelArgs& out) {
  // Clears every slot first, since the caller's array may be uninitialised and the row may fill
  // only part of it.
  out.fill(0);
  // For type 26 with P2 = 102, P4 = 104 and P5 = 105 this gives {104, 102, 105, 0, 0, 0, 0}. The
  // fourth 0 is the mode and the rest are padding; only the returned count tells them apart.
  for (int i = 0; i < row.ArgCount; ++i) out[static_cast<std::size_t>(i)] = FieldValue(row.Args[static_cast<std::size_t>(i)], cond);
  return row.ArgCount;
}

bool select1(SelContext& c, store::CondRec& cond, int index) {
  (void)index;  // the tests that correct a parameter write it through `cond`
  const SelDispatchRow* row = SelDispatchRowOf(cond.Type);
  // False here looks the same to the caller as a test that ran and failed, which is why a list
  // should pass CheckChosenList before its conditions come this way.
  if (!row || !row->Invoke) return false;
  SelArgs a;
  // The returned count is not needed, because each adapter knows which slots it reads.
  GatherSelArgs(*row, cond, a);
  return row->Invoke(c, a);
}

Status CheckChosenList(const ChosenList& chosen) {
  // Checked before the loop, which uses the count to index ChosenConds; a count of 81 would run
  // past the 80 slots. A count of 0 is accepted and leaves nothing to check.
  if (chosen.ChosenCount < 0 || chosen.ChosenCount > kChosenMax)
    return Status::Error("选用条件数" + std::to_string(chosen.ChosenCount) + "无效");
  for (int i = 0; i < chosen.ChosenCount; ++i) {
    const store::CondRec& c = chosen.ChosenConds[static_cast<std::size_t>(i)];
    const SelDispatchRow* row = SelDispatchRowOf(c.Type);
    // The null row must be caught before row->Invoke is read below. The order also decides the
    // message: a condition with both a bad type and a bad period is refused for its type.
    if (!row) return Refused(i, c, "的类型" + std::to_string(c.Type) + "无效");
    if (!store::CondPeriodValid(c.Period)) return Refused(i, c, "的周期" + std::to_string(c.Period) + "无效");
    if (!row->Invoke) return Refused(i, c, "暂不能用于选股");
  }
  return Status::Ok();
}

}  // namespace velmo::selection
