/*
 * Fills a fixed-size window with one row per panel day and answers its buttons. Opening, a mode
 * change and a new start date all end in add_pak, which rebuilds heads and rows from Pak, PakMode
 * and PakStartDate, so these are set before it runs. Whatever reads Pak calls takeTable or loads
 * it first, since the chart may have moved to another security while the window stayed open. The
 * statistics frame works on the same table but leaves the list as it is.
 */
#include "ticks/forms/frm_pak.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

#include "platform/forms/controls.h"
#include "platform/forms/date_box.h"
#include "platform/forms/esc_close.h"
#include "platform/forms/type_ahead.h"
#include "platform/twips.h"
#include "ticks/forms/frm_jsb.h"
#include "ticks/pak_window.h"

namespace velmo::ticks {

namespace {

QRect rectOf(const ControlPlace& p) { return QRect(p.X, p.Y, p.W, p.H); }

QLineEdit* addBox(QWidget* parent, ControlPlace at, const char* name) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  box->setGeometry(rectOf(at));
  return box;
}

QString utf8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

}  // namespace

FrmPak::FrmPak(FrmPakEnv env)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::WindowStaysOnTopHint),
      env_(std::move(env)) {
  setObjectName("FrmPak");
  setWindowTitle(QString::fromUtf8("综合盘口分析"));
  setFixedSize(TwipsToPixels(4020), TwipsToPixels(7785));
  Label1 = AddLabel(this, "起始日期：", TwipsPlace(120, 120), "Label1");
  Text1 = addBox(this, TwipsPlace(1080, 0, 1095, 390), "Text1");
  Command5 = AddButton(this, "确认", TwipsPlace(2400, 0, 735, 375), "Command5");
  Label2 = AddLabel(this, " 日  期", TwipsPlace(120, 480), "Label2");
  Label3 = AddLabel(this, "", TwipsPlace(1440, 480, 1300, 240), "Label3");
  Label5 = AddLabel(this, "", TwipsPlace(2820, 480, 1100, 240), "Label5");
  QFont listFont = font();
  listFont.setPointSizeF(11);
  List1 = AddListBox(this, TwipsPlace(120, 720, 3855, 6360), listFont, 1, "List1");

  clFrm = new QGroupBox(QString::fromUtf8("统计"), this);
  clFrm->setObjectName("clFrm");
  // It lies over the lower part of the list, hiding it.
  clFrm->setAutoFillBackground(true);
  PlaceControl(clFrm, TwipsPlace(120, 5760, 3855, 1335));
  AddLabel(clFrm, "开始日期", TwipsPlace(120, 240), "Label4");
  clTxt1 = addBox(clFrm, TwipsPlace(840, 240, 1095, 300), "clTxt1");
  AddLabel(clFrm, "结束日期", TwipsPlace(2040, 240), "Label6");
  clTxt2 = addBox(clFrm, TwipsPlace(2760, 240, 1000, 300), "clTxt2");
  AddLabel(clFrm, "累计仓量:", TwipsPlace(960, 720), "Label7");
  clLab = AddLabel(clFrm, "", TwipsPlace(1800, 720, 1950, 240), "clLab");
  AddLabel(clFrm, "开始日期小于500表示输入统计天数", TwipsPlace(960, 960), "Label8");
  CmdClOk = AddButton(clFrm, "确定", TwipsPlace(120, 600, 735, 330), "CmdClOk");
  CmdClEsc = AddButton(clFrm, "关闭", TwipsPlace(120, 960, 735, 330), "CmdClEsc");
  // The frame starts hidden and appears through Command4; opening the window or changing the mode
  // hides it again.
  clFrm->hide();

  Command1 = AddButton(this, "强度", TwipsPlace(120, 7320, 780, 375), "Command1");
  Command2 = AddButton(this, "持仓", TwipsPlace(960, 7320, 780, 375), "Command2");
  Command3 = AddButton(this, "大手笔", TwipsPlace(1800, 7320, 780, 375), "Command3");
  Command4 = AddButton(this, "持仓统计", TwipsPlace(2640, 7320, 1000, 375), "Command4");

  connect(Command1, &QPushButton::clicked, this, [this] { ModeButton(kPakStrength); });
  connect(Command2, &QPushButton::clicked, this, [this] { ModeButton(kPakPositions); });
  connect(Command3, &QPushButton::clicked, this, [this] { ModeButton(kPakBigTrades); });
  connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
  connect(CmdClEsc, &QPushButton::clicked, this, [this] { CmdClEsc_Click(); });
  connect(CmdClOk, &QPushButton::clicked, this, [this] { CmdClOk_Click(); });
  connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
  // Enter in the start-date box applies it.
  connect(Text1, &QLineEdit::returnPressed, this, [this] { Command5_Click(); });
  CloseOnEscape(*this);
  for (QLineEdit* box : {Text1, clTxt1, clTxt2}) MakeDateBox(*box);
}

