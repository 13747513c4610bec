// Panel analysis: the current security's panel day records (PakTable), the
// panel indicators YZQD and YYDS of the indicator windows, the panel analysis
// window FrmPak that the chart's 盘口 menu and button 19 open, and the panel
// tracker box PakPic that follows the chart's cursor while it is switched on.
#include <QPointer>
#include <memory>

#include "app/wiring.h"
#include "chart/forms/chart_window_qt.h"
#include "chart/forms/frm_kline.h"
#include "ticks/forms/frm_pak.h"
#include "ticks/forms/panel_track_box.h"
#include "ticks/pak_session.h"

namespace velmo {
namespace {

// One session serves the indicator panes, the analysis window and the tracker box, so all three
// work from the same panel records. The hooks set in connectPak and the window's callbacks point
// back into this object, so it must not move or go before them.
struct PakParts {
  explicit PakParts(Wiring& wiring) : w(wiring), session(wiring.ws.Market, wiring.svc.root) {}
  // The window's callbacks use the session and this object, so it is deleted before the members
  // go. If it was closed earlier, the QPointer is null and the delete does nothing.
  ~PakParts() { delete frm.data(); }
  Wiring& w;
  ticks::PakSession session;
  QPointer<ticks::FrmPak> frm;

  chart::VisibleRange Range() const {
    return w.chartHost ? w.chartHost->Kline.State.VisibleRange : chart::VisibleRange{};
  }

  void ShowPanelAnalysis(int mode);
  void DrawPanelTrack();
};

void PakParts::ShowPanelAnalysis(int mode) {
  // Closing deletes the window and clears frm, so the next opening builds a new one; while it is
  // open, a further call only passes it the new mode.
  if (!frm) {
    ticks::FrmPakEnv env;
    env.Current = [this](const ticks::PakTable& t) { return session.Current(t); };
    env.Load = [this](ticks::PakTable& t) { session.Load(t); };
    env.FirstBarDate = [this] { return session.BarDate(1); };
    // The range is read at each call, so the dates follow a chart scrolled after the window was
    // made.
    env.FirstVisibleDate = [this] { return session.BarDate(Range().FirstBar); };
    env.LastVisibleDate = [this] { return session.BarDate(Range().LastBar); };
    frm = new ticks::FrmPak(std::move(env));
    frm->setAttribute(Qt::WA_DeleteOnClose);
  }
  frm->Open(mode);
}

void PakParts::DrawPanelTrack() {
  chart::frmKline* win = w.chartHost ? w.chartHost->Window() : nullptr;
  // A non-null win also proves that chartHost is set, which the Track call below relies on.
  if (!win || !win->PakPic || !win->picD) return;
  chart::TradeSeam& t = w.chartSeams.Trades;
  ticks::PanelTrackSteps steps;
  steps.Show = [win](const ticks::PanelTrackPicture& pic) {
    PictureBox* box = win->PakPic;
    ticks::PlacePanelTrackBox(*box, win->picD->geometry(), pic);
    win->SetVisible(chart::Control::PakPic, true);
    box->raise();
    ticks::PrintPanelTrack(box->canvas(), pic);
    box->update();
  };
  // The seam's entries are looked up when a step runs, so ones bound after this connect step still
  // count.
  steps.ShowDayBigTrades = [&t](int bar) { t.ShowDayBigTrades(bar); };
  steps.BigTradeListLoaded = [&t] { return t.BigTradeListLoaded(); };
  steps.ClearBigTradeList = [&t] { t.ClearBigTradeList(); };
  session.Track(w.chartHost->Kline.State.CursorBar, steps);
}

void connectPak(Wiring& w) {
  PakParts& p = w.Keep(std::make_unique<PakParts>(w));
  w.indicatorHooks.DrawPanelStrength = [&p](indicators::CalcContext& ctx) { p.session.DrawStrength(ctx); };
  w.indicatorHooks.DrawPanelBigTrades = [&p](indicators::CalcContext& ctx) { p.session.DrawBigTrades(ctx); };
  w.chartSeams.Trades.ShowPanelAnalysis = [&p](int mode) { p.ShowPanelAnalysis(mode); };
  w.chartSeams.Trades.DrawPanelTrack = [&p] { p.DrawPanelTrack(); };
}

// connectPak doesn't touch the chart host, which is looked up at each call, so its place among the
// steps of this order doesn't matter to it.
const bool registered = RegisterConnectStep({"pak", ConnectOrder::kNeighbours, connectPak});

}  // namespace
}  // namespace velmo
