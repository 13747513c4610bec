/*
 * Builds the quote window's controls and passes what happens on them to the shared table routines
 * and to replaceable hooks. A redraw usually runs one way: a method bundles the canvases and state
 * with PageEnv, a routine of the same name in the quotes namespace does the work, and an Apply
 * method or ShowPage copies the result into the Qt controls. The view state, page_ and strip_ hold
 * the truth and the controls mirror it, with syncing_ stopping the scroll bars from reporting that
 * mirroring as user input. Form_Load comes before the first layout, since it loads the settings
 * and gives the tabs the font they are measured with.
 */
#include "quotes/forms/frm_hq.h"

#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>

#include "platform/forms/esc_close.h"
#include "platform/forms/controls.h"
#include "platform/forms/keys.h"
#include "platform/forms/menu_bar_keys.h"
#include "platform/forms/qt_colors.h"
#include "platform/forms/screen.h"
#include "platform/palette.h"
#include "platform/twips.h"
#include "quotes/caption.h"
#include "quotes/column_layouts.h"
#include "quotes/display_list.h"
#include "receive/startup.h"

namespace velmo::quotes {

namespace {

// A caption's position is the index its tab hands to LabFmt_Click or LabSec_Click, so reordering
// the texts changes what a tab selects.
constexpr std::array<const char*, 3> kLabFmtCaptions = {"格式1", "格式2", "格式3"};
constexpr std::array<const char*, 8> kLabSecCaptions = {"上证A股", "深证A股", "上证B股", "深证B股",
                                                        "创业板",  "自选股",  "选股类",  "板块类"};
constexpr double kTabFontPoints = 12;
constexpr const char* kTabFontFace = "System";
// The overview panel and its button strip, twips.
constexpr double kPicInsWidth = 5295, kPicInsHeight = 4215;
constexpr double kPicIns1Height = 495;
constexpr double kPicCmdWidth = 1095, kPicCmdHeight = 375, kPicCmdLeft = 1800;
constexpr VbColor kHighlightText = static_cast<VbColor>(0x8000000E);

int Px(double twips) { return TwipsToPixels(twips); }

// By its edges, so boxes the layout puts edge to edge meet on the screen
// whatever fractions of a pixel their sizes have.
void Place(QWidget* w, const Box& b) {
  // Width and height are differences of converted edges, not converted sizes. A box with Left 300
  // and Width 700 ends at Px(1000), the very value a neighbour with Left 1000 starts at, so
  // rounding can leave neither a gap nor an overlap.
  const int left = Px(b.Left), top = Px(b.Top);
  w->setGeometry(left, top, Px(b.Left + b.Width) - left, Px(b.Top + b.Height) - top);
}

QString LabelStyle(VbColor back, VbColor fore, bool bordered) {
  return QStringLiteral("QLabel { background: %1; color: %2; %3 padding: 0px; margin: 0px; }")
      .arg(ToQColor(back).name(), ToQColor(fore).name(),
           bordered ? QStringLiteral("border: 1px solid #808080;") : QStringLiteral("border: none;"));
}


}  // namespace

// The event lambdas look up Hooks when the event happens, so another part may replace a hook after
// construction and still receive the events that follow.
FrmHq::FrmHq(FrmHqEnv env, QWidget* parent) : QMainWindow(parent), env_(std::move(env)) {
  setWindowTitle(QString::fromStdString(DefaultCaption()));
  // A frame that comes or changes after the start-up placed the window leaves
  // another inside, which is laid out again.
  placer_ = new FramePlacer(this, [this] { LayoutQuoteWindow(); });
  Menus = new CommandMenus(Commands, this);
  // Each title with its access key, as the chart's: Alt and the letter open
  // the menu, and the title the keyboard is on shows.
  MhqSys = menuBar()->addMenu(QStringLiteral("系统(&X)"));
  Mhq_Open = menuBar()->addMenu(QStringLiteral("打开(&O)"));
  MhqFmt = menuBar()->addMenu(QStringLiteral("格式(&F)"));
  MhqCoun = menuBar()->addMenu(QStringLiteral("统计(&T)"));
  Mhqhelp = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
  ShowKeyboardTitle(*menuBar());
  MhqSys->setObjectName(QStringLiteral("MhqSys"));
  Mhq_Open->setObjectName(QStringLiteral("Mhq_Open"));
  MhqFmt->setObjectName(QStringLiteral("MhqFmt"));
  MhqCoun->setObjectName(QStringLiteral("MhqCoun"));
  Mhqhelp->setObjectName(QStringLiteral("Mhqhelp"));

  client_ = new QWidget(this);
  setCentralWidget(client_);
  HqPic = new PictureBox(client_, ScaleMode::Twips);
  HqPic->setObjectName(QStringLiteral("HqPic"));
  ZsPic = new PictureBox(client_, ScaleMode::Twips);
  ZsPic->setObjectName(QStringLiteral("ZsPic"));
  // A click on the strip must not take the keyboard away from the table.
  ZsPic->setFocusPolicy(Qt::NoFocus);

  // The labels start hidden and empty; ApplyHeaderLabels later gives each its text, place and
  // visibility from page_. The slot number is captured by value, so each click reports its own
  // column.
  for (int i = 0; i < kHeaderLabelCount; ++i) {
    auto* l = new VbLabel(HqPic);
    l->setObjectName(QStringLiteral("HqLab%1").arg(i));
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->Click = [this, i] { Hooks.HqLab_Click(i); };
    l->hide();
    HqLab[static_cast<std::size_t>(i)] = l;
  }
  VSc1 = new QScrollBar(Qt::Vertical, HqPic);
  VSc1->setObjectName(QStringLiteral("VSc1"));
  HSc1 = new QScrollBar(Qt::Horizontal, HqPic);
  HSc1->setObjectName(QStringLiteral("HSc1"));
  zsVSc = new QScrollBar(Qt::Vertical, ZsPic);
  zsVSc->setObjectName(QStringLiteral("zsVSc"));
  for (std::size_t i = 0; i < LabFmt.size(); ++i) {
    auto* l = new VbLabel(QString::fromUtf8(kLabFmtCaptions[i]), HqPic);
    l->setObjectName(QStringLiteral("LabFmt%1").arg(i));
    l->setAlignment(Qt::AlignCenter);
    l->Click = [this, i] { LabFmt_Click(static_cast<int>(i)); };
    LabFmt[i] = l;
  }
  for (std::size_t i = 0; i < LabSec.size(); ++i) {
    auto* l = new VbLabel(QString::fromUtf8(kLabSecCaptions[i]), HqPic);
    l->setObjectName(QStringLiteral("LabSec%1").arg(i));
    l->setAlignment(Qt::AlignCenter);
    l->Click = [this, i] { LabSec_Click(static_cast<int>(i)); };
    l->MouseUp = [this, i](int button) { LabSec_MouseUp(static_cast<int>(i), button); };
    LabSec[i] = l;
  }

  PicIns = new PictureBox(client_, ScaleMode::Twips);
  PicIns->setObjectName(QStringLiteral("PicIns"));
  PicIns->resize(Px(kPicInsWidth), Px(kPicInsHeight));
  PicIns->canvas().SetBackColor(ResolveVbColor(kHighlightText));
  PicIns1 = new QWidget(PicIns);
  PicIns1->setObjectName(QStringLiteral("PicIns1"));
  // The strip sits on the panel's bottom edge, its top at 4215 - 495 = 3720 twips. The button is
  // centred in its height, (495 - 375) / 2 = 60 twips from the top.
  PicIns1->setGeometry(0, Px(kPicInsHeight - kPicIns1Height), Px(kPicInsWidth), Px(kPicIns1Height));
  PicCmd = new QPushButton(QStringLiteral("关闭"), PicIns1);
  PicCmd->setObjectName(QStringLiteral("PicCmd"));
  PicCmd->setGeometry(Px(kPicCmdLeft), Px((kPicIns1Height - kPicCmdHeight) / 2), Px(kPicCmdWidth), Px(kPicCmdHeight));
  PicIns->hide();
  // Esc closes the overview as its 关闭 does, while the table keeps the focus
  // (a shortcut of a hidden panel does not fire, so Esc is the table's key
  // again once the overview is closed).
  CloseOnEscape(*PicIns, [this] { PicCmd->click(); });

  // Events.
  HqPic->MouseDown = [this](int b, int s, double x, double y) { Hooks.HqPic_MouseDown(b, s, x, y); };
  HqPic->MouseUp = [this](int b, int s, double x, double y) { Hooks.HqPic_MouseUp(b, s, x, y); };
  HqPic->DblClick = [this] { Hooks.HqPic_DblClick(); };
  // The panel is hidden and the focus is back on the table before the outside hook runs.
  QObject::connect(PicCmd, &QPushButton::clicked, this, [this] {
    PicCmd_Click();
    Hooks.PicCmd_Click();
  });
  // While the thumb is dragged the value goes to the light VSc1_Scroll; arrows, page clicks and
  // other changes go to the full VSc1_Change.
  QObject::connect(VSc1, &QScrollBar::valueChanged, this, [this](int value) {
    if (VSc1->isSliderDown())
      VSc1_Scroll(value);
    else
      VSc1_Change(value);
  });
  // Letting go of the thumb need not change the value, so valueChanged may stay silent. This
  // passes the final position to VSc1_Change, which the drag has bypassed until now.
  QObject::connect(VSc1, &QScrollBar::sliderReleased, this, [this] { VSc1_Change(VSc1->value()); });
  QObject::connect(HSc1, &QScrollBar::valueChanged, this, [this](int value) { HSc1_Change(value); });
  QObject::connect(zsVSc, &QScrollBar::valueChanged, this, [this](int value) { zsVSc_Change(value); });
  // A control that can take the focus must be in this list, or its key presses would go to the
  // control itself and not to the hooks.
  for (QWidget* w : std::initializer_list<QWidget*>{this, HqPic, ZsPic, VSc1, HSc1, zsVSc, PicIns, PicCmd}) WatchKeys(w);
  // The menu bar's keys while it is idle are the table's.
  GiveIdleKeysToView(*menuBar(), [this] { return HqPic; });

  // This window's procedures for the parts that call them.
  ViewHooks.iteminit = [this] { iteminit(); };
  ViewHooks.hqdisp = [this] { hqdisp(); };
  ViewHooks.FocusTable = [this] { FocusTable(); };
  ViewHooks.ToFront = [this] {
    raise();
    activateWindow();
    FocusTable();
  };
  ViewHooks.hqonecls = [this](int r) { hqonecls(r); };
  ViewHooks.hqonecls1 = [this](int r) { hqonecls1(r); };
  ViewHooks.hqdspone = [this](int r) { hqdspone(r); };
  ViewHooks.HqPicRefresh = [this] { HqPicRefresh(); };
  ViewHooks.hqalldsp = [this] { hqalldsp(); };
}

FrmHq::~FrmHq() = default;

// Made afresh for each call. It carries page_ and strip_, the same members the Apply methods read
// afterwards.
QuotePageEnv FrmHq::PageEnv() {
  return QuotePageEnv{HqPic->canvas(), ZsPic->canvas(), env_.view, env_.market, page_, strip_, env_.receive.ScreenClass};
}

// RefreshBlockMenu and SetSystemMenuChecks are called in here, so the parts that own them must
// connect first; a hook set later misses the call. With DataLoads::AlreadyRun the returned report
// is a default one.
receive::QuoteWindowDataReport FrmHq::Form_Load(DataLoads loads) {
  store::Market& m = env_.market;
  ViewState& v = env_.view;
  env_.links.QuoteWindowShown = 1;
  ViewHooks.RefreshBlockMenu();
  strip_.IndexStripPage = 0;
  v.Caption = DefaultCaption();
  ApplyCaption();

  // The start-up data loads, with the column and colour defaults the settings
  // file then replaces.  They come before the column titles, so nothing of
  // what follows is overlaid by a file.
  receive::QuoteWindowDataReport report;
  if (loads == DataLoads::Run)
    report = receive::LoadQuoteWindowData(m, env_.indicators, env_.rules, env_.conditions, env_.root,
                                          env_.definitions, env_.settings);

  env_.links.ActiveView = store::ActiveViewOf::kQuoteTable;
  v.ColumnTitle = DefaultColumnTitles();
  const QFont tabFont = MakeVbFont(kTabFontFace, kTabFontPoints);
  for (QLabel* l : LabFmt) l->setFont(tabFont);
  for (QLabel* l : LabSec) l->setFont(tabFont);
  v.ListKind = ListKind::kShA;
  // Must follow the loads, because the settings file may have replaced the column slots, and
  // precede the drawing that uses them.
  ClampColumnLayout(m.Settings);
  colorset();
  strip_.zsVSc = ScrollBarState{true, 0, kIndexStripLastPage, 1, 1, 0};
  env_.links.KeyWizardState = 1;
  v.SelectedRow = 1;
  // Copies the strip's fresh range, and the table bars' state, into the controls without setting
  // off their handlers.
  ApplyScrollBars();
  Hooks.SetSystemMenuChecks(SystemMenuChecksAtLoad(m));
  return report;
}

void FrmHq::ShowQuoteWindow(double widthTwips, double heightTwips) {
  show();
  placer_->Place(QRect(0, 0, Px(widthTwips), Px(heightTwips)));
}

// Measures the controls, lets the shared routine compute the boxes, and applies them in the
// callback that routine is given. The header labels and the page are brought up to date
// afterwards.
void FrmHq::LayoutQuoteWindow() {
  // The font is recorded before the work starts, so a colorset reached during the layout finds it
  // unchanged and does not start a second layout.
  laidOut_ = true;
  layoutFontName_ = env_.market.Settings.TableFontName;
  layoutFontSize_ = env_.market.Settings.TableFontSize;
  LayoutInputs in;
  // The inside's width: the frame's borders take their share of the screen.
  in.ScreenWidth = ScreenSizeTwips().width() - PixelsToTwips(placer_->Margins().width());
  // height() leaves out the window frame but includes the menu bar, so the menu bar is all that
  // NonClientHeight has to account for.
  in.WindowHeight = PixelsToTwips(height());
  // Before the window is shown the menu bar has no settled height, so its size hint stands in.
  const int menuHeight = menuBar()->isVisible() ? menuBar()->height() : menuBar()->sizeHint().height();
  in.NonClientHeight = PixelsToTwips(menuHeight);
  in.HqPicTop = 0;
  in.VSc1Width = PixelsToTwips(VSc1->sizeHint().width());
  in.zsVScWidth = PixelsToTwips(zsVSc->sizeHint().width());
  for (std::size_t i = 0; i < LabFmt.size(); ++i) in.LabFmtWidth[i] = PixelsToTwips(LabFmt[i]->sizeHint().width());
  for (std::size_t i = 0; i < LabSec.size(); ++i) in.LabSecWidth[i] = PixelsToTwips(LabSec[i]->sizeHint().width());
  // One tab's height serves for all of them, which holds because Form_Load gives every tab the
  // same font.
  in.LabHeight = PixelsToTwips(LabFmt[0]->sizeHint().height());
  in.ScreenClass = env_.receive.ScreenClass;
  QuotePageEnv env = PageEnv();
  quotes::LayoutQuoteWindow(
      env, in,
      [this](const QuoteWindowLayout& l) {
        // Only the width follows the layout; the height stays as it was placed.
        resize(Px(l.WindowWidth), height());
        ApplyLayout(l);
      },
      ViewHooks);
  ApplyHeaderLabels();
  ShowPage();
}

void FrmHq::FocusTable() { HqPic->setFocus(); }

void FrmHq::iteminit() {
  QuotePageEnv env = PageEnv();
  quotes::iteminit(env);
  ApplyHeaderLabels();
}

void FrmHq::colorset() {
  QuotePageEnv env = PageEnv();
  quotes::colorset(env);
  ApplyHeaderLabels();
  ApplyTabColours();
  // The strip's height and the table's rows follow the table font: a new
  // font lays the window out again, so the strip holds its four rows.
  const store::Settings& s = env_.market.Settings;
  // laidOut_ keeps the colorset call in Form_Load from laying out a window that has not been
  // placed yet. A change of colours alone needs no new layout.
  if (laidOut_ && (s.TableFontName != layoutFontName_ || s.TableFontSize != layoutFontSize_)) LayoutQuoteWindow();
}

void FrmHq::hqdisp() {
  QuotePageEnv env = PageEnv();
  quotes::hqdisp(env);
  ShowPage();
}

void FrmHq::hqalldsp() {
  QuotePageEnv env = PageEnv();
  quotes::hqalldsp(env);
  ShowPage();
}

void FrmHq::hqonecls(int pageRow) {
  QuotePageEnv env = PageEnv();
  quotes::hqonecls(env, pageRow);
}

void FrmHq::hqonecls1(int pageRow) {
  QuotePageEnv env = PageEnv();
  quotes::hqonecls1(env, pageRow);
}

void FrmHq::hqdspone(int pageRow) {
  QuotePageEnv env = PageEnv();
  quotes::hqdspone(env, pageRow);
}

void FrmHq::HqPicRefresh() { HqPic->Refresh(); }

void FrmHq::zshqdsp(int page) {
  // The table's background colour is passed along so that the strip matches it.
  quotes::zshqdsp(ZsPic->canvas(), strip_, env_.market, page, HqPic->canvas().BackColor(), env_.receive.ScreenClass);
}

void FrmHq::ZsOneDsp(int slot) {
  // The canvas marks the line it drew; the strip repaints after the tick.
  quotes::ZsOneDsp(ZsPic->canvas(), strip_, env_.market, slot, env_.receive.ScreenClass);
}

void FrmHq::VSc1_Change(int value) {
  // The change came from ApplyScrollBars, not from the user; handling it would redraw the page,
  // which sets the bars again.
  if (syncing_) return;
  env_.view.VSc1.Value = value;
  quotes::VSc1_Change(env_.view, ViewHooks);
}

void FrmHq::VSc1_Scroll(int value) {
  if (syncing_) return;
  ViewState& v = env_.view;
  // Stored before the redraw, because hqdisp ends by setting the bar from this state; an old value
  // would pull the thumb back under the mouse.
  v.VSc1.Value = value;
  // The top row counts from 0 here: with 12 rows shown, 11 is the last value that moves the page,
  // and 12 is stored but leaves the table where it is.
  if (value < v.ShownCount) {
    v.ShownTop = value;
    hqdisp();
  }
}

void FrmHq::HSc1_Change(int value) {
  if (syncing_) return;
  quotes::HSc1_Change(env_.view, env_.market.Settings, value, ViewHooks);
}

void FrmHq::zsVSc_Change(int value) {
  if (syncing_) return;
  quotes::zsVSc_Change(ZsPic->canvas(), strip_, env_.market, value, HqPic->canvas().BackColor(),
                       env_.receive.ScreenClass);
  ZsPic->update();
}

void FrmHq::LabSec_Click(int index) { quotes::LabSec_Click(env_.view, env_.market, index, ViewHooks); }

void FrmHq::LabSec_MouseUp(int index, int button) { quotes::LabSec_MouseUp(env_.view, index, button, ViewHooks); }

void FrmHq::LabFmt_Click(int index) { quotes::LabFmt_Click(env_.view, env_.market.Settings, index, ViewHooks); }

// QuoteWindowResized decides from the shown flag and the minimised state whether anything is to be
// done. The two branches mirror each other for the taskbar window and the status strip, but a
// chart closed by minimising is not reopened on restore.
void FrmHq::Form_Resize() {
  const store::Settings& s = env_.market.Settings;
  switch (QuoteWindowResized(env_.links.QuoteWindowShown, isMinimized())) {
    case ResizeAction::Minimised:
      (void)receive::ShowTaskbarWindow(s);
      Hooks.ShowStatusStrip(false);
      if (env_.links.ChartWindowShown == 1) {
        // Cleared before the call, so whatever Close sets off already sees the chart as gone.
        env_.links.ChartWindowShown = 0;
        env_.chart.Close();
      }
      break;
    case ResizeAction::Restored:
      (void)receive::HideTaskbarWindow(s);
      Hooks.ShowStatusStrip(true);
      break;
    case ResizeAction::None: break;
  }
}

Canvas& FrmHq::ShowOverviewPanel() {
  // In a client area 1000 by 600 pixels, a panel 350 wide goes to x = 325 and y = 200.
  PicIns->move((client_->width() - PicIns->width()) / 2, client_->height() / 3);
  PicIns->show();
  PicIns->raise();
  QtCanvas& c = PicIns->canvas();
  c.Cls();
  c.SetFontSize(11);
  PicIns->Refresh();
  // The canvas still belongs to PicIns; the caller prints on it but does not own it.
  return c;
}

void FrmHq::PicCmd_Click() {
  PicIns->hide();
  FocusTable();
}

// Each key press of a watched widget ends here: returning true keeps it from the control, so arrow
// keys do not move a focused scroll bar by themselves. Other events pass through.
bool FrmHq::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto& e = static_cast<const QKeyEvent&>(*event);
    // F10, which the table gives no meaning, takes the keyboard to the menu
    // bar, as the desktop's menu key: the first menu opens.
    if (e.key() == Qt::Key_F10 && e.modifiers() == Qt::NoModifier && !menuBar()->actions().isEmpty()) {
      menuBar()->setActiveAction(menuBar()->actions().first());
      return true;
    }
    const VbKey k = VbKeyFromQt(e);
    // KeyDown comes before KeyPress. Enter, for instance, gives its key code first and then
    // character 13, while a key without a character gives KeyDown alone.
    if (k.keyCode != 0) Hooks.KeyDown(k.keyCode, k.shift);
    if (const int ascii = VbKeyAscii(e); ascii != 0) Hooks.KeyPress(ascii);
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void FrmHq::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Only a change of window state counts; an ordinary resize does not reach Form_Resize.
  if (event->type() == QEvent::WindowStateChange) Form_Resize();
}

