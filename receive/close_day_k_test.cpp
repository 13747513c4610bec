/*
 * Checks the day-bar step at three levels: the bar built from one quote, its place in a file, and
 * the whole walk over the market. The first two call CloseDayBar and MergeDayBar directly with
 * tables of cases. The CloseDayK tests run on a DayHarness, which supplies the market, a temporary
 * data root and recorded progress, and then read the written files back. Each case builds its own
 * harness, so no file carries over from one case to the next.
 */
#include <gtest/gtest.h>

#include "receive/close_day.h"
#include "receive/day_test_fixture.h"

namespace velmo::receive {
namespace close_day_k_test {
namespace {

using testing_support::CountingPump;
using testing_support::DayBar;
using testing_support::DayHarness;

constexpr std::int32_t kDate = DayHarness::kDay;

// Shares get their average as amount over volume: 2090 over 200 is 10.45. Index rows ignore the
// quote's volume of 77 and take a hundredth of the amount, with halves rounded to the even number:
// 250 gives 2.5 and so 2, while 350 gives 3.5 and so 4.
TEST(CloseDayBar, BuildsTodaysBarFromTheQuote) {
  struct Case {
    const char* name;
    std::uint8_t market;
    std::int32_t prevClose, open, high, low, last, volume;
    float amount;
    store::BarRec want;
  } cases[] = {
      {"traded share", 17, 9900, 9950, 10200, 9700, 10000, 1000000, 1.0e7f,
       {kDate, 9.95f, 10.2f, 9.7f, 10.0f, 10.0f, 1000000, 0}},
      {"suspended: all prices the previous close", 17, 9900, 0, 0, 0, 0, 0, 0.0f,
       {kDate, 9.9f, 9.9f, 9.9f, 9.9f, 9.9f, 0, 0}},
      {"low above high takes the previous close", 33, 10000, 10300, 10400, 10500, 10450, 200, 2090.0f,
       {kDate, 10.3f, 10.4f, 10.0f, 10.45f, 10.45f, 200, 0}},
      {"index amount 250 gives volume 2", 16, 1500000, 1500000, 1510000, 1490000, 1505000, 77, 250.0f,
       {kDate, 1500.0f, 1510.0f, 1490.0f, 1505.0f, 1505.0f, 2, 0}},
      {"index amount 350 gives volume 4", 16, 1500000, 1500000, 1510000, 1490000, 1505000, 77, 350.0f,
       {kDate, 1500.0f, 1510.0f, 1490.0f, 1505.0f, 1505.0f, 4, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store::QuoteRec q;
    q.MarketCode = c.market;
    q.PrevClose = c.prevClose, q.Open = c.open, q.High = c.high, q.Low = c.low, q.Last = c.last;
    q.Volume = c.volume;
    q.Amount = c.amount;
    EXPECT_EQ(CloseDayBar(q, kDate), c.want);
  }
}

TEST(MergeDayBar, PutsTheBarInDateOrder) {
  const store::BarRec today = DayBar(20261127, 5, 7.0f);
  struct Case {
    const char* name;
    std::vector<std::int32_t> dates;  // the file's bars; empty: no file
    std::vector<std::int32_t> want;   // dates after the merge; the bar's volume is 5
  } cases[] = {
      {"missing file", {}, {20261127}},
      {"appended", {20261125, 20261126}, {20261125, 20261126, 20261127}},
      {"same date overwritten", {20261126, 20261127}, {20261126, 20261127}},
      {"inserted before a newer bar", {20261120, 20261126, 20261130}, {20261120, 20261126, 20261127, 20261130}},
      {"written over an older bar of the date", {20261120, 20261127, 20261130, 20261201},
       {20261120, 20261127, 20261130, 20261201}},
      {"inserted at the start", {20261130, 20261201}, {20261127, 20261130, 20261201}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DayHarness h;
    const std::string sys = "\\day\\sh\\600000.day";
    if (!c.dates.empty()) {
      std::vector<store::BarRec> bars;
      // Stored bars carry volume 1 and the merged one 5, so the check below can tell an
      // overwritten bar from one left as it was, even where the dates before and after are the
      // same.
      for (std::int32_t d : c.dates) bars.push_back(DayBar(d, 1));
      h.WriteBars(sys, bars);
    }
    auto path = h.temp.root().ResolveForWrite(sys);
    ASSERT_TRUE(path.ok());
    ASSERT_TRUE(MergeDayBar(*path, today).ok());
    const auto got = h.ReadBars(sys);
    ASSERT_EQ(got.size(), c.want.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].Date, c.want[k]);
      EXPECT_EQ(got[k].Volume, got[k].Date == today.Date ? 5 : 1);
    }
  }
}

TEST(MergeDayBar, APartRecordAtTheEndIsWrittenOverNotKeptBetweenBars) {
  // Each tail is shorter than a record, so the file still counts as one bar and the new one is
  // written at record 2, over the tail. The size check proves that no byte of it is left behind.
  for (std::size_t tail : {1u, 14u, 15u, 28u}) {
    SCOPED_TRACE(tail);
    DayHarness h;
    const std::string sys = "\\day\\sh\\600000.day";
    h.WriteBars(sys, {DayBar(20261126, 1)});
    auto img = h.temp.read(sys);
    img.resize(img.size() + tail, std::byte{0x01});
    h.temp.write(sys, img);
    ASSERT_TRUE(MergeDayBar(h.temp.path(sys), DayBar(20261127, 5)).ok());
    EXPECT_EQ(h.temp.read(sys).size(), 2 * store::kBarRecSize);
    const auto got = h.ReadBars(sys);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1], DayBar(20261127, 5));
  }
}

// On the program's pace a job over the market shows its progress and lets
// events run on a timer: within one interval, once, for the first security.
TEST(CloseDayK, ProgressAndEventsFollowThePaceNotEverySecurity) {
  DayHarness h;
  // An hour is far longer than the run, so after the first pass no second one falls due.
  CountingPump pump(std::chrono::hours(1));
  CloseDayK(h.env);
  EXPECT_EQ(pump.Passes, 1);
  EXPECT_EQ(h.progress.TextsOf(MsgLabel::cLabCode).size(), 1u);
  EXPECT_EQ(h.ReadBars(h.DayPath(h.Row(h.rowSh))).size(), 1u);  // the work itself is whole
}

TEST(CloseDayK, WritesTradedSecuritiesAndSuspendedOnesOnlyWhenAsked) {
  for (const int saveSuspended : {0, 1}) {
    SCOPED_TRACE(saveSuspended);
    DayHarness h;
    // With the default interval the pump runs once per row, skipped rows included, which is why
    // the passes are compared with QuoteCount.
    CountingPump pump;
    h.market.Settings.SaveSuspended = static_cast<std::int16_t>(saveSuspended);
    store::QuoteRec& suspended = h.Row(h.rowSzA);
    suspended.Open = suspended.High = suspended.Low = suspended.Last = 0;
    suspended.Volume = 0;
    suspended.Amount = 0;
    store::QuoteRec& noVolume = h.Row(h.rowSzB);  // a price but no volume: not traded
    // Last keeps its price, so this row is left out by its volume alone.
    noVolume.Volume = 0;
    const CloseStepReport rep = CloseDayK(h.env);
    EXPECT_EQ(pump.Passes, h.market.QuoteCount);
    EXPECT_EQ(rep.Failed, 0);
    EXPECT_EQ(h.ReadBars(h.DayPath(h.Row(h.rowSh))).size(), 1u);
    const auto s = h.ReadBars(h.DayPath(suspended));
    const auto nv = h.ReadBars(h.DayPath(noVolume));
    if (saveSuspended) {
      ASSERT_EQ(s.size(), 1u);
      // Divided as a double and then narrowed, the same way CloseDayBar converts prices, so the
      // bars can be compared exactly.
      const float pc = static_cast<float>(suspended.PrevClose / 1000.0);
      EXPECT_EQ(s[0], (store::BarRec{kDate, pc, pc, pc, pc, pc, 0, 0}));
      ASSERT_EQ(nv.size(), 1u);
      EXPECT_EQ(nv[0].Volume, 0);
      EXPECT_EQ(nv[0].Average, nv[0].Close);
    } else {
      EXPECT_TRUE(s.empty());
      EXPECT_TRUE(nv.empty());
      // The row is skipped before MergeDayBar opens the path, and that open would have created an
      // empty file.
      EXPECT_FALSE(h.temp.exists(h.DayPath(suspended)));
    }
    EXPECT_EQ(h.progress.TextsOf(MsgLabel::cLabItem), std::vector<std::string>{"正在进行日K线处理"});
  }
}

TEST(CloseDayK, RunTwiceLeavesOneBarWithTheSecondRunsValues) {
  DayHarness h;
  // An earlier bar makes the first run append and the second overwrite the last record, so two
  // bars must remain after both runs.
  h.WriteBars(h.DayPath(h.Row(h.rowSh)), {DayBar(20261126, 1)});
  CloseDayK(h.env);
  h.Row(h.rowSh).Last = 10100;
  h.Row(h.rowSh).Volume = 1500000;
  CloseDayK(h.env);
  const auto bars = h.ReadBars(h.DayPath(h.Row(h.rowSh)));
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(bars[0], DayBar(20261126, 1));
  EXPECT_EQ(bars[1], CloseDayBar(h.Row(h.rowSh), kDate));
  EXPECT_EQ(bars[1].Volume, 1500000);
}

TEST(CloseDayK, IndexRowsGoToTheIndexFolder) {
  DayHarness h;
  // Puts an index in row 1 with the same code as a share, 000001. The market code alone picks the
  // folder, so neither bar may land in the other's file.
  h.Row(1) = store::testing_support::MakeQuote(1, store::MarketCode::kIndex, "上证指数", 1500000, 1);
  CloseDayK(h.env);
  const auto bars = h.ReadBars("\\day\\index\\000001.day");
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(bars[0].Volume, 100000);  // its amount 1e7 / 100
  EXPECT_EQ(h.ReadBars("\\day\\sz\\000001.day").size(), 1u);  // the share of the same number
}

}  // namespace
}  // namespace close_day_k_test
}  // namespace velmo::receive
