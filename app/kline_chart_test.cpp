// The K-line view in the running workstation: a security opened from the
// quote table shows its day chart with volume, date axis and titles, and the
// period menu switches it.  VELMO_KLINE_PNG_DIR=<folder> keeps a picture of
// the chart window for each case, to look at.
#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/chart_session_test_fixture.h"
#include "app/indication_test_fixture.h"
#include "app/workstation_app.h"
#include "chart/forms/frm_kline.h"
#include "chart/kline_painter.h"
#include "chart/kline_window.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/process.h"
#include "platform/recv_driver.h"
#include "quotes/forms/frm_hq.h"
#include "quotes/forms/frm_key.h"
#include "receive/receive_test_fixture.h"
#include "store/quote_code_index.h"
#include "store/quote_test_fixture.h"
#include "tools/demo_data/demo_market.h"

namespace velmo {
namespace kline_chart_test {
namespace {

using testing_support::ShownChart;
using Session = testing_support::ChartSession;

// The colours a pane's image holds.
std::set<QRgb> Colours(const QImage& image) {
  std::set<QRgb> out;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) out.insert(image.pixel(x, y) & 0xFFFFFFu);
  return out;
}
QRgb Rgb(VbColor c) {
  const VbColor r = ResolveVbColor(c);
  return static_cast<QRgb>(RedOf(r) << 16 | GreenOf(r) << 8 | BlueOf(r));
}

void Keep(chart::frmKline& k, const std::string& name) {
  if (const char* dir = std::getenv("VELMO_KLINE_PNG_DIR")) {
    QApplication::processEvents();
    EXPECT_TRUE(k.grab().save(QString::fromStdString(std::string(dir) + "/" + name + ".png")));
  }
}

// Enter on the quote table's selected row opens its day chart.
chart::frmKline* OpenDayChart(Session& run) {
  run.ws().Market.Settings.CurPeriod = store::ChartPeriod::kDay;
  return testing_support::OpenChartFromQuoteTable(run);
}

TEST(KlineChart, OpensWithBarsVolumeAxisAndTitlesAndSwitchesPeriods) {
  Session run;
  store::Market& m = run.ws().Market;
  chart::frmKline* k = OpenDayChart(run);
  ASSERT_NE(k, nullptr);
  ASSERT_GT(m.Kline.BarCount, 100);
  const std::string code = m.CurCode;
  EXPECT_EQ(k->windowTitle().toStdString().rfind(std::string(chart::kChartCaptionPrefix) + std::string(10, ' ') + code, 0), 0u);

  struct Case {
    const char* name;
    bool index;
    const char* item;
    std::int16_t visibleBars;
  };
  const Case cases[] = {
      {"stock-day-narrow", false, "Kmenu_Daily", 250}, {"stock-day-wide", false, "Kmenu_Daily", 40},
      {"stock-week", false, "Kmenu_Week", 96},         {"stock-5min-narrow", false, "Kmenu_5minute", 250},
      {"stock-5min-wide", false, "Kmenu_5minute", 40}, {"index-day", true, "Kmenu_Daily", 96},
      {"index-week-wide", true, "Kmenu_Week", 40},     {"index-5min", true, "Kmenu_5minute", 120},
  };
  const int stockRow = m.CurIdx;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int row = c.index ? 1 : stockRow;
    m.CurIdx = row;
    m.CurMarket = m.QuoteTable[row].MarketCode;
    m.CurCode = store::CodeText(m.QuoteTable[row].Code);
    run.ws().Chart.VisibleBars = c.visibleBars;
    k->Hooks.MenuClick(c.item);
    QApplication::processEvents();
    ASSERT_GT(m.Kline.BarCount, 0);
    const std::string title = k->windowTitle().toStdString();
    EXPECT_EQ(title.find(m.CurCode + "  ") != std::string::npos, !c.index) << title;
    // Rising and falling candles and volume bars in their colours, the
    // period caption on the date strip.
    const std::set<QRgb> price = Colours(k->picK->canvas().image());
    const std::set<QRgb> volume = Colours(k->picN->canvas().image());
    const store::ColorTable& col = m.Settings.ColorTable;
    ASSERT_NE(Rgb(col.YangColor), Rgb(col.KBackColor));
    ASSERT_NE(Rgb(col.YinColor), Rgb(col.KBackColor));
    EXPECT_TRUE(price.count(Rgb(col.YangColor)) && price.count(Rgb(col.YinColor)));
    EXPECT_TRUE(volume.count(Rgb(col.YangColor)) && volume.count(Rgb(col.YinColor)));
    EXPECT_TRUE(Colours(k->Picscale->canvas().image()).count(Rgb(QBColor(14))));
    Keep(*k, c.name);
  }
  // The minute item leaves the K-line panes.
  k->Hooks.MenuClick("Kmenu_Grac");
  EXPECT_EQ(run.ws().Windows.MinuteChartFlag, -1);
  EXPECT_FALSE(k->picK->isVisible());
  k->close();
}

// The chart in front follows the feed: a quote of the shown security moves its
// last bar on the panes, and the side list's row of it is drawn again.
// Pixels of colour `c` in the band y0..y1 of `image` (all its columns).
int PixelsIn(const QImage& image, VbColor c, int y0, int y1) {
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(image.height(), y1); ++y)
    for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFFu) == Rgb(c);
  return n;
}

