/*
 * Checks the quote table's geometry, header, row drawing, page redraw and window layout against a
 * canvas that records drawing operations instead of painting them. The drawing and layout tests
 * build their own Page, which owns the market, the view state and both surfaces, and hand its
 * env() to the page routines. iteminit has to run before rows are drawn, since it sets VisibleRows
 * and makes the labels visible, and hqdspone stops at the first hidden column. Tests then read the
 * recorded fills and prints, or the view state that the routines changed. The row-count,
 * row-geometry and minimise tests need no surface and pass plain numbers or a flag.
 */
#include "quotes/quote_page.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/palette.h"
#include "platform/recording_canvas.h"
#include "quotes/display_list.h"
#include "quotes/quotes_test_fixture.h"

namespace velmo::quotes {
namespace quote_page_test {
namespace {

using testing_support::SmallMarket;

// Twips surfaces of the recording canvas: "A" is 240 twips high, "0" 105 wide.
constexpr double kTH = 240;
constexpr double kTW = 105;

// The env() of a Page holds references into it, so the Page must outlive each QuotePageEnv taken
// from it.
struct Page {
  SmallMarket sm;
  ViewState v;
  QuotePage page;
  IndexStrip strip;
  RecordingCanvas hq{800, 600, ScaleMode::Twips};
  RecordingCanvas zs{800, 100, ScaleMode::Twips};

  // Stands in for a finished layout by giving iteminit the two heights it needs for VisibleRows.
  // VSc1.Left stays 0, which iteminit takes as no right edge yet, so no column is left out for
  // want of room.
  explicit Page(int sh = 3, int sz = 2) : sm(sh, sz, sh + sz + 10) {
    page.Layout.HqPic.Height = hq.ScaleHeight();
    page.Layout.HSc1.Height = kTH;
  }
  QuotePageEnv env() { return {hq, zs, v, sm.m, page, strip, 2}; }
  // The header goes first so that VisibleRows is known when the list is built and the column
  // labels are visible when rows are drawn.
  void ShowSection(int kind) {
    QuotePageEnv e = env();
    iteminit(e);
    chghqdisplx(v, sm.m, kind, QuoteViewHooks{});
  }
  // Both the erasing band and the selection bar are recorded as a FilledBox; only the colour tells
  // them apart.
  std::vector<CanvasOp> Fills() const {
    std::vector<CanvasOp> out;
    for (const CanvasOp& op : hq.ops())
      if (op.kind == CanvasOpKind::FilledBox) out.push_back(op);
    return out;
  }
  // Prints keep their drawing order, rows from the top and slot 0 first within a row, and the
  // tests index them by it. The index strip draws on zs, so its text does not appear here.
  std::vector<CanvasOp> Prints() const {
    std::vector<CanvasOp> out;
    for (const CanvasOp& op : hq.ops())
      if (op.kind == CanvasOpKind::Print) out.push_back(op);
    return out;
  }
};

}  // namespace

// With TH and LH 240, row 1's band ends at 240 + 312 + 60 = 612 and row 2's text starts at 240 +
// 312 + 80 = 632, which leaves the 20 twips of TH / 12.
TEST(QuotePage, RowGeometryPlacesTextAndBandsWithAGapBetweenRows) {
  const RowGeometry g{kTH, kTH};
  EXPECT_DOUBLE_EQ(g.TextTop(1), kTH + kTH / 3);
  EXPECT_DOUBLE_EQ(g.BandBottom(1), kTH + 1.3 * kTH + kTH / 4);
  EXPECT_DOUBLE_EQ(g.TextTop(3), kTH + 2.6 * kTH + kTH / 3);
  for (int r = 1; r < 30; ++r) EXPECT_NEAR(g.TextTop(r + 1) - g.BandBottom(r), kTH / 12, 1e-9);
}

TEST(QuotePage, VisibleRowsRoundsHalvesToEven) {
  const struct {
    const char* name;
    double pic, label, hsc1, thA, thJin;
    int rows;
  } cases[] = {
      // (pic - label - hsc1 - thA/3) / thJin / 1.3 with label, hsc1 and thA/3 10 each.
      {"0.5 down to 0", 6.5 + 30, 10, 10, 30, 10, 0},
      {"1.5 up to 2", 19.5 + 30, 10, 10, 30, 10, 2},
      {"2.5 down to 2", 32.5 + 30, 10, 10, 30, 10, 2},
      {"4.5 down to 4", 58.5 + 30, 10, 10, 30, 10, 4},
      {"2.6 up to 3", 2.6 * 13 + 30, 10, 10, 30, 10, 3},
      {"tiny window", 10, 10, 10, 30, 10, 0},
      {"no font", 500, 10, 10, 30, 0, 0},
  };
  // The tiny window gives (10 - 30) / 13, about -1.5, which is clamped to 0; a text height of 0
  // returns before the division.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VisibleRowsFor(c.pic, c.label, c.hsc1, c.thA, c.thJin), c.rows);
  }
}

// The page shows whole rows: where the rounded count would put a row whose
// text the tab row cuts, that row is left out; every row kept ends above the
// tabs, and a page of one row keeps it.
TEST(QuotePage, WholePageRowsLeavesOutTheRowTheTabsWouldCut) {
  const struct {
    const char* name;
    double pic;
    int rows;  // VisibleRowsFor's count
    int whole;
  } cases[] = {
      // TH 10, label 10, tab row 10: row r's text ends at 10 + 13 (r - 1) + 10/3 + 10.
      {"the last row whole", 10 + 13 * 2 + 10.0 / 3 + 10 + 10.5, 3, 3},
      {"the last row cut by half a pixel", 10 + 13 * 2 + 10.0 / 3 + 10 + 9.5, 3, 2},
      {"rounded up past two rows", 10 + 13 * 3 + 10.0 / 3 + 10 + 8, 4, 3},
      {"one row kept", 20, 1, 1},
      {"no rows", 5, 0, 0},
  };
  // In the cut case row 3's text ends at 49.33 but the tabs start at 48.83, so the count drops to
  // 2. The single row ends at 23.33, past the tabs at 10, yet stays because the loop stops at 1.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WholePageRows(c.rows, c.pic, 10, 10, 10), c.whole);
  }
}

