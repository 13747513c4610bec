#include "chart/forms/frm_kline.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QLayout>
#include <QToolBar>
#include <QToolButton>

#include "chart/chart_toolbar.h"
#include "chart/chart_window.h"
#include "chart/forms/toolbar_icons.h"
#include "platform/forms/keys.h"
#include "platform/forms/menu_bar_keys.h"
#include "platform/forms/qt_colors.h"
#include "platform/forms/screen.h"
#include "platform/rounding.h"
#include "platform/twips.h"

namespace velmo::chart {

namespace {

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Whole pixels of a box: edges rounded halves to even, so panes stacked
// without gaps stay without gaps.
QRect PixelRect(const PaneBox& b) {
  const int left = RoundHalfEven(b.Left), top = RoundHalfEven(b.Top);
  const int right = RoundHalfEven(static_cast<double>(b.Left) + b.Width);
  const int bottom = RoundHalfEven(static_cast<double>(b.Top) + b.Height);
  return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

}  // namespace

frmKline::frmKline(ChartEnv env, QWidget* parent) : QMainWindow(parent), env_(env) {
  // A fixed single border without minimise or maximise buttons.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowSystemMenuHint);
  setAttribute(Qt::WA_DeleteOnClose, false);
  // A frame that comes or changes after the window was placed: the host
  // places and lays it out again.
  placer_ = new FramePlacer(this, [this] { Hooks.FrameChanged(); });
  client_ = new QWidget(this);
  setCentralWidget(client_);

  auto pane = [this](QWidget* parent = nullptr) {
    auto* p = new PictureBox(parent ? parent : client_);
    p->hide();
    return p;
  };
  picK = pane();
  picN = pane();
  for (auto& a : picA) a = pane();
  Picscale = pane();
  // The date-axis strip shows from the start; the classic-analysis panel
  // hides it while open.
  Picscale->show();
  geometry_.Picscale.Visible = true;
  selPic = pane();
  selVSc = new QScrollBar(Qt::Vertical, selPic);
  picD = pane();
  picJ = pane();
  DynaP = pane();
  DynaN = pane();
  DynaA = pane();
  PicOX = pane();
  gPic = pane();
  // The minute tip prints its yellow lines on the window-text colour.
  gPic->canvas().SetBackColor(vbWindowText);
  labtm = pane();
  PakPic = pane();
  F10Txt = new QTextEdit(client_);
  F10Txt->hide();
  FrmeRoll = new QGroupBox(client_);
  FrmeRoll->hide();
  FrmeChg = new QGroupBox(QStringLiteral("修改指标参数"), client_);
  FrmeChg->setGeometry(0, 0, TwipsToPixels(2295), TwipsToPixels(2175));
  FrmeChg->hide();
  BuildToolbar();
  BuildMenus();
  ShowKeyboardTitle(*menuBar());
  ConnectPanes();
  // Key preview: the window sees the keys of all its controls but the menus
  // (the menu bar's only while it is idle: they go to the view).
  installEventFilter(this);
  for (QWidget* w : findChildren<QWidget*>())
    if (!qobject_cast<QMenu*>(w) && !qobject_cast<QMenuBar*>(w)) w->installEventFilter(this);
  GiveIdleKeysToView(*menuBar(), [this]() -> QWidget* { return picK->isVisible() ? picK : DynaP; });
}

frmKline::~frmKline() = default;

void frmKline::BuildMenus() {
  for (const MenuEntry& m : ChartMenuTable()) {
    const std::string name(m.Name);
    QMenu* parent = m.Parent.empty() ? nullptr : MenuNamed(std::string(m.Parent));
    switch (m.Kind) {
      case EntryKind::Menu: menus_[name] = menuBar()->addMenu(Q(m.Caption)); break;
      case EntryKind::Popup: menus_[name] = new QMenu(Q(m.Caption), this); break;
      case EntryKind::Submenu:
        if (parent) menus_[name] = parent->addMenu(Q(m.Caption));
        break;
      case EntryKind::Separator:
        if (parent) parent->addSeparator();
        break;
      case EntryKind::Item: {
        if (!parent) break;
        QAction* a = parent->addAction(Q(m.Caption));
        a->setCheckable(m.Checkable);
        if (!m.Shortcut.empty()) {
          a->setShortcut(QKeySequence(Q(m.Shortcut)));
          a->setShortcutContext(Qt::WindowShortcut);
        }
        QObject::connect(a, &QAction::triggered, this, [this, name] {
          Hooks.MenuClick(name);
          ShowCommandState(env_.commands());
        });
        actions_[name] = a;
        break;
      }
    }
  }
  // Items whose windows do not exist yet show, and do nothing.  A menu shows
  // the marks as they stand when it opens (a key may have changed them, as
  // "." the period).
  for (const auto& [name, menu] : menus_)
    QObject::connect(menu, &QMenu::aboutToShow, this, [this] { ShowCommandState(env_.commands()); });
  ShowCommandState(env_.commands());
}

void frmKline::BuildToolbar() {
  Toolb = new QToolBar(client_);
  Toolb->setOrientation(Qt::Vertical);
  Toolb->setMovable(false);
  Toolb->setFloatable(false);
  // The icon height is fitted to the window at each layout (FitToolbar).
  Toolb->setIconSize(kToolbarIconSize);
  Toolb->setStyleSheet(QStringLiteral("QToolButton { padding: 1px; margin: 0px; }"));
  for (const ToolbarButton& b : ChartToolbarTable()) {
    auto* t = new QToolButton(Toolb);
    t->setIcon(ToolbarIcon(b.Number));
    t->setToolTip(Q(b.Tooltip));
    t->setObjectName(Q(b.Key));
    t->setCheckable(b.Check);
    t->setAutoRaise(true);
    t->setFocusPolicy(Qt::NoFocus);
    Toolb->addWidget(t);
    const int n = b.Number;
    buttons_[static_cast<std::size_t>(n)] = t;
    QObject::connect(t, &QToolButton::clicked, this, [this, n, t](bool checked) {
      if (t->isCheckable()) env_.commands().SetPressed(n, checked);
      Hooks.ButtonClick(n);
      ShowCommandState(env_.commands());
    });
  }
  Toolb->adjustSize();
  Toolb->hide();
}

void frmKline::ConnectPanes() {
  for (Control c : {Control::picK, Control::picN, Control::picA0, Control::picA1, Control::picA2, Control::picA3,
                    Control::DynaP, Control::picD, Control::picJ, Control::selPic}) {
    Pane(c)->Paint = [this, c] { Pane_Paint(env_, *this, c); };
  }
  QObject::connect(selVSc, &QScrollBar::valueChanged, this, [this](int value) { Hooks.selVSc_Change(value); });
  selPic->MouseUp = [this](int, int, double, double y) {
    Hooks.selPic_MouseUp(y, selPic->canvas().TextHeight("A"));
  };
}

PictureBox* frmKline::Pane(Control c) const {
  switch (c) {
    case Control::picK: return picK;
    case Control::picN: return picN;
    case Control::picA0: return picA[0];
    case Control::picA1: return picA[1];
    case Control::picA2: return picA[2];
    case Control::picA3: return picA[3];
    case Control::Picscale: return Picscale;
    case Control::labtm: return labtm;
    case Control::picD: return picD;
    case Control::picJ: return picJ;
    case Control::selPic: return selPic;
    case Control::DynaP: return DynaP;
    case Control::DynaN: return DynaN;
    case Control::DynaA: return DynaA;
    case Control::gPic: return gPic;
    case Control::PicOX: return PicOX;
    case Control::PakPic: return PakPic;
    default: return nullptr;
  }
}

QWidget* frmKline::ControlWidget(Control c) const {
  if (PictureBox* p = Pane(c)) return p;
  switch (c) {
    case Control::Toolb: return Toolb;
    case Control::selVSc: return selVSc;
    case Control::F10Txt: return F10Txt;
    case Control::FrmeRoll: return FrmeRoll;
    case Control::FrmeChg: return FrmeChg;
    default: return nullptr;
  }
}

PaneBox* frmKline::BoxOf(Control c) { return chart::BoxOf(geometry_, c); }

QMenu* frmKline::MenuNamed(const std::string& name) const {
  const auto it = menus_.find(name);
  return it == menus_.end() ? nullptr : it->second;
}

QAction* frmKline::ActionNamed(const std::string& name) const {
  const auto it = actions_.find(name);
  return it == actions_.end() ? nullptr : it->second;
}

QToolButton* frmKline::Button(int number) const {
  return number >= 1 && number <= kToolbarButtons ? buttons_[static_cast<std::size_t>(number)] : nullptr;
}

void frmKline::RegisterInputBox(QWidget* box) {
  if (!box) return;
  inputBoxes_.push_back(box);
  box->installEventFilter(this);
}

bool frmKline::InputBoxHasFocus() const {
  const QWidget* focus = QApplication::focusWidget();
  return focus && std::find(inputBoxes_.begin(), inputBoxes_.end(), focus) != inputBoxes_.end();
}

void frmKline::Form_Load() { chart::Form_Load(env_, *this); }

void frmKline::SetCaption(std::string_view text) { setWindowTitle(Q(text)); }

void frmKline::SetVisible(Control c, bool shown) {
  if (PaneBox* b = BoxOf(c)) b->Visible = shown;
  if (QWidget* w = ControlWidget(c)) w->setVisible(shown);
}

bool frmKline::IsVisible(Control c) const {
  const QWidget* w = ControlWidget(c);
  return w && !w->isHidden();
}

void frmKline::SetAutoRedraw(Control, bool) {
  // Every pane keeps its image; its Paint handler still runs when the pane
  // is first shown, resized or refreshed.
}

void frmKline::SetBackColor(Control c, std::int32_t color) {
  if (PictureBox* p = Pane(c)) p->canvas().SetBackColor(color);
}

void frmKline::SetForeColor(Control c, std::int32_t color) {
  if (PictureBox* p = Pane(c)) p->canvas().SetForeColor(color);
}

void frmKline::SetFontName(Control c, std::string_view face) {
  if (PictureBox* p = Pane(c)) p->canvas().SetFontName(std::string(face));
}

void frmKline::SetFontSize(Control c, double points) {
  if (PictureBox* p = Pane(c)) p->canvas().SetFontSize(points);
}

void frmKline::SetFontBold(Control c, bool bold) {
  if (PictureBox* p = Pane(c)) p->canvas().SetFontBold(bold);
}

void frmKline::ShowCommandState(const ChartCommandState& state) {
  const std::span<const MenuEntry> table = ChartMenuTable();
  for (std::size_t i = 0; i < table.size(); ++i) {
    QAction* a = ActionNamed(std::string(table[i].Name));
    if (!a) continue;
    const ItemState& s = state.State(static_cast<int>(i));
    const std::optional<bool> checked = Commands ? Commands->Checked(table[i].Name) : std::nullopt;
    const std::optional<bool> enabled = Commands ? Commands->Enabled(table[i].Name) : std::nullopt;
    if (a->isCheckable()) a->setChecked(checked.value_or(s.Checked));
    a->setEnabled(enabled.value_or(s.Enabled));
    a->setVisible(s.Visible);
  }
  // A button follows its menu twin's enabled state: one whose window cannot
  // open is greyed with its item, never a click that does nothing.
  const std::span<const ToolbarCommand> twins = ToolbarCommandTable();
  for (int n = 1; n <= kToolbarButtons; ++n) {
    QToolButton* b = Button(n);
    if (!b) continue;
    if (b->isCheckable()) b->setChecked(state.Pressed(n));
    else b->setDown(state.Pressed(n));
    const std::string_view twin = twins[static_cast<std::size_t>(n - 1)].Twin;
    if (twin.empty()) continue;
    const std::optional<bool> enabled = Commands ? Commands->Enabled(twin) : std::nullopt;
    b->setEnabled(enabled.value_or(state.Enabled(twin)));
  }
}

void frmKline::FillIndicatorPopup(std::span<const std::string> captions) {
  QMenu* pop = MenuNamed("kmenu_pop");
  if (!pop) return;
  // A list filled again replaces the run-time items of the last filling.
  for (auto it = actions_.begin(); it != actions_.end();) {
    if (it->first.starts_with("KmPop(") && it->first != "KmPop(0)") {
      pop->removeAction(it->second);
      it->second->deleteLater();
      it = actions_.erase(it);
    } else {
      ++it;
    }
  }
  for (std::size_t k = 1; k <= captions.size(); ++k) {
    const std::string name = "KmPop(" + std::to_string(k) + ")";
    QAction* a = pop->addAction(QString::fromStdString(captions[k - 1]));
    QObject::connect(a, &QAction::triggered, this, [this, name] { Hooks.MenuClick(name); });
    actions_[name] = a;
  }
}

double frmKline::ScreenWidthTwips() const { return ScreenSizeTwips().width(); }
double frmKline::ScreenHeightTwips() const { return ScreenSizeTwips().height(); }

void frmKline::PlaceWindow(const WindowPlace& place) {
  // The frame (title bar and borders, when a window manager draws them) is
  // part of the place; the inside is what is left of it.
  laying_ = true;
  placer_->Place(QRect(TwipsToPixels(place.Left), TwipsToPixels(place.Top), TwipsToPixels(place.Width),
                       TwipsToPixels(place.Height)),
                 FrameFit::kFillFixed);
  laying_ = false;
}

float frmKline::ScaleWidth() const { return static_cast<float>(client_->width()); }

float frmKline::ScaleHeight() const {
  // Before the window first shows its central area may not have been laid
  // out: the inside less the menu bar.
  const int menu = menuBar()->sizeHint().height();
  return static_cast<float>(std::max(0, height() - menu));
}

float frmKline::ControlWidth(Control c) const {
  switch (c) {
    case Control::Toolb: return static_cast<float>(Toolb->sizeHint().width());
    case Control::selVSc: return static_cast<float>(selVSc->sizeHint().width());
    default: {
      const QWidget* w = ControlWidget(c);
      return w ? static_cast<float>(w->width()) : 0.0f;
    }
  }
}

float frmKline::TextWidth(Control c, std::string_view text) const {
  PictureBox* p = Pane(c);
  return p ? static_cast<float>(p->canvas().TextWidth(text)) : 0.0f;
}

float frmKline::TextHeight(Control c, std::string_view text) const {
  PictureBox* p = Pane(c);
  return p ? static_cast<float>(p->canvas().TextHeight(text)) : 0.0f;
}

void frmKline::ApplyGeometry(const ChartGeometry& g) {
  laying_ = true;
  geometry_ = g;
  // The central area takes the window's inside below the menu bar at once,
  // so the panes are placed in it before it first shows.
  client_->setGeometry(0, menuBar()->sizeHint().height(), width(), static_cast<int>(ScaleHeight()));
  const struct {
    Control c;
    const PaneBox& b;
  } boxes[] = {{Control::selPic, g.selPic}, {Control::selVSc, g.selVSc}, {Control::picK, g.picK},
               {Control::picN, g.picN},     {Control::picA0, g.picA[0]}, {Control::picA1, g.picA[1]},
               {Control::picA2, g.picA[2]}, {Control::picA3, g.picA[3]}, {Control::Picscale, g.Picscale},
               {Control::labtm, g.labtm},   {Control::picD, g.picD},     {Control::picJ, g.picJ},
               {Control::DynaP, g.DynaP},   {Control::DynaN, g.DynaN},   {Control::DynaA, g.DynaA}};
  for (const auto& [c, b] : boxes) {
    QWidget* w = ControlWidget(c);
    w->setGeometry(PixelRect(b));
    w->setVisible(b.Visible);
  }
  // The tool panel over the volume pane keeps to the pane's columns when the
  // panes move (the side list, the toolbar, the wide view), never over the
  // quote panel or the side list; the redraw that follows draws it again.
  if (!PicOX->isHidden()) {
    const QRect n = PixelRect(g.picN), at = PicOX->geometry();
    PicOX->setGeometry(n.left(), at.top(), n.width(), at.height());
  }
  FitToolbar(static_cast<int>(ScaleHeight()));
  Toolb->setGeometry(0, 0, Toolb->sizeHint().width(), static_cast<int>(ScaleHeight()));
  Toolb->raise();
  laying_ = false;
}

void frmKline::FitToolbar(int height) {
  // Every button must be reachable: on a short window (a 768-pixel screen
  // under a title bar) the icons lose height, never width, so the layout that
  // measured the toolbar's width stays true and no button goes behind the
  // overflow arrow.  Buttons added as widgets do not follow the toolbar's
  // own icon size, so each is set.
  constexpr int kSmallestIcon = 10;
  for (int h = kToolbarIconSize.height(); h >= kSmallestIcon; --h) {
    Toolb->setIconSize(QSize(kToolbarIconSize.width(), h));
    for (int n = 1; n <= kToolbarButtons; ++n)
      if (QToolButton* b = buttons_[static_cast<std::size_t>(n)]) b->setIconSize(QSize(kToolbarIconSize.width(), h));
    Toolb->layout()->invalidate();  // the buttons' new size, not the cached one
    if (Toolb->sizeHint().height() <= height) break;
  }
}

bool frmKline::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto& e = static_cast<const QKeyEvent&>(*event);
    const VbKey k = VbKeyFromQt(e);
    if (KeyGoesToInputBox(InputBoxHasFocus(), k.keyCode)) return false;
    if (k.keyCode != 0) Hooks.KeyDown(k.keyCode, k.shift);
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void frmKline::closeEvent(QCloseEvent* event) {
  Form_QueryUnload(env_);
  Form_Unload(env_, *this);
  event->accept();
  Hooks.Closed();
}

void frmKline::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  Form_Resize(env_, *this, isMinimized());
}

void frmKline::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (laying_ || isMinimized() || !isVisible()) return;
  Form_Resize(env_, *this, false);
}

}  // namespace velmo::chart
