// The multi-stock view in the workstation as it is wired: opened from the
// window registry, refreshed by the receive path for the panes' securities
// only, given a new security for the selected pane by the keyboard wizard,
// and in a K-line period one bar cursor over all panes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QTest>

#include "app/demo_session.h"
#include "app/wiring.h"
#include "chart/forms/chart_window_qt.h"
#include "chart/forms/frm_kline.h"
#include "multistock/forms/frm_dgpk.h"
#include "multistock/forms/scale_label_ink_test_support.h"
#include "multistock/pane_painter.h"
#include "platform/forms/qt_canvas.h"
#include "platform/forms/qt_colors.h"
#include "quotes/forms/frm_key.h"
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
  // The list's last security chosen in the keyboard wizard with pane `pane`
  // selected; its row.
  int ChooseLastOfTheList(int pane) {
    Workstation& ws = s.ws();
    const int row = ws.Quotes.ShownList[static_cast<std::size_t>(ws.Quotes.ShownCount)];
    const store::QuoteRec& q = ws.Market.QuoteTable[row];
    const receive::KeyEntry e{store::CodeText(q.Code), q.MarketCode, store::QuoteName(q), static_cast<std::int16_t>(row)};
    quotes::KeyWizardEnv env{ws.Market, ws.Quotes, ws.Windows, w.svc.root, ws.Chart.CurPane, ws.Indicators,
                             w.hq->ViewHooks, w.chart, w.reports, w.wizardHooks};
    if (pane >= 0) view->Labmq_Click(pane);
    quotes::DoKeyEntry(env, e);
    return row;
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
  const int row = t.ChooseLastOfTheList(1);
  const store::QuoteRec& q = ws.Market.QuoteTable[row];
  EXPECT_EQ(ws.Market.Panes.PaneQuoteIdx[1], row);
  EXPECT_EQ(ws.Windows.ActiveView, store::ActiveViewOf::kMultiStock);
  EXPECT_EQ(t.view->Labmq[1]->text().trimmed().toStdString(), store::QuoteName(q));

  ws.Windows.SelectedPane = -1;
  t.ChooseLastOfTheList(-1);
  QApplication::processEvents();
  EXPECT_EQ(testing_support::ShownWindow<multistock::FrmDgpk>(), nullptr);
  EXPECT_EQ(ws.Market.CurIdx, row);
}

// The window resized (by the window manager, which may do it just after the
// wizard's Enter, or by the user) keeps the security the wizard put into a
// pane, drawn in the new size, and the others' too; the list's security for
// that pane came back.
TEST(MultiStockSession, AResizeKeepsTheSecurityTheWizardPutIntoAPane) {
  MultiStockSession t;
  ASSERT_NE(t.view, nullptr);
  Workstation& ws = t.s.ws();
  const int row = t.ChooseLastOfTheList(1);
  const store::QuoteRec& q = ws.Market.QuoteTable[row];
  ASSERT_EQ(ws.Market.Panes.PaneQuoteIdx[1], row);
  const store::PaneState before = ws.Market.Panes;
  t.view->resize(t.view->width() - 4, t.view->height() - 5);
  QApplication::processEvents();
  ASSERT_EQ(t.view->gPic[1]->canvas().image().width(), t.view->gPic[1]->width()) << "the pane was not laid out again";
  EXPECT_EQ(ws.Market.Panes.PaneCount, before.PaneCount);
  for (int p = 0; p < before.PaneCount; ++p)
    EXPECT_EQ(ws.Market.Panes.PaneQuoteIdx[static_cast<std::size_t>(p)], before.PaneQuoteIdx[static_cast<std::size_t>(p)])
        << p;
  EXPECT_EQ(t.view->Labmq[1]->text().trimmed().toStdString(), store::QuoteName(q));
  EXPECT_FALSE(t.Quote(1).isEmpty());
  EXPECT_EQ(ws.Windows.SelectedPane, 1);
}

