#include "chart/forms/chart_window_qt.h"

#include <string>
#include <utility>

#include <QScrollBar>
#include <QTextEdit>

#include "chart/chart_window.h"
#include "minute/forms/minute_panes.h"
#include "platform/forms/type_ahead.h"

namespace velmo::chart {

ChartWindowHost::ChartWindowHost(ChartData data)
    : Kline(data), Minute(data), Pointer(data, Kline, Minute), env_{data, Kline} {
  Kline.Surfaces = [this](KlineSurfaces& s) {
    frmKline* f = window_.data();
    if (f == nullptr) return false;
    s.Panes = KlinePanes{&f->picK->canvas(), &f->picN->canvas(), &f->Picscale->canvas()};
    for (std::size_t i = 0; i < s.picA.size(); ++i) s.picA[i] = &f->picA[i]->canvas();
    return true;
  };
  SideListView& side = Kline.SideList;
  side.Surface = [this]() -> Canvas* { return window_ ? &window_->selPic->canvas() : nullptr; };
  side.Scroll.SetVisible = [this](bool shown) {
    if (window_) window_->SetVisible(Control::selVSc, shown);
  };
  side.Scroll.Set = [this](int max, int value, int largeStep) {
    if (!window_) return;
    window_->selVSc->setRange(0, max);
    window_->selVSc->setPageStep(largeStep);
    window_->selVSc->setValue(value);
  };
  // The redraw's steps on the window's own controls.
  KlineWindowHooks& h = Kline.Hooks;
  auto visible = [this](Control c, bool shown) {
    if (window_) window_->SetVisible(c, shown);
  };
  h.ShowPicOX = [visible] { visible(Control::PicOX, true); };
  h.HidePanelTracker = [visible] { visible(Control::PakPic, false); };
  h.HideDataWindow = [visible] { visible(Control::labtm, false); };
  h.ClearF10Text = [this, visible] {
    if (window_) window_->F10Txt->clear();
    visible(Control::F10Txt, false);
  };
  h.SetCaption = [this](const std::string& caption) {
    if (window_) window_->SetCaption(caption);
  };
  ConnectMinute();
  ConnectPointer();
}

void ChartWindowHost::ConnectPointer() {
  Pointer.Surfaces = [this](PointerSurfaces& s) {
    frmKline* f = window_.data();
    if (f == nullptr) return false;
    s.picK = &f->picK->canvas();
    s.picN = &f->picN->canvas();
    for (std::size_t i = 0; i < s.picA.size(); ++i) s.picA[i] = &f->picA[i]->canvas();
    s.DynaP = &f->DynaP->canvas();
    return true;
  };
  // The data window at the pane's left + x, in the row the layout gave it,
  // 1575 twips wide.
  Pointer.ShowDataWindow = [this](PointerPane pane, double x, const std::string& text) {
    constexpr int kDataWindowWidth = 105;
    frmKline* f = window_.data();
    if (!f || !f->labtm) return;
    QWidget* at = pane == PointerPane::Price ? static_cast<QWidget*>(f->picK) : f->DynaP;
    if (!at) return;
    f->labtm->setGeometry(at->x() + static_cast<int>(x), f->labtm->y(), kDataWindowWidth, f->labtm->height());
    f->labtm->show();
    f->labtm->raise();
    Canvas& c = f->labtm->canvas();
    c.Cls();
    c.SetCurrentX(0);
    c.SetCurrentY(0);
    c.Print(text);
  };
  Pointer.ShowMarks = [this] {
    if (window_) window_->ShowCommandState(env_.commands());
  };
  // The K-line redraw's steps: the kept drawings (an overlay row), nothing
  // for a cross-hair (the price pane shows none), and the panes' record of
  // XOR figures after the panes.
  Kline.Overlays.Add(OverlayRow(kOverlayKeptLines, [this](const OverlayFrame& f) {
    Pointer.DrawKeptLines(KlineLinesView{f.View, f.Bars, f.View.DrawPeriod, f.Panes.picK});
  }));
  Kline.Hooks.LostMousemove = [] {};
  Kline.Hooks.AfterRedraw = [this] { Pointer.ShowCursorLines(); };
  Minute.Hooks.DrawAngleFan = [this] { Pointer.DrawAngleFan(); };
}

void ChartWindowHost::ConnectMinute() {
  Minute.Surfaces = [this](minute::MinutePanes& p) {
    frmKline* f = window_.data();
    if (f == nullptr) return false;
    p = minute::MinutePanesOf({f->DynaP, f->DynaN, f->DynaA, f->Picscale, f->gPic});
    return true;
  };
  Minute.PanelSurfaces = [this](MinutePanelSurfaces& s, bool side) {
    frmKline* f = window_.data();
    if (f == nullptr) return false;
    if (side && f->picJ) {
      s.picJ = &f->picJ->canvas();
      s.SideChartBottom = f->Picscale ? f->Picscale->y() - f->picJ->y() : f->picJ->height();
    } else if (!side && f->picD) {
      s.picD = &f->picD->canvas();
      s.picK = f->picK ? &f->picK->canvas() : nullptr;
    }
    return true;
  };
  minute::MinuteHooks& h = Minute.Hooks;
  h.HideChartBoxes = [this] {
    if (!window_) return;
    window_->SetVisible(Control::labtm, false);
    window_->SetVisible(Control::PakPic, false);
  };
  h.SetCaption = [this](std::string_view text) {
    if (window_) window_->SetCaption(text);
  };
  // The tip box lies over the top left corner of the side panel.
  h.OpenTipBox = [this](double width, double height) {
    frmKline* f = window_.data();
    if (!f || !f->gPic || !f->picJ) return;
    f->gPic->setGeometry(f->picJ->x(), f->picJ->y(), static_cast<int>(width), static_cast<int>(height));
    (void)f->gPic->canvas();  // the surface takes the box's new size
    f->gPic->raise();
    f->gPic->show();
  };
  h.HideTipBox = [this] {
    if (window_ && window_->gPic) window_->gPic->hide();
  };
}

ChartWindowHost::~ChartWindowHost() { delete window_.data(); }

frmKline& ChartWindowHost::Touch() {
  if (!window_) {
    window_ = new frmKline(env_);
    window_->Commands = &Commands;
    FrmKlineHooks hooks = FormHooks;
    hooks.Closed = [this, user = FormHooks.Closed] {
      if (window_) window_->deleteLater();
      window_.clear();
      // A closed window's panes go with it; so do the records of its figures.
      Pointer.Forget();
      user();
    };
    hooks.KeyDown = [this, rest = FormHooks.KeyDown](int keyCode, int shift) {
      if (!Keys.Run(keyCode, shift)) rest(keyCode, shift);
    };
    hooks.ButtonClick = [this, rest = FormHooks.ButtonClick](int button) {
      if (!Buttons.Run(button)) rest(button);
    };
    hooks.FrameChanged = [this] { ShowChartMode(env_.windows.MinuteChartFlag); };
    window_->Hooks = hooks;
    Attach(*window_);
    window_->Form_Load();
    // A left-button release on a minute pane puts the cursor there (DynaP's
    // pointer is the drawing tools', which place the cursor with no tool).
    for (PictureBox* box : {window_->DynaN, window_->DynaA}) {
      if (box) box->MouseUp = [this](int button, int, double x, double) { Minute.MouseUp(button, x); };
    }
    Created(*window_);
  }
  return *window_;
}

void ChartWindowHost::Attach(frmKline& f) {
  QObject::connect(f.selVSc, &QScrollBar::valueChanged, &f, [this](int value) { Kline.SideList.Scrolled(value); });
  // Records of an earlier window's figures are dropped with it.
  Pointer.Forget();
  const auto on = [this](PointerPane pane, MouseStep step) {
    return [this, pane, step](int b, int s, double x, double y) { Pointer.Mouse(pane, step, b, s, x, y); };
  };
  for (auto [box, pane] : {std::pair{f.picK, PointerPane::Price}, std::pair{f.DynaP, PointerPane::Minute}}) {
    box->MouseDown = on(pane, MouseStep::Down);
    box->MouseMove = on(pane, MouseStep::Move);
    box->MouseUp = on(pane, MouseStep::Up);
  }
}

void ChartWindowHost::Show() {
  // Opened by a key (Enter on a row, the wizard's choice): what is typed on
  // before the window manager has given it the focus is the chart's too.
  ShowInFront(Touch());
}

void ChartWindowHost::frmClose() {
  if (window_) window_->close();
}

void ChartWindowHost::ShowChartMode(int flag) {
  frmKline& w = Touch();
  chart::ShowChartMode(env_, w, flag);
}

bool ChartWindowHost::SideListButton(int button) {
  if (!Kline.SideListButton(button)) return false;
  ShowChartMode(env_.windows.MinuteChartFlag);
  return true;
}

void ChartWindowHost::ConnectHooks(quotes::ChartHooks& hooks) {
  hooks.Show = [this] { Show(); };
  hooks.Close = [this] { frmClose(); };
  hooks.ShowChartMode = [this](int flag) { ShowChartMode(flag); };
  hooks.DrawKlineWindow = [this] { Kline.Draw(); };
  // The wizard's indicator entry has put the id into PaneIndicator slot
  // window + 1; it is read back through the one check.
  hooks.DrawIndicator = [this](int window, int) {
    if (window < 0 || window > 3) return;
    env_.seams.Indicators.DrawIndicator(window, PaneIndicatorId(env_, window + 1));
  };
  hooks.CloseDayInfo = [this] { env_.seams.Overlays.CloseDayInfo(); };
}

}  // namespace velmo::chart
