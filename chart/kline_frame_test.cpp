#include "chart/kline_frame.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "chart/kline_test_fixture.h"
#include "store/quote_rec.h"

namespace velmo::chart {
namespace kline_frame_test {
namespace {

using namespace testing_support;
using ::testing::ElementsAre;

struct FrameTest : ::testing::Test {
  KlineViewState view;
  store::BarSet k;
  RecordingPanes panes;
  store::ColorTable colors = TestColors();
  KlineBarOptions options;
  KlinePaint Paint() { return KlinePaint{view, k, panes.Panes(), colors, options}; }

  std::vector<CanvasOp> Prints(const RecordingCanvas& c) {
    std::vector<CanvasOp> out;
    for (const CanvasOp& op : c.ops())
      if (op.kind == CanvasOpKind::Print) out.push_back(op);
    return out;
  }
};

TEST_F(FrameTest, PriceAndVolumeLabels) {
  k.RangeHigh = 15;
  k.RangeLow = 10;
  k.RangeMaxVolume = 1234500;
  KlinePaint p = Paint();
  DrawKlineFrame(p, store::MarketCode::kShA);
  EXPECT_THAT(Texts(panes.K), ElementsAre("15.00", "14.00", "13.00", "12.00", "11.00", "10.00"));
  EXPECT_THAT(Texts(panes.N), ElementsAre("12345", "8230", "4115"));
  // The grid follows the panes as they are now: title strip 1.2 x 16.
  EXPECT_FLOAT_EQ(view.PaneTitleHeight, 19.2f);
  const std::vector<CanvasOp> k6 = Prints(panes.K);
  EXPECT_DOUBLE_EQ(k6[0].x1, 705);          // a stock's labels: P + 5
  EXPECT_DOUBLE_EQ(k6[0].y1, 19.2f);        // row 0: top on the title strip
  EXPECT_NEAR(k6[1].y1, 19.2 + (299 - 19.2) / 5 - 8, 1e-4);  // centred on its row
  EXPECT_DOUBLE_EQ(k6[5].y1, 300 - 16);     // RangeLow on the bottom edge
  EXPECT_EQ(k6[0].color, colors.UpColor);
  EXPECT_TRUE(k6[0].fontBold);
  EXPECT_EQ(k6[0].fontSize, 9);
  // Volume labels at P + 2 on the rows of the volume grid.
  const std::vector<CanvasOp> n3 = Prints(panes.N);
  EXPECT_DOUBLE_EQ(n3[1].x1, 702);
  EXPECT_NEAR(n3[1].y1, 19.2 + (100 - 19.2) / 3, 1e-4);
  EXPECT_FLOAT_EQ(view.VolumeAxisBottom, 100 - 19.2f);
  // Both panes framed; a grid point every 2 pixels from x 0 up to P.
  EXPECT_EQ(panes.K.ops().front().kind, CanvasOpKind::Cls);
  int rowPoints = 0;
  for (const CanvasOp& op : panes.K.ops())
    if (op.kind == CanvasOpKind::PSet && op.y1 == 19.2f && op.x1 < 700) ++rowPoints;
  EXPECT_EQ(rowPoints, 350);
}

TEST_F(FrameTest, IndexLabelsStartAtTheStripEdgeForBothIndexMarkets) {
  k.RangeHigh = 15;
  k.RangeLow = 10;
  for (int market : {16, 32}) {
    SCOPED_TRACE(market);
    panes.clear();
    KlinePaint p = Paint();
    DrawKlineFrame(p, market);
    EXPECT_DOUBLE_EQ(Prints(panes.K)[0].x1, 700);
  }
}

TEST_F(FrameTest, LevelRangeAndNarrowPanes) {
  k.RangeHigh = k.RangeLow = 8.5f;
  KlinePaint p = Paint();
  DrawKlineFrame(p, 17);
  EXPECT_THAT(Texts(panes.K), ElementsAre("8.50", "8.50", "8.50", "8.50", "8.50", "8.50"));

  // P below 0: no grid points; P = 0: one point per row at x 0.
  for (int width : {40, 49}) {
    SCOPED_TRACE(width);
    RecordingPanes narrow;
    narrow.K.Resize(width, 300);
    narrow.N.Resize(width, 100);
    KlinePaint q{view, k, narrow.Panes(), colors, options};
    DrawKlineFrame(q, 17);
    int gridPoints = 0;
    for (const CanvasOp& op : narrow.K.ops())
      if (op.kind == CanvasOpKind::PSet && op.x1 <= (width - 49) && op.y1 > 20) ++gridPoints;
    EXPECT_EQ(gridPoints, width == 49 ? 4 : 0);  // grid rows 1..4
  }
}

TEST_F(FrameTest, PaneFramesClearOnlyTheirPane) {
  k.RangeHigh = 15;
  k.RangeLow = 10;
  k.RangeMaxVolume = 300;
  KlinePaint p = Paint();
  DrawKlinePaneFrame(p, 2, 17);
  EXPECT_TRUE(Texts(panes.K).empty());
  EXPECT_THAT(Texts(panes.N), ElementsAre("3", "2", "1"));
  bool volumeBox = false;
  for (const CanvasOp& op : panes.N.ops()) volumeBox = volumeBox || op.kind == CanvasOpKind::Box;
  EXPECT_TRUE(volumeBox);
  panes.clear();
  DrawKlinePaneFrame(p, 1, 17);
  EXPECT_EQ(Texts(panes.K).size(), 6u);
  EXPECT_EQ(panes.N.ops().size(), 1u);  // picN's frame box alone
  EXPECT_EQ(panes.N.ops()[0].kind, CanvasOpKind::Box);
}

}  // namespace
}  // namespace kline_frame_test
}  // namespace velmo::chart
