/*
 * Checks the quote panels at two levels: the cell lists worked out from a quote record, and the
 * drawing that places those cells on a recording canvas. The cell tests compare caption, text and
 * colour without any canvas, starting from a trading record or an empty one and changing single
 * fields. The drawing tests go through PanelFixture, which selects a row of a small market, builds
 * the view from it and reads back the recorded operations. Colours are small distinct numbers, so
 * a wrong choice shows up as a wrong number.
 */
#include "minute/quote_panel.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "minute/minute_test_fixture.h"
#include "platform/recording_canvas.h"
#include "store/market.h"

namespace velmo::minute {
namespace quote_panel_test {
namespace {

// Colours told apart by number.
constexpr VbColor kUp = 1, kDown = 2, kFlat = 3, kVolume = 4, kMark = 5;

// ScaleColor gets a number of its own as well, so a frame or rule colour used for a text would not
// match an expected one.
store::ColorTable Colors() {
  store::ColorTable c;
  c.UpColor = kUp;
  c.DownColor = kDown;
  c.FlatColor = kFlat;
  c.VolumeColor = kVolume;
  c.MarkColor = kMark;
  c.ScaleColor = 6;
  return c;
}

// The value must point at a string, since ExpectCells reads its first character. The colour beside
// an empty value is ignored, so it is written as 0.
struct Expected {
  const char* caption;
  const char* value;
  VbColor color;
};

// Compares by position, so the expected list has to follow the order in which the cells are added.
// The count is asserted first because the loop indexes Cells by the expected size.
void ExpectCells(const PanelCells& cells, const std::vector<Expected>& want) {
  ASSERT_EQ(cells.Count, static_cast<int>(want.size()));
  for (std::size_t i = 0; i < want.size(); ++i) {
    const PanelCell& c = cells.Cells[i];
    SCOPED_TRACE(want[i].caption);
    EXPECT_EQ(c.Caption, want[i].caption);
    EXPECT_EQ(c.Value, want[i].value);
    // PrintCell returns before using the colour when the value is empty, so only a visible value
    // has its colour checked.
    if (*want[i].value) {
      EXPECT_EQ(c.ValueColor, want[i].color);
    }
  }
}

using testing::TradingStock;

// The asks run from level 5 down to level 1 and the bids from level 1 up, so volumes 9 to 5 are
// followed by 10 to 50. They add up to 35 and 150, which gives the balance of 115. The total,
// outer and inner volumes are divided by 100 for display, and here 734 and 500 lots add up to the
// total of 1234.
TEST(StockQuoteCells, EveryRowOfATradingStock) {
  const store::QuoteRec q = TradingStock();
  ExpectCells(StockQuoteCells(q, q.AvgVolume5, 60, Colors()),
              {{"委比 ", "62.16%", kUp},  // (150 - 35) / 185
               {"委差 ", "115", kUp},     // lots, as the book holds them
               {"卖五", " 10.29 9 ", kUp},
               {"卖四", " 10.28 8 ", kUp},
               {"卖三", " 10.27 7 ", kUp},
               {"卖二", " 10.26 6 ", kUp},
               {"卖一", " 10.25 5 ", kUp},
               {"买一", " 10.24 10 ", kUp},
               {"买二", " 10.23 20 ", kUp},
               {"买三", " 10.22 30 ", kUp},
               {"买四", " 10.21 40 ", kUp},
               {"买五", " 10.20 50 ", kUp},
               {"最新", " 10.25", kUp},
               {"均价", " 10.250", kUp},
               {"涨跌", " 0.25", kUp},
               {"昨收", " 10.00", kFlat},
               {"幅度", " 2.5%", kUp},
               {"今开", " 10.10", kUp},
               {"总手 ", "1234", kVolume},
               {"最高", " 10.30", kUp},
               {"金额 ", "126", kVolume},
               {"最低", " 9.95", kDown},
               {"现手 ", "12", kVolume},
               {"量比 ", "0.82", kVolume},  // 123400 / 600000 x 240 / 60
               {"外盘 ", "734", kVolume},
               {"内盘 ", "500", kVolume}});
}

// A zero balance counts as up because the rule is bid - ask >= 0. The previous close, current
// volume and outer and inner volumes have no condition and print zeros, while the ratio is blank
// because its base is 0.
TEST(StockQuoteCells, NoPreviousCloseNoTradesAndAnEmptyBook) {
  store::QuoteRec q;
  q.MarketCode = 17;
  ExpectCells(StockQuoteCells(q, 0, 0, Colors()),
              {{"委比 ", "", 0},   {"委差 ", "0", kUp}, {"卖五", "", 0},    {"卖四", "", 0},      {"卖三", "", 0},
               {"卖二", "", 0},    {"卖一", "", 0},     {"买一", "", 0},    {"买二", "", 0},      {"买三", "", 0},
               {"买四", "", 0},    {"买五", "", 0},     {"最新", "", 0},    {"均价", "", 0},      {"涨跌", "", 0},
               {"昨收", " 0.00", kFlat}, {"幅度", "", 0}, {"今开", "", 0},  {"总手 ", "", 0},     {"最高", "", 0},
               {"金额 ", "", 0},   {"最低", "", 0},     {"现手 ", "0", kVolume}, {"量比 ", "", 0}, {"外盘 ", "0", kVolume},
               {"内盘 ", "0", kVolume}});
}

// Returns a reference into the list passed in. With a temporary list it is valid only until the
// end of the full expression, so callers read Value or ValueColor at once. The caption must match
// down to its trailing blank, because an absent one yields an empty cell whose Value also equals
// "".
const PanelCell& Cell(const PanelCells& cells, std::string_view caption) {
  for (const PanelCell& c : cells.View())
    if (c.Caption == caption) return c;
  // Static, so that the returned reference outlives the call.
  static const PanelCell none;
  return none;
}

// Before the day's first trade the last price is not received: neither it
// nor a change worked from it is shown (no 0.00, −10.00 and −100.0%); the
// previous close is.
TEST(StockQuoteCells, BeforeTheFirstTradeTheLastPriceIsBlankAndPositivePricesWithoutCloseAreUp) {
  store::QuoteRec q;
  q.PrevClose = 10000;
  const PanelCells before = StockQuoteCells(q, 0, 1, Colors());
  for (const char* caption : {"最新", "涨跌", "幅度", "均价", "今开", "最高", "最低"}) {
    SCOPED_TRACE(caption);
    EXPECT_EQ(Cell(before, caption).Value, "");
  }
  EXPECT_EQ(Cell(before, "昨收").Value, " 10.00");

  // With a previous close of 0 every positive price lies above the reference, so even the day's
  // low of 9950 is up. The change needs prev > 0 and stays blank.
  q = TradingStock();
  q.PrevClose = 0;
  const PanelCells noClose = StockQuoteCells(q, 0, 1, Colors());
  EXPECT_EQ(Cell(noClose, "最低").ValueColor, kUp);
  EXPECT_EQ(Cell(noClose, "涨跌").Value, "");
  EXPECT_EQ(Cell(noClose, "昨收").Value, " 0.00");
}

TEST(StockQuoteCells, TheAverageTakesTheColourOfTheLastPrice) {
  store::QuoteRec q = TradingStock();
  // 9900 is below the close of 10000, so the last price is down. The average shares its colour
  // instead of being compared with the close itself.
  q.Last = 9900;  // falling, with an average of 10.25 above the close
  EXPECT_EQ(Cell(StockQuoteCells(q, 0, 1, Colors()), "均价").ValueColor, kDown);
}

TEST(StockQuoteCells, TheAmountShowsWhenThereIsOneNotWhenOnlyAHighIsKnown) {
  store::QuoteRec q;
  q.PrevClose = 10000;
  q.High = 10100;
  EXPECT_EQ(Cell(StockQuoteCells(q, 0, 1, Colors()), "金额 ").Value, "");
  q.High = 0;
  // 25000 / 10000 is 2.5 and prints as "3", so the picture rounds this half upwards, unlike the
  // half-to-even rounding of the volume-ratio base.
  q.Amount = 25000.0f;
  EXPECT_EQ(Cell(StockQuoteCells(q, 0, 1, Colors()), "金额 ").Value, "3");
}

TEST(StockQuoteCells, NonFiniteFiguresLeaveTheirCaptionsAlone) {
  store::QuoteRec q = TradingStock();
  // NaN is stopped in two ways: the average reaches Fmt, which returns nothing for it, while the
  // amount already fails its amount > 0 test.
  q.Amount = std::numeric_limits<float>::quiet_NaN();
  const PanelCells cells = StockQuoteCells(q, 0, 1, Colors());
  EXPECT_EQ(Cell(cells, "均价").Value, "");
  EXPECT_EQ(Cell(cells, "金额 ").Value, "");
  // Infinity passes an above-zero test, so here the average depends on the finite check in Fmt.
  q.Amount = std::numeric_limits<float>::infinity();
  EXPECT_EQ(Cell(StockQuoteCells(q, 0, 1, Colors()), "均价").Value, "");
}

TEST(VolumeRatio, BaseAndMinutes) {
  store::QuoteRec q;
  q.AvgVolume5 = 1000;
  // Index 0 is unused, so 12 entries hold 11 bars with volumes 100 to 1100. A count of 50 is cut
  // to 11, and bars 6 to 10 (600 to 1000) average 800. The last bar counted is always left out of
  // the mean, which is why a count of 1 has nothing to average and falls back to the stored value.
  std::vector<store::BarRec> bars(12);
  for (int i = 1; i <= 11; ++i) bars[static_cast<std::size_t>(i)].Volume = i * 100;
  struct Case {
    const char* name;
    bool dayView;
    std::int32_t barCount;
    std::int32_t base;
  } cases[] = {
      {"week view: the stored average", false, 10, 1000},
      {"day view, 3 bars: bars 1 and 2", true, 3, 150},
      {"day view, 10 bars: bars 5 to 9", true, 10, 700},
      {"day view, 1 bar: the stored average", true, 1, 1000},
      {"day view, no bars", true, 0, 1000},
      {"a count beyond the bars held is cut to them", true, 50, 800},  // bars 6 to 10 of 11
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VolumeRatioBase(q, c.dayView, bars, c.barCount), c.base);
  }
  // The minutes are clamped to 1..240 before dividing: 0 becomes 1 and gives 1 x 240, and 300
  // becomes 240 and gives 1 x 1.
  EXPECT_EQ(VolumeRatioText(1000, 1000, 0), "240.00");   // before the first minute: one minute
  EXPECT_EQ(VolumeRatioText(1000, 1000, 300), "1.00");   // after the close: the whole day
  EXPECT_EQ(VolumeRatioText(1500, 1000, 120), "3.00");
  EXPECT_EQ(VolumeRatioText(1000, 0, 120), "");
  EXPECT_EQ(VolumeRatioText(1000, -5, 120), "");
}

// The two means together pin the rule down: 1.5 -> 2 rules out truncation, and 2.5 -> 2 rules out
// rounding halves up. With 3 bars only bars 1 and 2 enter the mean.
TEST(VolumeRatio, HalfwayMeansRoundToEven) {
  std::vector<store::BarRec> bars(4);
  bars[1].Volume = 1;
  bars[2].Volume = 2;  // mean 1.5 -> 2
  EXPECT_EQ(VolumeRatioBase(store::QuoteRec{}, true, bars, 3), 2);
  bars[2].Volume = 4;  // mean 2.5 -> 2
  EXPECT_EQ(VolumeRatioBase(store::QuoteRec{}, true, bars, 3), 2);
}

// An index record reuses stock fields: InnerVol holds the bid total, OuterVol the ask total,
// Strength the rising count, AskVol[1] the falling and AskVol[2] the unchanged count. Prices are
// in thousandths, so 1512345 reads as 1512.345.
store::QuoteRec TradingIndex() {
  store::QuoteRec q;
  q.MarketCode = 16;
  q.PrevClose = 1500000;
  q.Open = 1501000;
  q.High = 1515000;
  q.Low = 1499000;
  q.Last = 1512345;
  q.Amount = 12345678.0f;
  q.Volume = 987654;
  q.InnerVol = 40000;
  q.OuterVol = 60000;
  q.Strength = 300;
  q.AskVol[1] = 200;
  q.AskVol[2] = 50;
  return q;
}

// The change is 12345 / 1500000, or 0.82%, and the balance is (40000 - 60000) / 100000, or -20%.
// Amount and volume print as held, without the division the stock panel applies.
TEST(IndexQuoteCells, EveryRowOfATradingIndex) {
  ExpectCells(IndexQuoteCells(TradingIndex(), Colors()), {{" 最新指数   ", "1512.345", kUp},
                                                          {" 指数涨跌   ", "12.345", kUp},
                                                          {" 涨跌幅度   ", "0.82%", kUp},
                                                          {" 成交总额   ", "12345678", kMark},
                                                          {" 成交总手   ", "987654", kMark},
                                                          {" 委买总手   ", " 40000", kMark},
                                                          {" 委卖总手   ", " 60000", kMark},
                                                          {" 委        比    ", "-20.00%", kMark},
                                                          {" 开盘指数   ", "1501.00", kUp},
                                                          {" 最高指数   ", "1515.00", kUp},
                                                          {" 最低指数   ", "1499.00", kDown},
                                                          {" 上涨家数   ", "300", kUp},
                                                          {" 下跌家数   ", "200", kDown},
                                                          {" 平盘家数   ", "50", kFlat}});
}

// The index change asks only for a received last price, whereas the stock panel also needs a
// previous close. The percentage would divide by that close, so it does need one.
TEST(IndexQuoteCells, BeforeTheFirstBreadthUpdateAndWithoutAPreviousClose) {
  store::QuoteRec q;
  q.MarketCode = 16;
  q.Last = 1512345;
  const PanelCells cells = IndexQuoteCells(q, Colors());
  EXPECT_EQ(Cell(cells, " 指数涨跌   ").Value, "1512.345");  // the whole value is the change
  EXPECT_EQ(Cell(cells, " 指数涨跌   ").ValueColor, kUp);
  EXPECT_EQ(Cell(cells, " 涨跌幅度   ").Value, "");
  EXPECT_EQ(Cell(cells, " 委        比    ").Value, "");
  EXPECT_EQ(Cell(cells, " 上涨家数   ").Value, "0");
  EXPECT_EQ(Cell(cells, " 平盘家数   ").Value, "0");
  EXPECT_EQ(Cell(cells, " 开盘指数   ").Value, "") << "an open not received";
  // The picture for the totals has only optional digit places, so a zero shows no digit. Blanks
  // may remain, which is why the test looks for digits and not for an empty string.
  const std::string bid = Cell(cells, " 委买总手   ").Value;
  EXPECT_EQ(bid.find_first_of("0123456789"), std::string::npos) << bid;
}

// Before the index's first record of the day its prices are not received:
// the value, its change and the day's prices stay blank (no .00, −1500.00
// and −100.00%).
TEST(IndexQuoteCells, BeforeTheFirstRecordThePricesAndTheChangeAreBlank) {
  // Last stays at its default, which counts as not received. The breadth counts carry no such
  // condition and still print 0.
  store::QuoteRec q;
  q.MarketCode = 16;
  q.PrevClose = 1500000;
  const PanelCells cells = IndexQuoteCells(q, Colors());
  for (const char* caption :
       {" 最新指数   ", " 指数涨跌   ", " 涨跌幅度   ", " 开盘指数   ", " 最高指数   ", " 最低指数   "}) {
    SCOPED_TRACE(caption);
    EXPECT_EQ(Cell(cells, caption).Value, "");
  }
  EXPECT_EQ(Cell(cells, " 上涨家数   ").Value, "0");
}

TEST(SetUpDownColor, ComparesWithTheReference) {
  RecordingCanvas c;
  const store::ColorTable colors = Colors();
  SetUpDownColor(c, 11, 10, colors);
  EXPECT_EQ(c.ForeColor(), kUp);
  SetUpDownColor(c, 10, 10, colors);
  EXPECT_EQ(c.ForeColor(), kFlat);
  SetUpDownColor(c, 9, 10, colors);
  EXPECT_EQ(c.ForeColor(), kDown);
  // Only the pen colour may change; a recorded operation would mean something had been drawn.
  EXPECT_TRUE(c.ops().empty());
}

// A market with an index in row 1 and a stock in row 2, and two canvases standing in for the panel
// box and the price pane. Select a row before calling View, because the view is built from the
// market's current selection.
struct PanelFixture {
  store::Market m;
  store::ColorTable colors = Colors();
  RecordingCanvas d{180, 420};
  RecordingCanvas k{600, 400};
  PanelFixture() {
    m.QuoteTable.Create(4);
    m.QuoteCount = 2;
    m.QuoteTable[1] = TradingIndex();
    m.QuoteTable[2] = TradingStock();
    store::SetQuoteName(m.QuoteTable[2], "浦发银行");
  }
  // Kept as a member because QuotePanelView holds a reference to it, which a local in View would
  // leave dangling. Each call of View overwrites it, so an earlier view then sees the new
  // security.
  MinuteSecurity security;
  // The panel of the market's current security with the chart's bars.
  QuotePanelView View(bool dayView, bool wide = false) {
    security = CurrentMinuteSecurity(m);
    // The values follow the field order of QuotePanelView. Screen class 2 selects the row factor
    // 1.2 that the pitch test relies on.
    return QuotePanelView{security, colors, "System", 12, 2, dayView, wide, &d, &k,
                          m.Kline.Bars, m.Kline.BarCount, m.ElapsedMinutes};
  }
  // The market is passed separately from the row's own MarketCode, so a test can show the same row
  // under another market.
  void Select(int row, std::uint8_t market) {
    m.CurIdx = row;
    m.CurMarket = market;
    m.CurCode = store::CodeText(m.QuoteTable[row].Code);
  }
  // A caption and its value are two Print calls and therefore two entries, so tests look for each
  // on its own.
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const CanvasOp& op : d.ops())
      if (op.kind == CanvasOpKind::Print) out.push_back(op.text);
    return out;
  }
};