// Row `row` as it stands before the day's first trade: only its previous
// close and name (an index's before its first record of the day).
void NotTradedYet(store::QuoteRec& r) {
  r.Open = r.High = r.Low = r.Last = 0;
  r.BidPrice = {};
  r.BidVol = {};
  r.AskPrice = {};
  r.AskVol = {};
  r.Volume = r.CurVol = r.InnerVol = r.OuterVol = 0;
  r.Amount = 0.0f;
  r.LastDir = 0;
}

// Before its first trade of the day a security's prices are not received:
// the chart's quote panel, the index panel and the side list leave them
// blank, with nothing worked from them (no 最新 0.00, 涨跌 −10.00, 幅度
// −100.0%, nor an index at .00 and −100.00%), so nothing there is drawn in the
// colour of a fall.
TEST(KlineChart, PricesNotReceivedYetAreNoFallInTheQuotePanelsAndTheSideList) {
  Session run;
  store::Market& m = run.ws().Market;
  const store::ColorTable& colors = m.Settings.ColorTable;
  for (const VbColor other : {colors.UpColor, colors.FlatColor, colors.VolumeColor, colors.MarkColor,
                              colors.ScaleColor, QBColor(13), QBColor(14)})
    ASSERT_NE(ResolveVbColor(colors.DownColor), ResolveVbColor(other));
  const quotes::ViewState& v = run.ws().Quotes;
  const int row = v.ShownList[static_cast<std::size_t>(v.ShownTop + v.SelectedRow)];
  ASSERT_GT(row, 0);
  NotTradedYet(m.QuoteTable[row]);
  ASSERT_GT(m.QuoteTable[row].PrevClose, 0);

  chart::frmKline* k = OpenDayChart(run);
  ASSERT_NE(k, nullptr);
  ASSERT_EQ(m.CurIdx, row);
  const QImage& panel = k->picD->canvas().image();
  EXPECT_EQ(PixelsIn(panel, colors.DownColor, 0, panel.height()), 0) << "a price not received drawn as a fall";
  EXPECT_GT(PixelsIn(panel, colors.FlatColor, 0, panel.height()), 0) << "the previous close is shown";
  Keep(*k, "stock-not-traded-yet");

  // The side list's row of it: no price, arrow or change in the fall's colour
  // beside the name (the volume column between them keeps its 0).
  k->Hooks.MenuClick("KdayPraSel");  // 带行情窗口
  QApplication::processEvents();
  ASSERT_TRUE(k->selPic->isVisible());
  QtCanvas& side = k->selPic->canvas();
  const double h = side.TextHeight("A"), a = side.TextWidth("A");
  const QImage rowBand = side.image().copy(0, static_cast<int>(1.3 * h), side.image().width(), static_cast<int>(h));
  const int volumeLeft = static_cast<int>(16 * a), changeLeft = static_cast<int>(21 * a);
  EXPECT_EQ(PixelsIn(rowBand.copy(0, 0, volumeLeft, rowBand.height()), QBColor(10), 0, rowBand.height()), 0);
  EXPECT_EQ(PixelsIn(rowBand.copy(changeLeft, 0, rowBand.width() - changeLeft, rowBand.height()), QBColor(10), 0,
                     rowBand.height()),
            0);
  k->close();
  QApplication::processEvents();

  // The 上证 index before its first record, opened from the keyboard wizard
  // ("21"): its value, change, open, high and low rows are blank.
  const int index = store::QuoteRowOf(m, 1, store::MarketCode::kIndex);
  ASSERT_GT(index, 0);
  NotTradedYet(m.QuoteTable[index]);
  quotes::FrmHq& hq = run.app->QuoteWindow();
  QTest::keyClick(hq.HqPic, Qt::Key_2);
  auto* box = testing_support::ShownWindow<quotes::FrmKey>();
  ASSERT_NE(box, nullptr);
  box->Txt->setText("21");
  QTest::keyClick(box->Txt, Qt::Key_Return);
  QApplication::processEvents();
  k = ShownChart();
  ASSERT_NE(k, nullptr);
  ASSERT_EQ(m.CurIdx, index);
  QtCanvas& d = k->picD->canvas();
  const double T = d.TextHeight("金");
  // Rows 1 to 11 (the counts of rows 12 to 14 keep their colours).
  EXPECT_EQ(PixelsIn(d.image(), colors.DownColor, static_cast<int>(1.2 * T + 0.9 * T),
                     static_cast<int>(1.2 * 12 * T + 0.9 * T)),
            0);
  Keep(*k, "index-not-received-yet");
  k->close();
}

