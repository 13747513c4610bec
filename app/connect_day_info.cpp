// The day-information pop-up FrmInq with its day editor and CDP view, and
// the range-statistics pop-up FrmQy: a bar selected on the K-line chart
// fills FrmInq beside the quote panel; a right drag over the price pane
// fills FrmQy near the bottom of the screen.  The chart's closers close them
// through the overlay seam; closing FrmInq runs the editor's questions.
#include <memory>

#include <QPointer>

#include "analysis/day_info/day_editor.h"
#include "analysis/day_info/day_rows.h"
#include "analysis/forms/frm_inq.h"
#include "analysis/forms/frm_qy.h"
#include "app/wiring.h"
#include "chart/forms/chart_window_qt.h"
#include "chart/forms/frm_kline.h"
#include "chart/kline_cursor.h"
#include "chart/kline_view.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/screen.h"
#include "platform/gbk.h"

namespace velmo {
namespace {

struct DayInfoParts {
  explicit DayInfoParts(Wiring& wiring) : w(wiring) {}
  ~DayInfoParts() {
    delete inq.data();
    delete qy.data();
  }
  DayInfoParts(const DayInfoParts&) = delete;
  DayInfoParts& operator=(const DayInfoParts&) = delete;
  Wiring& w;
  analysis::DayEditSession session;
  analysis::DayEditHooks hooks;
  QPointer<analysis::FrmInq> inq;
  QPointer<analysis::FrmQy> qy;

  chart::frmKline* Chart() const { return w.chartHost ? w.chartHost->Window() : nullptr; }
  chart::KlineView& Kline() const { return w.chartHost->Kline; }
  analysis::DayEditEnv Env() { return {w.ws.Market, w.svc.root, w.svc.dialogs, hooks}; }
  bool InqLoaded() const { return inq && inq->isVisible(); }
  bool QyLoaded() const { return qy && qy->isVisible(); }

  std::string Name() const {
    const store::QuoteRec* r = w.ws.Market.QuoteTable.Row(w.ws.Market.CurIdx);
    if (r == nullptr) return {};
    return GbkToUtf8Lossy(std::string_view(r->Name.data(), r->Name.size()));
  }
  void FocusChart() const {
    if (chart::frmKline* k = Chart()) k->activateWindow();
  }

  void Caption() {
    if (inq) inq->inqCaption(analysis::InqTitle(Name(), w.ws.Chart.CdpOn == 1), w.ws.Chart.CdpOn == 1);
  }

  // The Load: beside the quote panel, at the side panel's top, in screen pixels.
  void LoadInq() {
    if (!inq) {
      inq = new analysis::FrmInq();
      inq->setAttribute(Qt::WA_DeleteOnClose, false);
      inq->Label1_DblClick = [this](int row) {
        if (!analysis::OpenDayEdit(session, w.ws.Market, row, Kline().State.CursorBar)) return;
        inq->OpenEdit(row);
      };
      inq->InTxt_Enter = [this](std::string text) {
        const analysis::DayEditResult r = analysis::EnterDayEdit(session, Env(), text);
        if (!inq) return;
        inq->ShowRows(r.Rows);
        if (r.Refused) return;
        inq->CloseEdit();
        FocusChart();
      };
      inq->InTxt_Escape = [this] {
        analysis::EscapeDayEdit(session);
        if (inq) inq->CloseEdit();
        FocusChart();
      };
      inq->Editing = [this] { return session.Editing == 1; };
      inq->FocusChart = [this] { FocusChart(); };
      inq->QueryUnload = [this] {
        analysis::CloseDayEdit(session, Env());
        w.ws.Windows.DayInfoShown = 0;
      };
    }
    int left = 0, top = 0;
    if (chart::frmKline* k = Chart()) {
      left = k->picD->mapToGlobal(QPoint(0, 0)).x() + 4;
      top = k->picJ->mapToGlobal(QPoint(0, 0)).y() - 2;
    }
    inq->CloseEdit();
    inq->Form_Load(left, top);
    Caption();
    inq->show();
    w.ws.Windows.DayInfoShown = 1;
    analysis::BeginDayEdit(session, w.ws.Market);
  }

