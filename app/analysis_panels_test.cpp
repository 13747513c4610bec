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
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>
#include <string>

#include "analysis/classic/classic_panels.h"
#include "app/chart_session_test_fixture.h"
#include "app/wiring.h"
#include "chart/forms/chart_window_qt.h"
#include "chart/forms/chart_panels_qt.h"
#include "chart/forms/frm_kline.h"
#include "chart/kline_titles.h"
#include "platform/palette.h"
#include "platform/picture.h"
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

// The panel the chart's keys reach while the focus is in it: the panel
// itself or one of its controls.
bool FocusIn(const QWidget* panel) {
  const QWidget* f = QApplication::focusWidget();
  return f != nullptr && (f == panel || panel->isAncestorOf(f));
}

QPushButton* CloseButtonOf(chart::frmKline& k) {
  for (QPushButton* b : k.PicOX->findChildren<QPushButton*>())
    if (b->text() == QStringLiteral("关闭")) return b;
  return nullptr;
}

// The accumulation table takes the focus when it opens, and Esc there is its
// 关闭: the table goes, the date axis comes back and the chart stays open.
// Opened again, the table keeps the focus after a click on its 关闭 button's
// panel; the chart's own keys still reach the chart (Left moves the cursor).
TEST(AnalysisPanels, EscInTheAccumulationTableIsItsClose) {
  testing_support::ChartSession run;
  Workstation& ws = run.ws();
  chart::frmKline* k = testing_support::OpenChartFromQuoteTable(run);
  ASSERT_NE(k, nullptr);
  QApplication::setActiveWindow(k);
  Click(*k, "F71Line");
  ASSERT_TRUE(k->PicOX->isVisible());
  EXPECT_FALSE(k->Picscale->isVisible());
  ASSERT_TRUE(FocusIn(k->PicOX));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);  // the chart's key: the cursor
  EXPECT_GT(run.app->Wires().chartHost->Kline.State.CursorBar, 0);
  ASSERT_TRUE(FocusIn(k->PicOX));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_FALSE(k->PicOX->isVisible());
  EXPECT_TRUE(k->Picscale->isVisible());
  EXPECT_EQ(ws.Chart.VolAccumOn, 0);
  EXPECT_EQ(testing_support::ShownChart(), k);
  EXPECT_EQ(ws.Windows.ChartWindowShown, 1);
}

// The table is still on when the chart opens again (the chart keeps its
// switches): it stands where the menu item puts it, with its 关闭 button and
// the focus, and nothing of it shows anywhere else; the item chosen again
// puts it in the same place.  Its 关闭 button keeps to the table's heading
// strip left of the heading, so no price of the ladder lies under it.
TEST(AnalysisPanels, TheAccumulationTableComesBackWholeInAReopenedChart) {
  testing_support::ChartSession run;
  Workstation& ws = run.ws();
  chart::frmKline* k = testing_support::OpenChartFromQuoteTable(run);
  ASSERT_NE(k, nullptr);
  Click(*k, "F71Line");
  const QRect placed = k->PicOX->geometry();
  k->close();
  QApplication::processEvents();
  ASSERT_EQ(testing_support::ShownChart(), nullptr);
  ASSERT_EQ(ws.Chart.VolAccumOn, -1);

  // Another security opened from the table.
  QTest::keyClick(run.app->QuoteWindow().HqPic, Qt::Key_Down);
  k = testing_support::OpenChartFromQuoteTable(run);
  ASSERT_NE(k, nullptr);
  QApplication::setActiveWindow(k);
  QApplication::processEvents();
  const auto whole = [&](const char* when) {
    SCOPED_TRACE(when);
    ASSERT_TRUE(k->PicOX->isVisible());
    EXPECT_EQ(k->PicOX->geometry(), placed);
    EXPECT_FALSE(k->Picscale->isVisible());
    QPushButton* close = CloseButtonOf(*k);
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->isVisible());
    EXPECT_TRUE(FocusIn(k->PicOX));
    // The table's own measures: heading strip h high, the price column from
    // 2a, its text from 3a, the heading from 13a.
    QtCanvas& c = k->PicOX->canvas();
    const double size = c.FontSize();
    c.SetFontSize(8);
    const double a = c.TextWidth("A"), h = c.TextHeight("A");
    c.SetFontSize(size);
    const QRect button = close->geometry();
    EXPECT_LE(button.bottom() + 1, h);       // above the first row's price
    EXPECT_LE(button.right() + 1, 13 * a);   // left of the heading
    EXPECT_GT(PixelsOf(c.image(), 7), 0);    // the table is drawn
  };
  whole("reopened");
  Click(*k, "F71Line");
  whole("chosen again");
}

