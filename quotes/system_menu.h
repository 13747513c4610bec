#pragma once
// The quote window's 系统 menu (MhqSys): the open and close of day, the
// minute and day-line fill-in switches, the big-trade alert, the code-table
// append, the clearing of every received quote and the three switches kept in
// \cfg\winfont.cfg.  Its last item, 系统退出(&X), closes the quote window
// (quotes/exit_save.h).
//
// Each item keeps its own check mark and sets its switch from it; the chart
// window's menus set the same switches without touching these marks, so a
// mark may differ from its switch until the item is clicked again.
#include <string_view>

#include "platform/recv_driver.h"
#include "quotes/quote_hooks.h"
#include "receive/close_day.h"
#include "receive/day_job.h"
#include "receive/receive_state.h"
#include "receive/recv_day_merge.h"

namespace velmo::quotes {

inline constexpr std::string_view kNextStartNotice = "该设定只有在退出系统，重新进入后有效";
// The clear's question, in one message box.
inline constexpr std::string_view kClearQuestion =
    "清空所有已收的行情，重新生成个股代码\r\n\r\n当发现个股行情及代码很乱时使用\r\n\r\n确认进行清空吗吗？";

// The check marks of the items that have one, top to bottom, but for
// 开盘处理, the two fill-in items and 大手笔警示打开, whose marks read the day
// flag and their switches as the menu opens (DayOpenedMarked,
// MinuteFillInMarked, DayFillInMarked, BigTradeAlertMarked): the chart
// window's menus and the automatic open of day turn those too, and the two
// windows show one state.
struct SystemMenuChecks {
  bool MhqshowStar = false;   // 隐藏任务栏(开始栏)
  bool MhqStopStk = false;    // 停牌个股收盘保存
  bool MhqNewsClose = false;  // 关闭晚新闻接收
  bool operator==(const SystemMenuChecks&) const = default;
};

// The marks as the quote window's load sets them: when HideTaskBar,
// SaveSuspended, EveningNewsOff is 1.
SystemMenuChecks SystemMenuChecksAtLoad(const store::Market& m);

// Everything the menu's commands touch.  `day` carries the market, the
// keyboard list, the clock, the dialogs, the progress box FrmMsg and the
// receive timer (the day commands stop it and restart it only when it had
// been running); its hooks.hqdisp redraws the table.
struct SystemMenuEnv {
  receive::DayEnv& day;
  RecvDriver& driver;
  // The received day lines still in memory, written out when the day-line
  // fill-in is switched off.
  receive::RecvDayBuffer& recvDay;
  receive::RecvDayState& recvDayState;
  // The quote window: hqalldsp after the clear.
  const QuoteViewHooks& view;
};

// 开盘处理: the question, the open of day with the timer stopped and the box
// on tab 0, the table redrawn, the timer restarted when it ran, the keyboard
// list reloaded.  No, or another day job running: nothing.
void MhqOpen_Click(SystemMenuEnv& env);
// The mark of 开盘处理: today is opened (DayOpened is 1 and the data date is
// today; a day opened earlier and never closed does not count).
bool DayOpenedMarked(const store::Market& m);

// The marks of 补分时走势 (RecvMinuteOn is 1) and 补日K线 (RecvDayMode is 1 or
// more, so also when the chart window's 替换原日线 set it).
bool MinuteFillInMarked(const store::Settings& s);
bool DayFillInMarked(const store::Settings& s);
// The mark of 大手笔警示打开: BigTradeAlertOn is 1.
bool BigTradeAlertMarked(const store::Settings& s);

// 补分时走势 / 补日K线: invert the mark, then RecvMinuteOn := 1 or 0 and
// SetRcvMin(1 or 0); RecvDayMode := 1 or 0 and SetRcvDay(1 or 0).  The
// driver's answer is not looked at.  Switching the day lines off writes the
// day lines received so far (FlushRecvDayFile); a failed write keeps them for
// the next flush and is returned.
void mHqMinAdd_Click(SystemMenuEnv& env);
Status mHqDayAdd_Click(SystemMenuEnv& env);

// 大手笔警示打开: invert the mark; BigTradeAlertOn := 1 when set, else 0.
void mHqJsbOpen_Click(SystemMenuEnv& env);

// 个股码表追加: CodeTableAdd (no question).
void mHqCodeAdd_Click(SystemMenuEnv& env);

// 收盘处理: the question with the data date, the day bars, on Yes the panel
// records, on Yes the 5-minute bars; past 15:01 by the PC clock (or on a
// later day than the data date) the day marked closed: MarketTime 1500,
// DayClosed 1, DayOpened 0, the market clock at 15:00 (at 15:01 or earlier
// on the data date itself they stay); the
// box closed, the timer restarted when it ran, the table redrawn.  No, or
// another day job running: nothing.
receive::CloseDayOutcome MhqClose_Click(SystemMenuEnv& env);

// 隐藏任务栏(开始栏): invert the mark; HideTaskBarNext := 1 when set, else 0;
// then kNextStartNotice (OK only).  HideTaskBar does not change.
void MhqshowStar_Click(SystemMenuEnv& env, SystemMenuChecks& checks);

// 停牌个股收盘保存: invert the mark; SaveSuspended := 1 when set, else 0.
void MhqStopStk_Click(SystemMenuEnv& env, SystemMenuChecks& checks);

// 关闭晚新闻接收: EveningNewsOff := 1 - EveningNewsOff; the mark set when it
// is now 1.
void MhqNewsClose_Click(SystemMenuEnv& env, SystemMenuChecks& checks);

// The table state after a clear: rows 1..IndexCount (the 39 built-in indices,
// figures kept) stay in use and are the sorted part; section 1 holds them and
// the nine others are empty (SectionLast = SectionFirst - 1), so no section
// lists rows that securities appended later will take; the rows freed become
// spare rows, so as many securities can be appended as before; the minute
// entries of every slot above the index rows are marked not recorded and the
// trade and big-trade index entries of the freed rows emptied, so an appended
// security never inherits another's minutes or trades (the same for an index
// row whose slot another security or index held before); the code index is
// rebuilt; the current security stays when it is one of the indices kept,
// else the first index row becomes current.  Nothing is written to disk.
void ClearAllQuotes(store::Market& m);

// 清空所有行情: the question; on Yes ClearAllQuotes, the keyboard list rebuilt
// (its security entries now name only the index rows), then hqalldsp: the
// list of all securities, empty until the receiver appends codes again.
// Returns whether the clear ran (not while another day job runs).
bool MhqClear_Click(SystemMenuEnv& env);

}  // namespace velmo::quotes
