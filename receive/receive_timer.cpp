#include "receive/receive_timer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/file_error_text.h"
#include "receive/day_state.h"
#include "receive/index_records.h"
#include "receive/rcv_dispatch.h"
#include "store/bars.h"
#include "store/big_trade_file.h"
#include "store/minute_store.h"
#include "store/quote_snapshot.h"
#include "store/trade_flush.h"

namespace velmo::receive {

namespace {

constexpr int kRed = 12;

struct BusyGuard {
  explicit BusyGuard(int& flag) : flag_(flag) { flag_ = 1; }
  ~BusyGuard() { flag_ = 0; }
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;
  int& flag_;
};

// Outside the sessions by the clock no exchange trades, so the big trades
// recorded wait in memory no longer: a program left running over the lunch
// break or the night, and killed there, keeps them.  Each new big trade is
// written once there (a failed write waits for the next one, or the next
// save).
void writeBigTradesOutOfSession(ReceiveEnv& env) {
  store::Market& m = env.market;
  ReceiveState& s = env.state;
  const store::BigTradeState& bt = m.BigTrades;
  if (bt.BigTradePendingCount <= 0) return;
  if (s.BigTradesOutOfSessionDate == m.DataDate && s.BigTradesOutOfSessionSeq == bt.BigTradeSeq) return;
  if (store::SessionFlag(m.ClockTime, m.SessionTimes) != 0) return;
  const store::SnapshotHooks* hooks = env.tradeHooks.Snapshot;
  if (hooks == nullptr || !hooks->FlushBigTrades) return;
  s.BigTradesOutOfSessionDate = m.DataDate;
  s.BigTradesOutOfSessionSeq = bt.BigTradeSeq;
  hooks->FlushBigTrades(m, env.root);
}

// The chart in front takes a minute just recorded, or the market clock's move
// into another minute, at once, not at the security's next quote, so it shows
// what a reload of the same minutes shows: the minute view moves on to the
// clock's minute, intraday bars are built again from the store.
void refreshChartAtNewMinute(const ReceiveEnv& env) {
  namespace CP = store::ChartPeriod;
  const FrontViews& v = env.views;
  const std::int16_t period = env.market.Settings.CurPeriod;
  if (v.Chart == nullptr || v.ActiveView() != store::ActiveViewOf::kChart) return;
  if (v.MinuteChartFlag() != 0)
    v.Chart->UpdateMinuteChart();
  else if (period >= CP::kMin5 && period <= CP::kMin120)
    v.Chart->RefreshKline();
}

}  // namespace

void Timer1_Timer(ReceiveEnv& env) {
  if (env.state.RecvBusy != 0) return;
  BusyGuard busy(env.state.RecvBusy);
  store::Market& m = env.market;

  // A new trading day that no open of day will take over by itself is told
  // before any of its packets reaches the old day's rows: the day step hook
  // makes the offer (once a day).
  if (env.hooks.AutoOpenDay && DueDayOffer(m, env.clock.Today(), HhmmFromSeconds(env.clock.Seconds())) != DayOffer::None)
    env.hooks.AutoOpenDay(m);

  // The writer thread's flush that has ended is taken back at every tick,
  // not only at the next trade, so a failure is told within the tick after
  // the write ends.
  if (m.Trades.Writer && m.Trades.Writer->InFlight()) {
    if (std::optional<Status> st = store::CollectTradeFlush(m); st && !*st && env.hooks.TradeFlushFailed)
      env.hooks.TradeFlushFailed(*st);
  }
  // A full poll means more waits in the driver: past the timer's pace the
  // tick takes it in further polls, so a backlog is worked off at the cost
  // of the work that follows each tick (the repaints) rather than of packets.
  // The first few polls always run; the rest while the tick is short.
  const auto start = std::chrono::steady_clock::now();
  int handled = 0;
  for (int poll = 0; poll < kRecvPollsPerTick; ++poll) {
    if (poll >= kRecvPollsPerTickAlways &&
        std::chrono::steady_clock::now() - start > std::chrono::milliseconds(kRecvTickBudgetMs))
      break;
    const int n = RcvDispatch(env);
    handled += n;
    if (n < kRecvPacketsPerPoll) break;
  }

  m.MarketTime = HhmmFromSeconds(static_cast<double>(m.MarketSeconds));
  store::CheckSession(m, m.MarketTime);  // before the clamp: past 15:00 is out of session
  if (m.MarketTime > 1500) m.MarketTime = 1500;

  // A day held off the feed is frozen whole (a later trading day waiting for
  // its open, a closed day, a PC clock behind the data date): the market
  // clock its index records move is the new day's, and no minute of that
  // goes into the held day's store, flags or LastMinuteTime, so its close
  // writes the bars of its own trading whatever hour it comes.
  const bool frozen = FeedHeldOff(m, env.clock.Today());
  const std::int16_t minuteBefore = store::TimeToMinuteIndex(m.LastMinuteTime, m.SessionTimes);
  bool recorded = false;
  if (!frozen && m.InSession == -1) {
    if (m.MarketTime >= m.LastMinuteTime + 1) {
      m.LastMinuteTime = m.MarketTime;
      // A failed periodic save is retried at the next; the strip says so at once.
      if (Status st = store::MinuteTick(m, env.clock, env.root); !st && env.hooks.PrintStatus) {
        const std::string line =
            std::string(kMinuteSaveFailedText) + "：" + UserFileErrorText(st.message(), env.root.root()) + "；稍后再写";
        const StatusSegment seg{kRed, line};
        env.hooks.PrintStatus(StatusPane::kEvents, {&seg, 1});
      }
      recorded = true;
    }
  } else if (!frozen && m.DataDate == m.Today && m.LastMinuteTime < m.MarketTime) {
    m.LastMinuteTime = m.MarketTime;
  }
  if (!frozen && m.MarketTime >= 1500) m.LastMinuteTime = 1500;
  if (recorded || store::TimeToMinuteIndex(m.LastMinuteTime, m.SessionTimes) != minuteBefore)
    refreshChartAtNewMinute(env);

  m.ClockTime = HhmmFromSeconds(env.clock.Seconds());
  if (static_cast<int>(std::floor(std::max(0.0, env.clock.Seconds()))) != env.state.ClockShownSecond)
    PrintStripClock(env);
  writeBigTradesOutOfSession(env);
  if (handled > 0 && env.hooks.PacketsHandled) env.hooks.PacketsHandled(m);
}

}  // namespace velmo::receive
