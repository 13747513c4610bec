// The brand lines in the running workstation, on a demo security's day
// chart: each of the six switched on and off from the analysis menu, then
// all six, then the channel off again.  The channel is drawn with the XOR
// pen: drawing it twice gives the price pane's picture back pixel for pixel.
// No line changes the bars.  VELMO_BRAND_PNG_DIR=<folder> keeps a picture
// of the chart window at each step (tools/screenshot_brand_lines.sh).
#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/chart_session_test_fixture.h"
#include "app/wiring.h"
#include "chart/forms/chart_window_qt.h"
#include "chart/forms/frm_kline.h"

namespace velmo {
namespace brand_lines_chart_test {
namespace {

struct BrandChart {
  testing_support::ChartSession run;
  chart::frmKline* k = nullptr;

  BrandChart() {
    run.ws().Market.Settings.CurPeriod = store::ChartPeriod::kDay;
    run.ws().Chart.VisibleBars = 200;
    k = testing_support::OpenChartFromQuoteTable(run);
  }
  QImage Price() {
    QApplication::processEvents();
    return k->picK->canvas().image().copy();
  }
  QImage Click(const char* item) {
    k->Hooks.MenuClick(item);
    return Price();
  }
  void Redraw() { run.app->Wires().chartHost->Kline.Draw(); }
  void Keep(const std::string& name) {
    if (const char* dir = std::getenv("VELMO_BRAND_PNG_DIR")) {
      QApplication::processEvents();
      EXPECT_TRUE(k->grab().save(QString::fromStdString(std::string(dir) + "/" + name + ".png")));
    }
  }
};

TEST(BrandLinesChart, EachLineComesOnFromItsItemAndTheChannelComesOffAgain) {
  BrandChart c;
  ASSERT_NE(c.k, nullptr);
  Workstation& ws = c.run.ws();
  ASSERT_GT(ws.Market.Kline.BarCount, 200);
  const QImage plain = c.Price();
  c.Keep("brand-plain");
  struct Item {
    const char* item;
    const char* picture;
    std::uint8_t store::OverlaySwitches::*on;
  } items[] = {{"Kmenu_Cyc", "brand-cost", &store::OverlaySwitches::CostAvgOn},
               {"Kmenu_PoBu", "brand-waterfall", &store::OverlaySwitches::WaterfallOn},
               {"Kmenu_QuXi", "brand-trend", &store::OverlaySwitches::TrendLinesOn},
               {"Kmenu_Life", "brand-life", &store::OverlaySwitches::LifeLineOn},
               {"Kmenu_Fsl", "brand-divide", &store::OverlaySwitches::DivideLineOn},
               {"Kmenu_Xiol", "brand-channel", &store::OverlaySwitches::XiolOn}};
  const std::vector<store::BarRec> bars = ws.Market.Kline.Bars;
  for (const Item& i : items) {
    SCOPED_TRACE(i.item);
    EXPECT_NE(c.Click(i.item), plain);
    EXPECT_EQ(ws.Chart.*i.on, 1);
    EXPECT_TRUE(ws.ChartCommands.Checked(i.item));
    c.Keep(i.picture);
    EXPECT_EQ(c.Click(i.item), plain);
    EXPECT_EQ(ws.Chart.*i.on, 0);
  }

  // The chart with the five copy-pen lines, from a full redraw; the channel
  // over it, and off again.
  for (const char* item : {"Kmenu_Cyc", "Kmenu_PoBu", "Kmenu_QuXi", "Kmenu_Life", "Kmenu_Fsl"}) c.Click(item);
  c.Redraw();
  const QImage withoutChannel = c.Price();
  c.Keep("brand-without-channel");
  EXPECT_NE(c.Click("Kmenu_Xiol"), withoutChannel);
  c.Keep("brand-all");
  EXPECT_EQ(c.Click("Kmenu_Xiol"), withoutChannel);
  c.Keep("brand-channel-off");
  EXPECT_TRUE(ws.Market.Kline.Bars == bars);
}

TEST(BrandLinesChart, TheChannelDrawnTwiceGivesThePictureBack) {
  BrandChart c;
  ASSERT_NE(c.k, nullptr);
  c.Click("Kmenu_QuXi");
  c.Click("Kmenu_Xiol");
  c.Redraw();
  const QImage drawn = c.Price();
  chart::KlineView& kline = c.run.app->Wires().chartHost->Kline;
  const std::int16_t last = kline.State.VisibleRange.LastBar;
  const std::string channel = chart::BrandLineOverlay(6);
  kline.PaintOverlay(channel, last);
  const QImage erased = c.Price();
  EXPECT_NE(erased, drawn);
  kline.PaintOverlay(channel, last);
  EXPECT_EQ(c.Price(), drawn);
}

}  // namespace
}  // namespace brand_lines_chart_test
}  // namespace velmo
