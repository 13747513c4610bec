/*
 * Ties menu actions to command rows by object name. Add makes an action and passes it to Bind,
 * which records it, watches its menu and connects its trigger. A trigger runs the row and then
 * ShowMarks, which copies the rows' answers onto the recorded actions; an opening menu calls
 * ShowMarks too.
 */
#include "platform/forms/command_menus.h"

#include <algorithm>
#include <optional>
#include <string>

#include <QAction>
#include <QMenu>
#include <QString>

namespace velmo {

CommandMenus::CommandMenus(const CommandTable& table, QObject* parent) : QObject(parent), table_(table) {}

QAction* CommandMenus::Add(QMenu* menu, std::string_view item, std::string_view caption, bool checkable,
                           QAction* before) {
  auto* a = new QAction(QString::fromUtf8(caption.data(), static_cast<int>(caption.size())), menu);
  a->setObjectName(QString::fromUtf8(item.data(), static_cast<int>(item.size())));
  a->setCheckable(checkable);
  menu->insertAction(before, a);
  Bind(menu, a);
  return a;
}

void CommandMenus::Bind(QMenu* menu, QAction* action) {
  // Entries of deleted actions turn null and are dropped here, so rebuilding menus does not grow
  // the list.
  std::erase_if(actions_, [](const QPointer<QAction>& p) { return p.isNull(); });
  actions_.emplace_back(action);
  Watch(menu);
  connect(action, &QAction::triggered, this, [this, action] {
    (void)table_.Run(action->objectName().toStdString());
    // A checkable action flips its own mark first; the row's reader says.
    ShowMarks();
  });
}

bool CommandMenus::Bound(const QAction* action) const {
  return std::any_of(actions_.begin(), actions_.end(), [action](const QPointer<QAction>& p) { return p == action; });
}

void CommandMenus::Watch(QMenu* menu) {
  if (menu == nullptr) return;
  // One connection per menu: without this check, a menu with ten bound items would refresh ten
  // times at each opening.
  for (const QPointer<QMenu>& m : menus_)
    if (m == menu) return;
  menus_.emplace_back(menu);
  connect(menu, &QMenu::aboutToShow, this, [this] { ShowMarks(); });
}

void CommandMenus::ShowMarks() const {
  for (const QPointer<QAction>& a : actions_) {
    if (a.isNull()) continue;
    const std::string item = a->objectName().toStdString();
    // setChecked emits toggled but not triggered, so showing a mark does not run the row again.
    if (const std::optional<bool> on = table_.Checked(item); on && a->isCheckable()) a->setChecked(*on);
    if (const std::optional<bool> on = table_.Enabled(item)) a->setEnabled(*on);
  }
}

}  // namespace velmo
