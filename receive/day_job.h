#pragma once
// What every day-processing command (open of day, code-table append, close of
// day, financial update) shares: the progress box FrmMsg behind a small
// Qt-free interface, the receive timer behind a hook, and the caller pattern
// that ties them together (DayJobScope).
//
// The caller pattern, in order:
//   1. stop the receive timer when it runs, and remember that it ran (the
//      automatic open of day, which runs inside a receive tick, skips this);
//   2. select the command's tab of the progress box and show it, centred on
//      the screen, modeless and on top;
//   3. run the command, letting the event loop run every 50 ms between
//      securities (DayPumpDue) while the JobRunning guard is held, so
//      commands that would re-enter a day job turn away;
//   4. unload the box;
//   5. start the receive timer again only when step 1 stopped it.
#include <functional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/data_root.h"
#include "platform/dialogs.h"
#include "platform/events.h"
#include "store/market.h"
#include "store/quote_snapshot.h"

namespace velmo::store {
struct IndicatorTable;
}

namespace velmo::receive {

struct KeyboardList;

// The four tabs of the progress box's SSTab1, numbered as the control is.
enum class MsgTab : int { OpenDay = 0, CodeAdd = 1, CloseDay = 2, Finance = 3 };

// The labels a command writes.  Tab 0: oLabItem (the step), oLabCode (the
// security); tab 1: aLabCode; tab 2: cLabItem, cLabCode; tab 3: Label2, Label3.
enum class MsgLabel { oLabItem, oLabCode, aLabCode, cLabItem, cLabCode, Label2, Label3 };

// The progress box as the commands see it.  The window (receive/forms/
// frm_msg.h) implements it; logic tests use a recording fake.  Texts are UTF-8.
class DayJobProgress {
 public:
  virtual ~DayJobProgress() = default;
  virtual void SetTab(MsgTab tab) = 0;
  virtual void SetText(MsgLabel label, std::string_view text) = 0;
  // Centred on the screen, modeless, on top of the other windows.
  virtual void Show() = 0;
  // Unloads the box; hiding a hidden box does nothing.
  virtual void Hide() = 0;
};

// A box that shows nothing (a run without windows).
class NullDayJobProgress final : public DayJobProgress {
 public:
  void SetTab(MsgTab) override {}
  void SetText(MsgLabel, std::string_view) override {}
  void Show() override {}
  void Hide() override {}
};

// The receive timer (Timer1 of the status strip).  The status-strip window
// fills these; by default there is no timer: it never runs, so nothing is
// stopped or started.
struct ReceiveTimerHooks {
  std::function<bool()> Enabled = [] { return false; };
  std::function<void()> Stop = [] {};
  std::function<void()> Start = [] {};
};

// Neighbours the day commands call after their work.
struct DayHooks {
  // The quote window's FrmHq.hqdisp: redraw the shown page of the table.
  std::function<void()> hqdisp = [] {};
  // The receive loop's NewCodeCounter := 0 (the status strip's new-code line),
  // after a code-table append.
  std::function<void()> ResetNewCodeCounter = [] {};
  // A day command's closing word on the status strip's events pane.
  std::function<void(std::string_view line)> SayDone = [](std::string_view) {};
  // The open of day has set the new day: every window shows it at once.
  std::function<void()> DayOpened = [] {};
};

// Everything a day command touches.
struct DayEnv {
  store::Market& market;
  const store::IndicatorTable& indicators;
  KeyboardList& keys;
  const Clock& clock;
  const DataRoot& root;
  Dialogs& dialogs;
  DayJobProgress& progress;
  const ReceiveTimerHooks& timer;
  // Passed to the snapshot save of the open of day (the big-trade flush).
  const store::SnapshotHooks& snapshotHooks;
  const DayHooks& hooks;
};

// Steps 1-2 of the caller pattern on construction, 4-5 on Finish() or
// destruction (whichever comes first), with the JobRunning guard held in
// between.
class DayJobScope {
 public:
  DayJobScope(DayEnv& env, MsgTab tab, bool stopTimer);
  ~DayJobScope();
  DayJobScope(const DayJobScope&) = delete;
  DayJobScope& operator=(const DayJobScope&) = delete;

  // Unloads the box and restarts the timer when this scope stopped it.
  void Finish();
  // The command has unloaded the box itself (the open of day does).
  void BoxUnloadedByCommand() { boxUnloaded_ = true; }
  bool StoppedTimer() const { return stoppedTimer_; }

 private:
  DayEnv& env_;
  JobRunning guard_;
  bool stoppedTimer_ = false;
  bool finished_ = false;
  bool boxUnloaded_ = false;
};

// One pass of the event loop between the steps of a job.
inline void DayPump() { DoEvents(); }

// Between securities: a pass of the event loop on the job's pace (every
// 50 ms), not per security.  `showNext` is set at each pass: the next security
// worked on shows its progress text and clears it.
inline void DayPumpDue(EventPace& pace, bool& showNext) {
  if (!pace.Due()) return;
  DoEvents();
  showNext = true;
}

// The quote-table sort moves rows under the current security.  Take the Code
// and MarketCode of the row CurIdx names before the sort, and afterwards point
// CurIdx (and CurSlot, from the row's Slot) at that security's new row.  A
// security no longer found leaves the current security as it was.
struct CurrentRowKey {
  bool valid = false;
  std::int32_t code = 0;
  std::uint8_t marketCode = 0;
};
CurrentRowKey TakeCurrentRowKey(const store::Market& m);
void RestoreCurrentRow(store::Market& m, const CurrentRowKey& key);

// The line that ends a close of day the user ran (收盘处理 of either
// window), with the date it closed, as the start-up tells its steps:
// through DayHooks::SayDone.
inline constexpr std::string_view kCloseOfDayDoneText = "收盘处理完成：";
void SayCloseOfDayDone(const DayEnv& env);

}  // namespace velmo::receive
