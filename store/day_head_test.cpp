#include "store/day_head.h"

#include <gtest/gtest.h>

#include "platform/record_image.h"
#include "store/bars.h"
#include "store/day_file.h"
#include "store/market.h"
#include "store/settings_rec.h"
#include "store/quote_test_fixture.h"

namespace velmo::store {
namespace day_head_test {
namespace {

using testing_support::TempRoot;
using testing_support::ThreeSecurityMarket;

// A head set aside on a folder whose rows hold no trading of their date:
// nothing of the day can be lost, so a day before today is closed (the next
// trading day opens by itself) and today's is opened (its trades and its
// close are still to come).  A whole head is taken as it is.
TEST(DayHead, ADayWithoutTradingIsClosedBeforeTodayAndOpenedToday) {
  constexpr std::int32_t kTuesday = 20261215, kWednesday = 20261216;
  TempRoot temp;
  Market m = ThreeSecurityMarket();
  for (int row = 1; row <= m.QuoteCount; ++row) m.QuoteTable[row].Volume = 0;
  const DayHead missing;
  const struct {
    std::int32_t today;
    int opened, closed;
  } cases[] = {{kWednesday, 0, 1}, {kTuesday, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.today);
    const JudgedDayState s = JudgeDayState(m, temp.root(), missing, kTuesday, c.today);
    EXPECT_EQ(s.Fault, DayHeadFault::Missing);
    EXPECT_EQ(s.From, JudgedDayState::DateFrom::Snapshot);
    EXPECT_EQ(s.DataDate, kTuesday);
    EXPECT_EQ(s.TradedRows, 0);
    EXPECT_EQ(s.DayOpened, c.opened);
    EXPECT_EQ(s.DayClosed, c.closed);
  }
  // Neither opened nor closed, in a whole head of the rows' date, is one of
  // the rules' states where the rows hold no trading.
  const DayHead neither{static_cast<std::int64_t>(kSettingsHeadSize), kTuesday, 0, 0};
  const JudgedDayState s = JudgeDayState(m, temp.root(), neither, kTuesday, kWednesday);
  EXPECT_EQ(s.Fault, DayHeadFault::None);
  EXPECT_EQ(s.DataDate, kTuesday);
  EXPECT_EQ(s.DayOpened + s.DayClosed, 0);
}

// A head that reads whole is believed only where it agrees with the folder:
// the snapshot's date (the rows' own), a trading day, closed only where the
// day's close wrote its bars (where the rows carry no date, every traded
// security's), opened whatever its bars, neither only where the rows hold no
// trading.  A date after
// today is no fault of the head (the clock is behind).  A head set aside
// gives the folder's state.
TEST(DayHead, AWholeHeadIsBelievedOnlyWhereItAgreesWithTheFolder) {
  constexpr std::int32_t kMonday = 20261214, kTuesday = 20261215, kWednesday = 20261216, kSunday = 20261213;
  enum Bars { kNoBars, kBarsWritten, kBarsOfOtherVolume, kBarsButOne };
  const struct {
    const char* what;
    std::int32_t headDate;
    int opened, closed;
    std::int32_t snapshotDate, today;
    Bars bars;  // of kTuesday, for the traded securities
    DayHeadFault fault;
    std::int32_t date;  // the state the rules go by
    int stateOpened, stateClosed;
  } cases[] = {
      {"closed, bars written", kTuesday, 0, 1, kTuesday, kWednesday, kBarsWritten, DayHeadFault::None, kTuesday, 0, 1},
      {"closed, no bars", kTuesday, 0, 1, kTuesday, kWednesday, kNoBars, DayHeadFault::ClosedBarsMissing, kTuesday, 1, 0},
      // As a day import of the date leaves the rows after a later day: one
      // security that traded that later day has no bar of the date.
      {"closed, one traded security without a bar", kTuesday, 0, 1, kTuesday, kWednesday, kBarsButOne,
       DayHeadFault::None, kTuesday, 0, 1},
      {"closed, one traded security without a bar, the rows undated", kTuesday, 0, 1, 0, kWednesday, kBarsButOne,
       DayHeadFault::ClosedBarsMissing, kTuesday, 1, 0},
      {"closed the same evening, no bars", kTuesday, 0, 1, kTuesday, kTuesday, kNoBars, DayHeadFault::ClosedBarsMissing,
       kTuesday, 1, 0},
      {"opened today, bars of a close before 15:00", kTuesday, 1, 0, kTuesday, kTuesday, kBarsWritten,
       DayHeadFault::None, kTuesday, 1, 0},
      {"opened yesterday, no bars", kTuesday, 1, 0, kTuesday, kWednesday, kNoBars, DayHeadFault::None, kTuesday, 1, 0},
      {"opened yesterday, bars written (a close cut short after them)", kTuesday, 1, 0, kTuesday, kWednesday,
       kBarsWritten, DayHeadFault::None, kTuesday, 1, 0},
      {"opened yesterday, bars of the morning", kTuesday, 1, 0, kTuesday, kWednesday, kBarsOfOtherVolume,
       DayHeadFault::None, kTuesday, 1, 0},
      {"neither today, no bars", kTuesday, 0, 0, kTuesday, kTuesday, kNoBars, DayHeadFault::NeitherWithTrading,
       kTuesday, 1, 0},
      {"neither today, bars written", kTuesday, 0, 0, kTuesday, kTuesday, kBarsWritten,
       DayHeadFault::NeitherWithTrading, kTuesday, 0, 1},
      {"neither yesterday, no bars", kTuesday, 0, 0, kTuesday, kWednesday, kNoBars, DayHeadFault::NeitherWithTrading,
       kTuesday, 1, 0},
      {"an earlier date than the rows'", kMonday, 1, 0, kTuesday, kWednesday, kBarsWritten,
       DayHeadFault::OtherDateThanRows, kTuesday, 0, 1},
      {"a later date than the rows'", kWednesday, 0, 1, kTuesday, kWednesday, kNoBars, DayHeadFault::OtherDateThanRows,
       kTuesday, 1, 0},
      {"a Sunday, the rows undated", kSunday, 0, 1, 0, kWednesday, kBarsWritten, DayHeadFault::NoTradingDay, 0, 0, 0},
      {"a Sunday, the rows of Tuesday", kSunday, 0, 1, kTuesday, kWednesday, kBarsWritten,
       DayHeadFault::OtherDateThanRows, kTuesday, 0, 1},
      {"the rows undated, the head's date", kTuesday, 0, 1, 0, kWednesday, kBarsWritten, DayHeadFault::None, kTuesday,
       0, 1},
      {"after today, the rows' date", kWednesday, 1, 0, kWednesday, kTuesday, kNoBars, DayHeadFault::None, kWednesday,
       1, 0},
      {"after today, not the rows' date", kWednesday, 1, 0, kTuesday, kMonday, kNoBars,
       DayHeadFault::OtherDateThanRows, kTuesday, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempRoot temp;
    const Market m = ThreeSecurityMarket();
    for (int row = 1; row <= m.QuoteCount; ++row) {
      const QuoteRec& q = m.QuoteTable[row];
      if (c.bars == kNoBars || (c.bars == kBarsButOne && row == m.QuoteCount)) continue;
      BarRec bar = LiveDayBar(q, kTuesday, q.MarketCode == MarketCode::kIndex, true);
      if (c.bars == kBarsOfOtherVolume) bar.Volume /= 2;
      temp.write(*BarFilePath(BarFileKind::Day, q.MarketCode, CodeText(q.Code)),
                 EncodeRecordImage(std::vector<BarRec>{bar}, encodeBarRec));
    }
    const DayHead head{static_cast<std::int64_t>(kSettingsFileSize), c.headDate, c.opened, c.closed};
    const JudgedDayState s = JudgeDayState(m, temp.root(), head, c.snapshotDate, c.today);
    EXPECT_EQ(s.Fault, c.fault);
    EXPECT_EQ(s.DataDate, c.date);
    EXPECT_EQ(s.DayOpened, c.stateOpened);
    EXPECT_EQ(s.DayClosed, c.stateClosed);
  }
}


// A table large enough that its day files are read by several threads: a
// closed head over undated rows is believed with every traded security's bar
// written, and set aside with one missing wherever it stands in the table
// (the first, the middle or the last row).
TEST(DayHead, EveryTradedSecurityOfALargeTableIsCompared) {
  constexpr std::int32_t kMonday = 20261214, kTuesday = 20261215, kWednesday = 20261216;
  constexpr int kRows = 1100;  // two readers
  const std::vector<QuoteRec> rows = testing_support::SnapshotRows(kRows);
  Market m;
  m.QuoteTable.Create(kRows + 20);
  for (int row = 1; row <= kRows; ++row) m.QuoteTable[row] = rows[static_cast<std::size_t>(row - 1)];
  m.QuoteCount = m.SortedCount = kRows;
  m.IndexCount = 39;
  TempRoot temp;
  const auto writeBar = [&](int row, std::int32_t date, bool rowVolume) {
    const QuoteRec& q = m.QuoteTable[row];
    BarRec bar = LiveDayBar(q, date, q.MarketCode == MarketCode::kIndex, true);
    if (!rowVolume) bar.Volume /= 2;
    temp.write(*BarFilePath(BarFileKind::Day, q.MarketCode, CodeText(q.Code)),
               EncodeRecordImage(std::vector<BarRec>{bar}, encodeBarRec));
  };
  for (int row = 1; row <= kRows; ++row) writeBar(row, kTuesday, true);
  const DayHead closed{static_cast<std::int64_t>(kSettingsFileSize), kTuesday, 0, 1};
  constexpr std::int32_t kUndated = 0;
  JudgedDayState s = JudgeDayState(m, temp.root(), closed, kUndated, kWednesday);
  EXPECT_EQ(s.Fault, DayHeadFault::None);
  EXPECT_EQ(s.TradedRows, kRows);
  EXPECT_EQ(s.RowsWithoutBar, 0);
  for (const int row : {1, kRows / 2, kRows}) {
    SCOPED_TRACE(row);
    writeBar(row, kMonday, true);
    s = JudgeDayState(m, temp.root(), closed, kUndated, kWednesday);
    EXPECT_EQ(s.Fault, DayHeadFault::ClosedBarsMissing);
    EXPECT_EQ(s.RowsWithoutBar, 1);
    EXPECT_EQ(s.DayOpened, 1);
    writeBar(row, kTuesday, true);
  }
}

}  // namespace
}  // namespace day_head_test
}  // namespace velmo::store
