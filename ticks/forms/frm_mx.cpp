/*
 * Wraps a TradeDetail object in a window: keys, scrolling, resizing and closing go to the logic,
 * and its paging state comes back through ShowScroll. The constructor builds the surface first,
 * because the logic draws on its canvas, and loads the form last. The views share one surface, and
 * ActiveView decides which scroll bar lies visible over it.
 */
#include "ticks/forms/frm_mx.h"

#include <QCloseEvent>
#include <QEvent>
#include <QResizeEvent>
#include <QScrollBar>

#include "platform/forms/screen.h"
#include "platform/twips.h"

namespace velmo::ticks {

namespace {

constexpr int kScrollWidth = 17;  // 255 twips

// The range is set before the value because QScrollBar clamps a value to its current range. A
// negative Max becomes 0, leaving a bar that cannot move.
void ApplyScroll(QScrollBar* bar, const ListScroll& s, int step) {
  bar->setRange(0, std::max(0, s.Max));
  bar->setSingleStep(step);
  bar->setPageStep(step);
  bar->setValue(s.Value);
}

}  // namespace

FrmMx::FrmMx(TradeDetailEnv env, FrmMxHooks hooks)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      hooks_(std::move(hooks)),
      windows_(env.windows),
      settings_(env.m.Settings) {
  setObjectName("FrmMx");
  setAttribute(Qt::WA_DeleteOnClose);
  Pic = new PictureBox(this);
  Pic->setObjectName("Pic");
  VSc1 = new QScrollBar(Qt::Vertical, Pic);
  VSc1->setObjectName("VSc1");
  VSc2 = new QScrollBar(Qt::Vertical, Pic);
  VSc2->setObjectName("VSc2");
  for (QScrollBar* b : {VSc1, VSc2}) b->setFocusPolicy(Qt::NoFocus);
  // Both callbacks must be filled in before env is moved into the logic below.
  env.Close = [this] { close(); };
  env.SetCaption = [this](std::string_view text) {
    setWindowTitle(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
  };
  logic_ = std::make_unique<TradeDetail>(std::move(env), Pic->canvas());
  Pic->KeyDown = [this](int key, int shift) { Pic_KeyDown(key, shift); };
  connect(VSc1, &QScrollBar::valueChanged, this, [this](int v) {
    if (syncing_) return;
    logic_->VSc1_Change(v);
    ShowScroll();
    Pic->setFocus();
  });
  connect(VSc2, &QScrollBar::valueChanged, this, [this](int v) {
    if (syncing_) return;
    logic_->VSc2_Change(v);
    ShowScroll();
    Pic->setFocus();
  });
  Form_Load();
}

void FrmMx::Form_Load() {
  MxShown = 1;
  const QSize screen = ScreenSizePixels();
  const double strip = hooks_.StripHeight();
  // One strip height is left free when HideTaskBar is 1, otherwise two: a strip of 300 twips takes
  // off 300 or 600.
  const double less = settings_.HideTaskBar == 1 ? strip : 2 * strip;
  resize(screen.width(), std::max(1, screen.height() - TwipsToPixels(less)));
  move(0, 0);
  Pic->canvas().SetFontName(settings_.TableFontName);
  frmMxInit();
}

void FrmMx::frmMxInit() {
  Pic->setGeometry(0, 0, width(), height());
  Canvas& c = Pic->canvas();
  c.SetBackColor(QBColor(0));
  for (QScrollBar* b : {VSc1, VSc2}) b->setGeometry(Pic->width() - kScrollWidth, 0, kScrollWidth, Pic->height());
  const int view = windows_.ActiveView;
  VSc1->setVisible(view == store::ActiveViewOf::kTrades);
  VSc2->setVisible(view == store::ActiveViewOf::kBidAsk);
}

// MxShown lets the restore steps run once per minimise; other state changes of a shown window do
// nothing.
void FrmMx::Form_Resize() {
  if (isMinimized()) {
    MxShown = 0;
    hooks_.ShowTaskbarWindow();
    hooks_.ShowStatusStrip(false);
  } else if (MxShown == 0) {
    MxShown = 1;
    hooks_.HideTaskbarWindow();
    hooks_.ShowStatusStrip(true);
  }
}

void FrmMx::ShowScroll() {
  // Setting range or value emits valueChanged; without the flag the handlers would scroll the
  // logic and re-enter this method.
  syncing_ = true;
  ApplyScroll(VSc1, logic_->Trades().Scroll, logic_->RowsPerColumn());
  ApplyScroll(VSc2, logic_->BidAsk().Scroll, logic_->RowsPerColumn());
  syncing_ = false;
}

void FrmMx::DspCjMx() {
  logic_->DspCjMx();
  ShowScroll();
  Pic->setFocus();
}

void FrmMx::DspByboMx() {
  logic_->DspByboMx();
  ShowScroll();
  Pic->setFocus();
}

void FrmMx::dspByboSum() {
  logic_->dspByboSum();
  Pic->setFocus();
}

void FrmMx::DyDspmx() {
  logic_->DyDspmx();
  ShowScroll();
}

void FrmMx::DyDspbybo() {
  logic_->DyDspbybo();
  ShowScroll();
}

void FrmMx::CalcBybo() { logic_->CalcBybo(); }
void FrmMx::byboSumLabel() { logic_->byboSumLabel(); }
void FrmMx::ByboSumDsp() { logic_->ByboSumDsp(); }

// Escape may close the window inside this call; Qt defers the deletion, so ShowScroll still finds
// its objects.
void FrmMx::Pic_KeyDown(int keyCode, int shift) {
  logic_->Pic_KeyDown(keyCode, shift);
  ShowScroll();
}

void FrmMx::closeEvent(QCloseEvent* e) {
  logic_->Form_Unload();
  QWidget::closeEvent(e);
  hooks_.Unloaded();
}

void FrmMx::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Before the first show the openers do the drawing. Afterwards frmMxInit must size the surface
  // before the logic counts rows on it.
  if (!isVisible() || Pic->size() == size()) return;
  frmMxInit();
  logic_->Resized();
  ShowScroll();
}

void FrmMx::changeEvent(QEvent* e) {
  if (e->type() == QEvent::WindowStateChange) Form_Resize();
  QWidget::changeEvent(e);
}

}  // namespace velmo::ticks
