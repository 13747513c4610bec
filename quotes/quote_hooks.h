#pragma once
// How the quote window's logic reaches the window itself and the neighbours
// not built yet (own-stock lists and blocks, the menus).
#include <functional>
#include <string_view>

#include "store/window_state.h"

namespace velmo::quotes {

// What the quote window's logic calls in the window and in the subsystems not
// built yet.  Every member does nothing by default.
struct QuoteViewHooks {
  // Window (FrmHq): lay out the header labels for the column slots and
  // recompute VisibleRows; redraw the whole page; give the focus to the table.
  std::function<void()> iteminit = [] {};
  std::function<void()> hqdisp = [] {};
  std::function<void()> FocusTable = [] {};
  // The window raised over the program's other windows and activated, the
  // table with the focus: the window manager then has it in front.
  std::function<void()> ToFront = [] {};
  // The row painters of the page: blank row r's band, draw the selection bar
  // on it, print its cells; show the table surface's image; show all
  // securities and redraw (the new-code intake calls it).
  std::function<void(int pageRow)> hqonecls = [](int) {};
  std::function<void(int pageRow)> hqonecls1 = [](int) {};
  std::function<void(int pageRow)> hqdspone = [](int) {};
  std::function<void()> HqPicRefresh = [] {};
  std::function<void()> hqalldsp = [] {};
  // The keyboard wizard, started with the first typed character (its
  // virtual-key code, a digit or letter).
  std::function<void(int keyCode)> OpenKeyWizard = [](int) {};

  // Own-stock lists and blocks: load own-stock list OwnListNo (blockNo goes
  // with list 1); load a block member file such as "\blk\blksele.158" (its
  // header record first) into the display list.
  std::function<void(int blockNo)> chgSellx = [](int) {};
  std::function<void(std::string_view systemPath)> chgtmpSellx = [](std::string_view) {};

  // Menus: re-read "\blk\block.idx" and rebuild the block menu when the
  // number of blocks changed; pop up the own-list menu and the block menu.  A
  // block chosen from the block menu is shown as a list of kind listKind (130
  // from the "选股类" tab, 131 from "板块类"); dismissing the menu changes
  // nothing.
  std::function<void()> RefreshBlockMenu = [] {};
  std::function<void()> PopupOwnListMenu = [] {};
  std::function<void(int listKind)> PopupBlockMenu = [](int) {};
};

// The quote table made the front view (ActiveView 1) and its window raised
// over the program's other windows and activated, for a list the program has
// just put into the table (a wizard's report or list page, a selection
// result, a picker's list): the user then sees it, also where the chart's
// closing leaves another view window standing (the multi-stock view, the
// detail window), which the window manager would otherwise keep in front and
// make the front view.
inline void RaiseQuoteTable(store::WindowState& windows, const QuoteViewHooks& view) {
  windows.ActiveView = store::ActiveViewOf::kQuoteTable;
  view.ToFront();
}

}  // namespace velmo::quotes
