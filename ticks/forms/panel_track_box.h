#pragma once
// The panel tracker box PakPic: 1335 x 2535 twips at the top right corner
// of the quote panel, one pixel in, on a white background.
#include <QRect>

namespace velmo {
class PictureBox;
}

namespace velmo::ticks {

// Sizes and places the box by the quote panel's geometry (in the box's
// parent) and makes its background white; a box already white keeps its
// picture.
void PlacePanelTrackBox(PictureBox& box, const QRect& quotePanel);

}  // namespace velmo::ticks
