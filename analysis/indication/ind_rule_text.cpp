/*
 * Turns a rule's fixed sentences into positioned texts and boxes, and maps the lines of the rule
 * list back to rules. PlanRuleText moves a Pen over one entry of the sentence table and emits
 * items in printing order; IndRuleListLines builds sorted lines that begin with the filled code.
 * Find_Mark joins the two: it finds the rule by that code, makes it the chosen one and shows the
 * boxes where the plan puts them. Plan items are views, not copies; those made from the table
 * point at literals and stay valid after the call.
 */
#include "analysis/indication/ind_rule_text.h"

#include <algorithm>
#include <cctype>

#include "platform/utf8.h"

namespace velmo::analysis {

namespace {

// clang-format off
const IndRuleText kTexts[] = {
    {0, " 买入:MACD之DIF上穿DEA时买入", "", " 卖出:MACD之DIF下穿DEA时卖出", "", false, {" 参数1:", " 参数2:", " 参数3:"}},
    {1, " 买入:K线在", "下方上穿D线", " 卖出:K线在", "上方下穿D线", false, {" 参数:"}},
    {2, " 买入:RSI由下向上穿", "线时", " 卖出:RSI由上向下穿", "线时", false, {" 参数:"}},
    {3, " 买入:PSY由下向上穿", "线时", " 卖出:PSY由上向下穿", "线时", false, {" 参数:"}},
    {5, " 买入:BIAS 负 乖离度超过", "% 时", " 卖出:BIAS 正 乖离度超过", "% 时", true, {" 参数:"}},
    {6, " 买入:WILL指标上穿", "时买入", " 卖出:WILL指标下穿", "时卖出", false, {" 参数:"}},
    {8, " 买入:CR能量线由下向上穿", "线时买入", " 卖出:CR能量线由上向下穿", "线时卖出", false, {" 参数:"}},
    {9, " 买入:ROC由下向上穿", "线时", " 卖出:ROC由上向下穿", "线时", false, {" 参数:"}},
    {10, " 买入:顺势CCI由下向上穿", "线时买入", " 卖出:顺势CCI由上向下穿", "线时卖出", false, {" 参数:"}},
    {14, " 买入:容量线VR由下向上穿", "线时(低于该值后反转)", " 卖出:容量线VR超过", "线时", false, {" 参数:"}},
    {15, " 买入:+DI 线由下向上穿 -DI 线时", "", " 卖出:+DI 线由上向下穿 -DI 线时", "", false, {" 参数:"}},
    {16, " 买入:收盘价线上穿EXPMA线", "% 时买入", " 卖出:收盘价线下穿EXPMA线", "% 时卖出", true, {" 参数:"}},
    {18, " 买入:主力线1 上穿 主力线2时买入", "", " 卖出:主力线1 下穿 主力线2时卖出", "", false, {" 参数1:", " 参数2:"}},
    {20, " 买入:SAR由 空仓 信号转为 持仓 信号时买入", "", " 卖出:SAR由 持仓 信号转为 空仓 信号时卖出", "", false, {" 步长%:", " 极限%:"}},
    {22, " 买入:收盘价线由下向上穿BOLL线 中轨 时买入", "", " 卖出:收盘价线由下向上穿BOLL线 上轨 时卖出", "", false, {" 参数:"}},
    // The sell sentence ends in 卖出, as every other sell sentence does.
    {23, " 买入:DMA1线由下向上穿DMA2线时买入", "", " 卖出:DMA1线由上向下穿DMA2线时卖出", "", false, {" 参数1:", " 参数2:"}},
};
// clang-format on

// The writing position of the picture being printed.
struct Pen {
  const IndTextMetrics& m;
  std::vector<IndPlanItem>& out;
  double x = 0, y = 0;

