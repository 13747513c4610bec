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
#include "chart/kline_cursor.h"
#include "chart/kline_geometry.h"
#include "chart/kline_glyphs.h"
#include "chart/kline_live.h"
#include "chart/kline_side_list.h"
#include "platform/rounding.h"

namespace velmo {
namespace {

constexpr int kVkEscape = 27;
constexpr int kVkLeft = 37;
constexpr int kVkRight = 39;
constexpr int kSideListButton = 6;

struct LiveParts {
  explicit LiveParts(Wiring& wiring) : w(wiring) {}
  Wiring& w;
  std::int16_t SideListRows = 0;
  chart::SideListScroll scroll;
  chart::KlineCursorHooks cursorHooks;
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

  void Cursor(std::int16_t code) {
    w.withKlineView([&](chart::KlineWindow& v) { chart::MoveKlineCursor(v, w.klineCursor, cursorHooks, code); });
  }

  // The price pane's left release places the cursor on the bar under the
  // pointer.
  void PlaceCursor(double x) {
    w.withKlineView([&](chart::KlineWindow& v) {
      const chart::KlineViewState& s = v.View;
      const chart::VisibleRange r = s.VisibleRange;
      if (r.FirstBar > r.LastBar || !(s.BarPitch > 0.0f)) return;
      const double at = (x - s.BodyHalfWidth - 1.0) / s.BarPitch;
      if (!std::isfinite(at)) return;
      const int bar = std::clamp<int>(r.FirstBar + RoundHalfEven(at), r.FirstBar, r.LastBar);
      chart::EraseCursorLines(v, w.klineCursor);
      v.View.CursorBar = static_cast<std::int16_t>(bar);
      chart::MoveKlineCursor(v, w.klineCursor, cursorHooks, -1);
    });
  }

  void Attach(chart::frmKline& win) {
    if (attached == &win) return;
    attached = &win;
    QObject::connect(win.selVSc, &QScrollBar::valueChanged, &win, [this](int value) {
      w.ws.Quotes.ShownTop = value;
      WithSideList([](chart::SideList& l) { chart::PaintSideList(l); });
    });
    if (!win.picK->MouseUp) {
      win.picK->MouseUp = [this](int button, int, double x, double) {
        if (button == 1 && w.ws.Windows.MinuteChartFlag == 0) PlaceCursor(x);
      };
    }
  }

  bool KeyDown(int keyCode, int shift) {
    const store::WindowState& ws = w.ws.Windows;
    if (ws.MinuteChartFlag != 0 || w.ws.Chart.TextViewOn != 0 || shift != 0) return false;
    bool handled = false;
    w.withKlineView([&](chart::KlineWindow& v) {
      chart::KlineViewState& s = v.View;
      const chart::VisibleRange r = s.VisibleRange;
      if (keyCode == kVkLeft && s.CursorBar != r.FirstBar) {
        chart::MoveKlineCursor(v, w.klineCursor, cursorHooks, 0);
        handled = true;
      } else if (keyCode == kVkRight && s.CursorBar != r.LastBar) {
        chart::MoveKlineCursor(v, w.klineCursor, cursorHooks, 1);
        handled = true;
      } else if (keyCode == kVkEscape && s.CursorBar > 0) {
        chart::HideKlineCursor(v, w.klineCursor, cursorHooks);
        s.CursorBar = -1;
        handled = true;
      }
    });
    return handled;
  }

  // 带行情窗口: the side list on or off, the view laid out again.
  void ToggleSideList() {
    store::ChartState& c = w.ws.Chart;
    w.ws.ChartCommands.SetChecked("Kmenu_MoveP", false);
    c.SideListOn = c.SideListOn == 1 ? 0 : 1;
    w.ws.ChartCommands.SetChecked("KdayPraSel", c.SideListOn == 1);
    w.ws.ChartCommands.SetPressed(kSideListButton, c.SideListOn == 1);
    if (w.chartHost) w.chartHost->ShowChartMode(w.ws.Windows.MinuteChartFlag);
  }
};

void connectKlineLive(Wiring& w) {
  LiveParts& p = w.Keep(std::make_unique<LiveParts>(w));
  const chart::ChartSeams& seams = w.chartSeams;
  p.cursorHooks.ShowDayInfo = [&seams](std::int16_t bar) { seams.Overlays.ShowDayInfo(bar); };
  p.cursorHooks.HideDayInfo = [&seams] {
    if (seams.Overlays.DayInfoLoaded()) seams.Overlays.CloseDayInfo();
  };
  p.cursorHooks.DrawPanelTrack = [&seams] { seams.Trades.DrawPanelTrack(); };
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
  k.RefreshKline = [&w] {
    w.withKlineView([&w](chart::KlineWindow& v) { chart::RefreshKline(v, w.klineCursor); });
  };
  k.MoveKlineCursor = [&p](int code) { p.Cursor(ClampToI16(code)); };
  k.HideKlineCursor = [&w, &p] {
    w.withKlineView([&](chart::KlineWindow& v) { chart::HideKlineCursor(v, w.klineCursor, p.cursorHooks); });
  };
  k.ShowSideList = [&p] { p.WithSideList([](chart::SideList& l) { chart::ShowSideList(l); }); };
  k.PaintSideList = [&p] { p.WithSideList([](chart::SideList& l) { chart::PaintSideList(l); }); };
  k.SideListRows = [&p] { return int{p.SideListRows}; };
  k.UpdateSideListRow = [&p](int row) {
    p.WithSideList([row](chart::SideList& l) { chart::UpdateSideListRow(l, ClampToI16(row)); });
  };
  // A paint of the price or volume pane clears it: the cursor line comes
  // back with it.
  k.PaintPane = [&w, &p, before = k.PaintPane](int pane) {
    if (chart::frmKline* win = p.Window()) p.Attach(*win);
    w.klineCursor.Forget(pane == 1 ? 0 : 1);
    before(pane);
    w.withKlineView([&w](chart::KlineWindow& v) {
      const chart::VisibleRange r = v.View.VisibleRange;
      const int c = v.View.CursorBar;
      if (c > 0 && c >= r.FirstBar && c <= r.LastBar) chart::DrawCursorLines(v, w.klineCursor, c);
    });
  };
  w.klineWindow.DrawBottomGlyph = [&w](float x, std::int16_t bar, int kind) {
    w.withKlineView([&](chart::KlineWindow& v) { chart::DrawBottomGlyph(v, x, bar, kind); });
  };

  if (!w.chartHost) return;
  chart::FrmKlineHooks& f = w.chartHost->FormHooks;
  f.KeyDown = [&p, next = f.KeyDown](int keyCode, int shift) {
    if (!p.KeyDown(keyCode, shift)) next(keyCode, shift);
  };
  f.ButtonClick = [&p, next = f.ButtonClick](int button) {
    if (button == kSideListButton)
      p.ToggleSideList();
    else
      next(button);
  };
}

// After the K-line view's own step, whose seams it extends.
const bool registered = RegisterConnectStep({"kline_live", ConnectOrder::kNeighbours, connectKlineLive});

}  // namespace
}  // namespace velmo
