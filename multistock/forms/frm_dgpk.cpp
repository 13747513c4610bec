/*
 * Runs the multi-stock window: it creates the widgets for kMaxPanes panes once, then shows and
 * places as many as the pane count calls for. Paging and a new count go through Dg_init to
 * LayOutPanes, while a resize goes there directly; LayOutPanes then leaves loading and drawing to
 * FillPanes or RedrawPanes. Those work on view_, and label text comes back through the callbacks
 * in labels_ to SetName and SetQuote. The selection and active view live in the shared
 * WindowState, so closing the window has to reset them.
 */
#include "multistock/forms/frm_dgpk.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCursor>
#include <QResizeEvent>
#include <QKeyEvent>
#include <QMenu>

#include <algorithm>

#include "multistock/dg_init.h"
#include "multistock/kline_pane.h"
#include "multistock/pane_cursor.h"
#include "multistock/pane_painter.h"
#include "multistock/pane_table.h"
#include "platform/forms/keys.h"
#include "platform/forms/qt_colors.h"
#include "platform/forms/screen.h"
#include "platform/gbk.h"
#include "platform/version.h"

namespace velmo::multistock {

namespace {

constexpr const char* kCaption = VELMO_CAPTION_HEAD "多股组合]";
constexpr const char* kNameCaption = "股票名称";
constexpr double kPaneFontSize = 9;
constexpr const char* kCountItems[] = {"双股同列", "四股同列", "六股同列", "九股同列"};
// Entry k belongs to kCountItems[k] and DgNWinSet[k], so the three must keep the same order and
// length.
constexpr int kCounts[] = {2, 4, 6, 9};

}  // namespace

FrmDgpk::FrmDgpk(store::Market& m, store::WindowState& windows, MultiStockState& state, const DataRoot& root,
                 FrmDgpkHooks hooks, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_(m),
      windows_(windows),
      state_(state),
      root_(root),
      hooks_(std::move(hooks)),
      view_{m, state, {}, {}, labels_} {
  setObjectName("FrmDgpk");
  setFocusPolicy(Qt::StrongFocus);
  labels_.SetName = [this](int pane, std::string_view gbk) { SetName(pane, gbk); };
  labels_.SetQuote = [this](int pane, std::string_view text, VbColor color) { SetQuote(pane, text, color); };
  const QFont font = MakeVbFont("宋体", kPaneFontSize);
  for (int i = 0; i < kMaxPanes; ++i) {
    const auto ui = static_cast<std::size_t>(i);
    PictureBox* box = new PictureBox(this);
    box->setObjectName(QString("gPic%1").arg(i));
    box->setFocusPolicy(Qt::NoFocus);  // the window takes every key
    box->MouseUp = [this, i](int button, int, double, double) { gPic_MouseUp(i, button); };
    box->hide();
    gPic[ui] = box;
    VbLabel* name = new VbLabel(box);
    name->setObjectName(QString("Labmq%1").arg(i));
    name->setFont(font);
    // A QLabel does not paint its own background by default; without this the back colour set by
    // PaintLabel would not show.
    name->setAutoFillBackground(true);
    name->Click = [this, i] { Labmq_Click(i); };
    Labmq[ui] = name;
    QLabel* quote = new QLabel(box);
    quote->setObjectName(QString("Labpr%1").arg(i));
    quote->setFont(font);
    quote->setAutoFillBackground(true);
    Labpr[ui] = quote;
    view_.gPic[ui] = &box->canvas();
  }
  DgWinSet = new QMenu("窗口设定", this);
  auto* counts = new QActionGroup(DgWinSet);
  counts->setExclusive(true);
  for (std::size_t k = 0; k < DgNWinSet.size(); ++k) {
    DgNWinSet[k] = DgWinSet->addAction(QString::fromUtf8(kCountItems[k]));
    DgNWinSet[k]->setCheckable(true);
    counts->addAction(DgNWinSet[k]);
    const int n = kCounts[k];
    // Qt emits triggered for a user's choice but not for setChecked, so CheckPaneCount can move
    // the check mark without starting another layout.
    QObject::connect(DgNWinSet[k], &QAction::triggered, this, [this, n] { DgWinSet_Click(n); });
  }
}

void FrmDgpk::Form_Load() {
  setWindowTitle(QString::fromUtf8(kCaption));
  // Cleared before Dg_init, so the first layout finds no selection to restore.
  windows_.SelectedPane = -1;
  state_.PaneCursorBar = -1;
  state_.PageStart = std::max(hooks_.ShownList().Top, 0);
  windows_.ActiveView = store::ActiveViewOf::kMultiStock;
  Dg_init();
}

void FrmDgpk::PaintLabel(QLabel* l, VbColor back, VbColor fore) {
  QPalette p = l->palette();
  p.setColor(QPalette::Window, ToQColor(back));
  p.setColor(QPalette::WindowText, ToQColor(fore));
  l->setPalette(p);
}

void FrmDgpk::Dg_init() {
  // Over the screen, above the status strip (and the task bar's room under it
  // unless the task bar is hidden).  Once shown the window keeps the size it
  // has, which the screen's room or the user may have changed.
  if (!isVisible()) {
    const QSize screen = ScreenSizePixels();
    // One strip height is left free, or two when the task bar shows: with a 1080 pixel screen and
    // a 30 pixel strip the window is 1050 or 1020 high.
    const int strips = m_.Settings.HideTaskBar == 1 ? 1 : 2;
    sizing_ = true;
    setGeometry(0, 0, screen.width(), std::max(screen.height() - strips * hooks_.StripHeight(), 1));
    sizing_ = false;
  }
  LayOutPanes(true);
}

void FrmDgpk::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // The same panes in the new size, with the securities they hold: a pane
  // the keyboard wizard filled keeps its security (a resize that came from
  // the window manager after the wizard's Enter put the list's back).
  if (!sizing_ && isVisible()) LayOutPanes(false);
}

void FrmDgpk::LayOutPanes(bool newPanes) {
  const store::ColorTable& colors = m_.Settings.ColorTable;
  // Read before PlacePanes can correct the count; the comparison further down decides whether the
  // panes may keep their securities.
  const int countBefore = m_.Panes.PaneCount;

  for (int i = 0; i < kMaxPanes; ++i) {
    const auto ui = static_cast<std::size_t>(i);
    Canvas& c = gPic[ui]->canvas();
    c.SetFontName("宋体");
    c.SetFontSize(kPaneFontSize);
    c.SetFontBold(false);
    c.SetDrawMode(DrawMode::Copy);
    c.SetBackColor(colors.QuoteBackColor);
    PaintLabel(Labmq[ui], colors.QuoteBackColor, colors.TitleColor);
    PaintLabel(Labpr[ui], colors.QuoteBackColor, colors.TitleColor);
    // A placeholder for measuring only: it supplies the label height and the name width below, and
    // visible panes have it cleared again.
    Labmq[ui]->setText(QString::fromUtf8(kNameCaption));
  }
  labelHeight_ = Labmq[0]->sizeHint().height();

  const PaneLayout l = PlacePanes(m_.Panes.PaneCount, width(), height());
  m_.Panes.PaneCount = l.Count;
  CheckPaneCount();
  for (int i = 0; i < kMaxPanes; ++i) {
    const auto ui = static_cast<std::size_t>(i);
    PictureBox* box = gPic[ui];
    if (i >= l.Count) {
      box->hide();
      continue;
    }
    const PanePlace& p = l.Place[ui];
    box->setGeometry(p.Left, p.Top, p.Width, p.Height);
    view_.gPic[ui] = &box->canvas();
    // The quote label starts where the four-character placeholder would end. SetName later resizes
    // the name but does not move the quote.
    const int nameWidth = Labmq[ui]->sizeHint().width();
    Labmq[ui]->setGeometry(0, 0, nameWidth, labelHeight_);
    Labpr[ui]->move(nameWidth, 0);
    Labmq[ui]->setText({});
    Labpr[ui]->setText({});
    // At zero width the empty labels cover nothing of the chart; SetName and SetQuote widen them
    // once there is text.
    Labmq[ui]->resize(0, labelHeight_);
    Labpr[ui]->resize(0, labelHeight_);
    Labmq[ui]->show();
    Labpr[ui]->show();
    // The remembered texts must be emptied along with the labels. Otherwise SetName and SetQuote
    // would take an unchanged text as already shown and leave the label blank.
    names_[ui].clear();
    quotes_[ui].clear();
    view_.LabelHeight[ui] = labelHeight_;
    box->show();
  }
  windows_.SelectedPane = SelectionAfterLayout(windows_.SelectedPane, l.Count);
  if (windows_.SelectedPane >= 0) {
    const std::int16_t selected = windows_.SelectedPane;
    // The loop above has already repainted every label in its plain colours, so Labmq_Click is
    // given no former pane to unmark and just highlights this one.
    windows_.SelectedPane = -1;
    Labmq_Click(selected);
  }
  // If PlacePanes changed the count, the panes are filled from the list even on a resize.
  if (!newPanes && l.Count == countBefore) {
    RedrawPanes(view_, root_, windows_.MinuteChartFlag);
    return;
  }
  const ShownListView list = hooks_.ShownList();
  FillPanes(view_, root_, list.List, list.Count, windows_.MinuteChartFlag);
}

void FrmDgpk::Form_KeyDown(int keyCode, int shift) {
  const ShownListView list = hooks_.ShownList();
  const int panes = m_.Panes.PaneCount;
  const DgKeyAction a = DgKeyOf(keyCode, shift);
  switch (a.Kind) {
    case DgKey::PageDown:
    case DgKey::PageUp: {
      const int next = a.Kind == DgKey::PageDown ? PageDownStart(state_.PageStart, list.Count, panes)
                                                 : PageUpStart(state_.PageStart, panes);
      // At either end of the list the start does not move, and the panes are not loaded again for
      // nothing.
      if (next == state_.PageStart) return;
      state_.PageStart = next;
      Dg_init();
      return;
    }
    case DgKey::Wizard: hooks_.OpenKeyWizard(a.WizardChar); return;
    case DgKey::CursorLeft: dgMoveCur(1); return;
    case DgKey::CursorRight: dgMoveCur(0); return;
    case DgKey::Escape: Escape(); return;
    case DgKey::PanePrevious:
    case DgKey::PaneNext: {
      const std::int16_t pane = StepSelection(windows_.SelectedPane, panes, a.Kind == DgKey::PaneNext);
      // A negative result means there is no pane to select.
      if (pane >= 0) Labmq_Click(pane);
      return;
    }
    case DgKey::Menu: PopUpCountMenu(); return;
    case DgKey::None: return;
  }
}

void FrmDgpk::CheckPaneCount() {
  for (std::size_t k = 0; k < DgNWinSet.size(); ++k) DgNWinSet[k]->setChecked(kCounts[k] == m_.Panes.PaneCount);
}

void FrmDgpk::PopUpCountMenu() {
  const int selected = windows_.SelectedPane;
  // Without a selection, or with one beyond the shown panes, the menu opens at pane 0.
  const bool shown = selected >= 0 && selected < m_.Panes.PaneCount;
  const QLabel* at = Labmq[static_cast<std::size_t>(shown ? selected : 0)];
  // popup returns at once, unlike exec, which is why the active item can still be set after it.
  DgWinSet->popup(at->mapToGlobal(QPoint(0, labelHeight_)));
  // The current count highlighted, so Enter keeps it and the arrows go on from it.
  for (QAction* a : DgNWinSet)
    if (a->isChecked()) DgWinSet->setActiveAction(a);
}

void FrmDgpk::Escape() {
  // The window may be deleted once the event loop runs again; what follows
  // uses only what outlives it.
  store::WindowState& windows = windows_;
  const FrmDgpkHooks hooks = hooks_;
  close();
  // Has to follow close(), whose closeEvent runs Form_QueryUnload and sets ActiveView to the quote
  // table; set earlier, this value would be overwritten.
  windows.ActiveView = store::ActiveViewOf::kChart;
  if (windows.MinuteChartFlag == 0) windows.PanMode = 0;
  hooks.ShowChartMode(windows.MinuteChartFlag);
  hooks.ShowChart();
}

void FrmDgpk::gPic_MouseUp(int, int button) {
  if (button == 2) DgWinSet->popup(QCursor::pos());
}

void FrmDgpk::Labmq_Click(int pane) {
  if (pane < 0 || pane >= kMaxPanes) return;
  const store::ColorTable& colors = m_.Settings.ColorTable;
  const int was = windows_.SelectedPane;
  // The former label is reset before the new one is highlighted, so clicking the selected pane
  // again leaves it highlighted.
  if (was >= 0 && was < kMaxPanes) PaintLabel(Labmq[static_cast<std::size_t>(was)], QBColor(0), colors.TitleColor);
  windows_.SelectedPane = static_cast<std::int16_t>(pane);
  PaintLabel(Labmq[static_cast<std::size_t>(pane)], QBColor(1), QBColor(15));
}

void FrmDgpk::DgWinSet_Click(int paneCount) {
  // Stored first because LayOutPanes reads the count from here. PageStart is untouched, so the new
  // layout begins at the same list position.
  m_.Panes.PaneCount = paneCount;
  Dg_init();
}

void FrmDgpk::Form_QueryUnload() {
  // Set before hqdisp, so the quote table is already the active view when it is redrawn.
  windows_.ActiveView = store::ActiveViewOf::kQuoteTable;
  windows_.SelectedPane = -1;
  hooks_.hqdisp();
}

void FrmDgpk::Form_Unload() { windows_.SelectedPane = -1; }

void FrmDgpk::keyPressEvent(QKeyEvent* e) {
  const VbKey k = VbKeyFromQt(*e);
  // A key code of 0 means the Qt key has no counterpart, and the press is dropped.
  if (k.keyCode != 0) Form_KeyDown(k.keyCode, k.shift);
}

void FrmDgpk::closeEvent(QCloseEvent* e) {
  Form_QueryUnload();
  Form_Unload();
  e->accept();
}

void FrmDgpk::SetName(int pane, std::string_view gbk) {
  if (pane < 0 || pane >= kMaxPanes) return;
  const auto up = static_cast<std::size_t>(pane);
  // Compares the raw GBK bytes, which spares the conversion and the resize when a record repeats
  // the name.
  if (names_[up] == gbk) return;
  names_[up].assign(gbk);
  QLabel* l = Labmq[up];
  l->setText(QString::fromStdString(GbkToUtf8Lossy(gbk)));
  l->resize(l->sizeHint().width(), labelHeight_);
}

void FrmDgpk::SetQuote(int pane, std::string_view text, VbColor color) {
  if (pane < 0 || pane >= kMaxPanes) return;
  const auto up = static_cast<std::size_t>(pane);
  QLabel* l = Labpr[up];
  // An empty remembered text means LayOutPanes has put the label back to the title colour while
  // quoteColors_ kept the old value, so the palette is set even when the colour seems unchanged.
  if (quoteColors_[up] != color || quotes_[up].empty()) {
    quoteColors_[up] = color;
    PaintLabel(l, m_.Settings.ColorTable.QuoteBackColor, color);
  }
  // Checked after the colour, so that a quote with the same text but a new colour is still
  // recoloured.
  if (quotes_[up] == text) return;
  quotes_[up].assign(text);
  l->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  l->resize(l->sizeHint().width(), labelHeight_);
}

// The multistock:: prefix is needed in these wrappers: inside the class the plain name finds the
// member, which takes a pane number and not the view.
void FrmDgpk::gPic_lab(int pane) { multistock::gPic_lab(view_, pane); }
void FrmDgpk::dgDspNewHq(int pane) { multistock::dgDspNewHq(view_, pane); }
void FrmDgpk::dgDynaP(int pane) {
  multistock::dgDynaP(view_, pane);
  ShowPaneCursor(view_, pane);
}
void FrmDgpk::newdgDynaP(int pane) { multistock::newdgDynaP(view_, pane); }
void FrmDgpk::dgKline(int pane) {
  multistock::dgKline(view_, pane);
  ShowPaneCursor(view_, pane);
}
void FrmDgpk::dgMoveCur(int direction) { multistock::dgMoveCur(view_, direction); }

}  // namespace velmo::multistock
