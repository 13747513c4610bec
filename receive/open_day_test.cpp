#include "receive/open_day.h"

#include <gtest/gtest.h>

#include "receive/close_day.h"
#include "receive/day_test_fixture.h"
#include "platform/bytes.h"
#include "platform/record_file.h"
#include "receive/day_state.h"
#include "store/big_trade_file.h"
#include "store/quote_snapshot.h"
#include "store/settings_file.h"
#include "store/quote_rows.h"

#include <cerrno>
#include <filesystem>
#include <utility>
#include <vector>

namespace velmo::receive {
namespace open_day_test {
namespace {

using testing_support::CountingPump;
using testing_support::DayBar;
using testing_support::DayHarness;

TEST(OpenDay, SetsTheClockAndDayFlagsFromOneMomentOfTheClock) {
  DayHarness h;  // clock: 2026-11-30, 09:25:31.6
  h.market.CurMinute = 77;
  openfun(h.env);
  EXPECT_EQ(h.market.MarketTime, 925);
  EXPECT_EQ(h.market.LastMinuteTime, 925);
  EXPECT_FLOAT_EQ(h.market.MarketSeconds, static_cast<float>(9 * 3600.0 + 25 * 60 + 31.6));
  EXPECT_EQ(h.market.CurMinute, 0);
  EXPECT_EQ(h.market.Today, DayHarness::kNextDay);
  EXPECT_EQ(h.market.DataDate, DayHarness::kNextDay);
  EXPECT_EQ(h.market.DayOpened, 1);
  EXPECT_EQ(h.market.DayClosed, 0);
  EXPECT_EQ(h.progress.TextsOf(MsgLabel::oLabItem),
            (std::vector<std::string>{"初始化走势．．．．．． ", "系统码表生成．．．．．． ", "正在进行量比处理"}));
  EXPECT_EQ(h.progress.Calls.back(), "Hide");  // the open of day unloads the box itself
}

TEST(OpenDay, HalfSecondsOfTheClockRoundToEven) {
  struct Case {
    const char* name;
    double seconds;
    int hhmm;
  } cases[] = {
      {"09:29:59.4", 9 * 3600 + 29 * 60 + 59.4, 929},
      {"09:29:59.6", 9 * 3600 + 29 * 60 + 59.6, 930},
      {"14:59:59.5 (float of it rounds up)", 14 * 3600 + 59 * 60 + 59.5, 1500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DayHarness h;
    h.clock.SetSeconds(c.seconds);
    openfun(h.env);
    EXPECT_EQ(h.market.MarketTime, c.hhmm);
    EXPECT_EQ(h.market.LastMinuteTime, c.hhmm);
  }
}

TEST(OpenDay, SortsTheTableIntoSectionsAndKeepsTheCurrentSecurity) {
  DayHarness h;
  // Securities appended during the day, out of section order.
  const int appended1 = h.AddRow(600036, store::MarketCode::kShA, "招商银行", 30000);
  const int appended2 = h.AddRow(2, store::MarketCode::kSzA, "万科Ａ", 9000);
  ASSERT_GT(appended2, appended1);
  h.market.CurIdx = appended1;
  h.market.CurCode = "600036";
  h.market.CurMarket = store::MarketCode::kShA;
  h.market.CurSlot = appended1;
  openfun(h.env);

  const store::Market& m = h.market;
  EXPECT_EQ(m.SortedCount, m.QuoteCount);
  for (int s = 1; s <= store::kSectionCount; ++s) {
    const store::SectionEntry& e = m.SectionTable[static_cast<std::size_t>(s)];
    for (int row = e.SectionFirst; row <= e.SectionLast; ++row) {
      SCOPED_TRACE(row);
      EXPECT_EQ(m.QuoteTable[row].MarketCode, e.SectionType);
      if (row > e.SectionFirst) {
        EXPECT_LT(m.QuoteTable[row - 1].Code, m.QuoteTable[row].Code);
      }
    }
  }
  for (int row = 1; row <= m.QuoteCount; ++row) EXPECT_EQ(m.QuoteTable[row].Slot, row);
  ASSERT_GE(m.CurIdx, 1);
  EXPECT_EQ(m.QuoteTable[m.CurIdx].Code, 600036);
  EXPECT_EQ(m.CurSlot, m.CurIdx);
  EXPECT_EQ(store::QuoteRowOf(m, 2, store::MarketCode::kSzA), h.market.SectionTable[6].SectionFirst + 1);
}

TEST(OpenDay, DeletesOnlyTheBigTradeFileOfTheDayBeingOpened) {
  DayHarness h;
  // The run started before midnight: Today still names the old day.
  h.market.Today = DayHarness::kDay;
  h.temp.write(store::BigTradeFilePath(DayHarness::kDay), std::vector<std::byte>(30, std::byte{1}));
  h.temp.write(store::BigTradeFilePath(DayHarness::kNextDay), std::vector<std::byte>(30, std::byte{2}));
  const OpenDayReport rep = openfun(h.env);
  EXPECT_TRUE(rep.BigTradeFile.ok());
  EXPECT_TRUE(h.temp.exists(store::BigTradeFilePath(DayHarness::kDay)));
  EXPECT_FALSE(h.temp.exists(store::BigTradeFilePath(DayHarness::kNextDay)));
}

// The settings head is the open's commit point: while the open still runs
// (the keyboard index, the volume bases) the head on disk keeps the old date
// and day flags, so a kill there opens the day again at the next start; when
// the open is done, the head and the snapshot carry the new day.
TEST(OpenDay, WritesTheSettingsHeadLastSoAKillInsideLeavesTheDayUnopened) {
  DayHarness h;
  h.market.DataDate = DayHarness::kDay;
  h.market.DayOpened = 0;
  h.market.DayClosed = 1;
  ASSERT_TRUE(store::SaveSettingsHead(h.market, h.temp.root()).ok());
  const auto headDate = [&] {
    const std::vector<std::byte> b = h.temp.read(store::kSettingsFilePath);
    return b.size() >= 508 ? std::pair{loadI32(std::span<const std::byte>(b), 499), loadI16(std::span<const std::byte>(b), 503)}
                           : std::pair<std::int32_t, std::int16_t>{-1, -1};
  };
  std::vector<std::pair<std::int32_t, std::int16_t>> seen;
  h.progress.OnText = [&](MsgLabel label, std::string_view) {
    if (label == MsgLabel::oLabItem) seen.push_back(headDate());
  };
  openfun(h.env);
  const std::pair<std::int32_t, std::int16_t> old{DayHarness::kDay, 0};
  EXPECT_EQ(seen, (std::vector<std::pair<std::int32_t, std::int16_t>>{old, old, old}));
  EXPECT_EQ(headDate(), (std::pair<std::int32_t, std::int16_t>{DayHarness::kNextDay, 1}));
  const std::vector<std::byte> snap = h.temp.read(store::kSnapshotPath);
  ASSERT_GE(snap.size(), store::kSnapshotHeaderEnd);
  EXPECT_EQ(loadI32(std::span<const std::byte>(snap), 32), DayHarness::kNextDay);
}

TEST(OpenDay, WritesTheStateFilesAndClearsTheDayFigures) {
  DayHarness h;
  h.Row(h.rowSh).BigTradeCount = 4;
  const OpenDayReport rep = openfun(h.env);
  EXPECT_TRUE(rep.SettingsHead.ok());
  EXPECT_TRUE(rep.KeyIdx.ok());
  EXPECT_TRUE(rep.MinuteFlags.ok());
  EXPECT_TRUE(h.temp.exists(std::string(store::kSnapshotPath)));
  EXPECT_TRUE(h.temp.exists(std::string(store::kSettingsFilePath)));
  EXPECT_EQ(h.temp.read(std::string(kKeyIdxPath)).size(), static_cast<std::size_t>(h.market.QuoteCount) * kKeyIdxRecSize);
  const int row = store::QuoteRowOf(h.market, 600000, store::MarketCode::kShA);
  EXPECT_EQ(h.Row(row).Last, 0);
  EXPECT_EQ(h.Row(row).Volume, 0);
  EXPECT_EQ(h.Row(row).BigTradeCount, 0);
  EXPECT_EQ(h.market.Minutes.MinuteSlots, h.market.QuoteCount * store::kMinutesPerSlot);
}

TEST(CalcVolRatio, TakesTheLastFiveBarsOfEachDayFile) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> volumes;  // none: no day file at all
    int partialTailBytes;
    std::int32_t yest, avg5;
  } cases[] = {
      {"no day file", {}, 0, 0, 0},
      {"empty day file", {}, -1, 0, 0},
      {"three bars", {100, 200, 400}, 0, 400, 233},
      {"twelve bars use 8..12", {1, 2, 3, 4, 5, 6, 7, 800, 900, 1000, 1100, 1200}, 0, 1200, 1000},
      {"half to even", {1, 2}, 0, 2, 2},
      {"a part record is not a bar", {10, 20, 30}, 20, 30, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DayHarness h;
    const store::QuoteRec& q = h.Row(h.rowSh);
    if (!c.volumes.empty() || c.partialTailBytes < 0) {
      std::vector<store::BarRec> bars;
      for (std::size_t k = 0; k < c.volumes.size(); ++k)
        bars.push_back(DayBar(20260101 + static_cast<std::int32_t>(k), c.volumes[k]));
      h.WriteBars(h.DayPath(q), bars);
      if (c.partialTailBytes > 0) {
        auto img = h.temp.read(h.DayPath(q));
        img.resize(img.size() + static_cast<std::size_t>(c.partialTailBytes), std::byte{0x7F});
        h.temp.write(h.DayPath(q), img);
      }
    }
    h.Row(h.rowSh).YestVolume = h.Row(h.rowSh).AvgVolume5 = 99;
    CalcVolRatio(h.env);
    EXPECT_EQ(h.Row(h.rowSh).YestVolume, c.yest);
    EXPECT_EQ(h.Row(h.rowSh).AvgVolume5, c.avg5);
  }
}

TEST(CalcVolRatio, ChoosesTheDayFolderByMarketCode) {
  DayHarness h;
  const int index = store::QuoteRowOf(h.market, 1, store::MarketCode::kIndex);
  h.WriteBars("\\day\\index\\000001.day", {DayBar(20260101, 111)});
  h.WriteBars("\\day\\sh\\010107.day", {DayBar(20260101, 222)});
  h.WriteBars("\\day\\sz\\300001.day", {DayBar(20260101, 333)});
  h.WriteBars("\\day\\sz\\000001.day", {DayBar(20260101, 444)});
  CalcVolRatio(h.env);
  EXPECT_EQ(h.Row(index).YestVolume, 111);
  EXPECT_EQ(h.Row(h.rowBond).YestVolume, 222);
  EXPECT_EQ(h.Row(h.rowGrowth).YestVolume, 333);
  EXPECT_EQ(h.Row(h.rowSzA).YestVolume, 444);
  EXPECT_EQ(h.Row(h.rowSh).YestVolume, 0);
}

// The volume bases of every row as a fresh reading of the day files gives them.
std::vector<std::pair<std::int32_t, std::int32_t>> BasesFromTheFiles(DayHarness& h) {
  store::Market fresh = h.market;
  fresh.DayTails = {};
  DayEnv env{fresh, h.indicators, h.keys, h.clock, h.temp.root(), h.dialogs, h.progress, h.timer.Hooks, h.snapshotHooks, h.hooks};
  CalcVolRatio(env);
  std::vector<std::pair<std::int32_t, std::int32_t>> out;
  for (int i = 1; i <= fresh.QuoteCount; ++i) out.emplace_back(fresh.QuoteTable[i].YestVolume, fresh.QuoteTable[i].AvgVolume5);
  return out;
}

std::vector<std::pair<std::int32_t, std::int32_t>> BasesOf(const store::Market& m) {
  std::vector<std::pair<std::int32_t, std::int32_t>> out;
  for (int i = 1; i <= m.QuoteCount; ++i) out.emplace_back(m.QuoteTable[i].YestVolume, m.QuoteTable[i].AvgVolume5);
  return out;
}

// Read ahead, the open of day opens no day file: files gone behind the
// program's back leave the bases as they were read.
TEST(CalcVolRatio, AfterThePrefetchOpensNoDayFile) {
  DayHarness h;
  h.WriteBars(h.DayPath(h.Row(h.rowSh)), {DayBar(20261125, 100), DayBar(20261126, 300)});
  h.WriteBars(h.DayPath(h.Row(h.rowSzA)), {DayBar(20261126, 50)});
  PrefetchVolumeBases(h.market, h.temp.root());
  const auto expected = BasesFromTheFiles(h);
  h.market.DayTails.Settle();  // the worker has read the files before they go
  std::filesystem::remove_all(h.temp.root().root() / "day");
  CalcVolRatio(h.env);
  EXPECT_EQ(h.Row(h.rowSh).YestVolume, 300);
  EXPECT_EQ(h.Row(h.rowSh).AvgVolume5, 200);
  EXPECT_EQ(BasesOf(h.market), expected);
}

// What the program writes into the day files between the prefetch and the
// open of day reaches the bases as a fresh reading would give them: the
// close of day's bar after the last, over the last, or among older ones.
TEST(CalcVolRatio, FollowsTheCloseOfDaysBarsWrittenAfterThePrefetch) {
  const struct {
    const char* name;
    std::int32_t lastDate;  // of the stored bars; the close writes kDate
  } cases[] = {{"after the last", 20261126}, {"over the last", 20261127}, {"among older ones", 20261130}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DayHarness h;
    for (const int row : {h.rowSh, h.rowSzA, h.rowGrowth}) {
      std::vector<store::BarRec> bars;
      for (int k = 0; k < 6; ++k) bars.push_back(DayBar(c.lastDate - 5 + k, 1000 * (k + 1) + row));
      h.WriteBars(h.DayPath(h.Row(row)), bars);
    }
    PrefetchVolumeBases(h.market, h.temp.root());
    h.Row(h.rowSh).Volume = 777777;
    CloseDayK(h.env);
    CalcVolRatio(h.env);
    EXPECT_EQ(BasesOf(h.market), BasesFromTheFiles(h));
  }
}

TEST(OpenOfDayCommand, AnswerNoDoesNothing) {
  DayHarness h;
  h.timer.Running = true;
  h.dialogs.AnswerMsgBox(MsgBoxAnswer::No);
  EXPECT_FALSE(OpenOfDayCommand(h.env));
  ASSERT_EQ(h.dialogs.prompts().size(), 1u);
  EXPECT_EQ(h.dialogs.prompts()[0].text, "确认进行开盘处理吗？");
  EXPECT_EQ(h.dialogs.prompts()[0].title, "Velmo");
  EXPECT_TRUE(h.progress.Calls.empty());
  EXPECT_EQ(h.market.DayOpened, 0);
  EXPECT_FALSE(h.temp.exists(std::string(kKeyIdxPath)));
}

TEST(OpenOfDayCommand, StopsTheTimerOnlyWhenItRanAndRestartsIt) {
  for (const bool running : {true, false}) {
    SCOPED_TRACE(running);
    DayHarness h;
    CountingPump pump;
    h.timer.Running = running;
    h.dialogs.AnswerMsgBox(MsgBoxAnswer::Yes);
    ASSERT_TRUE(OpenOfDayCommand(h.env));
    const auto& c = h.progress.Calls;
    std::vector<std::string> frame;
    for (const std::string& s : c)
      if (s == "Timer.Stop" || s == "Timer.Start" || s == "SetTab(0)" || s == "Show" || s == "Hide" || s == "hqdisp")
        frame.push_back(s);
    if (running) {
      EXPECT_EQ(frame, (std::vector<std::string>{"Timer.Stop", "SetTab(0)", "Show", "Hide", "hqdisp", "Timer.Start"}));
    } else {
      EXPECT_EQ(frame, (std::vector<std::string>{"SetTab(0)", "Show", "Hide", "hqdisp"}));
    }
    EXPECT_EQ(h.timer.Running, running);
    // One pass per security in the key index and in the volume bases, all
    // under the guard.
    EXPECT_GE(pump.Passes, 2 * h.market.QuoteCount);
    EXPECT_EQ(pump.PassesInJob, pump.Passes);
    EXPECT_GT(h.keys.KeyCount, kFixedKeyEntries + h.market.QuoteCount);
    EXPECT_FALSE(JobRunning::Active());
  }
}

// On a Saturday the feed repeats Friday's quotes: a day opened then would
// record them as Saturday's trades and bars.  The menu says so and opens
// nothing, whatever state the data date is in.
TEST(OpenOfDayCommand, OpensNoDayOnAWeekend) {
  for (const std::int16_t opened : {0, 1}) {
    SCOPED_TRACE(opened);
    DayHarness h;
    h.market.DayOpened = opened;
    h.market.DayClosed = static_cast<std::int16_t>(1 - opened);
    h.clock.Set(20261128, 11 * 3600.0);  // Saturday
    h.dialogs.AnswerMsgBox(MsgBoxAnswer::Yes);
    EXPECT_FALSE(OpenOfDayCommand(h.env));
    ASSERT_EQ(h.dialogs.prompts().size(), 1u);
    EXPECT_EQ(h.dialogs.prompts()[0].text, NotATradingDayText(20261128));
    EXPECT_TRUE(h.progress.Calls.empty());
    EXPECT_EQ(h.market.DataDate, DayHarness::kDay);
    EXPECT_FALSE(h.temp.exists(std::string(kKeyIdxPath)));
  }
}

TEST(OpenOfDayCommand, IsTurnedAwayWhileAnotherDayJobRuns) {
  DayHarness h;
  h.dialogs.AnswerMsgBox(MsgBoxAnswer::Yes);
  JobRunning other;
  EXPECT_FALSE(OpenOfDayCommand(h.env));
  EXPECT_TRUE(h.dialogs.prompts().empty());
}

std::pair<std::int32_t, std::int16_t> HeadDateAndOpened(const DayHarness& h) {
  const std::vector<std::byte> b = h.temp.read(store::kSettingsFilePath);
  if (b.size() < 505) return {-1, -1};
  return {loadI32(std::span<const std::byte>(b), 499), loadI16(std::span<const std::byte>(b), 503)};
}

// 开盘处理 from a menu on a day that was opened and never closed asks the
// receive loop's question first: Yes closes that day (its bars written) and
// opens today; No or Esc opens nothing and writes nothing.
TEST(OpenOfDayCommand, OnAnOldDayLeftUnclosedAsksItsCloseFirst) {
  for (const MsgBoxAnswer answer : {MsgBoxAnswer::Yes, MsgBoxAnswer::No, MsgBoxAnswer::Cancel}) {
    SCOPED_TRACE(static_cast<int>(answer));
    DayHarness h;  // the data date Friday, the clock Monday 09:25
    h.market.DayOpened = 1;
    h.market.DayClosed = 0;
    const std::int32_t friday = h.Row(h.rowSh).Last;
    h.dialogs.AnswerMsgBox(answer);
    const bool opened = OpenOfDayCommand(h.env);
    ASSERT_EQ(h.dialogs.prompts().size(), 1u) << "one question, not the plain confirmation after it";
    EXPECT_EQ(h.dialogs.prompts()[0].text,
              DayOfferQuestion(DayOffer::CloseOldDay, DayHarness::kDay, DayHarness::kNextDay));
    const std::vector<store::BarRec> bars = h.ReadBars(h.DayPath(h.Row(h.rowSh)));
    const int row = store::QuoteRowOf(h.market, 600000, store::MarketCode::kShA);
    if (IsYes(answer)) {
      EXPECT_TRUE(opened);
      ASSERT_EQ(bars.size(), 1u);
      EXPECT_EQ(bars[0].Date, DayHarness::kDay);
      EXPECT_TRUE(h.temp.exists("\\pak\\600000.pak"));
      EXPECT_EQ(h.market.DataDate, DayHarness::kNextDay);
      EXPECT_TRUE(TodayOpened(h.market));
      EXPECT_EQ(HeadDateAndOpened(h), (std::pair<std::int32_t, std::int16_t>{DayHarness::kNextDay, 1}));
      EXPECT_EQ(h.Row(row).PrevClose, friday) << "Monday counts from Friday's close";
    } else {
      EXPECT_FALSE(opened);
      EXPECT_TRUE(bars.empty());
      EXPECT_FALSE(h.temp.exists(store::kSettingsFilePath));
      EXPECT_FALSE(h.temp.exists(std::string(kKeyIdxPath)));
      EXPECT_TRUE(h.progress.Calls.empty());
      EXPECT_EQ(h.market.DataDate, DayHarness::kDay);
      EXPECT_EQ(h.market.DayOpened, 1);
      EXPECT_EQ(h.market.DayClosed, 0);
      EXPECT_EQ(h.Row(row).Last, friday) << "Friday's figures were cleared";
    }
  }
}

// The old day's close cannot write (a full disk): it says so, and no open
// clears the rows whose bars are not on file, whichever question ran it.
TEST(OpenOfDayCommand, AnOldDaysCloseThatCannotWriteOpensNothing) {
  struct FullDayFolder {
    FullDayFolder() {
      SetFileFaultHookForTest([](FilePoint point, const fs::path& path, void*) {
        return point == FilePoint::Write && path.extension() == ".day" ? FileFault{ENOSPC, -1} : FileFault{};
      });
    }
    ~FullDayFolder() { SetFileFaultHookForTest(nullptr); }
  };
  for (const bool menu : {true, false}) {
    SCOPED_TRACE(menu ? "the menu's open" : "the receive loop's question");
    DayHarness h;  // Monday 09:25: a Yes to the question opens today after the close
    h.market.DayOpened = 1;
    h.market.DayClosed = 0;
    h.dialogs.AnswerMsgBox(MsgBoxAnswer::Yes);
    ReceiveHooks hooks;
    ConnectDayProcessing(hooks, h.env);
    {
      FullDayFolder full;
      if (menu) EXPECT_FALSE(OpenOfDayCommand(h.env));
      else hooks.AutoOpenDay(h.market);
    }
    ASSERT_EQ(h.dialogs.prompts().size(), 2u);
    EXPECT_EQ(h.dialogs.prompts()[1].text.rfind(std::string(kCloseFailedHead), 0), 0u) << h.dialogs.prompts()[1].text;
    EXPECT_NE(h.dialogs.prompts()[1].text.find("今天的开盘处理没有进行"), std::string::npos);
    EXPECT_EQ(h.market.DataDate, DayHarness::kDay);
    EXPECT_EQ(h.market.DayOpened, 1);
    EXPECT_EQ(h.market.DayClosed, 0);
    EXPECT_NE(h.Row(h.rowSh).Last, 0) << "the rows whose bars are not written were cleared";
  }
}

// A new day counts its changes from the close of the day the rows hold, by
// whichever way it opens; a security that did not trade that day keeps its
// previous close, and a second open of the same day keeps the day's.
TEST(OpenDay, ANewDaysPreviousCloseIsTheCloseOfTheDayTheRowsHold) {
  struct Case {
    const char* name;
    std::int16_t opened, closed;
    std::int32_t dataDate;
    bool menu;
    bool rolls;
  } cases[] = {
      {"the automatic open after a close", 0, 1, DayHarness::kDay, false, true},
      {"the menu's open after a close", 0, 1, DayHarness::kDay, true, true},
      {"the menu's open over a day left unclosed", 1, 0, DayHarness::kDay, true, true},
      {"the menu's open run again on the day opened", 1, 0, DayHarness::kNextDay, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DayHarness h;
    h.market.DayOpened = c.opened;
    h.market.DayClosed = c.closed;
    h.market.DataDate = c.dataDate;
    store::QuoteRec& fund = h.Row(h.rowSh);
    fund.PrevClose = 1635;
    fund.Last = 1610;
    store::QuoteRec& index = h.market.QuoteTable[1];
    index.PrevClose = 1500000;
    index.Last = 1514780;
    store::QuoteRec& idle = h.Row(h.rowSzB);
    idle.PrevClose = 5100;
    idle.Last = 0;
    idle.Volume = 0;
    const std::int32_t indexCode = index.Code;
    if (c.menu) {
      h.dialogs.AnswerMsgBox(MsgBoxAnswer::Yes);
      ASSERT_TRUE(OpenOfDayCommand(h.env));
    } else {
      AutoOpenDay(h.env);
    }
    ASSERT_TRUE(TodayOpened(h.market));
    EXPECT_EQ(h.Row(store::QuoteRowOf(h.market, 600000, store::MarketCode::kShA)).PrevClose, c.rolls ? 1610 : 1635);
    EXPECT_EQ(h.Row(store::QuoteRowOf(h.market, indexCode, store::MarketCode::kIndex)).PrevClose,
              c.rolls ? 1514780 : 1500000);
    EXPECT_EQ(h.Row(store::QuoteRowOf(h.market, 200002, store::MarketCode::kSzB)).PrevClose, 5100);
  }
}

TEST(AutoOpenDay, RunsThroughTheReceiveHookWithoutTouchingTheTimer) {
  DayHarness h;
  h.timer.Running = true;
  ReceiveHooks hooks;
  ConnectDayProcessing(hooks, h.env);
  ASSERT_TRUE(hooks.AutoOpenDay);
  hooks.AutoOpenDay(h.market);
  EXPECT_EQ(h.market.DayOpened, 1);
  EXPECT_TRUE(h.timer.Running);
  EXPECT_EQ(std::count(h.progress.Calls.begin(), h.progress.Calls.end(), "Timer.Stop"), 0);
  EXPECT_EQ(h.progress.Calls.front(), "SetTab(0)");
  EXPECT_FALSE(h.progress.Shown);
  EXPECT_EQ(h.Redraws, 0);  // the index processing redraws
  EXPECT_GT(h.keys.KeyCount, kFixedKeyEntries);

  DayHarness busy;
  JobRunning other;
  AutoOpenDay(busy.env);
  EXPECT_EQ(busy.market.DayOpened, 0);
}

}  // namespace
}  // namespace open_day_test
}  // namespace velmo::receive
