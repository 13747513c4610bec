/*
 * Builds the index bars and the pane bars from stored day files plus one live bar made from a
 * quote row. The index path picks the index, reads its file into the shared load context and then
 * either decodes the records as they are (day) or groups them through AggregateDayBars. The pane
 * path does the same with a file buffer of its own and finds its file by CurCode, which
 * LoadPaneKline sets before it calls a pane loader. Bars start at position 1 in both arrays, so a
 * count is also the position of the last bar.
 */
#include "store/index_bars.h"

#include <string>
#include <utility>

#include "platform/rounding.h"
#include "store/bar_loader.h"
#include "store/bars.h"
#include "store/calendar_bars.h"
#include "store/day_file.h"
#include "store/market.h"
#include "store/pane_state.h"

namespace velmo::store {

namespace {

constexpr std::int32_t kShanghaiIndexCode = 1;
constexpr std::int32_t kShenzhenIndexCode = 399001;

// A failed read gives an empty span, so a missing file counts as one without records. The span
// points into the Result, which must outlive it; callers therefore keep the file in a named
// variable.
std::span<const std::byte> imageOf(const Result<std::vector<std::byte>>& file) {
  if (!file) return {};
  return std::span<const std::byte>(*file);
}

// Code is set even when Row is not, because the stored bars can be read without a quote. Row
// points into the market's quote table and is good only while that row stays in place.
struct IndexChoice {
  std::string Code;
  const QuoteRec* Row = nullptr;  // nullptr when the index has no row
};

// Chooses the index of the current security's exchange and sets IndexBarsKey.
IndexChoice chooseIndex(Market& m, std::int16_t curPeriod) {
  m.Kline.IndexBarsKey = 0;
  const bool shanghai = m.CurMarket < 32;
  IndexChoice c;
  c.Code = CodeText(shanghai ? kShanghaiIndexCode : kShenzhenIndexCode);
  // Week (1) on the Shenzhen side gives 102, 3-day (11) on the Shanghai side 1101. UseIndexKline
  // builds the same number; if the two differed, the bars would be reloaded on each call.
  m.Kline.IndexBarsKey = static_cast<std::int16_t>(curPeriod * 100 + (shanghai ? 1 : 2));
  // Rows count from 1. The smaller bound keeps the loop inside the table when QuoteCount is larger
  // than the highest row; with no rows the loop does not run and Row stays nullptr.
  const int last = std::min(m.QuoteCount, m.QuoteTable.HighestRow());
  for (int i = 1; i <= last; ++i) {
    const QuoteRec& q = m.QuoteTable[i];
    // Code 1 is also the code of a Shenzhen share, so the Shanghai index must match by market as
    // well; 399001 is matched by code alone.
    if (shanghai ? (q.MarketCode == MarketCode::kIndex && q.Code == kShanghaiIndexCode)
                 : q.Code == kShenzhenIndexCode) {
      c.Row = &q;
      break;
    }
  }
  return c;
}

// Estimates how many grouped bars n day records give, with 10 to spare: 1000 days give 260 for
// weeks, 60 for months and 510 for 2-day bars. Halves go to the even number, so 10 days in weeks
// give 12.5 and then 12. Only MultiDay divides by k, so the other groups may pass any value for
// it.
std::int64_t aggregateRoom(BarGroup g, std::int64_t n, int k) {
  switch (g) {
    case BarGroup::Week: return RoundHalfEven(static_cast<double>(n) / 4 + 10);
    case BarGroup::Month: return RoundHalfEven(static_cast<double>(n) / 20 + 10);
    case BarGroup::MultiDay: return RoundHalfEven(static_cast<double>(n) / k + 10);
    case BarGroup::Quarter:
    case BarGroup::Year: break;  // not served
  }
  return n + 10;
}

// The index aggregate into `k`: the index's live day from its row, or from
// an empty quote without one.
void indexAggregate(BarSet& k, BarLoadContext& ctx, const BarSecurity& index, const BarDay& day,
                    const DataRoot& root, const BarGrouping& rule) {
  (void)ReadSecurityBarFileInto(root, BarFileKind::Day, MarketCode::kIndex, index.Code, ctx.FilePath, ctx.FileImage);
  // The read above used the context's shared image buffer for the index, so the flag must not go
  // on announcing a day image held there.
  ctx.DayImageHeld = false;
  const std::span<const std::byte> image(ctx.FileImage);
  // The two flags ask for the index form and for prices as they are, also when 0; the pane loaders
  // pass true for the second, which puts the previous close in place of missing prices.
  const BarRec live = LiveDayBar(index.Row ? *index.Row : QuoteRec{}, day.DataDate, true, false);
  const std::int64_t n = ScanBarFile(image.size()).CountedRecords;
  const AggregateResult res = AggregateDayBars(image, rule, live, day.DataDate,
                                               aggregateRoom(rule.Group, n, rule.Days), k.IndexBars, k.DayKey);
  k.IndexBarCount = res.Count;
}

// The index's day bars into `k`: without its row the live day comes from
// `fallback`.
void indexDay(BarSet& k, BarLoadContext& ctx, const BarSecurity& index, const QuoteRec* fallback,
              const BarDay& day, const DataRoot& root) {
  (void)ReadSecurityBarFileInto(root, BarFileKind::Day, MarketCode::kIndex, index.Code, ctx.FilePath, ctx.FileImage);
  ctx.DayImageHeld = false;
  const std::span<const std::byte> image(ctx.FileImage);
  const std::int64_t whole = ScanBarFile(image.size()).WholeRecords;
  // Position 0 stays unused and the stored bars take 1..whole, so the spare places leave room for
  // a live bar at whole + 1.
  MakeBarArray(k.IndexBars, whole + 10);
  k.IndexBarCount = static_cast<std::int32_t>(
      whole > 0 ? DecodeBarRecords(image, std::span(k.IndexBars).subspan(1, static_cast<std::size_t>(whole)))
                : 0);
  // With data date 20031128, a last bar of 20031128 or 20031201 ends the load here, while 20031127
  // goes on to get a live bar. When there are no bars the date read is that of position 0, and the
  // count test makes it irrelevant.
  if (k.IndexBars[static_cast<std::size_t>(k.IndexBarCount)].Date >= day.DataDate && k.IndexBarCount > 0)
    return;  // the stored bars stand as read
  const QuoteRec* q = index.Row ? index.Row : fallback;
  if (!q) return;
  if (k.IndexBarCount == 0 && day.DataDate <= 0) return;  // position 0 stays empty
  ++k.IndexBarCount;
  k.IndexBars[static_cast<std::size_t>(k.IndexBarCount)] = LiveDayBar(*q, day.DataDate, true, false);
}

BarSecurity indexSecurity(const IndexChoice& c) { return BarSecurity{c.Row, c.Code, MarketCode::kIndex}; }

// chooseIndex stores IndexBarsKey as it picks the index, so a direct call of a grouped loader also
// leaves the key matching its bars.
void loadIndexAggregate(Market& m, const DataRoot& root, std::int16_t curPeriod, const BarGrouping& rule) {
  const IndexChoice c = chooseIndex(m, curPeriod);
  indexAggregate(m.Kline, m.KlineLoad, indexSecurity(c), BarDayOf(m), root, rule);
}

bool paneInRange(std::int16_t pane) { return pane >= 0 && pane < kPaneSlots; }

// The pane's day file image, by PaneMarket and the code in CurCode.
Result<std::vector<std::byte>> readPaneFile(const Market& m, const DataRoot& root, std::int16_t pane) {
  return ReadSecurityBarFile(root, BarFileKind::Day, m.Panes.PaneMarket[pane], m.CurCode);
}

// The result may be nullptr, and both pane paths then use the stored bars alone.
const QuoteRec* paneQuote(const Market& m, std::int16_t pane) {
  return m.QuoteTable.Row(m.Panes.PaneQuoteIdx[pane]);
}

// Relies on CurCode already holding the pane's code, since the file is found by it. All panes
// share the one PaneBars array: loading another pane replaces the bars, while the earlier pane's
// PaneLength stays, so bars must be used before the next load.
void loadPaneAggregate(Market& m, const DataRoot& root, std::int16_t pane, const BarGrouping& rule) {
  if (!paneInRange(pane)) return;
  const auto file = readPaneFile(m, root, pane);
  const auto image = imageOf(file);
  const QuoteRec* q = paneQuote(m, pane);
  const bool isIndex = m.Panes.PaneMarket[pane] == MarketCode::kIndex;
  const std::int64_t n = ScanBarFile(image.size()).CountedRecords;
  const std::int64_t room = aggregateRoom(rule.Group, n, rule.Days);
  AggregateResult res;
  if (q) {
    res = AggregateDayBars(image, rule, LiveDayBar(*q, m.DataDate, isIndex, true), m.DataDate, room,
                           m.Kline.PaneBars, m.Kline.DayKey);
  } else {
    // No quote row for the pane: the stored bars alone (the live day cannot
    // be formed).  A date of 0 never lets it join.
    res = AggregateDayBars(image, rule, BarRec{}, 0, room, m.Kline.PaneBars, m.Kline.DayKey);
  }
  m.Panes.PaneLength[pane] = res.Count;
}

}  // namespace

void LoadIndexKline(Market& m, const DataRoot& root, std::int16_t curPeriod) {
  // Cleared before the period is looked at, so a period not served ends with no bars for
  // UseIndexKline, whatever IndexBars still holds.
  m.Kline.IndexBarCount = 0;
  switch (curPeriod) {
    case ChartPeriod::kDay: LoadIndexDayKline(m, root, curPeriod); break;
    case ChartPeriod::kWeek: LoadIndexWeekKline(m, root, curPeriod); break;
    case ChartPeriod::kMonth: LoadIndexMonthKline(m, root, curPeriod); break;
    case ChartPeriod::kDay2: LoadIndexMultiDayKline(m, root, curPeriod, 2); break;
    case ChartPeriod::kDay3: LoadIndexMultiDayKline(m, root, curPeriod, 3); break;
    default: break;
  }
}

void LoadIndexDayKline(Market& m, const DataRoot& root, std::int16_t curPeriod) {
  const IndexChoice c = chooseIndex(m, curPeriod);
  // Without its quote row the day period takes row 1.
  indexDay(m.Kline, m.KlineLoad, indexSecurity(c), m.QuoteTable.Row(1), BarDayOf(m), root);
}

bool LoadIndexBars(BarSet& out, BarLoadContext& ctx, const BarSecurity& index, const QuoteRec* fallback,
                   std::int16_t period, const BarDay& day, const DataRoot& root) {
  out.IndexBarCount = 0;
  // The fallback row reaches the day period only; the grouped periods use an empty quote when the
  // index has no row.
  switch (period) {
    case ChartPeriod::kDay: indexDay(out, ctx, index, fallback, day, root); return true;
    case ChartPeriod::kWeek: indexAggregate(out, ctx, index, day, root, WeekGrouping()); return true;
    case ChartPeriod::kMonth: indexAggregate(out, ctx, index, day, root, MonthGrouping()); return true;
    case ChartPeriod::kDay2: indexAggregate(out, ctx, index, day, root, MultiDayGrouping(2)); return true;
    case ChartPeriod::kDay3: indexAggregate(out, ctx, index, day, root, MultiDayGrouping(3)); return true;
    default: return false;
  }
}

void LoadIndexWeekKline(Market& m, const DataRoot& root, std::int16_t curPeriod) {
  loadIndexAggregate(m, root, curPeriod, WeekGrouping());
}
void LoadIndexMonthKline(Market& m, const DataRoot& root, std::int16_t curPeriod) {
  loadIndexAggregate(m, root, curPeriod, MonthGrouping());
}
void LoadIndexMultiDayKline(Market& m, const DataRoot& root, std::int16_t curPeriod, std::int16_t days) {
  loadIndexAggregate(m, root, curPeriod, MultiDayGrouping(days));
}

bool UseIndexKline(Market& m, const DataRoot& root, std::int16_t curPeriod) {
  // Leaves before the key is touched, so the bars of the last exchange side can be reused after an
  // index was shown.
  if (IsIndexMarket(m.CurMarket)) return false;
  const auto key = static_cast<std::int16_t>(curPeriod * 100 + (m.CurMarket < 32 ? 1 : 2));
  if (key != m.Kline.IndexBarsKey) {
    // Stored before the load because the loader sets no key for a period not served; without this,
    // such a period would be tried again on each call. While the key matches, nothing is read and
    // the live bar is not renewed, so fresh quotes need a direct LoadIndexKline.
    m.Kline.IndexBarsKey = key;
    LoadIndexKline(m, root, curPeriod);
  }
  return m.Kline.IndexBarCount != 0;
}

void LoadPaneKline(Market& m, const DataRoot& root, std::int16_t curPeriod, std::int16_t pane) {
  if (!paneInRange(pane)) return;
  // The pane loaders find their file through CurCode, so it is lent to the pane here and put back
  // after the switch, also for a period not served.
  std::string saved = m.CurCode;
  m.CurCode = CodeText(m.Panes.PaneCode[pane]);
  switch (curPeriod) {
    case ChartPeriod::kDay: LoadPaneDayKline(m, root, pane); break;
    case ChartPeriod::kWeek: LoadPaneWeekKline(m, root, pane); break;
    case ChartPeriod::kMonth: LoadPaneMonthKline(m, root, pane); break;
    case ChartPeriod::kDay2: LoadPaneMultiDayKline(m, root, 2, pane); break;
    case ChartPeriod::kDay3: LoadPaneMultiDayKline(m, root, 3, pane); break;
    default: break;
  }
  m.CurCode = std::move(saved);
}

void LoadPaneDayKline(Market& m, const DataRoot& root, std::int16_t pane) {
  if (!paneInRange(pane)) return;
  BarSet& k = m.Kline;
  const auto file = readPaneFile(m, root, pane);
  const auto image = imageOf(file);
  const std::int64_t whole = ScanBarFile(image.size()).WholeRecords;
  MakeBarArray(k.PaneBars, whole + 10);
  std::int64_t count =
      whole > 0 ? DecodeBarRecords(image, std::span(k.PaneBars).subspan(1, static_cast<std::size_t>(whole))) : 0;
  if (const QuoteRec* q = paneQuote(m, pane)) {
    // With data date 20031128, a last bar of 20031127 moves the live bar to a new position, while
    // 20031128 or 20031201 is overwritten in place. An empty file puts it at position 1. Without a
    // quote row the stored bars stay as read.
    if (count == 0 || k.PaneBars[static_cast<std::size_t>(count)].Date < m.DataDate) ++count;
    k.PaneBars[static_cast<std::size_t>(count)] =
        LiveDayBar(*q, m.DataDate, m.Panes.PaneMarket[pane] == MarketCode::kIndex, true);
  }
  m.Panes.PaneLength[pane] = static_cast<int>(count);
}

void LoadPaneWeekKline(Market& m, const DataRoot& root, std::int16_t pane) {
  loadPaneAggregate(m, root, pane, WeekGrouping());
}
void LoadPaneMonthKline(Market& m, const DataRoot& root, std::int16_t pane) {
  loadPaneAggregate(m, root, pane, MonthGrouping());
}
void LoadPaneMultiDayKline(Market& m, const DataRoot& root, std::int16_t days, std::int16_t pane) {
  loadPaneAggregate(m, root, pane, MultiDayGrouping(days));
}

}  // namespace velmo::store
