/*
 * Checks the keyboard wizard from the typed text to the window it brings up: search, placement,
 * box keys, and the action for a chosen entry. The fixture fills a twelve-row market, builds the
 * keyboard list from it and wires the window hooks to append text to `calls`, so one joined string
 * shows both which hooks ran and in what order. The hooks open no window and set no state, so a
 * changed flag or current security comes from the code under test. Tests that move rows rebuild
 * the code index before running an entry, because entries are looked up again by code.
 */
#include "quotes/key_wizard.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/vkeys.h"
#include "quotes/quotes_test_fixture.h"
#include "store/indicator_table.h"
#include "store/quote_test_fixture.h"

namespace velmo::quotes {
namespace key_wizard_test {
namespace {

using receive::KeyEntry;
using testing_support::SmallMarket;

// Strips blanks at both ends. The early return matters for an all-blank string: substr would throw
// if it were given npos as its start.
std::string Trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// The codes in hit order, without their padding. A short code such as "01" is stored filled up
// with blanks, so comparing it untrimmed with a plain literal would fail.
std::vector<std::string> Codes(const std::vector<KeyEntry>& hits) {
  std::vector<std::string> out;
  for (const KeyEntry& e : hits) out.push_back(Trimmed(e.Code));
  return out;
}

// Joins with ";" so that a whole call sequence compares as one string: {"Close", "zhbd(61)"} gives
// "Close;zhbd(61)". An empty list gives "", which is what the cases that must call nothing expect.
std::string Join(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& x : v) s += (s.empty() ? "" : ";") + x;
  return s;
}

// A market of two indices (rows 1, 2), six Shanghai A shares 600000..600005
// (rows 3..8) and four Shenzhen A shares 000001..000004 (rows 9..12), each
// with a name of its own; the keyboard list built from it as the program
// builds it, with \KeyIdx.158 (no pinyin table, so a name's Latin letters are
// its initials: "ABC股份", row 10, gives "ABC").
class KeyWizard : public ::testing::Test {
 protected:
  // The order matters here: names and slots first, then the code index, then the indicators, and
  // the keyboard list last, since LoadKeyList reads both the market and the indicator table.
  KeyWizard() : sm(6, 4) {
    // Element 0 is a filler, because QuoteTable rows count from 1 and the loop below uses the row
    // number as the subscript.
    const char* names[] = {"", "上证指数", "深证成指", "浦发银行", "白云机场", "东风汽车", "中国国贸",
                           "首创股份", "上海电力", "平安银行", "ABC股份", "国华网安", "世纪星源"};
    for (int row = 1; row <= 12; ++row) {
      store::SetQuoteName(m()[row], names[row]);
      // Slot is row + 100, so it stays different from the row number. When a test moves a row, the
      // slot shows which security was really taken: 399001 keeps 102 even in row 1.
      m()[row].Slot = static_cast<std::int16_t>(row + 100);
    }
    store::RebuildCodeIndex(sm.m);
    // IndicatorLast is the subscript of the last entry, not a count: 1 means entries 0 and 1 are
    // in use.
    indicators.IndicatorLast = 1;
    indicators.Entries[0].Id = 0;
    indicators.Entries[0].Code = "MACD";
    indicators.Entries[0].Description = "指数平滑异同平均线";
    indicators.Entries[1].Id = 1;
    indicators.Entries[1].Code = "KDJ";
    indicators.Entries[1].Description = "随机指标";
    // News pages build their file name from this date, hence "20240105", "20240105.SHA" and
    // "20240105.SZN" in the expected calls.
    sm.m.Today = 20240105;
    Rebuild();
    Wire();
  }
  store::QuoteTable& m() { return sm.m.QuoteTable; }

  // Kept out of the constructor because ASSERT_TRUE leaves through a return statement, which a
  // constructor body cannot use in that form. The index is built under `root` first, and
  // LoadKeyList then loads from the same root.
  void Rebuild() {
    ASSERT_TRUE(receive::BuildKeyIdx(sm.m, root, nullptr, 0).ok());
    receive::LoadKeyList(sm.m, indicators, keys, root);
  }

  // The first entry of the list with this code.
  KeyEntry Entry(const std::string& code) const {
    // KeyIndex is 1-based and the first match wins, which matters for codes held twice: "000001"
    // gives the Shenzhen share, not the index. A code that is missing fails the test but still
    // returns a default entry, so the caller runs on.
    for (int k = 1; k <= keys.KeyCount; ++k)
      if (Trimmed(keys.KeyIndex[static_cast<std::size_t>(k)].Code) == code)
        return keys.KeyIndex[static_cast<std::size_t>(k)];
    ADD_FAILURE() << "no entry " << code;
    return {};
  }

