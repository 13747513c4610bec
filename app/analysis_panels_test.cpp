// The classic-analysis panels in the running workstation over a demo
// security's day chart: the hexagram panel (again after the cursor moves),
// the spiral forecast's list and lines, and the counter-clockwise,
// point-and-figure and accumulation charts in PicOX.
// VELMO_ANALYSIS_PNG_DIR=<folder> keeps a picture of the chart window for
// each, to look at.
#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QListWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "analysis/classic/classic_panels.h"
#include "app/chart_session_test_fixture.h"
#include "chart/forms/chart_panels_qt.h"
#include "chart/forms/frm_kline.h"
#include "platform/palette.h"
#include "platform/vkeys.h"

namespace velmo {
namespace analysis_panels_test {
namespace {

void Keep(chart::frmKline& k, const std::string& name) {
  testing_support::KeepChartPicture(k, "VELMO_ANALYSIS_PNG_DIR", name);
}

using testing_support::PixelsOf;

chart::ChartPanelsQt* PanelsOf(chart::frmKline& k) {
  for (QObject* o : k.children())
    if (auto* p = dynamic_cast<chart::ChartPanelsQt*>(o)) return p;
  return nullptr;
}

void Click(chart::frmKline& k, const char* item) {
  k.Hooks.MenuClick(item);
  QApplication::processEvents();
}

TEST(AnalysisPanels, EachPanelDrawsOverTheDayChart) {
  testing_support::ChartSession run;
  Workstation& ws = run.ws();
  ws.Market.Settings.CurPeriod = store::ChartPeriod::kDay;
  ws.Chart.VisibleBars = 120;
  chart::frmKline* k = testing_support::OpenChartFromQuoteTable(run);
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(ws.Hexagrams.Count, 64);  // the demo folder's table, read at start-up

  Click(*k, "Kmenu_yffb");
  chart::ChartPanelsQt* panels = PanelsOf(*k);
  ASSERT_NE(panels, nullptr);
  const QImage first = panels->PicFB()->canvas().image().copy();
  EXPECT_GT(PixelsOf(first, 14), 6 * 90);  // six yellow lines
  EXPECT_GT(PixelsOf(first, 0), 50);       // name and text
  Keep(*k, "panels-hexagram");
  // The cursor moved left bar by bar: the panel follows it to another
  // hexagram within a few bars.
  for (int i = 0; i < 20 && panels->PicFB()->canvas().image() == first; ++i) {
    k->Hooks.KeyDown(vbKeyLeft, 0);
    QApplication::processEvents();
  }
  EXPECT_NE(panels->PicFB()->canvas().image(), first);
  Keep(*k, "panels-hexagram-moved");

  // A hundred bars back, so that the forecast's first dates lie in view.
  for (int i = 0; i < 100; ++i) k->Hooks.KeyDown(vbKeyLeft, 0);
  QApplication::processEvents();
  const int whiteBefore = PixelsOf(k->picK->canvas().image(), 15);
  Click(*k, "Kmenu_Roll");
  EXPECT_GE(panels->LstRoll()->count(), analysis::kSpiralEntries - 1);
  EXPECT_EQ(panels->LstRoll()->item(0)->text().size(), 9);
  EXPECT_GT(PixelsOf(k->picK->canvas().image(), 15), whiteBefore);  // the dotted lines
  Keep(*k, "panels-spiral");

  k->FrmeRoll->hide();  // 关闭: the lines stay
  struct Chart {
    const char* item;
    const char* picture;
    int color;  // a colour only that chart shows in PicOX
  } charts[] = {{"Kmenu_NClock", "panels-nclock", 13}, {"Kmenu_OXpic", "panels-ox", 12}, {"F71Line", "panels-accumulation", 7}};
  for (const Chart& c : charts) {
    SCOPED_TRACE(c.item);
    Click(*k, c.item);
    EXPECT_GT(PixelsOf(k->PicOX->canvas().image(), c.color), 0);
    Keep(*k, c.picture);
  }

  // On an intraday period the forecast lists nothing.
  Click(*k, "Kmenu_5minute");
  Click(*k, "Kmenu_Roll");
  EXPECT_EQ(panels->LstRoll()->count(), 0);
}

}  // namespace
}  // namespace analysis_panels_test
}  // namespace velmo
