/*
 * Drives the day editor against a real day file in a temporary root, with scripted dialog answers
 * and hooks that record the chart's steps. A step selects a bar, opens a row and enters text;
 * closing then raises the questions and writes or withholds the file. Answers are queued before
 * the step that asks for them, and session marks are read before closing, because closing resets
 * the session.
 */
#include "analysis/day_info/day_editor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/record_file.h"
#include "store/bar_test_fixture.h"
#include "store/day_file.h"
#include "store/kline_loader.h"

namespace velmo::analysis {
namespace day_editor_test {
namespace {

using store::BarRec;
using namespace store::testing_support;

constexpr std::string_view kDayFile = "\\day\\sh\\600000.day";

// 600000's day file of five days (gaps between some) and the market with its
// day bars loaded: the five days, then today's live bar (DataDate).
struct EditFixture {
  // The file has to exist before the load reads it, and the session begins last because it records
  // the load's generation. The hooks capture this, so the fixture must stay where it was built.
  EditFixture() {
    WriteBars(t, kDayFile, FileBars);
    m.Settings.CurPeriod = store::ChartPeriod::kDay;
    Load();
    hooks.CursorBar = [this] { return cursor; };
    hooks.SetCursorBar = [this](std::int16_t b) { cursor = b; };
    hooks.LastVisibleBar = [this] { return lastVisible; };
    hooks.SetLastVisibleBar = [this](std::int16_t b) { lastVisible = b; };
    // Drops the selection as part of the redraw, so an edit that keeps its bar selected has to
    // save the cursor before drawing and set it again afterwards.
    hooks.DrawKlineWindow = [this] {
      calls.push_back("DrawKlineWindow");
      cursor = -1;
    };
    hooks.dspMoveI = [this] { calls.push_back("dspMoveI " + std::to_string(cursor)); };
    hooks.EraseCursorLine = [this] { calls.push_back("EraseCursorLine"); };
    hooks.RerunSignals = [this] { calls.push_back("RerunSignals"); };
    BeginDayEdit(s, m);
  }
  void Load() {
    store::LoadKline(m, t.root(), store::ChartPeriod::kDay);
    lastVisible = static_cast<std::int16_t>(m.Kline.BarCount);
  }
  DayEditEnv Env() { return {m, t.root(), dialogs, hooks}; }
  // A double-click on `row` with bar `bar` selected, then `text` and Enter.
  DayEditResult Type(std::int16_t bar, int row, std::string_view text) {
    cursor = bar;
    // A row that does not open yields a default result with Refused false, so a false Refused
    // alone does not show that anything was edited.
    if (!OpenDayEdit(s, m, row, cursor)) return {};
    return EnterDayEdit(s, Env(), text);
  }
  std::vector<std::string> Prompts() const {
    std::vector<std::string> out;
    for (const DialogPrompt& p : dialogs.prompts()) out.push_back(p.text);
    return out;
  }
  std::vector<BarRec> SavedBars() const {
    auto r = store::ReadBarFile(t.path(kDayFile));
    return r.ok() ? r.value().Records : std::vector<BarRec>{};
  }

