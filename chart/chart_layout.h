#pragma once
// The chart window's two pane layouts as pure geometry: f_init (the K-line
// view) and dyna_init (the minute view) compute where every pane goes from
// the window's inner size, a few text measures and the layout switches.  The
// form applies the result to its controls (frmKline::ApplyLayout); nothing
// here draws or knows Qt.
//
// Units: the window's own place and size are twips; everything inside it is
// the window's pixels.  Pane sizes derived from fractions are Singles and are
// not made whole (the form rounds them, halves to even, only when it places
// its controls).
#include <array>
#include <cstdint>

namespace velmo::chart {

// One control's place in the window's pixels and whether it is shown.
struct PaneBox {
  float Left = 0, Top = 0, Width = 0, Height = 0;
  bool Visible = false;
  bool operator==(const PaneBox&) const = default;
};

// Every control the layouts place.  A step that cannot or need not set a
// value leaves what the box held, so the layouts take the current geometry
// and return it changed.
struct ChartGeometry {
  PaneBox selPic, selVSc;
  PaneBox picK, picN;
  std::array<PaneBox, 4> picA{};
  PaneBox Picscale, labtm;
  PaneBox picD, picJ;
  PaneBox DynaP, DynaN, DynaA;
  bool operator==(const ChartGeometry&) const = default;
};

// Text measures in pixels, each taken by the pane named in the font the
// layout gives it (the form measures them after setting the fonts).
struct LayoutMetrics {
  float aSel = 0;    // width of "A" in selPic (font TableFontName)
  float aD = 0;      // width of "A" in picD at TableFontName, TableFontSize
  float aD22 = 0;    // width of "A" in picD at font size 22 (minute view)
  float hD = 0;      // text height of "银帆" in picD
  float tK = 0;      // text height of "A" in picK (size 9, bold)
  float tJ = 0;      // text height of "A" in picJ
  bool operator==(const LayoutMetrics&) const = default;
};

struct LayoutInputs {
  // The window's inner width and height in pixels (its scale size).
  float W = 0, Hs = 0;
  float ToolbarWidth = 0;      // width of Toolb
  float ScrollBarWidth = 0;    // width of selVSc
  int ScreenClass = 2;         // 1 at most 800 pixels wide, 2 wider
  std::int16_t ToolbarOn = 1;
  std::int16_t WideViewOn = 0;
  std::uint8_t SideListOn = 0;
  std::int16_t IndicatorWindows = 0;  // -1 none, 0..3 one to four windows
  std::int16_t MinuteWindowKind = 0;  // 0 normal, 1 with DynaA
  LayoutMetrics Metrics;
};

// The height fractions of the K-line stack, price pane first, then the volume
// pane and the indicator windows; none for IndicatorWindows outside -1..3.
struct StackFractions {
  int Panes = 0;  // 2 + windows; 0 when IndicatorWindows is out of range
  std::array<double, 6> Fraction{};
};
StackFractions KlineStackFractions(int indicatorWindows);

// The K-line stack's height H (16-bit): Hs - 1.5 * tK, halves to even.
std::int16_t KlineStackHeight(float Hs, float tK);

// Step 1 of f_init: the window at the top left, as wide as the screen, as high
// as the screen less the status strip (twice its height when the task bar is
// shown, leaving room for it).  Twips.
struct WindowPlace {
  double Left = 0, Top = 0, Width = 0, Height = 0;
  bool operator==(const WindowPlace&) const = default;
};
WindowPlace ChartWindowPlace(double screenWidth, double screenHeight, double stripHeight, int hideTaskBar);

// f_init steps 3 to 10 (the fonts of step 2 are the form's; step 11 closes
// the pop-ups): side list, price pane width, quote and side panels, the
// stack of price, volume and indicator panes, the date-axis strip and the
// data window.  sidePanelRows keeps its value unless step 9 computes one.
struct KlineLayout {
  ChartGeometry Geometry;
  std::int16_t SidePanelRows = 0;
};
KlineLayout f_init(const LayoutInputs& in, const ChartGeometry& current, std::int16_t sidePanelRows);

// dyna_init steps 2 to 7: side list and panels as the K-line view places them
// (the quote panel twelve 22-point letters wide), the minute panes over the
// price pane's place, heights of Hs - 1.5 * tK (a Single, not made whole).
// Picscale keeps its top.
ChartGeometry dyna_init(const LayoutInputs& in, const ChartGeometry& current);

}  // namespace velmo::chart
