/*
 * Builds the two report menus and fills the market pop-up from the item tables, then connects the
 * items to their handlers. Choosing a report takes two steps: its item stores the kind in the
 * shared state and pops up the markets, and the market chosen there runs the report from that
 * state. An event filter on the menus notes whether keys or the mouse were used last, which
 * decides where the pop-up appears.
 */
#include "reports/forms/report_menus_qt.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QString>

#include <iterator>
#include <utility>

#include "reports/report_menus.h"

namespace velmo::reports {

namespace {

QString text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<int>(utf8.size())); }

QMenu* namedMenu(QWidget* parent, const ReportMenuInfo& info) {
  auto* menu = new QMenu(text(info.Caption), parent);
  menu->setObjectName(text(info.Name));
  menu->menuAction()->setObjectName(text(info.Name));
  return menu;
}

}  // namespace

ReportMenusQt::ReportMenusQt(QMenuBar* bar, QAction* before, QMenu* mhqStock, CommandMenus& menus, ReportEnv env)
    : QObject(bar), env_(env), stock_(mhqStock) {
  zhtj_ = namedMenu(bar, kReportMenus[0]);
  cf_ = namedMenu(bar, kReportMenus[1]);
  bar->insertMenu(before, zhtj_);
  bar->insertMenu(before, cf_);
  zhtj_->installEventFilter(this);
  cf_->installEventFilter(this);

  QMenu* sub = nullptr;  // the submenu the items go into now
  // Items of one submenu must stand together in the table. A submenu name that comes back after
  // another item would build a second submenu with the same name.
  for (const ReportMenuItem& item : kReportMenuItems) {
    QMenu* menu = item.Menu == kReportMenus[0].Name ? zhtj_ : cf_;
    if (item.Submenu.empty()) {
      sub = nullptr;
    } else if (!sub || sub->objectName() != text(item.Submenu)) {
      for (const ReportMenuInfo& info : kReportSubmenus)
        if (info.Name == item.Submenu) sub = namedMenu(menu, info);
      menu->addMenu(sub);
      sub->installEventFilter(this);
    }
    QMenu* holder = sub ? sub : menu;
    QAction* a = menus.Add(holder, item.Name, item.Caption);
    a->setEnabled(item.Enabled);
    // One entry for each table row, in table order: AddCommands passes the row's index, and
    // popupMarkets uses it to find the action and its menu.
    items_.emplace_back(holder, a);
    // The separator goes into the top menu even when the item itself is in a submenu, so it
    // follows the whole submenu.
    if (item.SeparatorAfter) menu->addSeparator();
  }

  if (!stock_) return;
  for (const MarketItem& item : kMarketItems) menus.Add(stock_, item.Name, item.Caption);
}

void ReportMenusQt::AddCommands(CommandTable& table, std::string_view owner) {
  // A report item sets the kind and pops up the markets; the market chosen
  // there runs the report.
  for (std::size_t i = 0; i < std::size(kReportMenuItems); ++i)
    table.Add(kReportMenuItems[i].Name, owner, {.Run = [this, i] {
                // The kind has to be stored before the pop-up opens, since the market item's
                // handler gets only the market and takes the rest from env_. Without a market menu
                // the kind is still stored.
                ReportItem_Click(env_.v, env_.state, kReportMenuItems[i]);
                if (stock_) popupMarkets(i);
              }});
  if (!stock_) return;
  for (const MarketItem& item : kMarketItems)
    table.Add(item.Name, owner, {.Run = [this, market = item.Market] { MarketItem_Click(env_, market); }});
}

// Only takes notes: the event is passed on, so the menus work as usual. The filter sees a press
// before the menu does, so byKeys_ is up to date when the item's command runs.
bool ReportMenusQt::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
      byKeys_ = true;
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
      byKeys_ = false;
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

void ReportMenusQt::popupMarkets(std::size_t item) {
  // Read and reset in one step, so an old key press cannot affect a later choice made without any
  // press in these menus.
  const bool keys = std::exchange(byKeys_, false);
  // An index beyond items_ gives two null pointers, and the pop-up then opens the way it does
  // after a click.
  const auto [menu, action] = item < items_.size() ? items_[item] : std::pair<QMenu*, QAction*>{};
  if (!keys || !menu || !action) {
    popper_(stock_);
    return;
  }
  // Beside the item the report was chosen from, where the user's eyes are;
  // the pointer may have been left anywhere.
  keyPopper_(stock_, menu->mapToGlobal(menu->actionGeometry(action).topRight()));
}

}  // namespace velmo::reports
