/*
 * Checks the strip's layout, index lines, driver line and date formats by replaying what was
 * drawn. A fake strip gives out six recording canvases and remembers the box and visibility set
 * for each, so a test runs one drawing function and then compares the recorded prints, with their
 * colours, and the boxes. Index tests fill a market's quote table by hand, and a manual clock
 * fixes date and time. An empty operation list is the proof that a pane was left untouched.
 */
#include "receive/status_bar.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/palette.h"
#include "platform/recording_canvas.h"
#include "platform/twips.h"
#include "store/quote_test_fixture.h"

namespace velmo::receive {
namespace status_bar_test {
namespace {

using store::testing_support::MakeQuote;

// Six recording panes in twips (an "A" is 105 twips wide, a line 240 high).
class FakeStrip final : public StatusStripView {
 public:
  FakeStrip(double width, double height) : width_(width), height_(height) {
    // The canvases start with no size; PlacePic gives them theirs during layout.
    for (auto& p : pics) p = std::make_unique<RecordingCanvas>(0, 0, ScaleMode::Twips);
  }
  // Follows the interface's rule that an unknown pane number means the events pane, 4.
  Canvas& Pic(int pane) override { return *pics[static_cast<std::size_t>(pane >= 0 && pane < 6 ? pane : 4)]; }
  double StripWidth() const override { return width_; }
  double StripHeight() const override { return height_; }
  void PlacePic(int pane, double left, double top, double width, double height) override {
    // The box is replaced whole, so the visibility already recorded is read back into it;
    // otherwise placing a hidden pane would show it again.
    boxes[static_cast<std::size_t>(pane)] = {left, top, width, height, boxes[static_cast<std::size_t>(pane)].Visible};
    // Resize is given pixels although the canvas scale is twips, hence the conversion.
    pics[static_cast<std::size_t>(pane)]->Resize(TwipsToPixels(width), TwipsToPixels(height));
  }
  void SetPicVisible(int pane, bool visible) override { boxes[static_cast<std::size_t>(pane)].Visible = visible; }

  const std::vector<CanvasOp>& ops(int pane) const { return pics[static_cast<std::size_t>(pane)]->ops(); }
  void clear() {
    for (auto& p : pics) p->clear();
  }
  // The texts printed on a pane with their colours.
  std::vector<std::pair<std::string, VbColor>> prints(int pane) const {
    // Other operations, such as the clear, are skipped, so tests compare printed text without
    // listing them.
    std::vector<std::pair<std::string, VbColor>> out;
    for (const CanvasOp& op : ops(pane))
      if (op.kind == CanvasOpKind::Print) out.emplace_back(op.text, op.color);
    return out;
  }

  std::array<std::unique_ptr<RecordingCanvas>, 6> pics;
  StatusStripLayout boxes{};

