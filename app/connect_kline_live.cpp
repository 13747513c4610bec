// The K-line view's live side bound to the workstation: the side quote list
// (chart/kline_side_list.h, the view's own) reads the quote window's current
// list, and the view takes Left, Right and Esc and the side-list button from
// the window's tables.  (The window's host binds the list's surface, scroll
// bar and the price pane's release.)
#include "app/wiring.h"
#include "chart/forms/chart_window_qt.h"
#include "chart/kline_view.h"

namespace velmo {
namespace {

void connectKlineLive(Wiring& w) {
  if (!w.chartHost) return;
  chart::ChartWindowHost& host = *w.chartHost;
  chart::KlineView& view = host.Kline;
  view.SideList.List = &w.ws.Quotes;
  host.Keys.Add("kline", [&view](int keyCode, int shift) { return view.KeyDown(keyCode, shift); });
  host.Buttons.Add("kline", [&host](int button) { return host.SideListButton(button); });
}

// After the K-line view's own step.
const bool registered = RegisterConnectStep({"kline_live", ConnectOrder::kNeighbours, connectKlineLive});

}  // namespace
}  // namespace velmo
