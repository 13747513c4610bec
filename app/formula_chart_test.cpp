// A user formula in the running workstation: written and saved in the
// formula manager opened by the chart's 自编公式 item, chosen for an
// indicator window in the indicator chooser, drawn there with its values for
// the titles, and drawn the same after the program has exited and started
// again.  The formula's values beside its legend, a constant line's too.
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/chart_session_test_fixture.h"
#include "app/wiring.h"
#include "chart/forms/frm_kline.h"
#include "chart/forms/frm_tech.h"
#include "chart/kline_titles.h"
#include "formula/formula_file.h"
#include "formula/formula_test_fixture.h"
#include "formula/forms/frm_mag1.h"
#include "formula/user_formula.h"
#include "indicators/pane_painter.h"
#include "platform/forms/list_click_test_support.h"
#include "platform/recording_canvas.h"
#include "quotes/forms/frm_hq.h"
#include "store/quote_test_fixture.h"

namespace velmo {
namespace formula_chart_test {
namespace {

using testing_support::ShownWindow;

chart::frmKline* OpenChart(testing_support::DemoSession& run) {
  return testing_support::OpenChartFromQuoteTable(run);
}

// Window 1's values, lines 1..4 at every visible position.
std::vector<float> WindowValues(Workstation& ws, int positions) {
  std::vector<float> out;
  for (int line = 1; line <= 4; ++line)
    for (int p = 1; p <= positions; ++p) out.push_back(ws.Chart.PaneLineValues.Get(line, 1, p));
  return out;
}

TEST(FormulaChart, ASavedFormulaIsChosenDrawnAndDrawnTheSameAfterARestart) {
  testing_support::ChartSession run;
  chart::frmKline* k = OpenChart(run);
  ASSERT_NE(k, nullptr);
  Workstation& ws = run.ws();
  const int last = ws.Indicators.IndicatorLast;

  // 自编公式 (Ctrl+F4): the manager; a two-line formula saved.
  k->Hooks.MenuClick("Kmenu_Manag");
  QApplication::processEvents();
  formula::FrmMag1* mag = ShownWindow<formula::FrmMag1>();
  ASSERT_NE(mag, nullptr);
  mag->NameTxt->setText("MYMA");
  mag->DocTxt->setText(QString::fromUtf8("两条均线"));
  mag->MagTxt->setPlainText("M5:MA(CLOSE,5);\nM20:MA(CLOSE,20);");
  mag->EnterCmd->click();
  ASSERT_TRUE(run.dialogs.prompts().empty());
  ASSERT_EQ(ws.Indicators.IndicatorLast, last + 1);
  mag->close();

  // 选择技术指标: the formula's row, 确认 for window 1.
  ws.Chart.CurPane = 1;
  k->Hooks.MenuClick("Kmenu_paraSel");
  QApplication::processEvents();
  chart::FrmTech* tech = ShownWindow<chart::FrmTech>();
  ASSERT_NE(tech, nullptr);
  int row = -1;
  for (int i = 0; i < tech->List1->count(); ++i)
    if (tech->List1->item(i)->text().startsWith("MYMA ")) row = i;
  ASSERT_GE(row, 0);
  ASSERT_TRUE(::velmo::testing_support::ClickListRow(*tech->List1, row));
  tech->OkCmd_Click();
  QApplication::processEvents();
  EXPECT_EQ(ws.Market.Settings.PaneIndicator[1], last + 1);

  // The values of both lines, from the bars on screen; none beside them.
  const indicators::ChartView view = indicators::ChartViewOf(ws.Market, run.app->Wires().klineView);
  const int positions = view.LastBar - view.FirstBar + 1;
  ASSERT_GT(positions, 20);
  for (int p : {20, positions}) {
    SCOPED_TRACE(p);
    const int bar = view.FirstBar + p - 1;
    double sum5 = 0, sum20 = 0;
    for (int i = 0; i < 20; ++i) {
      const double c = view.Bars.Bars[static_cast<std::size_t>(bar - i)].Close;
      sum20 += c;
      if (i < 5) sum5 += c;
    }
    EXPECT_NEAR(ws.Chart.PaneLineValues.Get(1, 1, p), sum5 / 5, 1e-3);
    EXPECT_NEAR(ws.Chart.PaneLineValues.Get(2, 1, p), sum20 / 20, 1e-3);
    EXPECT_EQ(ws.Chart.PaneLineValues.Get(3, 1, p), 0.0f);
  }

  // Drawn again by the chart's own opening: the picture and values to match.
  k->close();
  k = OpenChart(run);
  ASSERT_NE(k, nullptr);
  const QImage before = k->picA[0]->canvas().image().copy();
  const std::vector<float> values = WindowValues(ws, positions);
  int drawn = 0;
  const QRgb back = before.pixel(before.width() / 2, before.height() - 2);
  for (int y = 0; y < before.height(); ++y)
    for (int x = 0; x < before.width(); ++x) drawn += before.pixel(x, y) != back;
  EXPECT_GT(drawn, 200);

  // Exit (Yes to the question) writes the table; a second start draws the same.
  run.dialogs.AnswerMsgBox(MsgBoxAnswer::Yes);
  run.app->QuoteWindow().close();
  QApplication::processEvents();
  run.app.reset();
  run.app = std::make_unique<WorkstationApp>(AppServices{run.tmp.root(), run.clock, run.driver, run.dialogs, run.lock,
                                                         "/velmo"});
  ASSERT_TRUE(run.app->Start());
  QApplication::processEvents();
  Workstation& again = run.ws();
  EXPECT_EQ(again.Indicators.IndicatorLast, last + 1);
  EXPECT_EQ(again.Market.Settings.PaneIndicator[1], last + 1);
  k = OpenChart(run);
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(WindowValues(again, positions), values);
  EXPECT_TRUE(k->picA[0]->canvas().image() == before);
  k->close();
}

// A user formula's lines print their values beside the legend as a built-in
// indicator's do, a constant 0 ("B:0;") as any other value: the formula run
// through the indicator window's painter, then the chart's titles, on one
// recording canvas.  The window painted with another entry next prints no 0
// of it.
TEST(FormulaChart, AConstantLinePrintsItsValueInTheLegend) {
  store::testing_support::TempRoot tmp;
  const std::vector<store::BarRec> bars = formula::testing_support::TenBars();
  store::IndicatorTable table;
  table.IndicatorLast = 39;
  table.Entries[38] = formula::testing_support::UserEntry(38, "USER", 3, 1);
  auto fs = std::make_unique<formula::FormulaState>();
  formula::LoadFunctionCatalogue(*fs);
  formula::UserFormulaCache cache;
  store::PaneLineValues values;
  RecordingCanvas window{400, 112};
  indicators::ChartView view;
  view.Bars = {bars, 10};
  view.FirstBar = 1;
  view.LastBar = 10;
  view.Geometry.BarPitch = 10;
  view.Geometry.BodyHalfWidth = 3;
  view.Geometry.PaneTitleHeight = 12;
  indicators::IndicatorHooks hooks;
  hooks.RunUserFormula = [&](int id, Canvas& pane, int curPane, const indicators::ChartView& v,
                             store::PaneLineValues& into) {
    formula::RunUserFormula(*fs, cache, tmp.root(), table, id, {nullptr, nullptr, &pane}, curPane, v, 10000, into);
  };
  chart::KlineBuffers buffers;
  // The prints of the window: the legend's by the painter, then the titles'.
  const auto prints = [&](std::int16_t position, bool thousandths) {
    std::vector<std::pair<std::string, double>> legend, titles;
    for (const CanvasOp& op : window.ops())
      if (op.kind == CanvasOpKind::Print) legend.emplace_back(op.text, op.x1 + window.TextWidth(op.text));
    window.clear();
    chart::KlineTitleInputs in{buffers,
                               nullptr,
                               nullptr,
                               {1, 10},
                               0,
                               [&](int line, int p, int pane) { return values.Get(line, pane, p); },
                               thousandths,
                               [&](int line, int p, int pane) { return values.Valued(line, pane, p); }};
    chart::DrawChartTitles(in, chart::KlineTitlePanes{nullptr, nullptr, {&window, nullptr, nullptr, nullptr}},
                           position);
    for (const CanvasOp& op : window.ops())
      if (op.kind == CanvasOpKind::Print) titles.emplace_back(op.text, op.x1);
    return std::pair{legend, titles};
  };
  const double a = window.TextWidth("A");
  const struct {
    const char* Text;
    std::int16_t Position;
    bool Thousandths;
    std::vector<std::string> Names;   // the legend's keys after the code
    std::vector<std::string> Values;  // the titles beside them, in order
  } cases[] = {
      {"A:CLOSE/100;B:0;", 10, false, {"A:", "B:"}, {"0.14", "0.00"}},
      {"A:CLOSE/100;B:0;", 1, false, {"A:", "B:"}, {"0.10", "0.00"}},
      {"A:CLOSE/100;B:0;", 10, true, {"A:", "B:"}, {"0.140", "0.000"}},
      {"B:0;", 10, false, {"B:"}, {"0.00"}},
      {"A:CLOSE-CLOSE;B:CLOSE;C:0-1;D:0;E:0;", 10, false, {"A:", "B:", "C:", "D:"}, {"0.00", "14.00", "-1.00", "0.00"}},
      {"A:CLOSE/100;B:0;", 0, false, {"A:", "B:"}, {}},  // position 0 holds no bar
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Text) + " at " + std::to_string(c.Position));
    formula::FormulaFile f;
    f.Text = c.Text;
    ASSERT_TRUE(formula::WriteFormulaFile(tmp.root(), "USER", f).ok());
    cache.Clear();
    window.clear();
    indicators::DrawIndicator(window, 1, 38, view, table, values, hooks);
    const auto [legend, titles] = prints(c.Position, c.Thousandths);
    std::vector<std::string> names, printed;
    for (std::size_t k = 0; k < legend.size(); ++k) {
      if (legend[k].first.back() != ':') continue;
      names.push_back(legend[k].first);
      // Each key ends where its value begins.
      EXPECT_DOUBLE_EQ(legend[k].second, 2 + (20 + 15 * static_cast<double>(names.size() - 1)) * a);
    }
    EXPECT_EQ(names, c.Names);
    for (std::size_t k = 0; k < titles.size(); ++k) {
      printed.push_back(titles[k].first);
      EXPECT_DOUBLE_EQ(titles[k].second, 2 + (20 + 15 * static_cast<double>(k)) * a);
    }
    EXPECT_EQ(printed, c.Values);
  }
  // The same window with an entry that draws nothing: its cleared values are
  // none, not 0.00.
  window.clear();
  indicators::DrawIndicator(window, 1, 39, view, table, values, hooks);
  EXPECT_TRUE(prints(10, false).second.empty());
}

}  // namespace
}  // namespace formula_chart_test
}  // namespace velmo
