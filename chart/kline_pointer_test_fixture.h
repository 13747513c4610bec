/*
 * Drives the mouse handlers against recording surfaces and writes down what they ask for. Down,
 * Move and Up each build a new KlinePointer over the same view, chart, bars and gesture state, so
 * a gesture carries on from event to event only through those shared members. Most hooks append a
 * line to calls, while drawings go to kept and the data window's text to dataText.
 */
#pragma once
// A price pane with its volume pane and one indicator window, 200 day bars
// with bars 101..200 on screen at a pitch of 6, the gesture state and hooks
// that log their calls (header only, templated on the surface).
#include <string>
#include <vector>

#include "chart/kline_geometry.h"
#include "chart/kline_pointer.h"
#include "chart/kline_test_fixture.h"

namespace velmo::chart::testing_support {

template <class Surface>
struct PointerFixture {
  Surface K{700, 300};
  Surface N{700, 100};
  Surface A0{700, 120};
  KlineViewState view;
  store::ChartState chart;
  store::BarSet k;
  KlineGesture g;
  KlinePointerHooks hooks;
  std::vector<std::string> calls;
  struct Kept {
    float x1, y1, x2, y2;
    int tool;
  };
  std::vector<Kept> kept;
  bool panMode = false;
  std::string dataText;
  // Stays at -1 until ShowDataWindow runs, which tells a window never shown from one shown at 0.
  double dataX = -1;

  PointerFixture() {
    SetBars(k, WaveBars(Weekdays(20030102, 200)));
    k.RangeHigh = 13;
    k.RangeLow = 7;
    view.VisibleRange = {101, 200};
    view.BarPitch = 6;
    view.BodyHalfWidth = BodyHalfWidthFor(6);
    SetPaneGeometry(view, 300, 100, 16);
    // The span is RangeHigh less RangeLow, 13 - 7 = 6, so the three must change together.
    view.RangeSpan = 6;
    chart.VisibleBars = 100;
    // Each hook copies note, since this local ends with the constructor. The copies hold this
    // fixture's address, so a copied fixture would still log into the original.
    auto note = [this](std::string s) { calls.push_back(std::move(s)); };
    hooks.ShowDayInfo = [note](int bar) { note("ShowDayInfo " + std::to_string(bar)); };
    hooks.DrawPanelTrack = [note] { note("DrawPanelTrack"); };
    hooks.DrawFloatChips = [note](int bar) { note("DrawFloatChips " + std::to_string(bar)); };
    hooks.DrawHexagramPanel = [note](int bar) { note("DrawHexagramPanel " + std::to_string(bar)); };
    hooks.ShowRegionStats = [note](int a, int b) { note("ShowRegionStats " + std::to_string(a) + " " + std::to_string(b)); };
    hooks.DrawKlineWindow = [this, note] {
      note("DrawKlineWindow " + std::to_string(view.VisibleRange.FirstBar) + ".." +
           std::to_string(view.VisibleRange.LastBar) + " " + std::to_string(chart.VisibleBars));
      // As the full redraw: the panes cleared, the gesture ended.
      K.Cls();
      N.Cls();
      A0.Cls();
      chart.DragAnchorX = chart.DragAnchorY = -1;
      chart.DragBoxMark = 0;
      chart.PanDragged = 0;
    };
    // Clears the price and volume panes but leaves A0 and the drag marks alone, unlike
    // DrawKlineWindow, so a pan can go on after it.
    hooks.PanRedraw = [this, note](int a, int b) {
      note("PanRedraw " + std::to_string(a) + ".." + std::to_string(b));
      K.Cls();
      N.Cls();
    };
    hooks.KeepKLineDrawing = [this](float x1, float y1, float x2, float y2, int tool) {
      kept.push_back({x1, y1, x2, y2, tool});
    };
    hooks.ShowDataWindow = [this](double x, const std::string& t) {
      dataX = x;
      dataText = t;
    };
  }

  // Reads panMode anew for each event, so a test may switch it between Down and Move.
  KlinePointer P() {
    KlinePointer p{view, chart, k, g, hooks, &K, &N, {&A0, nullptr, nullptr, nullptr}};
    p.PanMode = panMode;
    p.IndicatorWindows = 0;
    return p;
  }
  void Down(int button, double x, double y) {
    KlinePointer p = P();
    picK_MouseDown(p, button, 0, x, y);
  }
  void Move(int buttons, double x, double y) {
    KlinePointer p = P();
    picK_MouseMove(p, buttons, 0, x, y);
  }
  void Up(int button, double x, double y) {
    KlinePointer p = P();
    picK_MouseUp(p, button, 0, x, y);
  }
  // A drag with `moves` moves spread evenly from (x1, y1) to (x2, y2).
  void Drag(int button, double x1, double y1, double x2, double y2, int moves) {
    Down(button, x1, y1);
    for (int i = 1; i <= moves; ++i)
      Move(button, x1 + (x2 - x1) * i / moves, y1 + (y2 - y1) * i / moves);
    Up(button, x2, y2);
  }
  double X(int bar) const { return BarX(view, bar); }
};

}  // namespace velmo::chart::testing_support
