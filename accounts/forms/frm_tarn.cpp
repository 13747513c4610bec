#include "accounts/forms/frm_tarn.h"

#include <cmath>

#include <QButtonGroup>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>

#include "accounts/profit_list.h"
#include "platform/forms/controls.h"
#include "platform/forms/esc_close.h"
#include "platform/forms/date_box.h"
#include "platform/forms/screen.h"
#include "platform/twips.h"

namespace velmo::accounts {
namespace {

constexpr double kFormWidth = 9690, kFormHeight = 6315;
// The tab control's places count from its top, over the tabs; a Qt page
// starts below them.
constexpr double kTabHeadTwips = 390;
// The lists' font: "System" stands for a fixed-pitch CJK face, so the columns
// at multiples of "A" line up under Chinese heads.
constexpr const char* kListFace = "Fixedsys";
constexpr double kListPoints = 10.5;

QString u(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

QRect rectOf(const ControlPlace& p) { return QRect(p.X, p.Y, p.W, p.H); }
ControlPlace onPage(double left, double top, double width = 0, double height = 0) {
  return TwipsPlace(left, top - kTabHeadTwips, width, height);
}

QLineEdit* addBox(QWidget* parent, ControlPlace at, const char* name, int maxLength = 0, bool masked = false) {
  auto* b = new QLineEdit(parent);
  b->setObjectName(name);
  b->setGeometry(rectOf(at));
  if (maxLength > 0) b->setMaxLength(maxLength);
  if (masked) {
    b->setEchoMode(QLineEdit::Password);
    b->setStyleSheet("lineedit-password-character: 42");
  }
  return b;
}

QRadioButton* addOption(QWidget* parent, const char* caption, const char* name, QRect at) {
  auto* o = new QRadioButton(u(caption), parent);
  o->setObjectName(name);
  o->setGeometry(at);
  return o;
}

void setBoxText(QLineEdit* b, const std::string& text) {
  const QString t = u(text);
  if (b->text() != t) b->setText(t);
}

}  // namespace

FrmTarn::FrmTarn(store::Market& m, const DataRoot& root, Dialogs& dialogs, PasswordHashCost cost)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::WindowStaysOnTopHint),
      m_(m),
      root_(root),
      dialogs_(dialogs),
      login_(root, dialogs, cost) {
  setWindowTitle(u("澄川 - 资金股票帐户管理"));
  setFont(MakeVbFont("宋体", 9));
  setFixedSize(TwipsToPixels(kFormWidth), TwipsToPixels(kFormHeight));
  buildStrip();
  ZjTab = new QTabWidget(this);
  ZjTab->setObjectName("ZjTab");
  ZjTab->setGeometry(rectOf(TwipsPlace(120, 480, 9495, 5775)));
  const char* captions[] = {"股票交易一览", "股票库存统计", "实际赢利一览", "资金存取", "密码修改", "交易计算及输入"};
  std::array<QWidget*, 6> pages{};
  for (int i = 0; i < 6; ++i) {
    pages[static_cast<std::size_t>(i)] = new QWidget;
    pages[static_cast<std::size_t>(i)]->installEventFilter(this);
    ZjTab->addTab(pages[static_cast<std::size_t>(i)], u(captions[i]));
  }
  buildTradeTab(pages[0]);
  buildListTabs(pages[1], pages[2]);
  buildCashTab(pages[3]);
  buildPasswordTab(pages[4]);
  buildEntryTab(pages[5]);
  // The lists take no key: Tab and Shift+Tab pass them by, so Shift+Tab from
  // a tab's first box goes back to the tabs.
  for (PictureBox* list : {jyPic, kcPic1, kcPic2, ylPic}) list->setFocusPolicy(Qt::ClickFocus);
  connect(ZjTab, &QTabWidget::currentChanged, this, [this](int) {
    const int before = lastTab_;
    lastTab_ = ZjTab->currentIndex();
    ZjTab_Click(before);
  });
  connect(ZjTab->tabBar(), &QTabBar::tabBarDoubleClicked, this, [this](int) { ZjTab_DblClick(); });
  ZjTab->tabBar()->installEventFilter(this);  // Enter on the tabs: the keyboard's double click

  // Load: only the account number box until an account is looked up; the
  // window centred (kept on the screen when the screen is smaller) and on top.
  const QSize screen = ScreenSizePixels();
  move(std::max(0, (screen.width() - width()) / 2), std::max(0, (screen.height() - height()) / 2));
  jyGeom_ = ListGeometryOf(jyPic->canvas());
  kcGeom_ = ListGeometryOf(kcPic1->canvas());
  ylGeom_ = ListGeometryOf(ylPic->canvas());
  // A rate that is no rate, negative, or 100 and more (which no sale could
  // pay) starts as 0.5.
  if (!(m_.FeeRate >= 0.0f && m_.FeeRate < 100.0f)) m_.FeeRate = 0.5f;
  panel_.Option1_Click();
  panel_.iTxt[3].Enabled = true;  // chosen at load, not clicked
  panel_.EntryQuoteIdx = 0;
  showLogin();
  showPanel();
  // Esc closes the window, as the close box does; nothing on its tabs gives
  // Esc a meaning of its own.
  CloseOnEscape(*this);
}

void FrmTarn::buildStrip() {
  Label1 = AddLabel(this, "输入资金帐号：", TwipsPlace(120, 120, 1320, 255), "Label1");
  ZkTxt = addBox(this, TwipsPlace(1440, 0, 1455, 375), "ZkTxt");
  Label2 = AddLabel(this, login_.Label2, TwipsPlace(3720, 120, 1230, 255), "Label2");
  MaTxt = addBox(this, TwipsPlace(4950, 0, 855, 390), "MaTxt", 4, true);
  const QFont system = MakeVbFont("System", 10.5);
  for (QLineEdit* b : {ZkTxt, MaTxt}) b->setFont(system);
  connect(ZkTxt, &QLineEdit::textEdited, this, [this](const QString& t) { login_.Type(LoginBox::ZkTxt, t.toStdString()); });
  connect(MaTxt, &QLineEdit::textEdited, this, [this](const QString& t) { login_.Type(LoginBox::MaTxt, t.toStdString()); });
  connect(ZkTxt, &QLineEdit::returnPressed, this, [this] { loginEnter(&AccountLogin::ZkTxt_Enter); });
  ZkTxt->installEventFilter(this);  // the number taken on leaving the box
  connect(MaTxt, &QLineEdit::returnPressed, this, [this] { loginEnter(&AccountLogin::MaTxt_Enter); });
}

void FrmTarn::buildTradeTab(QWidget* page) {
  jyPic = new PictureBox(page);
  jyPic->setObjectName("jyPic");
  jyPic->setGeometry(rectOf(onPage(120, 780, 9255, 4335)));
  Canvas& c = jyPic->canvas();
  c.SetFontName(kListFace);
  c.SetFontSize(kListPoints);
  c.SetBackColor(0xFFFFFF);
  jyVSc = new QScrollBar(Qt::Vertical, jyPic);
  jyVSc->setObjectName("jyVSc");
  jyVSc->setGeometry(rectOf(TwipsPlace(9000, 0, 255, 4335)));
  jyVSc->hide();
  jyCmd = AddButton(page, "删除选定的交易记录", onPage(3360, 5220, 2175, 375), "jyCmd");
  jyPic->MouseUp = [this](int b, int s, double x, double y) { jyPic_MouseUp(b, s, x, y); };
  connect(jyVSc, &QScrollBar::valueChanged, this, [this](int) { jyVSc_Change(); });
  connect(jyCmd, &QPushButton::clicked, this, [this] { jyCmd_Click(); });
}

void FrmTarn::buildListTabs(QWidget* kc, QWidget* yl) {
  const auto picture = [](QWidget* page, const char* name, ControlPlace at) {
    auto* p = new PictureBox(page);
    p->setObjectName(name);
    p->setGeometry(rectOf(at));
    p->canvas().SetFontName(kListFace);
    p->canvas().SetFontSize(kListPoints);
    p->canvas().SetBackColor(0xFFFFFF);
    return p;
  };
  const auto scrollBar = [this](PictureBox* pic, const char* name, void (FrmTarn::*change)()) {
    auto* bar = new QScrollBar(Qt::Vertical, pic);
    bar->setObjectName(name);
    bar->setGeometry(rectOf(TwipsPlace(9000, 0, 255, 4455)));
    bar->hide();
    connect(bar, &QScrollBar::valueChanged, this, [this, change](int) { (this->*change)(); });
    return bar;
  };
  kcPic1 = picture(kc, "kcPic1", onPage(120, 600, 9255, 4455));
  kcVSc = scrollBar(kcPic1, "kcVSc", &FrmTarn::kcVSc_Change);
  kcPic2 = picture(kc, "kcPic2", onPage(120, 5100, 9255, 495));
  ylPic = picture(yl, "ylPic", onPage(120, 660, 9255, 4455));
  ylVSc = scrollBar(ylPic, "ylVSc", &FrmTarn::ylVSc_Change);
  const struct {
    const char* caption;
    double x;
  } dates[] = {{"起始日期:", 960}, {"结束日期:", 3120}, {"总赢利:", 5520}};
  const QFont system = MakeVbFont("System", 10.5);
  for (int i = 0; i < 3; ++i) {
    AddLabel(yl, dates[i].caption, onPage(dates[i].x - 840, 5280, 840, 255));
    ylTxt123[static_cast<std::size_t>(i)] =
        addBox(yl, onPage(dates[i].x, 5220, 1215, 375), i == 0 ? "ylTxt1" : i == 1 ? "ylTxt2" : "ylTxt3", 9);
    ylTxt123[static_cast<std::size_t>(i)]->setFont(system);
  }
  ylTxt123[2]->setReadOnly(true);
  MakeDateBox(*ylTxt123[0]);
  MakeDateBox(*ylTxt123[1]);
  ylTxt123[1]->setEnabled(false);  // until a start date is entered
  ylTxt123[2]->setEnabled(false);
  connect(ylTxt123[0], &QLineEdit::returnPressed, this, [this] { ylTxt1_Enter(); });
  connect(ylTxt123[1], &QLineEdit::returnPressed, this, [this] { ylTxt2_Enter(); });
}

void FrmTarn::buildCashTab(QWidget* page) {
  AddLabel(page, "资金存入为正数，取出为负数，请输入存取的数目", onPage(2760, 1860, 5400, 255));
  ZjTxt = addBox(page, onPage(2760, 2220, 3975, 615), "ZjTxt");
  ZjTxt->setFont(MakeVbFont("System", 10.5));
  connect(ZjTxt, &QLineEdit::returnPressed, this, [this] { ZjTxt_Enter(); });
}

void FrmTarn::buildPasswordTab(QWidget* page) {
  const struct {
    const char* caption;
    double y;
    QLineEdit** box;
    const char* name;
    LoginBox id;
    void (AccountLogin::*enter)();
  } rows[] = {
      {"输入原密码：", 1260, &MiTxt1, "MiTxt1", LoginBox::MiTxt1, &AccountLogin::MiTxt1_Enter},
      {"输入新密码：", 2100, &MiTxt2, "MiTxt2", LoginBox::MiTxt2, &AccountLogin::MiTxt2_Enter},
      {"确认新密码：", 2940, &MiTxt3, "MiTxt3", LoginBox::MiTxt3, &AccountLogin::MiTxt3_Enter},
  };
  for (const auto& r : rows) {
    AddLabel(page, r.caption, onPage(3240 - 120, r.y + 120, 1320, 255));
    *r.box = addBox(page, onPage(4440, r.y, 1575, 495), r.name, 4, true);
    const LoginBox id = r.id;
    const auto enter = r.enter;
    connect(*r.box, &QLineEdit::textEdited, this, [this, id](const QString& t) { login_.Type(id, t.toStdString()); });
    connect(*r.box, &QLineEdit::returnPressed, this, [this, enter] { loginEnter(enter); });
  }
}

void FrmTarn::buildEntryTab(QWidget* page) {
  const char* captions[] = {"交易日期：", "证券代码：", "买入价格：", "卖出价格：", "交易股数："};
  const double rowY[] = {600, 1080, 2040, 2520, 3000};
  for (int i = 0; i < 5; ++i) {
    AddLabel(page, captions[i], onPage(240, rowY[i] + 60, 1080, 255));
    QLineEdit* b = addBox(page, onPage(1320, rowY[i], 1680, 375), "iTxt",
                          static_cast<int>(panel_.iTxt[static_cast<std::size_t>(i)].MaxChars));
    b->setProperty("Index", i);
    b->installEventFilter(this);  // the box with the focus; the code taken on leaving its box
    iTxt[static_cast<std::size_t>(i)] = b;
    if (i == 0) MakeDateBox(*b);  // 交易日期
    connect(b, &QLineEdit::textEdited, this, [this, i](const QString& t) { panel_.Type(i, t.toStdString()); });
    connect(b, &QLineEdit::returnPressed, this, [this, i] { iTxt_Enter(i); });
  }
  auto* side = new QWidget(page);  // the buy/sell options as one group
  side->setGeometry(rectOf(onPage(1320, 1560, 1800, 375)));
  Option1 = addOption(side, "买入", "Option1", {0, 0, 60, 25});
  Option2 = addOption(side, "卖出", "Option2", {64, 0, 60, 25});
  Option1->setChecked(true);
  connect(Option1, &QRadioButton::clicked, this, [this] { panel_.Option1_Click(); showPanel(); });
  connect(Option2, &QRadioButton::clicked, this, [this] { panel_.Option2_Click(); showPanel(); });
  Command1 = AddButton(page, "将输入转至帐户", onPage(240, 3600, 2760, 420), "Command1");
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

  auto* quote = new QGroupBox(u("当前申买申卖价格"), page);
  quote->setGeometry(rectOf(onPage(3480, 540, 5640, 1560)));
  Option3 = addOption(quote, "上海", "Option3", {12, 24, 56, 22});
  Option4 = addOption(quote, "深圳", "Option4", {12, 52, 56, 22});
  auto* markets = new QButtonGroup(quote);
  markets->addButton(Option3);
  markets->addButton(Option4);
  connect(Option3, &QRadioButton::clicked, this, [this] { marketChosen(EntrySide::Shanghai); });
  connect(Option4, &QRadioButton::clicked, this, [this] { marketChosen(EntrySide::Shenzhen); });
  iLab1 = AddLabel(quote, "", {100, 20, 250, 22}, "iLab1");
  iLab2 = AddLabel(quote, "", {100, 44, 250, 22}, "iLab2");
  iLab3 = AddLabel(quote, "", {100, 68, 250, 22}, "iLab3");

  AddLabel(page, "单向手续费率：", onPage(3600, 2280, 1320, 255));
  sxfTxt = addBox(page, onPage(4920, 2220, 1080, 375), "sxfTxt", 6);
  AddLabel(page, "%", onPage(6060, 2280, 240, 255));
  connect(sxfTxt, &QLineEdit::textEdited, this, [this](const QString& t) { panel_.sxfTxt = t.toStdString(); });
  connect(sxfTxt, &QLineEdit::editingFinished, this, [this] {
    panel_.FeeConfirmed(m_.FeeRate);
    showPanel();
  });

  const auto frame = [page](const char* caption, double x) {
    auto* f = new QGroupBox(u(caption), page);
    f->setGeometry(rectOf(onPage(x, 2760, 2760, 1560)));
    return f;
  };
  QGroupBox* buy = frame("买入成本核算", 3480);
  QGroupBox* sale = frame("卖出投资收益", 6360);
  const auto calcBox = [](QGroupBox* f, const char* caption, int y, const char* name) {
    AddLabel(f, caption, {8, y + 4, 72, 18});
    QLineEdit* b = addBox(f, {80, y, 96, 24}, name);
    b->setReadOnly(true);
    return b;
  };
  BbTxt = calcBox(buy, "保本价格：", 26, "BbTxt");
  BBTxt1 = calcBox(buy, "投入资金：", 62, "BBTxt1");
  ylTxt = calcBox(sale, "实际赢利：", 26, "ylTxt");
  BBTxt2 = calcBox(sale, "投资收益%：", 62, "BBTxt2");
}

bool FrmTarn::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick && watched == ZjTab->currentWidget()) ZjTab_DblClick();
  if (watched == ZjTab->tabBar()) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::Wheel:
        barKeys_ = false;
        break;
      case QEvent::KeyPress: {
        barKeys_ = true;
        const auto* k = static_cast<QKeyEvent*>(event);
        // Enter brings the tab's content up and goes into its first box;
        // Tab goes into that box too, whatever the focus chain says.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
          ZjTab_DblClick();
          focusTabBox();
          return true;
        }
        if (k->key() == Qt::Key_Tab && k->modifiers() == Qt::NoModifier && ZjTab->currentIndex() >= 2) {
          focusTabBox();
          return true;
        }
        break;
      }
      default:
        break;
    }
  }
  if (watched == ZkTxt && ZkTxt_Leaving(event)) return true;
  if (event->type() == QEvent::FocusIn) {
    for (std::size_t i = 0; i < iTxt.size(); ++i)
      if (watched == iTxt[i]) panel_.Focus = static_cast<int>(i);
  }
  if (event->type() == QEvent::FocusOut && watched == iTxt[1]) {
    // The user left the code box (a click elsewhere, Tab): the code is taken
    // as Enter takes it.  Not when the window itself lost the focus or a
    // message box came up.  Where the focus went is asked of this window:
    // the keys typed while it opens move its focus before it is the active
    // window.
    const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
    if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason) iTxt1_Left(focusWidget());
  }
  return QWidget::eventFilter(watched, event);
}

