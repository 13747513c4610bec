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
//   year    year
//   k-day   runs of k records counted from the file's first record
#include <cstdint>
#include <span>
#include <vector>

#include "platform/data_root.h"
#include "store/bar_accumulator.h"
#include "store/bar_rec.h"

namespace velmo::store {

struct Market;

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

enum class BarGroup { Week, Month, Year, MultiDay };

struct BarGrouping {
  BarGroup Group = BarGroup::Week;
  int Days = 1;        // MultiDay: records per bar (2 or 3), at least 1
  double Divisor = 100;  // volume divisor
};
BarGrouping WeekGrouping();
BarGrouping MonthGrouping();
BarGrouping YearGrouping();
BarGrouping MultiDayGrouping(int days);

// Groups day bars into a 1-based bar array, one day at a time.  `out` must be
// made by the caller (position 0 present); it grows when a group needs a
// position beyond its end.  Every day's date goes through DateWeekday, so
// `DayKey` ends at the key of the last day added.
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
  bool any_ = false;
  std::int64_t prevWeek_ = 0;
  std::int32_t prevKey_ = 0;  // month: yyyymm; year: yyyy
  int position_ = 1;          // k-day counter, 1..Days
  BarAccumulator bar_;        // the open group
  // DateWeekday's key and the day number of a date, with what depends on the
  // year alone kept from the date before.
  struct DayInfoOut {
    std::int64_t key, day;
  };
  DayInfoOut dayInfoCached(std::int32_t date);
  bool yearValid_ = false;
  bool leap_ = false;
  std::int32_t year_ = 0;
  std::int64_t keyBase_ = 0, dayBase_ = 0;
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

// The current security's bars (row CurIdx) for the week, month, year and
// k-day periods into Market::Kline.Bars / BarCount.  Each sets LiveBase when
// today's quote joins.  A missing day file (never created here) or a
// MarketCode without a folder gives the live day alone; a CurIdx outside the
// quote table leaves no bars.
void LoadWeekKline(Market& m, const DataRoot& root);
void LoadMonthKline(Market& m, const DataRoot& root);
void LoadYearKline(Market& m, const DataRoot& root);
void LoadMultiDayKline(Market& m, const DataRoot& root, std::int16_t k);

}  // namespace velmo::store
