/*
 * Runs the system menu's click handlers on an in-memory day with a fake receive driver, a settable
 * clock and scripted message-box answers, then reads back the market flags, the settings, the
 * progress calls and the files written. The answers must be queued before the click, because a
 * handler asks its questions while it runs. State carries over from one click to the next within a
 * harness, so the on/off tests click twice on the same one, while table-driven tests build a new
 * harness for each case. The last tests check that clearing the quotes keeps the index rows and
 * leaves nothing that still refers to the removed ones.
 */
#include "quotes/system_menu.h"

#include <gtest/gtest.h>

#include "platform/recv_driver.h"
#include "quotes/display_list.h"
#include "receive/day_test_fixture.h"
#include "receive/key_index.h"
#include "store/minute_store.h"
#include "store/open_day_reset.h"
#include "store/pak_rec.h"
#include "store/quote_code_index.h"
#include "store/quote_rows.h"

namespace velmo::quotes {
namespace system_menu_test {
namespace {

using receive::testing_support::DayHarness;

struct MenuHarness {
  DayHarness h;
  FakeRecvDriver driver;
  receive::RecvDayBuffer recvDay;
  receive::RecvDayState recvDayState;
  QuoteViewHooks view;
  int allDisplays = 0;
  // The environment is built from the members above it, so it has to be declared after them; C++
  // initialises members in declaration order.
  SystemMenuEnv env{h.env, driver, recvDay, recvDayState, view};
  SystemMenuChecks checks;

