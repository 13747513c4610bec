/*
 * Checks the chart window's two pane layouts by arithmetic. Each layout test starts from the
 * inputs of Wide(), changes the switches it is about, runs f_init or dyna_init and compares the
 * returned boxes with numbers worked out by hand. Both functions take the current geometry and
 * return a changed copy, so some tests seed that geometry with odd values to see what is kept and
 * what is overwritten. The stack-height and window-place helpers are also called directly.
 */
#include "chart/chart_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace velmo::chart {
namespace chart_layout_test {
namespace {

// A wide screen: letters 8 pixels wide, "银帆" 16 high, the price pane's
// letters 14 high, the side panel's 16.
LayoutInputs Wide() {
  // The metrics are chosen so that 900 - 1.5 * 14 is exactly 879. Tests that don't change Hs or tK
  // are therefore unaffected by the rounding of the stack height.
  LayoutInputs in;
  in.W = 1280;
  in.Hs = 900;
  in.ToolbarWidth = 30;
  in.ScrollBarWidth = 17;
  in.ScreenClass = 2;
  in.Metrics = {.aSel = 8, .aD = 8, .aD22 = 20, .hD = 16, .tK = 14, .tJ = 16};
  return in;
}

// Walks the stack from the top: each pane must start where the one above ends, and the axis strip
// and labtm must start below the last one.
TEST(KlineLayout, StackFractionsPerWindowCount) {
  struct Case {
    std::string name;
    int windows;
    std::array<double, 6> expected;  // heights over H = 879
    int panes;
  } cases[] = {
      {"none", -1, {0.65, 0.35}, 2},
      {"one", 0, {0.50, 0.20, 0.30}, 3},
      {"two", 1, {0.45, 0.15, 0.20, 0.20}, 4},
      {"three", 2, {0.34, 0.15, 0.17, 0.17, 0.17}, 5},
      {"four", 3, {0.30, 0.14, 0.14, 0.14, 0.14, 0.14}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayoutInputs in = Wide();
    in.IndicatorWindows = static_cast<std::int16_t>(c.windows);
    const ChartGeometry g = f_init(in, {}, 0).Geometry;
    const double H = 900 - 1.5 * 14;  // 879
    // Top to bottom order of the stack. The loop reads the first c.panes pointers, so hidden
    // indicator windows are not measured.
    const PaneBox* stack[6] = {&g.picK, &g.picN, &g.picA[0], &g.picA[1], &g.picA[2], &g.picA[3]};
    float top = 0;
    double sum = 0;
    for (int k = 0; k < c.panes; ++k) {
      EXPECT_FLOAT_EQ(stack[k]->Height, static_cast<float>(H * c.expected[static_cast<std::size_t>(k)])) << k;
      EXPECT_FLOAT_EQ(stack[k]->Top, top) << k;
      top += stack[k]->Height;
      sum += c.expected[static_cast<std::size_t>(k)];
    }
    // The fractions of a row must use up the whole height, or the axis strip would leave a gap or
    // overlap the last pane.
    EXPECT_NEAR(sum, 1.0, 1e-9);
    EXPECT_FLOAT_EQ(g.Picscale.Top, top);
    EXPECT_FLOAT_EQ(g.labtm.Top, top);
    // IndicatorWindows is the index of the last window shown, so -1 hides all four and 3 shows all
    // four.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(g.picA[static_cast<std::size_t>(i)].Visible, i <= c.windows) << i;
  }
}

TEST(KlineLayout, StackHeightIsMadeWholeHalvesToEven) {
  // Hs - 1.5 tK = 600.5 shares 600 pixels, 601.5 shares 602.
  EXPECT_EQ(KlineStackHeight(620.0f, 13.0f), 600);
  EXPECT_EQ(KlineStackHeight(621.0f, 13.0f), 602);
  LayoutInputs in = Wide();
  in.Metrics.tK = 13;
  in.Hs = 620;
  in.IndicatorWindows = -1;
  // 600 * 0.65 = 390, while the unrounded 600.5 would give 390.325. The height has to be made
  // whole before the fractions are applied, not after.
  EXPECT_FLOAT_EQ(f_init(in, {}, 0).Geometry.picK.Height, static_cast<float>(600 * 0.65));
  in.Hs = 621;
  EXPECT_FLOAT_EQ(f_init(in, {}, 0).Geometry.picK.Height, static_cast<float>(602 * 0.65));
}

// The values -2 and 4 lie just outside the table's range of -1 to 3. The seeded numbers differ
// from one another, so a value that was overwritten or copied from another pane shows up.
TEST(KlineLayout, WindowCountOutsideTheTableSetsNoHeightAndNoTop) {
  ChartGeometry before;
  before.picK = {1, 2, 3, 44, true};
  before.picN = {1, 55, 3, 66, true};
  before.picA[0] = {1, 77, 3, 88, true};
  before.Picscale = {1, 99, 3, 11, true};
  for (int windows : {-2, 4, 100}) {
    SCOPED_TRACE(windows);
    LayoutInputs in = Wide();
    in.IndicatorWindows = static_cast<std::int16_t>(windows);
    const ChartGeometry g = f_init(in, before, 0).Geometry;
    EXPECT_FLOAT_EQ(g.picK.Height, 44);
    EXPECT_FLOAT_EQ(g.picN.Top, 55);
    EXPECT_FLOAT_EQ(g.picN.Height, 66);
    EXPECT_FLOAT_EQ(g.picA[0].Top, 77);
    EXPECT_FLOAT_EQ(g.picA[0].Height, 88);
    EXPECT_FLOAT_EQ(g.Picscale.Top, 99);
  }
}

// Widths are counted in letters of 8 pixels: the list takes 16 or 28 letters, the quote panel 21
// or 25. The quote panel's height is 19.8 lines of 16 pixels, stretched by 1.02 or 1.2, plus 5,
// which gives about 328.1 or 385.2.
TEST(KlineLayout, ScreenClassSetsListAndPanelWidthsAndPanelHeight) {
  struct Case {
    std::string name;
    int screenClass;
    float listWidth, quoteWidth, quoteHeight;
  } cases[] = {
      {"small screen", 1, 8 * 16, 8 * 21, static_cast<float>(16 * 19.8 * 1.02 + 5)},
      {"wide screen", 2, 8 * 28, 8 * 25, static_cast<float>(16 * 19.8 * 1.2 + 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayoutInputs in = Wide();
    in.ScreenClass = c.screenClass;
    in.SideListOn = 1;
    const ChartGeometry g = f_init(in, {}, 0).Geometry;
    EXPECT_FLOAT_EQ(g.selPic.Width, c.listWidth);
    EXPECT_FLOAT_EQ(g.selPic.Left, 30);
    EXPECT_FLOAT_EQ(g.selPic.Height, 900);
    EXPECT_TRUE(g.selPic.Visible);
    // The scroll bar ends at the list's right edge. Its expected left leaves out the toolbar's 30
    // pixels: 224 - 17 = 207 on the wide screen.
    EXPECT_FLOAT_EQ(g.selVSc.Left, c.listWidth - 17);
    EXPECT_FLOAT_EQ(g.selVSc.Height, 900);
    // Toolbar and side list both on: the price pane starts after both.
    EXPECT_FLOAT_EQ(g.picK.Left, 30 + c.listWidth);
    EXPECT_FLOAT_EQ(g.picD.Width, c.quoteWidth);
    // On the wide screen 1280 - 200 - 224 - 30 = 826. List, price pane and quote panel meet
    // without gaps, as the next check confirms.
    EXPECT_FLOAT_EQ(g.picK.Width, 1280 - c.quoteWidth - c.listWidth - 30);
    EXPECT_FLOAT_EQ(g.picD.Left, g.picK.Left + g.picK.Width);
    EXPECT_FLOAT_EQ(g.picD.Height, c.quoteHeight);
    EXPECT_FLOAT_EQ(g.picJ.Top, c.quoteHeight);
    // The side panel fills what the quote panel leaves, so together they are as high as the
    // window.
    EXPECT_FLOAT_EQ(g.picJ.Height, 900 - c.quoteHeight);
    EXPECT_FLOAT_EQ(g.picJ.Width, c.quoteWidth);
    EXPECT_FLOAT_EQ(g.Picscale.Width, g.picK.Width - 1);
    EXPECT_FLOAT_EQ(g.Picscale.Height, 14 * 1.4f);
  }
}

TEST(KlineLayout, WideViewWithoutListOrToolbarSpansTheWindow) {
  LayoutInputs in = Wide();
  in.WideViewOn = 1;
  in.ToolbarOn = 0;
  ChartGeometry before;
  // Both panels start out visible, so finding them hidden shows that the layout cleared the flags
  // and did not merely leave them alone.
  before.picD.Visible = before.picJ.Visible = true;
  const ChartGeometry g = f_init(in, before, 0).Geometry;
  EXPECT_FALSE(g.picD.Visible);
  EXPECT_FALSE(g.picJ.Visible);
  EXPECT_FALSE(g.selPic.Visible);
  // ToolbarWidth is still 30 here, so a left of 0 shows that the switch decides, not the width.
  // picA[0] belongs in the list because IndicatorWindows defaults to 0, which means one window.
  for (const PaneBox* p : {&g.picK, &g.picN, &g.picA[0]}) {
    EXPECT_FLOAT_EQ(p->Left, 0);
    EXPECT_FLOAT_EQ(p->Width, 1280);
  }
  EXPECT_FLOAT_EQ(g.Picscale.Width, 1279);
}

TEST(KlineLayout, WindowNarrowerThanTheQuotePanel) {
  LayoutInputs in = Wide();
  in.W = 150;  // the quote panel would be 200 wide
  in.ToolbarOn = 0;
  const ChartGeometry g = f_init(in, {}, 0).Geometry;
  // 150 - 200 would be negative. The panels drop to zero width instead and the price pane takes
  // the whole window.
  EXPECT_FLOAT_EQ(g.picD.Width, 0);
  EXPECT_FLOAT_EQ(g.picJ.Width, 0);
  EXPECT_FLOAT_EQ(g.picK.Width, 150);
}

// The expected rows equal the line count rounded half to even, less two: 12.6 gives 13 - 2 = 11
// and 3.5 gives 4 - 2 = 2. Both 1.5 and 2.5 give 2 - 2 = 0, which is replaced by 10.
TEST(KlineLayout, SidePanelRows) {
  struct Case {
    std::string name;
    float lines;  // side panel height in text lines
    int rows;
  } cases[] = {
      {"1.5 lines gives 0, so 10", 1.5f, 10},
      {"2.5 lines gives 0, so 10", 2.5f, 10},
      {"12.6 lines", 12.6f, 11},
      {"3.5 lines, a half to even", 3.5f, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayoutInputs in = Wide();
    in.Metrics.tJ = 20;
    // picJ height = Hs - picD height.
    const float quoteHeight = static_cast<float>(16 * 19.8 * 1.2 + 5);
    in.Hs = quoteHeight + c.lines * 20;
    // The 5 passed in is the previous row count. No case expects 5, so a kept value would fail.
    EXPECT_EQ(f_init(in, {}, 5).SidePanelRows, c.rows);
  }
}

// With hideTaskBar set, one strip of 450 comes off the height; without it two do, 14400 - 900 =
// 13500.
TEST(KlineLayout, WindowPlaceLeavesRoomForTheStrip) {
  EXPECT_EQ(ChartWindowPlace(19200, 14400, 450, 1), (WindowPlace{0, 0, 19200, 13950}));
  EXPECT_EQ(ChartWindowPlace(19200, 14400, 450, 0), (WindowPlace{0, 0, 19200, 13500}));
}

// With Hm = 879 the indicator kind gives heights of 439.5, 175.8 and 263.7, which add up to 879
// again.
TEST(MinuteLayout, HeightsPerWindowKind) {
  struct Case {
    std::string name;
    std::int16_t kind;
    float p, n, a;
    bool aShown;
  } cases[] = {
      {"normal window", 0, 0.65f, 0.35f, 0, false},
      {"indicator window", 1, 0.5f, 0.2f, 0.3f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayoutInputs in = Wide();
    in.MinuteWindowKind = c.kind;
    ChartGeometry before;
    before.picK.Top = 0;
    before.Picscale.Top = 777;
    const ChartGeometry g = dyna_init(in, before);
    const float Hm = 900 - 1.5f * 14;
    EXPECT_FLOAT_EQ(g.DynaP.Top, 0);
    EXPECT_FLOAT_EQ(g.DynaP.Height, c.p * Hm);
    EXPECT_FLOAT_EQ(g.DynaN.Top, c.p * Hm);
    EXPECT_FLOAT_EQ(g.DynaN.Height, c.n * Hm);
    EXPECT_EQ(g.DynaA.Visible, c.aShown);
    // In the normal kind DynaA is hidden, so its place is not checked.
    if (c.aShown) {
      EXPECT_FLOAT_EQ(g.DynaA.Top, g.DynaN.Top + g.DynaN.Height);
      EXPECT_FLOAT_EQ(g.DynaA.Height, c.a * Hm);
    }
    EXPECT_FLOAT_EQ(g.Picscale.Top, 777);  // stays where the K-line layout put it
  }
}

TEST(MinuteLayout, StackHeightIsNotMadeWhole) {
  LayoutInputs in = Wide();
  in.Hs = 620;
  in.Metrics.tK = 13;  // Hm = 600.5
  // 600.5 * 0.65 = 390.325. The tolerance is far smaller than the 0.325 that separates this from
  // the K-line view's 390.
  EXPECT_NEAR(dyna_init(in, {}).DynaP.Height, 390.325, 1e-3);
}

TEST(MinuteLayout, QuotePanelWidthDoesNotDependOnScreenClassItsHeightDoes) {
  for (int sc : {1, 2}) {
    SCOPED_TRACE(sc);
    LayoutInputs in = Wide();
    in.ScreenClass = sc;
    const ChartGeometry g = dyna_init(in, {});
    // Twelve letters of aD22, not of aD: 20 * 12 = 240 for both screen classes.
    EXPECT_FLOAT_EQ(g.picD.Width, 20 * 12);
    EXPECT_FLOAT_EQ(g.picD.Height, static_cast<float>(16 * 19.8 * (sc < 2 ? 1.02 : 1.2) + 5));
    EXPECT_FLOAT_EQ(g.DynaP.Left, 30);
    EXPECT_FLOAT_EQ(g.DynaP.Width, 1280 - 240 - 30);
  }
}

TEST(MinuteLayout, WideViewSpansFromTheSideList) {
  LayoutInputs in = Wide();
  in.WideViewOn = 1;
  in.SideListOn = 1;
  const ChartGeometry g = dyna_init(in, {});
  EXPECT_FLOAT_EQ(g.DynaP.Left, 30 + 8 * 28);
  // The left is 254 and the right edge is the window's own, so no width is held back for the quote
  // panel.
  EXPECT_FLOAT_EQ(g.DynaP.Left + g.DynaP.Width, 1280);
}

}  // namespace
}  // namespace chart_layout_test
}  // namespace velmo::chart
