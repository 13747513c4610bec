/*
 * Checks the combined window through ZhbdWindowQt, from the first fill over layout, clicks and
 * keys to closing and loading again, and that an open window is reused. A further test covers the
 * range statistics' menu items, their place in the menu and the commands they run. Events are sent
 * straight to the lists, and posted deletions are delivered by hand, so each effect can be checked
 * at once.
 */
#include "reports/forms/frm_zhbd.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <gtest/gtest.h>

#include "platform/forms/screen.h"
#include "reports/forms/range_stat_menu_qt.h"

namespace velmo::reports {
namespace frm_zhbd_test {
namespace {

TEST(FrmZhbd, TheFirstFillLoadsTheWindowLaidOutOnTopAndACloseUnloadsIt) {
  std::vector<std::pair<int, int>> clicks;
  ZhbdWindowQt window([&clicks](int k, int index) { clicks.emplace_back(k, index); });
  EXPECT_EQ(window.Form(), nullptr);
  const std::vector<std::string> items = {"甲", "乙", "丙"};
  // No Show() is needed: the first filler call alone creates the form and makes it visible.
  window.FillList(4, items);
  FrmZhbd* f = window.Form();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->isVisible());
  EXPECT_TRUE(f->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(f->windowFlags() & Qt::WindowMinimizeButtonHint);
  const QSize screen = ScreenSizePixels();
  // The frame, borders included, has the wanted size, and the casts cut fractions as Form_Load
  // does.
  EXPECT_EQ(f->frameGeometry().size(), QSize(static_cast<int>(0.95 * screen.width()), static_cast<int>(0.8 * screen.height())));
  // Two rows of three: equal widths, the bottom row under its labels, ending
  // at the inside's edge.
  const int h = f->Label1[0]->height();
  for (int k = 0; k < kZhbdColumns; ++k) {
    SCOPED_TRACE(k);
    const QRect r = f->List[static_cast<std::size_t>(k)]->geometry();
    EXPECT_EQ(r.width(), f->width() / 3);
    EXPECT_EQ(r.left(), k % 3 * (f->width() / 3));
    // QRect's bottom() is the last row inside the rectangle, so the list under the label starts
    // one further down.
    EXPECT_EQ(r.top(), k < 3 ? 2 * h : f->Label1[3]->geometry().bottom() + 1);
    EXPECT_EQ(f->Label1[static_cast<std::size_t>(k)]->x(), r.left());
    EXPECT_EQ(f->List[static_cast<std::size_t>(k)]->font().pixelSize(), FontPixelSize(11));
  }
  EXPECT_LE(f->List[3]->geometry().bottom(), f->height() - 1);
  // Halving the height for two rows can lose one pixel, so the bottom lists may end slightly above
  // the inside's edge.
  EXPECT_GE(f->List[3]->geometry().bottom(), f->height() - 3);
  EXPECT_EQ(f->List[4]->count(), 3);
  EXPECT_EQ(f->List[4]->item(1)->text(), "乙");

  window.SetLabel(2, "    今日主动性买盘排名");
  window.SetCaption("Velmo综合盘口报道");
  EXPECT_EQ(f->Label1[2]->text(), "    今日主动性买盘排名");
  EXPECT_EQ(f->windowTitle(), "Velmo综合盘口报道");

  // A double-click hands over the list and its selected item.
  f->List[4]->setCurrentRow(2);
  Q_EMIT f->List[4]->itemDoubleClicked(f->List[4]->item(2));
  EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{4, 2}}));

  // Enter opens nothing; Esc on a list closes the window.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(f->List[4], &enter);
  EXPECT_EQ(clicks.size(), 1u);
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(f->List[4], &esc);
  // Close only posts the form's deletion; until it is delivered, Form() would still return the old
  // window.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(window.Form(), nullptr);

  // The next filler loads it again, empty.
  window.SetCaption("x");
  // The default caption and the empty list show that this is a new form and not the old one shown
  // again.
  ASSERT_NE(window.Form(), nullptr);
  EXPECT_EQ(window.Form()->List[4]->count(), 0);
  EXPECT_EQ(window.Form()->Label1[0]->text(), "5分钟涨跌报道");
}

TEST(FrmZhbd, AWindowThatIsOpenIsRefilledInPlace) {
  ZhbdWindowQt window([](int, int) {});
  window.Show();
  FrmZhbd* f = window.Form();
  ASSERT_NE(f, nullptr);
  // Moved away from the centred start, so that placing the window anew on a refill or Show() would
  // be noticed.
  f->move(f->x() + 40, f->y() + 30);
  const QPoint at = f->pos();
  const std::vector<std::string> one = {"a"};
  window.FillList(0, one);
  window.Show();
  EXPECT_EQ(window.Form(), f);
  EXPECT_EQ(f->pos(), at);
  window.Close();
}

TEST(RangeStatMenu, TheFiveItemsStandBeforeTheCombinedSelection) {
  QMenu coun;
  // The object name must be set before the range items are built, as their constructor finds the
  // item to insert before by that name.
  coun.addAction("综合选股分析")->setObjectName("Mhq_Select");
  int builds = 0;
  std::vector<int> shows;
  CommandTable table;
  CommandMenus menus(table);
  // The menu owns this object as its child, so the test does not delete it.
  auto* range = new RangeStatMenuQt(&coun, menus, [&builds] { ++builds; }, [&shows](int code) { shows.push_back(code); });
  range->AddCommands(table, "combined_reports");
  QStringList names, texts;
  for (const QAction* a : coun.actions()) {
    names << a->objectName();
    texts << a->text();
  }
  EXPECT_EQ(names, (QStringList{"MhqCounSH", "MhqCounSHA", "MhqCounSHB", "MhqCounSZA", "MhqCounSZB", "Mhq_Select"}));
  EXPECT_EQ(texts[0], "区域分析");
  EXPECT_EQ(texts[4], "深市B股统计分析");
  // The five new items stand at 0 to 4: the first runs the build, the other four each pass their
  // market code to the show. Mhq_Select at 5 is left alone.
  for (int i = 0; i < 5; ++i) coun.actions()[i]->trigger();
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(shows, (std::vector<int>{17, 18, 33, 34}));
}

}  // namespace
}  // namespace frm_zhbd_test
}  // namespace velmo::reports
