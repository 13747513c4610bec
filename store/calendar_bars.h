#pragma once
// Week, month, year, 2-day and 3-day bars, built from a day file on every
// load (nothing is stored or cached), with today's live quote joining as one
// more day.
//
// A group bar is a BarAccumulator of its days (store/bar_accumulator.h), with
// the volume divisor 100 for week, month, 2-day and 3-day bars (a stock's
// volume in lots) and 10,000 for year bars.
//
// Grouping:
//   week    calendar weeks Monday..Sunday by absolute day number, so a gap of
//           a whole week, a year end or a holiday Monday never merges or
//           splits a week wrongly (a Saturday joins its Monday..Friday)
//   month   year and month (January 2001 and January 2002 are two bars)
//   quarter year and quarter (January..March, April..June, ...), the month
//           taken into 1..12 as DateWeekday takes it
//   year    year
//   k-day   runs of k records counted from the file's first record
#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "platform/data_root.h"
#include "store/bar_accumulator.h"
#include "store/bar_rec.h"

namespace velmo::store {

// Weekday of a yyyymmdd date, 0 Sunday .. 6 Saturday.  Month and day are
// clamped to 1..12 and 1..31 (the day is not compared with the month's length,
// so 31 February 2003 is 3 March 2003).  Leaves the date's key in `DayKey`:
// 1 for every year from 1899 to the year before (2 for a leap year) plus the
// day of the year counted from 0, so key mod 7 is the weekday and, within one
// year, key differences are day differences.  A key beyond 16 bits (a date
// far in the future) is clamped.
std::int16_t DateWeekday(std::int32_t date, std::int16_t& DayKey);

// Day number of a yyyymmdd date with month and day clamped as DateWeekday does;
// day 0 is 1 January 1899 (a Sunday), so the weekday is the number mod 7.
std::int64_t BarDayNumber(std::int32_t date);

enum class BarGroup { Week, Month, Quarter, Year, MultiDay };

struct BarGrouping {
  BarGroup Group = BarGroup::Week;
  int Days = 1;        // MultiDay: records per bar (2 or 3), at least 1
  double Divisor = 100;  // volume divisor
};
BarGrouping WeekGrouping();
BarGrouping MonthGrouping();
BarGrouping QuarterGrouping();
BarGrouping YearGrouping();
BarGrouping MultiDayGrouping(int days);

// The date arithmetic behind the day numbers and keys (inline, so that a
// grouping loop makes no calls).
namespace calendar_detail {

inline std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Leap years from year 1 (proleptic) up to and including x.
inline std::int64_t leapsThrough(std::int64_t x) { return floorDiv(x, 4) - floorDiv(x, 100) + floorDiv(x, 400); }

inline bool isLeap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

struct DateParts {
  std::int64_t year;
  int month, day;
};

inline DateParts splitDate(std::int32_t date) {
  const std::int64_t y = date / 10000;
  std::int64_t m = date / 100 - y * 100;
  std::int64_t d = date - (date / 100) * 100;
  m = std::clamp<std::int64_t>(m, 1, 12);
  d = std::clamp<std::int64_t>(d, 1, 31);
  return {y, static_cast<int>(m), static_cast<int>(d)};
}

// Day of the year counted from 0, the day not compared with the month's length.
inline std::int64_t dayOfYear(const DateParts& p) {
  static constexpr int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  std::int64_t n = kDaysBefore[p.month - 1] + p.day - 1;
  if (p.month > 2 && isLeap(p.year)) n += 1;
  return n;
}

// Leap years from 1899 up to the year before `year` (negative before 1899).
inline std::int64_t leapsSince1899(std::int64_t year) {
  if (year > 0) {
    const std::int64_t x = year - 1;
    return (x / 4 - x / 100 + x / 400) - (1898 / 4 - 1898 / 100 + 1898 / 400);
  }
  return leapsThrough(year - 1) - leapsThrough(1898);
}

struct DayInfo {
  std::int64_t key;  // DateWeekday's key
  std::int64_t day;  // BarDayNumber
};

inline DayInfo dayInfo(const DateParts& p) {
  const std::int64_t leaps = leapsSince1899(p.year);
  const std::int64_t doy = dayOfYear(p);
  DayInfo d;
  d.key = (p.year > 1899 ? (p.year - 1899) + leaps : 0) + doy;
  d.day = 365 * (p.year - 1899) + leaps + doy;
  return d;
}

inline DayInfo dayInfo(std::int32_t date) { return dayInfo(splitDate(date)); }

}  // namespace calendar_detail

// Where a date falls: its day number and DateWeekday's key, with what
// depends on the year and month alone kept from the date before (a day file
// changes its month once in some 21 records).
class DayNumbers {
 public:
  std::int64_t Day(std::int32_t date) {
    // The common step: the same or a later day of the month of the date
    // before (no carry into the month), one subtraction.
    const std::uint32_t step = static_cast<std::uint32_t>(date) - static_cast<std::uint32_t>(prevDate_);
    if (step <= room_) {
      prevDate_ = date;
      room_ -= step;
      prevDay_ += step;
      return prevDay_;
    }
    const std::int32_t ym = date / 100;
    if (ym != month_) refill(ym);
    const std::int32_t d = date - ym * 100;
    prevDate_ = date;
    room_ = d >= 1 && d <= 31 ? static_cast<std::uint32_t>(31 - d) : 0;
    prevDay_ = dayBase_ + std::clamp(d, 1, 31) - 1;
    return prevDay_;
  }
  std::int64_t Key(std::int32_t date) {
    const std::int32_t ym = date / 100;
    if (ym != month_) refill(ym);
    return keyBase_ + std::clamp(date - ym * 100, 1, 31) - 1;
  }