bool Has(const std::vector<std::string>& texts, std::string_view t) {
  return std::find(texts.begin(), texts.end(), t) != texts.end();
}

TEST(DrawQuotePanel, AnIndexMarketGetsTheIndexPanel) {
  // Both passes use row 1, whose record says 16. The panel is chosen by the security's market
  // alone, so 32 has to lead to the index panel too.
  for (std::uint8_t market : {16, 32}) {
    PanelFixture f;
    f.Select(1, market);
    DrawQuotePanel(f.View(false));
    SCOPED_TRACE(static_cast<int>(market));
    EXPECT_TRUE(Has(f.Texts(), " 最新指数   "));
    EXPECT_FALSE(Has(f.Texts(), "委比 "));
  }
}

TEST(DrawQuotePanel, PaintingWritesNoSharedValue) {
  PanelFixture f;
  f.Select(2, 17);
  // The ratio treats 0 elapsed minutes as 1 in a local value, and the market's own count must
  // still be 0 after the drawing.
  f.m.ElapsedMinutes = 0;
  std::vector<store::BarRec> bars(4);
  bars[1].Volume = 300;
  bars[2].Volume = 500;
  f.m.Kline.Bars = bars;
  f.m.Kline.BarCount = 3;
  const store::QuoteRec before = f.m.QuoteTable[2];
  DrawQuotePanel(f.View(true));
  EXPECT_EQ(f.m.ElapsedMinutes, 0);
  EXPECT_EQ(f.m.QuoteTable[2], before);
  // The ratio of the day view used the bars' mean of 400: 123400 / 400 x 240.
  EXPECT_TRUE(Has(f.Texts(), "74040.00"));
}

