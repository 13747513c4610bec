#pragma once
// The day data tidy: rewrites the day file of every security in the quote
// snapshot without the bars of one named date and without every bar whose
// date or prices are out of range.  Stoppable (StopFlag, the stop button).
#include <cstdint>
#include <string>

#include "datatool/security_walk.h"
#include "datatool/tool_env.h"
#include "store/bar_rec.h"

namespace velmo::datatool {

inline constexpr std::int32_t kTidyFirstDate = 19000102;
inline constexpr std::int32_t kTidyLastDate = 30001230;
inline constexpr float kMaxBarPrice = 100000.0f;  // yuan

// A day bar stays when its date differs from `deleteDate` (0: none), lies in
// 19000102..30001230, and its open, high, low and close each lie in
// 0..100000 yuan (a price that is not a number fails).  Average, volume and
// the reserved byte are not tested.
bool DayBarPassesTidy(const store::BarRec& bar, std::int32_t deleteDate);

// The walk over the day files (security_walk.h): each file that holds a bar
// that fails is replaced by the bars that pass, in their order and bytes.
WalkReport TidyDayData(ToolEnv& env, std::int32_t deleteDate);

// Click of Command6: asks for the date (0 or text that is no number: the tidy
// alone; an empty answer or a negative number ends without a message), shows
// the stop button, runs TidyDayData and says "日线数据整理结束".
enum class MaintenanceOutcome { Done, Cancelled, Failed };
MaintenanceOutcome Command6_Click(ToolEnv& env);

inline constexpr const char* kDayTidyPrompt = "请输入要删除的日线数据的日期\r\n\r\n输0则进行日线数据维护整理";
inline constexpr const char* kDayTidyPromptTitle = "《澄川》日线数据整理  日期设定";
inline constexpr const char* kDayTidyRunning = "正在进行日线数据维护整理";
inline constexpr const char* kDayTidyDone = "日线数据整理结束";
inline constexpr const char* kDayTidyDoneTitle = "《澄川》日线数据整理";

// Ends a stoppable command's message: the walk's problems the user should
// know of (files that could not be replaced, an unreadable snapshot), one
// line each after a blank line; empty when there were none.
std::string WalkProblemsText(const WalkReport& rep);

}  // namespace velmo::datatool
