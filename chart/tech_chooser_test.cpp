/*
 * Drives the indicator chooser through its free functions: a harness opens it over a fixture's
 * indicator table, a test picks a row, edits parameters by typing or scrolling, then confirms or
 * cancels. Edits go straight into the table as they are made, so the checks read the table itself,
 * while the choice reaches the pane settings only on confirm. Drawing is checked through the
 * fixture's call log, whose order matters. A row has to be chosen before the boxes accept
 * anything.
 */
#include "chart/tech_chooser.h"

#include <gtest/gtest.h>

#include "chart/chart_test_fixture.h"

namespace velmo::chart {
namespace tech_chooser_test {
namespace {

using testing_support::ChartFixture;

// Fills all slots of a parameter with one value, so an edit that reaches the wrong slot shows up
// as a difference. A value of -1 marks a parameter the indicator doesn't have; its box stays
// disabled.
void SetParams(store::IndicatorDef& d, std::array<std::int16_t, 4> p) {
  for (std::size_t r = 0; r < 4; ++r) d.Params[r].fill(p[r]);
}

// The order of members matters: `e` is made from `f`, so `f` must be declared first. The redraw
// hook captures `this`, so a harness must stay where it was built and not be copied or moved.
struct TechHarness {
  ChartFixture f;
  ChartEnv e = f.Env();
  TechHarness() {
    store::IndicatorTable& t = f.Indicators;
    t.Entries[0].Code = "MACD";
    SetParams(t.Entries[0], {12, 26, 9, -1});
    t.Entries[1].Code = "OBV";
    SetParams(t.Entries[1], {-1, -1, -1, -1});
    t.Entries[20].Code = "SAR";
    SetParams(t.Entries[20], {10, 2, 20, -1});
    t.Entries[5].Code = "kdj";  // sorted without regard to case
    SetParams(t.Entries[5], {9, 3, 3, -1});
    // Position 31 is the last one in use, which gives 32 rows counting from position 0.
    t.IndicatorLast = 31;
    t.Entries[31].Id = 31;
    t.Entries[31].Code = "MACD";  // a user formula named like a built-in one
    t.Entries[31].Description = "用户公式";
    SetParams(t.Entries[31], {1, 2, 3, 4});
    // Logs the overlay setting as it stands at the moment of the call, so the log tells whether a
    // redraw came before or after the setting changed.
    f.Kline.OnRedrawOverlay = [this] {
      f.Calls.push_back("RedrawOverlay " + std::to_string(f.Market.Settings.PaneIndicator[0]));
    };
  }
  TechChooser Open(TechMode mode = TechMode::Pane) { return OpenTechChooser(f.Indicators, mode); }
  // First row whose code is exactly `code`: the blank after it keeps a longer code with the same
  // beginning from matching. Gives -1 when there is none, and the upper row when a code occurs
  // twice.
  int RowOf(const TechChooser& d, std::string_view code) const {
    for (std::size_t i = 0; i < d.Rows.size(); ++i)
      if (d.Rows[i].starts_with(code) && d.Rows[i][code.size()] == ' ') return static_cast<int>(i);
    return -1;
  }
  std::int16_t P(int entry, int p, int slot) const {
    return f.Indicators.Entries[static_cast<std::size_t>(entry)].Params[static_cast<std::size_t>(p)][static_cast<std::size_t>(slot)];
  }
};

TEST(TechChooser, OpensWithSortedRowsAndEverythingDisabled) {
  TechHarness t;
  TechChooser d = t.Open();
  ASSERT_EQ(d.Rows.size(), 32u);
  // Lower-cases copies of both rows before comparing; a plain byte comparison would put "kdj"
  // after all upper-case codes.
  EXPECT_TRUE(std::is_sorted(d.Rows.begin(), d.Rows.end(), [](const std::string& a, const std::string& b) {
    std::string la = a, lb = b;
    for (char& c : la) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : lb) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return la < lb;
  }));
  // The description proves that the upper of the two MACD rows belongs to entry 0, not to the user
  // formula at 31. The code is padded to ten columns.
  EXPECT_EQ(d.Rows[static_cast<std::size_t>(t.RowOf(d, "MACD"))],
            "MACD      指标说明文字0" + std::string(33, ' '));
  EXPECT_LT(t.RowOf(d, "kdj"), t.RowOf(d, "MACD"));
  EXPECT_EQ(d.ChosenEntry, 0);
  EXPECT_EQ(d.ChosenSlot, 0);
  EXPECT_EQ(d.PeriodRow, -1);
  EXPECT_FALSE(d.PeriodListEnabled || d.ResCmdEnabled);
  for (const TechParamBox& b : d.Boxes) EXPECT_FALSE(b.Enabled);
}

TEST(TechChooser, ARowWithoutParametersDisablesEverythingAndStillConfirms) {
  TechHarness t;
  TechChooser d = t.Open();
  t.f.Chart.CurPane = 3;
  List1_Click(d, t.f.Indicators, t.RowOf(d, "OBV"));
  EXPECT_EQ(d.ChosenEntry, 1);
  for (const TechParamBox& b : d.Boxes) EXPECT_FALSE(b.Enabled);
  EXPECT_FALSE(d.PeriodListEnabled);
  EXPECT_FALSE(d.ResCmdEnabled);
  Text_Change(d, t.f.Indicators, 0, "7");  // a disabled box takes nothing
  EXPECT_EQ(t.P(1, 0, 0), -1);
  const TechConfirm r = Tech_Confirm(d, t.e);
  EXPECT_TRUE(r.Chosen);
  EXPECT_FALSE(d.Open);
  // What is stored is the entry's position in the table, not its row in the sorted list, and
  // CurPane selects the element that receives it.
  EXPECT_EQ(t.f.Market.Settings.PaneIndicator[3], 1);
  EXPECT_EQ(t.f.Calls, (std::vector<std::string>{"DrawIndicator 2 1"}));
}

TEST(TechChooser, EditsGoToTheChosenSlotSlotZeroUntilAPeriodIsChosen) {
  TechHarness t;
  TechChooser d = t.Open();
  List1_Click(d, t.f.Indicators, t.RowOf(d, "MACD"));
  ASSERT_EQ(d.ChosenEntry, 0);  // the duplicate code maps to the lower position
  EXPECT_EQ(d.Boxes[0].Text, "12");
  EXPECT_TRUE(d.Boxes[2].Enabled);
  EXPECT_FALSE(d.Boxes[3].Enabled);
  EXPECT_TRUE(d.PeriodListEnabled && d.ResCmdEnabled);
  Text_Change(d, t.f.Indicators, 0, "15");
  EXPECT_EQ(t.P(0, 0, 0), 15);
  EXPECT_EQ(t.P(0, 0, 12), 12);
  // Choosing a period reloads the boxes from its slot: the 15 typed before went to slot 0, so slot
  // 12 still shows 12.
  Combo1_Click(d, t.f.Indicators, 12);  // 年K线
  EXPECT_EQ(d.Boxes[0].Text, "12");
  Text_Change(d, t.f.Indicators, 1, "30");
  EXPECT_EQ(t.P(0, 1, 12), 30);
  EXPECT_EQ(t.P(0, 1, 0), 26);
  EXPECT_EQ(t.P(31, 0, 0), 1);  // the later MACD is untouched
}

// Opened on the chart's period, the list shows it and the boxes edit its
// slot; a period outside the list shows none and edits slot 0.
TEST(TechChooser, OpensOnThePeriodShown) {
  TechHarness t;
  struct Case {
    int period, row, slot;
  };
  // Periods 13 and -1 have no row in the list, so both fall back to slot 0.
  for (const Case c : {Case{12, 12, 12}, Case{3, 3, 3}, Case{13, -1, 0}, Case{-1, -1, 0}}) {
    SCOPED_TRACE(c.period);
    TechChooser d = OpenTechChooser(t.f.Indicators, TechMode::Pane, c.period);
    EXPECT_EQ(d.PeriodRow, c.row);
    EXPECT_EQ(d.ChosenSlot, c.slot);
    // Knowing the period isn't enough to enable the list; that waits for a row with parameters.
    EXPECT_FALSE(d.PeriodListEnabled);
  }
  TechChooser d = OpenTechChooser(t.f.Indicators, TechMode::Pane, 12);
  List1_Click(d, t.f.Indicators, t.RowOf(d, "MACD"));
  Text_Change(d, t.f.Indicators, 0, "15");
  EXPECT_EQ(t.P(0, 0, 12), 15);
  EXPECT_EQ(t.P(0, 0, 0), 12);
}

TEST(TechChooser, TypedValuesInRangeAreRoundedHalfToEvenOthersIgnored) {
  const struct Case {
    const char* text;
    std::int16_t stored;
    int scroll;
  } cases[] = {
      {"12.5", 12, 12}, {"13.5", 14, 14}, {"0", 0, 0},     {"254", 254, 254}, {"254.5", 254, 254},
      {"300", 20, 20},  {"-5", 20, 20},   {"255", 20, 20}, {"abc", 0, 0},     {" 7x", 7, 7},
  };
  // SAR's third parameter starts at 20, so a stored 20 means the text was ignored. Halves go to
  // the even neighbour (12.5 to 12, 13.5 to 14), and 254.5 still counts as 254 while 255 is
  // refused. Text without a leading number reads as 0 and is stored.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TechHarness t;
    TechChooser d = t.Open();
    List1_Click(d, t.f.Indicators, t.RowOf(d, "SAR"));
    Text_Change(d, t.f.Indicators, 2, c.text);
    EXPECT_EQ(t.P(20, 2, 0), c.stored);
    EXPECT_EQ(d.Boxes[2].Scroll, c.scroll);
    // The box keeps what was typed even when the value was refused: "300" stays visible while the
    // table holds 20.
    EXPECT_EQ(d.Boxes[2].Text, c.text);
  }
}

TEST(TechChooser, ScrollingToZeroEmptiesTheBoxStoresZeroAndStaysEnabled) {
  TechHarness t;
  TechChooser d = t.Open();
  List1_Click(d, t.f.Indicators, t.RowOf(d, "kdj"));
  VSc_Change(d, t.f.Indicators, 1, 0);
  EXPECT_EQ(t.P(5, 1, 0), 0);
  EXPECT_EQ(d.Boxes[1].Text, "");
  VSc_Change(d, t.f.Indicators, 0, 40);
  EXPECT_EQ(d.Boxes[0].Text, "40");
  // Choosing the row again reloads the boxes from the table. The stored 0 now appears as "0" and
  // the box is enabled, because only a value below 0 disables it.
  List1_Click(d, t.f.Indicators, t.RowOf(d, "kdj"));
  EXPECT_TRUE(d.Boxes[1].Enabled);
  EXPECT_EQ(d.Boxes[1].Text, "0");
}

TEST(TechChooser, SarShowsItsNoteAndDefaultsComeFromSlotFifteen) {
  TechHarness t;
  // Slot 15 supplies the defaults; here one usable default and one negative one cover both
  // outcomes of a reset.
  t.f.Indicators.Entries[20].Params[1][15] = 5;
  t.f.Indicators.Entries[20].Params[2][15] = -1;
  TechChooser d = t.Open();
  List1_Click(d, t.f.Indicators, t.RowOf(d, "SAR"));
  EXPECT_EQ(d.Note, kSarNote);
  Combo1_Click(d, t.f.Indicators, 3);
  Text_Change(d, t.f.Indicators, 1, "9");
  ResCmd_Click(d, t.f.Indicators);
  EXPECT_EQ(t.P(20, 1, 3), 5);
  EXPECT_EQ(d.Boxes[1].Text, "5");
  EXPECT_FALSE(d.Boxes[2].Enabled);  // a default below 0 disables instead
  // The negative default was not copied: the slot keeps its 20 although the box is now disabled.
  EXPECT_EQ(t.P(20, 2, 3), 20);
  List1_Click(d, t.f.Indicators, t.RowOf(d, "MACD"));
  EXPECT_EQ(d.Note, "");
}

TEST(TechChooser, CancelChangesNothingButKeepsTheEdits) {
  for (TechMode mode : {TechMode::Pane, TechMode::Overlay}) {
    TechHarness t;
    t.f.Chart.IndOverlayOn = -1;
    t.f.Market.Settings.PaneIndicator = {4, 5, 6, 7, 8};
    TechChooser d = t.Open(mode);
    List1_Click(d, t.f.Indicators, t.RowOf(d, "MACD"));
    Text_Change(d, t.f.Indicators, 0, "20");
    Tech_Cancel(d);
    EXPECT_FALSE(d.Open);
    EXPECT_EQ(t.f.Chart.IndOverlayOn, -1);
    EXPECT_EQ(t.f.Market.Settings.PaneIndicator, (std::array<std::int16_t, 5>{4, 5, 6, 7, 8}));
    // Cancel doesn't roll back: the 20 was written to the table while typing, before the dialog
    // closed.
    EXPECT_EQ(t.P(0, 0, 0), 20);
    EXPECT_TRUE(t.f.Calls.empty());
  }
}

TEST(TechChooser, OverlayConfirmErasesTheOldOverlayBeforeDrawingTheNew) {
  const struct Case {
    const char* name;
    std::int16_t onBefore;
    std::vector<std::string> calls;
  } cases[] = {
      {"an overlay on screen", -1, {"RedrawOverlay 4", "RedrawOverlay 20"}},
      {"none on screen", 0, {"RedrawOverlay 20"}},
  };
  // Each expected call carries the setting at that moment. With an overlay on screen (-1), the old
  // indicator 4 is redrawn first to take it away, then 20 is drawn; with 0 there is nothing to
  // remove, and an extra redraw would paint the old one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TechHarness t;
    t.f.Chart.IndOverlayOn = c.onBefore;
    t.f.Market.Settings.PaneIndicator[0] = 4;
    TechChooser d = t.Open(TechMode::Overlay);
    List1_Click(d, t.f.Indicators, t.RowOf(d, "SAR"));
    EXPECT_TRUE(Tech_Confirm(d, t.e).Chosen);
    EXPECT_EQ(t.f.Market.Settings.PaneIndicator[0], 20);
    EXPECT_EQ(t.f.Chart.IndOverlayOn, -1);
    EXPECT_EQ(t.f.Calls, c.calls);
  }
}

TEST(TechChooser, ConfirmWithoutARowOnlyCloses) {
  TechHarness t;
  t.f.Chart.IndOverlayOn = 0;
  TechChooser d = t.Open(TechMode::Overlay);
  // ChosenEntry is 0 on opening, which is also a real position, so confirming must not take it for
  // a choice.
  EXPECT_FALSE(Tech_Confirm(d, t.e).Chosen);
  EXPECT_FALSE(d.Open);
  EXPECT_EQ(t.f.Chart.IndOverlayOn, 0);
  EXPECT_TRUE(t.f.Calls.empty());
}

}  // namespace
}  // namespace tech_chooser_test
}  // namespace velmo::chart