TEST(QuotePage, IteminitLaysTheHeaderOutSlotAfterSlot) {
  Page p;
  store::Settings& s = p.sm.m.Settings;
  s.LastColumn = 4;
  s.FirstColumn = 3;
  s.ColumnWidth[0] = 6;
  QuotePageEnv e = p.env();
  iteminit(e);
  const auto& lab = p.page.HqLab;
  // Four wide characters need more than the format's seven digits: the
  // column grows to hold its whole header and half a digit.
  const double name = p.hq.TextWidth("证券名称") + kTW / 2;
  // Makes sure the header text, not the column's set width of 6 + 1 digits, decides the label's
  // width here.
  ASSERT_GT(name, kTW * 7);
  EXPECT_EQ(lab[0], (HeaderLabel{"证券名称", kTW / 2, kTH / 10, name, kTH, true}));
  // The last price has room for an index's four whole digits, three
  // decimals and the arrow, whatever the format's width says.
  const double last = p.hq.TextWidth("0000.000") + p.hq.TextWidth("↑") + kTW / 2;
  ASSERT_GT(last, kTW * 6);
  EXPECT_EQ(lab[3], (HeaderLabel{"最新价", kTW / 2 + name, kTH / 10, last, kTH, true}));
  EXPECT_EQ(lab[4].Left, lab[3].Left + lab[3].Width);
  EXPECT_EQ(lab[4].Caption, "涨 跌%");  // inner blanks kept
  // Slots 1 and 2 lie before FirstColumn, 5 and 39 after LastColumn.
  for (int i : {1, 2, 5, 39}) EXPECT_FALSE(lab[static_cast<std::size_t>(i)].Visible) << i;
  // (600*15 - 240 - 240 - 80) / 240 / 1.3 = 27.05
  EXPECT_EQ(p.v.VisibleRows, 27);
}

