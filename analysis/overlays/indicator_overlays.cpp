/*
 * Draws indicator overlays on the price pane by running the indicator calculations against it.
 * Each entry point passes a small lambda with its calculation to one shared helper, which builds
 * the context over the caller's table and line values, sets the pen, and runs the lambda.
 */
#include "analysis/overlays/indicator_overlays.h"

#include "indicators/calc_averages.h"
#include "indicators/calc_boll.h"
#include "indicators/calc_rsi.h"
#include "indicators/calc_sar.h"
#include "indicators/calc_zljc.h"

namespace velmo::analysis {
namespace {

template <class Calc>
void WithXor(Canvas& picK, const indicators::ChartView& view, store::IndicatorTable& table,
             store::PaneLineValues& own, Calc calc) {
  indicators::CalcContext ctx = indicators::DrawContext(picK, 0, true, view, table, own);
  // Set just around the calculation, so what it draws with this pen can be taken off by drawing it
  // again. The pen ends as Copy whatever it was on entry.
  picK.SetDrawMode(DrawMode::Xor);
  calc(ctx);
  picK.SetDrawMode(DrawMode::Copy);
}

}  // namespace

void DrawDivergenceOverlay(Canvas& picK, const indicators::ChartView& view, store::IndicatorTable& table,
                           store::PaneLineValues& own) {
  // Both runs share one context and one pen setting, so the second starts from whatever the first
  // left in the context.
  WithXor(picK, view, table, own, [](indicators::CalcContext& c) {
    indicators::CalcRSI(c, 5, 10, 1);
    indicators::CalcRSI(c, 10, 12, 1);
  });
}

void DrawSarOverlay(Canvas& picK, const indicators::ChartView& view, store::IndicatorTable& table,
                    store::PaneLineValues& own) {
  WithXor(picK, view, table, own, [](indicators::CalcContext& c) { indicators::CalcSAR(c); });
}

void DrawBollOverlay(Canvas& picK, const indicators::ChartView& view, store::IndicatorTable& table,
                     store::PaneLineValues& own) {
  WithXor(picK, view, table, own, [](indicators::CalcContext& c) { indicators::CalcBOLL(c); });
}

void DrawChannelOverlay(Canvas& picK, const indicators::ChartView& view, store::IndicatorTable& table,
                        store::PaneLineValues& own) {
  WithXor(picK, view, table, own, [](indicators::CalcContext& c) { indicators::CalcYLOL(c); });
}

void DrawDarkHorseLine(Canvas& picK, const indicators::ChartView& view, store::IndicatorTable& table,
                       store::PaneLineValues& own) {
  WithXor(picK, view, table, own, [](indicators::CalcContext& c) { indicators::CalcHMOL(c); });
}

}  // namespace velmo::analysis
