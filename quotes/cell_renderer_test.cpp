/*
 * Checks what table cells print, in which colour, and how they land on the canvas. Most tests
 * start from ColouredMarket and Traded, change a few inputs, call RenderField and compare the
 * resulting Cell. The paging tests go through Onedsphq instead, which first turns page row and
 * slot into a list position and a field code, so they need ShownList, ShownCount and ColumnField
 * set up beforehand. Width and drawing tests use a RecordingCanvas, whose fixed character widths
 * make the expected pen positions exact. Each test builds its own market and view, because
 * rendering a volume ratio can change ElapsedMinutes.
 */
#include "quotes/cell_renderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/recording_canvas.h"
#include "quotes/column_catalogue.h"
#include "quotes/display_list.h"
#include "quotes/quotes_test_fixture.h"

namespace velmo::quotes {
namespace cell_renderer_test {
namespace {

using store::QuoteRec;
using testing_support::Security;
using testing_support::SmallMarket;

// The five colours differ from one another, so an expected colour identifies one ColorTable
// member.
constexpr VbColor kUp = 0x0000FF;     // distinct from the defaults, so a mix-up shows
constexpr VbColor kDown = 0x00FF00;
constexpr VbColor kFlat = 0xFFFFFF;
constexpr VbColor kTitle = 0xFFFF00;
constexpr VbColor kVolume = 0x008080;

// An empty market with known colours. ElapsedMinutes is 120, half of the 240 minute limit, so a
// volume ratio comes out as twice the plain quotient: 1000000 / 500000 gives 4.00 in field 28.
store::Market ColouredMarket() {
  store::Market m;
  // Room for the quote rows; the drawing test later fills row 1 directly.
  m.QuoteTable.Create(5);
  auto& c = m.Settings.ColorTable;
  c.UpColor = kUp;
  c.DownColor = kDown;
  c.FlatColor = kFlat;
  c.TitleColor = kTitle;
  c.VolumeColor = kVolume;
  m.ElapsedMinutes = 120;
  return m;
}

// A Shanghai A share: previous close 10.000, last 10.500 after an up trade.
QuoteRec Traded() {
  // Prices are thousandths, so 10500 is 10.500. Volumes, amount, earnings and tick count are not
  // set here, and the table relies on them being zero for its empty cells.
  QuoteRec r = Security(600000, store::MarketCode::kShA, "浦发银行");
  r.Open = 10000;
  r.High = 10600;
  r.Low = 9800;
  r.Last = 10500;
  r.LastDir = 1;
  return r;
}

// One line of the field table. The setup callback edits the record, market or view just before
// rendering; color counts only when drawn is true.
struct CellCase {
  const char* name;
  std::function<void(QuoteRec&, store::Market&, ViewState&)> setup;
  int field;
  bool drawn;
  const char* text;
  VbColor color;
};

// Renders one field per line at list position 7. Drawn and text are compared separately, since a
// cell can be drawn and still have an empty text, as field 23 is for 40 shares, while field 22
// prints "0" for the same volume.
TEST(CellRenderer, FieldTable) {
  // Worked numbers behind the expected texts: the range is (10600 - 9800) / 9800 = 8.16%, so the
  // low is the divisor. Turnover is 1000000 / (1000 * 10000) = 10.00%, as FloatShares counts ten
  // thousands, and the float value is 1000 * 10.5 = 10500.0. P/E is 5000 / -50 = -100.00. Amount
  // per tick is 2000000 / 10 = 200000, divided by 20000 for Shenzhen and by 10000 for Shanghai.
  // Price to book is 10.50 / 2.50 = 4.200, from net assets of 250.
  const CellCase cases[] = {
      // Name: up to the first NUL, all eight bytes otherwise.
      {"name of four characters", [](auto&, auto&, auto&) {}, 0, true, "浦发银行", kTitle},
      {"name cut at NUL",
       [](QuoteRec& r, auto&, auto&) { r.Name = {'\xC6', '\xBD', '\xB0', '\xB2', 0, 0, 'x', 'y'}; }, 0, true,
       "平安", kTitle},
      // A rise from 10.00 to 10.50.
      {"last price up", [](auto&, auto&, auto&) {}, 3, true, "10.50", kUp},
      {"change percent up", [](auto&, auto&, auto&) {}, 4, true, "5.00%", kUp},
      {"change up", [](auto&, auto&, auto&) {}, 25, true, "0.50", kUp},
      {"previous close", [](auto&, auto&, auto&) {}, 1, true, "10.00", kTitle},
      {"open at the close is flat", [](auto&, auto&, auto&) {}, 2, true, "10.00", kFlat},
      {"low below the close", [](auto&, auto&, auto&) {}, 7, true, "9.80", kDown},
      {"range percent in the last price's colour", [](auto&, auto&, auto&) {}, 36, true, "8.16%", kUp},
      // Three decimals where the price has them.
      {"price of 9.995 in field 1", [](QuoteRec& r, auto&, auto&) { r.PrevClose = 9995; }, 1, true, "9.995", kTitle},
      {"price of 9.995 in field 2", [](QuoteRec& r, auto&, auto&) { r.Open = 9995; }, 2, true, "9.995", kDown},
      {"price of 9.995 in field 3", [](QuoteRec& r, auto&, auto&) { r.Last = 9995; }, 3, true, "9.995", kDown},
      {"price of 9.995 in field 6", [](QuoteRec& r, auto&, auto&) { r.High = 9995; }, 6, true, "9.995", kDown},
      {"bid 1 of 9.995", [](QuoteRec& r, auto&, auto&) { r.BidPrice[0] = 9995; }, 8, true, "9.995", kDown},
      {"ask 1 of 9.995", [](QuoteRec& r, auto&, auto&) { r.AskPrice[0] = 9995; }, 10, true, "9.995", kDown},
      {"bid 2", [](QuoteRec& r, auto&, auto&) { r.BidPrice[1] = 10010; }, 14, true, "10.01", kUp},
      {"ask 2", [](QuoteRec& r, auto&, auto&) { r.AskPrice[1] = 10000; }, 16, true, "10.00", kFlat},
      {"bid 3", [](QuoteRec& r, auto&, auto&) { r.BidPrice[2] = 9995; }, 18, true, "9.995", kDown},
      {"ask 3", [](QuoteRec& r, auto&, auto&) { r.AskPrice[2] = 10025; }, 20, true, "10.025", kUp},
      {"empty bid price", [](auto&, auto&, auto&) {}, 8, false, "", 0},
      // Nothing traded yet.
      {"no trade: last", [](QuoteRec& r, auto&, auto&) { r.Last = 0; }, 3, false, "", 0},
      {"no trade: change percent", [](QuoteRec& r, auto&, auto&) { r.Last = 0; }, 4, false, "", 0},
      {"no trade: current volume", [](QuoteRec& r, auto&, auto&) { r.Last = 0; r.CurVol = 5; }, 5, false, "", 0},
      {"no trade: change", [](QuoteRec& r, auto&, auto&) { r.Last = 0; }, 25, false, "", 0},
      {"no trade: range", [](QuoteRec& r, auto&, auto&) { r.Last = 0; }, 36, false, "", 0},
      // What is worked from the last price is not received either: no value
      // of a price of 0.
      {"no trade: float value", [](QuoteRec& r, auto&, auto&) { r.Last = 0; r.FloatShares = 500; }, 39, false, "", 0},
      {"no trade: P/E", [](QuoteRec& r, auto&, auto&) { r.Last = 0; r.Eps = 50; }, 29, false, "", 0},
      {"no trade: price to book", [](QuoteRec& r, auto&, auto&) { r.Last = 0; }, 42, false, "", 0},
      // An index that has not traded today: its last repeats the previous
      // close, with no change and no arrow; traded, the same figures move.
      {"index not traded: last", [](QuoteRec& r, auto&, auto&) { r.MarketCode = store::MarketCode::kIndex; r.Last = 10000; },
       3, true, "10.00", kFlat},
      {"index not traded: change percent",
       [](QuoteRec& r, auto&, auto&) { r.MarketCode = store::MarketCode::kIndex; r.Last = 10000; }, 4, false, "", 0},
      {"index not traded: change",
       [](QuoteRec& r, auto&, auto&) { r.MarketCode = store::MarketCode::kIndex; r.Last = 10000; }, 25, false, "", 0},
      {"index traded: change percent",
       [](QuoteRec& r, auto&, auto&) { r.MarketCode = store::MarketCode::kIndex; r.Volume = 300; }, 4, true, "5.00%", kUp},
      {"index traded: change",
       [](QuoteRec& r, auto&, auto&) { r.MarketCode = store::MarketCode::kIndex; r.Volume = 300; }, 25, true, "0.50", kUp},
      {"zero previous close", [](QuoteRec& r, auto&, auto&) { r.PrevClose = 0; r.Last = 0; }, 1, true, "0.00", kTitle},
      {"current volume", [](QuoteRec& r, auto&, auto&) { r.CurVol = 12; }, 5, true, "12", kUp},
      // Volumes.
      {"bid volume 1", [](QuoteRec& r, auto&, auto&) { r.BidVol[0] = 35; }, 9, true, "35", kVolume},
      {"empty ask volume 3", [](auto&, auto&, auto&) {}, 21, false, "", 0},
      {"day volume in lots, half away from zero", [](QuoteRec& r, auto&, auto&) { r.Volume = 150; }, 12, true, "2", kVolume},
      {"no day volume", [](auto&, auto&, auto&) {}, 12, false, "", 0},
      {"amount undivided", [](QuoteRec& r, auto&, auto&) { r.Amount = 12345678.0f; }, 13, true, "12345678", kVolume},
      {"no amount", [](auto&, auto&, auto&) {}, 13, false, "", 0},
      {"inner 40 shares", [](QuoteRec& r, auto&, auto&) { r.InnerVol = 40; }, 22, true, "0", kVolume},
      {"outer 40 shares prints nothing", [](QuoteRec& r, auto&, auto&) { r.OuterVol = 40; }, 23, true, "", kVolume},
      {"outer 50 shares", [](QuoteRec& r, auto&, auto&) { r.OuterVol = 50; }, 23, true, "1", kVolume},
      {"outer minus inner", [](QuoteRec& r, auto&, auto&) { r.InnerVol = 40; r.OuterVol = 40; }, 31, true, "0", kVolume},
      {"outer minus inner negative", [](QuoteRec& r, auto&, auto&) { r.InnerVol = 500; r.OuterVol = 200; }, 31, true, "-300", kVolume},
      {"code", [](QuoteRec& r, auto&, auto&) { r.Code = 1; }, 24, true, "000001", kTitle},
      {"turnover", [](QuoteRec& r, auto&, auto&) { r.Volume = 1000000; r.FloatShares = 1000; }, 26, true, "10.00%", kUp},
      {"turnover without float shares", [](QuoteRec& r, auto&, auto&) { r.Volume = 1000000; }, 26, false, "", 0},
      // Volume ratios at 120 minutes.
      {"yesterday's volume ratio", [](QuoteRec& r, auto&, auto&) { r.Volume = 1000000; r.YestVolume = 2000000; }, 27, true, "1.00", kFlat},
      {"5-day volume ratio", [](QuoteRec& r, auto&, auto&) { r.Volume = 1000000; r.AvgVolume5 = 500000; }, 28, true, "4.00", kVolume},
      {"no yesterday's volume", [](QuoteRec& r, auto&, auto&) { r.Volume = 1000000; }, 27, false, "", 0},
      {"no 5-day volume", [](QuoteRec& r, auto&, auto&) { r.Volume = 1000000; }, 28, false, "", 0},
      // P/E and earnings.
      {"negative earnings: P/E", [](QuoteRec& r, auto&, auto&) { r.Last = 5000; r.Eps = -50; }, 29, true, "-100.00", kVolume},
      {"negative earnings: dividend field", [](QuoteRec& r, auto&, auto&) { r.Eps = -50; }, 40, true, "-0.050", kVolume},
      {"no earnings: P/E empty", [](auto&, auto&, auto&) {}, 29, false, "", 0},
      {"strength", [](QuoteRec& r, auto&, auto&) { r.Strength = -7; }, 30, true, "-7", kVolume},
      // Amount per tick by market.
      {"amount per tick, Shenzhen",
       [](QuoteRec& r, auto&, auto&) { r.MarketCode = store::MarketCode::kSzA; r.Amount = 2000000.0f; r.TickCount = 10; },
       32, true, "10.00", kVolume},
      {"amount per tick, Shanghai", [](QuoteRec& r, auto&, auto&) { r.Amount = 2000000.0f; r.TickCount = 10; }, 32, true, "20.00", kVolume},
      {"amount per tick, no ticks", [](QuoteRec& r, auto&, auto&) { r.Amount = 2000000.0f; }, 32, false, "", 0},
      {"tick heat", [](QuoteRec& r, auto&, auto&) { r.TickCount = 30; }, 33, true, "1.50", kVolume},
      {"hot track",
       [](QuoteRec& r, auto&, auto&) { r.Volume = 1000000; r.TickCount = 100; r.FloatShares = 1000; }, 34, true, "90.91", kVolume},
      {"hot track without float shares", [](QuoteRec& r, auto&, auto&) { r.TickCount = 100; }, 34, false, "", 0},
      {"position", [](auto&, auto&, auto&) {}, 35, true, "7", kVolume},
      // Field 37 shows the row's key.
      {"minute key up", [](auto&, auto&, ViewState& v) { v.RowKeys[7] = 0.0123f; }, 37, true, "1.23%", kUp},
      {"minute key zero", [](auto&, auto&, auto&) {}, 37, true, "0.00%", kUp},
      {"minute key down", [](auto&, auto&, ViewState& v) { v.RowKeys[7] = -0.05f; }, 37, true, "-5.00%", kDown},
      {"minute key half of the last place", [](auto&, auto&, ViewState& v) { v.RowKeys[7] = 0.00125f; }, 37, true, "0.13%", kUp},
      {"minute key beyond the keys", [](auto&, auto&, ViewState& v) { v.RowKeys.resize(7); }, 37, false, "", 0},
      {"float shares", [](QuoteRec& r, auto&, auto&) { r.FloatShares = 1000; }, 38, true, "1000", kVolume},
      {"float value", [](QuoteRec& r, auto&, auto&) { r.FloatShares = 1000; }, 39, true, "10500.0", kVolume},
      // Finance look-ups: two entries of the code, net assets 0 then 250.
      {"net assets from the first entry", [](auto&, auto&, auto&) {}, 41, true, "0.000", kVolume},
      {"price to book from the first entry with net assets", [](auto&, auto&, auto&) {}, 42, true, "4.200", kVolume},
      {"total shares from the first entry", [](auto&, auto&, auto&) {}, 43, true, "3000", kVolume},
      {"negative net assets print a negative ratio",
       [](auto&, store::Market& m, auto&) { m.FinanceTable[3].Nav = -250; }, 42, true, "-4.200", kVolume},
      {"finance matched on market too",
       [](QuoteRec& r, auto&, auto&) { r.MarketCode = store::MarketCode::kSzA; }, 41, false, "", 0},
      {"finance beyond FinanceCount not read", [](auto&, store::Market& m, auto&) { m.FinanceCount = 1; }, 43, false, "", 0},
      {"finance count beyond the table", [](auto&, store::Market& m, auto&) { m.FinanceCount = 900; }, 43, true, "3000", kVolume},
      // Codes outside the catalogue.
      {"field 44", [](auto&, auto&, auto&) {}, 44, false, "", 0},
      {"field -1", [](auto&, auto&, auto&) {}, -1, false, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " (field " << c.field << ")");
    // Built anew for each line, so that one setup's edits and a clamped ElapsedMinutes cannot
    // reach the next line.
    store::Market m = ColouredMarket();
    // Finance entries count from 1, so four elements hold entries 1 to 3 and element 0 stays
    // unused.
    m.FinanceTable.resize(4);
    // Comes before the matching entries on purpose: a look-up by code alone would print 1 as total
    // shares, and 999 would stand in for the net assets.
    m.FinanceTable[1] = {600000, store::MarketCode::kSzB, 0, 1, 0, 999};  // same code, other market
    // The first real match. Fields 41 and 43 take it even though its net assets are 0, hence
    // "0.000" and "3000".
    m.FinanceTable[2] = {600000, store::MarketCode::kShA, 0, 3000, 0, 0};
    // Field 42 needs a divisor other than zero, so it passes over entry 2 and uses the 250 here.
    // The 4000 would show up in field 43 if the look-up took the last match.
    m.FinanceTable[3] = {600000, store::MarketCode::kShA, 0, 4000, 0, 250};
    // Bounds the look-up. A count of 1 leaves only the entry of the other market, so field 43 is
    // empty; a count of 900 must still stop at the end of the table.
    m.FinanceCount = 3;
    ViewState v;
    // Eight keys cover positions 0 to 7. Position 7 is therefore the last one with a key, and the
    // setup that resizes to 7 removes exactly that one.
    v.RowKeys.assign(8, 0.0f);
    QuoteRec r = Traded();
    // Runs after the defaults are in place, so a setup can override any of them, including the
    // finance entries and the key.
    c.setup(r, m, v);
    const Cell cell = RenderField(m, v, r, c.field, 7);
    EXPECT_EQ(cell.Drawn, c.drawn);
    EXPECT_EQ(cell.Text, c.text);
    // An empty cell has no colour to check; the 0 in those lines is a filler.
    if (c.drawn) {
      EXPECT_EQ(cell.Color, c.color);
    }
    // The arrow belongs to the last price alone. Its own cases are in the next test.
    if (c.field != Field::kLast) {
      EXPECT_EQ(cell.Arrow, "");
    }
  }
}

// For shares, direction 1 gives the up arrow, and both 2 and 0 give the down arrow. An index row
// gets an arrow only once it has day volume: 300 shows it, 0 suppresses it whatever the direction
// is.
TEST(CellRenderer, ArrowFollowsTheLastTradeDirection) {
  struct Case {
    std::uint8_t dir;
    const char* arrow;
    int palette;
    std::int32_t indexVolume = -1;  // -1: a share; else an index row of that day volume
  } cases[] = {{1, "↑", 12}, {2, "↓", 15}, {0, "↓", 15}, {1, "↑", 12, 300}, {1, "", 0, 0}, {2, "", 0, 0}};
  for (const auto& c : cases) {
    // The cast makes the trace print a number; a std::uint8_t would be streamed as a character.
    SCOPED_TRACE(static_cast<int>(c.dir));
    store::Market m = ColouredMarket();
    ViewState v;
    SCOPED_TRACE(c.indexVolume);
    QuoteRec r = Traded();
    r.LastDir = c.dir;
    // The default of -1 keeps the Shanghai share. Zero has to pass this test, because an index
    // without volume is one of the cases.
    if (c.indexVolume >= 0) {
      r.MarketCode = store::MarketCode::kIndex;
      r.Volume = c.indexVolume;
    }
    const Cell cell = RenderField(m, v, r, Field::kLast, 1);
    EXPECT_EQ(cell.Text, "10.50");
    EXPECT_EQ(cell.Arrow, c.arrow);
    // Without an arrow there is no colour to compare, and the palette value in the case is a
    // filler.
    if (*c.arrow) {
      EXPECT_EQ(cell.ArrowColor, QBColor(c.palette));
    }
  }
}

// With equal volumes the ratio reduces to 240 / minutes. Minutes of 0 or -5 are raised to 1 and
// give 240.00, 300 is cut to 240 and gives 1.00, and 60 is in range and gives 4.00.
TEST(CellRenderer, VolumeRatiosClampElapsedMinutes) {
  struct Case {
    int field, before, after;
    const char* text;
  } cases[] = {
      {27, 0, 1, "240.00"}, {28, 0, 1, "240.00"}, {27, -5, 1, "240.00"},
      {27, 300, 240, "1.00"}, {28, 300, 240, "1.00"}, {27, 60, 60, "4.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "field " << c.field << " minutes " << c.before);
    store::Market m = ColouredMarket();
    m.ElapsedMinutes = c.before;
    ViewState v;
    QuoteRec r = Traded();
    // Today's, yesterday's and the 5-day volume are the same, so fields 27 and 28 must print the
    // same text for the same minutes.
    r.Volume = r.YestVolume = r.AvgVolume5 = 1000000;
    EXPECT_EQ(RenderField(m, v, r, c.field, 1).Text, c.text);
    // The clamp has to be visible in the market itself, not just in the printed number.
    EXPECT_EQ(m.ElapsedMinutes, c.after);
  }
  // An empty ratio cell computes nothing and leaves the minutes alone.
  store::Market m = ColouredMarket();
  m.ElapsedMinutes = 0;
  ViewState v;
  // Traded has no volume for yesterday, so the empty test ends the work before the clamp is
  // reached.
  EXPECT_FALSE(RenderField(m, v, Traded(), 27, 1).Drawn);
  EXPECT_EQ(m.ElapsedMinutes, 0);
}

// Covers the ways a cell can lack a source: a row outside the list, a slot out of range, a field
// code out of range, and a list entry without a quote row.
TEST(CellRenderer, RowsBeyondTheListAndBadSlotsStayEmpty) {
  SmallMarket sm;
  ViewState v;
  v.VisibleRows = 10;
  chghqdisplx(v, sm.m, store::MarketCode::kShA, QuoteViewHooks{});
  // The rows used below are chosen for a list of exactly three, so the test stops here if the list
  // has another length.
  ASSERT_EQ(v.ShownCount, 3);
  // 44 is the first code above the valid range; -3 lies below it.
  sm.m.Settings.ColumnField[1] = 44;
  sm.m.Settings.ColumnField[2] = -3;
  // With ShownTop at 0, row 4 means position 4, one past the list, and row 0 means position 0, one
  // before it. Both must be empty in every slot, whatever field the slot holds.
  for (int slot = 0; slot < kColumnSlots; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_FALSE(Onedsphq(sm.m, v, 4, slot).Drawn);
    EXPECT_FALSE(Onedsphq(sm.m, v, 0, slot).Drawn);
  }
  // Row 1 is a valid row, so these four cells can be empty only because of their field code or
  // slot number.
  EXPECT_FALSE(Onedsphq(sm.m, v, 1, 1).Drawn);
  EXPECT_FALSE(Onedsphq(sm.m, v, 1, 2).Drawn);
  EXPECT_FALSE(Onedsphq(sm.m, v, 1, -1).Drawn);
  EXPECT_FALSE(Onedsphq(sm.m, v, 1, kColumnSlots).Drawn);
  // Row 3 of the page shows position 3; the code column prints its code.
  sm.m.Settings.ColumnField[3] = Field::kCode;
  EXPECT_EQ(Onedsphq(sm.m, v, 3, 3).Text, "600002");
  // Scrolled down by one, row 2 shows position 1 + 2 = 3, the same security as before, while row 3
  // would be position 4 and stays empty.
  v.ShownTop = 1;
  EXPECT_EQ(Onedsphq(sm.m, v, 2, 3).Text, "600002");
  EXPECT_FALSE(Onedsphq(sm.m, v, 3, 3).Drawn);
  // A list entry naming no row of the table shows nothing.
  v.ShownTop = 0;
  v.ShownList[1] = 999;
  EXPECT_FALSE(Onedsphq(sm.m, v, 1, 3).Drawn);
}

// Follows one cell from the list to the canvas and checks the recorded operations, the pen and the
// font state left behind.
TEST(CellRenderer, DrawsTextThenArrowAtThePen) {
  store::Market m = ColouredMarket();
  m.QuoteTable[1] = Traded();
  // Direction 0 selects the down arrow in palette 15, so the arrow's colour differs from the
  // price's and the two prints can be told apart.
  m.QuoteTable[1].LastDir = 0;
  m.QuoteCount = 1;
  m.Settings.ColumnField[4] = Field::kLast;
  m.Settings.ColumnField[5] = Field::kChange;
  ViewState v;
  // Element 0 is a filler; position 1 names row 1 of the quote table.
  v.ShownList = {0, 1};
  v.ShownCount = 1;
  RecordingCanvas pic;
  pic.SetFontName("Sys");
  pic.SetFontSize(12);
  // Bold is switched on first, so that the check after drawing proves it was switched off.
  pic.SetFontBold(true);
  pic.SetCurrentX(100);
  pic.SetCurrentY(20);
  Onedsphq(pic, m, v, 1, 4, 100);
  const CanvasOp price{.kind = CanvasOpKind::Print, .x1 = 100, .y1 = 20, .color = kUp, .text = "10.50",
                       .fontName = "Sys", .fontSize = 12};
  // The price takes 5 * 7 = 35 pixels, which puts the arrow at 100 + 35 = 135. The arrow is 14
  // wide, so the pen ends at 149.
  const CanvasOp arrow{.kind = CanvasOpKind::Print, .x1 = 135, .y1 = 20, .color = QBColor(15), .text = "↓",
                       .fontName = "Sys", .fontSize = 12};
  EXPECT_EQ(pic.ops(), (std::vector<CanvasOp>{price, arrow}));
  EXPECT_EQ(pic.ForeColor(), QBColor(15));  // the last colour set stays
  EXPECT_FALSE(pic.FontBold());
  EXPECT_EQ(pic.CurrentX(), 149);

  // An empty cell prints nothing and erases nothing, but still turns bold off.
  pic.clear();
  pic.SetFontBold(true);
  // Row 2 is position 2, past a list of one entry.
  Onedsphq(pic, m, v, 2, 4, 100);
  EXPECT_TRUE(pic.ops().empty());
  EXPECT_FALSE(pic.FontBold());
}

// The recording canvas measures 7 pixels per ASCII character and 14 per
// other character, so room is given in those units.
TEST(CellRenderer, ACellNeverRunsIntoItsNeighbour) {
  RecordingCanvas pic;
  auto cell = [](std::string text, std::string arrow, bool isText) {
    return Cell{.Drawn = true, .Text = text, .Color = 3, .Arrow = arrow, .ArrowColor = 12, .IsText = isText};
  };
  // Ten ASCII characters, 70 pixels. The price below takes 35 + 14 = 49 with its arrow, and the
  // name 4 * 14 = 56.
  const Cell number = cell("1039841.40", "", false);
  const Cell price = cell("10.50", "↑", false);
  const Cell name = cell("深发展Ａ", "", true);
  // A number that does not fit becomes as many "#" as the room holds whole: 69 / 7 gives 9, 50 / 7
  // gives 7, and 48 / 7 gives 6 for the price. A name loses whole characters instead, so 55 pixels
  // keep three of its four. Trailing blanks do not count: the padded name passes at 28, although
  // it would measure 56 with them.
  struct Case {
    Cell cell;
    double room;
    std::string text;
    std::string arrow;
  } const cases[] = {
      {number, 70, "1039841.40", ""},  // exactly its width: unchanged
      {number, 69, "#########", ""},   // one pixel short: the room filled with "#"
      {number, 50, "#######", ""},
      {number, 3, "#", ""},            // never less than one "#"
      {price, 49, "10.50", "↑"},       // the arrow counts in the width
      {price, 48, "######", ""},       // and goes with the number
      {name, 56, "深发展Ａ", ""},
      {name, 55, "深发展", ""},        // cut at a whole character
      {name, 13, "", ""},
      {cell("沪股    ", "", true), 28, "沪股    ", ""},  // the padding prints nothing
      {cell("沪股    ", "", true), 27, "沪", ""},
  };
  for (const Case& c : cases) {
    const Cell fitted = FitCell(pic, c.cell, c.room);
    EXPECT_EQ(fitted.Text, c.text) << c.cell.Text << " in " << c.room;
    EXPECT_EQ(fitted.Arrow, c.arrow) << c.cell.Text << " in " << c.room;
    // Fitting changes what is printed but keeps the colour, so a row of "#" still shows up or
    // down.
    EXPECT_EQ(fitted.Color, c.cell.Color);
  }
  // A bad byte is one character and is cut as one.
  EXPECT_EQ(CutToWidth(pic, "ab\xff\xfe", 28), "ab\xff");
  EXPECT_EQ(CutToWidth(pic, "", 0), "");
}

// Field 37 does not know which sort wrote RowKeys; it multiplies the key by 100 and adds a percent
// sign, so a price key of 12.5 reads 1250.00%.
TEST(CellRenderer, AfterASortFieldThirtySevenShowsTheKeys) {
  SmallMarket sm;
  ViewState v;
  v.VisibleRows = 10;
  // Builds the list before the keys are written, since the writes below need elements 1 and 2 to
  // exist.
  chghqdisplx(v, sm.m, store::MarketCode::kShA, QuoteViewHooks{});
  sm.m.Settings.ColumnField[1] = Field::kMinuteKey;
  v.RowKeys[1] = 12.5f;  // a price key left by a sort by field 3
  v.RowKeys[2] = -0.5f;
  EXPECT_EQ(Onedsphq(sm.m, v, 1, 1).Text, "1250.00%");
  EXPECT_EQ(Onedsphq(sm.m, v, 2, 1).Text, "-50.00%");
  EXPECT_EQ(Onedsphq(sm.m, v, 2, 1).Color, sm.m.Settings.ColorTable.DownColor);
}

// A sort by FieldValue orders rows as the cells show them, so the value must be the one behind the
// text, before formatting: change percent is 500 / 10000 = 0.05, not 5.
TEST(CellRenderer, FieldValueIsTheNumberTheCellPrints) {
  store::Market m = ColouredMarket();
  ViewState v;
  QuoteRec r = Traded();
  r.MarketCode = store::MarketCode::kSzA;
  r.Amount = 2000000.0f;
  r.TickCount = 10;
  // 2000000 / 10 / 20000 with the Shenzhen divisor.
  EXPECT_DOUBLE_EQ(*FieldValue(m, v, r, Field::kAmountPerTick, 1), 10.0);
  EXPECT_DOUBLE_EQ(*FieldValue(m, v, r, Field::kChangePct, 1), 0.05);
  EXPECT_FALSE(FieldValue(m, v, r, Field::kName, 1).has_value());
  // Net assets come from the finance table, and this market has no entry for the code.
  EXPECT_FALSE(FieldValue(m, v, r, Field::kNav, 1).has_value());
  EXPECT_FALSE(FieldValue(m, v, r, 50, 1).has_value());
}

// The field code comes from the settings and the title from the view. Only outer blanks are
// removed; the one inside the title stays.
TEST(CellRenderer, HeaderTextIsTheTrimmedTitle) {
  ViewState v;
  store::Settings s;
  s.ColumnField[2] = Field::kChangePct;
  v.ColumnTitle[Field::kChangePct] = "  涨 跌% ";
  EXPECT_EQ(ColumnHeaderText(v, s, 2), "涨 跌%");
  // A code far outside the catalogue and, below, the first slot past 48 both give an empty header.
  s.ColumnField[3] = 200;
  EXPECT_EQ(ColumnHeaderText(v, s, 3), "");
  EXPECT_EQ(ColumnHeaderText(v, s, 49), "");
  EXPECT_EQ(kFieldCatalogue[28].Title, "５量比");
  EXPECT_EQ(DefaultColumnTitles()[43], "总股本");
  // Index 44 is past the last field code, yet it can be read and holds an empty title.
  EXPECT_EQ(DefaultColumnTitles()[44], "");
}

}  // namespace
}  // namespace cell_renderer_test
}  // namespace velmo::quotes
