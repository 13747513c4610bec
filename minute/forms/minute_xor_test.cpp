// The minute view's XOR drawing on real images: what the live update takes
// off must be exactly what is on the pane.
#include <vector>

#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <gtest/gtest.h>

#include "minute/minute_chart.h"
#include "minute/minute_cursor.h"
#include "minute/minute_test_fixture.h"
#include "minute/volume_at_price.h"
#include "platform/forms/qt_canvas.h"
#include "platform/palette.h"

namespace velmo::minute {
namespace minute_xor_test {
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
    f.Update(v);
    ASSERT_EQ(f.state.LastMinuteDrawn, 5);  // the live path, not a redraw
    EXPECT_TRUE(f.P.image() == before);
    f.Update(v);
    EXPECT_TRUE(f.P.image() == before);
  }
}

TEST(MinuteXor, ChangedPriceAndBackGivesTheSameImage) {
  Fixture f;
  Prepare(f);
  auto v = f.drawn();
  const QImage before = f.P.image().copy();
  testing::Receive(f.market, 10030, 5000);
  f.Update(v);
  EXPECT_FALSE(f.P.image() == before);
  testing::Receive(f.market, 10050, 5000);
  f.Update(v);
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
    testing::Receive(f.market, 10050, 4900);  // minute 5's bar inside the scale
    f.Update(v);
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
}  // namespace minute_xor_test
}  // namespace velmo::minute

namespace velmo::minute {
namespace minute_xor_test {
namespace {

// A whole day drawn on real surfaces, with volume at price, the index overlay
// and a cursor; VELMO_MINUTE_PNG=<file> saves the panes one under the other.
TEST(MinuteXor, AWholeDayDrawsWithinThePanes) {
  Fixture f;
  for (QtCanvas* c : {&f.P, &f.N, &f.A, &f.S}) c->SetBackColor(0);
  f.colors.ScaleColor = RGB(192, 0, 0);
  std::vector<std::int32_t> prices;
  std::vector<float> cum;
  std::int32_t p = 10000;
  for (int i = 0; i <= 200; ++i) {
    p += ((i * 7919) % 11) * 4 - 19;
    prices.push_back(p);
    cum.push_back(8000.0f * static_cast<float>(i) + static_cast<float>((i * 31) % 5000));
  }
  testing::SetSeries(f.market, testing::kRowStock, prices, cum);
  store::QuoteRec& sh = f.market.QuoteTable[testing::kRowSH];
  sh.Open = sh.Low = 1490000;
  sh.High = 1530000;
  for (int i = 1; i <= 200; ++i) {
    const std::int32_t ip = 1500000 + ((i * 37) % 41 - 20) * 500;
    store::StoreMinuteEntry(f.market.Minutes, sh.Slot, i, {static_cast<std::int16_t>(i), ip, 0, 0});
  }
  f.switches.IndexOverlayOn = 1;
  FindOverlayRows(f.market, f.switches);
  f.switches.VolAtPriceOn = 1;
  auto v = f.drawn();
  MinuteCursorAtX(v, 300);
  ShowMinuteTip(v, f.state.MinuteCursor);
  testing::Receive(f.market, prices.back() + 3, static_cast<std::int32_t>(cum.back()) + 900);
  f.Update(v);
  EXPECT_EQ(f.state.LastMinuteDrawn, 200);
  if (const char* out = std::getenv("VELMO_MINUTE_PNG")) {
    QImage all(f.P.image().width() + 110, 300 + 160 + 22, QImage::Format_RGB32);
    all.fill(Qt::darkGray);
    QPainter painter(&all);
    painter.drawImage(0, 0, f.P.image());
    painter.drawImage(0, 300, f.N.image());
    painter.drawImage(0, 460, f.S.image());
    painter.drawImage(f.P.image().width() + 5, 0, f.Tip.image());
    painter.end();
    all.save(out);
  }
}

}  // namespace
}  // namespace minute_xor_test
}  // namespace velmo::minute
