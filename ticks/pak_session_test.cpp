/*
 * Runs PakSession on a small market with a panel file on disk and records what the tracker calls.
 * Session builds the store, the file and the bars, and its step callbacks append words to log, so
 * one string shows both which steps ran and their order. The tests check the dates of bar
 * positions and the steps taken for several kinds of cursor day.
 */
#include "ticks/pak_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/quote_test_fixture.h"

namespace pak_session_test {

using namespace velmo;
using namespace velmo::ticks;
using store::testing_support::TempRoot;
using store::testing_support::ThreeSecurityMarket;

constexpr std::int32_t kToday = 20031128;

store::PakRec Day(std::int32_t date, std::int16_t bigTrades) {
  store::PakRec r;
  r.Date = date;
  r.Volume = 1000000;
  r.Strength = 100;
  r.BigTradeCount = bigTrades;
  return r;
}

// Row 3 (000001 of Shenzhen) current, with a panel file of two days and the
// chart's bars 1..3 on 20031125..20031127.
struct Session {
  TempRoot t;
  store::Market m = ThreeSecurityMarket(20);
  // Holds references to m and the root, so both must be declared before it.
  PakSession s{m, t.root()};
  std::string log;
  PanelTrackSteps steps;
  bool listLoaded = false;

  Session() {
    m.DataDate = kToday;
    m.DayClosed = 1;
    m.CurIdx = 3;
    m.CurMarket = m.QuoteTable[3].MarketCode;
    m.CurCode = store::CodeText(m.QuoteTable[3].Code);
    std::vector<std::byte> f(2 * store::kPakRecSize);
    const store::PakRec recs[] = {Day(20031126, 2), Day(20031127, 4)};
    for (std::size_t i = 0; i < 2; ++i)
      store::encodePakRec(recs[i], std::span<std::byte, store::kPakRecSize>(f.data() + i * store::kPakRecSize,
                                                                            store::kPakRecSize));
    t.write("\\pak\\000001.pak", f);
    // Five elements for three bars leave index 4 inside the array but past BarCount, where BarDate
    // must still give 0.
    m.Kline.Bars.assign(5, store::BarRec{});
    for (int b = 1; b <= 3; ++b) m.Kline.Bars[static_cast<std::size_t>(b)].Date = 20031124 + b;
    m.Kline.BarCount = 3;
    steps.Show = [this](const PanelTrackPicture& pic) { log += pic.Found ? "shown " : "shown-empty "; };
    steps.ShowDayBigTrades = [this](int bar) { log += "big " + std::to_string(bar) + " "; };
    steps.BigTradeListLoaded = [this] { return listLoaded; };
    steps.ClearBigTradeList = [this] { log += "cleared "; };
  }
};

TEST(PakSession, BarDatesOnlyOfTheChartsBars) {
  Session f;
  struct Case {
    int bar;
    std::int32_t date;
  } cases[] = {{-1, 0}, {0, 0}, {1, 20031125}, {3, 20031127}, {4, 0}, {9, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bar);
    EXPECT_EQ(f.s.BarDate(c.bar), c.date);
  }
}

TEST(PakSession, TheTrackerShowsTheCursorDayAndFollowsItsBigTrades) {
  // Bar 2 falls on 20031126 with two big trades, below the threshold, and bar 3 on 20031127 with
  // four, which reaches it. Bar 1, on 20031125, has no record in the file.
  struct Case {
    const char* name;
    int bar;
    bool listLoaded;
    const char* log;
  } cases[] = {
      {"no cursor", 0, true, ""},
      {"a day of four big trades", 3, false, "shown big 3 "},
      {"a day of two, the list loaded", 2, true, "shown cleared "},
      {"a day of two, no list", 2, false, "shown "},
      {"a day without a record, the list loaded", 1, true, "shown-empty cleared "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new Session for each case starts without the security's records, so Current tells whether
    // this Track call loaded them.
    Session f;
    f.listLoaded = c.listLoaded;
    f.s.Track(c.bar, f.steps);
    EXPECT_EQ(f.log, c.log);
    EXPECT_EQ(f.s.Current(f.s.Table()), c.bar >= 1);  // read only when there is a cursor
  }
}

}  // namespace pak_session_test
