// The day's state across restarts, closes and the calendar, through the
// receive tick and the day commands on one market with a faked clock: a
// closed day is never opened again, a new trading day is opened or said
// before its quotes reach the old day's rows, a close writes only figures of
// its own day, and a kill inside the open of day leaves counts no larger than
// the files they count.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "platform/record_file.h"
#include "receive/close_day.h"
#include "receive/day_state.h"
#include "receive/day_test_fixture.h"
#include "receive/load_notices.h"
#include "receive/open_day.h"
#include "receive/receive_test_fixture.h"
#include "receive/receive_timer.h"
#include "receive/receiving_day_fixture.h"
#include "platform/rounding.h"
#include "store/cond_catalog.h"
#include "store/day_head.h"
#include "store/ind_rule_table.h"
#include "store/minute_store.h"
#include "store/quote_code_index.h"
#include "store/settings_file.h"
#include "store/settings_rec.h"
#include "store/state_file.h"
#include "store/trade_file.h"

namespace velmo::receive {
namespace day_state_test {
namespace {

using testing_support::Bytes;
using testing_support::DayHarness;
using testing_support::Quote;
using PacketType::kQuoteSh;

constexpr std::int32_t kFriday = DayHarness::kDay;       // 2026-11-27
constexpr std::int32_t kMonday = DayHarness::kNextDay;   // 2026-11-30

double At(int hh, int mm, int ss = 0) { return hh * 3600.0 + mm * 60.0 + ss; }

// The day commands' harness with the receive loop on the same market, clock
// and folder, its automatic open and day offers connected as the program
// connects them.  A changed quote is merged into its row by a plain copy.
struct Day : testing_support::ReceivingDayHarness {
  double amount = 9.0e11;  // the composite index's day amount, yuan

  Day() {
    recvHooks.AnalyseTick = [this](store::Market& m, int row, store::QuoteRec& in) {
      testing_support::CopyQuoteFigures(m.QuoteTable[row], in);
      if (merged++ == 0) promptsAtFirstMerge = static_cast<int>(dialogs.prompts().size());
    };
  }
  int merged = 0;
  int promptsAtFirstMerge = -1;  // questions asked before the first quote was merged

  // One tick with the composite index (a new amount) and `quotes` behind it.
  void Tick(const std::vector<std::array<std::byte, kPacketSize>>& quotes = {}) {
    amount += 1.0e9;
    driver.Queue(Bytes(Quote(kQuoteSh, "1A0001", 3000.0f, 9.0e7f, static_cast<float>(amount))));
    for (const auto& q : quotes) driver.Queue(q);
    Timer1_Timer(recv);
  }
  // A quote of `row`'s security at `last` yuan with `lots` of volume.
  std::array<std::byte, kPacketSize> QuoteOf(int row, float last, float lots) {
    return Bytes(Quote(kQuoteSh, store::CodeText(Row(row).Code), last, lots, last * lots * 100.0f));
  }

  // Friday's day in the rows, traded to the close, and its minutes recorded.
  void TradedFriday() {
    market.DataDate = market.Today = kFriday;
    for (int row = market.IndexCount + 1; row <= market.QuoteCount; ++row) {
      store::QuoteRec& q = Row(row);
      q.Volume = 100000 + row;
      q.Amount = static_cast<float>(q.Volume) * static_cast<float>(q.Last) / 1000.0f;
    }
    for (int k = 0; k <= 240; k += 30) {
      market.LastMinuteTime = store::MinIdxToTime(k);
      ASSERT_TRUE(store::MinuteTick(market, clock, temp.root()).ok());
    }
    market.LastMinuteTime = 1500;
    market.MarketSeconds = static_cast<float>(At(15, 0));
  }

