/*
 * Turns the chart window's optional picture boxes into the painters' canvases, passing a null box
 * on as null.
 */
#include "minute/forms/minute_panes.h"

namespace velmo::minute {

MinutePanes MinutePanesOf(const MinutePaneBoxes& b) {
  auto canvas = [](PictureBox* box) -> Canvas* { return box ? &box->canvas() : nullptr; };
  return MinutePanes{canvas(b.DynaP), canvas(b.DynaN), canvas(b.DynaA), canvas(b.Picscale), canvas(b.gPic)};
}

}  // namespace velmo::minute
