/*
 * Puts menu choices into the report state; a report item only stores settings, while a market item
 * also runs zhtjProc.
 */
#include "reports/report_menus.h"

namespace velmo::reports {

void ReportItem_Click(quotes::ViewState& v, ReportState& s, const ReportMenuItem& item) {
  v.ReportKind = item.Kind;
  if (item.Minutes > 0) s.ReportMinutes = item.Minutes;
}

void MarketItem_Click(ReportEnv& env, int market) {
  env.state.ReportMarket = market;
  zhtjProc(env);
}

}  // namespace velmo::reports