  bool OpenRan() const {
    return std::find(progress.Calls.begin(), progress.Calls.end(), "SetTab(0)") != progress.Calls.end();
  }
  std::vector<store::BarRec> Bars(int row, store::BarFileKind kind) const {
    const store::QuoteRec& q = market.QuoteTable[row];
    return ReadBars(*store::BarFilePath(kind, q.MarketCode, store::CodeText(q.Code)));
  }
  // The settings head on the disk.
  std::int16_t HeadI16(std::size_t at) const { return loadI16(std::span<const std::byte>(temp.read(store::kSettingsFilePath)), at); }
};

bool HasDate(const std::vector<store::BarRec>& bars, std::int32_t date) {
  return std::any_of(bars.begin(), bars.end(), [date](const store::BarRec& b) { return b.Date == date; });
}
bool HasDayOf(const std::vector<store::BarRec>& mnt, std::int32_t date) {
  const std::int32_t mmdd = date % 10000;
  return std::any_of(mnt.begin(), mnt.end(), [mmdd](const store::BarRec& b) { return b.Date / 10000 == mmdd; });
}

// A morning traded and saved (the day opened, the market clock at 09:34 as the
// settings head keeps it), the program started again at 15:05 and the day
// closed: the index records that follow never open the day again, however the
// market time was restored, and the head on the disk says closed.
TEST(DayState, ACloseAfterARestartIsNeverUndoneByAnAutomaticOpen) {
  Day h;
  h.TradedFriday();
  h.market.DataDate = h.market.Today = kMonday;
  h.clock.Set(kMonday, At(15, 5));
  h.market.DayOpened = 1;
  h.market.DayClosed = 0;
  h.market.MarketSeconds = static_cast<float>(At(9, 34));  // as restored
  h.market.LastMinuteTime = 934;
  const std::int32_t volume = h.Row(h.rowSh).Volume;

  for (int k = 0; k < 3; ++k) h.dialogs.AnswerMsgBox(MsgBoxAnswer::Yes);
  ASSERT_TRUE(CloseOfDayCommand(h.env, kQuoteWindowCloseAfter).DayClosed);
  EXPECT_EQ(h.HeadI16(507), 1);                                        // DayClosed on the disk
  EXPECT_EQ(h.HeadI16(503), 0);                                        // DayOpened
  EXPECT_EQ(loadF32(std::span<const std::byte>(h.temp.read(store::kSettingsFilePath)), 0), kClosedMarketSeconds);

  // The feed goes on: the first ticks derive the market time from the
  // market seconds and the composite index moves them.
  h.progress.Calls.clear();
  for (int k = 0; k < 3; ++k) {
    h.Tick();
    h.clock.Advance(10);
  }
  EXPECT_FALSE(h.OpenRan());
  EXPECT_EQ(h.market.DayOpened, 0);
  EXPECT_EQ(h.market.DayClosed, 1);
  EXPECT_EQ(h.market.DataDate, kMonday);
  EXPECT_EQ(h.market.MarketTime, 1500);
  EXPECT_EQ(h.Row(h.rowSh).Volume, volume) << "the closed day's figures were cleared";

  // Started again the same evening on what the close left: no open either.
  h.market.MarketSeconds = loadF32(std::span<const std::byte>(h.temp.read(store::kSettingsFilePath)), 0);
  h.market.MarketTime = 934;  // whatever a restore derived before
  h.Tick();
  EXPECT_FALSE(h.OpenRan());
  EXPECT_EQ(h.market.DayOpened, 0);
}

// The automatic open: at most once a trading day, never for the day closed,
// in the session whatever the hour, only on the market time an index record
// set from the PC clock.
TEST(DayState, TheAutomaticOpenRunsOnANewTradingDayInTheSessionOnly) {
  const struct {
    const char* name;
    std::int32_t dataDate, today;
    double clock;
    int opened, closed;
    bool runs;
  } cases[] = {
      {"09:21 is too early", kFriday, kMonday, At(9, 21, 29), 0, 1, false},
      {"09:22", kFriday, kMonday, At(9, 22), 0, 1, true},
      {"14:35, a start after lunch", kFriday, kMonday, At(14, 35), 0, 1, true},
      {"15:00", kFriday, kMonday, At(15, 0, 20), 0, 1, true},
      {"15:01, after the session", kFriday, kMonday, At(15, 1), 0, 1, false},
      {"the day closed is today's", kMonday, kMonday, At(10, 0), 0, 1, false},
      {"already opened", kMonday, kMonday, At(10, 0), 1, 0, false},
      {"the day before never closed", kFriday, kMonday, At(10, 0), 1, 0, false},
      {"neither opened nor closed", kFriday, kMonday, At(10, 0), 0, 0, false},
      {"Saturday", kFriday, 20261128, At(10, 0), 0, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Day h;
    h.market.DataDate = c.dataDate;
    h.market.DayOpened = c.opened;
    h.market.DayClosed = c.closed;
    h.clock.Set(c.today, c.clock);
    // Each offer answered No: only the automatic open is looked at here.
    for (int k = 0; k < 2; ++k) h.dialogs.AnswerMsgBox(MsgBoxAnswer::No);
    h.Tick();
    h.Tick();
    const auto opens = std::count(h.progress.Calls.begin(), h.progress.Calls.end(), "SetTab(0)");
    EXPECT_EQ(opens, c.runs ? 1 : 0);
    if (c.runs) {
      EXPECT_EQ(h.market.DataDate, c.today);
    }
  }
  // A market time restored in the window opens nothing without a record
  // that moves the market clock.
  Day h;
  h.market.DataDate = kFriday;
  h.market.MarketSeconds = static_cast<float>(At(10, 0));
  h.clock.Set(kMonday, At(10, 0));
  h.driver.Queue(Bytes(Quote(kQuoteSh, "1A0002", 3000.0f, 9.0e7f, 1.0e9f)));
  Timer1_Timer(h.recv);
  h.driver.Queue(Bytes(Quote(kQuoteSh, "1A0002", 3000.0f, 9.0e7f, 2.0e9f)));
  Timer1_Timer(h.recv);
  EXPECT_FALSE(h.OpenRan());
}

// Friday opened and never closed (the exit answered Yes to the warning), the
// program started on Monday morning: before any of Monday's quotes is merged
// the user is asked; Yes closes Friday with Friday's figures and opens
// Monday; No leaves Friday as it is, and the 开盘处理 mark says today is not
// opened.
TEST(DayState, ADayLeftUnclosedIsSaidBeforeTheNewDaysQuotesAndSetRightOnYes) {
  for (const MsgBoxAnswer answer : {MsgBoxAnswer::Yes, MsgBoxAnswer::No, MsgBoxAnswer::Cancel}) {
    const bool yes = answer == MsgBoxAnswer::Yes;
    SCOPED_TRACE(static_cast<int>(answer));
    Day h;
    h.TradedFriday();
    h.market.DayOpened = 1;
    h.market.DayClosed = 0;
    const std::int32_t fridayVolume = h.Row(h.rowSh).Volume;
    h.clock.Set(kMonday, At(10, 0));
    h.market.Today = kMonday;
    EXPECT_FALSE(TodayOpened(h.market));

    h.dialogs.AnswerMsgBox(answer);
    h.Tick({h.QuoteOf(h.rowSh, 11.0f, 50.0f)});
    ASSERT_EQ(h.dialogs.prompts().size(), 1u);
    EXPECT_EQ(h.dialogs.prompts()[0].text, DayOfferQuestion(DayOffer::CloseOldDay, kFriday, kMonday));
    // Yes: merged only after the question; No: not merged at all.
    EXPECT_EQ(h.promptsAtFirstMerge, yes ? 1 : -1) << "a quote of Monday was merged before the question";
    h.Tick({h.QuoteOf(h.rowSh, 11.1f, 60.0f)});
    EXPECT_EQ(h.dialogs.prompts().size(), 1u) << "asked once a day";

    const auto day = h.Bars(h.rowSh, store::BarFileKind::Day);
    if (yes) {
      ASSERT_EQ(day.size(), 1u);
      EXPECT_EQ(day[0].Date, kFriday);
      EXPECT_EQ(day[0].Volume, fridayVolume);
      EXPECT_TRUE(HasDayOf(h.Bars(h.rowSh, store::BarFileKind::FiveMinute), kFriday));
      EXPECT_EQ(h.market.DataDate, kMonday);
      EXPECT_TRUE(TodayOpened(h.market));
      EXPECT_EQ(h.Row(store::QuoteRowOf(h.market, 600000, store::MarketCode::kShA)).Volume, 6000);
    } else {
      EXPECT_TRUE(day.empty());
      EXPECT_EQ(h.market.DataDate, kFriday) << "Friday's rows are not Monday's";
      EXPECT_EQ(h.market.DayOpened, 1);
      EXPECT_FALSE(TodayOpened(h.market));
      // Monday's quotes are held off: Friday's row keeps Friday's figures.
      EXPECT_EQ(h.merged, 0);
      EXPECT_EQ(h.Row(h.rowSh).Volume, fridayVolume);
      // 收盘处理 from the menu later that morning closes Friday with Friday's
      // own figures, and the next index record opens Monday, whose quotes are
      // taken in from then on.
      for (int k = 0; k < 3; ++k) h.dialogs.AnswerMsgBox(MsgBoxAnswer::Yes);
      ASSERT_TRUE(CloseOfDayCommand(h.env, kQuoteWindowCloseAfter).DayClosed);
      const auto closed = h.Bars(h.rowSh, store::BarFileKind::Day);
      ASSERT_EQ(closed.size(), 1u);
      EXPECT_EQ(closed[0].Date, kFriday);
      EXPECT_EQ(closed[0].Volume, fridayVolume);
      h.Tick({h.QuoteOf(h.rowSh, 11.2f, 70.0f)});
      EXPECT_TRUE(TodayOpened(h.market));
      EXPECT_EQ(h.merged, 1);
    }
  }
}

// Friday closed; Monday's quotes reach the program before any open of Monday
// has run: a start before the session whose first stock quotes come ahead of
// the index record that opens the day, or a start after 15:00 whose offer of
// the open is answered No or Esc.  None of them is merged into Friday's rows
// (no trade of Monday is filed under Friday); the open ends the hold.
TEST(DayState, AClosedDayTakesNoQuoteOfTheNextTradingDayBeforeItsOpen) {
  struct Case {
    const char* name;
    double start;
    MsgBoxAnswer answer;  // to the offer of the open after 15:00
  };
  const Case cases[] = {
      {"09:29:59, stock quotes first", At(9, 29, 59), MsgBoxAnswer::Yes},
      {"15:30, No", At(15, 30), MsgBoxAnswer::No},
      {"15:30, Esc", At(15, 30), MsgBoxAnswer::Cancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Day h;
    h.TradedFriday();
    h.market.DayOpened = 0;
    h.market.DayClosed = 1;
    const store::QuoteRec friday = h.Row(h.rowSh);
    h.clock.Set(kMonday, c.start);
    if (c.start > At(15, 0)) h.dialogs.AnswerMsgBox(c.answer);
    h.driver.Queue(h.QuoteOf(h.rowSh, 11.0f, 50.0f));
    Timer1_Timer(h.recv);
    EXPECT_EQ(h.merged, 0);
    EXPECT_EQ(h.Row(h.rowSh).Volume, friday.Volume);
    EXPECT_EQ(h.Row(h.rowSh).PrevClose, friday.PrevClose);
    EXPECT_EQ(h.market.DataDate, kFriday);
    EXPECT_FALSE(TodayOpened(h.market));
    if (c.start > At(15, 0)) {
      ASSERT_EQ(h.dialogs.prompts().size(), 1u);
      EXPECT_NE(h.dialogs.prompts()[0].text.find("否：表中保留"), std::string::npos);
      continue;
    }
    // The index record at 09:30:07 opens Monday, and Monday's quotes follow.
    h.clock.Set(kMonday, At(9, 30, 7));
    h.Tick({h.QuoteOf(h.rowSh, 11.0f, 50.0f)});
    EXPECT_TRUE(TodayOpened(h.market));
    EXPECT_EQ(h.merged, 1);
  }
}

// The demo folder of Friday, closed; the program started at 14:35 on Monday
// (the day opens at its first index record), or at 15:05 (asked, Yes), then
// 收盘处理: Monday's bars hold only Monday's figures, and a security that did
// not trade on Monday gets no bar and no 5-minute bar of Monday.
TEST(DayState, AStartLateOnANewDayThenACloseWritesOnlyThatDaysFigures) {
  for (const double start : {At(14, 35), At(15, 5)}) {
    SCOPED_TRACE(start);
    Day h;
    h.TradedFriday();
    h.market.DayOpened = 0;
    h.market.DayClosed = 1;
    h.clock.Set(kMonday, start);
    if (start > At(15, 0)) h.dialogs.AnswerMsgBox(MsgBoxAnswer::Yes);  // 开盘处理 now?
    h.Tick();
    h.Tick({h.QuoteOf(h.rowSh, 11.0f, 50.0f)});
    EXPECT_TRUE(TodayOpened(h.market));
    h.clock.Set(kMonday, std::max(start, At(15, 5)) + 60);
    for (int k = 0; k < 3; ++k) h.dialogs.AnswerMsgBox(MsgBoxAnswer::Yes);
    ASSERT_TRUE(CloseOfDayCommand(h.env, kQuoteWindowCloseAfter).Ran);

    const int traded = store::QuoteRowOf(h.market, 600000, store::MarketCode::kShA);
    const auto day = h.Bars(traded, store::BarFileKind::Day);
    ASSERT_EQ(day.size(), 1u);
    EXPECT_EQ(day[0].Date, kMonday);
    EXPECT_EQ(day[0].Volume, 5000);
    EXPECT_FLOAT_EQ(day[0].Close, 11.0f);
    const int idle = store::QuoteRowOf(h.market, 900901, store::MarketCode::kShB);
    EXPECT_FALSE(HasDate(h.Bars(idle, store::BarFileKind::Day), kMonday));
    EXPECT_FALSE(HasDayOf(h.Bars(idle, store::BarFileKind::FiveMinute), kMonday));
    for (const store::BarRec& b : h.Bars(traded, store::BarFileKind::FiveMinute))
      EXPECT_NE(b.Close, 10.0f) << b.Date;  // Friday's price
  }
}

// A kill at any file step of the open of day leaves a folder whose counts
// are no larger than the files they count: the state file's trade counter
// and every trade index entry name only records the trade file holds.
struct CountCheck {
  const DataRoot* root = nullptr;
  std::vector<std::string> faults;
};

FileFault checkCounts(FilePoint, const fs::path& path, void* context) {
  auto* c = static_cast<CountCheck*>(context);
  const auto read = [&](std::string_view sys) {
    auto d = ReadWholeFile(c->root->Resolve(sys));
    return d ? *d : std::vector<std::byte>{};
  };
  const auto state = read(store::kStateFilePath);
  const auto trades = read(store::kTradeFilePath);
  const auto index = read(store::kTradeIndexFilePath);
  const std::int64_t whole = static_cast<std::int64_t>(trades.size() / store::kTradeRecSize);
  if (state.size() >= store::kStateFileSize) {
    const std::int32_t seq = loadI32(std::span<const std::byte>(state), 4);
    if (seq > whole)
      c->faults.push_back("before " + path.filename().string() + ": state counts " + std::to_string(seq) +
                          ", file holds " + std::to_string(whole));
  }
  for (std::size_t at = 0; at + store::kTradeIdxRecSize <= index.size(); at += store::kTradeIdxRecSize) {
    const std::int32_t last = loadI32(std::span<const std::byte>(index), at + 4);
    if (last > whole) {
      c->faults.push_back("before " + path.filename().string() + ": index names record " + std::to_string(last) +
                          ", file holds " + std::to_string(whole));
      break;
    }
  }
  return {};
}

TEST(DayState, AKillInsideTheOpenOfDayLeavesCountsNoLargerThanTheFiles) {
  Day h;
  h.TradedFriday();
  // Friday's trades on the disk: records, index and state file agree.
  for (int k = 0; k < 40; ++k) {
    store::TradeRec t;
    t.Time = 1000;
    t.Price = 10000 + k;
    t.Volume = 100;
    store::AppendTrade(h.market, h.rowSh + k % 3, t, h.temp.root());
  }
  ASSERT_TRUE(store::SaveTrades(h.market, h.temp.root()).ok());
  ASSERT_EQ(h.market.Trades.TradeSeq, 40);

  CountCheck check{&h.temp.root(), {}};
  SetFileFaultHookForTest(checkCounts, &check);
  h.clock.Set(kMonday, At(9, 25));
  (void)openfun(h.env);
  SetFileFaultHookForTest(nullptr);
  (void)checkCounts(FilePoint::Write, "end", &check);
  EXPECT_TRUE(check.faults.empty()) << ::testing::PrintToString(check.faults);
  EXPECT_EQ(h.market.Trades.TradeSeq, 0);
}

// A minute packet of `code` (Shanghai) at minute 10: `price` yuan.
std::array<std::byte, kPacketSize> MinuteOf(std::string_view code, float price) {
  MinutePacket p;
  p.Type = PacketType::kMinuteSh;
  p.CodeText = CodeField(code);
  p.Count = 1;
  p.Entries[0] = {10, price, 500.0f, price * 50000.0f};
  return Bytes(p);
}

// What the feed can change of a day: every row, the minute store, the trades
// counted, the day's state and the market clock.
struct DayFigures {
  std::vector<store::QuoteRec> Rows;
  std::vector<store::MinuteRec> Minutes;
  std::int32_t TradeSeq = 0, DataDate = 0;
  int DayOpened = 0, DayClosed = 0;
  float MarketSeconds = 0;
  explicit DayFigures(const store::Market& m)
      : Minutes(m.Minutes.Entries), TradeSeq(m.Trades.TradeSeq), DataDate(m.DataDate), DayOpened(m.DayOpened),
        DayClosed(m.DayClosed), MarketSeconds(m.MarketSeconds) {
    for (int row = 1; row <= m.QuoteCount; ++row) Rows.push_back(m.QuoteTable[row]);
  }
  bool operator==(const DayFigures&) const = default;
};

// Friday closed: on Saturday, on Sunday, at 15:30 and at 19:00 the feed's
// quotes, minutes and index records change nothing of Friday's rows, trades,
// minutes or market clock (a weekend feed repeating its quotes, a quote of
// the evening, recorded trades under the closed day).  The next open ends it:
// Monday's first index record opens Monday, whose quotes are taken in.
TEST(DayState, AClosedDayTakesNothingOfTheFeedWhateverTheHourOrWeekday) {
  const struct {
    const char* name;
    std::int32_t date;
    double at;
  } cases[] = {
      {"Saturday 10:00", 20261128, At(10, 0)},
      {"Sunday 13:30", 20261129, At(13, 30)},
      {"Friday 15:30", kFriday, At(15, 30)},
      {"Friday 19:00", kFriday, At(19, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Day h;
    h.TradedFriday();
    ASSERT_TRUE(MarkDayClosed(h.market, h.temp.root()).ok());
    h.market.Settings.RecvMinuteOn = 1;
    const DayFigures before(h.market);
    h.clock.Set(c.date, c.at);
    for (int k = 0; k < 3; ++k) {
      h.Tick({h.QuoteOf(h.rowSh, 10.1f + 0.1f * static_cast<float>(k), 2000.0f + static_cast<float>(k)),
              MinuteOf("600000", 10.1f)});
      h.clock.Advance(61);
    }
    EXPECT_EQ(h.merged, 0) << "a quote of the closed day's security was taken in";
    EXPECT_TRUE(DayFigures(h.market) == before) << "the feed changed the closed day";
    EXPECT_FALSE(h.OpenRan());
    EXPECT_TRUE(h.dialogs.prompts().empty());
  }
  // Monday morning: the open comes with the first index record and ends the
  // hold.
  Day h;
  h.TradedFriday();
  ASSERT_TRUE(MarkDayClosed(h.market, h.temp.root()).ok());
  h.clock.Set(kMonday, At(9, 30, 5));
  h.Tick({h.QuoteOf(h.rowSh, 10.5f, 50.0f)});
  EXPECT_TRUE(TodayOpened(h.market));
  EXPECT_EQ(h.merged, 1);
}

// The PC clock set back below the data date (a day, a week, a year)
// on an opened, a closed and a neither folder: the feed's quotes, minutes and
// index records change nothing, the data date does not move back, the events
// pane says what is wrong with the clock and what to set right, the menu's
// 开盘处理 refuses, and the head on the disk keeps the day's state.  Once the
// clock is set right the day goes on by the rules.
TEST(DayState, APcClockBehindTheDataDateTakesNothingAndChangesNoState) {
  const struct {
    const char* name;
    int opened, closed;
  } folders[] = {{"opened", 1, 0}, {"closed", 0, 1}, {"neither", 0, 0}};
  const struct {
    const char* name;
    std::int32_t date;
  } clocks[] = {{"a day back", 20261126}, {"a week back", 20261120}, {"a year back", 20251127}};
  for (const auto& f : folders) {
    for (const auto& c : clocks) {
      SCOPED_TRACE(std::string(f.name) + ", " + c.name);
      Day h;
      h.TradedFriday();
      h.market.DayOpened = f.opened;
      h.market.DayClosed = f.closed;
      h.market.Settings.RecvMinuteOn = 1;
      ASSERT_TRUE(store::SaveSettingsHead(h.market, h.temp.root()).ok());
      const std::vector<std::byte> head = h.temp.read(store::kSettingsFilePath);
      std::vector<std::string> events;
      h.recvHooks.PrintStatus = [&events](int pane, std::span<const StatusSegment> segs) {
        if (pane == StatusPane::kEvents)
          for (const StatusSegment& seg : segs) events.emplace_back(seg.Text);
      };
      const DayFigures before(h.market);
      h.clock.Set(c.date, At(10, 0));
      for (int k = 0; k < 3; ++k) {
        h.Tick({h.QuoteOf(h.rowSh, 10.1f + 0.1f * static_cast<float>(k), 2000.0f + static_cast<float>(k)),
                MinuteOf("600000", 10.1f)});
        h.clock.Advance(61);
      }
      EXPECT_EQ(h.merged, 0);
      EXPECT_TRUE(DayFigures(h.market) == before) << "the day changed under a clock behind it";
      EXPECT_EQ(h.temp.read(store::kSettingsFilePath), head) << "the head on the disk changed";
      EXPECT_EQ(std::count(events.begin(), events.end(), ClockBehindNotice(kFriday, c.date)), 1)
          << ::testing::PrintToString(events);
      EXPECT_FALSE(OpenOfDayCommand(h.env));
      ASSERT_EQ(h.dialogs.prompts().size(), 1u);
      EXPECT_EQ(h.dialogs.prompts()[0].text.rfind(ClockBehindNotice(kFriday, c.date), 0), 0u);
      EXPECT_FALSE(h.OpenRan());
      EXPECT_EQ(h.market.DataDate, kFriday);

      // The clock set right, Monday 10:00: an opened Friday is offered its
      // close, a closed one gives way to Monday's open.
      if (f.opened + f.closed == 0) continue;
      h.clock.Set(kMonday, At(10, 0));
      h.dialogs.AnswerMsgBox(MsgBoxAnswer::Yes);
      h.Tick({h.QuoteOf(h.rowSh, 11.0f, 50.0f)});
      EXPECT_TRUE(TodayOpened(h.market));
      if (f.opened) {
        const auto day = h.Bars(h.rowSh, store::BarFileKind::Day);
        ASSERT_EQ(day.size(), 1u);
        EXPECT_EQ(day[0].Date, kFriday);
        EXPECT_EQ(day[0].Volume, before.Rows[static_cast<std::size_t>(h.rowSh - 1)].Volume);
      }
    }
  }
}

// The folders of the property below, each as a day of the program leaves
// it: Friday traded (Monday to Thursday's bars written before), then closed
// by 收盘处理 at 15:05, or opened and not closed.  The day after the start:
//   closed  the next trading day, Monday: its open at 10:00, quotes, its close;
//   opened  Friday itself, 10:30: more of Friday's trading, its close;
//   held    Monday, 09:25: Friday's close offered (Yes), Monday opened,
//           quotes, its close.
enum class FolderKind { Closed, Opened, Held };

// Prices and volumes of a row on each date, told apart by the bars.
constexpr std::int32_t kLaterFriday = 300;  // thousandths above Friday's own
constexpr std::int32_t kMondayRise = 1000;
std::int32_t EarlierClose(std::int32_t base, int k) { return base - 500 - 100 * k; }

struct PropertyDay : Day {
  FolderKind kind;
  std::vector<int> quoted;  // rows of the feed's quotes: the three Shanghai securities
  std::map<std::string, std::vector<store::BarRec>> original;  // day and 5-minute files as the folder holds them
  std::map<int, std::int32_t> base;                              // each quoted row's Friday close
  std::map<int, std::pair<std::int32_t, std::uint8_t>> codes;     // and its security (the open sorts the rows)

  explicit PropertyDay(FolderKind k) : kind(k) {
    quoted = {rowSh, rowShB, rowBond};
    for (int row = market.IndexCount + 1; row <= market.QuoteCount; ++row) {
      std::vector<store::BarRec> earlier;
      for (int d = 0; d < 4; ++d) {
        store::BarRec b = testing_support::DayBar(20261123 + d, 1000 + d, EarlierClose(Row(row).Last, d) / 1000.0f);
        earlier.push_back(b);
      }
      WriteBars(DayPath(Row(row)), earlier);
    }
    TradedFriday();
    for (int row : quoted) {
      base[row] = Row(row).Last;
      codes[row] = {Row(row).Code, Row(row).MarketCode};
    }
    market.DayOpened = 1;
    market.DayClosed = 0;
    if (kind == FolderKind::Opened) {  // left by an exit at 10:25
      market.MarketSeconds = static_cast<float>(At(10, 25));
      market.LastMinuteTime = 1025;
    }
    if (kind == FolderKind::Closed) {
      clock.Set(kFriday, At(15, 5));
      for (int n = 0; n < 3; ++n) dialogs.AnswerMsgBox(MsgBoxAnswer::Yes);
      EXPECT_TRUE(CloseOfDayCommand(env, kQuoteWindowCloseAfter).DayClosed);
    }
    store::IndRuleTable rules;
    store::CondCatalog conditions;
    EXPECT_TRUE(store::SaveAllSettings(market, indicators, rules, conditions, temp.root(), {}).ok());
    for (int row = 1; row <= market.QuoteCount; ++row)
      for (const store::BarFileKind bk : {store::BarFileKind::Day, store::BarFileKind::FiveMinute})
        if (const auto sys = store::BarFilePath(bk, Row(row).MarketCode, store::CodeText(Row(row).Code)))
          original[*sys] = ReadBars(*sys);
  }

  std::int32_t StartDate() const { return kind == FolderKind::Opened ? kFriday : kMonday; }
  double StartTime() const {
    return kind == FolderKind::Closed ? At(10, 0) : kind == FolderKind::Opened ? At(10, 30) : At(9, 25);
  }

  // The day after the start, to its close at 15:05, every question answered Yes.
  void RunTheDay() {
    market.Today = StartDate();
    clock.Set(StartDate(), StartTime());
    for (int n = 0; n < 8; ++n) dialogs.AnswerMsgBox(MsgBoxAnswer::Yes);
    for (int k = 0; k < 3; ++k) {
      std::vector<std::array<std::byte, kPacketSize>> quotes;
      for (int row : quoted) {
        const bool friday = kind == FolderKind::Opened;
        const std::int32_t price = base.at(row) + (friday ? kLaterFriday : kMondayRise);
        const float lots = static_cast<float>(friday ? 1500 + row + k : 50 + row + k);
        quotes.push_back(Bytes(Quote(kQuoteSh, store::CodeText(Code(row)), price / 1000.0f, lots,
                                     price / 1000.0f * lots * 100.0f)));
      }
      Tick(quotes);
      clock.Advance(61);
    }
    clock.Set(StartDate(), At(15, 5));
    (void)CloseOfDayCommand(env, kQuoteWindowCloseAfter);
  }

  std::int32_t Code(int row) const { return codes.at(row).first; }
  std::uint8_t Class(int row) const { return codes.at(row).second; }

  // Every file's bars: those written before the start unchanged, new ones
  // only of the days closed now, each holding that day's own figures.
  std::vector<std::string> Faults() const {
    std::vector<std::string> faults;
    std::set<std::int32_t> closedNow;
    if (kind != FolderKind::Closed) closedNow.insert(kFriday);
    if (kind != FolderKind::Opened) closedNow.insert(kMonday);
    for (const auto& [sys, before] : original) {
      const std::vector<store::BarRec> after = ReadBars(sys);
      const bool fiveMinute = sys.rfind(".MNT") != std::string::npos || sys.rfind(".mnt") != std::string::npos;
      const auto dateOf = [fiveMinute](const store::BarRec& b) {
        return fiveMinute ? (b.Date / 10000 == kFriday % 10000 ? kFriday : b.Date / 10000 == kMonday % 10000 ? kMonday : 0)
                          : b.Date;
      };
      for (const store::BarRec& b : before)
        if (std::find(after.begin(), after.end(), b) == after.end())
          faults.push_back(sys + ": the bar of " + std::to_string(b.Date) + " was replaced or lost");
      for (const store::BarRec& b : after) {
        if (std::find(before.begin(), before.end(), b) != before.end()) continue;
        const std::int32_t date = dateOf(b);
        if (!closedNow.count(date)) {
          faults.push_back(sys + ": a bar of " + std::to_string(b.Date) + ", a day not closed now");
          continue;
        }
        for (const auto& [row, friday] : base) {
          if (sys != *store::BarFilePath(fiveMinute ? store::BarFileKind::FiveMinute : store::BarFileKind::Day,
                                         Class(row), store::CodeText(Code(row))))
            continue;
          const std::int32_t close = RoundHalfEven(static_cast<double>(b.Close) * 1000.0);
          const bool ofFriday = close == friday || close == friday + kLaterFriday;
          const bool own = date == kFriday ? ofFriday : close == friday + kMondayRise;
          if (!own) faults.push_back(sys + ": the bar of " + std::to_string(b.Date) + " closes at " + std::to_string(close));
        }
      }
    }
    return faults;
  }
};

// Every single-byte value of the settings head's data date (bytes 499..502)
// and day flags (503..504, 507..508), on a closed, an opened and a held
// folder, through the start's judgement and the day that follows to its
// close: no bar of one date holds another date's figures, no bar written
// before is replaced, and every value that changes the head's state is told.
// The day after the start depends on the state the judgement settled on
// alone, so it runs once for each state found.
TEST(DayState, EveryByteOfTheHeadsDayStateLeavesEachDaysBarsItsOwn) {
  constexpr std::size_t kBytes[] = {499, 500, 501, 502, 503, 504, 507, 508};
  for (const FolderKind kind : {FolderKind::Closed, FolderKind::Opened, FolderKind::Held}) {
    SCOPED_TRACE(kind == FolderKind::Closed ? "closed" : kind == FolderKind::Opened ? "opened" : "held");
    PropertyDay folder(kind);
    const std::vector<std::byte> saved = folder.temp.read(store::kSettingsFilePath);
    struct Settled {
      std::int32_t DataDate;
      int DayOpened, DayClosed;
      float MarketSeconds;
      std::int32_t MarketTime, LastMinuteTime;
      auto operator<=>(const Settled&) const = default;
    };
    const auto settledOf = [](const store::Market& m) {
      return Settled{m.DataDate, m.DayOpened, m.DayClosed, m.MarketSeconds, m.MarketTime, m.LastMinuteTime};
    };
    const Settled asSaved = settledOf(folder.market);
    std::map<Settled, std::vector<std::string>> states;  // each state settled on, and the values that gave it
    int untold = 0;
    for (const std::size_t at : kBytes) {
      for (int v = 0; v < 256; ++v) {
        std::vector<std::byte> head = saved;
        head[at] = static_cast<std::byte>(v);
        const std::string value = "byte " + std::to_string(at) + " = " + std::to_string(v);
        folder.temp.write(store::kSettingsFilePath, head);
        store::Market& m = folder.market;
        store::IndRuleTable rules;
        QuoteWindowDataReport rep;
        rep.Settings = store::LoadSettings(m, folder.indicators, rules, folder.temp.root());
        rep.DayState = store::SettleDayState(m, folder.temp.root(), rep.Settings, kFriday, folder.StartDate());
        states[settledOf(m)].push_back(value);
        const auto notices = LoadNotices(rep, false, folder.temp.root());
        const bool told = std::any_of(notices.begin(), notices.end(), [](const std::string& line) {
          return line.rfind(std::string(store::kSettingsFilePath), 0) == 0;
        });
        if (head != saved && !told && ++untold <= 5) ADD_FAILURE() << value << " changed the head's state untold";
        m.DataDate = asSaved.DataDate;
        m.DayOpened = asSaved.DayOpened;
        m.DayClosed = asSaved.DayClosed;
        m.MarketSeconds = asSaved.MarketSeconds;
        m.MarketTime = asSaved.MarketTime;
        m.LastMinuteTime = asSaved.LastMinuteTime;
      }
    }
    EXPECT_EQ(untold, 0);
    for (const auto& [state, values] : states) {
      SCOPED_TRACE("settled on " + std::to_string(state.DataDate) + " opened " + std::to_string(state.DayOpened) +
                   " closed " + std::to_string(state.DayClosed) + " by " + std::to_string(values.size()) +
                   " values, the first " + values.front());
      PropertyDay day(kind);
      day.market.DataDate = state.DataDate;
      day.market.DayOpened = state.DayOpened;
      day.market.DayClosed = state.DayClosed;
      day.market.MarketSeconds = state.MarketSeconds;
      day.market.MarketTime = state.MarketTime;
      day.market.LastMinuteTime = state.LastMinuteTime;
      day.RunTheDay();
      const std::vector<std::string> faults = day.Faults();
      EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(std::vector<std::string>(
          faults.begin(), faults.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(faults.size(), 6))));
    }
  }
}

}  // namespace
}  // namespace day_state_test
}  // namespace velmo::receive
