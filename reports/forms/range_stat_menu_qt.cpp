/*
 * Adds five range statistics items to the quote window's menu and gives each a command row under
 * the same name. The first runs the build function, the others the show function with their market
 * code.
 */
#include "reports/forms/range_stat_menu_qt.h"

#include <QAction>
#include <QMenu>

namespace velmo::reports {

RangeStatMenuQt::RangeStatMenuQt(QMenu* mhqCoun, CommandMenus& menus, std::function<void()> build,
                                 std::function<void(int)> show)
    : QObject(mhqCoun), build_(std::move(build)), show_(std::move(show)) {
  QAction* before = mhqCoun->findChild<QAction*>(QStringLiteral("Mhq_Select"));
  // findChild also looks at nested children, so it may return an action that this menu does not
  // list; only a listed one can mark the place to insert.
  if (before && !mhqCoun->actions().contains(before)) before = nullptr;
  const auto item = [&menus, mhqCoun, before](const char* name, const char* caption) {
    return menus.Add(mhqCoun, name, caption, false, before);
  };
  MhqCounSH = item("MhqCounSH", "区域分析");
  MhqCounSHA = item("MhqCounSHA", "沪市A股统计分析");
  MhqCounSHB = item("MhqCounSHB", "沪市B股统计分析");
  MhqCounSZA = item("MhqCounSZA", "深市A股统计分析");
  MhqCounSZB = item("MhqCounSZB", "深市B股统计分析");
}

void RangeStatMenuQt::AddCommands(CommandTable& table, std::string_view owner) {
  table.Add("MhqCounSH", owner, {.Run = [this] { build_(); }});
  const auto shows = [this, &table, owner](std::string_view item, int marketCode) {
    // The code is copied into the handler, which runs long after this function has returned.
    table.Add(item, owner, {.Run = [this, marketCode] { show_(marketCode); }});
  };
  shows("MhqCounSHA", 17);
  shows("MhqCounSHB", 18);
  shows("MhqCounSZA", 33);
  shows("MhqCounSZB", 34);
}

}  // namespace velmo::reports
