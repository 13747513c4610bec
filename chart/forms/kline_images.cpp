/*
 * Builds the panes at one shared width and sets their common back colour.
 */
#include "chart/forms/kline_images.h"

namespace velmo::chart {

KlineImages::KlineImages(int width, int priceHeight, int volumeHeight, int scaleHeight, int indicatorHeight)
    : picK(width, priceHeight), picN(width, volumeHeight), Picscale(width, scaleHeight) {
  // The array default-constructs its canvases, so they get their size only here.
  for (QtCanvas& a : picA) a.Resize(width, indicatorHeight);
}

void KlineImages::SetBackColor(VbColor c) {
  picK.SetBackColor(c);
  picN.SetBackColor(c);
  Picscale.SetBackColor(c);
  for (QtCanvas& a : picA) a.SetBackColor(c);
}

}  // namespace velmo::chart
