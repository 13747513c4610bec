#include "multistock/pane_painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "multistock/multistock_test_fixture.h"
#include "platform/recording_canvas.h"
#include "store/minute_line.h"

namespace velmo::multistock {
namespace pane_painter_test {
namespace {

using Kind = CanvasOpKind;

struct PainterFixture : testing::Fixture<RecordingCanvas> {
  PainterFixture() {
    for (auto& p : panes) p.Resize(300, 200);
  }
  // Pane 0 shows 600000 (row 2) with the day `prices`, loaded.
  void Load(const std::vector<std::int32_t>& prices, int pane = 0, int row = 2) {
    testing::RecordDay(market, row, prices);
    Show(pane, row);
    store::LoadPaneMinuteLine(market, pane);
  }
  std::vector<CanvasOp> Ops(int pane, Kind k) const {
    std::vector<CanvasOp> out;
    for (const CanvasOp& op : panes[static_cast<std::size_t>(pane)].ops())
      if (op.kind == k) out.push_back(op);
    return out;
  }
};

// 300 x 200 pixels, label 16 high, text 16 x 7: th 19.2, mw 42, U 164.8,
// P 257, yD 121.472.
TEST(gPic_lab, FrameAxisAndGrids) {
  PainterFixture f;
  gPic_lab(f.view, 0);
  const VbColor ink = QBColor(12);
  const auto& ops = f.pane(0).ops();
  ASSERT_GE(ops.size(), 5u);
  EXPECT_EQ(ops[0].kind, Kind::Cls);
  EXPECT_EQ(ops[1], (CanvasOp{Kind::Box, 0, 16, 299, 198, 0, ink}));
  EXPECT_EQ(ops[2], (CanvasOp{Kind::Line, 0, 200 - 19.2, 257, 200 - 19.2, 0, ink}));
  EXPECT_DOUBLE_EQ(ops[3].y1, 16 + 0.64 * (200 - 19.2 - 16));
  const auto points = f.Ops(0, Kind::PSet);
  // Six dotted rows at x = 1, 3, .., 257 and three columns at y = 16, 18, .., 178.
  EXPECT_EQ(points.size(), 6u * 129u + 3u * 82u);
  EXPECT_EQ(points.front().x1, 1);
  EXPECT_DOUBLE_EQ(points.front().y1, 16 + 164.8 * 0.64 / 5);
  EXPECT_DOUBLE_EQ(points.back().x1, 3 * 257 / 4.0);
  EXPECT_EQ(points.back().y1, 178);
  const auto lines = f.Ops(0, Kind::Line);
  EXPECT_EQ(lines.back(), (CanvasOp{Kind::Line, 257, 16, 257, 198, 0, ink}));
}

TEST(gPic_lab, NarrowPaneKeepsItsSolidLinesOnly) {
  PainterFixture f;
  f.pane(0).Resize(43, 200);  // mw + 1
  gPic_lab(f.view, 0);
  for (const CanvasOp& op : f.Ops(0, Kind::PSet)) EXPECT_NE(op.y1, 16 + 164.8 * 0.64 / 5);  // columns only
  EXPECT_EQ(f.Ops(0, Kind::Line).size(), 3u);
  EXPECT_EQ(f.Ops(0, Kind::Box).size(), 1u);
  f.pane(1).Resize(0, 0);  // a pane made tiny draws what it can
  gPic_lab(f.view, 1);
  gPic_lab(f.view, 9);  // no such pane
}

// The scale strip of a 300-pixel pane holds 40 pixels right of P + 2: five
// digits of 7, or two wide characters of 14 with two digits.
TEST(VolumeScaleLabels, PlainWhileTheyFitElseIn10000sElseIn100Millions) {
  struct Case {
    const char* name;
    double maxVolume;
    std::array<std::string, 2> labels;
  };
  const Case cases[] = {
      {"five digits fit", 60000, {"40000", "20000"}},
      {"six digits: in 万", 900000, {"60万", "30万"}},
      {"seven digits: in 万", 9000000, {"600万", "300万"}},
      {"nine digits: 8230万 is too wide, in 亿", 123456789, {"0.82亿", "0.41亿"}},
      {"ten digits: in 亿, too wide as it is", 9876543210.0, {"65.84亿", "32.92亿"}},
  };
  RecordingCanvas c(300, 200);
  const PaneGeometry g = PaneGeometryOf(c, 16);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(VolumeScaleLabels(c, g, k.maxVolume), k.labels) << k.maxVolume;
  }
}

// The same 40 pixels hold five characters of 7: a share's 10.25 keeps its
// two decimals, a price of 100.20 drops to one, an index's 1501.87 (too wide
// as 1501.9 too) to none; one picture for all five labels, the widest
// deciding.
TEST(PriceScaleLabels, TwoDecimalsWhileTheyFitElseOneElseNone) {
  struct Case {
    const char* name;
    double low, high;
    std::array<std::string, 5> labels;
  };
  const Case cases[] = {
      {"a share", 10.0, 11.25, {"11.00", "10.75", "10.50", "10.25", "10.00"}},
      {"a price of 100: one decimal, the widest deciding", 99.0, 100.5, {"100.2", "99.9", "99.6", "99.3", "99.0"}},
      {"an index: whole points", 1480.0, 1507.35, {"1502", "1496", "1491", "1485", "1480"}},
      {"a Shenzhen index: whole points", 12000.0, 12345.67, {"12277", "12207", "12138", "12069", "12000"}},
  };
  RecordingCanvas c(300, 200);
  const PaneGeometry g = PaneGeometryOf(c, 16);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(PriceScaleLabels(c, g, k.low, k.high), k.labels);
  }
}

TEST(QuoteLineOf, TextsAndColoursPerCase) {
  store::ColorTable colors;
  struct Case {
    const char* name;
    std::int32_t last, prev, bid, ask, lots;
    int panes;
    const char* text;
    VbColor color;
  } cases[] = {
      {"a rise, six panes", 10500, 10000, 10490, 10500, 35, 6, " 10.50↑35手5.00%（买10.49，10.50卖）", colors.UpColor},
      {"a rise, nine panes", 10500, 10000, 10490, 10500, 35, 9, " 10.50↑35手5.00%(10.49/10.50)", colors.UpColor},
      {"a fall", 9800, 10000, 10490, 10500, 35, 4, " 9.80↓35手-2.00%（买10.49，10.50卖）", colors.DownColor},
      {"unchanged counts as a rise", 10000, 10000, 9990, 10000, 2, 2, " 10.00↑2手0.00%（买9.99，10.00卖）", colors.UpColor},
      {"no previous close: no change", 10000, 0, 9990, 10000, 2, 6, " 10.00↑2手（买9.99，10.00卖）", colors.UpColor},
      // Not -100.00 % at 0.00: a security without a trade shows its book only.
      {"no trade yet", 0, 10000, 0, 0, 0, 6, " （买0.00，0.00卖）", colors.TitleColor},
      {"no trade yet, nine panes", 0, 10000, 9990, 0, 0, 9, " (9.99/0.00)", colors.TitleColor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store::QuoteRec r;
    r.Last = c.last;
    r.PrevClose = c.prev;
    r.BidPrice[0] = c.bid;
    r.AskPrice[0] = c.ask;
    r.CurVol = c.lots;
    const QuoteLineText q = QuoteLineOf(r, c.panes, colors);
    EXPECT_EQ(q.Text(), c.text);
    EXPECT_EQ(q.Color, c.color);
  }
}

TEST(dgDspNewHq, NameKeepsItsBlanksAndAPaneWithoutSecurityWritesNothing) {
  PainterFixture f;
  f.market.QuoteTable[2].Name = {'A', 'B', ' ', ' ', ' ', ' ', ' ', ' '};
  f.Show(0, 2);
  dgDspNewHq(f.view, 0);
  EXPECT_EQ(f.log.Name[0], "AB      ");
  EXPECT_EQ(f.log.Quote[0], " 10.00↑0手1.01%（买9.99，10.01卖）");
  f.market.Panes.PaneCode[1] = -1;
  dgDspNewHq(f.view, 1);
  EXPECT_EQ(f.log.Calls, 2);
}

TEST(dgDynaP, LinesLastMinuteInXorAndLabels) {
  PainterFixture f;
  f.Load({10000, 11000, 10500});  // minutes 0..2, high 11000, low 10000
  gPic_lab(f.view, 0);
  f.pane(0).clear();
  dgDynaP(f.view, 0);
  const double yD = 16 + 0.64 * 164.8, hP = 0.64 * 164.8, s = 257.0 / 240;
  auto Y = [&](double p) { return yD - (p - 10000) / 1000 * hP; };
  const auto lines = f.Ops(0, Kind::Line);
  // Three minutes of price, average and bar.
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0], (CanvasOp{Kind::Line, 0, Y(10000), s, Y(10000), 0, QBColor(14)}));
  EXPECT_EQ(lines[1].color, QBColor(15));
  EXPECT_EQ(lines[6], (CanvasOp{Kind::Line, 2 * s, Y(11000), 3 * s, Y(10500), 0, QBColor(14), {}, DrawMode::Xor}));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(lines[static_cast<std::size_t>(i)].drawMode, DrawMode::Copy) << i;
  EXPECT_EQ(lines[8].drawMode, DrawMode::Xor);
  const PaneDraw& d = f.state.Draw[0];
  EXPECT_FLOAT_EQ(d.PanePrevPriceY, static_cast<float>(Y(11000)));
  EXPECT_FLOAT_EQ(d.PaneLastPriceY, static_cast<float>(Y(10500)));
  EXPECT_EQ(d.PaneLastVolume, 3000);
  EXPECT_EQ(d.LivePrice.x1, 2 * s);

