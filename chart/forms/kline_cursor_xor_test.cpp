// The cursor line on real XOR images: any sequence of cursor moves, clicks,
// clamps and live refreshes, ended by hiding the cursor, leaves every pixel
// of every pane as it was before the first line.
#include <gtest/gtest.h>

#include <random>

#include "chart/forms/kline_images.h"
#include "chart/kline_cursor.h"
#include "chart/kline_live.h"
#include "chart/kline_test_fixture.h"
#include "chart/kline_window.h"
#include "platform/picture.h"
#include "store/quote_test_fixture.h"

namespace velmo::chart {
namespace kline_cursor_xor_test {
namespace {

using namespace testing_support;

struct CursorImages : ::testing::Test {
  KlineImages images{749, 300, 100};
  store::Market m = store::testing_support::ThreeSecurityMarket();
  KlineViewState view;
  KlineBuffers buffers;
  store::ChartState chart;
  store::WindowState windows;
  ChartCommandState cmds;
  KlineWindowHooks hooks;
  KlineOverlayTable overlays;
  KlineSecurity security;
  KlineCursorMarks marks;
  KlineCursorHooks cursorHooks;

  void SetUp() override {
    images.SetBackColor(0);
    m.CurIdx = 2;
    m.CurMarket = m.QuoteTable[2].MarketCode;
    m.CurCode = store::CodeText(m.QuoteTable[2].Code);
    m.DataDate = 20261215;
    std::vector<store::BarRec> bars = WaveBars(Weekdays(20260701, 120));
    bars.back().Date = m.DataDate;
    SetBars(m.Kline, bars);
    view.VisibleRange.LastBar = static_cast<std::int16_t>(m.Kline.BarCount);
    m.Settings.ColorTable = TestColors();
    m.Settings.IndicatorWindows = 2;
    // An indicator window: cleared and drawn again in full on every repaint.
    hooks.DrawIndicator = [this](int w, std::int16_t) {
      QtCanvas& a = images.picA[static_cast<std::size_t>(w)];
      a.Cls();
      a.Line(0, 0, a.ScaleWidth(), a.ScaleHeight(), QBColor(10));
      a.Line(10, 30, 200, 60, QBColor(13), LineKind::FilledBox);
    };
    // The live bar as a quote gives it, so a refresh with the same quote
    // leaves the bar as drawn.
    store::QuoteRec& q = m.QuoteTable[2];
    const store::BarRec& b = m.Kline.Bars[static_cast<std::size_t>(m.Kline.BarCount)];
    q.PrevClose = q.Open = static_cast<std::int32_t>(b.Open * 1000);
    q.High = q.Low = q.Last = static_cast<std::int32_t>(b.Close * 1000);
    q.Volume = 120000;
    q.Amount = 1.2e6f;
    MergeLiveBar(m, view.VisibleRange, 0, nullptr);
    KlineWindow w = Window();
    DrawKlineWindow(w);
  }
  KlineWindow Window() {
    KlineWindow w{m.Kline, security = KlineSecurityOf(m), m.Settings.CurPeriod, m.Settings, chart, windows,
                  cmds, view, buffers, hooks, overlays, images.Panes(), images.IndicatorPanes(),
                  {},     {}};
    w.CursorMarks = &marks;
    return w;
  }
  std::vector<QImage> Shots() {
    return {images.picK.image(), images.picN.image(), images.picA[0].image(), images.picA[1].image(),
            images.picA[2].image()};
  }
};

TEST_F(CursorImages, HidingTheCursorRestoresEveryPixelOfEveryPane) {
  const std::vector<QImage> before = Shots();
  KlineWindow w = Window();
  std::mt19937 rng(7);
  const std::int16_t codes[] = {0, 1, 3, 4};
  MoveKlineCursor(w, marks, cursorHooks, 0);
  for (int step = 0; step < 60; ++step) {
    switch (rng() % 4) {
      case 0:
      case 1: MoveKlineCursor(w, marks, cursorHooks, codes[rng() % 4]); break;
      case 2:
        // A cursor placed anywhere, also outside the view (pan mode), then
        // clamped by the next move.
        EraseCursorLines(w, marks);
        view.CursorBar = static_cast<std::int16_t>(static_cast<int>(rng() % 140) - 10);
        MoveKlineCursor(w, marks, cursorHooks, -1);
        break;
      default: RefreshKline(w, m, marks); break;
    }
    ASSERT_GT(view.CursorBar, 0);
  }
  const std::vector<QImage> drawn = Shots();
  EXPECT_NE(drawn[0], before[0]);  // the cursor was on screen
  HideKlineCursor(w, marks, cursorHooks);
  const std::vector<QImage> after = Shots();
  for (std::size_t p = 0; p < before.size(); ++p) {
    SCOPED_TRACE(p);
    EXPECT_TRUE(after[p] == before[p]);
  }
}

}  // namespace
}  // namespace kline_cursor_xor_test
}  // namespace velmo::chart
