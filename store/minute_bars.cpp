#include "store/minute_bars.h"

#include <algorithm>
#include <array>
#include <climits>
#include <span>

#include "platform/no_vectorize.h"
#include "platform/rounding.h"
#include "store/bar_accumulator.h"
#include "store/bars.h"
#include "store/day_file.h"
#include "store/intraday_bars.h"
#include "store/minute_line.h"
#include "store/minute_store.h"

namespace velmo::store {

namespace {

float yuan(std::int32_t thousandths) { return static_cast<float>(thousandths / 1000.0); }

std::int32_t minutesOfDay(std::int32_t hhmm) { return (hhmm / 100) * 60 + hhmm % 100; }

// The stored pass over records from..n - 1 (0-based) of the file: groups
// `per` records per bar within each day, from the day's 0935 record on, the
// open bar held in registers and written when it closes.  The array grows
// when a bar needs a position beyond its end.  Returns the position after the
// last bar.
// (The vectorizer is kept away: packing the bar's prices into one register
// costs more than it saves.)
VELMO_NOINLINE_NO_SLP std::int64_t groupStored(
    std::span<const std::byte> file, std::int64_t from, std::int64_t n, int per, std::vector<BarRec>& bars) {
  GroupBar<WholeDivisorVolume<1>> bar;  // volumes in shares
  int taken = 0;            // records in the open bar
  std::int64_t first = 0;   // its first record
  std::int64_t j = 1;       // its position
  bool started = false;
  std::int32_t prevDay = 0;  // MMDD of the last record taken
  const auto close = [&] {
    if (taken == 0) return;
    BarRec& to = bars[static_cast<std::size_t>(j)];
    bar.WriteFields(to);
    if (!bar.SettledAverage(to.Average)) {
      AverageSums sums;
      for (std::int64_t k = first; k < first + taken; ++k) sums.Add(DecodeBarRecordAt(file, k));
      to.Average = sums.Average();
    }
    ++j;
    taken = 0;
  };
  const auto add = [&](BarRecBytes rec, std::int64_t index) __attribute__((always_inline)) {
    const std::int32_t date = rec.Date();
    const std::int32_t day = date / 10000;
    if (day != prevDay) {
      close();
      started = false;
    }
    if (!started) {
      if (date - day * 10000 != 935) return;
      started = true;
    }
    ++taken;
    prevDay = day;
    if (taken == 1) {
      first = index;
      bar.Open(rec);
    } else {
      bar.Join(rec);
    }
    if (taken >= per) close();
  };
  // A record closes at most two bars (the day's before it and its own), so
  // the array grows (a call, kept out of the loop) only between runs of
  // half as many records as it has free positions.
  const auto freePositions = [&] { return static_cast<std::int64_t>(bars.size()) - j; };
  for (std::int64_t i = from; i < n;) {
    if (freePositions() < 2) bars.resize(std::max<std::size_t>(bars.size() * 2, static_cast<std::size_t>(j) + 2));
    for (const std::int64_t end = std::min(n, i + freePositions() / 2); i < end; ++i)
      add(BarRecBytes{file.data() + static_cast<std::size_t>(i) * kBarRecSize}, i);
  }
  if (freePositions() < 1) bars.resize(static_cast<std::size_t>(j) + 1);
  close();
  return j;
}

// The store of a day without any recorded minute.
const MinuteStore& noMinutes() {
  static const MinuteStore empty;
  return empty;
}

// Today's bars from position `from` on, while the day is open and the
// security has traded today: the bars of the one rule (store/intraday_bars.h)
// over its raw series up to its last minute (TodaySeriesLast).  Returns the
// position after today's last bar (`from` without any).
std::int64_t todayBars(BarSet& k, const QuoteRec& r, const BarDay& day, const DataRoot* root, int n5,
                       std::int64_t from) {
  k.TodayFirstBar = from;
  k.TodayLastMinute = -1;
  if (day.DayClosed != 0 || !TradedToday(r)) return from;
  const MinuteStore& minutes = day.Minutes ? *day.Minutes : noMinutes();
  int dayLast = -2;
  const int last = TodaySeriesLast(minutes, r.Slot, TimeToMinuteIndex(day.LastMinuteTime, day.SessionTimes),
                                   day.Trades, root, dayLast);
  std::array<MinuteRec, kMinutesPerSlot + 1> line;
  RawMinuteSeries(line, minutes, r.Slot, last, r);
  IntradayTail tail;
  const std::int64_t next = WriteIntradayBars(std::span(line).first(static_cast<std::size_t>(last) + 1), day.DataDate,
                                              n5, IntradayDayVolume(r), k.Bars, from, &tail);
  k.TodayLastMinute = last;
  k.Live.BarStartVolume = static_cast<std::int32_t>(std::clamp<std::int64_t>(tail.Base, 0, INT32_MAX));
  k.Live.BarStartMinute = minutesOfDay(MinIdxToTime(tail.FirstMinute));
  return next;
}

}  // namespace

void LoadMinuteKline(BarSet& k, BarLoadContext& ctx, const BarSecurity& s, const BarDay& day,
                     const DataRoot& root, std::int16_t N) {
  ctx.MinuteCount = -1;
  k.TodayFirstBar = 0;
  k.TodayLastMinute = -1;
  const QuoteRec* r = s.Row;
  if (!r) {
    MakeBarArray(k.Bars, 100);
    k.BarCount = 0;
    return;
  }
  const int n5 = std::clamp<int>(N, 5, 240);
  const int per = std::max(n5 / 5, 1);

  // Stored bars, read into the kept buffer (left empty when the file cannot
  // be read).
  const FileBytes& image = ctx.FileImage;
  (void)ReadSecurityBarFileInto(root, BarFileKind::FiveMinute, r->MarketCode, s.Code, ctx.FilePath, ctx.FileImage);
  ctx.DayImageHeld = false;
  const std::int64_t n = ScanBarFile(image.size()).WholeRecords;
  std::int64_t first = 1, estimate = 0;
  if (n > 200LL * n5) {
    estimate = 1000;
    first = n - 200LL * n5 + 1;
  } else {
    estimate = RoundHalfEven(static_cast<double>(n) / n5 * 5);
  }
  // The stored pass writes positions 1..l - 1; every other position is made
  // zero after it, so the array keeps its memory and is never cleared first.
  const auto made = static_cast<std::size_t>(std::max<std::int64_t>(estimate + 100, 0)) + 1;
  k.Bars.resize(made);
  std::int64_t l = groupStored(image, first - 1, n, per, k.Bars);
  k.Bars.resize(std::max(made, static_cast<std::size_t>(l)));
  k.Bars[0] = BarRec{};
  std::fill(k.Bars.begin() + l, k.Bars.end(), BarRec{});

  // Today's raw series up to the clock's minute, for the chart's minute view.
  if (day.DayClosed == 0) {
    const std::int32_t last = std::clamp<std::int32_t>(TimeToMinuteIndex(day.LastMinuteTime, day.SessionTimes), 0,
                                                       static_cast<std::int32_t>(ctx.MinuteLine.size()) - 1);
    RawMinuteSeries(ctx.MinuteLine, day.Minutes ? *day.Minutes : noMinutes(), r->Slot, last, *r);
    ctx.MinuteCount = last;
  }

  // Today's bars, while the day is open and the security has traded; the
  // live figures are in their last minute.
  const std::int64_t next = todayBars(k, *r, day, &root, n5, l);
  if (next > l) {
    k.BarCount = static_cast<std::int32_t>(next - 1);
    EnsureBarPosition(k.Bars, next + 240 / n5 + 1);
    return;
  }

  // The live quote over the last bar; without a trade today its prices are
  // the previous close.
  if (l > 1) --l;
  EnsureBarPosition(k.Bars, l);
  BarRec& b = k.Bars[static_cast<std::size_t>(l)];
  const auto livePrice = [&](std::int32_t v) { return yuan(v < 1 ? r->PrevClose : v); };
  if (l == 1) {
    b.Open = livePrice(r->Open);
    b.Low = livePrice(r->Low);
  }
  const float last = livePrice(r->Last);
  b.Close = last;
  if (last > b.High) b.High = last;
  if (last < b.Low) b.Low = last;
  if (r->Volume > 0)
    b.Average = static_cast<float>((static_cast<double>(b.Average) +
                                    static_cast<double>(r->Amount) / r->Volume) / 2);
  k.BarCount = static_cast<std::int32_t>(l);
  // Room for the bars the live refresh may still open today.
  EnsureBarPosition(k.Bars, l + 240 / n5 + 2);
}

void RebuildTodayMinuteBars(BarSet& k, const BarSecurity& s, const BarDay& day, std::int16_t N,
                            const DataRoot* root) {
  const QuoteRec* r = s.Row;
  const std::int64_t from = k.TodayFirstBar;
  if (!r || from < 1 || day.DayClosed != 0) return;
  const int n5 = std::clamp<int>(N, 5, 240);
  const std::int64_t was = k.BarCount;
  const std::int64_t next = todayBars(k, *r, day, root, n5, from);
  if (next <= from) return;  // not traded: the bars stay as the load left them
  k.BarCount = static_cast<std::int32_t>(next - 1);
  // A day that ends in fewer bars than before (minutes no longer recorded)
  // leaves no bar of the earlier build behind.
  for (std::int64_t p = next; p <= was && p < static_cast<std::int64_t>(k.Bars.size()); ++p)
    k.Bars[static_cast<std::size_t>(p)] = BarRec{};
  EnsureBarPosition(k.Bars, next + 240 / n5 + 1);
}

}  // namespace velmo::store
