#include "quotes/forms/fmt_menu.h"

#include <QAction>
#include <QMenu>

#include <utility>

namespace velmo::quotes {

QMenu* CreateMhqFmtMenu(QWidget* parent, FmtMenuActions actions) {
  auto* menu = new QMenu(QString::fromUtf8("格式"), parent);
  menu->setObjectName("MhqFmt");
  FillMhqFmtMenu(menu, std::move(actions));
  return menu;
}

void FillMhqFmtMenu(QMenu* menu, FmtMenuActions actions) {
  QAction* bc = menu->addAction(QString::fromUtf8("系统颜色设定"));
  bc->setObjectName("MhqFmtBc");
  QObject::connect(bc, &QAction::triggered, menu, [f = actions.MhqFmtBc] { f(); });
  QAction* fc = menu->addAction(QString::fromUtf8("显示格式设定"));
  fc->setObjectName("MhqFmtFc");
  QObject::connect(fc, &QAction::triggered, menu, [f = actions.MhqFmtFc] { f(); });
  menu->addSeparator();
  const char* captions[4] = {"系统格式１显示", "系统格式２显示", "系统格式３显示", "自定义格式显示"};
  for (int n = 1; n <= 4; ++n) {
    QAction* a = menu->addAction(QString::fromUtf8(captions[n - 1]));
    a->setObjectName(QString("MhqFmtset%1").arg(n));
    QObject::connect(a, &QAction::triggered, menu, [f = actions.MhqFmtset, n] { f(n); });
  }
}

}  // namespace velmo::quotes
