#pragma once
// The report menus of the quote window: 综合报道 (mhqZhtj) and 基础财务 (MhqCf)
// on its menu bar, and the four market items of its hidden pop-up 市场类别设定
// (MhqStock).  A report item sets the kind and pops up MhqStock: at the
// pointer when it was clicked, at the item with the first market highlighted
// when it was chosen by keys; a market item chosen there runs the report.  Every menu and action
// carries its control name as object name and is bound through the quote
// window's CommandMenus; AddCommands gives the items their rows.
#include <string_view>
#include <utility>
#include <vector>

#include <QObject>

#include "platform/command_table.h"
#include "platform/forms/command_menus.h"
#include "quotes/forms/menu_popup.h"
#include "reports/report_engine.h"

class QAction;
class QMenu;
class QMenuBar;

namespace velmo::reports {

class ReportMenusQt : public QObject {
 public:
  // Puts mhqZhtj and MhqCf on `bar` before `before` (at the end when null)
  // and fills `mhqStock`; becomes a child of `bar`.  The state behind `env`
  // must outlive the menus.
  ReportMenusQt(QMenuBar* bar, QAction* before, QMenu* mhqStock, CommandMenus& menus, ReportEnv env);

  // The items' rows, under `owner`.
  void AddCommands(CommandTable& table, std::string_view owner);

  // The way MhqStock is shown after a click (PopupAtPointer unless replaced)
  // and after a choice by keys, at the item (PopupAtWithFirstEntry unless
  // replaced).
  void SetPopper(quotes::MenuPopper popper) { popper_ = std::move(popper); }
  void SetKeyPopper(quotes::MenuPopperAt popper) { keyPopper_ = std::move(popper); }

  QMenu* mhqZhtj() const { return zhtj_; }
  QMenu* MhqCf() const { return cf_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void popupMarkets(std::size_t item);

  ReportEnv env_;
  QMenu* stock_;
  QMenu* zhtj_ = nullptr;
  QMenu* cf_ = nullptr;
  quotes::MenuPopper popper_ = quotes::PopupAtPointer;
  quotes::MenuPopperAt keyPopper_ = quotes::PopupAtWithFirstEntry;
  // Each report item's action and the menu that holds it, in the order of
  // kReportMenuItems.
  std::vector<std::pair<QMenu*, QAction*>> items_;
  // The last press in the report menus came from the keyboard.
  bool byKeys_ = false;
};

}  // namespace velmo::reports
