#include "receive/receive_timer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "receive/receive_test_fixture.h"
#include "store/big_trade_file.h"
#include "store/quote_snapshot.h"

namespace velmo::receive {
namespace receive_timer_test {
namespace {

using namespace testing_support;

// The strip's clock runs with the PC's whether or not any index record comes
// (no feed, a feed held off, a weekend): each tick in a new second prints it,
// ticks within the second print nothing more.
TEST(ReceiveTimer, TheStripsClockRunsWithoutAnyPacket) {
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "the day closed, the feed held off" : "no feed at all");
    Harness h;
    if (held) {
      h.market.DayOpened = 0;
      h.market.DayClosed = 1;
    }
    std::vector<std::string> shown;
    for (const double at : {37230.0, 37230.003, 37230.9, 37231.0, 37231.5, 37233.2}) {
      h.clock.SetSeconds(at);
      h.status.clear();
      Timer1_Timer(h.env);
      for (const StatusLine& l : h.status)
        if (l.Pane == StatusPane::kTime) shown.push_back(l.Segments.at(0).second);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"10:20:30", "10:20:31", "10:20:33"}));
  }
}

TEST(ReceiveTimer, MarketClockTicks) {
  const struct {
    const char* name;
    float marketSeconds;
    std::int32_t lastMinute;
    bool dataIsToday;
    std::int32_t marketTime;
    int inSession;
    std::int32_t lastMinuteAfter;
    int minuteTicks;
    int dayOpened = 1;  // on old data: a day held off while today runs
  } cases[] = {
      {"11:29:59.4", 41399.4f, 1128, true, 1129, -1, 1129, 1},
      {"11:30 is in session and records its minute", 41400.0f, 1129, true, 1130, -1, 1130, 1},
      {"the same minute again records nothing", 41400.0f, 1130, true, 1130, -1, 1130, 0},
      {"11:31 is out of session: the last minute follows", 41460.0f, 1130, true, 1131, 0, 1131, 0},
      {"out of session on old data the last minute stays", 41460.0f, 1130, false, 1131, 0, 1130, 0},
      {"13:00 after the lunch break", 46800.0f, 1259, true, 1300, -1, 1300, 1},
      {"from 09:59 to 10:00 the hhmm jump is one minute", 36000.0f, 959, true, 1000, -1, 1000, 1},
      {"09:30:00", 34200.0f, 929, true, 930, -1, 930, 1},
      {"15:00:59.6 rounds to 15:01: out of session, clamped", 54059.6f, 1459, true, 1500, 0, 1500, 0},
      {"15:01:40", 54100.0f, 1500, true, 1500, 0, 1500, 0},
      {"15:01:40 on old data no open has run for still ends the day", 54100.0f, 1400, false, 1500, 0, 1500, 0, 0},
      {"before the open on old data", 30000.0f, 1500, false, 820, 0, 1500, 0},
      // The day held off is frozen: the new day's clock moves no minute of it.
      {"in session on a day held off: no minute", 37200.0f, 936, false, 1020, -1, 936, 0},
      {"15:01:40 on a day held off: its last minute stays", 54100.0f, 1400, false, 1500, 0, 1400, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.market.MarketSeconds = c.marketSeconds;
    h.market.LastMinuteTime = c.lastMinute;
    h.market.DataDate = c.dataIsToday ? h.market.Today : 20260105;
    h.market.DayOpened = c.dayOpened;
    const int counterBefore = h.market.Minutes.MinuteSaveCounter;
    h.clock.SetSeconds(37230.0);  // 10:20:30 by the PC clock
    Timer1_Timer(h.env);
    EXPECT_EQ(h.market.MarketTime, c.marketTime);
    EXPECT_EQ(h.market.InSession, c.inSession);
    EXPECT_EQ(h.market.LastMinuteTime, c.lastMinuteAfter);
    EXPECT_EQ(h.market.Minutes.MinuteSaveCounter - counterBefore, c.minuteTicks);
    EXPECT_EQ(h.market.ClockTime, 1020);
    EXPECT_EQ(h.state.RecvBusy, 0);
    EXPECT_EQ(h.driver.getCalls, 1);
  }
}

// Outside the sessions by the clock the big trades pending are written, each
// new one once: a program left running over the lunch break or the night
// keeps them on file.  In the sessions they wait for a batch.
TEST(ReceiveTimer, OutsideTheSessionsNoBigTradeWaitsInMemory) {
  Harness h;
  store::SnapshotHooks snapshot;
  int flushes = 0;
  bool writes = true;  // the flush succeeds
  snapshot.FlushBigTrades = [&](store::Market& m, const DataRoot&) {
    ++flushes;
    if (!writes) return;
    m.BigTrades.BigTradeFlushed = m.BigTrades.BigTradeSeq;
    m.BigTrades.BigTradePendingCount = 0;
  };
  h.tradeHooks.Snapshot = &snapshot;
  store::BigTradeState& bt = h.market.BigTrades;
  const auto bigTrade = [&bt] {
    ++bt.BigTradeSeq;
    ++bt.BigTradePendingCount;
  };
  const auto tickAt = [&h](double seconds) {
    h.clock.SetSeconds(seconds);
    Timer1_Timer(h.env);
  };

  bigTrade();
  tickAt(14 * 3600.0 + 59 * 60);
  EXPECT_EQ(flushes, 0) << "14:59 is in session";
  tickAt(15 * 3600.0);
  EXPECT_EQ(flushes, 0) << "15:00 is in session";
  tickAt(15 * 3600.0 + 60);
  EXPECT_EQ(flushes, 1) << "15:01: the session has ended";
  EXPECT_EQ(bt.BigTradePendingCount, 0);
  tickAt(15 * 3600.0 + 61);
  EXPECT_EQ(flushes, 1) << "nothing pending";

  // A file that cannot be written is tried once for each new big trade, not
  // at every tick.
  writes = false;
  bigTrade();
  tickAt(20 * 3600.0);
  tickAt(20 * 3600.0 + 1);
  EXPECT_EQ(flushes, 2);
  EXPECT_EQ(bt.BigTradePendingCount, 1);
  bigTrade();
  tickAt(20 * 3600.0 + 2);
  EXPECT_EQ(flushes, 3);

  // The lunch break is outside the sessions too.
  writes = true;
  Harness noon;
  noon.tradeHooks.Snapshot = &snapshot;
  ++noon.market.BigTrades.BigTradeSeq;
  ++noon.market.BigTrades.BigTradePendingCount;
  noon.clock.SetSeconds(11 * 3600.0 + 31 * 60);
  Timer1_Timer(noon.env);
  EXPECT_EQ(flushes, 4);
  EXPECT_EQ(noon.market.BigTrades.BigTradePendingCount, 0);
}

// The periodic save of the minute store that fails is told on the events
// pane at the tick it fails, with the reason in Chinese and the file as the
// data folder names it.
TEST(ReceiveTimer, AFailedPeriodicMinuteSaveIsToldAtOnce) {
  Harness h;
  fs::create_directories(h.temp.root().root() / "nhq" / "twnhq.158");  // cannot be written
  h.market.MarketSeconds = 36000.0f;
  h.market.LastMinuteTime = 959;
  h.market.Minutes.MinuteSaveCounter = 10;  // this minute's tick saves
  h.clock.SetSeconds(36000.0);
  Timer1_Timer(h.env);
  const auto told = h.On(StatusPane::kEvents);
  ASSERT_EQ(told.size(), 1u);
  const std::string& line = told[0].Segments.at(0).second;
  EXPECT_EQ(line.rfind(std::string(kMinuteSaveFailedText) + "：", 0), 0u) << line;
  EXPECT_NE(line.find("\\nhq\\twnhq.158"), std::string::npos) << line;
  EXPECT_EQ(line.find(h.temp.root().root().string()), std::string::npos) << line;
}

TEST(ReceiveTimer, AMinuteTickRecordsEverySecurity) {
  Harness h;
  h.market.MarketSeconds = 36000.0f;
  h.market.LastMinuteTime = 959;
  h.clock.SetSeconds(36000.0);
  Timer1_Timer(h.env);
  const int slot = h.Row(h.rowSh).Slot;
  EXPECT_EQ(h.market.Minutes.Flags[static_cast<std::size_t>(store::MinutePosition(slot, 30))], 1);
}

TEST(ReceiveTimer, AMinuteTickRefreshesTheChartsMinutesAndIntradayBars) {
  namespace AV = store::ActiveViewOf;
  namespace CP = store::ChartPeriod;
  const struct {
    const char* name;
    int view;
    int minuteChart;
    std::int16_t period;
    double seconds;  // the tick's market and PC clock
    const char* refreshed;  // the chart's call, none: nullptr
    std::int32_t lastMinuteTime = 959;
  } cases[] = {
      {"5-minute bars at a new minute", AV::kChart, 0, CP::kMin5, 36000, "RefreshKline"},
      {"120-minute bars at a new minute", AV::kChart, 0, CP::kMin120, 36000, "RefreshKline"},
      {"60-minute bars at 15:00", AV::kChart, 0, CP::kMin60, 54000, "RefreshKline", 1459},
      {"the minute chart, the clock past 15:00 after a start at 14:53's minute", AV::kChart, 1, CP::kMin5, 54300,
       "UpdateMinuteChart", 1453},
      {"the minute chart over the lunch break, the same minute index", AV::kChart, 1, CP::kMin5, 43260, nullptr,
       1131},
      {"the minute chart at a new minute", AV::kChart, 1, CP::kMin5, 36000, "UpdateMinuteChart"},
      {"the minute chart over day bars", AV::kChart, 1, CP::kDay, 36000, "UpdateMinuteChart"},
      {"no new minute", AV::kChart, 0, CP::kMin5, 35970, nullptr},
      {"the minute chart, no new minute", AV::kChart, 1, CP::kMin5, 35970, nullptr},
      {"out of session, the same minute index", AV::kChart, 0, CP::kMin5, 43200, nullptr, 1131},
      {"out of session, the clock into the lunch break's minute index", AV::kChart, 0, CP::kMin5, 43200,
       "RefreshKline", 1129},
      {"day bars", AV::kChart, 0, CP::kDay, 36000, nullptr},
      {"week bars", AV::kChart, 0, CP::kWeek, 36000, nullptr},
      {"the quote table in front", AV::kQuoteTable, 0, CP::kMin5, 36000, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.windows.ActiveView = c.view;
    h.windows.MinuteChartFlag = c.minuteChart;
    h.market.Settings.CurPeriod = c.period;
    h.market.MarketSeconds = static_cast<float>(c.seconds);
    h.market.LastMinuteTime = c.lastMinuteTime;
    h.clock.SetSeconds(c.seconds);
    Timer1_Timer(h.env);
    std::vector<std::string> want;
    if (c.refreshed) want.emplace_back(c.refreshed);
    EXPECT_EQ(h.view.Calls, want);
  }
}

TEST(ReceiveTimer, ABusyTickReturnsWithoutPolling) {
  Harness h;
  h.state.RecvBusy = 1;
  h.market.MarketSeconds = 41400.0f;
  h.market.MarketTime = 1000;
  h.Queue(Bytes(Quote(17, "600000", 10.5f)));
  Timer1_Timer(h.env);
  EXPECT_EQ(h.driver.getCalls, 0);
  EXPECT_EQ(h.driver.Pending(), 1u);
  EXPECT_EQ(h.market.MarketTime, 1000);
  EXPECT_EQ(h.state.RecvBusy, 1);
}

TEST(ReceiveTimer, ATickInsideATickIsTurnedAway) {
  // The automatic open of day lets window events run inside a tick; a timer
  // event then must not poll again.
  Harness h;
  int nestedPolls = -1;
  h.hooks.AutoOpenDay = [&](store::Market&) {
    const int before = h.driver.getCalls;
    Timer1_Timer(h.env);
    nestedPolls = h.driver.getCalls - before;
  };
  h.market.DayOpened = 0;
  h.market.DayClosed = 1;
  h.market.DataDate = 20260105;  // Monday closed; the clock shows Tuesday 10:00
  h.Queue(Bytes(Quote(17, "1A0001", 1500.0f)));
  Timer1_Timer(h.env);
  EXPECT_EQ(nestedPolls, 0);
  EXPECT_EQ(h.state.RecvBusy, 0);
}

TEST(ReceiveTimer, NoPacketsLeaveTheMarketClock) {
  Harness h;
  h.market.MarketSeconds = 40000.0f;
  Timer1_Timer(h.env);
  Timer1_Timer(h.env);
  EXPECT_EQ(h.market.MarketSeconds, 40000.0f);
  EXPECT_EQ(h.market.MarketTime, 1106);
}

// A window that shows many securities looks once per tick that brought
// packets, however many: not per quote, and not on an empty tick.
TEST(ReceiveTimer, PacketsHandledIsCalledOnceForATickThatHadAny) {
  Harness h;
  int calls = 0;
  h.hooks.PacketsHandled = [&](const store::Market&) { ++calls; };
  Timer1_Timer(h.env);
  EXPECT_EQ(calls, 0);
  h.Queue(Bytes(Quote(17, "600000", 10.5f)));
  h.Queue(Bytes(Quote(17, "600000", 10.6f)));
  Timer1_Timer(h.env);
  EXPECT_EQ(calls, 1);
}

// Past the timer's pace a backlog is taken in within one tick, in full polls,
// with one look of the windows after it: a faster feed never means fewer
// packets read.  What one tick leaves stays with the driver, in order.
TEST(ReceiveTimer, ABacklogIsTakenInWithinOneTick) {
  const struct {
    int queued;
    int atLeast;  // taken by the one tick
  } cases[] = {
      {kRecvPacketsPerPoll + 1, kRecvPacketsPerPoll + 1},
      {kRecvPacketsPerPoll * kRecvPollsPerTickAlways, kRecvPacketsPerPoll * kRecvPollsPerTickAlways},
      {kRecvPacketsPerPoll * kRecvPollsPerTick + 100, kRecvPacketsPerPoll * kRecvPollsPerTickAlways},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.queued);
    Harness h;
    int looks = 0;
    h.hooks.PacketsHandled = [&](const store::Market&) { ++looks; };
    for (int i = 0; i < c.queued; ++i) h.Queue(Bytes(Quote(17, "600000", 10.0f + 0.01f * static_cast<float>(i % 50))));
    Timer1_Timer(h.env);
    const int taken = c.queued - static_cast<int>(h.driver.queue.size());
    EXPECT_GE(taken, c.atLeast);
    EXPECT_LE(taken, kRecvPacketsPerPoll * kRecvPollsPerTick);
    EXPECT_EQ(looks, 1);
    Timer1_Timer(h.env);
    if (taken < c.queued) {
      EXPECT_GT(c.queued - static_cast<int>(h.driver.queue.size()), taken);  // the next tick goes on
    }
  }
}

}  // namespace
}  // namespace receive_timer_test
}  // namespace velmo::receive
