// The selection dialog in the running workstation: the chart's 智能选股 opens
// it modeless, a second opening only brings it forward, a run over the demo
// market lists its hits, and a closing and reopening starts with an empty
// chosen list.
#include <algorithm>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "app/chart_session_test_fixture.h"
#include "app/wiring.h"
#include "chart/forms/frm_kline.h"
#include "quotes/forms/frm_hq.h"
#include "selection/forms/frm_sele.h"

namespace velmo {
namespace selection_dialog_test {
namespace {

using testing_support::ShownWindow;

TEST(SelectionDialog, OpensFromTheChartRunsAndStartsAfreshAfterAClose) {
  testing_support::ChartSession run;
  chart::frmKline* k = testing_support::OpenChartFromQuoteTable(run);
  ASSERT_NE(k, nullptr);
  // The chart's menu hook is driven by item name, and the events are then processed so that the
  // window is up before it is looked for.
  k->Hooks.MenuClick("Kmenu_StockSelect");
  QApplication::processEvents();
  selection::FrmSele* w = ShownWindow<selection::FrmSele>();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->isModal());

  // The hexagram items are named from the table the start-up read.
  const std::string first = run.ws().Hexagrams.Entries[1].Name;
  // An empty name would make the prefix test below true for whatever text the item has.
  ASSERT_FALSE(first.empty());
  bool named = false;
  for (int c = 0; c < w->TreeView1->topLevelItemCount(); ++c) {
    const QTreeWidgetItem* category = w->TreeView1->topLevelItem(c);
    // The item is found by the index kept in its user data, not by its position. Only the first
    // three bytes of the name are compared, which is one Chinese character in UTF-8.
    for (int i = 0; i < category->childCount(); ++i)
      if (category->child(i)->data(0, Qt::UserRole).toInt() == selection::kFirstHexagramIndex)
        named = category->child(i)->text(0).toStdString().starts_with(first.substr(0, 3));
  }
  EXPECT_TRUE(named);

  w->Command1->click();  // the first item, before any tree click
  ASSERT_EQ(w->List2->count(), 1);
  // The chosen item is the probe: a reload of the open dialog would clear List2, and a second
  // window would have another address.
  k->Hooks.MenuClick("Kmenu_StockSelect");
  QApplication::processEvents();
  EXPECT_EQ(ShownWindow<selection::FrmSele>(), w);
  EXPECT_EQ(w->List2->count(), 1) << "no Load while it is open";

  w->Command9->click();
  EXPECT_TRUE(run.dialogs.prompts().empty());
  // 总股票数: the securities of the ranges the run was given.
  const std::vector<std::uint8_t> ranges = selection::SelRangeCodes(w->dialog().List4);
  int inRanges = 0;
  // Rows count from 1. The comparison with 0 adds a row once even if its market code stands twice
  // in the ranges.
  for (int r = 1; r <= run.ws().Market.SortedCount; ++r)
    inRanges += std::count(ranges.begin(), ranges.end(), run.ws().Market.QuoteTable[r].MarketCode) > 0 ? 1 : 0;
  EXPECT_EQ(w->Lab1->text().toInt(), inRanges);
  EXPECT_EQ(w->List3->count(), w->Lab2->text().toInt());
  EXPECT_EQ(static_cast<std::size_t>(w->List3->count()), w->dialog().List3.size());

  w->Command8->click();
  QApplication::processEvents();
  k->Hooks.MenuClick("Kmenu_StockSelect");
  QApplication::processEvents();
  // Looked up again, since the window found before the close need not be the one shown now.
  w = ShownWindow<selection::FrmSele>();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->List2->count(), 0);
  // The chosen list also lives in the workstation's state, outside the window, so an empty list
  // box alone would not prove the fresh start.
  EXPECT_EQ(run.ws().Selection.Chosen.ChosenCount, 0);
  w->close();
}

TEST(SelectionDialog, AShownResultIsCaptionedAsTheSelectionsNotAsThePreviousReport) {
  testing_support::ChartSession run;
  run.app->Wires().reports.zhbd(63);
  const std::string prefix = "银帆《澄川》[精研版Ver 2.12]-[";
  ASSERT_EQ(run.app->Wires().hq->windowTitle().toStdString(), prefix + "深市Ａ股涨跌报道]");
  chart::frmKline* k = testing_support::OpenChartFromQuoteTable(run);
  ASSERT_NE(k, nullptr);
  // Date 0 stands for the run over the current data; the other value goes through the input box as
  // a past day. The second pass starts under the first one's caption, so the title has to change
  // again.
  for (std::int32_t date : {0, 20260105}) {
    // Showing a result can leave no chart on screen, so the second pass opens one from the table
    // if needed.
    k = testing_support::ShownChart();
    if (!k) k = testing_support::OpenChartFromQuoteTable(run);
    ASSERT_NE(k, nullptr);
    k->Hooks.MenuClick("Kmenu_StockSelect");
    QApplication::processEvents();
    selection::FrmSele* w = ShownWindow<selection::FrmSele>();
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    if (date == 0) {
      QTest::mouseClick(w->Command9, Qt::LeftButton);
    } else {
      // The answer is set before the click, because the prompt comes up while the click is being
      // handled.
      run.dialogs.AnswerInputBox(std::to_string(date));
      QTest::mouseClick(w->Command10, Qt::LeftButton);
    }
    // Read before Command5 hands the result to the quote window, whose row count must equal it.
    const int hits = w->List3->count();
    ASSERT_GT(hits, 0);
    QTest::mouseClick(w->Command5, Qt::LeftButton);
    QApplication::processEvents();
    const std::string title = run.app->Wires().hq->windowTitle().toStdString();
    EXPECT_EQ(title, date == 0 ? prefix + "智能选股结果]" : prefix + "历史选股 20260105 智能选股结果]");
    EXPECT_EQ(run.ws().Quotes.ShownCount, hits);
  }
}

}  // namespace
}  // namespace selection_dialog_test
}  // namespace velmo
