#include "chart/forms/chart_window_qt.h"

#include <QScrollBar>
#include <QTextEdit>

#include "chart/chart_window.h"
#include "minute/forms/minute_panes.h"

namespace velmo::chart {

ChartWindowHost::ChartWindowHost(ChartData data) : Kline(data), Minute(data), env_{data, Kline} {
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
  if (!f.picK->MouseUp) f.picK->MouseUp = [this](int button, int, double x, double) { Kline.PriceMouseUp(button, x); };
}

void ChartWindowHost::Show() {
  frmKline& w = Touch();
  w.show();
  w.raise();
  w.activateWindow();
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
