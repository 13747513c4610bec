#pragma once
// The panel tracker box PakPic: at the top right corner of the quote
// panel, one pixel in, on a white background; 1335 x 2535 twips or as large
// as its lines need in its font.
#include <QRect>

#include "ticks/panel_track.h"

namespace velmo {
class PictureBox;
}

namespace velmo::ticks {

// Sizes the box for `picture` and places it by the quote panel's geometry
// (in the box's parent) and makes its background white; a box already white
// keeps its picture.
void PlacePanelTrackBox(PictureBox& box, const QRect& quotePanel, const PanelTrackPicture& picture);

}  // namespace velmo::ticks
