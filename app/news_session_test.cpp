// News and overview in the workstation as it is wired: F10 and news texts
// over the chart with the keys the chart leaves them, the pickers' result
// lists from the chart's items, the overview panel on Ins, and the news
// browser and the text search in the window registry.
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/chart_session_test_fixture.h"
#include "app/wiring.h"
#include "platform/forms/screen.h"
#include "platform/vkeys.h"
#include "reports/forms/frm_f10.h"
#include "reports/forms/frm_srh.h"
#include "tools/demo_data/demo_news_days.h"

namespace velmo {
namespace news_session_test {
namespace {

using testing_support::ChartSession;

void Key(QWidget* w, Qt::Key key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QApplication::processEvents();
}

TEST(NewsSession, F10ShowsTheCompanyTextOverTheChartAndEscTakesItAway) {
  ChartSession s;
  chart::frmKline* k = testing_support::OpenChartFromQuoteTable(s);
  ASSERT_NE(k, nullptr);
  const std::string code = s.ws().Market.CurCode;
  Key(k, Qt::Key_F10);
  ASSERT_TRUE(k->F10Txt->isVisible()) << "no text for " << code;
  EXPECT_EQ(s.ws().Chart.TextViewOn, 1);
  EXPECT_TRUE(k->F10Txt->toPlainText().contains(QString::fromStdString("(" + code + ") 公司资料")));
  EXPECT_EQ(k->F10Txt->font().pixelSize(), FontPixelSize(12));
  EXPECT_EQ(k->F10Txt->geometry().top(), k->picK->geometry().top());
  EXPECT_EQ(k->F10Txt->geometry().bottom(), k->Picscale->geometry().bottom());
  // The page keys scroll the text; the chart stays on its security.
  Key(k, Qt::Key_PageDown);
  EXPECT_GT(k->F10Txt->verticalScrollBar()->value(), 0);
  EXPECT_EQ(s.ws().Market.CurCode, code);
  Key(k, Qt::Key_Escape);
  EXPECT_FALSE(k->F10Txt->isVisible());
  EXPECT_EQ(s.ws().Chart.TextViewOn, 0);
  EXPECT_EQ(testing_support::ShownChart(), k);
}

TEST(NewsSession, ANewsFileShowsInElevenPointsAndAMissingDayGivesItsMessage) {
  ChartSession s;
  chart::frmKline* k = testing_support::OpenChartFromQuoteTable(s);
  ASSERT_NE(k, nullptr);
  const Wiring& w = s.app->Wires();
  const std::vector<std::int32_t> dates = demo::DemoNewsDates(s.ws().Market.DataDate);
  ASSERT_EQ(dates.size(), 3u);
  s.ws().Startup.F10ColorScheme = 2;
  w.reports.ShowNewsFile(std::to_string(dates[0]) + ".SZN");  // written as ".szn"
  QApplication::processEvents();
  ASSERT_TRUE(k->F10Txt->isVisible());
  EXPECT_TRUE(k->F10Txt->toPlainText().startsWith("【深证公告】"));
  EXPECT_EQ(k->F10Txt->font().pixelSize(), FontPixelSize(11));
  EXPECT_EQ(k->F10Txt->palette().color(QPalette::Base), QColor(0, 0, 128));
  w.reports.ShowNewsFile(std::to_string(s.ws().Market.DataDate));
  ASSERT_FALSE(s.dialogs.prompts().empty());
  EXPECT_EQ(s.dialogs.prompts().back().text, "无该日资料");
  EXPECT_TRUE(k->F10Txt->toPlainText().startsWith("【深证公告】"));  // the text shown stays
}

TEST(NewsSession, APickersListReplacesTheTableAndClosesTheChart) {
  ChartSession s;
  ASSERT_NE(testing_support::OpenChartFromQuoteTable(s), nullptr);
  s.app->Wires().chartSeams.Windows.ShowPickResult(1);
  QApplication::processEvents();
  const quotes::ViewState& v = s.ws().Quotes;
  EXPECT_EQ(testing_support::ShownChart(), nullptr);
  EXPECT_EQ(s.ws().Windows.ActiveView, store::ActiveViewOf::kQuoteTable);
  ASSERT_GT(v.ShownCount, 2);
  EXPECT_GT(v.ShownList[1], 0);
  EXPECT_EQ(v.ShownList[static_cast<std::size_t>(v.ShownCount)], 0);  // the code the market lacks
  EXPECT_EQ(s.app->QuoteWindow().windowTitle().toStdString(),
            "银帆《澄川》[精研版Ver 2.12]-[ " + std::to_string(s.ws().Market.DataDate) + " 穿云3000选股甲榜]");
  // The blank row names no security: opening it does nothing.
  ASSERT_LE(v.ShownCount, v.VisibleRows);
  s.ws().Quotes.SelectedRow = v.ShownCount;
  EXPECT_EQ(testing_support::OpenChartFromQuoteTable(s), nullptr);
  s.ws().Quotes.SelectedRow = 1;
  EXPECT_NE(testing_support::OpenChartFromQuoteTable(s), nullptr);
}

TEST(NewsSession, InsShowsTheOverviewPanel) {
  ChartSession s;
  quotes::FrmHq& hq = s.app->QuoteWindow();
  hq.Hooks.KeyDown(vbKeyInsert, 0);
  QApplication::processEvents();
  EXPECT_TRUE(hq.PicIns->isVisible());
  // Esc on the table closes it as 关闭 does; the table keeps the focus.
  QApplication::setActiveWindow(&hq);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&hq));
  hq.HqPic->setFocus();
  QTest::keyClick(hq.HqPic, Qt::Key_Escape);
  EXPECT_FALSE(hq.PicIns->isVisible());
  QTest::keyClick(hq.HqPic, Qt::Key_Escape);  // closed: nothing
  EXPECT_TRUE(hq.isVisible());
}

// The overview stays up while the user moves to another list (a click on the
// 深证A股 tab), and then sums that list: it shows what a fresh call for the
// list shown prints, not the figures of the list it was asked for.
TEST(NewsSession, TheOverviewFollowsTheListUnderIt) {
  ChartSession s;
  quotes::FrmHq& hq = s.app->QuoteWindow();
  const Wiring& w = s.app->Wires();
  w.reports.InsProc();
  QApplication::processEvents();
  ASSERT_TRUE(hq.PicIns->isVisible());
  const QImage first = hq.PicIns->canvas().image().copy();
  const int kind = s.ws().Quotes.ListKind;
  QLabel* tab = hq.LabSec[1];  // 深证A股
  ASSERT_TRUE(tab->isVisible());
  QTest::mouseClick(tab, Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_NE(s.ws().Quotes.ListKind, kind);
  ASSERT_TRUE(hq.PicIns->isVisible());
  const QImage shown = hq.PicIns->canvas().image().copy();
  w.reports.InsProc();
  QApplication::processEvents();
  EXPECT_TRUE(shown == hq.PicIns->canvas().image());
  EXPECT_FALSE(shown == first);
}

TEST(NewsSession, TheBrowserAndTheSearchAreInTheRegistry) {
  ChartSession s;
  ASSERT_NE(testing_support::OpenChartFromQuoteTable(s), nullptr);
  const Wiring& w = s.app->Wires();
  EXPECT_TRUE(w.windows.Exists("FrmSrh"));
  ASSERT_TRUE(w.windows.Open("FrmF10"));
  QApplication::processEvents();
  auto* b = testing_support::ShownWindow<reports::FrmF10>();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->File1->count(), 3);  // the general news of three days
  ASSERT_TRUE(w.windows.Open("FrmSrh"));
  QApplication::processEvents();
  EXPECT_NE(testing_support::ShownWindow<reports::FrmSrh>(), nullptr);
}

// Pictures to look at, saved only when VELMO_NEWS_PICTURES names a folder
// (tools/screenshot_news.sh).
void Keep(QWidget& w, const char* name) {
  const char* dir = std::getenv("VELMO_NEWS_PICTURES");
  if (!dir) return;
  QApplication::processEvents();
  EXPECT_TRUE(w.grab().save(QString::fromStdString(std::string(dir) + "/" + name + ".png")));
}

TEST(NewsPictures, EveryViewOnce) {
  if (!std::getenv("VELMO_NEWS_PICTURES")) GTEST_SKIP() << "VELMO_NEWS_PICTURES not set";
  ChartSession s;
  const Wiring& w = s.app->Wires();
  quotes::FrmHq& hq = s.app->QuoteWindow();
  quotes::ViewState& v = s.ws().Quotes;
  // The overview of the Shanghai A section, then of an own list holding
  // securities of both exchanges and a fund (which counts there).
  w.reports.InsProc();
  Keep(hq, "01-overview-section");
  std::vector<std::int16_t> own = {0};
  const store::Market& m = s.ws().Market;
  for (int row = 1; row <= m.QuoteCount && own.size() < 12; ++row)
    if (m.QuoteTable[row].MarketCode == 17 || m.QuoteTable[row].MarketCode == 33)
      own.push_back(static_cast<std::int16_t>(row));
  v.ShownList = own;
  v.RowKeys.assign(own.size(), 0.0f);
  v.ShownCount = static_cast<int>(own.size()) - 1;
  v.ListKind = quotes::ListKind::kOwnList;
  hq.ViewHooks.hqdisp();
  w.reports.InsProc();
  Keep(hq, "02-overview-own-list");
  hq.PicCmd_Click();
  // A picker's list with its caption and its blank row.
  w.reports.ShowPickResult(1);
  Keep(hq, "03-picker-list");
  // F10 text over the chart in each colour scheme, then the news.
  chart::frmKline* k = testing_support::OpenChartFromQuoteTable(s);
  ASSERT_NE(k, nullptr);
  const char* schemes[] = {"04-f10-white", "05-f10-black", "06-f10-blue"};
  for (int scheme = 0; scheme < 3; ++scheme) {
    s.ws().Startup.F10ColorScheme = static_cast<std::int16_t>(scheme);
    w.chartSeams.Windows.ShowF10Text();
    Keep(*k, schemes[scheme]);
  }
  const std::vector<std::int32_t> dates = demo::DemoNewsDates(m.DataDate);
  w.reports.ShowNewsFile(std::to_string(dates.back()) + ".SHA");
  Keep(*k, "07-news-text");
  // The browser in each category.
  ASSERT_TRUE(w.windows.Open("FrmF10"));
  auto* b = testing_support::ShownWindow<reports::FrmF10>();
  ASSERT_NE(b, nullptr);
  const char* categories[] = {"08-browser-general", "09-browser-sha", "10-browser-szn", "11-browser-ycn"};
  QPushButton* buttons[] = {b->Command1, b->Command2, b->Command3, b->Command4};
  for (int i = 0; i < 4; ++i) {
    buttons[i]->click();
    Keep(*b, categories[i]);
  }
  b->close();
  // A search in the F10 texts and one in the news.
  ASSERT_TRUE(w.windows.Open("FrmSrh"));
  auto* f = testing_support::ShownWindow<reports::FrmSrh>();
  ASSERT_NE(f, nullptr);
  f->sTxt->setText("每股收益");
  f->sCmd_Click();
  Keep(*f, "12-search-f10");
  f->Option2_Click();
  f->rqTxt->setText(QString::number(dates.front()));
  f->sTxt->setText("st");
  f->sCmd_Click();
  Keep(*f, "13-search-news");
  EXPECT_GT(f->Run().Hits, 0);
}

}  // namespace
}  // namespace news_session_test
}  // namespace velmo
