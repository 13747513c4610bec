#pragma once
// Minute K-line maintenance: shortening and cleaning the 5-minute files
// (\mnt\sh|sz|index\<code>.MNT) of every security in the quote snapshot.
// Stoppable (StopFlag, the stop button); the walk is that of security_walk.h.
//
// A 5-minute date is MMDD x 10000 + hhmm, without a year.  Every rewrite also
// drops the bars that fail MinBarPasses.  A file that is not rewritten keeps
// every bar, failing ones included.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "datatool/day_tidy.h"
#include "datatool/security_walk.h"
#include "datatool/tool_env.h"
#include "store/bar_rec.h"

namespace velmo::datatool {

// The Shanghai composite's 5-minute file: its bar count guides the prompts.
inline constexpr const char* kMinuteGuidePath = "\\mnt\\index\\000001.MNT";

// Open, high, low and close each above 0 and at most 100000 yuan (a price
// that is not a number fails).  Average, volume and reserved byte untested.
bool MinBarPasses(const store::BarRec& bar);

// Month, day and time of a 5-minute date.
struct MinuteDateParts {
  std::int32_t Month = 0, Day = 0, Time = 0;
  bool operator==(const MinuteDateParts&) const = default;
};
MinuteDateParts SplitMinuteDate(std::int32_t date);

// N >= 0.  A file of more than N bars, or every file when N is 0, is rewritten
// with those of its newest N bars (all bars for 0) that pass.
WalkReport KeepLastMinBars(ToolEnv& env, std::int64_t n);

// M > 0 (0 or less does nothing).  A file of more than M bars is rewritten
// with those of its bars but the newest M that pass.
WalkReport DropNewestMinBars(ToolEnv& env, std::int64_t m);

// Year segments of a 5-minute file: bars carry no year, and a new year shows
// as a month and day below the bar before.  The segment of bar i counts the
// year boundaries after it: the newest year's bars are in segment 0.
// For `mmdd` the segment of its newest bars, nothing when no bar has it.
std::optional<int> NewestDaySegment(std::span<const store::BarRec> bars, std::int32_t mmdd);

// The bars that pass MinBarPasses, without those dated `mmdd` in year segment
// `segment`.
std::vector<store::BarRec> MinBarsWithoutDay(std::span<const store::BarRec> bars, std::int32_t mmdd, int segment);

// V = MMDD, 101..1231 (any other value does nothing).  Deletes that day's bars
// of one year only, not of every year a file holds: the year of the guide
// file's newest bars of that day (NewestDaySegment; the newest year when the
// guide has none), counted from the end of each file, so a file without that
// day in that year loses none of an older year.  Every file with bars is
// rewritten with the rest of its bars that pass.
WalkReport DeleteMinBarsOfDay(ToolEnv& env, std::int32_t mmdd);

enum class MinuteCommandOutcome { Done, Cancelled, Failed };

// Click of DelMinData: the count prompt with the guide's bar count, the
// question for the chosen N, then KeepLastMinBars(N) for N >= 0 or
// DropNewestMinBars(-N) for N < 0.  N not below the guide's count, an empty
// answer, or anything but OK ends without a message.
MinuteCommandOutcome DelMinData_Click(ToolEnv& env);

// Click of Command3: the day prompt with the guide's newest bar, the question,
// then DeleteMinBarsOfDay(V).  V outside 101..1231, an empty answer or
// anything but OK ends without a message.
MinuteCommandOutcome Command3_Click(ToolEnv& env);

// Texts of the two commands (UTF-8, CR LF line ends).
std::string KeepCountPromptText(std::int64_t guideCount);
std::string KeepQuestionText(std::int64_t n, const MinuteDateParts& guideBar);
std::string DeleteDayPromptText(std::int64_t guideCount, const MinuteDateParts& newest);
std::string DeleteDayQuestionText(std::int32_t mmdd);
inline constexpr const char* kKeepCountPromptTitle = "《澄川》分钟Ｋ线数据整理  条数据设定";
inline constexpr const char* kDeleteDayPromptTitle = "《澄川》分钟Ｋ线数据整理  日期设定";
inline constexpr const char* kMinuteQuestionTitle = "《澄川》分钟Ｋ线整理";
inline constexpr const char* kMinuteRunning = "正在进行分钟Ｋ线数据维护整理";
inline constexpr const char* kMinuteDone = "分钟Ｋ线数据整理结束";
inline constexpr const char* kMinuteDoneTitle = "《澄川》数据整理";

}  // namespace velmo::datatool
