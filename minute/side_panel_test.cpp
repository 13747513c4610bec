/*
 * Checks the side panel in two layers: the pure helpers that load minutes, choose a scale, cut the
 * trades list and step the mode, then whole drawings recorded as canvas operations. SeriesFixture
 * gives the loader one quote and a minute store; PanelFixture gives the painter a market, a canvas
 * and the state that lasts from one drawing to the next. A drawing test sets up quotes, trades and
 * clock before it calls View, then draws and reads the canvas operations back in drawing order.
 */
#include "minute/side_panel.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "minute/minute_test_fixture.h"
#include "platform/palette.h"
#include "platform/recording_canvas.h"
#include "platform/vkeys.h"

namespace velmo::minute {
namespace side_panel_test {
namespace {

using testing::kRowSH;
using testing::kRowStock;
using testing::kRowSZ;
using testing::kRowSzStock;

store::MinuteRec Rec(int minute, std::int32_t price, float volume, float amount = 0) {
  return store::MinuteRec{static_cast<std::int16_t>(minute), price, volume, amount};
}

// One stock in mid-session. Its range 9800..10300 and day volume 50000 are the limits a stored
// minute is checked against, and its last price, volume and amount make the live minute. The quote
// is a copy, so changing r leaves the market's table alone.
struct SeriesFixture {
  store::Market m;
  store::QuoteRec r;
  SideMinuteSeries out{};
  SeriesFixture() {
    testing::MakeMarket(m);
    r = m.QuoteTable[kRowStock];  // slot 3, previous close 10.000
    r.Low = 9800;
    r.High = 10300;
    r.Last = 10100;
    r.Volume = 50000;
    r.Amount = 505000.0f;
  }
  // The store entry chart minute `minute` shows: the one the tick at its end
  // records, store minute `minute` + 1.
  void Record(int minute, const store::MinuteRec& e) {
    store::MinuteRec stored = e;
    stored.MinuteIndex = static_cast<std::int16_t>(minute + 1);
    store::StoreMinuteEntry(m.Minutes, r.Slot, minute + 1, stored);
  }
};

TEST(SidePanelKey, TheBackslashStepsThePanelAndNoOtherKeyDoes) {
  int steps = 0;
  const auto step = [&] { ++steps; };
  EXPECT_FALSE(SidePanelKey(vbKeyOemPeriod, step));
  EXPECT_EQ(steps, 0);
  EXPECT_TRUE(SidePanelKey(vbKeyOemBackslash, step));
  EXPECT_EQ(steps, 1);
}

// Minutes 0..9 are missing and minute 10 closes the gap. Eleven minutes share its volume, 1100 /
// 11 = 100 a step, so minute 0 holds 100, minute 9 holds 1000 and minute 10 its own 1100. The
// amount climbs alike by 11000 / 11 = 1000.
TEST(LoadSideMinutes, AGapClimbsInEqualStepsAtThePriceOfTheMinuteThatEndsIt) {
  SeriesFixture f;
  f.Record(10, Rec(10, 10200, 1100, 11000));
  LoadSideMinutes(f.r, f.m.Minutes, 12, f.out);
  for (int k = 0; k <= 9; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(f.out[static_cast<std::size_t>(k)].Price, 10200);
    EXPECT_FLOAT_EQ(f.out[static_cast<std::size_t>(k)].CumVolume, 100.0f * static_cast<float>(k + 1));
    EXPECT_FLOAT_EQ(f.out[static_cast<std::size_t>(k)].CumAmount, 1000.0f * static_cast<float>(k + 1));
    EXPECT_EQ(f.out[static_cast<std::size_t>(k)].MinuteIndex, k);
  }
  EXPECT_EQ(f.out[10], Rec(10, 10200, 1100, 11000));
  // The tail still open at n repeats minute 10; n takes the live figures.
  EXPECT_EQ(f.out[11], Rec(10, 10200, 1100, 11000));
  EXPECT_EQ(f.out[12].Price, 10100);
  EXPECT_FLOAT_EQ(f.out[12].CumVolume, 50000.0f);
  EXPECT_FLOAT_EQ(f.out[12].CumAmount, 505000.0f);
}

// A rejected minute is not filled in like a gap. Between minutes 1 and 3 that would give volume
// 200 + (400 - 200) / 2 = 300 at price 10100, whereas minute 1's 200 at 10050 is wanted here.
TEST(LoadSideMinutes, MinutesBeyondTheDayVolumeOrOutsideTheDayRangeRepeatTheMinuteBefore) {
  struct Case {
    const char* name;
    store::MinuteRec bad;
  } cases[] = {
      {"volume above the day volume", Rec(2, 10000, 60000)},
      {"price above the high", Rec(2, 10400, 300)},
      {"price below the low", Rec(2, 9700, 300)},
      {"volume not a number", Rec(2, 10000, std::numeric_limits<float>::quiet_NaN())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SeriesFixture f;
    f.Record(0, Rec(0, 10000, 0));
    f.Record(1, Rec(1, 10050, 200, 2010));
    f.Record(2, c.bad);
    f.Record(3, Rec(3, 10100, 400, 4030));
    LoadSideMinutes(f.r, f.m.Minutes, 4, f.out);
    EXPECT_EQ(f.out[2], Rec(2, 10050, 200, 2010));  // minute 1, one minute on
    EXPECT_EQ(f.out[3], Rec(3, 10100, 400, 4030));
  }
}

TEST(LoadSideMinutes, NothingRecordedGivesAFlatLineToTheLiveMinute) {
  SeriesFixture f;
  f.r.Slot = 999;  // outside the store
  LoadSideMinutes(f.r, f.m.Minutes, 5, f.out);
  for (int k = 0; k <= 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(f.out[static_cast<std::size_t>(k)].Price, 10000);
    EXPECT_EQ(f.out[static_cast<std::size_t>(k)].CumVolume, 0.0f);
  }
  EXPECT_EQ(f.out[5].Price, 10100);
  // A day that has not traded (low 0): the previous close is out of range,
  // minute 0 stays at it all the same.
  f.r.Low = f.r.High = 0;
  LoadSideMinutes(f.r, f.m.Minutes, 0, f.out);
  EXPECT_EQ(f.out[0].Price, 10100);  // n = 0 is the live minute
  LoadSideMinutes(f.r, f.m.Minutes, 500, f.out);  // n beyond the day: 240
  EXPECT_EQ(f.out[240].Price, 10100);
}

// The pairs stand at 3, 6 and 10 percent around the previous close for a stock, at 5 and 10 for an
// index. Both ends must fit: a high of 10550 passes 10300, so the 6 percent pair is taken although
// the low of 9710 fits the first. The widest pair serves when no narrower one holds.
TEST(SideScaleLadder, TheFirstPairThatHoldsTheDay) {
  struct Case {
    const char* name;
    std::int32_t high, low;
    bool index;
    float top, bottom;
  } cases[] = {
      {"within 3%", 10290, 9710, false, 10300, 9700},
      {"within 6%", 10550, 9710, false, 10600, 9400},
      {"wider", 10800, 9710, false, 11000, 9000},
      {"no trade yet: low 0", 10000, 0, false, 11000, 9000},
      {"an index within 5%", 10450, 9800, true, 10500, 9500},
      {"an index wider than 5%", 10600, 9800, true, 11000, 9000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SideScale s = SideScaleLadder(10000, c.high, c.low, c.index);
    EXPECT_FLOAT_EQ(s.Top, c.top);
    EXPECT_FLOAT_EQ(s.Bottom, c.bottom);
  }
}

// A tail is the first and last position to show, both included, counted from 0. Ten rows hold nine
// lines, so 25 trades give 16..24. An empty tail has its last position one below its first, as in
// {0, -1} and {5, 4}.
TEST(SideTradeTail, TheNewestTradesThatFit) {
  struct Case {
    int count, rows;
    TradeTail tail;
  } cases[] = {{0, 10, {0, -1}}, {3, 10, {0, 2}}, {25, 10, {16, 24}}, {5, 0, {5, 4}}};  // one row holds no line
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count * 100 + c.rows);
    EXPECT_EQ(SideTradeTail(c.count, c.rows), c.tail);
  }
  // The one is added before rounding: 24 / 16 + 1 = 2.5 goes to 2, while rounding 1.5 first would
  // end at 3. A height of -80 gives -4 and a line height of 0 has no quotient; both end at 1.
  EXPECT_EQ(SideTradeRows(160, 16), 11);
  EXPECT_EQ(SideTradeRows(24, 16), 2);   // 2.5 to the even 2
  EXPECT_EQ(SideTradeRows(-80, 16), 1);  // at least 1
  EXPECT_EQ(SideTradeRows(100, 0), 1);
}

TEST(NextSidePanelMode, StepsAndWraps) {
  EXPECT_EQ(NextSidePanelMode(0), 1);
  EXPECT_EQ(NextSidePanelMode(3), 4);
  EXPECT_EQ(NextSidePanelMode(4), 0);
  EXPECT_EQ(NextSidePanelMode(9), 0);
}

// rows, series and state belong to the fixture, so what one drawing leaves in them is there for
// the next drawing and for the checks. The canvas is 400 high but the panel gets 384, which is 24
// text lines of 16.
struct PanelFixture {
  store::Market m;
  store::ColorTable colors;
  std::int16_t rows = 0;
  SideMinuteSeries series{};
  SidePanelState state;
  RecordingCanvas j{200, 400};
  PanelFixture() {
    testing::MakeMarket(m);
    m.QuoteCount = 6;
    m.QuoteTable[5] = testing::MakeQuote(16, 399002, 5, 3000000);
    m.QuoteTable[6] = testing::MakeQuote(16, 2, 6, 1400000);
    store::SetQuoteName(m.QuoteTable[5], "成份A指");
    store::SetQuoteName(m.QuoteTable[6], "沪A股指");
    store::SetQuoteName(m.QuoteTable[kRowSH], "上证指数");
    store::SetQuoteName(m.QuoteTable[kRowSZ], "深证成指");
    m.LastMinuteTime = 1000;
    colors.ScaleColor = 0x80;
  }
  MinuteSecurity security;
  // The panel of the market's current security, its small charts at the
  // clock's minute, as the chart hands it.
  SidePanelView View(std::int16_t mode) {
    // Call after Select and Trades: the minute and the trade count are worked out here, and a
    // later Trades replaces the storage the span looks at.
    security = CurrentMinuteSecurity(m);
    security.Minute = store::TimeToMinuteIndex(m.LastMinuteTime, m.SessionTimes);
    const auto count = static_cast<std::size_t>(std::clamp<int>(m.Trades.CurTradeCount, 0, static_cast<int>(m.Trades.CurTrades.size())));
    return SidePanelView{security, std::span<const store::TradeRec>(m.Trades.CurTrades).first(count),
                         m, colors, "System", 12, mode, rows, series, state, &j, 384};
  }
  void Select(int row) {
    m.CurIdx = row;
    m.CurMarket = m.QuoteTable[row].MarketCode;
  }
  void Trades(std::vector<store::TradeRec> t) {
    // The count is taken before the padding: 30 trades give a count of 30 in a vector of 131, so a
    // list cut by the vector's size would show blank trades.
    m.Trades.CurTradeCount = static_cast<std::int32_t>(t.size());
    t.resize(t.size() + 101);
    m.Trades.CurTrades = std::move(t);
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const CanvasOp& op : j.ops())
      if (op.kind == CanvasOpKind::Print) out.push_back(op.text);
    return out;
  }
  bool Shows(std::string_view t) const {
    const auto texts = Texts();
    return std::find(texts.begin(), texts.end(), t) != texts.end();
  }
};

// Time is the clock as a number, 1001 for 10:01, and price is in thousandths, so 1512340 prints as
// 1512.34. Side 1 prints an up arrow, sides 0 and 2 a down arrow.
store::TradeRec Trade(std::int16_t time, std::int32_t price, std::int32_t volume, std::uint8_t side) {
  store::TradeRec t;
  t.Time = time;
  t.Price = price;
  t.Volume = volume;
  t.Side = side;
  return t;
}

// The selected stock's exchange decides which index a mode means: mode 2 is row 6 for the Shanghai
// stock and row 5 for the Shenzhen one. The 09:30 label shows that a minute chart was drawn, not
// the trades list.
TEST(DrawSidePanel, ModesOneToThreeShowTheExchangesIndices) {
  struct Case {
    const char* name;
    int row;
    std::int16_t mode;
    const char* title;
  } cases[] = {
      {"Shanghai stock, mode 1", kRowStock, 1, "上证指数"},
      {"Shanghai stock, mode 2", kRowStock, 2, "沪A股指"},
      {"Shenzhen stock, mode 2", kRowSzStock, 2, "成份A指"},
      {"Shenzhen stock, mode 1", kRowSzStock, 1, "深证成指"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PanelFixture f;
    f.Select(c.row);
    SidePanelView v = f.View(c.mode);
    DrawSidePanel(v);
    EXPECT_TRUE(f.Shows(c.title));
    EXPECT_TRUE(f.Shows("09:30"));
  }
}

TEST(DrawSidePanel, NoScaleLabelStartsOnThePanelsBorder) {
  PanelFixture f;
  f.Select(kRowStock);
  SidePanelView v = f.View(1);
  DrawSidePanel(v);
  const double L = 7 * 7.0;
  int labels = 0;
  for (const CanvasOp& op : f.j.ops()) {
    if (op.kind != CanvasOpKind::Print || op.x1 >= L || op.text.empty()) continue;
    ++labels;
    EXPECT_GE(op.x1, 2) << op.text;  // the border is the line at x = 0
  }
  EXPECT_GT(labels, 0);
}

TEST(DrawSidePanel, AnIndexShowsItsTradesInEveryModeInTheIndexLayout) {
  for (std::uint8_t market : {16, 32}) {
    for (std::int16_t mode = 0; mode <= 4; ++mode) {
      SCOPED_TRACE(static_cast<int>(market) * 10 + mode);
      PanelFixture f;
      f.Select(kRowSH);
      f.m.CurMarket = market;
      f.Trades({Trade(1001, 1512340, 52345, 1)});
      SidePanelView v = f.View(mode);
      DrawSidePanel(v);
      EXPECT_EQ(f.Texts(), (std::vector<std::string>{" 1001  ", "1512.34", "↑", " 52345"}));
    }
  }
}

TEST(DrawSidePanel, TheTradesListOfAStock) {
  PanelFixture f;
  f.Select(kRowStock);  // previous close 10.000
  std::vector<store::TradeRec> t;
  for (int k = 0; k < 30; ++k) t.push_back(Trade(static_cast<std::int16_t>(930 + k), 10000, k, 1));
  t[29] = Trade(959, 10010, 7, 0);
  t[28] = Trade(958, 9990, 8, 2);
  f.Trades(t);
  SidePanelView v = f.View(0);
  DrawSidePanel(v);
  // 384 / 16 + 1 = 25 rows: positions 6..29, oldest at the top.
  EXPECT_EQ(f.rows, 25);
  const auto texts = f.Texts();
  // 24 lines of four prints make 96. The first line is position 30 - 24 = 6, whose time is 930 + 6
  // = 936.
  ASSERT_EQ(texts.size(), 24u * 4);
  EXPECT_EQ(texts[0], " 936   ");
  EXPECT_EQ(texts[1], "10.00");
  std::vector<CanvasOp> prints;
  for (const CanvasOp& op : f.j.ops())
    if (op.kind == CanvasOpKind::Print) prints.push_back(op);
  EXPECT_EQ(prints[1].color, QBColor(15));          // at the previous close
  // Counted from the end, the newest trade takes the last four prints, so its price is at size -
  // 3; the trade before it has its price four earlier, at size - 7.
  EXPECT_EQ(prints[prints.size() - 7].color, QBColor(10));  // below it
  EXPECT_EQ(prints[prints.size() - 6].text, "↓");  // side 2
  EXPECT_EQ(prints[prints.size() - 3].color, QBColor(12));  // above it
  EXPECT_EQ(prints[prints.size() - 2].text, "↓");  // side 0
  EXPECT_EQ(prints.back().text, "  7");
  EXPECT_EQ(prints[4].y1, 16.0);  // the second line
}

TEST(DrawSidePanel, NoTradesShowsTheBoxAlone) {
  PanelFixture f;
  f.Select(kRowStock);
  SidePanelView v = f.View(0);
  DrawSidePanel(v);
  EXPECT_TRUE(f.Texts().empty());
  ASSERT_EQ(f.j.ops().size(), 2u);
  EXPECT_EQ(f.j.ops()[1].kind, CanvasOpKind::Box);
}

TEST(DrawSidePanel, AMissingIndexRowDrawsNothingAndTheMarketIndexIsAnIndex) {
  PanelFixture f;
  f.Select(kRowStock);
  // With its code changed, row 6 is no longer the index that mode 2 wants. The panel does not fall
  // back on another index, and SideIdx -1 records that no row is shown.
  f.m.QuoteTable[6].Code = 77;  // no index 2 any more
  SidePanelView v = f.View(2);
  DrawSidePanel(v);
  EXPECT_TRUE(f.j.ops().empty());
  EXPECT_EQ(f.state.SideIdx, -1);
  // An unknown market in modes 1..3: nothing either.
  f.m.CurMarket = 5;
  SidePanelView w = f.View(1);
  DrawSidePanel(w);
  EXPECT_TRUE(f.j.ops().empty());
}

// The state keeps the row found, so five drawings cost one scan. After the swap the remembered row
// holds another index, which the row number alone would not reveal; its content has to be checked
// at each use.
TEST(DrawSidePanel, TheIndexRowsAreFoundOnce) {
  PanelFixture f;
  f.Select(kRowStock);
  for (int k = 0; k < 5; ++k) {
    SidePanelView v = f.View(1);
    DrawSidePanel(v);
  }
  EXPECT_EQ(f.state.IndexRows.Scans, 1);
  // A row that no longer holds its index is looked up again.
  std::swap(f.m.QuoteTable[kRowSH], f.m.QuoteTable[6]);
  SidePanelView v = f.View(1);
  DrawSidePanel(v);
  EXPECT_EQ(f.state.IndexRows.Scans, 2);
  EXPECT_EQ(f.state.SideIdx, 6);
}

std::vector<CanvasOp> Lines(const RecordingCanvas& c, VbColor color) {
  std::vector<CanvasOp> out;
  for (const CanvasOp& op : c.ops())
    if (op.kind == CanvasOpKind::Line && op.color == color) out.push_back(op);
  return out;
}

// Chart minute 0 has volume 1000, from store minute 1; minute 1 repeats it and adds nothing; the
// live minute 2 adds 2000, the largest bar. The day's range 9900..10200 fits the 3 percent pair,
// hence the top of 10300.
TEST(DrawSideMinuteChart, TheStocksOwnChartWithAverageLineAndXorLastMinute) {
  PanelFixture f;
  f.Select(kRowStock);
  store::QuoteRec& q = f.m.QuoteTable[kRowStock];
  q.Low = 9900;
  q.High = 10200;
  q.Last = 10100;
  q.Volume = 3000;
  q.Amount = 30150;
  f.m.LastMinuteTime = store::MinIdxToTime(2);
  store::StoreMinuteEntry(f.m.Minutes, q.Slot, 1, Rec(1, 10050, 1000, 10050));
  SidePanelView v = f.View(4);
  // A small chart drawn at the clock's minute, which the chart then holds.
  EXPECT_TRUE(DrawSidePanel(v));
  EXPECT_FLOAT_EQ(f.state.SideScaleTop, 10300);
  EXPECT_FLOAT_EQ(f.state.SideVolumeMax, 2000);  // minute 2: 3000 - 1000
  EXPECT_EQ(f.state.SideIdx, kRowStock);
  EXPECT_EQ(v.Security.Minute, 2);
  const std::vector<CanvasOp> price = Lines(f.j, QBColor(14));
  ASSERT_FALSE(price.empty());
  // A line drawn twice in xor mode restores what was under it, which suits a bar that still grows.
  // The canvas must be back in copy mode afterwards, or the next drawing would invert pixels.
  EXPECT_EQ(price.back().drawMode, DrawMode::Xor);  // minute 2's volume bar
  EXPECT_EQ(price.front().drawMode, DrawMode::Copy);
  EXPECT_EQ(f.j.DrawMode(), DrawMode::Copy);
  EXPECT_EQ(Lines(f.j, QBColor(15)).size(), 3u);  // the average line, minutes 0..2
  // An index's chart has no average line.
  PanelFixture g;
  g.Select(kRowStock);
  SidePanelView w = g.View(1);
  DrawSidePanel(w);
  EXPECT_TRUE(Lines(g.j, QBColor(15)).empty());
}

// At 09:30 the live minute is minute 0, so the price line starts and ends at the left margin, x =
// 49. Its volume of 500 is also the largest, which makes the bar fill the volume area from y = 384
// up to 19.6 + 0.6 x 364.4 = 238.24.
TEST(DrawSideMinuteChart, BeforeTheFirstMinuteASinglePointAndAFullBar) {
  PanelFixture f;
  f.Select(kRowStock);
  f.m.QuoteTable[kRowStock].Volume = 500;
  f.m.QuoteTable[kRowStock].Last = 10000;
  f.m.LastMinuteTime = 930;
  SidePanelView v = f.View(4);
  DrawSidePanel(v);
  const std::vector<CanvasOp> yellow = Lines(f.j, QBColor(14));
  ASSERT_EQ(yellow.size(), 2u);
  const double L = 7 * 7.0, T = 1.1 * 16 + 2, H = 384, B = T + 0.6 * (H - T);
  EXPECT_EQ(yellow[0].x1, L);
  EXPECT_EQ(yellow[0].x2, L);  // the price "line" has no length
  EXPECT_DOUBLE_EQ(yellow[1].y1, H);
  EXPECT_DOUBLE_EQ(yellow[1].y2, B);  // the bar reaches the top of the volume area
}

}  // namespace
}  // namespace side_panel_test
}  // namespace velmo::minute
