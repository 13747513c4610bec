#include "minute/minute_chart.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "minute/minute_cursor.h"
#include "minute/minute_test_fixture.h"
#include "platform/palette.h"
#include "platform/recording_canvas.h"

namespace velmo::minute {
namespace minute_chart_test {
namespace {

using testing::kRowSH;
using testing::kRowStock;
using testing::kRowSZ;
using testing::Receive;
using testing::SetSeries;
using Fixture = testing::MinuteFixture<RecordingCanvas>;

std::vector<std::string> Texts(const RecordingCanvas& c) {
  std::vector<std::string> out;
  for (const CanvasOp& op : c.ops())
    if (op.kind == CanvasOpKind::Print) out.push_back(op.text);
  return out;
}

std::vector<CanvasOp> Lines(const RecordingCanvas& c, VbColor color) {
  std::vector<CanvasOp> out;
  for (const CanvasOp& op : c.ops())
    if ((op.kind == CanvasOpKind::Line || op.kind == CanvasOpKind::PSet) && op.color == color) out.push_back(op);
  return out;
}

bool Has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

// A security at 10.000 with the price rising by 0.010 a minute for n minutes.
void Rising(store::Market& m, int n) {
  std::vector<std::int32_t> prices;
  std::vector<float> cum;
  for (int i = 0; i <= n; ++i) {
    prices.push_back(10000 + 10 * i);
    cum.push_back(i == 0 ? 0.0f : 1000.0f * static_cast<float>(i));
  }
  SetSeries(m, kRowStock, prices, cum);
}

TEST(MinuteFrame, LimitRulerLabels) {
  Fixture f;
  Rising(f.market, 3);
  f.switches.LimitRulerOn = -1;
  f.drawn();
  const auto p = Texts(f.P);
  for (const char* t : {"11.000", "9.000", "10.800", "10.600", "10.200", "10.000", "9.800", "9.200", "10.00%"})
    EXPECT_TRUE(Has(p, t)) << t;
  EXPECT_EQ(std::count(p.begin(), p.end(), "10.00%"), 2);  // top and bottom
  EXPECT_EQ(std::count(p.begin(), p.end(), "0.00%"), 1);   // the centre row
  const auto axis = Texts(f.S);
  EXPECT_EQ(axis, (std::vector<std::string>{"09:30", "10:30", "11:30", "14:00", "15:00 分时"}));
  // The centre line in palette colour 12 across the frame at row 5.
  const CanvasOp centre{.kind = CanvasOpKind::Line, .x1 = 56, .y1 = 1 + 299 * 0.5, .x2 = 488 - 56, .y2 = 1 + 299 * 0.5,
                        .color = QBColor(12)};
  EXPECT_NE(std::find(f.P.ops().begin(), f.P.ops().end(), centre), f.P.ops().end());
}

TEST(MinuteFrame, VolumeLabelsInLots) {
  Fixture f;
  SetSeries(f.market, kRowStock, {10000, 10010}, {0, 123456});
  f.drawn();
  const auto n = Texts(f.N);
  EXPECT_EQ(n, (std::vector<std::string>{"1235", "1235", "926", "926", "617", "617", "309", "309"}));
}

TEST(MinuteFrame, OpenRulerTopBelowThePreviousClose) {
  Fixture f;
  // Opened at 9.900 and stayed below the previous close of 10.000.
  SetSeries(f.market, kRowStock, {9900, 9910, 9920}, {0, 100, 200});
  f.switches.OpenRulerOn = -1;
  f.drawn();
  EXPECT_LT(f.state.MinuteScale.Top, 10000);
  // Every price label lies below the previous close: all in DownColor.
  for (const CanvasOp& op : f.P.ops()) {
    if (op.kind == CanvasOpKind::Print && op.text.find('%') == std::string::npos) {
      EXPECT_EQ(op.color, f.colors.DownColor) << op.text;
    }
  }
  const auto p = Texts(f.P);
  EXPECT_TRUE(std::any_of(p.begin(), p.end(), [](const std::string& t) { return t.starts_with("-0."); }));
}

TEST(MinuteChart, NoMinutesShowsTheFrameWithThePreviousCloseOnTheCentre) {
  Fixture f;
  f.market.CurIdx = kRowStock;
  f.market.CurMarket = 17;
  f.market.LastMinuteTime = 925;  // before the open: minute 0
  f.market.Minutes.MinuteLine[0] = store::MinuteRec{0, 10000, 0, 0};
  f.drawn();
  EXPECT_EQ(f.state.MinuteScale.Top, 20000);
  EXPECT_EQ(f.state.MinuteScale.Bottom, 0);
  EXPECT_EQ(f.state.MinuteScale.MaxVolume, 1);
  EXPECT_EQ(f.state.LastMinuteDrawn, 0);
  // Minute 0 is three points at x = M in XOR; the previous close on the centre row.
  const auto price = Lines(f.P, QBColor(14));
  ASSERT_FALSE(price.empty());
  EXPECT_EQ(price.back().kind, CanvasOpKind::PSet);
  EXPECT_EQ(price.back().x1, 56);
  EXPECT_EQ(price.back().y1, 149.5);
  EXPECT_EQ(price.back().drawMode, DrawMode::Xor);
  EXPECT_EQ(f.P.DrawMode(), DrawMode::Copy);
}

TEST(MinuteChart, FinishingOrderAndState) {
  Fixture f;
  Rising(f.market, 5);
  f.switches.KeepLinesOn = 1;
  f.switches.MinuteIndWindow = 1;
  f.switches.SmallIndicatorKind = 9;
  f.state.MinuteCursor = 4;
  f.drawn();
  EXPECT_EQ(f.calls, (std::vector<std::string>{"HideTipBox", "DrawAngleFan", "DrawSmallIndicator 0", "DrawQuotePanel",
                                               "DrawSidePanel"}));
  EXPECT_EQ(f.state.MinuteCursor, -1);
  EXPECT_EQ(f.state.LastMinuteDrawn, 5);
  EXPECT_EQ(f.state.LastSegmentFrom, 10040);
  EXPECT_EQ(f.state.VolAtPriceReady, -1);
  EXPECT_TRUE(f.state.LivePrice.drawn());
  EXPECT_TRUE(f.state.LiveAverage.drawn());
}

TEST(MinuteChart, VolumeBarColoursFollowThePriceMove) {
  Fixture f;
  SetSeries(f.market, kRowStock, {10000, 10050, 10050, 9990, 0}, {0, 100, 200, 300, 300});
  f.drawn();
  std::vector<VbColor> bars;
  for (const CanvasOp& op : f.N.ops())
    if (op.kind == CanvasOpKind::Line && op.x1 == op.x2 && op.y1 == 160 && op.y2 < 160) bars.push_back(op.color);
  // Rise 12, level 15, fall 10; the minute without a price draws no bar.
  EXPECT_EQ(bars, (std::vector<VbColor>{QBColor(12), QBColor(15), QBColor(10)}));
}

// A view draws the security it is handed, whatever the market's current one
// is: the picture of row 3 as the current security equals that of row 3
// handed with its own series while row 4 is current.
TEST(MinuteChart, DrawsTheSecurityItIsHandedNotTheMarketsCurrentOne) {
  Fixture current;
  Rising(current.market, 5);
  current.drawn();

  Fixture other;
  Rising(other.market, 5);
  std::array<store::MinuteRec, store::kMinutesPerSlot + 1> own = other.market.Minutes.MinuteLine;
  const store::QuoteRec quote = other.market.QuoteTable[kRowStock];
  const std::string code = other.market.CurCode;
  MinuteSecurity handed;
  handed.Market = quote.MarketCode;
  handed.Code = code;
  handed.Index = kRowStock;
  handed.Row = &quote;
  handed.Quote = &quote;
  handed.Line = own;
  handed.Minute = 5;
  SetSeries(other.market, testing::kRowSzStock, {20000, 19990, 19980}, {0, 10, 20});
  std::string caption;
  other.hooks.SetCaption = [&caption](std::string_view c) { caption = c; };
  MinuteView v{handed, other.colors, other.switches, other.state,
               MinutePanes{&other.P, &other.N, &other.A, &other.S, &other.Tip}, other.hooks};
  DrawMinuteChart(v);
  EXPECT_EQ(other.P.ops(), current.P.ops());
  EXPECT_EQ(other.N.ops(), current.N.ops());
  EXPECT_EQ(other.S.ops(), current.S.ops());
  EXPECT_NE(caption.find("600000"), std::string::npos);
  EXPECT_EQ(other.market.Minutes.MinuteLine[1].Price, 19990);  // the market's line untouched
}

TEST(MinuteChart, ShenzhenMarketViewIsAnIndex) {
  Fixture f;
  SetSeries(f.market, kRowSZ, {4000000, 4010000, 4020000}, {0, 1e8f, 2e8f});
  f.market.CurMarket = store::MarketCode::kSzCompositeView;
  f.switches.IndexOverlayOn = 1;
  f.drawn();
  EXPECT_TRUE(Lines(f.P, QBColor(15)).empty());  // no average line
  EXPECT_TRUE(Lines(f.P, QBColor(11)).empty());  // no overlay of itself
  EXPECT_FALSE(f.state.LiveAverage.drawn());
}

TEST(MinuteChart, OverlayUsesTheIndexOfTheSecuritysExchange) {
  Fixture f;
  Rising(f.market, 3);
  store::QuoteRec& sh = f.market.QuoteTable[kRowSH];
  sh.Open = sh.High = sh.Low = sh.Last = 1500000;
  for (int i = 1; i <= 3; ++i) store::StoreMinuteEntry(f.market.Minutes, sh.Slot, i, {static_cast<std::int16_t>(i), 1500000, 0, 0});
  f.switches.IndexOverlayOn = 1;
  f.switches.OverlayRowSH = kRowSH;
  f.switches.OverlayRowSZ = kRowSZ;
  f.drawn();
  const auto overlay = Lines(f.P, QBColor(11));
  ASSERT_EQ(overlay.size(), 3u);
  // The index at its previous close stands on the middle row.
  for (const CanvasOp& op : overlay) EXPECT_NEAR(op.y2, 149.5, 1e-6);
}

TEST(MinuteChart, OverlayShowsEachMinuteAsTheChartsLineDoes) {
  Fixture f;
  Rising(f.market, 3);
  store::QuoteRec& sh = f.market.QuoteTable[kRowSH];
  sh.Open = sh.Low = 1500000;
  sh.High = sh.Last = 1520000;
  // The ticks ending minutes 0, 1 and 2 recorded 1510.000; the index trades
  // at 1520.000 in minute 3.
  for (int i = 1; i <= 3; ++i) store::StoreMinuteEntry(f.market.Minutes, sh.Slot, i, {static_cast<std::int16_t>(i), 1510000, 0, 0});
  f.switches.IndexOverlayOn = 1;
  f.switches.OverlayRowSH = kRowSH;
  f.drawn();
  const auto overlay = Lines(f.P, QBColor(11));
  ASSERT_EQ(overlay.size(), 3u);
  EXPECT_EQ(overlay[0].y1, overlay[0].y2) << "minute 0 at the record that ends it, not at the open";
  EXPECT_EQ(overlay[1].y2, overlay[0].y2);
  EXPECT_LT(overlay[2].y2, overlay[1].y2) << "the last minute at the live price";
}

TEST(MinuteDataFit, Table) {
  std::array<store::MinuteRec, 4> line{};
  line[1].CumVolume = 1000;
  line[2].CumVolume = 1500;
  const MinuteScaleRec s{10200, 400, 9800, 500};
  struct Case {
    const char* name;
    std::int32_t high, low;
    int m;
    float maxVolume;
    bool fit;
  };
  const Case cases[] = {
      {"inside", 10100, 9900, 2, 500, true},
      {"high on the top", 10200, 9900, 2, 500, true},
      {"new high", 10201, 9900, 2, 500, false},
      {"new low", 10100, 9799, 2, 500, false},
      {"no trade yet (low 0) under a scale above 0", 0, 0, 2, 500, false},
      {"the last minute's volume outgrew the scale", 10100, 9900, 2, 499, false},
      {"minute 0 never fits", 10100, 9900, 0, 500, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store::QuoteRec q;
    q.High = c.high;
    q.Low = c.low;
    MinuteScaleRec sc = s;
    sc.MaxVolume = c.maxVolume;
    EXPECT_EQ(MinuteDataFit(sc, q, line.data(), 4, c.m), c.fit);
  }
}

TEST(UpdateMinuteChart, SameMinuteErasesExactlyWhatWasDrawn) {
  Fixture f;
  Rising(f.market, 5);
  auto v = f.drawn();
  const XorFigure price = f.state.LivePrice, avg = f.state.LiveAverage;
  f.P.clear();
  f.calls.clear();
  Receive(f.market, 10045, 4800);  // minute 5's bar 800, inside the scale of 1000
  f.Update(v);
  const auto& ops = f.P.ops();
  ASSERT_GE(ops.size(), 4u);
  const CanvasOp erasePrice{.kind = CanvasOpKind::Line, .x1 = price.x1, .y1 = price.y1, .x2 = price.x2,
                            .y2 = price.y2, .color = QBColor(14), .drawMode = DrawMode::Xor};
  EXPECT_EQ(ops[0], erasePrice);
  EXPECT_EQ(ops[1].y1, avg.y1);
  EXPECT_EQ(ops[1].y2, avg.y2);
  // The new segment keeps its start and ends at the new price.
  EXPECT_EQ(ops[2].x1, price.x1);
  EXPECT_EQ(ops[2].y1, price.y1);
  EXPECT_NE(ops[2].y2, price.y2);
  EXPECT_EQ(f.state.LivePrice.y2, ops[2].y2);
  EXPECT_EQ(f.market.Minutes.MinuteLine[5].Price, 10045);
  EXPECT_EQ(f.market.Minutes.MinuteLine[5].CumVolume, 4800);
  EXPECT_EQ(f.calls, (std::vector<std::string>{"DrawQuotePanel", "DrawSidePanel"}));
  EXPECT_EQ(f.P.DrawMode(), DrawMode::Copy);
}

TEST(UpdateMinuteChart, LiveSegmentOutsideThePaneIsStillErased) {
  Fixture f;
  // Last price on the scale's top: y = 0, outside the pane.  The full redraw
  // draws the segment there; the update must take exactly that away.
  SetSeries(f.market, kRowStock, {10000, 10100, 10200}, {0, 100, 200});
  f.switches.LimitRulerOn = -1;  // top 11.000
  f.market.QuoteTable[kRowStock].Last = 11000;
  f.market.QuoteTable[kRowStock].High = 11000;
  f.market.Minutes.MinuteLine[2].Price = 11000;
  auto v = f.drawn();
  ASSERT_EQ(f.state.LivePrice.y2, 0);
  const XorFigure old = f.state.LivePrice;
  f.P.clear();
  Receive(f.market, 10500, 200);  // minute 2's bar 100, the scale's own
  f.Update(v);
  ASSERT_FALSE(f.P.ops().empty());
  EXPECT_EQ(f.P.ops()[0].y2, old.y2);
  EXPECT_EQ(f.P.ops()[0].drawMode, DrawMode::Xor);
}

TEST(UpdateMinuteChart, NewMinuteAppendsASegmentAndItsBar) {
  Fixture f;
  Rising(f.market, 5);
  auto v = f.drawn();
  f.N.clear();
  f.market.LastMinuteTime = testing::ClockAt(6);
  Receive(f.market, 10040, 5600);
  f.Update(v);
  EXPECT_EQ(f.state.LastMinuteDrawn, 6);
  EXPECT_EQ(f.state.LastSegmentFrom, 10050);
  const auto bars = Lines(f.N, QBColor(10));  // the price fell
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_NEAR(bars[0].y2, (1 - 600.0 / 1000.0) * 160, 1e-9);
}

TEST(UpdateMinuteChart, SkippedMinutesRepeatTheLastMinute) {
  Fixture f;
  Rising(f.market, 5);
  f.market.Minutes.MinuteLine[8] = store::MinuteRec{8, 99999, 9e9f, 9e9f};  // left over from an earlier load
  auto v = f.drawn();
  f.market.LastMinuteTime = testing::ClockAt(9);
  Receive(f.market, 10045, 5400);  // inside the scale: the skip alone asks for the redraw
  f.Update(v);
  for (int k = 6; k <= 8; ++k) EXPECT_EQ(f.market.Minutes.MinuteLine[static_cast<std::size_t>(k)], f.market.Minutes.MinuteLine[5]) << k;
  // Redrawn whole: the new minute's bar is its own 400 shares, not the day's.
  EXPECT_EQ(f.state.LastMinuteDrawn, 9);
  EXPECT_EQ(f.state.MinuteScale.MaxVolume, 1000);
}

TEST(UpdateMinuteChart, LeavingTheScaleRedrawsWhole) {
  Fixture f;
  Rising(f.market, 5);
  auto v = f.drawn();
  f.calls.clear();
  Receive(f.market, 10300, 5100);  // a new high
  f.Update(v);
  EXPECT_EQ(f.calls.front(), "HideTipBox");  // the full redraw's step
  EXPECT_GE(f.state.MinuteScale.Top, 10300);
  EXPECT_EQ(f.market.Minutes.MinuteLine[5].Price, 10300);  // the redraw shows the new quote
}

TEST(UpdateMinuteChart, ClockBeforeTheLastMinuteDrawsNothing) {
  Fixture f;
  Rising(f.market, 5);
  auto v = f.drawn();
  f.P.clear();
  f.N.clear();
  f.calls.clear();
  f.market.LastMinuteTime = testing::ClockAt(3);
  Receive(f.market, 10040, 5100);
  f.Update(v);
  EXPECT_TRUE(f.P.ops().empty());
  EXPECT_TRUE(f.N.ops().empty());
  EXPECT_EQ(f.calls, (std::vector<std::string>{"DrawQuotePanel", "DrawSidePanel"}));
}

TEST(UpdateMinuteChart, CursorLineGoesBackAfterTheCopyPenBar) {
  Fixture f;
  Rising(f.market, 5);
  auto v = f.drawn();
  MoveMinuteCursor(v, 0);  // the last minute, where the update draws its bar
  ASSERT_EQ(f.state.MinuteCursor, 5);
  f.N.clear();
  Receive(f.market, 10050, 4900);
  f.Update(v);
  const auto& ops = f.N.ops();
  ASSERT_EQ(ops.size(), 3u);
  EXPECT_EQ(ops[0].color, QBColor(3));  // the cursor taken off,
  EXPECT_EQ(ops[1].drawMode, DrawMode::Copy);  // the bar,
  EXPECT_EQ(ops[2], ops[0]);  // and the cursor back on top
}

// The volume bars a view's volume pane shows now: lines standing on its
// bottom row (the grid's columns start at row 1).
std::vector<CanvasOp> VolumeBars(const RecordingCanvas& n) {
  std::vector<CanvasOp> out;
  for (const CanvasOp& op : n.ops())
    if (op.kind == CanvasOpKind::Line && op.x1 == op.x2 && op.y1 == n.ScaleHeight()) out.push_back(op);
  return out;
}

// Just after the open the first minute is the largest (the call auction's
// lots and the first trades): the volume scale holds it as every other bar,
// at the open, when the next minute begins, and as that minute grows by live
// updates; a live bar that would outgrow the scale redraws the chart on a
// scale that holds it, one that fits is drawn alone.
TEST(MinuteVolumeScale, HoldsEveryBarDrawnWhenTheFirstMinuteIsTheLargest) {
  Fixture f;
  SetSeries(f.market, kRowStock, {10000}, {9600});  // 09:30, 96 lots so far
  auto v = f.drawn();
  struct Step {
    const char* Name;
    int Minute;           // the market clock's minute
    std::int32_t Volume;  // the day volume received (shares)
    bool Redrawn;         // the whole chart drawn again
    float Scale;          // MaxVolume after the step
    const char* Top;      // the scale's top label, in lots
  };
  const Step steps[] = {
      {"09:30 at the open", 0, 9600, true, 9600, "96"},
      {"09:31: five lots in the new minute", 1, 10100, true, 9600, "96"},
      {"09:31: the minute at 30 lots fits", 1, 12600, false, 9600, "96"},
      {"09:31: the minute at 97 lots outgrows the scale", 1, 19300, true, 9700, "97"},
      {"09:32: a small minute", 2, 19400, false, 9700, "97"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Name);
    if (s.Minute > 0 || s.Volume != 9600) {
      f.N.clear();
      f.market.LastMinuteTime = testing::ClockAt(s.Minute);
      Receive(f.market, 10000 + 10 * s.Minute, s.Volume);
      f.Update(v);
    }
    const bool redrawn =
        std::any_of(f.N.ops().begin(), f.N.ops().end(), [](const CanvasOp& op) { return op.kind == CanvasOpKind::Cls; });
    EXPECT_EQ(redrawn, s.Redrawn);
    EXPECT_EQ(f.state.MinuteScale.MaxVolume, s.Scale);
    const std::vector<CanvasOp> bars = VolumeBars(f.N);
    ASSERT_FALSE(bars.empty());
    for (const CanvasOp& bar : bars) EXPECT_GE(bar.y2, 0.0) << "a bar at x " << bar.x1 << " past the top";
    if (redrawn) {
      const std::vector<std::string> labels = Texts(f.N);
      ASSERT_GE(labels.size(), 2u);
      EXPECT_EQ(labels[0], s.Top);  // printed at the right and at the left
      EXPECT_EQ(labels[1], s.Top);
      // The first minute's bar reaches exactly as high as the scale holds it.
      EXPECT_DOUBLE_EQ(bars[0].y2, (1.0 - 9600.0 / s.Scale) * f.N.ScaleHeight());
    }
  }
}

TEST(MinuteChartBadInput, ZeroPricesFallingVolumesAndLateMinutes) {
  Fixture f;
  SetSeries(f.market, kRowStock, {10000, 0, 10100, 0, 10050}, {0, 500, 400, 0, 900});
  f.market.LastMinuteTime = 1700;  // after the close: minute 240
  for (int k = 5; k <= 240; ++k) f.market.Minutes.MinuteLine[static_cast<std::size_t>(k)] = f.market.Minutes.MinuteLine[4];
  auto v = f.drawn();
  EXPECT_EQ(f.state.LastMinuteDrawn, 240);
  EXPECT_EQ(f.state.MinuteScale.MaxVolume, 900);  // 0 -> 900; the falls count 0
  for (const CanvasOp& op : f.N.ops()) EXPECT_GE(op.y2, 0.0);
  Receive(f.market, 0, 100);  // a bad quote: no price, volume going back
  f.Update(v);
  SUCCEED();
}

}  // namespace
}  // namespace minute_chart_test
}  // namespace velmo::minute

namespace velmo::minute {
namespace minute_chart_test {
namespace {

TEST(FindOverlayRows, FirstIndexRowsOfEachExchange) {
  Fixture f;
  f.switches.OverlayRowSZ = 7;
  f.market.QuoteTable[kRowSZ].Code = 399002;  // no 399001 in the table
  FindOverlayRows(f.market, f.switches);
  EXPECT_EQ(f.switches.OverlayRowSH, kRowSH);
  EXPECT_EQ(f.switches.OverlayRowSZ, 0);  // not found: none, so no overlay
}

TEST(MinuteSwitches, TheRulersAndTheOverlayFlipAndTheOverlayFindsItsRowsWhenTurnedOn) {
  std::int16_t ruler = 0;
  ToggleRuler(ruler);
  EXPECT_EQ(ruler, -1);
  EXPECT_TRUE(RulerShown(ruler));
  ruler = 1;  // any value but 0 is on
  ToggleRuler(ruler);
  EXPECT_EQ(ruler, 0);
  EXPECT_FALSE(RulerShown(ruler));

  Fixture f;
  std::int16_t overlay = -1;  // not 1: off
  ToggleIndexOverlay(overlay, f.market, f.switches);
  EXPECT_EQ(overlay, 1);
  EXPECT_EQ(f.switches.OverlayRowSH, kRowSH);
  f.switches.OverlayRowSH = 0;
  ToggleIndexOverlay(overlay, f.market, f.switches);
  EXPECT_EQ(overlay, 0);
  EXPECT_FALSE(IndexOverlayShown(overlay));
  EXPECT_EQ(f.switches.OverlayRowSH, 0);  // turned off: not looked for
}

}  // namespace
}  // namespace minute_chart_test
}  // namespace velmo::minute
