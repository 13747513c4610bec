#pragma once
// LoadKline: the one entry that fills the chart's bars (Market::Kline.Bars and
// BarCount) for the current security and the chart's current period, and then
// refreshes what depends on them.  The bars themselves come from LoadBars
// (store/bar_loader.h), which any other reader of bars calls directly.
//
// Units of the bars by period (see bar_rec.h for the record):
//   0 day                    yyyymmdd; volume and average as in the day file;
//                            today's bar from the quote (an index: volume =
//                            Amount / 100, average = close)
//   1 week, 2 month,         date of the group's last day; volume = day volume
//   10 2-day, 11 3-day       / 100; average: volume-weighted mean
//   12 year                  as above with volume = day volume / 10,000
//   3..9 N-minute            MMDD*10000 + hhmm of the bar's end; shares
#include <cstdint>
#include <functional>

#include "platform/data_root.h"

namespace velmo::store {

struct Market;

// What the loader needs of subsystems not part of the store.  Every member may
// be left empty: an empty switch reads as off, an empty action does nothing.
struct KlineHooks {
  // Chart window (subsystem 4): the last bar of VisibleRange := BarCount
  // (16-bit, clamped).
  std::function<void(std::int16_t lastBar)> SetLastVisibleBar;
  // Chart window switches (subsystem 4): BottomSignalSwitch, RiskWarningSwitch
  // and KeepLinesSwitch, each 1 when on.
  std::function<int()> BottomSignalSwitch;
  std::function<int()> RiskWarningSwitch;
  std::function<int()> KeepLinesSwitch;
  // The bottom-signal and risk-warning rules over the new bars (subsystem 9).
  std::function<void()> CalcBottomSignalA;
  std::function<void()> CalcBottomSignalB;
  std::function<void()> CalcBottomSignalC;
  std::function<void()> CalcBottomSignalD;
  std::function<void()> CalcRiskWarning;
  // The same rules in one run, when connected: the bottom-signal rules
  // (bottom) and the risk warning (risk), sharing what they compute alike.
  // Where it is connected it runs in place of the rules one by one.
  std::function<void(bool bottom, bool risk)> CalcSignalRules;
  // The current security's kept drawings (subsystem 4).
  std::function<void()> LoadLines;
};

// The bottom-signal rules A..D in their order, and the risk-warning rule:
// each that is connected runs (whatever the switches say: the caller asks),
// through CalcSignalRules when it is connected.
void CalcBottomSignals(const KlineHooks& hooks);
void CalcRiskWarning(const KlineHooks& hooks);

// Loads the bars of the current security (CurIdx, CurMarket, CurCode, CurSlot,
// set by the caller) for `curPeriod` (the chart's CurPeriod, a ChartPeriod
// code), in this order (first counting LoadGeneration and clearing
// LiveMergeHeld, store/bars.h):
//   1. CurQuote := QuoteTable(CurIdx); CurCode := its code as six digits;
//   2. LoadBars of that security into Market::Kline with Market::KlineLoad
//      (LiveBarState.BarMinutes := N after an intraday load); any other code
//      loads nothing and the bars keep what they held; while the day is open
//      an intraday load leaves today's series in MinuteLine 0..CurMinute;
//   3. VisibleRange's last bar := BarCount (hook);
//   4. FindFinanceRec when code or market differ from CurFinance's;
//   5. LoadTradeDetail(1);
//   6. the bottom-signal rules A..D, the risk warning and the kept drawings,
//      each while its switch is 1 (hooks).
// `value` is the 16-bit argument every caller passes (0); it changes nothing.
// A CurIdx outside the quote table leaves CurQuote and CurCode as they were
// and gives no bars.  Every step runs whatever the one before found; nothing
// is reported.
void LoadKline(Market& m, const DataRoot& root, std::int16_t curPeriod, const KlineHooks& hooks = {},
               std::int16_t value = 0);

// Step 6 without the kept drawings: the bottom-signal rules A..D while their
// switch is 1, then the risk warning while its switch is 1 (also after an
// edit of the bars); with CalcSignalRules connected, one run of it for the
// switched-on rules (none when both are off).
void RunSignalRules(const KlineHooks& hooks);

}  // namespace velmo::store
