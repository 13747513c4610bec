// The chart's pointer over a three-security market and a data folder of its
// own: which security's kept drawings are loaded, a drawing kept and saved
// (or kept in memory and told when the file cannot be written), and the
// drawing items of the menus.
#include "chart/chart_pointer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "chart/chart_test_fixture.h"
#include "chart/kline_test_fixture.h"
#include "chart/kline_view.h"
#include "chart/line_file.h"
#include "chart/minute_chart_view.h"
#include "platform/recording_canvas.h"
#include "store/quote_test_fixture.h"

namespace chart_pointer_test {
namespace {

using namespace velmo;
using namespace velmo::chart;
using Calls = std::vector<std::string>;

constexpr int kRowSh = 2;  // 600000, Shanghai A
constexpr int kRowSz = 3;  // 000001, Shenzhen A

struct PointerTest : ::testing::Test {
  store::testing_support::TempRoot tmp;
  testing_support::ChartFixture f;
  testing_support::RecordingPanes panes;
  RecordingCanvas DynaP{700, 300};
  KlineView kline{f.Env()};
  MinuteChartView minute{f.Env()};
  ChartPointer pointer{f.Env(), kline, minute};
  CommandTable table;
  bool shown = true;
  std::vector<std::string> told;
  Calls calls;

  void SetUp() override {
    f.Market = store::testing_support::ThreeSecurityMarket();
    f.Market.DataDate = 20240105;
    f.Market.CurMinute = 200;
    Select(kRowSh);
    testing_support::SetBars(f.Market.Kline, testing_support::WaveBars(testing_support::Weekdays(20030102, 120)));
    f.Market.Settings.ColorTable = testing_support::TestColors();
    kline.State.VisibleRange = {1, 120};
    kline.Surfaces = [this](KlineSurfaces& s) {
      s.Panes = panes.Panes();
      return shown;
    };
    // The full redraw's first step of the window's own, to see it run.
    kline.Hooks.HidePanelTracker = [this] { calls.push_back("DrawKlineWindow"); };
    f.Seams.Minute.DrawMinuteChart = [this] { calls.push_back("DrawMinuteChart"); };
    minute.State.MinuteScale.Top = 13000;
    minute.State.MinuteScale.Bottom = 11000;
    minute.State.MinuteScale.Span = 2000;
    pointer.Root = &tmp.root();
    pointer.Tell = [this](const std::string& text) { told.push_back(text); };
    pointer.Surfaces = [this](PointerSurfaces& s) {
      s.picK = &panes.K;
      s.picN = &panes.N;
      s.DynaP = &DynaP;
      return shown;
    };
    pointer.ShowMarks = [this] { calls.push_back("ShowMarks"); };
    pointer.AddCommands(table);
  }