  void NewLine() {
    x = 0;
    y += m.LineHeight;
  }
  void Line(std::string_view t) {
    out.push_back({t, 0, x, y});
    NewLine();
  }
  void Head(std::string_view t) {
    out.push_back({t, 0, x, y});
    // Without a TextWidth function the head counts as zero wide, as calling an empty std::function
    // would throw.
    x += m.TextWidth ? m.TextWidth(t) : 0;
  }
  // Box n after a head; the pen moves past it for the rest of the sentence.
  void PlaceBox(int n, bool restAtBox) {
    // With x at 120, a letter of 8 and a box 65 wide, the box starts at 128 and the rest at 201,
    // or at 193 when restAtBox is set.
    const double left = x + m.CharWidth;
    out.push_back({{}, n, left, y - m.LineHeight / 4});
    x = left + m.BoxWidth[static_cast<std::size_t>(n - 1)] + (restAtBox ? 0 : m.CharWidth);
  }
};

std::string Filled(std::string_view text, int columns, bool wide) {
  std::string out;
  int used = 0;
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Char c = DecodeUtf8Char(text, at);
    const int w = wide && c.CodePoint >= 0x80 ? 2 : 1;
    // A two-column character that no longer fits is left out whole: with 39 of 40 columns used it
    // ends the loop and one blank fills the line. This also keeps used at or below columns, so the
    // fill count after the loop can't go negative.
    if (c.Length == 0 || used + w > columns) break;
    out.append(text.substr(at, c.Length));
    used += w;
    at += c.Length;
  }
  out.append(static_cast<std::size_t>(columns - used), ' ');
  return out;
}

std::string LineOf(const store::IndRule& r) { return Filled(r.Code, 10, false) + Filled(r.Description, 40, true); }

// The bytes are taken as unsigned char because toupper is undefined for negative values, which
// UTF-8 bytes would give where char is signed.
bool LessNoCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
    return std::toupper(x) < std::toupper(y);
  });
}

}  // namespace

const IndRuleText* FindIndRuleText(int id) {
  for (const IndRuleText& t : kTexts)
    if (t.Id == id) return &t;
  return nullptr;
}

std::vector<IndPlanItem> PlanRuleText(const IndRuleText& text, const IndTextMetrics& m) {
  std::vector<IndPlanItem> out;
  Pen pen{m, out};
  // BuyRest alone selects the layout for both sentences; a text with only SellRest filled would
  // print without boxes 5 and 6 and without that rest.
  const bool levels = !text.BuyRest.empty();
  // A sentence after an empty line; with levels its box inside it.
  const auto sentence = [&](std::string_view head, int box, std::string_view rest) {
    pen.NewLine();
    if (!levels) return pen.Line(head);
    pen.Head(head);
    pen.PlaceBox(box, text.RestAtBox);
    pen.Line(rest);
  };
  sentence(text.Buy, 5, text.BuyRest);
  sentence(text.Sell, 6, text.SellRest);
  pen.NewLine();
  // The first empty label ends the loop, so labels must be filled from the front.
  for (std::size_t i = 0; i < text.Labels.size() && !text.Labels[i].empty(); ++i) {
    if (i > 0) {
      pen.NewLine();
      pen.NewLine();
    }
    pen.Head(text.Labels[i]);
    pen.PlaceBox(static_cast<int>(i) + 1, false);
  }
  return out;
}

std::vector<std::string> IndRuleListLines(const std::vector<store::IndRule>& rules, int last) {
  std::vector<std::string> lines;
  for (int i = 0; i <= last && i < static_cast<int>(rules.size()); ++i)
    lines.push_back(LineOf(rules[static_cast<std::size_t>(i)]));
  // Whole lines are compared, so rules of one code are ordered by description, and lines that
  // differ only in letter case keep table order.
  std::stable_sort(lines.begin(), lines.end(), LessNoCase);
  return lines;
}

int FindIndRuleByLine(const std::vector<store::IndRule>& rules, int last, std::string_view line) {
  if (line.size() < 10) return -1;
  const std::string_view key = line.substr(0, 10);
  for (int i = 0; i <= last && i < static_cast<int>(rules.size()); ++i)
    if (Filled(rules[static_cast<std::size_t>(i)].Code, 10, false) == key) return i;
  return -1;
}

std::optional<std::vector<IndPlanItem>> Find_Mark(IndEdit& e, const std::vector<std::string>& lines, int index,
                                                 const IndTextMetrics& m) {
  if (index < 0 || index >= static_cast<int>(lines.size())) return std::nullopt;
  const int i = FindIndRuleByLine(e.Rules, e.RuleLast, lines[static_cast<std::size_t>(index)]);
  if (i < 0 || i > 32767) return std::nullopt;
  // Set before the loop below, since ShowBox reads the field of the chosen rule. Nothing has
  // changed up to here, so the early returns leave the old choice and its boxes as they were.
  e.ChosenRule = static_cast<std::int16_t>(i);
  HideBoxes(e);
  // A rule without a text (an unknown id too) shows a clear picture and no
  // boxes, so no box edits a rule other than the one chosen.
  const IndRuleText* text = FindIndRuleText(e.Rules[static_cast<std::size_t>(i)].Id);
  if (text == nullptr) return std::vector<IndPlanItem>{};
  std::vector<IndPlanItem> plan = PlanRuleText(*text, m);
  for (const IndPlanItem& p : plan)
    if (p.Box != 0) ShowBox(e, p.Box, p.X, p.Y);
  return plan;
}

}  // namespace velmo::analysis
