/*
 * Checks the sort keys and the header clicks of the quote table. The first two tests call SortKey
 * on hand-built records, one with usable values and one with divisors that must be guarded. The
 * others click through HqLab_Click on SortFixture, whose three shares and preset column slots give
 * known orders, and compare the shown list, direction flags, row keys and redraw count.
 */
#include "quotes/header_sort.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "quotes/column_catalogue.h"
#include "quotes/display_list.h"
#include "quotes/quotes_test_fixture.h"

namespace velmo::quotes {
namespace header_sort_test {
namespace {

using testing_support::Shown;
using testing_support::CountingHooks;
using testing_support::SmallMarket;

// Positions 1..n of ShownList.
// A Shanghai A share with every field the keys read set to a distinct value.
store::QuoteRec FullRecord() {
  store::QuoteRec r = testing_support::Security(600123, store::MarketCode::kShA, "测试");
  r.PrevClose = 10000;
  r.Open = 0;  // nothing received: the cell is blank, the key is the stored 0
  r.Last = 10500;
  r.CurVol = 12;
  r.BidVol = {11, 21, 31, 0, 0};
  r.AskVol = {12, 22, 32, 0, 0};
  r.Volume = 250000;
  r.Amount = 2600000.0f;
  r.InnerVol = 100000;
  r.OuterVol = 150000;
  r.Strength = -7;
  r.TickCount = 40;
  r.FloatShares = 5000;
  r.Eps = 250;
  r.YestVolume = 500000;
  r.AvgVolume5 = 1000000;
  return r;
}

TEST(HeaderSort, KeysFollowTheKeyTableOfEveryFieldCode) {
  store::Market m;
  // Half of the 240 minutes, so the volume ratios double: field 27 is 250000 / 500000 * 240 / 120
  // = 1, and field 28 is 0.5.
  m.ElapsedMinutes = 120;
  // Entry 0 stays unused, since the finance scan starts at 1; four elements hold entries 1..3.
  m.FinanceTable.resize(4);
  // The first entry of the security has net assets 0, the second 250.
  m.FinanceTable[1] = {600123, store::MarketCode::kShA, 5000, 8000, 0, 0};
  // Fields 41 and 43 stop at entry 1 and give 0 and 8000, while field 42 passes over its zero net
  // assets and divides by this 250: 10500 / 250 / 10 = 4.2.
  m.FinanceTable[2] = {600123, store::MarketCode::kShA, 5000, 9000, 0, 250};
  m.FinanceTable[3] = {600123, store::MarketCode::kSzA, 1, 1, 0, 999};  // other market
  m.FinanceCount = 3;
  ViewState v;
  const store::QuoteRec r = FullRecord();
  // Expected keys by field code, written as formulas where the key is computed. Field 4 is (10500
  // - 10000) / 10000 = 0.05, field 26 is 250000 / 100 / 5000 = 0.5, and field 31 is outer less
  // inner volume, 150000 - 100000 = 50000.
  struct Case {
    int field;
    double key;
  } cases[] = {
      {0, 600123},       {1, 10000},          {2, 0},         {3, 10500},      {4, 0.05},
      {5, 12},           {9, 11},             {15, 21},       {19, 31},        {11, 12},
      {17, 22},          {21, 32},            {12, 250000},   {13, 2600000},   {22, 100000},
      {23, 150000},      {26, 250000 / 100.0 / 5000},         {27, 250000.0 / 500000 * 240 / 120},
      {28, 250000.0 / 1000000 * 240 / 120},   {29, 10500.0 / 250},               {30, -7},
      {31, 50000},       {32, 2600000.0 / 40}, {33, 40},      {34, 250000.0 / 40 / (5000 / 1000.0 + 10) / 10},
      {38, 5000},        {39, 10.5 * 5000},   {40, 250},      {41, 0},         {42, 10500.0 / 250 / 10},
      {43, 8000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    const std::optional<float> key = SortKey(m, v, r, c.field);
    ASSERT_TRUE(key.has_value());
    EXPECT_FLOAT_EQ(*key, static_cast<float>(c.key));
  }
  // The thirteen codes without a key, then the first code past the range and one below it.
  for (int field : {6, 7, 8, 10, 14, 16, 18, 20, 24, 25, 35, 36, 37, 44, -1}) {
    SCOPED_TRACE(field);
    EXPECT_FALSE(SortKey(m, v, r, field).has_value());
  }
}

TEST(HeaderSort, GuardedDivisorsGiveZero) {
  store::Market m;
  // SortKey leaves the clamping of the elapsed minutes to its caller, so a valid value is set
  // here.
  m.ElapsedMinutes = 1;
  ViewState v;
  store::QuoteRec r = testing_support::Security(1, store::MarketCode::kSzA, "零");
  r.PrevClose = 0;
  r.Last = 5000;
  r.Volume = 1000;
  // Negative divisors, because a test for zero alone would let them through: the turnover would
  // become 1000 / 100 / -3, about -3.33, instead of 0.
  r.FloatShares = -3;
  r.TickCount = -1;
  r.Eps = 0;
  for (int field : {4, 26, 27, 28, 29, 32, 33, 34, 41, 42, 43}) {
    SCOPED_TRACE(field);
    EXPECT_EQ(SortKey(m, v, r, field), 0.0f);
  }
  // With a usable previous close, only the guard on the last price is left to give 0; without it
  // the key would be (0 - 10000) / 10000 = -1, a total loss.
  r.PrevClose = 10000;
  r.Last = 0;  // no trade yet: ties with an unchanged security under field 4
  EXPECT_EQ(SortKey(m, v, r, 4), 0.0f);
}

// Three Shanghai shares with last prices 10.00, 12.00, 8.00 and volumes that
// order them the other way round.
struct SortFixture {
  SmallMarket sm{3, 0};
  ViewState v;
  CountingHooks counts;
  QuoteViewHooks hooks = counts.hooks();
  SortFixture() {
    const int last[] = {10000, 12000, 8000};
    const int volume[] = {300, 100, 200};
    for (int i = 0; i < 3; ++i) {
      sm.m.QuoteTable[sm.shFirst + i].Last = last[i];
      sm.m.QuoteTable[sm.shFirst + i].Volume = volume[i];
    }
    v.VisibleRows = 30;
    // Lists the three shares at positions 1..3 in table order, the starting point for the orders
    // the tests expect.
    chgall(v, sm.m);
    sm.m.Settings.ColumnField[3] = Field::kLast;
    sm.m.Settings.ColumnField[4] = Field::kVolume;
    sm.m.Settings.ColumnField[5] = Field::kHigh;  // no key
  }
  int row(int i) const { return sm.shFirst + i; }
};

TEST(HeaderSort, FirstClickDescendingThenEachColumnAlternatesOnItsOwn) {
  SortFixture f;
  f.v.ShownTop = 0;
  f.v.SelectedRow = 2;
  const int a = f.row(0), b = f.row(1), c = f.row(2);

  // The flag goes from 0 to -1, so the keys 10000, 12000, 8000 are sorted descending: b, a, c.
  EXPECT_TRUE(HqLab_Click(f.v, f.sm.m, 3, f.hooks));
  EXPECT_EQ(Shown(f.v), (std::vector<int>{b, a, c}));
  EXPECT_EQ(f.v.SortDirection[Field::kLast], -1);
  EXPECT_FLOAT_EQ(f.v.RowKeys[1], 12000.0f);  // keys moved with their entries
  EXPECT_EQ(f.counts.hqdisp, 1);

  EXPECT_TRUE(HqLab_Click(f.v, f.sm.m, 3, f.hooks));
  EXPECT_EQ(Shown(f.v), (std::vector<int>{c, a, b}));
  EXPECT_EQ(f.v.SortDirection[Field::kLast], 0);

  // Another column starts with its own flag (descending), and the first one
  // then goes on with its own alternation (descending again).
  EXPECT_TRUE(HqLab_Click(f.v, f.sm.m, 4, f.hooks));
  // Volumes are 300, 100 and 200 for a, b and c, so descending order is a, c, b.
  EXPECT_EQ(Shown(f.v), (std::vector<int>{a, c, b}));
  EXPECT_TRUE(HqLab_Click(f.v, f.sm.m, 3, f.hooks));
  EXPECT_EQ(Shown(f.v), (std::vector<int>{b, a, c}));
  EXPECT_EQ(f.counts.hqdisp, 4);

  // The page keeps its position and its bar row.
  EXPECT_EQ(f.v.ShownTop, 0);
  EXPECT_EQ(f.v.SelectedRow, 2);
  EXPECT_EQ(f.v.ListKind, ListKind::kShA);
}

TEST(HeaderSort, ReportFlagIsReversedByTheNextClick) {
  SortFixture f;
  // The click turns -1 into 0, so the list comes out ascending: 8000, 10000, 12000.
  f.v.SortDirection[Field::kLast] = -1;  // a report ranked descending by it
  HqLab_Click(f.v, f.sm.m, 3, f.hooks);
  EXPECT_EQ(Shown(f.v), (std::vector<int>{f.row(2), f.row(0), f.row(1)}));
}

TEST(HeaderSort, ColumnWithoutKeyFlipsItsFlagAndChangesNothingShown) {
  SortFixture f;
  // A value none of the shares would produce as a key, so finding it again shows that the keys
  // were not refilled.
  f.v.RowKeys[1] = 0.5f;
  const std::vector<int> before = Shown(f.v);
  // An odd number of clicks leaves the flag at -1; after an even number it would be back at 0, as
  // if it had never flipped.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(HqLab_Click(f.v, f.sm.m, 5, f.hooks));
  EXPECT_EQ(Shown(f.v), before);
  EXPECT_EQ(f.v.RowKeys[1], 0.5f);
  EXPECT_EQ(f.v.SortDirection[Field::kHigh], -1);
  EXPECT_EQ(f.counts.hqdisp, 0);
}

TEST(HeaderSort, OutOfRangeFieldCodeWritesNothing) {
  // The nearest codes outside the flags' range 0..48, a larger one, and both ends of the 16-bit
  // range the setting can hold.
  for (int code : {-1, -32768, 49, 1000, 32767}) {
    SCOPED_TRACE(code);
    SortFixture f;
    f.sm.m.Settings.ColumnField[3] = static_cast<std::int16_t>(code);
    const auto flags = f.v.SortDirection;
    const std::vector<float> keys = f.v.RowKeys;
    const std::vector<int> before = Shown(f.v);
    EXPECT_FALSE(HqLab_Click(f.v, f.sm.m, 3, f.hooks));
    EXPECT_EQ(f.v.SortDirection, flags);
    EXPECT_EQ(f.v.RowKeys, keys);
    EXPECT_EQ(Shown(f.v), before);
    EXPECT_EQ(f.counts.hqdisp, 0);
  }
  // A slot outside the slots does nothing either.
  SortFixture f;
  const auto flags = f.v.SortDirection;
  EXPECT_FALSE(HqLab_Click(f.v, f.sm.m, 49, f.hooks));
  EXPECT_FALSE(HqLab_Click(f.v, f.sm.m, -1, f.hooks));
  EXPECT_EQ(f.v.SortDirection, flags);
}

TEST(HeaderSort, VolumeRatioClampsElapsedMinutesAndEmptyListIsRedrawn) {
  SortFixture f;
  // With nothing to sort the click still counts as done: it returns true and redraws.
  f.v.ShownCount = 0;
  f.sm.m.Settings.ColumnField[6] = Field::kYestVolRatio;
  f.sm.m.ElapsedMinutes = 0;
  EXPECT_TRUE(HqLab_Click(f.v, f.sm.m, 6, f.hooks));
  EXPECT_EQ(f.sm.m.ElapsedMinutes, 1);
  EXPECT_EQ(f.counts.hqdisp, 1);
  // The upper end of the clamp; the limited value is written back to the market, not just used for
  // the keys.
  f.sm.m.ElapsedMinutes = 300;
  HqLab_Click(f.v, f.sm.m, 6, f.hooks);
  EXPECT_EQ(f.sm.m.ElapsedMinutes, 240);
}

TEST(HeaderSort, EntryOutsideTheTableKeepsItsOldKey) {
  SortFixture f;
  f.v.ShownList[2] = 32000;  // no such row
  // This old key survives the refill and takes part in the sort: 11000 ranks above 10000 and 8000,
  // so the entry moves to position 1 and its key moves with it.
  f.v.RowKeys[2] = 11000.0f;
  HqLab_Click(f.v, f.sm.m, 3, f.hooks);
  EXPECT_EQ(Shown(f.v), (std::vector<int>{32000, f.row(0), f.row(2)}));
  EXPECT_FLOAT_EQ(f.v.RowKeys[1], 11000.0f);
  EXPECT_FLOAT_EQ(f.v.RowKeys[2], 10000.0f);
}

}  // namespace
}  // namespace header_sort_test
}  // namespace velmo::quotes
