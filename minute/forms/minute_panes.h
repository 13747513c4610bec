#pragma once
// The minute painters' panes from the chart window's picture boxes.
#include "minute/minute_view.h"
#include "platform/forms/picture_box.h"

namespace velmo::minute {

struct MinutePaneBoxes {
  PictureBox* DynaP = nullptr;
  PictureBox* DynaN = nullptr;
  PictureBox* DynaA = nullptr;
  PictureBox* Picscale = nullptr;
  PictureBox* gPic = nullptr;
};

// Each box's surface at the box's current size; a missing box stays missing.
MinutePanes MinutePanesOf(const MinutePaneBoxes& boxes);

}  // namespace velmo::minute
