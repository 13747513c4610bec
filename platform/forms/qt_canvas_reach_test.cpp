// Figures reaching far beyond the image (a kept drawing's line or arc whose
// points lie far off the pane) cover on the image exactly the
// pixels of the same figure drawn on a larger image around it.
#include <functional>

#include <QImage>
#include <gtest/gtest.h>

#include "platform/forms/qt_canvas.h"

namespace velmo {
namespace qt_canvas_reach_test {
namespace {

constexpr VbColor kInk = RGB(0x5A, 0xC3, 0x3C);

TEST(QtCanvasReach, FarReachingFiguresMatchTheirWholeDrawing) {
  // The small image sits at (dx, dy) inside the large one.
  constexpr int kW = 160, kH = 90, dx = 700, dy = 700;
  struct Case {
    const char* name;
    std::function<void(QtCanvas&, double, double)> draw;  // with the offset of the image's origin
  } cases[] = {
      {"dotted circle centred far left",
       [](QtCanvas& c, double ox, double oy) {
         c.SetDrawStyle(vbDot);
         c.Circle(ox - 650, oy + 40, 690, kInk);
       }},
      {"solid circle crossing a corner",
       [](QtCanvas& c, double ox, double oy) { c.Circle(ox + 600, oy + 600, 800, kInk); }},
      {"steep line from far above",
       [](QtCanvas& c, double ox, double oy) { c.Line(ox - 40, oy - 690, ox + 100, oy + 200, kInk); }},
      {"shallow dotted line from far left, through the top",
       [](QtCanvas& c, double ox, double oy) {
         c.SetDrawStyle(vbDot);
         c.Line(ox - 650, oy - 170, ox + 159, oy + 30, kInk);
       }},
      {"xor line leaving through the top",
       [](QtCanvas& c, double ox, double oy) {
         c.SetDrawMode(DrawMode::Xor);
         c.Line(ox + 10, oy + 80, ox + 250, oy - 690, kInk);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QtCanvas small(kW, kH), large(1500, 1400);
    c.draw(small, 0, 0);
    c.draw(large, dx, dy);
    EXPECT_EQ(small.image(), large.image().copy(dx, dy, kW, kH));
    EXPECT_NE(small.image(), QtCanvas(kW, kH).image());  // something is on it
  }
}

}  // namespace
}  // namespace qt_canvas_reach_test
}  // namespace velmo
