#pragma once
// Built-in indicators laid over the K-line bars on the price pane, each with
// the XOR pen so that drawing it again over the same picture takes it away:
//
//   DrawDivergenceOverlay  背离指标叠加  RSI of 5 bars in colour 10, then of 10
//                                         bars in colour 12, on 0..100 over
//                                         the pane's height
//   DrawSarOverlay         抛物线指标叠加 SAR dots on the price scale
//   DrawBollOverlay        布林通道叠加  the Bollinger bands on the price scale
//   DrawChannelOverlay     银帆通道趋势  the YLOL channel's three lines
//   DrawDarkHorseLine      黑马指标线    the HMOL lines
//
// Each runs its calculator in draw mode over the view's visible range with
// the parameters of the indicator table at the view's DrawPeriod (the
// divergence's periods and colours are its own), into pane 0 of `own`, a
// value buffer of the caller's that nothing else reads: the chart's
// PaneLineValues and CurPane are never touched, so the indicator window the
// user last clicked stays current and its values stay as they were.
#include "indicators/pane_painter.h"

namespace velmo::analysis {

void DrawDivergenceOverlay(Canvas& picK, const indicators::ChartView& view, store::IndicatorTable& table,
                           store::PaneLineValues& own);
void DrawSarOverlay(Canvas& picK, const indicators::ChartView& view, store::IndicatorTable& table,
                    store::PaneLineValues& own);
void DrawBollOverlay(Canvas& picK, const indicators::ChartView& view, store::IndicatorTable& table,
                     store::PaneLineValues& own);
void DrawChannelOverlay(Canvas& picK, const indicators::ChartView& view, store::IndicatorTable& table,
                        store::PaneLineValues& own);
void DrawDarkHorseLine(Canvas& picK, const indicators::ChartView& view, store::IndicatorTable& table,
                       store::PaneLineValues& own);

}  // namespace velmo::analysis
