// The trade windows (ticks/forms/trade_windows.h) bound to the chart: the
// detail window FrmMx that the chart's F1, F6 and F8 open and the receive
// loop refreshes while it is up; the big-trade detail window FrmJsb
// (当日大手笔明细, toolbar button 9); and the day's big-trade list FrmEnd
// that the chart's End key opens for the selected bar's day.
#include <memory>

#include "app/wiring.h"
#include "chart/forms/chart_window_qt.h"
#include "chart/forms/frm_kline.h"
#include "platform/forms/front_windows.h"
#include "ticks/forms/frm_mx.h"
#include "ticks/forms/trade_windows.h"

namespace velmo {
namespace {

void connectTradeWindows(Wiring& w) {
  ticks::TradeWindowHooks h;
  chart::ChartSeams& s = w.chartSeams;
  h.OpenKeyWizard = [&s](int key) { s.Quotes.OpenKeyWizard(key); };
  h.ShowTaskbarWindow = [&s] { s.Receive.ShowTaskbarWindow(); };
  h.HideTaskbarWindow = [&s] { s.Receive.HideTaskbarWindow(); };
  h.ShowStatusStrip = [&s](bool shown) { s.Receive.ShowStatusStrip(shown); };
  h.StripHeight = [&s] { return s.Receive.StripHeight(); };
  h.FocusChart = [&w] {
    if (chart::frmKline* k = w.chartHost ? w.chartHost->Window() : nullptr) k->activateWindow();
  };
  ticks::TradeWindows& p = w.Keep(std::make_unique<ticks::TradeWindows>(
      ticks::TradeWindowEnv{w.ws.Market, w.ws.Windows, w.ws.Chart, w.svc.root, w.svc.dialogs}, std::move(h)));
  w.front.Detail = &p;
  // FrmMx stands for the view it shows.
  if (w.frontWindows)
    w.frontWindows->Add([&p](const QWidget* win) { return win && win == p.Mx() ? p.ShownView() : 0; });
  chart::TradeSeam& t = s.Trades;
  t.ShowDetails = [&p](int view) { p.ShowDetails(view); };
  t.ShowBigTradeList = [&p](std::int32_t date) { p.ShowBigTradeList(date); };
  t.ShowDayBigTrades = [&p](int bar) { p.ShowDayBigTrades(bar); };
  t.BigTradeListLoaded = [&p] { return p.BigTradeListLoaded(); };
  t.CloseBigTradeList = [&p] { p.CloseBigTradeList(); };
  t.ClearBigTradeList = [&p] { p.ClearBigTradeList(); };
}

const bool registered = RegisterConnectStep({"trade_windows", ConnectOrder::kNeighbours, connectTradeWindows});

}  // namespace
}  // namespace velmo
