// The multi-stock view in the workstation as it is wired: opened from the
// window registry, refreshed by the receive path for the panes' securities
// only, given a new security for the selected pane by the keyboard wizard,
// and in a K-line period one bar cursor over all panes.
#include <gtest/gtest.h>

#include <vector>

#include <QApplication>
#include <QImage>

#include "app/demo_session.h"
#include "app/wiring.h"
#include "chart/forms/chart_window_qt.h"
#include "chart/forms/frm_kline.h"
#include "multistock/forms/frm_dgpk.h"
#include "platform/vkeys.h"
#include "quotes/forms/frm_hq.h"
#include "quotes/key_wizard.h"
#include "receive/quote_intake.h"
#include "store/bars.h"

namespace velmo {
namespace multistock_session_test {
namespace {

struct MultiStockSession {
  testing_support::DemoSession s{20260102, 14.5 * 3600, 1, 1};
  Wiring& w = const_cast<Wiring&>(s.app->Wires());
  multistock::FrmDgpk* view = nullptr;

  // Minute panes, or K-line panes of the chart's period (day bars).
  explicit MultiStockSession(bool minute = true) {
    s.ws().Windows.MinuteChartFlag = minute ? -1 : 0;
    s.ws().Market.Settings.CurPeriod = store::ChartPeriod::kDay;
    EXPECT_TRUE(w.windows.Open("FrmDgpk"));
    QApplication::processEvents();
    view = testing_support::ShownWindow<multistock::FrmDgpk>();
  }
  QString Quote(int pane) const { return view->Labpr[static_cast<std::size_t>(pane)]->text(); }
  // A record of row `row` at a new last price, through the receive path.
  void Receive(int row, std::int32_t last) {
    store::QuoteRec rec = s.ws().Market.QuoteTable[row];
    rec.Last = last;
    rec.Volume += 5000;
    std::uint8_t cls = rec.MarketCode;
    (void)receive::ApplyQuoteRecord(*w.receiveEnv, rec, cls);
  }
};

TEST(MultiStockSession, OpensInFrontWithItsPanesFromTheList) {
  MultiStockSession t;
  ASSERT_NE(t.view, nullptr);
  EXPECT_EQ(t.s.ws().Windows.ActiveView, store::ActiveViewOf::kMultiStock);
  const store::PaneState& ps = t.s.ws().Market.Panes;
  const quotes::ViewState& v = t.s.ws().Quotes;
  EXPECT_EQ(ps.PaneCount, 6);
  EXPECT_EQ(ps.PaneQuoteIdx[0], v.ShownList[static_cast<std::size_t>(v.ShownTop + 1)]);
  EXPECT_FALSE(t.Quote(0).isEmpty());
}

TEST(MultiStockSession, ARecordRefreshesItsPaneAndOnlyThat) {
  MultiStockSession t;
  ASSERT_NE(t.view, nullptr);
  const store::PaneState& ps = t.s.ws().Market.Panes;
  const int row = ps.PaneQuoteIdx[2];
  const store::QuoteRec& q = t.s.ws().Market.QuoteTable[row];
  std::vector<QString> before;
  for (int i = 0; i < 6; ++i) before.push_back(t.Quote(i));
  t.Receive(row, q.Last == q.Low ? q.High : q.Low);
  EXPECT_NE(t.Quote(2), before[2]);
  EXPECT_EQ(t.Quote(1), before[1]);
  // A security in no pane draws nothing.
  int other = 1;
  while (std::find(ps.PaneQuoteIdx.begin(), ps.PaneQuoteIdx.begin() + 6, other) != ps.PaneQuoteIdx.begin() + 6) ++other;
  before.clear();
  for (int i = 0; i < 6; ++i) before.push_back(t.Quote(i));
  t.Receive(other, t.s.ws().Market.QuoteTable[other].Last + 10);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(t.Quote(i), before[static_cast<std::size_t>(i)]) << i;
}

TEST(MultiStockSession, TheWizardReplacesTheSelectedPaneAndOtherwiseOpensTheChart) {
  MultiStockSession t;
  ASSERT_NE(t.view, nullptr);
  Workstation& ws = t.s.ws();
  const int row = ws.Quotes.ShownList[static_cast<std::size_t>(ws.Quotes.ShownCount)];
  const store::QuoteRec& q = ws.Market.QuoteTable[row];
  const receive::KeyEntry e{store::CodeText(q.Code), q.MarketCode, store::QuoteName(q), static_cast<std::int16_t>(row)};
  quotes::KeyWizardEnv env{ws.Market, ws.Quotes, ws.Windows, t.w.svc.root, ws.Chart.CurPane, ws.Indicators,
                           t.w.hq->ViewHooks, t.w.chart, t.w.reports, t.w.wizardHooks};
  t.view->Labmq_Click(1);
  quotes::DoKeyEntry(env, e);
  EXPECT_EQ(ws.Market.Panes.PaneQuoteIdx[1], row);
  EXPECT_EQ(ws.Windows.ActiveView, store::ActiveViewOf::kMultiStock);
  EXPECT_EQ(t.view->Labmq[1]->text().trimmed().toStdString(), store::QuoteName(q));

  ws.Windows.SelectedPane = -1;
  quotes::DoKeyEntry(env, e);
  QApplication::processEvents();
  EXPECT_EQ(testing_support::ShownWindow<multistock::FrmDgpk>(), nullptr);
  EXPECT_EQ(ws.Market.CurIdx, row);
}

// With the chart in a K-line period the panes show bars, and Left and Right
// move one cursor over all of them; moving it back takes every line away.
TEST(MultiStockSession, KlinePanesShareOneCursorThatLeftAndRightMove) {
  MultiStockSession t(false);
  ASSERT_NE(t.view, nullptr);
  const int panes = t.s.ws().Market.Panes.PaneCount;
  ASSERT_GE(panes, 2);
  std::vector<QImage> before;
  for (int p = 0; p < panes; ++p) before.push_back(t.view->gPic[static_cast<std::size_t>(p)]->canvas().image().copy());
  const multistock::MultiStockState& state = t.view->View().State;
  EXPECT_EQ(state.PaneCursorBar, -1);

  t.view->Form_KeyDown(vbKeyLeft, 0);  // the first key: the last slot
  const int last = state.PaneCursorBar;
  EXPECT_GT(last, 1);
  for (int p = 0; p < panes; ++p)
    EXPECT_NE(t.view->gPic[static_cast<std::size_t>(p)]->canvas().image(), before[static_cast<std::size_t>(p)])
        << "pane " << p << " shows the line";
  t.view->Form_KeyDown(vbKeyLeft, 0);
  EXPECT_EQ(state.PaneCursorBar, last - 1);
  t.view->Form_KeyDown(vbKeyRight, 0);
  EXPECT_EQ(state.PaneCursorBar, last);
}

TEST(MultiStockSession, EscapeLoadsTheChartAgainThatTheToolbarClosed) {
  MultiStockSession t;
  ASSERT_NE(t.view, nullptr);
  t.w.chart.Close();  // as the toolbar's button 3 leaves it
  QApplication::processEvents();
  ASSERT_EQ(t.w.chartHost->Window(), nullptr);
  t.s.ws().Windows.ActiveView = store::ActiveViewOf::kMultiStock;
  t.view->Escape();
  QApplication::processEvents();
  ASSERT_NE(t.w.chartHost->Window(), nullptr);
  EXPECT_TRUE(t.w.chartHost->Window()->isVisible());
  EXPECT_EQ(t.s.ws().Windows.ActiveView, store::ActiveViewOf::kChart);
  EXPECT_EQ(testing_support::ShownWindow<multistock::FrmDgpk>(), nullptr);
}

}  // namespace
}  // namespace multistock_session_test
}  // namespace velmo