bool FrmTarn::ZkTxt_Leaving(QEvent* event) {
  // Tab: while the password box is shut it is the only way on, so the key
  // itself takes the number; the lookup then puts the focus in the password
  // box and the key is spent.  Leaving by a click or a Tab to an open
  // password box takes a changed number on the way out.  Not when the window
  // itself lost the focus or a message box came up.
  if (event->type() == QEvent::KeyPress) {
    const auto* k = static_cast<QKeyEvent*>(event);
    const bool tab = k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab;
    if (!tab || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) || !login_.NumberAwaitsLookup())
      return false;
    loginEnter(&AccountLogin::ZkTxt_Enter);
    return true;
  }
  if (event->type() == QEvent::FocusOut) {
    const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
    if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason && login_.NumberAwaitsLookup())
      loginEnter(&AccountLogin::ZkTxt_Enter);
  }
  return false;
}

bool FrmTarn::codeAwaitsLookup() const {
  return iTxt[1]->isEnabled() && !panel_.iTxt[1].Text.empty() && panel_.EntryQuoteIdx < 1;
}

void FrmTarn::iTxt1_Left(QWidget* to) {
  if (!codeAwaitsLookup()) return;
  // A market option is part of the look-up: the code is taken once its
  // click has chosen the side.
  if (to == Option3 || to == Option4) {
    codeAwaitsSide_ = true;
    return;
  }
  takeCode(to);
}

