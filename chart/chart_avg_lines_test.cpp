/*
 * Exercises the average-line editor, its days parser and the chart rows that paint the lines. The
 * editor tests open an AvgLineEditor on prepared settings, click a line, edit it and read back the
 * list texts, the copies or the colour box; edits reach a settings object through Confirm. The
 * drawing tests pass callbacks that count or log the lines instead of painting them. List
 * positions count from 0 but table entries from 1, so position 1 is Lines[2].
 */
#include "chart/chart_avg_lines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "store/cond_catalog.h"
#include "store/ind_rule_table.h"
#include "store/indicator_table.h"
#include "store/market.h"
#include "store/quote_test_fixture.h"

namespace velmo::chart {
namespace chart_avg_lines_test {
namespace {

using ::testing::ElementsAre;

// Slot 0 holds three price and two volume lines, the counts at which DeleteLine refuses, so a test
// that deletes must add a line first. Slot 1 has one price line and no volume lines, which makes a
// change of slot easy to see.
store::Settings Tables() {
  store::Settings s;
  auto& day = s.AvgLineTable[0];
  day.Count = 3;
  day.Lines[1] = {5, 0x0000FF};
  day.Lines[2] = {10, 0x00FF00};
  day.Lines[3] = {30, 0xFF0000};
  s.VolAvgLineTable[0].Count = 2;
  s.VolAvgLineTable[0].Lines[1] = {5, 0x00FFFF};
  s.VolAvgLineTable[0].Lines[2] = {10, 0xFF00FF};
  s.AvgLineTable[1].Count = 1;
  s.AvgLineTable[1].Lines[1] = {4, 0x123456};
  return s;
}

// Halves go to the even neighbour: 2.5 gives 2 but 3.5 gives 4. Text without a leading number
// gives 0, and so does a value outside 16 bits on either side.
TEST(AvgDays, TheDaysBoxReadsItsLeadingNumberToTheNearestWhole) {
  const struct {
    const char* text;
    int days;
  } cases[] = {
      {"7.6", 8},  {"2.5", 2},    {"3.5", 4},   {" 12abc", 12}, {"abc", 0},   {"", 0},
      {"-3", -3},  {"32767", 32767}, {"32768", 0}, {"-32769", 0}, {"1e9", 0}, {"-0.4", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseAvgDays(c.text), c.days);
  }
}

TEST(AvgLineEditor, OpensOnTheDaySlotWithBothListsAndPriceLineOnesColour) {
  const store::Settings s = Tables();
  AvgLineEditor ed(s);
  EXPECT_EQ(ed.Slot(), 0);
  EXPECT_EQ(ed.Active(), AvgList::Price);
  EXPECT_THAT(ed.ListTexts(AvgList::Price), ElementsAre("均线1  5", "均线2  10", "均线3  30"));
  EXPECT_THAT(ed.ListTexts(AvgList::Volume), ElementsAre("均量线1  5", "均量线2  10"));
  EXPECT_EQ(ed.ColorBox(), 0x0000FF);
  EXPECT_EQ(AvgPeriodCaptions()[0], "日K线");
  EXPECT_EQ(AvgPeriodCaptions()[12], "年K线");
}

TEST(AvgLineEditor, StoringDaysEditsTheSelectedLineOfTheActiveListOnly) {
  const store::Settings s = Tables();
  AvgLineEditor ed(s);
  ed.StoreDays("20");  // nothing selected
  EXPECT_THAT(ed.ListTexts(AvgList::Price), ElementsAre("均线1  5", "均线2  10", "均线3  30"));
  ed.ClickLine(AvgList::Price, 1);
  ed.StoreDays("7.6");
  ed.StoreDays("-4");  // ignored
  EXPECT_THAT(ed.ListTexts(AvgList::Price), ElementsAre("均线1  5", "均线2  8", "均线3  30"));
  // Storing days keeps the selection, so the next StoreDays edits the same line without another
  // click.
  EXPECT_EQ(ed.Selected(AvgList::Price), 1);
  ed.StoreDays("text");  // no number: 0 days, the line stays
  EXPECT_THAT(ed.ListTexts(AvgList::Price), ElementsAre("均线1  5", "均线2  0", "均线3  30"));
  ed.ClickLine(AvgList::Volume, 0);
  EXPECT_EQ(ed.ColorBox(), 0x00FFFF);
  ed.StoreDays("99999");  // outside 16 bits: 0
  EXPECT_THAT(ed.ListTexts(AvgList::Volume), ElementsAre("均量线1  0", "均量线2  10"));
  // The tables are untouched until 确认.
  EXPECT_EQ(s.AvgLineTable[0].Lines[2].Days, 10);
}

TEST(AvgLineEditor, AddAndDeleteKeepTheirLimitsOnTheActiveList) {
  store::Settings s;  // no lines anywhere
  AvgLineEditor ed(s);
  EXPECT_FALSE(ed.DeleteLine());
  for (int i = 0; i < 13; ++i) EXPECT_TRUE(ed.AddLine());
  EXPECT_FALSE(ed.AddLine());  // a fourteenth does nothing
  EXPECT_EQ(ed.ListTexts(AvgList::Price).size(), 13u);
  EXPECT_EQ(ed.ListTexts(AvgList::Price)[12], "均线13  0");
  EXPECT_TRUE(ed.ListTexts(AvgList::Volume).empty());

  ed.ClickLine(AvgList::Volume, 0);  // empty list: only made active
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(ed.AddLine());
  EXPECT_FALSE(ed.AddLine());
  EXPECT_EQ(ed.ListTexts(AvgList::Price).size(), 13u);
  ed.ClickLine(AvgList::Volume, 3);
  EXPECT_TRUE(ed.DeleteLine());
  // A delete drops the selection, so the next DeleteLine fails for want of one, although three
  // lines remain and the minimum is two.
  EXPECT_EQ(ed.Selected(AvgList::Volume), -1);
  EXPECT_FALSE(ed.DeleteLine());  // nothing selected
  ed.ClickLine(AvgList::Volume, 0);
  EXPECT_TRUE(ed.DeleteLine());
  ed.ClickLine(AvgList::Volume, 0);
  EXPECT_FALSE(ed.DeleteLine());  // two volume lines stay
  EXPECT_EQ(ed.ListTexts(AvgList::Volume).size(), 2u);
}

TEST(AvgLineEditor, DeletingMovesTheLaterLinesUpWithTheirColours) {
  store::Settings s = Tables();
  // A fourth line is needed here, since a price list of three refuses to delete.
  s.AvgLineTable[0].Count = 4;
  s.AvgLineTable[0].Lines[4] = {60, 0x777777};
  AvgLineEditor ed(s);
  ed.ClickLine(AvgList::Price, 1);
  EXPECT_TRUE(ed.DeleteLine());
  EXPECT_THAT(ed.ListTexts(AvgList::Price), ElementsAre("均线1  5", "均线2  30", "均线3  60"));
  // {60, 0x777777} was entry 4 and is now entry 3: days and colour move together.
  EXPECT_EQ(ed.PriceCopy(0).Lines[3].Color, 0x777777);
  ed.ClickLine(AvgList::Price, 0);
  EXPECT_FALSE(ed.DeleteLine());  // three price lines stay
}

TEST(AvgLineEditor, AColourCancelLeavesTheLineAndTheBoxAlone) {
  const store::Settings s = Tables();
  AvgLineEditor ed(s);
  ed.ClickLine(AvgList::Price, 0);
  // nullopt stands for a cancelled colour choice; a value goes to both the selected line's copy
  // and the box.
  ed.ApplyColor(std::nullopt);
  EXPECT_EQ(ed.PriceCopy(0).Lines[1].Color, 0x0000FF);
  EXPECT_EQ(ed.ColorBox(), 0x0000FF);
  ed.ApplyColor(0x00ABCD);
  EXPECT_EQ(ed.PriceCopy(0).Lines[1].Color, 0x00ABCD);
  EXPECT_EQ(ed.ColorBox(), 0x00ABCD);
}

TEST(AvgLineEditor, ThePeriodListShowsTheColourStillInTheTable) {
  const store::Settings s = Tables();
  AvgLineEditor ed(s);
  ed.ClickLine(AvgList::Price, 0);
  ed.ApplyColor(0x111111);
  // Leaving slot 0 keeps its edited copy: Confirm below still writes 0x111111, although the box
  // has gone back to the table's colour.
  ed.ChoosePeriod(1);
  EXPECT_THAT(ed.ListTexts(AvgList::Price), ElementsAre("均线1  4"));
  EXPECT_EQ(ed.ColorBox(), 0x123456);
  // Makes the volume list active, so that the next ChoosePeriod can be seen to return to the price
  // list.
  ed.ClickLine(AvgList::Volume, 0);
  ed.ChoosePeriod(0);
  EXPECT_EQ(ed.Active(), AvgList::Price);
  EXPECT_EQ(ed.Selected(AvgList::Price), -1);
  EXPECT_EQ(ed.ColorBox(), 0x0000FF);  // the table's, not the edit
  store::Settings out = s;
  ed.Confirm(out, 0);
  EXPECT_EQ(out.AvgLineTable[0].Lines[1].Color, 0x111111);
  ed.ChoosePeriod(13);  // not in the list
  EXPECT_EQ(ed.Slot(), 0);
}

// Confirm's second argument is the slot the chart shows. Edits to another slot are saved as well,
// but the answer is then false because the picture on screen does not change.
TEST(AvgLineEditor, ConfirmRedrawsOnlyForAChangeOfTheChartsPeriod) {
  const store::Settings s = Tables();
  {
    AvgLineEditor ed(s);
    ed.ChoosePeriod(1);
    ed.ClickLine(AvgList::Price, 0);
    ed.StoreDays("9");
    store::Settings out = s;
    EXPECT_FALSE(ed.Confirm(out, 0));  // saved, not drawn
    EXPECT_EQ(out.AvgLineTable[1].Lines[1].Days, 9);
    EXPECT_TRUE(AvgLineEditor(s).Confirm(out, 0) == false);
  }
  {
    AvgLineEditor ed(s);
    ed.ClickLine(AvgList::Volume, 0);
    // A volume edit counts like a price edit: the shown slot goes from two volume lines to three,
    // so a redraw is asked for.
    ed.AddLine();
    store::Settings out = s;
    EXPECT_TRUE(ed.Confirm(out, 0));
    EXPECT_EQ(out.VolAvgLineTable[0].Count, 3);
  }
  {
    AvgLineEditor ed(s);
    store::Settings out = s;
    EXPECT_FALSE(ed.Confirm(out, 0));  // nothing edited
    EXPECT_EQ(out.AvgLineTable, s.AvgLineTable);
  }
}

// The editor and the drawing functions must limit a stored count in the same way, 500 to 20 price
// lines and -7 to none; an unlimited count would index outside the Lines array.
TEST(AvgLineEditor, CountsBeyondTheTablesAreTakenAtTheTablesSize) {
  store::Settings s;
  s.AvgLineTable[2].Count = 500;
  s.VolAvgLineTable[2].Count = -7;
  AvgLineEditor ed(s);
  ed.ChoosePeriod(2);
  EXPECT_EQ(ed.ListTexts(AvgList::Price).size(), 20u);
  EXPECT_TRUE(ed.ListTexts(AvgList::Volume).empty());
  int cur = 0;
  int drawn = 0;
  const auto count = [&](int n, std::int16_t, std::int16_t, std::int16_t, std::int32_t) {
    ++drawn;
    cur = n;
  };
  DrawPriceAverageLines(s, 2, {1, 10}, count);
  EXPECT_EQ(drawn, 20);
  EXPECT_EQ(cur, 20);
  // The count of -7 gives no volume lines, so drawn stays at 20; slot 16 below lies outside the
  // tables and adds nothing either.
  DrawVolumeAverageLines(s, 2, {1, 10}, count);
  EXPECT_EQ(drawn, 20);
  DrawPriceAverageLines(s, 16, {1, 10}, count);
  EXPECT_EQ(drawn, 20);
}

// The average lines' rows: the full paint draws every line of the slot over
// the visible bars with its number, the live paint only the last bar's
// segment of the lines that have one (price: days of at least 1 among the
// first 20; volume: days other than 0 among the first 4).
TEST(AverageLineRows, FullAndLivePaintsDrawTheLinesOfTheShownSlot) {
  store::Settings s = Tables();
  s.AvgLineTable[0].Lines[2].Days = 0;
  s.VolAvgLineTable[0].Lines[1].Days = -3;
  store::BarSet bars;
  store::ChartState chart;
  KlineViewState view;
  view.VisibleRange = {11, 40};
  KlineBuffers buffers;
  std::vector<std::string> log;
  // The returned callback copies kind, which ends with the logger call, but refers to log, which
  // must outlive both rows.
  const auto logger = [&log](std::string kind) {
    return [&log, kind](const OverlayFrame& f, int n, std::int16_t first, std::int16_t last, std::int16_t days,
                        std::int32_t colour) {
      // Colours are logged in decimal, so 0x0000FF reads 255 and 0x123456 reads 1193046.
      log.push_back(kind + " " + std::to_string(n) + " " + std::to_string(first) + ".." + std::to_string(last) +
                    " " + std::to_string(days) + " " + std::to_string(colour) + " bar " + std::to_string(f.Bar));
    };
  };
  const KlineOverlay price = PriceAverageRow(logger("price")), volume = VolumeAverageRow(logger("volume"));
  EXPECT_EQ(price.Name, kOverlayPriceAverages);
  EXPECT_EQ(volume.Pane, OverlayPane::Volume);
  struct Case {
    const char* name;
    std::int16_t slot;
    bool live;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"full",
       0,
       false,
       {"price 1 11..40 5 255 bar 40", "price 2 11..40 0 65280 bar 40", "price 3 11..40 30 16711680 bar 40",
        "volume 1 11..40 -3 65535 bar 40", "volume 2 11..40 10 16711935 bar 40"}},
      {"live",
       0,
       true,
       {"price 1 40..40 5 255 bar 40", "price 3 40..40 30 16711680 bar 40", "volume 1 40..40 -3 65535 bar 40",
        "volume 2 40..40 10 16711935 bar 40"}},
      {"another slot, live", 1, true, {"price 1 40..40 4 1193046 bar 40"}},
      {"a slot beyond the tables", 16, true, {}},
      {"a slot beyond the tables, full", -1, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    view.DrawPeriod = c.slot;
    const OverlayFrame f{{}, view, bars, chart, s, buffers, 40};
    // The price row runs before the volume row, and the expected logs depend on that order.
    for (const KlineOverlay* row : {&price, &volume}) (c.live ? row->PaintLive : row->Paint)(f);
    EXPECT_EQ(log, c.want);
  }
}

// The editor's result survives the exit save and the next start's load.
TEST(AvgLineEditor, EditedTablesComeBackFromTheSettingsFile) {
  store::Market m;
  m.Settings = Tables();
  AvgLineEditor ed(m.Settings);
  // Slot 5 is empty in Tables, so 13 additions fill the price list to its limit and position 12 is
  // Lines[13].
  ed.ChoosePeriod(5);
  for (int i = 0; i < 13; ++i) ed.AddLine();
  ed.ClickLine(AvgList::Price, 12);
  ed.StoreDays("250");
  ed.ApplyColor(0x00C0FF);
  ed.ClickLine(AvgList::Volume, 0);
  for (int i = 0; i < 4; ++i) ed.AddLine();
  ed.ClickLine(AvgList::Volume, 3);
  ed.StoreDays("60");
  ed.Confirm(m.Settings, 0);

  store::testing_support::TempRoot tmp;
  store::IndicatorTable indicators;
  store::IndRuleTable rules;
  store::CondCatalog conditions;
  // A failed save ends the test, since comparing what is loaded would then tell nothing.
  ASSERT_TRUE(store::SaveAllSettings(m, indicators, rules, conditions, tmp.root(), {}).ok());
  store::Market back;
  store::IndicatorTable i2;
  store::IndRuleTable r2;
  (void)store::LoadSettings(back, i2, r2, tmp.root());
  EXPECT_EQ(back.Settings.AvgLineTable, m.Settings.AvgLineTable);
  EXPECT_EQ(back.Settings.VolAvgLineTable, m.Settings.VolAvgLineTable);
  // Fixed values are checked as well, because the comparisons above would also pass if the edits
  // had never reached m.Settings.
  EXPECT_EQ(back.Settings.AvgLineTable[5].Count, 13);
  EXPECT_EQ(back.Settings.AvgLineTable[5].Lines[13], (store::AvgLine{250, 0x00C0FF}));
  EXPECT_EQ(back.Settings.VolAvgLineTable[5].Lines[4].Days, 60);
}

}  // namespace
}  // namespace chart_avg_lines_test
}  // namespace velmo::chart
