// The XOR overlays on real images: drawn twice they give the price pane back
// pixel for pixel, and the live step of an average line leaves the picture a
// full redraw of the extended series draws.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cmath>
#include <functional>
#include <vector>

#include "analysis/overlays/average_lines.h"
#include "analysis/overlays/indicator_overlays.h"
#include "analysis/overlays/overlay_test_fixture.h"
#include "analysis/overlays/reference_lines.h"
#include "indicators/catalogue.h"
#include "platform/forms/qt_canvas.h"

namespace velmo::analysis {
namespace overlay_images_test {
namespace {

// Makes the application object if there is none yet. QGuiApplication refers to argc and argv for
// as long as it lives, so they are static.
void NeedApp() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "overlay_images_test";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);  // lives for the whole test run
}

struct PricePane {
  std::vector<store::BarRec> bars = testing_support::MakeBars(
      200, [](int i) { return 10.0f + 3.0f * std::sin(i * 0.13f); }, [](int i) { return 1000 + 40 * (i % 9); });
  QtCanvas picK{500, 240};
  PricePane() {
    NeedApp();
    picK.SetBackColor(RGB(0, 0, 0));
    picK.Cls();
    picK.Line(0, 120, 450, 60, RGB(255, 255, 0));  // something of the pane's own
  }
  OverlayScale Scale() const {
    OverlayScale s = testing_support::ScaleOver(101, 200, 6.5f, 13.5f);
    s.PriceAxisBottom = 239;
    return s;
  }
  indicators::ChartView View() const {
    indicators::ChartView v;
    v.Bars = {bars, 200};
    v.FirstBar = 101;
    v.LastBar = 200;
    v.Geometry = {4.0f, 1.5f, 20.0f, 6.5f, 13.5f, 7.0f, 239.0f, 1400};
    return v;
  }
  // A deep copy, so drawing after the snapshot cannot change it.
  QImage Image() const { return picK.image().copy(); }
};

// XOR with the same value twice cancels: 0xF0 ^ 0x3C is 0xCC, and 0xCC ^ 0x3C is 0xF0 again. The
// cases share one pane, so each takes its own snapshot first and is judged against that.
TEST(OverlayImages, EveryXorOverlayDrawnTwiceGivesThePaneBack) {
  PricePane p;
  store::IndicatorTable table;
  indicators::InitIndicatorTable(table);
  store::PaneLineValues own;
  std::vector<OverlaySegment> segments;
  BasisLineView basis{{p.bars, 200}, {p.bars, 200}, false, p.Scale()};
  struct Case {
    const char* name;
    std::function<void()> draw;
  } cases[] = {
      {"divergence", [&] { DrawDivergenceOverlay(p.picK, p.View(), table, own); }},
      {"SAR", [&] { DrawSarOverlay(p.picK, p.View(), table, own); }},
      {"BOLL", [&] { DrawBollOverlay(p.picK, p.View(), table, own); }},
      {"channel", [&] { DrawChannelOverlay(p.picK, p.View(), table, own); }},
      {"dark horse", [&] { DrawDarkHorseLine(p.picK, p.View(), table, own); }},
      {"life line", [&] { DrawMainLifeLine(p.picK, {p.bars, 200}, p.Scale(), 101, 200, segments); }},
      {"basis line", [&] { DrawBasisLine(p.picK, basis, segments); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage before = p.Image();
    c.draw();
    // Without this check an overlay that draws nothing would pass the comparison after the second
    // draw.
    EXPECT_NE(p.Image(), before);
    EXPECT_EQ(p.picK.DrawMode(), DrawMode::Copy);
    c.draw();
    EXPECT_EQ(p.Image(), before);
  }
}

// XOR does not depend on order, so a pixel where the lines cross also returns to its BOLL value
// once the second overlay has been drawn twice.
TEST(OverlayImages, WhereTwoOverlaysCrossRemovingOneGivesTheOthersPixelsBack) {
  PricePane p;
  store::IndicatorTable table;
  indicators::InitIndicatorTable(table);
  store::PaneLineValues own;
  DrawBollOverlay(p.picK, p.View(), table, own);
  const QImage boll = p.Image();
  DrawDarkHorseLine(p.picK, p.View(), table, own);
  DrawDarkHorseLine(p.picK, p.View(), table, own);
  EXPECT_EQ(p.Image(), boll);
}

// The live pane draws the whole range, has its last bar changed and then draws that bar alone; the
// other pane draws the changed series once from scratch. Both live calls must share liveRow, which
// carries the means of the first draw into the step.
TEST(OverlayImages, TheLiveStepLeavesThePictureOfAFullRedrawOfTheExtendedSeries) {
  for (const AverageKind kind : {AverageKind::Price, AverageKind::Volume}) {
    SCOPED_TRACE(kind == AverageKind::Price ? "price" : "volume");
    PricePane live, full;
    const AverageLineView before{{live.bars, 200}, live.Scale(), 240};
    testing_support::MapRow liveRow, fullRow;
    std::vector<OverlaySegment> scratch;
    DrawAverageLine(live.picK, kind, before, 101, 200, 10, QBColor(11), liveRow, scratch);
    // 12.5 stays inside the fixed scale of 6.5 to 13.5, so the segments already drawn need not
    // move.
    live.bars[200].Close = 12.5f;
    live.bars[200].Volume = 1300;
    DrawAverageLine(live.picK, kind, before, 200, 200, 10, QBColor(11), liveRow, scratch);
    full.bars = live.bars;
    const AverageLineView after{{full.bars, 200}, full.Scale(), 240};
    DrawAverageLine(full.picK, kind, after, 101, 200, 10, QBColor(11), fullRow, scratch);
    // The live mean is the previous one moved by the change: to a Single's
    // last places the full one.
    EXPECT_NEAR(liveRow.Get(100), fullRow.Get(100), 1e-4);
    // A stale last segment left behind by the live step would show up here, even with the mean
    // correct.
    EXPECT_EQ(live.Image(), full.Image());
  }
}

}  // namespace
}  // namespace overlay_images_test
}  // namespace velmo::analysis