TEST(KlineChart, AQuoteOfTheShownSecurityMovesItsLastBarAndItsSideListRow) {
  Session run(false, testing_support::ChartDay::kOpened);
  store::Market& m = run.ws().Market;
  chart::frmKline* k = OpenDayChart(run);
  ASSERT_NE(k, nullptr);
  k->Hooks.MenuClick("KdayPraSel");  // 带行情窗口
  QApplication::processEvents();
  ASSERT_EQ(run.ws().Chart.SideListOn, 1);
  ASSERT_TRUE(k->selPic->isVisible());
  const int last = m.Kline.BarCount;
  ASSERT_GT(last, 1);
  const QImage price = k->picK->canvas().image();
  const QImage volume = k->picN->canvas().image();
  const QImage side = k->selPic->canvas().image();
  const store::QuoteRec q = m.QuoteTable[m.CurIdx];
  const float yuan = static_cast<float>(q.Last) / 1000.0f + 0.05f;
  run.driver.Queue(receive::testing_support::Bytes(receive::testing_support::Quote(
      receive::PacketType::kQuoteSh, m.CurCode, yuan, static_cast<float>(q.Volume) / 100.0f + 5000.0f,
      q.Amount + 5.0e6f)));
  run.app->ReceiveTick();
  QApplication::processEvents();
  const store::QuoteRec& now = m.QuoteTable[m.CurIdx];
  ASSERT_GT(now.Volume, q.Volume);
  EXPECT_EQ(m.CurQuote, now);
  const store::BarRec& bar = m.Kline.Bars[static_cast<std::size_t>(m.Kline.BarCount)];
  EXPECT_EQ(m.Kline.BarCount, last);
  EXPECT_EQ(bar.Volume, now.Volume);
  EXPECT_EQ(bar.Close, static_cast<float>(now.Last / 1000.0));
  EXPECT_NE(k->picK->canvas().image(), price);
  EXPECT_NE(k->picN->canvas().image(), volume);
  EXPECT_NE(k->selPic->canvas().image(), side);
  Keep(*k, "stock-day-live-side-list");
  k->close();
}

}  // namespace
}  // namespace kline_chart_test
}  // namespace velmo

