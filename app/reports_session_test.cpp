// The market reports in the workstation as it is wired: the keyboard's
// report pages rank through the quote window, and the report menus stand on
// its menu bar with the market pop-up filled.
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

#include "app/demo_session.h"
#include "app/wiring.h"
#include "quotes/display_list.h"
#include "quotes/forms/frm_hq.h"

namespace velmo {
namespace reports_session_test {
namespace {

TEST(ReportsSession, AKeyboardReportPageRanksTheSectionIntoTheQuoteWindow) {
  testing_support::DemoSession s(20260102, 10.5 * 3600, 1, 1);
  const Wiring& w = s.app->Wires();
  w.reports.zhbd(63);  // 深市Ａ股涨跌报道
  const quotes::ViewState& v = s.ws().Quotes;
  EXPECT_EQ(v.ShownCount, quotes::SectionRows(s.ws().Market, 33).Count());
  EXPECT_GT(v.ShownCount, 1);
  for (int p = 2; p <= v.ShownCount; ++p) EXPECT_GE(v.RowKeys[p - 1], v.RowKeys[p]) << p;
  EXPECT_EQ(w.hq->windowTitle().toStdString(), "银帆《澄川》[精研版Ver 2.12]-[深市Ａ股涨跌报道]");
}

TEST(ReportsSession, TheReportMenusStandBetweenFormatsAndStatisticsWithTheMarketsUnderOpen) {
  testing_support::DemoSession s(20260102, 10.5 * 3600, 1, 1);
  quotes::FrmHq& hq = *s.app->Wires().hq;
  QStringList titles;
  for (const QAction* a : hq.menuBar()->actions()) titles << a->text();
  EXPECT_EQ(titles, (QStringList{"系统(&X)", "打开(&O)", "格式(&F)", "综合报道(&R)", "基础财务(&B)", "统计(&T)", "帮助(&H)"}));
  const QMenu* stock = hq.Mhq_Open->findChild<QMenu*>("MhqStock");
  ASSERT_NE(stock, nullptr);
  EXPECT_EQ(stock->actions().size(), 4);
}

}  // namespace
}  // namespace reports_session_test
}  // namespace velmo
