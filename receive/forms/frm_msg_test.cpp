/*
 * Checks the box on real widgets: its fixed texts and window flags, label writing through the
 * commands' interface, and its place on the screen. Each test builds its own box, and a
 * QApplication must exist before the first one.
 */
#include "receive/forms/frm_msg.h"

#include <QApplication>
#include <gtest/gtest.h>

#include "platform/forms/screen.h"
#include "platform/twips.h"

namespace velmo::receive {
namespace frm_msg_test {
namespace {

TEST(FrmMsg, HasTheFourCommandTabsWithTheirFixedTexts) {
  FrmMsg box;
  ASSERT_EQ(box.SSTab1->count(), 4);
  EXPECT_EQ(box.SSTab1->tabText(0).toStdString(), "开盘处理");
  EXPECT_EQ(box.SSTab1->tabText(1).toStdString(), "代码追加");
  EXPECT_EQ(box.SSTab1->tabText(2).toStdString(), "收盘处理");
  EXPECT_EQ(box.SSTab1->tabText(3).toStdString(), "财务更新");
  EXPECT_EQ(box.Label1->text().toStdString(), "目前正在进行开盘处理，请稍候");
  EXPECT_EQ(box.Label4->text().toStdString(), "正在进行系统代码生成，请稍候");
  EXPECT_EQ(box.Label6->text().toStdString(), "正在进行收盘处理，请稍候");
  EXPECT_EQ(box.windowTitle().toStdString(), "Velmo");
  EXPECT_EQ(box.size(), QSize(TwipsToPixels(5085), TwipsToPixels(3855)));
  EXPECT_TRUE(box.windowFlags() & Qt::WindowStaysOnTopHint);
  // CustomizeWindowHint in the constructor turns off the default title bar buttons, so a close
  // button would appear only if its own flag were added.
  EXPECT_FALSE(box.windowFlags() & Qt::WindowCloseButtonHint);
}

TEST(FrmMsg, CommandsSelectTheirTabAndWriteTheirLabels) {
  FrmMsg box;
  // Calls go through the base class, as the commands make them.
  DayJobProgress& p = box;
  p.SetTab(MsgTab::CloseDay);
  EXPECT_EQ(box.SSTab1->currentIndex(), 2);
  struct Case {
    MsgLabel label;
    QLabel* control;
  } cases[] = {{MsgLabel::oLabItem, box.oLabItem}, {MsgLabel::oLabCode, box.oLabCode},
               {MsgLabel::aLabCode, box.aLabCode}, {MsgLabel::cLabItem, box.cLabItem},
               {MsgLabel::cLabCode, box.cLabCode}, {MsgLabel::Label2, box.Label2},
               {MsgLabel::Label3, box.Label3}};
  // The third tab stays in front throughout, so this also shows that labels on hidden tabs take
  // their text.
  for (const Case& c : cases) {
    p.SetText(c.label, "正在进行日K线处理600000");
    EXPECT_EQ(c.control->text().toStdString(), "正在进行日K线处理600000");
    EXPECT_GE(c.control->width(), c.control->sizeHint().width());  // sized to its text
  }
}

TEST(FrmMsg, ShowsCentredOnTheScreenAndHides) {
  FrmMsg box;
  box.Show();
  EXPECT_TRUE(box.isVisible());
  const QSize screen = ScreenSizePixels();
  // Repeats the integer division in Show, so an odd remainder is cut alike: 1920 less 301 gives
  // 809 in both.
  EXPECT_EQ(box.x(), (screen.width() - box.width()) / 2);
  EXPECT_EQ(box.y(), (screen.height() - box.height()) / 2);
  box.Hide();
  EXPECT_FALSE(box.isVisible());
  box.Hide();  // twice does nothing
  EXPECT_FALSE(box.isVisible());
}

}  // namespace
}  // namespace frm_msg_test
}  // namespace velmo::receive
