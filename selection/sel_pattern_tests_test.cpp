/*
 * Condition types 21 to 31 are checked from tables of cases, each naming a condition, a list of
 * bars and the expected verdict. RunCases hands them to Verdict one by one. Bars are listed oldest
 * first and numbered from 1, and the last is judged unless a case names another. For types 22 to
 * 31, P4 is the window length and P2 its distance from the judged bar, while type 21 uses P1 to P3
 * as run lengths and P4 as the distance.
 */
#include "selection/sel_pattern_tests.h"

#include <gtest/gtest.h>

#include <vector>

#include "selection/sel_test_fixture.h"

namespace velmo::selection {
namespace sel_pattern_tests_test {
namespace {

using namespace testing_support;
using store::BarRec;

const BarRec kYang = Candle(10.0f, 10.6f, 9.9f, 10.5f);
// Both shadows are 0.1 against a body of 0.5, too short for types 22 and 23, so this bar can fill
// a window without qualifying.
const BarRec kYin = Candle(10.5f, 10.6f, 9.9f, 10.0f);
// Both shadows are 0.6, above 5% of the close (0.5). The candle fails the shadow types only
// because a flat candle's shadows are taken as 0.
const BarRec kDoji = Candle(10.0f, 10.6f, 9.4f, 10.0f);

struct Case {
  const char* name;
  store::CondRec cond;
  std::vector<BarRec> bars;
  bool want;
  // An earlier judged bar leaves real bars after it, so a negative offset would find data there if
  // it were not refused.
  int lastBar = 0;  // 0: the last bar
};

void RunCases(const std::vector<Case>& cases) {
  for (const Case& k : cases) {
    // The options are cast to int because a stream prints an 8-bit value as a character.
    SCOPED_TRACE(testing::Message() << k.name << ": type " << k.cond.Type << " P " << k.cond.P[0] << ','
                                    << k.cond.P[1] << ',' << k.cond.P[2] << ',' << k.cond.P[3] << ','
                                    << k.cond.P[4] << " O " << int(k.cond.Options[0]) << ','
                                    << int(k.cond.Options[1]) << ',' << int(k.cond.Options[2]) << " bars "
                                    << k.bars.size() << " last " << k.lastBar);
    EXPECT_EQ(Verdict(k.cond, k.bars, k.lastBar), k.want);
  }
}

// Only 1 means yang. The 2 stands for yin here, but any other value does the same, as the case
// with options of 0 shows.
constexpr std::uint8_t kYangKind = 1, kYinKind = 2;

TEST(SelPatternTests, CandleRuns) {
  // Cond(21, {P1, P2, P3, P4}, {O1, O2, O3}): oldest run P1 of O1, then P2 of
  // O2, the newest P3 of O3 ending P4 bars before the judged bar.
  const std::array<std::uint8_t, 3> yangYinYang{kYangKind, kYinKind, kYangKind};
  // Runs are matched from the newest back. With four bars and runs of 1, 1, 1, bars 4, 3 and 2 are
  // read and bar 1 is ignored. In the last case the run of -1 moves the next run's end from bar 3
  // to bar 4. Bars 4 and 3 would fit as yin and yang, so only the check against the judged bar
  // makes it fail.
  RunCases({
      {"no runs", Cond(21, {0, 0, 0, 0, 0}, yangYinYang), {kYang, kYin, kYang}, false},
      {"yang, yin, yang", Cond(21, {1, 1, 1, 0, 0}, yangYinYang), {kYin, kYang, kYin, kYang}, true},
      {"out of order", Cond(21, {1, 1, 1, 0, 0}, yangYinYang), {kYang, kYang, kYin}, false},
      {"a doji fits neither", Cond(21, {1, 1, 1, 0, 0}, yangYinYang), {kYang, kDoji, kYang}, false},
      {"two yin, no middle, three yang", Cond(21, {2, 0, 3, 0, 0}, {kYinKind, kYangKind, kYangKind}),
       {kYin, kYin, kYang, kYang, kYang}, true},
      {"the same one bar later", Cond(21, {2, 0, 3, 0, 0}, {kYinKind, kYangKind, kYangKind}),
       {kYin, kYang, kYang, kYang, kYang}, false},
      {"P4 1 leaves the last bar out", Cond(21, {1, 1, 1, 1, 0}, yangYinYang), {kYang, kYin, kYang, kDoji}, true},
      {"too few bars", Cond(21, {1, 1, 1, 1, 0}, yangYinYang), {kYin, kYang, kDoji}, false},
      {"an option of 0 asks for yin", Cond(21, {0, 0, 2, 0, 0}, {0, 0, 0}), {kYang, kYin, kYin}, true},
      // The judged bar is 3 (a history run); an offset of -1 would read bar 4.
      {"a negative offset fails", Cond(21, {1, 1, 1, -1, 0}, yangYinYang), {kYang, kYang, kYin, kYang}, false, 3},
      {"a negative run pushes the next past the judged bar", Cond(21, {1, 1, -1, 0, 0}, yangYinYang),
       {kYin, kYang, kYang, kYin}, false, 3},
  });
}

TEST(SelPatternTests, LongShadows) {
  // The second candle has a shadow of 0.2, under both 2.5 times its body (1.0) and 5% of its close
  // (0.52). Raising the high to 11.0 gives 0.6, which passes on the 5% rule alone. In the
  // negative-offset case bar 2 would qualify, but bar 1 is judged.
  RunCases({
      // U 0.50 > 2.5 B = 0.25 and > 0.015 C = 0.1515, below 0.05 C = 0.505.
      {"a long shadow over a short body", Cond(22, {0, 0, 0, 1, 0}), {Candle(10.0f, 10.6f, 10.0f, 10.1f)}, true},
      {"a shadow short against the body", Cond(22, {0, 0, 0, 1, 0}), {Candle(10.0f, 10.6f, 10.0f, 10.4f)}, false},
      {"a shadow above 5% of the close", Cond(22, {0, 0, 0, 1, 0}), {Candle(10.0f, 11.0f, 10.0f, 10.4f)}, true},
      {"a doji never qualifies", Cond(22, {0, 0, 0, 1, 0}), {kDoji}, false},
      {"a doji never qualifies below", Cond(23, {0, 0, 0, 1, 0}), {kDoji}, false},
      {"yin with a long lower shadow", Cond(23, {0, 0, 0, 1, 0}), {Candle(10.1f, 10.1f, 9.5f, 10.0f)}, true},
      {"no long upper shadow there", Cond(22, {0, 0, 0, 1, 0}), {Candle(10.1f, 10.1f, 9.5f, 10.0f)}, false},
      {"the window ends P2 bars before", Cond(22, {0, 1, 0, 1, 0}), {kYin, Candle(10.0f, 11.0f, 10.0f, 10.4f)},
       false},
      {"a window of two reaches it", Cond(22, {0, 0, 0, 2, 0}), {Candle(10.0f, 11.0f, 10.0f, 10.4f), kYin}, true},
      {"P4 0", Cond(22, {0, 0, 0, 0, 0}), {Candle(10.0f, 11.0f, 10.0f, 10.4f)}, false},
      {"too few bars", Cond(22, {0, 1, 0, 2, 0}), {kYin, Candle(10.0f, 11.0f, 10.0f, 10.4f)}, false},
      {"a negative offset fails", Cond(22, {0, -1, 0, 1, 0}), {kYin, Candle(10.0f, 11.0f, 10.0f, 10.4f)}, false,
       1},
  });
}

TEST(SelPatternTests, CloseAgainstTheMiddle) {
  // A range of 9.5 to 11.0 has its middle at 10.25, above the close of 10.0; a range of 9.0 to
  // 10.5 has it at 9.75, below. The flat candle is accepted by both types, so the middle alone
  // decides there.
  RunCases({
      {"a flat bar below its middle", Cond(24, {0, 0, 0, 1, 0}), {Candle(10.0f, 11.0f, 9.5f, 10.0f)}, true},
      {"a yang bar below its middle", Cond(24, {0, 0, 0, 1, 0}), {Candle(9.6f, 11.0f, 9.5f, 10.0f)}, true},
      {"a yin bar is not yang", Cond(24, {0, 0, 0, 1, 0}), {Candle(10.2f, 11.0f, 9.5f, 10.0f)}, false},
      {"a flat bar above its middle", Cond(25, {0, 0, 0, 1, 0}), {Candle(10.0f, 10.5f, 9.0f, 10.0f)}, true},
      {"not below it", Cond(24, {0, 0, 0, 1, 0}), {Candle(10.0f, 10.5f, 9.0f, 10.0f)}, false},
      {"a negative offset fails", Cond(25, {0, -1, 0, 1, 0}), {kYin, Candle(10.0f, 10.5f, 9.0f, 10.0f)}, false, 1},
  });
}

TEST(SelPatternTests, CountsOfCandlesAndMoves) {
  // Three yang, three yin and four flat candles: the tie separates "more than the other kind" (P5
  // 0) from "at least P5".
  const std::vector<BarRec> mixed = {kYang, kYin, kDoji, kYang, kYin, kDoji, kYang, kYin, kDoji, kDoji};
  // With P2 2 the window is bars 1 to 4, one yang against three yin. Types 28 and 29 accept one
  // bar fewer than 26 and 27: three closes allow P4 4, whose window starts at bar 0, and bars 2
  // and 3 still give two rises. P4 5 is refused.
  RunCases({
      {"3 yang, 3 yin: not more yang", Cond(26, {0, 0, 0, 10, 0}), mixed, false},
      {"3 yang, at least 3", Cond(26, {0, 0, 0, 10, 3}), mixed, true},
      {"3 yang, not 4", Cond(26, {0, 0, 0, 10, 4}), mixed, false},
      {"3 yin, not more yin", Cond(27, {0, 0, 0, 10, 0}), mixed, false},
      {"3 yin, at least 3", Cond(27, {0, 0, 0, 10, 3}), mixed, true},
      {"more yang in the last four", Cond(26, {0, 0, 0, 4, 0}), {kYin, kYang, kYin, kYang, kYang, kYang}, true},
      {"the window P2 before", Cond(26, {0, 2, 0, 4, 0}), {kYin, kYang, kYin, kYin, kYang, kYang}, false},
      {"more bars than there are", Cond(26, {0, 0, 0, 7, 0}), {kYang, kYang, kYang, kYang, kYang, kYang}, false},
      // Bars 1..3 with P4 3: bar 1 has no bar before it and counts neither.
      {"rises: bar 1 counts neither", Cond(28, {0, 0, 0, 3, 3}), Closes({10, 11, 12}), false},
      {"rises: two of them", Cond(28, {0, 0, 0, 3, 2}), Closes({10, 11, 12}), true},
      {"one bar lower than the candle count", Cond(28, {0, 0, 0, 4, 0}), Closes({10, 11, 12}), true},
      {"and no lower", Cond(28, {0, 0, 0, 5, 0}), Closes({10, 11, 12}), false},
      {"falls more than rises", Cond(29, {0, 0, 0, 4, 0}), Closes({12, 11, 12, 10, 9}), true},
      {"not rises", Cond(28, {0, 0, 0, 4, 0}), Closes({12, 11, 12, 10, 9}), false},
      {"equal closes count neither", Cond(29, {0, 0, 0, 3, 1}), Closes({10, 10, 10, 10}), false},
      {"a negative offset fails", Cond(28, {0, -1, 0, 2, 0}), Closes({10, 11, 12, 13}), false, 2},
  });
}

TEST(SelPatternTests, NewHighsAndLows) {
  // P4 counts the tested bar itself, so P4 2 compares one earlier close and P4 1 is refused.
  // Closes 20, 10, 11 pass with P4 2, since 11 is above 10, and fail with P4 3, which reaches the
  // 20. In the last case 20 would be a new high over 6, but it lies after the judged bar 2.
  RunCases({
      {"P4 1", Cond(30, {0, 0, 0, 1, 0}), Closes({10, 11}), false},
      {"P4 2 compares the bar before only", Cond(30, {0, 0, 0, 2, 0}), Closes({20, 10, 11}), true},
      {"P4 3 reaches the higher one", Cond(30, {0, 0, 0, 3, 0}), Closes({20, 10, 11}), false},
      {"an equal earlier high", Cond(30, {0, 0, 0, 3, 0}), Closes({12, 11, 12}), true},
      {"a new low", Cond(31, {0, 0, 0, 2, 0}), Closes({10, 12, 11}), true},
      {"not a new low", Cond(31, {0, 0, 0, 3, 0}), Closes({10, 12, 11}), false},
      {"the close P2 bars before", Cond(30, {0, 1, 0, 2, 0}), Closes({5, 20, 10}), true},
      {"a window down to bar 0 skips it", Cond(30, {0, 0, 0, 4, 0}), Closes({9, 8, 10}), true},
      {"too few bars", Cond(30, {0, 0, 0, 5, 0}), Closes({9, 8, 10}), false},
      {"a negative offset fails", Cond(30, {0, -1, 0, 2, 0}), Closes({5, 6, 20}), false, 2},
  });
}

}  // namespace
}  // namespace sel_pattern_tests_test
}  // namespace velmo::selection
