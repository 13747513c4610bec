#include "quotes/forms/system_menu_qt.h"

#include <QAction>
#include <QMenu>

namespace velmo::quotes {

MhqSysMenu::MhqSysMenu(QMenu* menu, CommandMenus& menus, SystemMenuEnv& env, std::function<void()> closeQuoteWindow)
    : QObject(menu), menus_(menus), env_(env), close_(std::move(closeQuoteWindow)) {
  MhqOpen = menus.Add(menu, "MhqOpen", "开盘处理", true);
  mHqMinAdd = menus.Add(menu, "mHqMinAdd", "补分时走势", true);
  mHqDayAdd = menus.Add(menu, "mHqDayAdd", "补日K线", true);
  mHqJsbOpen = menus.Add(menu, "mHqJsbOpen", "大手笔警示打开", true);
  mHqCodeAdd = menus.Add(menu, "mHqCodeAdd", "个股码表追加");
  MhqClose = menus.Add(menu, "MhqClose", "收盘处理");
  MhqshowStar = menus.Add(menu, "MhqshowStar", "隐藏任务栏(开始栏)", true);
  MhqStopStk = menus.Add(menu, "MhqStopStk", "停牌个股收盘保存", true);
  MhqClear = menus.Add(menu, "MhqClear", "清空所有行情");
  MhqNewsClose = menus.Add(menu, "MhqNewsClose", "关闭晚新闻接收", true);
  kMenuExit = menus.Add(menu, "kMenuExit", "系统退出(&X)");
}

void MhqSysMenu::AddCommands(CommandTable& table, std::string_view owner) {
  // The logic keeps the marks; a marked item's row reads its mark there.
  const auto marked = [this, &table, owner](std::string_view item, std::function<void()> run,
                                            bool SystemMenuChecks::*mark) {
    table.Add(item, owner, {.Run = std::move(run), .Checked = [this, mark] { return checks_.*mark; }});
  };
  // 开盘处理, the fill-in items and the big-trade alert read, as the menu
  // opens, the day flag and the switches that the chart's menus and the feed
  // (the automatic open of day) turn too: one state, one mark in both windows.
  const store::Market& market = env_.day.market;
  table.Add("MhqOpen", owner,
            {.Run = [this] { MhqOpen_Click(env_); }, .Checked = [&market] { return DayOpenedMarked(market); }});
  const store::Settings& settings = market.Settings;
  table.Add("mHqMinAdd", owner,
            {.Run = [this] { mHqMinAdd_Click(env_); }, .Checked = [&settings] { return MinuteFillInMarked(settings); }});
  table.Add("mHqDayAdd", owner,
            {.Run = [this] { (void)mHqDayAdd_Click(env_); }, .Checked = [&settings] { return DayFillInMarked(settings); }});
  table.Add("mHqJsbOpen", owner,
            {.Run = [this] { mHqJsbOpen_Click(env_); }, .Checked = [&settings] { return BigTradeAlertMarked(settings); }});
  table.Add("mHqCodeAdd", owner, {.Run = [this] { mHqCodeAdd_Click(env_); }});
  table.Add("MhqClose", owner, {.Run = [this] {
              // A close that could not write it all has said so itself.
              if (const receive::CloseDayOutcome out = MhqClose_Click(env_); out.Ran && out.Complete())
                receive::SayCloseOfDayDone(env_.day);
            }});
  marked("MhqshowStar", [this] { MhqshowStar_Click(env_, checks_); }, &SystemMenuChecks::MhqshowStar);
  marked("MhqStopStk", [this] { MhqStopStk_Click(env_, checks_); }, &SystemMenuChecks::MhqStopStk);
  table.Add("MhqClear", owner, {.Run = [this] { (void)MhqClear_Click(env_); }});
  marked("MhqNewsClose", [this] { MhqNewsClose_Click(env_, checks_); }, &SystemMenuChecks::MhqNewsClose);
  table.Add("kMenuExit", owner, {.Run = [this] {
              if (close_) close_();
            }});
  menus_.ShowMarks();
}

void MhqSysMenu::SetChecks(const SystemMenuChecks& checks) {
  checks_ = checks;
  menus_.ShowMarks();
}

}  // namespace velmo::quotes