  MenuHarness() {
    // The hook is set after env is built, so the count rises only because env refers to this very
    // view. The lambda holds this, so a copied harness would count into the original.
    view.hqalldsp = [this] { ++allDisplays; };
  }
  // Takes a time of day and sets it as seconds since midnight: 15:30 becomes 54000 + 1800 = 55800.
  void At(int hh, int mm, int ss = 0) { h.clock.SetSeconds(hh * 3600.0 + mm * 60.0 + ss); }
  // Answers are given in the order the handler asks. For the close of day that is the close
  // itself, then the panel records, then the minutes.
  void Answer(std::initializer_list<MsgBoxAnswer> answers) {
    for (MsgBoxAnswer a : answers) h.dialogs.AnswerMsgBox(a);
  }
  // Counts the progress calls whose text equals `call` exactly; a longer text that merely contains
  // it is not counted.
  int Count(const std::string& call) const {
    return static_cast<int>(std::count(h.progress.Calls.begin(), h.progress.Calls.end(), call));
  }
};

TEST(SystemMenu, DayCommandsRestartTheTimerOnlyWhenItHadRun) {
  struct Case {
    const char* name;
    bool open;  // else close of day
    bool runningBefore;
  };
  const Case cases[] = {
      {"open, timer running", true, true},
      {"open, timer stopped", true, false},
      {"close, timer running", false, true},
      {"close, timer stopped", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuHarness t;
    t.h.timer.Running = c.runningBefore;
    if (c.open) {
      t.Answer({MsgBoxAnswer::Yes});
      MhqOpen_Click(t.env);
      EXPECT_TRUE(DayOpenedMarked(t.h.market));
    } else {
      // Half past three is late enough for the close to count as the end of the day.
      t.At(15, 30);
      t.Answer({MsgBoxAnswer::Yes, MsgBoxAnswer::No, MsgBoxAnswer::No});
      EXPECT_TRUE(MhqClose_Click(t.env).Ran);
    }
    EXPECT_EQ(t.h.timer.Running, c.runningBefore);
    // The final Running flag would also be right if the timer had been left alone throughout, so
    // the stop and the start are counted as well.
    EXPECT_EQ(t.Count("Timer.Stop"), c.runningBefore ? 1 : 0);
    EXPECT_EQ(t.Count("Timer.Start"), c.runningBefore ? 1 : 0);
    EXPECT_EQ(t.h.Redraws, 1);
  }
}

// The limit is compared in whole minutes: 15:01:30 still leaves the day open, and 15:02:30 is the
// first case that closes it.
TEST(SystemMenu, CloseOfDayMarksTheDayClosedOnlyPast1501) {
  struct Case {
    const char* name;
    int hh, mm;
    bool closed;
  };
  const Case cases[] = {
      {"14:30", 14, 30, false},
      {"15:01", 15, 1, false},
      {"15:02", 15, 2, true},
      {"20:00", 20, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuHarness t;
    store::Market& m = t.h.market;
    // The harness starts with the day closed, so the flags are turned round here to make both
    // outcomes visible.
    m.DayOpened = 1;
    m.DayClosed = 0;
    // Any value other than 1500 would do; it shows whether the close has overwritten the time or
    // kept it.
    m.MarketTime = 1412;
    // The half minute matters: the 15:01 case is 54090 seconds, already past 15:01:00, and must
    // still not close the day.
    t.h.clock.Set(m.DataDate, c.hh * 3600.0 + c.mm * 60.0 + 30);  // the data date's own day
    t.Answer({MsgBoxAnswer::Yes, MsgBoxAnswer::No, MsgBoxAnswer::No});
    const receive::CloseDayOutcome out = MhqClose_Click(t.env);
    // The close runs in each case, even too early; only the marking of the day depends on the
    // clock.
    EXPECT_TRUE(out.Ran);
    EXPECT_EQ(out.DayClosed, c.closed);
    EXPECT_EQ(m.MarketTime, c.closed ? 1500 : 1412);
    EXPECT_EQ(m.DayClosed, c.closed ? 1 : 0);
    EXPECT_EQ(m.DayOpened, c.closed ? 0 : 1);
    EXPECT_EQ(DayOpenedMarked(m), !c.closed) << "the mark is the day flag";
  }
}

TEST(SystemMenu, NoToTheCloseQuestionDoesNothing) {
  MenuHarness t;
  t.h.timer.Running = true;
  t.At(16, 0);
  t.Answer({MsgBoxAnswer::No});
  EXPECT_FALSE(MhqClose_Click(t.env).Ran);
  EXPECT_EQ(t.h.market.DayClosed, 1);  // as the harness left it
  // An empty call list also proves that the running timer was not stopped while the question was
  // open.
  EXPECT_TRUE(t.h.progress.Calls.empty());
  ASSERT_EQ(t.h.dialogs.prompts().size(), 1u);
  EXPECT_EQ(t.h.dialogs.prompts()[0].text, "确认进行收盘处理吗？\r\n\r\n日期：20261127");
  EXPECT_EQ(t.h.dialogs.prompts()[0].title, "Velmo");
}

TEST(SystemMenu, NoToThePanelQuestionSkipsOnlyThePanelRecords) {
  MenuHarness t;
  store::QuoteRec& q = t.h.Row(t.h.rowSh);
  // The row needs a trade for the close to have a day bar to write. The figures agree: 50000 at
  // 10.1, held as 10100, makes 505000.
  q.Open = q.High = q.Low = q.Last = 10100;
  q.Volume = 50000;
  q.Amount = 505000.0f;
  t.At(15, 30);
  // Yes to the close, No to the panel records, Yes to the minutes.
  t.Answer({MsgBoxAnswer::Yes, MsgBoxAnswer::No, MsgBoxAnswer::Yes});
  const receive::CloseDayOutcome out = MhqClose_Click(t.env);
  EXPECT_TRUE(out.Ran);
  EXPECT_FALSE(out.PakSaved);
  EXPECT_TRUE(out.MinutesSaved);
  EXPECT_EQ(t.h.ReadBars(t.h.DayPath(q)).size(), 1u) << "the day bar is written";
  EXPECT_FALSE(t.h.temp.exists(store::PakFilePath(store::CodeText(q.Code))));
  // The texts put on the item label tell which steps ran: the minute step must be among them and
  // the panel step must not.
  const auto items = t.h.progress.TextsOf(receive::MsgLabel::cLabItem);
  EXPECT_NE(std::find(items.begin(), items.end(), std::string(receive::kCloseStepMinute)), items.end());
  EXPECT_EQ(std::find(items.begin(), items.end(), std::string(receive::kCloseStepPak)), items.end());
}

TEST(SystemMenu, NoToTheOpenQuestionLeavesTheMarkAndTheDay) {
  MenuHarness t;
  t.h.timer.Running = true;
  t.Answer({MsgBoxAnswer::No});
  MhqOpen_Click(t.env);
  EXPECT_FALSE(DayOpenedMarked(t.h.market));
  EXPECT_EQ(t.h.market.DayOpened, 0);
  EXPECT_TRUE(t.h.timer.Running);
  EXPECT_TRUE(t.h.progress.Calls.empty());
}

TEST(SystemMenu, FillInSwitchesFollowTheirMarksAndTellTheDriver) {
  MenuHarness t;
  store::Settings& s = t.h.market.Settings;
  // The two clicks cover both directions, and after each one the mark, the stored setting and the
  // driver's value must agree.
  mHqMinAdd_Click(t.env);
  EXPECT_TRUE(MinuteFillInMarked(s));
  EXPECT_EQ(s.RecvMinuteOn, 1);
  EXPECT_EQ(t.driver.rcvMin, 1);
  mHqMinAdd_Click(t.env);
  EXPECT_FALSE(MinuteFillInMarked(s));
  EXPECT_EQ(s.RecvMinuteOn, 0);
  EXPECT_EQ(t.driver.rcvMin, 0);

  // This click returns a status, unlike the minute switch, since turning the day lines off can
  // write a file.
  EXPECT_TRUE(mHqDayAdd_Click(t.env).ok());
  EXPECT_TRUE(DayFillInMarked(s));
  EXPECT_EQ(s.RecvDayMode, 1);
  EXPECT_EQ(t.driver.rcvDay, 1);
  EXPECT_TRUE(mHqDayAdd_Click(t.env).ok());
  EXPECT_FALSE(DayFillInMarked(s));
  EXPECT_EQ(s.RecvDayMode, 0);
  EXPECT_EQ(t.driver.rcvDay, 0);

  // Set by the chart window's 替换原日线: the item shows it marked, and its
  // click turns the day lines off.
  s.RecvDayMode = 2;
  EXPECT_TRUE(DayFillInMarked(s));
  EXPECT_TRUE(mHqDayAdd_Click(t.env).ok());
  EXPECT_EQ(s.RecvDayMode, 0);
  EXPECT_EQ(t.driver.rcvDay, 0);
}

TEST(SystemMenu, SwitchingDayLinesOffWritesTheReceivedDayLines) {
  MenuHarness t;
  t.h.market.Settings.RecvDayMode = 1;
  t.recvDayState.RecvDayCode = "600000";
  t.recvDayState.RecvDayFolder = 0;
  store::BarRec bar = receive::testing_support::DayBar(20261120, 1234, 9.5f);
  receive::MergeRecvDayBar(t.recvDay, t.recvDayState, t.h.temp.root(), bar, 1);
  // The merged bar is still only in the buffer here. Without this check the file read below could
  // have come from the merge and not from the click.
  ASSERT_FALSE(t.h.temp.exists("\\day\\sh\\600000.day"));
  EXPECT_TRUE(mHqDayAdd_Click(t.env).ok());
  EXPECT_EQ(t.h.ReadBars("\\day\\sh\\600000.day"), std::vector<store::BarRec>{bar});
}

TEST(SystemMenu, TheWinfontSwitches) {
  MenuHarness t;
  store::Settings& s = t.h.market.Settings;
  s.HideTaskBar = s.HideTaskBarNext = 0;
  MhqshowStar_Click(t.env, t.checks);
  EXPECT_EQ(s.HideTaskBarNext, 1);
  EXPECT_TRUE(t.checks.MhqshowStar);
  MhqshowStar_Click(t.env, t.checks);
  EXPECT_EQ(s.HideTaskBarNext, 0);
  EXPECT_FALSE(t.checks.MhqshowStar);
  // The click changes only the value for the next start; the one in force now stays as it was.
  EXPECT_EQ(s.HideTaskBar, 0);
  // The notice comes on switching on and on switching off, hence two prompts for two clicks.
  ASSERT_EQ(t.h.dialogs.prompts().size(), 2u);
  for (const DialogPrompt& p : t.h.dialogs.prompts()) EXPECT_EQ(p.text, kNextStartNotice);

  MhqStopStk_Click(t.env, t.checks);
  EXPECT_EQ(s.SaveSuspended, 1);
  mHqJsbOpen_Click(t.env);
  EXPECT_EQ(s.BigTradeAlertOn, 1);
  EXPECT_TRUE(BigTradeAlertMarked(s));
  mHqJsbOpen_Click(t.env);
  EXPECT_EQ(s.BigTradeAlertOn, 0);
  EXPECT_FALSE(BigTradeAlertMarked(s));

  s.EveningNewsOff = 0;
  MhqNewsClose_Click(t.env, t.checks);
  EXPECT_EQ(s.EveningNewsOff, 1);
  EXPECT_TRUE(t.checks.MhqNewsClose);
  MhqNewsClose_Click(t.env, t.checks);
  EXPECT_EQ(s.EveningNewsOff, 0);
  EXPECT_FALSE(t.checks.MhqNewsClose);
  EXPECT_EQ(t.h.dialogs.prompts().size(), 2u) << "only the task-bar item gives the notice";
}

TEST(SystemMenu, ChecksAtLoadFollowTheSwitches) {
  store::Market m;
  m.DayOpened = 1;
  m.Settings.RecvDayMode = 2;
  // The two task-bar values differ on purpose: at load the check follows the one in force, not the
  // one kept for the next start.
  m.Settings.HideTaskBar = 1;
  m.Settings.HideTaskBarNext = 0;
  m.Settings.EveningNewsOff = 1;
  SystemMenuChecks want;
  want.MhqshowStar = want.MhqNewsClose = true;
  // Comparing whole structures also catches a check that is set without cause. The opened day and
  // the day lines have no part in it; their marks are worked out from the market below.
  EXPECT_EQ(SystemMenuChecksAtLoad(m), want);
  EXPECT_TRUE(DayOpenedMarked(m));
  EXPECT_TRUE(DayFillInMarked(m.Settings));
  EXPECT_FALSE(MinuteFillInMarked(m.Settings));
}

int kindCount(const receive::KeyboardList& keys, int kind) {
  int n = 0;
  // The list is 1-based, so entry 0 is skipped. Each comparison adds 1 or 0 to the count.
  for (int i = 1; i <= keys.KeyCount; ++i) n += keys.KeyIndex[static_cast<std::size_t>(i)].Kind == kind;
  return n;
}

TEST(SystemMenu, ClearAllQuotesLeavesNoSectionOrKeyPointingAtFreedRows) {
  MenuHarness t;
  store::Market& m = t.h.market;
  // Sorting builds the sections and loading builds the keys, so both really refer to share rows
  // before the clear.
  store::SortQuoteTable(m);
  receive::LoadKeyList(m, t.h.indicators, t.h.keys, t.h.temp.root());
  // Without share keys at the start, the later check for none would pass without proving anything.
  ASSERT_GT(kindCount(t.h.keys, store::MarketCode::kShA), 0);
  const int oldSh = store::QuoteRowOf(m, 600000, store::MarketCode::kShA);
  // The current security is one that the clear removes, which forces the choice of a new one.
  m.CurIdx = oldSh;
  m.CurSlot = m.QuoteTable[oldSh].Slot;
  // A minute and a trade chain of the security in row 40's slot.
  ASSERT_TRUE(store::StoreMinuteEntry(m.Minutes, 40, 3, {3, 10100, 100.0f, 1010.0f}));
  m.Trades.TradeIndex[40] = {m.QuoteTable[40].Code, 17, 2};
  const int rowsBefore = m.QuoteCount;
  int appendable = 0;
  // Counts the free rows on a copy by raising QuoteCount alone, so the market under test stays
  // untouched.
  for (store::Market copy = m; store::CanAppendQuoteRow(copy); ++copy.QuoteCount) ++appendable;

  t.Answer({MsgBoxAnswer::Yes});
  ASSERT_TRUE(MhqClear_Click(t.env));
  ASSERT_EQ(t.h.dialogs.prompts().size(), 1u);
  EXPECT_EQ(t.h.dialogs.prompts()[0].text, kClearQuestion);

  EXPECT_EQ(m.QuoteCount, 39);
  EXPECT_EQ(m.SortedCount, 39);
  EXPECT_EQ(m.IndexCount, 39);
  EXPECT_EQ(m.SectionTable[1], (store::SectionEntry{16, 1, 39}));
  for (int s = 2; s <= store::kSectionCount; ++s) {
    SCOPED_TRACE(s);
    // An empty section ends one row before it starts, which makes its length last - first + 1 = 0.
    EXPECT_EQ(m.SectionTable[static_cast<std::size_t>(s)].SectionLast,
              m.SectionTable[static_cast<std::size_t>(s)].SectionFirst - 1);
  }
  EXPECT_EQ(kindCount(t.h.keys, store::MarketCode::kShA), 0);
  EXPECT_EQ(kindCount(t.h.keys, store::MarketCode::kIndex), 39);
  EXPECT_EQ(store::RecordedMinute(m.Minutes, 40, 3), nullptr);
  EXPECT_EQ(m.Trades.TradeIndex[40], store::TradeIdxRec{});
  EXPECT_EQ(m.CurIdx, 1);
  EXPECT_EQ(m.CurCode, "000001");
  EXPECT_EQ(t.allDisplays, 1);

  // Rows can be appended up to the same row as before; a code received
  // afterwards takes row 40, and no section lists it.
  int after = 0;
  for (store::Market copy = m; store::CanAppendQuoteRow(copy); ++copy.QuoteCount) ++after;
  // The 39 index rows plus the free rows must equal the old total, so the clear gives back each
  // row it removed.
  EXPECT_EQ(39 + after, rowsBefore + appendable);
  store::QuoteRec fresh;
  fresh.Code = 600519;
  fresh.MarketCode = store::MarketCode::kShA;
  fresh.Slot = 40;
  ASSERT_EQ(store::AppendQuoteRow(m, fresh), 40);
  // The old code must stay unknown even though row 40 is in use again.
  EXPECT_EQ(store::QuoteRowOf(m, 600000, store::MarketCode::kShA), 0);
  for (int s = 2; s <= store::kSectionCount; ++s) EXPECT_EQ(SectionRows(m, store::kSectionTypes[s - 1]).Count(), 0);
}

TEST(SystemMenu, ClearAllQuotesGivesNoIndexRowAnotherSlotsMinutesOrTrades) {
  // A table loaded from a snapshot whose index rows were fewer: a security
  // holds slot 5 and the index of row 5 a slot above the index rows.
  MenuHarness t;
  store::Market& m = t.h.market;
  store::QuoteRec& sec = m.QuoteTable[t.h.rowSh];
  const std::int16_t secSlot = sec.Slot;
  // The share and index row 5 exchange slots, so the minutes and trades stored under slot 5 belong
  // to the share.
  sec.Slot = 5;
  m.QuoteTable[5].Slot = secSlot;
  ASSERT_TRUE(store::StoreMinuteEntry(m.Minutes, 5, 3, {3, 10100, 100.0f, 1010.0f}));
  m.Trades.TradeIndex[5] = {sec.Code, 17, 2};
  // Index row 3 (slot 3, its own) is current, and keeps its minutes.
  ASSERT_TRUE(store::StoreMinuteEntry(m.Minutes, 3, 3, {3, 2000000, 1.0f, 2.0f}));
  m.CurIdx = 3;
  m.CurMarket = store::MarketCode::kIndex;
  m.CurCode = "000003";
  m.CurSlot = 3;
  // Kept from before the clear, to show that a row already in its own slot loses nothing.
  const store::TradeIdxRec indexTrades = m.Trades.TradeIndex[3];

  // Called directly, without the menu's question, since only the table work is of interest.
  ClearAllQuotes(m);
  // Index row 5 gets its own slot back, and that slot must be emptied first or the index would
  // show the share's data.
  EXPECT_EQ(m.QuoteTable[5].Slot, 5);
  EXPECT_EQ(store::RecordedMinute(m.Minutes, 5, 3), nullptr) << "the security's minute";
  EXPECT_EQ(m.Trades.TradeIndex[5], store::TradeIdxRec{});
  ASSERT_NE(store::RecordedMinute(m.Minutes, 3, 3), nullptr);
  EXPECT_EQ(store::RecordedMinute(m.Minutes, 3, 3)->Price, 2000000);
  EXPECT_EQ(m.Trades.TradeIndex[3], indexTrades);
  // Row 3 survives the clear, so the current security stays and does not fall back to row 1.
  EXPECT_EQ(m.CurIdx, 3);
  EXPECT_EQ(m.CurSlot, 3);
  EXPECT_EQ(m.CurCode, "000003");
}

TEST(SystemMenu, NoToTheClearQuestionChangesNothing) {
  MenuHarness t;
  store::SortQuoteTable(t.h.market);
  const int count = t.h.market.QuoteCount;
  t.Answer({MsgBoxAnswer::No});
  EXPECT_FALSE(MhqClear_Click(t.env));
  EXPECT_EQ(t.h.market.QuoteCount, count);
  // No redraw may happen either when the question is declined.
  EXPECT_EQ(t.allDisplays, 0);
}

}  // namespace
}  // namespace system_menu_test
}  // namespace velmo::quotes