void FrmTarn::marketChosen(EntrySide side) {
  panel_.Side = side;
  if (codeAwaitsSide_ && codeAwaitsLookup()) takeCode(focusWidget());
  codeAwaitsSide_ = false;
}

void FrmTarn::takeCode(QWidget* to) {
  codeAwaitsSide_ = false;
  panel_.chkcode(m_);
  const bool found = panel_.EntryQuoteIdx >= 1;
  // Found: the focus stays where the user put it.  Not found: the box,
  // emptied, takes the focus back, as after Enter, while the user is still
  // in this window.
  if (found && to != nullptr && isAncestorOf(to)) {
    for (std::size_t i = 0; i < iTxt.size(); ++i)
      if (to == iTxt[i]) panel_.Focus = static_cast<int>(i);
  }
  showPanel(to != nullptr && isAncestorOf(to) && (!found || to == iTxt[1]));
}

void FrmTarn::loginEnter(void (AccountLogin::*handler)()) {
  const bool wasOpen = login_.IsOpen();
  (login_.*handler)();
  if (!wasOpen && login_.IsOpen() && !login_.Problems.empty()) {
    std::string text;
    for (const std::string& p : login_.Problems) text += p + "\n";
    dialogs_.MsgBox(text);
  }
  showLogin();
  // The strip's boxes are shut once the account is open: the keys go on to
  // the tabs, not to no widget at all.
  if (!wasOpen && login_.IsOpen() && (focusWidget() == nullptr || !focusWidget()->isEnabled()))
    ZjTab->tabBar()->setFocus(Qt::OtherFocusReason);
}