  std::vector<std::string> texts;
  for (const CanvasOp& op : f.Ops(0, Kind::Print)) texts.push_back(op.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"10.80", "10.60", "10.40", "10.20", "10.00", "667", "333", "09:30",
                                             "10:30", "11:30", "14:00", "15:00"}));
  const auto prints = f.Ops(0, Kind::Print);
  EXPECT_DOUBLE_EQ(prints[0].x1, 259);
  EXPECT_DOUBLE_EQ(prints[0].y1, 16 + hP / 5 - 8);
  EXPECT_EQ(prints[0].color, QBColor(12));
  EXPECT_DOUBLE_EQ(prints[8].x1, 64);  // (P - 1) / 4
  EXPECT_DOUBLE_EQ(prints[11].x1, 258);
  EXPECT_DOUBLE_EQ(prints[11].y1, 16 + 164.8 + 1);
  EXPECT_EQ(f.log.Quote[0].substr(0, 6), " 10.50");
  EXPECT_EQ(f.pane(0).DrawMode(), DrawMode::Copy);
}

TEST(dgDynaP, IndexPaneHasNoAverageLine) {
  PainterFixture f;
  f.Load({1500000, 1510000, 1490000}, 0, 1);
  dgDynaP(f.view, 0);
  const auto lines = f.Ops(0, Kind::Line);
  EXPECT_EQ(lines.size(), 6u);
  for (const CanvasOp& op : lines) EXPECT_NE(op.color, QBColor(15));
  EXPECT_FALSE(f.state.Draw[0].LiveAverage.drawn());
}

