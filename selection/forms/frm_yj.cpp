/*
 * Builds a fixed-size window for choosing a hexagram, running a selection with it and passing the
 * result on. The constructor only creates and wires the controls; Form_Load must follow to fill
 * the lists. CmdOK_Click and CmdHis_Click settle the history date and then share selectFb, which
 * takes its ranges from List3 and leaves its result in mask_ and List2. List2_DblClick closes the
 * window and hands mask_ to ShowResult. While running_ is set, these handlers do nothing and
 * closeEvent only notes the request.
 */
#include "selection/forms/frm_yj.h"

#include <algorithm>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include "platform/forms/controls.h"
#include "platform/forms/esc_close.h"
#include "platform/forms/screen.h"
#include "platform/twips.h"
#include "selection/cond_describe.h"
#include "selection/sel_hexagram.h"
#include "selection/sel_results.h"

namespace velmo::selection {
namespace {

// Twips, 1440 to the inch: at 96 dpi the window is 591 by 309 pixels.
constexpr double kFormWidth = 8865, kFormHeight = 4635;
// The first two ranges are chosen when the window loads.
constexpr int kYjDefaultRanges = 2;

QString u(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QLabel* label(QWidget* parent, const char* caption, double left, double top, const char* name) {
  QLabel* l = AddLabel(parent, caption, TwipsPlace(left, top), name);
  l->adjustSize();
  return l;
}

QPushButton* button(QWidget* parent, const char* caption, double left, double top, const char* name) {
  QPushButton* b = AddButton(parent, caption, TwipsPlace(left, top, 1335, 375), name);
  b->setAutoDefault(false);
  return b;
}

// A combo box of the design: a list under a text of its own.
QComboBox* combo(QWidget* parent, double left, double top, const char* text, const char* name) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  // An editable box can show a text that is no item of its list, so the text appears while the
  // list is still empty.
  c->setEditable(true);
  PlaceControl(c, TwipsPlace(left, top, 1095, 300));
  c->setMaxVisibleItems(14);
  c->setEditText(u(text));
  return c;
}

}  // namespace

FrmYj::FrmYj(FrmYjEnv env)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::WindowMinimizeButtonHint),
      env_(std::move(env)) {
  setObjectName("FrmYj");
  setWindowTitle(u("易经卦象选股"));
  setFont(MakeVbFont("宋体", 9));
  setFixedSize(TwipsToPixels(kFormWidth), TwipsToPixels(kFormHeight));
  Label1 = label(this, "请选中要设定的易经卦象：", 120, 120, "Label1");
  List1 = AddListBox(this, TwipsPlace(120, 360, 7095, 2580), font(), 1, "List1");
  Pic1 = new PictureBox(this);
  Pic1->setObjectName("Pic1");
  PlaceControl(Pic1, TwipsPlace(7320, 360, 1455, 1935));
  Pic1->canvas().SetScaleMode(ScaleMode::Pixels);
  Pic1->canvas().SetBackColor(0x000000);
  Pic1->canvas().Cls();
  PBar = new QProgressBar(this);
  PBar->setObjectName("PBar");
  PlaceControl(PBar, TwipsPlace(120, 3000, 7095, 255));
  PBar->setRange(0, 100);
  PBar->setValue(0);
  PBar->setTextVisible(false);
  List2 = AddListBox(this, TwipsPlace(120, 3360, 4455, 1140), font(), 4, "List2");
  Label2 = label(this, "选股周期：", 4680, 3360, "Label2");
  Combo1 = combo(this, 4680, 3600, "日K线", "Combo1");
  Label3 = label(this, "选股范围：", 4680, 3960, "Label3");
  Combo2 = combo(this, 4680, 4200, "上证A股", "Combo2");
  List3 = AddListBox(this, TwipsPlace(5880, 3360, 1335, 1140), font(), 1, "List3");
  CmdOK = button(this, "开始选股", 7440, 2640, "CmdOK");
  CmdHis = button(this, "历史选股", 7440, 3360, "CmdHis");
  CmdEsc = button(this, "退出选股", 7440, 4080, "CmdEsc");

  // Follows the current row, not the mouse, so the arrow keys redraw the figure too.
  connect(List1, &QListWidget::currentRowChanged, this, [this](int) { List1_Click(); });
  // activated fires for a user's choice only; the setCurrentIndex calls in Form_Load therefore
  // leave period_ and List3 alone.
  connect(Combo1, qOverload<int>(&QComboBox::activated), this, [this](int) { Combo1_Click(); });
  connect(Combo2, qOverload<int>(&QComboBox::activated), this, [this](int) { Combo2_Click(); });
  connect(List3, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { List3_DblClick(); });
  connect(List2, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { List2_DblClick(); });
  connect(CmdOK, &QPushButton::clicked, this, [this] { CmdOK_Click(); });
  connect(CmdHis, &QPushButton::clicked, this, [this] { CmdHis_Click(); });
  connect(CmdEsc, &QPushButton::clicked, this, [this] { close(); });
  CloseOnEscape(*this);  // as 退出选股
}

