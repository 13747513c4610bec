// The K-line view's live side: the received quote of the shown security
// merged into its last bar and the panes redrawn (the quote intake's
// RefreshKline through the chart's front view), the selected-bar cursor with
// its line kept in every pane, the bottom-signal glyphs of the bar painter,
// and the side quote list with its live rows.
//
// Besides the seams, the commands that reach the cursor and the side list
// from the window: Left, Right and Esc of the K-line view, a left release on
// the price pane, 带行情窗口 and its toolbar button, the side list's scroll bar.
#include <QScrollBar>
#include <memory>

#include "app/wiring.h"
#include "chart/chart_form.h"
#include "chart/forms/chart_window_qt.h"
#include "chart/forms/frm_kline.h"
#include "chart/kline_glyphs.h"
#include "chart/kline_side_list.h"
#include "chart/kline_view.h"
#include "platform/rounding.h"

namespace velmo {
namespace {

struct LiveParts {
  explicit LiveParts(Wiring& wiring) : w(wiring) {}
  Wiring& w;
  std::int16_t SideListRows = 0;
  chart::SideListScroll scroll;
  chart::frmKline* attached = nullptr;  // the window whose controls carry our handlers

  chart::frmKline* Window() const { return w.chartHost ? w.chartHost->Window() : nullptr; }

  template <class F>
  void WithSideList(F&& f) {
    chart::frmKline* win = Window();
    if (!win) return;
    Attach(*win);
    quotes::ViewState& q = w.ws.Quotes;
    store::Settings& s = w.ws.Market.Settings;
    chart::SideList l{win->selPic->canvas(), w.ws.Market.QuoteTable, q.ShownList, q.ShownTop, q.ShownCount,
                      w.ws.Receive.ScreenClass, s.TableFontName, static_cast<double>(s.TableFontSize),
                      SideListRows, scroll};
    f(l);
  }

  void Attach(chart::frmKline& win) {
    if (attached == &win) return;
    attached = &win;
    QObject::connect(win.selVSc, &QScrollBar::valueChanged, &win, [this](int value) {
      w.ws.Quotes.ShownTop = value;
      WithSideList([](chart::SideList& l) { chart::PaintSideList(l); });
    });
    if (!win.picK->MouseUp) {
      win.picK->MouseUp = [this](int button, int, double x, double) { w.chartHost->Kline.PriceMouseUp(button, x); };
    }
  }
};

void connectKlineLive(Wiring& w) {
  if (!w.chartHost) return;
  LiveParts& p = w.Keep(std::make_unique<LiveParts>(w));
  chart::KlineView& view = w.chartHost->Kline;
  p.scroll.SetVisible = [&p](bool shown) {
    if (chart::frmKline* win = p.Window()) win->SetVisible(chart::Control::selVSc, shown);
  };
  p.scroll.Set = [&p](int max, int value, int largeStep) {
    chart::frmKline* win = p.Window();
    if (!win) return;
    win->selVSc->setRange(0, max);
    win->selVSc->setPageStep(largeStep);
    win->selVSc->setValue(value);
  };

  chart::KlineSeam& k = w.chartSeams.Kline;
  k.RefreshKline = [&view] { view.Refresh(); };
  k.MoveKlineCursor = [&view](int code) { view.MoveCursor(code); };
  k.HideKlineCursor = [&view] { view.HideCursor(); };
  k.ShowSideList = [&p] { p.WithSideList([](chart::SideList& l) { chart::ShowSideList(l); }); };
  k.PaintSideList = [&p] { p.WithSideList([](chart::SideList& l) { chart::PaintSideList(l); }); };
  k.SideListRows = [&p] { return int{p.SideListRows}; };
  k.UpdateSideListRow = [&p](int row) {
    p.WithSideList([row](chart::SideList& l) { chart::UpdateSideListRow(l, ClampToI16(row)); });
  };
  view.Hooks.DrawBottomGlyph = [&view](float x, std::int16_t bar, int kind) {
    view.With([&](chart::KlineWindow& v) { chart::DrawBottomGlyph(v, x, bar, kind); });
  };

  chart::ChartWindowHost& host = *w.chartHost;
  chart::FrmKlineHooks& f = host.FormHooks;
  f.KeyDown = [&view, next = f.KeyDown](int keyCode, int shift) {
    if (!view.KeyDown(keyCode, shift)) next(keyCode, shift);
  };
  f.ButtonClick = [&w, &host, next = f.ButtonClick](int button) {
    if (!host.Kline.SideListButton(button)) return next(button);
    host.ShowChartMode(w.ws.Windows.MinuteChartFlag);
  };
}

// After the K-line view's own step, whose seams it extends.
const bool registered = RegisterConnectStep({"kline_live", ConnectOrder::kNeighbours, connectKlineLive});

}  // namespace
}  // namespace velmo
