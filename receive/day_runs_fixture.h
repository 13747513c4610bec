#pragma once
// Test helper (header only): the days of one feed across the runs of the
// program, through the receive tick and the day commands on one market with a
// faked clock.  The feed's figures follow the clock, each rise of a day volume
// recorded as a trade; exits save the folder and starts load it again as the
// program does.  A case is a list of steps (Feed, Exit, Start, Close,
// OpenMenu) that Runs::Run plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "receive/close_day.h"
#include "receive/day_state.h"
#include "receive/open_day.h"
#include "receive/quote_window_data.h"
#include "receive/receive_timer.h"
#include "receive/receiving_day_fixture.h"
#include "store/cond_catalog.h"
#include "store/ind_rule_table.h"
#include "store/minute_store.h"
#include "store/quote_snapshot.h"
#include "store/settings_file.h"
#include "store/trade_file.h"

namespace velmo::receive::testing_support::day_runs {

inline constexpr std::int32_t kMonday = DayHarness::kNextDay;  // 2026-11-30: the day traded
inline constexpr std::int32_t kTuesday = 20261201;
inline constexpr std::int32_t kWednesday = 20261202;
inline constexpr std::int32_t kThursday = 20261203;

inline constexpr double At(int hh, int mm, int ss = 0) { return hh * 3600.0 + mm * 60.0 + ss; }
inline constexpr double kFeedStep = 20.0;  // seconds between two rounds of the feed

// The securities the feed trades: code, class, the exchange's packet type,
// the price around which it trades (yuan).
struct Traded {
  std::int32_t code;
  std::uint8_t cls;
  std::uint8_t type;
  float price;
};
inline const std::vector<Traded> kTraded = {
    {600000, store::MarketCode::kShA, PacketType::kQuoteSh, 10.0f},
    {900901, store::MarketCode::kShB, PacketType::kQuoteSh, 0.5f},
    {10107, store::MarketCode::kShOther, PacketType::kQuoteSh, 100.0f},
    {1, store::MarketCode::kSzA, PacketType::kQuoteSz, 12.0f},
    {200002, store::MarketCode::kSzB, PacketType::kQuoteSz, 5.0f},
};

// The market of the feed on its trading day, by the clock: each security
// trades from 09:25 (the call auction) to 11:30 and from 13:00 to 15:00, its
// day volume growing every 20 s, its price moving each minute; over the lunch
// break and from 15:00 on it stands still.  The composite index's amount
// grows with every round, so each moves the market clock.
inline double tradedSeconds(double at) {
  return std::clamp(at, At(9, 25), At(11, 30)) - At(9, 25) + std::clamp(at, At(13, 0), At(15, 0)) - At(13, 0);
}
inline float lotsOf(std::size_t j, double at) {
  if (at < At(9, 25)) return 0.0f;
  return static_cast<float>((j + 1) * 3 * (1 + static_cast<int>(tradedSeconds(at) / kFeedStep)) + (j * 7) % 5);
}
inline float priceOf(std::size_t j, double at) {
  const int minute = static_cast<int>((At(9, 25) + tradedSeconds(at)) / 60.0);
  return kTraded[j].price + 0.01f * static_cast<float>((minute * 3 + static_cast<int>(j)) % 9 - 4);
}

// One step of a user's day.
struct Step {
  enum Kind {
    Feed,      // the feed's rounds from `from` to `to` every 20 s, the program up
    Exit,      // the exit save at `from`
    Start,     // a start at `from` on `day`; a day question it puts answered `answer`
    Close,     // 系统 → 收盘处理 at `from`, Yes to its three questions
    OpenMenu,  // 系统 → 开盘处理 at `from`, its question answered `answer`
  } kind;
  double from = 0, to = 0;
  std::int32_t day = kMonday;
  MsgBoxAnswer answer = MsgBoxAnswer::Yes;
};
inline Step Feed(double from, double to, std::int32_t day = kMonday) { return {Step::Feed, from, to, day}; }
inline Step Exit(double at) { return {Step::Exit, at, at, 0}; }
inline Step Start(double at, std::int32_t day = kMonday, MsgBoxAnswer answer = MsgBoxAnswer::Yes) {
  return {Step::Start, at, at, day, answer};
}
inline Step Close(double at, std::int32_t day = kMonday) { return {Step::Close, at, at, day}; }
inline Step OpenMenu(double at, std::int32_t day, MsgBoxAnswer answer) { return {Step::OpenMenu, at, at, day, answer}; }

// The receiving day harness, its folder able to start again: a table whose
// snapshot a start believes, and the tables the quote window's loads fill.
struct Runs : ReceivingDayHarness {
  store::IndRuleTable rules;
  store::CondCatalog conditions;

