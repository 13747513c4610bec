// The overlay on a real image: drawn twice with the XOR pen it leaves the
// price pane's lines as they were; its scale labels (text, which ignores the
// pen) stay.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cmath>
#include <vector>

#include "indicators/pane_painter.h"
#include "platform/forms/qt_canvas.h"

namespace velmo::indicators {
namespace overlay_image_test {

namespace {

void NeedApp() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "overlay_image_test";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);  // lives for the whole test run
}

}  // namespace

TEST(OverlayImage, DrawingTheOverlayTwiceRestoresThePricePane) {
  NeedApp();
  std::vector<store::BarRec> bars(201);
  for (int i = 1; i <= 200; ++i) bars[static_cast<std::size_t>(i)].Close = 10.0f + 3.0f * std::sin(i * 0.13f);
  store::IndicatorTable table;
  InitIndicatorTable(table);
  PaneLineValues values;
  ChartView view;
  view.Bars = {bars, 200};
  view.FirstBar = 101;
  view.LastBar = 200;
  view.Geometry = {4.0f, 1.5f, 19.0f, 7.0f, 13.0f, 6.0f, 230.0f};
  view.UpColor = RGB(255, 0, 255);
  view.DownColor = RGB(0, 255, 0);

  QtCanvas picK(500, 240);
  picK.SetBackColor(RGB(0, 0, 0));
  picK.Cls();
  picK.Line(0, 120, 450, 60, RGB(255, 255, 0));  // something of the price pane's own
  const QImage before = picK.image().copy();

  picK.SetDrawMode(DrawMode::Xor);
  DrawOverlayIndicator(picK, 0, view, table, values);
  const QImage once = picK.image().copy();
  DrawOverlayIndicator(picK, 0, view, table, values);
  picK.SetDrawMode(DrawMode::Copy);

  // Left of the scale strip (7 widths of "A" from the right edge) every pixel
  // is back; the first drawing did change some.
  const int strip = 500 - static_cast<int>(std::lround(7 * picK.TextWidth("A")));
  int changedOnce = 0, differ = 0;
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < strip; ++x) {
      if (once.pixel(x, y) != before.pixel(x, y)) ++changedOnce;
      if (picK.image().pixel(x, y) != before.pixel(x, y)) ++differ;
    }
  }
  EXPECT_GT(changedOnce, 100);
  EXPECT_EQ(differ, 0);
  // The labels in the strip stay.
  int labelPixels = 0;
  for (int y = 0; y < 240; ++y) {
    for (int x = strip; x < 500; ++x) labelPixels += picK.image().pixel(x, y) != before.pixel(x, y);
  }
  EXPECT_GT(labelPixels, 0);
}

}  // namespace overlay_image_test
}  // namespace velmo::indicators
