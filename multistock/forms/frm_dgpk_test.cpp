#include "multistock/forms/frm_dgpk.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <vector>

#include "multistock/forms/scale_label_ink_test_support.h"
#include "multistock/multistock_test_fixture.h"
#include "multistock/kline_pane.h"
#include "multistock/pane_cursor.h"
#include "multistock/pane_painter.h"
#include "platform/forms/qt_canvas.h"
#include "platform/forms/qt_colors.h"
#include "store/minute_line.h"

namespace velmo::multistock {
namespace frm_dgpk_test {
namespace {

// A minute pane on a real image: 360 x 240 pixels.
struct ImageFixture : testing::Fixture<QtCanvas> {
  ImageFixture() {
    for (auto& p : panes) {
      p.Resize(360, 240);
      p.SetBackColor(vbBlack);
    }
  }
  void Load(const std::vector<std::int32_t>& prices) {
    testing::RecordDay(market, 2, prices);
    Show(0, 2);
    gPic_lab(view, 0);
    store::LoadPaneMinuteLine(market, 0);
    dgDynaP(view, 0);
  }
  void Receive(std::int32_t last, std::int32_t addVolume) {
    store::QuoteRec& q = market.QuoteTable[2];
    q.Last = last;
    q.Volume += addVolume;
    q.Amount += static_cast<float>(addVolume) * static_cast<float>(last) / 1000.0f;
    newdgDynaP(view, 0);
  }
  QImage image() { return pane(0).image().copy(); }
};

TEST(PaneXor, SameMinuteRecordsThenEraseLeaveThePictureOfNoLiveFigures) {
  ImageFixture once;
  once.Load({10000, 10400, 10200, 10100});
  EraseLiveFigures(once.view, 0);
  const QImage withoutLive = once.image();

  ImageFixture f;
  f.Load({10000, 10400, 10200, 10100});
  EXPECT_NE(f.image(), withoutLive);
  // Within the range, so no full redraw; volumes that overlap the bar before.
  for (auto [last, vol] : {std::pair{10300, 400}, {10050, 900}, {10390, 50}, {10150, 3000}}) f.Receive(last, vol);
  EraseLiveFigures(f.view, 0);
  EXPECT_EQ(f.image(), withoutLive);
}

TEST(PaneXor, NewMinuteKeepsTheOldFiguresAndErasesToThem) {
  ImageFixture f;
  f.Load({10000, 10400, 10200, 10100});
  f.Receive(10300, 400);
  const QImage beforeNewMinute = f.image();
  f.market.LastMinuteTime = store::MinIdxToTime(4);
  f.Receive(10250, 700);
  EXPECT_EQ(f.market.Panes.PaneLength[0], 4);
  EXPECT_NE(f.image(), beforeNewMinute);
  EraseLiveFigures(f.view, 0);
  EXPECT_EQ(f.image(), beforeNewMinute);
  EraseLiveFigures(f.view, 0);  // nothing recorded: nothing drawn
  EXPECT_EQ(f.image(), beforeNewMinute);
}

TEST(PaneXor, OnlyMinuteZeroErasedRestoresTheFrameOfThePlot) {
  ImageFixture f;
  testing::RecordDay(f.market, 2, {10000});
  f.market.QuoteTable[2].High = 10100;  // a range for the scale
  f.Show(0, 2);
  gPic_lab(f.view, 0);
  const QImage frame = f.image();
  store::LoadPaneMinuteLine(f.market, 0);
  dgDynaP(f.view, 0);
  f.Receive(10050, 300);
  EraseLiveFigures(f.view, 0);
  // Above the time labels and left of the scale strip the picture is the frame.
  const PaneGeometry g = PaneGeometryOf(f.pane(0), 16);
  const QRect plot(0, 0, static_cast<int>(g.P), static_cast<int>(g.yB) + 1);
  EXPECT_EQ(f.image().copy(plot), frame.copy(plot));
}

TEST(PaneXor, ClearedPaneIsNotErasedAgain) {
  ImageFixture f;
  f.Load({10000, 10400, 10200});
  gPic_lab(f.view, 0);
  const QImage frame = f.image();
  EraseLiveFigures(f.view, 0);
  EXPECT_EQ(f.image(), frame);
}

// Takes the shared cursor's line off every pane by drawing each pane's
// recorded line again, as the next key would.
void EraseCursor(MultiStockView& v) {
  for (int i = 0; i < kMaxPanes; ++i) {
    Canvas* c = v.gPic[static_cast<std::size_t>(i)];
    const PaneCursorMark& mark = v.State.Cursor[static_cast<std::size_t>(i)];
    if (!c || mark.Clears != c->Clears()) continue;
    c->SetDrawMode(DrawMode::Xor);
    mark.Line.DrawOn(*c);
    c->SetDrawMode(DrawMode::Copy);
  }
}

TEST(PaneCursorXor, MovingThenErasingRestoresEveryPixelOfEveryPane) {
  testing::Fixture<QtCanvas> f;
  f.market.Panes.PaneCount = 9;
  f.market.Settings.ColorTable.YangColor = QBColor(12);
  f.market.Settings.ColorTable.YinColor = QBColor(11);
  std::vector<QImage> before;
  for (int i = 0; i < 9; ++i) {
    f.pane(i).Resize(301, 200);
    f.pane(i).SetBackColor(vbBlack);
    f.Show(i, 1 + i % 3);
    std::vector<store::BarRec> bars(1);
    for (int b = 1; b <= 20 + 10 * i; ++b) {
      const float o = 10 + static_cast<float>((b * 7 + i) % 5), c = 10 + static_cast<float>((b * 3 + i) % 6);
      bars.push_back(store::BarRec{20240100 + b, o, std::max(o, c) + 1, std::min(o, c) - 1, c, 0, 100 * b, 0});
    }
    f.market.Kline.PaneBars = bars;
    f.market.Panes.PaneLength[static_cast<std::size_t>(i)] = static_cast<int>(bars.size()) - 1;
    gPic_lab(f.view, i);
    dgKline(f.view, i);
    before.push_back(f.pane(i).image().copy());
  }
  dgMoveCur(f.view, 1);
  const int first = f.state.PaneCursorBar;
  for (int dir : {1, 1, 0, 1, 1}) dgMoveCur(f.view, dir);
  EXPECT_EQ(f.state.PaneCursorBar, first - 3);
  for (int i = 0; i < 9; ++i) EXPECT_NE(f.pane(i).image(), before[static_cast<std::size_t>(i)]);
  for (int k = 0; k < 60; ++k) dgMoveCur(f.view, 0);  // to the right end, and stopped there
  EXPECT_GE(f.state.PaneCursorBar, first);
  EraseCursor(f.view);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(f.pane(i).image(), before[static_cast<std::size_t>(i)]) << "pane " << i;
}

// The window over a market of 12 securities (rows 4..12 added to the three).
struct FormFixture : testing::WindowMarket {
  int shownTop = 0;
  std::vector<int> wizard, modes;
  int hqdisp = 0, shown = 0;
  std::unique_ptr<FrmDgpk> w;