  void Select(int row) { f.Market.CurIdx = row; }
  // A file of `count` minute drawings for the security of `row`.
  void WriteFile(int row, int count) {
    UserLines lines;
    for (int i = 1; i <= count; ++i)
      lines.Lines[static_cast<std::size_t>(i)] = {1, kMinuteLineMark, 1000 + i, 12000.0f, 20240105, 12100.0f};
    lines.Count = static_cast<std::int16_t>(count);
    const store::QuoteRec& r = f.Market.QuoteTable[row];
    ASSERT_TRUE(SaveLineFile(tmp.root(), r.MarketCode, r.Code, lines, 20240105).ok());
  }
  int FileCount(int row) {
    const store::QuoteRec& r = f.Market.QuoteTable[row];
    return LoadLineFile(tmp.root(), r.MarketCode, r.Code).Count;
  }
  // Tool 1 on the minute pane: press and release at one point, a second click
  // further on.
  void DrawMinuteLine() {
    pointer.Mouse(PointerPane::Minute, MouseStep::Down, 1, 0, 100, 200);
    pointer.Mouse(PointerPane::Minute, MouseStep::Up, 1, 0, 100, 200);
    pointer.Mouse(PointerPane::Minute, MouseStep::Move, 0, 0, 300, 100);
    pointer.Mouse(PointerPane::Minute, MouseStep::Down, 1, 0, 300, 100);
    pointer.Mouse(PointerPane::Minute, MouseStep::Up, 1, 0, 300, 100);
  }
};

TEST_F(PointerTest, TheTableIsTheCurrentSecuritysAndFollowsItWhileKeepingIsOn) {
  WriteFile(kRowSh, 2);
  WriteFile(kRowSz, 3);
  pointer.LoadLines();
  EXPECT_EQ(pointer.Lines().Count, 2);

  // The minute view changes the security without loading bars.
  Select(kRowSz);
  pointer.EnsureLinesOfCurrent();
  EXPECT_EQ(pointer.Lines().Count, 2) << "keeping off: the table is left alone";
  f.Chart.KeepLinesOn = 1;
  pointer.EnsureLinesOfCurrent();
  EXPECT_EQ(pointer.Lines().Count, 3);

  // The security whose table it is: not read again, a drawing in memory stays.
  f.Chart.DrawTool = 1;
  DrawMinuteLine();
  WriteFile(kRowSz, 1);
  pointer.EnsureLinesOfCurrent();
  EXPECT_EQ(pointer.Lines().Count, 4);

  // A row outside the table: nothing loaded.
  Select(99);
  pointer.LoadLines();
  EXPECT_EQ(pointer.Lines().Count, 0);
}

TEST_F(PointerTest, AFinishedDrawingIsSavedToTheSecuritysFile) {
  f.Chart.KeepLinesOn = 1;
  f.Chart.DrawTool = 1;
  DrawMinuteLine();
  ASSERT_EQ(pointer.Lines().Count, 1);
  EXPECT_EQ(pointer.Lines().Lines[1].Period, kMinuteLineMark);
  EXPECT_EQ(FileCount(kRowSh), 1);
  EXPECT_EQ(FileCount(kRowSz), 0);
  EXPECT_TRUE(told.empty());

  // Without a window nothing is drawn or kept.
  shown = false;
  DrawMinuteLine();
  EXPECT_EQ(pointer.Lines().Count, 1);
}

TEST_F(PointerTest, ASaveThatFailsKeepsTheDrawingAndSaysSo) {
  const store::QuoteRec& r = f.Market.QuoteTable[kRowSh];
  const auto path = LineFileSystemPath(r.MarketCode, r.Code);
  ASSERT_TRUE(path.has_value());
  // A folder where the file would go: it cannot be written.
  std::filesystem::create_directories(tmp.path(*path));
  f.Chart.KeepLinesOn = 1;
  f.Chart.DrawTool = 1;
  DrawMinuteLine();
  EXPECT_EQ(pointer.Lines().Count, 1);
  ASSERT_EQ(told.size(), 1u);
  // In Chinese, the file named from the data folder.
  EXPECT_EQ(told[0], "保留划线未能存盘：无法替换 " + *path + "：是一个文件夹");
}

TEST_F(PointerTest, ToolItemsPickTheToolAndTheButtonShowsOneIsPicked) {
  for (int tool = 8; tool >= 0; --tool) {
    SCOPED_TRACE(tool);
    f.Chart.DrawStage = 2;
    calls.clear();
    ASSERT_TRUE(table.Run("Kmenu_LineA" + std::to_string(tool)));
    EXPECT_EQ(f.Chart.DrawTool, tool);
    EXPECT_EQ(f.Chart.DrawStage, 0);
    EXPECT_EQ(f.Commands.Pressed(17), tool != 0);
    EXPECT_EQ(calls, Calls{"ShowMarks"});
  }
  EXPECT_FALSE(table.Run("Kmenu_LineA9"));
}

TEST_F(PointerTest, KeepingTurnedOnLoadsTheFileAndItsMarkFollowsTheSwitch) {
  WriteFile(kRowSh, 2);
  EXPECT_EQ(table.Checked("Kmenu_LineSave"), false);
  ASSERT_TRUE(table.Run("Kmenu_LineSave"));
  EXPECT_EQ(f.Chart.KeepLinesOn, 1);
  EXPECT_EQ(table.Checked("Kmenu_LineSave"), true);
  EXPECT_EQ(pointer.Lines().Count, 2);
  EXPECT_EQ(calls, Calls{"ShowMarks"});

  // Off: the table and the file stay as they are.
  ASSERT_TRUE(table.Run("Kmenu_LineSave"));
  EXPECT_EQ(f.Chart.KeepLinesOn, 0);
  EXPECT_EQ(table.Checked("Kmenu_LineSave"), false);
  EXPECT_EQ(pointer.Lines().Count, 2);
  EXPECT_EQ(FileCount(kRowSh), 2);
}

TEST_F(PointerTest, ClearingEmptiesTheFileAndDrawsTheViewShownAgain) {
  struct Case {
    const char* name;
    std::int16_t minuteFlag;
    const char* redraw;
  };
  const Case cases[] = {{"K-line view", 0, "DrawKlineWindow"}, {"minute view", -1, "DrawMinuteChart"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(kRowSh, 3);
    WriteFile(kRowSz, 2);
    f.Chart.KeepLinesOn = 1;
    f.Windows.MinuteChartFlag = c.minuteFlag;
    calls.clear();
    ASSERT_TRUE(table.Run("Kmenu_LineClear"));
    EXPECT_EQ(pointer.Lines().Count, 0);
    EXPECT_EQ(FileCount(kRowSh), 0);
    EXPECT_EQ(FileCount(kRowSz), 2) << "another security's file is left alone";
    EXPECT_EQ(calls, (Calls{c.redraw, "ShowMarks"}));
  }
}

}  // namespace
}  // namespace chart_pointer_test