// The shut-down in Form_Unload runs only after QueryUnload has agreed, and a false from either
// keeps the window open.
void FrmHq::closeEvent(QCloseEvent* event) {
  if (!Hooks.QueryUnload()) {
    event->ignore();
    return;
  }
  if (!Hooks.Form_Unload()) {
    event->ignore();
    return;
  }
  event->accept();
}

void FrmHq::ApplyHeaderLabels() {
  const store::Settings& s = env_.market.Settings;
  const QFont font = MakeVbFont(s.TableFontName, s.TableFontSize);
  const QString style = LabelStyle(s.ColorTable.QuoteBackColor, s.ColorTable.TitleColor, false);
  for (int i = 0; i < kHeaderLabelCount; ++i) {
    const HeaderLabel& h = page_.HqLab[static_cast<std::size_t>(i)];
    QLabel* l = HqLab[static_cast<std::size_t>(i)];
    // Style and font are set only when they differ, since setting a style sheet makes Qt restyle
    // the label and this runs for every header label on each rebuild.
    if (l->styleSheet() != style) l->setStyleSheet(style);
    if (l->font() != font) l->setFont(font);
    l->setText(QString::fromStdString(h.Caption));
    Place(l, {h.Left, h.Top, h.Width, h.Height});
    l->setVisible(h.Visible);
  }
}