  FormFixture(int securities = 12) : WindowMarket(securities) {
    market.Panes.PaneCount = 6;
    FrmDgpkHooks h;
    h.ShownList = [this] { return ShownListView{list, static_cast<int>(list.size()) - 1, shownTop}; };
    h.OpenKeyWizard = [this](int c) { wizard.push_back(c); };
    h.hqdisp = [this] { ++hqdisp; };
    h.ShowChartMode = [this](int flag) { modes.push_back(flag); };
    h.ShowChart = [this] { ++shown; };
    h.StripHeight = [] { return 24; };
    w = std::make_unique<FrmDgpk>(market, windows, state, root, h);
  }
  int Visible() const {
    int n = 0;
    for (PictureBox* b : w->gPic) n += b->isVisibleTo(w.get());
    return n;
  }
  QColor LabelBack(int pane) const { return w->Labmq[static_cast<std::size_t>(pane)]->palette().color(QPalette::Window); }
};

TEST(FrmDgpk, LoadLaysOutSixPanesFromTheTablesFirstRow) {
  FormFixture f;
  f.shownTop = 2;
  f.w->Form_Load();
  EXPECT_EQ(f.windows.ActiveView, store::ActiveViewOf::kMultiStock);
  EXPECT_EQ(f.state.PageStart, 2);
  EXPECT_EQ(f.Visible(), 6);
  EXPECT_EQ(f.market.Panes.PaneQuoteIdx[0], 3);
  EXPECT_EQ(f.market.Panes.PaneQuoteIdx[5], 8);
  EXPECT_EQ(f.w->gPic[4]->y(), f.w->gPic[3]->y() + f.w->gPic[3]->height());
  EXPECT_EQ(f.w->gPic[1]->x(), f.w->width() / 2);
  EXPECT_EQ(f.w->Labpr[0]->x(), f.w->Labmq[0]->fontMetrics().horizontalAdvance(QString::fromUtf8("股票名称")) +
                                    2 * f.w->Labmq[0]->margin() + 2 * f.w->Labmq[0]->frameWidth());
  EXPECT_FALSE(f.w->Labmq[0]->text().isEmpty());  // the name written by the drawing
}

TEST(FrmDgpk, PagingAndPaneCounts) {
  FormFixture f(10);
  f.w->Form_Load();
  f.w->Form_KeyDown(34, 0);
  EXPECT_EQ(f.state.PageStart, 6);
  EXPECT_EQ(f.market.Panes.PaneQuoteIdx[3], 10);
  EXPECT_EQ(f.market.Panes.PaneCode[4], -1);  // past the list: no security
  f.w->Form_KeyDown(34, 0);
  EXPECT_EQ(f.state.PageStart, 6);
  f.w->DgWinSet_Click(9);
  EXPECT_EQ(f.state.PageStart, 6);  // kept
  EXPECT_EQ(f.Visible(), 9);
  f.w->Form_KeyDown(33, 0);
  EXPECT_EQ(f.state.PageStart, 0);
  f.w->DgWinSet_Click(2);
  EXPECT_EQ(f.Visible(), 2);
  EXPECT_EQ(f.market.Panes.PaneCode[2], -1);  // hidden panes match no record
}

TEST(FrmDgpk, KeysReachTheWizardAndTheCursor) {
  FormFixture f;
  f.w->Form_Load();
  f.w->Form_KeyDown(101, 0);  // keypad 5
  f.w->Form_KeyDown(53, 1);
  f.w->Form_KeyDown(65, 0);   // letters do nothing
  EXPECT_EQ(f.wizard, (std::vector<int>{53, 53}));
}

// Without the mouse: Up and Down select a pane (round the panes in their
// order), and the menu key or Shift+F10 opens the pane-count menu at the
// selected pane with the current count checked and highlighted, so the
// arrows and Enter choose another.
TEST(FrmDgpk, TheKeysSelectAPaneAndOpenTheCountMenuAtTheCurrentCount) {
  FormFixture f;
  f.w->Form_Load();
  f.w->show();
  QWidget* w = f.w.get();
  QTest::keyClick(w, Qt::Key_Down);
  EXPECT_EQ(f.windows.SelectedPane, 0);
  EXPECT_EQ(f.LabelBack(0), ToQColor(QBColor(1)));
  QTest::keyClick(w, Qt::Key_Down);
  EXPECT_EQ(f.windows.SelectedPane, 1);
  EXPECT_EQ(f.LabelBack(0), ToQColor(QBColor(0)));
  QTest::keyClick(w, Qt::Key_Up);
  QTest::keyClick(w, Qt::Key_Up);
  EXPECT_EQ(f.windows.SelectedPane, 5);  // from the first pane round to the last

  const auto checked = [&f] {
    std::vector<QString> out;
    for (QAction* a : f.w->DgNWinSet)
      if (a->isChecked()) out.push_back(a->text());
    return out;
  };
  EXPECT_EQ(checked(), std::vector<QString>{QString::fromUtf8("六股同列")});
  QTest::keyClick(w, Qt::Key_Menu);
  ASSERT_TRUE(f.w->DgWinSet->isVisible());
  EXPECT_EQ(f.w->DgWinSet->activeAction(), f.w->DgNWinSet[2]);
  EXPECT_GE(f.w->DgWinSet->y(), f.w->Labmq[5]->mapToGlobal(QPoint(0, 0)).y());  // at the selected pane
  QTest::keyClick(f.w->DgWinSet, Qt::Key_Down);
  QTest::keyClick(f.w->DgWinSet, Qt::Key_Return);
  EXPECT_FALSE(f.w->DgWinSet->isVisible());
  EXPECT_EQ(f.market.Panes.PaneCount, 9);
  EXPECT_EQ(f.Visible(), 9);
  EXPECT_EQ(checked(), std::vector<QString>{QString::fromUtf8("九股同列")});

  QTest::keyClick(w, Qt::Key_F10, Qt::ShiftModifier);
  ASSERT_TRUE(f.w->DgWinSet->isVisible());
  EXPECT_EQ(f.w->DgWinSet->activeAction(), f.w->DgNWinSet[3]);
  QTest::keyClick(f.w->DgWinSet, Qt::Key_Escape);
  EXPECT_FALSE(f.w->DgWinSet->isVisible());
  EXPECT_EQ(f.market.Panes.PaneCount, 9);
  QTest::keyClick(w, Qt::Key_F10);  // F10 alone: nothing
  EXPECT_FALSE(f.w->DgWinSet->isVisible());
}

TEST(FrmDgpk, SelectionColoursAndItsFateAtANewLayout) {
  FormFixture f;
  f.w->Form_Load();
  const QColor back = ToQColor(f.market.Settings.ColorTable.QuoteBackColor);
  f.w->Labmq_Click(3);
  EXPECT_EQ(f.windows.SelectedPane, 3);
  EXPECT_EQ(f.LabelBack(3), ToQColor(QBColor(1)));
  f.w->Labmq_Click(1);
  EXPECT_EQ(f.LabelBack(3), ToQColor(QBColor(0)));
  EXPECT_EQ(f.LabelBack(1), ToQColor(QBColor(1)));
  f.w->Labmq_Click(-1);
  EXPECT_EQ(f.windows.SelectedPane, 1);
  f.w->DgWinSet_Click(4);  // still shown: kept and highlighted again
  EXPECT_EQ(f.windows.SelectedPane, 1);
  EXPECT_EQ(f.LabelBack(1), ToQColor(QBColor(1)));
  f.w->Labmq_Click(3);
  f.w->DgWinSet_Click(2);  // pane 3 hidden: dropped
  EXPECT_EQ(f.windows.SelectedPane, -1);
  EXPECT_EQ(f.LabelBack(3), back);
}

TEST(FrmDgpk, EscapeGoesToTheChartAndTheCloseBoxToTheTable) {
  FormFixture f;
  f.w->Form_Load();
  f.windows.MinuteChartFlag = 0;
  f.windows.PanMode = -1;
  f.w->Labmq_Click(2);
  f.w->Form_KeyDown(27, 0);
  EXPECT_EQ(f.windows.ActiveView, store::ActiveViewOf::kChart);
  EXPECT_EQ(f.windows.PanMode, 0);
  EXPECT_EQ(f.windows.SelectedPane, -1);
  EXPECT_EQ(f.modes, (std::vector<int>{0}));
  EXPECT_EQ(f.shown, 1);
  EXPECT_EQ(f.hqdisp, 1);

  FormFixture g;
  g.w->Form_Load();
  g.windows.PanMode = -1;  // minute mode: the pan switch stays
  g.w->Escape();
  EXPECT_EQ(g.windows.PanMode, -1);
  g.w->Form_Load();
  g.w->close();
  EXPECT_EQ(g.windows.ActiveView, store::ActiveViewOf::kQuoteTable);
  EXPECT_EQ(g.shown, 1);
}

TEST(FrmDgpk, EmptyListAndTinyWindowDrawEmptyFrames) {
  FormFixture f;
  f.list = {0};
  f.w->Form_Load();
  for (int i = 0; i < 6; ++i) EXPECT_EQ(f.market.Panes.PaneCode[static_cast<std::size_t>(i)], -1);
  f.w->setGeometry(0, 0, 3, 2);
  f.w->DgWinSet_Click(9);
}

TEST(FrmDgpk, TheCursorIsDrawnAgainAfterAPageChangeAndMovesWithoutAStrayLine) {
  FormFixture f(14);
  f.windows.MinuteChartFlag = 0;
  f.market.Settings.CurPeriod = store::ChartPeriod::kDay;
  f.w->Form_Load();
  for (int k = 0; k < 3; ++k) f.w->Form_KeyDown(37, 0);
  const int slot = f.state.PaneCursorBar;
  ASSERT_GT(slot, 1);
  f.w->Form_KeyDown(34, 0);  // page down: every pane drawn anew, the line with it
  EXPECT_EQ(f.state.PaneCursorBar, slot);
  f.w->Form_KeyDown(37, 0);
  EXPECT_EQ(f.state.PaneCursorBar, slot - 1);
  std::vector<QImage> withLine;
  for (PictureBox* b : f.w->gPic) withLine.push_back(b->canvas().image().copy());
  EraseCursor(f.w->View());
  std::vector<QImage> erased;
  for (PictureBox* b : f.w->gPic) erased.push_back(b->canvas().image().copy());
  f.state.PaneCursorBar = -1;
  f.w->Dg_init();  // the same page without a cursor
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const auto ui = static_cast<std::size_t>(i);
    EXPECT_NE(withLine[ui], erased[ui]);
    EXPECT_EQ(f.w->gPic[ui]->canvas().image(), erased[ui]);
  }
}

// Minutes 0..4 of `row` at `price`, each minute `perMinute` shares.
void RecordHeavyDay(store::Market& m, int row, std::int32_t price, float perMinute) {
  store::QuoteRec& q = m.QuoteTable[row];
  float cum = 0, amount = 0;
  for (int i = 0; i <= 4; ++i) {
    cum += perMinute;
    amount += perMinute * static_cast<float>(price + i) / 1000.0f;
    // The chart's minutes 0..3 as the ticks that end them recorded them;
    // minute 4 is the live quote's.
    if (i < 4)
      store::StoreMinuteEntry(m.Minutes, q.Slot, i + 1,
                              store::MinuteRec{static_cast<std::int16_t>(i + 1), price + i, cum, amount});
  }
  q.High = price + 4;
  q.Low = price;
  q.Last = price + 4;
  q.Volume = static_cast<std::int32_t>(cum);
  q.Amount = amount;
  m.LastMinuteTime = store::MinIdxToTime(4);
}

TEST(FrmDgpk, AFundsQuoteLineKeepsItsThirdDecimalAsTheQuoteTableShowsIt) {
  FormFixture f;
  store::QuoteRec& fund = f.market.QuoteTable[5];
  RecordHeavyDay(f.market, 5, 850, 1000);
  fund.PrevClose = 800;
  fund.BidPrice[0] = 852;
  fund.AskPrice[0] = 853;
  store::QuoteRec& share = f.market.QuoteTable[6];
  RecordHeavyDay(f.market, 6, 10496, 1000);
  share.BidPrice[0] = 10490;
  share.AskPrice[0] = 10500;
  f.w->Form_Load();
  const QString fundLine = f.w->Labpr[4]->text(), shareLine = f.w->Labpr[5]->text();
  EXPECT_TRUE(fundLine.startsWith(QString::fromUtf8(" 0.854↑"))) << fundLine.toStdString();
  EXPECT_TRUE(fundLine.endsWith(QString::fromUtf8("（买0.852，0.853卖）"))) << fundLine.toStdString();
  EXPECT_TRUE(shareLine.startsWith(QString::fromUtf8(" 10.50↑"))) << shareLine.toStdString();
  EXPECT_TRUE(shareLine.endsWith(QString::fromUtf8("（买10.49，10.50卖）"))) << shareLine.toStdString();
}

// A volume of more digits than the scale strip holds is shown whole inside
// the strip, in a shorter unit, neither over the plot nor cut at the pane's
// edge.
TEST(FrmDgpk, AVolumeLabelWiderThanTheScaleStripIsShownWholeInsideIt) {
  FormFixture f;
  RecordHeavyDay(f.market, 5, 10000, 2764770);  // the largest minute: 2,764,770 shares
  f.market.Settings.ColorTable.ScaleColor = QBColor(12);
  f.w->Form_Load();
  ASSERT_EQ(f.market.Panes.PaneMaxVolume[4], 2764770.0f);
  QtCanvas& c = f.w->gPic[4]->canvas();
  const PaneGeometry g = PaneGeometryOf(c, f.w->View().LabelHeight[4]);
  ASSERT_GT(c.TextWidth("1843180"), g.W - 1 - (g.P + 2));  // seven digits do not fit
  for (int k = 1; k <= 2; ++k) {
    SCOPED_TRACE(k);
    const QRgb scale = ToQColor(QBColor(12)).rgb() & 0xFFFFFFu;
    const auto [first, last] = testing::ScaleLabelInk(c.image(), g, g.yD + k * g.hV / 3, scale);
    ASSERT_GE(last, first);
    EXPECT_GT(first, static_cast<int>(g.P) + 1);  // right of the separator
    EXPECT_LT(last, static_cast<int>(g.W) - 1);   // inside the pane, not cut at its edge
  }
}

}  // namespace
}  // namespace frm_dgpk_test
}  // namespace velmo::multistock
