// The day-information pop-up, its day editor and the range statistics in the
// running workstation: a bar selected by the arrow keys fills FrmInq beside
// the quote panel (a stock, an index, the CDP view), a close typed over its
// row redraws the candle, 11 on the last bar appends a simulated day, and a
// right drag's range fills FrmQy and closes FrmInq.  The keys keep acting on
// the chart while the pop-up is up.
// VELMO_DAYINFO_PNG_DIR=<folder> keeps a picture of the screen per step.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "analysis/day_info/day_editor.h"
#include "analysis/day_info/day_rows.h"
#include "analysis/forms/frm_inq.h"
#include "analysis/forms/frm_qy.h"
#include "app/chart_session_test_fixture.h"
#include "app/wiring.h"
#include "chart/forms/chart_window_qt.h"
#include "store/day_file.h"

namespace velmo {
namespace day_info_chart_test {
namespace {

using testing_support::ChartSession;
using testing_support::ShownWindow;

void Keep(const std::string& name) {
  if (const char* dir = std::getenv("VELMO_DAYINFO_PNG_DIR")) {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    EXPECT_TRUE(shot.save(QString::fromStdString(std::string(dir) + "/" + name + ".png")));
  }
}

void Press(QWidget* target, int key) {
  QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(target, &e);
  QApplication::processEvents();
}

// Types `text` over row `row` of the pop-up and presses Enter.
void TypeOver(analysis::FrmInq& inq, int row, const char* text) {
  inq.Label1_DblClick(row);
  ASSERT_TRUE(inq.EditOpen());
  inq.InTxt->setText(QString::fromUtf8(text));
  Press(inq.InTxt, Qt::Key_Return);
}

TEST(DayInfoChart, ThePopUpFollowsTheBarEditsItAndTheRangeStatisticsCloseIt) {
  ChartSession run;
  Workstation& ws = run.ws();
  store::Market& m = ws.Market;
  m.Settings.CurPeriod = store::ChartPeriod::kDay;
  ws.Chart.VisibleBars = 120;
  chart::frmKline* k = testing_support::OpenChartFromQuoteTable(run);
  ASSERT_NE(k, nullptr);
  k->activateWindow();
  chart::KlineViewState& view = run.app->Wires().chartHost->Kline.State;
  QApplication::processEvents();
  const QImage opened = k->picK->canvas().image().copy();

  // Left selects the last bar and opens the pop-up beside the quote panel.
  Press(k, Qt::Key_Left);
  ASSERT_EQ(ws.Windows.DayInfoShown, 1);
  auto* inq = ShownWindow<analysis::FrmInq>();
  ASSERT_NE(inq, nullptr);
  const int bar = view.CursorBar;
  ASSERT_EQ(bar, m.Kline.BarCount);
  EXPECT_EQ(inq->ValueText(0), analysis::DateText(m.Kline.Bars[static_cast<std::size_t>(bar)].Date));
  EXPECT_GE(inq->x(), k->picK->mapToGlobal(QPoint(k->picK->width(), 0)).x());
  // The keys still act on the chart: Left again moves the cursor and refills the rows.
  Press(k, Qt::Key_Left);
  EXPECT_EQ(view.CursorBar, bar - 1);
  EXPECT_EQ(inq->ValueText(0), analysis::DateText(m.Kline.Bars[static_cast<std::size_t>(bar - 1)].Date));
  Keep("dayinfo-stock");

  // A close typed over row 4 goes into the bar and redraws it, the cursor kept.
  const QImage before = k->picK->canvas().image().copy();
  const float close = m.Kline.Bars[static_cast<std::size_t>(bar - 1)].Close;
  TypeOver(*inq, 4, "0.5");
  const std::string want = analysis::PriceText(0.5f);
  EXPECT_EQ(inq->ValueText(4), want);
  EXPECT_FLOAT_EQ(m.Kline.Bars[static_cast<std::size_t>(bar - 1)].Close, 0.5f);
  EXPECT_NE(close, 0.5f);
  EXPECT_EQ(view.CursorBar, bar - 1);
  EXPECT_NE(k->picK->canvas().image(), before);
  EXPECT_TRUE(m.Kline.LiveMergeHeld);
  Keep("dayinfo-close-edited");

  // Closing it: the K-line question, answered No: the day file is as it was,
  // and so is the chart.
  const auto path = *store::BarFilePath(store::BarFileKind::Day, m.CurMarket, m.CurCode);
  const auto fileBefore = run.tmp.read(path);
  Press(k, Qt::Key_Escape);
  EXPECT_EQ(ws.Windows.DayInfoShown, 0);
  ASSERT_FALSE(run.dialogs.prompts().empty());
  EXPECT_EQ(run.dialogs.prompts().back().text, analysis::kSaveBarsText);
  EXPECT_EQ(run.tmp.read(path), fileBefore);
  EXPECT_FALSE(m.Kline.LiveMergeHeld);
  // Not saved, not shown: the bars and the chart as the file has them.
  EXPECT_FLOAT_EQ(m.Kline.Bars[static_cast<std::size_t>(bar - 1)].Close, close);
  EXPECT_EQ(k->picK->canvas().image(), opened);

  // A simulated day after the last bar.
  Press(k, Qt::Key_Left);
  inq = ShownWindow<analysis::FrmInq>();
  ASSERT_NE(inq, nullptr);
  const int count = m.Kline.BarCount;
  TypeOver(*inq, 0, "11");
  EXPECT_EQ(m.Kline.BarCount, count + 1);
  EXPECT_EQ(m.Kline.SimulatedDays, 1);
  EXPECT_EQ(view.CursorBar, count + 1);
  Keep("dayinfo-simulated-day");

  // The CDP view re-captions the open pop-up and empties its values.
  k->Hooks.MenuClick("Kmenu_cdp");
  QApplication::processEvents();
  EXPECT_EQ(inq->Label1[1]->text().toStdString(), "最 高 值");
  EXPECT_EQ(inq->ValueText(1), "");
  Press(k, Qt::Key_Left);
  EXPECT_FALSE(inq->ValueText(5).empty());
  Keep("dayinfo-cdp");
  k->Hooks.MenuClick("Kmenu_cdp");

  // A right drag's range: the statistics, and the day information closed.
  const chart::VisibleRange r = view.VisibleRange;
  run.app->Wires().drawing.ShowRegionStats(r.LastBar - 20, r.FirstBar - 40);
  auto* qy = ShownWindow<analysis::FrmQy>();
  ASSERT_NE(qy, nullptr);
  EXPECT_EQ(ws.Windows.DayInfoShown, 0);
  EXPECT_EQ(ShownWindow<analysis::FrmInq>(), nullptr);
  const auto rows = analysis::RegionStatsRows(m.Kline.Bars, m.Kline.BarCount, r.FirstBar, r.LastBar - 20,
                                              m.QuoteTable[m.CurIdx].FloatShares);
  for (int i = 0; i < analysis::kQyRows; ++i) EXPECT_EQ(qy->ValueText(i), rows[static_cast<std::size_t>(i)]) << i;
  Keep("dayinfo-region-stats");
  // The next full redraw closes it.
  run.app->Wires().chartHost->Kline.Draw();
  EXPECT_EQ(ShownWindow<analysis::FrmQy>(), nullptr);

  // An index: its amount in millions in both rows.
  int indexRow = 1;
  while (indexRow < m.QuoteTable.HighestRow() && !store::IsIndexMarket(m.QuoteTable[indexRow].MarketCode)) ++indexRow;
  ASSERT_TRUE(store::IsIndexMarket(m.QuoteTable[indexRow].MarketCode));
  m.CurIdx = indexRow;
  m.CurMarket = m.QuoteTable[indexRow].MarketCode;
  m.CurCode = store::CodeText(m.QuoteTable[indexRow].Code);
  k->Hooks.MenuClick("Kmenu_Week");
  k->Hooks.MenuClick("Kmenu_Daily");
  QApplication::processEvents();
  Press(k, Qt::Key_Left);
  inq = ShownWindow<analysis::FrmInq>();
  ASSERT_NE(inq, nullptr);
  EXPECT_NE(inq->ValueText(5).find("百万"), std::string::npos);
  EXPECT_EQ(inq->ValueText(5), inq->ValueText(6));
  Keep("dayinfo-index");
  k->close();
}

}  // namespace
}  // namespace day_info_chart_test
}  // namespace velmo
