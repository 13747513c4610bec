// The market reports: the report builder behind the keyboard's report pages,
// and the report menus on the quote window's menu bar with the market pop-up
// of its 打开 menu.
#include <QMenu>
#include <QMenuBar>
#include <memory>

#include "app/wiring.h"
#include "quotes/forms/frm_hq.h"
#include "reports/forms/report_menus_qt.h"
#include "reports/report_engine.h"

namespace velmo {

namespace {

struct ReportParts {
  reports::ReportEnv env;
};

void connectReports(Wiring& w) {
  if (!w.hq) return;
  quotes::FrmHq& hq = *w.hq;
  ReportParts& p = w.Keep(std::make_unique<ReportParts>(ReportParts{
      reports::ReportEnv{w.ws.Quotes, w.ws.Market, w.ws.Reports, hq.ViewHooks, w.combinedPages}}));
  w.reports.zhbd = [&p](int id) { reports::zhbd(p.env, id); };
  // Between 格式 and 统计; the market pop-up is the hidden submenu of 打开.
  auto* menus = new reports::ReportMenusQt(hq.menuBar(), hq.MhqCoun->menuAction(),
                                           hq.Mhq_Open->findChild<QMenu*>("MhqStock"), *hq.Menus, p.env);
  menus->AddCommands(hq.Commands, "reports");
}

const bool registered = RegisterConnectStep({"reports", ConnectOrder::kNeighbours, connectReports});

}  // namespace
}  // namespace velmo
