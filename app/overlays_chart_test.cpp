// The overlays in the running workstation, on a demo security's day chart:
// the demo's average lines from the first chart on, each XOR overlay switched
// on and off again from the analysis menu (the price pane comes back pixel
// for pixel, CurPane and the chart's indicator values stay), the bands and
// the basis line off by the full redraw, and both chip distributions in the
// quote panel.  VELMO_OVERLAYS_PNG_DIR=<folder> keeps a picture of the chart
// window at each step (tools/screenshot_overlays.sh).
#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>

#include <string>

#include "app/chart_session_test_fixture.h"
#include "app/wiring.h"
#include "chart/forms/chart_window_qt.h"
#include "chart/forms/frm_kline.h"

namespace velmo {
namespace overlays_chart_test {
namespace {

using testing_support::KeepChartPicture;
using testing_support::PixelsOf;

struct OverlayChart {
  testing_support::ChartSession run;
  chart::frmKline* k = nullptr;

  OverlayChart() {
    run.ws().Market.Settings.CurPeriod = store::ChartPeriod::kDay;
    run.ws().Chart.VisibleBars = 200;
    k = testing_support::OpenChartFromQuoteTable(run);
  }
  QImage Price() {
    QApplication::processEvents();
    return k->picK->canvas().image().copy();
  }
  QImage Panel() {
    QApplication::processEvents();
    return k->picD->canvas().image().copy();
  }
  QImage Click(const char* item) {
    k->Hooks.MenuClick(item);
    return Price();
  }
  void Keep(const std::string& name) { KeepChartPicture(*k, "VELMO_OVERLAYS_PNG_DIR", name); }
  // The item's check mark as the window shows it: its row's reader, or the
  // chart's command state.
  bool Marked(const char* item) {
    const std::optional<bool> on = k->Commands ? k->Commands->Checked(item) : std::nullopt;
    return on.value_or(run.ws().ChartCommands.Checked(item));
  }
};

TEST(OverlaysChart, TheDemosAverageLinesShowOnTheFirstChartWithTheirValues) {
  OverlayChart c;
  ASSERT_NE(c.k, nullptr);
  Workstation& ws = c.run.ws();
  ASSERT_EQ(ws.Chart.PriceAvgOn, -1);
  const chart::KlineView& kline = c.run.app->Wires().chartHost->Kline;
  const int last = kline.State.VisibleRange.LastBar - kline.State.VisibleRange.FirstBar + 1;
  const auto& bars = ws.Market.Kline.Bars;
  float sum = 0;
  for (int i = kline.State.VisibleRange.LastBar - 4; i <= kline.State.VisibleRange.LastBar; ++i)
    sum += bars[static_cast<std::size_t>(i)].Close;
  EXPECT_NEAR(kline.Buffers.MaValues.Get(1, last), sum / 5, 1e-3);  // the 5-day line
  EXPECT_GT(kline.Buffers.MaValues.Get(4, last), 0);                // the 60-day line
  EXPECT_GT(kline.Buffers.VolMaValues.Get(2, last), 0);
  EXPECT_GT(PixelsOf(c.Price(), 15), 0);
  c.Keep("overlays-averages");
}

TEST(OverlaysChart, EachXorOverlayComesOnAndOffAgainLeavingThePaneAndTheChartsValues) {
  OverlayChart c;
  ASSERT_NE(c.k, nullptr);
  Workstation& ws = c.run.ws();
  ws.Chart.CurPane = 2;
  ws.Chart.PaneLineValues.Set(1, 0, 3, 42.0f);
  const store::PaneLineValues values = ws.Chart.PaneLineValues;
  const QImage plain = c.Price();
  c.Keep("overlays-plain");
  struct Item {
    const char* item;
    const char* picture;
  } items[] = {{"Kmenu_CBavg", "overlays-life-line"}, {"Kmenu_RsiAdd", "overlays-divergence"},
               {"Kmenu_SARAdd", "overlays-sar"},      {"Kmenu_Boll", "overlays-boll"},
               {"Kmenu_tarn", "overlays-channel"},    {"Kmenu_Endavg", "overlays-dark-horse"},
               {"Kmenu_JCfx", "overlays-basis-line"}, {"kmenu_price", "overlays-bands"}};
  for (const Item& i : items) {
    SCOPED_TRACE(i.item);
    EXPECT_NE(c.Click(i.item), plain);
    EXPECT_TRUE(c.Marked(i.item));
    c.Keep(i.picture);
    EXPECT_EQ(c.Click(i.item), plain);
    EXPECT_FALSE(c.Marked(i.item));
    EXPECT_EQ(ws.Chart.CurPane, 2);
    for (int pos = 0; pos <= 10; ++pos) EXPECT_EQ(ws.Chart.PaneLineValues.Get(1, 0, pos), values.Get(1, 0, pos));
  }
  c.Keep("overlays-off");
}

TEST(OverlaysChart, TheChipDistributionsFillTheQuotePanelAndLeaveIt) {
  OverlayChart c;
  ASSERT_NE(c.k, nullptr);
  for (const char* item : {"Kmenu_Cmfb", "Kmenu_Cjfb"}) {
    SCOPED_TRACE(item);
    c.Click(item);
    const QImage chips = c.Panel();
    EXPECT_GT(PixelsOf(chips, 11) + PixelsOf(chips, 14), 100);
    c.Keep(std::string("overlays-") + (item[7] == 'm' ? "float" : "trade") + "-chips");
    // The full redraw draws it again for the last visible bar.
    c.run.app->Wires().chartHost->Kline.Draw();
    EXPECT_EQ(c.Panel(), chips);
    c.Click(item);
    EXPECT_NE(c.Panel(), chips);
  }
}

}  // namespace
}  // namespace overlays_chart_test
}  // namespace velmo
