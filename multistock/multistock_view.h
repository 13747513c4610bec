#pragma once
// The multi-stock view as its painters see it: the view's own state (the
// first list position shown, the shared cursor, each pane's drawing state),
// the panes' surfaces and the calls into the window's labels.
//
// Which security each pane shows, and the scale its loader left, are the
// store's (store::Market::Panes); the one series buffer PaneMinuteLine holds
// the pane loaded last, so a pane's load and its drawing run together.
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/canvas.h"
#include "platform/xor_figure.h"
#include "store/market.h"
#include "store/window_state.h"

namespace velmo::multistock {

inline constexpr int kMaxPanes = 9;  // panes 0..8 are shown; the store keeps ten

// What a minute pane keeps between its full drawing and its live updates:
// the five last-minute values, and the XOR figures of the last minute as
// they are on the surface (price and average segment, volume bar), with the
// surface's clear count when they were drawn.  A figure is erased only while
// that count holds: a cleared pane has lost it with its image.
struct PaneDraw {
  float PanePrevPriceY = 0;
  float PaneLastPriceY = 0;
  float PanePrevAvgY = 0;
  float PaneLastAvgY = 0;
  std::int32_t PaneLastVolume = 0;
  // Cumulative volume before the last minute: the live bar of that minute
  // stands for the volume traded since.
  float BarBase = 0;
  XorFigure LivePrice;
  XorFigure LiveAverage;
  XorFigure LiveBar;
  std::uint32_t LiveClears = 0;
};

// The shared cursor's line as a pane has it on screen, with the surface's
// clear count when it was drawn (pane_cursor.h).
struct PaneCursorMark {
  XorFigure Line;
  std::uint32_t Clears = 0;
};

struct MultiStockState {
  int PageStart = 0;       // ShownList offset of pane 0 (16-bit)
  int PaneCursorBar = -1;  // the shared bar cursor's slot, -1 none
  std::array<PaneDraw, kMaxPanes> Draw{};
  std::array<PaneCursorMark, kMaxPanes> Cursor{};
};

// The window's labels, as the painters write them.  Name: the 8 GBK bytes of
// the security's name, trailing blanks kept.  Quote: the quote line's UTF-8
// text and its colour.  Both do nothing by default.
struct PaneLabels {
  std::function<void(int pane, std::string_view gbkName)> SetName = [](int, std::string_view) {};
  std::function<void(int pane, std::string_view text, VbColor color)> SetQuote = [](int, std::string_view, VbColor) {};
};

struct MultiStockView {
  store::Market& Market;
  MultiStockState& State;
  // The panes' surfaces (null: a pane not there, its drawing skipped) and the
  // height of each pane's name label, the top of its chart.
  std::array<Canvas*, kMaxPanes> gPic{};
  std::array<double, kMaxPanes> LabelHeight{};
  const PaneLabels& Labels;
};

}  // namespace velmo::multistock