  // These become bars 1 to 5 of Bars, and the live bar is 6. The date gaps leave room for
  // re-dating: bar 3 may move to 20031124 because bar 4 is 20031125.
  std::vector<BarRec> FileBars = {DayBar(20031117, 9.8f), DayBar(20031119, 9.9f), DayBar(20031121, 10.0f),
                                  DayBar(20031125, 10.1f), DayBar(20031126, 10.2f)};
  TempRoot t;
  store::Market m = BarMarket(20031128);
  ScriptedDialogs dialogs;
  DayEditHooks hooks;
  DayEditSession s;
  std::int16_t cursor = -1;
  std::int16_t lastVisible = 0;
  std::vector<std::string> calls;
};

// bar counts from 1, so bar 3 is record 2 of the file. row uses the editor's numbers: 0 date, 1 to
// 4 open, high, low and close, 5 volume, 6 amount, 9 float shares, 10 earnings, 11 average.
struct Step {
  std::int16_t bar;
  int row;
  const char* text;
};

std::string Notice() { return SimulationNotice(); }

TEST(DayEditor, SequencesOfEditsGiveTheirMarksQuestionsAndSaves) {
  const auto sameFile = [](std::vector<BarRec>&) {};
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<MsgBoxAnswer> answers;
    int marks;  // ChangeMarks before closing
    std::vector<std::string> prompts;
    std::function<void(std::vector<BarRec>&)> file;  // the file after closing, from the old one
    std::int32_t floatShares;                        // 600000's row after closing (-1: unchanged)
    std::int32_t eps;
  };
  const std::string figures(kSaveFiguresText), bars(kSaveBarsText), del(kDeleteDayText);
  // Simulation mode outranks the bar mark in the units digit, so a close edited after 11 leaves 2
  // rather than 1. The notice comes once on entry and again after a figure edit; its answer is
  // ignored, so Cancel still lets the day be appended.
  const Case cases[] = {
      {"a close saved", {{3, 4, "12.5"}}, {MsgBoxAnswer::OK}, 1, {bars},
       [](auto& f) { f[2].Close = 12.5f; }, -1, -1},
      {"a close not saved", {{3, 4, "12.5"}}, {MsgBoxAnswer::Cancel}, 1, {bars}, sameFile, -1, -1},
      {"float then earnings", {{3, 9, "8000"}, {3, 10, "0.35"}}, {MsgBoxAnswer::OK}, 110, {figures}, sameFile,
       8000, 350},
      // A float edit keeps the earlier earnings edit.
      {"earnings then float", {{3, 10, "0.35"}, {3, 9, "8000.4"}}, {MsgBoxAnswer::OK}, 110, {figures}, sameFile,
       8000, 350},
      // A bar edit keeps both figure marks: both questions come.
      {"figures then a bar", {{3, 9, "8000"}, {2, 1, "9.75"}}, {MsgBoxAnswer::OK, MsgBoxAnswer::OK}, 11,
       {figures, bars}, [](auto& f) { f[1].Open = 9.75f; }, 8000, -1},
      {"volume and stock amount", {{4, 5, "2000"}, {4, 6, "2468"}}, {MsgBoxAnswer::OK}, 1, {bars},
       [](auto& f) {
         // 2000 hands become a volume of 200000, and the amount typed next is divided by it: 2468
         // / 200000 = 0.01234. Typed the other way round, the average would come from the old
         // volume.
         f[3].Volume = 200000;
         f[3].Average = 2468.0f / 200000;
       },
       -1, -1},
      {"a deletion", {{3, 0, "0"}}, {MsgBoxAnswer::OK, MsgBoxAnswer::OK}, 1, {del, bars},
       [](auto& f) { f.erase(f.begin() + 2); }, -1, -1},
      {"a deletion cancelled", {{3, 0, "0"}}, {MsgBoxAnswer::Cancel}, 0, {del}, sameFile, -1, -1},
      {"re-dated between the neighbours", {{3, 0, "20031124"}}, {MsgBoxAnswer::OK}, 1, {bars},
       [](auto& f) { f[2].Date = 20031124; }, -1, -1},
      {"re-dated onto a neighbour or beyond", {{3, 0, "20031119"}, {3, 0, "20031125"}, {2, 0, "20031122"}}, {}, 0,
       {}, sameFile, -1, -1},
      {"the last bar keeps its date", {{6, 0, "20031129"}}, {}, 0, {}, sameFile, -1, -1},
      {"a simulated day", {{6, 0, "11"}, {7, 0, "11"}}, {}, 2, {Notice()}, sameFile, -1, -1},
      {"11 on another bar", {{5, 0, "11"}}, {}, 0, {}, sameFile, -1, -1},
      // Bar edits with simulated days in Bars cannot be saved; the user is told.
      {"a bar edit with a simulated day", {{6, 0, "11"}, {3, 4, "12"}}, {}, 2,
       {Notice(), std::string(kBarsNotSavedSimulated)}, sameFile, -1, -1},
      {"a figure edit brings the notice again", {{6, 0, "11"}, {3, 9, "7000"}, {7, 0, "11"}},
       {MsgBoxAnswer::Cancel, MsgBoxAnswer::Cancel, MsgBoxAnswer::OK}, 12, {Notice(), Notice(), figures}, sameFile,
       7000, -1},
      // Today's live bar is not in the file: its edits stay on the chart.
      {"the live bar", {{6, 4, "13"}}, {}, 1, {std::string(kLiveBarNotSaved)}, sameFile, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditFixture f;
    for (MsgBoxAnswer a : c.answers) f.dialogs.AnswerMsgBox(a);
    for (const Step& st : c.steps) EXPECT_FALSE(f.Type(st.bar, st.row, st.text).Refused) << st.text;
    EXPECT_EQ(f.s.ChangeMarks, c.marks);
    const std::int32_t oldFloat = f.m.QuoteTable[2].FloatShares, oldEps = f.m.QuoteTable[2].Eps;
    CloseDayEdit(f.s, f.Env());
    EXPECT_EQ(f.Prompts(), c.prompts);
    std::vector<BarRec> want = f.FileBars;
    c.file(want);
    EXPECT_EQ(f.SavedBars(), want);
    EXPECT_EQ(f.m.QuoteTable[2].FloatShares, c.floatShares < 0 ? oldFloat : c.floatShares);
    EXPECT_EQ(f.m.QuoteTable[2].Eps, c.eps < 0 ? oldEps : c.eps);
    EXPECT_EQ(f.cursor, -1);
    EXPECT_EQ(f.m.Kline.LiveMergeHeld, f.m.Kline.SimulatedDays > 0);
  }
}

TEST(DayEditor, TheSavedFileIsTheFileAsReadPlusTheEditsByteForByte) {
  EditFixture f;
  // Averages repaired in memory and the live bar never reach the file.
  f.m.Kline.Bars[1].Average = 99.0f;
  // The first edit reads the file and compares only dates with Bars, so the altered average
  // neither blocks the save nor reaches the record.
  ASSERT_FALSE(f.Type(2, 3, "9.5").Refused);
  EXPECT_TRUE(f.m.Kline.LiveMergeHeld);
  f.dialogs.AnswerMsgBox(MsgBoxAnswer::OK);
  CloseDayEdit(f.s, f.Env());
  std::vector<BarRec> want = f.FileBars;
  want[1].Low = 9.5f;
  EXPECT_EQ(f.t.read(kDayFile), BarImage(want));
  // "dspMoveI 2" shows the selection restored after the redraw. Closing after a successful save
  // adds only the erased line, with no reload.
  EXPECT_EQ(f.calls, (std::vector<std::string>{"RerunSignals", "DrawKlineWindow", "dspMoveI 2", "EraseCursorLine"}));
}

TEST(DayEditor, TheRowTextsOfTheAmountEditsAndTheSimulatedDayDate) {
  EditFixture f;
  f.m.Kline.Bars[3].Volume = 100000;
  DayEditResult r = f.Type(3, 6, "1234567");
  EXPECT_FLOAT_EQ(f.m.Kline.Bars[3].Average, 12.34567f);
  EXPECT_EQ(r.Rows[6], " 123万");
  EXPECT_EQ(r.Rows[11], " 12.346");
  // The simulated day is the calendar day after the last bar.
  f.m.Kline.Bars[6].Date = 20031130;
  // The new date crosses the month end: 20031130 is followed by 20031201, where adding 1 to the
  // number would give 20031131.
  f.Type(6, 0, "11");
  EXPECT_EQ(f.m.Kline.BarCount, 7);
  EXPECT_EQ(f.m.Kline.Bars[7].Date, 20031201);
  EXPECT_EQ(f.cursor, 7);
  EXPECT_EQ(f.lastVisible, 7);
  // 11 works only on the last bar, and the cursor follows each appended one. One simulated day
  // exists already, so four of these six are taken before the limit of 5: 6 + 5 = 11 bars.
  for (int i = 0; i < 6; ++i) f.Type(f.cursor, 0, "11");
  EXPECT_EQ(f.m.Kline.SimulatedDays, 5);
  EXPECT_EQ(f.m.Kline.BarCount, 11);
}

TEST(DayEditor, AnIndexAmountEditSetsTheVolumeOfBothRows) {
  EditFixture f;
  // The session began on another market, but with nothing pending the first edit takes the current
  // security as its owner.
  f.m.CurMarket = store::MarketCode::kIndex;
  const DayEditResult r = f.Type(3, 6, "123456789");
  // 123456789 / 10000 = 12345.6789, rounded to 12346; both row texts are made from that volume.
  EXPECT_EQ(f.m.Kline.Bars[3].Volume, 12346);
  EXPECT_EQ(r.Rows[5], " 123百万");
  EXPECT_EQ(r.Rows[6], " 123百万");
}

TEST(DayEditor, TextThatIsNoNumberOrOutOfRangeIsRefusedWithTheBoxKeptOpen) {
  // "abc" on the date row matters most: taken as 0 it would ask to delete the day, so text without
  // a leading number stops before parsing. 99999999999 hands exceed 32 bits once multiplied by
  // 100, and 20031131 passes the range check but is no calendar date.
  struct Case {
    int row;
    const char* text;
  } cases[] = {{4, "abc"}, {4, "0"},      {4, "-3"},        {1, "   x12"}, {5, "99999999999"},
               {9, "-5"},  {10, "1e12"},  {0, "20031131"},  {0, "abc"},  {0, "12345"},
               {6, "-1"},  {11, "1e300"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EditFixture f;
    const std::vector<BarRec> before = f.m.Kline.Bars;
    EXPECT_TRUE(f.Type(3, c.row, c.text).Refused);
    EXPECT_EQ(f.s.Editing, 1);
    EXPECT_EQ(f.m.Kline.Bars, before);
    EXPECT_EQ(f.s.ChangeMarks, 0);
    EXPECT_TRUE(f.Prompts().empty());
  }
  // Empty text closes the box and changes nothing.
  EditFixture f;
  EXPECT_FALSE(f.Type(3, 4, "").Refused);
  EXPECT_EQ(f.s.Editing, 0);
  EXPECT_EQ(f.s.ChangeMarks, 0);
}

TEST(DayEditor, RowsThatCannotBeEditedDoNotOpenTheBox) {
  EditFixture f;
  EXPECT_FALSE(OpenDayEdit(f.s, f.m, 7, 3));
  EXPECT_FALSE(OpenDayEdit(f.s, f.m, 8, 3));
  EXPECT_FALSE(OpenDayEdit(f.s, f.m, 4, -1));
  f.m.Settings.CurPeriod = store::ChartPeriod::kWeek;
  EXPECT_FALSE(OpenDayEdit(f.s, f.m, 4, 3));
  EXPECT_EQ(f.s.Editing, 0);
}

TEST(DayEditor, BarsReloadedOrOfAnotherSecurityAreNeverSaved) {
  {
    SCOPED_TRACE("reloaded");
    EditFixture f;
    f.Type(3, 4, "12.5");
    // The security is the same, yet the load generation differs, so the edit ends in a notice
    // instead of a save question.
    f.Load();
    CloseDayEdit(f.s, f.Env());
    EXPECT_EQ(f.Prompts(), (std::vector<std::string>{std::string(kBarsNotSavedReloaded)}));
    EXPECT_EQ(f.SavedBars(), f.FileBars);
  }
  {
    // The figures still go into the edited security's row, not the current one.
    SCOPED_TRACE("another security");
    EditFixture f;
    f.Type(3, 9, "7777");
    f.Type(3, 4, "12.5");
    SetCurrent(f.m, 3);
    f.Load();
    const store::QuoteRec other = f.m.QuoteTable[3];
    f.dialogs.AnswerMsgBox(MsgBoxAnswer::OK);
    CloseDayEdit(f.s, f.Env());
    EXPECT_EQ(f.Prompts(), (std::vector<std::string>{std::string(kSaveFiguresText), std::string(kBarsNotSavedReloaded)}));
    EXPECT_EQ(f.m.QuoteTable[2].FloatShares, 7777);
    EXPECT_EQ(f.m.QuoteTable[3], other);
    EXPECT_EQ(f.SavedBars(), f.FileBars);
  }
}

TEST(DayEditor, AFailedWriteKeepsTheOldFileAndSaysWhichFile) {
  EditFixture f;
  f.Type(3, 4, "12.5");
  const std::vector<std::byte> before = f.t.read(kDayFile);
  f.dialogs.AnswerMsgBox(MsgBoxAnswer::OK);
  SetRewriteFailAfterForTest(10);
  CloseDayEdit(f.s, f.Env());
  // Turned off again here because the setting does not belong to the fixture and would reach later
  // writes.
  SetRewriteFailAfterForTest(-1);
  ASSERT_EQ(f.Prompts().size(), 2u);
  EXPECT_EQ(f.Prompts()[1], std::string(kBarsSaveFailed) + f.t.path(kDayFile).string());
  EXPECT_EQ(f.t.read(kDayFile), before);
}

TEST(DayEditor, DeletingDownToOneBarAndAnEmptyDayFile) {
  EditFixture f;
  for (int i = 0; i < 5; ++i) {
    f.dialogs.AnswerMsgBox(MsgBoxAnswer::OK);
    // Bar 1 each time: a deletion moves the later bars down one place, and the file's first record
    // goes in step.
    f.Type(1, 0, "0");
  }
  EXPECT_EQ(f.m.Kline.BarCount, 1);  // today's live bar
  f.dialogs.AnswerMsgBox(MsgBoxAnswer::OK);
  CloseDayEdit(f.s, f.Env());
  EXPECT_TRUE(f.SavedBars().empty());
  // Deleting every record writes an empty file rather than removing it. SavedBars gives an empty
  // list in both cases, so existence is checked separately.
  EXPECT_TRUE(f.t.exists(kDayFile));

  // An empty file: the live bar alone, whose edits are not saved.
  EditFixture g;
  g.FileBars.clear();
  WriteBars(g.t, kDayFile, g.FileBars);
  g.Load();
  BeginDayEdit(g.s, g.m);
  // With no records in the file the live bar is bar 1, so the edit reaches Bars alone and closing
  // gives a notice without a save question.
  g.Type(1, 4, "12");
  CloseDayEdit(g.s, g.Env());
  EXPECT_EQ(g.Prompts(), (std::vector<std::string>{std::string(kLiveBarNotSaved)}));
  EXPECT_TRUE(g.SavedBars().empty());
}

TEST(DayEditor, TheLiveMergeIsHeldWhileBarEditsArePending) {
  EditFixture f;
  EXPECT_FALSE(f.m.Kline.LiveMergeHeld);
  f.Type(3, 9, "8000");
  EXPECT_FALSE(f.m.Kline.LiveMergeHeld);  // a figure is not a bar
  f.Type(3, 4, "12");
  EXPECT_TRUE(f.m.Kline.LiveMergeHeld);
  const std::uint64_t g = f.m.Kline.LoadGeneration;
  f.Load();
  EXPECT_EQ(f.m.Kline.LoadGeneration, g + 1);
  EXPECT_FALSE(f.m.Kline.LiveMergeHeld);
}

}  // namespace
}  // namespace day_editor_test
}  // namespace velmo::analysis