 private:
  void refill(std::int32_t ym);
  std::int32_t month_ = std::numeric_limits<std::int32_t>::min();  // no date/100 is this
  std::int64_t dayBase_ = 0, keyBase_ = 0;                          // of the month's day 1
  // The date before, its day number, and how many days later its month still
  // has (0 when its day is out of 1..31: then only the same date steps).
  std::int32_t prevDate_ = 0;
  std::uint32_t room_ = 0;
  std::int64_t prevDay_ = calendar_detail::dayInfo(0).day;
};

// Year and month are what splitDate takes from any date with this date / 100.
inline void DayNumbers::refill(std::int32_t ym) {
  const std::int32_t y = ym / 100;
  const calendar_detail::DayInfo first =
      calendar_detail::dayInfo(calendar_detail::DateParts{y, std::clamp(ym - y * 100, 1, 12), 1});
  dayBase_ = first.day;
  keyBase_ = first.key;
  month_ = ym;
}

// The grouping rules: each says whether a day opens a new bar.
// Monday-based weeks of day numbers (day 0 is a Sunday, so weeks start at
// days 1, 8, 15, ...).
class WeekStarts {
 public:
  bool Opens(std::int32_t date) {
    const std::int64_t day = days_.Day(date);
    if (static_cast<std::uint64_t>(day) - static_cast<std::uint64_t>(first_) < 7) return false;
    const std::int64_t sinceMonday = (day - 1) % 7;
    first_ = day - (sinceMonday < 0 ? sinceMonday + 7 : sinceMonday);
    return true;
  }

 private:
  DayNumbers days_;
  std::int64_t first_ = std::numeric_limits<std::int64_t>::min();  // day 1 of the open week
};
// A change of date / Div (100: month, 10,000: year).
template <std::int32_t Div>
class KeyChanges {
 public:
  bool Opens(std::int32_t date) {
    const std::int32_t key = date / Div;
    const bool opens = key != prev_;
    prev_ = key;
    return opens;
  }

 private:
  std::int32_t prev_ = std::numeric_limits<std::int32_t>::min();  // no date/Div is this
};
// A change of year and quarter.
class QuarterChanges {
 public:
  bool Opens(std::int32_t date) {
    const std::int32_t year = date / 10000;
    const std::int32_t month = std::clamp(date / 100 - year * 100, 1, 12);
    const std::int64_t key = static_cast<std::int64_t>(year) * 4 + (month - 1) / 3;
    const bool opens = key != prev_;
    prev_ = key;
    return opens;
  }

 private:
  std::int64_t prev_ = std::numeric_limits<std::int64_t>::min();  // no year * 4 + q is this
};
// Runs of `days` records.
class RecordRuns {
 public:
  explicit RecordRuns(int days) : days_(std::max(days, 1)) {}
  bool Opens(std::int32_t) {
    const bool opens = position_ == 1;
    position_ = position_ >= days_ ? 1 : position_ + 1;
    return opens;
  }

 private:
  int days_;
  int position_ = 1;
};

// Groups day bars into a 1-based bar array, one day at a time.  `out` must be
// made by the caller (position 0 present); it grows when a group needs a
// position beyond its end.  A week grouping leaves DateWeekday's key of every
// day added in `DayKey`, so it ends at the key of the last.
class BarAggregator {
 public:
  BarAggregator(const BarGrouping& rule, std::vector<BarRec>& out, std::int16_t& dayKey);
  void Add(const BarRec& day);
  // Writes the open group's Average (a group's average is set when the next
  // group opens); call after the last Add.
  void Finish();
  std::int32_t Count() const { return count_; }

 private:
  bool opensGroup(const BarRec& day);
  BarGrouping rule_;
  std::vector<BarRec>& out_;
  std::int16_t& dayKey_;
  std::int32_t count_ = 0;
  WeekStarts week_;
  DayNumbers keys_;
  KeyChanges<100> month_;
  QuarterChanges quarter_;
  KeyChanges<10000> year_;
  RecordRuns runs_;
  BarAccumulator bar_;  // the open group
};

struct AggregateResult {
  std::int32_t Count = 0;   // bars at 1..Count
  bool LiveJoined = false;  // the live day was added
};

// The calendar frame over a day-file image: every whole record in file order,
// then `live` when the last record read is dated before `dataDate` (an empty
// file counts as date 0).  `out` is made anew with room up to position
// `room` (at least Count + 10).
AggregateResult AggregateDayBars(std::span<const std::byte> dayFile, const BarGrouping& rule,
                                 const BarRec& live, std::int32_t dataDate, std::int64_t room,
                                 std::vector<BarRec>& out, std::int16_t& dayKey);

// The period loaders over these groupings (LoadWeekKline, LoadMonthKline,
// LoadQuarterKline, LoadYearKline, LoadMultiDayKline) are in store/bar_loader.h.

}  // namespace velmo::store
