#pragma once
// Workstation: every process-wide table of the workstation, one object.  The
// program creates one at start; tests create their own of the parts they
// need.  Each subsystem keeps its state in its own struct here (one member
// each); procedures take the members they touch by reference.
#include "quotes/view_state.h"
#include "quotes/window_links.h"
#include "receive/key_index.h"
#include "receive/receive_state.h"
#include "receive/recv_day_merge.h"
#include "receive/startup.h"
#include "store/cond_catalog.h"
#include "store/ind_rule_table.h"
#include "store/indicator_table.h"
#include "store/market.h"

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
  // The start-up's own values and the start values of the windows not built
  // yet (chart window, minute chart, F10 text).
  receive::StartupState Startup;
  // Quote table window, and the variables it shares with the windows not
  // built yet (ActiveView, the chart window's flags, the wizard's state).
  quotes::ViewState Quotes;
  quotes::WindowLinks Links;
};

}  // namespace velmo