 private:
  double width_, height_;
};

using Prints = std::vector<std::pair<std::string, VbColor>>;

TEST(StatusBar, LayoutOnAWideScreenHasATimePane) {
  FakeStrip strip(1280 * 15, 420);
  // 10:15:02.7; the fraction must be dropped, not rounded up to 10:15:03.
  const ManualClock clock(20260106, 10 * 3600 + 15 * 60 + 2.7);
  const StatusStripLayout l = LayoutStatusBar(strip, 2, clock);
  EXPECT_EQ(l, strip.boxes);
  const double w = 105;
  // This comes to 400. It is written as the same division the code does because StatusPaneBox
  // compares its doubles exactly.
  const double h = 420 / 1.05;
  EXPECT_EQ(l[0], (StatusPaneBox{0, 0, 25 * w, h, true}));
  EXPECT_EQ(l[1], (StatusPaneBox{25 * w, 0, 25 * w, h, true}));
  EXPECT_EQ(l[2], (StatusPaneBox{50 * w, 0, 25 * w, h, true}));
  EXPECT_EQ(l[3], (StatusPaneBox{75 * w, 0, 10 * w, h, true}));
  // 19200 - 1050 - 10 = 18140, which leaves the events pane 18140 - 8925 = 9215 twips.
  const double timeLeft = 1280 * 15 - 10 * w - 10;
  EXPECT_EQ(l[5], (StatusPaneBox{timeLeft, 0, 10 * w, h, true}));
  EXPECT_EQ(l[4], (StatusPaneBox{85 * w, 0, timeLeft - 85 * w, h, true}));

  EXPECT_EQ(strip.prints(2), (Prints{{"创  ", QBColor(15)}, {"2026-01-06", QBColor(15)}}));
  EXPECT_EQ(strip.prints(5), (Prints{{"10:15:02", QBColor(15)}}));
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const std::vector<CanvasOp>& ops = strip.ops(i);
    ASSERT_FALSE(ops.empty());
    // The black background, then the clear that leaves the white pen.
    EXPECT_EQ(ops.front(), (CanvasOp{.kind = CanvasOpKind::Cls, .color = QBColor(0)}));
    EXPECT_EQ(strip.Pic(i).ForeColor(), QBColor(15));
    EXPECT_EQ(strip.Pic(i).FontName(), "宋体");
    EXPECT_EQ(strip.Pic(i).FontSize(), 10);
  }
}

TEST(StatusBar, LayoutOnAn800PixelScreenHasNoTimePane) {
  FakeStrip strip(800 * 15, 420);
  const ManualClock clock(20260106, 36000);
  const StatusStripLayout l = LayoutStatusBar(strip, 1, clock);
  EXPECT_FALSE(l[5].Visible);
  EXPECT_FALSE(strip.boxes[5].Visible);
  // Pane 4 starts at 85 x 105 = 8925 and gets the remaining 3075 twips, ending at 12000.
  EXPECT_EQ(l[4].Left + l[4].Width, 800 * 15);  // the events pane reaches the strip's right edge
  EXPECT_TRUE(strip.prints(5).empty());
  EXPECT_EQ(strip.prints(2).size(), 2u);
}

// Each case puts one quote in a fresh table and names the pane that must show it. In the first,
// 1234567 / 1000 rounds to 1234.57, the change is 12340 / 1000 = 12.34, and the amount divided by
// 1,000,000 gives 123.46; the float cannot hold 123456789 exactly, but the difference is lost in
// the two decimals.
TEST(StatusBar, IndexPanesShowMarkPriceChangeAndAmount) {
  const struct {
    const char* name;
    std::int32_t code;
    int row;
    std::int32_t last, prevClose;
    float amount;  // hundreds of yuan
    int pane;
    Prints expect;
  } cases[] = {
      {"a rising 000001 in light red", 1, 1, 1234567, 1222227, 123456789.0f, 0,
       {{"沪", QBColor(15)}, {"1234.57↑", QBColor(12)}, {"+12.34 ", QBColor(12)}, {"123.46", QBColor(14)}}},
      {"an unchanged index counts as rising", 1, 1, 1500000, 1500000, 0.0f, 0,
       {{"沪", QBColor(15)}, {"1500.00↑", QBColor(12)}, {"+0.00 ", QBColor(12)}, {"0.00", QBColor(14)}}},
      {"a falling 399001 in light green", 399001, 11, 9876543, 9988883, 2.5e8f, 1,
       {{"深", QBColor(15)}, {"9876.54↓", QBColor(10)}, {"-112.34 ", QBColor(10)}, {"250.00", QBColor(14)}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store::Market m;
    m.QuoteTable.Create(40);
    store::QuoteRec r = MakeQuote(c.code, store::MarketCode::kIndex, "指数", c.last);
    r.PrevClose = c.prevClose;
    r.Amount = c.amount;
    m.QuoteTable[c.row] = r;
    FakeStrip strip(1280 * 15, 420);
    DrawStatusBar(strip, m);
    EXPECT_EQ(strip.prints(c.pane), c.expect);
    ASSERT_FALSE(strip.ops(c.pane).empty());
    EXPECT_EQ(strip.ops(c.pane).front().kind, CanvasOpKind::Cls);
    // Pane numbers here are 0 or 1, so 1 - pane is the other index pane, which must not even be
    // cleared when its row is missing.
    EXPECT_TRUE(strip.ops(1 - c.pane).empty());
  }
}

// Both indices are in the table but where the search does not accept them: code 1 on row 2 instead
// of row 1, and 399001 one row past the hundred searched.
TEST(StatusBar, IndexPanesWithoutTheirRowsStayUntouched) {
  store::Market m;
  m.QuoteTable.Create(120);
  m.QuoteTable[1] = MakeQuote(600000, store::MarketCode::kShA, "浦发银行", 10000);  // no 000001 on row 1
  m.QuoteTable[2] = MakeQuote(1, store::MarketCode::kIndex, "上证指数", 1500000);
  m.QuoteTable[101] = MakeQuote(399001, store::MarketCode::kIndex, "深证成指", 9000000);  // beyond row 100
  FakeStrip strip(1280 * 15, 420);
  DrawStatusBar(strip, m);
  EXPECT_TRUE(strip.ops(0).empty());
  EXPECT_TRUE(strip.ops(1).empty());

  // The strip is reused from above, so its still empty operations cover this call as well.
  store::Market empty;  // no table at all
  DrawStatusBar(strip, empty);
  EXPECT_TRUE(strip.ops(0).empty());
}

TEST(StatusBar, TheDriverLineGoesToTheEventsPane) {
  FakeStrip strip(1280 * 15, 420);
  // The empty line comes first, while the pane is fresh, so a clear without a print would be seen
  // too.
  EXPECT_FALSE(PrintDriverStatus(strip, ""));
  EXPECT_TRUE(strip.ops(4).empty());
  EXPECT_TRUE(PrintDriverStatus(strip, "接收驱动无法打开，没有行情数据"));
  EXPECT_EQ(strip.prints(4), (Prints{{"接收驱动无法打开，没有行情数据", QBColor(14)}}));
}

TEST(StatusBar, StripDateAndTime) {
  EXPECT_EQ(FormatStripDate(20031128), "2003-11-28");
  EXPECT_EQ(FormatStripTime(9 * 3600 + 5 * 60 + 7.9), "09:05:07");
  // Out-of-range seconds stop at the ends of the day instead of wrapping round.
  EXPECT_EQ(FormatStripTime(-3), "00:00:00");
  EXPECT_EQ(FormatStripTime(1.0e12), "23:59:59");
}

}  // namespace
}  // namespace status_bar_test
}  // namespace velmo::receive
