#pragma once
// The canvases of the chart window's panes as the indicator engine and the
// formula run draw on them: nullptr while the window or the pane is not there,
// and for a window number outside the four indicator windows.
#include "chart/forms/frm_kline.h"

namespace velmo::chart {

inline Canvas* IndicatorWindowCanvas(const frmKline* win, int window) {
  if (!win || window < 0 || window > 3) return nullptr;
  PictureBox* box = win->picA[static_cast<std::size_t>(window)];
  return box ? &box->canvas() : nullptr;
}

inline Canvas* PriceCanvas(const frmKline* win) { return win && win->picK ? &win->picK->canvas() : nullptr; }
inline Canvas* VolumeCanvas(const frmKline* win) { return win && win->picN ? &win->picN->canvas() : nullptr; }

}  // namespace velmo::chart
