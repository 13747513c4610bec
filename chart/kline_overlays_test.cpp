/*
 * Checks which overlay rows of the K-line view get painted, in what order, and how a row may widen
 * the price range. Rows built by Logging append their name and bar number to a log instead of
 * drawing, so what ran and in which order can be read back as text. The first two tests paint a
 * small local table through PaintOverlays and PaintOverlay; the last two put rows in the window's
 * own table and draw the whole window with DrawKlineWindow.
 */
#include "chart/kline_overlays.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/kline_test_fixture.h"

namespace velmo::chart {
namespace kline_overlays_test {
namespace {

using Calls = std::vector<std::string>;

struct OverlayTableTest : ::testing::Test, testing_support::KlineWindowParts {
  Calls log;

  // The bar set and LastBar must agree: 120 weekday bars are loaded, and the visible range ends at
  // bar 120.
  void SetUp() override {
    testing_support::SetBars(m.Kline, testing_support::WaveBars(testing_support::Weekdays(20030102, 120)));
    view.VisibleRange.LastBar = 120;
    m.Settings.ColorTable = testing_support::TestColors();
  }
  // The paint function captures this, so a row must not outlive the fixture whose log it writes
  // to. The name is copied into it.
  KlineOverlay Logging(std::string name, int order, bool on = true) {
    KlineOverlay row;
    row.Name = name;
    row.Order = order;
    row.On = [on](const store::ChartState&, const ChartCommandState&) { return on; };
    row.Paint = [this, name](const OverlayFrame& f) { log.push_back(name + " " + std::to_string(f.Bar)); };
    return row;
  }
};

TEST_F(OverlayTableTest, RowsRunInOrderAndRowsOfOneOrderAsAdded) {
  KlineOverlayTable t;
  // Added out of order on purpose. b1 and b2 share order 200, so only the order of adding can
  // decide between them.
  t.Add(Logging("c", 300));
  t.Add(Logging("a", 100));
  t.Add(Logging("b1", 200));
  t.Add(Logging("b2", 200));
  const OverlayFrame frame{{}, view, m.Kline, chart, m.Settings, buffers, 7};
  PaintOverlays(t, frame, cmds, 0, OverlayOrder::kEnd);
  EXPECT_EQ(log, (Calls{"a 7", "b1 7", "b2 7", "c 7"}));
  log.clear();
  PaintOverlays(t, frame, cmds, 200, 300);  // from inclusive, to exclusive
  EXPECT_EQ(log, (Calls{"b1 7", "b2 7"}));
}

TEST_F(OverlayTableTest, ARowThatIsOffOrHasNoSwitchDrawsNothing) {
  KlineOverlayTable t;
  t.Add(Logging("off", 100, false));
  KlineOverlay noSwitch = Logging("no switch", 110);
  // An empty On function counts as off; it must neither be called nor be taken as on.
  noSwitch.On = nullptr;
  t.Add(noSwitch);
  t.Add(OverlayRow("not a place", [this](const OverlayFrame&) { log.push_back("not a place"); }));
  t.Add(Logging("on", 120));
  const OverlayFrame frame{{}, view, m.Kline, chart, m.Settings, buffers, 1};
  PaintOverlays(t, frame, cmds, 0, OverlayOrder::kEnd);
  EXPECT_EQ(log, Calls{"on 1"});
  // A menu item draws its row once whatever the switch says (XOR overlays
  // are taken away by drawing them again); an unknown name draws nothing.
  log.clear();
  EXPECT_TRUE(PaintOverlay(t, "off", frame));
  EXPECT_FALSE(PaintOverlay(t, "missing", frame));
  EXPECT_EQ(log, Calls{"off 1"});
}

// With every switch and mark as a fresh chart has them, no row at any place
// of the chart is on but the average lines'; each comes on with its own
// switch or mark alone.
TEST_F(OverlayTableTest, EveryPlaceIsOnWithItsOwnSwitchOnly) {
  // A reference, not a copy: rows added to t are the ones DrawKlineWindow paints.
  KlineOverlayTable& t = overlays;  // the table the window draws
  for (const OverlayPlace& p : OverlayPlaces())
    t.Add(OverlayRow(p.Name, [this, name = std::string(p.Name)](const OverlayFrame&) { log.push_back(name); }));
  KlineWindow w = Window();
  DrawKlineWindow(w);
  EXPECT_EQ(log, (Calls{"PriceAverages", "VolumeAverages"}));
  struct Case {
    const char* place;
    void (*on)(store::ChartState&, ChartCommandState&);
  };
  // The lambdas capture nothing, so they convert to the plain function pointer of Case. Each one
  // sets a single switch or menu mark.
  const Case cases[] = {
      {"PriceAverages", [](store::ChartState& c, ChartCommandState&) { c.PriceAvgOn = -1; }},
      {"VolumeAverages", [](store::ChartState& c, ChartCommandState&) { c.VolAvgOn = -1; }},
      {"KeptLines", [](store::ChartState& c, ChartCommandState&) { c.KeepLinesOn = 1; }},
      {"NClock", [](store::ChartState& c, ChartCommandState&) { c.NClockOn = -1; }},
      {"FloatChips", [](store::ChartState&, ChartCommandState& k) { k.SetChecked("Kmenu_Cmfb", true); }},
      {"Sar", [](store::ChartState&, ChartCommandState& k) { k.SetChecked("Kmenu_SARAdd", true); }},
      {"BrandLine6", [](store::ChartState& c, ChartCommandState&) { c.XiolOn = 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place);
    store::ChartState fresh;
    // Both average switches start on, as the first draw shows, so they are cleared to leave the
    // case's own switch as the only one set.
    fresh.PriceAvgOn = fresh.VolAvgOn = 0;
    ChartCommandState marks;
    c.on(fresh, marks);
    // Checks rows in both directions: the named place must be on and every other row off,
    // including places that have no case here.
    for (const KlineOverlay& row : t.Rows()) EXPECT_EQ(OverlayOn(row, fresh, marks), row.Name == c.place) << row.Name;
  }
}

TEST_F(OverlayTableTest, ARowThatWidensTheRangeWidensTheScaleOnlyWhileOn) {
  bool on = true;
  KlineOverlay wide = Logging("wide", OverlayOrder::kBoll);
  // Captures the local flag by reference, so the row can be switched off further down after it was
  // added to the table.
  wide.On = [&on](const store::ChartState&, const ChartCommandState&) { return on; };
  wide.WidenRange = [](const OverlayFrame& f, float& low, float& high) {
    EXPECT_EQ(f.Bar, f.View.VisibleRange.LastBar);
    low -= 1.0f;
    high += 2.0f;
  };
  KlineWindow w = Window();
  DrawKlineWindow(w);
  const float low = m.Kline.RangeLow, high = m.Kline.RangeHigh;
  const std::vector<std::string> plain = testing_support::Texts(panes.K);
  overlays.Add(wide);
  panes.clear();
  DrawKlineWindow(w);
  EXPECT_FLOAT_EQ(m.Kline.RangeLow, low - 1.0f);
  EXPECT_FLOAT_EQ(m.Kline.RangeHigh, high + 2.0f);
  // Low falls by 1 and high rises by 2, so the span grows by 3.
  EXPECT_FLOAT_EQ(view.RangeSpan, high - low + 3.0f);
  EXPECT_NE(testing_support::Texts(panes.K), plain);  // the scale's figures follow the range
  on = false;
  DrawKlineWindow(w);
  // The range returns to its first values, so each draw must work it out afresh; widening the
  // stored range in place would leave it 3 too wide.
  EXPECT_FLOAT_EQ(m.Kline.RangeLow, low);
  EXPECT_FLOAT_EQ(m.Kline.RangeHigh, high);
}

}  // namespace
}  // namespace kline_overlays_test
}  // namespace velmo::chart
