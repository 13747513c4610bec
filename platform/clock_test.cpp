/*
 * Checks the date and clock helpers at their edges: leap days, the turn of a year, impossible
 * dates and seconds that round up.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace velmo {
namespace clock_test {

TEST(Clock, WeekdaysAndDayArithmetic) {
  // Weekdays count from Sunday as 1, which leaves 0 free to mean an invalid date.
  EXPECT_EQ(WeekdayOf(20261215), 3);  // a Tuesday
  EXPECT_EQ(WeekdayOf(20000101), 7);  // a Saturday
  EXPECT_EQ(WeekdayOf(20260230), 0);  // no such date
  EXPECT_EQ(DateFromDays(DaysFromDate(20240228) + 1), 20240229);
  EXPECT_EQ(DateFromDays(DaysFromDate(20231231) + 1), 20240101);
  EXPECT_FALSE(IsValidDate(20230229));
  EXPECT_TRUE(IsValidDate(20000229));
  ManualClock c(20261219, 0);
  EXPECT_EQ(c.Weekday(), 7);
}

TEST(Clock, HhmmFromSecondsRoundsFirst) {
  EXPECT_EQ(HhmmFromSeconds(9 * 3600 + 30 * 60), 930);
  EXPECT_EQ(HhmmFromSeconds(15 * 3600 - 0.4), 1500);  // rounds to 54000 s
  // 59.6 s rounds to 60 s, hence 00:01; dropping the fraction would give 0.
  EXPECT_EQ(HhmmFromSeconds(59.6), 1);
  EXPECT_EQ(HhmmFromSeconds(23 * 3600 + 59 * 60 + 59), 2359);
}

}  // namespace clock_test
}  // namespace velmo
