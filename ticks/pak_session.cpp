/*
 * Keeps one panel table for the current security and feeds it to the indicators and the tracker.
 * Shared and Track first compare the table with the store's market and code and load it when they
 * differ, so no caller has to announce a change of security. Only Track refreshes today's record
 * in a table already loaded.
 */
#include "ticks/pak_session.h"

namespace velmo::ticks {

PakLiveDay PakSession::Live() { return CurrentLiveDay(m_, ranks_); }

void PakSession::Load(PakTable& t) { LoadPak(root_, m_.CurMarket, m_.CurCode, Live(), t); }

bool PakSession::Current(const PakTable& t) const { return t.Holds(m_.CurMarket, m_.CurCode); }

const PakTable& PakSession::Shared() {
  if (!Current(pak_)) Load(pak_);
  return pak_;
}

PanelChart PakSession::Chart() const { return {m_.Settings.CurPeriod, m_.CurMarket}; }

void PakSession::DrawStrength(indicators::CalcContext& ctx) {
  const PanelChart chart = Chart();
  DrawPanelStrength(ctx, chart.Applies() ? Shared() : none_, chart);
}

void PakSession::DrawBigTrades(indicators::CalcContext& ctx) {
  const PanelChart chart = Chart();
  DrawPanelBigTrades(ctx, chart.Applies() ? Shared() : none_, chart);
}

std::int32_t PakSession::BarDate(int bar) const {
  const store::BarSet& k = m_.Kline;
  return bar >= 1 && bar <= k.BarCount && bar < static_cast<int>(k.Bars.size())
             ? k.Bars[static_cast<std::size_t>(bar)].Date
             : 0;
}

void PakSession::Track(int bar, const PanelTrackSteps& steps) {
  if (bar < 1) return;
  const std::int32_t day = BarDate(bar);
  // A fresh load has already been given the live day, so the refresh is needed only for a table
  // that was current.
  if (!Current(pak_)) Load(pak_);
  else if (day == m_.DataDate) RefreshTodayPak(pak_, Live());
  const PanelTrackPicture pic = PanelTrackLines(pak_, day);
  steps.Show(pic);
  if (pic.Found && pic.BigTradeCount >= kTrackBigTrades) steps.ShowDayBigTrades(bar);
  else if (steps.BigTradeListLoaded()) steps.ClearBigTradeList();
}

}  // namespace velmo::ticks
