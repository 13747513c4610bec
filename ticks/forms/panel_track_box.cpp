/*
 * Sizes a picture box to its picture and puts it in a rectangle's top right corner, on white.
 */
#include "ticks/forms/panel_track_box.h"

#include "platform/forms/picture_box.h"
#include "platform/palette.h"

namespace velmo::ticks {

void PlacePanelTrackBox(PictureBox& box, const QRect& d, const PanelTrackPicture& picture) {
  const TrackBoxSize size = PanelTrackBoxSize(box.canvas(), picture);
  box.resize(size.Width, size.Height);
  // Uses the new width: 800 wide at x 0, a box of 200 goes to 599.
  box.move(d.x() + d.width() - box.width() - 1, d.y() + 1);
  QtCanvas& c = box.canvas();
  // A new background clears the picture.
  if (c.BackColor() != QBColor(15)) c.SetBackColor(QBColor(15));
}

}  // namespace velmo::ticks
