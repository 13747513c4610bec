/*
 * Tests the full redraw, the caption and the period cycle of the K-line window on recording
 * canvases and a market of three securities. The fixture owns the objects a KlineWindow refers to
 * and builds one on request from their present values. For the order of steps, the hooks and a
 * painter at each overlay place write to one shared log, which is compared as a whole or searched
 * for a single entry. The other tests look at the view and chart state or at the figures and texts
 * the canvases recorded.
 */
#include "chart/kline_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "chart/chart_avg_lines.h"
#include "chart/kline_test_fixture.h"
#include "store/quote_test_fixture.h"

namespace velmo::chart {
namespace kline_window_test {
namespace {

using namespace testing_support;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

struct WindowTest : ::testing::Test {
  store::Market m = store::testing_support::ThreeSecurityMarket();
  KlineViewState view;
  KlineBuffers buffers;
  store::ChartState chart;
  store::WindowState windows;
  ChartCommandState cmds;
  KlineWindowHooks hooks;
  KlineOverlayTable overlays;
  // KlineWindow keeps a reference to its security, so the value must live in the fixture and not
  // in a temporary.
  KlineSecurity security;
  RecordingPanes panes;
  RecordingCanvas A[4] = {RecordingCanvas{749, 100}, RecordingCanvas{749, 100}, RecordingCanvas{749, 100},
                          RecordingCanvas{749, 100}};
  std::vector<std::string> log;
  std::string caption;

