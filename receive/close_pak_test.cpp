/*
 * Checks the panel step in layers: the ranking against hand-worked places and against the slow
 * naivePlaces on random strengths, the conversion of one quote into a record, and then the files
 * that ClosePak leaves in a harness folder. The file tests read the result back through
 * readOnlyRecord and build on the layers below, using ClosePakRecord itself for an expected value.
 */
#include <gtest/gtest.h>

#include <random>

#include "receive/close_day.h"
#include "receive/day_test_fixture.h"
#include "store/sorts.h"

namespace velmo::receive {
namespace close_pak_test {
namespace {

using testing_support::DayHarness;

constexpr std::int32_t kDate = DayHarness::kDay;

// The places as the rule states them, one walk of the sorted list per
// security: a deliberately plain reference for StrengthPlaces.
std::vector<std::int32_t> naivePlaces(const store::Market& m) {
  const int n = m.QuoteCount;
  std::vector<std::int16_t> index(static_cast<std::size_t>(n) + 1);
  std::vector<float> key(static_cast<std::size_t>(n) + 1);
  for (int i = 1; i <= n; ++i) {
    index[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i);
    key[static_cast<std::size_t>(i)] = static_cast<float>(m.QuoteTable[i].Strength);
  }
  // The same sort on the same input as in StrengthPlaces, so ties fall in the same order on both
  // sides; the comparison tests the counting, not the sort.
  store::SortByValue(index, key, n);
  std::vector<std::int32_t> place(static_cast<std::size_t>(n) + 1, 0);
  for (int i = 1; i <= n; ++i) {
    const store::QuoteRec& me = m.QuoteTable[i];
    int count = 0;
    bool fromMe = false;
    for (int p = 1; p <= n; ++p) {
      const int row = index[static_cast<std::size_t>(p)];
      const bool same = m.QuoteTable[row].MarketCode == me.MarketCode;
      const float k = key[static_cast<std::size_t>(p)];
      // A non-negative strength counts its market's entries from the top down to and including its
      // own row. A negative one starts counting at its own row and goes on to the end, so the
      // weakest gets 1.
      if (me.Strength >= 0) {
        if (k >= 0 && same) ++count;
        if (row == i) break;
      } else {
        if (row == i) fromMe = true;
        if (fromMe && k < 0 && same) ++count;
      }
    }
    place[static_cast<std::size_t>(i)] = count;
  }
  return place;
}

TEST(StrengthPlaces, CountFromTheStrongestOrTheWeakestOfTheMarket) {
  DayHarness h;
  const int a = h.AddRow(600001, store::MarketCode::kShA, "甲", 1000);
  const int b = h.AddRow(600002, store::MarketCode::kShA, "乙", 1000);
  const int c = h.AddRow(600003, store::MarketCode::kShA, "丙", 1000);
  const int d = h.AddRow(600004, store::MarketCode::kShA, "丁", 1000);
  // Levels whatever strengths the harness rows came with, so that only the values set below decide
  // the places.
  for (int row = 1; row <= h.market.QuoteCount; ++row) h.Row(row).Strength = 0;
  h.Row(h.rowSh).Strength = 0;
  h.Row(a).Strength = 50, h.Row(b).Strength = 20, h.Row(c).Strength = -5, h.Row(d).Strength = -30;
  // Other markets and index rows in between never count.
  h.Row(h.rowSzA).Strength = 35;
  h.Row(1).Strength = 40;
  h.Row(h.rowShB).Strength = -10;
  const auto place = StrengthPlaces(h.market);
  // Sorted, this market's set strengths run 50, 20, 0, -5, -30. The first three count 1, 2, 3 from
  // the top; the two negatives count from the bottom, giving -30 place 1 and -5 place 2.
  EXPECT_EQ(place[static_cast<std::size_t>(a)], 1);
  EXPECT_EQ(place[static_cast<std::size_t>(b)], 2);
  EXPECT_EQ(place[static_cast<std::size_t>(c)], 2);
  EXPECT_EQ(place[static_cast<std::size_t>(d)], 1);
  EXPECT_EQ(place[static_cast<std::size_t>(h.rowSh)], 3);  // strength 0 counts from the top
  EXPECT_EQ(place[static_cast<std::size_t>(h.rowSzA)], 1);
  EXPECT_EQ(place[static_cast<std::size_t>(h.rowShB)], 1);
}

TEST(StrengthPlaces, OnePassEqualsTheWalkPerSecurity) {
  DayHarness h(400);
  // The fixed seed repeats the same strengths on each run, so a mismatch can be reproduced.
  std::mt19937 rng(7);
  const std::uint8_t markets[] = {17, 18, 33, 34, 19, 37};
  // The codes take turns, 50 rows each, so the per-market counters are interleaved throughout the
  // sorted list.
  for (int k = 0; k < 300; ++k)
    h.AddRow(100000 + k, markets[k % 6], "股", 1000);
  std::uniform_int_distribution<int> strength(-6, 6);  // many ties and zeros
  for (int row = 1; row <= h.market.QuoteCount; ++row) h.Row(row).Strength = strength(rng) * 10;
  EXPECT_EQ(StrengthPlaces(h.market), naivePlaces(h.market));
}

TEST(ClosePakRecord, TakesTheDaysPanelFigures) {
  store::QuoteRec q;
  q.Volume = 123400;
  q.Amount = 1234567.0f;
  // Inner and outer add up to the volume, and 53400 - 70000 gives the -16600 expected below.
  q.InnerVol = 70000;
  q.OuterVol = 53400;
  q.Strength = -12;
  q.TickCount = 2;
  q.BigTradeCount = 3;
  q.BigTradeVol = 50000;
  const store::PakRec r = ClosePakRecord(q, kDate, 7);
  EXPECT_EQ(r, (store::PakRec{kDate, 123400, -12, -16600, 2, 617284, 7, 3, 50000}));  // 617283.5 to even
  // Without trades there is nothing to divide by, and the average has to come out as 0.
  q.TickCount = 0;
  EXPECT_EQ(ClosePakRecord(q, kDate, 7).AmountPerTrade, 0);
}

// Returns the last record of the file, whatever the number before it. A file that cannot be read
// or holds no records gives a default record and a count of 0.
store::PakRec readOnlyRecord(const DayHarness& h, const char* code, std::size_t* count = nullptr) {
  auto d = store::ReadPakFile(h.temp.path(std::string("\\pak\\") + code + ".pak"));
  if (count) *count = d ? d->Records.size() : 0;
  return d && !d->Records.empty() ? d->Records.back() : store::PakRec{};
}

TEST(ClosePak, WritesARecordForEveryAOrBShareOnly) {
  DayHarness h;
  store::QuoteRec& idle = h.Row(h.rowShB);  // did not trade: still gets a record
  idle.Last = idle.Volume = idle.Strength = idle.TickCount = 0;
  idle.Amount = 0;
  const CloseStepReport rep = ClosePak(h.env);
  EXPECT_EQ(rep.Written, 4);
  EXPECT_EQ(rep.Failed, 0);
  for (const char* code : {"600000", "900901", "000001", "200002"}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(readOnlyRecord(h, code).Date, kDate);
  }
  // Strength 0 ranks with the non-negative entries, so even an idle share has a place: 1, as the
  // first of its market.
  EXPECT_EQ(readOnlyRecord(h, "900901"), (store::PakRec{kDate, 0, 0, 0, 0, 0, 1, 0, 0}));
  EXPECT_FALSE(h.temp.exists("\\pak\\010107.pak"));  // other Shanghai securities
  EXPECT_FALSE(h.temp.exists("\\pak\\300001.pak"));  // growth board
  EXPECT_FALSE(h.temp.exists("\\pak\\399001.pak"));  // indices
  EXPECT_EQ(h.progress.TextsOf(MsgLabel::cLabItem), std::vector<std::string>{"正在进行盘口数据处理"});
}

TEST(ClosePak, AppendsOverwritesTodayAndLeavesANewerFile) {
  // Every figure is 1, a filler that is easy to tell from the record built from the harness quote.
  auto file = [](std::vector<std::int32_t> dates) {
    std::vector<store::PakRec> recs;
    for (std::int32_t d : dates) recs.push_back(store::PakRec{d, 1, 1, 1, 1, 1, 1, 1, 1});
    return recs;
  };
  struct Case {
    const char* name;
    std::vector<store::PakRec> before;
    std::size_t wantCount;
    bool wantToday;  // the last record is today's new one
  } cases[] = {
      {"appended", file({20261125, 20261126}), 3, true},
      {"today overwritten", file({20261126, kDate}), 2, true},
      {"newer last record: unchanged", file({20261126, 20261130}), 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh harness for each case, so no file is carried over from the one before.
    DayHarness h;
    ASSERT_TRUE(store::WritePakFile(*h.temp.root().ResolveForWrite("\\pak\\600000.pak"), c.before).ok());
    // The raw bytes are kept because a newer file must come through untouched, which equal record
    // counts alone would not show.
    const auto before = h.temp.read("\\pak\\600000.pak");
    ClosePak(h.env);
    std::size_t count = 0;
    const store::PakRec last = readOnlyRecord(h, "600000", &count);
    EXPECT_EQ(count, c.wantCount);
    if (c.wantToday) {
      // The expected record comes from the production conversion, so this checks which record ends
      // up last, not its figures.
      EXPECT_EQ(last, ClosePakRecord(h.Row(h.rowSh), kDate, 1));
    } else {
      EXPECT_EQ(h.temp.read("\\pak\\600000.pak"), before);
    }
  }
}

}  // namespace
}  // namespace close_pak_test
}  // namespace velmo::receive
