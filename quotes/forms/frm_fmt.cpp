#include "quotes/forms/frm_fmt.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>

#include "platform/forms/controls.h"
#include "platform/forms/screen.h"
#include "platform/forms/screen_fit.h"
#include "platform/forms/type_ahead.h"
#include "platform/twips.h"

namespace velmo::quotes {

namespace {

}  // namespace

FrmFmt::FrmFmt(ViewState& v, store::Settings& s, const QuoteViewHooks& view, const FormatDialogHooks& hooks,
               QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      v_(v),
      s_(s),
      view_(view),
      hooks_(hooks) {
  setWindowTitle(QString::fromUtf8("显示格式设定"));
  // The form font, which its labels, buttons and boxes take: 宋体 9 points,
  // whatever the desktop's default, so the captions fit as laid out.
  setFont(MakeVbFont("宋体", 9));
  setModal(false);
  setFixedSize(TwipsToPixels(4785), TwipsToPixels(5025));

  AddLabel(this, "格式顺序：", {8, 6, 140, 18});
  List1 = new VbListBox(this);
  List1->setObjectName("List1");
  List1->setGeometry(8, 26, 140, 236);
  // The hint is wider than the list it stands under: two lines.
  AddLabel(this, "双击删除字段，\n单击修改宽度", {8, 264, 150, 30});

  auto* Frame1 = new QGroupBox(QString::fromUtf8("选定格式"), this);
  Frame1->setObjectName("Frame1");
  Frame1->setGeometry(160, 4, 150, 74);
  const char* names[4] = {"格式１", "格式２", "格式３", "自定义"};
  for (int k = 0; k < 4; ++k) {
    Option[k] = new QRadioButton(QString::fromUtf8(names[k]), Frame1);
    Option[k]->setObjectName(QString("Option%1").arg(k + 1));
    Option[k]->setGeometry(8 + (k % 2) * 70, 20 + (k / 2) * 24, 68, 22);
    connect(Option[k], &QRadioButton::toggled, this, [this, k](bool on) {
      if (on) Option_Click(k);
    });
  }

  AddLabel(this, "内容宽度:", {160, 84, 60, 18});
  WidTxt = new QLineEdit(this);
  WidTxt->setObjectName("WidTxt");
  WidTxt->setReadOnly(true);
  WidTxt->setGeometry(222, 82, 60, 22);
  VSc1 = new QScrollBar(Qt::Vertical, this);
  VSc1->setObjectName("VSc1");
  VSc1->setGeometry(284, 82, 16, 22);
  VSc1->setRange(0, 32767);
  VSc1->setSingleStep(1);
  VSc1->setPageStep(1);

  AddLabel(this, "内容列表：", {160, 110, 140, 18});
  List2 = new VbListBox(this);
  List2->setObjectName("List2");
  List2->NoCurrentOnFocus = true;
  List2->setGeometry(160, 130, 150, 132);
  AddLabel(this, "双击填加字段", {160, 264, 150, 18});

  QPushButton* OKCmd = AddButton(this, "确认", {8, 296, 90, 26});
  OKCmd->setObjectName("OKCmd");
  QPushButton* EscCmd = AddButton(this, "放弃", {114, 296, 90, 26});
  EscCmd->setObjectName("EscCmd");
  QPushButton* DftCmd = AddButton(this, "选定默认值", {220, 296, 90, 26});
  DftCmd->setObjectName("DftCmd");
  DftCmd->setGeometry(220, 296, 90, 26);

  // A line chosen by the mouse or the arrow keys is the list's Click; the
  // list taking the focus at the opening chooses none by itself.
  List1->Click = [this](int line) { List1_Click(line); };
  connect(List1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { List1_DblClick(); });
  connect(List2, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* it) { List2_DblClick(List2->row(it)); });
  connect(VSc1, &QScrollBar::valueChanged, this, [this](int value) { VSc1_Change(value); });
  connect(OKCmd, &QPushButton::clicked, this, [this] { OKCmd_Click(); });
  connect(EscCmd, &QPushButton::clicked, this, [this] { EscCmd_Click(); });
  connect(DftCmd, &QPushButton::clicked, this, [this] { DftCmd_Click(); });
  // No button is the default: Enter in a list neither confirms nor closes;
  // Enter on the button that has the focus presses it.
  for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
  PressFocusedButtonOnEnter(this);
}

void FrmFmt::ShowFromMenu() {
  if (!d_.Open) Form_Load();
  // No place of its own: centred over the window it is opened from.
  if (!isVisible()) CentreOverOwner(*this);
  // Opened by a key (Enter on its menu item): what is typed on at once is
  // the dialog's.
  ShowInFront(*this);
}

void FrmFmt::Form_Load() {
  List2->clear();
  for (const std::string& t : FrmFmt_List2Lines(v_)) List2->addItem(QString::fromStdString(t));
  FrmFmt_Load(d_, v_);
  {
    const QSignalBlocker block(Option[d_.EditedFormat]);
    Option[d_.EditedFormat]->setChecked(true);
  }
  ShowEditCopy();
}

void FrmFmt::ShowEditCopy() {
  const QSignalBlocker b1(List1);
  const QSignalBlocker b2(VSc1);
  // The lines are rewritten in place while their number stays: a list
  // cleared under the first click of a double-click loses the line pressed,
  // and the double-click would reach no line.
  const std::vector<std::string> lines = FrmFmt_List1Lines(d_, v_);
  if (List1->count() != static_cast<int>(lines.size())) {
    List1->clear();
    for (const std::string& t : lines) List1->addItem(QString::fromStdString(t));
  } else {
    for (int i = 0; i < List1->count(); ++i) List1->item(i)->setText(QString::fromStdString(lines[static_cast<std::size_t>(i)]));
  }
  if (d_.SelectedLine >= 0) {
    List1->setCurrentRow(d_.SelectedLine);
  } else {
    List1->setCurrentRow(-1);
    List1->clearSelection();
  }
  WidTxt->setText(QString::fromStdString(d_.WidTxt));
  VSc1->setValue(d_.VSc1);
}

void FrmFmt::Option_Click(int k) {
  FrmFmt_Option_Click(d_, v_, k);
  ShowEditCopy();
}

void FrmFmt::List1_Click(int line) {
  FrmFmt_List1_Click(d_, line);
  ShowEditCopy();
}

void FrmFmt::List1_DblClick() {
  if (FrmFmt_List1_DblClick(d_)) ShowEditCopy();
}

void FrmFmt::List2_DblClick(int i) {
  if (FrmFmt_List2_DblClick(d_, i)) ShowEditCopy();
}

void FrmFmt::VSc1_Change(int value) {
  FrmFmt_VSc1_Change(d_, value);
  WidTxt->setText(QString::fromStdString(d_.WidTxt));
}

void FrmFmt::OKCmd_Click() {
  QDialog::accept();
  FrmFmt_OKCmd_Click(d_, v_, s_, view_, hooks_);
}

void FrmFmt::EscCmd_Click() {
  FrmFmt_EscCmd_Click(d_);
  QDialog::reject();
}

void FrmFmt::DftCmd_Click() {
  FrmFmt_DftCmd_Click(d_, v_);
  ShowEditCopy();
}

}  // namespace velmo::quotes
