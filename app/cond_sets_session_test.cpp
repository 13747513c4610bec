// Condition sets in the running workstation: the selection dialog's 保存条件
// opens the condition-set window in save mode, the set saved there is listed
// by 调入条件 after a restart of the program, and the loaded set runs.
#include <algorithm>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include "app/chart_session_test_fixture.h"
#include "chart/forms/frm_kline.h"
#include "selection/forms/frm_sele.h"
#include "selection/forms/frm_talk.h"

namespace velmo {
namespace cond_sets_session_test {
namespace {

using testing_support::ShownWindow;

selection::FrmSele* OpenSele(testing_support::ChartSession& run) {
  chart::frmKline* k = testing_support::OpenChartFromQuoteTable(run);
  if (!k) return nullptr;
  k->Hooks.MenuClick("Kmenu_StockSelect");
  QApplication::processEvents();
  return ShownWindow<selection::FrmSele>();
}

TEST(CondSetsSession, ASavedSetIsListedAfterARestartAndLoadsAndRuns) {
  testing_support::ChartSession run;
  selection::FrmSele* w = OpenSele(run);
  ASSERT_NE(w, nullptr);
  w->Command1->click();
  w->Command1->click();
  ASSERT_EQ(w->List2->count(), 2);
  const std::vector<std::string> lines = w->dialog().List2;
  w->Command4->click();
  QApplication::processEvents();
  selection::FrmTalk* talk = ShownWindow<selection::FrmTalk>();
  ASSERT_NE(talk, nullptr);
  EXPECT_TRUE(talk->FmeSav->isVisible());
  talk->TxtSavName->setText("两条均线");
  talk->TxtSavIdx->setText("12");
  talk->CmdSavOk->click();
  QApplication::processEvents();
  EXPECT_EQ(ShownWindow<selection::FrmTalk>(), nullptr);
  w->close();
  QApplication::processEvents();

  // The program ends and starts again on the same folder.
  run.app.reset();
  QApplication::processEvents();
  run.app = std::make_unique<WorkstationApp>(
      AppServices{run.tmp.root(), run.clock, run.driver, run.dialogs, run.lock, "/velmo"});
  ASSERT_TRUE(run.app->Start());
  QApplication::processEvents();
  w = OpenSele(run);
  ASSERT_NE(w, nullptr);
  w->Command3->click();
  QApplication::processEvents();
  talk = ShownWindow<selection::FrmTalk>();
  ASSERT_NE(talk, nullptr);
  EXPECT_TRUE(talk->FmeLoad->isVisible());
  ASSERT_EQ(talk->LstLoad->count(), 1);
  EXPECT_EQ(talk->LstLoad->item(0)->text().toStdString().substr(0, 7), "00012  ");
  talk->LstLoad->setCurrentRow(0);
  talk->CmdLoadOk->click();
  QApplication::processEvents();
  EXPECT_EQ(w->dialog().List2, lines);
  ASSERT_EQ(w->List2->count(), 2);
  EXPECT_TRUE(w->Command9->isEnabled());
  w->Command9->click();
  ASSERT_EQ(run.dialogs.prompts().size(), 1u) << "the save's word alone";
  EXPECT_EQ(run.dialogs.prompts()[0].text.substr(0, 33), "选股条件已保存：编号 12");
  // 总股票数: the securities of the ranges the run was given.
  const std::vector<std::uint8_t> ranges = selection::SelRangeCodes(w->dialog().List4);
  int inRanges = 0;
  for (int r = 1; r <= run.ws().Market.SortedCount; ++r)
    inRanges += std::count(ranges.begin(), ranges.end(), run.ws().Market.QuoteTable[r].MarketCode) > 0 ? 1 : 0;
  EXPECT_EQ(w->Lab1->text().toInt(), inRanges);
  w->close();
}

}  // namespace
}  // namespace cond_sets_session_test
}  // namespace velmo
