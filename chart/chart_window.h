#pragma once
// The chart window's life cycle as logic over its form (chart/chart_form.h):
// the load, the two layouts applied to the panes, the chart-mode switch's
// pane steps, minimise and restore, the closing, and the rules for values
// read from the settings file.  The form's Qt handlers call these.
#include <cstdint>
#include <string_view>

#include "chart/chart_env.h"
#include "chart/chart_form.h"
#include "platform/version.h"

namespace velmo::chart {

inline constexpr std::string_view kChartCaption = VELMO_CAPTION_HEAD "技术分析]";

// --- Values read from the settings file or set by other windows ----------
// A chart field out of its range (a count below its least value, an id past
// the indicator table, a period outside the period table) takes its default,
// so nothing later indexes a table with it: IndicatorWindows -1..3 (else 0),
// CurPeriod 0..12 (else 0), PaneIndicator slots 0..4 within the table (else
// 0), VisibleBars at least 5 (else 96), AnalysisDays 0 or 10..1000 (else 0),
// SidePanelMode 0..4 (else 0), CurPane 0..4 (else 1), MinuteWindowKind 0/1
// (else 0).
void ValidateChartFields(const ChartEnv& e);

// The indicator id of PaneIndicator slot `slot` (0 the overlay, 1..4 the
// windows) when it names an entry 0..IndicatorLast of the table; -1 for an
// unknown id or slot (the pane then shows its frame only).
int PaneIndicatorId(const ChartData& e, int slot);

// --- Load ----------------------------------------------------------------
// The window's load, in its order: BarPitch and DrawPeriod reset (K-line
// view), ChartWindowUp 1, the caption, KeyWizardState 1, ChartInputActive
// 0, CurAvgLine and CurVolAvgLine 1, PakPic's font, F10Txt hidden and
// TextViewOn 0, the hidden panels, the panes' redraw mode, picJ's font,
// 逆向系统预测's mark, the toolbar and 工具栏's mark, the chart background, the
// minute panes hidden, every check mark, the indicator pop-up, ToolBarCheck
// and the K-line layout.  Reads no file.
void Form_Load(const ChartEnv& e, ChartForm& f);

// --- Layouts -------------------------------------------------------------
// f_init: the window placed and sized (frame at the top left, inside as the
// layout gives it), the pane fonts, then the layout applied to the panes,
// the data window's colours, and the day-information and big-trade pop-ups
// closed.
void f_init(const ChartEnv& e, ChartForm& f);
// dyna_init: the minute panes' fonts, then the minute layout applied.
void dyna_init(const ChartEnv& e, ChartForm& f);
// The inputs of both layouts as the form measures them now.
LayoutInputs MeasureLayoutInputs(const ChartEnv& e, const ChartForm& f);

// --- The chart-mode switch (pane steps) ----------------------------------
// -1 the minute view: the K-line panes hidden (PicOX too while the volume-
// accumulation chart is on), the minute panes shown, dyna_init, the minute
// line and the minute chart.  Otherwise the K-line view: picK and picN shown,
// the minute panes hidden, 平移画面's mark cleared while PanModeOn is 0,
// RightsFactor 1, the bars loaded, f_init, the full redraw.  In both the side
// list when SideListOn is 1.  Changes neither the flag, CurPeriod nor
// ActiveView.
void ShowChartMode(const ChartEnv& e, ChartForm& f, int flag);

// reKline: f_init, then the K-line full redraw.
void reKline(const ChartEnv& e, ChartForm& f);

// The Paint of a pane: the price pane's first paint after an opening from
// the quote table (ChartPainted 0) runs the chart-mode switch and marks the
// chart painted; later ones repaint it from the data, as the volume pane's
// do.  An indicator window paints its indicator (an unknown id: the frame
// only) with CurPane set to it meanwhile.  The minute price pane draws the
// minute chart and marks the chart painted; the quote and side panels and
// the side list paint theirs.
void Pane_Paint(const ChartEnv& e, ChartForm& f, Control pane);

// --- Resize, closing -----------------------------------------------------
// Minimised: ChartWindowUp 0, the task bar back, the strip hidden, the quote
// window hidden when it is up.  Back from minimised (ChartWindowUp 0):
// ChartWindowUp 1, the task bar hidden, the quote window shown when up, the
// strip shown.  Otherwise the current view laid out and drawn again, only
// once a pane has painted (ChartPainted 1).
void Form_Resize(const ChartEnv& e, ChartForm& f, bool minimised);

// Before closing, whatever the reason (never cancels): the range-statistics
// and day-information pop-ups and the big-trade list closed.
void Form_QueryUnload(const ChartEnv& e);

// The closing: ActiveView 1; after typing in a chart input box the
// classic-analysis panel hidden with its three charts off and the date axis
// shown; the pop-ups closed again; the quote table redrawn.  The chart state
// is kept for the next opening.
void Form_Unload(const ChartEnv& e, ChartForm& f);

// --- Keys ----------------------------------------------------------------
// While one of the chart's input boxes has the focus, every key but Esc is
// the box's: the window's own key handling does not see it (so "." and "-"
// are typed, not taken as commands).
bool KeyGoesToInputBox(bool inputBoxHasFocus, int keyCode);

}  // namespace velmo::chart
