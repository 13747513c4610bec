#include "quotes/forms/frm_blk.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "quotes/block_files.h"
#include "quotes/quotes_test_fixture.h"
#include "store/quote_test_fixture.h"

namespace velmo::quotes {
namespace frm_blk_test {
namespace {

// A click on a line as the mouse makes it.
void ClickRow(QListWidget* list, int row) {
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

TEST(FrmBlkWindow, EditsABlockAndChoosesASecurity) {
  store::testing_support::TempRoot t;
  ASSERT_TRUE(blksave(t.root(), {"自选股", "科技"}).ok());
  testing_support::SmallMarket sm;  // Shenzhen 000001 at row sm.szFirst, the index 000001 at row 1
  ViewState v;
  store::WindowState links;
  links.ActiveView = store::ActiveViewOf::kChart;
  QuoteViewHooks view;
  ChartHooks chart;
  int drawn = 0;
  chart.DrawKlineWindow = [&] { ++drawn; };
  store::KlineHooks kline;
  sm.m.Settings.CurPeriod = 77;  // no bar file is read

  FrmBlk w(v, sm.m, links, t.root(), view, chart, kline);
  w.ShowFromMenu();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  EXPECT_EQ(w.windowTitle(), QString::fromUtf8("选择股票及板块设定"));
  EXPECT_EQ(w.SSTab1->currentIndex(), kBlkPageEditor);
  EXPECT_EQ(w.List5->count(), 2);
  EXPECT_EQ(w.List7->count(), 5);  // three Shanghai, two Shenzhen shares
  EXPECT_FALSE(w.Frame1->isVisible() || w.Frame2->isVisible());

  ClickRow(w.List5, 1);
  w.CodeTxt->setText("00000");
  EXPECT_EQ(w.List7->currentRow(), 3);
  Q_EMIT w.CodeTxt->returnPressed();
  EXPECT_TRUE(w.CodeTxt->text().isEmpty());
  ASSERT_EQ(w.List6->count(), 1);
  w.Command1->click();
  const std::vector<BlockEntry> written = ReadBlockMembers(t.root(), 1);
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].Code, 1);
  EXPECT_EQ(written[0].MarketCode, store::MarketCode::kSzA);

  w.CmdBlkAdd->click();
  EXPECT_TRUE(w.Frame1->isVisible());
  w.Text1->setText(QString::fromUtf8("新块"));
  w.CmdAddOk->click();
  EXPECT_FALSE(w.Frame1->isVisible());
  EXPECT_EQ(w.List5->count(), 3);

  // "板块股" still shows the block list read at the load.
  w.SSTab1->setCurrentIndex(kBlkPageBlocks);
  ASSERT_EQ(w.List3->count(), 2);
  ClickRow(w.List3, 1);
  ASSERT_EQ(w.List4->count(), 1);
  w.List4->setCurrentRow(0);
  w.CmdOK->click();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(sm.m.CurIdx, sm.szFirst);
  EXPECT_EQ(drawn, 1);
  EXPECT_EQ(links.ActiveView, store::ActiveViewOf::kChart);

