#include "quotes/forms/system_menu_qt.h"

#include <QAction>
#include <QMenu>

namespace velmo::quotes {

namespace {

QAction* addItem(QMenu* menu, const char* name, const char* caption, bool checkable) {
  QAction* a = menu->addAction(QString::fromUtf8(caption));
  a->setObjectName(QString::fromUtf8(name));
  a->setCheckable(checkable);
  return a;
}

}  // namespace

MhqSysMenu::MhqSysMenu(QMenu* menu, SystemMenuEnv& env, std::function<void()> closeQuoteWindow)
    : QObject(menu), env_(env) {
  MhqOpen = addItem(menu, "MhqOpen", "开盘处理", true);
  mHqMinAdd = addItem(menu, "mHqMinAdd", "补分时走势", true);
  mHqDayAdd = addItem(menu, "mHqDayAdd", "补日K线", true);
  mHqJsbOpen = addItem(menu, "mHqJsbOpen", "大手笔警示打开", true);
  mHqCodeAdd = addItem(menu, "mHqCodeAdd", "个股码表追加", false);
  MhqClose = addItem(menu, "MhqClose", "收盘处理", false);
  MhqshowStar = addItem(menu, "MhqshowStar", "隐藏任务栏(开始栏)", true);
  MhqStopStk = addItem(menu, "MhqStopStk", "停牌个股收盘保存", true);
  MhqClear = addItem(menu, "MhqClear", "清空所有行情", false);
  MhqNewsClose = addItem(menu, "MhqNewsClose", "关闭晚新闻接收", true);
  kMenuExit = addItem(menu, "kMenuExit", "系统退出(&X)", false);

  // A checkable action flips its own mark before `triggered`; the logic keeps
  // the marks, so each handler ends by showing what the logic left.
  const auto on = [this](QAction* a, std::function<void()> f) {
    connect(a, &QAction::triggered, this, [this, f = std::move(f)] {
      f();
      showChecks();
    });
  };
  on(MhqOpen, [this] { MhqOpen_Click(env_, checks_); });
  on(mHqMinAdd, [this] { mHqMinAdd_Click(env_, checks_); });
  on(mHqDayAdd, [this] { mHqDayAdd_Click(env_, checks_); });
  on(mHqJsbOpen, [this] { mHqJsbOpen_Click(env_, checks_); });
  on(mHqCodeAdd, [this] { mHqCodeAdd_Click(env_); });
  on(MhqClose, [this] { MhqClose_Click(env_, checks_); });
  on(MhqshowStar, [this] { MhqshowStar_Click(env_, checks_); });
  on(MhqStopStk, [this] { MhqStopStk_Click(env_, checks_); });
  on(MhqClear, [this] { MhqClear_Click(env_); });
  on(MhqNewsClose, [this] { MhqNewsClose_Click(env_, checks_); });
  connect(kMenuExit, &QAction::triggered, this, [close = std::move(closeQuoteWindow)] {
    if (close) close();
  });
  showChecks();
}

void MhqSysMenu::SetChecks(const SystemMenuChecks& checks) {
  checks_ = checks;
  showChecks();
}

void MhqSysMenu::showChecks() {
  MhqOpen->setChecked(checks_.MhqOpen);
  mHqMinAdd->setChecked(checks_.mHqMinAdd);
  mHqDayAdd->setChecked(checks_.mHqDayAdd);
  mHqJsbOpen->setChecked(checks_.mHqJsbOpen);
  MhqshowStar->setChecked(checks_.MhqshowStar);
  MhqStopStk->setChecked(checks_.MhqStopStk);
  MhqNewsClose->setChecked(checks_.MhqNewsClose);
}

}  // namespace velmo::quotes