void FrmTarn::showLogin(bool placeFocus) {
  const struct {
    QLineEdit* w;
    const LoginTextBox& b;
    LoginBox id;
  } boxes[] = {{ZkTxt, login_.ZkTxt, LoginBox::ZkTxt},    {MaTxt, login_.MaTxt, LoginBox::MaTxt},
               {MiTxt1, login_.MiTxt1, LoginBox::MiTxt1}, {MiTxt2, login_.MiTxt2, LoginBox::MiTxt2},
               {MiTxt3, login_.MiTxt3, LoginBox::MiTxt3}};
  for (const auto& b : boxes) {
    setBoxText(b.w, b.b.Text);
    b.w->setEnabled(b.b.Enabled);
  }
  Label2->setText(u(login_.Label2));
  ZjTab->setEnabled(login_.ZjTabEnabled);
  for (const auto& b : boxes)
    if (placeFocus && b.id == login_.Focus && b.w->isEnabled()) b.w->setFocus();
}

void FrmTarn::showPanel(bool placeFocus) {
  for (std::size_t i = 0; i < 5; ++i) {
    setBoxText(iTxt[i], panel_.iTxt[i].Text);
    iTxt[i]->setEnabled(panel_.iTxt[i].Enabled);
  }
  Option1->setChecked(!panel_.Sell);
  Option2->setChecked(panel_.Sell);
  iLab1->setText(u(panel_.iLab1));
  iLab2->setText(u(panel_.iLab2));
  iLab3->setText(u(panel_.iLab3));
  setBoxText(sxfTxt, panel_.sxfTxt);
  for (auto [box, text] : {std::pair{BbTxt, &panel_.Calc.BbTxt}, std::pair{BBTxt1, &panel_.Calc.BBTxt1},
                           std::pair{ylTxt, &panel_.Calc.ylTxt}, std::pair{BBTxt2, &panel_.Calc.BBTxt2}})
    setBoxText(box, text->value_or(std::string()));
  QLineEdit* focus = iTxt[static_cast<std::size_t>(std::clamp(panel_.Focus, 0, 4))];
  if (placeFocus && ZjTab->currentIndex() == 5 && focus->isEnabled()) focus->setFocus();
}