  void ShowDayInfo(int bar) {
    if (!InqLoaded()) LoadInq();
    const store::Market& m = w.ws.Market;
    const store::BarSet& k = m.Kline;
    const store::BarRec* b =
        bar >= 1 && bar <= k.BarCount && static_cast<std::size_t>(bar) < k.Bars.size() ? &k.Bars[static_cast<std::size_t>(bar)] : nullptr;
    analysis::DayFigures figures;
    const store::QuoteRec* row = m.QuoteTable.Row(m.CurIdx);
    if (row != nullptr) figures = {row->FloatShares, row->Eps};
    inq->ShowRows(analysis::DayInfoRows(b, row ? &figures : nullptr, store::IsIndexMarket(m.CurMarket),
                                        w.ws.Chart.CdpOn == 1));
    Kline().DrawTitles(bar - Kline().State.VisibleRange.FirstBar + 1);
  }

  void CloseInq() {
    if (inq) inq->Unload();
    w.ws.Windows.DayInfoShown = 0;
  }

  void ShowRegionStats(int a, int b) {
    const store::BarSet& k = w.ws.Market.Kline;
    const chart::VisibleRange& r = Kline().State.VisibleRange;
    const auto span = analysis::RegionBars(a, b, r.FirstBar, r.LastBar, k.BarCount);
    if (!span) return;
    const store::QuoteRec* row = w.ws.Market.QuoteTable.Row(w.ws.Market.CurIdx);
    const std::int32_t floatShares = row ? row->FloatShares : 0;
    const auto rows = analysis::RegionStatsRows(k.Bars, k.BarCount, span->First, span->Last, floatShares);
    if (!QyLoaded()) {
      if (!qy) {
        qy = new analysis::FrmQy();
        qy->FocusChart = [this] { FocusChart(); };
        qy->Form_Unload = [] {};
      }
      int left = 0;
      if (chart::frmKline* f = Chart()) left = f->picD->mapToGlobal(QPoint(0, 0)).x() - 25;
      qy->Form_Load(left, ScreenSizePixels().height(), Name());
      qy->show();
    }
    if (w.ws.Windows.DayInfoShown == 1) CloseInq();
    qy->ShowRows(rows);
    qy->raise();
  }
};

void connectDayInfo(Wiring& w) {
  if (w.chartHost == nullptr) return;
  DayInfoParts& p = w.Keep(std::make_unique<DayInfoParts>(w));
  chart::KlineView& kline = w.chartHost->Kline;
  analysis::DayEditHooks& h = p.hooks;
  h.CursorBar = [&kline] { return kline.State.CursorBar; };
  h.SetCursorBar = [&kline](std::int16_t bar) { kline.State.CursorBar = bar; };
  h.LastVisibleBar = [&kline] { return kline.State.VisibleRange.LastBar; };
  h.SetLastVisibleBar = [&kline](std::int16_t bar) { kline.State.VisibleRange.LastBar = bar; };
  h.DrawKlineWindow = [&kline] { kline.Draw(); };
  h.dspMoveI = [&kline] {
    kline.With([&](chart::KlineWindow& v) { chart::DrawCursorLines(v, kline.Cursor, v.View.CursorBar); });
  };
  h.EraseCursorLine = [&kline] { kline.With([&](chart::KlineWindow& v) { chart::EraseCursorLines(v, kline.Cursor); }); };
  h.RerunSignals = [&w] {
    const store::KlineHooks& k = w.kline;
    const auto on = [](const std::function<int()>& s) { return s && s() == 1; };
    const auto run = [](const std::function<void()>& f) {
      if (f) f();
    };
    if (on(k.BottomSignalSwitch)) {
      run(k.CalcBottomSignalA);
      run(k.CalcBottomSignalB);
      run(k.CalcBottomSignalC);
      run(k.CalcBottomSignalD);
    }
    if (on(k.RiskWarningSwitch)) run(k.CalcRiskWarning);
  };

  chart::OverlaySeam& o = w.chartSeams.Overlays;
  o.DayInfoLoaded = [&p] { return p.InqLoaded(); };
  o.CloseDayInfo = [&p] { p.CloseInq(); };
  o.RegionStatsLoaded = [&p] { return p.QyLoaded(); };
  o.CloseRegionStats = [&p] {
    if (p.qy) p.qy->close();
  };
  o.ShowDayInfo = [&p](int bar) { p.ShowDayInfo(bar); };
  w.toolSeams.InqCaption = [&p] { p.Caption(); };
  w.drawing.ShowRegionStats = [&p](int first, int last) { p.ShowRegionStats(first, last); };
}

// After the chart window's step, which makes the window's host.
const bool registered = RegisterConnectStep({"day_info", ConnectOrder::kNeighbours, connectDayInfo});

}  // namespace
}  // namespace velmo
