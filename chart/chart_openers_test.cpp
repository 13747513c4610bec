/*
 * Tests OpenChart on a small quote market, with hooks that write each call into a list or count
 * it. One test runs a table of cases through all the openers and compares the state left behind
 * and the calls made. The other passes rows that must be refused and checks that the view stays
 * and nothing is shown.
 */
#include "chart/chart_openers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/chart_test_fixture.h"
#include "store/quote_rows.h"
#include "store/quote_test_fixture.h"

namespace velmo::chart {
namespace chart_openers_test {
namespace {

TEST(ChartOpeners, EachOpenerFollowsTheContractWithItsOwnStep) {
  struct Case {
    std::string name;
    Opener who;
    std::int16_t flag;      // MinuteChartFlag before
    bool keepsSecurity;
    bool closesOwnWindow;
    std::int16_t panAfter;  // PanMode afterwards (it was -1)
    // Expected value of both ChartDrawn and ChartTextEditing, which start at 1.
    std::uint8_t paintedAfter;
  } cases[] = {
      {"quote table", Opener::QuoteTable, 0, false, false, -1, 0},
      {"report list, K-line", Opener::ReportList, 0, false, true, 0, 1},
      {"report list, minute", Opener::ReportList, -1, false, true, -1, 1},
      {"multi-stock Esc", Opener::MultiStockEsc, 0, true, true, 0, 1},
      {"keyboard wizard, K-line", Opener::KeyWizard, 0, false, false, 0, 1},
      {"keyboard wizard, minute", Opener::KeyWizard, -1, false, false, -1, 1},
      {"index item", Opener::IndexItem, 0, false, false, -1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::ChartFixture fx;
    fx.Market = store::testing_support::ThreeSecurityMarket();
    // Row 1 is current beforehand and row 3 is passed below, so CurIdx shows whether the opener
    // kept the security.
    store::MakeCurrentRow(fx.Market, 1);
    fx.Market.Settings.CurPeriod = 5;
    // Starts away from 2, so a missing write to ActiveView would show.
    fx.Windows.ActiveView = 1;
    fx.Windows.MinuteChartFlag = c.flag;
    fx.Windows.PanMode = -1;
    fx.Windows.ChartDrawn = 1;
    fx.Windows.ChartTextEditing = 1;
    std::vector<std::string> calls;
    OpenerHooks h{
        .CloseOwnWindow = [&] { calls.push_back("close own"); },
        .ShowChartMode = [&](int flag) { calls.push_back("mode " + std::to_string(flag)); },
        .Show = [&] { calls.push_back("show"); },
    };
    EXPECT_TRUE(OpenChart(fx.Env(), c.who, 3, h));
    EXPECT_EQ(fx.Market.CurIdx, c.keepsSecurity ? 1 : 3);
    EXPECT_EQ(fx.Market.CurCode, "000001");  // both rows have code 1
    // The code is the same for both rows, so the market is what tells them apart.
    EXPECT_EQ(fx.Market.CurMarket, c.keepsSecurity ? store::MarketCode::kIndex : store::MarketCode::kSzA);
    EXPECT_EQ(fx.Windows.ActiveView, 2);
    EXPECT_EQ(fx.Windows.PanMode, c.panAfter);
    EXPECT_EQ(fx.Windows.ChartDrawn, c.paintedAfter);
    EXPECT_EQ(fx.Windows.ChartTextEditing, c.paintedAfter);
    EXPECT_EQ(fx.Windows.MinuteChartFlag, c.flag);
    EXPECT_EQ(fx.Market.Settings.CurPeriod, 5);
    std::vector<std::string> expected;
    if (c.closesOwnWindow) expected.push_back("close own");
    expected.push_back("mode " + std::to_string(c.flag));
    expected.push_back("show");
    // Comparing the whole list checks the order and also that no further hook ran.
    EXPECT_EQ(calls, expected);
  }
}

TEST(ChartOpeners, ARowNotInUseOpensNothing) {
  testing_support::ChartFixture fx;
  fx.Market = store::testing_support::ThreeSecurityMarket();
  fx.Windows.ActiveView = 1;
  int shown = 0;
  // The hooks not named here keep their empty defaults and stay callable.
  OpenerHooks h{.Show = [&] { ++shown; }};
  // 0 and 4 lie just outside rows 1 to 3; -1 and 99 lie further out.
  for (int row : {0, 4, -1, 99}) EXPECT_FALSE(OpenChart(fx.Env(), Opener::QuoteTable, row, h)) << row;
  EXPECT_EQ(fx.Windows.ActiveView, 1);
  EXPECT_EQ(shown, 0);
}

}  // namespace
}  // namespace chart_openers_test
}  // namespace velmo::chart
