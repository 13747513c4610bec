#include "ticks/forms/panel_track_box.h"

#include "platform/forms/picture_box.h"
#include "platform/palette.h"
#include "platform/twips.h"

namespace velmo::ticks {

void PlacePanelTrackBox(PictureBox& box, const QRect& d) {
  box.resize(TwipsToPixels(1335), TwipsToPixels(2535));
  box.move(d.x() + d.width() - box.width() - 1, d.y() + 1);
  QtCanvas& c = box.canvas();
  // A new background clears the picture.
  if (c.BackColor() != QBColor(15)) c.SetBackColor(QBColor(15));
}

}  // namespace velmo::ticks
