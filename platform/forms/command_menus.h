#pragma once
// CommandMenus: a window's menu items bound to its CommandTable by item name
// (the action's object name).  Choosing a bound item runs the item's row;
// after every run, and each time a menu holding bound items opens, the items
// whose rows read a check mark or an enabled state show what the rows say
// (an item whose row has no reader keeps what its builder gave it).
//
// The menu builders make their actions through Add (or Bind one they made),
// and the subsystems add the rows of their items to the table from their
// connect steps; an item without a row does nothing.
#include <string_view>
#include <vector>

#include <QObject>
#include <QPointer>

#include "platform/command_table.h"

class QAction;
class QMenu;

namespace velmo {

class CommandMenus final : public QObject {
 public:
  // `table` must outlive this object.
  explicit CommandMenus(const CommandTable& table, QObject* parent = nullptr);

  // A new action `caption` named `item`, put into `menu` before `before`
  // (at the end when null), bound.
  QAction* Add(QMenu* menu, std::string_view item, std::string_view caption, bool checkable = false,
               QAction* before = nullptr);
  // Binds an action of `menu` that its builder made (its object name is the item).
  void Bind(QMenu* menu, QAction* action);
  bool Bound(const QAction* action) const;

  // Every bound item's check mark and enabled state from its row's readers.
  void ShowMarks() const;

 private:
  void Watch(QMenu* menu);

  const CommandTable& table_;
  std::vector<QPointer<QAction>> actions_;
  std::vector<QPointer<QMenu>> menus_;
};

}  // namespace velmo
