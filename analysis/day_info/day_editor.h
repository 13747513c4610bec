#pragma once
// The day editor of the day-information pop-up: a number typed over a row's
// value goes into the selected day bar of Bars, or is held as the security's
// new float shares or earnings per share; the date row re-dates, deletes (0)
// or appends a simulated day (11 on the last bar).  Closing asks whether to
// keep the figures (into the security's quote row, saved with the next
// snapshot) and the bars (into its day file).
//
// The session belongs to one security and one load of its day bars (its
// owner): figures go only into the owner's quote row, bars only while Bars is
// still that load (BarSet::LoadGeneration).  What the file gets is the file's
// records as they were plus the user's edits, field by field: today's live
// bar, averages repaired in memory and simulated days never reach it.  While
// bar edits are pending the live merge leaves Bars alone.
//
// Typed text is taken only when it begins with a number in range for its
// row (a valid calendar date for the date row); anything else is refused and
// the edit box stays open.  Nothing here touches a window: the chart's steps
// are hooks and the questions go through Dialogs.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/day_info/day_rows.h"
#include "platform/data_root.h"
#include "platform/dialogs.h"
#include "store/bars.h"
#include "store/market.h"

namespace velmo::analysis {

// The questions and notices of the editor.
inline constexpr std::string_view kDeleteDayText = "确认删除该天数据吗?";
inline constexpr std::string_view kSaveFiguresText = "确认保存修改的基本面数据吗?";
inline constexpr std::string_view kSaveBarsText = "确认保存修改的K线数据吗?";
// What was not saved, and why.
inline constexpr std::string_view kBarsNotSavedSimulated = "已有模拟数据，修改的K线数据不能保存。";
inline constexpr std::string_view kBarsNotSavedReloaded = "K线数据已重新调入，修改的K线数据未保存。";
inline constexpr std::string_view kBarsNotSavedAdjusted = "复权后修改的K线数据不能保存。";
inline constexpr std::string_view kBarsNotSavedFileChanged = "K线数据与日线文件不一致，修改的K线数据未保存。";
inline constexpr std::string_view kLiveBarNotSaved = "当日实时K线的修改不保存。";
inline constexpr std::string_view kFiguresNotSaved = "找不到该证券，修改的基本面数据未保存。";
inline constexpr std::string_view kBarsSaveFailed = "K线数据保存失败，原文件未改动：";
std::string SimulationNotice();

// The edit session: the pop-up's variables, all reset by its Load.
struct DayEditSession {
  std::int16_t EditRow = 0;
  double EditValue = 0;
  std::int16_t Editing = 0;  // 1 while the edit box is open
  // Units digit 0 none, 1 bars changed, 2 simulation mode; tens 1 float
  // shares changed; hundreds 1 earnings changed.  No edit clears another's
  // mark.
  std::int16_t ChangeMarks = 0;
  std::int32_t NewFloatShares = 0;  // units of 10,000 shares
  float NewEpsX1000 = 0;
  std::int16_t DayDeleted = 0;

  // --- Whose edits these are.
  struct Owner {
    std::uint8_t Market = 0;
    std::string Code;  // six digits
    int Row = 0;       // its quote row when the session began
    std::uint64_t Generation = 0;
  };
  std::optional<Owner> owner;
  // Bars were changed (also in simulation mode, and the live bar).
  bool BarsEdited = false;
  // The day file's records as read at the first bar edit, with the edits
  // applied to the records they touch.
  std::vector<store::BarRec> FileBars;
  bool FileRead = false;
  bool FileEdited = false;   // an edit reached FileBars
  bool LiveEdited = false;   // an edit touched a bar that is not in the file
  bool FileChanged = false;  // the file did not match Bars when read
  bool Adjusted = false;     // a bar edit while the bars were rights-adjusted
  bool SimNoticeDue = true;  // the simulation notice comes (again)

  bool FiguresPending() const { return ChangeMarks >= 10; }
};

// The chart's steps the editor runs.
struct DayEditHooks {
  std::function<std::int16_t()> CursorBar = [] { return std::int16_t{-1}; };
  std::function<void(std::int16_t)> SetCursorBar = [](std::int16_t) {};
  std::function<std::int16_t()> LastVisibleBar = [] { return std::int16_t{0}; };
  std::function<void(std::int16_t)> SetLastVisibleBar = [](std::int16_t) {};
  std::function<void()> DrawKlineWindow = [] {};
  // The selected-bar line drawn once more (XOR) over the panes.
  std::function<void()> dspMoveI = [] {};
  // The selected-bar line taken off the panes.
  std::function<void()> EraseCursorLine = [] {};
  // The bottom-signal and risk-warning rules over Bars, each while its
  // switch is on.
  std::function<void()> RerunSignals = [] {};
  // The current security's bars loaded again from their file and the chart
  // redrawn: edits the user chose not to save go from the screen.
  std::function<void()> ReloadBars = [] {};
};

struct DayEditEnv {
  store::Market& m;
  const DataRoot& root;
  Dialogs& dialogs;
  const DayEditHooks& hooks;
};

// The Load of the pop-up: every variable 0, the owner the current security
// and load of Bars.
void BeginDayEdit(DayEditSession& s, const store::Market& m);

// A double-click on Label1(r): whether the edit box opens (not rows 7 and
// 8, a bar selected, the day period); opening sets EditRow and Editing.
bool OpenDayEdit(DayEditSession& s, const store::Market& m, int row, std::int16_t cursorBar);

// What Enter in the edit box did.
struct DayEditResult {
  bool Refused = false;  // the text was not taken: the box stays open
  InqRowTexts Rows;      // value texts to write
};

// Enter with `text`: empty text closes the box and changes nothing; text
// taken runs ApplyDayEdit.  The box closes (Editing 0) unless refused.
DayEditResult EnterDayEdit(DayEditSession& s, const DayEditEnv& e, std::string_view text);
// Esc: the box closes, nothing changes.
void EscapeDayEdit(DayEditSession& s);

// The typed number v applied to row EditRow of the selected bar.
DayEditResult ApplyDayEdit(DayEditSession& s, const DayEditEnv& e, double v);

// The closing questions and saves (QueryUnload), then the session is over:
// the figures question, the selected-bar line off and CursorBar -1, the bars
// question; notices for what cannot be saved.  The live merge goes on again
// unless simulated days are in Bars.
void CloseDayEdit(DayEditSession& s, const DayEditEnv& e);

}  // namespace velmo::analysis