namespace velmo {
namespace kline_chart_test {
namespace {

// The indicator windows of the day chart, one built-in indicator each in the
// first window, and the buy/sell marks of a rule on the price pane; each
// case kept as a picture (VELMO_KLINE_PNG_DIR) to look at.
TEST(KlineChart, IndicatorWindowsAndBuySellMarks) {
  Session run;
  store::Market& m = run.ws().Market;
  m.Settings.CurPeriod = store::ChartPeriod::kDay;
  m.Settings.IndicatorWindows = 1;
  chart::frmKline* k = testing_support::OpenChartFromQuoteTable(run);
  ASSERT_NE(k, nullptr);
  run.ws().Chart.VisibleBars = 120;
  const struct {
    const char* name;
    std::int16_t id;
  } windows[] = {{"ind-boll", 22}, {"ind-wvad", 17}, {"ind-vr", 14},  {"ind-dmi", 15}, {"ind-ybvf", 29},
                 {"ind-yvrf", 28}, {"ind-zljc", 18}, {"ind-ylol", 26}, {"ind-ynum", 30}, {"ind-brar", 7},
                 {"ind-cr", 8},    {"ind-roc", 9},   {"ind-osc", 13},  {"ind-mtm", 21}, {"ind-dma", 23},
                 {"ind-asi", 25}};
  // The day item alone does nothing while the day chart shows: the week
  // and back redraws the chart with the window's new indicator.  Every
  // window differs from the MACD it first showed and from every other one.
  std::vector<QImage> shown{k->picA[0]->canvas().image().copy()};
  for (const auto& c : windows) {
    SCOPED_TRACE(c.name);
    m.Settings.PaneIndicator[1] = c.id;
    k->Hooks.MenuClick("Kmenu_Week");
    k->Hooks.MenuClick("Kmenu_Daily");
    QApplication::processEvents();
    const QImage window = k->picA[0]->canvas().image().copy();
    // Lines in the window besides its frame and legend.
    EXPECT_GT(Colours(window).size(), 4u);
    for (const QImage& before : shown) EXPECT_NE(window, before);
    shown.push_back(window);
    Keep(*k, c.name);
  }
  // 买卖指示 with the BOLL rule confirmed in the dialog: arrows on the price
  // pane, gone when it is switched off again.
  m.Settings.PaneIndicator[1] = 22;
  ASSERT_EQ(run.ws().IndRules.Entries[14].Id, 22);
  k->Hooks.MenuClick("Kmenu_BuySelInd");
  QApplication::processEvents();
  EXPECT_EQ(run.ws().Chart.IndicationSwitch, 0);  // not before 确认
  analysis::FrmInd* ind = testing_support::IndicationDialog();
  ASSERT_NE(ind, nullptr);
  ASSERT_TRUE(testing_support::ChooseRule(*ind, "BOLL"));
  ind->OkCmd->click();
  QApplication::processEvents();
  EXPECT_EQ(run.ws().Chart.IndicationSwitch, -1);
  EXPECT_EQ(run.ws().Chart.IndicationRuleNo, 14);
  EXPECT_TRUE(run.ws().ChartCommands.Checked("Kmenu_BuySelInd"));
  const QImage with = k->picK->canvas().image().copy();
  Keep(*k, "marks-boll");
  k->Hooks.MenuClick("Kmenu_BuySelInd");
  QApplication::processEvents();
  EXPECT_EQ(run.ws().Chart.IndicationSwitch, 0);
  const QImage without = k->picK->canvas().image();
  // What the marks changed on the pane: pixels of the buy arrow's colour, of
  // the sell arrow's, and of any other colour (none: the arrows lie over the
  // same chart).
  ASSERT_EQ(with.size(), without.size());
  int buy = 0, sell = 0, other = 0;
  for (int y = 0; y < with.height(); ++y) {
    for (int x = 0; x < with.width(); ++x) {
      const QRgb now = with.pixel(x, y) & 0xFFFFFFu;
      if (now == (without.pixel(x, y) & 0xFFFFFFu)) continue;
      ++(now == Rgb(QBColor(13)) ? buy : now == Rgb(QBColor(10)) ? sell : other);
    }
  }
  EXPECT_GT(buy, 0);
  EXPECT_GT(sell, 0);
  EXPECT_EQ(other, 0);
  k->close();
}

}  // namespace
}  // namespace kline_chart_test
}  // namespace velmo
