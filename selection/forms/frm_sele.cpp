/*
 * Builds the condition-selection window and keeps its controls in step with a SelDialog model. The
 * constructor lays out controls and connects signals but leaves the lists empty; Form_Load must
 * follow it, and may run again for a later opening. A handler passes the user's action to the
 * model, then a Show method copies the model's lists, flags or counts back into the controls.
 * Selection runs go through RunWith, which marks the window as running while the engine works
 * inside the click. closeEvent reads that mark and puts off a close until the run has returned.
 */
#include "selection/forms/frm_sele.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTreeWidget>

#include "platform/events.h"
#include "platform/forms/controls.h"
#include "platform/forms/esc_close.h"
#include "platform/forms/screen.h"
#include "platform/twips.h"
#include "selection/cond_describe.h"
#include "selection/panels/sel_panel.h"

namespace velmo::selection {
namespace {

// In twips. At 15 twips to a pixel the window is 611 x 455 pixels.
constexpr double kFormWidth = 9165, kFormHeight = 6825;

// Converts by explicit length, so a view that has no terminating zero, such as part of a longer
// string, is read correctly.
QString u(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The place is already in pixels: TwipsPlace has done the conversion, so nothing may be scaled
// again here.
QRect rectOf(const ControlPlace& p) { return QRect(p.X, p.Y, p.W, p.H); }

// The place carries only a corner, so the label takes its size from its caption. One made with an
// empty caption ends up with next to no width; callers that fill it in later must give it a size
// themselves, as buildResultPanel does.
QLabel* label(QWidget* parent, const char* caption, double left, double top, const char* name) {
  QLabel* l = AddLabel(parent, caption, TwipsPlace(left, top), name);
  l->adjustSize();
  return l;
}

QPushButton* button(QWidget* parent, const char* caption, double left, double top, double w, double h,
                    const char* name) {
  QPushButton* b = AddButton(parent, caption, TwipsPlace(left, top, w, h), name);
  b->setAutoDefault(false);
  return b;
}

QRadioButton* option(QWidget* parent, const char* caption, ControlPlace at, const char* name) {
  auto* o = new QRadioButton(u(caption), parent);
  o->setObjectName(name);
  PlaceControl(o, at);
  // A width of 0 marks a place given by its corner alone, as for Optn1 and Optn2; the button is
  // then sized to its caption. The panel's option buttons pass a full size and keep it.
  if (at.W == 0) o->adjustSize();
  return o;
}

}  // namespace

// model_ is built from env_, not from env, which has been moved from by then. This relies on env_
// being declared before model_ in the class. The references inside env_ must outlive the window.
FrmSele::FrmSele(FrmSeleEnv env)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      env_(std::move(env)),
      model_(env_.state, env_.catalogue, env_.dialogs) {
  setObjectName("FrmSele");
  setWindowTitle(u("智能选股"));
  setFont(MakeVbFont("宋体", 9));
  // A fixed size, so the user cannot resize the window. GrowPanel raises it when the parameter
  // panel needs more height.
  setFixedSize(TwipsToPixels(kFormWidth), TwipsToPixels(kFormHeight));

  Label1 = label(this, "选股指标列表：", 120, 120, "Label1");
  TreeView1 = new QTreeWidget(this);
  TreeView1->setObjectName("TreeView1");
  TreeView1->setGeometry(rectOf(TwipsPlace(0, 360, 3495, 3855)));
  TreeView1->setHeaderHidden(true);
  TreeView1->setColumnCount(1);
  TreeView1->setRootIsDecorated(true);
  TreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
  // Built between the tree and the buttons because Qt's default Tab order is the order in which
  // widgets are created.
  buildPanel();

  Command1 = button(this, "条件加入", 3600, 360, 975, 375, "Command1");
  Command2 = button(this, "条件删除", 3600, 840, 975, 375, "Command2");
  Command3 = button(this, "调入条件", 3600, 1320, 975, 375, "Command3");
  Command4 = button(this, "保存条件", 3600, 1800, 975, 375, "Command4");
  Command9 = button(this, "开始选股", 3600, 2280, 975, 375, "Command9");
  Command8 = button(this, "退出选股", 3600, 2760, 975, 375, "Command8");
  Label3 = label(this, "选股周期：", 3600, 3240, "Label3");
  Combo1 = new QComboBox(this);
  Combo1->setObjectName("Combo1");
  Combo1->setGeometry(rectOf(TwipsPlace(3600, 3480, 1095, 300)));
  // One line for each of the 14 periods, so the open list needs no scrolling; Qt's own default is
  // 10.
  Combo1->setMaxVisibleItems(14);
  Command11 = button(this, "中止\n选股", 4200, 3960, 615, 615, "Command11");

  Label2 = label(this, "选用条件列表：", 4680, 120, "Label2");
  Optn1 = option(this, "条件与", TwipsPlace(6120, 120 - 30), "Optn1");
  Optn2 = option(this, "条件或", TwipsPlace(7080, 120 - 30), "Optn2");
  // One group of their own: by its parent alone a radio button also counts the
  // panel's option buttons as its siblings, and a checked one of those would
  // keep "条件与" on beside "条件或".
  auto* joins = new QButtonGroup(this);
  joins->setExclusive(true);
  joins->addButton(Optn1);
  joins->addButton(Optn2);
  List2 = AddListBox(this, TwipsPlace(4680, 360, 4335, 2400), font(), 1, "List2");

  Frame1 = new QGroupBox(this);
  Frame1->setObjectName("Frame1");
  Frame1->setGeometry(rectOf(TwipsPlace(4920, 2880, 4095, 1695)));
  Label4 = label(Frame1, "设定选股范围：", 120, 240, "Label4");
  Combo2 = new QComboBox(Frame1);
  Combo2->setObjectName("Combo2");
  Combo2->setGeometry(rectOf(TwipsPlace(120, 480, 1215, 300)));
  List4 = AddListBox(Frame1, TwipsPlace(1680, 240, 1935, 1320), font(), 1, "List4");

  Command5 = button(this, "显示结果", 4200, 4680, 1095, 375, "Command5");
  Command6 = button(this, "保存结果", 4200, 5160, 1095, 375, "Command6");
  Command7 = button(this, "条件测试", 4200, 5640, 1095, 375, "Command7");
  Command10 = button(this, "历史选股", 4200, 6120, 1095, 375, "Command10");
  buildResultPanel();

  // A node chosen by the keys as by the mouse, one draw per change (a click
  // selects the node too, so its own signal would draw the panel a second
  // time over the first); the current node a view sets when it takes the
  // focus is not chosen (no item current before a click).
  connect(TreeView1, &QTreeWidget::itemSelectionChanged, this, [this] {
    const QList<QTreeWidgetItem*> chosen = TreeView1->selectedItems();
    // A change that leaves nothing selected is passed over, so the panel and the model's current
    // item stay as they were.
    if (!chosen.isEmpty()) TreeView1_NodeClick(chosen.front());
  });
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  connect(Command3, &QPushButton::clicked, this, [this] {
    // The hook is looked up at the click, through a reference, so it may be filled in after the
    // window is built. The flag tells loading (false) from saving (true).
    if (env_.hooks.OpenCondSets) env_.hooks.OpenCondSets(*this, false);
  });
  connect(Command4, &QPushButton::clicked, this, [this] {
    if (env_.hooks.OpenCondSets) env_.hooks.OpenCondSets(*this, true);
  });
  // Goes through closeEvent like the title bar's close button, so a running selection is asked
  // about here too.
  connect(Command8, &QPushButton::clicked, this, [this] { close(); });
  CloseOnEscape(*this);  // as 退出选股
  connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
  connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
  connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
  connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
  connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
  // activated fires for a user's choice but not for setCurrentIndex. Form_Load can therefore
  // preset the list without passing a range to the model, and picking the item already shown still
  // counts as a choice.
  connect(Combo2, qOverload<int>(&QComboBox::activated), this, [this](int) { Combo2_Click(); });
  connect(List4, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { List4_DblClick(); });
}

// Makes the parameter boxes and option frames once; Form_Load hides them and they are reused from
// then on. Index i of Pic, Text and VSc is the control numbered i + 1, so Text[4] is Text5.
void FrmSele::buildPanel() {
  Dpic = new PictureBox(this);
  Dpic->setObjectName("Dpic");
  Dpic->setGeometry(rectOf(TwipsPlace(0, 4320, 4095, 2295)));
  Dpic->canvas().SetBackColor(0xC0C0C0);
  Dpic->canvas().Cls();
  // The sentence is only drawn: Tab goes from the tree into its boxes.
  Dpic->setFocusPolicy(Qt::NoFocus);
  const struct {
    double left, top, width;
  } boxes[7] = {{120, 240, 735}, {120, 720, 735}, {120, 1200, 735}, {120, 1680, 975},
                {1680, 240, 735}, {2760, 360, 735}, {2760, 1440, 735}};
  constexpr double kBarWidth = 255, kBoxHeight = 255;
  // Each box is a text field with a scroll bar at its right end. A box 735 twips wide gives 480 to
  // the text and 255 to the bar, which is 32 and 17 pixels.
  for (std::size_t i = 0; i < std::size(boxes); ++i) {
    const std::string n = std::to_string(i + 1);
    QWidget* p = new QWidget(Dpic);
    p->setObjectName(u("Pic" + n));
    p->setGeometry(rectOf(TwipsPlace(boxes[i].left, boxes[i].top, boxes[i].width, kBoxHeight)));
    auto* t = new QLineEdit(p);
    t->setObjectName(u("Text" + n));
    t->setGeometry(rectOf(TwipsPlace(0, 0, boxes[i].width - kBarWidth, kBoxHeight)));
    auto* v = new QScrollBar(Qt::Vertical, p);
    v->setObjectName(u("VSc" + n));
    v->setGeometry(rectOf(TwipsPlace(boxes[i].width - kBarWidth, 0, kBarWidth, kBoxHeight)));
    // The fifth box alone accepts negative values, down to -100. The upper end is the largest
    // signed 16-bit number.
    v->setRange(i == 4 ? -100 : 0, 32767);
    Pic[i] = p;
    Text[i] = t;
    VSc[i] = v;
  }
  const struct {
    double left, top;
    const char *first, *second;
  } frames[3] = {{1560, 720, "上方", "下方"}, {2760, 720, "金叉", "死叉"}, {1560, 1440, "阳线", "阴线"}};
  // Frame f holds Option[2f] and Option[2f + 1]: f = 1 gives Option3 "金叉" and Option4 "死叉". Each
  // pair has its own group box as parent, which makes it exclusive apart from the other pairs.
  for (std::size_t f = 0; f < std::size(frames); ++f) {
    auto* g = new QGroupBox(Dpic);
    g->setObjectName(u("Frme" + std::to_string(f + 1)));
    g->setGeometry(rectOf(TwipsPlace(frames[f].left, frames[f].top, 975, 615)));
    Option[2 * f] = option(g, frames[f].first, TwipsPlace(120, 120, 735, 210), ("Option" + std::to_string(2 * f + 1)).c_str());
    Option[2 * f + 1] =
        option(g, frames[f].second, TwipsPlace(120, 360, 735, 210), ("Option" + std::to_string(2 * f + 2)).c_str());
    Frme[f] = g;
  }
}

// The panel starts at pixel 288 and is 153 high, so its bottom is at 441 in a window of 455. A
// request for 160 moves the bottom to 448 and leaves the window alone; one for 200 moves it to 488
// and makes the window 488 high.
void FrmSele::GrowPanel(int pixels) {
  if (pixels <= Dpic->height()) return;
  Dpic->resize(Dpic->width(), pixels);
  const int bottom = Dpic->y() + Dpic->height();
  if (bottom > height()) setFixedSize(width(), bottom);
}

void FrmSele::buildResultPanel() {
  PicResult = new QFrame(this);
  PicResult->setObjectName("Pic");
  PicResult->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  PicResult->setGeometry(rectOf(TwipsPlace(5400, 4680, 3615, 2175)));
  Label5 = label(PicResult, "总股票数：", 120, 120, "Label5");
  Lab1 = label(PicResult, "", 1080, 120, "Lab1");
  Label6 = label(PicResult, "已选中数：", 1800, 120, "Label6");
  Lab2 = label(PicResult, "", 2640, 120, "Lab2");
  // Both labels start empty and are not resized when a count is set, so without this width the
  // numbers would be cut off.
  for (QLabel* l : {Lab1, Lab2}) l->setMinimumWidth(TwipsToPixels(700));
  List3 = AddListBox(PicResult, TwipsPlace(0, 360, 3615, 1320), font(), 4, "List3");
  PBar = new QProgressBar(PicResult);
  PBar->setObjectName("PBar");
  PBar->setGeometry(rectOf(TwipsPlace(0, 1680, 3615, 135)));
  // The run reports its progress as a percentage, which goes to the bar unscaled.
  PBar->setRange(0, 100);
  PBar->setValue(0);
  PBar->setTextVisible(false);
  // Under the bar: the date the listed result was selected for.
  LabDate = label(PicResult, "", 120, 1860, "LabDate");
  // Replaces the size taken from the empty caption with room for the whole date line.
  LabDate->setGeometry(rectOf(TwipsPlace(120, 1860, 3375, 240)));
}

// Fills the window for an opening. Lists are cleared before they are filled, so a second call on
// the same window does not double them. The model's own Form_Load has to come before anything that
// reads its period, ranges, tree or buttons.
void FrmSele::Form_Load() {
  // 1. Centred on the screen.
  const QSize screen = ScreenSizePixels();
  // Never a negative position: on a screen smaller than the window the title bar stays within
  // reach.
  move(std::max(0, (screen.width() - width()) / 2), std::max(0, (screen.height() - height()) / 2));
  // 2, 3. The period and range lists.
  Combo1->clear();
  for (std::string_view p : kSelPeriodNames) Combo1->addItem(u(p));
  Combo2->clear();
  for (const SelRangeEntry& r : kSelRange) Combo2->addItem(u(r.Text));
  // The range list as wide as its widest name needs at the dialog's font, up
  // to the chosen ranges' list beside it: at its laid-out width "上证A股基金"
  // showed as "上证A股基".
  const int room = List4->x() - TwipsToPixels(60) - Combo2->x();
  Combo2->resize(std::min(std::max(Combo2->width(), Combo2->sizeHint().width()), room), Combo2->height());
  // 4..10 in the model; the list fonts, the hidden panel.
  hexagrams_ = env_.hooks.HexagramNames ? env_.hooks.HexagramNames() : std::vector<HexagramItem>{};
  model_.Form_Load(hexagrams_);
  // Neither list opens blank: the period shows what an add takes (the current
  // item's own), the range list the first of the chosen ranges.
  Combo1->setCurrentIndex(model_.CurrentPeriod());
  Combo2->setCurrentIndex(model_.List4.empty() ? -1 : 0);
  List4->setFont(MakeVbFont("宋体", 11));
  ShowList4();
  Optn1->setChecked(true);
  for (QWidget* p : Pic) p->hide();
  for (QGroupBox* f : Frme) f->hide();
  TreeView1->setFont(MakeVbFont("宋体", 11));
  List2->clear();
  TreeView1->clear();
  const store::CondCatalog& c = env_.catalogue;
  for (const CatalogueCategory& cat : model_.Tree) {
    auto* root = new QTreeWidgetItem(TreeView1, QStringList{u(cat.Text)});
    // The node's data is what TreeView1_NodeClick hands to the model: -1 for a category, else the
    // index into the catalogue's entries.
    root->setData(0, Qt::UserRole, -1);
    for (int i : cat.Items) {
      auto* node = new QTreeWidgetItem(root, QStringList{u(CatalogueNodeText(c.Entries[static_cast<std::size_t>(i)]))});
      node->setData(0, Qt::UserRole, i);
    }
  }
  ShowButtons();
  ShowResult();
}

void FrmSele::TreeView1_NodeClick(QTreeWidgetItem* node) {
  if (!node) return;
  // The model goes first because it sets CurCatItem, which the hook is then given. A category
  // passes -1 on as well, which lets the hook empty the panel.
  model_.TreeView1_NodeClick(node->data(0, Qt::UserRole).toInt());
  if (env_.hooks.DispSel) env_.hooks.DispSel(*this, env_.state.CurCatItem);
}

void FrmSele::Command1_Click() {
  // The model is not told when the radio buttons change, so the choice is copied over just before
  // each add.
  model_.Optn1 = Optn1->isChecked();
  if (!model_.Command1_Click(Combo1->currentIndex(), hexagrams_)) {
    // A count refused: its box on the panel takes the focus, its text chosen
    // for the number typed next.
    for (int n = 1; n <= static_cast<int>(Text.size()) && model_.RefusedParam >= 0; ++n) {
      QLineEdit* box = Text[static_cast<std::size_t>(n - 1)];
      if (PanelBoxParameter(n) != model_.RefusedParam || !box->isVisibleTo(this)) continue;
      box->setFocus(Qt::OtherFocusReason);
      box->selectAll();
      break;
    }
    return;
  }
  // A successful add leaves its line at the end of the model's list, so one line is appended
  // instead of a refill, and a selected row stays selected.
  List2->addItem(u(model_.List2.back()));
  ShowButtons();
}

void FrmSele::Command2_Click() {
  const int k = List2->currentRow();
  // A row can be current without being selected, and currentRow alone would then delete a line the
  // user sees no mark on.
  if (!List2->currentItem() || !List2->currentItem()->isSelected()) return;
  if (!model_.Command2_Click(k)) return;
  ShowList2();
  ShowButtons();
}

void FrmSele::ShowList2() {
  List2->clear();
  for (const std::string& line : model_.List2) List2->addItem(u(line));
  // With no row current, pressing 条件删除 again deletes nothing until another line is picked.
  List2->setCurrentRow(-1);
}

void FrmSele::Command9_Click() {
  RunWith([this](const SelRunHooks& hooks) { model_.Command9_Click(env_.engine, env_.market, env_.root, hooks); });
}

void FrmSele::Command10_Click() {
  RunWith([this](const SelRunHooks& hooks) { model_.Command10_Click(env_.engine, env_.market, env_.root, hooks); });
}

void FrmSele::Command5_Click() {
  // This button's enabled state follows the model's flags, not running_, so a click that arrives
  // through the events pumped by a run has to be turned away here.
  if (running_ || !model_.Buttons.Command5) return;
  // The dialog goes first; the quote table then shows the marks.
  const quotes::SelResultMask mask = env_.state.SelResultMask;
  const std::int32_t date = env_.state.SelResultDate;
  // Mask, date and hook are copied before close(), so the call after it needs nothing from this
  // window.
  const auto show = env_.hooks.ShowResult;
  close();
  if (show) show(mask, date);
}

void FrmSele::Command6_Click() {
  if (running_ || !model_.Buttons.Command6) return;
  model_.Command6_Click(env_.market, env_.root);
}

// Runs the selection inside the click and returns when it has ended. Events are pumped meanwhile,
// so another click can arrive here; the running_ test keeps a second run from starting within the
// first.
void FrmSele::RunWith(const std::function<void(const SelRunHooks&)>& run) {
  if (running_) return;
  running_ = true;
  // Called once running_ is set, so that 中止选股 becomes available before the run begins.
  ShowButtons();
  SelRunHooks hooks;
  // The total comes with a fresh start: the hits and count of the previous run are cleared along
  // with it.
  hooks.SetLab1 = [this](int total) {
    Lab1->setText(QString::number(total));
    Lab2->clear();
    List3->clear();
  };
  hooks.SetPBar = [this](int percent) { PBar->setValue(percent); };
  hooks.SetLab2 = [this](int hits) { Lab2->setText(QString::number(hits)); };
  run(hooks);
  // Cleared before ShowButtons and close(), which both go by it; a close made while it was still
  // set would be refused again.
  running_ = false;
  ShowResult();
  ShowButtons();
  if (closeAfterRun_) {
    closeAfterRun_ = false;
    close();
  }
}

// Tells the engine to stop and leaves running_ alone; RunWith clears it once the run has returned.
void FrmSele::Command11_Click() { SelDialog::Command11_Click(env_.engine); }

void FrmSele::Combo2_Click() {
  model_.Combo2_Click(Combo2->currentIndex());
  ShowList4();
}

void FrmSele::List4_DblClick() {
  if (!List4->currentItem()) return;
  model_.List4_DblClick(List4->currentRow());
  ShowList4();
}

void FrmSele::LoadCondSet(const LoadedCondSet& set) {
  // When the set is not applied, the shown list and buttons stay as they are.
  if (!ApplyLoadedCondSet(model_, set, hexagrams_)) return;
  ShowList2();
  ShowButtons();
}

// A close during a run is always ignored at first. On Yes the run is stopped and closeAfterRun_
// makes RunWith close the window afterwards; on any other answer the run simply goes on. The run
// cannot end while the question is open, because this handler is called from within it.
void FrmSele::closeEvent(QCloseEvent* event) {
  if (running_) {
    // The run pumps events from inside its click; the window goes once the
    // run has ended.
    event->ignore();
    if (IsYes(env_.dialogs.MsgBox("正在选股，要中止选股并退出吗？", MsgBoxButtons::YesNo))) {
      closeAfterRun_ = true;
      Command11_Click();
    }
    return;
  }
  // Unload: the chart's bars of the current security again.
  if (env_.LoadKline) env_.LoadKline();
  event->accept();
}

// Copies the model's flags to the buttons and must be called after each step that may change them.
// Command1, Command2 and Command8 are not touched and stay enabled.
void FrmSele::ShowButtons() {
  const SelButtons& b = model_.Buttons;
  Command3->setEnabled(b.Command3);
  Command4->setEnabled(b.Command4);
  Command5->setEnabled(b.Command5);
  Command6->setEnabled(b.Command6);
  Command10->setEnabled(b.Command10);
  Command7->setEnabled(b.Command7);
  Command9->setEnabled(b.Command9);
  // Only a run can be stopped.
  Command11->setEnabled(running_);
}

// Refilled whole, so that a line's row remains its index in the model's list, which List4_DblClick
// depends on.
void FrmSele::ShowList4() {
  List4->clear();
  for (const std::string& line : model_.List4) List4->addItem(u(line));
}

void FrmSele::ShowResult() {
  // A negative count means there is no result and shows as blank, while a run without hits shows
  // 0.
  Lab1->setText(model_.Lab1 >= 0 ? QString::number(model_.Lab1) : QString());
  Lab2->setText(model_.Lab2 >= 0 ? QString::number(model_.Lab2) : QString());
  List3->clear();
  for (const std::string& name : model_.List3) List3->addItem(u(name));
  PBar->setValue(0);
  LabDate->setText(u(SelResultCaption(env_.state, model_.Lab1 >= 0)));
}

}  // namespace velmo::selection
