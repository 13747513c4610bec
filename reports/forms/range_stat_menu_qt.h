#pragma once
// The range statistics' items of the quote window's menu 统计 (MhqCoun):
// 区域分析 (MhqCounSH), which asks for a span and builds, and the four shows
// 沪市A股统计分析 .. 深市B股统计分析 (MhqCounSHA, MhqCounSHB, MhqCounSZA,
// MhqCounSZB).  They go before 综合选股分析 (Mhq_Select) when that item is
// there, else at the end.  Every action carries its item's name and is bound
// through the quote window's CommandMenus; AddCommands gives them their rows.
#include <functional>
#include <string_view>

#include <QObject>

#include "platform/command_table.h"
#include "platform/forms/command_menus.h"

class QAction;
class QMenu;

namespace velmo::reports {

class RangeStatMenuQt final : public QObject {
 public:
  // `build` runs 区域分析, `show` a show with its MarketCode; becomes a
  // child of `mhqCoun`.
  RangeStatMenuQt(QMenu* mhqCoun, CommandMenus& menus, std::function<void()> build,
                  std::function<void(int marketCode)> show);

  // The items' rows, under `owner`.
  void AddCommands(CommandTable& table, std::string_view owner);

  QAction* MhqCounSH = nullptr;
  QAction* MhqCounSHA = nullptr;
  QAction* MhqCounSHB = nullptr;
  QAction* MhqCounSZA = nullptr;
  QAction* MhqCounSZB = nullptr;

 private:
  std::function<void()> build_;
  std::function<void(int)> show_;
};

}  // namespace velmo::reports