  Runs() : ReceivingDayHarness(200) {
    // A snapshot of 100 records or fewer is not believed at a start: the
    // table holds securities enough (these never trade).
    for (int k = 0; k < 70; ++k) AddRow(600100 + k, store::MarketCode::kShA, "", 5000 + k);
    market.SortedCount = market.QuoteCount;
    market.QuoteSpare = 200 - market.QuoteCount - 1;
    ResizeSideTables();
    store::SizeMinuteStore(market.Minutes, static_cast<std::int64_t>(market.QuoteCount) * store::kMinutesPerSlot);
    // Friday closed, its figures in the rows: Monday opens by itself.
    for (std::size_t j = 0; j < kTraded.size(); ++j) {
      store::QuoteRec& q = Row(RowOf(j));
      q.Last = q.PrevClose = static_cast<std::int32_t>(kTraded[j].price * 1000.0f);
      q.Volume = 5000;
    }
    market.MarketSeconds = kClosedMarketSeconds;
    market.LastMinuteTime = 1500;
    (void)store::SaveSettingsHead(market, temp.root());
    // A quote taken in is a trade where the day volume rose, at the market
    // time, as the tick analysis records it.
    recvHooks.AnalyseTick = [this](store::Market& m, int row, store::QuoteRec& in) {
      store::QuoteRec& q = m.QuoteTable[row];
      if (in.Volume > q.Volume && in.Last != 0) {
        store::TradeRec t;
        t.Time = static_cast<std::int16_t>(m.MarketTime);
        t.Price = in.Last;
        t.Volume = (in.Volume - q.Volume) / 100;
        t.Side = store::kSideBuy;
        store::AppendTrade(m, row, t, temp.root(), tradeHooks);
      }
      CopyQuoteFigures(q, in);
    };
  }

  int RowOf(std::size_t j) const { return store::QuoteRowOf(market, kTraded[j].code, kTraded[j].cls); }

  void Tick() { Timer1_Timer(recv); }

  // One round of the feed at the clock's time: the composite index, then every
  // security's quote.
  void Round() {
    const double at = clock.Seconds();
    const float amount = static_cast<float>(9.0e11 + at * 1.0e6);
    driver.Queue(Bytes(Quote(PacketType::kQuoteSh, "1A0001", 3000.0f, 9.0e7f, amount)));
    for (std::size_t j = 0; j < kTraded.size(); ++j) {
      const float lots = lotsOf(j, at);
      const float last = priceOf(j, at);
      QuotePacket p = Quote(kTraded[j].type, store::CodeText(kTraded[j].code), last, lots, last * lots * 100.0f);
      p.PrevClose = kTraded[j].price;
      p.Open = kTraded[j].price;
      p.High = kTraded[j].price + 0.05f;
      p.Low = kTraded[j].price - 0.05f;
      if (lots > 0) driver.Queue(Bytes(p));
    }
    Tick();
  }

  // The exit save: the minute store, the quote files and the settings head.
  void ExitSave() {
    ASSERT_TRUE(store::SaveTodayMinutes(market.Minutes, temp.root()).ok());
    (void)store::RenewQuoteFiles(market, temp.root(), snapshotHooks);
    ASSERT_TRUE(store::SaveSettingsHead(market, temp.root()).ok());
  }