  // The hooks hold `this` and append to `calls` in the order they run. Tests with several steps
  // must clear `calls` between them, or earlier calls show up in the later comparison.
  void Wire() {
    auto log = [this](std::string s) { calls.push_back(std::move(s)); };
    chart.Show = [log] { log("Show"); };
    chart.Close = [log] { log("Close"); };
    chart.ShowChartMode = [log](int f) { log("ShowChartMode(" + std::to_string(f) + ")"); };
    chart.DrawIndicator = [log](int p, int i) { log("DrawIndicator(" + std::to_string(p) + "," + std::to_string(i) + ")"); };
    chart.CloseDayInfo = [log] { log("CloseDayInfo"); };
    reports.zhbd = [log](int id) { log("zhbd(" + std::to_string(id) + ")"); };
    reports.ShowNewsFile = [log](const std::string& n) { log("ShowNewsFile(" + n + ")"); };
    // Any name but `noNews` counts as present. As `noNews` starts empty, a dated file name is
    // found unless a test names it there.
    reports.HasNewsFile = [this](const std::string& n) { return n != noNews; };
    reports.ShowF10Text = [log] { log("ShowF10Text"); };
    view.chgSellx = [log](int b) { log("chgSellx(" + std::to_string(b) + ")"); };
    view.iteminit = [log] { log("iteminit"); };
    view.hqdisp = [log] { log("hqdisp"); };
    hooks.ReleasePanButton = [log] { log("ReleasePanButton"); };
    hooks.CloseMultiStock = [log] { log("CloseMultiStock"); };
    hooks.gPic_lab = [log](int p) { log("gPic_lab(" + std::to_string(p) + ")"); };
    hooks.dgDynaP = [log](int p) { log("dgDynaP(" + std::to_string(p) + ")"); };
    hooks.dgKline = [log](int p) { log("dgKline(" + std::to_string(p) + ")"); };
  }

  // Builds the env afresh for a single call. It holds references to fixture members, which outlive
  // it, so what DoKeyEntry changes stays visible to the test afterwards.
  void Run(const KeyEntry& e) {
    KeyWizardEnv env{sm.m, v, links, root, curPane, indicators, view, chart, reports, hooks};
    DoKeyEntry(env, e);
  }

