#include "reports/forms/range_stat_menu_qt.h"

#include <QAction>
#include <QMenu>

namespace velmo::reports {

RangeStatMenuQt::RangeStatMenuQt(QMenu* mhqCoun, std::function<void()> build, std::function<void(int)> show)
    : QObject(mhqCoun), build_(std::move(build)), show_(std::move(show)) {
  QAction* before = mhqCoun->findChild<QAction*>(QStringLiteral("Mhq_Select"));
  if (before && !mhqCoun->actions().contains(before)) before = nullptr;
  const auto item = [mhqCoun, before](const char* name, const char* caption) {
    auto* a = new QAction(QString::fromUtf8(caption), mhqCoun);
    a->setObjectName(QString::fromUtf8(name));
    mhqCoun->insertAction(before, a);
    return a;
  };
  MhqCounSH = item("MhqCounSH", "区域分析");
  MhqCounSHA = item("MhqCounSHA", "沪市A股统计分析");
  MhqCounSHB = item("MhqCounSHB", "沪市B股统计分析");
  MhqCounSZA = item("MhqCounSZA", "深市A股统计分析");
  MhqCounSZB = item("MhqCounSZB", "深市B股统计分析");
  connect(MhqCounSH, &QAction::triggered, this, [this] { build_(); });
  const auto shows = [this](QAction* a, int marketCode) {
    connect(a, &QAction::triggered, this, [this, marketCode] { show_(marketCode); });
  };
  shows(MhqCounSHA, 17);
  shows(MhqCounSHB, 18);
  shows(MhqCounSZA, 33);
  shows(MhqCounSZB, 34);
}

}  // namespace velmo::reports
