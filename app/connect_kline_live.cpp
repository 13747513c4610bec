// The K-line view's live side bound to the window: the side quote list on
// selPic with its scroll bar and live rows, and the commands that reach the
// chart's K-line view (chart/kline_view.h) from the window's controls: Left,
// Right and Esc, a left release on the price pane, the side-list button.
// (The live refresh, the cursor and the bottom-signal glyphs are the view's
// own.)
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
  k.ShowSideList = [&p] { p.WithSideList([](chart::SideList& l) { chart::ShowSideList(l); }); };
  k.PaintSideList = [&p] { p.WithSideList([](chart::SideList& l) { chart::PaintSideList(l); }); };
  k.SideListRows = [&p] { return int{p.SideListRows}; };
  k.UpdateSideListRow = [&p](int row) {
    p.WithSideList([row](chart::SideList& l) { chart::UpdateSideListRow(l, ClampToI16(row)); });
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