// Pane 0 on 600000 (previous close 9900) before its first trade of the day:
// no high, low or last price yet, the clock at minute 2.
void LoadUntraded(PainterFixture& f) {
  store::QuoteRec& q = f.market.QuoteTable[2];
  q.High = q.Low = q.Open = q.Last = 0;
  f.market.LastMinuteTime = store::MinIdxToTime(2);
  f.Show(0, 2);
  store::LoadPaneMinuteLine(f.market, 0);
}

// A day of one price so far, and a day without a trade yet, draw as every
// other pane does when the view opens: the price line, the scale labels and
// the name and quote line, on a scale over that price and the previous close
// (a thousandth past each side when they are the same).  Before, such a pane
// kept its frame alone, no name and no line, until a second price came.
TEST(dgDynaP, ADayOfOnePriceOrNoneDrawsOnAScaleOverItAndThePreviousClose) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> prices;  // none: no trade yet
    double low, high;                  // the scale, thousandths
  };
  const Case cases[] = {
      {"one price above the previous close", {10000, 10000, 10000}, 9900, 10000},
      {"one price below it", {9800, 9800}, 9800, 9900},
      {"one price at it", {9900, 9900}, 9900 * 0.999, 9900 * 1.001},
      {"no trade yet", {}, 9900 * 0.999, 9900 * 1.001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PainterFixture f;
    c.prices.empty() ? LoadUntraded(f) : f.Load(c.prices);
    dgDynaP(f.view, 0);
    const PaneGeometry g = PaneGeometryOf(f.pane(0), 16);
    std::vector<std::string> texts;
    for (const CanvasOp& op : f.Ops(0, Kind::Print)) texts.push_back(op.text);
    ASSERT_EQ(texts.size(), 12u);
    const std::array<std::string, 5> prices = PriceScaleLabels(f.pane(0), g, c.low / 1000, c.high / 1000);
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 5),
              std::vector<std::string>(prices.begin(), prices.end()));
    // The price line across every minute (the volume bars are the upright
    // lines of its colour), inside the price part.
    std::vector<CanvasOp> line;
    for (const CanvasOp& op : f.Ops(0, Kind::Line))
      if (op.color == QBColor(14) && op.x1 != op.x2) line.push_back(op);
    EXPECT_EQ(static_cast<int>(line.size()), f.market.Panes.PaneLength[0] + 1);
    for (const CanvasOp& op : line) {
      EXPECT_GE(op.y2, g.T - 1e-9);
      EXPECT_LE(op.y2, g.yD + 1e-9);
    }
    EXPECT_EQ(f.log.Name[0], "浦发银行");
    EXPECT_FALSE(f.log.Quote[0].empty());
  }
}

