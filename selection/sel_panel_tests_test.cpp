/*
 * The conditions are run through select1 on day bars dated 1, 2, 3 and so on, so a bar's number is
 * also its date. With 10 bars, a window of n days covers the dates 11 - n to 10, which lets each
 * case be checked by hand. The table-driven tests go through RunCases, which builds a new context
 * for each case. The last two tests set up the context themselves, one to switch the period and
 * one to load the records from disk with LoadSelPak.
 */
#include "selection/sel_panel_tests.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "selection/sel_test_fixture.h"
#include "store/quote_test_fixture.h"
#include "ticks/pak_test_fixture.h"

namespace velmo::selection {
namespace sel_panel_tests_test {
namespace {

using namespace testing_support;
using store::BarRec;
using store::PakRec;

// Day bars dated 1..n.
std::vector<BarRec> Days(int n) {
  std::vector<BarRec> out;
  // Only the date differs from bar to bar, because the panel tests read nothing else from a bar.
  for (int i = 1; i <= n; ++i) out.push_back(Candle(10, 10.5f, 9.5f, 10, 1000, i));
  return out;
}

// The defaults count for none of the six types: strength 0 is on neither side, place 0 is below
// the first place, a difference of 0 is neither added nor cut, and 0 big trades add nothing. A
// case therefore sets only the figures it is about.
PakRec Rec(std::int32_t date, std::int32_t strength = 0, std::int16_t place = 0, std::int32_t outerMinusInner = 0,
           std::int16_t big = 0) {
  PakRec r;
  r.Date = date;
  r.Strength = strength;
  r.StrengthPlace = place;
  r.OuterMinusInner = outerMinusInner;
  r.BigTradeCount = big;
  return r;
}

// Records of days from..to with the figures `make(day)`.
template <typename Make>
std::vector<PakRec> Recs(int from, int to, Make make) {
  std::vector<PakRec> out;
  for (int d = from; d <= to; ++d) out.push_back(make(d));
  return out;
}

// The default code 600001 lies just outside the fund range of market 17, and 10 bars make day 10
// the judged day. Only the cases about fund codes override them.
struct Case {
  const char* name;
  store::CondRec cond;
  std::vector<PakRec> recs;
  bool want;
  std::uint8_t market = 17;
  std::int32_t code = 600001;
  int bars = 10;
};

void RunCases(const std::vector<Case>& cases) {
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.name << ": type " << k.cond.Type << " P " << k.cond.P[0] << ','
                                    << k.cond.P[1] << ',' << k.cond.P[2] << ',' << k.cond.P[3] << ','
                                    << k.cond.P[4] << " records " << k.recs.size() << " market " << int(k.market)
                                    << " code " << k.code);
    store::QuoteRec q;
    q.MarketCode = k.market;
    q.Code = k.code;
    SelContext c;
    c.BeginSecurity(1, q);
    SetBars(c, Days(k.bars));
    // The table is put in after BeginSecurity, because starting a security makes the next load
    // read its records afresh.
    c.Pak = ticks::testing_support::PakTableOf(k.recs);
    c.PakLoaded = true;
    store::CondRec cond = k.cond;
    EXPECT_EQ(select1(c, cond, 0), k.want);
  }
}

TEST(SelPanelTests, StrengthRanks) {
  // Places 70 and 65 miss the bound of 64, so `places` has 8 qualifying days and `worse`, with 65
  // on day 4 and 70 on day 7, has 6. The required 7 lies between the two.
  const std::int16_t places[] = {3, 70, 12, 1, 64, 65, 20, 5, 9, 30};
  const std::int16_t worse[] = {3, 70, 12, 65, 64, 65, 70, 5, 9, 30};
  const auto ranked = [](const std::int16_t* p, std::int32_t strength) {
    return Recs(1, 10, [=](int d) { return Rec(d, strength, p[d - 1]); });
  };
  // In order: 10 days, at least 7 of them, placed 1 to 64.
  const store::CondRec bull = Cond(38, {10, 7, 64, 0, 0});
  const store::CondRec bear = Cond(39, {10, 7, 64, 0, 0});
  // The fund cases stand in pairs on either side of an edge, such as 180000 and 180001. In the
  // last case the ten records dated -9 to 0 satisfy the record count, so it is their date before
  // day 1 that fails them.
  RunCases({
      {"eight days placed 1..64", bull, ranked(places, 500), true},
      {"six days placed 1..64", bull, ranked(worse, 500), false},
      {"a count bound above the days", Cond(38, {10, 11, 64, 0, 0}), ranked(places, 500), false},
      {"a zero place bound", Cond(38, {10, 7, 0, 0, 0}), ranked(places, 500), false},
      {"a strength of 0 counts for neither", bull, ranked(places, 0), false},
      {"a Shanghai fund", bull, ranked(places, 500), false, 17, 599999},
      {"Shenzhen 180000 is judged", bull, ranked(places, 500), true, 33, 180000},
      {"a Shenzhen fund", bull, ranked(places, 500), false, 33, 180001},
      {"the weak side counts negative strengths", bear, ranked(places, -500), true},
      {"a positive strength is not weak", bear, ranked(places, 500), false},
      {"place 3 from the weakest, bound 3", Cond(39, {1, 1, 3, 0, 0}), {Rec(10, -500, 3)}, true},
      {"place 3 from the weakest, bound 2", Cond(39, {1, 1, 2, 0, 0}), {Rec(10, -500, 3)}, false},
      {"records older than the window", bull, Recs(-9, 0, [](int d) { return Rec(d, 500, 1); }), false},
  });
}

TEST(SelPanelTests, OuterAndInnerVolume) {
  // Days 6 to 10: three differences are at least 1, one is negative, and the 0 belongs to neither
  // side.
  const std::int32_t omi[] = {10, -5, 0, 7, 2};
  const auto five = Recs(6, 10, [&](int d) { return Rec(d, 0, 0, omi[d - 6]); });
  // Bar 7 is the window's first bar (P4 4): the record of day 6 lies before it.
  auto before = Recs(1, 10, [](int d) { return Rec(d, 0, 0, d == 6 || d >= 9 ? 1 : -1); });
  // In `before` the positive days are 6, 9 and 10. Four days back from 10 start at day 7, leaving
  // two; a bound of 3 would pass only if day 6 were counted. Eleven days would start at bar 0, and
  // six days fail against five records.
  RunCases({
      {"three of five added", Cond(40, {0, 0, 0, 5, 3}), five, true},
      {"not four", Cond(40, {0, 0, 0, 5, 4}), five, false},
      {"one of five cut", Cond(41, {0, 0, 0, 5, 1}), five, true},
      {"not two", Cond(41, {0, 0, 0, 5, 2}), five, false},
      {"a count bound above the days", Cond(40, {0, 0, 0, 5, 6}), five, false},
      {"fewer records than days", Cond(40, {0, 0, 0, 6, 1}), five, false},
      {"the record before bar s does not count", Cond(40, {0, 0, 0, 4, 3}), before, false},
      {"the days inside do", Cond(40, {0, 0, 0, 4, 2}), before, true},
      {"every record older than bar s", Cond(40, {0, 0, 0, 3, 1}),
       Recs(1, 7, [](int d) { return Rec(d, 0, 0, 5); }), false},
      {"the window before the first bar", Cond(40, {0, 0, 0, 11, 1}),
       Recs(1, 10, [](int d) { return Rec(d, 0, 0, 5); }), false},
      {"no records", Cond(40, {0, 0, 0, 1, 1}), {}, false},
  });
}

TEST(SelPanelTests, BigTrades) {
  const auto counts = [](std::vector<std::int16_t> big) {
    // The counts are aligned to the end, so the last one falls on day 10: three counts start at
    // day 8, four at day 7.
    const int from = 11 - static_cast<int>(big.size());
    return Recs(from, 10, [=](int d) { return Rec(d, 0, 0, 0, big[static_cast<std::size_t>(d - from)]); });
  };
  // In the gap case the dates still run from 8 to 10 although the newest record is day 9, whose 5
  // trades are enough. In the missing-day case five records meet the minimum of three, and days 8
  // and 10 give 1 + 1 = 2.
  RunCases({
      {"1 + 0 + 2 reaches 3", Cond(42, {0, 0, 0, 3, 3}), counts({1, 0, 2}), true},
      {"1 + 0 + 2 does not reach 4", Cond(42, {0, 0, 0, 3, 4}), counts({1, 0, 2}), false},
      {"a day of 4 is more than 3", Cond(140, {0, 0, 0, 3, 3}), counts({0, 4, 0}), true},
      {"a day of exactly 3 is not", Cond(140, {0, 0, 0, 3, 3}), counts({3, 3, 3}), false},
      {"a day before the window", Cond(140, {0, 0, 0, 3, 3}), counts({9, 0, 0, 0}), false},
      {"every record older than bar s", Cond(42, {0, 0, 0, 2, 1}), Recs(1, 8, [](int d) { return Rec(d, 0, 0, 0, 5); }),
       false},
      {"a gap: the window ends at the newest record", Cond(42, {0, 0, 0, 3, 5}),
       Recs(1, 9, [](int d) { return Rec(d, 0, 0, 0, d == 9 ? 5 : 0); }), true},
      {"a missing day inside", Cond(42, {0, 0, 0, 3, 2}),
       std::vector<PakRec>{Rec(5, 0, 0, 0, 0), Rec(6), Rec(7), Rec(8, 0, 0, 0, 1), Rec(10, 0, 0, 0, 1)}, true},
  });
}

TEST(SelPanelTests, RecordsOutOfOrderOrUndatedCountOnlyInside) {
  std::vector<PakRec> recs = Recs(1, 10, [](int d) { return Rec(d, 0, 0, 1); });
  std::swap(recs[8], recs[9]);  // ... 8, 10, 9
  recs[6].Date = 0;             // day 7 undated
  recs.push_back(Rec(20, 0, 0, 1));  // after the judged bar
  // The search skips the record of day 20 and ends at the one dated 9. Going back it takes 10 and
  // 8 and stops at the record dated 0, so three records count.
  RunCases({
      {"days 8, 10 and 9 of the last four", Cond(40, {0, 0, 0, 4, 3}), recs, true},
      {"the undated record is not day 7", Cond(40, {0, 0, 0, 4, 4}), recs, false},
  });
}

TEST(SelPanelTests, OtherPeriodsFail) {
  SelContext c;
  SetBars(c, Days(3));
  // Both periods hold the same bars, so the differing verdicts below can come only from the period
  // number.
  c.Periods[1] = c.Periods[0];
  c.Period = 1;
  c.Pak = ticks::testing_support::PakTableOf(Recs(1, 3, [](int d) { return Rec(d, 0, 0, 1); }));
  c.PakLoaded = true;
  store::CondRec cond = Cond(40, {0, 0, 0, 3, 1});
  EXPECT_FALSE(select1(c, cond, 0));
  c.Period = 0;
  EXPECT_TRUE(select1(c, cond, 0));
}

TEST(SelPanelTests, TheRecordsAreReadOncePerSecurityWithTodaysLiveRecord) {
  store::testing_support::TempRoot t;
  const std::vector<PakRec> stored = Recs(1, 4, [](int d) { return Rec(d, 0, 0, 1); });
  // The records are encoded back to back at multiples of kPakRecSize, with no header before them.
  std::vector<std::byte> bytes(stored.size() * store::kPakRecSize);
  for (std::size_t i = 0; i < stored.size(); ++i)
    store::encodePakRec(stored[i], std::span<std::byte, store::kPakRecSize>(bytes.data() + i * store::kPakRecSize,
                                                                            store::kPakRecSize));
  t.write("\\pak\\600001.pak", bytes);
  store::QuoteRec q;
  q.MarketCode = 17;
  q.Code = 600001;
  q.Last = 10000;
  // Outer volume above inner makes today's live record count as an added day for type 40.
  q.OuterVol = 900;
  q.InnerVol = 100;
  // The place is looked up by the security's number: security 1 gets 7, which the live record must
  // show.
  const std::vector<std::int32_t> places = {0, 7};
  SelDay day;
  day.Day.DataDate = 5;
  day.Day.DayClosed = 0;
  day.StrengthPlaces = &places;
  SelContext c;
  c.BeginSecurity(1, q);
  LoadSelPak(c, day, t.root());
  ASSERT_EQ(c.Pak.PakCount, 5);
  EXPECT_EQ(c.Pak.Entry(5).Date, 5);
  EXPECT_EQ(c.Pak.Entry(5).StrengthPlace, 7);
  SetBars(c, Days(5));
  // All five days are required, so the four stored records alone would not pass.
  store::CondRec cond = Cond(40, {0, 0, 0, 5, 5});
  EXPECT_TRUE(select1(c, cond, 0)) << "the window ending today holds today's record";
  // Read once: a second load for the same security keeps the table.
  c.Pak.PakCount = 1;
  // The count of 1 set above acts as a marker: reading the file again would bring it back to 5.
  LoadSelPak(c, day, t.root());
  EXPECT_EQ(c.Pak.PakCount, 1);
  // BeginSecurity ends the hold on the table even for the same security, so the following load
  // reads again.
  c.BeginSecurity(1, q);
  LoadSelPak(c, day, t.root());
  EXPECT_EQ(c.Pak.PakCount, 5);
  day.Day.DayClosed = 1;
  // Without this call the load would keep the table of 5 and the closed day would have no effect.
  c.BeginSecurity(1, q);
  LoadSelPak(c, day, t.root());
  EXPECT_EQ(c.Pak.PakCount, 4) << "no live record after the close of day";
}

}  // namespace
}  // namespace sel_panel_tests_test
}  // namespace velmo::selection
