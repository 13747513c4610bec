#pragma once
// The panes of one K-line view as real images off screen: the price, volume
// and date panes and the four indicator windows, each a QtCanvas of its own.
// The benchmarks and the pixel tests draw the view into them.
#include <array>

#include "chart/kline_painter.h"
#include "chart/kline_titles.h"
#include "platform/forms/qt_canvas.h"

namespace velmo::chart {

struct KlineImages {
  KlineImages(int width, int priceHeight, int volumeHeight, int scaleHeight = 20, int indicatorHeight = 120);

  QtCanvas picK;
  QtCanvas picN;
  QtCanvas Picscale;
  std::array<QtCanvas, kIndicatorPanes> picA;

  KlinePanes Panes() { return {&picK, &picN, &Picscale}; }
  std::array<Canvas*, kIndicatorPanes> IndicatorPanes() { return {&picA[0], &picA[1], &picA[2], &picA[3]}; }
  // The same back colour on every pane, which Cls then fills with.
  void SetBackColor(VbColor c);
};

}  // namespace velmo::chart
