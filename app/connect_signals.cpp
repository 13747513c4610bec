// The signal rules of the classic analyses: the bar loader, 大底乾坤 and
// 风险预警 run them over the chart's bars into the workstation's signal
// arrays, and the K-line glyphs read those arrays; the risk warning of the
// menu item is drawn with the indicator engine's warning glyph.
#include <span>

#include "analysis/signals/signal_state.h"
#include "app/wiring.h"
#include "chart/forms/chart_window_qt.h"
#include "indicators/buy_sell_marks.h"
#include "indicators/pane_painter.h"

namespace velmo {
namespace {

void connectSignals(Wiring& w) {
  analysis::SignalState& s = w.ws.Signals;
  const store::BarSet& k = w.ws.Market.Kline;
  w.kline.CalcBottomSignalA = [&s, &k] { analysis::CalcBottomSignalA(s, k); };
  w.kline.CalcBottomSignalB = [&s, &k] { analysis::CalcBottomSignalB(s, k); };
  w.kline.CalcBottomSignalC = [&s, &k] { analysis::CalcBottomSignalC(s, k); };
  w.kline.CalcBottomSignalD = [&s, &k] { analysis::CalcBottomSignalD(s, k); };
  w.kline.CalcRiskWarning = [&s, &k] { analysis::CalcRiskWarning(s, k); };
  w.kline.CalcSignalRules = [&s, &k](bool bottom, bool risk) { analysis::CalcSignalRules(s, k, bottom, risk); };
  w.klineSignals.BottomSignals = [&s] { return std::span<const std::uint8_t>(s.BottomSignals); };
  w.klineSignals.RiskWarnings = [&s] { return std::span<const std::uint8_t>(s.RiskWarnings); };
  // Over the price pane of the window up, at the range of the last redraw.
  w.klineSignals.DrawArrowMark = [&w](std::int16_t position) {
    chart::frmKline* f = w.chartHost != nullptr ? w.chartHost->Window() : nullptr;
    if (f == nullptr || f->picK == nullptr) return;
    indicators::DrawArrowMark(f->picK->canvas(), indicators::ChartViewOf(w.ws.Market, w.klineView), position);
  };
}

// After the chart window's step, which makes the window's host.
const bool registered = RegisterConnectStep({"signals", ConnectOrder::kNeighbours, connectSignals});

}  // namespace
}  // namespace velmo