// A security not traded yet in its pane, as quotes come: before its first
// trade the live update draws on the scale over the previous close; its
// first trade, and each trade that leaves the scale, draws the pane again on
// the day's figures; a trade within the scale draws only the last minute.
TEST(newdgDynaP, AnUntradedSecurityIsDrawnAgainAtItsFirstTradeAndAtItsRange) {
  PainterFixture f;
  LoadUntraded(f);
  dgDynaP(f.view, 0);
  store::QuoteRec& q = f.market.QuoteTable[2];
  const auto redrawn = [&f] { return !f.pane(0).ops().empty() && f.pane(0).ops()[0].kind == Kind::Cls; };
  struct Step {
    const char* name;
    std::int32_t high, low, last;
    bool full;
  };
  const Step steps[] = {
      {"a quote without a trade", 0, 0, 0, false},
      {"the first trade", 10000, 10000, 10000, true},
      {"the same price", 10000, 10000, 10000, false},
      {"a new high", 10100, 10000, 10100, true},
      {"within the range", 10100, 10000, 10050, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    f.pane(0).clear();
    q.High = s.high;
    q.Low = s.low;
    q.Last = s.last;
    newdgDynaP(f.view, 0);
    EXPECT_EQ(redrawn(), s.full);
    EXPECT_FALSE(f.Ops(0, Kind::Line).empty()) << "nothing drawn";
    EXPECT_EQ(f.Ops(0, Kind::Print).size(), s.full ? 12u : 0u);
  }
  EXPECT_EQ(f.market.Panes.PaneHigh[0], 10100.0f);
}

TEST(newdgDynaP, SameMinuteReplacesTheLastFiguresNewMinuteAddsOne) {
  PainterFixture f;
  f.Load({10000, 11000, 10500});
  dgDynaP(f.view, 0);
  store::QuoteRec& q = f.market.QuoteTable[2];
  const PaneDraw before = f.state.Draw[0];
  f.pane(0).clear();
  q.Last = 10600;
  q.Volume += 500;
  newdgDynaP(f.view, 0);
  auto lines = f.Ops(0, Kind::Line);
  // The three recorded figures again, then the three new ones, all XOR.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0].y2, before.LivePrice.y2);
  for (const CanvasOp& op : lines) EXPECT_EQ(op.drawMode, DrawMode::Xor);
  EXPECT_EQ(f.market.Panes.PaneLength[0], 2);
  EXPECT_EQ(f.market.Panes.PaneMinuteLine[2].Price, 10600);
  // The bar stands for the whole minute so far: 1000 + 500 shares.
  const PaneDraw& d = f.state.Draw[0];
  EXPECT_FLOAT_EQ(d.BarBase, 2000);
  EXPECT_EQ(d.PaneLastVolume, 3500);

  f.pane(0).clear();
  f.market.LastMinuteTime = store::MinIdxToTime(5);  // minutes 3, 4 skipped
  newdgDynaP(f.view, 0);
  lines = f.Ops(0, Kind::Line);
  ASSERT_EQ(lines.size(), 3u);  // nothing erased
  const double s = 257.0 / 240;
  EXPECT_DOUBLE_EQ(lines[0].x1, 5 * s);
  EXPECT_DOUBLE_EQ(lines[0].x2, 6 * s);
  EXPECT_FLOAT_EQ(static_cast<float>(lines[0].y1), d.PanePrevPriceY);
  EXPECT_EQ(f.market.Panes.PaneLength[0], 5);
  EXPECT_FLOAT_EQ(d.BarBase, 3500);
  EXPECT_EQ(f.log.Quote[0].substr(0, 6), " 10.60");
}

TEST(newdgDynaP, ANewHighRedrawsInFull) {
  PainterFixture f;
  f.Load({10000, 11000, 10500});
  dgDynaP(f.view, 0);
  f.pane(0).clear();
  store::QuoteRec& q = f.market.QuoteTable[2];
  q.Last = q.High = 11500;
  newdgDynaP(f.view, 0);
  ASSERT_FALSE(f.pane(0).ops().empty());
  EXPECT_EQ(f.pane(0).ops()[0].kind, Kind::Cls);
  EXPECT_EQ(f.market.Panes.PaneHigh[0], 11500.0f);
  EXPECT_EQ(f.Ops(0, Kind::Print).size(), 12u);
}

}  // namespace
}  // namespace pane_painter_test
}  // namespace velmo::multistock
