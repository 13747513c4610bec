/*
 * Checks the indicator windows' clicks, the quick parameter panel, the window count, the own-stock
 * append and the overlay switch. PopupHarness wraps ChartFixture, whose Calls list records drawing
 * in order, so a test can assert both what was drawn and that nothing was. Tests of the pane
 * commands set CurPane and Settings.PaneIndicator first, since the handlers read their target from
 * there. OwnListHarness adds a quote table and a temporary root, and its tests read the written
 * list files back byte by byte.
 */
#include "chart/indicator_popups.h"

#include <gtest/gtest.h>

#include "chart/chart_test_fixture.h"
#include "platform/bytes.h"
#include "store/quote_rec.h"
#include "store/quote_test_fixture.h"

namespace velmo::chart {
namespace indicator_popups_test {
namespace {

namespace MarketCode = store::MarketCode;
using store::testing_support::TempRoot;
using testing_support::ChartFixture;

// Entry 3 becomes MACD with parameters 12, 26, 9 and -1 in 16 period slots, so a write to one slot
// shows up against the others. The title callback holds this harness's address, so a harness must
// stay where it was built.
struct PopupHarness {
  ChartFixture f;
  // Declared after f because it is built from it; members are initialised in declaration order.
  ChartEnv e = f.Env();
  PopupHarness() {
    store::IndicatorDef& macd = f.Indicators.Entries[3];
    macd.Code = "MACD";
    for (int s = 0; s < 16; ++s) {
      macd.Params[0][static_cast<std::size_t>(s)] = 12;
      macd.Params[1][static_cast<std::size_t>(s)] = 26;
      macd.Params[2][static_cast<std::size_t>(s)] = 9;
      macd.Params[3][static_cast<std::size_t>(s)] = -1;
    }
    f.Kline.OnDrawTitles = [this](int at) { f.Calls.push_back("Titles " + std::to_string(at)); };
  }
};

TEST(IndicatorPopups, TheRightButtonChoosesTheMenuByHeight) {
  const struct Case {
    const char* name;
    int button;
    float y;
    PanePopup popup;
  } cases[] = {
      {"top of the strip", 2, 0.0f, PanePopup::Commands},
      {"on the strip's last line", 2, 14.0f, PanePopup::Commands},
      {"just below it", 2, 14.5f, PanePopup::IndicatorList},
      {"far below", 2, 80.0f, PanePopup::IndicatorList},
      {"left button", 1, 80.0f, PanePopup::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new harness for each case, so CurPane starts at 1 and a change to 3 (picture 2) can come
    // only from this call.
    PopupHarness t;
    t.f.Chart.CurPane = 1;
    EXPECT_EQ(picA_MouseUp(t.e, 2, c.button, c.y, 14.0f), c.popup);
    EXPECT_EQ(t.f.Chart.CurPane, c.button == 2 ? 3 : 1);
  }
  PopupHarness t;
  picA_Click(t.e, 3);
  EXPECT_EQ(t.f.Chart.CurPane, 4);
}

TEST(IndicatorPopups, TheListFollowsTheTableAsItIsWhenShown) {
  PopupHarness t;
  t.f.Chart.CurPane = 2;
  // Entries 0 to 30 give 31 captions: IndicatorLast is a last index, not a count.
  EXPECT_EQ(IndicatorPopupCaptions(t.f.Indicators).size(), 31u);
  t.f.Indicators.IndicatorLast = 32;  // formulas added while the chart is open
  t.f.Indicators.Entries[32].Code = "MYF";
  const auto captions = IndicatorPopupCaptions(t.f.Indicators);
  ASSERT_EQ(captions.size(), 33u);
  EXPECT_EQ(captions[32].substr(0, 10), "MYF       ");
  // Item 33 is entry 32, and CurPane 2 is drawn as zero-based window 1.
  EXPECT_TRUE(KmPop_Click(t.e, 33, 7));
  EXPECT_EQ(t.f.Market.Settings.PaneIndicator[2], 32);
  EXPECT_EQ(t.f.Calls, (std::vector<std::string>{"DrawIndicator 1 32", "Titles 7"}));
  // The table shrank under a list built earlier: an item past it does nothing.
  t.f.Calls.clear();
  // Only the last index moves back; entry 32 is still in Entries, so it is IndicatorLast that
  // makes item 33 fail.
  t.f.Indicators.IndicatorLast = 30;
  EXPECT_FALSE(KmPop_Click(t.e, 33, 7));
  EXPECT_FALSE(KmPop_Click(t.e, 0, 7));
  EXPECT_EQ(t.f.Market.Settings.PaneIndicator[2], 32);
  EXPECT_TRUE(t.f.Calls.empty());
}

TEST(QuickPanel, MacdShowsThreeBoxesAndADisabledFourth) {
  PopupHarness t;
  t.f.Chart.CurPane = 2;
  t.f.Market.Settings.PaneIndicator[2] = 3;
  QuickPanel q;
  q.Boxes[3].Text = "old";
  ASSERT_TRUE(RightChgPara_Click(q, t.e, 0));
  EXPECT_TRUE(q.Shown);
  EXPECT_EQ(q.Entry, 3);
  for (int p = 0; p < 3; ++p) EXPECT_TRUE(q.Boxes[static_cast<std::size_t>(p)].Enabled);
  EXPECT_EQ(q.Boxes[0].Text, "12");
  EXPECT_EQ(q.Boxes[2].Text, "9");
  EXPECT_FALSE(q.Boxes[3].Enabled);
  EXPECT_EQ(q.Boxes[3].Text, "old");
  EXPECT_EQ(q.Values, (std::array<std::int16_t, 4>{12, 26, 9, -1}));
  EXPECT_EQ(t.f.Windows.ChartTextEditing, 1);
}

TEST(QuickPanel, ConfirmWritesTheSlotItWasOpenedFor) {
  PopupHarness t;
  t.f.Chart.CurPane = 1;
  t.f.Market.Settings.PaneIndicator[1] = 3;
  QuickPanel q;
  ASSERT_TRUE(RightChgPara_Click(q, t.e, 1));  // the week chart
  // A tie goes to the even neighbour, so 10.5 is expected as 10, where rounding up would give 11.
  pTxt_Change(q, t.e, 0, "10.5");
  pTxt_Change(q, t.e, 1, "-3");
  // The period changes to the day chart while the panel is open; 确认 still
  // writes the week's slot, and the day's stays.
  pCmdok_Click(q, t.f.Indicators, t.e, 4);
  const auto& params = t.f.Indicators.Entries[3].Params;
  EXPECT_EQ(params[0][1], 10);
  EXPECT_EQ(params[1][1], -3);
  EXPECT_EQ(params[2][1], 9);
  EXPECT_EQ(params[3][1], -1);
  EXPECT_EQ(params[0][0], 12);
  EXPECT_FALSE(q.Shown);
  EXPECT_EQ(q.Entry, -1);
  EXPECT_EQ(t.f.Windows.ChartTextEditing, 0);
  EXPECT_EQ(t.f.Calls, (std::vector<std::string>{"DrawIndicator 0 3", "Titles 4"}));
  // The negative value stored disables its box at the next opening.
  ASSERT_TRUE(RightChgPara_Click(q, t.e, 1));
  EXPECT_FALSE(q.Boxes[1].Enabled);
}

TEST(QuickPanel, NothingFoundNothingWrittenAndCancelDropsTheValues) {
  PopupHarness t;
  t.f.Chart.CurPane = 1;
  t.f.Market.Settings.PaneIndicator[1] = 3;
  QuickPanel q;
  ASSERT_TRUE(RightChgPara_Click(q, t.e, 0));
  pTxt_Change(q, t.e, 0, "99999");  // held to 16 bits
  EXPECT_EQ(q.Values[0], 32767);
  pCmdEsc_Click(q, t.e);
  EXPECT_EQ(t.f.Indicators.Entries[3].Params[0][0], 12);
  EXPECT_FALSE(q.Shown);
  EXPECT_EQ(t.f.Windows.ChartTextEditing, 0);
  EXPECT_TRUE(t.f.Calls.empty());
  // A window whose id no entry has: nothing filled, and 确认 writes nothing.
  t.f.Market.Settings.PaneIndicator[1] = 70;
  q.Shown = true;
  EXPECT_FALSE(RightChgPara_Click(q, t.e, 0));
  EXPECT_EQ(q.Entry, -1);
  // A copy of the whole table, so a write to any entry or slot would be seen.
  const auto before = t.f.Indicators.Entries;
  pCmdok_Click(q, t.f.Indicators, t.e, 1);
  EXPECT_EQ(t.f.Indicators.Entries, before);
}

TEST(QuickPanel, SitsCentredOnTheWindowsBottom) {
  QuickPanel q;
  // The panel is 153 by 145 pixels: left is 40 + 323.5 = 363.5 and top is 700 - 145 = 555.
  PlaceQuickPanel(q, PaneBox{40, 500, 800, 200, true}, 153, 145);
  EXPECT_FLOAT_EQ(q.Left, 40 + (800 - 153) / 2.0f);
  EXPECT_FLOAT_EQ(q.Top, 500 + 200 - 145);
}

TEST(QuickPanel, TheCommandPlacesItOverTheCurrentWindowOnly) {
  // Window 2 alone is 800 wide with its bottom at 700, so an index off by one in CurPane - 1 would
  // give another place. The expected 153 by 145 pixels are the panel's 2295 by 2175 twips at 15
  // twips to a pixel.
  const std::array<PaneBox, 4> windows{PaneBox{0, 400, 600, 100, true}, PaneBox{0, 500, 800, 200, true},
                                       PaneBox{0, 700, 600, 100, true}, PaneBox{0, 800, 600, 100, true}};
  const struct Case {
    const char* name;
    int pane;
    int id;
    bool filled;
    float left, top;
  } cases[] = {
      {"window 2", 2, 3, true, (800 - 153) / 2.0f, 500 + 200 - 145},
      {"the price pane: filled, left where it was", 0, 3, true, 0, 0},
      {"no entry for the id", 2, 70, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PopupHarness t;
    t.f.Chart.CurPane = static_cast<std::int16_t>(c.pane);
    t.f.Market.Settings.PaneIndicator[static_cast<std::size_t>(c.pane)] = static_cast<std::int16_t>(c.id);
    QuickPanel q;
    EXPECT_EQ(OpenQuickPanel(q, t.e, 0, windows), c.filled);
    EXPECT_EQ(q.Shown, c.filled);
    EXPECT_FLOAT_EQ(q.Left, c.left);
    EXPECT_FLOAT_EQ(q.Top, c.top);
  }
}

TEST(IndicatorPopups, TheRunTimeItemsNumberAndTheTitlesPosition) {
  // Without digits after the bracket, or without the prefix, the number is 0, which KmPop_Click
  // refuses because entry -1 does not exist.
  const struct {
    const char* item;
    int k;
  } items[] = {{"KmPop(1)", 1}, {"KmPop(31)", 31}, {"KmPop()", 0}, {"KmPop(x)", 0}, {"kmenu_pop", 0}};
  for (const auto& c : items) EXPECT_EQ(KmPopNumber(c.item), c.k) << c.item;
  const struct {
    int first, cursor, position;
  } views[] = {{1, 5, 5}, {20, 25, 6}, {20, 0, -1}, {20, -1, -1}};
  for (const auto& c : views) {
    PaneMenuView v;
    v.FirstBar = c.first;
    v.CursorBar = c.cursor;
    EXPECT_EQ(TitlePosition(v), c.position) << c.first << " " << c.cursor;
  }
  EXPECT_EQ(PopupMenuName(PanePopup::IndicatorList), "kmenu_pop");
  EXPECT_EQ(PopupMenuName(PanePopup::Commands), "KmuRight");
  EXPECT_EQ(PopupMenuName(PanePopup::None), "");
}

TEST(IndicatorWindows, AddAndRemoveStopAtTheirBoundsAndKeepTheIndicators) {
  PopupHarness t;
  int layouts = 0;
  const auto relayout = [&] { ++layouts; };
  t.f.Market.Settings.IndicatorWindows = 2;
  t.f.Market.Settings.PaneIndicator = {0, 1, 2, 3, 4};
  t.f.Commands.SetChecked("Kmenu_MoveP", true);
  EXPECT_TRUE(ChangeIndicatorWindows(t.e, +1, relayout));
  EXPECT_FALSE(t.f.Commands.Checked("Kmenu_MoveP"));
  // Marked again to show that a refused step clears the mark as well: clearing comes before the
  // bounds test.
  t.f.Commands.SetChecked("Kmenu_MoveP", true);
  EXPECT_FALSE(ChangeIndicatorWindows(t.e, +1, relayout));  // four windows
  EXPECT_FALSE(t.f.Commands.Checked("Kmenu_MoveP"));
  EXPECT_EQ(t.f.Market.Settings.IndicatorWindows, 3);
  // From 3, four steps down reach -1, each with a layout; with the one successful addition that
  // makes the 5 layouts expected below.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(ChangeIndicatorWindows(t.e, -1, relayout));
  EXPECT_EQ(t.f.Market.Settings.IndicatorWindows, -1);
  EXPECT_FALSE(ChangeIndicatorWindows(t.e, -1, relayout));
  EXPECT_EQ(layouts, 5);
  EXPECT_EQ(t.f.Market.Settings.PaneIndicator, (std::array<std::int16_t, 5>{0, 1, 2, 3, 4}));
}

// Rows 2 and 3 share code 2 and differ in market, which separates a membership test on code and
// market from one on code alone.
struct OwnListHarness {
  PopupHarness p;
  TempRoot temp;
  OwnListHarness() {
    store::Market& m = p.f.Market;
    m.QuoteTable.Create(10);
    const struct {
      std::int32_t code;
      std::uint8_t market;
      const char* name;
    } rows[] = {{600000, MarketCode::kShA, "浦发银行"}, {2, MarketCode::kSzA, "万科Ａ"}, {2, MarketCode::kShA, "同号"}};
    int i = 0;
    for (const auto& r : rows) {
      store::QuoteRec& q = m.QuoteTable[++i];
      q.Code = r.code;
      q.MarketCode = r.market;
      store::SetQuoteName(q, r.name);
    }
    m.QuoteCount = i;
  }
  bool Add(int row, int list = 1) {
    // RightAddSel_Click takes no security argument; it appends whichever row CurIdx names.
    p.f.Market.CurIdx = row;
    return RightAddSel_Click(p.e, temp.root(), list);
  }
};

TEST(OwnStockAppend, NewFileOnceOnlyAndTheOtherMarketIsAnotherMember) {
  OwnListHarness t;
  EXPECT_TRUE(t.Add(2));   // creates \blk\blkSlt1.158
  EXPECT_FALSE(t.Add(2));  // already there
  EXPECT_TRUE(t.Add(3));   // the same code under the other market
  const std::vector<std::byte> file = t.temp.read("\\blk\\blkSlt1.158");
  // Two records of 15 bytes each: the code at offset 2, an eight-byte name at 6 and the market at
  // 14, so the second record's market is at 15 + 14 = 29.
  ASSERT_EQ(file.size(), 30u);
  EXPECT_EQ(loadI16(file, 0), 0);
  EXPECT_EQ(loadI32(file, 2), 2);
  EXPECT_TRUE(std::equal(file.begin() + 6, file.begin() + 14,
                         reinterpret_cast<const std::byte*>(t.p.f.Market.QuoteTable[2].Name.data())));
  EXPECT_EQ(loadU8(file, 14), MarketCode::kSzA);
  EXPECT_EQ(loadU8(file, 29), MarketCode::kShA);
  EXPECT_FALSE(t.temp.exists("\\blk\\blk000.158"));
}

TEST(OwnStockAppend, APartRecordAtTheEndIsWrittenOverNotCounted) {
  for (std::size_t tail : {1u, 7u, 8u, 14u}) {
    SCOPED_TRACE(tail);
    OwnListHarness t;
    // One whole record plus 1 to 14 stray bytes. The second record must start at 15 whatever the
    // tail, which puts its code at 17 and the file's length at 30; appending at the physical end
    // would make it longer.
    std::vector<std::byte> before(15 + tail, std::byte{0x20});
    storeI32(before, 2, 600000);
    storeU8(before, 14, MarketCode::kShA);
    t.temp.write("\\blk\\blk000.158", before);
    EXPECT_FALSE(t.Add(1, 0));  // record 1 is that security
    EXPECT_TRUE(t.Add(2, 0));
    const std::vector<std::byte> file = t.temp.read("\\blk\\blk000.158");
    ASSERT_EQ(file.size(), 30u);
    EXPECT_EQ(loadI32(file, 17), 2);
    EXPECT_EQ(loadU8(file, 29), MarketCode::kSzA);
  }
}

TEST(OverlaySwitch, OpensTheChooserOrTakesTheOverlayOff) {
  PopupHarness t;
  int opened = 0;
  const auto open = [&] { ++opened; };
  t.f.Windows.MinuteChartFlag = -1;
  Kmenu_ParaAdd_Click(t.e, open);
  EXPECT_FALSE(t.f.Commands.Checked("Kmenu_ParaAdd"));
  EXPECT_EQ(opened, 0);
  t.f.Windows.MinuteChartFlag = 0;
  Kmenu_ParaAdd_Click(t.e, open);
  EXPECT_TRUE(t.f.Commands.Checked("Kmenu_ParaAdd"));
  EXPECT_EQ(opened, 1);
  // Set by hand because the open lambda only counts its calls; without this the check for 0 below
  // would prove little.
  t.f.Chart.IndOverlayOn = -1;
  Kmenu_ParaAdd_Click(t.e, open);
  EXPECT_FALSE(t.f.Commands.Checked("Kmenu_ParaAdd"));
  EXPECT_EQ(t.f.Chart.IndOverlayOn, 0);
  // One redraw in total: opening the chooser draws nothing itself.
  EXPECT_EQ(t.f.Calls, (std::vector<std::string>{"DrawKlineWindow"}));
  Kmenu_ParaAdd_Click(t.e, open);
  EXPECT_EQ(opened, 2);
}

}  // namespace
}  // namespace indicator_popups_test
}  // namespace velmo::chart