// Loads only when the held table is not the chart's current security, so repeated refills for one
// security cost a single load.
void FrmPak::takeTable() {
  if (!env_.Current(Pak)) env_.Load(Pak);
}

void FrmPak::Open(int mode) {
  PakMode = mode;
  // Every opening takes the table afresh, today's figures included.
  env_.Load(Pak);
  // The start date follows the chart at each opening, replacing one typed earlier; a mode change
  // keeps the typed one.
  PakStartDate = env_.FirstVisibleDate();
  clFrm->hide();
  Command4->setEnabled(PakMode == kPakPositions);
  add_pak();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect s = screen->geometry();
    // The frame geometry counts the title bar and borders, and the screen's origin is added for a
    // screen that does not start at 0. A frame 270 wide on a screen 1920 wide at x 0 lands at x
    // 825.
    move(s.x() + (s.width() - frameGeometry().width()) / 2, s.y() + (s.height() - frameGeometry().height()) / 2);
  }
  // Opened by Ctrl+F8 or another key of the chart's: the start date typed on
  // at once goes into its box.
  ShowInFront(*this);
}

void FrmPak::add_pak() {
  takeTable();
  const PakHeads heads = PakColumnHeads(PakMode);
  Label3->setText(utf8(heads.Label3));
  Label5->setText(utf8(heads.Label5));
  // Cleared first, since addItem appends and a refill would otherwise stack on the previous rows.
  List1->clear();
  for (const std::string& row : PakListRows(Pak, PakMode, PakStartDate)) List1->addItem(utf8(row));
}

void FrmPak::ModeButton(int mode) {
  // Pressing the button of the mode already shown neither reloads nor hides an open statistics
  // frame.
  if (PakMode == mode) return;
  PakMode = mode;
  add_pak();
  Command4->setEnabled(mode == kPakPositions);
  clFrm->hide();
}

void FrmPak::Command4_Click() {
  clFrm->show();
  // Raised above its siblings, because it shares its area with the lower part of List1.
  clFrm->raise();
}
void FrmPak::CmdClEsc_Click() { clFrm->hide(); }

void FrmPak::CmdClOk_Click() {
  takeTable();
  const PakStatisticsResult r =
      PakStatistics(Pak, TypedDate(clTxt1->text().toStdString()), TypedDate(clTxt2->text().toStdString()));
  // The label takes the outcome either way, an error text included. The boxes are rewritten only
  // when BoxesSet is true, so a rejected entry stays there to be corrected.
  clLab->setText(utf8(r.clLab));
  if (!r.BoxesSet) return;
  clTxt1->setText(utf8(r.clTxt1));
  clTxt2->setText(utf8(r.clTxt2));
}

void FrmPak::Command5_Click() {
  // An empty result leaves list and start date untouched. With bars from 20030101 to 20031127,
  // typing 20031127 is ignored, while 1999 gives 20030101.
  const std::optional<std::int32_t> start =
      PakTypedStartDate(TypedDate(Text1->text().toStdString()), env_.FirstBarDate(), env_.LastVisibleDate());
  if (!start) return;
  PakStartDate = *start;
  add_pak();
}

}  // namespace velmo::ticks
