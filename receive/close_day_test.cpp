/*
 * Drives the close-of-day command from its first question to its last progress call, with scripted
 * dialog answers, a settable clock and a temporary data root. The tests follow the order the
 * command must keep: ask, stop the timer, write pending big trades ahead of the day bars, mark the
 * day closed, then restore the timer. They also cover what a failed write does to the closed mark
 * and to the message shown, and how a second close repairs the files. State is checked both in the
 * market object and in the files read back.
 */
#include "receive/close_day.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "platform/bytes.h"
#include "platform/record_file.h"
#include "receive/day_test_fixture.h"
#include "receive/status_bar.h"
#include "store/settings_file.h"
#include "store/big_trade_file.h"
#include "store/state_file.h"
#include "store/trade_file.h"

namespace velmo::receive {
namespace close_day_test {
namespace {

using testing_support::CountingPump;
using testing_support::DayHarness;

TEST(CloseOfDayCommand, AsksWithTheDataDateAndStopsOnNo) {
  DayHarness h;
  // With the timer running, an empty call list shows that a No leaves even the timer alone: its
  // stop would be recorded there.
  h.timer.Running = true;
  h.dialogs.AnswerMsgBox(MsgBoxAnswer::No);
  const CloseDayOutcome out = CloseOfDayCommand(h.env, kQuoteWindowCloseAfter);
  EXPECT_FALSE(out.Ran);
  ASSERT_EQ(h.dialogs.prompts().size(), 1u);
  EXPECT_EQ(h.dialogs.prompts()[0].text, "确认进行收盘处理吗？\r\n\r\n日期：20261127");
  EXPECT_EQ(h.dialogs.prompts()[0].title, "Velmo");
  EXPECT_TRUE(h.progress.Calls.empty());
  EXPECT_FALSE(h.temp.exists(h.DayPath(h.Row(h.rowSh))));
}

TEST(CloseOfDayCommand, RunsTheStepsTheUserConfirms) {
  struct Case {
    const char* name;
    // The answers to the second and third questions. Cancel counts as not Yes, so the step is left
    // out just as with No.
    MsgBoxAnswer pak, minutes;
  } cases[] = {
      {"day bars only", MsgBoxAnswer::No, MsgBoxAnswer::No},
      {"with panel records", MsgBoxAnswer::Yes, MsgBoxAnswer::Cancel},
      {"with 5-minute bars", MsgBoxAnswer::No, MsgBoxAnswer::Yes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DayHarness h;
    CountingPump pump;
    // The 5-minute step takes its current minute from LastMinuteTime, so this places the market at
    // the end of the session.
    h.market.LastMinuteTime = 1500;
    h.timer.Running = true;
    // Answers are used up in the order they are queued: the close itself, the panel records, then
    // the minute bars.
    h.dialogs.AnswerMsgBox(MsgBoxAnswer::Yes);
    h.dialogs.AnswerMsgBox(c.pak);
    h.dialogs.AnswerMsgBox(c.minutes);
    const CloseDayOutcome out = CloseOfDayCommand(h.env, kQuoteWindowCloseAfter);
    EXPECT_TRUE(out.Ran);
    ASSERT_EQ(h.dialogs.prompts().size(), 3u);
    EXPECT_EQ(h.dialogs.prompts()[1].text, "确认进行盘口保存吗？");
    EXPECT_EQ(h.dialogs.prompts()[2].text, "确认进行分时保存吗？");
    EXPECT_TRUE(h.temp.exists(h.DayPath(h.Row(h.rowSh))));
    EXPECT_EQ(h.temp.exists("\\pak\\600000.pak"), IsYes(c.pak));
    EXPECT_EQ(h.temp.exists(h.MntPath(h.Row(h.rowSh))), IsYes(c.minutes));
    EXPECT_EQ(out.PakSaved, IsYes(c.pak));
    EXPECT_EQ(out.MinutesSaved, IsYes(c.minutes));
    // Timer calls are recorded in the same list as the progress window's, which lets the test
    // check their order: the timer stops before the window shows and starts again after it hides.
    EXPECT_EQ(h.progress.Calls[0], "Timer.Stop");
    EXPECT_EQ(h.progress.Calls[1], "SetTab(2)");
    EXPECT_EQ(h.progress.Calls[2], "Show");
    const std::vector<std::string> tail(h.progress.Calls.end() - 3, h.progress.Calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"Hide", "Timer.Start", "hqdisp"}));
    // Events were let run only while the job was marked as running, so a command arriving through
    // them can be turned away.
    EXPECT_EQ(pump.PassesInJob, pump.Passes);
    EXPECT_GT(pump.Passes, 0);
  }
}

// The two windows differ by one minute in when they accept the close. 15:02:00 is enough from the
// quote window, while 15:02:59 is still too early from the chart window and 15:03:00 is the first
// second that counts.
TEST(CloseOfDayCommand, MarksTheDayClosedOnlyAfterTheCloseOfTrading) {
  struct Case {
    const char* name;
    double seconds;
    std::int32_t closeAfter;
    bool closed;
  } cases[] = {
      {"15:01 from the quote window", 15 * 3600 + 60 + 30, kQuoteWindowCloseAfter, false},
      {"15:02 from the quote window", 15 * 3600 + 120, kQuoteWindowCloseAfter, true},
      {"15:02 from the chart window", 15 * 3600 + 120 + 59, kChartWindowCloseAfter, false},
      {"15:03 from the chart window", 15 * 3600 + 180, kChartWindowCloseAfter, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DayHarness h;
    h.market.DayOpened = 1;
    h.market.DayClosed = 0;
    // The market clock starts at 14:47, so a move to 15:00 can only come from the close, and an
    // unclosed day must leave it as it was.
    h.market.MarketTime = 1447;
    h.market.MarketSeconds = 14 * 3600 + 47 * 60;
    h.clock.Set(h.market.DataDate, c.seconds);  // the data date's own day
    h.dialogs.AnswerMsgBox(MsgBoxAnswer::Yes);
    const CloseDayOutcome out = CloseOfDayCommand(h.env, c.closeAfter);
    EXPECT_EQ(out.DayClosed, c.closed);
    EXPECT_EQ(h.market.MarketTime, c.closed ? 1500 : 1447);
    // The market clock itself at 15:00: the next tick derives no time of
    // the session from it.
    EXPECT_EQ(h.market.MarketSeconds, c.closed ? 15.0f * 3600 : 14.0f * 3600 + 47 * 60);
    EXPECT_EQ(h.market.LastMinuteTime, c.closed ? 1500 : h.market.LastMinuteTime);
    EXPECT_EQ(h.market.DayClosed, c.closed ? 1 : 0);
    EXPECT_EQ(h.market.DayOpened, c.closed ? 0 : 1);
    EXPECT_FALSE(h.timer.Running);  // it was not running: not started
  }
}

// After the close no big trade of the day waits in memory for the exit or
// the next open: the big trades pending, however few, go to the day's
// big-trade file before the day's bars are written.
TEST(CloseOfDayCommand, WritesTheBigTradesItHoldsFirst) {
  DayHarness h;
  h.market.BigTrades.BigTradeSeq = 10;
  h.market.BigTrades.BigTradeFlushed = 0;
  h.market.BigTrades.BigTradePendingCount = 10;
  int flushes = 0;
  bool dayFileBefore = false;
  // Takes the place of the real flush: it notes whether the day file already exists at that
  // moment, then sets the counts as a completed flush would leave them.
  h.snapshotHooks.FlushBigTrades = [&](store::Market& m, const DataRoot&) {
    ++flushes;
    dayFileBefore = h.temp.exists(h.DayPath(h.Row(h.rowSh)));
    m.BigTrades.BigTradeFlushed = m.BigTrades.BigTradeSeq;
    m.BigTrades.BigTradePendingCount = 0;
  };
  h.clock.SetSeconds(15 * 3600 + 5 * 60);
  h.dialogs.AnswerMsgBox(MsgBoxAnswer::Yes);
  h.dialogs.AnswerMsgBox(MsgBoxAnswer::No);
  h.dialogs.AnswerMsgBox(MsgBoxAnswer::No);
  ASSERT_TRUE(CloseOfDayCommand(h.env, kQuoteWindowCloseAfter).Ran);
  EXPECT_EQ(flushes, 1);
  EXPECT_FALSE(dayFileBefore) << "the big trades are written before the day's bars";
  EXPECT_EQ(h.market.BigTrades.BigTradePendingCount, 0);
}

// The trades the ring holds reach the trade file at the close, with a state
// file that counts them: a kill after the close and before the exit lost
// every trade since the last flush of the ring.
TEST(CloseOfDayCommand, WritesTheTradesItHoldsWithTheirCounts) {
  DayHarness h;
  for (int k = 0; k < 5; ++k) {
    store::TradeRec t;
    t.Time = 1400;
    t.Price = 10000 + k;
    t.Volume = 10;
    ASSERT_TRUE(store::AppendTrade(h.market, h.rowSh, t, h.temp.root()));
  }
  // Fewer than five records are on disk before the close, so the full size found afterwards must
  // be the work of the close and not of AppendTrade.
  ASSERT_LT(h.temp.read(store::kTradeFilePath).size(), 5 * store::kTradeRecSize);
  h.clock.SetSeconds(15 * 3600 + 5 * 60);
  h.dialogs.AnswerMsgBox(MsgBoxAnswer::Yes);
  h.dialogs.AnswerMsgBox(MsgBoxAnswer::No);
  h.dialogs.AnswerMsgBox(MsgBoxAnswer::No);
  ASSERT_TRUE(CloseOfDayCommand(h.env, kQuoteWindowCloseAfter).Ran);
  EXPECT_EQ(h.temp.read(store::kTradeFilePath).size(), 5 * store::kTradeRecSize);
  EXPECT_EQ(h.market.Trades.TradeFlushed, 5);
  // An empty market loads the state file, so the count of 5 comes from disk and not from the
  // memory of the market that was closed.
  store::Market again;
  ASSERT_TRUE(store::readCfg(again, h.temp.root()).ok());
  EXPECT_EQ(again.Trades.TradeSeq, 5);
}

// A disk that fills during the close: every write to the files named fails
// as a full disk does, after a part of a record.
struct FullDisk {
  std::vector<std::string> names;  // file names that cannot be written
  FullDisk() { SetFileFaultHookForTest(&FullDisk::fault, this); }
  ~FullDisk() { SetFileFaultHookForTest(nullptr); }
  static FileFault fault(FilePoint point, const fs::path& path, void* self) {
    const auto& names = static_cast<FullDisk*>(self)->names;
    // Compares the bare file name, so a listed name fails in whatever folder it lies. Points other
    // than Write go through.
    const bool full = point == FilePoint::Write &&
                      std::find(names.begin(), names.end(), path.filename().string()) != names.end();
    return full ? FileFault{ENOSPC, 10} : FileFault{};
  }
};

// Reads the closed mark as 16 bits at offset 507, which needs at least 509 bytes. A shorter or
// empty file gives -1, which matches neither the 0 nor the 1 the tests expect.
std::int16_t HeadDayClosed(const DayHarness& h) {
  const std::vector<std::byte> b = h.temp.read(store::kSettingsFilePath);
  return b.size() >= 509 ? loadI16(std::span<const std::byte>(b), 507) : std::int16_t{-1};
}

// Three securities; the second one's day file cannot be written.  The close
// tells it, keeps the day unclosed (in memory and in the head), and a redo
// once the disk has room writes the missing bar, with one bar of the day in
// every file, the torn record written over.
TEST(CloseOfDayCommand, AFileItCannotWriteIsToldTheDayStaysUnclosedAndARedoWritesEachBarOnce) {
  constexpr std::int32_t kDayBefore = 20261126;
  DayHarness h;
  h.market.QuoteCount = store::kBuiltinIndexCount + 3;  // 600000, 900901, 010107
  h.market.DayOpened = 1;
  h.market.DayClosed = 0;
  // Puts a 0 mark on disk first, so the later check shows that the failed close left it unchanged.
  ASSERT_TRUE(store::SaveSettingsHead(h.market, h.temp.root()).ok());
  const std::vector<int> rows{h.rowSh, h.rowShB, h.rowBond};
  // Each file already holds a bar of the day before, so the failed write is an append, and that
  // older bar has to survive both it and the redo.
  for (int row : rows) h.WriteBars(h.DayPath(h.Row(row)), {testing_support::DayBar(kDayBefore, 700)});
  h.clock.Set(DayHarness::kDay, 15 * 3600 + 5 * 60);
  const auto close = [&] {
    // Three answers for each close. The failed one adds its message as a fourth prompt, and the
    // redo's three questions bring the total to 7.
    for (int k = 0; k < 3; ++k) h.dialogs.AnswerMsgBox(MsgBoxAnswer::Yes);
    return CloseOfDayCommand(h.env, kQuoteWindowCloseAfter);
  };
  std::vector<std::string> strip;
  h.hooks.SayDone = [&](std::string_view line) { strip.emplace_back(line); };

  CloseDayOutcome out;
  {
    FullDisk disk;
    disk.names = {"900901.day"};
    out = close();
  }
  EXPECT_FALSE(out.Complete());
  EXPECT_FALSE(out.DayClosed);
  ASSERT_EQ(h.dialogs.prompts().size(), 4u) << "no word of the file not written";
  const DialogPrompt& told = h.dialogs.prompts()[3];
  // rfind from position 0 matches at the start only, so the message must begin with this heading.
  EXPECT_EQ(told.text.rfind(std::string(kCloseFailedHead), 0), 0u) << told.text;
  EXPECT_NE(told.text.find("\\day\\sh\\900901.day"), std::string::npos) << told.text;
  EXPECT_NE(told.text.find("磁盘空间已满"), std::string::npos) << told.text;
  EXPECT_EQ(told.text.find("600000.day"), std::string::npos) << "a file written is not named";
  EXPECT_EQ(strip, (std::vector<std::string>{std::string(kCloseUnfinishedText) + FormatStripDate(DayHarness::kDay) +
                                             "，1 个文件未能写入"}));
  EXPECT_EQ(h.market.DayClosed, 0);
  EXPECT_EQ(h.market.DayOpened, 1);
  EXPECT_EQ(HeadDayClosed(h), 0) << "the closed mark was written over a bar not written";
  EXPECT_EQ(h.ReadBars(h.DayPath(h.Row(h.rowShB))).size(), 1u);

  const CloseDayOutcome redo = close();
  EXPECT_TRUE(redo.Complete());
  EXPECT_TRUE(redo.DayClosed);
  EXPECT_EQ(h.dialogs.prompts().size(), 7u) << "a complete close asks its questions only";
  EXPECT_EQ(HeadDayClosed(h), 1);
  for (int row : rows) {
    SCOPED_TRACE(row);
    const std::string sys = h.DayPath(h.Row(row));
    const std::vector<store::BarRec> bars = h.ReadBars(sys);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].Date, kDayBefore);
    EXPECT_EQ(bars[1].Date, DayHarness::kDay);
    EXPECT_EQ(bars[1].Close, static_cast<float>(h.Row(row).Last) / 1000.0f);
    // Exactly two records: the part left by the failed write was covered by the redo and not kept
    // beside it.
    EXPECT_EQ(h.temp.read(sys).size(), 2 * store::kBarRecSize);
  }
}

// Eleven failures go in, ten day files and the settings file. The first eight are named, 600000 to
// 600007, and the other three are only counted.
TEST(CloseFailureText, NamesTheFirstFilesAndCountsTheRest) {
  std::vector<CloseFailure> failures;
  for (char k = '0'; k <= '9'; ++k) {
    std::string name = "60000?.day";
    name[5] = k;
    // The cause holds the full path under the root /r and the system's English wording. The text
    // must show the short path and the Chinese wording in their place.
    failures.push_back({"\\day\\sh\\" + name, "cannot write /r/day/sh/" + name + ": No space left on device"});
  }
  failures.push_back({"\\Velmo.dat", "disk full"});
  const std::string text = CloseFailureText(DayHarness::kDay, failures, "/r", true, false);
  EXPECT_NE(text.find("\r\n无法写入 \\day\\sh\\600000.day：磁盘空间已满\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("600007.day"), std::string::npos);
  EXPECT_EQ(text.find("600008.day"), std::string::npos);
  EXPECT_NE(text.find("另有 3 个文件未能写入"), std::string::npos) << text;
  EXPECT_NE(text.find("日期 20261127 没有标记为已收盘"), std::string::npos) << text;
  EXPECT_NE(text.find(std::string(kCloseRedoAdvice)), std::string::npos);
}

TEST(CloseOfDayCommand, IsTurnedAwayWhileAnotherDayJobRuns) {
  DayHarness h;
  // Marks a day job as running for as long as it lives. The command must give up before its first
  // question, so the queued Yes stays unused.
  JobRunning other;
  h.dialogs.AnswerMsgBox(MsgBoxAnswer::Yes);
  EXPECT_FALSE(CloseOfDayCommand(h.env, kQuoteWindowCloseAfter).Ran);
  EXPECT_TRUE(h.dialogs.prompts().empty());
}

}  // namespace
}  // namespace close_day_test
}  // namespace velmo::receive
