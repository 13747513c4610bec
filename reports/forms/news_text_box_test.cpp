/*
 * Checks the box's place from given panes, then loads a long text into a real box and scrolls it
 * by key.
 */
#include "reports/forms/news_text_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTextEdit>

#include "platform/vkeys.h"

namespace velmo::reports {
namespace news_text_box_test {
namespace {

TEST(NewsTextBox, CoversThePricePaneDownToTheDateAxis) {
  // The axis ends at 400 + 20 = 420 and the pane starts at 30, so the height is 390. Left and
  // width come from the pane alone, not from the wider axis.
  EXPECT_EQ(TextBoxPlace(QRect(40, 30, 500, 200), QRect(40, 400, 700, 20)), QRect(40, 30, 500, 390));
  // An empty axis ends at 0, above the pane's top; 0 - 30 is held at 0.
  EXPECT_EQ(TextBoxPlace(QRect(40, 30, 500, 200), QRect(0, 0, 0, 0)).height(), 0);
}

TEST(NewsTextBox, TheTextIsPlainReadOnlyInItsSchemeAndScrollsByKey) {
  QWidget chart;
  chart.resize(400, 300);
  QTextEdit& box = *new QTextEdit(&chart);
  std::string text = "<a href=\"x\">link</a> <b>bold</b>\n";
  // Far more lines than 120 pixels can show, so the scroll bar has room to move.
  for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + "\n";
  ShowTextInBox(box, QRect(0, 0, 300, 120), TextView{text, 11, RGB(0, 0, 128), RGB(255, 255, 255)});
  chart.show();
  QApplication::processEvents();
  EXPECT_TRUE(box.isReadOnly());
  EXPECT_EQ(box.geometry(), QRect(0, 0, 300, 120));
  EXPECT_TRUE(box.toPlainText().startsWith("<a href=\"x\">link</a> <b>bold</b>"));
  EXPECT_EQ(box.palette().color(QPalette::Base), QColor(0, 0, 128));
  EXPECT_EQ(box.palette().color(QPalette::Text), QColor(255, 255, 255));
  EXPECT_EQ(box.verticalScrollBar()->value(), 0);
  EXPECT_TRUE(ScrollTextBox(box, vbKeyPageDown));
  const int page = box.verticalScrollBar()->value();
  EXPECT_GT(page, 0);
  // One line up from a page down must land between the start and that page, which tells single
  // steps from page steps.
  EXPECT_TRUE(ScrollTextBox(box, vbKeyUp));
  EXPECT_LT(box.verticalScrollBar()->value(), page);
  EXPECT_FALSE(ScrollTextBox(box, vbKeyEscape));
}

}  // namespace
}  // namespace news_text_box_test
}  // namespace velmo::reports
