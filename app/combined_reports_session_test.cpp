// The combined report window in the running workstation: the keyboard's
// combined pages and the range statistics of the menu 统计 fill it, the
// quote table keeps its own list, and a double-click opens the chart on the
// item's security with its ranked column as the stepping list.
#include <QLabel>
#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <gtest/gtest.h>

#include "app/chart_session_test_fixture.h"
#include "app/wiring.h"
#include "reports/forms/frm_zhbd.h"
#include "reports/range_stat.h"
#include "reports/range_stat_file.h"

namespace velmo {
namespace combined_reports_session_test {
namespace {

using testing_support::ChartSession;
using testing_support::ShownChart;
using testing_support::ShownWindow;

struct ListCopy {
  std::vector<std::int16_t> list;
  std::vector<float> keys;
  int count, top, kind, caption;
  explicit ListCopy(const quotes::ViewState& v)
      : list(v.ShownList), keys(v.RowKeys), count(v.ShownCount), top(v.ShownTop), kind(v.ListKind),
        caption(v.CaptionKind) {}
  bool operator==(const ListCopy&) const = default;
};

QAction* Item(quotes::FrmHq& hq, const char* name) {
  return hq.MhqCoun->findChild<QAction*>(QString::fromLatin1(name));
}

TEST(CombinedReportsSession, APageFillsTheWindowAndADoubleClickOpensTheChartOnTheRankedList) {
  ChartSession run;
  const Wiring& w = run.app->Wires();
  Workstation& ws = run.ws();
  const ListCopy before(ws.Quotes);
  w.reports.zhbd(38);  // 沪综合涨跌报道
  QApplication::processEvents();
  auto* f = ShownWindow<reports::FrmZhbd>();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->windowTitle(), "Velmo综合涨跌报道");
  EXPECT_EQ(f->Label1[0]->text(), "    今日涨幅排名");
  const int section = quotes::SectionRows(ws.Market, 17).Count();
  EXPECT_EQ(f->List[2]->count(), section);  // the amount list takes every security
  EXPECT_TRUE(ListCopy(ws.Quotes) == before);

  // The third item of the amount list.
  f->List[2]->setCurrentRow(2);
  Q_EMIT f->List[2]->itemDoubleClicked(f->List[2]->item(2));
  QApplication::processEvents();
  EXPECT_EQ(ShownWindow<reports::FrmZhbd>(), nullptr);
  ASSERT_NE(ShownChart(), nullptr);
  EXPECT_EQ(ws.Windows.ActiveView, store::ActiveViewOf::kChart);
  EXPECT_EQ(ws.Quotes.ShownCount, section);
  EXPECT_EQ(ws.Quotes.ShownPos, 3);
  EXPECT_EQ(ws.Market.CurIdx, ws.Quotes.ShownList[3]);
  EXPECT_EQ(ws.Quotes.ListKind, reports::kRankedListKind);
  // The biggest amounts first.
  for (int p = 2; p <= section; ++p)
    EXPECT_GE(ws.Market.QuoteTable[ws.Quotes.ShownList[p - 1]].Amount, ws.Market.QuoteTable[ws.Quotes.ShownList[p]].Amount);
}

TEST(CombinedReportsSession, TheRangeStatisticsAreBuiltAndShownFromTheStatisticsMenu) {
  ChartSession run;
  quotes::FrmHq& hq = *run.app->Wires().hq;
  Workstation& ws = run.ws();
  QStringList names;
  for (const QAction* a : hq.MhqCoun->actions()) names << a->objectName();
  EXPECT_EQ(names, (QStringList{"MhqCounSH", "MhqCounSHA", "MhqCounSHB", "MhqCounSZA", "MhqCounSZB", "Mhq_Select"}));

  run.dialogs.AnswerInputBox("20251201");
  run.dialogs.AnswerInputBox(std::to_string(ws.Market.DataDate));
  Item(hq, "MhqCounSH")->trigger();
  QApplication::processEvents();
  const Result<reports::RangeStatData> d = reports::ReadRangeStatFile(run.tmp.root());
  ASSERT_TRUE(d.ok());
  EXPECT_EQ(d->Head.StartDate, 20251201);
  EXPECT_GT(d->Records.size(), 0u);

  const ListCopy before(ws.Quotes);
  Item(hq, "MhqCounSZA")->trigger();
  QApplication::processEvents();
  auto* f = ShownWindow<reports::FrmZhbd>();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->windowTitle().toStdString(),
            "深市A股 20251201 - " + std::to_string(ws.Market.DataDate) + " 区域统计分析");
  EXPECT_GT(f->List[2]->count(), 0);
  EXPECT_TRUE(ListCopy(ws.Quotes) == before);
}

// Before 区域分析 has built the statistics, each of the four shows says what
// to do first, and opens nothing.
TEST(CombinedReportsSession, AShowBeforeAnyBuildSaysToRunTheRangeAnalysisFirst) {
  ChartSession run;
  quotes::FrmHq& hq = *run.app->Wires().hq;
  for (const char* item : {"MhqCounSHA", "MhqCounSHB", "MhqCounSZA", "MhqCounSZB"}) {
    SCOPED_TRACE(item);
    const std::size_t before = run.dialogs.prompts().size();
    Item(hq, item)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(ShownWindow<reports::FrmZhbd>(), nullptr);
    ASSERT_EQ(run.dialogs.prompts().size(), before + 1);
    const DialogPrompt& said = run.dialogs.prompts().back();
    EXPECT_EQ(said.kind, DialogKind::MsgBox);
    EXPECT_NE(said.text.find("区域分析"), std::string::npos) << said.text;
  }
}

}  // namespace
}  // namespace combined_reports_session_test
}  // namespace velmo
