// A session on a demo folder: start, quotes received (one of them a code not
// seen before), the exit save; a second start shows the same quotes, minutes
// and trades.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/recv_driver.h"
#include "quotes/column_format_file.h"
#include "quotes/exit_save.h"
#include "receive/quote_intake.h"
#include "receive/quote_window_data.h"
#include "store/minute_store.h"
#include "store/quote_code_index.h"
#include "store/quote_rows.h"
#include "store/quote_test_fixture.h"
#include "store/trade_file.h"
#include "tools/demo_data/demo_market.h"

namespace velmo::quotes {
namespace exit_save_e2e_test {
namespace {

// What the workstation's start-up loads for the quote window.
struct Session {
  store::Market m;
  store::IndicatorTable indicators;
  store::IndRuleTable rules;
  store::CondCatalog conditions;
  ViewState view;

  void Start(const DataRoot& root) {
    store::SettingsHooks settings;
    ConnectHqFmtHooks(settings, view, root);
    receive::LoadQuoteWindowData(m, indicators, rules, conditions, root, {}, settings);
    store::LoadTodayMinutes(m.Minutes, m.QuoteCount, root);
  }
  store::QuoteRec Row(std::int32_t code, std::uint8_t cls) const {
    const int row = store::QuoteRowOf(m, code, cls);
    return row > 0 ? m.QuoteTable[row] : store::QuoteRec{};
  }
};

TEST(ExitSaveEndToEnd, ASecondStartShowsTheQuotesMinutesAndTradesSaved) {
  store::testing_support::TempRoot temp;
  const DataRoot& root = temp.root();
  demo::DemoOptions options;
  options.Securities = demo::kDemoMinSecurities;
  options.DayYears = 1;
  options.FiveMinuteDays = 0;
  const demo::DemoMarket demo = demo::MakeDemoMarket(options);
  ASSERT_TRUE(demo::WriteDemoFolder(root.root(), demo).ok());

  Session first;
  first.Start(root);
  store::Market& m = first.m;
  ASSERT_GT(m.QuoteCount, 100);

  // The receive loop at 14:58 of the data date.  The tick analysis is not
  // part of this test: its stand-in takes the received figures into the row
  // and records one trade, as the real one does for a changed quote.
  ManualClock clock(options.DataDate, 14 * 3600.0 + 58 * 60 + 10);
  m.ClockTime = 1458;
  FakeRecvDriver driver;
  const receive::FrontViews front;  // no windows
  receive::ReceiveHooks hooks;
  const store::TradeHooks tradeHooks;
  hooks.AnalyseTick = [&](store::Market& mk, int row, store::QuoteRec& received) {
    store::QuoteRec& q = mk.QuoteTable[row];
    const std::int32_t lots = (received.Volume - q.Volume) / 100;
    q.Open = received.Open;
    q.High = received.High;
    q.Low = received.Low;
    q.Last = received.Last;
    q.Volume = received.Volume;
    q.Amount = received.Amount;
    store::TradeRec t;
    t.Time = 1458;
    t.Price = q.Last;
    t.Volume = lots;
    t.Book = store::BookFromQuote(q);
    t.Side = store::kSideBuy;
    ASSERT_TRUE(store::AppendTrade(mk, row, t, root, tradeHooks));
  };
  receive::ReceiveState state;
  receive::ReceiveEnv recv{m, state, driver, clock, root, front, hooks, tradeHooks};

  struct Moved {
    std::int32_t code;
    std::uint8_t cls;
  };
  std::vector<Moved> moved;
  for (int row = m.IndexCount + 1; row <= m.QuoteCount && moved.size() < 3; row += 7)
    moved.push_back({m.QuoteTable[row].Code, m.QuoteTable[row].MarketCode});
  const Moved fresh{600999, store::MarketCode::kShA};
  ASSERT_EQ(store::QuoteRowOf(m, fresh.code, fresh.cls), 0);
  moved.push_back(fresh);

  for (const Moved& mv : moved) {
    const store::QuoteRec before = first.Row(mv.code, mv.cls);
    store::QuoteRec rec = before;
    rec.Code = mv.code;
    if (before.Code == 0) {  // the new code: its first record registers it
      rec.PrevClose = rec.Open = rec.Low = 12000;
      rec.High = rec.Last = 12300;
      rec.Volume = 10000;
      rec.Amount = 121000.0f;
      std::uint8_t cls = mv.cls;
      ASSERT_EQ(receive::ApplyQuoteRecord(recv, rec, cls), receive::IntakeResult::Appended);
    }
    rec.Last = rec.High = rec.High + 10;
    rec.Volume += 50000;
    rec.Amount += 50000.0f * static_cast<float>(rec.Last) / 1000.0f;
    std::uint8_t cls = mv.cls;
    ASSERT_EQ(receive::ApplyQuoteRecord(recv, rec, cls), receive::IntakeResult::Changed);
  }
  ASSERT_TRUE(store::MinuteTick(m, clock, root).ok());
  const std::int32_t minute = store::TimeToMinuteIndex(1458, m.SessionTimes);

  // The exit save of the only copy.
  ScriptedDialogs dialogs;
  receive::RecvDayBuffer recvDay;
  const receive::ReceiveTimerHooks timer;
  const store::SnapshotHooks snapshotHooks;
  const ShutdownHooks shutdownHooks;
  const int firstInstance = 1;
  ShutdownEnv env{m,      first.indicators, first.rules, first.conditions, first.view,    recvDay,
                  state.RecvDay, firstInstance, driver,      root,             dialogs,       timer,
                  snapshotHooks, shutdownHooks};
  ASSERT_TRUE(ExitSave(env).empty());
  EXPECT_TRUE(dialogs.prompts().empty()) << dialogs.prompts()[0].text;

  Session second;
  second.Start(root);
  EXPECT_EQ(second.m.QuoteCount, m.QuoteCount);
  EXPECT_EQ(second.m.Trades.TradeSeq, m.Trades.TradeSeq);
  EXPECT_EQ(second.m.Minutes.MinuteSlots, m.Minutes.MinuteSlots);
  EXPECT_TRUE(second.m.Minutes.Flags == m.Minutes.Flags);
  EXPECT_TRUE(second.m.Minutes.Entries == m.Minutes.Entries);
  for (const Moved& mv : moved) {
    SCOPED_TRACE(mv.code);
    const store::QuoteRec was = first.Row(mv.code, mv.cls);
    const store::QuoteRec now = second.Row(mv.code, mv.cls);
    EXPECT_EQ(now.Last, was.Last);
    EXPECT_EQ(now.High, was.High);
    EXPECT_EQ(now.Volume, was.Volume);
    EXPECT_EQ(now.Amount, was.Amount);
    // The minute store has room for the rows it was loaded with; a code first
    // seen today has no minutes in it.
    if (mv.code != fresh.code) {
      const store::MinuteRec* a = store::RecordedMinute(m.Minutes, was.Slot, minute);
      const store::MinuteRec* b = store::RecordedMinute(second.m.Minutes, now.Slot, minute);
      ASSERT_NE(a, nullptr);
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(*b, *a);
      EXPECT_EQ(b->Price, was.Last);
    }

    store::Market& m2 = second.m;
    m2.CurIdx = store::QuoteRowOf(m2, mv.code, mv.cls);
    m2.CurMarket = mv.cls;
    m2.CurCode = store::CodeText(mv.code);
    m2.CurSlot = now.Slot;
    store::LoadTradeDetail(m2, 0, root);
    ASSERT_GE(second.m.Trades.CurTradeCount, 1);
    const store::TradeRec& last =
        second.m.Trades.CurTrades[static_cast<std::size_t>(second.m.Trades.CurTradeCount - 1)];
    EXPECT_EQ(last.Time, 1458);
    EXPECT_EQ(last.Price, was.Last);
    EXPECT_EQ(last.Volume, mv.code == fresh.code ? 600 : 500);
  }
}

}  // namespace
}  // namespace exit_save_e2e_test
}  // namespace velmo::quotes
