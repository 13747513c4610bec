#pragma once
// The panel day records of the chart's current security as the workstation
// shares them: one table for the panel indicators YZQD and YYDS and the
// panel tracker, read again when the current security changes, and the
// tracker's step at the chart's cursor.
#include <cstdint>
#include <functional>

#include "indicators/calc_context.h"
#include "platform/data_root.h"
#include "store/market.h"
#include "ticks/pak_current.h"
#include "ticks/pak_table.h"
#include "ticks/panel_indicators.h"
#include "ticks/panel_track.h"

namespace velmo::ticks {

// What the tracker's step does beyond its table: show the box's picture,
// and follow the cursor day with the day's big-trade list (or clear the list
// when it is loaded).  Every member does nothing by default.
struct PanelTrackSteps {
  std::function<void(const PanelTrackPicture&)> Show = [](const PanelTrackPicture&) {};
  std::function<void(int bar)> ShowDayBigTrades = [](int) {};
  std::function<bool()> BigTradeListLoaded = [] { return false; };
  std::function<void()> ClearBigTradeList = [] {};
};

class PakSession {
 public:
  PakSession(const store::Market& m, const DataRoot& root) : m_(m), root_(root) {}

  // The live day of the current security, and its records read into `t`.
  PakLiveDay Live();
  void Load(PakTable& t);
  // Whether `t` holds the current security's records.
  bool Current(const PakTable& t) const;
  // The shared table, of the current security (read when it is not).
  const PakTable& Shared();
  // The chart's period and the security's market, which the indicators read.
  PanelChart Chart() const;

  // The panel indicators on the pane the painter has cleared: off the day
  // chart or for an index the lines stay cleared and no table is read.
  void DrawStrength(indicators::CalcContext& ctx);
  void DrawBigTrades(indicators::CalcContext& ctx);

  // The date field of the chart's bar `bar` (Market::Kline, 1..BarCount); 0
  // for a bar outside them.
  std::int32_t BarDate(int bar) const;

  // The tracker at the chart's cursor bar (below 1: no cursor, nothing): the
  // shared table made current, or today's record refreshed from the live
  // day when the bar is today's; the box shown with the day's lines; the
  // day's big-trade list when the day has kTrackBigTrades or more, else the
  // list cleared when one is loaded.
  void Track(int bar, const PanelTrackSteps& steps);

  // The shared table (tests set it).
  PakTable& Table() { return pak_; }

 private:
  const store::Market& m_;
  const DataRoot& root_;
  PakTable pak_;
  StrengthRankCache ranks_;
  // The table of no security, for the panes the indicators only clear.
  const PakTable none_;
};

}  // namespace velmo::ticks
