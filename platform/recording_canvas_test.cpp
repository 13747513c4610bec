/*
 * Tests the operation log, its text form, and the pen and text metrics. The first test draws on
 * one canvas while changing properties and compares the whole log; the second formats hand-built
 * ops; the third runs the same steps on pixel, twips and null canvases, which must agree once
 * scaled.
 */
#include "platform/recording_canvas.h"

#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "platform/null_canvas.h"

namespace velmo {
namespace recording_canvas_test {
namespace {

TEST(RecordingCanvas, RecordsEachCallWithThePropertiesThatShapeIt) {
  RecordingCanvas c;
  c.SetFontName("黑体");
  c.SetFontSize(12);
  c.SetFontBold(true);
  c.SetForeColor(QBColor(14));
  c.Cls();
  c.SetCurrentX(4);
  c.SetCurrentY(2);
  c.Print("MA5:");
  c.Print("中");
  // With no argument this still records a Print of empty text, at x = 4 + 28 + 14 = 46.
  c.PrintLine();
  c.SetDrawMode(DrawMode::Xor);
  c.SetDrawStyle(vbDot);
  c.Line(10, 0, 10, 99.5, QBColor(7));
  c.SetDrawMode(DrawMode::Copy);
  c.SetDrawStyle(vbSolid);
  c.SetDrawWidth(2);
  c.SetFillStyle(vbFSSolid);
  c.SetFillColor(QBColor(1));
  c.Line(1, 2, 3, 4, QBColor(12), LineKind::Box);
  // FillColor stays set, yet the circle is expected without it because the style is no longer
  // solid.
  c.SetFillStyle(vbFSTransparent);
  // No color is passed here, so ForeColor is expected.
  c.Circle(50, 60, 7);
  c.PSet(5, 6, QBColor(15));
  c.Line(0, 0, 8, 9, QBColor(10), LineKind::FilledBox);

  // The test never sets BackColor, so this gray is the canvas's default.
  const VbColor back = RGB(192, 192, 192), yellow = QBColor(14);
  // Nine drawing calls give nine ops; the property setters used here add none.
  const std::vector<CanvasOp> expected = {
      {.kind = CanvasOpKind::Cls, .color = back},
      {.kind = CanvasOpKind::Print, .x1 = 4, .y1 = 2, .color = yellow, .text = "MA5:",
       .fontName = "黑体", .fontSize = 12, .fontBold = true},
      {.kind = CanvasOpKind::Print, .x1 = 4 + 4 * 7, .y1 = 2, .color = yellow, .text = "中",
       .fontName = "黑体", .fontSize = 12, .fontBold = true},
      {.kind = CanvasOpKind::Print, .x1 = 4 + 4 * 7 + 14, .y1 = 2, .color = yellow, .text = "",
       .fontName = "黑体", .fontSize = 12, .fontBold = true},
      {.kind = CanvasOpKind::Line, .x1 = 10, .x2 = 10, .y2 = 99.5, .color = QBColor(7),
       .drawMode = DrawMode::Xor, .drawStyle = vbDot},
      {.kind = CanvasOpKind::Box, .x1 = 1, .y1 = 2, .x2 = 3, .y2 = 4, .color = QBColor(12),
       .drawWidth = 2, .fillStyle = vbFSSolid, .fillColor = QBColor(1)},
      {.kind = CanvasOpKind::Circle, .x1 = 50, .y1 = 60, .radius = 7, .color = yellow,
       .drawWidth = 2},
      {.kind = CanvasOpKind::PSet, .x1 = 5, .y1 = 6, .color = QBColor(15), .drawWidth = 2},
      {.kind = CanvasOpKind::FilledBox, .x2 = 8, .y2 = 9, .color = QBColor(10), .drawWidth = 2},
  };
  EXPECT_EQ(c.ops(), expected);
  c.clear();
  EXPECT_TRUE(c.ops().empty());
}

TEST(RecordingCanvas, PrintsOpsReadably) {
  struct Case {
    const char* name;
    CanvasOp op;
    const char* text;
  };
  const Case cases[] = {
      {"xor dotted line",
       {.x1 = 1, .y1 = 2.5, .x2 = 30, .y2 = 2, .color = 0xFF, .drawMode = DrawMode::Xor,
        .drawStyle = vbDot, .drawWidth = 2},
       "Line (1,2.5)-(30,2) color=&HFF& xor dot width=2"},
      {"print", {.kind = CanvasOpKind::Print, .x1 = 3, .y1 = 4, .text = "成交", .fontName = "宋体",
                 .fontSize = 9},
       "Print (3,4) \"成交\" color=&H0& font=宋体 9"},
      {"filled box of a large twips value",
       {.kind = CanvasOpKind::FilledBox, .x1 = 123456.5, .x2 = 2, .y2 = 2, .color = 0xC0C0C0},
       "FilledBox (123456.5,0)-(2,2) color=&HC0C0C0&"},
  };
  // Each case gets a fresh stream, and its name appears in a failure.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream os;
    PrintTo(c.op, &os);
    EXPECT_EQ(os.str(), c.text);
  }
}

TEST(RecordingCanvas, PenFollowsFiguresAndFixedMetricsInTheScale) {
  RecordingCanvas px(100, 50);
  RecordingCanvas tw(100, 50, ScaleMode::Twips);
  NullCanvas null(100, 50);
  for (Canvas* c : std::vector<Canvas*>{&px, &tw, &null}) {
    // A pixel is 15 twips, so the width of 100 becomes 1500 and the 42-pixel text 630.
    const double unit = c == &tw ? 15 : 1;
    SCOPED_TRACE(unit);
    EXPECT_EQ(c->ScaleWidth(), 100 * unit);
    EXPECT_EQ(c->TextWidth("A1中文"), (7 + 7 + 14 + 14) * unit);
    EXPECT_EQ(c->TextHeight("A"), 16 * unit);
    // Coordinates are already in the surface's scale, so the pen ends at the same numbers on all
    // three canvases.
    c->Line(1, 2, 30, 40);
    EXPECT_EQ(c->CurrentX(), 30);
    EXPECT_EQ(c->CurrentY(), 40);
    c->Circle(7, 8, 3);
    EXPECT_EQ(c->CurrentX(), 7);
    c->PSet(9, 10);
    EXPECT_EQ(c->CurrentY(), 10);
    // The pen returns to the left edge and drops one line: from y = 10 to 26 in pixels, or 250 in
    // twips.
    c->PrintLine("ab");
    EXPECT_EQ(c->CurrentX(), 0);
    EXPECT_EQ(c->CurrentY(), 10 + 16 * unit);
    // PrintLine left x at 0, so it is moved away first to show that Cls resets it.
    c->SetCurrentX(5);
    c->Cls();
    EXPECT_EQ(c->CurrentX(), 0);
    EXPECT_EQ(c->CurrentY(), 0);
  }
}

}  // namespace
}  // namespace recording_canvas_test
}  // namespace velmo
