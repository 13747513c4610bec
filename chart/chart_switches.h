#pragma once
// The chart's two-state commands as one table: each switch with its width and
// coding, its value at program start, whether the settings file keeps it, the
// menu item and toolbar button that mirror it, and the rule by which the
// window's load sets the item's check mark.  SetCheckMarksAtLoad and
// ToolBarCheck read it; so do the tests.
#include <functional>
#include <span>
#include <string_view>

#include "chart/chart_env.h"

namespace velmo::chart {

enum class MarkAtLoad {
  NotZero,     // set while the switch is not 0
  WhenOne,     // set when it is 1
  WhenMinus1,  // set when it is -1
  RecvDay,     // RecvDayMode: 1 marks the first item, 2 the second
  NotTouched,  // the load leaves the mark alone
  NoMark,      // no menu item carries it
};

struct SwitchRow {
  std::string_view Name;      // as the chart names it (chart/chart_names.h)
  std::string_view Coding;    // "-1/0", "1/0", "0..8"
  int StartValue;             // at program start (saved ones: as the settings file holds them)
  bool Saved;
  std::string_view Item;      // the menu item that mirrors it
  std::string_view Item2;     // RecvDayMode's second item
  int Button;                 // toolbar twin, 0 for none
  MarkAtLoad Mark;
  int (*Get)(const ChartEnv&);
};

std::span<const SwitchRow> ChartSwitchTable();

// The eight overlays whose check mark is their only state; the load clears
// them.
std::span<const std::string_view> MarkOnlyOverlays();

// Load step 12: every check mark from its switch by the table (the marks of
// the persisting -1/0 switches too, so a reopened chart's marks say what its
// redraw shows), the mark-only overlays cleared, 开盘处理 from DayOpened, and
// the three items without a command disabled.
void SetCheckMarksAtLoad(const ChartEnv& e);

// The check mark of `item` read from its switch, for the items whose mark is
// always their switch's (each click sets the mark from the switch it turns,
// and the load marks it by the table), and for 开盘处理, whose mark is the day
// flag DayOpened; empty for every other item, whose mark the chart's command
// state keeps.  `e` is copied.
std::function<bool()> SwitchMarkReader(const ChartEnv& e, std::string_view item);

// The check mark of `item` as the window shows it: its switch's, or else what
// the command state holds.
bool ItemMarked(const ChartEnv& e, std::string_view item);

// The pressed states of the toolbar's mirrored buttons from the switches and
// marks; the other buttons are left alone.
void ToolBarCheck(const ChartEnv& e);

}  // namespace velmo::chart
