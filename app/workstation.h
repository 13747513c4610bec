#pragma once
// Workstation: every process-wide table of the workstation, one object.  The
// program creates one at start; tests create their own of the parts they
// need.  Each subsystem keeps its state in its own struct here (one member
// each); procedures take the members they touch by reference.
#include "analysis/classic/hexagram_table.h"
#include "analysis/signals/signal_state.h"
#include "chart/chart_menu.h"
#include "formula/formula_state.h"
#include "quotes/view_state.h"
#include "receive/key_index.h"
#include "receive/receive_state.h"
#include "receive/recv_day_merge.h"
#include "receive/startup.h"
#include "reports/report_engine.h"
#include "selection/sel_combined.h"
#include "selection/sel_dialog.h"
#include "store/chart_state.h"
#include "store/cond_catalog.h"
#include "store/ind_rule_table.h"
#include "store/indicator_table.h"
#include "store/market.h"
#include "store/window_state.h"

namespace velmo {

struct Workstation {
  // Market data store: the quote table and everything hung from it, the
  // settings, the bars.
  store::Market Market;
  // Indicator definitions, indication rules and the condition catalogue
  // (\Velmo.PRA, \Velmo.IND, \Velmo.SEL).
  store::IndicatorTable Indicators;
  store::IndRuleTable IndRules;
  store::CondCatalog Conditions;
  // Receiving: the receive loop's state, the keyboard list and the day-line
  // merge buffer of the received day lines.
  receive::ReceiveState Receive;
  receive::KeyboardList Keys;
  receive::RecvDayBuffer RecvDay;
  // The start-up's own values and the start values of the minute chart and
  // the F10 text.
  receive::StartupState Startup;
  // Quote table window.
  quotes::ViewState Quotes;
  // The report menus' market and span.
  reports::ReportState Reports;
  // The variables the windows share (ActiveView, the chart window's flags,
  // the wizard's state), and the chart window's own state.
  store::WindowState Windows;
  store::ChartState Chart;
  // The chart window's menu marks and toolbar buttons; they outlive the
  // window as its state does (the full redraw reads the marks of the
  // overlays that keep no switch).
  chart::ChartCommandState ChartCommands;
  // Formula language: the function catalogue and the tables of a formula run.
  formula::FormulaState Formula;
  // Overlays and classic analyses: the signal arrays behind the day chart's
  // bottom-signal and risk-warning glyphs.
  analysis::SignalState Signals;
  // The hexagram table (\vmyjfb.cfg), read once at start-up.
  analysis::HexagramTable Hexagrams;
  // Selection dialog: the chosen conditions and what else outlives a closing.
  selection::SelDialogState Selection;
  // The combined range selection's bounds, kept until the program ends.
  selection::SxBounds SxBounds;
};

}  // namespace velmo
