#include "store/calendar_bars.h"

#include <algorithm>

#include "platform/no_vectorize.h"
#include "platform/rounding.h"
#include "store/bars.h"
#include "store/day_file.h"
#include "store/bar_loader.h"

namespace velmo::store {

using calendar_detail::dayInfo;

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
BarGrouping QuarterGrouping() { return {BarGroup::Quarter, 1, 100}; }
BarGrouping YearGrouping() { return {BarGroup::Year, 1, 10000}; }
BarGrouping MultiDayGrouping(int days) { return {BarGroup::MultiDay, std::max(days, 1), 100}; }

BarAggregator::BarAggregator(const BarGrouping& rule, std::vector<BarRec>& out, std::int16_t& dayKey)
    : rule_(rule), out_(out), dayKey_(dayKey), runs_(rule.Days), bar_(rule.Divisor) {
  if (rule_.Days < 1) rule_.Days = 1;
  if (out_.empty()) out_.resize(1);
}

bool BarAggregator::opensGroup(const BarRec& day) {
  switch (rule_.Group) {
    case BarGroup::Week: dayKey_ = ClampToI16(keys_.Key(day.Date)); return week_.Opens(day.Date);
    case BarGroup::Month: return month_.Opens(day.Date);
    case BarGroup::Quarter: return quarter_.Opens(day.Date);
    case BarGroup::Year: return year_.Opens(day.Date);
    case BarGroup::MultiDay: return runs_.Opens(day.Date);
  }
  return count_ == 0;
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

namespace {

// The grouping of a day-file image (and the live day) in one pass, the open
// group held in registers.  `out` has at least position 0; it grows when a
// group needs a position beyond its end.  Returns the number of groups.
// Each rule and divisor is a function of its own (kept from being inlined into
// the dispatch), so that the open group keeps its registers; the vectorizer
// is kept away (packing the bar's prices into one register costs more than
// it saves).
template <typename Starts, typename Volume>
VELMO_NOINLINE_NO_SLP std::int32_t groupDays(std::span<const std::byte> file, std::int64_t n,
                                                 const BarRec* live, Starts starts, Volume volume,
                                                 std::vector<BarRec>& out) {
  GroupBar<Volume> group(volume);
  std::int32_t count = 0;
  std::int64_t first = 0;  // the open group's first record (n: the live day)
  // Writes the open group, which ends before record `end` (n + 1 when the
  // live day is its last).
  const auto write = [&](std::int64_t end) {
    BarRec& to = out[static_cast<std::size_t>(count)];
    group.WriteFields(to);
    if (group.SettledAverage(to.Average)) return;
    AverageSums sums;
    for (std::int64_t i = first; i < std::min(end, n); ++i) sums.Add(DecodeBarRecordAt(file, i));
    if (end > n) sums.Add(*live);
    to.Average = sums.Average();
  };
  const auto add = [&](const auto& day, std::int64_t i) __attribute__((always_inline)) {
    if (!starts.Opens(day.Date())) {
      group.Join(day);
      return;
    }
    if (count > 0) write(i);
    ++count;
    first = i;
    group.Open(day);
  };
  // A day opens at most one group, so the array grows (a call, kept out of
  // the loop) only between runs of as many days as it has free positions.
  const auto freePositions = [&] { return static_cast<std::int64_t>(out.size()) - 1 - count; };
  const auto grow = [&] { out.resize(std::max<std::size_t>(out.size() * 2, static_cast<std::size_t>(count) + 2)); };
  const std::byte* rec = file.data();
  for (std::int64_t i = 0; i < n;) {
    if (freePositions() < 1) grow();
    for (const std::int64_t end = std::min(n, i + freePositions()); i < end; ++i, rec += kBarRecSize)
      add(BarRecBytes{rec}, i);
  }
  if (live) {
    if (freePositions() < 1) grow();
    add(BarRecFields{*live}, n);
  }
  if (count > 0) write(live ? n + 1 : n);
  return count;
}

template <typename Starts>
std::int32_t groupDaysBy(std::span<const std::byte> file, std::int64_t n, const BarRec* live, Starts starts,
                         double divisor, std::vector<BarRec>& out) {
  if (divisor == 100) return groupDays(file, n, live, starts, WholeDivisorVolume<100>{}, out);
  if (divisor == 10000) return groupDays(file, n, live, starts, WholeDivisorVolume<10000>{}, out);
  if (divisor == 1) return groupDays(file, n, live, starts, WholeDivisorVolume<1>{}, out);
  return groupDays(file, n, live, starts, DividedVolume{divisor}, out);
}

}  // namespace

AggregateResult AggregateDayBars(std::span<const std::byte> dayFile, const BarGrouping& rule,
                                 const BarRec& live, std::int32_t dataDate, std::int64_t room,
                                 std::vector<BarRec>& out, std::int16_t& dayKey) {
  const std::int64_t n = ScanBarFile(dayFile.size()).WholeRecords;
  const std::int32_t lastDate = n > 0 ? DecodeBarRecordAt(dayFile, n - 1).Date : 0;
  AggregateResult res;
  res.LiveJoined = lastDate < dataDate;
  const BarRec* liveDay = res.LiveJoined ? &live : nullptr;

  // Every position is written below (the groups, then zeros), so the array
  // keeps its memory from load to load and is never cleared first.
  const auto made = static_cast<std::size_t>(std::max<std::int64_t>(room, 0)) + 1;
  out.resize(made);
  switch (rule.Group) {
    case BarGroup::Week:
      res.Count = groupDaysBy(dayFile, n, liveDay, WeekStarts{}, rule.Divisor, out);
      if (res.Count > 0) dayKey = ClampToI16(dayInfo(liveDay ? live.Date : lastDate).key);
      break;
    case BarGroup::Month: res.Count = groupDaysBy(dayFile, n, liveDay, KeyChanges<100>{}, rule.Divisor, out); break;
    case BarGroup::Quarter:
      res.Count = groupDaysBy(dayFile, n, liveDay, QuarterChanges{}, rule.Divisor, out);
      break;
    case BarGroup::Year: res.Count = groupDaysBy(dayFile, n, liveDay, KeyChanges<10000>{}, rule.Divisor, out); break;
    case BarGroup::MultiDay:
      res.Count = groupDaysBy(dayFile, n, liveDay, RecordRuns(rule.Days), rule.Divisor, out);
      break;
  }
  out.resize(std::max(made, static_cast<std::size_t>(res.Count) + 11));
  out[0] = BarRec{};
  std::fill(out.begin() + res.Count + 1, out.end(), BarRec{});
  return res;
}

namespace {

enum class RoomRule { Week, Month, Quarter, Year, MultiDay };

std::int64_t calendarRoom(RoomRule r, std::int64_t n, int k) {
  switch (r) {
    case RoomRule::Week: return roomRounded(static_cast<double>(n) / 4 + 50);
    case RoomRule::Month: return roomRounded(static_cast<double>(n) / 20 + 100);
    case RoomRule::Quarter: return n / 60 + 50;
    case RoomRule::Year: return n / 200 + 50;
    case RoomRule::MultiDay: return roomRounded(static_cast<double>(n) / k + 10);
  }
  return n + 10;
}

void loadCalendarKline(BarSet& k, BarLoadContext& ctx, const BarSecurity& s, const BarDay& day, const DataRoot& root,
                       const BarGrouping& rule, RoomRule roomRule) {
  const QuoteRec* r = s.Row;
  if (!r) {
    MakeBarArray(k.Bars, 10);
    k.BarCount = 0;
    return;
  }
  // Read into the kept buffer; a file that cannot be read leaves it empty.
  const FileBytes& image = ctx.FileImage;
  ReadDayFileImage(ctx, root, r->MarketCode, s.Code, false);
  const bool isIndex = IsIndexMarket(s.Market);
  const BarRec live = LiveDayBar(*r, day.DataDate, isIndex, true);
  const std::int64_t n = ScanBarFile(image.size()).CountedRecords;
  const AggregateResult res =
      AggregateDayBars(image, rule, live, day.DataDate, calendarRoom(roomRule, n, rule.Days), k.Bars, k.DayKey);
  k.BarCount = res.Count;
  if (res.LiveJoined) k.Live.LiveBase = isIndex ? r->Amount : static_cast<float>(r->Volume);
}

}  // namespace

void LoadWeekKline(BarSet& out, BarLoadContext& ctx, const BarSecurity& s, const BarDay& day, const DataRoot& root) {
  loadCalendarKline(out, ctx, s, day, root, WeekGrouping(), RoomRule::Week);
}
void LoadMonthKline(BarSet& out, BarLoadContext& ctx, const BarSecurity& s, const BarDay& day, const DataRoot& root) {
  loadCalendarKline(out, ctx, s, day, root, MonthGrouping(), RoomRule::Month);
}
void LoadQuarterKline(BarSet& out, BarLoadContext& ctx, const BarSecurity& s, const BarDay& day,
                      const DataRoot& root) {
  loadCalendarKline(out, ctx, s, day, root, QuarterGrouping(), RoomRule::Quarter);
}
void LoadYearKline(BarSet& out, BarLoadContext& ctx, const BarSecurity& s, const BarDay& day, const DataRoot& root) {
  loadCalendarKline(out, ctx, s, day, root, YearGrouping(), RoomRule::Year);
}
void LoadMultiDayKline(BarSet& out, BarLoadContext& ctx, const BarSecurity& s, const BarDay& day,
                       const DataRoot& root, std::int16_t k) {
  loadCalendarKline(out, ctx, s, day, root, MultiDayGrouping(k), RoomRule::MultiDay);
}

}  // namespace velmo::store
