#pragma once
// What the chart's toolbar, its analysis-menu switches and its two floating
// panels (PicOX, FrmeRoll) work on: the chart environment, the K-line view
// with its overlay rows (the painters the full redraw also calls), the few
// neighbour calls only these commands make (ToolSeams, each doing
// nothing by default), and the controls they touch beyond ChartForm
// (ToolsForm).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "chart/chart_env.h"
#include "chart/chart_form.h"
#include "chart/kline_state.h"
#include "chart/kline_view.h"
#include "chart/kline_window.h"
#include "platform/canvas.h"

namespace velmo::chart {

// The point-and-figure chart's values that outlive the chart window (the
// other panel values live in store::ChartState).
struct ToolsState {
  float OXBase = 0.0f;  // yuan; 0 stands for RangeLow
  float OXBox = 0.0f;   // yuan; 0 stands for OXBase / 100
  std::int16_t OXUpDownLast = 0;
};

struct ToolSeams {
  // Overlays and classic analyses (the overlays' painters are the K-line
  // view's overlay rows).
  // The point-and-figure chart of the visible bars into PicOX, with a base
  // and a box both above 0 (the chart settles the defaults and the boxes).
  std::function<void(float base, float box, std::int16_t reversal)> PaintOXChart = [](float, float, std::int16_t) {};
  std::function<void()> SpiralForecast = [] {};  // LstRoll from the date of CursorBar
  std::function<void()> InqCaption = [] {};      // FrmInq's captions for CdpOn
  // K-line rendering: the signal glyphs over bars first..last, and the
  // selected-bar cursor line at CursorBar (recorded, so its erase is exact).
  std::function<void(std::int16_t first, std::int16_t last, int mode)> DrawBottomSignals =
      [](std::int16_t, std::int16_t, int) {};
  std::function<void(std::int16_t first, std::int16_t last, int mode)> DrawRiskWarnings =
      [](std::int16_t, std::int16_t, int) {};
  std::function<void()> DrawCursorLine = [] {};
  // The rules behind the glyphs, in the order the chart runs them.
  std::function<void()> CalcBottomSignals = [] {};
  std::function<void()> CalcRiskWarning = [] {};
  // The average-line editor FrmAvgSet shown modeless.
  std::function<void()> ShowAvgSet = [] {};
};

// The parts of the two panels and the window that only these commands use;
// PicOX and FrmeRoll stand for the panels themselves, which take the focus
// (Esc there is the panel's 关闭, every other key stays the chart's).
enum class ToolPart : std::uint8_t {
  CmdOX, PicCk, TxtCk, CmdCk, PicOX1, TxtGz, TxtTg, TxtJz, OXUpDown, CmdGz,
  LstRoll, CmdRoll, PicFB, CmdFB, PicOX, FrmeRoll,
};

class ToolsForm {
 public:
  virtual ~ToolsForm() = default;
  // A menu of the window popped up at the pointer ("KdayWinG", "Kmenu_date",
  // "Kmenu_LineA").
  virtual void PopupMenu(std::string_view menu) = 0;
  // The chart window closed (its unload runs).
  virtual void CloseWindow() = 0;
  virtual void ClearF10Text() = 0;

  virtual void ShowPart(ToolPart p, bool shown) = 0;
  virtual void SetText(ToolPart p, const std::string& text) = 0;
  virtual std::string Text(ToolPart p) const = 0;
  virtual void Focus(ToolPart p) = 0;
  // The box of a part inside its panel, pixels (CmdOX's place, a row's left
  // and top).
  virtual PaneBox PartBox(ToolPart p) const = 0;
  virtual void PlacePart(ToolPart p, float left, float top) = 0;

  // PicOX: its place on the window, and its canvas (nullptr when none).
  virtual void PlacePicOX(const PaneBox& box) = 0;
  virtual Canvas* PicOXCanvas() = 0;
  // FrmeRoll: its design size, its place, caption and font size; LabRoll's
  // caption; the label strip Labfb.
  virtual PaneBox FrmeRollBox() const = 0;
  virtual void PlaceFrmeRoll(float left, float top) = 0;
  virtual void SetFrmeRoll(std::string_view caption, double points) = 0;
  virtual void SetLabRoll(const std::string& caption) = 0;
  virtual void SetListFont(double points, bool bold) = 0;
  virtual void SetLabfb(std::string_view caption, double points, std::int32_t fore, std::int32_t back) = 0;
};

struct ToolsEnv {
  ChartEnv e;
  KlineViewState& view;
  // The chart's K-line view: its overlay rows and average-line painters.
  KlineView& kline;
  ToolsState& st;
  const ToolSeams& seams;
};

// Runs `steps` in order and stops at the first that fails (returns false or
// throws): the later ones are skipped, what the earlier ones did stays.
// Returns whether every step ran.
bool RunSteps(std::initializer_list<std::function<bool()>> steps);

}  // namespace velmo::chart
