#pragma once
// The selected-bar cursor of the K-line view: a vertical line in QBColor 7
// with the XOR pen through the price pane, the volume pane and every
// indicator window shown, from PaneTitleHeight to the pane's bottom, at the
// x of store::KlineCursorX.
//
// Each pane keeps the line it has on screen (KlineCursorMarks, the exact
// pixels drawn); an erase draws exactly that again, and a pane with nothing
// recorded is left alone, so no sequence of moves, repaints and erases leaves
// a stray line.  A repaint that clears a pane forgets its mark.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "chart/kline_state.h"
#include "platform/canvas.h"

namespace velmo::chart {

struct KlineWindow;

// Panes of the marks: 0 picK, 1 picN, 2..5 picA(0..3).
inline constexpr int kCursorPanes = 6;
inline constexpr int kCursorColour = 7;  // QBColor

struct CursorMark {
  bool Drawn = false;
  double X = 0, Top = 0, Bottom = 0;
};

struct KlineCursorMarks {
  std::array<CursorMark, kCursorPanes> Pane{};
  void ForgetAll() { Pane.fill({}); }
  void Forget(int pane) {
    if (pane >= 0 && pane < kCursorPanes) Pane[static_cast<std::size_t>(pane)] = {};
  }
  // What a repaint of indicator window `window` (0..3) left on its cleared
  // pane.
  void SetIndicatorWindow(int window, const CursorMark& m) {
    if (window >= 0 && window < kCursorPanes - 2) Pane[static_cast<std::size_t>(window + 2)] = m;
  }
};

// The neighbours a cursor move tells: the day-information pop-up (subsystem
// 9) and the panel tracker (subsystem 10).
struct KlineCursorHooks {
  std::function<void(std::int16_t bar)> ShowDayInfo = [](std::int16_t) {};
  std::function<void()> HideDayInfo = [] {};
  std::function<void()> DrawPanelTrack = [] {};
  // The line the pointer drew for the bar it selected, taken away (when it is
  // not the one recorded here as well): one cursor line is on screen, drawn
  // by a click or by the keys.
  std::function<void()> ErasePointerLines = [] {};
};

// The pane's canvas for a mark index, or nullptr (no such pane, or an
// indicator window beyond IndicatorWindows).
Canvas* CursorPane(const KlineWindow& w, int pane);

// Draws the line of `bar` in every pane that has none yet, and records it.
// A bar <= 0 or a non-finite x draws nothing.
void DrawCursorLines(KlineWindow& w, KlineCursorMarks& marks, int bar);
// Erases the recorded lines (all panes, or one) and forgets them.
void EraseCursorLines(KlineWindow& w, KlineCursorMarks& marks);
void EraseCursorLine(KlineWindow& w, KlineCursorMarks& marks, int pane);

// Where `code` puts the cursor (0 Left, 1 Right, 3 Left after a scroll, 4
// Right after a scroll): without a cursor (CursorBar <= 0) LastBar for code
// 0, FirstBar for every other; otherwise clamped into FirstBar..LastBar, then
// one bar left (0, 3) or right (1, 4) while that stays inside.  Other codes
// only clamp.
std::int16_t CursorAfter(std::int16_t cursorBar, std::int16_t code, const VisibleRange& range);

// Erases the line on screen, moves CursorBar by `code` and draws its line in
// every pane; then the day information for it (and the titles of its bar),
// and the panel tracker while PanelTrackOn is -1.
void MoveKlineCursor(KlineWindow& w, KlineCursorMarks& marks, const KlineCursorHooks& hooks, std::int16_t code);

// Erases the cursor line and hides the day information; CursorBar stays (the
// caller sets it to -1).
void HideKlineCursor(KlineWindow& w, KlineCursorMarks& marks, const KlineCursorHooks& hooks);

}  // namespace velmo::chart
