// Panel analysis: the current security's panel day records (PakTable), the
// panel indicators YZQD and YYDS of the indicator windows, the panel analysis
// window FrmPak that the chart's 盘口 menu and button 19 open, and the panel
// tracker box PakPic that follows the chart's cursor while it is switched on.
#include <QPointer>
#include <memory>

#include "app/wiring.h"
#include "chart/forms/chart_window_qt.h"
#include "chart/forms/frm_kline.h"
#include "platform/palette.h"
#include "platform/twips.h"
#include "ticks/forms/frm_pak.h"
#include "ticks/pak_current.h"
#include "ticks/panel_indicators.h"
#include "ticks/panel_track.h"

namespace velmo {
namespace {

struct PakParts {
  explicit PakParts(Wiring& wiring) : w(wiring) {}
  ~PakParts() { delete frm.data(); }
  Wiring& w;
  // The table the indicators and the tracker share.
  ticks::PakTable pak;
  ticks::StrengthRankCache ranks;
  // The table of no security, for the panes the indicators only clear.
  const ticks::PakTable none;
  QPointer<ticks::FrmPak> frm;

  ticks::PakLiveDay Live() { return ticks::CurrentLiveDay(w.ws.Market, ranks); }
  void Load(ticks::PakTable& t) {
    const store::Market& m = w.ws.Market;
    ticks::LoadPak(w.svc.root, m.CurMarket, m.CurCode, Live(), t);
  }
  bool Current(const ticks::PakTable& t) const { return t.Holds(w.ws.Market.CurMarket, w.ws.Market.CurCode); }
  // The shared table, of the current security.
  const ticks::PakTable& Shared() {
    if (!Current(pak)) Load(pak);
    return pak;
  }
  ticks::PanelChart Chart() const { return {w.ws.Market.Settings.CurPeriod, w.ws.Market.CurMarket}; }

  std::int32_t BarDate(int bar) const {
    const store::BarSet& k = w.ws.Market.Kline;
    return bar >= 1 && bar <= k.BarCount && bar < static_cast<int>(k.Bars.size())
               ? k.Bars[static_cast<std::size_t>(bar)].Date
               : 0;
  }
  chart::VisibleRange Range() const {
    return w.chartHost ? w.chartHost->Kline.State.VisibleRange : chart::VisibleRange{};
  }

  void ShowPanelAnalysis(int mode);
  void DrawPanelTrack();
};

void PakParts::ShowPanelAnalysis(int mode) {
  if (!frm) {
    ticks::FrmPakEnv env;
    env.Current = [this](const ticks::PakTable& t) { return Current(t); };
    env.Load = [this](ticks::PakTable& t) { Load(t); };
    env.FirstBarDate = [this] { return BarDate(1); };
    env.FirstVisibleDate = [this] { return BarDate(Range().FirstBar); };
    env.LastVisibleDate = [this] { return BarDate(Range().LastBar); };
    frm = new ticks::FrmPak(std::move(env));
    frm->setAttribute(Qt::WA_DeleteOnClose);
  }
  frm->Open(mode);
}

void PakParts::DrawPanelTrack() {
  chart::frmKline* win = w.chartHost ? w.chartHost->Window() : nullptr;
  if (!win || !win->PakPic || !win->picD) return;
  store::Market& m = w.ws.Market;
  const int bar = w.chartHost->Kline.State.CursorBar;
  if (bar < 1) return;
  const std::int32_t day = BarDate(bar);
  if (!Current(pak)) Load(pak);
  else if (day == m.DataDate) ticks::RefreshTodayPak(pak, Live());

  PictureBox* box = win->PakPic;
  const QRect d = win->picD->geometry();
  box->resize(TwipsToPixels(1335), TwipsToPixels(2535));
  box->move(d.x() + d.width() - box->width() - 1, d.y() + 1);
  QtCanvas& c = box->canvas();
  if (c.BackColor() != QBColor(15)) c.SetBackColor(QBColor(15));
  win->SetVisible(chart::Control::PakPic, true);
  box->raise();

  const ticks::PanelTrackPicture pic = ticks::PanelTrackLines(pak, day);
  ticks::PrintPanelTrack(c, pic);
  box->update();
  chart::TradeSeam& t = w.chartSeams.Trades;
  if (pic.Found && pic.BigTradeCount >= ticks::kTrackBigTrades) t.ShowDayBigTrades(bar);
  else if (t.BigTradeListLoaded()) t.ClearBigTradeList();
}

void connectPak(Wiring& w) {
  PakParts& p = w.Keep(std::make_unique<PakParts>(w));
  // The painter has cleared the pane's lines; off the day chart or for an
  // index they stay cleared and no table is read.
  w.indicatorHooks.DrawPanelStrength = [&p](indicators::CalcContext& ctx) {
    const ticks::PanelChart chart = p.Chart();
    ticks::DrawPanelStrength(ctx, chart.Applies() ? p.Shared() : p.none, chart);
  };
  w.indicatorHooks.DrawPanelBigTrades = [&p](indicators::CalcContext& ctx) {
    const ticks::PanelChart chart = p.Chart();
    ticks::DrawPanelBigTrades(ctx, chart.Applies() ? p.Shared() : p.none, chart);
  };
  w.chartSeams.Trades.ShowPanelAnalysis = [&p](int mode) { p.ShowPanelAnalysis(mode); };
  w.chartSeams.Trades.DrawPanelTrack = [&p] { p.DrawPanelTrack(); };
}

const bool registered = RegisterConnectStep({"pak", ConnectOrder::kNeighbours, connectPak});

}  // namespace
}  // namespace velmo