void FrmTarn::ZjTab_Click(int) {
  // A tab chosen by a click or Ctrl+Tab puts the focus in its first box, so
  // what the user types next goes into it; one walked to with the arrows on
  // the tab bar keeps the focus on the bar, so the next arrow goes on to the
  // next tab (Enter or Tab then goes into the box).  The focus never stays
  // on a control of a page now hidden.  The bar's focus is this window's
  // own: the keys typed while the window opens walk the tabs before it is
  // the active window.
  const bool walking = barKeys_ && focusWidget() == ZjTab->tabBar();
  switch (ZjTab->currentIndex()) {
    case 3:
      ZjTxt->clear();
      ZjTxt->setEnabled(true);
      break;
    case 4:
      login_.PasswordTabChosen();
      showLogin(false);
      break;
    case 5:
      m_.FeeRate = panel_.Reset(m_.FeeRate);
      showPanel(false);
      break;
    default: break;
  }
  if (walking) {
    ZjTab->tabBar()->setFocus(Qt::TabFocusReason);
  } else {
    focusTabBox();
  }
}

void FrmTarn::focusTabBox() {
  switch (ZjTab->currentIndex()) {
    case 2: ylTxt123[0]->setFocus(Qt::TabFocusReason); break;
    case 3: ZjTxt->setFocus(Qt::TabFocusReason); break;
    case 4: showLogin(); break;
    case 5: showPanel(); break;
    default: ZjTab->tabBar()->setFocus(Qt::TabFocusReason); break;
  }
}

