/*
 * Checks the window's texts and date rules on tables built in memory, so no file or live quote is
 * involved. Table gives day d a change of d hands, which makes a statistics total show which days
 * were summed, while Rec fills one record for the row texts. The expected strings are compared
 * whole, so spacing and units are part of what is tested.
 */
#include "ticks/pak_window.h"

#include <gtest/gtest.h>

#include <vector>

#include "ticks/pak_test_fixture.h"

namespace velmo::ticks {
namespace pak_window_test {
namespace {

// Days 1..n of a month, day d with a position change of d hands.
PakTable Table(int days) {
  std::vector<store::PakRec> recs(static_cast<std::size_t>(days));
  for (int n = 1; n <= days; ++n) {
    // Gives real dates only while n stays within the month, so the tests keep to a few days.
    recs[static_cast<std::size_t>(n - 1)].Date = 20031100 + n;
    // PakStatistics divides by 100, so this counts as n hands.
    recs[static_cast<std::size_t>(n - 1)].OuterMinusInner = 100 * n;
  }
  return testing_support::PakTableOf(recs);
}

// The fixed date gives the row texts one common beginning; a case leaves at 0 the figures its mode
// does not show.
store::PakRec Rec(std::int32_t strength, std::int16_t rank, std::int32_t change, std::int16_t big) {
  store::PakRec r;
  r.Date = 20031127;
  r.Strength = strength;
  r.StrengthPlace = rank;
  r.OuterMinusInner = change;
  r.BigTradeCount = big;
  return r;
}

// Ranks 16 and 17, and 96 and 97, lie on either side of a grade limit, and a strength of 0 has to
// read as long.
TEST(PakRowText, EachModesRow) {
  struct Case {
    store::PakRec rec;
    int mode;
    const char* text;
  } cases[] = {
      {Rec(5, 16, 0, 0), kPakStrength, "20031127  多方特强    第16"},
      {Rec(0, 17, 0, 0), kPakStrength, "20031127  多方较强    第17"},
      {Rec(-1, 96, 0, 0), kPakStrength, "20031127  空方略空    第96"},
      {Rec(-1, 97, 0, 0), kPakStrength, "20031127  空方一般    第97"},
      {Rec(0, 0, 1234, 0), kPakPositions, "20031127  增仓    1234股"},
      {Rec(0, 0, -56, 0), kPakPositions, "20031127  减仓    -56股"},
      {Rec(0, 0, 0, 0), kPakPositions, "20031127  ----    "},
      {Rec(0, 0, 0, 7), kPakBigTrades, "20031127  大手笔共7笔"},
      {Rec(0, 0, 0, 0), kPakBigTrades, "20031127  大手笔共0笔"},
  };
  for (const Case& c : cases) EXPECT_EQ(PakRowText(c.rec, c.mode), c.text);
  EXPECT_EQ(PakColumnHeads(kPakPositions).Label3, "增仓减仓");
  EXPECT_EQ(PakColumnHeads(kPakBigTrades).Label5, "");
}

TEST(PakListRows, NewestFirstDownToTheStartDate) {
  const PakTable t = Table(5);
  const std::vector<std::string> rows = PakListRows(t, kPakBigTrades, 20031103);
  EXPECT_EQ(rows, (std::vector<std::string>{"20031105  大手笔共0笔", "20031104  大手笔共0笔", "20031103  大手笔共0笔"}));
  // The newest day is already before this start, so the walk ends at once.
  EXPECT_TRUE(PakListRows(t, kPakStrength, 20031106).empty());
  EXPECT_TRUE(PakListRows(PakTable{}, kPakStrength, 0).empty());
}

TEST(PakTypedStartDate, FirstBarAtOrBeforeTypedLaterOnesIgnored) {
  EXPECT_EQ(PakTypedStartDate(20030101, 20030601, 20031127), 20030601);
  EXPECT_EQ(PakTypedStartDate(20030601, 20030601, 20031127), 20030601);
  EXPECT_EQ(PakTypedStartDate(20030901, 20030601, 20031127), 20030901);
  // A typed date equal to the last visible bar's is refused, as it has to be earlier.
  EXPECT_EQ(PakTypedStartDate(20031127, 20030601, 20031127), std::nullopt);
}

// All ten days add up to 55, and days 3 and 4 to 7, with the later days passed over. 499 is the
// highest number still read as a count; it exceeds the ten records, so the sum starts at entry 1.
TEST(PakStatistics, OverACountADateAndBadRanges) {
  const PakTable ten = Table(10);
  struct Case {
    const PakTable* t;
    std::int32_t s, e;
    const char* lab;
    const char* txt1;
    const char* txt2;
  } cases[] = {
      // A count of 5 sums the newest five days, 6..10.
      {&ten, 5, 0, "40手，增仓", "20031106", "20031110"},
      {&ten, 20031103, 20031104, "7手，增仓", "20031103", "20031104"},
      {&ten, 0, 0, "55手，增仓", "20031101", "20031110"},  // 60 records back: entry 1
      {&ten, -7, 0, "10手，增仓", "20031110", "20031110"},  // a negative count: the newest day
      {&ten, 499, 0, "55手，增仓", "20031101", "20031110"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.s);
    const PakStatisticsResult r = PakStatistics(*c.t, c.s, c.e);
    EXPECT_EQ(r.clLab, c.lab);
    EXPECT_TRUE(r.BoxesSet);
    EXPECT_EQ(r.clTxt1, c.txt1);
    EXPECT_EQ(r.clTxt2, c.txt2);
  }
  const PakTable three = Table(3);
  // Five days asked of three records: the sum starts at entry 1 and gives 1 + 2 + 3.
  EXPECT_EQ(PakStatistics(three, 5, 0).clLab, "6手，增仓");
  // Both dates come from the zero record, so the end is not before the start and no date error is
  // reported.
  const PakStatisticsResult empty = PakStatistics(PakTable{}, 0, 0);
  EXPECT_EQ(empty.clLab, "0手，平仓");
  EXPECT_EQ(empty.clTxt1, "00000000");
  EXPECT_EQ(empty.clTxt2, "00000000");
  const PakStatisticsResult wrong = PakStatistics(ten, 20031105, 20031104);
  EXPECT_EQ(wrong.clLab, "日期输入错误");
  EXPECT_FALSE(wrong.BoxesSet);
}

}  // namespace
}  // namespace pak_window_test
}  // namespace velmo::ticks
