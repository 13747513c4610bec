/*
 * Runs the dialog from opening to exit and checks what reaches the rule table, the chart's switch
 * and rule number, and the reported outcome. OpenedAndEdited supplies the usual start: a table
 * opened, KDJ chosen and a period typed, with nothing written back yet. The tests then leave by
 * each exit, reopen with the earlier choice, change the table behind the open dialog, send a
 * confirmed edit through saving and loading, and drive the dialog over a damaged rule file.
 */
#include "analysis/indication/indication.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "analysis/indication/ind_rule_text.h"
#include "store/quote_test_fixture.h"

namespace velmo::analysis {
namespace indication_test {
namespace {

store::IndRuleTable Table() {
  store::IndRuleTable t;
  const char* codes[] = {"MACD", "KDJ", "RSI"};
  for (int i = 0; i < 3; ++i) {
    store::IndRule& r = t.Entries[static_cast<std::size_t>(i)];
    r.Id = static_cast<std::int16_t>(i);
    r.Code = codes[i];
    r.Description = "指标";
    r.Params = {12, 26, 9, 0};
    r.Param5 = 20;
    r.Param6 = 80;
  }
  t.IndRuleLast = 2;
  return t;
}

// Opens the dialog, chooses KDJ and types a period of 14 into box 1.
IndicationDialogState OpenedAndEdited(const store::IndRuleTable& t) {
  IndicationDialogState d;
  OpenIndication(d, t);
  IndTextMetrics m;
  m.CharWidth = 8;
  m.LineHeight = 16;
  m.TextWidth = [](std::string_view s) { return 8.0 * static_cast<double>(s.size()); };
  EXPECT_TRUE(Find_Mark(d.Edit, d.Lines, 0, m).has_value());  // KDJ sorts first
  // Needs the Find_Mark above: a new state has ChosenRule at 0, so without it the 14 would go into
  // MACD.
  SetBoxText(d.Edit, 1, "14");
  return d;
}

TEST(Indication, TheThreeWaysOutActOnTheTableTheSwitchesAndTheMark) {
  const struct {
    const char* name;
    IndicationExit how;
    std::int16_t switchBefore;
    bool job;
    std::int16_t wantP1;  // of KDJ in the table
    std::int16_t wantSwitch, wantRuleNo;
    bool wantClosed, wantRedraw;
  } cases[] = {
      {"确认 stores and switches on", IndicationExit::Confirm, 0, false, 14, -1, 1, true, true},
      {"确认 with the marks on already", IndicationExit::Confirm, -1, false, 14, -1, 1, true, true},
      {"确认 refused while a job runs", IndicationExit::Confirm, 0, true, 9, 0, 2, false, false},
      {"放弃 drops the edits, no switch moves", IndicationExit::Abandon, -1, false, 9, -1, 2, true, false},
      {"放弃 with the marks off", IndicationExit::Abandon, 0, false, 9, 0, 2, true, false},
      {"取消指示 switches off and redraws", IndicationExit::Cancel, -1, false, 9, 0, 2, true, true},
      {"取消指示 with the marks off only closes", IndicationExit::Cancel, 0, true, 9, 0, 2, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store::IndRuleTable t = Table();
    // The 9 differs from the typed 14 and from the 12 of the other rules, so a stored edit and a
    // dropped one can be told apart. In the same way the rule number 2 set below is not the 1 that
    // the dialog chooses.
    t.Entries[1].Params[0] = 9;
    store::ChartState chart;
    chart.IndicationSwitch = c.switchBefore;
    chart.IndicationRuleNo = 2;
    IndicationDialogState d = OpenedAndEdited(t);
    ASSERT_EQ(d.Edit.Rules[1].Params[0], 14);
    EXPECT_EQ(t.Entries[1].Params[0], 9);  // the table waits for 确认
    // Only a confirm looks at the job flag: the last case cancels with a job running and still
    // closes.
    const IndicationOutcome out = CloseIndication(d, c.how, t, chart, c.job);
    EXPECT_EQ(t.Entries[1].Params[0], c.wantP1);
    EXPECT_EQ(chart.IndicationSwitch, c.wantSwitch);
    EXPECT_EQ(chart.IndicationRuleNo, c.wantRuleNo);
    EXPECT_EQ(IndicationMarked(chart), c.wantSwitch == -1);
    EXPECT_EQ(out.Closed, c.wantClosed);
    EXPECT_EQ(out.Refused, !c.wantClosed);
    EXPECT_EQ(out.Redraw, c.wantRedraw);
  }
}

TEST(Indication, ConfirmWithoutALineAppliesTheRuleChosenLast) {
  store::IndRuleTable t = Table();
  store::ChartState chart;
  IndicationDialogState d = OpenedAndEdited(t);
  CloseIndication(d, IndicationExit::Abandon, t, chart, false);
  // Opened again: nothing chosen on screen, ChosenRule still KDJ.
  OpenIndication(d, t);
  for (const IndBox& b : d.Edit.Boxes) EXPECT_FALSE(b.Visible);
  // No line was picked after the second opening, so rule 1 can come only from the ChosenRule that
  // stayed in d.
  CloseIndication(d, IndicationExit::Confirm, t, chart, false);
  EXPECT_EQ(chart.IndicationRuleNo, 1);
  EXPECT_EQ(t.Entries[1].Params[0], 12);  // the abandoned edit stayed out
  // A rule the dialog left alone keeps what the table got meanwhile.
  d = OpenedAndEdited(t);
  // The table changes while the dialog is open. The working copy of MACD still holds 12, equal to
  // what the opening found, so the confirm skips that entry and 30 survives, while KDJ differs and
  // takes 14.
  t.Entries[0].Params[0] = 30;
  CloseIndication(d, IndicationExit::Confirm, t, chart, false);
  EXPECT_EQ(t.Entries[0].Params[0], 30);
  EXPECT_EQ(t.Entries[1].Params[0], 14);
}

std::vector<char> Bytes(const std::filesystem::path& p) {
  // Binary mode keeps line-end translation away from the records. A file that can't be opened
  // gives an empty vector, which the size check in the test then catches.
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

TEST(Indication, AConfirmedEditSavedAndLoadedAtANewStartGivesTheSameFile) {
  store::testing_support::TempRoot tmp;
  store::IndRuleTable t = Table();
  store::ChartState chart;
  IndicationDialogState d = OpenedAndEdited(t);
  // Half to even takes 20.5 to 20, where Find_Mark already put the bar, so the bar's handler does
  // not run and the field keeps its fraction.
  SetBoxText(d.Edit, 5, "20.5");  // its bar stays at 20
  CloseIndication(d, IndicationExit::Confirm, t, chart, false);
  ASSERT_TRUE(store::SaveIndRuleTable(t, tmp.root()).ok());
  const std::vector<char> saved = Bytes(tmp.path(store::kIndRuleFilePath));
  ASSERT_EQ(saved.size(), 3 * store::kIndRuleSize);

  store::IndRuleTable next = Table();  // as the rule list builds it
  store::IndicatorTable indicators;
  store::LoadIndRuleTable(next, indicators, tmp.root());
  EXPECT_EQ(next.Entries[1].Params[0], 14);
  EXPECT_FLOAT_EQ(next.Entries[1].Param5, 20.5f);
  ASSERT_TRUE(store::SaveIndRuleTable(next, tmp.root()).ok());
  EXPECT_EQ(Bytes(tmp.path(store::kIndRuleFilePath)), saved);
}

TEST(Indication, ABadRuleFileLoadsAndOpensWithoutFault) {
  // A short last record, an unknown id, bytes that are no GBK, levels and
  // periods out of range: the dialog opens, lists and shows every rule.
  store::testing_support::TempRoot tmp;
  std::vector<std::byte> file(2 * store::kIndRuleSize + 30, std::byte{0xFF});
  file[0] = std::byte{0x10};
  file[1] = std::byte{0x00};
  tmp.write(store::kIndRuleFilePath, file);
  store::IndRuleTable t = Table();
  store::IndicatorTable indicators;
  store::LoadIndRuleTable(t, indicators, tmp.root());
  IndicationDialogState d;
  OpenIndication(d, t);
  ASSERT_EQ(d.Lines.size(), 3u);
  // TextWidth stays empty here, so each head counts as zero wide.
  IndTextMetrics m;
  m.CharWidth = 8;
  m.LineHeight = 16;
  // The result is dropped because a line built from damaged codes may or may not lead back to a
  // rule; the calls only have to return.
  for (int i = 0; i < 3; ++i) (void)Find_Mark(d.Edit, d.Lines, i, m);
  // Types into all six boxes, shown or hidden, over whatever rule the loop above left chosen.
  for (int n = 1; n <= 6; ++n) SetBoxText(d.Edit, n, "5");
  store::ChartState chart;
  EXPECT_TRUE(CloseIndication(d, IndicationExit::Confirm, t, chart, false).Closed);
}

}  // namespace
}  // namespace indication_test
}  // namespace velmo::analysis
