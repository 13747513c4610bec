/*
 * Tests the order-book commands through a harness whose seams write each call into one list, so
 * state and call order are checked together. The cases cover the lists refused for an index, the
 * panel tracker switched on and off, and the items that only pass a number on or flip the alert.
 */
#include "chart/chart_orderbook.h"

#include <gtest/gtest.h>

#include "chart/chart_switches.h"
#include "chart/chart_test_fixture.h"
#include "store/quote_rec.h"

namespace velmo::chart {
namespace chart_orderbook_test {
namespace {

namespace MarketCode = store::MarketCode;
using testing_support::ChartFixture;

// Member order matters: `e` is built from `f`, and `o` keeps a reference to `e`. The lambdas
// capture `this`, so a harness must stay where it was built.
struct BookHarness {
  ChartFixture f;
  ChartEnv e = f.Env();
  int cursor = -1;
  // Reads `cursor` at each call, so a test can move the selected bar after construction.
  OrderBookEnv o{e, [this] { return cursor; }, [this] { f.Calls.push_back("HidePakPic"); }};
  BookHarness() {
    f.Seams.Trades.ShowDetails = [this](int view) { f.Calls.push_back("ShowDetails " + std::to_string(view)); };
    f.Seams.Trades.ShowPanelAnalysis = [this](int mode) { f.Calls.push_back("FrmPak " + std::to_string(mode)); };
    f.Seams.Trades.DrawPanelTrack = [this] { f.Calls.push_back("DrawPanelTrack"); };
    f.Seams.Trades.ShowBigTradeList = [this](std::int32_t d) { f.Calls.push_back("BigTrades " + std::to_string(d)); };
    // The starting view is 2, which the detail list cases use as the sign of a refusal.
    f.Windows.ActiveView = store::ActiveViewOf::kChart;
    f.Market.CurMarket = MarketCode::kShA;
  }
};

TEST(OrderBookMenu, DetailListsRefuseAnIndexExceptTheTradeList) {
  const struct Case {
    const char* name;
    std::uint8_t market;
    const char* item;
    int view;  // ActiveView after, 2 when refused
  } cases[] = {
      {"F6 share", MarketCode::kShA, "Kmenu_byse", 4},   {"F8 share", MarketCode::kSzA, "Kmenu_Mbyse", 5},
      {"F1 share", MarketCode::kShA, "Kmenu_Cjmx", 3},   {"F6 index", MarketCode::kIndex, "Kmenu_byse", 2},
      {"F8 index", MarketCode::kIndex, "Kmenu_Mbyse", 2}, {"F8 Shenzhen index", MarketCode::kSzCompositeView, "Kmenu_Mbyse", 2},
      {"F1 index", MarketCode::kIndex, "Kmenu_Cjmx", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BookHarness t;
    t.f.Market.CurMarket = c.market;
    // True for the refused cases too: the result says that the item is known, not that it acted.
    EXPECT_TRUE(OrderBookCommand(t.o, c.item));
    EXPECT_EQ(t.f.Windows.ActiveView, c.view);
    EXPECT_EQ(t.f.Calls, c.view == 2 ? std::vector<std::string>{}
                                     : std::vector<std::string>{"ShowDetails " + std::to_string(c.view)});
  }
}

TEST(OrderBookMenu, PanelTrackerNeedsASelectedBar) {
  BookHarness t;
  t.f.Market.Settings.PanelTrackOn = 0;
  // 0 is the boundary value and has to be refused like -1.
  for (int none : {-1, 0}) {
    t.cursor = none;
    EXPECT_FALSE(Kmenu_Pakopen_Click(t.o));
  }
  EXPECT_EQ(t.f.Market.Settings.PanelTrackOn, 0);
  EXPECT_FALSE(ItemMarked(t.f.Env(), "Kmenu_Pakopen"));
  EXPECT_FALSE(t.f.Commands.Pressed(18));
  EXPECT_TRUE(t.f.Calls.empty());

  t.cursor = 5;
  // Loaded before the first click, so the call list also proves that switching on leaves the
  // big-trade list open.
  t.f.BigTradeListLoaded = true;
  ASSERT_TRUE(Kmenu_Pakopen_Click(t.o));
  EXPECT_EQ(t.f.Market.Settings.PanelTrackOn, -1);
  EXPECT_TRUE(ItemMarked(t.f.Env(), "Kmenu_Pakopen"));
  EXPECT_TRUE(t.f.Commands.Pressed(18));
  ASSERT_TRUE(Kmenu_Pakopen_Click(t.o));
  EXPECT_EQ(t.f.Market.Settings.PanelTrackOn, 0);
  EXPECT_FALSE(ItemMarked(t.f.Env(), "Kmenu_Pakopen"));
  EXPECT_FALSE(t.f.Commands.Pressed(18));
  // The first call comes from switching on, the other two from switching off.
  EXPECT_EQ(t.f.Calls, (std::vector<std::string>{"DrawPanelTrack", "HidePakPic", "CloseBigTradeList"}));
}

TEST(OrderBookMenu, PanelAnalysisModesAlertAndTheDaysBigTrades) {
  BookHarness t;
  t.f.Market.DataDate = 20261211;
  for (const char* item : {"Kmenu_PAK", "Kmenu_Ball", "Kmenu_GZqd", "Kmenu_jsbEnd"}) EXPECT_TRUE(OrderBookCommand(t.o, item));
  EXPECT_EQ(t.f.Calls, (std::vector<std::string>{"FrmPak 2", "FrmPak 1", "FrmPak 0", "BigTrades 20261211"}));
  // Unlike the detail lists, these four items leave the active view alone.
  EXPECT_EQ(t.f.Windows.ActiveView, store::ActiveViewOf::kChart);
  t.f.Market.Settings.BigTradeAlertOn = 0;
  OrderBookCommand(t.o, "Kmenu_Jsb");
  EXPECT_EQ(t.f.Market.Settings.BigTradeAlertOn, 1);
  EXPECT_TRUE(ItemMarked(t.f.Env(), "Kmenu_Jsb"));
  OrderBookCommand(t.o, "Kmenu_Jsb");
  EXPECT_EQ(t.f.Market.Settings.BigTradeAlertOn, 0);
  // An item outside the table is reported as not taken.
  EXPECT_FALSE(OrderBookCommand(t.o, "Kmenu_ZqdD"));
}

}  // namespace
}  // namespace chart_orderbook_test
}  // namespace velmo::chart
