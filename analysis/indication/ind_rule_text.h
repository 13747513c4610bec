#pragma once
// What the indication dialog prints for a rule: its buy and sell sentences
// with the level boxes inside them and its parameter labels with their boxes
// (Find_Mark), and the dialog's rule list.
//
// Two layouts serve every rule.  A rule without levels (MACD, DMI, ZLJC, SAR,
// BOLL, DMA) prints, after an empty line each, its buy sentence, its sell
// sentence and its parameter labels (each label on a line of its own with its
// box).  A rule with levels prints the buy head, box 5 with BuyLevel and the
// rest of the buy sentence, then the sell head, box 6 and the rest, then
// " 参数:" with box 1.  A box sits one "A" width after its head and a quarter
// of a letter higher; the rest of a sentence goes on one "A" width after the
// box, or straight after it when it begins with a percent sign.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/indication/ind_boxes.h"
#include "store/ind_rule_table.h"

namespace velmo::analysis {

struct IndRuleText {
  std::int16_t Id = 0;
  std::string_view Buy;       // the sentence, or with levels its head
  std::string_view BuyRest;   // with levels: what follows box 5
  std::string_view Sell;
  std::string_view SellRest;  // with levels: what follows box 6
  bool RestAtBox = false;     // the rest follows the box directly ("% 时")
  std::array<std::string_view, 3> Labels{};  // boxes 1..3; empty: not shown
};

// The text of indicator `id`, or nullptr for an id without one.
const IndRuleText* FindIndRuleText(int id);

// The measures of Pic1's font, in Pic1's scale.
struct IndTextMetrics {
  double CharWidth = 0;   // width of "A"
  double LineHeight = 0;  // height of "A", one line
  std::function<double(std::string_view)> TextWidth;
  std::array<double, kIndBoxCount> BoxWidth{};  // Frame1..Frame6
};

// One step of the printed rule: a text at (X, Y), or box Box (1..6) with its
// top left corner at (X, Y).
struct IndPlanItem {
  std::string_view Text;
  int Box = 0;
  double X = 0, Y = 0;
  bool operator==(const IndPlanItem&) const = default;
};

// The rule's picture, in printing order.
std::vector<IndPlanItem> PlanRuleText(const IndRuleText& text, const IndTextMetrics& m);

// The dialog's list: per rule 0..IndRuleLast the code cut or filled to 10
// characters and the description to 40 columns, sorted as the list box
// sorts (letter case aside).
std::vector<std::string> IndRuleListLines(const std::vector<store::IndRule>& rules, int last);

// The first rule 0..last whose code, filled to 10 characters, is the first 10
// characters of `line` (exactly); -1 when none is.
int FindIndRuleByLine(const std::vector<store::IndRule>& rules, int last, std::string_view line);

// Choosing line `index` of the list: nothing when no rule matches; else the
// rule becomes ChosenRule, every box is hidden, and for a rule with a text
// the plan is returned with its boxes shown at their places (an empty plan
// clears the picture).
std::optional<std::vector<IndPlanItem>> Find_Mark(IndEdit& e, const std::vector<std::string>& lines, int index,
                                                 const IndTextMetrics& m);

}  // namespace velmo::analysis
