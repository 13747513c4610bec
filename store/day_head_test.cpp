#include "store/day_head.h"

#include <gtest/gtest.h>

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
  // Neither opened nor closed, in a whole head, is one of the rules' states.
  const DayHead neither{static_cast<std::int64_t>(kSettingsHeadSize), kTuesday, 0, 0};
  const JudgedDayState s = JudgeDayState(m, temp.root(), neither, 20261212, kWednesday);
  EXPECT_EQ(s.Fault, DayHeadFault::None);
  EXPECT_EQ(s.DataDate, kTuesday);
  EXPECT_EQ(s.DayOpened + s.DayClosed, 0);
}

}  // namespace
}  // namespace day_head_test
}  // namespace velmo::store