void FrmTarn::ZjTab_DblClick() {
  switch (ZjTab->currentIndex()) {
    case 0: bringUpTradeList(); break;
    case 1: bringUpHoldings(); break;
    case 2: bringUpProfits(); break;
    case 3:
      ZjTxt->clear();
      ZjTxt->setEnabled(true);
      break;
    default: break;
  }
}

namespace {
void setUpBar(QScrollBar* bar, const ListScroll& s) {
  bar->blockSignals(true);
  bar->setRange(s.Min, s.Max);
  bar->setPageStep(s.LargeChange);
  bar->setSingleStep(1);
  bar->setValue(s.Value);
  bar->blockSignals(false);
  bar->setVisible(s.Visible);
}
}  // namespace

void FrmTarn::bringUpHoldings() {
  const Account* a = login_.account();
  if (a == nullptr) return;
  const ListScroll s = BringUpList(OpenPositionCount(*a), kcGeom_.PageRows);
  setUpBar(kcVSc, s);
  if (s.Paint) paintHoldings(s.Value);
}

void FrmTarn::paintHoldings(int first) {
  const Account* a = login_.account();
  if (a == nullptr) return;
  dspstknum(kcPic1->canvas(), kcPic2->canvas(), kcGeom_, *a, m_, first, &holdingsWatch_);
  holdingsPainted_ = true;
  kcPic1->update();
  kcPic2->update();
}