// The keyboard alone: Down selects the first pane and again the next, the
// code typed opens the keyboard wizard, and its Enter puts the security into
// the selected pane; the view stays in front and the chart does not open.
TEST(MultiStockSession, ByKeysAloneATypedCodeGoesIntoThePaneTheArrowsChose) {
  MultiStockSession t;
  ASSERT_NE(t.view, nullptr);
  Workstation& ws = t.s.ws();
  const int row = ws.Quotes.ShownList[static_cast<std::size_t>(ws.Quotes.ShownCount)];
  const store::QuoteRec& q = ws.Market.QuoteTable[row];
  ASSERT_NE(ws.Market.Panes.PaneQuoteIdx[1], row);
  QTest::keyClick(t.view, Qt::Key_Down);
  QTest::keyClick(t.view, Qt::Key_Down);
  EXPECT_EQ(ws.Windows.SelectedPane, 1);
  const std::string code = store::CodeText(q.Code);
  QTest::keyClick(t.view, code[0]);
  QApplication::processEvents();
  quotes::FrmKey* key = testing_support::ShownWindow<quotes::FrmKey>();
  ASSERT_NE(key, nullptr);
  QTest::keyClicks(key->Txt, QString::fromStdString(code.substr(1)));
  QTest::keyClick(key->Txt, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(testing_support::ShownWindow<quotes::FrmKey>(), nullptr);
  EXPECT_EQ(testing_support::ShownWindow<multistock::FrmDgpk>(), t.view);
  EXPECT_EQ(ws.Market.Panes.PaneQuoteIdx[1], row);
  EXPECT_EQ(t.view->Labmq[1]->text().trimmed().toStdString(), store::QuoteName(q));
  EXPECT_EQ(ws.Windows.ActiveView, store::ActiveViewOf::kMultiStock);
}

// The multi-stock view opened on the quote window's list, its panes minute
// charts or the chart period's K-lines; the scale in QBColor 13, which tells
// the scale's texts from the bars.
multistock::FrmDgpk* OpenView(testing_support::DemoSession& s, bool minute) {
  s.ws().Market.Settings.ColorTable.ScaleColor = QBColor(13);
  s.ws().Windows.MinuteChartFlag = minute ? -1 : 0;
  s.ws().Market.Settings.CurPeriod = store::ChartPeriod::kDay;
  Wiring& w = const_cast<Wiring&>(s.app->Wires());
  EXPECT_TRUE(w.windows.Open("FrmDgpk"));
  QApplication::processEvents();
  return testing_support::ShownWindow<multistock::FrmDgpk>();
}

// Day bars of eight- and nine-digit volumes: every K-line pane's volume
// labels stand inside its scale strip, right of the separator, not over the
// bars.
TEST(MultiStockSession, KlineVolumeLabelsStayInTheScaleStrip) {
  testing_support::DemoSession s{20260102, 14.5 * 3600, 1, 1};
  auto* view = OpenView(s, false);
  ASSERT_NE(view, nullptr);
  const QRgb scale = ToQColor(QBColor(13)).rgb() & 0xFFFFFFu;
  int big = 0;
  for (int p = 0; p < s.ws().Market.Panes.PaneCount; ++p) {
    SCOPED_TRACE(p);
    const auto up = static_cast<std::size_t>(p);
    if (s.ws().Market.Panes.PaneMaxVolume[up] * 2 / 3 < 1e7f) continue;
    ++big;
    const QtCanvas& c = view->gPic[up]->canvas();
    const multistock::PaneGeometry g = multistock::PaneGeometryOf(c, view->View().LabelHeight[up]);
    for (int k = 1; k <= 2; ++k) {
      const auto [first, last] = multistock::testing::ScaleLabelInk(c.image(), g, g.yD + k * g.hV / 3, scale);
      EXPECT_LE(first, last) << "label " << k;
      EXPECT_GT(first, static_cast<int>(g.P) + 1) << "label " << k << " over the bars";
    }
  }
  EXPECT_GT(big, 0) << "no pane with a day of eight digits";
}

// Panes of indices (1500 points and more: 1507.35 is wider than the scale
// strip), in K-line and minute panes alike: each price label stands where
// the pane's layout places it, at P + 2 (its ink begins where its first
// digit's does there), and ends inside the pane; it was moved left against
// the separator and ran to the pane's edge.
TEST(MultiStockSession, AnIndexsPriceLabelsFitTheScaleStrip) {
  for (const bool minute : {false, true}) {
    SCOPED_TRACE(minute ? "minute panes" : "K-line panes");
    testing_support::DemoSession s{20260102, 14.5 * 3600, 1, 1};
    const store::Market& m = s.ws().Market;
    quotes::ViewState& list = s.ws().Quotes;
    int n = 0;
    for (int row = 1; row <= m.QuoteCount && n < 6; ++row)
      if (m.QuoteTable[row].MarketCode == store::MarketCode::kIndex && m.QuoteTable[row].Last >= 1000000)
        list.ShownList[static_cast<std::size_t>(++n)] = static_cast<std::int16_t>(row);
    ASSERT_EQ(n, 6);
    list.ShownCount = n;
    list.ShownTop = 0;
    auto* view = OpenView(s, minute);
    ASSERT_NE(view, nullptr);
    const QRgb scale = ToQColor(QBColor(13)).rgb() & 0xFFFFFFu;
    for (int p = 0; p < m.Panes.PaneCount; ++p) {
      SCOPED_TRACE(p);
      const auto up = static_cast<std::size_t>(p);
      const QtCanvas& c = view->gPic[up]->canvas();
      const multistock::PaneGeometry g = multistock::PaneGeometryOf(c, view->View().LabelHeight[up]);
      const double unit = minute ? 1000.0 : 1.0;
      const double low = m.Panes.PaneLow[up] / unit, high = m.Panes.PaneHigh[up] / unit;
      ASSERT_GE(low, 1000.0);
      for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        // The label's first digit alone at P + 2 in the pane's font.
        const std::string digit = std::to_string(static_cast<long>(low + (5 - k) / 5.0 * (high - low))).substr(0, 1);
        QtCanvas alone(c.PixelWidth(), c.PixelHeight());
        alone.SetBackColor(QBColor(0));
        alone.SetFontName(c.FontName());
        alone.SetFontSize(c.FontSize());
        alone.SetFontBold(c.FontBold());
        alone.SetForeColor(QBColor(13));
        const double top = g.T + k * g.hP / 5 - g.TH / 2;
        alone.SetCurrentX(g.P + 2);
        alone.SetCurrentY(top);
        alone.Print(digit);
        using multistock::testing::ScaleLabelInk;
        const auto [first, last] = ScaleLabelInk(c.image(), g, top + g.TH / 2, scale);
        EXPECT_EQ(first, ScaleLabelInk(alone.image(), g, top + g.TH / 2, scale).first) << "not at its place";
        EXPECT_LT(last, static_cast<int>(g.W) - 2) << "against the pane's frame";
      }
    }
  }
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