void FrmHq::ApplyTabColours() {
  const store::ColorTable& c = env_.market.Settings.ColorTable;
  const QString style = LabelStyle(c.QuoteBackColor, c.TitleColor, true);
  for (QLabel* l : LabFmt) l->setStyleSheet(style);
  for (QLabel* l : LabSec) l->setStyleSheet(style);
}

void FrmHq::ApplyLayout(const QuoteWindowLayout& l) {
  Place(HqPic, l.HqPic);
  Place(ZsPic, l.ZsPic);
  Place(VSc1, l.VSc1);
  Place(HSc1, l.HSc1);
  Place(zsVSc, l.zsVSc);
  for (std::size_t i = 0; i < LabFmt.size(); ++i) Place(LabFmt[i], l.LabFmt[i]);
  for (std::size_t i = 0; i < LabSec.size(); ++i) Place(LabSec[i], l.LabSec[i]);
  // The tabs were created after the bar and would otherwise lie above it where they overlap.
  VSc1->raise();
  // The panel over the table, as its user places it; kept on top.
  PicIns->raise();
}

void FrmHq::ApplyScrollBars() {
  // setRange and setValue can both emit valueChanged; the flag makes the handlers ignore it until
  // all three bars are set.
  syncing_ = true;
  auto apply = [](QScrollBar* bar, const ScrollBarState& s) {
    // An empty range may come with Max below Min; Min 1 and Max 0 become 1 to 1, which leaves the
    // bar nowhere to move.
    bar->setRange(s.Min, std::max(s.Min, s.Max));
    bar->setSingleStep(s.SmallChange);
    bar->setPageStep(s.LargeChange);
    bar->setValue(s.Value);
  };
  apply(VSc1, env_.view.VSc1);
  VSc1->setVisible(env_.view.VSc1.Visible);
  apply(HSc1, env_.view.HSc1);
  apply(zsVSc, strip_.zsVSc);
  syncing_ = false;
}

void FrmHq::ApplyCaption() { setWindowTitle(QString::fromStdString(env_.view.Caption)); }

void FrmHq::ShowPage() {
  ApplyScrollBars();
  ApplyCaption();
  // update() only schedules the repaint, so several calls in one event are painted once.
  HqPic->update();
  ZsPic->update();
}

void FrmHq::WatchKeys(QWidget* w) { w->installEventFilter(this); }

}  // namespace velmo::quotes
