// The signal rules in the running workstation: 大底乾坤 and 风险预警 on the
// day chart of a demo security and of the demo market's signal security
// (every rule marks it), and neither glyph on the week chart or an index.
// VELMO_SIGNALS_PNG_DIR=<folder> keeps a picture of the chart window for
// each case, to look at.
#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "analysis/signals/signal_rules.h"
#include "app/chart_session_test_fixture.h"
#include "chart/forms/frm_kline.h"
#include "platform/palette.h"
#include "store/quote_rec.h"

namespace velmo {
namespace signal_chart_test {
namespace {

using testing_support::DemoSession;

struct SignalSession : DemoSession {
  SignalSession() : DemoSession(testing_support::kChartDataDate, 10 * 3600.0 + 30 * 60, 2, 10, true) {}
};

void Keep(chart::frmKline& k, const std::string& name) {
  testing_support::KeepChartPicture(k, "VELMO_SIGNALS_PNG_DIR", name);
}

using testing_support::PixelsOf;

// Shows row `row` in `item`'s period (through another period, so that the
// chart loads and redraws even when it shows that period already).
void Show(SignalSession& run, chart::frmKline& k, int row, const char* item) {
  store::Market& m = run.ws().Market;
  m.CurIdx = row;
  m.CurMarket = m.QuoteTable[row].MarketCode;
  m.CurCode = store::CodeText(m.QuoteTable[row].Code);
  k.Hooks.MenuClick(std::string(item) == "Kmenu_Month" ? "Kmenu_Week" : "Kmenu_Month");
  k.Hooks.MenuClick(item);
  QApplication::processEvents();
}

int RowOf(const store::Market& m, std::int32_t code) {
  for (int row = 1; row <= m.QuoteTable.HighestRow(); ++row)
    if (m.QuoteTable[row].Code == code && !store::IsIndexMarket(m.QuoteTable[row].MarketCode)) return row;
  return -1;
}

TEST(SignalChart, TheDayChartShowsTheMarksOfEveryRuleAndTheWeekAndAnIndexShowNone) {
  SignalSession run;
  Workstation& ws = run.ws();
  store::Market& m = ws.Market;
  m.Settings.CurPeriod = store::ChartPeriod::kDay;
  ws.Chart.VisibleBars = 240;
  chart::frmKline* k = testing_support::OpenChartFromQuoteTable(run);
  ASSERT_NE(k, nullptr);
  ASSERT_EQ(ws.Chart.RiskWarningOn, 1);  // on from the start
  ASSERT_EQ(ws.Chart.BottomSignalOn, 0);

  // 大底乾坤 computes the marks at once and draws them; from then on every
  // load of bars computes them.
  const int demoRow = m.CurIdx;
  k->Hooks.MenuClick("KbuysellSet1");
  QApplication::processEvents();
  ASSERT_EQ(ws.Chart.BottomSignalOn, 1);
  ASSERT_EQ(ws.Signals.BottomSignals.size(), static_cast<std::size_t>(m.Kline.BarCount) + 11);
  // The first demo security after it with marks of both kinds in view.
  auto marked = [&ws, &m](int kind) {
    const auto& a = ws.Signals.BottomSignals;
    return std::find(a.end() - std::min<std::ptrdiff_t>(251, std::ssize(a)), a.end(), kind) != a.end() &&
           m.Kline.BarCount > 240;
  };
  for (int r = demoRow; r <= m.QuoteTable.HighestRow() && r < demoRow + 40; ++r) {
    if (store::IsIndexMarket(m.QuoteTable[r].MarketCode) || m.QuoteTable[r].Code == run.signalCode) continue;
    Show(run, *k, r, "Kmenu_Daily");
    if (marked(1) && marked(2)) break;
  }
  EXPECT_TRUE(marked(1) && marked(2));
  Keep(*k, "signals-demo-day");

  const int row = RowOf(m, run.signalCode);
  ASSERT_GT(row, 0);
  Show(run, *k, row, "Kmenu_Daily");
  const int n = m.Kline.BarCount;
  ASSERT_EQ(ws.Signals.BottomSignals.size(), static_cast<std::size_t>(n) + 11);
  ASSERT_EQ(ws.Signals.RiskWarnings.size(), static_cast<std::size_t>(n) + 11);
  int kinds[3] = {}, warnings = 0;
  for (int i = n - 239; i <= n; ++i) {
    ++kinds[ws.Signals.BottomSignals[static_cast<std::size_t>(i)]];
    warnings += ws.Signals.RiskWarnings[static_cast<std::size_t>(i)];
  }
  EXPECT_GT(kinds[1], 0);
  EXPECT_GT(kinds[2], 0);
  EXPECT_GT(warnings, 0);
  // Every rule on its own marks a bar of the security's last 240.
  struct Rule {
    const char* name;
    void (*calc)(const analysis::SignalBars&, std::span<std::uint8_t>);
  } rules[] = {{"A", analysis::CalcBottomSignalA}, {"B", analysis::CalcBottomSignalB},
               {"C", analysis::CalcBottomSignalC}, {"D", analysis::CalcBottomSignalD},
               {"risk", analysis::CalcRiskWarning}};
  for (const Rule& r : rules) {
    SCOPED_TRACE(r.name);
    std::vector<std::uint8_t> own(static_cast<std::size_t>(n) + 11);
    r.calc(analysis::SignalBarsOf(m.Kline), own);
    EXPECT_NE(std::find_if(own.end() - 251, own.end(), [](std::uint8_t v) { return v != 0; }), own.end());
  }
  // The glyphs: "W" in colour 13 for kind 1, "↑" in 14 for kind 2 and the
  // warnings, and the arrows with the day in the volume pane.
  const QImage price = k->picK->canvas().image().copy();
  const QImage volume = k->picN->canvas().image().copy();
  Keep(*k, "signals-synthetic-day");
  ws.Chart.BottomSignalOn = 0;
  ws.Chart.RiskWarningOn = 0;
  Show(run, *k, row, "Kmenu_Daily");
  EXPECT_GT(PixelsOf(price, 13), PixelsOf(k->picK->canvas().image(), 13));
  EXPECT_GT(PixelsOf(price, 14), PixelsOf(k->picK->canvas().image(), 14));
  EXPECT_NE(volume, k->picN->canvas().image());
  // 风险预警 switched on draws the warnings over the picture at once.
  const QImage without = k->picK->canvas().image().copy();
  k->Hooks.MenuClick("KmenuTop");
  QApplication::processEvents();
  EXPECT_EQ(ws.Chart.RiskWarningOn, 1);
  EXPECT_GT(PixelsOf(k->picK->canvas().image(), 14), PixelsOf(without, 14));

  // The week chart of the same security, and an index's day chart: the
  // switches on or off, the same picture.
  struct Case {
    const char* name;
    int row;
    const char* item;
    bool marked;  // the arrays hold marks that the chart does not show
  } cases[] = {{"signals-synthetic-week", row, "Kmenu_Week", true}, {"signals-index-day", 1, "Kmenu_Daily", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ws.Chart.BottomSignalOn = 0;
    ws.Chart.RiskWarningOn = 0;
    Show(run, *k, c.row, c.item);
    const QImage off = k->picK->canvas().image().copy();
    const QImage offVolume = k->picN->canvas().image().copy();
    ws.Chart.BottomSignalOn = 1;
    ws.Chart.RiskWarningOn = 1;
    Show(run, *k, c.row, c.item);
    if (c.marked) {
      EXPECT_NE(std::find(ws.Signals.RiskWarnings.begin(), ws.Signals.RiskWarnings.end(), 1),
                ws.Signals.RiskWarnings.end());
    }
    EXPECT_EQ(k->picK->canvas().image(), off);
    EXPECT_EQ(k->picN->canvas().image(), offVolume);
    Keep(*k, c.name);
  }
  k->close();
}

// The chart runs the rules in one run on every load of bars: over the day
// and week bars of demo securities (and the signal security), its arrays
// hold what the rules run one by one over the same bars leave, mark for mark.
TEST(SignalChart, TheChartsOneRunLeavesTheMarksOfTheRulesOneByOneOnDemoBars) {
  SignalSession run;
  Workstation& ws = run.ws();
  store::Market& m = ws.Market;
  m.Settings.CurPeriod = store::ChartPeriod::kDay;
  chart::frmKline* k = testing_support::OpenChartFromQuoteTable(run);
  ASSERT_NE(k, nullptr);
  k->Hooks.MenuClick("KbuysellSet1");
  ASSERT_EQ(ws.Chart.BottomSignalOn, 1);
  ASSERT_EQ(ws.Chart.RiskWarningOn, 1);
  std::vector<int> rows = {RowOf(m, run.signalCode)};
  for (int r = 1; r <= m.QuoteTable.HighestRow() && rows.size() < 30; ++r)
    if (!store::IsIndexMarket(m.QuoteTable[r].MarketCode)) rows.push_back(r);
  int marks[3] = {}, warnings = 0;
  for (const char* period : {"Kmenu_Daily", "Kmenu_Week"}) {
    for (const int row : rows) {
      SCOPED_TRACE(std::string(period) + " row " + std::to_string(row));
      Show(run, *k, row, period);
      const analysis::SignalBars b = analysis::SignalBarsOf(m.Kline);
      std::vector<std::uint8_t> bottom(static_cast<std::size_t>(b.Count()) + 11), risk(bottom.size());
      analysis::CalcBottomSignalA(b, bottom);
      analysis::CalcBottomSignalB(b, bottom);
      analysis::CalcBottomSignalC(b, bottom);
      analysis::CalcBottomSignalD(b, bottom);
      analysis::CalcRiskWarning(b, risk);
      ASSERT_EQ(ws.Signals.BottomSignals, bottom);
      ASSERT_EQ(ws.Signals.RiskWarnings, risk);
      for (const std::uint8_t v : bottom) ++marks[v];
      warnings += static_cast<int>(std::count(risk.begin(), risk.end(), 1));
    }
  }
  EXPECT_GT(marks[1], 0);
  EXPECT_GT(marks[2], 0);
  EXPECT_GT(warnings, 0);
  k->close();
}

}  // namespace
}  // namespace signal_chart_test
}  // namespace velmo
