#pragma once
// The analysis menu's overlay switches, the pan and ex-rights items of the
// view menu, the CDP forecast and 均线设定: each item flips its switch (or only
// its check mark), mirrors the new state in the mark and its toolbar button,
// then either draws the overlay over the picture on screen or has the view
// drawn anew.  An overlay drawn with the XOR pen is taken off by drawing it
// again; the others by the full redraw, which leaves out whatever is off.
#include <span>
#include <string_view>

#include "chart/chart_tools.h"
#include "platform/command_table.h"

namespace velmo::chart {

enum class FlipRule : std::uint8_t {
  ByPriceAvgOn,  // on when PriceAvgOn is 0; PriceAvgOn then follows the mark
  ByMark,        // on when the mark was clear
  MarkFirst,     // the mark inverted first, then acted on
  OneMinus,      // a 1/0 switch := 1 - switch
  Not,           // a -1/0 switch := NOT switch
  None,          // a plain command
};

struct OverlayItem {
  std::string_view Item;     // "Kmenu_avg"
  std::string_view Caption;  // "股价移动平均线"
  FlipRule Flip;
  int Button;                // the toolbar twin, 0 for none
  bool XorOff;               // turning off draws the painter again (XOR)
};

// Every item handled here, in menu order.
std::span<const OverlayItem> OverlayItemTable();

// The item's click; false for an item not in the table (left to others).
bool OverlayMenuClick(const ToolsEnv& t, std::string_view item);

// The command rows of the table's items for `owner`, each with the check mark
// read from its switch where the mark is always the switch's
// (SwitchMarkReader), all but 买卖指示, whose row is the indication dialog's
// (its mark follows the switch).  `t` must outlive the table.
void AddOverlayCommands(CommandTable& table, const ToolsEnv& t, std::string_view owner);

// Draws the price (or volume) average lines of the period the chart shows
// over the visible range, as 股价移动平均线 and toolbar button 4 do, and the
// titles with their values.
void DrawPeriodAverages(const ToolsEnv& t, bool volume);

// The cursor for the chip distributions: a CursorBar before FirstBar (no
// selected bar included) becomes LastBar and its cursor line is drawn; one
// at or after FirstBar stays.
void PlaceChipCursor(const ToolsEnv& t);

}  // namespace velmo::chart
