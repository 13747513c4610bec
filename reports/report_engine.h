#pragma once
// The market report engine: ranks one market section of the live quote table
// by one key per security and shows it in the quote table as the current
// list (ShownList in ranked order, RowKeys the key of each position), with a
// report layout and a report caption.
//
// A report is a snapshot: the keys are computed and sorted once, when it is
// run; the rows refresh live afterwards but keep their order until the report
// runs again.  Every security of the section stays in the list; one whose key
// cannot be computed (a guard below holds) gets key 0.  Ratios are fractions
// (0.05 is 5 %), except the turnover, which is already a percent number.
//
// Two ways in:
//   zhtjProc  the report menus: ReportKind (the item) x ReportMarket (the
//             market pop-up) gives a report id for zhbd, a direct ranked
//             list or a minute report;
//   zhbd(id)  the keyboard's report pages and the runner: the id gives the
//             section, the key (RankCode), the caption and the layout.
// Ids 36..39 are the combined report pages, built into a window of their own
// by CombinedPageHooks.  Unknown kinds and ids do nothing.
//
// No report moves ElapsedMinutes: the volume ratios divide by a copy of it
// taken into 1..240.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "quotes/quote_hooks.h"
#include "quotes/view_state.h"
#include "store/market.h"
#include "store/quote_rec.h"

namespace velmo::reports {

// The report menus' market and span (ReportKind itself is the quote window's:
// its layouts 4 and 11 read it).  0 until chosen; never saved.
struct ReportState {
  int ReportMarket = 0;   // 1 沪A, 2 沪B, 3 深A, 4 深B
  int ReportMinutes = 0;  // the span of the menus' minute reports
};

// The section of ReportMarket 1..4 (17, 18, 33, 34); 0 for any other value.
int ReportMarketCode(int reportMarket);

// --- The runner's dispatch.
enum class RunnerPath { None, Builder, DirectList, MinuteReport };
// Kinds 1..11 and 17..19 go to the builder, 12, 15, 16, 21..23 are direct
// lists, 13 and 14 minute reports; 20, 24, 25 and every other kind nothing.
RunnerPath RunnerPathOf(int reportKind);
// The id the runner hands the builder for a builder kind and a market 1..4;
// 0 for anything else.
int RunnerReportId(int reportKind, int reportMarket);

// --- The builder's table.
inline constexpr int kMinuteRankCode = 10;
struct ReportEntry {
  int MarketCode = 0;
  int RankCode = 0;
  int CaptionKind = 0;
  int SetsReportKind = 0;  // 0: ReportKind stays
  int MinuteSpan = 0;      // RankCode 10: the span; otherwise 0
  bool MinuteChange = false;  // RankCode 10: RankMinuteChange (else RankMinuteVolume)
  bool operator==(const ReportEntry&) const = default;
};
// The ranked list of `id`, or nullopt (the combined pages 36..39 included).
std::optional<ReportEntry> LookUpReport(int id);
bool IsCombinedPage(int id);

// How a RankCode orders and shows: SortByKey's direction (0 ascending, -1
// descending) and the layout.  nullopt for a code the builder does not know.
struct RankRule {
  int Direction = -1;
  int Layout = 0;
};
std::optional<RankRule> RankRuleOf(int rankCode);

// The key of RankCode `rankCode` (not 10: the minute keys come from the
// minute ranks), guards included; 0 for an unknown code.
float RankKey(int rankCode, const store::QuoteRec& r);

// The direct lists (kinds 12, 15, 16, 21, 22, 23): their key, guards
// included, with `elapsedMinutes` already taken into 1..240; and their order.
float DirectListKey(int reportKind, const store::QuoteRec& r, int elapsedMinutes);
int DirectListDirection(int reportKind);

// Field 37's title for a minute report: the span as a plain number, then
// "涨跌%" (change) or "放量%" (volume).
std::string MinuteColumnTitle(int minutes, bool change);

// --- The procedures.

// The combined report pages (ids 36..39) belong to the window that shows
// them; until it is there they do nothing.
struct CombinedPageHooks {
  std::function<void(int id)> BuildCombinedPage = [](int) {};
};

// What a report reads and writes.  The view hooks are the quote window's own:
// ItemAdj lays out the header (iteminit) and redraws (hqdisp), which sets the
// caption from CaptionKind.
struct ReportEnv {
  quotes::ViewState& v;
  store::Market& m;
  ReportState& state;
  const quotes::QuoteViewHooks& view;
  const CombinedPageHooks& combined;
};

// FrmHq.zhbd: builds report `id`.  A ranked id sets its caption kind (and
// ReportKind for 75..80 as the table says), fills the list from its section
// (or from a minute rank, titling field 37 and giving it width 6), keys every
// position, sorts with SortByKey, ShownTop 0, and applies its layout.
// RankCodes 4, 10, 15, 16 and 17 leave the header-click flag of the field of
// the same number at -1, RankCode 14 leaves flag 4 at 0: the report sorts
// through that flag.  Ids 36..39 go to env.combined; any other does nothing.
void zhbd(ReportEnv& env, int id);

// FrmHq.zhtjProc: runs ReportKind x ReportMarket.  Nothing when the market
// is not 1..4 or the kind has no report.
void zhtjProc(ReportEnv& env);

}  // namespace velmo::reports
