// The minute price pane's pointer: the data window's time and price, the
// cursor on a release with no tool, and tools 1 to 5 with their keep calls.
#include "chart/minute_pointer.h"

#include <gtest/gtest.h>

#include "platform/palette.h"
#include "platform/recording_canvas.h"
#include "store/minute_store.h"

namespace velmo::chart {
namespace minute_pointer_test {
namespace {

// Feeds the pointer functions one event at a time and collects what the hooks receive. P() builds
// a fresh DynaPointer per event, so a figure lives on just through s, chart and slope, which it
// holds by reference.
struct DFixture {
  RecordingCanvas D{700, 300};  // M = 56, P = (700 - 117.6) / 240
  DynaPointerState s;
  store::ChartState chart;
  float slope = 0;
  DynaPointerHooks hooks;
  std::vector<std::string> calls;
  struct Kept {
    float x1, y1, x2, y2;
    int tool;
  };
  std::vector<Kept> kept;
  std::string text;
  DFixture() {
    hooks.MinuteCursorAtX = [this](double x) { calls.push_back("cursor " + std::to_string(static_cast<int>(x))); };
    hooks.KeepMinuteDrawing = [this](float a, float b, float c, float d, int t) { kept.push_back({a, b, c, d, t}); };
    hooks.ShowDataWindow = [this](double, const std::string& t) { text = t; };
    // Without this, Keep returns early and kept stays empty.
    chart.KeepLinesOn = 1;
  }
  DynaPointer P() {
    DynaPointer p{s, chart, slope, hooks, &D};
    p.Top = 13000;
    p.Bottom = 11000;
    p.CurMinute = 200;
    return p;
  }
  void Down(double x, double y) {
    DynaPointer p = P();
    DynaP_MouseDown(p, 1, 0, x, y);
  }
  // Passing 0 for buttons stands for a move with no button held, as between two clicks.
  void Move(double x, double y, int buttons = 1) {
    DynaPointer p = P();
    DynaP_MouseMove(p, buttons, 0, x, y);
  }
  void Up(double x, double y) {
    DynaPointer p = P();
    DynaP_MouseUp(p, 1, 0, x, y);
  }
  // The x at the middle of a slot, the inverse of the pointer's rounding: slot 121 is at about
  // 349.6.
  static double X(double slot) { return 56 + slot * (700 - 2.1 * 56) / 240; }
};

TEST(MinutePointer, DataWindowShowsTheSlotsTimeAndThePrice) {
  struct Case {
    int slot, time;
  };
  // Slots 120 and 121 straddle the midday break, so the time jumps from 1130 to 1301.
  const Case cases[] = {{0, 930}, {29, 959}, {30, 1000}, {120, 1130}, {121, 1301}, {180, 1400}, {240, 1500}};
  for (const Case& c : cases) EXPECT_EQ(store::MinIdxToTime(c.slot), c.time) << c.slot;
  EXPECT_EQ(MinuteDataWindowText(121, 12500), "1301-12.50");
  DFixture f;
  f.Move(DFixture::X(121), 0, 0);  // above the pane: taken at y 1, the top price
  EXPECT_EQ(f.text, "1301-13.00");
  // y equals the pane's height, so (300 - 1) / 299 = 1 and the price is Bottom.
  f.Move(DFixture::X(60), 300, 0);
  EXPECT_EQ(f.text, "1030-11.00");
  // Emptied so that text left over from the previous move cannot hide a hook call.
  f.text.clear();
  f.Move(DFixture::X(201), 100, 0);  // beyond the last minute with data
  f.Move(10, 100, 0);                // left of slot 0
  EXPECT_EQ(f.text, "");
}

TEST(MinutePointer, ReleaseWithNoToolPlacesTheCursorAndToolsNeverDo) {
  DFixture f;
  f.Up(300, 50);
  EXPECT_EQ(f.calls, (std::vector<std::string>{"cursor 300"}));
  // Tools 6 to 8 have no case in the pointer's switches; they must not fall back to the cursor
  // either.
  for (std::uint8_t tool = 1; tool <= 8; ++tool) {
    f.chart.DrawTool = tool;
    f.Down(300, 50);
    f.Up(300, 50);
  }
  EXPECT_EQ(f.calls.size(), 1u);
}

TEST(MinutePointer, TwoPointLineByClickMoveClickIsKept) {
  DFixture f;
  f.chart.DrawTool = 1;
  f.Down(100, 200);
  f.Up(100, 200);  // on the anchor: still drawing
  f.Move(300, 100, 0);
  // The stage is already 1, so this press does not move the anchor from (100, 200).
  f.Down(300, 100);
  f.Up(300, 100);
  ASSERT_EQ(f.kept.size(), 1u);
  EXPECT_FLOAT_EQ(f.kept[0].x1, 100);
  EXPECT_FLOAT_EQ(f.kept[0].x2, 300);
  EXPECT_EQ(f.s.DynaStage, 0);
  EXPECT_FLOAT_EQ(f.slope, -0.5f);
  // The last op is the band drawn by the move: it reaches both margins, although the kept points
  // are the two clicked ones.
  const CanvasOp band = f.D.ops().back();
  EXPECT_DOUBLE_EQ(band.x1, 56);
  EXPECT_DOUBLE_EQ(band.x2, 700 - 56);
  EXPECT_EQ(band.color, QBColor(3));
}

TEST(MinutePointer, ParallelsRunToTheirEndsAndKeepThePressPoint) {
  DFixture f;
  f.chart.DrawTool = 2;
  f.Down(100, 200);
  f.Move(300, 100);
  f.Up(300, 100);
  ASSERT_EQ(f.kept.size(), 1u);
  EXPECT_EQ(f.s.DynaStage, 2);
  // The stage goes from 2 to 3, and the parallel is drawn and kept before any release.
  f.Down(400, 250);
  ASSERT_EQ(f.kept.size(), 2u);
  EXPECT_FLOAT_EQ(f.kept[1].x1, 56);
  EXPECT_FLOAT_EQ(f.kept[1].y1, 250 + (56 - 400) * -0.5f);
  EXPECT_FLOAT_EQ(f.kept[1].x2, 400);
  // On the press the line ends at 700 - 61.6 = 638.4; the drag below redraws it to 644.
  EXPECT_NEAR(f.D.ops().back().x2, 700 - 1.1 * 56, 1e-3);
  f.Move(420, 240);
  EXPECT_DOUBLE_EQ(f.D.ops().back().x2, 700 - 56);
  f.Up(420, 240);
  // Still two: dragging moves the parallel on the pane without keeping it again.
  EXPECT_EQ(f.kept.size(), 2u);
  EXPECT_EQ(f.s.DynaStage, 2);
}

TEST(MinutePointer, ArcAndFansAreKept) {
  DFixture f;
  f.chart.DrawTool = 3;
  f.Down(300, 150);
  f.Move(330, 190);
  f.Up(330, 190);
  ASSERT_EQ(f.kept.size(), 1u);
  EXPECT_EQ(f.kept[0].tool, 3);
  // The move of 30 across and 40 down gives a radius of 50, read from the solid circle because it
  // is drawn last.
  EXPECT_NEAR(f.D.ops().back().radius, 50, 1e-9);
  f.chart.DrawTool = 4;
  // Fans need no press: each release draws and keeps a whole one, so the count goes from 1 to 3.
  f.Up(200, 100);
  f.Up(210, 110);
  ASSERT_EQ(f.kept.size(), 3u);
  EXPECT_FLOAT_EQ(f.kept[1].x2, 100);
  EXPECT_FLOAT_EQ(f.kept[1].y2, 100);
  EXPECT_EQ(f.kept[2].tool, 4);
  const CanvasOp l = f.D.ops().back();
  EXPECT_DOUBLE_EQ(l.x2, 700 - 56);
  // Canvas y grows downwards, so a negative slope is a ray that rises to the right.
  EXPECT_NEAR((l.y2 - l.y1) / (l.x2 - l.x1), -0.3454, 1e-4);
  EXPECT_EQ(l.color, QBColor(5));
}

}  // namespace
}  // namespace minute_pointer_test
}  // namespace velmo::chart
