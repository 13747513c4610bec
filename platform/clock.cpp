/*
 * Reads the system's local time and does calendar arithmetic on yyyymmdd numbers. Weekdays go
 * through a day count from 1970-01-01. The two day conversions check nothing, so their callers
 * must bring a valid date, while WeekdayOf checks its own.
 */
#include "platform/clock.h"

#include <sys/time.h>

#include <ctime>

#include "platform/rounding.h"

namespace velmo {

int Clock::Weekday() const { return WeekdayOf(Today()); }

double SystemClock::Seconds() const {
  struct timeval tv {};
  ::gettimeofday(&tv, nullptr);
  std::time_t t = tv.tv_sec;
  std::tm lt {};
  ::localtime_r(&t, &lt);
  return lt.tm_hour * 3600.0 + lt.tm_min * 60.0 + lt.tm_sec + tv.tv_usec / 1e6;
}

std::int32_t SystemClock::Today() const {
  std::time_t t = std::time(nullptr);
  std::tm lt {};
  ::localtime_r(&t, &lt);
  return (lt.tm_year + 1900) * 10000 + (lt.tm_mon + 1) * 100 + lt.tm_mday;
}

namespace {
bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int daysIn(int y, int m) {
  static const int d[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeap(y) ? 29 : d[m - 1];
}
}  // namespace

bool IsValidDate(std::int32_t v) {
  const int y = v / 10000, m = v / 100 % 100, d = v % 100;
  // The month test must come before daysIn, which indexes its table with m - 1.
  return v > 0 && y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= daysIn(y, m);
}

// Days from civil (H. Hinnant's algorithm).
std::int64_t DaysFromDate(std::int32_t v) {
  std::int64_t y = v / 10000;
  const unsigned m = v / 100 % 100, d = v % 100;
  // Years are counted from March, so January and February belong to the year before and the leap
  // day falls at the year's end. For 19700101: y = 1969, era 4, yoe 369, doy 306, doe 135080, and
  // 4 * 146097 + 135080 - 719468 = 0.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

std::int32_t DateFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing by 365, so the last day of a leap year stays in its
  // own year.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
  return static_cast<std::int32_t>(y * 10000 + m * 100 + d);
}

int WeekdayOf(std::int32_t v) {
  if (!IsValidDate(v)) return 0;
  // 1970-01-01 was a Thursday (5 in 1 = Sunday numbering).
  std::int64_t w = (DaysFromDate(v) + 4) % 7;  // 0 = Sunday
  // The remainder is negative for some dates before 1970: 19691227 is day -5, giving -1, then 6,
  // so 7 for Saturday.
  if (w < 0) w += 7;
  return static_cast<int>(w) + 1;
}

int HhmmFromSeconds(double seconds) {
  // Rounding first can carry into the next minute: 59.5 becomes 60 and gives 1, and 86399.5 gives
  // 2400, not 0. For 34200 the sum is 570 - 540 + 900 = 930.
  const std::int32_t s = RoundHalfEven(seconds);
  return (s / 60 - (s / 3600) * 60) + (s / 3600) * 100;
}

}  // namespace velmo
