// The panels of condition types 0 to 16: the price, volume and average-line
// conditions (0..7) and the KD, RSI, W%R, MACD, SAR and BOLL conditions
// (8..16).  Each script reads as its panel's row, token for token (see
// panel_script.h); the comment above it is the row in the notation.
#include "selection/panels/panel_script.h"

namespace velmo::selection {
namespace {

// ¶ " 股价连续"; [5+] "日位于" ¶ [1 under 5] "日均线的"; {F1+} ¶ ¶ ¶ "…关系" ¶ "…与均" "…1日均线"
constexpr PanelStep kType0[] = {
    P, T(" 股价连续"), Bp(5), L("日位于"), P, Under(1, 5), T("日均线的"), Fp(1), P, P, P,
    L(" 该条件可以重复选,以确定股价与不同均线的关系"), P,
    L(" 如股价连续3日位于5日均线上方,若选择股价与均"),
    L(" 线成金叉或死叉,请用《均线与均线》之1日均线"),
};

// ¶ [1] "日均线与"; [2] "日均线" ¶ ¶ (pen to box 1's right edge) "在"; [5+] "日内形成"; {F1+} ¶ ¶ ¶ "…" "…" "…" "…"
constexpr PanelStep kType1[] = {
    P, B(1), T("日均线与"), B(2), L("日均线"), P, P, ToBoxRight(1), T("在"), Bp(5), T("日内形成"), Fp(1), P, P, P,
    L(" 该条件可以重复选,以确定价移动均线之间的关系"),
    L(" 如5日均线在5日内与10日形成金叉,10日均线在3"),
    L(" 日内与30日均线形成金叉"),
    L(" 若选1日均线即表示股价与均线的金叉或死叉"),
};

// ¶ " 成交量连续 "; [5+] "日位于" ¶ [1 under 5] "日均量线的"; {F1+} ¶ ¶ ¶ "…关系" ¶ "…上方" "…上方"
constexpr PanelStep kType2[] = {
    P, T(" 成交量连续 "), Bp(5), L("日位于"), P, Under(1, 5), T("日均量线的"), Fp(1), P, P, P,
    L("该条件可以重复选,以确定量与不同均量线的关系"), P,
    L(" 如成交量连续3日位于5日均量线上方"),
    L(" 成交量连续5日位于10日均量线上方"),
};

// ¶ [1] "日均量线与"; [2] "日均量线" ¶ ¶ (pen to box 1's right edge) " 在"; [5+] "日内形成"; {F1+} ¶ ¶ ¶ "…" ¶ "…" "…"
constexpr PanelStep kType3[] = {
    P, B(1), T("日均量线与"), B(2), L("日均量线"), P, P, ToBoxRight(1), T(" 在"), Bp(5), T("日内形成"), Fp(1), P, P, P,
    L(" 该条件可以重复选,以确定均量线之间的关系"), P,
    L(" 如5日均量线在5日内与10日形成金叉,10日均量线"),
    L(" 在3日内与15日形成金叉"),
};

// ¶ " 在 "; [2] " 日前，成交量连续"; [5+ hold] ¶ ¶ ¶ "日趋势成"; {F1+} ¶ ¶ ¶ "…"
constexpr PanelStep kType4[] = {
    P, T(" 在 "), B(2), T(" 日前，成交量连续"), Bp(5, kHold), P, P, P, T("日趋势成"), Fp(1), P, P, P,
    L(" 如成交量连续3日成递增趋势"),
};

// ¶ " 在 "; [2] " 日前股价连续"; [5+] ¶ ¶ ¶ "日趋势成"; {F1+} ¶ ¶ ¶ "…"
constexpr PanelStep kType5[] = {
    P, T(" 在 "), B(2), T(" 日前股价连续"), Bp(5), P, P, P, T("日趋势成"), Fp(1), P, P, P,
    L(" 如股价连续2日成递减趋势"),
};

// ¶ " 在 "; [2] "日前"; [1] "日均线在"; [5+] "日" ¶ ¶ "内成 "; {F1+} →F1 " 趋势" ¶
constexpr PanelStep kType6[] = {
    P, T(" 在 "), B(2), T("日前"), B(1), T("日均线在"), Bp(5), L("日"), P, P, T("内成 "), Fp(1), ToF(1), L(" 趋势"), P,
};

// ¶ " 在 "; [2] "日前"; [1] "日均量线在" ¶ ¶ [5+] "日内"; {F1+} →F1 " 趋势" ¶
constexpr PanelStep kType7[] = {
    P, T(" 在 "), B(2), T("日前"), B(1), L("日均量线在"), P, P, Bp(5), T("日内"), Fp(1), ToF(1), L(" 趋势"), P,
};

// ¶ ¶ [1] "日KD之K值在"; [5+] "日内"; {F1+} ¶ ¶ " 数值:"; [6+ hold] ¶
constexpr PanelStep kType8[] = {
    P, P, B(1), T("日KD之K值在"), Bp(5), T("日内"), Fp(1), P, P, T(" 数值:"), Bp(6, kHold), P,
};

// ¶ ¶ [1] "日KD之K线在"; [5+] "日内金叉D线";
constexpr PanelStep kType9[] = {
    P, P, B(1), T("日KD之K线在"), Bp(5), T("日内金叉D线"),
};

// ¶ ¶ [1] "日RSI在"; [5+] "日内"; {F1+} ¶ ¶ " 数值:"; [6+ hold] ¶
constexpr PanelStep kType10[] = {
    P, P, B(1), T("日RSI在"), Bp(5), T("日内"), Fp(1), P, P, T(" 数值:"), Bp(6, kHold), P,
};

// ¶ ¶ [1] "日RSI在"; [5+] "日内"; {F1+} ¶ ¶ [2] "日RSI" ¶ ¶ "…"
constexpr PanelStep kType11[] = {
    P, P, B(1), T("日RSI在"), Bp(5), T("日内"), Fp(1), P, P, B(2), L("日RSI"), P, P,
    L(" 如5日RSI在3日内金叉9日RSI"),
};

// ¶ ¶ [1] "日威廉指标在"; [5] "日内"; {F1} ¶ ¶ " 数值:"; [6 hold] ¶ ¶ ¶ "…"
constexpr PanelStep kType12[] = {
    P, P, B(1), T("日威廉指标在"), B(5), T("日内"), F(1), P, P, T(" 数值:"), B(6, kHold), P, P, P,
    L("威廉指标上穿为数值变小,下穿为数值变大"),
};

// ¶ " MACD之红线DIF在"; [5] "日内" ¶ ¶ " 位于绿线DEA的"; {F1} ¶ ¶ ¶ " MACD参数1"; [1 hold] ¶ ¶
// " MACD参数2"; [2 hold] ¶ ¶ " MACD参数3"; [3 hold]
constexpr PanelStep kType13[] = {
    P, T(" MACD之红线DIF在"), B(5), L("日内"), P, P, T(" 位于绿线DEA的"), F(1), P, P, P,
    T(" MACD参数1"), B(1, kHold), P, P,
    T(" MACD参数2"), B(2, kHold), P, P,
    T(" MACD参数3"), B(3, kHold),
};

// ¶ ¶ " 股价在"; [5] "日内位于SAR的"; {F1} ¶ ¶ ¶ " SAR参数1"; [1 hold] ¶ ¶ " SAR参数2"; [2 hold]
constexpr PanelStep kType14[] = {
    P, P, T(" 股价在"), B(5), T("日内位于SAR的"), F(1), P, P, P,
    T(" SAR参数1"), B(1, kHold), P, P,
    T(" SAR参数2"), B(2, kHold),
};

// ¶ ¶ " 股价在"; [5] "日内位于布林中轨"; {F1} ¶ ¶ ¶ " 布林参数"; [1 hold]
constexpr PanelStep kType15[] = {
    P, P, T(" 股价在"), B(5), T("日内位于布林中轨"), F(1), P, P, P, T(" 布林参数"), B(1, kHold),
};

// ¶ ¶ " 股价在"; [5] "日内位于布林下轨"; {F1} ¶ ¶ ¶ " 布林参数"; [1 hold]
constexpr PanelStep kType16[] = {
    P, P, T(" 股价在"), B(5), T("日内位于布林下轨"), F(1), P, P, P, T(" 布林参数"), B(1, kHold),
};

// Type, item, boxes, frames with their captions, script.
constexpr PanelScript kPanels[] = {
    {0, "股价与均线", {5, 1}, {{{1, "上方", "下方"}}}, kType0},
    {1, "均线与均线", {1, 2, 5}, {{{1, "金叉", "死叉"}}}, kType1},
    {2, "量与均量线", {5, 1}, {{{1, "上方", "下方"}}}, kType2},
    {3, "均量线与均量线", {1, 2, 5}, {{{1, "金叉", "死叉"}}}, kType3},
    {4, "成交量趋势", {2, 5}, {{{1, "递增", "递减"}}}, kType4},
    {5, "股价趋势", {2, 5}, {{{1, "递增", "递减"}}}, kType5},
    {6, "移动均线趋势", {2, 1, 5}, {{{1, "递增", "递减"}}}, kType6},
    {7, "均量线趋势", {2, 1, 5}, {{{1, "递增", "递减"}}}, kType7},
    {8, "随机KD指标之一", {1, 5, 6}, {{{1, "低于", "高于"}}}, kType8},
    {9, "随机KD指标之二", {1, 5}, {}, kType9},
    {10, "强弱指标RSI之一", {1, 5, 6}, {{{1, "低于", "高于"}}}, kType10},
    {11, "强弱指标RSI之二", {1, 5, 2}, {{{1, "金叉", "死叉"}}}, kType11},
    {12, "威廉指标%R", {1, 5, 6}, {{{1, "上穿", "下穿"}}}, kType12},
    {13, "异同平滑MACD", {5, 1, 2, 3}, {{{1, "上方", "下方"}}}, kType13},
    {14, "抛物线SAR", {5, 1, 2}, {{{1, "上方", "下方"}}}, kType14},
    {15, "布林线BOLL指标之一", {5, 1}, {{{1, "上方", "下方"}}}, kType15},
    {16, "布林线BOLL指标之二", {5, 1}, {{{1, "上方", "下方"}}}, kType16},
};

}  // namespace

std::span<const PanelScript> PanelScripts0To16() { return kPanels; }

}  // namespace velmo::selection