TEST(QuotePage, HqdisplOfAnEmptyListPaintsTheBarOnRowOneAndNoText) {
  Page p;
  p.ShowSection(store::MarketCode::kShB);  // an empty section
  p.v.SelectedRow = 5;
  // Forgets what was recorded during the set-up, so that ops()[0] is the first thing hqdisp does.
  p.hq.clear();
  QuotePageEnv e = p.env();
  hqdisp(e);
  EXPECT_FALSE(p.v.VSc1.Visible);
  // The selection goes to row 1 even with no entries, and the bar is painted because hqdisp walks
  // the page's rows, not the list's.
  EXPECT_EQ(p.v.SelectedRow, 1);
  ASSERT_FALSE(p.hq.ops().empty());
  EXPECT_EQ(p.hq.ops()[0].kind, CanvasOpKind::Cls);
  const auto fills = p.Fills();
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].color, QBColor(1));
  EXPECT_DOUBLE_EQ(fills[0].y1, kTH + kTH / 3);
  EXPECT_TRUE(p.Prints().empty());
  EXPECT_EQ(p.v.Caption, DefaultCaption());
}

TEST(QuotePage, HqdisplPullsTheSelectionBackToTheListsLastRow) {
  Page p;
  p.ShowSection(store::MarketCode::kShA);  // three securities
  p.v.SelectedRow = 7;
  QuotePageEnv e = p.env();
  hqdisp(e);
  EXPECT_EQ(p.v.SelectedRow, 3);
  const auto fills = p.Fills();
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_DOUBLE_EQ(fills[0].y1, (RowGeometry{kTH, kTH}.TextTop(3)));
}

TEST(QuotePage, OneRowPrintsTheNameInSongtiAtTheLabelsLeftEdges) {
  Page p;
  p.sm.m.Settings.TableFontName = "Arial";
  p.sm.m.Settings.LastColumn = 2;
  p.ShowSection(store::MarketCode::kShA);
  p.hq.clear();
  QuotePageEnv e = p.env();
  // The name column switches the font to its own face, so the next cell must set TableFontName
  // again; the second print checks that.
  hqdspone(e, 2);
  const auto prints = p.Prints();
  ASSERT_EQ(prints.size(), 2u);  // the name and the previous close; no open yet
  EXPECT_EQ(prints[0].text, "沪股    ");  // the name field as stored, blanks included
  EXPECT_EQ(prints[0].fontName, "宋体");
  EXPECT_EQ(prints[0].fontSize, 12);
  EXPECT_DOUBLE_EQ(prints[0].x1, p.page.HqLab[0].Left);
  EXPECT_DOUBLE_EQ(prints[0].y1, (RowGeometry{kTH, kTH}.TextTop(2)));
  EXPECT_EQ(prints[1].text, "10.00");
  EXPECT_EQ(prints[1].fontName, "Arial");
  EXPECT_DOUBLE_EQ(prints[1].x1, p.page.HqLab[1].Left);
}

TEST(QuotePage, RedrawingOneRowTouchesOnlyItsOwnBand) {
  Page p;
  p.ShowSection(store::MarketCode::kShA);
  p.hq.clear();
  QuotePageEnv e = p.env();
  hqonecls(e, 2);
  hqdspone(e, 2);
  const RowGeometry g{kTH, kTH};
  for (const CanvasOp& op : p.hq.ops()) {
    // A print records only its top, so the text height is added. Row 2's band runs from 632 to
    // 924, between row 1's end at 612 and row 3's start at 944.
    const double top = op.y1, bottom = op.kind == CanvasOpKind::FilledBox ? op.y2 : op.y1 + kTH;
    EXPECT_GT(top, g.BandBottom(1)) << op;
    EXPECT_LT(bottom, g.TextTop(3)) << op;
  }
  ASSERT_EQ(p.Fills().size(), 1u);
  EXPECT_EQ(p.Fills()[0].color, p.hq.BackColor());
  EXPECT_DOUBLE_EQ(p.Fills()[0].x2, p.hq.ScaleWidth());
}

TEST(QuotePage, LastPageShowsTwoEmptyRows) {
  Page p(40, 0);
  p.ShowSection(store::MarketCode::kShA);
  ASSERT_GT(p.v.ShownCount, p.v.VisibleRows);
  // With 40 securities and 27 rows this is 15, so row 25 shows the last entry and rows 26 and 27
  // stay blank.
  p.v.ShownTop = p.v.VSc1.Max;  // ShownCount - VisibleRows + 2
  p.hq.clear();
  QuotePageEnv e = p.env();
  hqdisp(e);
  const double lastFilled = RowGeometry{kTH, kTH}.TextTop(p.v.VisibleRows - 2);
  double lowest = 0;
  for (const CanvasOp& op : p.Prints()) lowest = std::max(lowest, op.y1);
  EXPECT_DOUBLE_EQ(lowest, lastFilled);
}