void FrmYj::Form_Load() {
  List1->clear();
  for (int n = 1; n <= kSelHexagramCount; ++n) {
    const std::size_t i = static_cast<std::size_t>(n - 1);
    // Row n - 1 must stand for hexagram n, so a short catalogue is padded: with 2 items, rows 2 to
    // 63 still get a line, with empty name and text.
    const HexagramItem item = i < env_.hexagrams.size() ? env_.hexagrams[i] : HexagramItem{};
    List1->addItem(u(YjListLine(item.Name, item.Text)));
  }
  Combo1->clear();
  for (std::string_view p : kSelPeriodNames) Combo1->addItem(u(p));
  // Qt makes the first item added to an empty box current. Index -1 undoes that but also clears
  // the edit text, so the text has to be set afterwards.
  Combo1->setCurrentIndex(-1);
  Combo1->setEditText(u("日K线"));
  Combo2->clear();
  for (const SelRangeEntry& r : kSelRange) Combo2->addItem(u(r.Text));
  Combo2->setCurrentIndex(-1);
  // Display only: the ranges of a run are the lines of List3.
  Combo2->setEditText(u("上证A股"));
  List3->clear();
  for (int i = 0; i < kYjDefaultRanges; ++i) List3->addItem(u(kSelRange[static_cast<std::size_t>(i)].Text));
  List2->clear();
}

std::string FrmYj::ChosenPattern() const {
  const int index = List1->currentRow();
  if (index < 0 || index >= kSelHexagramCount || !List1->currentItem()) return {};
  // Rows count from 0 and Patterns from 1: row 0 reads Patterns[1], row 63 Patterns[64].
  return env_.engine.Hexagrams.Patterns[static_cast<std::size_t>(index + 1)];
}

void FrmYj::List1_Click() {
  if (List1->currentRow() < 0) return;
  DrawHexagramFigure(Pic1->canvas(), ChosenPattern());
  Pic1->update();
}

void FrmYj::Combo1_Click() {
  const int index = Combo1->currentIndex();
  if (index >= 0 && index < store::kCondPeriodCount) period_ = index;
}

void FrmYj::Combo2_Click() {
  const int index = Combo2->currentIndex();
  if (index < 0 || index >= static_cast<int>(kSelRange.size())) return;
  const QString text = u(kSelRange[static_cast<std::size_t>(index)].Text);
  if (List3->findItems(text, Qt::MatchExactly).isEmpty()) List3->addItem(text);
}

void FrmYj::List3_DblClick() {
  // takeItem gives up the list's ownership, so the item has to be deleted here.
  if (QListWidgetItem* item = List3->currentItem()) delete List3->takeItem(List3->row(item));
}

void FrmYj::CmdOK_Click() {
  if (List1->currentRow() < 0 || !List1->currentItem() || running_) return;
  histDate_ = 0;
  selectFb(ChosenPattern());
}

void FrmYj::CmdHis_Click() {
  if (List1->currentRow() < 0 || !List1->currentItem() || running_) return;
  const std::int32_t date = HistDateOfAnswer(env_.dialogs.InputBox("请输入历史选股的日期"));
  // The answer stays local until it proves to be a date: after a run for 20030115, an unusable
  // answer leaves histDate_ at 20030115.
  if (date == 0) return;
  histDate_ = date;
  selectFb(ChosenPattern());
}

void FrmYj::selectFb(const std::string& pattern) {
  if (running_) return;
  // Set before the engine is called, because clicks handled during the run come back into these
  // handlers.
  running_ = true;
  std::vector<std::string> ranges;
  for (int i = 0; i < List3->count(); ++i) ranges.push_back(List3->item(i)->text().toStdString());
  PBar->setValue(0);
  List2->clear();
  SelRunHooks hooks;
  hooks.SetPBar = [this](int percent) { PBar->setValue(percent); };
  SelRunResult res = env_.engine.selectFb(env_.market, env_.root, ranges, period_, histDate_, pattern, hooks);
  // Has to fall before the close() below, which closeEvent would otherwise refuse again.
  running_ = false;
  PBar->setValue(0);
  if (res.Outcome.ok()) {
    // mask_ changes only on success. After a failure it keeps the earlier result, but List2 is
    // already empty, so no double-click can hand it on.
    mask_ = std::move(res.SelResultMask);
    for (const std::string& name : res.List3) List2->addItem(u(name));
  } else {
    env_.dialogs.MsgBox(res.Outcome.message());
  }
  if (closeAfterRun_) {
    closeAfterRun_ = false;
    close();
  }
}

void FrmYj::List2_DblClick() {
  if (running_ || !List2->currentItem()) return;
  // Copied first, so that nothing of the window is read after close(), even if closing destroys
  // it.
  const quotes::SelResultMask mask = mask_;
  const auto show = env_.ShowResult;
  close();
  if (show) show(mask, 0);
}

void FrmYj::closeEvent(QCloseEvent* event) {
  if (running_) {
    // The run pumps events from inside its click; the window goes once the
    // run has ended.
    event->ignore();
    closeAfterRun_ = true;
    return;
  }
  event->accept();
}

}  // namespace velmo::selection
