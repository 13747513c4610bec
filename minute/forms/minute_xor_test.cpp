// The minute view's XOR drawing on real images: what the live update takes
// off must be exactly what is on the pane.
#include <vector>

#include <QImage>
#include <gtest/gtest.h>

#include "minute/minute_chart.h"
#include "minute/minute_cursor.h"
#include "minute/minute_test_fixture.h"
#include "minute/volume_at_price.h"
#include "platform/forms/qt_canvas.h"
#include "platform/palette.h"

namespace velmo::minute {
namespace {

using Fixture = testing::MinuteFixture<QtCanvas>;

// A security at 10.000 with the price rising by 0.010 a minute for 5 minutes,
// on a black chart background; the indicator pane's panel clears its pane and
// draws a line across it with the copy pen.
void Prepare(Fixture& f) {
  for (QtCanvas* c : {&f.P, &f.N, &f.A}) c->SetBackColor(0);
  std::vector<std::int32_t> prices;
  std::vector<float> cum;
  for (int i = 0; i <= 5; ++i) {
    prices.push_back(10000 + 10 * i);
    cum.push_back(1000.0f * static_cast<float>(i));
  }
  testing::SetSeries(f.market, testing::kRowStock, prices, cum);
  f.hooks.DrawSmallIndicator = [&f](int, int, int) {
    f.A.Cls();
    f.A.Line(0, 50, 487, 50, QBColor(13));
  };
}

TEST(MinuteXor, UnchangedPriceEraseAndRedrawLeavesThePriceImageUnchanged) {
  for (const bool volAtPrice : {false, true}) {
    SCOPED_TRACE(volAtPrice ? "with volume at price" : "plain");
    Fixture f;
    Prepare(f);
    f.switches.VolAtPriceOn = volAtPrice ? 1 : 0;
    auto v = f.drawn();
    const QImage before = f.P.image().copy();
    // Same price; with the bars on, the same volume too, so the bars are
    // taken off and put back identical.
    testing::Receive(f.market, 10050, volAtPrice ? 5000 : 5100);
    UpdateMinuteChart(v);
    ASSERT_EQ(f.state.LastMinuteDrawn, 5);  // the live path, not a redraw
    EXPECT_TRUE(f.P.image() == before);
    UpdateMinuteChart(v);
    EXPECT_TRUE(f.P.image() == before);
  }
}

TEST(MinuteXor, ChangedPriceAndBackGivesTheSameImage) {
  Fixture f;
  Prepare(f);
  auto v = f.drawn();
  const QImage before = f.P.image().copy();
  testing::Receive(f.market, 10030, 5000);
  UpdateMinuteChart(v);
  EXPECT_FALSE(f.P.image() == before);
  testing::Receive(f.market, 10050, 5000);
  UpdateMinuteChart(v);
  EXPECT_TRUE(f.P.image() == before);
}

TEST(MinuteXor, CursorSurvivesTheLiveUpdateAndHidesCleanly) {
  QImage withCursor[3], without[3];
  for (const bool cursor : {true, false}) {
    Fixture f;
    Prepare(f);
    f.switches.MinuteIndWindow = 1;
    auto v = f.drawn();
    if (cursor) MoveMinuteCursor(v, 0);  // on the last minute, where the bar goes
    testing::Receive(f.market, 10050, 5300);
    UpdateMinuteChart(v);
    if (cursor) {
      // The line is on every pane after the update...
      const int x = static_cast<int>(f.state.CursorX);
      EXPECT_NE(f.N.image().pixel(x, 100), qRgb(0, 0, 0));
      EXPECT_EQ(f.A.image().pixel(x, 100), qRgb(0, 128, 128));
      HideMinuteCursor(v);
    }
    QImage* out = cursor ? withCursor : without;
    out[0] = f.P.image().copy();
    out[1] = f.N.image().copy();
    out[2] = f.A.image().copy();
  }
  // ...and hiding it leaves the panes as if it had never been there.
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(withCursor[k] == without[k]) << k;
}

}  // namespace
}  // namespace velmo::minute
