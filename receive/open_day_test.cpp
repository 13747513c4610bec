#include "receive/open_day.h"

#include <gtest/gtest.h>

#include "receive/close_day.h"
#include "receive/day_test_fixture.h"
#include "platform/bytes.h"
#include "platform/record_file.h"
#include "receive/day_state.h"
#include "store/big_trade_file.h"
#include "store/pak_rec.h"
#include "store/trade_file.h"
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
// previous close, and the menu's open asked again on the day opened is
// refused and keeps the day's.
TEST(OpenDay, ANewDaysPreviousCloseIsTheCloseOfTheDayTheRowsHold) {
  struct Case {
    const char* name;
    std::int16_t opened, closed;
    std::int32_t dataDate;
    bool menu;
    bool rolls;
    bool refused = false;
  } cases[] = {
      {"the automatic open after a close", 0, 1, DayHarness::kDay, false, true},
      {"the menu's open after a close", 0, 1, DayHarness::kDay, true, true},
      {"the menu's open over a day left unclosed", 1, 0, DayHarness::kDay, true, true},
      {"the menu's open asked again on the day opened", 1, 0, DayHarness::kNextDay, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DayHarness h;
    h.market.DayOpened = c.opened;
    h.market.DayClosed = c.closed;
    h.market.DataDate = h.market.Today = c.dataDate;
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
      ASSERT_EQ(OpenOfDayCommand(h.env), !c.refused);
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

// Monday (the harness's next day) opened by itself at 09:25:31, then traded
// from 09:30 to 09:35: trades of two securities filed in \nhq\twcj.128,
// their minutes in the store and on file, the day's big-trade file, and the
// panel records of the days before.
void TradeTheOpenedDay(DayHarness& h) {
  store::Market& m = h.market;
  const DataRoot& root = h.temp.root();
  AutoOpenDay(h.env);
  ASSERT_TRUE(TodayOpened(m));
  const int rows[] = {store::QuoteRowOf(m, 600000, store::MarketCode::kShA),
                      store::QuoteRowOf(m, 1, store::MarketCode::kSzA)};
  for (int k = 0; k < 6; ++k) {
    const std::int32_t hhmm = 930 + k;
    h.clock.SetSeconds(9 * 3600.0 + (30 + k) * 60.0 + 5);
    for (const int row : rows) {
      store::QuoteRec& q = h.Row(row);
      q.Last = 10000 + 10 * k + row;
      if (k == 0) q.Open = q.High = q.Low = q.Last;
      q.High = std::max(q.High, q.Last);
      q.Volume += 100 * 100 * (k + 1);
      q.Amount += static_cast<float>(100 * 100 * (k + 1)) * static_cast<float>(q.Last) / 1000.0f;
      store::TradeRec t;
      t.Time = static_cast<std::int16_t>(hhmm);
      t.Price = q.Last;
      t.Volume = 100 * (k + 1);
      t.Side = static_cast<std::uint8_t>(1 + k % 2);
      ASSERT_TRUE(store::AppendTrade(m, row, t, root));
    }
    m.MarketTime = m.LastMinuteTime = hhmm;
    ASSERT_TRUE(store::MinuteTick(m, h.clock, root).ok());
  }
  ASSERT_TRUE(store::SaveTrades(m, root).ok());
  ASSERT_TRUE(store::SaveTodayMinutes(m.Minutes, root).ok());
  const store::BigTradeIdxRec entry{600000, store::MarketCode::kShA, 0, 1};
  const store::BigTradeRec big{-1, 931, 10010, 1, 600};
  h.temp.write(store::BigTradeFilePath(DayHarness::kNextDay), store::BigTradeFileImage({&entry, 1}, {&big, 1}));
  const std::vector<store::PakRec> pak = {{DayHarness::kDay, 1, 2, 3, 4, 5, 6, 7, 8}};
  ASSERT_TRUE(store::WritePakFile(*root.ResolveForWrite(store::PakFilePath("000001")), pak).ok());
}

// What the day's state is in memory, beside the files.
struct DayInMemory {
  std::int32_t DataDate, MarketTime, LastMinuteTime, TradeSeq, BigTradeSeq;
  int DayOpened, DayClosed;
  std::vector<store::QuoteRec> Rows;
  std::vector<store::TradeIdxRec> TradeIndex;
  std::vector<std::uint8_t> MinuteFlags;
  std::vector<store::MinuteRec> Minutes;
  bool operator==(const DayInMemory&) const = default;
};
DayInMemory DayOf(const store::Market& m) {
  DayInMemory d{m.DataDate, m.MarketTime, m.LastMinuteTime, m.Trades.TradeSeq, m.BigTrades.BigTradeSeq,
                m.DayOpened, m.DayClosed, {}, m.Trades.TradeIndex, m.Minutes.Flags, m.Minutes.Entries};
  for (int row = 1; row <= m.QuoteCount; ++row) d.Rows.push_back(m.QuoteTable[row]);
  return d;
}

// A day is opened at most once and never after its close: 开盘处理 from a
// menu on Monday opened (by itself, at 09:25), or opened and closed by
// 收盘处理 at 15:05, says so, naming the day and its state, and asks nothing
// more; the folder keeps every byte (the trade file, the big-trade file, the
// minute store, the panel records, the settings head) and the market its
// day, at every hour and however often it is asked.  So a closed day is not
// closed again the next morning from what an open left.  The same with the
// PC clock set back behind the data date.
TEST(OpenOfDayCommand, OnADayAlreadyOpenedOrClosedSaysSoAndChangesNothing) {
  struct Case {
    const char* name;
    bool closed;      // 收盘处理 at 15:05 before the menu's open
    std::int32_t today;
    double seconds;   // the clock when 开盘处理 is chosen
    int attempts;
    const char* said;  // what the message names
  } cases[] = {
      {"opened, 10:00:45", false, DayHarness::kNextDay, 10 * 3600.0 + 45, 1, "20261130 已经做过开盘处理"},
      {"opened, the lunch break, twice", false, DayHarness::kNextDay, 12 * 3600.0, 2, "20261130 已经做过开盘处理"},
      {"opened, 14:59:59", false, DayHarness::kNextDay, 15 * 3600.0 - 1, 1, "20261130 已经做过开盘处理"},
      {"opened and left unclosed, 15:30, three times", false, DayHarness::kNextDay, 15.5 * 3600.0, 3,
       "20261130 已经做过开盘处理"},
      {"closed at 15:05, asked at 15:20", true, DayHarness::kNextDay, 15 * 3600.0 + 20 * 60, 1,
       "20261130 已经做过收盘处理"},
      {"closed, 21:00, twice", true, DayHarness::kNextDay, 21 * 3600.0, 2, "20261130 已经做过收盘处理"},
      {"closed, 23:59:59", true, DayHarness::kNextDay, 86399.0, 1, "20261130 已经做过收盘处理"},
      {"opened, the PC clock set back to Friday", false, DayHarness::kDay, 10 * 3600.0, 1,
       "20261127 早于数据日期 20261130"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DayHarness h;
    TradeTheOpenedDay(h);
    if (HasFatalFailure()) return;
    if (c.closed) {
      h.clock.SetSeconds(15 * 3600.0 + 5 * 60);
      for (int k = 0; k < 3; ++k) h.dialogs.AnswerMsgBox(MsgBoxAnswer::Yes);
      const CloseDayOutcome out = CloseOfDayCommand(h.env, kQuoteWindowCloseAfter);
      ASSERT_TRUE(out.Ran && out.PakSaved && out.MinutesSaved && out.DayClosed);
      ASSERT_TRUE(h.temp.exists(store::PakFilePath("600000")));
    }
    h.clock.Set(c.today, c.seconds);
    h.timer.Running = true;
    h.progress.Calls.clear();
    const auto folder = testing_support::FolderImage(h.temp.root().root());
    const DayInMemory day = DayOf(h.market);
    const std::size_t asked = h.dialogs.prompts().size();

    for (int k = 0; k < c.attempts; ++k) {
      h.dialogs.AnswerMsgBox(MsgBoxAnswer::Yes);  // what the open's question would take
      EXPECT_FALSE(OpenOfDayCommand(h.env));
    }

    const auto& prompts = h.dialogs.prompts();
    ASSERT_EQ(prompts.size(), asked + static_cast<std::size_t>(c.attempts));
    for (std::size_t k = asked; k < prompts.size(); ++k) {
      EXPECT_EQ(prompts[k].text, OpenOfDayRefusal(h.market, c.today));
      EXPECT_NE(prompts[k].text.find(c.said), std::string::npos) << prompts[k].text;
      EXPECT_NE(prompts[k].text.find("数据不变"), std::string::npos) << prompts[k].text;
      EXPECT_EQ(prompts[k].title, "Velmo");
    }
    EXPECT_TRUE(h.progress.Calls.empty()) << "the timer stopped or the box shown";
    EXPECT_TRUE(h.timer.Running);
    const auto now = testing_support::FolderImage(h.temp.root().root());
    for (const auto& [file, bytes] : folder) {
      const auto it = now.find(file);
      if (it == now.end()) ADD_FAILURE() << file << " deleted";
      else EXPECT_TRUE(it->second == bytes) << file << " changed: " << bytes.size() << " -> " << it->second.size() << " bytes";
    }
    for (const auto& entry : now) EXPECT_TRUE(folder.count(entry.first)) << entry.first << " written";
    EXPECT_TRUE(DayOf(h.market) == day) << "the day in memory changed";
    if (c.closed) {
      EXPECT_EQ(DueDayOffer(h.market, 20261201, 925), DayOffer::None) << "the next morning offers the close again";
    }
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