  // Opened again: loaded afresh.
  w.ShowFromMenu();
  EXPECT_EQ(w.List3->count(), 3);
  EXPECT_EQ(w.List6->count(), 0);
  w.close();
  EXPECT_FALSE(w.state().Open);
}

// 分类股 over the quote table: a double-click on a security, or 确认, opens
// the chart window on it; over the chart the chart is redrawn on it and
// nothing else is shown.
TEST(FrmBlkWindow, AChoiceOverTheQuoteTableOpensTheChartOnIt) {
  struct Case {
    const char* Name;
    int Over;       // the window in front when the chooser opens
    bool DblClick;  // else 确认
    int Shown, Drawn;
  };
  const Case cases[] = {
      {"double-click over the quote table", store::ActiveViewOf::kQuoteTable, true, 1, 0},
      {"确认 over the quote table", store::ActiveViewOf::kQuoteTable, false, 1, 0},
      {"double-click over the chart", store::ActiveViewOf::kChart, true, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    store::testing_support::TempRoot t;
    ASSERT_TRUE(blksave(t.root(), {"自选股"}).ok());
    testing_support::SmallMarket sm;
    ViewState v;
    store::WindowState links;
    links.ActiveView = c.Over;
    QuoteViewHooks view;
    ChartHooks chart;
    int drawn = 0, shown = 0;
    chart.DrawKlineWindow = [&] { ++drawn; };
    chart.Show = [&] { ++shown; };
    store::KlineHooks kline;
    sm.m.Settings.CurPeriod = 77;  // no bar file is read

    FrmBlk w(v, sm.m, links, t.root(), view, chart, kline);
    w.ShowFromMenu();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.SSTab1->setCurrentIndex(kBlkPageCategories);
    ClickRow(w.List1, 0);
    ASSERT_GT(w.List2->count(), 0);
    const std::string name = w.List2->item(0)->text().toStdString();
    if (c.DblClick) {
      const QPoint at = w.List2->visualItemRect(w.List2->item(0)).center();
      QTest::mouseClick(w.List2->viewport(), Qt::LeftButton, {}, at);
      QTest::mouseDClick(w.List2->viewport(), Qt::LeftButton, {}, at);
    } else {
      ClickRow(w.List2, 0);
      QTest::mouseClick(w.CmdOk1, Qt::LeftButton);
    }
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(shown, c.Shown);
    EXPECT_EQ(drawn, c.Drawn);
    EXPECT_EQ(links.ActiveView, c.Shown ? store::ActiveViewOf::kChart : c.Over);
    EXPECT_NE(name.find(sm.m.CurCode), std::string::npos) << name << " " << sm.m.CurCode;
  }
}

// The chooser over a small market and a folder of two blocks, 自选股 and
// 科技, shown from the menu.
struct TwoBlocks {
  store::testing_support::TempRoot t;
  testing_support::SmallMarket sm;
  ViewState v;
  store::WindowState links;
  QuoteViewHooks view;
  ChartHooks chart;
  store::KlineHooks kline;
  std::unique_ptr<FrmBlk> w;

  TwoBlocks() { EXPECT_TRUE(blksave(t.root(), {"自选股", "科技"}).ok()); }
  FrmBlk& Open() {
    w = std::make_unique<FrmBlk>(v, sm.m, links, t.root(), view, chart, kline);
    w->ShowFromMenu();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    return *w;
  }
};

// Enter in the name box of 新增 confirms the name as the frame's 确认 does.
TEST(FrmBlkWindow, EnterInTheNameBoxConfirmsTheName) {
  TwoBlocks b;
  FrmBlk& w = b.Open();
  QTest::mouseClick(w.CmdBlkAdd, Qt::LeftButton);
  ASSERT_TRUE(w.Frame1->isVisible());
  ASSERT_TRUE(w.Text1->hasFocus());
  QTest::keyClicks(w.Text1, "NEW");
  QTest::keyClick(w.Text1, Qt::Key_Return);
  EXPECT_FALSE(w.Frame1->isVisible());
  ASSERT_EQ(w.List5->count(), 3);
  EXPECT_EQ(w.List5->item(2)->text(), QStringLiteral("NEW"));
}

// A list that takes the focus (by Tab) chooses no line by itself: no
// category, block or security is taken that the user did not choose.
TEST(FrmBlkWindow, AListTakingTheFocusChoosesNothing) {
  TwoBlocks b;
  ASSERT_TRUE(
      WriteBlockEntries(b.t.root(), BlockMemberPath(0), {EntryOfQuote(b.sm.m.QuoteTable[b.sm.szFirst], 0)}).ok());
  FrmBlk& w = b.Open();
  struct Case {
    int Page;
    QListWidget* List;
  };
  const Case cases[] = {{kBlkPageCategories, w.List1}, {kBlkPageBlocks, w.List3}, {kBlkPageEditor, w.List5},
                        {kBlkPageEditor, w.List7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.List->objectName().toStdString());
    w.SSTab1->setCurrentIndex(c.Page);
    c.List->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(c.List->hasFocus());
    EXPECT_EQ(c.List->currentRow(), -1);
    EXPECT_TRUE(c.List->selectedItems().isEmpty());
  }
  EXPECT_EQ(w.List2->count(), 0);
  EXPECT_EQ(w.List4->count(), 0);
  EXPECT_EQ(w.List6->count(), 0);
  EXPECT_FALSE(w.state().List5.HasSelection());
  EXPECT_FALSE(w.state().List7.HasSelection());
  // The arrows then choose, as a click does.
  QTest::keyClick(w.List5, Qt::Key_Down);
  EXPECT_EQ(w.List6->count(), 1);
}

}  // namespace
}  // namespace frm_blk_test
}  // namespace velmo::quotes