void FrmTarn::kcVSc_Change() { paintHoldings(kcVSc->value()); }

void FrmTarn::QuotesTaken() {
  if (!holdingsPainted_ || !isVisible() || ZjTab->currentIndex() != 1 || !HoldingsQuotesChanged(m_, holdingsWatch_))
    return;
  const Account* a = login_.account();
  // Positions opened or closed since the page was painted: brought up anew.
  if (a == nullptr || static_cast<std::size_t>(OpenPositionCount(*a)) != holdingsWatch_.Entries.size())
    return bringUpHoldings();
  paintHoldings(kcVSc->isVisible() ? kcVSc->value() : 0);
}

void FrmTarn::bringUpProfits() {
  const Account* a = login_.account();
  if (a == nullptr) return;
  const ListScroll s = BringUpProfitList(a->ProfitCount(), ylGeom_.PageRows);
  setUpBar(ylVSc, s);
  if (s.Paint) paintProfits(s.Value);
}

void FrmTarn::paintProfits(int first) {
  const Account* a = login_.account();
  if (a == nullptr) return;
  dspwinnum(ylPic->canvas(), ylGeom_, *a, first);
  ylPic->update();
}

void FrmTarn::ylVSc_Change() { paintProfits(ylVSc->value()); }

void FrmTarn::ylTxt1_Enter() {
  if (ylTxt123[0]->text().isEmpty()) return;
  ylTxt123[1]->setEnabled(true);
  ylTxt123[1]->setFocus();
}

