#include "selection/forms/frm_talk.h"

#include <algorithm>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "platform/forms/controls.h"
#include "platform/forms/qt_colors.h"
#include "platform/forms/esc_close.h"
#include "platform/forms/screen.h"
#include "platform/forms/type_ahead.h"
#include "platform/palette.h"
#include "platform/twips.h"

namespace velmo::selection {
namespace {

// Both frames, twips.
constexpr double kFrameWidth = 5400, kFrameHeight = 4320;
constexpr double kButtonWidth = 1215, kButtonHeight = 375;
// The system colours of the password box: caption text while it is usable,
// inactive borders while it is not.
constexpr VbColor kCaptionText = static_cast<VbColor>(0x80000009);
constexpr VbColor kInactiveBorder = static_cast<VbColor>(0x8000000B);

QString u(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QRect rectOf(const ControlPlace& p) { return QRect(p.X, p.Y, p.W, p.H); }

QLineEdit* textBox(QWidget* parent, ControlPlace at, int maxChars, const char* name) {
  auto* t = new QLineEdit(parent);
  t->setObjectName(name);
  t->setGeometry(rectOf(at));
  t->setMaxLength(maxChars);
  return t;
}

QPushButton* button(QWidget* parent, const char* caption, double left, double top, const char* name) {
  QPushButton* b = AddButton(parent, caption, TwipsPlace(left, top, kButtonWidth, kButtonHeight), name);
  b->setAutoDefault(false);
  return b;
}

QGroupBox* frame(QWidget* parent, const char* caption, const char* name) {
  auto* g = new QGroupBox(u(caption), parent);
  g->setObjectName(name);
  g->resize(TwipsToPixels(kFrameWidth), TwipsToPixels(kFrameHeight));
  return g;
}

void fill(QListWidget* list, const std::vector<std::string>& lines) {
  list->clear();
  for (const std::string& l : lines) list->addItem(u(l));
}

}  // namespace

FrmTalk::FrmTalk(FrmTalkEnv env)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      env_(std::move(env)),
      model_(env_.root, env_.dialogs, env_.retry, env_.cost) {
  setObjectName("FrmTalk");
  setFont(MakeVbFont("宋体", 9));
  buildSave();
  buildLoad();
  // The window made: both lists from the index.
  model_.Form_Create();
  showLists();
}

void FrmTalk::buildSave() {
  FmeSav = frame(this, "保存选股条件", "FmeSav");
  AddLabel(FmeSav, "输入保存名称：", TwipsPlace(240, 420), "Label1")->adjustSize();
  TxtSavName = textBox(FmeSav, TwipsPlace(1680, 360, 3480, 300), 20, "TxtSavName");
  AddLabel(FmeSav, "输入保存编号：", TwipsPlace(240, 900), "Label2")->adjustSize();
  AddLabel(FmeSav, "(范围1-29999)", TwipsPlace(240, 1140), "Label3")->adjustSize();
  TxtSavIdx = textBox(FmeSav, TwipsPlace(1680, 840, 960, 300), 5, "TxtSavIdx");
  ChkSav = new QCheckBox(u("加密"), FmeSav);
  ChkSav->setObjectName("ChkSav");
  ChkSav->setGeometry(rectOf(TwipsPlace(2880, 840, 780, 300)));
  TxtSavMima = textBox(FmeSav, TwipsPlace(3720, 840, 1440, 300), 10, "TxtSavMima");
  TxtSavMima->setEchoMode(QLineEdit::Password);
  TxtSavMima->setAutoFillBackground(true);
  LstSav = AddListBox(FmeSav, TwipsPlace(240, 1500, 4920, 2040), MakeVbFont("宋体", 11), 1, "LstSav");
  CmdSavOk = button(FmeSav, "确认保存", 1320, 3720, "CmdSavOk");
  CmdSavEsc = button(FmeSav, "放弃", 2880, 3720, "CmdSavEsc");
  connect(ChkSav, &QCheckBox::clicked, this, [this] { ChkSav_Click(); });
  connect(CmdSavOk, &QPushButton::clicked, this, [this] { CmdSavOk_Click(); });
  // 确认保存 is the frame's default: Enter in any of its boxes saves.
  for (QLineEdit* box : {TxtSavName, TxtSavIdx, TxtSavMima})
    connect(box, &QLineEdit::returnPressed, this, [this] { CmdSavOk_Click(); });
  PressFocusedButtonOnEnter(FmeSav);
  connect(CmdSavEsc, &QPushButton::clicked, this, [this] {
    FmeSav->hide();
    close();
  });
  // Esc is 放弃 in the save frame; the load frame has no cancel of its own,
  // so there it closes the window as its close box does.
  CloseOnEscape(*this, [this] {
    if (FmeSav->isVisible()) {
      CmdSavEsc->click();
    } else {
      close();
    }
  });
}

void FrmTalk::buildLoad() {
  FmeLoad = frame(this, "调入选股条件", "FmeLoad");
  VbListBox* load = AddListBox(FmeLoad, TwipsPlace(240, 360, 3480, 3720), MakeVbFont("宋体", 11), 1, "LstLoad");
  LstLoad = load;
  // No line is chosen until the user chooses one: the first Down selects the
  // first set, and Enter loads the highlighted set as 确认 does.
  load->NoCurrentOnFocus = true;
  load->Enter = [this](int) {
    if (QListWidgetItem* line = LstLoad->currentItem()) line->setSelected(true);
    CmdLoadOk_Click();
  };
  const struct {
    const char *caption, *name;
    void (CondSetTalk::*command)();
  } buttons[] = {
      {"删除条件", "CmdLoadDel", &CondSetTalk::CmdLoadDel_Click},
      {"条件输出", "CmdLoadOut", &CondSetTalk::CmdLoadOut_Click},
      {"条件引入", "CmdLoadIn", &CondSetTalk::CmdLoadIn_Click},
      {"去密", "CmdCanMima", &CondSetTalk::CmdCanMima_Click},
      {"设定密码", "CmdSetMima", &CondSetTalk::CmdSetMima_Click},
  };
  CmdLoadOk = button(FmeLoad, "确认", 3960, 360, "CmdLoadOk");
  connect(CmdLoadOk, &QPushButton::clicked, this, [this] { CmdLoadOk_Click(); });
  QPushButton** slots[] = {&CmdLoadDel, &CmdLoadOut, &CmdLoadIn, &CmdCanMima, &CmdSetMima};
  for (std::size_t i = 0; i < std::size(buttons); ++i) {
    QPushButton* b = button(FmeLoad, buttons[i].caption, 3960, 960 + 600 * static_cast<double>(i), buttons[i].name);
    *slots[i] = b;
    connect(b, &QPushButton::clicked, this, [this, c = buttons[i].command] { LoadCommand(c); });
  }
  PressFocusedButtonOnEnter(FmeLoad);
}

void FrmTalk::Open(TalkMode mode) {
  model_.Show(mode);
  setWindowTitle(u(model_.Caption));
  QGroupBox* shown = mode == TalkMode::Load ? FmeLoad : FmeSav;
  (mode == TalkMode::Load ? FmeSav : FmeLoad)->hide();
  shown->show();
  // 1.2 times the frame, at the top of the screen and centred across it;
  // the frame centred, one text line below the top.
  const int w = RoundHalfEven(shown->width() * 1.2), h = RoundHalfEven(shown->height() * 1.2);
  setFixedSize(w, h);
  shown->move((w - shown->width()) / 2, QFontMetrics(font()).height());
  // The frame at the top of the screen, centred across it.  Before this
  // window is framed a move by the frame is not kept by every window
  // manager: openbox takes the inside as placed there, finds the title bar
  // above the screen and puts the window at the left corner instead.  So
  // the inside is placed from the margins the window in front was given.
  const QSize screen = ScreenSizePixels();
  const QWidget* front = QApplication::activeWindow();
  const QMargins frame = front && front != this ? QMargins(front->geometry().x() - front->frameGeometry().x(),
                                                           front->geometry().y() - front->frameGeometry().y(), 0, 0)
                                                : QMargins();
  const int left = std::max(0, (screen.width() - w - 2 * frame.left()) / 2);
  if (frame.isNull()) {
    move(left, 0);
  } else {
    setGeometry(QRect(QPoint(left + frame.left(), frame.top()), QSize(w, h)));
  }
  if (mode == TalkMode::Save) {
    ChkSav->setChecked(model_.ChkSav);
    showMima();
  }
  // The set's name is typed at once.
  ShowInFront(*this);
}

void FrmTalk::showMima() {
  TxtSavMima->setEnabled(model_.TxtSavMimaEnabled);
  QPalette p = TxtSavMima->palette();
  const QColor back = ToQColor(ResolveVbColor(model_.TxtSavMimaEnabled ? kCaptionText : kInactiveBorder));
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) p.setColor(g, QPalette::Base, back);
  TxtSavMima->setPalette(p);
}

void FrmTalk::showLists() {
  fill(LstLoad, model_.LstLoad);
  fill(LstSav, model_.LstSav);
}

void FrmTalk::ChkSav_Click() {
  model_.ChkSav_Click(ChkSav->isChecked());
  showMima();
}

void FrmTalk::CmdSavOk_Click() {
  model_.TxtSavName = TxtSavName->text().toStdString();
  model_.TxtSavIdx = TxtSavIdx->text().toStdString();
  model_.TxtSavMima = TxtSavMima->text().toStdString();
  const bool saved = model_.CmdSavOk_Click(env_.sel);
  WipePasswordBytes(model_.TxtSavMima);
  if (saved) close();
}

void FrmTalk::CmdLoadOk_Click() {
  const QListWidgetItem* line = LstLoad->currentItem();
  model_.LstLoadIndex = line && line->isSelected() ? LstLoad->currentRow() : -1;
  std::optional<LoadedCondSet> set = model_.CmdLoadOk_Click();
  if (!set) return;
  close();
  if (env_.Loaded) env_.Loaded(*set);
}

void FrmTalk::LoadCommand(void (CondSetTalk::*command)()) {
  const QListWidgetItem* line = LstLoad->currentItem();
  model_.LstLoadIndex = line && line->isSelected() ? LstLoad->currentRow() : -1;
  (model_.*command)();
  const int keep = model_.LstLoadIndex;
  fill(LstLoad, model_.LstLoad);
  LstLoad->setCurrentRow(keep);
}

}  // namespace velmo::selection
