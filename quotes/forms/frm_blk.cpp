/*
 * Presents the stock chooser as three tabbed pages drawn from one state struct, d_. A click,
 * double-click or code entry reaches a thin handler, which passes d_ and the parts of env_ it
 * needs to a FrmBlk_* function and then calls AfterHandler. That either hides the window or copies
 * the state back into the controls. The copying blocks the signals of the tabs, lists and edit
 * boxes, so showing the state does not set off further handlers. Plain selection moves and typing
 * in the name box are just recorded in d_ for a later handler to read.
 */
#include "quotes/forms/frm_blk.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <algorithm>
#include <type_traits>

#include "platform/forms/controls.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/screen.h"
#include "platform/forms/screen_fit.h"
#include "platform/forms/type_ahead.h"
#include "platform/twips.h"

namespace velmo::quotes {

namespace {

// Lets ShowList treat plain strings and line structs alike. It returns a reference into the line,
// so comparing a long list copies no text.
template <typename Line>
const std::string& TextOf(const Line& l) {
  if constexpr (std::is_same_v<Line, std::string>) {
    return l;
  } else {
    return l.Text;
  }
}

// Fills the box when its lines changed, then shows the state's selection.
// Runs after every handler (every key typed in the code box), so an
// unchanged list of every security is compared in place, not copied.
template <typename Line>
void ShowList(QListWidget* box, const ChooserList<Line>& list, std::vector<std::string>& shown) {
  // Without the blocker, clear() would report row -1 through currentRowChanged. For List2, List4,
  // List6 and List7 that writes to the Selected field of the very list being shown, and the
  // selection would be lost before it is read below.
  const QSignalBlocker block(box);
  // The four-iterator form also compares lengths, so a list that only grew or shrank at its end
  // counts as changed.
  const bool same = std::equal(list.Lines.begin(), list.Lines.end(), shown.begin(), shown.end(),
                               [](const Line& l, const std::string& t) { return TextOf(l) == t; });
  if (!same) {
    box->clear();
    shown.clear();
    shown.reserve(list.Lines.size());
    for (const Line& l : list.Lines) {
      shown.push_back(TextOf(l));
      box->addItem(QString::fromStdString(shown.back()));
    }
  }
  if (list.HasSelection()) {
    box->setCurrentRow(list.Selected);
    box->scrollToItem(box->item(list.Selected));
  } else {
    // Qt keeps the current row and the selection apart, so both are dropped.
    box->setCurrentRow(-1);
    box->clearSelection();
  }
}

}  // namespace

FrmBlk::FrmBlk(ViewState& v, store::Market& m, store::WindowState& links, const DataRoot& root, const QuoteViewHooks& view,
               const ChartHooks& chart, const store::KlineHooks& kline, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint),
      env_{v, m, links, root, view, chart, kline} {
  setWindowTitle(QString::fromUtf8("选择股票及板块设定"));
  // The form font, which its labels, buttons and boxes take: 宋体 9 points,
  // whatever the desktop's default, so the captions fit as laid out.
  setFont(MakeVbFont("宋体", 9));
  setModal(false);
  setFixedSize(TwipsToPixels(7935), TwipsToPixels(4785));

  SSTab1 = new QTabWidget(this);
  SSTab1->setObjectName("SSTab1");
  SSTab1->setGeometry(0, 0, width(), height());
  auto* page0 = new QWidget;
  auto* page1 = new QWidget;
  auto* page2 = new QWidget;
  SSTab1->addTab(page0, QString::fromUtf8("分类股"));
  SSTab1->addTab(page1, QString::fromUtf8("板块股"));
  SSTab1->addTab(page2, QString::fromUtf8("板块设定"));
  // 30 pixels go to the tab bar and 44 to the button row. At 15 twips a pixel the height is 319,
  // so pageH is 289 and listH 245; the buttons at listH + 12 = 257 end at 281, still on the page.
  const int pageH = height() - 30;
  const int listH = pageH - 44;

  const QFont listFont = MakeVbFont("宋体", kBlkListFontSize);

  // "分类股"
  List1 = AddListBox(page0, {6, 6, 110, listH}, listFont, 1, "List1");
  List2 = AddListBox(page0, {122, 6, width() - 132, pageH - 12}, listFont, 3, "List2");
  CmdOk1 = AddButton(page0, "确认", {6, listH + 12, 52, 24}, "CmdOk1");
  CmdEsc1 = AddButton(page0, "取消", {64, listH + 12, 52, 24}, "CmdEsc1");

  // "板块股"
  List3 = AddListBox(page1, {6, 6, 110, listH}, listFont, 1, "List3");
  List4 = AddListBox(page1, {122, 6, width() - 132, pageH - 12}, listFont, 3, "List4");
  CmdOK = AddButton(page1, "确认", {6, listH + 12, 52, 24}, "CmdOK");
  CmdEsc = AddButton(page1, "取消", {64, listH + 12, 52, 24}, "CmdEsc");

  // "板块设定"
  const int w5 = TwipsToPixels(1575), w6 = TwipsToPixels(1815), w7 = TwipsToPixels(4095);
  // The widths come to 105, 121 and 273 pixels, so List7 starts at 238 and ends at 511 of the
  // window's 529.
  List5 = AddListBox(page2, {4, 4, w5, listH}, listFont, 1, "List5");
  List6 = AddListBox(page2, {8 + w5, 4, w6, listH}, listFont, 1, "List6");
  List7 = AddListBox(page2, {12 + w5 + w6, 4, w7, listH}, listFont, 2, "List7");
  const int rowY = listH + 10;
  int x = 4;
  CmdBlkAdd = AddButton(page2, "新增", {x, rowY, 44, 24}, "CmdBlkAdd");
  // x advances inside the argument list, so the order of these calls is the order on screen. Each
  // step is the previous button's width plus a small gap: x runs 4, 50, 96, 142, 188, 234, then
  // 312 after the wider 76-pixel button, and 380 for the label.
  CmdBlkDel = AddButton(page2, "删除", {x += 46, rowY, 44, 24}, "CmdBlkDel");
  BlkRen = AddButton(page2, "改名", {x += 46, rowY, 44, 24}, "BlkRen");
  Command1 = AddButton(page2, "确认", {x += 46, rowY, 44, 24}, "Command1");
  CmdStkAdd = AddButton(page2, "加入", {x += 46, rowY, 44, 24}, "CmdStkAdd");
  CmdStkDel = AddButton(page2, "从板块删除", {x += 46, rowY, 76, 24}, "CmdStkDel");
  CmdStkClr = AddButton(page2, "清空板块", {x += 78, rowY, 64, 24}, "CmdStkClr");
  AddLabel(page2, "输码：", {x += 68, rowY + 2, 40, 20});
  CodeTxt = new QLineEdit(page2);
  CodeTxt->setObjectName("CodeTxt");
  CodeTxt->setMaxLength(kCodeTxtMaxLength);
  CodeTxt->setGeometry(x + 40, rowY, 64, 24);

  // Both frames are created after the lists and so lie on top of them; the filled background keeps
  // the list lines from showing through.
  Frame1 = new QGroupBox(page2);
  Frame1->setObjectName("Frame1");
  Frame1->setGeometry(8 + w5, 20, 240, 96);
  Frame1->setAutoFillBackground(true);
  AddLabel(Frame1, "请输入板块名称：", {10, 8, 200, 20});
  Text1 = new QLineEdit(Frame1);
  Text1->setObjectName("Text1");
  Text1->setGeometry(10, 32, 216, 24);
  CmdAddOk = AddButton(Frame1, "确认", {40, 62, 64, 24}, "CmdAddOk");
  CmdAddEsc = AddButton(Frame1, "取消", {130, 62, 64, 24}, "CmdAddEsc");

  Frame2 = new QGroupBox(page2);
  Frame2->setObjectName("Frame2");
  Frame2->setGeometry(8 + w5, 124, 240, 110);
  Frame2->setAutoFillBackground(true);
  Pic1 = new PictureBox(Frame2);
  Pic1->setObjectName("Pic1");
  Pic1->setGeometry(10, 8, 216, 28);
  // The picture is drawn from d_ at paint time, so a changed state needs a Refresh, which
  // ShowState gives while Frame2 is up.
  Pic1->Paint = [this] { DrawPic1(d_, Pic1->canvas()); };
  AddLabel(Frame2, "您确认要删除吗？", {10, 42, 200, 20});
  CmdDelOk = AddButton(Frame2, "确认", {40, 72, 64, 24}, "CmdDelOk");
  CmdDelEsc = AddButton(Frame2, "取消", {130, 72, 64, 24}, "CmdDelEsc");
  Frame1->hide();
  Frame2->hide();

  connect(SSTab1, &QTabWidget::currentChanged, this, [this](int page) { d_.Page = page; });
  // A selection moved by mouse or keys is VB's Click of the three lists with
  // a click handler; the others only follow the selection.  None of them
  // chooses a line by itself when it takes the focus.
  List1->Click = [this](int row) { List1_Click(row); };
  List3->Click = [this](int row) { List3_Click(row); };
  List5->Click = [this](int row) { List5_Click(row); };
  for (VbListBox* l : {List2, List4, List6, List7}) l->NoCurrentOnFocus = true;
  // The row is stored because the double-click and button handlers are given none; they find the
  // choice in d_.
  connect(List2, &QListWidget::currentRowChanged, this, [this](int row) { d_.List2.Selected = row; });
  connect(List4, &QListWidget::currentRowChanged, this, [this](int row) { d_.List4.Selected = row; });
  connect(List6, &QListWidget::currentRowChanged, this, [this](int row) { d_.List6.Selected = row; });
  connect(List7, &QListWidget::currentRowChanged, this, [this](int row) { d_.List7.Selected = row; });
  // The item passed in is not needed: the first press of the double-click has already made it
  // current, and so recorded it.
  connect(List2, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { List2_DblClick(); });
  connect(List4, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { List4_DblClick(); });
  connect(List6, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { List6_DblClick(); });
  connect(List7, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { List7_DblClick(); });
  // textChanged also fires for text set by code, not just for typing, which is why Form_Load and
  // ShowState block it when they write to the box.
  connect(CodeTxt, &QLineEdit::textChanged, this, [this](const QString& t) { CodeTxt_Change(t); });
  connect(CodeTxt, &QLineEdit::returnPressed, this, [this] { CodeTxt_KeyEnter(); });
  connect(Text1, &QLineEdit::textChanged, this, [this](const QString& t) { d_.Text1 = t.toStdString(); });
  // Enter in the name box confirms the name, as the frame's 确认 does.
  connect(Text1, &QLineEdit::returnPressed, this, [this] { CmdAddOk_Click(); });
  connect(CmdOk1, &QPushButton::clicked, this, [this] { CmdOk1_Click(); });
  connect(CmdEsc1, &QPushButton::clicked, this, [this] { CmdEsc1_Click(); });
  connect(CmdOK, &QPushButton::clicked, this, [this] { CmdOK_Click(); });
  connect(CmdEsc, &QPushButton::clicked, this, [this] { CmdEsc_Click(); });
  connect(CmdBlkAdd, &QPushButton::clicked, this, [this] { CmdBlkAdd_Click(); });
  connect(CmdBlkDel, &QPushButton::clicked, this, [this] { CmdBlkDel_Click(); });
  connect(BlkRen, &QPushButton::clicked, this, [this] { BlkRen_Click(); });
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(CmdStkAdd, &QPushButton::clicked, this, [this] { CmdStkAdd_Click(); });
  connect(CmdStkDel, &QPushButton::clicked, this, [this] { CmdStkDel_Click(); });
  connect(CmdStkClr, &QPushButton::clicked, this, [this] { CmdStkClr_Click(); });
  connect(CmdAddOk, &QPushButton::clicked, this, [this] { CmdAddOk_Click(); });
  connect(CmdAddEsc, &QPushButton::clicked, this, [this] { CmdAddEsc_Click(); });
  connect(CmdDelOk, &QPushButton::clicked, this, [this] { CmdDelOk_Click(); });
  connect(CmdDelEsc, &QPushButton::clicked, this, [this] { CmdDelEsc_Click(); });
  // Enter in the code box belongs to the box, not to a default button.
  for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
  PressFocusedButtonOnEnter(this);
}

// On a dialog that is already open this keeps the edits and the position and just brings it
// forward. Loading comes before showing, so the window appears with its lists filled.
void FrmBlk::ShowFromMenu() {
  if (!d_.Open) Form_Load();
  // No place of its own: centred over the window it is opened from.
  if (!isVisible()) CentreOverOwner(*this);
  // Opened by a key (Enter on its menu item): what is typed on at once is
  // the dialog's.
  ShowInFront(*this);
}

void FrmBlk::Form_Load() {
  if (!FrmBlk_Load(d_, env_.m, env_.root)) return;
  {
    // Blocked so that emptying the box does not run CodeTxt_Change on the state just loaded.
    const QSignalBlocker block(CodeTxt);
    CodeTxt->clear();
  }
  ShowState();
}

void FrmBlk::Form_Unload() { FrmBlk_Unload(d_, env_); }

// Reached from the title bar and from Esc, since reject() calls close(). Unloading here clears
// Open, so the next ShowFromMenu loads afresh.
void FrmBlk::closeEvent(QCloseEvent* event) {
  Form_Unload();
  event->accept();
}

void FrmBlk::AfterHandler() {
  if (!d_.Open) {
    // hide() sends no close event; close() would run Form_Unload on a state the logic has already
    // closed.
    hide();
    return;
  }
  ShowState();
}

void FrmBlk::ShowState() {
  {
    const QSignalBlocker block(SSTab1);
    SSTab1->setCurrentIndex(d_.Page);
  }
  // shown_[n - 1] stands for what List n holds now. A mixed-up pair would compare a box with
  // another box's lines and could leave old ones standing.
  ShowList(List1, d_.List1, shown_[0]);
  ShowList(List2, d_.List2, shown_[1]);
  ShowList(List3, d_.List3, shown_[2]);
  ShowList(List4, d_.List4, shown_[3]);
  ShowList(List5, d_.List5, shown_[4]);
  ShowList(List6, d_.List6, shown_[5]);
  ShowList(List7, d_.List7, shown_[6]);
  // Written only when different: setText moves the cursor to the end, which would disturb someone
  // typing in the middle of the code.
  if (CodeTxt->text().toStdString() != d_.CodeTxt) {
    const QSignalBlocker block(CodeTxt);
    CodeTxt->setText(QString::fromStdString(d_.CodeTxt));
  }
  if (Text1->text().toStdString() != d_.Text1) {
    const QSignalBlocker block(Text1);
    Text1->setText(QString::fromStdString(d_.Text1));
  }
  Frame1->setVisible(d_.Frame1Visible);
  Frame2->setVisible(d_.Frame2Visible);
  if (d_.Frame2Visible) Pic1->Refresh();
}

void FrmBlk::List1_Click(int row) {
  FrmBlk_List1_Click(d_, env_.m, row);
  AfterHandler();
}

// The whole env_ goes along because a choice reaches beyond the dialog: it changes the current
// security and shows or redraws the chart.
void FrmBlk::List2_DblClick() {
  FrmBlk_List2_DblClick(d_, env_);
  AfterHandler();
}

void FrmBlk::CmdOk1_Click() {
  FrmBlk_CmdOk1_Click(d_, env_);
  AfterHandler();
}

void FrmBlk::CmdEsc1_Click() {
  FrmBlk_CmdEsc1_Click(d_, env_);
  AfterHandler();
}

// Takes the data root where List1_Click takes the market, as the members of a block come from its
// files.
void FrmBlk::List3_Click(int row) {
  FrmBlk_List3_Click(d_, env_.root, row);
  AfterHandler();
}

void FrmBlk::List4_DblClick() {
  FrmBlk_List4_DblClick(d_, env_);
  AfterHandler();
}

void FrmBlk::CmdOK_Click() {
  FrmBlk_CmdOK_Click(d_, env_);
  AfterHandler();
}

void FrmBlk::CmdEsc_Click() {
  FrmBlk_CmdEsc_Click(d_, env_);
  AfterHandler();
}

void FrmBlk::List5_Click(int row) {
  FrmBlk_List5_Click(d_, env_.root, row);
  AfterHandler();
}

// Gets d_ alone, as do List7_DblClick and the three CmdStk handlers, so a change to the member
// list stays in memory until a handler holding the data root writes it.
void FrmBlk::List6_DblClick() {
  FrmBlk_List6_DblClick(d_);
  AfterHandler();
}

void FrmBlk::List7_DblClick() {
  FrmBlk_List7_DblClick(d_);
  AfterHandler();
}

// Runs on every change of the text, so the match follows the typing: in the window test "00000"
// makes row 3 of List7 current.
void FrmBlk::CodeTxt_Change(const QString& text) {
  FrmBlk_CodeTxt_Change(d_, text.toStdString());
  AfterHandler();
}

void FrmBlk::CodeTxt_KeyEnter() {
  FrmBlk_CodeTxt_Enter(d_);
  AfterHandler();
  // The box is emptied after an accepted code, and keeping the focus here lets the next code be
  // typed at once.
  CodeTxt->setFocus();
}

void FrmBlk::CmdBlkAdd_Click() {
  FrmBlk_CmdBlkAdd_Click(d_);
  AfterHandler();
  // Set after AfterHandler, which has by then made the frame around Text1 visible.
  Text1->setFocus();
}

void FrmBlk::BlkRen_Click() {
  FrmBlk_BlkRen_Click(d_);
  AfterHandler();
  Text1->setFocus();
}

// Serves both adding and renaming. It is not told which button opened the name box, so that has to
// come from d_.
void FrmBlk::CmdAddOk_Click() {
  FrmBlk_CmdAddOk_Click(d_, env_.root);
  AfterHandler();
}

void FrmBlk::CmdAddEsc_Click() {
  FrmBlk_CmdAddEsc_Click(d_);
  AfterHandler();
}

// First half of a deletion: without the data root it cannot touch the files. CmdDelOk_Click
// receives the root and does the deleting, while CmdDelEsc_Click gets just d_.
void FrmBlk::CmdBlkDel_Click() {
  FrmBlk_CmdBlkDel_Click(d_);
  AfterHandler();
}

void FrmBlk::CmdDelOk_Click() {
  FrmBlk_CmdDelOk_Click(d_, env_.v, env_.root);
  AfterHandler();
}

void FrmBlk::CmdDelEsc_Click() {
  FrmBlk_CmdDelEsc_Click(d_);
  AfterHandler();
}

void FrmBlk::CmdStkAdd_Click() {
  FrmBlk_CmdStkAdd_Click(d_);
  AfterHandler();
}

void FrmBlk::CmdStkDel_Click() {
  FrmBlk_CmdStkDel_Click(d_);
  AfterHandler();
}

void FrmBlk::CmdStkClr_Click() {
  FrmBlk_CmdStkClr_Click(d_);
  AfterHandler();
}

// Saves the edited member list: the window test reads the block's entries back from disk right
// after this click.
void FrmBlk::Command1_Click() {
  FrmBlk_Command1_Click(d_, env_.m, env_.root);
  AfterHandler();
}

}  // namespace velmo::quotes
