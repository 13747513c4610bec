// The chart window's system menu, outside pickers, order-book menu and the
// indicator windows' chooser and pop-ups (chart/forms/chart_sys_menu.h), and
// the guard that turns chart commands away while a day job runs (open or
// close of day, the financial update, a selection run), so none of them
// re-enters the job from its progress pump.
#include <cstdio>
#include <memory>

#include "app/wiring.h"
#include "chart/forms/chart_sys_menu.h"
#include "chart/forms/chart_window_qt.h"

namespace velmo {
namespace {

void connectSysMenu(Wiring& w) {
  if (!w.chartHost || !w.dayEnv) return;
  chart::ChartSysMenu& menu = w.Keep(std::make_unique<chart::ChartSysMenu>(
      *w.chartHost, chart::ChartSysMenuParts{*w.dayEnv, w.svc.driver, {w.ws.RecvDay, w.ws.Receive.RecvDay},
                                             w.ws.Indicators, w.svc.root, w.ws.Quotes.OwnListNo,
                                             [&c = w.svc.clock] { return c.Today(); }}));
  menu.PickerLog() = [](std::string_view line) {
    std::fprintf(stderr, "velmo: %.*s\n", static_cast<int>(line.size()), line.data());
  };
  menu.Connect("sysmenu");
}

void connectDayJobGuard(Wiring& w) {
  if (w.chartHost) chart::RefuseWhileDayJob(*w.chartHost, "sysmenu");
}

const bool registered = RegisterConnectStep({"sysmenu", ConnectOrder::kNeighbours, connectSysMenu});
// Asked first of the chart's commands, keys and toolbar buttons.
const bool guarded = RegisterConnectStep({"sysmenu", 90, connectDayJobGuard});

}  // namespace
}  // namespace velmo
