/*
 * Sends key presses to ChartKeyDown, and ranges to the step functions, then compares the state
 * left in a CommandFixture and the ordered log of calls its fakes wrote. Key is the way in for a
 * press; TakeCalls hands over the log and empties it, so later checks see only newer calls. The
 * fakes for the redraw and the K-line cursor also change the view, so their order decides which
 * bar ends up selected. The tables of key presses build a new fixture for each row, while the
 * longer tests carry state from one press to the next.
 */
#include "chart/chart_keys.h"

#include <gtest/gtest.h>

#include "chart/chart_keys_test_fixture.h"
#include "platform/vkeys.h"

namespace velmo::chart {
namespace chart_keys_test {
namespace {

using testing_support::CommandFixture;
using Calls = std::vector<std::string>;

// Commands_ builds a new environment for each press, but it refers to the fixture's own state, so
// changes last from press to press.
bool Key(CommandFixture& f, int code, int shift = 0) { return ChartKeyDown(f.Commands_(), code, shift); }

// The step sizes change at different bounds for the two keys, so that a step and its reverse have
// the same size. 24 grows by 8 to 32 and 32 shrinks by 8 to 24, while 33 is already over the bound
// of the minus key and shrinks by 16 to 17.
TEST(ChartKeys, ZoomStepsFollowTheTableAndClamp) {
  struct Case {
    const char* name;
    int before, barCount, fewer, more;
  };
  // The cap needs a result above both barCount and 256: 512 + 256 = 768 with 600 bars gives 600.
  // With 150 bars, 256 + 128 = 384 gives 150, so the plus step can return fewer bars than it was
  // given.
  const Case cases[] = {
      {"16 stays 16", 16, 1000, 16, 24},   {"24", 24, 1000, 16, 32},   {"32", 32, 1000, 24, 48},
      {"33", 33, 1000, 17, 49},            {"64", 64, 1000, 48, 96},   {"65", 65, 1000, 33, 97},
      {"128", 128, 1000, 96, 192},         {"129", 129, 1000, 65, 193}, {"256", 256, 1000, 192, 384},
      {"257", 257, 1000, 129, 385},        {"512", 512, 1000, 384, 768}, {"513", 513, 1000, 257, 769},
      {"512 with 600 bars", 512, 600, 384, 600}, {"256 with 150 bars", 256, 150, 192, 150},
      {"128 with 150 bars: 192 <= 256 stays", 128, 150, 96, 192},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FewerBars(static_cast<std::int16_t>(c.before)), c.fewer);
    EXPECT_EQ(MoreBars(static_cast<std::int16_t>(c.before), c.barCount), c.more);
  }
  // The two keys undo each other from 16 on.
  const int reached[] = {16, 24, 32, 48, 64, 96, 128, 192, 256, 384, 512, 768, 1024, 1280};
  // Each neighbouring pair is walked both ways; 5000 bars keep the cap out of reach of the largest
  // value, 1280.
  for (std::size_t i = 0; i + 1 < std::size(reached); ++i) {
    EXPECT_EQ(MoreBars(static_cast<std::int16_t>(reached[i]), 5000), reached[i + 1]);
    EXPECT_EQ(FewerBars(static_cast<std::int16_t>(reached[i + 1])), reached[i]);
  }
}

TEST(ChartKeys, ZoomKeysRedrawAndMinusEndsTheAnalysisDays) {
  CommandFixture f;
  f.Chart.VisibleBars = 500;
  f.Chart.AnalysisDays = 500;
  // 500 lies in 257..512, where the minus key takes away 128.
  EXPECT_TRUE(Key(f, vbKeySubtract));
  EXPECT_EQ(f.Chart.AnalysisDays, 0);
  EXPECT_EQ(f.Chart.VisibleBars, 372);
  EXPECT_EQ(f.TakeCalls(), Calls{"DrawKlineWindow"});
  Key(f, vbKeyOemPlus, vbShiftMask);  // "+"
  // This press starts from the capped 300: 300 + 128 = 428 is capped to 300 again, yet the window
  // is still redrawn.
  Key(f, vbKeyAdd);
  EXPECT_EQ(f.Chart.VisibleBars, 300);  // 372 + 128 = 500: above 300 bars and 256
  EXPECT_EQ(f.TakeCalls(), (Calls{"DrawKlineWindow", "DrawKlineWindow"}));
  // "=" without Shift, Ctrl with "-": nothing here.
  EXPECT_FALSE(Key(f, vbKeyOemPlus));
  EXPECT_FALSE(Key(f, vbKeyOemMinus, vbCtrlMask));
  EXPECT_EQ(f.Chart.VisibleBars, 300);
  EXPECT_TRUE(f.Calls.empty());
}

TEST(ChartKeys, PagingKeepsTheBarCountAndStopsAtBothEnds) {
  // The old first bar would become the last, giving -93..2. The range is moved to 1..96 instead,
  // so the page keeps its 96 bars.
  EXPECT_EQ(PageLeft({2, 97}, 96, 300).FirstBar, 1);
  EXPECT_EQ(PageLeft({2, 97}, 96, 300).LastBar, 96);
  EXPECT_EQ(PageLeft({1, 96}, 96, 300).LastBar, 96);   // at the start: unchanged
  EXPECT_EQ(PageLeft({100, 195}, 96, 300).FirstBar, 5);  // one bar shared
  // A page that begins at the old last bar 299 would end at 394, past the 300 bars, so it is moved
  // back to 205..300.
  EXPECT_EQ(PageRight({204, 299}, 96, 300).LastBar, 300);
  EXPECT_EQ(PageRight({204, 299}, 96, 300).FirstBar, 205);
  EXPECT_EQ(PageRight({5, 100}, 96, 300).FirstBar, 100);
  // With fewer bars than a page holds, FirstBar is already 1 and the range is left alone, even
  // though it is shorter than visibleBars.
  EXPECT_EQ(PageLeft({1, 50}, 96, 50).LastBar, 50);

  CommandFixture f;
  // The fake redraw derives FirstBar again from LastBar, so the handler's LastBar must be right
  // for 1..96 to come out: 96 - 96 + 1 = 1.
  f.View.VisibleRange = {2, 97};
  Key(f, vbKeyLeft, vbCtrlMask);
  EXPECT_EQ(f.View.VisibleRange.FirstBar, 1);
  EXPECT_EQ(f.View.VisibleRange.LastBar, 96);
  EXPECT_EQ(f.TakeCalls(), Calls{"DrawKlineWindow"});
  Key(f, vbKeyLeft, vbCtrlMask);  // again: nothing
  EXPECT_TRUE(f.Calls.empty());
  f.View.VisibleRange = {205, 300};
  Key(f, vbKeyRight, vbCtrlMask);
  EXPECT_TRUE(f.Calls.empty());
}

TEST(ChartKeys, StepStockWrapsAndMovesOnAnEmptyList) {
  CommandFixture f;
  // Positions 1, 2 and 3 hold rows 3, 5 and 2. Page Down from position 3 wraps to 1 and selects
  // row 3, whose code and slot follow from its row number.
  f.SetList({3, 5, 2});
  f.ShownPos = 3;
  Key(f, vbKeyPageDown);
  EXPECT_EQ(f.ShownPos, 1);
  EXPECT_EQ(f.Market.CurIdx, 3);
  EXPECT_EQ(f.Market.CurCode, "600003");
  EXPECT_EQ(f.Market.CurSlot, 103);
  EXPECT_EQ(f.TakeCalls(), (Calls{"LoadKline", "DrawKlineWindow"}));
  Key(f, vbKeyPageUp);
  EXPECT_EQ(f.ShownPos, 3);
  EXPECT_EQ(f.Market.CurIdx, 2);
  // The minute view reloads the minute line.
  f.Windows.MinuteChartFlag = -1;
  f.TakeCalls();
  // From position 3 back to 2, which holds row 5.
  Key(f, vbKeyPageUp);
  EXPECT_EQ(f.Market.CurIdx, 5);
  EXPECT_EQ(f.TakeCalls(), (Calls{"LoadMinuteLine", "DrawMinuteChart"}));
  // Kept drawings are the new security's before the minute chart draws them.
  f.Chart.KeepLinesOn = 1;
  Key(f, vbKeyPageUp);
  EXPECT_EQ(f.TakeCalls(), (Calls{"LoadMinuteLine", "LoadLines", "DrawMinuteChart"}));

  CommandFixture e;
  // No list is set, so ShownCount is 0: the position goes 1, 0, 1 while row 4 stays current.
  e.SetCurrent(4);
  e.ShownPos = 1;
  Key(e, vbKeyPageUp);
  EXPECT_EQ(e.ShownPos, 0);
  Key(e, vbKeyPageDown);
  EXPECT_EQ(e.ShownPos, 1);
  EXPECT_EQ(e.Market.CurIdx, 4);
  EXPECT_TRUE(e.Calls.empty());
}

TEST(ChartKeys, StepStockClosesThePopUpsOfTheOldSecurity) {
  CommandFixture f;
  f.SetList({1, 2});
  f.Windows.DayInfoShown = 1;
  f.Chart.BigTradeListShown = 1;
  Key(f, vbKeyPageDown);
  // The new bars are loaded before the old pop-ups close, and the redraw comes last.
  EXPECT_EQ(f.TakeCalls(), (Calls{"LoadKline", "CloseDayInfo", "CloseBigTradeList", "DrawKlineWindow"}));
  EXPECT_EQ(f.Windows.DayInfoShown, 0);
}

// Up and Down go by the place in the quote table, so ShownPos, set to 2, must come through each
// case unchanged. Row 6 with SortedCount 5 lies outside the sorted records, so there is no place
// to step from.
TEST(ChartKeys, StepStockInTableStopsAtBothEndsAndForUnsortedRecords) {
  struct Case {
    const char* name;
    int current, key, sorted, expect;
    bool drawn;
  };
  const Case cases[] = {
      {"Down from 3", 3, vbKeyDown, 6, 4, true},
      {"Up from 3", 3, vbKeyUp, 6, 2, true},
      {"Up on the first", 1, vbKeyUp, 6, 1, false},
      {"Down on the last sorted", 6, vbKeyDown, 6, 6, false},
      {"not among the sorted", 6, vbKeyUp, 5, 6, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandFixture f;
    f.Market.SortedCount = c.sorted;
    f.SetCurrent(c.current);
    f.ShownPos = 2;
    Key(f, c.key);
    EXPECT_EQ(f.Market.CurIdx, c.expect);
    EXPECT_EQ(f.ShownPos, 2);
    EXPECT_EQ(!f.Calls.empty(), c.drawn);
  }
  // The market is compared too.
  CommandFixture f;
  // SetCurrent takes market, code and slot from row 3. Changing the market alone leaves no record
  // that matches, so Down does nothing.
  f.SetCurrent(3);
  f.Market.CurMarket = store::MarketCode::kSzA;
  Key(f, vbKeyDown);
  EXPECT_EQ(f.Market.CurIdx, 3);
}

// One press does one stage: a shown text goes first and the cursor stays; without a text the
// cursor goes; with neither the window closes. In the minute view the minute cursor decides. A
// K-line selection left under it is dropped along with it, but on its own it does not hold up the
// closing and stays at 40.
TEST(ChartKeys, EscHidesTheTextThenTheCursorThenClosesTheWindow) {
  struct Case {
    const char* name;
    bool minute, text, minuteCursor;
    int cursorBar;
    Calls calls;
    int cursorAfter;
  };
  const Case cases[] = {
      {"text shown, K-line cursor", false, true, false, 50, {"HideF10Text"}, 50},
      {"K-line cursor", false, false, false, 50, {"HideKlineCursor", "DrawChartTitles -1"}, -1},
      {"K-line, bar 0 is none", false, false, false, 0, {"CloseChart"}, 0},
      {"K-line, nothing", false, false, false, -1, {"CloseChart"}, -1},
      {"minute cursor", true, false, true, -1, {"HideMinuteCursor"}, -1},
      {"minute cursor and a K-line selection", true, false, true, 40, {"HideMinuteCursor", "HideKlineCursor"}, -1},
      {"minute, only a K-line selection", true, false, false, 40, {"CloseChart"}, 40},
      {"minute, text shown", true, true, true, -1, {"HideF10Text"}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandFixture f;
    f.Windows.MinuteChartFlag = c.minute ? -1 : 0;
    f.Chart.TextViewOn = c.text ? 1 : 0;
    f.MinuteCursor = c.minuteCursor;
    f.View.CursorBar = static_cast<std::int16_t>(c.cursorBar);
    EXPECT_TRUE(Key(f, vbKeyEscape));
    // The fakes HideF10Text and HideKlineCursor only write to the log, so the cleared TextViewOn
    // and CursorBar checked below come from the code under test.
    EXPECT_EQ(f.Calls, c.calls);
    EXPECT_EQ(f.View.CursorBar, c.cursorAfter);
    EXPECT_EQ(f.Chart.TextViewOn, 0);
  }
}

// In the K-line view and as a leftover under the minute view, the selected
// bar goes with the pop-ups that show it.
TEST(ChartKeys, EscDropsASelectionThroughItsPopUps) {
  for (const bool minute : {true, false}) {
    SCOPED_TRACE(minute ? "minute view" : "K-line view");
    CommandFixture f;
    f.Windows.MinuteChartFlag = minute ? -1 : 0;
    f.MinuteCursor = minute;
    f.View.CursorBar = 40;
    f.Windows.DayInfoShown = 1;
    f.Chart.BigTradeListShown = 1;
    Key(f, vbKeyEscape);
    // HideKlineCursor is not expected here: with both pop-ups open, closing them is what ends the
    // selection, the day information first.
    const Calls popUps = {"CloseDayInfo", "CloseBigTradeList"};
    Calls expected = minute ? Calls{"HideMinuteCursor"} : Calls{};
    expected.insert(expected.end(), popUps.begin(), popUps.end());
    if (!minute) expected.push_back("DrawChartTitles -1");  // the last bar's titles again
    EXPECT_EQ(f.Calls, expected);
    EXPECT_EQ(f.Windows.DayInfoShown, 0);
    EXPECT_EQ(f.Chart.BigTradeListShown, 0);
    EXPECT_EQ(f.View.CursorBar, -1);
  }
}

TEST(ChartKeys, LeftAndRightPlaceMoveAndScrollTheCursor) {
  CommandFixture f;
  const auto at = [&] { return static_cast<int>(f.View.CursorBar); };
  // With no bar selected, the fake cursor takes LastBar for mode 0 and FirstBar for mode 1; the
  // fixture shows bars 205..300.
  Key(f, vbKeyLeft);  // none selected: the last bar
  EXPECT_EQ(at(), 300);
  f.View.CursorBar = -1;
  Key(f, vbKeyRight);  // none selected: the first bar
  EXPECT_EQ(at(), 205);
  Key(f, vbKeyRight);
  EXPECT_EQ(at(), 206);
  f.View.CursorBar = 300;
  f.TakeCalls();
  Key(f, vbKeyRight);  // at LastBar = BarCount: stays
  EXPECT_EQ(at(), 300);
  EXPECT_TRUE(f.Calls.empty());
  // In the minute view the keys move the minute cursor; with a text shown
  // they do nothing.
  f.Windows.MinuteChartFlag = -1;
  Key(f, vbKeyLeft);
  Key(f, vbKeyRight);
  EXPECT_EQ(f.TakeCalls(), (Calls{"MoveMinuteCursor 0", "MoveMinuteCursor 1"}));
  f.Chart.TextViewOn = 1;
  // The row still matches and returns true, although the shown text keeps it from acting.
  EXPECT_TRUE(Key(f, vbKeyRight));
  EXPECT_TRUE(f.Calls.empty());
}

TEST(ChartKeys, RightAtTheViewsEdgeScrollsAndTheCursorLandsOnTheNewLastBar) {
  // Pan mode off: the redraw drops the selection; the cursor is placed on
  // the bar the key went to, not on the first visible bar.
  CommandFixture f;
  f.View.VisibleRange = {150, 245};
  f.View.CursorBar = 245;
  // The range moves to 151..246 and the redraw sets CursorBar to -1. Mode 0 then puts the cursor
  // on LastBar, 246; mode 1 would put it on 151.
  Key(f, vbKeyRight);
  EXPECT_EQ(f.View.VisibleRange.FirstBar, 151);
  EXPECT_EQ(f.View.VisibleRange.LastBar, 246);
  EXPECT_EQ(f.View.CursorBar, 246);
  EXPECT_EQ(f.TakeCalls(), (Calls{"DrawKlineWindow", "MoveKlineCursor 0"}));
  f.View.CursorBar = 151;
  // Bar 151 is now the left edge, so the range goes back to 150..245 and the cursor must land on
  // its first bar.
  Key(f, vbKeyLeft);
  EXPECT_EQ(f.View.VisibleRange.FirstBar, 150);
  EXPECT_EQ(f.View.CursorBar, 150);

  // Pan mode keeps the selection: the indicator windows' line at the kept
  // bar is erased once and the cursor steps into the new range.
  CommandFixture p;
  p.Windows.PanMode = -1;
  p.View.VisibleRange = {150, 245};
  p.View.CursorBar = 245;
  p.Commands.SetChecked("Kmenu_Cmfb", true);
  p.Chart.HexagramPanelOn = -1;
  // The redraw keeps bar 245, which lies inside the new range 151..246, and mode 4 steps it on by
  // one to 246. The last two draws take the bar the cursor ended on, so they must follow the move.
  Key(p, vbKeyRight);
  EXPECT_EQ(p.View.CursorBar, 246);
  EXPECT_EQ(p.TakeCalls(), (Calls{"DrawKlineWindow", "EraseIndicatorCursorLines", "MoveKlineCursor 4",
                                  "DrawFloatChips 246", "DrawHexagramPanel 246"}));
  p.Chart.BigTradeListShown = 1;
  p.View.CursorBar = 150;
  p.View.VisibleRange = {150, 245};
  Key(p, vbKeyLeft);
  EXPECT_EQ(p.View.CursorBar, 149);
  // The list is cleared ahead of the redraw that moves the range to 149..244.
  EXPECT_EQ(p.TakeCalls().front(), "ClearBigTradeList");
}

TEST(ChartKeys, IndicatorKeysCycleTheWindowsIndicatorAndWrap) {
  struct Case {
    const char* name;
    int key, before, after;
  };
  const Case cases[] = {
      {"* on 37", vbKeyMultiply, 37, 0}, {"] on 5", vbKeyOemCloseBracket, 5, 6},
      {"/ on 0", vbKeyDivide, 0, 37},    {"[ on 10", vbKeyOemOpenBracket, 10, 9},
      {"* on a formula above 37", vbKeyMultiply, 40, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandFixture f;
    // 45 is above the built-in ids, yet the keys wrap at 37: stepping on from 40 gives 41, which
    // is over 37 and becomes 0.
    f.Indicators.IndicatorLast = 45;
    f.Market.Settings.IndicatorWindows = 1;
    f.Chart.CurPane = 2;
    f.Market.Settings.PaneIndicator[2] = static_cast<std::int16_t>(c.before);
    EXPECT_TRUE(Key(f, c.key));
    EXPECT_EQ(f.Market.Settings.PaneIndicator[2], c.after);
    // CurPane counts from 1 and the drawn window from 0, so pane 2 is window 1. With no bar
    // selected the titles use place 96, the last one of 205..300.
    EXPECT_EQ(f.Calls, (Calls{"DrawIndicator 1 " + std::to_string(c.after), "DrawChartTitles 96"}));
  }
  // The titles go to the selected bar's place; a window not shown is left.
  CommandFixture f;
  // The place counts from 1 at the first visible bar: 210 - 205 + 1 = 6.
  f.View.CursorBar = 210;
  Key(f, vbKeyMultiply);
  EXPECT_EQ(f.TakeCalls().back(), "DrawChartTitles 6");
  f.Chart.CurPane = 3;
  Key(f, vbKeyMultiply);
  EXPECT_TRUE(f.Calls.empty());
  // The minute view steps its small indicator only with the indicator pane.
  f.Windows.MinuteChartFlag = -1;
  Key(f, vbKeyMultiply);
  EXPECT_TRUE(f.Calls.empty());
  f.Chart.MinuteWindowKind = 1;
  Key(f, vbKeyMultiply);
  Key(f, vbKeyOemOpenBracket);
  EXPECT_EQ(f.Calls, (Calls{"SmallIndicator on", "SmallIndicator back"}));
}

TEST(ChartKeys, LettersAndDigitsOpenTheWizardUnlessAnInputBoxIsTypedIn) {
  CommandFixture f;
  Key(f, 'A');
  // A numpad digit reaches the wizard as the code of the ordinary digit, so 7 arrives as 55.
  Key(f, vbKeyNumpad0 + 7);
  Key(f, '3');
  EXPECT_EQ(f.TakeCalls(), (Calls{"OpenKeyWizard 65", "OpenKeyWizard 55", "OpenKeyWizard 51"}));
  Key(f, 'A', vbShiftMask);
  EXPECT_TRUE(f.Calls.empty());
  f.Windows.ChartTextEditing = 1;
  EXPECT_TRUE(Key(f, '5'));
  EXPECT_TRUE(f.Calls.empty());
  // ChartTextEditing is still 1 here, so the Return row is not held back by it as the digit row
  // is.
  f.Windows.KeyWizardState = 2;
  Key(f, vbKeyReturn);
  EXPECT_EQ(f.Windows.KeyWizardState, 1);
}

TEST(ChartKeys, TheOtherRows) {
  CommandFixture f;
  // End: the selected day's big trades; never bar 0.
  f.View.CursorBar = 0;
  Key(f, vbKeyEnd);
  // Bar 301 is one past the fixture's 300 bars.
  f.View.CursorBar = 301;
  Key(f, vbKeyEnd, vbCtrlMask);
  EXPECT_TRUE(f.Calls.empty());
  f.View.CursorBar = 12;
  Key(f, vbKeyEnd, vbShiftMask);
  EXPECT_EQ(f.TakeCalls(), Calls{"ShowDayBigTrades 12"});
  // "\" steps the side panel through 0..4.
  for (int i = 0; i < 5; ++i) Key(f, vbKeyOemBackslash, i == 2 ? vbShiftMask : 0);
  // Five presses from 0 pass through 1, 2, 3 and 4 and return to 0; the third, with Shift, counts
  // like the others.
  EXPECT_EQ(f.Chart.SidePanelMode, 0);
  EXPECT_EQ(f.TakeCalls().size(), 5u);
  Key(f, vbKeyF10);
  Key(f, vbKeyOemPeriod);
  Key(f, vbKeyOemComma);
  EXPECT_EQ(f.TakeCalls(), (Calls{"ShowF10Text", "CyclePeriod 0", "CyclePeriod 1"}));
  // An unmatched shift state and a key without a row both return false, unlike a matched row whose
  // condition fails.
  EXPECT_FALSE(Key(f, vbKeyF10, vbCtrlMask));
  EXPECT_FALSE(Key(f, vbKeyHome));
  EXPECT_TRUE(f.Calls.empty());
}

}  // namespace
}  // namespace chart_keys_test
}  // namespace velmo::chart