TEST(QuotePage, HqalldspKeepsThePagePositionOnlyWhenAllWereShown) {
  Page p(40, 10);
  QuotePageEnv e = p.env();
  iteminit(e);
  p.v.ShownTop = 5;
  hqalldsp(e);  // from the section list: from the top
  EXPECT_EQ(p.v.ListKind, ListKind::kAll);
  EXPECT_EQ(p.v.ShownCount, 50);
  EXPECT_EQ(p.v.ShownTop, 0);
  // hqalldsp notes the position before chgall rebuilds the list and puts it back afterwards; a
  // leftover block number does not lose it.
  p.v.ShownTop = 7;
  p.v.ShownBlockNo = 3;
  hqalldsp(e);
  EXPECT_EQ(p.v.ShownTop, 7);
  EXPECT_EQ(p.v.VSc1.Value, 7);
  EXPECT_EQ(p.v.ShownBlockNo, 0);
}

TEST(QuotePage, LayoutFillsTheWindowDownToTheStripAndRebuildsTheSection) {
  Page p;
  LayoutInputs in;
  in.ScreenWidth = 12000;
  in.WindowHeight = 9000;
  in.NonClientHeight = 300;
  in.VSc1Width = 255;
  in.zsVScWidth = 255;
  in.LabFmtWidth = {600, 600, 600};
  in.LabSecWidth = {900, 900, 900, 900, 700, 700, 700, 700};
  QuoteWindowLayout placed;
  // Brings back HSc1's starting height of 255, from which VSc1's height is computed; the Page
  // constructor had set 240.
  p.page.Layout = {};  // as before the first layout
  QuotePageEnv e = p.env();
  p.v.ListKind = store::MarketCode::kSzA;
  // The callback runs before the header and rows are drawn, so resizing the canvas there matches a
  // window moving its controls.
  LayoutQuoteWindow(e, in, [&](const QuoteWindowLayout& l) { placed = l; p.hq.Resize(800, 500); }, {});
  EXPECT_EQ(placed, p.page.Layout);
  EXPECT_DOUBLE_EQ(placed.ZsPic.Height, 5.9 * kTH);
  EXPECT_DOUBLE_EQ(placed.ZsPic.Top, 9000 - 5.9 * kTH - 300);
  EXPECT_DOUBLE_EQ(placed.HqPic.Height, placed.ZsPic.Top);
  EXPECT_DOUBLE_EQ(placed.VSc1.Height, placed.HqPic.Height - 0.9 * kFirstHSc1Height);
  EXPECT_DOUBLE_EQ(placed.HSc1.Top, placed.HqPic.Height - kTH);
  EXPECT_DOUBLE_EQ(placed.LabSec[0].Left, 1800);
  EXPECT_DOUBLE_EQ(placed.HSc1.Left, 1800 + 4 * 900 + 4 * 700);
  EXPECT_DOUBLE_EQ(placed.HSc1.Width, 12000 - placed.HSc1.Left);
  // The height of 7284 gives 21.55 rows, rounded to 22; row 22's text would end at 7112, below the
  // tabs' top at 7044, so 21 remain.
  EXPECT_EQ(p.v.VisibleRows, WholePageRows(VisibleRowsFor(placed.HqPic.Height, kTH, kTH, kTH, kTH),
                                           placed.HqPic.Height, kTH, kTH, kTH));
  EXPECT_EQ(p.v.ShownCount, 2);  // the Shenzhen section
  EXPECT_EQ(p.hq.ops().back().kind, CanvasOpKind::Print);
}

// A repeated minimise or restore returns None, so the window's side effects run once per change.
TEST(QuotePage, MinimiseAndRestoreFlipTheShownFlagOnce) {
  std::uint8_t shown = 1;
  EXPECT_EQ(QuoteWindowResized(shown, false), ResizeAction::None);
  EXPECT_EQ(QuoteWindowResized(shown, true), ResizeAction::Minimised);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(QuoteWindowResized(shown, true), ResizeAction::None);
  EXPECT_EQ(QuoteWindowResized(shown, false), ResizeAction::Restored);
  EXPECT_EQ(shown, 1);
}

}  // namespace quote_page_test
}  // namespace velmo::quotes