void FrmTarn::ylTxt2_Enter() {
  const Account* a = login_.account();
  if (a == nullptr) return;
  const ProfitRangeEntry r = ProfitRangeEnter(*a, ylTxt123[0]->text().toStdString(), ylTxt123[1]->text().toStdString());
  switch (r.Result) {
    case ProfitRangeEntry::Outcome::Nothing: return;
    case ProfitRangeEntry::Outcome::BadStart:
    case ProfitRangeEntry::Outcome::BadEnd: {
      // Refused: the sum shown stays; the box that holds no date takes the focus.
      QLineEdit* bad = ylTxt123[r.Result == ProfitRangeEntry::Outcome::BadStart ? 0 : 1];
      bad->setFocus();
      bad->selectAll();
      return;
    }
    case ProfitRangeEntry::Outcome::Summed:
      ylTxt123[2]->setText(u(r.Total));
      ylTxt123[2]->setEnabled(true);
      ylTxt123[2]->setFocus();
      return;
  }
}

void FrmTarn::bringUpTradeList() {
  const Account* a = login_.account();
  if (a == nullptr) return;
  const ListScroll s = BringUpList(a->TradeCount(), jyGeom_.PageRows);
  setUpBar(jyVSc, s);
  if (!s.Paint) return;
  dspjynum(jyPic->canvas(), jyGeom_, *a, s.Value, selectedTradeRow_);
  jyPic->update();
}

void FrmTarn::jyVSc_Change() {
  const Account* a = login_.account();
  if (a == nullptr) return;
  dspjynum(jyPic->canvas(), jyGeom_, *a, jyVSc->value(), selectedTradeRow_);
  jyPic->update();
}

void FrmTarn::jyPic_MouseUp(int, int, double, double y) {
  const Account* a = login_.account();
  if (a == nullptr) return;
  const int offset = jyVSc->isVisible() ? jyVSc->value() : 0;
  const int row = ListRowAt(y, jyGeom_, offset, a->TradeCount(), selectedTradeRow_);
  if (row == 0) return;
  dspjyone(jyPic->canvas(), jyGeom_, *a, selectedTradeRow_, offset, false);
  dspjyone(jyPic->canvas(), jyGeom_, *a, row, offset, true);
  selectedTradeRow_ = row;
  jyPic->update();
}

void FrmTarn::jyCmd_Click() {
  Account* a = login_.account();
  if (a == nullptr) return;
  const int offset = jyVSc->isVisible() ? jyVSc->value() : 0;
  if (reverse(*a, selectedTradeRow_ + offset, env()) != Refusal::None) return;
  dspjynum(jyPic->canvas(), jyGeom_, *a, offset, selectedTradeRow_);
  jyPic->update();
}

void FrmTarn::ZjTxt_Enter() {
  Account* a = login_.account();
  if (a == nullptr) return;
  if (postCash(*a, ZjTxt->text().toStdString(), env()) != Refusal::None) return;
  ZjTxt->setText(u("存取完毕，可到《交易一览》查看"));
  ZjTxt->setEnabled(false);
}

void FrmTarn::iTxt_Enter(int index) {
  panel_.Enter(index, m_);
  showPanel();
}

void FrmTarn::Command1_Click() {
  Account* a = login_.account();
  if (a == nullptr) return;
  panel_.Command1_Click(*a, env());
  showPanel();
}

}  // namespace velmo::accounts
