// The pointer's XOR figures on real images: whatever sequence of presses,
// moves, releases, keys, tool choices, pan-mode switches and repaints runs,
// erasing every figure recorded leaves each pane exactly as its painter drew
// it: no stray pixel of a cursor line, box, rubber band, circle or fan.
#include <gtest/gtest.h>

#include <random>

#include "chart/kline_pointer_test_fixture.h"
#include "chart/minute_pointer.h"
#include "platform/forms/qt_canvas.h"
#include "platform/palette.h"

namespace velmo::chart {
namespace kline_pointer_xor_test {
namespace {

using namespace testing_support;

// A pane's picture as its painter leaves it: cleared, then a few fixed lines
// and boxes in several colours, so XOR leftovers show on any background.
void PaintPane(Canvas& c) {
  c.SetBackColor(QBColor(0));
  c.Cls();
  for (int i = 0; i < 12; ++i) {
    c.Line(i * 57, 0, 700 - i * 31, c.ScaleHeight(), QBColor(1 + i % 15));
    c.Line(i * 20, 10 + i * 7, i * 20 + 90, 40 + i * 7, QBColor(2 + i % 13), LineKind::FilledBox);
  }
}

int Differences(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

struct XorFixture : PointerFixture<QtCanvas> {
  XorFixture() {
    PaintPane(K);
    PaintPane(N);
    PaintPane(A0);
    // The full redraw as the window runs it: the panes drawn anew, the
    // selection cleared unless in pan mode, the indicator window's painter
    // drawing its cursor line, then the record brought up to date.
    hooks.DrawKlineWindow = [this] {
      if (!panMode) view.CursorBar = -1;
      PaintPane(K);
      PaintPane(N);
      PaintPane(A0);
      chart.DragAnchorX = chart.DragAnchorY = -1;
      chart.DragBoxMark = 0;
      chart.PanDragged = 0;
      KlinePointer p = P();
      if (view.CursorBar > 0 && view.CursorBar >= view.VisibleRange.FirstBar) {
        const float x = BarX(view, view.CursorBar);
        A0.SetDrawMode(DrawMode::Xor);
        A0.Line(x, view.PaneTitleHeight, x, A0.ScaleHeight(), QBColor(7));
        A0.SetDrawMode(DrawMode::Copy);
      }
      NoteIndicatorCursor(p, 0);
      ShowCursorLines(p);
    };
    hooks.PanRedraw = [this](int, int) {
      PaintPane(K);
      PaintPane(N);
    };
  }
};

TEST(KlinePointerXor, AnySequenceLeavesNoStrayPixelOnceEveryFigureIsErased) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    XorFixture f;
    // Fewer bars than the window holds in some runs, so zoom and pan clamp.
    if (seed % 3 == 0) {
      SetBars(f.k, WaveBars(Weekdays(20030102, 60)));
      f.view.VisibleRange = {1, 60};
    }
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    int held = 0;
    for (int step = 0; step < 500; ++step) {
      const double x = pick(820) - 60, y = pick(360) - 30;
      const int what = pick(20);
      if (what < 3 && held == 0) {
        held = 1 + pick(2);
        f.Down(held, x, y);
      } else if (what < 12) {
        f.Move(held, x, y);
      } else if (what < 15 && held != 0) {
        f.Up(held, x, y);
        held = 0;
      } else if (what == 15) {  // Esc
        KlinePointer p = f.P();
        escline(p);
        f.view.CursorBar = -1;
      } else if (what == 16 && held == 0) {  // a tool chosen (the levels' labels are copy-pen text)
        f.chart.DrawTool = static_cast<std::uint8_t>(pick(7));
        f.chart.DrawStage = 0;
      } else if (what == 17 && held == 0) {
        f.panMode = !f.panMode;
      } else if (what == 18) {  // the price pane repainted
        PaintPane(f.K);
        KlinePointer p = f.P();
        ShowCursorLines(p);
      } else if (what == 19) {  // a key moving the selection
        KlinePointer p = f.P();
        SetCursorBar(p, f.view.VisibleRange.FirstBar + pick(40));
      }
    }
    KlinePointer p = f.P();
    EraseAllFigures(p);
    QtCanvas K(700, 300), N(700, 100), A0(700, 120);
    PaintPane(K);
    PaintPane(N);
    PaintPane(A0);
    EXPECT_EQ(Differences(f.K.image(), K.image()), 0);
    EXPECT_EQ(Differences(f.N.image(), N.image()), 0);
    EXPECT_EQ(Differences(f.A0.image(), A0.image()), 0);
  }
}

TEST(KlinePointerXor, MinutePaneFiguresEraseToTheDrawnPane) {
  QtCanvas D(700, 300), blank(700, 300);
  PaintPane(D);
  PaintPane(blank);
  DynaPointerState s;
  store::ChartState chart;
  float slope = 0;
  DynaPointerHooks hooks;
  std::mt19937 rng(3);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  for (int step = 0; step < 400; ++step) {
    DynaPointer p{s, chart, slope, hooks, &D, 13000, 11000, 200};
    const double x = pick(760) - 30, y = pick(330) - 15;
    switch (pick(5)) {
      case 0: DynaP_MouseDown(p, 1, 0, x, y); break;
      case 1:
      case 2: DynaP_MouseMove(p, pick(2), 0, x, y); break;
      case 3: DynaP_MouseUp(p, 1, 0, x, y); break;
      default:
        chart.DrawTool = static_cast<std::uint8_t>(pick(9));
        s.DynaStage = 0;
        break;
    }
  }
  DynaPointer p{s, chart, slope, hooks, &D, 13000, 11000, 200};
  EraseAllFigures(p);
  EXPECT_EQ(Differences(D.image(), blank.image()), 0);
}

}  // namespace
}  // namespace kline_pointer_xor_test
}  // namespace velmo::chart