  void SetUp() override {
    Current(2);
    SetBars(m.Kline, WaveBars(Weekdays(20030102, 300)));
    // The redraw counts the visible range back from this bar, so the tests start at the newest
    // bar.
    view.VisibleRange.LastBar = static_cast<std::int16_t>(m.Kline.BarCount);
    m.Settings.ColorTable = TestColors();
    hooks.SetCaption = [this](const std::string& c) { caption = c; };
  }
  // Sets the row, market and code together: KlineSecurityOf takes the name from the row but the
  // other two from the market, and a partial change would mix two securities.
  void Current(int row) {
    m.CurIdx = row;
    m.CurMarket = m.QuoteTable[row].MarketCode;
    m.CurCode = store::CodeText(m.QuoteTable[row].Code);
  }
  KlineWindow Window() {
    // The assignment refreshes the member and binds the window to it. Period is copied here, so a
    // test must set CurPeriod before calling this; settings, chart and commands are references and
    // may change afterwards.
    return KlineWindow{m.Kline, security = KlineSecurityOf(m), m.Settings.CurPeriod, m.Settings, chart, windows,
                       cmds, view, buffers, hooks, overlays, panes.Panes(), {&A[0], &A[1], &A[2], &A[3]}, {}, {}};
  }
  // Every hook logs its name (and the arguments that matter).
  void LogEveryHook() {
    // The text is captured by copy because the hooks run long after this function has returned.
    auto note = [this](std::string s) { return [this, s] { log.push_back(s); }; };
    hooks.ShowPicOX = note("ShowPicOX");
    hooks.HidePanelTracker = note("HidePanelTracker");
    hooks.UnloadRegionStats = note("UnloadRegionStats");
    hooks.ClearF10Text = note("ClearF10Text");
    hooks.HideDataWindow = note("HideDataWindow");
    hooks.LostMousemove = note("LostMousemove");
    // Replaces the hook from SetUp, so it has to go on storing the caption as well as logging it.
    hooks.SetCaption = [this](const std::string& c) { caption = c; log.push_back("caption"); };
    hooks.DrawQuotePanel = note("DrawQuotePanel");
    hooks.DrawSidePanel = note("DrawSidePanel");
    hooks.SizePaneLineValues = [this](int pos, int pane) {
      log.push_back("SizePaneLineValues " + std::to_string(pos) + " " + std::to_string(pane));
    };
    hooks.DrawIndicator = [this](int w, std::int16_t id) {
      // CurPane is logged during the call, since the redraw puts the old value back right
      // afterwards.
      log.push_back("DrawIndicator " + std::to_string(w) + " " + std::to_string(id) + " pane " +
                    std::to_string(chart.CurPane));
    };
    hooks.DrawOverlayIndicator = [this](std::int16_t id) {
      // Shows that the pen was already in XOR mode when the hook ran; the redraw switches it back
      // to Copy before it ends.
      log.push_back("DrawOverlayIndicator " + std::to_string(id) + (panes.K.DrawMode() == DrawMode::Xor ? " xor" : ""));
    };
    // The average rows are added before the kept lines, yet the log expects the kept lines first:
    // the place of a row decides its turn, not the moment it was added.
    overlays.Add(PriceAverageRow(
        [this](const OverlayFrame&, int n, std::int16_t f, std::int16_t l, std::int16_t d, std::int32_t) {
          log.push_back("DrawPriceAverages " + std::to_string(n) + " " + std::to_string(f) + ".." +
                        std::to_string(l) + " " + std::to_string(d));
        }));
    overlays.Add(VolumeAverageRow([this](const OverlayFrame&, int n, std::int16_t, std::int16_t, std::int16_t d,
                                         std::int32_t) {
      log.push_back("DrawVolumeAverages " + std::to_string(n) + " " + std::to_string(d));
    }));
    // A row at every overlay place, logging its painter's name and what the
    // row was handed.
    auto row = [this](std::string_view place, std::string name,
                      std::function<std::string(const OverlayFrame&)> arg = nullptr) {
      // Name and argument function are copied into the painter, as the overlay table keeps it
      // beyond this call.
      overlays.Add(OverlayRow(place, [this, name, arg](const OverlayFrame& f) {
        log.push_back(arg ? name + " " + arg(f) : name);
      }));
    };
    auto bar = [](const OverlayFrame& f) { return std::to_string(f.Bar); };
    row(kOverlayKeptLines, "DrawKeptLines");
    row(kOverlayMainLifeLine, "DrawMainLifeLine");
    row(kOverlayBuySellMarks, "DrawBuySellMarks", [](const OverlayFrame& f) { return std::to_string(f.Chart.IndicationRuleNo); });
    row(kOverlayPriceVolumeBands, "DrawPriceVolumeBands");
    row(kOverlayHexagramPanel, "DrawHexagramPanel", bar);
    row(kOverlayNClock, "DrawNClock", [](const OverlayFrame& f) { return std::to_string(f.Chart.NClockDays); });
    row(kOverlayVolumeAccumulation, "DrawVolumeAccumulation");
    row(kOverlayOXChart, "DrawOXChart", [](const OverlayFrame& f) { return std::to_string(f.Chart.OXReversal); });
    row(kOverlayFloatChips, "DrawFloatChips", bar);
    row(kOverlayTradeChips, "DrawTradeChips", bar);
    row(kOverlayDivergence, "DrawDivergenceOverlay");
    row(kOverlayBoll, "DrawBollOverlay");
    row(kOverlayBasisLine, "DrawBasisLine");
    row(kOverlayChannel, "DrawChannelOverlay");
    row(kOverlayDarkHorseLine, "DrawDarkHorseLine");
    row(kOverlaySar, "DrawSarOverlay");
    // The six kinds are separate rows, each with a place of its own after the overlay indicator.
    for (int kind = 1; kind <= 6; ++kind) row(BrandLineOverlay(kind), "DrawBrandLine " + std::to_string(kind));
  }
  void AllSwitchesOn() {
    // Switches come in three forms that must not be mixed: -1 for this group, 1 for the byte-sized
    // ones and KeepLinesOn, and check marks of menu items.
    for (std::int16_t* s : {&chart.PriceAvgOn, &chart.VolAvgOn, &chart.MainLifeLineOn, &chart.IndicationSwitch,
                            &chart.SupportPressureOn, &chart.HexagramPanelOn, &chart.NClockOn, &chart.VolAccumOn,
                            &chart.OXChartOn, &chart.IndOverlayOn})
      *s = -1;
    chart.KeepLinesOn = 1;
    for (std::uint8_t* s : {&chart.SideListOn, &chart.CostAvgOn, &chart.WaterfallOn, &chart.TrendLinesOn,
                            &chart.LifeLineOn, &chart.DivideLineOn, &chart.XiolOn})
      *s = 1;
    for (const char* item : {"Kmenu_MoveP", "Kmenu_Cmfb", "Kmenu_Cjfb", "Kmenu_RsiAdd", "Kmenu_Boll", "Kmenu_JCfx",
                             "Kmenu_tarn", "Kmenu_Endavg", "Kmenu_SARAdd"})
      cmds.SetChecked(item, true);
    // Makes the redraw take its optional step of clearing the text and resetting this flag.
    chart.TextViewOn = 1;
    // Three different numbers, so the log shows that each painter was handed its own setting.
    chart.IndicationRuleNo = 3;
    chart.NClockDays = 12;
    chart.OXReversal = 2;
  }
};

TEST_F(WindowTest, FullRedrawRunsEveryStepInOrder) {
  LogEveryHook();
  AllSwitchesOn();
  m.Settings.CurPeriod = 0;
  m.Settings.AvgLineTable[0].Count = 2;
  // The lines are counted from 1, so a Count of 2 uses entries 1 and 2.
  m.Settings.AvgLineTable[0].Lines[1].Days = 5;
  m.Settings.AvgLineTable[0].Lines[2].Days = 10;
  m.Settings.VolAvgLineTable[0].Count = 1;
  m.Settings.VolAvgLineTable[0].Lines[1].Days = 5;
  // The last window's index, so windows 0 and 1 are drawn and no others.
  m.Settings.IndicatorWindows = 1;
  // The overlay indicator takes entry 0, the 20; windows 0 and 1 take the next two entries, 0 and
  // 1.
  m.Settings.PaneIndicator = {20, 0, 1, 2, 3};
  // Neither 0 nor the number of a drawn window, so a CurPane that was not restored would show
  // below.
  chart.CurPane = 3;
  // With 300 bars this gives the range 201..300 and, with the spare positions, the last position
  // 114 seen in the log.
  chart.VisibleBars = 100;
  KlineWindow w = Window();
  DrawKlineWindow(w);
  // DrawQuotePanel is missing on purpose: both chip distributions are checked and take its place.
  EXPECT_THAT(log, ElementsAreArray<std::string>({
                       "HidePanelTracker", "UnloadRegionStats", "ClearF10Text", "HideDataWindow", "LostMousemove",
                       "caption", "DrawKeptLines", "SizePaneLineValues 114 5", "DrawPriceAverages 1 201..300 5",
                       "DrawPriceAverages 2 201..300 10", "DrawVolumeAverages 1 5", "DrawMainLifeLine",
                       "DrawIndicator 0 0 pane 1", "DrawIndicator 1 1 pane 2", "DrawSidePanel", "DrawBuySellMarks 3",
                       "DrawPriceVolumeBands", "DrawHexagramPanel 300", "DrawNClock 12", "ShowPicOX",
                       "DrawVolumeAccumulation", "DrawOXChart 2", "DrawFloatChips 300", "DrawTradeChips 300",
                       "DrawDivergenceOverlay", "DrawBollOverlay", "DrawBasisLine", "DrawChannelOverlay",
                       "DrawDarkHorseLine", "DrawSarOverlay", "DrawOverlayIndicator 20 xor", "DrawBrandLine 1", "DrawBrandLine 2",
                       "DrawBrandLine 3", "DrawBrandLine 4", "DrawBrandLine 5", "DrawBrandLine 6"}));
  EXPECT_EQ(chart.CurPane, 3);
  EXPECT_EQ(panes.K.DrawMode(), DrawMode::Copy);
  EXPECT_EQ(chart.TextViewOn, 0);
  EXPECT_EQ(chart.DragAnchorX, -1);
  EXPECT_EQ(chart.DragAnchorY, -1);
  EXPECT_EQ(chart.DragBoxMark, 0);
  EXPECT_EQ(buffers.MaValues.LastRow(), 20);
  EXPECT_EQ(buffers.MaValues.LastPosition(), 114);
  EXPECT_EQ(buffers.VolMaValues.LastRow(), 4);
}

TEST_F(WindowTest, RedrawFixesTheViewState) {
  chart.DragBoxMark = 1;
  chart.PanDragged = 1;
  // Pan mode is off in this test, so the redraw must drop this selection.
  view.CursorBar = 250;
  // Below the least count: it is raised to 5, which makes the range 296..300 and the pitch a sixth
  // of 700.
  chart.VisibleBars = 3;
  m.Settings.CurPeriod = 1;
  KlineWindow w = Window();
  DrawKlineWindow(w);
  EXPECT_EQ(chart.VisibleBars, 5);
  EXPECT_FLOAT_EQ(view.BarPitch, 700.0f / 6.0f);
  EXPECT_EQ(view.DrawPeriod, 1);
  EXPECT_EQ(chart.PanDragged, 0);
  EXPECT_EQ(view.CursorBar, -1);
  EXPECT_EQ(view.VisibleRange.FirstBar, 296);
  EXPECT_EQ(view.VisibleRange.LastBar, 300);
  EXPECT_EQ(view.ShownLastBar, m.Kline.Bars[300]);
  EXPECT_EQ(chart.DragBoxMark, 0);
  // Frame, bars and the period caption are on screen.
  EXPECT_FALSE(Figures(panes.K).empty());
  EXPECT_EQ(Texts(panes.S).back(), "周线");
}

TEST_F(WindowTest, QuotePanelGivesWayToTheChipDistributions) {
  LogEveryHook();
  cmds.SetChecked("Kmenu_Cjfb", true);
  KlineWindow w = Window();
  DrawKlineWindow(w);
  EXPECT_EQ(std::count(log.begin(), log.end(), "DrawQuotePanel"), 0);
  // The window refers to cmds, so the same w sees the cleared mark at the second redraw.
  cmds.SetChecked("Kmenu_Cjfb", false);
  log.clear();
  DrawKlineWindow(w);
  EXPECT_EQ(std::count(log.begin(), log.end(), "DrawQuotePanel"), 1);
}

TEST_F(WindowTest, HexagramPanelFollowsTheCursorInPanMode) {
  LogEveryHook();
  chart.HexagramPanelOn = -1;
  // Any non-zero value counts as pan mode, which keeps the selected bar through the redraw.
  windows.PanMode = -1;
  view.CursorBar = 250;
  KlineWindow w = Window();
  DrawKlineWindow(w);
  EXPECT_EQ(view.CursorBar, 250);
  // The panel gets the selected bar 250, not the last bar 300, and is drawn once.
  EXPECT_EQ(std::count(log.begin(), log.end(), "DrawHexagramPanel 250"), 1);
}

TEST_F(WindowTest, CaptionForAStockAndForBothIndexMarkets) {
  const std::string prefix = std::string(kChartCaptionPrefix) + std::string(10, ' ');
  EXPECT_EQ(KlineCaption(KlineSecurityOf(m)), prefix + "600000  浦发银行");
  Current(1);
  EXPECT_EQ(KlineCaption(KlineSecurityOf(m)), prefix + "上证指数");
  // The row stays 1 while the market code is changed by hand, which covers the second market whose
  // caption leaves out the code.
  m.CurMarket = store::MarketCode::kSzCompositeView;
  m.QuoteTable[1] = store::testing_support::MakeQuote(399106, store::MarketCode::kIndex, "深综指");
  // Three characters take six bytes in GBK, so two blanks fill the 8-byte field; the four
  // characters of the name above fill it exactly.
  EXPECT_EQ(KlineCaption(KlineSecurityOf(m)), prefix + "深综指  ");  // the name field's blanks stay
}

TEST_F(WindowTest, NoBarsShowTheEmptyFrameAndCaption) {
  SetBars(m.Kline, {});
  // A leftover high would show up in the price labels, which must all read .00.
  m.Kline.RangeHigh = 50;  // the security shown before
  view.VisibleRange.LastBar = 0;
  KlineWindow w = Window();
  DrawKlineWindow(w);
  // First one above last is how the view states an empty range.
  EXPECT_EQ(view.VisibleRange.FirstBar, 1);
  EXPECT_EQ(view.VisibleRange.LastBar, 0);
  EXPECT_EQ(caption, std::string(kChartCaptionPrefix) + std::string(10, ' ') + "600000  浦发银行");
  EXPECT_THAT(Texts(panes.K), ElementsAre(".00", ".00", ".00", ".00", ".00", ".00"));
  EXPECT_TRUE(AllFinite(panes.K));
}

// Zero and negative prices, a high below the low, a single bar: drawn
// without a crash or a non-finite figure; the single bar is painted with its
// date axis and kept as the last bar.
TEST_F(WindowTest, BadDayFilesAndASingleBar) {
  const std::vector<std::vector<store::BarRec>> files = {
      {Bar(20031124, 0, 0, 0, 0, 0), Bar(20031125, 0, 0, 0, 0, 0)},
      {Bar(20031124, -3, -1, -5, -2, -10), Bar(20031125, 5, 1, 9, 4, 10)},
      {Bar(20031124, 10, 9, 11, 10.5f, 100)},
  };
  for (const auto& bars : files) {
    SCOPED_TRACE(bars.size());
    // The canvases go on recording across redraws, so without this the checks would also see the
    // previous file's figures.
    panes.clear();
    SetBars(m.Kline, bars);
    view.VisibleRange.LastBar = static_cast<std::int16_t>(bars.size());
    KlineWindow w = Window();
    DrawKlineWindow(w);
    EXPECT_TRUE(AllFinite(panes.K));
    EXPECT_TRUE(AllFinite(panes.N));
    // Holds even for the file whose prices are all zero, so scaling by the span has no zero to
    // divide by.
    EXPECT_GT(view.RangeSpan, 0);
    // Bars are counted from 1, so the number of bars is also the index of the last one.
    EXPECT_EQ(view.ShownLastBar, m.Kline.Bars[bars.size()]);
    EXPECT_FALSE(Texts(panes.S).empty());
  }
  // The panes hold just the last file here: its single bar of 20031124 gives the year and month on
  // the date axis.
  EXPECT_EQ(Texts(panes.S).front(), "03/11");
}

TEST(KlineCyclePeriod, CycleTable) {
  // Fills up with -1, the mark for an unused entry, so each case lists the periods it needs and no
  // more.
  auto cycle = [](std::initializer_list<std::int16_t> v) {
    std::array<std::int16_t, 14> c;
    c.fill(-1);
    std::copy(v.begin(), v.end(), c.begin());
    return c;
  };
  // Direction 0 means next and any other value previous, which is why the cases use both 1 and -1.
  struct Case {
    const char* name;
    std::array<std::int16_t, 14> cycle;
    std::int16_t cur, direction, want;
  };
  const Case cases[] = {
      {"next", cycle({0, 1, 2}), 1, 0, 2},
      {"next wraps at the end", cycle({0, 1, 2}), 2, 0, 0},
      {"previous", cycle({0, 1, 2}), 2, 1, 1},
      {"previous from the first takes the last", cycle({0, 1, 2}), 0, -1, 2},
      {"previous searches positions 12 down to 1", cycle({0, 1, 2, -1, 5}), 0, 1, 5},
      {"a period not in the cycle stays", cycle({0, 1, 2}), 3, 0, 3},
      {"an all-negative tail stays at the first", cycle({4}), 4, 1, 4},
      {"a one-entry cycle stays", cycle({3}), 3, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CycledPeriod(c.cur, c.cycle, c.direction), c.want);
  }
  // Every entry is unused, so the wrap to position 0 also gives -1 and the final range check has
  // to supply the day.
  std::array<std::int16_t, 14> all;
  all.fill(-1);
  all[0] = -1;
  EXPECT_EQ(CycledPeriod(-1, all, 0), 0);  // -1 found at 0: the next is -1, so the day
}

}  // namespace
}  // namespace kline_window_test
}  // namespace velmo::chart