  SmallMarket sm;
  store::testing_support::TempRoot temp;
  // Refers into `temp`, so `temp` has to stay declared above it: members are initialised in
  // declaration order.
  const DataRoot& root = temp.root();
  store::IndicatorTable indicators;
  receive::KeyboardList keys;
  ViewState v;
  store::WindowState links;
  std::int16_t curPane = 1;
  QuoteViewHooks view;
  ChartHooks chart;
  ReportHooks reports;
  KeyWizardHooks hooks;
  std::vector<std::string> calls;
  std::string noNews;  // the news file HasNewsFile says is missing
};

// The expected lists also pin the cut at ten: "0" has seven pages, leaving room for three shares,
// and "6" has five pages and then five shares. List order is not code order, as "06" before "05"
// shows. " abc " is trimmed and upper-cased before it is matched.
TEST_F(KeyWizard, SearchListsAtMostTenEntriesInListOrder) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<std::string> codes;
  } cases[] = {
      {"zero: the pages, then shares before the indices", "0",
       {"01", "02", "03", "04", "06", "05", "09", "000001", "000002", "000003"}},
      {"six: report pages first", "6",
       {"60", "61", "62", "63", "64", "600000", "600001", "600002", "600003", "600004"}},
      {"empty text: the first ten fixed entries", "", {"01", "21", "02", "22", "23", "03", "04", "24", "25", "26"}},
      {"blanks only count as empty", "   ", {"01", "21", "02", "22", "23", "03", "04", "24", "25", "26"}},
      {"own-list pages", "32", {"32", "321", "322", "323", "324", "325"}},
      {"seven characters match nothing", "6000001", {}},
      {"lower case and blanks around", " abc ", {"ABC"}},
      {"indicator code", "kd", {"KDJ"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Codes(SearchKeyIndex(keys, c.text)), c.codes);
  }
  // The shares of "0" are the Shenzhen A shares, not the index 000001.
  const auto hits = SearchKeyIndex(keys, "0");
  // The code alone cannot tell the two 000001 rows apart, so kind and row are checked. Subscript 7
  // is the eighth hit, the first one after the seven pages, and row 9 is the first Shenzhen share.
  EXPECT_EQ(hits[7].Kind, store::MarketCode::kSzA);
  EXPECT_EQ(hits[7].Target, 9);
}

// The name field is 16 characters wide, counted in characters and not bytes: four Chinese
// characters plus twelve blanks. With the six-character code and the blank between, the line has
// 23 characters.
TEST_F(KeyWizard, HitLineIsCodeAndNameAtFullWidth) {
  const KeyEntry e = Entry("600001");
  EXPECT_EQ(KeyHitLine(e), "600001 白云机场            ");
}

// With a 15360 x 11520 screen the left is 12825. The top is 11520 - 2985 - 180 = 8355 with the
// task bar hidden, and 450 less, 7905, when it shows. Just the value 1 means hidden, so 2 gives
// 7905 as well.
TEST_F(KeyWizard, BoxStandsAgainstTheRightEdgeAboveTheStrip) {
  struct Case {
    const char* name;
    int hide;
    KeyBoxPlace place;
  } cases[] = {
      {"task bar shown: above the strip too", 0, {15360 - 2535, 11520 - 2985 - 180 - 450}},
      {"task bar hidden: strip not counted", 1, {15360 - 2535, 11520 - 2985 - 180}},
      {"any other value counts as shown", 2, {15360 - 2535, 11520 - 2985 - 180 - 450}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KeyBoxPlacement(15360, 11520, c.hide, 450), c.place);
  }
}

TEST_F(KeyWizard, ABoxThatWouldReachIntoTheStripIsLiftedAboveIt) {
  // Strip 450 twips tall, two heights above the bottom: its top at 10620.
  const KeyBoxPlace placed = KeyBoxPlacement(15360, 11520, 0, 450);  // inside ends at 7905 + 2895
  // The inside would end at 7905 + 2895 = 10800, which is 180 below the strip's top at 10620, so
  // the box rises by 180 to 7725. With the strip's top at 11400 the same box is already clear and
  // must not be moved down to meet it.
  EXPECT_EQ(KeyBoxAboveStrip(placed, 2895, 10620).Top, 10620 - 2895);
  // One already clear of it stays where it was placed; the left never moves.
  EXPECT_EQ(KeyBoxAboveStrip(placed, 2895, 11400), placed);
  EXPECT_EQ(KeyBoxAboveStrip(placed, 2895, 10620).Left, placed.Left);
}

// One box is carried through the whole test, so each step starts from the highlight and focus the
// step before left behind.
TEST_F(KeyWizard, BoxKeysMoveTheHighlightAndClose) {
  links.KeyWizardState = KeyWizardStateOf::kOpen;
  KeyBox box;
  Txt_Change(box, keys, "32");
  ASSERT_EQ(box.Lines.size(), 6u);
  EXPECT_EQ(box.ListIndex, 0);

  Txt_KeyDown(box, vbKeyLeft);
  EXPECT_FALSE(box.ListFocused);
  Txt_KeyDown(box, vbKeyDown);  // only the focus moves
  EXPECT_TRUE(box.ListFocused);
  EXPECT_EQ(box.ListIndex, 0);
  EXPECT_FALSE(Lst_KeyDown(box, vbKeyUp));  // stays on the first line
  EXPECT_EQ(box.ListIndex, 0);
  for (int k = 0; k < 8; ++k) Lst_KeyDown(box, vbKeyDown);  // stops on the last
  EXPECT_EQ(box.ListIndex, 5);
  Lst_KeyDown(box, vbKeyUp);
  Lst_KeyDown(box, vbKeyUp);
  Lst_KeyDown(box, vbKeyUp);
  EXPECT_EQ(box.ListIndex, 2);
  EXPECT_TRUE(Lst_KeyDown(box, '4'));  // any other key: back to Txt
  EXPECT_FALSE(box.ListFocused);

  // An ordinary character leaves the state open; the text itself arrives through Txt_Change.
  EXPECT_FALSE(Txt_KeyPress(box, links, 'x').Close);
  EXPECT_EQ(links.KeyWizardState, KeyWizardStateOf::kOpen);
  const KeyBoxAction enter = Txt_KeyPress(box, links, 13);
  EXPECT_TRUE(enter.Swallow && enter.Close);
  ASSERT_TRUE(enter.Chosen);
  EXPECT_EQ(Trimmed(enter.Chosen->Code), "322");
  EXPECT_EQ(links.KeyWizardState, KeyWizardStateOf::kClosed);

  // Enter has set the state to closed, so it is opened again here; otherwise the check after Esc
  // would hold without Esc doing anything.
  links.KeyWizardState = KeyWizardStateOf::kOpen;
  const KeyBoxAction esc = Txt_KeyPress(box, links, 27);
  EXPECT_TRUE(esc.Swallow && esc.Close);
  EXPECT_FALSE(esc.Chosen);
  EXPECT_EQ(links.KeyWizardState, KeyWizardStateOf::kClosed);

  // Closing changes KeyWizardState but leaves the box's hits and highlight as they were, so the
  // double-click still finds "322".
  links.KeyWizardState = KeyWizardStateOf::kOpen;
  const KeyBoxAction dbl = Lst_DblClick(box, links);
  EXPECT_TRUE(dbl.Close);
  ASSERT_TRUE(dbl.Chosen);
  EXPECT_EQ(Trimmed(dbl.Chosen->Code), "322");
  EXPECT_EQ(links.KeyWizardState, KeyWizardStateOf::kClosed);
}

// The two ways of choosing differ when nothing is highlighted: Enter still closes the box, a
// double-click leaves it open. The double-click has to run first, since after Enter the state
// would no longer be kOpen.
TEST_F(KeyWizard, WithoutHitsEnterOnlyClosesAndDoubleClickDoesNothing) {
  links.KeyWizardState = KeyWizardStateOf::kOpen;
  KeyBox box;
  Txt_Change(box, keys, "1234567");
  EXPECT_TRUE(box.Lines.empty());
  EXPECT_EQ(box.ListIndex, -1);
  const KeyBoxAction dbl = Lst_DblClick(box, links);
  EXPECT_FALSE(dbl.Close);
  EXPECT_EQ(links.KeyWizardState, KeyWizardStateOf::kOpen);
  const KeyBoxAction enter = Txt_KeyPress(box, links, 13);
  EXPECT_TRUE(enter.Close);
  EXPECT_FALSE(enter.Chosen);
  EXPECT_EQ(links.KeyWizardState, KeyWizardStateOf::kClosed);
}

// Opening needs exactly state 1, so 0 refuses just as 2 does. Unloading the box sets 1 whatever
// the state was before, here from 0.
TEST_F(KeyWizard, OpeningRulesAndTheBoxLoad) {
  links.KeyWizardState = KeyWizardStateOf::kClosed;
  EXPECT_TRUE(KeyWizardMayOpen(links));
  links.KeyWizardState = KeyWizardStateOf::kOpen;
  EXPECT_FALSE(KeyWizardMayOpen(links));
  links.KeyWizardState = 0;  // before any window's load
  EXPECT_FALSE(KeyWizardMayOpen(links));
  KeyBox_QueryUnload(links);
  EXPECT_EQ(links.KeyWizardState, KeyWizardStateOf::kClosed);

  EXPECT_EQ(KeyWizardFirstText('7'), "7");
  EXPECT_EQ(KeyWizardFirstText('Q'), "Q");
  EXPECT_EQ(KeyWizardFirstText(200), "");
  EXPECT_EQ(KeyWizardFirstText(-1), "");

  KeyBox_Load(links, chart);
  EXPECT_TRUE(calls.empty());
  // The first load found no pop-up and logged nothing, so the single CloseDayInfo belongs to this
  // one. The hook does not touch DayInfoShown, so KeyBox_Load itself must clear it.
  links.DayInfoShown = 1;
  KeyBox_Load(links, chart);
  EXPECT_EQ(Join(calls), "CloseDayInfo");
  EXPECT_EQ(links.DayInfoShown, 0);
}

// Keypad keys are shifted down by 48: the keypad 7 is 96 + 7 = 103 and gives 55, the character
// '7'. Shift is tested as a bit of its own, so Ctrl with a letter still passes.
TEST_F(KeyWizard, ChartKeysThatOpenTheWizard) {
  struct Case {
    const char* name;
    int key, shift, editing, code;
  } cases[] = {
      {"digit", '5', 0, 0, '5'},         {"keypad digit as a digit", vbKeyNumpad0 + 7, 0, 0, '7'},
      {"letter", 'K', 0, 0, 'K'},        {"Ctrl does not stop it", 'K', vbCtrlMask, 0, 'K'},
      {"Shift stops it", 'K', vbShiftMask, 0, 0}, {"text box edited", '5', 0, 1, 0},
      {"Enter", vbKeyReturn, 0, 0, 0},   {"F1", vbKeyF1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ChartKeyWizardCode(c.key, c.shift, static_cast<std::uint8_t>(c.editing)), c.code);
  }
}

// The views are 1 quote table, 2 chart and 6 multi-stock; MinuteChartFlag is -1 for the minute
// chart and 0 for K-line. Code "23" stands for an index this small market lacks, so it must leave
// everything alone. News pages call Show but keep ActiveView, unlike the entries that open a
// chart.
TEST_F(KeyWizard, DispatchByKindAndWindowInFront) {
  struct Case {
    const char* name;
    const char* code;
    int activeView;
    int pane;        // SelectedPane
    int minuteFlag;  // MinuteChartFlag
    int chartDrawn;
    const char* calls;
    int activeViewAfter;
    int curIdxAfter;  // from no current security
  } cases[] = {
      {"share, quote table", "600001", 1, -1, 0, 1, "ShowChartMode(0);Show", 2, 4},
      {"share, chart", "600001", 2, -1, -1, 1, "ShowChartMode(-1);Show", 2, 4},
      {"share, multi-stock without a pane", "600001", 6, -1, 0, 1, "CloseMultiStock;ShowChartMode(0);Show", 2, 4},
      {"share into pane 3, K-line", "600001", 6, 3, 0, 1, "gPic_lab(3);dgKline(3)", 6, 0},
      {"share into pane 3, minute", "600001", 6, 3, -1, 1, "gPic_lab(3);dgDynaP(3)", 6, 0},
      {"index row as a security", "399001", 1, -1, 0, 1, "ShowChartMode(0);Show", 2, 2},
      {"indicator, quote table", "KDJ", 1, -1, 0, 1, "", 1, 0},
      {"indicator, chart K-line", "KDJ", 2, -1, 0, 1, "DrawIndicator(1,1)", 2, 0},
      {"indicator, chart minute", "KDJ", 2, -1, -1, 1, "", 2, 0},
      {"indicator, multi-stock", "KDJ", 6, -1, 0, 1, "", 6, 0},
      {"index minute, quote table", "01", 1, -1, 0, 1, "ShowChartMode(-1);Show", 2, 1},
      {"index K-line, multi-stock", "22", 6, -1, -1, 1, "ShowChartMode(0);Show", 2, 2},
      {"index page without its index", "23", 1, -1, 0, 1, "", 1, 0},
      {"report, quote table", "161", 1, -1, 0, 1, "zhbd(161)", 1, 0},
      {"report, chart", "61", 2, -1, 0, 1, "Close;zhbd(61)", 1, 0},
      {"report, multi-stock", "36", 6, -1, 0, 1, "Close;zhbd(36)", 1, 0},
      {"switch, chart", "05", 2, -1, 0, 1, "ReleasePanButton;ShowChartMode(-1);Show", 2, 1},
      {"switch, multi-stock", "05", 6, -1, -1, 1, "ReleasePanButton;ShowChartMode(0);Show", 2, 1},
      {"own list, quote table", "323", 1, -1, 0, 1, "chgSellx(0);iteminit;hqdisp", 1, 0},
      {"own list, chart", "06", 2, -1, 0, 1, "Close;chgSellx(0);iteminit;hqdisp", 1, 0},
      {"Shanghai A, quote table", "20", 1, -1, 0, 1, "iteminit;hqdisp", 1, 0},
      {"Shenzhen A, multi-stock", "19", 6, -1, 0, 1, "Close;iteminit;hqdisp", 1, 0},
      {"news, chart painted", "99", 1, -1, 0, 1, "Show;ShowNewsFile(20240105)", 1, 0},
      {"Shanghai notices", "98", 2, -1, 0, 1, "Show;ShowNewsFile(20240105.SHA)", 2, 0},
      {"Shenzhen notices", "97", 6, -1, 0, 1, "Show;ShowNewsFile(20240105.SZN)", 6, 0},
      {"news, chart never painted", "99", 1, -1, 0, 0, "", 1, 0},
      {"F10, chart painted", "09", 2, -1, 0, 1, "ShowF10Text", 2, 0},
      {"F10, chart never painted", "09", 1, -1, 0, 0, "", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    // Without this reset a case would inherit the security opened by the one before, and "switch"
    // would keep that security instead of falling back to row 1.
    sm.m.CurIdx = 0;
    links.ActiveView = c.activeView;
    links.SelectedPane = static_cast<std::int16_t>(c.pane);
    links.MinuteChartFlag = static_cast<std::int16_t>(c.minuteFlag);
    links.ChartDrawn = static_cast<std::uint8_t>(c.chartDrawn);
    // Pane 2 is reported to DrawIndicator as window 1, because pane 0 is the price overlay and the
    // indicator windows are counted from 0 there. That is why the expected call is
    // DrawIndicator(1,1), the second 1 being KDJ's id.
    curPane = 2;
    Run(Entry(c.code));
    EXPECT_EQ(Join(calls), c.calls);
    EXPECT_EQ(links.ActiveView, c.activeViewAfter);
    EXPECT_EQ(sm.m.CurIdx, c.curIdxAfter);
  }
}

// A news page of a day without news says so (ShowNewsFile's message) and
// brings no chart up: it would stay open behind the quote window.
TEST_F(KeyWizard, ANewsPageWithoutItsFileOnlySaysSo) {
  links.ChartDrawn = 1;
  links.ActiveView = 1;
  for (const char* code : {"99", "98"}) {
    SCOPED_TRACE(code);
    calls.clear();
    // The name must match what the page asks for, suffix included. ShowNewsFile still runs, as it
    // gives the message, but no Show may come before it.
    noNews = std::string(code) == "99" ? "20240105" : "20240105.SHA";
    Run(Entry(code));
    EXPECT_EQ(Join(calls), "ShowNewsFile(" + noNews + ")");
    EXPECT_EQ(links.ActiveView, 1);
  }
}

// The chart flags and the table position are given values that differ from a cleared state, so an
// opening path that reset them would be noticed. Code 000004 is row 12 with slot 112.
TEST_F(KeyWizard, ShareOpensWithoutTouchingTheTableOnlyFlags) {
  links.ChartDrawn = 1;
  links.ChartTextEditing = 1;
  v.ShownPos = 5;
  Run(Entry("000004"));
  EXPECT_EQ(sm.m.CurIdx, 12);
  EXPECT_EQ(sm.m.CurMarket, store::MarketCode::kSzA);
  EXPECT_EQ(sm.m.CurCode, "000004");
  EXPECT_EQ(sm.m.CurSlot, 112);
  EXPECT_EQ(links.ChartDrawn, 1);
  EXPECT_EQ(links.ChartTextEditing, 1);
  EXPECT_EQ(v.ShownPos, 5);
}

// The pane keeps its code as a number, so "000003" becomes 3. The current security stays at 0 and
// the neighbouring pane 2 stays empty, which shows that the write reached pane 3 alone.
TEST_F(KeyWizard, ShareIntoPaneSetsOnlyThePane) {
  links.ActiveView = store::ActiveViewOf::kMultiStock;
  links.SelectedPane = 3;
  Run(Entry("000003"));
  EXPECT_EQ(sm.m.Panes.PaneCode[3], 3);
  EXPECT_EQ(sm.m.Panes.PaneMarket[3], store::MarketCode::kSzA);
  EXPECT_EQ(sm.m.Panes.PaneQuoteIdx[3], 11);
  EXPECT_EQ(sm.m.Panes.PaneSlot[3], 111);
  EXPECT_EQ(sm.m.CurIdx, 0);
  EXPECT_EQ(sm.m.Panes.PaneQuoteIdx[2], 0);
}

// The minute-chart run comes first because it must leave PanMode at -1; the K-line run then clears
// it, and the reverse order could not show the difference.
TEST_F(KeyWizard, ShareForAKlineChartTurnsThePanSwitchOff) {
  links.ActiveView = store::ActiveViewOf::kQuoteTable;
  links.PanMode = -1;
  links.MinuteChartFlag = -1;
  Run(Entry("600001"));
  EXPECT_EQ(links.PanMode, -1);
  links.MinuteChartFlag = 0;
  Run(Entry("600001"));
  EXPECT_EQ(links.PanMode, 0);
}

// The id is stored under the pane's own number but drawn one lower: pane 4 is stored in
// PaneIndicator[4] and drawn as window 3. Pane 0 is stored without a draw call.
TEST_F(KeyWizard, IndicatorGoesIntoTheCurrentPane) {
  links.ActiveView = store::ActiveViewOf::kChart;
  curPane = 4;
  Run(Entry("KDJ"));
  EXPECT_EQ(sm.m.Settings.PaneIndicator[4], 1);
  EXPECT_EQ(Join(calls), "DrawIndicator(3,1)");
  calls.clear();
  curPane = 0;  // the price pane's overlay: shown at the next full redraw
  Run(Entry("KDJ"));
  EXPECT_EQ(sm.m.Settings.PaneIndicator[0], 1);
  EXPECT_TRUE(calls.empty());
  curPane = 5;  // no such pane
  sm.m.Settings.PaneIndicator = {};
  Run(Entry("MACD"));
  EXPECT_EQ(sm.m.Settings.PaneIndicator, (std::array<std::int16_t, 5>{}));
  curPane = 1;  // an id the indicator table does not hold
  // Built by hand because the list holds no such entry; the fixture fills ids 0 and 1.
  // PaneIndicator was zeroed above, so a 0 in pane 1 means that nothing was written. The empty
  // `calls` also covers the pane 5 run.
  Run(KeyEntry{"XYZ   ", receive::KeyKind::kIndicator, "", 99});
  EXPECT_EQ(sm.m.Settings.PaneIndicator[1], 0);
  EXPECT_TRUE(calls.empty());
}

// Page "22" asks for a K-line chart, so it overrides the minute flag set here and switches panning
// off as well.
TEST_F(KeyWizard, IndexPageMakesTheIndexCurrent) {
  links.PanMode = -1;
  links.MinuteChartFlag = -1;
  Run(Entry("22"));
  EXPECT_EQ(sm.m.CurIdx, 2);
  EXPECT_EQ(sm.m.CurMarket, store::MarketCode::kIndex);
  EXPECT_EQ(sm.m.CurCode, "399001");
  EXPECT_EQ(sm.m.CurSlot, 102);
  EXPECT_EQ(links.MinuteChartFlag, 0);
  EXPECT_EQ(links.PanMode, 0);
}

// The switch flips the flag from 0 to -1 and turns panning off even though the result is a minute
// chart, where opening a share would have left PanMode alone.
TEST_F(KeyWizard, SwitchBeforeAnySecurityOpensRowOne) {
  ASSERT_EQ(sm.m.CurIdx, 0);
  links.ActiveView = store::ActiveViewOf::kQuoteTable;
  links.MinuteChartFlag = 0;
  links.PanMode = -1;
  Run(Entry("05"));
  EXPECT_EQ(sm.m.CurIdx, 1);
  EXPECT_EQ(sm.m.CurMarket, store::MarketCode::kIndex);
  EXPECT_EQ(sm.m.CurCode, "000001");
  EXPECT_EQ(sm.m.CurSlot, 101);
  EXPECT_EQ(links.MinuteChartFlag, -1);
  EXPECT_EQ(links.PanMode, 0);
  EXPECT_EQ(links.ActiveView, store::ActiveViewOf::kChart);
  EXPECT_EQ(Join(calls), "ReleasePanButton;ShowChartMode(-1);Show");

  // Once a security is current the switch keeps it.
  sm.m.CurIdx = 4;
  // The second run flips the flag back to 0, and row 4 set by hand must not be replaced by row 1.
  Run(Entry("05"));
  EXPECT_EQ(sm.m.CurIdx, 4);
  EXPECT_EQ(links.MinuteChartFlag, 0);
}

TEST_F(KeyWizard, SwitchWithAnEmptyTableDoesNothing) {
  // The rows themselves are still filled; the count alone makes the table empty. The fallback to
  // row 1 must therefore check QuoteCount and not the row's contents.
  sm.m.QuoteCount = 0;
  links.ActiveView = store::ActiveViewOf::kQuoteTable;
  Run(Entry("05"));
  EXPECT_EQ(sm.m.CurIdx, 0);
  EXPECT_EQ(links.ActiveView, store::ActiveViewOf::kQuoteTable);
  EXPECT_TRUE(calls.empty());
}

// The third digit less one is the list number, so "323" gives 2. "06" and "32" carry no such digit
// and keep the list chosen before, here 3. The other fields start at values a working page has to
// replace.
TEST_F(KeyWizard, OwnListPagesChooseTheList) {
  struct Case {
    const char* code;
    int ownListNo;
  } cases[] = {{"321", 0}, {"323", 2}, {"325", 4}, {"06", 3}, {"32", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    links.ActiveView = store::ActiveViewOf::kChart;
    v.OwnListNo = 3;
    v.ShownBlockNo = 7;
    v.ListKind = ListKind::kShA;
    v.CaptionKind = 5;
    Run(Entry(c.code));
    EXPECT_EQ(v.OwnListNo, c.ownListNo);
    EXPECT_EQ(v.ListKind, ListKind::kOwnList);
    EXPECT_EQ(v.ShownBlockNo, 0);
    EXPECT_EQ(v.CaptionKind, 0);
    EXPECT_EQ(links.ActiveView, store::ActiveViewOf::kQuoteTable);
  }
}

// ShownList is 1-based, so its first element is row 9, the first of the four Shenzhen shares in
// rows 9 to 12.
TEST_F(KeyWizard, SectionPagesShowTheSection) {
  v.ListKind = ListKind::kOwnList;
  v.CaptionKind = 4;
  Run(Entry("19"));
  EXPECT_EQ(v.ListKind, ListKind::kSzA);
  EXPECT_EQ(v.ShownCount, 4);
  EXPECT_EQ(v.ShownList[1], 9);
  EXPECT_EQ(v.CaptionKind, 0);
}

// These entries point at unusable rows in different ways. "999999" with row 4 meets another
// share's name there, and "ZZZ" finds a row of the right class but the wrong name. The negative
// kind carries a valid code and row, so the kind alone must reject it.
TEST_F(KeyWizard, EntryNamingNoSecurityDoesNothing) {
  struct Case {
    const char* name;
    KeyEntry e;
  } cases[] = {
      {"row beyond the table", {"999999", store::MarketCode::kShA, "", 500}},
      {"negative row", {"999999", store::MarketCode::kShA, "", -3}},
      {"row of another security", {"999999", store::MarketCode::kShA, "不存在", 4}},
      {"initials whose security is gone", {"ZZZ   ", store::MarketCode::kSzA, "", 10}},
      {"negative kind", {"600001", -5, "", 4}},
      {"unknown index page without an index row", {"29", receive::KeyKind::kIndexMinute, "", 4}},
      {"index page row beyond the table", {"29", receive::KeyKind::kIndexKline, "", 300}},
      {"kind without a meaning", {"33", 204, "", 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    links.ActiveView = store::ActiveViewOf::kQuoteTable;
    Run(c.e);
    EXPECT_TRUE(calls.empty()) << Join(calls);
    EXPECT_EQ(sm.m.CurIdx, 0);
    EXPECT_EQ(links.ActiveView, store::ActiveViewOf::kQuoteTable);
  }
}

// Rows move under a list built earlier (a sort, a table cleared and filled
// anew): the entries still open the security they name.
TEST_F(KeyWizard, RowsMovedAfterTheListWasBuiltStillOpenTheRightSecurity) {
  const KeyEntry share = Entry("600001");     // row 4
  const KeyEntry initials = Entry("ABC");     // row 10
  const KeyEntry index = Entry("02");         // 399001, row 2
  ASSERT_EQ(share.Target, 4);
  ASSERT_EQ(initials.Target, 10);
  ASSERT_EQ(index.Target, 2);

  // Whole rows change places: 600001 goes to row 7, ABC股份 to row 12 and 399001 to row 1. Each old
  // row now holds a different security of the same class, so trusting Target would open the wrong
  // one without any error.
  std::swap(m()[4], m()[7]);
  std::swap(m()[10], m()[12]);
  std::swap(m()[1], m()[2]);
  // The lookup by code has to see the new rows. "ABC" is not six digits, so that entry is found by
  // class and name instead.
  store::RebuildCodeIndex(sm.m);

  Run(share);
  EXPECT_EQ(sm.m.CurIdx, 7);
  EXPECT_EQ(sm.m.CurCode, "600001");
  EXPECT_EQ(sm.m.CurMarket, store::MarketCode::kShA);
  Run(initials);
  EXPECT_EQ(sm.m.CurIdx, 12);
  EXPECT_EQ(sm.m.CurCode, "000002");
  Run(index);
  EXPECT_EQ(sm.m.CurIdx, 1);
  EXPECT_EQ(sm.m.CurCode, "399001");
  EXPECT_EQ(sm.m.CurSlot, 102);

  // A table cleared to fewer rows: the old row lies beyond it.
  m()[3] = m()[12];  // ABC股份 now row 3
  // Row 12 still holds ABC股份 in memory but now lies past the count, so the search must stop at
  // QuoteCount and give row 3.
  sm.m.QuoteCount = 3;
  store::RebuildCodeIndex(sm.m);
  Run(initials);
  EXPECT_EQ(sm.m.CurIdx, 3);
  EXPECT_EQ(sm.m.CurCode, "000002");
  // Cleared so that 0 after the run means nothing was opened; 600001 sits in row 7, beyond the
  // three rows left.
  sm.m.CurIdx = 0;
  Run(share);  // gone
  EXPECT_EQ(sm.m.CurIdx, 0);
}

TEST_F(KeyWizard, SameCodeInAnotherMarketIsNotTaken) {
  // 000001 is both the Shanghai composite (16) and a Shenzhen share (33).
  Run(Entry("000001"));  // the share entry comes first in the list
  EXPECT_EQ(sm.m.CurIdx, 9);
  EXPECT_EQ(sm.m.CurMarket, store::MarketCode::kSzA);
  // Row 9, the entry's old row, now holds the index with the very same code. The class has to
  // decide, which leads to the share in row 1.
  std::swap(m()[1], m()[9]);
  store::RebuildCodeIndex(sm.m);
  Run(KeyEntry{"000001", store::MarketCode::kSzA, receive::FixedChars("平安银行", 16), 9});
  EXPECT_EQ(sm.m.CurIdx, 1);
  EXPECT_EQ(sm.m.CurMarket, store::MarketCode::kSzA);
}

}  // namespace
}  // namespace key_wizard_test
}  // namespace velmo::quotes