// A fund's chart, quoted to the thousandth: the accumulation table prints its
// bands' prices to three decimals, so the top row's price ends where its
// three-decimal text ends, a digit right of where two decimals would.
TEST(AnalysisPanels, AFundsAccumulationTablePricesItsBandsToTheThousandth) {
  testing_support::ChartSession run;
  Workstation& ws = run.ws();
  ws.Market.Settings.CurPeriod = store::ChartPeriod::kDay;
  const quotes::ViewState& v = ws.Quotes;
  int fundAt = 0;
  for (int p = 1; p <= v.ShownCount && fundAt == 0; ++p) {
    const store::QuoteRec& q = ws.Market.QuoteTable[v.ShownList[static_cast<std::size_t>(p)]];
    if (chart::QuotedInThousandths(q.MarketCode, store::CodeText(q.Code))) fundAt = p;
  }
  ASSERT_GT(fundAt, 0) << "no fund in the table's first section";
  for (int p = 1; p < fundAt; ++p) QTest::keyClick(run.app->QuoteWindow().HqPic, Qt::Key_Down);
  chart::frmKline* k = testing_support::OpenChartFromQuoteTable(run);
  ASSERT_NE(k, nullptr);
  ASSERT_TRUE(chart::QuotedInThousandths(ws.Market.CurMarket, ws.Market.CurCode));
  Click(*k, "F71Line");
  ASSERT_TRUE(k->PicOX->isVisible());

  QtCanvas& c = k->PicOX->canvas();
  const double size = c.FontSize();
  c.SetFontSize(8);
  const double a = c.TextWidth("A"), h = c.TextHeight("A");
  const float low = ws.Market.Kline.RangeLow, high = ws.Market.Kline.RangeHigh;
  const float top = low + 19.0f * ((high - low) / 20.0f);
  const double start = 3 * a;  // L + a
  const double three = start + c.TextWidth(FormatPictureSingle(top, "####.000"));
  const double two = start + c.TextWidth(FormatPictureSingle(top, "####.00"));
  c.SetFontSize(size);
  // The top row's ink in the price column, right of the heading strip.
  const QImage& img = c.image();
  const int rowBottom = static_cast<int>(h + (img.height() - h) / 20);
  int right = -1;
  for (int y = static_cast<int>(h) + 1; y < rowBottom; ++y)
    for (int x = static_cast<int>(start); x < static_cast<int>(12 * a) && x < img.width(); ++x)
      if ((img.pixel(x, y) & 0xFFFFFFu) == 0) right = std::max(right, x);
  EXPECT_GT(right, two + 1) << "the price ends where two decimals end";
  EXPECT_LE(right, three + 1);
}

// The frame of the spiral forecast and of the hexagram panel takes the focus
// when it opens, as the other panels do: Esc closes it without a click in it
// first, and the chart stays.  While it has the focus the chart's keys still
// reach the chart (Left moves the cursor, which the hexagram follows).
TEST(AnalysisPanels, TheSpiralAndHexagramFramesTakeTheFocusWhenTheyOpen) {
  testing_support::ChartSession run;
  Workstation& ws = run.ws();
  ws.Market.Settings.CurPeriod = store::ChartPeriod::kDay;
  chart::frmKline* k = testing_support::OpenChartFromQuoteTable(run);
  ASSERT_NE(k, nullptr);
  QApplication::setActiveWindow(k);
  const chart::KlineViewState& view = run.app->Wires().chartHost->Kline.State;
  for (const char* item : {"Kmenu_Roll", "Kmenu_yffb"}) {
    SCOPED_TRACE(item);
    k->picK->setFocus(Qt::MouseFocusReason);  // the chart clicked before
    Click(*k, item);
    ASSERT_TRUE(k->FrmeRoll->isVisible());
    ASSERT_TRUE(FocusIn(k->FrmeRoll));
    const std::int16_t bar = view.CursorBar;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    EXPECT_NE(view.CursorBar, bar);
    ASSERT_TRUE(FocusIn(k->FrmeRoll));
    if (std::string(item) == "Kmenu_yffb") {
      // A click on the hexagram picture keeps the chart's keys going.
      QTest::mouseClick(PanelsOf(*k)->PicFB(), Qt::LeftButton);
      const std::int16_t before = view.CursorBar;
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
      EXPECT_NE(view.CursorBar, before);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(k->FrmeRoll->isVisible());
    EXPECT_EQ(testing_support::ShownChart(), k);
  }
}

// The point-and-figure chart as it opens (box and base its own): its boxes
// reach from the panel's bottom into its top part, so the scale beside them
// spans the prices drawn rather than a range twice theirs.
TEST(AnalysisPanels, ThePointAndFigureChartFillsItsPanel) {
  testing_support::ChartSession run;
  run.ws().Market.Settings.CurPeriod = store::ChartPeriod::kDay;
  chart::frmKline* k = testing_support::OpenChartFromQuoteTable(run);
  ASSERT_NE(k, nullptr);
  Click(*k, "Kmenu_OXpic");
  ASSERT_TRUE(k->PicOX->isVisible());
  QtCanvas& c = k->PicOX->canvas();
  const QImage image = c.image();
  const double top = 2 * c.TextHeight("A"), bottom = image.height();
  // The rows that hold a box ("x" in 5 and 12, "o" in 3 and 10).
  std::vector<QRgb> glyphs;
  for (int n : {5, 12, 3, 10}) {
    const VbColor v = ResolveVbColor(QBColor(n));
    glyphs.push_back(static_cast<QRgb>(RedOf(v) << 16 | GreenOf(v) << 8 | BlueOf(v)));
  }
  int highest = image.height(), lowest = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (std::find(glyphs.begin(), glyphs.end(), image.pixel(x, y) & 0xFFFFFFu) != glyphs.end()) {
        highest = std::min(highest, y);
        lowest = std::max(lowest, y);
      }
  ASSERT_GE(lowest, 0) << "no box drawn";
  const double band = bottom - top;
  EXPECT_LT(highest, top + band / 4) << "the boxes stay in the panel's lower part";
  EXPECT_GT(lowest, bottom - band / 4);
  EXPECT_GT(highest, top);
}

}  // namespace
}  // namespace analysis_panels_test
}  // namespace velmo