TEST(DrawQuotePanel, RowsStandOnTheTablePitch) {
  PanelFixture f;
  f.Select(2, 17);
  DrawQuotePanel(f.View(false));
  // Fixed metrics: "金" 16 high, so L = P = 16 x 1.2.
  const double P = 16 * 1.2, L = P;
  const std::vector<CanvasOp>& ops = f.d.ops();
  // Finds where a text was first printed. The fallback (-1, -1) equals none of the expected
  // places, so a missing text fails the comparison.
  const auto at = [&](std::string_view text) {
    for (const CanvasOp& op : ops)
      if (op.kind == CanvasOpKind::Print && op.text == text) return std::pair{op.x1, op.y1};
    return std::pair{-1.0, -1.0};
  };
  // Positions are compared exactly, so the formulas keep the painter's form. With P = 19.2, row 1
  // stands at 38.4, row 2 at 60.6 with its extra 3, and row 18 at 366.8. The right column starts
  // at 90 in a box 180 wide.
  EXPECT_EQ(at("委比 "), std::pair(2.0, P + L));
  EXPECT_EQ(at("卖五"), std::pair(2.0, 2 * P + L + 3));
  EXPECT_EQ(at("均价"), std::pair((180.0 - 4) / 2 + 2, 12 * P + L + 2));
  EXPECT_EQ(at("外盘 "), std::pair(2.0, 18 * P + L + 2));
  EXPECT_EQ(at("浦发银行"), std::pair(2.0, 2.0));
}

TEST(DrawQuotePanel, WideViewPutsTheNameOnThePricePane) {
  PanelFixture f;
  f.Select(2, 17);
  DrawQuotePanel(f.View(false, true));
  ASSERT_FALSE(f.k.ops().empty());
  EXPECT_EQ(f.k.ops().back().text, "浦发银行");
  // Room for five characters of width 14 is kept at the right edge, so the name starts at 530.
  EXPECT_EQ(f.k.ops().back().x1, 600 - 5 * 14);
}

TEST(DrawQuotePanel, NoRowNoBoxNoDrawing) {
  PanelFixture f;
  f.Select(2, 17);
  // Row 9 lies outside the table created with 4, so the security has no row and the painter
  // returns before clearing the box.
  f.m.CurIdx = 9;
  DrawQuotePanel(f.View(false));
  EXPECT_TRUE(f.d.ops().empty());
  f.m.CurIdx = 2;
  // The row is valid again here, so the missing box alone has to stop the drawing.
  QuotePanelView v = f.View(false);
  v.picD = nullptr;
  DrawQuotePanel(v);  // no crash
}

}  // namespace
}  // namespace quote_panel_test
}  // namespace velmo::minute
