#pragma once
// The indicator, volume-ratio and turning-point tests: condition types 8-20,
// 51-59 and 124-138.
//
// Each indicator test writes its periods into the worker's own rule record
// (SelContext::Rule), runs the indicator's calculator in rule mode over the
// data window into the worker's scratch values (pane 0) and judges the lines
// it left there, position p standing for bar FirstBar + p - 1 and n =
// LastBar - FirstBar + 1 the judged bar.  A calculator that refuses a period
// clears its lines: the condition then fails, so a cleared pane is never
// judged as zeros.  Positions the test would read outside 1..n (negative
// shifts, windows too short for the bars looked back) fail the condition too.
//
// Arguments in the dispatch's order (P1..P5 the condition's parameters, O1
// its first option: 1 the first choice, anything else the second).
#include <cstdint>

#include "indicators/calc_context.h"
#include "selection/chosen_list.h"
#include "selection/sel_context.h"

namespace velmo::selection {

// The calculators the tests call; a test swaps in fakes to set the lines.
struct SelCalculators {
  using Calc = void (*)(indicators::CalcContext&);
  using LineCalc = void (*)(indicators::CalcContext&, int period, int qbColor, int line);
  Calc KDJ, WILL, MACD, SAR, BOLL, BIAS, CCI, DMI, PSY, CR, VR, OSC, EXPMA, WVAD, DMA, ZLJC, HMOL;
  LineCalc RSI, NPR;
};
const SelCalculators& RealSelCalculators();

// Types 124-126 treat a P4 of 0 as 1 and keep 1 in the chosen condition; the
// run makes that change on its copy once before the workers start, and the
// dialog on its chosen list (NormaliseChosenP4) before it starts a run.
// Returns whether the condition changed.
bool NormaliseSelP4(store::CondRec& cond);
int NormaliseChosenP4(ChosenList& chosen);

// Part one: KD, RSI, Williams %R, MACD, SAR, BOLL, BIAS, CCI and DMI.
bool SelTestKdLevel(SelContext& c, std::int16_t P4, std::int16_t P1, std::int16_t P5, std::uint8_t O1);
bool SelTestKdCross(SelContext& c, std::int16_t P4, std::int16_t P1, std::int16_t P2);
bool SelTestRsiLevel(SelContext& c, std::int16_t P4, std::int16_t P1, std::int16_t P5, std::uint8_t O1);
bool SelTestRsiCross(SelContext& c, std::int16_t P4, std::int16_t P1, std::int16_t P2, std::uint8_t O1);
bool SelTestWrLevel(SelContext& c, std::int16_t P4, std::int16_t P1, std::int16_t P5, std::uint8_t O1);
bool SelTestWrCross(SelContext& c, std::int16_t P4, std::int16_t P1, std::int16_t P2, std::uint8_t O1);
bool SelTestMacd(SelContext& c, std::int16_t P4, std::int16_t P1, std::int16_t P2, std::int16_t P3, std::uint8_t O1);
bool SelTestMacdBarTurn(SelContext& c, std::int16_t P4, std::int16_t P1, std::int16_t P2, std::int16_t P3,
                        std::uint8_t O1);
bool SelTestSar(SelContext& c, std::int16_t P4, std::int16_t P1, std::int16_t P2, std::uint8_t O1);
bool SelTestBollMid(SelContext& c, std::int16_t P4, std::int16_t P1, std::uint8_t O1);
bool SelTestBollLower(SelContext& c, std::int16_t P4, std::int16_t P1, std::uint8_t O1);
bool SelTestBollWidth(SelContext& c, std::int16_t P4, std::int16_t P1, std::uint8_t O1);
bool SelTestBias(SelContext& c, std::int16_t P4, std::int16_t P1, std::uint8_t O1);
// The window is widened to 3 x P1 + P2 bars before the last when short; the
// CCI P2 bars before the last is judged.
bool SelTestCci(SelContext& c, std::int16_t P2, std::int16_t P4, std::int16_t P1, std::uint8_t O1);
bool SelTestDmiDi(SelContext& c, std::int16_t P4, std::int16_t P1, std::uint8_t O1);
bool SelTestDmiAdx(SelContext& c, std::int16_t P4, std::int16_t P1, std::uint8_t O1);

// NPR levels and crosses, volume ratios, volume new lows and highs, and the
// KD, RSI and BIAS turns.  The ratios scale today's bar by 240 / the minutes
// traded (SelContext::DataDate, ElapsedMinutes); a ratio that cannot be formed
// fails.
bool SelTestNprLevel(SelContext& c, std::int16_t P4, std::int16_t P1, std::int16_t P5, std::uint8_t O1);
bool SelTestNprCross(SelContext& c, std::int16_t P4, std::int16_t P1, std::int16_t P2, std::uint8_t O1);
bool SelTestVolRatio(SelContext& c, std::int16_t P2, std::int16_t P5, std::uint8_t O1);
bool SelTestVolRatioN(SelContext& c, std::int16_t P4, std::int16_t P2, std::int16_t P5, std::uint8_t O1);
bool SelTestVolNewLow(SelContext& c, std::int16_t P2, std::int16_t P4);
bool SelTestVolNewHigh(SelContext& c, std::int16_t P2, std::int16_t P4);
bool SelTestKdTurn(SelContext& c, std::int16_t P1, std::int16_t P4, std::uint8_t O1);
bool SelTestRsiTurn(SelContext& c, std::int16_t P1, std::int16_t P4, std::uint8_t O1);
bool SelTestBiasTurn(SelContext& c, std::int16_t P1, std::int16_t P4, std::uint8_t O1);

// Part two: PSY, OBV, CR, VR, OSC, EXPMA, WVAD, DMA, main force, dark horse.
bool SelTestPsy(SelContext& c, std::int16_t P4, std::int16_t P1, std::int16_t P5, std::uint8_t O1);
// OBV over the P4 bars ending P2 before the last (P4 = 0: since listing, for
// this security only; the condition keeps its 0).
bool SelTestObvHighLow(SelContext& c, std::int16_t P2, std::int16_t P4, std::uint8_t O1);
bool SelTestCr(SelContext& c, std::int16_t P4, std::int16_t P1, std::int16_t P5, std::uint8_t O1);
bool SelTestVr(SelContext& c, std::int16_t P4, std::int16_t P1, std::int16_t P5, std::uint8_t O1);
bool SelTestOsc(SelContext& c, std::int16_t P4, std::int16_t P1, std::int16_t P5, std::uint8_t O1);
// The close crossing the P1-bar EXPMA, judged P5 bars before the last.
bool SelTestExpma(SelContext& c, std::int16_t P4, std::int16_t P1, std::int16_t P5, std::uint8_t O1);
bool SelTestExpmaCross(SelContext& c, std::int16_t P4, std::int16_t P1, std::int16_t P2, std::uint8_t O1);
bool SelTestWvad(SelContext& c, std::int16_t P4, std::int16_t P1, std::uint8_t O1);
bool SelTestDma(SelContext& c, std::int16_t P4, std::int16_t P1, std::int16_t P2, std::uint8_t O1);
// The white line crossing both averages (each at some bar of the P4).
bool SelTestMainFlow(SelContext& c, std::int16_t P4, std::int16_t P1, std::int16_t P2, std::uint8_t O1);
// The close crossing HM1 (P1 = 1) or HM2.
bool SelTestDarkHorse(SelContext& c, std::int16_t P4, std::int16_t P1, std::uint8_t O1);
bool SelTestDarkHorse2(SelContext& c, std::int16_t P4, std::uint8_t O1);

}  // namespace velmo::selection
