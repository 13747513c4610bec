#include "datatool/forms/frm.h"

#include <QCloseEvent>

#include <algorithm>

#include "datatool/import6.h"
#include "datatool/start_check.h"
#include "platform/events.h"
#include "platform/forms/controls.h"
#include "platform/forms/screen.h"
#include "platform/twips.h"

namespace velmo::datatool {

namespace {

inline constexpr int kFormWidthTwips = 8265;
inline constexpr int kFormHeightTwips = 5205;
// Room kept between a status label and its frame's edges, pixels.
inline constexpr int kLabelMargin = 4;

QString Q(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

}  // namespace

Frm::Frm(const DataRoot& root, Dialogs& dialogs, DataTool& tool, DataToolCommands commands, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      commands_(std::move(commands)),
      env_{root, dialogs, tool, ToolLabels{}, [](bool) {}} {
  setObjectName("Frm");
  setWindowTitle(Q(kToolTitle));
  setFont(MakeVbFont("宋体", 9));
  setFixedSize(TwipsToPixels(kFormWidthTwips), TwipsToPixels(kFormHeightTwips));

  Frame1 = new QGroupBox(Q("澄川数据管理"), this);
  Frame1->setObjectName("Frame1");
  PlaceControl(Frame1, TwipsPlace(75, 75, 4440, 4335));
  Hcx2Vm = AddButton(Frame1, "《汇川财讯》当日盘口转至《澄川》精研版", TwipsPlace(150, 300, 4140, 465), "Hcx2Vm");
  Vm2Hcx = AddButton(Frame1, "《澄川》精研版当日盘口转至《汇川财讯》", TwipsPlace(150, 975, 4140, 465), "Vm2Hcx");
  VmAdd = AddButton(Frame1, "《澄川》精研版盘口数据（阶段）追加", TwipsPlace(150, 1650, 4140, 465), "VmAdd");
  VmCat = AddButton(Frame1, "《澄川》精研版盘口数据（阶段）截取", TwipsPlace(150, 2325, 4140, 465), "VmCat");
  Command8 = AddButton(Frame1, "日K线数据追加", TwipsPlace(150, 3000, 1740, 465), "Command8");
  Command5 = AddButton(Frame1, "日K线数据截取", TwipsPlace(2400, 3000, 1890, 465), "Command5");
  Command6 = AddButton(Frame1, "日K线数据整理或删除某日K线数据", TwipsPlace(150, 3675, 4140, 465), "Command6");

  Frame4 = new QGroupBox(this);
  Frame4->setObjectName("Frame4");
  PlaceControl(Frame4, TwipsPlace(4650, 75, 3465, 4335));
  Command2 = AddButton(Frame4, "汇川财讯（4位）盘口转澄川（6位）", TwipsPlace(120, 240, 3255, 495), "Command2");
  DelMinData = AddButton(Frame4, "删除/整理澄川分时Ｋ线数据", TwipsPlace(120, 960, 3255, 495), "DelMinData");
  Command3 = AddButton(Frame4, "删除澄川某日分时Ｋ线数据", TwipsPlace(120, 1680, 3255, 495), "Command3");
  Label1 = AddLabel(Frame4, "", TwipsPlace(360, 2400), "Label1");
  Label2 = AddLabel(Frame4, "", TwipsPlace(720, 2880), "Label2");
  Label3 = AddLabel(Frame4, "", TwipsPlace(1200, 3360), "Label3");
  DataCnel = AddButton(Frame4, "退出数据整理", TwipsPlace(960, 3720, 1695, 375), "DataCnel");
  DataCnel->setVisible(false);

  Command1 = AddButton(this, "退出返回", TwipsPlace(3600, 4560, 1965, 465), "Command1");

  commandButtons_ = {Hcx2Vm, Vm2Hcx, VmAdd, VmCat, Command8, Command5, Command6,
                     Command2, DelMinData, Command3, Command1};

  env_.labels.SetLabel1 = [this](std::string_view t) { SetLabel(Label1, t); };
  env_.labels.SetLabel2 = [this](std::string_view t) { SetLabel(Label2, t); };
  env_.labels.SetLabel3 = [this](std::string_view t) { SetLabel(Label3, t); };
  env_.ShowDataCnel = [this](bool on) {
    DataCnel->setVisible(on);
    // The command's own button is disabled while it runs: the stop button,
    // the one usable, takes the keys, so Space stops the run.
    if (on && isActiveWindow()) DataCnel->setFocus(Qt::OtherFocusReason);
  };

  connect(Hcx2Vm, &QPushButton::clicked, this, [this] { Hcx2Vm_Click(); });
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(DataCnel, &QPushButton::clicked, this, [this] { DataCnel_Click(); });
  const std::pair<QPushButton*, std::function<void(ToolEnv&)> DataToolCommands::*> hooks[] = {
      {Vm2Hcx, &DataToolCommands::Vm2Hcx_Click},     {VmAdd, &DataToolCommands::VmAdd_Click},
      {VmCat, &DataToolCommands::VmCat_Click},       {Command8, &DataToolCommands::Command8_Click},
      {Command5, &DataToolCommands::Command5_Click}, {Command6, &DataToolCommands::Command6_Click},
      {Command2, &DataToolCommands::Command2_Click}, {DelMinData, &DataToolCommands::DelMinData_Click},
      {Command3, &DataToolCommands::Command3_Click},
  };
  for (const auto& hook : hooks) {
    auto member = hook.second;  // a plain variable: clang 14 cannot capture a structured binding
    connect(hook.first, &QPushButton::clicked, this, [this, member] { RunHook(commands_.*member); });
  }
}

bool Frm::Form_Load() {
  const QSize screen = ScreenSizePixels();
  move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
  SetLabel(Label1, "");
  SetLabel(Label2, "");
  SetLabel(Label3, "");
  switch (CheckSnapshotFormat(env_.root)) {
    case SnapshotCheck::FiveLevel:
      return true;
    case SnapshotCheck::NotFiveLevel:
      env_.dialogs.MsgBox(VersionNoticeText(), MsgBoxButtons::OK, kVersionNoticeTitle);
      return false;
    case SnapshotCheck::Missing:
      env_.dialogs.MsgBox(SnapshotMissingText(), MsgBoxButtons::OK, kVersionNoticeTitle);
      return false;
    case SnapshotCheck::Unreadable:
      env_.dialogs.MsgBox(SnapshotUnreadableText(), MsgBoxButtons::OK, kVersionNoticeTitle);
      return false;
  }
  return false;
}

void Frm::Hcx2Vm_Click() {
  RunCommand([this] { datatool::Hcx2Vm_Click(env_); });
}

void Frm::ImportDayQuiet() {
  RunCommand([this] { datatool::ImportDayQuiet(env_); });
}

void Frm::Command1_Click() {
  if (!running_) close();
}

void Frm::DataCnel_Click() { env_.tool.StopFlag = 1; }

void Frm::closeEvent(QCloseEvent* e) {
  if (running_) {
    e->ignore();
    return;
  }
  e->accept();
}

void Frm::RunHook(const std::function<void(ToolEnv&)>& hook) {
  if (!hook) return;
  RunCommand([this, &hook] { hook(env_); });
}

void Frm::RunCommand(const std::function<void()>& body) {
  if (running_ || JobRunning::Active()) return;
  JobRunning job;
  running_ = true;
  // Disabling the focused button hands the focus on from button to button
  // until none is left; the button the user pressed takes it back at the
  // end, so the keys go on from where they were (and a second Space repeats
  // the same command, not whichever button the focus fell to).
  QWidget* focused = focusWidget();
  for (QPushButton* b : commandButtons_) b->setEnabled(false);
  body();
  for (QPushButton* b : commandButtons_) b->setEnabled(true);
  running_ = false;
  if (focused && std::find(commandButtons_.begin(), commandButtons_.end(), focused) != commandButtons_.end())
    focused->setFocus(Qt::OtherFocusReason);
}

void Frm::SetLabel(QLabel* label, std::string_view text) {
  // Sized to its text at its place; a text too long for the rest of its
  // frame moves left as far as the frame's edge, and one too long for the
  // whole frame (a file's full path) loses its middle, the whole text
  // then shown as the label's tip.
  const QString full = Q(text);
  const QPoint place = labelPlaces_.contains(label) ? labelPlaces_[label] : label->pos();
  labelPlaces_[label] = place;
  const QRect room = label->parentWidget()->contentsRect().adjusted(kLabelMargin, 0, -kLabelMargin, 0);
  const int width = label->fontMetrics().horizontalAdvance(full);
  QString shown = full;
  int left = place.x();
  if (left + width > room.right()) left = std::max(room.left(), room.right() - width);
  if (width > room.width()) shown = label->fontMetrics().elidedText(full, Qt::ElideMiddle, room.width());
  label->setText(shown);
  label->setToolTip(shown == full ? QString() : full);
  label->adjustSize();
  label->move(left, place.y());
}

}  // namespace velmo::datatool
