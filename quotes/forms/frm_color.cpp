#include "quotes/forms/frm_color.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include "platform/forms/qt_colors.h"
#include "platform/forms/controls.h"
#include "platform/forms/screen.h"
#include "platform/forms/screen_fit.h"
#include "platform/forms/type_ahead.h"
#include "platform/twips.h"

namespace velmo::quotes {

namespace {

}  // namespace

FrmColor::FrmColor(ViewState& v, store::Settings& s, const QuoteViewHooks& view, const ColorDialogHooks& hooks,
                   Dialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      v_(v),
      s_(s),
      view_(view),
      hooks_(hooks),
      dialogs_(dialogs) {
  setWindowTitle(QString::fromUtf8("系统颜色设定"));
  // The form font, which its labels, buttons and boxes take: 宋体 9 points,
  // whatever the desktop's default, so the captions fit as laid out.
  setFont(MakeVbFont("宋体", 9));
  setModal(false);
  setFixedSize(TwipsToPixels(3810), TwipsToPixels(4650));
  const int w = TwipsToPixels(3810);

  auto* Frame1 = new QGroupBox(QString::fromUtf8("K线背景颜色设定"), this);
  Frame1->setObjectName("Frame1");
  Frame1->setGeometry(6, 4, w - 12, 46);
  const char* types[3] = {"通俗型", "标准型", "自定义型"};
  for (int t = 0; t < 3; ++t) {
    Option[t] = new QRadioButton(QString::fromUtf8(types[t]), Frame1);
    Option[t]->setObjectName(QString("Option%1").arg(t + 1));
    // Three across inside the frame's 242 pixels.
    Option[t]->setGeometry(8 + t * 76, 20, 74, 22);
    connect(Option[t], &QRadioButton::toggled, this, [this, t](bool on) {
      if (on) Option_Click(t);
    });
  }

  AddLabel(this, "设定内容：", {6, 56, 90, 18});
  List2 = new VbListBox(this);
  List2->setObjectName("List2");
  List2->setGeometry(6, 76, 90, 170);
  AddLabel(this, "颜色示例", {104, 56, 50, 18});
  Pic1 = new QFrame(this);
  Pic1->setObjectName("Pic1");
  Pic1->setFrameShape(QFrame::Box);
  Pic1->setAutoFillBackground(true);
  Pic1->setGeometry(104, 76, 50, 50);
  ColorTxt = new QLineEdit(QString::fromUtf8("88.88"), this);
  ColorTxt->setObjectName("ColorTxt");
  ColorTxt->setReadOnly(true);
  ColorTxt->setGeometry(104, 134, 50, 22);
  AddLabel(this, "颜色选择：", {162, 56, 84, 18});
  List1 = new VbListBox(this);
  List1->setObjectName("List1");
  List1->setGeometry(162, 76, w - 168, 170);

  QPushButton* SizeCmd = AddButton(this, "字体调整", {6, 252, 90, 26});
  SizeCmd->setObjectName("SizeCmd");
  QPushButton* CmdCorSet = AddButton(this, "颜色自定义", {162, 252, w - 168, 26});
  CmdCorSet->setObjectName("CmdCorSet");
  QPushButton* OkCmd = AddButton(this, "确认", {30, 282, 80, 26});
  OkCmd->setObjectName("OkCmd");
  QPushButton* EscCmd = AddButton(this, "放弃", {w - 110, 282, 80, 26});
  EscCmd->setObjectName("EscCmd");

  // A line chosen by the mouse or the arrow keys is the list's Click; a list
  // taking the focus chooses none by itself.
  List1->Click = [this](int n) { List1_Click(n); };
  List2->Click = [this](int i) { List2_Click(i); };
  connect(SizeCmd, &QPushButton::clicked, this, [this] { SizeCmd_Click(); });
  connect(CmdCorSet, &QPushButton::clicked, this, [this] { CmdCorSet_Click(); });
  connect(OkCmd, &QPushButton::clicked, this, [this] { OkCmd_Click(); });
  connect(EscCmd, &QPushButton::clicked, this, [this] { EscCmd_Click(); });
  // No button is the default: Enter in a list does not open the font dialog.
  for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
  PressFocusedButtonOnEnter(this);
}

void FrmColor::ShowFromMenu() {
  if (!d_.Open) Form_Load();
  // No place of its own: centred over the window it is opened from.
  if (!isVisible()) CentreOverOwner(*this);
  // Opened by a key (Enter on its menu item): what is typed on at once is
  // the dialog's.
  ShowInFront(*this);
}

void FrmColor::Form_Load() {
  List1->clear();
  for (const char* name : kPaletteNames) List1->addItem(QString::fromUtf8(name));
  List2->clear();
  for (const char* name : kColorItemNames) List2->addItem(QString::fromUtf8(name));
  FrmColor_Load(d_, s_);
  List1->setCurrentRow(-1);
  List2->setCurrentRow(-1);
  // The type last chosen in this run shows as chosen.
  const int type = v_.KBackType <= kKBackCustom ? v_.KBackType : kKBackPlain;
  const QSignalBlocker block(Option[type]);
  Option[type]->setChecked(true);
}

void FrmColor::ShowSample() {
  QPalette p = Pic1->palette();
  p.setColor(QPalette::Window, ToQColor(d_.Pic1));
  Pic1->setPalette(p);
  QPalette t = ColorTxt->palette();
  t.setColor(QPalette::Text, ToQColor(d_.ColorTxtFore));
  t.setColor(QPalette::Base, ToQColor(d_.ColorTxtBack));
  ColorTxt->setPalette(t);
}

void FrmColor::Option_Click(int type) {
  FrmColor_Option_Click(d_, v_, type, dialogs_);
  ShowSample();
}

void FrmColor::List1_Click(int n) {
  FrmColor_List1_Click(d_, n);
  ShowSample();
  MarkPaletteLine();
}

void FrmColor::List2_Click(int i) {
  FrmColor_List2_Click(d_, i);
  ShowSample();
  MarkPaletteLine();
}

void FrmColor::CmdCorSet_Click() {
  if (FrmColor_CmdCorSet_Click(d_, dialogs_)) ShowSample();
  MarkPaletteLine();
}

// The palette line of the chosen item's colour is the current one; a colour
// outside the palette marks none.
void FrmColor::MarkPaletteLine() {
  const QSignalBlocker quiet(List1);
  const int line = FrmColor_PaletteLine(d_);
  List1->setCurrentRow(line);
  if (line < 0) List1->clearSelection();
}

void FrmColor::SizeCmd_Click() { FrmColor_SizeCmd_Click(d_, dialogs_); }

void FrmColor::OkCmd_Click() {
  QDialog::accept();
  FrmColor_OkCmd_Click(d_, v_, s_, view_, hooks_);
}

void FrmColor::EscCmd_Click() {
  FrmColor_EscCmd_Click(d_);
  QDialog::reject();
}

}  // namespace velmo::quotes
