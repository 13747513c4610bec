/*
 * Reloads the chart's bars for the quote row at CurIdx, then refreshes what depends on them. The
 * order matters: the visible range needs the new BarCount, and the finance lookup needs the
 * CurCode taken from the row. Work outside the store goes through KlineHooks, where an empty hook
 * is skipped, so a load also runs with none connected.
 */
#include "store/kline_loader.h"

#include <algorithm>
#include <charconv>

#include "platform/rounding.h"
#include "store/bar_loader.h"
#include "store/bars.h"
#include "store/finance_table.h"
#include "store/market.h"
#include "store/trade_file.h"

namespace velmo::store {

namespace {

// The code text as a number, 0 when it is not one.
std::int32_t codeNumber(std::string_view text) {
  std::int32_t v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  return ec == std::errc() ? v : 0;
}

bool switchOn(const std::function<int()>& s) { return s && s() == 1; }
void run(const std::function<void()>& f) {
  if (f) f();
}

}  // namespace

void CalcBottomSignals(const KlineHooks& hooks) {
  if (hooks.CalcSignalRules) return hooks.CalcSignalRules(true, false);
  run(hooks.CalcBottomSignalA);
  run(hooks.CalcBottomSignalB);
  run(hooks.CalcBottomSignalC);
  run(hooks.CalcBottomSignalD);
}

void CalcRiskWarning(const KlineHooks& hooks) {
  if (hooks.CalcSignalRules) return hooks.CalcSignalRules(false, true);
  run(hooks.CalcRiskWarning);
}

void LoadKline(Market& m, const DataRoot& root, std::int16_t curPeriod, const KlineHooks& hooks,
               std::int16_t /*value*/) {
  // Both are set before the row is looked up, so a load that finds no row counts too.
  ++m.Kline.LoadGeneration;
  m.Kline.LiveMergeHeld = false;
  if (const QuoteRec* r = m.QuoteTable.Row(m.CurIdx)) {
    m.CurQuote = *r;
    m.CurCode = CodeText(m.CurQuote.Code);
    BarLoadContext& ctx = m.KlineLoad;
    (void)LoadBars(m.Kline, ctx, CurrentSecurity(m), curPeriod, BarDayOf(m), root);
    // The chart's minute view shows the series the intraday load built.
    if (ctx.MinuteCount >= 0) {
      // MinuteCount is the last minute's index, not a size, hence the + 1: 240 copies 241 entries.
      m.CurMinute = ctx.MinuteCount;
      std::copy_n(ctx.MinuteLine.begin(), ctx.MinuteCount + 1, m.Minutes.MinuteLine.begin());
    }
  } else {
    // Without a row the former security's bars must not stay on the chart.
    MakeBarArray(m.Kline.Bars, 10);
    m.Kline.BarCount = 0;
  }

  if (hooks.SetLastVisibleBar) hooks.SetLastVisibleBar(ClampToI16(m.Kline.BarCount));

  // Codes are compared as numbers, so leading zeros do not matter: "000001" matches 1.
  if (codeNumber(m.CurCode) != m.CurFinance.Code || m.CurMarket != m.CurFinance.MarketCode)
    FindFinanceRec(m, m.CurCode, m.CurMarket);

  LoadTradeDetail(m, 1, root);

  RunSignalRules(hooks);
  if (switchOn(hooks.KeepLinesSwitch)) run(hooks.LoadLines);
}

void RunSignalRules(const KlineHooks& hooks) {
  if (hooks.CalcSignalRules) {
    const bool bottom = switchOn(hooks.BottomSignalSwitch), risk = switchOn(hooks.RiskWarningSwitch);
    // One combined call lets the rules share work; with both switches off it is not made at all.
    if (bottom || risk) hooks.CalcSignalRules(bottom, risk);
    return;
  }
  if (switchOn(hooks.BottomSignalSwitch)) CalcBottomSignals(hooks);
  if (switchOn(hooks.RiskWarningSwitch)) CalcRiskWarning(hooks);
}

void LoadDayKline(Market& m, const DataRoot& root) {
  LoadDayKline(m.Kline, m.KlineLoad, CurrentSecurity(m), BarDayOf(m), root);
}

}  // namespace velmo::store
