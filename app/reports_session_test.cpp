// The market reports in the workstation as it is wired: the keyboard's
// report pages rank through the quote window, and the report menus stand on
// its menu bar with the market pop-up filled.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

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

// 系统颜色设定 then 确认, with the font changed and without: the table shown
// under a report's caption is still that report, its market's securities in
// the report's order, whatever section the table showed before it (a minute
// report keeps the section it was opened over as ListKind).
TEST(ReportsSession, AReportsListStaysItsOwnAfterTheColourDialogRedrawsTheTable) {
  testing_support::DemoSession s(20260102, 10.5 * 3600, 1, 1);
  const Wiring& w = s.app->Wires();
  quotes::FrmHq& hq = *w.hq;
  const quotes::ViewState& v = s.ws().Quotes;
  QAction* colours = nullptr;
  for (QAction* a : hq.findChildren<QAction*>())
    if (a->objectName() == QStringLiteral("MhqFmtBc")) colours = a;
  ASSERT_NE(colours, nullptr);
  const auto confirm = [&](std::optional<double> size) {
    colours->trigger();
    QApplication::processEvents();
    QWidget* dialog = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
      if (t->isVisible() && t->findChild<QPushButton*>(QStringLiteral("SizeCmd"))) dialog = t;
    ASSERT_NE(dialog, nullptr);
    if (size) {
      s.dialogs.AnswerChooseFont(FontChoice{s.ws().Market.Settings.TableFontName, *size});
      dialog->findChild<QPushButton*>(QStringLiteral("SizeCmd"))->click();
    }
    dialog->findChild<QPushButton*>(QStringLiteral("OkCmd"))->click();
    QApplication::processEvents();
  };
  const struct {
    int id;
    int market;
  } reports[] = {{52, 33}, {51, 17}, {63, 33}};  // 深/沪 3-minute volume, 深A 涨跌
  for (const auto& r : reports) {
    SCOPED_TRACE(r.id);
    hq.LabSec_Click(r.market == 17 ? 1 : 0);  // a section of the other market shown first
    w.reports.zhbd(r.id);
    const std::vector<std::int16_t> shown(v.ShownList.begin() + 1, v.ShownList.begin() + 1 + v.ShownCount);
    const std::string caption = hq.windowTitle().toStdString();
    ASSERT_GT(shown.size(), 1u);
    for (std::optional<double> size : {std::optional<double>(10), std::optional<double>()}) {
      confirm(size);
      EXPECT_EQ(hq.windowTitle().toStdString(), caption);
      ASSERT_EQ(v.ShownCount, static_cast<int>(shown.size()));
      EXPECT_TRUE(std::equal(shown.begin(), shown.end(), v.ShownList.begin() + 1));
      for (int p = 1; p <= v.ShownCount; ++p)
        EXPECT_EQ(s.ws().Market.QuoteTable[v.ShownList[static_cast<std::size_t>(p)]].MarketCode, r.market) << p;
    }
  }
}

}  // namespace
}  // namespace reports_session_test
}  // namespace velmo