  // A start on the folder: the settings, the quote window's loads and the
  // minute store, the market clock and minute position as the start-up sets
  // them; the receive loop anew.
  void StartAgain() {
    market = store::Market{};
    state = ReceiveState{};
    InitRecvBuffer(state);
    recvHooks.AutoOpenDay = nullptr;
    ConnectDayProcessing(recvHooks, env);
    (void)store::LoadSettings(market, indicators, rules, temp.root());
    market.MarketTime = HhmmFromSeconds(clock.Seconds());
    market.LastMinuteTime = market.MarketTime;
    (void)LoadQuoteWindowData(market, indicators, rules, conditions, temp.root(), {}, {}, clock.Today());
    (void)store::LoadTodayMinutes(market.Minutes, market.QuoteCount, temp.root(), store::MinuteSlotsInUse(market));
    market.Minutes.MinuteSaveCounter = 1;
    market.ElapsedMinutes = market.CurMinute = store::TimeToMinuteIndex(market.LastMinuteTime);
    market.InSession = 0;
  }

  void CloseNow() {
    for (int k = 0; k < 3; ++k) dialogs.AnswerMsgBox(MsgBoxAnswer::Yes);
    ASSERT_TRUE(CloseOfDayCommand(env, kQuoteWindowCloseAfter).Ran);
  }

  // Runs one step; true when it ran a close of the data date's day (the
  // menu's, or the one a later day's start or the menu's open offers first).
  bool Run(const Step& s) {
    const std::int32_t day = market.DataDate;
    const int closed = market.DayClosed;
    switch (s.kind) {
      case Step::Feed:
        for (double t = s.from; t <= s.to; t += kFeedStep) {
          clock.Set(s.day, t);
          Round();
        }
        return false;
      case Step::Exit:
        clock.SetSeconds(s.from);
        Tick();
        ExitSave();
        return false;
      case Step::Start: {
        clock.Set(s.day, s.from);
        StartAgain();
        const DayOffer offer = DueDayOffer(market, clock.Today(), HhmmFromSeconds(clock.Seconds()));
        if (offer != DayOffer::None) dialogs.AnswerMsgBox(s.answer);
        Tick();  // a day offer due is made here, before any packet
        Tick();
        return offer == DayOffer::CloseOldDay && IsYes(s.answer);
      }
      case Step::Close:
        clock.Set(s.day, s.from);
        Tick();
        CloseNow();
        return true;
      case Step::OpenMenu:
        clock.Set(s.day, s.from);
        Tick();
        dialogs.AnswerMsgBox(s.answer);
        (void)OpenOfDayCommand(env);
        return IsYes(s.answer) && closed == 0 && market.DataDate != day;
    }
    return false;
  }

  // The row naming a traded security's files.
  static store::QuoteRec FilesOf(const Traded& t) {
    store::QuoteRec q;
    q.Code = t.code;
    q.MarketCode = t.cls;
    return q;
  }
  // The 5-minute files of the traded securities.
  std::map<std::int32_t, std::vector<store::BarRec>> Mnt() const {
    std::map<std::int32_t, std::vector<store::BarRec>> out;
    for (const Traded& t : kTraded) out[t.code] = ReadBars(MntPath(FilesOf(t)));
    return out;
  }
  // Their bytes as they stand on file.
  std::map<std::int32_t, std::vector<std::byte>> MntImages() const {
    std::map<std::int32_t, std::vector<std::byte>> out;
    for (const Traded& t : kTraded) out[t.code] = temp.read(MntPath(FilesOf(t)));
    return out;
  }
  std::int32_t DayBarVolume(const Traded& t, std::int32_t date) const {
    for (const store::BarRec& b : ReadBars(DayPath(FilesOf(t))))
      if (b.Date == date) return b.Volume;
    return -1;
  }
};

}  // namespace velmo::receive::testing_support::day_runs
