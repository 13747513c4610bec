/*
 * Builds a fixed-size box with four tabs of progress labels, and lets a running command pick a tab
 * and replace label texts. The constructor makes every control once and keeps plain pointers to
 * them; Qt's parent chain owns and deletes them. Text changes go through one lookup from enum
 * value to label. A new text is painted only when events are next processed.
 */
#include "receive/forms/frm_msg.h"

#include <string>

#include <QString>

#include "platform/forms/qt_dialogs.h"
#include "platform/forms/screen.h"
#include "platform/twips.h"

namespace velmo::receive {

namespace {

QLabel* placed(QWidget* page, const char* text, int leftTwips, int topTwips) {
  auto* l = new QLabel(QString::fromUtf8(text), page);
  l->move(TwipsToPixels(leftTwips), TwipsToPixels(topTwips));
  // No layout manages the page, so the label must be sized to its text here and again after each
  // change.
  l->adjustSize();
  return l;
}

// The fixed text, the step label and the security label of one tab, stacked.
struct TabLabels {
  QLabel* fixed;
  QLabel* step;
  QLabel* code;
};
// Positions are twips within the page. Without a step label, `step` stays null and the security
// label moves up into that row, at 1440, 1620 instead of 2040, 2220.
TabLabels stacked(QWidget* page, const char* fixedText, bool withStep) {
  TabLabels t{};
  t.fixed = placed(page, fixedText, 960, 1140);
  t.step = withStep ? placed(page, "", 1440, 1620) : nullptr;
  t.code = placed(page, "", withStep ? 2040 : 1440, withStep ? 2220 : 1620);
  return t;
}

}  // namespace

FrmMsg::FrmMsg(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint) {
  setWindowTitle(QStringLiteral("Velmo"));
  setFixedSize(TwipsToPixels(5085), TwipsToPixels(3855));
  setFont(MakeVbFont("宋体", 9));

  SSTab1 = new QTabWidget(this);
  SSTab1->setGeometry(TwipsToPixels(360), TwipsToPixels(360), TwipsToPixels(4455), TwipsToPixels(3135));
  auto page = [this](const char* caption) {
    auto* w = new QWidget(SSTab1);
    SSTab1->addTab(w, QString::fromUtf8(caption));
    return w;
  };
  // Tabs are numbered from 0 in the order of these calls, and SetTab casts its enum straight to
  // that index, so the order must match MsgTab.
  QWidget* p0 = page("开盘处理");
  QWidget* p1 = page("代码追加");
  QWidget* p2 = page("收盘处理");
  QWidget* p3 = page("财务更新");

  const TabLabels t0 = stacked(p0, "目前正在进行开盘处理，请稍候", true);
  Label1 = t0.fixed, oLabItem = t0.step, oLabCode = t0.code;
  const TabLabels t1 = stacked(p1, "正在进行系统代码生成，请稍候", false);
  Label4 = t1.fixed, aLabCode = t1.code;
  const TabLabels t2 = stacked(p2, "正在进行收盘处理，请稍候", true);
  Label6 = t2.fixed, cLabItem = t2.step, cLabCode = t2.code;
  // Both labels start empty here, and SetText can reach the upper one too, unlike the fixed texts
  // of the other tabs.
  const TabLabels t3 = stacked(p3, "", false);
  Label2 = t3.fixed, Label3 = t3.code;
  Form_Load();
  // The job's questions come while the box is up: they are its own, so they
  // stand in front of it.
  OwnDialogsWhileShown(*this);
}

void FrmMsg::Form_Load() { setWindowFlag(Qt::WindowStaysOnTopHint, true); }

QLabel* FrmMsg::labelOf(MsgLabel label) const {
  switch (label) {
    case MsgLabel::oLabItem: return oLabItem;
    case MsgLabel::oLabCode: return oLabCode;
    case MsgLabel::aLabCode: return aLabCode;
    case MsgLabel::cLabItem: return cLabItem;
    case MsgLabel::cLabCode: return cLabCode;
    case MsgLabel::Label2: return Label2;
    case MsgLabel::Label3: return Label3;
  }
  // Reached only by a value with no case above; SetText then drops the text.
  return nullptr;
}

void FrmMsg::SetTab(MsgTab tab) { SSTab1->setCurrentIndex(static_cast<int>(tab)); }

void FrmMsg::SetText(MsgLabel label, std::string_view text) {
  QLabel* l = labelOf(label);
  if (!l) return;
  l->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  l->adjustSize();  // the labels size themselves to their text
}

void FrmMsg::Show() {
  const QSize screen = ScreenSizePixels();
  // Worked out on each call, so a box that was moved comes back to the middle. The size is fixed
  // in the constructor, which makes it valid before the first show.
  move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
  show();
  raise();
}

void FrmMsg::Hide() { hide(); }

}  // namespace velmo::receive
