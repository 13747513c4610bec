/*
 * Builds the formula manager's window and carries its contents to and from a FormulaManager, which
 * does the actual work. Widgets hold what the user edits and m_.Fields holds what the manager
 * reads and writes. Handlers that call the manager copy the widgets into the fields with Pull,
 * call it, then show the outcome with Push, or with ShowPasswordBox alone for the password tick.
 * The two lists are refilled separately, by PushLists. The constructor only creates and connects
 * widgets, so Form_Load has to run before the window shows any data.
 */
#include "formula/forms/frm_mag1.h"

#include <algorithm>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>

#include "platform/forms/esc_close.h"
#include "platform/forms/screen.h"
#include "platform/forms/type_ahead.h"
#include "platform/twips.h"

namespace velmo::formula {

namespace {

QRect TwipsRect(int left, int top, int width, int height) {
  return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

// The length is passed along because a string_view need not end in a null character. Together with
// S this converts between the manager's UTF-8 strings and Qt's UTF-16 ones.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

std::string S(const QString& s) { return s.toStdString(); }

// The formula text keeps its line ends as CR LF, as the system's text boxes
// give them (the formula language ends a line at CR LF); the edit box shows LF.
QString ShownText(const std::string& text) { return Q(text).replace("\r\n", "\n"); }
// Expects bare LF line ends, as toPlainText gives them; a CR LF already present would gain a
// second CR. The copy is needed because replace changes the string in place.
std::string StoredText(const QString& shown) {
  QString t = shown;
  return S(t.replace("\n", "\r\n"));
}
// Characters (CR LF counting two) before a caret at `pos` of the shown text.
int StoredCaret(const QString& shown, int pos) {
  // Counts code points, so a surrogate pair is one character, and adds one more for each line end.
  // For "A\nB" with the caret before B the head has 2 code points and 1 line end, giving 3.
  const QString head = shown.left(pos);
  return static_cast<int>(head.toUcs4().size() + head.count('\n'));
}
// The shown text's position of a caret after `chars` stored characters.
int ShownCaret(const QString& shown, int chars) {
  int pos = 0;
  // Walks forward until enough stored characters are passed, stepping over both halves of a
  // surrogate pair as one. For "A\nB" and 3, n goes 1, 3 and pos ends at 2, before B. A count of
  // 2, between CR and LF, also ends at 2, since a line end is taken whole.
  for (int n = 0; pos < shown.size() && n < chars; ++pos) {
    if (shown[pos].isHighSurrogate()) ++pos;
    n += shown[pos] == '\n' ? 2 : 1;
  }
  return std::min(pos, static_cast<int>(shown.size()));
}

// No layout manages these children, so the label has to take its size from its text here.
QLabel* Label(QWidget* parent, const char* text, int left, int top) {
  auto* l = new QLabel(QString::fromUtf8(text), parent);
  l->move(TwipsToPixels(left), TwipsToPixels(top));
  l->adjustSize();
  return l;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption, QRect at) {
  auto* b = new QPushButton(QString::fromUtf8(caption), parent);
  b->setObjectName(name);
  b->setGeometry(at);
  b->setAutoDefault(false);
  return b;
}

// A maxChars of 0 leaves Qt's own length limit in place.
QLineEdit* Edit(QWidget* parent, const QString& name, QRect at, int maxChars = 0) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setGeometry(at);
  if (maxChars > 0) e->setMaxLength(maxChars);
  return e;
}

}  // namespace

// Keeps only a reference to the manager, which must therefore outlive the window.
// CustomizeWindowHint turns off the default title bar buttons, leaving the title and the close
// button that are asked for.
FrmMag1::FrmMag1(FormulaManager& manager, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_(manager) {
  setObjectName("FrmMag1");
  setWindowTitle(QString::fromUtf8("自编公式管理"));
  setFont(MakeVbFont("宋体", 9));
  setFixedSize(TwipsToPixels(8730), TwipsToPixels(6345));

  Label(this, "公式名称", 0, 120);
  NameTxt = Edit(this, "NameTxt", TwipsRect(720, 0, 1695, 375));
  MimaChk = new QCheckBox(this);
  MimaChk->setObjectName("MimaChk");
  MimaChk->setGeometry(TwipsRect(2520, 120, 195 + 30, 180 + 30));
  Label(this, "密码保护", 2880, 120);
  MimaTxt = Edit(this, "MimaTxt", TwipsRect(3720, 0, 1455, 375));
  MimaTxt->setEchoMode(QLineEdit::Password);
  EnterCmd = Button(this, "EnterCmd", "编入公式", TwipsRect(5400, 0, 1095, 375));
  DelCmd = Button(this, "DelCmd", "删除公式", TwipsRect(6720, 0, 1095, 375));
  EscCmd = Button(this, "EscCmd", "退出公式管理", TwipsRect(8040, 0, 615, 855));
  // Replaces the caption given above with one broken over three lines, as this button is narrow
  // and tall.
  EscCmd->setText(QString::fromUtf8("退出\n公式\n管理"));

  Label(this, "公式说明", 0, 600);
  DocTxt = Edit(this, "DocTxt", TwipsRect(720, 480, 4455, 375));
  UseCmd = Button(this, "UseCmd", "调出公式", TwipsRect(5400, 480, 1095, 375));
  InsCmd = Button(this, "InsCmd", "插入函数", TwipsRect(6720, 480, 1095, 375));

  MagTxt = new QPlainTextEdit(this);
  MagTxt->setObjectName("MagTxt");
  MagTxt->setGeometry(TwipsRect(0, 960, 5175, 2535));
  MagTxt->setLineWrapMode(QPlainTextEdit::NoWrap);
  MagTxt->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Tab moves on to the next box, as in the window's other boxes: a formula
  // needs no tab character, and the box would otherwise keep the focus.
  MagTxt->setTabChangesFocus(true);

  // Radio buttons exclude each other among children of the same parent, so the scale pair and the
  // placement trio each need a frame of their own.
  auto* scaleFrame = new QGroupBox(this);
  scaleFrame->setGeometry(TwipsRect(5400, 960, 855, 2535));
  COptn1 = new QRadioButton(QString::fromUtf8("自然\n坐标"), scaleFrame);
  COptn1->setObjectName("COptn1");
  COptn1->setGeometry(TwipsRect(120, 360, 700, 600));
  COptn2 = new QRadioButton(QString::fromUtf8("刻度\n坐标"), scaleFrame);
  COptn2->setObjectName("COptn2");
  COptn2->setGeometry(TwipsRect(120, 1200, 700, 600));

  Label(this, "函数名称列表：", 6480, 960);
  // The lists choose a line only by the user's click or keys: taking the
  // focus chooses none, so 插入函数 asks for a function until one is chosen.
  FunLst = new VbListBox(this);
  FunLst->setObjectName("FunLst");
  FunLst->setGeometry(TwipsRect(6480, 1200, 2175, 2220));

  auto* placeFrame = new QGroupBox(this);
  placeFrame->setGeometry(TwipsRect(0, 3600, 4215, 615));
  KOptn = new QRadioButton(QString::fromUtf8("主图叠加"), placeFrame);
  KOptn->setObjectName("KOptn");
  KOptn->setGeometry(TwipsRect(120, 240, 1300, 300));
  NOptn = new QRadioButton(QString::fromUtf8("量图叠加"), placeFrame);
  NOptn->setObjectName("NOptn");
  NOptn->setGeometry(TwipsRect(1560, 240, 1300, 300));
  AOptn = new QRadioButton(QString::fromUtf8("副图指标"), placeFrame);
  AOptn->setObjectName("AOptn");
  AOptn->setGeometry(TwipsRect(3000, 240, 1150, 300));

  Label(this, "已编公式列表：", 4320, 3600);
  FPLst = new VbListBox(this);
  FPLst->setObjectName("FPLst");
  FPLst->setGeometry(TwipsRect(4320, 3840, 1335, 2400));

  Label(this, "函数名称或公式使用说明：", 6480, 3600);
  FunTxt = new QPlainTextEdit(this);
  FunTxt->setObjectName("FunTxt");
  FunTxt->setGeometry(TwipsRect(5760, 3840, 2895, 2415));
  FunTxt->setTabChangesFocus(true);

  auto* paramFrame = new QGroupBox(this);
  paramFrame->setGeometry(TwipsRect(0, 4200, 4215, 2055));
  Label(paramFrame, "变量名", 840, 360);
  Label(paramFrame, "最小值", 1680, 360);
  Label(paramFrame, "最大值", 2520, 360);
  Label(paramFrame, "设定值", 3360, 360);
  const std::array<int, kFormulaParams> rowTop = {600, 960, 1320, 1680};
  for (int i = 0; i < kFormulaParams; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const QString idx = QString("(%1)").arg(i);
    auto* caption = new QLabel(QString::fromUtf8("参数%1").arg(i + 1), paramFrame);
    caption->move(TwipsToPixels(240), TwipsToPixels(rowTop[k]));
    PnTxt[k] = Edit(paramFrame, "PnTxt" + idx, TwipsRect(840, rowTop[k], 495 + 120, 270 + 30), 4);
    MinTxt[k] = Edit(paramFrame, "MinTxt" + idx, TwipsRect(1680, rowTop[k], 495 + 120, 270 + 30), 3);
    MaxTxt[k] = Edit(paramFrame, "MaxTxt" + idx, TwipsRect(2520, rowTop[k], 495 + 120, 270 + 30), 3);
    SetTxt[k] = Edit(paramFrame, "SetTxt" + idx, TwipsRect(3360, rowTop[k], 495 + 120, 270 + 30), 3);
    // Typing in a name box lets the manager react to that row at once. Push itself sets these
    // boxes and so raises textChanged; without the pushing_ test the handler would pull
    // half-updated widgets over the fields still being shown.
    connect(PnTxt[k], &QLineEdit::textChanged, this, [this, i] {
      if (pushing_) return;
      Pull();
      m_.ParamNameChanged(i);
      Push();
    });
  }

  connect(EnterCmd, &QPushButton::clicked, this, [this] { Command(&FormulaManager::Save); });
  connect(UseCmd, &QPushButton::clicked, this, [this] { Command(&FormulaManager::Recall); });
  connect(DelCmd, &QPushButton::clicked, this, [this] { Command(&FormulaManager::Delete); });
  connect(InsCmd, &QPushButton::clicked, this, [this] { Command(&FormulaManager::InsertFunction); });
  connect(EscCmd, &QPushButton::clicked, this, [this] { close(); });
  CloseOnEscape(*this);  // as 退出公式管理
  // A list's Click: the user's click on a line, or the keys moving to one.
  const auto functionClick = [this](int row) {
    if (row < 0) return;
    Pull();
    m_.FunctionClicked(row);
    Push();
  };
  const auto formulaClick = [this](int row) {
    if (row < 0) return;
    Pull();
    m_.FormulaClicked(row);
    Push();
  };
  // The handlers are copied here and into the connections below, because the local lambdas end
  // with the constructor.
  FunLst->Click = functionClick;
  FPLst->Click = formulaClick;
  // itemClicked also comes for a click on the line that is already current, where the current row
  // does not change.
  connect(FunLst, &QListWidget::itemClicked, this, [this, functionClick](QListWidgetItem* item) { functionClick(FunLst->row(item)); });
  connect(FPLst, &QListWidget::itemClicked, this, [this, formulaClick](QListWidgetItem* item) { formulaClick(FPLst->row(item)); });
  // clicked comes only from the user, not from the setChecked in Push, so showing the fields never
  // runs PasswordClicked.
  connect(MimaChk, &QCheckBox::clicked, this, [this](bool on) {
    Pull();
    m_.PasswordClicked(on);
    ShowPasswordBox();
  });
}

// Load comes first because both pushes show what it leaves in the manager. Changing a window flag
// hides a window that is already visible, so this belongs before ShowManager.
void FrmMag1::Form_Load() {
  m_.Load();
  // Topmost, without moving or resizing.
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  PushLists();
  Push();
}

void FrmMag1::ShowManager() { ShowInFront(*this); }

// Runs one button's command between a Pull and a Push. Save and Delete always refill the lists,
// since an equal count does not prove equal captions. Other commands refill them only when the
// count changed, which otherwise keeps the user's chosen lines.
void FrmMag1::Command(void (FormulaManager::*cmd)()) {
  Pull();
  const std::size_t items = m_.FormulaList.size();
  (m_.*cmd)();
  if (m_.FormulaList.size() != items || cmd == &FormulaManager::Save || cmd == &FormulaManager::Delete) PushLists();
  Push();
}

// Must run before a manager call that depends on the window, or the manager works on stale fields
// and the next Push overwrites what the user typed.
void FrmMag1::Pull() {
  ManagerFields& f = m_.Fields;
  f.Name = S(NameTxt->text());
  f.PasswordOn = MimaChk->isChecked();
  f.Password = S(MimaTxt->text());
  f.Description = S(DocTxt->text());
  f.Text = StoredText(MagTxt->toPlainText());
  f.Caret = StoredCaret(MagTxt->toPlainText(), MagTxt->textCursor().position());
  for (int i = 0; i < kFormulaParams; ++i) {
    const auto k = static_cast<std::size_t>(i);
    f.Rows[k] = {S(PnTxt[k]->text()), S(MinTxt[k]->text()), S(MaxTxt[k]->text()), S(SetTxt[k]->text())};
  }
  // With neither of the first two buttons checked the placement falls to kPlaceWindow, and
  // likewise the scale to kScaleNatural.
  f.Placement = KOptn->isChecked() ? kPlacePricePane : NOptn->isChecked() ? kPlaceVolumePane : kPlaceWindow;
  f.Scale = COptn2->isChecked() ? kScaleFixed : kScaleNatural;
  m_.FunctionSelected = FunLst->currentRow();
  // A list can have a current line that is not selected, so both are tested; -1 stands for no
  // formula chosen.
  m_.FormulaSelected = FPLst->currentItem() && FPLst->currentItem()->isSelected() ? FPLst->currentRow() : -1;
}

// Shows the fields without setting off the name handler, which pushing_ holds back until the end.
// Several boxes are written only when their text differs, because setting equal text would still
// reset the caret and undo history. The password box's text is not written here.
void FrmMag1::Push() {
  pushing_ = true;
  const ManagerFields& f = m_.Fields;
  if (NameTxt->text() != Q(f.Name)) NameTxt->setText(Q(f.Name));
  MimaChk->setChecked(f.PasswordOn);
  if (DocTxt->text() != Q(f.Description)) DocTxt->setText(Q(f.Description));
  if (MagTxt->toPlainText() != ShownText(f.Text)) MagTxt->setPlainText(ShownText(f.Text));
  {
    // Comes after the text is set, since setPlainText puts the caret back at the start. textCursor
    // returns a copy, so the moved cursor has to be handed back to the box.
    QTextCursor c = MagTxt->textCursor();
    c.setPosition(ShownCaret(MagTxt->toPlainText(), f.Caret));
    MagTxt->setTextCursor(c);
  }
  for (int i = 0; i < kFormulaParams; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const ParamRow& r = f.Rows[k];
    if (PnTxt[k]->text() != Q(r.Name)) PnTxt[k]->setText(Q(r.Name));
    MinTxt[k]->setText(Q(r.Min));
    MaxTxt[k]->setText(Q(r.Max));
    SetTxt[k]->setText(Q(r.Set));
  }
  (f.Placement == kPlacePricePane ? KOptn : f.Placement == kPlaceVolumePane ? NOptn : AOptn)->setChecked(true);
  (f.Scale == kScaleFixed ? COptn2 : COptn1)->setChecked(true);
  if (FunTxt->toPlainText() != Q(f.Help)) FunTxt->setPlainText(Q(f.Help));
  ShowPasswordBox();
  pushing_ = false;
}

// Lines are added in the order of the manager's lists, because row numbers are passed to it as
// indexes. Clearing drops both selections; only the formula's is restored, and only if its index
// still lies within the refilled list.
void FrmMag1::PushLists() {
  FunLst->clear();
  for (const std::string& name : m_.FunctionList) FunLst->addItem(Q(name));
  FPLst->clear();
  for (const FormulaItem& item : m_.FormulaList) FPLst->addItem(Q(item.Caption));
  if (m_.FormulaSelected >= 0 && m_.FormulaSelected < FPLst->count()) FPLst->setCurrentRow(m_.FormulaSelected);
}

// Usable in the menu-bar colour while protection is ticked, else greyed in
// the button-face colour.
void FrmMag1::ShowPasswordBox() {
  MimaTxt->setEnabled(m_.PasswordBoxEnabled);
  QPalette p = MimaTxt->palette();
  // The colour comes from the window's palette, not from the box's own, whose Base is being
  // replaced.
  p.setColor(QPalette::Base, palette().color(m_.PasswordBoxEnabled ? QPalette::Window : QPalette::Button));
  MimaTxt->setPalette(p);
}

}  // namespace velmo::formula
