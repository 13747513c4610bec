// BOLL, WVAD/VR/DMI, YBVF/YVRF, ZLJC/YLOL/YNUM, BRAR/CR, ROC/OSC/MTM/DMA and
// ASI: small hand-checked cases, the warm-ups and first positions, position
// 0, the zero denominators, the index comparison, bad parameters and
// damaged bars.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "indicators/calc_asi.h"
#include "indicators/calc_boll.h"
#include "indicators/calc_dmi.h"
#include "indicators/calc_energy.h"
#include "indicators/calc_momentum.h"
#include "indicators/calc_test_fixture.h"
#include "indicators/calc_ybvf.h"
#include "indicators/calc_zljc.h"
#include "indicators/catalogue.h"
#include "indicators/pane_painter.h"
#include "indicators/scale_labels.h"

namespace velmo::indicators {
namespace bands_ratios_momentum_test {

namespace {

Bar Ohlc(float o, float h, float l, float c, std::int32_t v = 0) { return {o, h, l, c, c, v}; }
Bar Close(float c) { return {c, c, c, c, c, 0}; }

const struct {
  const char* name;
  int id;
  Std fn;
  std::array<std::int16_t, 4> params;
} kCalcs[] = {
    {"BOLL", kBollId, CalcBOLL, {15, -1, -1, -1}}, {"WVAD", kWvadId, CalcWVAD, {12, -1, -1, -1}},
    {"VR", kVrId, CalcVR, {25, -1, -1, -1}},       {"DMI", kDmiId, CalcDMI, {7, -1, -1, -1}},
    {"YVRF", kYvrfId, CalcYVRF, {-1, -1, -1, -1}}, {"ZLJC", kZljcId, CalcZLJC, {12, 26, -1, -1}},
    {"YLOL", kYlolId, CalcYLOL, {-1, -1, -1, -1}}, {"YNUM", kYnumId, CalcYNUM, {-1, -1, -1, -1}},
    {"BRAR", kBrarId, CalcBRAR, {13, -1, -1, -1}}, {"CR", kCrId, CalcCR, {25, -1, -1, -1}},
    {"ROC", kRocId, CalcROC, {25, -1, -1, -1}},    {"OSC", kOscId, CalcOSC, {10, -1, -1, -1}},
    {"MTM", kMtmId, CalcMTM, {10, -1, -1, -1}},    {"DMA", kDmaId, CalcDMA, {12, 26, -1, -1}},
    {"ASI", kAsiId, CalcASI, {-1, -1, -1, -1}},
};

// One value: line, position, expected.
struct Want {
  int line, pos;
  float value;
};

}  // namespace

TEST(MoreCalculators, EveryOneIsInItsCatalogueRow) {
  for (const auto& k : kCalcs) EXPECT_EQ(FindBuiltIn(k.id)->Calc, k.fn) << k.name;
  EXPECT_EQ(FindBuiltIn(kYbvfId)->Calc, CalcYBVF);
  // BOLL labels its window itself, with the bounds its lines are drawn on.
  EXPECT_EQ(FindBuiltIn(kBollId)->Labels, ScaleLabels::Own);
}

TEST(MoreCalculators, HandCheckedCases) {
  struct Case {
    const char* name;
    std::vector<Bar> bars;
    int id;
    Std fn;
    std::array<std::int16_t, 4> params;
    int first;
    std::vector<Want> want;
  };
  const Case cases[] = {
      // Window of bars 2..3: mean 13, population SD 1, bands at 2.5 SD.
      {"BOLL first band at bar N + 1", {Close(10), Close(12), Close(14)}, kBollId, CalcBOLL, {2, -1, -1, -1}, 1,
       {{1, 2, 0}, {2, 2, 0}, {1, 3, 10.5f}, {2, 3, 13}, {3, 3, 15.5f}, {4, 3, 0}}},
      // (12 - 10) / (12 - 10) x 20 lots, and a bar without range adds 0: mean 10.
      {"WVAD mean of the terms", {Ohlc(10, 11, 9, 10, 1000), Ohlc(10, 12, 10, 12, 2000), Ohlc(12, 12, 12, 12, 500)},
       kWvadId, CalcWVAD, {2, -1, -1, -1}, 1, {{1, 2, 0}, {1, 3, 10}}},
      // Bar 3: up 2 lots, unchanged 4: (4 + 1) / 4; bar 4: unchanged 4, down 8: 4 / 8.
      {"VR halves up and down", {Ohlc(10, 10, 10, 10, 100), Ohlc(11, 11, 11, 11, 200), Ohlc(11, 11, 11, 11, 400), Ohlc(10, 10, 10, 10, 800)},
       kVrId, CalcVR, {2, -1, -1, -1}, 1, {{1, 2, 0}, {1, 3, 125}, {1, 4, 50}}},
      {"VR without a divisor is 400", {Ohlc(10, 10, 10, 10, 100), Ohlc(11, 11, 11, 11, 100), Ohlc(12, 12, 12, 12, 100)},
       kVrId, CalcVR, {2, -1, -1, -1}, 1, {{1, 3, 400}}},
      // TRs 6 -> 4 -> 3, DMPs 5.5 -> 3.25 -> 1.625, DMMs 0 -> 0 -> 0.5; ADX the
      // mean of DX 100 and 52.94 at bar 2N.
      {"DMI by hand", {Ohlc(9, 10, 8, 9), Ohlc(10, 11, 9, 10), Ohlc(11, 12, 10, 11), Ohlc(10, 11, 9, 10)}, kDmiId,
       CalcDMI, {2, -1, -1, -1}, 1,
       {{1, 2, 0}, {1, 3, 81.25f}, {2, 3, 0}, {3, 3, 0}, {1, 4, 54.166668f}, {2, 4, 16.666668f}, {3, 4, 76.470589f}}},
      {"YVRF grows from bar 1", {Ohlc(10, 11, 9, 10), Ohlc(12, 13, 11, 12), Ohlc(14, 15, 13, 14)}, kYvrfId, CalcYVRF,
       {-1, -1, -1, -1}, 1, {{1, 1, 0}, {1, 2, 11}, {2, 2, 12}, {3, 2, 10}, {1, 3, 12}, {2, 3, 13}, {3, 3, 11}}},
      // Average prices 10, 11, 12, 13 (closes 100 more are not read for a share).
      {"ZLJC on average prices",
       {{10, 110, 10, 110, 10, 0}, {11, 111, 11, 111, 11, 0}, {12, 112, 12, 112, 12, 0}, {13, 113, 13, 113, 13, 0}},
       kZljcId, CalcZLJC, {2, 3, -1, -1}, 1, {{1, 1, 10}, {1, 2, 10.5f}, {2, 2, 0}, {2, 3, 11.5f}, {3, 3, 0}, {3, 4, 12}}},
      // AR (2 + 1.5) / (0 + 0.5), BR (2 + 1) / (0 + 1).
      {"BRAR", {Ohlc(10, 11, 9, 10), Ohlc(10, 12, 10, 11), Ohlc(10.5f, 12, 10, 11)}, kBrarId, CalcBRAR, {2, -1, -1, -1}, 1,
       {{1, 2, 0}, {1, 3, 700}, {2, 3, 300}}},
      {"BRAR keeps the previous AR when open is the low", {Ohlc(9, 11, 9, 10), Ohlc(10, 12, 10, 11), Ohlc(10, 13, 10, 12)},
       kBrarId, CalcBRAR, {2, -1, -1, -1}, 1, {{1, 3, 0}}},
      // Bar 4: up 1 + 2.75, down 0.5; bar 5: down 0, CR of bar 4 kept.
      {"CR keeps the previous value", {Ohlc(10, 11, 9, 10), Ohlc(11, 12, 10, 11), Ohlc(11, 12, 10.5f, 11), Ohlc(13, 14, 12.5f, 13), Ohlc(14, 15, 13.5f, 14)},
       kCrId, CalcCR, {2, -1, -1, -1}, 1, {{1, 2, 0}, {1, 3, 600}, {1, 4, 750}, {1, 5, 750}, {2, 4, 0}}},
      // R is the close N - 1 bars back (bar 2), the first value at bar N + 1.
      {"ROC", {Close(10), Close(20), Close(12), Close(15)}, kRocId, CalcROC, {3, -1, -1, -1}, 1, {{1, 3, 0}, {1, 4, -25}}},
      {"OSC", {Close(10), Close(20), Close(12), Close(15)}, kOscId, CalcOSC, {3, -1, -1, -1}, 1, {{1, 4, 75}}},
      {"MTM", {Close(10), Close(20), Close(12), Close(15)}, kMtmId, CalcMTM, {3, -1, -1, -1}, 1, {{1, 4, -5}}},
      {"ROC of a zero reference is 100", {Close(10), Close(0), Close(12), Close(15)}, kRocId, CalcROC, {3, -1, -1, -1}, 1, {{1, 4, 100}}},
      // MA1 over 2 and MA2 over 3, each one bar after its window is full.
      {"DMA", {Close(10), Close(12), Close(14), Close(16)}, kDmaId, CalcDMA, {2, 3, -1, -1}, 1,
       {{1, 2, 0}, {1, 3, 13}, {2, 3, 6.5f}, {1, 4, 1}, {2, 4, 3.75f}}},
      // The warm-up stores at position 1, which bar FirstBar overwrites.
      {"DMA warm-up", {Close(10), Close(12), Close(14), Close(16)}, kDmaId, CalcDMA, {2, 3, -1, -1}, 4, {{1, 1, 1}, {2, 1, 3.75f}}},
      // Bar 1 has no previous bar: 0.  Bar 2: C largest, R 3, X 1.5, K 2.
      {"ASI from bar 1", {Ohlc(10, 11, 9, 10), Ohlc(10, 12, 10, 11)}, kAsiId, CalcASI, {-1, -1, -1, -1}, 1,
       {{1, 1, 0}, {1, 2, 50.0f * 1.5f * 2 / 3 / 3}}},
      {"ASI from bar 2", {Ohlc(10, 11, 9, 10), Ohlc(10, 12, 10, 11)}, kAsiId, CalcASI, {-1, -1, -1, -1}, 2,
       {{1, 1, 50.0f * 1.5f * 2 / 3 / 3}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Fixture f(k.bars);
    f.Params(k.id, k.params);
    f.Rule(k.fn, k.first, f.Last());
    for (const Want& w : k.want) EXPECT_NEAR(f.Get(w.line, w.pos), w.value, 1e-4f) << w.line << "@" << w.pos;
  }
}

TEST(MoreCalculators, DmiWarmUpEndsInPositionZeroAndAdxrSmoothsItsOwnPast) {
  const std::vector<Bar> bars = {Ohlc(9, 10, 8, 9), Ohlc(10, 11, 9, 10), Ohlc(11, 12, 10, 11), Ohlc(10, 11, 9, 10)};
  Fixture f(bars);
  f.Params(kDmiId, {2, -1, -1, -1});
  f.Rule(CalcDMI, 4, 4);
  EXPECT_EQ(f.Get(1, 0), 81.25f);  // bar 3, the bar before FirstBar
  EXPECT_EQ(f.Get(3, 0), 0.0f);
  EXPECT_NEAR(f.Get(3, 1), 76.470589f, 1e-4f);
  // Positions 1..6 have no ADXR; position 7 halves the ADX.
  Fixture w(Wave(40));
  w.Params(kDmiId, {7, -1, -1, -1});
  w.Rule(CalcDMI, 21, 40);
  for (int p = 1; p <= 6; ++p) EXPECT_EQ(w.Get(4, p), 0) << p;
  EXPECT_EQ(w.Get(4, 7), w.Get(3, 7) / 2);
  EXPECT_EQ(w.Get(4, 13), (w.Get(3, 13) + w.Get(4, 7)) / 2);
}

// Bars that rise by a gap of 1 without range (TR = DM+, so PDI is exactly
// 100), then stand still until the smoothed sums, halved every bar, reach 0:
// from there on PDI and MDI are kept, so every line stays as it was.
TEST(MoreCalculators, DmiKeepsPdiAndMdiOnceTheSmoothedRangeIsZero) {
  std::vector<Bar> bars;
  for (int i = 1; i <= 10; ++i) bars.push_back(Close(static_cast<float>(i)));
  bars.resize(311, Close(10));
  Fixture f(bars);
  f.Params(kDmiId, {2, -1, -1, -1});
  f.Rule(CalcDMI, 1, f.Last());
  for (int p = 4; p <= f.Last(); ++p) {
    EXPECT_EQ(f.Get(1, p), 100.0f) << p;
    EXPECT_EQ(f.Get(2, p), 0.0f) << p;
    EXPECT_EQ(f.Get(3, p), 100.0f) << p;
  }
}

TEST(MoreCalculators, CrWarmsUpOver88BarsIntoPositionZero) {
  Fixture f(Wave(200));
  f.Params(kCrId, {25, -1, -1, -1});
  f.Rule(CalcCR, 1, 200);
  const float bar149 = f.Get(1, 149), bar150 = f.Get(1, 150);
  f.Rule(CalcCR, 150, 200);
  EXPECT_EQ(f.Get(1, 0), bar149);
  EXPECT_EQ(f.Get(1, 1), bar150);
  // From bar 1 position 0 is cleared, whatever an earlier run left there.
  f.scratch.Set(1, 0, 0, 7.0f);
  f.Rule(CalcCR, 1, 200);
  EXPECT_EQ(f.Get(1, 0), 0);
}

// The four shifted averages run their shift past the last visible bar, also
// when that is the last bar of the series (no bar there to break them), and
// stop at the last visible bar's place plus the shift.
TEST(MoreCalculators, CrAveragesRunTheirShiftPastTheLastBar) {
  for (const int last : {200, 180}) {
    SCOPED_TRACE(last);
    Fixture f(Wave(200));
    f.Params(kCrId, {25, -1, -1, -1});
    PaneLineValues chart;
    RecordingCanvas pane(1200, 200);
    CalcContext c = f.DrawCtx(pane, chart, 101, last);
    CalcCR(c);
    const int n = last - 100;
    for (const auto& [qb, shift] : {std::pair{12, 5}, {13, 9}, {14, 17}, {15, 25}}) {
      double right = 0;
      for (const CanvasOp& op : pane.ops()) {
        if (op.kind == CanvasOpKind::Line && op.color == QBColor(qb)) right = std::max(right, op.x2);
      }
      EXPECT_EQ(right, c.X(n + shift)) << qb;
    }
  }
}

TEST(MoreCalculators, PositionZeroIsClearedUnlessComputed) {
  for (const auto& k : kCalcs) {
    if (k.id == kCrId || k.id == kDmiId) continue;
    SCOPED_TRACE(k.name);
    Fixture f(Wave(120));
    f.Params(k.id, k.params);
    for (int line = 1; line <= 4; ++line) f.scratch.Set(line, 0, 0, 7.0f);
    f.Rule(k.fn, 60, 120);
    for (int line = 1; line <= 4; ++line) EXPECT_EQ(f.Get(line, 0), 0) << line;
  }
}

TEST(MoreCalculators, YlolRepairsItsOwnReadingAndLeavesTheBars) {
  // Average 0 (below an eighth of the close) counts as the close, 15.
  Fixture f({{9, 9, 9, 9, 9, 0}, {12, 12, 12, 12, 12, 0}, {15, 15, 15, 15, 0, 0}});
  PaneLineValues chart;
  RecordingCanvas pane(400, 120);
  CalcContext c = f.DrawCtx(pane, chart, 1, 3);
  CalcYLOL(c);
  EXPECT_EQ(chart.Get(1, 1, 1), 9);
  EXPECT_EQ(chart.Get(1, 1, 2), 10);
  EXPECT_NEAR(chart.Get(1, 1, 3), 10 * 2.0f / 3 + 5, 1e-5f);
  EXPECT_NEAR(chart.Get(2, 1, 3), chart.Get(1, 1, 3) * 1.03f, 1e-5f);
  EXPECT_EQ(f.bars[3].Average, 0.0f);  // the shared bars keep what was loaded
  // ZLJC after YLOL reads the bar as loaded.
  f.Params(kZljcId, {2, 3, -1, -1});
  f.Rule(CalcZLJC, 3, 3);
  EXPECT_EQ(f.Get(1, 1), (0 + 12) / 2.0f);
}

TEST(MoreCalculators, ZljcOfAnIndexUsesCloses) {
  for (std::uint8_t market : {store::MarketCode::kIndex, store::MarketCode::kSzCompositeView}) {
    Fixture f({{10, 110, 10, 110, 10, 0}, {11, 111, 11, 111, 11, 0}});
    f.security.Index = store::IsIndexMarket(market);
    f.Params(kZljcId, {2, 3, -1, -1});
    f.Rule(CalcZLJC, 1, 2);
    EXPECT_EQ(f.Get(1, 2), 110.5f) << int{market};
  }
}

TEST(MoreCalculators, YnumBoxesByWhereTheCloseLies) {
  Fixture f({Ohlc(10, 12, 10, 11.5f, 500), Ohlc(10, 12, 10, 11, 1000)});
  PaneLineValues chart;
  RecordingCanvas pane(400, 120);
  CalcContext c = f.DrawCtx(pane, chart, 1, 2);
  c.Geometry.BarPitch = 10;
  c.Geometry.RangeMaxVolume = 1000;
  c.Candles = {QBColor(12), QBColor(10)};
  CalcYNUM(c);
  std::vector<CanvasOp> boxes;
  for (const CanvasOp& op : pane.ops()) {
    if (op.kind == CanvasOpKind::FilledBox) boxes.push_back(op);
  }
  ASSERT_EQ(boxes.size(), 2u);
  // Pitch 10: half width 3; heights 120 - v / 1000 x (120 - 19).
  EXPECT_EQ(c.Geometry.BodyHalfWidth, 3.0f);
  EXPECT_EQ(boxes[0].color, QBColor(12));
  EXPECT_EQ(boxes[1].color, QBColor(10));  // the close on the midpoint
  EXPECT_FLOAT_EQ(static_cast<float>(boxes[1].y2), 19.0f);
  EXPECT_FLOAT_EQ(static_cast<float>(boxes[0].y2), 120.0f - 0.5f * 101.0f);
  EXPECT_DOUBLE_EQ(boxes[0].y1, 139.0);
}

TEST(MoreCalculators, BollWindowLabelsTheScaleItDrawsOn) {
  // A band far outside the bars' range widens the window's scale.
  std::vector<Bar> bars;
  for (int i = 0; i < 20; ++i) bars.push_back(Close(i % 2 ? 20.0f : 10.0f));
  Fixture f(bars);
  f.Params(kBollId, {4, -1, -1, -1});
  PaneLineValues chart;
  RecordingCanvas pane(400, 120);
  CalcContext c = f.DrawCtx(pane, chart, 1, 20);
  c.Geometry.RangeLow = 10;
  c.Geometry.RangeHigh = 20;
  c.Geometry.RangeSpan = 10;
  CalcBOLL(c);
  // Mean 15, SD 5: bands at 2.5 and 27.5, the labels' top and bottom.
  RecordingCanvas labels(400, 120);
  DrawScaleMinMax(27.5f, 2.5f, labels, c.Labels);
  std::vector<std::string> want, got;
  for (const CanvasOp& op : labels.ops())
    if (op.kind == CanvasOpKind::Print) want.push_back(op.text);
  for (const CanvasOp& op : pane.ops())
    if (op.kind == CanvasOpKind::Print) got.push_back(op.text);
  EXPECT_EQ(got, want);
  EXPECT_FALSE(got.empty());
}

namespace {

// Days 2 to 5 of January; the index lacks the 4th.
struct YbvfFixture {
  Fixture f{{Close(10), Close(11), Close(11), Close(12.1f)}};
  std::vector<store::BarRec> index;
  int asked = 0;
  PaneLineValues chart;
  RecordingCanvas pane{400, 120};

  explicit YbvfFixture(std::vector<std::pair<std::int32_t, float>> indexBars) {
    for (int i = 1; i <= 4; ++i) f.bars[static_cast<std::size_t>(i)].Date = 20240101 + i;
    index.resize(indexBars.size() + 1);
    for (std::size_t r = 0; r < indexBars.size(); ++r) {
      index[r + 1].Date = indexBars[r].first;
      index[r + 1].Close = indexBars[r].second;
    }
  }
  void Run(int first = 1) {
    CalcContext c = f.DrawCtx(pane, chart, first, 4);
    c.IndexBars = [this] {
      ++asked;
      return BarSeries{index, static_cast<int>(index.size()) - 1};
    };
    CalcYBVF(c);
  }
  float Get(int line, int pos) const { return chart.Get(line, 1, pos); }
};

}  // namespace

TEST(Ybvf, ComparesWithTheIndexOfTheSameOrTheNextDay) {
  YbvfFixture y({{20240102, 100}, {20240103, 110}, {20240105, 121}});
  y.Run();
  // Bar 1: no previous close, index bar 1 has none either.  Bar 2: both
  // +10 %.  Bar 3 (the 4th, missing): own 0 against the 5th's +10 %.
  const Want want[] = {{1, 1, 0},  {2, 1, 0},  {1, 2, (10 - 10 * 1.618f) * 1.0168f}, {2, 2, 0},
                       {1, 3, -10 * 1.618f * 1.0168f}, {2, 3, -5}, {2, 4, -7.5f}, {3, 4, 0}};
  for (const Want& w : want) EXPECT_NEAR(y.Get(w.line, w.pos), w.value, 1e-3f) << w.line << "@" << w.pos;
}

TEST(Ybvf, AnIndexFileShorterThanTheBarsAddsNothing) {
  YbvfFixture y({{20240102, 100}, {20240103, 110}});
  y.Run();
  // Bars 3 and 4 have no index bar: index = own.
  EXPECT_NEAR(y.Get(1, 4), (1 - 1.618f) * 1.0168f * 10, 1e-3f);
  EXPECT_NEAR(y.Get(2, 4), 0, 1e-6f);
}

TEST(Ybvf, DrawsNothingForAnIndexOrWithoutIndexBars) {
  struct Case {
    const char* name;
    bool security_is_index;
    std::vector<std::pair<std::int32_t, float>> index;
    int asked;
  };
  const Case cases[] = {
      {"an index", true, {{20240102, 100}}, 0},
      {"no index bars", false, {}, 1},
      {"no index bar reaches the first date", false, {{20231201, 100}, {20231229, 101}}, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    YbvfFixture y(k.index);
    y.f.security.Index = k.security_is_index;
    y.chart.Set(2, 1, 2, 7.0f);
    y.Run();
    EXPECT_EQ(y.asked, k.asked);
    EXPECT_EQ(y.Get(2, 2), 0.0f);  // another indicator's value is not left for the titles
    EXPECT_TRUE(y.pane.ops().empty());
  }
}

TEST(Ybvf, TheForwardPointerFindsWhatTheScanFinds) {
  // 300 days of bars, an index that lacks every seventh day and has two of
  // its own; then the same with the bars' dates out of order.
  for (bool sorted : {true, false}) {
    SCOPED_TRACE(sorted ? "ascending" : "out of order");
    Fixture f(Wave(300));
    std::vector<store::BarRec> index(1);
    for (int i = 1; i <= 300; ++i) {
      f.bars[static_cast<std::size_t>(i)].Date = 1000 + 2 * i;
      if (i % 7 == 0) continue;
      store::BarRec r;
      r.Date = 1000 + 2 * i + (i % 11 == 0 ? 1 : 0);
      r.Close = 100 + 10 * std::sin(i * 0.1f);
      index.push_back(r);
    }
    if (!sorted) std::swap(f.bars[100].Date, f.bars[200].Date);
    const BarSeries ix{index, static_cast<int>(index.size()) - 1};
    PaneLineValues chart;
    RecordingCanvas pane(600, 200);
    CalcContext c = f.DrawCtx(pane, chart, 51, 300);
    c.IndexBars = [&] { return ix; };
    CalcYBVF(c);
    // The naive reading: every bar scans from the first candidate.
    int start = 1;
    while (ix.Bar(start).Date < f.bars[51].Date) ++start;
    float cum = 0;
    for (int q = 51; q <= 300; ++q) {
      const float own = (f.bars[q].Close - f.bars[q - 1].Close) * 100 / f.bars[q - 1].Close;
      const int r = ScanIndexBar(ix, start, f.bars[q].Date);
      const float idx = r ? (ix.Bar(r).Close - ix.Bar(r - 1).Close) * 100 / ix.Bar(r - 1).Close : own;
      cum = cum + own - idx;
      ASSERT_EQ(chart.Get(1, 1, q - 50), (own - idx * 1.618f) * 1.0168f) << q;
    }
  }
}

TEST(MoreCalculators, RuleModeGivesTheValuesOfDrawMode) {
  for (const auto& k : kCalcs) {
    SCOPED_TRACE(k.name);
    Fixture f(Wave(300));
    f.Params(k.id, k.params);
    f.Rule(k.fn, 101, 300);
    PaneLineValues chart;
    RecordingCanvas pane(600, 200);
    CalcContext c = f.DrawCtx(pane, chart, 101, 300);
    k.fn(c);
    for (int p = 1; p <= 200; ++p) ASSERT_EQ(f.Get(1, p), chart.Get(1, 1, p)) << p;
    EXPECT_FALSE(pane.ops().empty());
    ExpectFinitePixels(pane);
  }
}

// Rule mode computes only, whatever surface it is given.
TEST(MoreCalculators, MomentumInRuleModeDrawsNothingEvenOnARealSurface) {
  for (const auto& k : kCalcs) {
    if (k.id != kRocId && k.id != kOscId && k.id != kMtmId) continue;
    SCOPED_TRACE(k.name);
    Fixture f(Wave(300));
    f.Params(k.id, k.params);
    RecordingCanvas pane(600, 200);
    CalcContext c = RuleContext(f.Series(), 101, 300, f.rule, f.scratch, pane);
    k.fn(c);
    EXPECT_TRUE(pane.ops().empty());
    EXPECT_NE(f.Get(1, 200), 0.0f);
  }
}

TEST(MoreCalculators, BadParametersDrawNothingAndClearTheLines) {
  struct Case {
    const char* name;
    int id;
    Std fn;
    std::array<std::int16_t, 4> params;
  };
  const Case cases[] = {
      {"BOLL 1", kBollId, CalcBOLL, {1, -1, -1, -1}},     {"WVAD 0", kWvadId, CalcWVAD, {0, -1, -1, -1}},
      {"VR negative", kVrId, CalcVR, {-3, -1, -1, -1}},  {"DMI too long", kDmiId, CalcDMI, {500, -1, -1, -1}},
      {"BRAR 1", kBrarId, CalcBRAR, {1, -1, -1, -1}},    {"CR 0", kCrId, CalcCR, {0, -1, -1, -1}},
      {"ROC too long", kRocId, CalcROC, {999, -1, -1, -1}}, {"OSC 1", kOscId, CalcOSC, {1, -1, -1, -1}},
      {"MTM -1", kMtmId, CalcMTM, {-1, -1, -1, -1}},    {"DMA second 0", kDmaId, CalcDMA, {12, 0, -1, -1}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ExpectFailedCheckClearsTheRange(k.fn, k.id, k.params);
  }
}

TEST(MoreCalculators, ZeroAndNegativePricesNeitherCrashNorDrawThroughTheZeroBar) {
  // From bar 1 and from bar 41 (the warm-ups then read damaged bars too).
  for (const auto& k : kCalcs) {
    SCOPED_TRACE(k.name);
    ExpectDamagedBarsAreSafe(k.fn, k.id, k.params, 1);
    ExpectDamagedBarsAreSafe(k.fn, k.id, k.params, 41);
  }
}

}  // namespace bands_ratios_momentum_test
}  // namespace velmo::indicators
