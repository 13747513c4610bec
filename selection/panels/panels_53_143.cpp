// The panels of condition types 53 to 59 and 124 to 143: the volume and
// turning-point conditions (53..59, 124), the W%R II, BOLL width, PSY, OBV,
// CR, VR and OSC conditions (125..131) and the EXPMA, WVAD, DMA, main-force,
// dark-horse, listing-age, big-trade and chip conditions (132..143).  Each
// script reads as its panel's row, token for token (see panel_script.h); the
// comment above it is the row in the notation where a step is said in words.
#include "selection/panels/panel_script.h"
#include "selection/panels/sel_panel.h"

namespace velmo::selection {
namespace {

constexpr PanelStep kType53[] = {
    P, T(" 在 "), B(2), T(" 日前，昨日量比"), Fp(1), P, P, T(" 数值:"), Bp(6), L("/100(数值除100，300表示3.0)"), P, P, P,
    L(" 在0日前表示为当日,数值应除100"),
    L(" 如在0日前，昨日量比大于310/100,即大于3.10"),
};

constexpr PanelStep kType54[] = {
    P, T("在 "), B(2), T(" 日前，"), Bp(5), T("日均量比"), Fp(1), P, P, T(" 数值:"), Bp(6),
    L("/100(数值除100，300表示3.0)"), P, P, P,
    L(" 在0日前表示为当日,数值应除100"),
    L(" 如在2日前，5日均量比大于380/100,即大于3.80"),
};

constexpr PanelStep kType55[] = {
    P, T(" 在 "), B(2), T(" 日前，当日成交量为"), Bp(5), L("日"), P, L("来的最小量（创新低）"), P, P,
    L(" 如在1日前，即昨日成交量为10日来的新低"),
};

constexpr PanelStep kType56[] = {
    P, T(" 在 "), B(2), T(" 日前，当日成交量为"), Bp(5), L("日"), P, L("来的最大量（创新高）"), P, P,
    L(" 如在0日前，即当日成交量为10日来的新高"),
};

constexpr PanelStep kType57[] = {
    P, P, B(1), T("日KDJ指标的K线，在"), Bp(5), L("日内"), P, P, T("出现拐头"), Fp(1), P, P, P,
    L(" 如10KDJ指标的K线在2日内拐头向上,即当日或昨日"),
};

constexpr PanelStep kType58[] = {
    P, P, B(1), T("日RSI指标，在"), Bp(5), L("日内"), P, P, T("出现拐头"), Fp(1), P, P, P,
    L(" 如5RSI指标在1日内拐头向上，即当日"),
};

constexpr PanelStep kType59[] = {
    P, P, B(1), T("日乖离率指标，在"), Bp(5), L("日内"), P, P, T("出现拐头"), Fp(1), P, P, P,
    L(" 如15日乖离指标在3日内拐头向上"),
};

// The notes stand beside box 1: the pen to its right edge and its top.
void PenToBox1TopRight(PanelRun& run) {
  const PanelBox& b = run.Controls.Box(1);
  run.Surface.SetX(b.Left + b.Width);
  run.Surface.SetY(b.Top);
}

// ... " MACD参数3"; [3 hold] (pen to box 1's right edge and top edge) " 注:…"
// (pen to box 1's right edge) "    拐头向下，即红柱收缩"
constexpr PanelStep kType124[] = {
    P, T(" MACD之柱状线,在"), B(5), L("日内"), P, P, T(" 出现拐头"), F(1), P, P, P,
    T(" MACD参数1"), B(1, kHold), P, P,
    T(" MACD参数2"), B(2, kHold), P, P,
    T(" MACD参数3"), B(3, kHold),
    Do(PenToBox1TopRight), L(" 注:拐头向上，即绿柱收缩"), ToBoxRight(1), L("    拐头向下，即红柱收缩"),
};

constexpr PanelStep kType125[] = {
    P, B(1), T("日威廉%R在"), Bp(5), T("日内"), Fp(1), P, P, B(2), L("日威廉%R"),
};

constexpr PanelStep kType126[] = {
    P, P, T(" 布林线开口在"), B(5), T("日内逆转成"), F(1), P, P, L(" 之趋势"), P, P, T(" 布林参数"), B(1, kHold),
};

constexpr PanelStep kType127[] = {
    P, P, T(" "), B(1), T("日PSY在"), B(5), T("日内"), F(1), P, P, T(" 数值:"), B(6, kHold), P,
};

constexpr PanelStep kType128[] = {
    P, T(" 在 "), B(2), T(" 日前，OBV指标为"), Bp(5), L("日"), P, P, T(" 以来的"), F(1), P, P, P,
    L(" 注:若选0日内的,则表示为上市以来"),
};

constexpr PanelStep kType129[] = {
    P, P, T(" "), B(1), T("日能量CR在"), B(5), T("日内"), F(1), P, P, T(" 数值:"), B(6, kHold), P,
};

constexpr PanelStep kType130[] = {
    P, P, T(" "), B(1), T("日能量VR在"), B(5), T("日内"), F(1), P, P, T(" 数值:"), B(6, kHold), P,
};

constexpr PanelStep kType131[] = {
    P, P, T(" "), B(1), T("日震荡率OSC在"), B(5), T("日内"), F(1), P, P, T(" 数值:"), B(6), T("%"),
};

constexpr PanelStep kType132[] = {
    P, T(" 在 "), B(6), T(" 日前，股价在"), Bp(5), L("日"), P, P, T(" 内"), F(1), AfterF(1, 1), T("日的EXPMA线"),
};

constexpr PanelStep kType133[] = {
    P, T(" "), B(1), T(" 日EXPMA线在"), Bp(5), L("日"), P, P, T(" 内"), F(1), AfterF(2, 1), T("日的EXPMA线"),
};

constexpr PanelStep kType134[] = {
    P, T(" "), B(1), T(" 日威廉变异在"), Bp(5), L("日"), P, P, T(" 内"), F(1), ToF(1), T("0轴线"),
};

constexpr PanelStep kType135[] = {
    P, P, T(" DMA指标红线在"), Bp(5), T("日内"), F(1), ToF(1), P, P, L(" DMA指标绿线"), P, P,
    T(" DMA参数1"), B(1, kHold), P, P,
    T(" DMA参数2"), B(2, kHold),
};

constexpr PanelStep kType136[] = {
    P, P, T(" 主力进出指标之白线在"), Bp(5), L("日内"), P, P, T(" 同时"), F(1), ToF(1), L("另外两线"), P, P,
    T(" 参数1"), B(1, kHold), P, P,
    T(" 参数2"), B(2, kHold),
};

constexpr PanelStep kType137[] = {
    P, T(" 股价在"), Bp(5), T(" 日内"), F(1), P, P, T(" 黑马指标线"), B(1, kHold), P, P,
    L(" 最后参数为1,表示黑马指标线1"),
    L(" 最后参数为2,表示黑马指标线2"),
    L(" 其它参数将就近合并为上述两参数"),
};

constexpr PanelStep kType138[] = {
    P, P, T(" 黑马指标线1在"), Bp(5), L("日"), P, P, T(" 内"), F(1), ToF(1), T("黑马指标线2"),
};

// The label " 数值:" that would stand under the frame, unseen, is not drawn.
constexpr PanelStep kType139[] = {
    P, P, P, T(" 上市天数"), F(1), AfterF(4, 1), L(" 周期（如天、周）"),
};

constexpr PanelStep kType140[] = {
    P, P, P, T(" 在"), B(5), L(" 日内至少有一日"), T(" 达到"), B(6), L(" 笔及以上大手笔成交"),
};

constexpr PanelStep kType141[] = {
    P, P, B(1), T(" 主力盈亏在"), Bp(5), L("日"), P, P, T(" 内出现"), F(1),
};

constexpr PanelStep kType142[] = {
    P, P, B(1), T(" 银帆主力强度线在"), Bp(5), L("日"), P, P, T(" 内出现"), F(1), P, P, P,
    T("该项选股盘中较慢，请耐心等待"), P, T("建议在收盘后再进行选股"),
};

// Box 5 stands by frame 1, not in the text flow: 1.5 widths of "A" right of
// the frame, its top a third of the frame's height below the frame's top; the
// pen stays.
void Box5ByFrame1(PanelRun& run) {
  const PanelFrame& f = run.Controls.Frame(1);
  run.Controls.MoveBox(5, f.Left + f.Width + 1.5 * run.Surface.WidthA(), f.Top + f.Height / 3);
  run.Controls.ShowBox(5, true);
}

// ¶ ¶ " 当前股价越过筹码长峰，百分比幅度" ¶ ¶ {F1} (box 5 by frame 1); the step
// names the box it places.
constexpr PanelStep kType143[] = {
    P, P, L(" 当前股价越过筹码长峰，百分比幅度"), P, P, F(1),
    PanelStep{StepKind::Custom, {}, 5, 1, false, true, Box5ByFrame1},
};

constexpr PanelScript kPanels[] = {
    {53, "昨日量比选股", {2, 6}, {{{1, "大于", "小于"}}}, kType53},
    {54, "多日均量比选股", {2, 5, 6}, {{{1, "大于", "小于"}}}, kType54},
    {55, "量创新低", {2, 5}, {}, kType55},
    {56, "量创新高", {2, 5}, {}, kType56},
    {57, "随机KD指标拐点", {1, 5}, {{{1, "向上", "向下"}}}, kType57},
    {58, "强弱指标RSI拐点", {1, 5}, {{{1, "向上", "向下"}}}, kType58},
    {59, "乖离率拐点", {1, 5}, {{{1, "向上", "向下"}}}, kType59},
    {124, "MACD柱状线拐头", {5, 1, 2, 3}, {{{1, "向上", "向下"}}}, kType124},
    {125, "威廉指标选股II", {1, 5, 2}, {{{1, "金叉", "死叉"}}}, kType125},
    {126, "布林线开口趋势", {5, 1}, {{{1, "张开", "收缩"}}}, kType126},
    {127, "心理曲线PSY选股", {1, 5, 6}, {{{1, "上穿", "下穿"}}}, kType127},
    {128, "能量OBV指标选股", {2, 5}, {{{1, "新高", "新低"}}}, kType128},
    {129, "能量CR指标选股", {1, 5, 6}, {{{1, "上穿", "下穿"}}}, kType129},
    {130, "能量VR指标选股", {1, 5, 6}, {{{1, "上穿", "下穿"}}}, kType130},
    {131, "OSC震荡率选股", {1, 5, 6}, {{{1, "上穿", "下穿"}}}, kType131},
    {132, "EXPMA指标选股", {6, 5, 1}, {{{1, "上穿", "下穿"}}}, kType132},
    {133, "EXPMA指标选股II", {1, 5, 2}, {{{1, "上穿", "下穿"}}}, kType133},
    {134, "威廉变异WVAD选股", {1, 5}, {{{1, "上穿", "下穿"}}}, kType134},
    {135, "DMA指标选股", {5, 1, 2}, {{{1, "上穿", "下穿"}}}, kType135},
    {136, "主力进出选股", {5, 1, 2}, {{{1, "上穿", "下穿"}}}, kType136},
    {137, "黑马线选股", {5, 1}, {{{1, "上穿", "下穿"}}}, kType137},
    {138, "黑马线选股II", {5}, {{{1, "上穿", "下穿"}}}, kType138},
    {139, "上市天数", {4}, {{{1, "大于", "小于"}}}, kType139},
    {140, "盘口大手笔选股之二", {5, 6}, {}, kType140},
    {141, "银帆主力盈亏选股", {1, 5}, {{{1, "金叉", "死叉"}}}, kType141},
    {142, "银帆主力强度选股", {1, 5}, {{{1, "金叉", "死叉"}}}, kType142},
    {143, "银帆筹码分布选股", {5}, {{{1, "大于", "小于"}}}, kType143},
};

}  // namespace

std::span<const PanelScript> PanelScripts53To143() { return kPanels; }

}  // namespace velmo::selection
