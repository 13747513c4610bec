// What a run makes ready for the panel and index-relative tests before its
// workers start, and what each worker reads per security.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "selection/sel_run.h"
#include "selection/sel_test_fixture.h"
#include "store/bar_test_fixture.h"
#include "store/index_bars.h"
#include "ticks/pak_table.h"

namespace velmo::selection {
namespace sel_run_inputs_test {
namespace {

using namespace testing_support;

// The two names stand for market codes 17 and 33; rows with other codes never reach the hook, so
// only rows 2 and 3 are expected in `seen`.
const std::vector<std::string> kRanges = {"上证A股基金", "深证A股基金"};

// Fills the condition slots from 0 and sets the count the run goes by; the caller must keep
// `conds` within the size of ChosenConds, as nothing checks it here.
ChosenList ListOf(std::vector<store::CondRec> conds) {
  ChosenList l;
  for (std::size_t i = 0; i < conds.size(); ++i) l.ChosenConds[i] = conds[i];
  l.ChosenCount = static_cast<int>(conds.size());
  return l;
}

std::vector<std::byte> PakBytes(const std::vector<store::PakRec>& recs) {
  // A pak image here is bare records back to back, record i at byte i * kPakRecSize, with no
  // header.
  std::vector<std::byte> out(recs.size() * store::kPakRecSize);
  for (std::size_t i = 0; i < recs.size(); ++i)
    store::encodePakRec(recs[i], std::span<std::byte, store::kPakRecSize>(out.data() + i * store::kPakRecSize,
                                                                          store::kPakRecSize));
  return out;
}

TEST(SelRunInputs, PanelRecordsWithTodaysPlaceAndTheIndexBarsOfEachExchange) {
  store::testing_support::ThreeSecurities f;
  store::PakRec old;
  old.Date = 20031120;
  old.OuterMinusInner = 5;
  f.t.write("\\pak\\600000.pak", PakBytes({old}));
  f.m.QuoteTable[2].Strength = 900;
  f.m.QuoteTable[3].Strength = 1200;
  // Slot 0 stays a default record, so that places[r] belongs to table row r.
  std::vector<store::QuoteRec> rows(4);
  for (int r = 1; r <= 3; ++r) rows[static_cast<std::size_t>(r)] = f.m.QuoteTable[r];
  std::vector<std::int32_t> places;
  ticks::StrengthRanks(rows, places);

  struct Seen {
    int pakCount = -1;
    store::PakRec today;
    std::vector<store::BarRec> index;
  };
  // Filled from the worker thread without a lock, which holds only because the engine below has
  // one worker.
  std::map<int, Seen> seen;
  SelEngine engine(1);
  SelRunHooks h;
  h.Select1 = [&](SelContext& c, store::CondRec& cond, int) {
    Seen& s = seen[c.Row];
    if (cond.Type == 40) {
      s.pakCount = c.Pak.PakCount;
      // Entries count from 1, so entry PakCount is the last one, today's.
      s.today = c.Pak.Entry(c.Pak.PakCount);
    } else if (c.Index) {
      const store::BarSet& x = c.Index->Of(c.Period, c.Market);
      s.index.assign(x.IndexBars.begin() + 1, x.IndexBars.begin() + 1 + x.IndexBarCount);
    }
    // A pass is needed here: a fail at type 40 would end the row before type 47 showed its index
    // bars.
    return true;
  };
  const store::Market before = f.m;
  const SelRunResult res =
      engine.DO_SELECT(f.m, f.t.root(), ListOf({Cond(40, {0, 0, 0, 1, 1}), Cond(47, {0, 0, 0, 3, 0}, {}, 1)}),
                       kRanges, 0, h);
  ASSERT_TRUE(res.Outcome.ok()) << res.Outcome.message();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[2].pakCount, 2) << "the stored record and today's";
  EXPECT_EQ(seen[2].today.Date, f.m.DataDate);
  EXPECT_EQ(seen[2].today.StrengthPlace, places[2]);
  EXPECT_EQ(seen[3].pakCount, 1) << "no file: today's record alone";
  EXPECT_EQ(seen[3].today.StrengthPlace, places[3]);
  for (int row : {2, 3}) {
    SCOPED_TRACE(row);
    // Each row starts from a fresh copy, so index bars loaded for row 2 cannot serve row 3.
    store::Market chart = before;
    store::testing_support::SetCurrent(chart, row);
    store::LoadIndexKline(chart, f.t.root(), 1);
    const std::vector<store::BarRec> want(chart.Kline.IndexBars.begin() + 1,
                                          chart.Kline.IndexBars.begin() + 1 + chart.Kline.IndexBarCount);
    EXPECT_EQ(seen[row].index, want) << "the chart's week index bars of the security's exchange";
  }
  // Guards the comparison above, which two empty lists would also satisfy.
  EXPECT_FALSE(seen[2].index.empty());
  EXPECT_EQ(f.m.Kline.IndexBarsKey, before.Kline.IndexBarsKey) << "the shared index bars untouched";
  EXPECT_EQ(f.m.Kline.IndexBarCount, before.Kline.IndexBarCount);
}

}  // namespace
}  // namespace sel_run_inputs_test
}  // namespace velmo::selection
