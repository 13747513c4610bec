#include "store/calendar_bars.h"

#include <algorithm>

#include "platform/rounding.h"
#include "store/bars.h"
#include "store/day_file.h"
#include "store/market.h"

namespace velmo::store {

namespace {

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Leap years from year 1 (proleptic) up to and including x.
std::int64_t leapsThrough(std::int64_t x) { return floorDiv(x, 4) - floorDiv(x, 100) + floorDiv(x, 400); }

bool isLeap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

struct DateParts {
  std::int64_t year;
  int month, day;
};

DateParts splitDate(std::int32_t date) {
  const std::int64_t y = date / 10000;
  std::int64_t m = date / 100 - y * 100;
  std::int64_t d = date - (date / 100) * 100;
  m = std::clamp<std::int64_t>(m, 1, 12);
  d = std::clamp<std::int64_t>(d, 1, 31);
  return {y, static_cast<int>(m), static_cast<int>(d)};
}

// Day of the year counted from 0, the day not compared with the month's length.
std::int64_t dayOfYear(const DateParts& p) {
  static constexpr int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  std::int64_t n = kDaysBefore[p.month - 1] + p.day - 1;
  if (p.month > 2 && isLeap(p.year)) n += 1;
  return n;
}

// Leap years from 1899 up to the year before `year` (negative before 1899).
std::int64_t leapsSince1899(std::int64_t year) {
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

DayInfo dayInfo(std::int32_t date) {
  const DateParts p = splitDate(date);
  const std::int64_t leaps = leapsSince1899(p.year);
  const std::int64_t doy = dayOfYear(p);
  DayInfo d;
  d.key = (p.year > 1899 ? (p.year - 1899) + leaps : 0) + doy;
  d.day = 365 * (p.year - 1899) + leaps + doy;
  return d;
}

}  // namespace

// The same for a run of dates: what depends on the year alone is worked out
// once per year (a day file changes its year once in some 240 records).
BarAggregator::DayInfoOut BarAggregator::dayInfoCached(std::int32_t date) {
  const std::int32_t year = date / 10000;
  if (year < 1) {
    const DayInfo d = dayInfo(date);
    return {d.key, d.day};
  }
  if (!yearValid_ || year != year_) {
    const DayInfo start = dayInfo(year * 10000 + 101);
    keyBase_ = start.key;
    dayBase_ = start.day;
    leap_ = isLeap(year);
    year_ = year;
    yearValid_ = true;
  }
  static constexpr int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const std::int32_t rest = date - year * 10000;  // mmdd as splitDate takes it apart
  const int month = std::clamp(rest / 100, 1, 12);
  const int day = std::clamp(rest - (rest / 100) * 100, 1, 31);
  const int doy = kDaysBefore[month - 1] + day - 1 + (month > 2 && leap_ ? 1 : 0);
  return {keyBase_ + doy, dayBase_ + doy};
}

namespace {

std::int64_t roomRounded(double v) { return RoundHalfEven(v); }

}  // namespace

std::int16_t DateWeekday(std::int32_t date, std::int16_t& DayKey) {
  const std::int64_t key = dayInfo(date).key;
  DayKey = ClampToI16(key);
  return static_cast<std::int16_t>(key % 7);
}

std::int64_t BarDayNumber(std::int32_t date) { return dayInfo(date).day; }

BarGrouping WeekGrouping() { return {BarGroup::Week, 1, 100}; }
BarGrouping MonthGrouping() { return {BarGroup::Month, 1, 100}; }
BarGrouping YearGrouping() { return {BarGroup::Year, 1, 10000}; }
BarGrouping MultiDayGrouping(int days) { return {BarGroup::MultiDay, std::max(days, 1), 100}; }

BarAggregator::BarAggregator(const BarGrouping& rule, std::vector<BarRec>& out, std::int16_t& dayKey)
    : rule_(rule), out_(out), dayKey_(dayKey), bar_(rule.Divisor) {
  if (rule_.Days < 1) rule_.Days = 1;
  if (out_.empty()) out_.resize(1);
}

bool BarAggregator::opensGroup(const BarRec& day) {
  const bool first = !any_;
  any_ = true;
  switch (rule_.Group) {
    case BarGroup::Week: {
      // DateWeekday's key is kept for its other readers; the grouping itself
      // goes by absolute day numbers.  Day 0 is a Sunday, so Monday-based
      // weeks start at days 1, 8, 15, ...
      const DayInfoOut info = dayInfoCached(day.Date);
      dayKey_ = ClampToI16(info.key);
      const std::int64_t week = floorDiv(info.day - 1, 7);
      const bool opens = first || week != prevWeek_;
      prevWeek_ = week;
      return opens;
    }
    case BarGroup::Month:
    case BarGroup::Year: {
      const std::int32_t key = rule_.Group == BarGroup::Month ? day.Date / 100 : day.Date / 10000;
      const bool opens = first || key != prevKey_;
      prevKey_ = key;
      return opens;
    }
    case BarGroup::MultiDay: {
      const bool opens = position_ == 1;
      position_ = position_ >= rule_.Days ? 1 : position_ + 1;
      return opens;
    }
  }
  return first;
}

void BarAggregator::Add(const BarRec& day) {
  if (opensGroup(day)) {
    Finish();
    ++count_;
    EnsureBarPosition(out_, count_);
    bar_.Open(out_[static_cast<std::size_t>(count_)], day);
  } else {
    bar_.Join(out_[static_cast<std::size_t>(count_)], day);
  }
}

void BarAggregator::Finish() {
  if (count_ < 1 || bar_.Records() < 1) return;
  out_[static_cast<std::size_t>(count_)].Average = bar_.Average();
}

AggregateResult AggregateDayBars(std::span<const std::byte> dayFile, const BarGrouping& rule,
                                 const BarRec& live, std::int32_t dataDate, std::int64_t room,
                                 std::vector<BarRec>& out, std::int16_t& dayKey) {
  MakeBarArray(out, room);
  BarAggregator agg(rule, out, dayKey);
  const std::int64_t n = ScanBarFile(dayFile.size()).WholeRecords;
  std::int32_t lastDate = 0;
  for (std::int64_t i = 0; i < n; ++i) {
    const BarRec day = DecodeBarRecordAt(dayFile, i);
    agg.Add(day);
    lastDate = day.Date;
  }
  AggregateResult res;
  if (lastDate < dataDate) {
    agg.Add(live);
    res.LiveJoined = true;
  }
  agg.Finish();
  res.Count = agg.Count();
  EnsureBarPosition(out, static_cast<std::int64_t>(res.Count) + 10);
  return res;
}

namespace {

enum class RoomRule { Week, Month, Year, MultiDay };

std::int64_t calendarRoom(RoomRule r, std::int64_t n, int k) {
  switch (r) {
    case RoomRule::Week: return roomRounded(static_cast<double>(n) / 4 + 50);
    case RoomRule::Month: return roomRounded(static_cast<double>(n) / 20 + 100);
    case RoomRule::Year: return n / 200 + 50;
    case RoomRule::MultiDay: return roomRounded(static_cast<double>(n) / k + 10);
  }
  return n + 10;
}

void loadCalendarKline(Market& m, const DataRoot& root, const BarGrouping& rule, RoomRule roomRule) {
  BarSet& k = m.Kline;
  const QuoteRec* r = m.QuoteTable.Row(m.CurIdx);
  if (!r) {
    MakeBarArray(k.Bars, 10);
    k.BarCount = 0;
    return;
  }
  auto file = ReadSecurityBarFile(root, BarFileKind::Day, r->MarketCode, m.CurCode);
  const std::vector<std::byte> empty;
  const std::span<const std::byte> image = file ? std::span<const std::byte>(*file) : empty;
  const bool isIndex = m.CurMarket == MarketCode::kIndex;
  const BarRec live = LiveDayBar(*r, m.DataDate, isIndex, true);
  const std::int64_t n = ScanBarFile(image.size()).CountedRecords;
  const AggregateResult res =
      AggregateDayBars(image, rule, live, m.DataDate, calendarRoom(roomRule, n, rule.Days), k.Bars, k.DayKey);
  k.BarCount = res.Count;
  if (res.LiveJoined) k.Live.LiveBase = isIndex ? r->Amount : static_cast<float>(r->Volume);
}

}  // namespace

void LoadWeekKline(Market& m, const DataRoot& root) {
  loadCalendarKline(m, root, WeekGrouping(), RoomRule::Week);
}
void LoadMonthKline(Market& m, const DataRoot& root) {
  loadCalendarKline(m, root, MonthGrouping(), RoomRule::Month);
}
void LoadYearKline(Market& m, const DataRoot& root) {
  loadCalendarKline(m, root, YearGrouping(), RoomRule::Year);
}
void LoadMultiDayKline(Market& m, const DataRoot& root, std::int16_t k) {
  loadCalendarKline(m, root, MultiDayGrouping(k), RoomRule::MultiDay);
}

}  // namespace velmo::store
