// The day-information pop-up FrmInq with its day editor and CDP view, and
// the range-statistics pop-up FrmQy (analysis/forms/day_info_windows.h),
// bound to the chart: a bar selected on the K-line chart fills FrmInq beside
// the quote panel; a right drag over the price pane fills FrmQy near the
// bottom of the screen.  The chart's closers close them through the overlay
// seam.
#include <memory>

#include "analysis/forms/day_info_windows.h"
#include "app/wiring.h"
#include "chart/forms/chart_window_qt.h"
#include "chart/forms/frm_kline.h"
#include "chart/kline_cursor.h"
#include "chart/kline_view.h"
#include "platform/forms/picture_box.h"
#include "store/kline_loader.h"

namespace velmo {
namespace {

void connectDayInfo(Wiring& w) {
  if (w.chartHost == nullptr) return;
  chart::ChartWindowHost& host = *w.chartHost;
  chart::KlineView& kline = host.Kline;
  analysis::DayInfoHooks h;
  analysis::DayEditHooks& e = h.Edit;
  e.CursorBar = [&kline] { return kline.State.CursorBar; };
  e.SetCursorBar = [&kline](std::int16_t bar) { kline.State.CursorBar = bar; };
  e.LastVisibleBar = [&kline] { return kline.State.VisibleRange.LastBar; };
  e.SetLastVisibleBar = [&kline](std::int16_t bar) { kline.State.VisibleRange.LastBar = bar; };
  e.DrawKlineWindow = [&kline] { kline.Draw(); };
  e.dspMoveI = [&kline] {
    kline.With([&](chart::KlineWindow& v) { chart::DrawCursorLines(v, kline.Cursor, v.View.CursorBar); });
  };
  // The line a click drew goes as well as the keys' one.
  e.EraseCursorLine = [&kline] {
    kline.CursorHooks.ErasePointerLines();
    kline.With([&](chart::KlineWindow& v) { chart::EraseCursorLines(v, kline.Cursor); });
  };
  e.RerunSignals = [&k = w.kline] { store::RunSignalRules(k); };
  e.ReloadBars = [&w, &kline] {
    w.chartSeams.Store.LoadKline();
    kline.Draw();
  };
  h.FirstVisibleBar = [&kline] { return kline.State.VisibleRange.FirstBar; };
  h.DrawTitles = [&kline](int position) { kline.DrawTitles(position); };
  h.FocusChart = [&host] {
    if (chart::frmKline* k = host.Window()) k->activateWindow();
  };
  h.InqPlace = [&host] {
    chart::frmKline* k = host.Window();
    if (k == nullptr) return QPoint();
    return QPoint(k->picD->mapToGlobal(QPoint(0, 0)).x() + 4, k->picJ->mapToGlobal(QPoint(0, 0)).y() - 2);
  };
  h.QyLeft = [&host] {
    chart::frmKline* k = host.Window();
    return k == nullptr ? 0 : k->picD->mapToGlobal(QPoint(0, 0)).x() - 25;
  };
  analysis::DayInfoWindows& p = w.Keep(std::make_unique<analysis::DayInfoWindows>(
      analysis::DayInfoEnv{w.ws.Market, w.ws.Chart, w.ws.Windows, w.svc.root, w.svc.dialogs}, std::move(h)));

  chart::OverlaySeam& o = w.chartSeams.Overlays;
  o.DayInfoLoaded = [&p] { return p.DayInfoLoaded(); };
  o.CloseDayInfo = [&p] { p.CloseDayInfo(); };
  o.RegionStatsLoaded = [&p] { return p.RegionStatsLoaded(); };
  o.CloseRegionStats = [&p] { p.CloseRegionStats(); };
  o.ShowDayInfo = [&p](int bar) { p.ShowDayInfo(bar); };
  w.toolSeams.InqCaption = [&p] { p.Caption(); };
  w.drawing.ShowRegionStats = [&p](int first, int last) { p.ShowRegionStats(first, last); };
}

// After the chart window's step, which makes the window's host.
const bool registered = RegisterConnectStep({"day_info", ConnectOrder::kNeighbours, connectDayInfo});

}  // namespace
}  // namespace velmo
