#include "reports/forms/report_menus_qt.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QString>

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

  QMenu* sub = nullptr;  // the submenu the items go into now
  for (const ReportMenuItem& item : kReportMenuItems) {
    QMenu* menu = item.Menu == kReportMenus[0].Name ? zhtj_ : cf_;
    if (item.Submenu.empty()) {
      sub = nullptr;
    } else if (!sub || sub->objectName() != text(item.Submenu)) {
      for (const ReportMenuInfo& info : kReportSubmenus)
        if (info.Name == item.Submenu) sub = namedMenu(menu, info);
      menu->addMenu(sub);
    }
    menus.Add(sub ? sub : menu, item.Name, item.Caption)->setEnabled(item.Enabled);
    if (item.SeparatorAfter) menu->addSeparator();
  }

  if (!stock_) return;
  for (const MarketItem& item : kMarketItems) menus.Add(stock_, item.Name, item.Caption);
}

void ReportMenusQt::AddCommands(CommandTable& table, std::string_view owner) {
  // A report item sets the kind and pops up the markets; the market chosen
  // there runs the report.
  for (const ReportMenuItem& item : kReportMenuItems)
    table.Add(item.Name, owner, {.Run = [this, &item] {
                ReportItem_Click(env_.v, env_.state, item);
                if (stock_) popper_(stock_);
              }});
  if (!stock_) return;
  for (const MarketItem& item : kMarketItems)
    table.Add(item.Name, owner, {.Run = [this, market = item.Market] { MarketItem_Click(env_, market); }});
}

}  // namespace velmo::reports
