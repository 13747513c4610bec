#pragma once
// The chart window's 系统(&X) menu and the items of its other menus that open
// a window of another subsystem or the help file: the day processing (open
// and close of day, the financial update) through the same commands the quote
// window runs, the fill-in receiving switches with their own check marks,
// the account book, the remote-order program and the accessory programs, and
// the exit.  The two outside pickers of the same menu are chart_pickers.h.
//
// Outside programs start without a shell, program and arguments apart, and
// are not waited for; one that cannot start says nothing and changes nothing.
#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "chart/chart_env.h"
#include "chart/item_rows.h"
#include "platform/recv_driver.h"
#include "quotes/help_menu.h"
#include "receive/day_job.h"
#include "receive/recv_fill_in.h"

namespace velmo::chart {

inline constexpr std::string_view kFinanceQuestion = "确认进行财务数据更新吗？";

// An accessory item and the programs that stand for its Windows program, the
// first one installed being started.
struct AccessoryProgram {
  std::string_view Item;
  std::string_view Caption;
  std::string_view WindowsPath;
  std::array<std::string_view, 4> Candidates;
};
std::span<const AccessoryProgram> AccessoryPrograms();

// Everything the system menu's commands touch.  `day` carries the market,
// the clock, the dialogs, the progress box and the receive timer (the day
// commands stop the timer and restart it only when it had been running).
struct ChartSystemEnv {
  const ChartEnv& e;
  receive::DayEnv& day;
  RecvDriver& driver;
  receive::RecvDayParts recvDay;
  const quotes::ProgramLauncher& launcher;
  // frmClose: closes the chart window (its unload brings the table back).
  std::function<void()> CloseChart = [] {};
};

// The items that open a window of another part (FrmTarn, FrmSele, FrmMag1,
// FrmYj, FrmSrh, FrmAbout, FrmF10, FrmDgpk): each enabled only while `windows` has its
// window, so an item never does nothing without a word.
void ShowWindowItemsAvailable(ChartCommandState& commands, const WindowSeam& windows);
// The same enabled state as an item's row reads it: whether `windows` has the
// item's window, asked each time; empty for an item that opens none.
// `windows` must outlive the reader.
std::function<bool()> WindowItemReader(const WindowSeam& windows, std::string_view item);
// The forms the chart's items open, in menu order.
std::vector<std::string_view> WindowItemForms();

// 开盘处理: the quote window's open of day (the question, the timer stopped
// when it ran, the box on tab 0, the table redrawn, the timer restarted, the
// keyboard list reloaded).  The chart stays in front, not redrawn; the mark
// is not changed.  Returns whether it ran.
bool Kmenu_Init_Click(ChartSystemEnv& s);

// 收盘处理: the close of day of the quote window, with the chart's threshold:
// the day is marked closed past the exit's warning time, so an exit after a
// close of day is never warned of.  When it ran: ActiveView 1, the chart
// closed, the table redrawn.  No, or another day job running: nothing.
receive::CloseDayOutcome Kmenu_Close_Click(ChartSystemEnv& s);

// 财务数据更新: the question; on Yes, with the timer stopped and the box on
// tab 3, UpdateFinanceAll.  The chart stays as it was.
bool Kmenu_cFgx_Click(ChartSystemEnv& s);

// The fill-in items' marks read the receive switches (SwitchMarkReader), which
// the quote window's 系统 menu turns too, so both windows' marks agree.
// 补分时走势: invert the mark; RecvMinuteOn and SetRcvMin follow it.
void Kmenu_AddMin_Click(ChartSystemEnv& s);
// 不替换原日K线 (mode 1) / 替换原日线 (mode 2): invert this item's mark; when it
// is now set (the other item's mark goes with it) RecvDayMode := mode, else
// RecvDayMode := 0; SetRcvDay follows (1 or 0).  Switching off writes the day
// lines received so far; a failed write is returned.
Status Kmenu_AddKDay_Click(ChartSystemEnv& s, int mode);

// 调用远程下单: OrderCommand split into program and arguments and started.
// An empty line starts nothing.
Status kMenu_Wt_Click(ChartSystemEnv& s);

// An accessory item (计算器, 记事本, 接龙, 扫雷, 纸牌): the first installed
// program of its candidates.  When none is installed, or the one found does
// not start, the user is told (naming the programs looked for) under the
// item's caption, so the item never does nothing without a word.
Status StartAccessory(ChartSystemEnv& s, std::string_view item);

// Every item of this file by name: the system menu's, 选择股票, 智能选股,
// 自编公式, 多股走势, 易经卦象选股, 系统帮助 and 信息搜索.  False for other items.
// A window of a subsystem not built yet opens nothing; 多股走势 sets
// ActiveView 6 only when the multi-stock view opens.
bool ChartSystemCommand(ChartSystemEnv& s, std::string_view item);
// The items ChartSystemCommand takes, each with its command.
std::vector<ItemRow<ChartSystemEnv>> ChartSystemRows();
std::vector<std::string_view> ChartSystemItems();

}  // namespace velmo::chart
