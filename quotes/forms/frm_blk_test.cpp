#include "quotes/forms/frm_blk.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "quotes/block_files.h"
#include "quotes/quotes_test_fixture.h"
#include "store/quote_test_fixture.h"

namespace velmo::quotes {
namespace frm_blk_test {
namespace {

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
  ASSERT_TRUE(w.isVisible());
  EXPECT_EQ(w.windowTitle(), QString::fromUtf8("选择股票及板块设定"));
  EXPECT_EQ(w.SSTab1->currentIndex(), kBlkPageEditor);
  EXPECT_EQ(w.List5->count(), 2);
  EXPECT_EQ(w.List7->count(), 5);  // three Shanghai, two Shenzhen shares
  EXPECT_FALSE(w.Frame1->isVisible() || w.Frame2->isVisible());

  w.List5->setCurrentRow(1);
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
  w.List3->setCurrentRow(1);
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

}  // namespace
}  // namespace frm_blk_test
}  // namespace velmo::quotes
