/*
 * Computes where the chart window's panes go, for the K-line view in f_init and the minute view in
 * dyna_init. Both copy the current geometry, change the copy and return it, so a box they do not
 * place keeps its old values. The side list comes first because it fixes the price pane's left;
 * the right column then fixes that pane's width, which the panes below and the date axis take
 * over. Heights are shares of the space left above the date axis.
 */
#include "chart/chart_layout.h"

#include <cmath>

#include "platform/rounding.h"

namespace velmo::chart {

namespace {

bool SmallScreen(const LayoutInputs& in) { return in.ScreenClass < 2; }
float ToolbarSpace(const LayoutInputs& in) { return in.ToolbarOn != 0 ? in.ToolbarWidth : 0.0f; }

// The side list at the left (after the toolbar) and the price pane's left.
void PlaceSideList(const LayoutInputs& in, ChartGeometry& g) {
  const float T = ToolbarSpace(in);
  if (in.SideListOn != 0) {
    PaneBox& s = g.selPic;
    s.Width = in.Metrics.aSel * (SmallScreen(in) ? 16.0f : 28.0f);
    s.Left = T;
    s.Top = 0;
    s.Height = in.Hs;
    // Counted from the side list's own left edge, so the toolbar's width is not added.
    g.selVSc.Left = s.Width - in.ScrollBarWidth;
    g.selVSc.Top = 0;
    g.selVSc.Height = s.Height;
    g.selVSc.Width = in.ScrollBarWidth;
    g.selVSc.Visible = true;
    s.Visible = true;
    g.picK.Left = s.Left + s.Width;
  } else {
    g.picK.Left = T;
    g.selPic.Visible = false;
  }
}

// The price pane's width and the column of the quote panel over the side
// panel at its right; quoteWidth is the quote panel's width before the test
// against the window's width.
void PlaceRightColumn(const LayoutInputs& in, ChartGeometry& g, float quoteWidth) {
  const float T = ToolbarSpace(in);
  // A hidden side list keeps its old width, so the switch decides here and not the width.
  const float S = in.SideListOn != 0 ? g.selPic.Width : 0.0f;
  if (in.WideViewOn != 0) {
    g.picD.Visible = false;
    g.picJ.Visible = false;
    g.picK.Width = in.W - S - T;
    return;
  }
  PaneBox& d = g.picD;
  PaneBox& j = g.picJ;
  d.Width = quoteWidth;
  // A window narrower than the quote panel gives the panel no width, and the price pane then gets
  // all that the toolbar and side list leave.
  if (in.W < d.Width) d.Width = 0;
  // When they are equal the price pane keeps its width.
  if (in.W > d.Width) g.picK.Width = in.W - d.Width - S - T;
  d.Left = g.picK.Left + g.picK.Width;
  d.Top = g.picK.Top;
  const double factor = SmallScreen(in) ? 1.02 : 1.2;
  // With hD 10 this is 242.6 on a large screen and 206.96 on a small one.
  d.Height = static_cast<float>(in.Metrics.hD * 19.8 * factor + 5);
  j.Left = d.Left;
  j.Top = d.Top + d.Height;
  // When the quote panel fills the height, the side panel keeps its former height.
  if (in.Hs > d.Height) j.Height = in.Hs - d.Height;
  j.Width = d.Width;
  d.Visible = true;
  j.Visible = true;
}

// The date-axis strip under the stack: its height, width and left.
void SizeDateAxis(const LayoutInputs& in, ChartGeometry& g) {
  g.Picscale.Height = in.Metrics.tK * 1.4f;
  g.Picscale.Width = g.picK.Width - 1;
  g.Picscale.Left = g.picK.Left;
}

}  // namespace

// The shares run from the top: price, volume, then the indicator windows. Each row adds up to 1,
// and indicatorWindows is the index of the last window, so -1 means none.
StackFractions KlineStackFractions(int indicatorWindows) {
  switch (indicatorWindows) {
    case -1: return {2, {0.65, 0.35}};
    case 0: return {3, {0.50, 0.20, 0.30}};
    case 1: return {4, {0.45, 0.15, 0.20, 0.20}};
    case 2: return {5, {0.34, 0.15, 0.17, 0.17, 0.17}};
    case 3: return {6, {0.30, 0.14, 0.14, 0.14, 0.14, 0.14}};
    default: return {};
  }
}

std::int16_t KlineStackHeight(float Hs, float tK) {
  // Room is kept for the date axis, which is 1.4 tK high. Halves go to the even number: 600 - 22.5
  // = 577.5 gives 578, and 599 - 22.5 = 576.5 gives 576.
  return RoundHalfEven16(static_cast<double>(Hs) - 1.5 * static_cast<double>(tK));
}

WindowPlace ChartWindowPlace(double screenWidth, double screenHeight, double stripHeight, int hideTaskBar) {
  const double height = hideTaskBar == 1 ? screenHeight - stripHeight : screenHeight - 2 * stripHeight;
  return {0, 0, screenWidth, height};
}

KlineLayout f_init(const LayoutInputs& in, const ChartGeometry& current, std::int16_t sidePanelRows) {
  KlineLayout out{current, sidePanelRows};
  ChartGeometry& g = out.Geometry;
  PlaceSideList(in, g);
  // Must be set before PlaceRightColumn, which takes the quote panel's top from it.
  g.picK.Top = 0;
  const double H = KlineStackHeight(in.Hs, in.Metrics.tK);
  PlaceRightColumn(in, g, in.Metrics.aD * (SmallScreen(in) ? 21.0f : 25.0f));

  g.picN.Left = g.picK.Left;
  g.picN.Width = g.picK.Width;
  SizeDateAxis(in, g);
  for (int i = 0; i < 4; ++i) {
    PaneBox& a = g.picA[static_cast<std::size_t>(i)];
    a.Left = g.picK.Left;
    a.Width = g.picK.Width;
    a.Visible = i <= in.IndicatorWindows;
  }

  // The stack: price pane, volume pane, then the indicator windows, without
  // gaps; the date-axis strip under the last of them.
  const StackFractions f = KlineStackFractions(in.IndicatorWindows);
  if (f.Panes > 0) {
    PaneBox* stack[6] = {&g.picK, &g.picN, &g.picA[0], &g.picA[1], &g.picA[2], &g.picA[3]};
    for (int k = 0; k < f.Panes; ++k) {
      PaneBox& p = *stack[k];
      p.Height = static_cast<float>(H * f.Fraction[static_cast<std::size_t>(k)]);
      // Each top rests on the pane above, so the panes are sized in stack order. With H 600 and
      // IndicatorWindows 1 the heights are 270, 90, 120, 120 and the tops 0, 270, 360, 480.
      if (k > 0) p.Top = stack[k - 1]->Top + stack[k - 1]->Height;
    }
    const PaneBox& last = *stack[f.Panes - 1];
    g.Picscale.Top = last.Top + last.Height;
  }

  // Guards the division; otherwise the row count passed in is kept. A height of 300 with tJ 14
  // gives 19 rows, and a result of exactly 0 becomes 10.
  if (in.Metrics.tJ > 0) {
    const std::int32_t rows = RoundHalfEven(static_cast<double>(g.picJ.Height) / in.Metrics.tJ - 2);
    out.SidePanelRows = ClampToI16(rows == 0 ? 10 : rows);
  }

  g.labtm.Top = g.Picscale.Top;
  g.labtm.Left = g.picK.Left;
  g.labtm.Height = g.Picscale.Height - 1;
  g.labtm.Visible = false;
  return out;
}

ChartGeometry dyna_init(const LayoutInputs& in, const ChartGeometry& current) {
  ChartGeometry g = current;
  PlaceSideList(in, g);
  PlaceRightColumn(in, g, in.Metrics.aD22 * 12.0f);

  for (PaneBox* p : {&g.DynaP, &g.DynaN, &g.DynaA}) {
    p->Left = g.picK.Left;
    p->Width = g.picK.Width;
  }
  // Not rounded, unlike the K-line stack: Hs 600 and tK 20 give 570, split into 285, 114 and 171
  // with the third pane shown.
  const float Hm = in.Hs - 1.5f * in.Metrics.tK;
  g.DynaP.Top = g.picK.Top;
  if (in.MinuteWindowKind != 0) {
    g.DynaA.Visible = true;
    g.DynaP.Height = 0.5f * Hm;
    g.DynaN.Height = 0.2f * Hm;
    g.DynaA.Height = 0.3f * Hm;
  } else {
    g.DynaA.Visible = false;
    g.DynaP.Height = 0.65f * Hm;
    g.DynaN.Height = 0.35f * Hm;
  }
  g.DynaN.Top = g.DynaP.Top + g.DynaP.Height;
  if (in.MinuteWindowKind != 0) g.DynaA.Top = g.DynaN.Top + g.DynaN.Height;
  SizeDateAxis(in, g);
  return g;
}

}  // namespace velmo::chart
