#pragma once
// The quote window's menu "打开" (Mhq_Open), filled into the QMenu the window
// gives, in this order:
//   MhqOpenSelect "选择分析股票"
//   MhqOpenLB     "选择行情类别"  (the eleven list items)
//   MhqIns        "市场概况(Ins)"
//   MhqOpenBK     "选择坂块类别"  hidden: the block menu, a pop-up of tabs 6 and 7
//   MhqRight1     "行情右键功能"  hidden: the row menu (filled by RowMenuQt)
//   MhqSltRight   "自选右键功能"  the own-list menu, also a pop-up of tab 5
//   MhqStock      "市场类别设定"  hidden, empty: the market reports fill it
// Every action and submenu carries its control name as object name; the block
// items are MhqOpenBKB0 (the design item "自选股", hidden once the block index
// is loaded, with no command) and MhqOpenBKB1..n.  No item has a check mark.
// The items are bound through the window's CommandMenus; AddCommands gives
// them their rows.
#include <string_view>

#include <QObject>

#include "platform/command_table.h"
#include "platform/data_root.h"
#include "platform/forms/command_menus.h"
#include "quotes/forms/menu_popup.h"
#include "quotes/open_menu.h"
#include "quotes/quote_hooks.h"
#include "quotes/view_state.h"
#include "quotes/neighbour_hooks.h"
#include "store/market.h"

class QAction;
class QMenu;

namespace velmo::quotes {

class OpenMenuQt : public QObject {
 public:
  // Fills `mhqOpen` (owned by the window; this object becomes its child).  The
  // state, the data root, both hook structs and `menus` must outlive the menu.
  OpenMenuQt(QMenu* mhqOpen, CommandMenus& menus, ViewState& v, const store::Market& m, const DataRoot& root,
             const QuoteViewHooks& view, const ReportHooks& reports, OpenMenuHooks hooks = {});

  // The items' rows, under `owner` (the block items are one family, whose
  // numbers the block index gives): 市场概况 is disabled until the overview's
  // figures are connected.
  void AddCommands(CommandTable& table, std::string_view owner);

  // The window's load (Form_Load, block menu step): the block items from
  // "\blk\block.idx".
  void LoadBlockMenuItems();

  // The three menu hooks of QuoteViewHooks, which the section tabs call:
  // rebuild the block items when the block index's count changed (the first
  // call, before LoadBlockMenuItems, is the load itself); pop up the
  // own-list menu; pop up the block menu for list kind 130 or 131 (the kind a
  // chosen block is shown as; a dismissed menu changes nothing).
  void RefreshBlockMenu();
  void PopupOwnListMenu();
  void PopupBlockMenu(int listKind);
  // Points hooks.RefreshBlockMenu, PopupOwnListMenu and PopupBlockMenu at this
  // object.
  void ConnectHooks(QuoteViewHooks& hooks);

  // The way the pop-ups are shown (PopupAtPointer unless replaced).
  void SetPopper(MenuPopper popper) { popper_ = std::move(popper); }

  QMenu* MhqOpenLB() const { return openLB_; }
  QMenu* MhqOpenBK() const { return openBK_; }
  QMenu* MhqRight1() const { return right1_; }
  QMenu* MhqSltRight() const { return sltRight_; }
  QMenu* MhqStock() const { return stock_; }
  const BlockMenu& blockMenu() const { return blockMenu_; }

 private:
  void RebuildBlockItems();

  CommandMenus& menus_;
  ViewState& v_;
  const store::Market& m_;
  const DataRoot& root_;
  const QuoteViewHooks& view_;
  const ReportHooks& reports_;
  OpenMenuHooks hooks_;
  MenuPopper popper_ = PopupAtPointer;
  BlockMenu blockMenu_;
  int blockMenuKind_ = 0;  // the list kind the block menu was last popped up for
  bool loaded_ = false;    // the block items were loaded once
  QMenu* openLB_ = nullptr;
  QMenu* openBK_ = nullptr;
  QAction* blockItem0_ = nullptr;
  QMenu* right1_ = nullptr;
  QMenu* sltRight_ = nullptr;
  QMenu* stock_ = nullptr;
};

}  // namespace velmo::quotes
