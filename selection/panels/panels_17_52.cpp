// The panels of condition types 17 to 52: the BIAS, CCI, DMI and first K-line
// shape conditions (17..26), the K-line count, range and valuation conditions
// (27..36), and the float, order-book and special-function conditions
// (37..52).  Each script reads as its panel's row, token for token (see
// panel_script.h); the comment above it is the row in the notation.
#include "selection/panels/panel_script.h"

#include "selection/panels/sel_panel.h"

namespace velmo::selection {
namespace {

// Box 5 of the BIAS and CCI panels takes values below zero: its bar's lower
// end, set before the binding so that the bar can stand on the parameter.
void Bar5DownTo100(PanelRun& run) { run.Controls.SetMin(5, -100); }
void Bar5DownTo200(PanelRun& run) { run.Controls.SetMin(5, -200); }

// ¶ [1] "日乖离率"; {F1} ¶ ¶ ¶ " 数值:"; [5 hold]
constexpr PanelStep kType17[] = {
    P, B(1), T("日乖离率"), F(1), P, P, P, T(" 数值:"), B(5, kHold), Do(Bar5DownTo100),
};

// ¶ ¶ ¶ " 在 "; [2] "日前"; [1] "日顺势指标" ¶ ¶ "位于"; [5] " 的"; {F1} ¶
constexpr PanelStep kType18[] = {
    P, P, P, T(" 在 "), B(2), T("日前"), B(1), L("日顺势指标"), P, P,
    T("位于"), B(5), Do(Bar5DownTo200), T(" 的"), F(1), P,
};

// ¶ ¶ [1] "动向指标+DI在"; [5] "日内"; {F1} ¶ ¶ "  -DI"
constexpr PanelStep kType19[] = {
    P, P, B(1), T("动向指标+DI在"), B(5), T("日内"), F(1), P, P, L("  -DI"),
};

// ¶ ¶ [1] "日之ADX在"; [5] "日内"; {F1} ¶ ¶ "ADXR"
constexpr PanelStep kType20[] = {
    P, P, B(1), T("日之ADX在"), B(5), T("日内"), F(1), P, P, L("ADXR"),
};

// ¶ " 在"; [5] "日前,K线形态先"; [1] "根"; {F1} ¶ ¶ ¶ ¶ "  再"; [2] " 根"; {F2} ¶ ¶ ¶ ¶ "  再"; [3] " 根"; {F3}
constexpr PanelStep kType21[] = {
    P, T(" 在"), B(5), T("日前,K线形态先"), B(1), T("根"), F(1), P, P, P, P,
    T("  再"), B(2), T(" 根"), F(2), P, P, P, P,
    T("  再"), B(3), T(" 根"), F(3),
};

// Types 22..25 print all that follows box 5 as one text: " 日内", CR LF,
// CR LF and the shape; 22 and 23 stay on the line, 24 and 25 end it.
// ¶ ¶ " 在"; [2] "日前，K线形态在"; [5] " 日内" ¶ " 出现长上影";
constexpr PanelStep kType22[] = {
    P, P, T(" 在"), B(2), T("日前，K线形态在"), B(5), T(" 日内\r\n\r\n 出现长上影"),
};

// ¶ ¶ " 在"; [2] "日前,K线形态在"; [5] " 日内" ¶ " 出现长下影";
constexpr PanelStep kType23[] = {
    P, P, T(" 在"), B(2), T("日前,K线形态在"), B(5), T(" 日内\r\n\r\n 出现长下影"),
};

// ¶ ¶ " 在"; [2] "日前,K线形态在"; [5] " 日内" ¶ " 出现阳线阴量化"
constexpr PanelStep kType24[] = {
    P, P, T(" 在"), B(2), T("日前,K线形态在"), B(5), L(" 日内\r\n\r\n 出现阳线阴量化"),
};

// ¶ ¶ " 在"; [2] "日前，K线形态在"; [5] " 日内" ¶ " 出现阴线阳量化"
constexpr PanelStep kType25[] = {
    P, P, T(" 在"), B(2), T("日前，K线形态在"), B(5), L(" 日内\r\n\r\n 出现阴线阳量化"),
};

// ¶ ¶ " 在"; [2] "日前,K线在"; [5] " 日内阳线占" ¶ [6] "日" ¶ ¶ ¶ ¶ "若选用阳线占0天,表示阳多阴少"
constexpr PanelStep kType26[] = {
    P, P, T(" 在"), B(2), T("日前,K线在"), B(5), L(" 日内阳线占"), P, B(6), L("日"), P, P, P, P,
    L("若选用阳线占0天,表示阳多阴少"),
};

// ¶ ¶ " 在"; [2] "日前,K线在"; [5] " 日内阴线占" ¶ [6] "日" ¶ ¶ ¶ ¶ "若选用阴线占0天,表示阴多阳少"
constexpr PanelStep kType27[] = {
    P, P, T(" 在"), B(2), T("日前,K线在"), B(5), L(" 日内阴线占"), P, B(6), L("日"), P, P, P, P,
    L("若选用阴线占0天,表示阴多阳少"),
};

// ¶ ¶ " 在"; [2] "日前，K线在"; [5] " 日内上涨占" ¶ [6] "日" ¶ ¶ ¶ ¶ "若选用上涨占0天,表示涨多跌少"
constexpr PanelStep kType28[] = {
    P, P, T(" 在"), B(2), T("日前，K线在"), B(5), L(" 日内上涨占"), P, B(6), L("日"), P, P, P, P,
    L("若选用上涨占0天,表示涨多跌少"),
};

// ¶ ¶ " 在"; [2] "日前,K线在"; [5] " 日内下跌占" ¶ [6] "日" ¶ ¶ ¶ ¶ "若选用下跌占0天,表示跌多涨少"
constexpr PanelStep kType29[] = {
    P, P, T(" 在"), B(2), T("日前,K线在"), B(5), L(" 日内下跌占"), P, B(6), L("日"), P, P, P, P,
    L("若选用下跌占0天,表示跌多涨少"),
};

// ¶ " 在"; [2] "日前，当前股价为"; [5] " 日以来" ¶ " 的新高"
constexpr PanelStep kType30[] = {
    P, T(" 在"), B(2), T("日前，当前股价为"), B(5), L(" 日以来"), P, L(" 的新高"),
};

// ¶ ¶ " 在"; [2] "日前，当前股价为"; [5] " 日以来" ¶ " 的新低"
constexpr PanelStep kType31[] = {
    P, P, T(" 在"), B(2), T("日前，当前股价为"), B(5), L(" 日以来"), P, L(" 的新低"),
};

// ¶ " 在"; [2] "日前，股价在"; [5] " 日内累计" ¶ ¶ " 换手率"; {F1} →F1 " 数值:"; [6] "%"
constexpr PanelStep kType32[] = {
    P, T(" 在"), B(2), T("日前，股价在"), B(5), L(" 日内累计"), P, P, T(" 换手率"), F(1), ToF(1), T(" 数值:"), B(6), L("%"),
};

// ¶ " 在"; [2] "日前，股价在"; [5] " 日内累计" ¶ ¶ " 涨幅"; {F1} →F1 " 数值:"; [6] "%"
constexpr PanelStep kType33[] = {
    P, T(" 在"), B(2), T("日前，股价在"), B(5), L(" 日内累计"), P, P, T(" 涨幅"), F(1), ToF(1), T(" 数值:"), B(6), L("%"),
};

// ¶ " 在"; [2] "日前，股价在"; [5] " 日内累计" ¶ ¶ " 跌幅"; {F1} →F1 " 数值:"; [6] "%"
constexpr PanelStep kType34[] = {
    P, T(" 在"), B(2), T("日前，股价在"), B(5), L(" 日内累计"), P, P, T(" 跌幅"), F(1), ToF(1), T(" 数值:"), B(6), L("%"),
};

// ¶ ¶ ¶ " 在"; [5] " 日内平均市盈率"; {F1} ¶ ¶ ¶ " 数值:"; [6] "倍"
constexpr PanelStep kType35[] = {
    P, P, P, T(" 在"), B(5), T(" 日内平均市盈率"), F(1), P, P, P, T(" 数值:"), B(6), L("倍"),
};

// Types 36, 37, 44 and 48 print no " 数值:" after the frame: with the pen still
// at the frame's left edge it would lie under the frame's buttons, which show
// the surface through them.
// ¶ ¶ ¶ " 每股盈利"; {F1} [5 after F1] "/100(元)"
constexpr PanelStep kType36[] = {
    P, P, P, T(" 每股盈利"), F(1), AfterF(5, 1), L("/100(元)"),
};

// ¶ ¶ ¶ " 流通股"; {F1} [4 after F1] " X 10万股"
constexpr PanelStep kType37[] = {
    P, P, P, T(" 流通股"), F(1), AfterF(4, 1), L(" X 10万股"),
};

// ¶ ¶ ¶ " 在"; [1] " 日内有"; [2] " 日位于" ¶ " 多方强度前"; [3] " 位";
constexpr PanelStep kType38[] = {
    P, P, P, T(" 在"), B(1), T(" 日内有"), B(2), L(" 日位于"), P, T(" 多方强度前"), B(3), T(" 位"),
};

// ¶ ¶ ¶ " 在"; [1] " 日内有"; [2] " 日位于" ¶ " 空方强度前"; [3] " 位";
constexpr PanelStep kType39[] = {
    P, P, P, T(" 在"), B(1), T(" 日内有"), B(2), L(" 日位于"), P, T(" 空方强度前"), B(3), T(" 位"),
};

// ¶ ¶ ¶ " 在"; [5] " 日内有"; [6] " 日增仓"
constexpr PanelStep kType40[] = {P, P, P, T(" 在"), B(5), T(" 日内有"), B(6), L(" 日增仓")};

// ¶ ¶ ¶ " 在"; [5] " 日内有"; [6] " 日减仓"
constexpr PanelStep kType41[] = {P, P, P, T(" 在"), B(5), T(" 日内有"), B(6), L(" 日减仓")};

// ¶ ¶ ¶ " 在"; [5] " 日内有"; [6] " 笔大手笔成交"
constexpr PanelStep kType42[] = {P, P, P, T(" 在"), B(5), T(" 日内有"), B(6), L(" 笔大手笔成交")};

// ¶ ¶ ¶ " 在"; [5] " 日内有大底乾坤信号出现";
constexpr PanelStep kType43[] = {P, P, P, T(" 在"), B(5), T(" 日内有大底乾坤信号出现")};

// ¶ ¶ ¶ " 最新股价"; {F1} [5 after F1] "/100(元)"
constexpr PanelStep kType44[] = {
    P, P, P, T(" 最新股价"), F(1), AfterF(5, 1), L("/100(元)"),
};

// ¶ ¶ ¶ " 在"; [5] " 日内白线上穿天蓝线";
constexpr PanelStep kType45[] = {P, P, P, T(" 在"), B(5), T(" 日内白线上穿天蓝线")};

// ¶ ¶ " 量能阶梯白线不破支撑线重新上行" " 并上穿天蓝线,转折点产生后不超过" ¶ [5] " 日";
constexpr PanelStep kType46[] = {
    P, P, L(" 量能阶梯白线不破支撑线重新上行"), L(" 并上穿天蓝线,转折点产生后不超过"), P, B(5), T(" 日"),
};

// ¶ ¶ ¶ " 在"; [5] " 日内红线上穿天蓝线";
constexpr PanelStep kType47[] = {P, P, P, T(" 在"), B(5), T(" 日内红线上穿天蓝线")};

// ¶ ¶ ¶ " 流通市值"; {F1} [4 after F1] " 亿元"
constexpr PanelStep kType48[] = {
    P, P, P, T(" 流通市值"), F(1), AfterF(4, 1), L(" 亿元"),
};

// ¶ " 宝塔线三平底绿翻红";
constexpr PanelStep kType49[] = {P, T(" 宝塔线三平底绿翻红")};

// ¶ " 宝塔线二平底绿翻红";
constexpr PanelStep kType50[] = {P, T(" 宝塔线二平底绿翻红")};

// ¶ ¶ [1] "日NPR在"; [5+] "日内"; {F1+} ¶ ¶ " 数值:"; [6+ hold] ¶
constexpr PanelStep kType51[] = {
    P, P, B(1), T("日NPR在"), Bp(5), T("日内"), Fp(1), P, P, T(" 数值:"), Bp(6, kHold), P,
};

// ¶ ¶ [1] "日NPR在"; [5+] "日内"; {F1+} ¶ ¶ [2] "日NPR"
constexpr PanelStep kType52[] = {
    P, P, B(1), T("日NPR在"), Bp(5), T("日内"), Fp(1), P, P, B(2), L("日NPR"),
};

// Type, item, boxes, frames with their captions, script.
constexpr PanelScript kPanels[] = {
    {17, "乖离率指标", {1, 5}, {{{1, "大于", "小于"}}}, kType17},
    {18, "顺势CCI指标", {2, 1, 5}, {{{1, "上方", "下方"}}}, kType18},
    {19, "动向DMI指标之一", {1, 5}, {{{1, "金叉", "死叉"}}}, kType19},
    {20, "动向DMI指标之二", {1, 5}, {{{1, "金叉", "死叉"}}}, kType20},
    {21, "K线形态之多阴多阳", {5, 1, 2, 3}, {{{1, "阳线", "阴线"}, {2, "阳线", "阴线"}, {3, "阳线", "阴线"}}}, kType21},
    {22, "K线形态之高位长上影", {2, 5}, {}, kType22},
    {23, "K线形态之高位长下影", {2, 5}, {}, kType23},
    {24, "K线形态之阳线阴阳化", {2, 5}, {}, kType24},
    {25, "K线形态之阴线阳量化", {2, 5}, {}, kType25},
    {26, "K线形态之阳多阴少", {2, 5, 6}, {}, kType26},
    {27, "K线形态之阴多阳少", {2, 5, 6}, {}, kType27},
    {28, "K线形态之涨多跌少", {2, 5, 6}, {}, kType28},
    {29, "K线形态之跌多涨少", {2, 5, 6}, {}, kType29},
    {30, "K线形态之创出新高", {2, 5}, {}, kType30},
    {31, "K线形态之创出新低", {2, 5}, {}, kType31},
    {32, "多日换手率", {2, 5, 6}, {{{1, "高于", "低于"}}}, kType32},
    {33, "多日涨幅", {2, 5, 6}, {{{1, "高于", "低于"}}}, kType33},
    {34, "多日跌幅", {2, 5, 6}, {{{1, "高于", "低于"}}}, kType34},
    {35, "市盈率", {5, 6}, {{{1, "高于", "低于"}}}, kType35},
    {36, "每股盈利", {5}, {{{1, "高于", "低于"}}}, kType36},
    {37, "流通盘", {4}, {{{1, "高于", "低于"}}}, kType37},
    {38, "盘口多方强度选股", {1, 2, 3}, {}, kType38},
    {39, "盘口空方强度选股", {1, 2, 3}, {}, kType39},
    {40, "盘口增仓选股", {5, 6}, {}, kType40},
    {41, "盘口空仓选股", {5, 6}, {}, kType41},
    {42, "盘口大手笔选股", {5, 6}, {}, kType42},
    {43, "大底乾坤选股", {5}, {}, kType43},
    {44, "最新股价选股", {5}, {{{1, "高于", "低于"}}}, kType44},
    {45, "量能阶梯选股", {5}, {}, kType45},
    {46, "量能阶梯选股II", {5}, {}, kType46},
    {47, "多空趋势选股", {5}, {}, kType47},
    {48, "流通市值选股", {4}, {{{1, "高于", "低于"}}}, kType48},
    {49, "宝塔线选股", {}, {}, kType49},
    {50, "宝塔线选股II", {}, {}, kType50},
    {51, "量价强弱NPR选股", {1, 5, 6}, {{{1, "低于", "高于"}}}, kType51},
    {52, "量价强弱NPR之二", {1, 5, 2}, {{{1, "金叉", "死叉"}}}, kType52},
};

}  // namespace

std::span<const PanelScript> PanelScripts17To52() { return kPanels; }

}  // namespace velmo::selection
