#pragma once
// The classic-analysis panels over the K-line panes: PicOX (point-and-figure,
// counter-clockwise and price-volume accumulation charts, with their input
// rows) and FrmeRoll (spiral-forecast list, hexagram panel).  The openers
// place a panel, switch its chart on and the others off, and hand the
// painters of the analyses what they draw from; the rows' events edit the
// values.  A typed value out of range changes nothing and keeps the old one.
#include "chart/chart_tools.h"

namespace velmo::chart {

// Where PicOX goes for the point-and-figure and counter-clockwise charts:
// left and width of the volume pane, 21 text lines high (font size 11),
// bottom level with the side panel's; a top that falls inside the volume
// pane moves to just above it, and the panel then reaches down to the date
// axis.  BorderHeight is the height before that move (the white border's).
struct OXPanelPlace {
  PaneBox Box;
  float BorderHeight = 0.0f;
};
OXPanelPlace PlaceOXPanel(const ChartGeometry& g, float lineHeight11);
// The price-volume accumulation chart: 24 text lines (font size 8) standing
// on the date axis.
PaneBox PlaceVolAccumPanel(const ChartGeometry& g, float lineHeight8);
// FrmeRoll: its top just above the volume pane, centred over it.
PaneBox PlaceRollFrame(const ChartGeometry& g, const PaneBox& frame);

// DrawOXChart as the chart calls it: a base of 0 becomes RangeLow, then a
// box of 0 becomes the box that lets the prices from the base up to
// RangeHigh fill the panel's band (so the scale spans the prices drawn;
// base / 100 when the panel or the range gives none) and a reversal of 0 becomes 2, each written
// back and kept; the three boxes show the values in use (TxtTg "0", TxtGz
// "###.###", TxtJz "####.##"), which counts as typing into them; the chart is
// painted only when box and base are both above 0.
void DrawOXChart(const ToolsEnv& t, ChartForm& f, ToolsForm& tf, float& base, float& box, std::int16_t& reversal);

// The openers (menu and toolbar twins run the same steps).
void Kmenu_OXpic_Click(const ToolsEnv& t, ChartForm& f, ToolsForm& tf);
void Kmenu_NClock_Click(const ToolsEnv& t, ChartForm& f, ToolsForm& tf);
void F71Line_Click(const ToolsEnv& t, ChartForm& f, ToolsForm& tf);
// The accumulation table's panel placed and shown as F71Line places it (the
// date axis and the other charts' rows hidden), with the focus in it: the
// item's first steps, and the full redraw's when the table is on but its
// panel hidden (a chart window opened again, the way back from the minute
// chart), so the table always stands whole where the item puts it.
void ShowVolAccumPanel(ChartForm& f, ToolsForm& tf);
// Its placing alone, for a redraw while it shows (the panes laid out anew).
void PlaceVolAccumTable(ChartForm& f, ToolsForm& tf);
void Kmenu_Roll_Click(const ToolsEnv& t, ChartForm& f, ToolsForm& tf);
void Kmenu_yffb_Click(const ToolsEnv& t, ChartForm& f, ToolsForm& tf);
// Toolbar button 12, its new pressed state given: pressed opens the panel
// (not again while it is on), released closes it.
void HexagramButton(const ToolsEnv& t, ChartForm& f, ToolsForm& tf, bool pressed);

// The rows' events.
void CmdOX_Click(const ToolsEnv& t, ChartForm& f);
void TxtCk_Change(const ToolsEnv& t, ToolsForm& tf);
void TxtCk_Enter(const ToolsEnv& t, ToolsForm& tf);
void CmdCk_Click(const ToolsEnv& t, ToolsForm& tf);
void OXRow_Change(const ToolsEnv& t);  // TxtGz, TxtTg or TxtJz changed
void CmdGz_Click(const ToolsEnv& t, ChartForm& f, ToolsForm& tf);
void OXUpDown_Change(const ToolsEnv& t, ChartForm& f, ToolsForm& tf, std::int16_t value);
void CmdRoll_Click(ChartForm& f);
void CmdFB_Click(const ToolsEnv& t, ChartForm& f);

// The full redraw's repeat of an open point-and-figure chart: base and box
// taken anew from the visible range, the reversal kept.
void RedrawOXChart(const ToolsEnv& t, ChartForm& f, ToolsForm& tf);

}  // namespace velmo::chart
