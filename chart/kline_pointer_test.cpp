// The price pane's gesture machine over recording panes: the mappings, the
// selection and data window, drag zoom, the range box, the pan step and the
// drawing tools' figures and keep calls.
#include "chart/kline_pointer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "chart/kline_pointer_test_fixture.h"
#include "platform/palette.h"

namespace velmo::chart {
namespace kline_pointer_test {
namespace {

using namespace testing_support;
using Fixture = PointerFixture<RecordingCanvas>;

std::vector<CanvasOp> XorOps(const RecordingCanvas& c) {
  std::vector<CanvasOp> out;
  for (const CanvasOp& op : c.ops())
    if (op.drawMode == DrawMode::Xor) out.push_back(op);
  return out;
}

CanvasOp CursorOp(double x, double bottom) {
  CanvasOp op;
  op.kind = CanvasOpKind::Line;
  op.x1 = op.x2 = x;
  op.y1 = 19.2f;  // 1.2 x 16, as a Single
  op.y2 = bottom;
  op.color = QBColor(7);
  op.drawMode = DrawMode::Xor;
  return op;
}

TEST(KlinePointerMapping, BarUnderPointerRoundsHalvesToEvenAndHoldsWithinTheRange) {
  KlineViewState s;
  s.VisibleRange = {11, 20};
  s.BarPitch = 2;
  s.BodyHalfWidth = 0;
  struct Case {
    const char* name;
    double x;
    int bar, visible;
  };
  const Case cases[] = {
      {"x 1: 11.5 to 12", 1, 12, 12},   {"x 3: 12.5 to 12", 3, 12, 12},  {"x 5: 13.5 to 14", 5, 14, 14},
      {"left of the pane", -30, -4, 11}, {"beyond the last", 100, 61, 20}, {"on bar 11", 0, 11, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BarAtX(s, c.x), c.bar);
    EXPECT_EQ(VisibleBarAtX(s, c.x), c.visible);
  }
  s.BarPitch = 0;
  EXPECT_EQ(BarAtX(s, 50), 11);
  // x(i) and i(x) agree on every bar's line.
  s.BarPitch = 6.5f;
  s.BodyHalfWidth = 1.75f;
  for (int i = 11; i <= 20; ++i) EXPECT_EQ(BarAtX(s, BarX(s, i)), i);
}

TEST(KlinePointerDataWindow, PriceFollowsTheScaleAndTextShowsDateAndPrice) {
  // Title strip T = 19.2 on a 300-pixel pane: high at T and above, low on the last row.
  EXPECT_FLOAT_EQ(PriceAtY(0, 300, 19.2, 13, 7), 13);
  EXPECT_FLOAT_EQ(PriceAtY(19.2, 300, 19.2, 13, 7), 13);
  EXPECT_FLOAT_EQ(PriceAtY(299, 300, 19.2, 13, 7), 7);
  EXPECT_NEAR(PriceAtY(159.1, 300, 19.2, 13, 7), 10, 1e-4);
  EXPECT_EQ(DataWindowText(20030102, 12.345f), " 20030102-12.35");
  EXPECT_EQ(DataWindowText(930, 0.5f), " 930-0.50");

  Fixture f;
  f.Move(0, f.X(150), 0);
  EXPECT_EQ(f.dataText, DataWindowText(f.k.Bars[150].Date, 13));
  EXPECT_EQ(f.dataText.substr(f.dataText.size() - 6), "-13.00");
  EXPECT_DOUBLE_EQ(f.dataX, f.X(150));
  f.Move(0, 690, 299);  // the scale margin: the last bar's date
  EXPECT_EQ(f.dataText, DataWindowText(f.k.Bars[200].Date, 7));
  f.dataText.clear();
  f.Move(0, f.X(100), 50);  // left of the first bar's slot: unchanged
  EXPECT_EQ(f.dataText, "");
}

TEST(KlinePointerSelection, LeftPressSelectsTheHeldBarAndMovesTheLine) {
  Fixture f;
  f.chart.HexagramPanelOn = -1;
  KlinePointer p = f.P();
  p.PanelTrackOn = -1;
  p.FloatChipsChecked = true;
  picK_MouseDown(p, 1, 0, 1000, 40);  // beyond the last bar
  EXPECT_EQ(f.view.CursorBar, 200);
  EXPECT_EQ(f.calls, (std::vector<std::string>{"ShowDayInfo 200", "DrawPanelTrack", "DrawFloatChips 200",
                                               "DrawHexagramPanel 200"}));
  EXPECT_EQ(XorOps(f.K), (std::vector<CanvasOp>{CursorOp(f.X(200), 300)}));
  EXPECT_EQ(XorOps(f.N), (std::vector<CanvasOp>{CursorOp(f.X(200), 100)}));
  EXPECT_EQ(XorOps(f.A0), (std::vector<CanvasOp>{CursorOp(f.X(200), 120)}));
  f.K.clear();
  f.Down(1, -50, 40);  // left of the first: FirstBar; the old line goes first
  EXPECT_EQ(f.view.CursorBar, 101);
  EXPECT_EQ(XorOps(f.K), (std::vector<CanvasOp>{CursorOp(f.X(200), 300), CursorOp(f.X(101), 300)}));
  // The same bar again: the line is taken off and drawn again where it was.
  f.K.clear();
  f.Down(1, f.X(101) + 1, 40);
  EXPECT_EQ(XorOps(f.K), (std::vector<CanvasOp>{CursorOp(f.X(101), 300), CursorOp(f.X(101), 300)}));
  // Esc's escline: every pane's line goes, once.
  f.K.clear();
  f.N.clear();
  KlinePointer q = f.P();
  escline(q);
  escline(q);
  EXPECT_EQ(XorOps(f.K).size(), 1u);
  EXPECT_EQ(XorOps(f.N).size(), 1u);
}

TEST(KlinePointerSelection, NoIndicatorWindowDrawsOnPriceAndVolumeOnly) {
  Fixture f;
  KlinePointer p = f.P();
  p.IndicatorWindows = -1;
  picK_MouseDown(p, 1, 0, f.X(120), 40);
  EXPECT_EQ(XorOps(f.K).size(), 1u);
  EXPECT_EQ(XorOps(f.N).size(), 1u);
  EXPECT_TRUE(XorOps(f.A0).empty());
}

TEST(KlinePointerZoom, BoxShowsFromTheTwelfthMoveAndReleaseZooms) {
  Fixture f;
  f.Down(1, f.X(120), 50);
  for (int i = 1; i <= 11; ++i) f.Move(1, f.X(120) + i, 50 + i);
  EXPECT_EQ(XorOps(f.K).size(), 1u);  // the cursor line only
  f.Move(1, f.X(150), 200);
  const std::vector<CanvasOp> x = XorOps(f.K);
  ASSERT_EQ(x.size(), 2u);
  EXPECT_EQ(x[1].kind, CanvasOpKind::Box);
  EXPECT_EQ(x[1].color, QBColor(14));
  f.Up(1, f.X(150), 200);
  EXPECT_EQ(f.calls.back(), "DrawKlineWindow 120..150 31");

  // Reversed, the same range.
  Fixture r;
  r.Drag(1, r.X(150), 200, r.X(120), 50, 12);
  EXPECT_EQ(r.calls.back(), "DrawKlineWindow 120..150 31");
  // Three bars: at least ten are shown, spaced for ten.
  Fixture t;
  t.Drag(1, t.X(130), 60, t.X(132), 90, 12);
  EXPECT_EQ(t.calls.back(), "DrawKlineWindow 130..132 10");
  EXPECT_FLOAT_EQ(t.view.BarPitch, (700.0f - 7 * 7) / 13);
  // Released beyond the last bar keeps LastBar; eleven moves do not zoom.
  Fixture b;
  b.Drag(1, b.X(190), 60, 2000, 90, 12);
  EXPECT_EQ(b.calls.back(), "DrawKlineWindow 190..200 11");
  Fixture s;
  s.Drag(1, s.X(130), 60, s.X(160), 90, 11);
  EXPECT_EQ(s.calls.back(), "ShowDayInfo 130");
  EXPECT_EQ(s.chart.DragAnchorX, -1);
}

TEST(KlinePointerRange, RightDragLeavesTheBoxAndOpensTheStatistics) {
  Fixture f;
  f.Drag(2, f.X(120), 50, f.X(140), 200, 12);
  EXPECT_EQ(f.calls.back(), "ShowRegionStats 120 140");
  EXPECT_EQ(f.chart.DragBoxMark, -1);
  EXPECT_EQ(f.g.RegionBox[0], static_cast<std::int16_t>(std::nearbyint(f.X(120))));
  EXPECT_TRUE(f.g.RangeBox.Shown());
  // The next right press takes the box away; both never show together.
  f.K.clear();
  f.Down(2, f.X(160), 60);
  ASSERT_EQ(XorOps(f.K).size(), 1u);
  EXPECT_EQ(XorOps(f.K)[0].kind, CanvasOpKind::Box);
  EXPECT_EQ(f.chart.DragBoxMark, 0);
}

TEST(KlinePointerRange, RightReleaseOnOneBarOrWithoutABoxMakesNoCall) {
  Fixture f;
  f.Drag(2, f.X(120), 50, f.X(120) + 1, 200, 12);  // a box within one bar's slot
  EXPECT_TRUE(f.calls.empty());
  EXPECT_EQ(f.chart.DragBoxMark, -1);
  // A right click with no box: nothing recorded as shown, so the next right
  // press erases nothing (no stray dot).
  Fixture c;
  c.Down(2, c.X(130), 80);
  c.Up(2, c.X(130), 80);
  EXPECT_EQ(c.chart.DragBoxMark, 0);
  c.K.clear();
  c.Down(2, c.X(150), 90);
  EXPECT_TRUE(XorOps(c.K).empty());
  EXPECT_TRUE(c.calls.empty());
}

TEST(KlinePointerPan, StepsInFractionalBarsAndHoldsTheRange) {
  struct Case {
    const char* name;
    float from, to;  // pointer x
    int first, last;
  };
  // Pitch 6: a 60-pixel move is 10 bars.
  const Case cases[] = {
      {"ten bars right: earlier bars", 300, 360, 91, 190},
      {"a third of a bar: nothing", 300, 302, 101, 200}, {"half a bar right: even neighbours", 300, 303, 100, 200},
      {"left past the newest: held at BarCount", 300, 100, 101, 200},
      {"right past bar 1: held at 1", 100, 700, 1, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.panMode = true;
    f.Down(1, c.from, 50);
    const double anchor = f.chart.DragAnchorX;
    f.Move(1, anchor + (c.to - c.from), 50);
    EXPECT_EQ(f.view.VisibleRange.FirstBar, c.first);
    EXPECT_EQ(f.view.VisibleRange.LastBar, c.last);
    EXPECT_EQ(f.chart.PanDragged, 1);
    f.Up(1, c.to, 50);
    EXPECT_EQ(f.calls.back().rfind("DrawKlineWindow", 0), 0u);
    EXPECT_EQ(f.chart.PanDragged, 0);
  }
  // A right drag in pan mode shows no box and opens nothing; the release
  // leaves no anchor behind for a later box.
  Fixture r;
  r.panMode = true;
  r.Drag(2, r.X(120), 50, r.X(150), 90, 14);
  EXPECT_TRUE(XorOps(r.K).empty());
  EXPECT_TRUE(r.calls.empty());
  EXPECT_EQ(r.chart.DragAnchorX, -1);
}

TEST(KlinePointerPan, SelectedBarKeepsItsLineAfterAPanStep) {
  Fixture f;
  f.panMode = true;
  f.Down(1, f.X(150), 50);
  f.Move(1, f.chart.DragAnchorX + 60, 50);
  // The pane was drawn anew: the line is drawn again at the bar's new x.
  EXPECT_TRUE(f.g.Cursor[kPicK].ShownOn(&f.K));
  EXPECT_EQ(XorOps(f.K).back(), CursorOp(BarX(f.view, 150), 300));
}

struct ToolCase {
  const char* name;
  int tool;
};

TEST(KlinePointerTools, TwoPointLineSpansThePaneAndKeepsAnchorAndEnd) {
  Fixture f;
  f.chart.DrawTool = 1;
  f.chart.KeepLinesOn = 1;
  f.Drag(1, f.X(120) + 2, 100, 400, 60, 5);
  EXPECT_EQ(f.chart.DrawStage, 0);
  ASSERT_EQ(f.kept.size(), 1u);
  EXPECT_FLOAT_EQ(f.kept[0].x1, f.X(120));  // snapped to the bar's line
  EXPECT_FLOAT_EQ(f.kept[0].y1, 100);
  EXPECT_FLOAT_EQ(f.kept[0].x2, 400);
  EXPECT_FLOAT_EQ(f.kept[0].y2, 60);
  EXPECT_EQ(f.kept[0].tool, 1);
  const CanvasOp line = XorOps(f.K).back();
  EXPECT_DOUBLE_EQ(line.x1, 0);
  EXPECT_DOUBLE_EQ(line.x2, 700);
  const double slope = (60.0 - 100) / (400 - f.X(120));
  EXPECT_NEAR(line.y1, 100 - f.X(120) * slope, 1e-3);
  EXPECT_EQ(f.chart.DragAnchorX, -1);
  // Straight above the anchor: a vertical line over the whole pane.
  Fixture v;
  v.chart.DrawTool = 1;
  v.Down(1, v.X(130), 100);
  v.Move(1, v.X(130), 30);
  EXPECT_EQ(XorOps(v.K).back().x1, v.X(130));
  EXPECT_EQ(XorOps(v.K).back().y1, 0);
  EXPECT_EQ(XorOps(v.K).back().y2, 300);
  // A click without a drag keeps nothing and starts afresh.
  Fixture c;
  c.chart.DrawTool = 1;
  c.chart.KeepLinesOn = 1;
  c.Down(1, c.X(130), 100);
  c.Up(1, c.X(130) + 3, 100);
  EXPECT_TRUE(c.kept.empty());
  EXPECT_EQ(c.chart.DrawStage, 0);
}

TEST(KlinePointerTools, ParallelsFollowTheBaseLineSlopeAndKeepThePressPoint) {
  Fixture f;
  f.chart.DrawTool = 2;
  f.chart.KeepLinesOn = 1;
  f.Drag(1, f.X(110), 200, f.X(130), 100, 4);  // base line, slope -100 / 120
  ASSERT_EQ(f.kept.size(), 1u);
  EXPECT_EQ(f.chart.DrawStage, 1);
  const float slope = f.g.RubberSlope;
  EXPECT_NEAR(slope, -100.0 / (f.X(130) - f.X(110)), 1e-5);
  f.Down(1, f.X(150) + 1, 250);  // a parallel through the pressed bar's line
  EXPECT_EQ(f.chart.DrawStage, 2);
  ASSERT_EQ(f.kept.size(), 2u);
  const double x = f.X(150), x2 = f.view.BodyHalfWidth + 1;
  EXPECT_FLOAT_EQ(f.kept[1].x1, x);
  EXPECT_FLOAT_EQ(f.kept[1].y1, 250);
  EXPECT_FLOAT_EQ(f.kept[1].x2, x2);
  EXPECT_NEAR(f.kept[1].y2, 250 + (x2 - x) * slope, 1e-3);
  // Dragging moves it on the pane only.
  f.Move(1, 500, 260);
  f.Up(1, 500, 260);
  EXPECT_EQ(f.kept.size(), 2u);
  const CanvasOp moved = XorOps(f.K).back();
  EXPECT_NEAR(moved.y1, 260 - 500 * slope, 1e-3);
}

TEST(KlinePointerTools, ArcChannelDrawsFiveCirclesAndKeepsCentreAndEdge) {
  Fixture f;
  f.chart.DrawTool = 3;
  f.chart.KeepLinesOn = 1;
  f.Drag(1, f.X(150), 150, f.X(150) + 30, 190, 3);
  const std::vector<CanvasOp> x = XorOps(f.K);
  ASSERT_GE(x.size(), 5u);
  const double radii[5] = {25, 19.1, 34.1, 40.95, 50};
  for (int i = 0; i < 5; ++i) {
    const CanvasOp& c = x[x.size() - 5 + static_cast<std::size_t>(i)];
    EXPECT_EQ(c.kind, CanvasOpKind::Circle);
    EXPECT_NEAR(c.radius, radii[i], 1e-9);
    EXPECT_EQ(c.drawStyle, i < 4 ? vbDot : vbSolid);
  }
  ASSERT_EQ(f.kept.size(), 1u);
  EXPECT_EQ(f.kept[0].tool, 3);
  EXPECT_FLOAT_EQ(f.kept[0].x2, f.X(150) + 30);
}

TEST(KlinePointerTools, AngleFansDrawFiveLinesOnEveryReleaseAndKeepNothing) {
  struct Case {
    const char* name;
    int tool, colour;
    double slopes[5];
  };
  const Case cases[] = {{"rising", 4, 5, {-5.1717, -2.0554, -1.1527, -0.6759, -0.3454}},
                        {"falling", 5, 3, {0.2679, 0.5774, 1, 1.7321, 3.7321}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.chart.DrawTool = static_cast<std::uint8_t>(c.tool);
    f.chart.KeepLinesOn = 1;
    f.Down(1, 300, 150);
    f.Up(1, 300, 150);
    f.Down(1, 310, 120);
    f.Up(1, 310, 120);
    std::vector<CanvasOp> fan;
    for (const CanvasOp& op : XorOps(f.K))
      if (op.color == QBColor(c.colour)) fan.push_back(op);
    ASSERT_EQ(fan.size(), 10u);
    for (int i = 0; i < 5; ++i) {
      const CanvasOp& l = fan[static_cast<std::size_t>(i)];
      EXPECT_DOUBLE_EQ(l.x1, 300);
      EXPECT_DOUBLE_EQ(l.x2, 700);
      EXPECT_NEAR((l.y2 - l.y1) / (l.x2 - l.x1), c.slopes[i], 1e-4);
    }
    EXPECT_TRUE(f.kept.empty());
    EXPECT_EQ(f.chart.DrawStage, 0);
  }
}

TEST(KlinePointerTools, LevelsArePrintedWithTheirSharesAndKeepTheTwoPrices) {
  struct Case {
    const char* name;
    int tool;
    std::vector<std::string> labels;
    std::vector<double> tops;  // level y - text height, first price 100, second 200
  };
  const Case cases[] = {{"golden", 7, {"0.809", "0.618", "0.500", "0.382", "0.191"}, {119.1 - 16, 138.2 - 16, 150 - 16, 161.8 - 16, 180.9 - 16}},
                        {"percent", 8, {"62.5%", "50.0%", "37.5%"}, {137.5 - 16, 150 - 16, 162.5 - 16}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.chart.DrawTool = static_cast<std::uint8_t>(c.tool);
    f.chart.KeepLinesOn = 1;
    f.Drag(1, f.X(150), 100, f.X(160), 200, 3);
    std::vector<std::string> labels;
    std::vector<double> tops;
    for (const CanvasOp& op : f.K.ops()) {
      if (op.kind != CanvasOpKind::Print) continue;
      labels.push_back(op.text);
      tops.push_back(op.y1);
      EXPECT_EQ(op.color, QBColor(14));
      EXPECT_EQ(op.drawMode, DrawMode::Copy);
      EXPECT_DOUBLE_EQ(op.x1, 0);
    }
    EXPECT_EQ(labels, c.labels);
    ASSERT_EQ(tops.size(), c.tops.size());
    for (std::size_t i = 0; i < tops.size(); ++i) EXPECT_NEAR(tops[i], c.tops[i], 1e-4);
    ASSERT_EQ(f.kept.size(), 1u);
    EXPECT_FLOAT_EQ(f.kept[0].x1, 1);
    EXPECT_FLOAT_EQ(f.kept[0].y1, 100);
    EXPECT_FLOAT_EQ(f.kept[0].x2, 1);
    EXPECT_FLOAT_EQ(f.kept[0].y2, 200);
    EXPECT_EQ(f.chart.DrawStage, 0);
  }
  // A click alone prints nothing, keeps nothing and takes its first line away.
  Fixture f;
  f.chart.DrawTool = 7;
  f.chart.KeepLinesOn = 1;
  f.Down(1, f.X(150), 100);
  f.Up(1, f.X(150), 100);
  EXPECT_TRUE(f.kept.empty());
  EXPECT_FALSE(f.g.LevelBase.Shown());
}

TEST(KlinePointerTools, GannToolAndPanModeOnlySelect) {
  Fixture g;
  g.chart.DrawTool = 6;
  g.chart.KeepLinesOn = 1;
  g.Drag(1, g.X(120), 100, g.X(140), 50, 5);
  EXPECT_EQ(XorOps(g.K).size(), 1u);  // the cursor line
  EXPECT_TRUE(g.kept.empty());
  EXPECT_EQ(g.view.CursorBar, 120);
  // Pan mode: the press fixes the first point, nothing follows.
  Fixture p;
  p.panMode = true;
  p.chart.DrawTool = 1;
  p.chart.KeepLinesOn = 1;
  p.Down(1, p.X(120), 100);
  EXPECT_EQ(p.chart.DrawStage, 1);
  EXPECT_FALSE(p.g.Rubber.Shown());
  p.Up(1, p.X(125), 100);
  EXPECT_TRUE(p.kept.empty());
}

}  // namespace
}  // namespace kline_pointer_test
}  // namespace velmo::chart
