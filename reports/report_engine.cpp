/*
 * Turns a report id or a menu choice into a ranked list with the help of two constant tables, one
 * from id to section, key and caption, the other from key to sort direction and layout. zhbd looks
 * up both and builds the list; zhtjProc either maps its kind and market to an id for zhbd or
 * builds a direct list or minute report itself. The order of steps is fixed: fill ShownList, write
 * RowKeys beside it, sort the two together, and call ItemAdj last, because its redraw reads the
 * caption and kind set before it.
 */
#include "reports/report_engine.h"

#include <algorithm>
#include <cstddef>

#include "quotes/column_catalogue.h"
#include "quotes/column_layouts.h"
#include "quotes/display_list.h"
#include "reports/minute_ranks.h"
#include "store/sorts.h"

namespace velmo::reports {

namespace {

using store::MarketCode::kShA;
using store::MarketCode::kShB;
using store::MarketCode::kSzA;
using store::MarketCode::kSzB;

// Indexed by ReportMarket - 1. The arrays in Family follow the same order, so reordering this one
// means reordering each of those.
constexpr std::array<int, 4> kMarketCodes = {kShA, kShB, kSzA, kSzB};

// One report family: one id per ReportMarket 1..4 (0: none for that market),
// its caption kinds, the ReportKind it sets, and the menu kind that runs it.
struct Family {
  int RunnerKind;  // 0: reached from the keyboard only
  // A slot of 0 is never found by id, since LookUpReport refuses ids of 0 and below.
  std::array<int, 4> Ids;
  int RankCode;
  // Differs from Ids where two families share a heading: the fall list 161 shows caption 61, as
  // the rise list 61 does.
  std::array<int, 4> Captions;
  std::array<int, 4> SetsKind;
};

constexpr std::array<int, 4> kNone{};

// The position in the array decides the market, not the size of the id: for kind 6, Shanghai B is
// 73 and Shenzhen A is 72. In the kind 10 row only 79 and 80 set ReportKind; 179 and 180 leave it
// as it is.
constexpr Family kFamilies[] = {
    {1, {61, 62, 63, 64}, 4, {61, 62, 63, 64}, kNone},
    {2, {161, 162, 163, 164}, 14, {61, 62, 63, 64}, kNone},
    {3, {65, 165, 66, 166}, 15, {65, 165, 66, 166}, kNone},
    {4, {67, 167, 68, 168}, 16, {67, 167, 68, 168}, kNone},
    {5, {69, 169, 70, 170}, 17, {69, 169, 70, 170}, kNone},
    {6, {71, 73, 72, 74}, 5, {71, 73, 72, 74}, kNone},
    {7, {171, 173, 172, 174}, 25, {71, 73, 72, 74}, kNone},
    {8, {75, 76, 77, 78}, 6, {75, 76, 77, 78}, {8, 8, 8, 8}},
    {9, {175, 176, 177, 178}, 26, {175, 176, 177, 178}, kNone},
    {10, {79, 80, 179, 180}, 27, {79, 80, 179, 180}, {10, 10, 0, 0}},
    {11, {279, 280, 379, 380}, 28, {279, 280, 379, 380}, kNone},
    {17, {91, 191, 92, 192}, 7, {91, 191, 92, 192}, kNone},
    {18, {93, 193, 94, 194}, 8, {93, 193, 94, 194}, kNone},
    {19, {95, 195, 96, 196}, 9, {95, 195, 96, 196}, kNone},
    // Strength in layout 10.  No caption of its own: the section's plain one.
    {0, {101, 0, 102, 0}, 100, {0, 0, 0, 0}, kNone},
};

// The keyboard's minute pages: odd ids Shanghai A, even ids Shenzhen A.
constexpr int kVolumePagesFirst = 51, kVolumePagesLast = 60;
constexpr int kChangePagesFirst = 81, kChangePagesLast = 88;
// One span per pair of ids in the page range: 51..60 makes five pairs, 81..88 four. Widening a
// range without adding a span would index past the end of its array.
constexpr int kVolumeSpans[] = {3, 5, 15, 30, 60};
constexpr int kChangeSpans[] = {5, 15, 30, 60};
constexpr int kPageColumnWidth = 6;  // field 37 on the keyboard's pages
constexpr int kMenuColumnWidth = 7;  // field 37 on the menus' minute reports

struct RankRow {
  int RankCode;
  RankRule Rule;
};
// Every RankCode used in kFamilies needs a row here, otherwise zhbd returns without building that
// report. Codes 14, 25 and 26 are the ascending counterparts of 4, 5 and 6.
constexpr RankRow kRankRules[] = {
    {4, {-1, 11}},  {14, {0, 11}}, {15, {-1, 11}}, {16, {-1, 11}}, {17, {-1, 11}}, {5, {-1, 4}},
    {25, {0, 4}},   {6, {-1, 4}},  {26, {0, 4}},   {27, {-1, 4}},  {28, {-1, 4}},  {7, {-1, 6}},
    {8, {-1, 7}},   {9, {-1, 8}},  {100, {-1, 10}}, {kMinuteRankCode, {-1, 3}},
};

// Keys are worked out in double and narrowed once, here, to the float that RowKeys holds.
float stored(double x) { return static_cast<float>(x); }

// A fraction: 11000 against a close of 10000 gives 0.1. A row lacking a price, a previous close or
// any volume gives 0 and so ranks with the unchanged ones.
double change(const store::QuoteRec& r) {
  if (r.PrevClose <= 0 || r.Last <= 0 || r.Volume <= 0) return 0.0;
  return (static_cast<double>(r.Last) - r.PrevClose) / r.PrevClose;
}

// Keys every position 1..ShownCount from its row.
template <typename KeyOf>
void keyList(quotes::ViewState& v, const store::Market& m, KeyOf keyOf) {
  // Positions start at 1, so the last usable one is the size less 1, and the shorter container
  // sets the limit. With nothing shown the loop does not run.
  const int n = std::min<int>(v.ShownCount, static_cast<int>(std::min(v.ShownList.size(), v.RowKeys.size())) - 1);
  for (int p = 1; p <= n; ++p) {
    const store::QuoteRec* r = m.QuoteTable.Row(v.ShownList[static_cast<std::size_t>(p)]);
    // A position whose row is not found stays in the list with key 0.
    v.RowKeys[static_cast<std::size_t>(p)] = r ? keyOf(*r) : 0.0f;
  }
}

void sortList(quotes::ViewState& v, int direction) {
  store::SortByKey(v.ShownList, v.RowKeys, v.ShownCount, direction);
}

void titleMinuteColumn(ReportEnv& env, int minutes, bool change, int width) {
  env.v.ColumnTitle[quotes::Field::kMinuteKey] = MinuteColumnTitle(minutes, change);
  env.m.Settings.ColumnWidth[quotes::Field::kMinuteKey] = static_cast<std::int16_t>(width);
}

// The list then holds `market`'s securities, and says so in ListKind as a
// ranked section's does: left at the section shown before, a later rebuild
// of "the section shown" (a section tab, a redraw) would take that one.
void rankMinutes(ReportEnv& env, bool change, int minutes, int market) {
  // The minute ranks supply the list and its keys, so callers go straight on to sorting without
  // keyList.
  if (change)
    RankMinuteChange(env.v, env.m, minutes, market);
  else
    RankMinuteVolume(env.v, env.m, minutes, market);
  env.v.ListKind = market;
}

// The header-click flag a RankCode sorts through, or -1 for none.
int sortFlagOf(int rankCode) {
  // Code 14 ranks the same percent change as code 4 and therefore shares its flag. A code that
  // gives -1 sorts by its rule alone and leaves SortDirection untouched.
  switch (rankCode) {
    case 4:
    case kMinuteRankCode:
    case 15:
    case 16:
    case 17: return rankCode;
    case 14: return quotes::Field::kChangePct;  // 4
    default: return -1;
  }
}

int elapsedCopy(const store::Market& m) { return std::clamp(m.ElapsedMinutes, 1, 240); }

}  // namespace

int ReportMarketCode(int reportMarket) {
  return reportMarket >= 1 && reportMarket <= 4 ? kMarketCodes[static_cast<std::size_t>(reportMarket - 1)] : 0;
}

RunnerPath RunnerPathOf(int reportKind) {
  switch (reportKind) {
    case 12:
    case 15:
    case 16:
    case 21:
    case 22:
    case 23: return RunnerPath::DirectList;
    case 13:
    case 14: return RunnerPath::MinuteReport;
    default: break;
  }
  // The test against 0 keeps kind 0 from matching the strength family, whose RunnerKind is 0.
  for (const Family& f : kFamilies)
    if (f.RunnerKind != 0 && f.RunnerKind == reportKind) return RunnerPath::Builder;
  return RunnerPath::None;
}

int RunnerReportId(int reportKind, int reportMarket) {
  if (ReportMarketCode(reportMarket) == 0) return 0;
  // Kind 6 with market 2 takes slot 1 of its row, which is id 73.
  for (const Family& f : kFamilies)
    if (f.RunnerKind != 0 && f.RunnerKind == reportKind) return f.Ids[static_cast<std::size_t>(reportMarket - 1)];
  return 0;
}

std::optional<ReportEntry> LookUpReport(int id) {
  if (id <= 0) return std::nullopt;
  const bool volume = id >= kVolumePagesFirst && id <= kVolumePagesLast;
  const bool change = id >= kChangePagesFirst && id <= kChangePagesLast;
  if (volume || change) {
    const bool shanghai = id % 2 == 1;
    // Neighbouring ids share a span: 83 and 84 both give (id - 81) / 2 = 1, so 15 minutes, and the
    // odd one is Shanghai.
    const int pair = (id - (volume ? kVolumePagesFirst : kChangePagesFirst)) / 2;
    ReportEntry s;
    s.MarketCode = shanghai ? kShA : kSzA;
    s.RankCode = kMinuteRankCode;
    // The caption depends on the sort of page and the exchange, not on the span: id 60 shows
    // caption 52, as id 52 does.
    s.CaptionKind = (volume ? 51 : 81) + (shanghai ? 0 : 1);
    s.MinuteSpan = volume ? kVolumeSpans[pair] : kChangeSpans[pair];
    s.MinuteChange = change;
    return s;
  }
  for (const Family& f : kFamilies)
    for (std::size_t k = 0; k < 4; ++k)
      if (f.Ids[k] == id)
        return ReportEntry{kMarketCodes[k], f.RankCode, f.Captions[k], f.SetsKind[k], 0, false};
  return std::nullopt;
}

bool IsCombinedPage(int id) { return id >= 36 && id <= 39; }

std::optional<RankRule> RankRuleOf(int rankCode) {
  for (const RankRow& r : kRankRules)
    if (r.RankCode == rankCode) return r.Rule;
  return std::nullopt;
}

float RankKey(int rankCode, const store::QuoteRec& r) {
  switch (rankCode) {
    case 4:
    case 14: return stored(change(r));
    case 15: return r.Low <= 0 ? 0.0f : stored((static_cast<double>(r.High) - r.Low) / r.Low);
    case 16: return stored(r.Volume);
    case 17: return r.Amount;
    case 5:
    case 25:
    case 100: return stored(r.Strength);
    case 6:
    case 26: return stored(static_cast<double>(r.OuterVol) - r.InnerVol);
    case 27: return stored(r.OuterVol);
    case 28: return stored(r.InnerVol);
    case 7: return r.TickCount <= 0 ? 0.0f : stored(static_cast<double>(r.Amount) / r.TickCount);
    case 8: return r.TickCount <= 0 ? 0.0f : stored(r.TickCount / 10000.0);
    case 9:
      if (r.TickCount <= 0 || r.FloatShares <= 0) return 0.0f;
      // Volume 5000, 40 ticks and FloatShares 2000 give 125 per tick, divided by 12 and then by
      // 10, about 1.04. The added 10 keeps that divisor above 10 however small the float.
      return stored(static_cast<double>(r.Volume) / r.TickCount / (r.FloatShares / 1000.0 + 10.0) / 10.0);
    default: return 0.0f;
  }
}

float DirectListKey(int reportKind, const store::QuoteRec& r, int elapsedMinutes) {
  // Scales the volume so far to a 240-minute day: 5000 against 2500 after 120 minutes is 2 * 2 =
  // 4. The max prevents a division by zero.
  const double dayShare = 240.0 / std::max(1, elapsedMinutes);
  switch (reportKind) {
    case 12: return r.YestVolume <= 0 ? 0.0f : stored(static_cast<double>(r.Volume) / r.YestVolume * dayShare);
    case 21: return r.AvgVolume5 <= 0 ? 0.0f : stored(static_cast<double>(r.Volume) / r.AvgVolume5 * dayShare);
    case 15: return r.FloatShares <= 0 ? 0.0f : stored(static_cast<double>(r.Volume) / 100.0 / r.FloatShares);
    // Only zero earnings are guarded. A loss gives a negative ratio, which the ascending order of
    // this list puts first.
    case 16: return r.Eps == 0 ? 0.0f : stored(static_cast<double>(r.Last) / r.Eps);
    case 22: return stored(r.FloatShares);
    case 23: return stored(static_cast<double>(r.Last) / 1000.0 * r.FloatShares);
    default: return 0.0f;
  }
}

int DirectListDirection(int reportKind) { return reportKind == 16 ? 0 : -1; }

std::string MinuteColumnTitle(int minutes, bool change) {
  return std::to_string(minutes) + (change ? "涨跌%" : "放量%");
}

void zhbd(ReportEnv& env, int id) {
  if (IsCombinedPage(id)) {
    env.combined.BuildCombinedPage(id);
    return;
  }
  const std::optional<ReportEntry> entry = LookUpReport(id);
  if (!entry) return;
  // Both lookups finish before the first write, so an id that fails either one leaves list,
  // caption and layout as they were.
  const std::optional<RankRule> rule = RankRuleOf(entry->RankCode);
  if (!rule) return;
  env.v.CaptionKind = entry->CaptionKind;
  // Has to happen before ItemAdj, because layout 4 picks a column by ReportKind.
  if (entry->SetsReportKind != 0) env.v.ReportKind = entry->SetsReportKind;
  if (entry->RankCode == kMinuteRankCode) {
    rankMinutes(env, entry->MinuteChange, entry->MinuteSpan, entry->MarketCode);
    titleMinuteColumn(env, entry->MinuteSpan, entry->MinuteChange, kPageColumnWidth);
  } else {
    // Fills ShownList from the section; keyList reads that list, so it can only follow.
    quotes::chghqdisplx(env.v, env.m, entry->MarketCode, env.view);
    keyList(env.v, env.m, [rank = entry->RankCode](const store::QuoteRec& r) { return RankKey(rank, r); });
  }
  int direction = rule->Direction;
  if (const int flag = sortFlagOf(entry->RankCode); flag >= 0) {
    env.v.SortDirection[static_cast<std::size_t>(flag)] = static_cast<std::int16_t>(direction);
    direction = env.v.SortDirection[static_cast<std::size_t>(flag)];
  }
  sortList(env.v, direction);
  env.v.ShownTop = 0;
  quotes::ItemAdj(env.v, env.m.Settings, rule->Layout, env.view);
}

void zhtjProc(ReportEnv& env) {
  const int kind = env.v.ReportKind;
  const int market = ReportMarketCode(env.state.ReportMarket);
  if (market == 0) return;
  switch (RunnerPathOf(kind)) {
    case RunnerPath::None: return;
    // zhbd has applied the report's own layout by now; returning here keeps the ItemAdj at the end
    // from replacing it with layout 11.
    case RunnerPath::Builder: zhbd(env, RunnerReportId(kind, env.state.ReportMarket)); return;
    case RunnerPath::DirectList: {
      quotes::chghqdisplx(env.v, env.m, market, env.view);
      // Taken once for the whole list, so that all rows are scaled by the same share of the day.
      const int elapsed = elapsedCopy(env.m);
      keyList(env.v, env.m, [kind, elapsed](const store::QuoteRec& r) { return DirectListKey(kind, r, elapsed); });
      sortList(env.v, DirectListDirection(kind));
      env.v.CaptionKind = kind;
      break;
    }
    case RunnerPath::MinuteReport: {
      const bool change = kind == 13;
      const bool shanghai = env.state.ReportMarket <= 2;
      // Markets 1 and 2 share one caption, markets 3 and 4 the next, so Shanghai B's change report
      // also shows 81.
      env.v.CaptionKind = (change ? 81 : 51) + (shanghai ? 0 : 1);
      rankMinutes(env, change, env.state.ReportMinutes, market);
      titleMinuteColumn(env, env.state.ReportMinutes, change, kMenuColumnWidth);
      // The direction is passed straight in; unlike zhbd's minute pages, this path writes no
      // header-click flag.
      sortList(env.v, -1);
      env.v.ShownTop = 0;
      break;
    }
  }
  quotes::ItemAdj(env.v, env.m.Settings, 11, env.view);
}

}  // namespace velmo::reports
