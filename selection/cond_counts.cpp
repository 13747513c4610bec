/*
 * Holds the table of counting parameters and answers from it whether a condition may be added. The
 * check walks the rows in order and hands back the first one the condition falls short of; the
 * message is then made from that same row, so what is tested and what the user reads cannot
 * disagree. The table is constant and there is no other state. A type without a row, such as type
 * 21 or a hexagram type, passes whatever its parameters are.
 */
#include "selection/cond_counts.h"

#include <string>

namespace velmo::selection {
namespace {

// The nouns that open a refusal. They name the kind of count, not the parameter, so several rows
// of one type may lead to the same message.
constexpr std::string_view kDays = "天数";
constexpr std::string_view kParam = "参数";
constexpr std::string_view kPlaces = "名次";
constexpr std::string_view kTrades = "笔数";

// Zero-based places in CondRec::P, so P4 is P[3]. CountBelowLeast indexes with them unchecked,
// which holds as long as rows use nothing but these five.
constexpr std::uint8_t P1 = 0, P2 = 1, P3 = 2, P4 = 3, P5 = 4;

// By type, as the conditions' sentences name them ("{P1}日均线在{P4}日内与
// {P2}日均线形成金叉": P1, P2 and P4 count days).
constexpr CondCount kCounts[] = {
    {0, P4, 1, kDays},    {0, P1, 1, kDays},     // 股价连续{P4}日位于{P1}日均线
    {1, P1, 1, kDays},    {1, P2, 1, kDays},    {1, P4, 1, kDays},
    {2, P4, 0, kDays},    {2, P1, 1, kDays},     // P4 0: the last bar alone
    {3, P1, 1, kDays},    {3, P2, 1, kDays},    {3, P4, 1, kDays},
    {4, P4, 1, kDays},    {5, P4, 1, kDays},
    {6, P1, 1, kDays},    {6, P4, 1, kDays},    {7, P1, 1, kDays},    {7, P4, 1, kDays},
    {8, P1, 1, kDays},    {8, P4, 1, kDays},    {9, P1, 1, kDays},    {9, P4, 1, kDays},
    {10, P1, 1, kDays},   {10, P4, 1, kDays},
    {11, P1, 1, kDays},   {11, P2, 1, kDays},   {11, P4, 1, kDays},
    {12, P1, 1, kDays},   {12, P4, 1, kDays},
    {13, P4, 1, kDays},   {13, P1, 1, kParam},  {13, P2, 1, kParam},  {13, P3, 1, kParam},  // MACD参数1..3
    {14, P4, 1, kDays},   {14, P1, 1, kParam},  // SAR参数1
    {15, P4, 1, kDays},   {15, P1, 1, kParam},  {16, P4, 1, kDays},   {16, P1, 1, kParam},  // 布林参数
    {17, P1, 1, kDays},   {18, P1, 1, kDays},
    {19, P1, 1, kDays},   {19, P4, 1, kDays},   {20, P1, 1, kDays},   {20, P4, 1, kDays},
    {22, P4, 1, kDays},   {23, P4, 1, kDays},   {24, P4, 1, kDays},   {25, P4, 1, kDays},
    {26, P4, 1, kDays},   {27, P4, 1, kDays},   {28, P4, 1, kDays},   {29, P4, 1, kDays},
    {30, P4, 2, kDays},   {31, P4, 2, kDays},   // 为{P4}日以来的新高: two bars at least
    {32, P4, 1, kDays},   {33, P4, 1, kDays},   {34, P4, 1, kDays},   {35, P4, 1, kDays},
    {38, P1, 1, kDays},   {38, P2, 1, kDays},   {38, P3, 1, kPlaces},  // 在{P1}日内有{P2}日…前{P3}位
    {39, P1, 1, kDays},   {39, P2, 1, kDays},   {39, P3, 1, kPlaces},
    {40, P4, 1, kDays},   {40, P5, 1, kDays},   {41, P4, 1, kDays},   {41, P5, 1, kDays},
    {42, P4, 1, kDays},   {42, P5, 1, kTrades},
    {43, P4, 1, kDays},   {45, P4, 1, kDays},   {46, P4, 1, kDays},   {47, P4, 1, kDays},
    {51, P1, 1, kDays},   {51, P4, 1, kDays},
    {52, P1, 1, kDays},   {52, P2, 1, kDays},   {52, P4, 1, kDays},
    {54, P4, 1, kDays},   // {P4}日量比
    {55, P4, 2, kDays},   {56, P4, 2, kDays},   // 成交量为{P4}日来的最小值
    {57, P1, 1, kDays},   {57, P4, 1, kDays},   {58, P1, 1, kDays},   {58, P4, 1, kDays},
    {59, P1, 1, kDays},   {59, P4, 1, kDays},
    {124, P1, 1, kParam}, {124, P2, 1, kParam}, {124, P3, 1, kParam}, {124, P4, 0, kDays},  // P4 0: one bar
    {125, P1, 1, kDays},  {125, P2, 1, kDays},  {125, P4, 0, kDays},
    {126, P1, 1, kDays},  {126, P4, 0, kDays},
    {127, P1, 1, kDays},  {127, P4, 1, kDays},
    {128, P4, 0, kDays},  // P4 0: since the listing
    {129, P1, 1, kDays},  {129, P4, 1, kDays},  {130, P1, 1, kDays},  {130, P4, 1, kDays},
    {131, P1, 1, kDays},  {131, P4, 1, kDays},  {132, P1, 1, kDays},  {132, P4, 1, kDays},
    {133, P1, 1, kDays},  {133, P2, 1, kDays},  {133, P4, 1, kDays},
    {134, P1, 1, kDays},  {134, P4, 1, kDays},
    {135, P1, 1, kDays},  {135, P2, 1, kDays},  {135, P4, 1, kDays},
    {136, P1, 1, kParam}, {136, P2, 1, kParam}, {136, P4, 1, kDays},
    {137, P4, 1, kDays},  {138, P4, 1, kDays},
    {140, P4, 1, kDays},  {140, P5, 1, kTrades},
    {141, P1, 1, kParam}, {141, P4, 1, kDays},  {142, P1, 1, kParam}, {142, P4, 1, kDays},
};

}  // namespace

// The span covers constants and stays valid for the whole run.
std::span<const CondCount> CondCounts() { return kCounts; }

// Row order decides which count is named when several are too low. Type 13 lists P4 first, so with
// P1 and P4 both 0 the user hears of 天数 and not of 参数; 参数 follows once P4 is mended. The result
// points into the constant table, so the caller must not free it and may keep it.
const CondCount* CountBelowLeast(const store::CondRec& c) {
  for (const CondCount& k : kCounts)
    if (k.Type == c.Type && c.P[k.Param] < k.Least) return &k;
  return nullptr;
}

// For whole numbers "at least n" is "greater than n - 1": a least value of 2 reads 必须大于1, and 1
// reads 必须大于0.
std::string CountRefusalText(const CondCount& k) {
  std::string text(k.What);
  // A least value of 0 needs its own wording, as the general one would say "greater than -1".
  if (k.Least == 0) return text + "不能为负数";
  return text + "必须大于" + std::to_string(k.Least - 1);
}

}  // namespace velmo::selection
