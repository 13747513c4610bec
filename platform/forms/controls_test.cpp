/*
 * Checks where controls land, how a list box is set up for one or several columns, and which
 * callbacks a label runs on a mouse release. The widgets are never shown: the tests read their
 * properties back, or send events straight to them.
 */
#include "platform/forms/controls.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>

#include <vector>

#include "platform/forms/screen.h"

namespace velmo {
namespace controls_test {
namespace {

TEST(Controls, PlacedInPixelsOrTwipsWithTheirNames) {
  QWidget form;
  QPushButton* b = AddButton(&form, "确认", {6, 8, 52, 24}, "CmdOk");
  EXPECT_EQ(b->text(), QString::fromUtf8("确认"));
  EXPECT_EQ(b->objectName(), QStringLiteral("CmdOk"));
  EXPECT_EQ(b->geometry(), QRect(6, 8, 52, 24));
  QLabel* l = AddLabel(&form, "输码：", TwipsPlace(150, 300, 1500, 300));
  EXPECT_EQ(l->geometry(), QRect(10, 20, 100, 20));  // 15 twips a pixel
  EXPECT_TRUE(l->objectName().isEmpty());
  // Without a size the control only moves.
  QLabel* moved = AddLabel(&form, "", TwipsPlace(360, 2400), "Label1");
  // 360 / 15 = 24 and 2400 / 15 = 160.
  EXPECT_EQ(moved->pos(), QPoint(24, 160));
  // A fresh label on the same parent supplies the expected size, so Qt's default is not written
  // here as a number.
  EXPECT_EQ(moved->size(), QLabel(&form).size());
}

TEST(Controls, AMultiColumnListBoxFlowsDownThenAcross) {
  QWidget form;
  QListWidget* one = AddListBox(&form, {0, 0, 100, 80}, MakeVbFont("宋体", 11));
  EXPECT_FALSE(one->isWrapping());
  EXPECT_EQ(one->selectionMode(), QAbstractItemView::SingleSelection);
  QListWidget* three = AddListBox(&form, {0, 0, 304, 80}, MakeVbFont("宋体", 11), 3, "List2");
  EXPECT_TRUE(three->isWrapping());
  EXPECT_EQ(three->flow(), QListView::TopToBottom);
  // (304 - 4) / 3 = 100, one cell per column.
  EXPECT_EQ(three->gridSize().width(), 100);
  EXPECT_EQ(three->objectName(), QStringLiteral("List2"));
}

TEST(Controls, AVbLabelTellsEveryReleaseAndClicksOnTheLeftButtonOverIt) {
  VbLabel l(QStringLiteral("板块类"));
  l.resize(60, 20);
  std::vector<int> ups;
  int clicks = 0;
  l.MouseUp = [&](int b) { ups.push_back(b); };
  l.Click = [&] { ++clicks; };
  auto release = [&](Qt::MouseButton b, QPointF at) {
    // sendEvent delivers before it returns, so the counts can be checked right after each release.
    QMouseEvent e(QEvent::MouseButtonRelease, at, l.mapToGlobal(at), b, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&l, &e);
  };
  release(Qt::LeftButton, {5, 5});
  release(Qt::RightButton, {5, 5});
  release(Qt::LeftButton, {80, 5});  // released outside: no click
  // The third release, at x = 80 on a label 60 wide, still reaches MouseUp; only Click depends on
  // the position.
  EXPECT_EQ(ups, (std::vector<int>{1, 2, 1}));
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace controls_test
}  // namespace velmo
