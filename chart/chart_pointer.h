#pragma once
// ChartPointer: the chart window's pointer and kept drawings, owned by the
// chart beside its K-line and minute views.  It keeps the price pane's
// gesture (chart/kline_pointer.h), the minute price pane's
// (chart/minute_pointer.h) and the kept-line table of the security shown
// (chart/kept_lines.h, chart/line_file.h), and runs the three mouse handlers
// of either pane over them.  The window's host hands it the panes
// (Surfaces), places the data window (ShowDataWindow) and puts the handlers
// on every new window (Forget first: the old window's figures went with it).
// Without a window every step does nothing.
//
// The kept-line table belongs to one security: the K-line loader loads it
// (LoadLines), and the minute view, which changes the security without
// loading bars, has it loaded for the security shown before it is drawn or
// added to.  A save that fails keeps the drawing in memory and tells the user
// (Tell).  The drawing items of the chart's menus are rows of its command
// table (AddCommands).
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "chart/chart_env.h"
#include "chart/kept_lines.h"
#include "chart/kline_pointer.h"
#include "chart/minute_pointer.h"
#include "platform/canvas.h"
#include "platform/command_table.h"
#include "platform/data_root.h"

namespace velmo::chart {

class KlineView;
class MinuteChartView;

// The window's canvases the pointer draws on while it is there.
struct PointerSurfaces {
  Canvas* picK = nullptr;
  Canvas* picN = nullptr;
  std::array<Canvas*, 4> picA{};
  Canvas* DynaP = nullptr;
};

// The pane a mouse event or the data window belongs to.
enum class PointerPane { Price, Minute };
enum class MouseStep { Down, Move, Up };

class ChartPointer {
 public:
  ChartPointer(ChartData env, KlineView& kline, MinuteChartView& minute);
  ChartPointer(const ChartPointer&) = delete;
  ChartPointer& operator=(const ChartPointer&) = delete;

  // The folder of the line files (nullptr: no security has a file).
  const DataRoot* Root = nullptr;
  // A message box for the user (a kept drawing not written).
  std::function<void(const std::string&)> Tell = [](const std::string&) {};
  // Fills the window's canvases; false while there is no window.
  std::function<bool(PointerSurfaces&)> Surfaces = [](PointerSurfaces&) { return false; };
  // The data window at the pane's left + x, shown, cleared and given the text.
  std::function<void(PointerPane pane, double x, const std::string& text)> ShowDataWindow =
      [](PointerPane, double, const std::string&) {};
  // The menus' check marks and buttons shown again.
  std::function<void()> ShowMarks = [] {};
  // The range-statistics pop-up for bars first..last (either order), which
  // a right drag asks for.  (The day information and the panel tracker are
  // reached through the chart's seams.)
  std::function<void(int first, int last)> ShowRegionStats = [](int, int) {};

  // One mouse event of the price pane or the minute price pane.
  void Mouse(PointerPane pane, MouseStep step, int button, int shift, double x, double y);
  // Every record of the panes' figures forgotten, nothing drawn (a new or
  // closed window's panes are not the ones they were drawn on).
  void Forget();

  // The kept-line table of the current security read from its file (kept
  // drawings off or on).
  void LoadLines();
  // The table loaded when it is not the current security's (kept drawings on).
  void EnsureLinesOfCurrent();
  // The table written to the current security's file; a failure is told.
  void SaveLines();
  const UserLines& Lines() const { return lines_; }

  // The K-line redraw's step of the kept drawings, on the view the redraw has.
  void DrawKeptLines(KlineLinesView v);
  // Today's kept drawings on the minute price pane.
  void DrawAngleFan();
  // After a full K-line redraw: the selected bar's line again on picK and picN.
  void ShowCursorLines();
  // Indicator window `window` was just drawn by its painter with its cursor line.
  void NoteIndicatorCursor(int window);
  // The cursor line taken off every K-line pane where it is shown.
  void escline();

  // The drawing items: Kmenu_LineA0..8 pick a tool (0 none), 保留图形划线
  // (Kmenu_LineSave, its mark read from KeepLinesOn) turns the kept drawings
  // on or off, 清除保留划线 (Kmenu_LineClear) empties the current security's
  // file and draws the view shown again.  Every item shows the marks again.
  void SelectTool(int tool);
  void ToggleKeepLines();
  void ClearKeptLines();
  void AddCommands(CommandTable& t);

 private:
  bool Current(std::uint8_t& market, std::int32_t& code) const;
  // The two records of the one cursor line: the keys' (the view's marks) and
  // this pointer's.  A line both recorded (an indicator window's, drawn by its
  // painter) is taken away once.
  void EraseKeyLines();
  void ErasePointerLines();
  template <class F>
  void OnKline(F&& step);
  template <class F>
  void OnDyna(F&& step);
  template <class F>
  void KeepDrawing(F&& keep);
  KlinePointer KlineOf(const PointerSurfaces& s);
  DynaPointer DynaOf(const PointerSurfaces& s);
  KlineLinesView KlineLinesOf(Canvas* picK);
  MinuteLinesView MinuteLinesOf(Canvas* dynaP);
  void PanRedraw(int first, int last);

  ChartData env_;
  KlineView& kline_;
  MinuteChartView& minute_;
  KlineGesture gesture_;
  KlinePointerHooks klineHooks_;
  DynaPointerState dyna_;
  DynaPointerHooks dynaHooks_;
  UserLines lines_;
  // The security whose file lines_ was loaded from.
  bool linesLoaded_ = false;
  std::uint8_t linesMarket_ = 0;
  std::int32_t linesCode_ = -1;
  std::vector<int> runs_;
};

}  // namespace velmo::chart
