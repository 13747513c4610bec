/*
 * Compares plans and list lines with expected ones under a fixed-width font. Printed turns a plan
 * back into rows of text, so the sentences and the box order of a rule can be read in one string,
 * while a second test checks exact coordinates. The remaining tests build their rules with Rule,
 * take lines from IndRuleListLines or write them by hand, and pass them to Find_Mark, watching
 * ChosenRule and the Visible flags for duplicate codes, ids without a text and lines that match no
 * rule.
 */
#include "analysis/indication/ind_rule_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmo::analysis {
namespace ind_rule_text_test {
namespace {

// Pic1's measures as a fixed font gives them: 8 per character, lines of 16.
IndTextMetrics Metrics() {
  IndTextMetrics m;
  m.CharWidth = 8;
  m.LineHeight = 16;
  // Width is counted per byte, so a Chinese character of 3 bytes measures 24; the expected X
  // values below rest on this.
  m.TextWidth = [](std::string_view t) { return 8.0 * static_cast<double>(t.size()); };
  m.BoxWidth = {49, 49, 49, 49, 65, 65};
  return m;
}

// The printed picture as text: a line per row, "[n]" where box n sits.
std::string Printed(const std::vector<IndPlanItem>& plan) {
  std::string out;
  double y = 0;
  for (const IndPlanItem& p : plan) {
    // The 4 is LineHeight / 4 for lines of 16. Adding it puts a box back on the row of its head;
    // without it the rows of boxes and texts would not compare equal.
    const double row = p.Box ? p.Y + 4 : p.Y;  // a box sits a quarter line up
    while (y < row) {
      out += '\n';
      y += 16;
    }
    if (p.Box == 0) {
      out += p.Text;
    } else {
      out += '[';
      out += std::to_string(p.Box);
      out += ']';
    }
  }
  return out;
}

TEST(IndRuleText, EveryRulePrintsItsSentencesWithTheBoxesInPlace) {
  const struct {
    int id;
    const char* printed;
  } cases[] = {
      {0, "\n 买入:MACD之DIF上穿DEA时买入\n\n 卖出:MACD之DIF下穿DEA时卖出\n\n 参数1:[1]\n\n 参数2:[2]\n\n 参数3:[3]"},
      {1, "\n 买入:K线在[5]下方上穿D线\n\n 卖出:K线在[6]上方下穿D线\n\n 参数:[1]"},
      {2, "\n 买入:RSI由下向上穿[5]线时\n\n 卖出:RSI由上向下穿[6]线时\n\n 参数:[1]"},
      {3, "\n 买入:PSY由下向上穿[5]线时\n\n 卖出:PSY由上向下穿[6]线时\n\n 参数:[1]"},
      {5, "\n 买入:BIAS 负 乖离度超过[5]% 时\n\n 卖出:BIAS 正 乖离度超过[6]% 时\n\n 参数:[1]"},
      {6, "\n 买入:WILL指标上穿[5]时买入\n\n 卖出:WILL指标下穿[6]时卖出\n\n 参数:[1]"},
      {8, "\n 买入:CR能量线由下向上穿[5]线时买入\n\n 卖出:CR能量线由上向下穿[6]线时卖出\n\n 参数:[1]"},
      {9, "\n 买入:ROC由下向上穿[5]线时\n\n 卖出:ROC由上向下穿[6]线时\n\n 参数:[1]"},
      {10, "\n 买入:顺势CCI由下向上穿[5]线时买入\n\n 卖出:顺势CCI由上向下穿[6]线时卖出\n\n 参数:[1]"},
      {14, "\n 买入:容量线VR由下向上穿[5]线时(低于该值后反转)\n\n 卖出:容量线VR超过[6]线时\n\n 参数:[1]"},
      {15, "\n 买入:+DI 线由下向上穿 -DI 线时\n\n 卖出:+DI 线由上向下穿 -DI 线时\n\n 参数:[1]"},
      {16, "\n 买入:收盘价线上穿EXPMA线[5]% 时买入\n\n 卖出:收盘价线下穿EXPMA线[6]% 时卖出\n\n 参数:[1]"},
      {18, "\n 买入:主力线1 上穿 主力线2时买入\n\n 卖出:主力线1 下穿 主力线2时卖出\n\n 参数1:[1]\n\n 参数2:[2]"},
      {20, "\n 买入:SAR由 空仓 信号转为 持仓 信号时买入\n\n 卖出:SAR由 持仓 信号转为 空仓 信号时卖出\n\n 步长%:[1]\n\n 极限%:[2]"},
      {22, "\n 买入:收盘价线由下向上穿BOLL线 中轨 时买入\n\n 卖出:收盘价线由下向上穿BOLL线 上轨 时卖出\n\n 参数:[1]"},
      {23, "\n 买入:DMA1线由下向上穿DMA2线时买入\n\n 卖出:DMA1线由上向下穿DMA2线时卖出\n\n 参数1:[1]\n\n 参数2:[2]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const IndRuleText* t = FindIndRuleText(c.id);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Printed(PlanRuleText(*t, Metrics())), c.printed);
  }
  for (int id : {-1, 4, 7, 11, 12, 13, 17, 19, 21, 24, 25, 26, 27}) EXPECT_EQ(FindIndRuleText(id), nullptr) << id;
}

TEST(IndRuleText, BoxesSitOneLetterAfterTheirHeadAQuarterLineUp) {
  const IndTextMetrics m = Metrics();
  // Layout with levels: KDJ.  " 买入:K线在" is 15 bytes wide at 8 each.
  const std::vector<IndPlanItem> kdj = PlanRuleText(*FindIndRuleText(1), m);
  // The head is 15 * 8 = 120 wide, so box 5 sits at 120 + 8 = 128 and the rest at 128 + 65 + 8 =
  // 201. The first row is at 16 after the empty line, and the box a quarter line above it, at 12.
  const std::vector<IndPlanItem> wantKdj = {
      {" 买入:K线在", 0, 0, 16},    {{}, 5, 128, 12},       {"下方上穿D线", 0, 201, 16},
      {" 卖出:K线在", 0, 0, 48},    {{}, 6, 128, 44},       {"上方下穿D线", 0, 201, 48},
      {" 参数:", 0, 0, 80},         {{}, 1, 8 * 8 + 8, 76},
  };
  EXPECT_EQ(kdj, wantKdj);
  // BIAS: the percent sign follows the box directly.
  const std::vector<IndPlanItem> bias = PlanRuleText(*FindIndRuleText(5), m);
  ASSERT_EQ(bias.size(), 8u);
  EXPECT_DOUBLE_EQ(bias[2].X, bias[1].X + 65);
  // Layout without levels: MACD's third label on the tenth line.
  const std::vector<IndPlanItem> macd = PlanRuleText(*FindIndRuleText(0), m);
  ASSERT_EQ(macd.size(), 8u);
  // The sentences stand at 16 and 48 and the labels at 80, 112 and 144, as an empty line separates
  // each from the next.
  EXPECT_EQ(macd[6], (IndPlanItem{" 参数3:", 0, 0, 144}));
  EXPECT_EQ(macd[7], (IndPlanItem{{}, 3, 9 * 8 + 8, 140}));
}

store::IndRule Rule(int id, std::string code, std::string description, std::int16_t p1) {
  store::IndRule r;
  r.Id = static_cast<std::int16_t>(id);
  r.Code = std::move(code);
  r.Description = std::move(description);
  r.Params = {p1, 3, 3, 0};
  r.Param5 = 20;
  r.Param6 = 80;
  return r;
}

IndEdit EditOf(std::vector<store::IndRule> rules) {
  IndEdit e;
  // The size is read before the move below empties the vector.
  e.RuleLast = static_cast<int>(rules.size()) - 1;
  e.Rules = std::move(rules);
  return e;
}

TEST(IndRuleText, TheListIsSortedCodeAndDescriptionFilledTo50Columns) {
  const std::vector<store::IndRule> rules = {Rule(1, "KDJ", "随机指标", 9), Rule(0, "MACD", "异同平滑移动平均线", 12),
                                             Rule(5, "bias", "乖离率", 6), Rule(2, "RSI", "相对强弱指标", 6)};
  const std::vector<std::string> lines = IndRuleListLines(rules, 2);  // RSI past the last rule
  ASSERT_EQ(lines.size(), 3u);
  std::string bias = "bias      乖离率";
  // Three characters of two columns use 6 of the 40, which leaves 34 blanks. The lower-case code
  // still sorts before KDJ.
  bias.append(34, ' ');
  EXPECT_EQ(lines[0], bias);
  EXPECT_EQ(lines[1].substr(0, 10), "KDJ       ");
  EXPECT_EQ(lines[2].substr(0, 10), "MACD      ");
  EXPECT_EQ(lines[2].size(), 10u + 9 * 3 + 22);  // nine characters of 3 bytes, 18 columns
}

TEST(IndRuleText, FindMarkChoosesTheFirstRuleOfACodeAndShowsItsBoxes) {
  IndEdit e = EditOf({Rule(0, "MACD", "", 12), Rule(1, "KDJ", "first", 9), Rule(1, "KDJ", "second", 5)});
  const std::vector<std::string> lines = IndRuleListLines(e.Rules, e.RuleLast);  // KDJ, KDJ, MACD
  const auto plan = Find_Mark(e, lines, 1, Metrics());
  ASSERT_TRUE(plan.has_value());
  EXPECT_EQ(e.ChosenRule, 1);
  EXPECT_EQ(plan->size(), 8u);
  std::vector<bool> shown;
  for (const IndBox& b : e.Boxes) shown.push_back(b.Visible);
  EXPECT_EQ(shown, (std::vector<bool>{true, false, false, false, true, true}));
  EXPECT_EQ(e.Boxes[0].Text, " 9");
  // MACD next: its three parameter boxes, the level boxes hidden again.
  ASSERT_TRUE(Find_Mark(e, lines, 2, Metrics()).has_value());
  EXPECT_EQ(e.ChosenRule, 0);
  shown.clear();
  for (const IndBox& b : e.Boxes) shown.push_back(b.Visible);
  EXPECT_EQ(shown, (std::vector<bool>{true, true, true, false, false, false}));
}

TEST(IndRuleText, ARuleWithoutATextIsChosenWithAClearPictureAndNoBoxes) {
  for (int id : {4, 26, 27, 300, -1}) {
    SCOPED_TRACE(id);
    IndEdit e = EditOf({Rule(1, "KDJ", "", 9), Rule(id, "OBV", "", 9)});
    const std::vector<std::string> lines = IndRuleListLines(e.Rules, e.RuleLast);  // KDJ, OBV
    // KDJ is chosen first so that boxes 1, 5 and 6 are visible; the second choice must then hide
    // them although its own plan is empty.
    ASSERT_TRUE(Find_Mark(e, lines, 0, Metrics()).has_value());
    const auto plan = Find_Mark(e, lines, 1, Metrics());
    ASSERT_TRUE(plan.has_value());
    EXPECT_TRUE(plan->empty());
    EXPECT_EQ(e.ChosenRule, 1);
    for (const IndBox& b : e.Boxes) EXPECT_FALSE(b.Visible);
  }
}

TEST(IndRuleText, ALineOfNoRuleChangesNothing) {
  IndEdit e = EditOf({Rule(1, "KDJ", "", 9), Rule(2, "RSI", "", 6)});
  // Starts at 1 rather than the default 0, so that a choice reset by a failed search would be
  // noticed.
  e.ChosenRule = 1;
  // Each line fails for its own reason: the first differs from the code in letter case, the second
  // has 3 characters and the third 9, both short of the 10 that make a key. Index 3 is past the
  // end and -1 before the start.
  const std::vector<std::string> lines = {"kdj       x", "KDJ", "RSI      "};
  for (int index : {0, 1, 2, 3, -1}) EXPECT_FALSE(Find_Mark(e, lines, index, Metrics()).has_value()) << index;
  EXPECT_EQ(e.ChosenRule, 1);
}

}  // namespace
}  // namespace ind_rule_text_test
}  // namespace velmo::analysis
