#pragma once
// The chart toolbar's commands: one per button 1..24, most as their menu twin
// does, a few their own way (ToolbarCommandTable says which), and the 工具栏
// item that hides and shows the toolbar.  A check button's pressed state has
// changed before its command runs, and the command reads the new state.  A
// command stops at a failed step (RunSteps): what it did before stays.
#include <span>
#include <string_view>

#include "chart/chart_tools.h"

namespace velmo::chart {

enum class TwinRule : std::uint8_t {
  None,     // no menu twin
  Same,     // exactly what the twin does
  Differs,  // its own steps (the toolbar's rules)
};

struct ToolbarCommand {
  int Number;
  std::string_view Twin;  // the menu item it stands for, empty for none
  TwinRule Rule;
};

// Buttons 1..24 with their menu twin and whether they do what it does.
std::span<const ToolbarCommand> ToolbarCommandTable();

// Button `button` clicked (its new pressed state already in the command
// state for a check button).  Returns whether every step ran.
bool ToolbarButtonClick(const ToolsEnv& t, ChartForm& f, ToolsForm& tf, int button);
// The window's click of `button`: a number outside 1..kToolbarButtons is not
// the toolbar's (false, nothing done); any other runs ToolbarButtonClick
// (true, whether or not every step ran).
bool ToolbarButtonTaken(const ToolsEnv& t, ChartForm& f, ToolsForm& tf, int button);

// 工具栏: the mark flipped; shown again, the pressed states are set from the
// switches; either way the current view is laid out and drawn again.
void Kmenu_ToolBar_Click(const ToolsEnv& t, ChartForm& f);

}  // namespace velmo::chart
