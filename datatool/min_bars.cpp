/*
 * Trims the five-minute bar files of the securities by count or by day, and drops bars with
 * unusable prices on the way. Each button reads the guide file for its prompt, asks for a number
 * and a confirmation, and only then starts a walk over the files. The walk gets a callback that
 * returns either the new bars of a file or nothing. Bars are taken to be stored oldest first and
 * their dates hold no year, so year changes are inferred from the order of the days.
 */
#include "datatool/min_bars.h"

#include <algorithm>
#include <cmath>

#include "datatool/tool_prompts.h"
#include "platform/picture.h"
#include "store/day_file.h"

namespace velmo::datatool {

namespace {

// Zero, negative and NaN prices fail; the upper limit itself passes.
bool PriceInRange(float p) { return !std::isnan(p) && p > 0.0f && p <= kMaxBarPrice; }

// Dropping the last four digits leaves month and day: 11281035 gives 1128.
std::int32_t DayOf(const store::BarRec& b) { return b.Date / 10000; }

// Segment of every bar (see NewestDaySegment), oldest first.
std::vector<int> YearSegments(std::span<const store::BarRec> bars) {
  std::vector<int> seg(bars.size(), 0);
  int s = 0;
  // Walks from the newest bar back. An older neighbour with a later month and day means a new year
  // began between them, so the count goes up: days 1230, 1231, 102 get segments 1, 1, 0.
  for (std::size_t i = bars.size(); i-- > 1;) {
    seg[i] = s;
    if (DayOf(bars[i - 1]) > DayOf(bars[i])) ++s;
  }
  // The loop stops before the oldest bar, which has no older neighbour to compare.
  if (!bars.empty()) seg[0] = s;
  return seg;
}

std::vector<store::BarRec> Passing(std::span<const store::BarRec> bars) {
  std::vector<store::BarRec> kept;
  kept.reserve(bars.size());
  for (const store::BarRec& b : bars)
    if (MinBarPasses(b)) kept.push_back(b);
  return kept;
}

// The guide file's whole bars; none when it is missing or unreadable.
std::vector<store::BarRec> GuideBars(const DataRoot& root) {
  auto data = store::ReadBarFile(root.Resolve(kMinuteGuidePath));
  return data ? std::move(data->Records) : std::vector<store::BarRec>{};
}

// Bar n (1-based) of the guide as month, day and time; 0, 0, 0 when there is none.
MinuteDateParts GuideBarParts(const std::vector<store::BarRec>& guide, std::int64_t n) {
  // Covers an empty guide too, so callers may pass a computed position without checking it.
  if (n < 1 || n > static_cast<std::int64_t>(guide.size())) return {};
  return SplitMinuteDate(guide[static_cast<std::size_t>(n - 1)].Date);
}

std::string F0(std::int64_t v, const char* picture = "#0") { return FormatPicture(static_cast<double>(v), picture); }

std::string MonthDayTime(const MinuteDateParts& p) {
  return F0(p.Month) + "月" + F0(p.Day) + "日" + F0(p.Time) + "分";
}

// Pairs with EndRun, which clears the label and the flag and hides again what is shown here.
void BeginRun(ToolEnv& env) {
  env.tool.StopFlag = 0;
  env.ShowDataCnel(true);
  env.labels.SetLabel1(kMinuteRunning);
}

MinuteCommandOutcome EndRun(ToolEnv& env, const WalkReport& rep) {
  env.labels.SetLabel2("");
  env.labels.SetLabel3("");
  env.labels.SetLabel1("");
  // The closing message comes up after failures as well, with the walk's problems added to its
  // text.
  env.dialogs.MsgBox(kMinuteDone + WalkProblemsText(rep), MsgBoxButtons::OK, kMinuteDoneTitle);
  env.tool.StopFlag = 0;
  env.ShowDataCnel(false);
  return rep.status.ok() && rep.FilesFailed == 0 ? MinuteCommandOutcome::Done : MinuteCommandOutcome::Failed;
}

}  // namespace

bool MinBarPasses(const store::BarRec& bar) {
  return PriceInRange(bar.High) && PriceInRange(bar.Low) && PriceInRange(bar.Close) && PriceInRange(bar.Open);
}

// 11281035 splits into 11, 28 and 1035.
MinuteDateParts SplitMinuteDate(std::int32_t date) { return {date / 1000000, (date / 10000) % 100, date % 10000}; }

WalkReport KeepLastMinBars(ToolEnv& env, std::int64_t n) {
  return WalkSecurityBarFiles(env, store::BarFileKind::FiveMinute,
                              [n](const std::vector<store::BarRec>& bars) -> std::optional<std::vector<store::BarRec>> {
                                const auto count = static_cast<std::int64_t>(bars.size());
                                // A file with no more than n bars is left out, unless n is 0,
                                // which keeps the full length and just filters.
                                if (n < 0 || (count <= n && n != 0)) return std::nullopt;
                                const std::int64_t from = n == 0 ? 0 : count - n;
                                // Filtering follows the cut, so fewer than n bars can remain. With
                                // 5 bars and n = 3, the cut starts at index 2 and bad bars among
                                // the last three are not replaced by older ones.
                                return Passing(std::span(bars).subspan(static_cast<std::size_t>(from)));
                              });
}

WalkReport DropNewestMinBars(ToolEnv& env, std::int64_t m) {
  if (m <= 0) return {};
  return WalkSecurityBarFiles(env, store::BarFileKind::FiveMinute,
                              [m](const std::vector<store::BarRec>& bars) -> std::optional<std::vector<store::BarRec>> {
                                const auto count = static_cast<std::int64_t>(bars.size());
                                // A file with m bars or fewer yields nothing rather than an empty
                                // list.
                                if (count <= m) return std::nullopt;
                                return Passing(std::span(bars).first(static_cast<std::size_t>(count - m)));
                              });
}

std::optional<int> NewestDaySegment(std::span<const store::BarRec> bars, std::int32_t mmdd) {
  const std::vector<int> seg = YearSegments(bars);
  // The search starts at the newest bar, so a day present in several years gives the latest one's
  // segment.
  for (std::size_t i = bars.size(); i-- > 0;)
    if (DayOf(bars[i]) == mmdd) return seg[i];
  return std::nullopt;
}

std::vector<store::BarRec> MinBarsWithoutDay(std::span<const store::BarRec> bars, std::int32_t mmdd, int segment) {
  const std::vector<int> seg = YearSegments(bars);
  std::vector<store::BarRec> kept;
  kept.reserve(bars.size());
  for (std::size_t i = 0; i < bars.size(); ++i)
    if (MinBarPasses(bars[i]) && !(DayOf(bars[i]) == mmdd && seg[i] == segment)) kept.push_back(bars[i]);
  return kept;
}

WalkReport DeleteMinBarsOfDay(ToolEnv& env, std::int32_t mmdd) {
  if (mmdd < 101 || mmdd > 1231) return {};
  // The guide alone picks the year, and that segment number is then applied to every file, counted
  // back from the file's own newest bar. A day missing from the guide means segment 0.
  const int segment = NewestDaySegment(GuideBars(env.root), mmdd).value_or(0);
  return WalkSecurityBarFiles(
      env, store::BarFileKind::FiveMinute,
      [mmdd, segment](const std::vector<store::BarRec>& bars) -> std::optional<std::vector<store::BarRec>> {
        if (bars.empty()) return std::nullopt;
        return MinBarsWithoutDay(bars, mmdd, segment);
      });
}

std::string KeepCountPromptText(std::int64_t guideCount) {
  return "您目前上证指数的５分钟Ｋ线共有 " + F0(guideCount, "#####0") +
         " 条\r\n\r\n请输入您要保留的K线条数\r\n\r\n建议保留5000-6000条数据即可\r\n\r\n输0则进行分钟Ｋ线的维护整理"
         "\r\n\r\n输负数(如-48)则删除最新的分钟Ｋ线条数";
}

std::string KeepQuestionText(std::int64_t n, const MinuteDateParts& p) {
  if (n < 0)
    return "您要将" + MonthDayTime(p) + "后的数据删除?\r\n\r\n选择 确定 则正式开始删除，\r\n\r\n选择 取消 可进行重新设定。 \r\n\r\n";
  if (n > 0)
    return "您要删除的数据起始点为" + MonthDayTime(p) +
           "\r\n\r\n在此之前的数据将会被删除，\r\n\r\n选择 确定 则正式开始删除，\r\n\r\n选择 取消 可进行重新设定。 \r\n\r\n";
  return "你要进行分钟K线整理，\r\n\r\n选择 确定 则正式开始，\r\n\r\n选择 取消 则返回。 \r\n\r\n";
}

std::string DeleteDayPromptText(std::int64_t guideCount, const MinuteDateParts& newest) {
  return "您目前上证指数的５分钟Ｋ线共有 " + F0(guideCount, "#####0") + " 条\r\n\r\n最后一条的日期为" +
         MonthDayTime(newest) + "\r\n\r\n请输入要删除的日期（月与日）\r\n\r\n如1128表示删除11月28日的分钟K线\r\n\r\n";
}

std::string DeleteDayQuestionText(std::int32_t mmdd) {
  // The two-digit picture pads both parts, so 105 reads as 01 and 05.
  return "您要删除" + F0(mmdd / 100, "00") + "月" + F0(mmdd % 100, "00") +
         "日的分钟K线\r\n\r\n选择 确定 则正式开始删除，\r\n\r\n选择 取消 可进行重新设定。 \r\n\r\n";
}

MinuteCommandOutcome DelMinData_Click(ToolEnv& env) {
  const std::vector<store::BarRec> guide = GuideBars(env.root);
  const auto c = static_cast<std::int64_t>(guide.size());
  const std::optional<std::int64_t> n = AskWholeNumber(env.dialogs, KeepCountPromptText(c), kKeepCountPromptTitle);
  // Keeping as many bars as the guide has, or more, counts as cancelling; negative answers always
  // go on.
  if (!n || *n >= c) return MinuteCommandOutcome::Cancelled;
  // Shows the bar at the cut. With 100 guide bars, -48 shows bar 52, the newest one left, and 30
  // shows bar 71, the oldest one kept. For 0 the position lies past the end, and the question
  // shows no date.
  const MinuteDateParts shown = *n < 0 ? GuideBarParts(guide, c + *n) : GuideBarParts(guide, c + 1 - *n);
  if (env.dialogs.MsgBox(KeepQuestionText(*n, shown), MsgBoxButtons::OKCancel, kMinuteQuestionTitle) !=
      MsgBoxAnswer::OK)
    return MinuteCommandOutcome::Cancelled;
  BeginRun(env);
  // The sign only selects the operation, so the count is passed on as a positive number.
  const WalkReport rep = *n < 0 ? DropNewestMinBars(env, -*n) : KeepLastMinBars(env, *n);
  return EndRun(env, rep);
}

MinuteCommandOutcome Command3_Click(ToolEnv& env) {
  const std::vector<store::BarRec> guide = GuideBars(env.root);
  const auto c = static_cast<std::int64_t>(guide.size());
  const std::optional<std::int64_t> v =
      AskWholeNumber(env.dialogs, DeleteDayPromptText(c, GuideBarParts(guide, c)), kDeleteDayPromptTitle);
  // Checked before the narrowing below, so the value fits, and before the question, so a bad
  // answer ends here.
  if (!v || *v > 1231 || *v < 101) return MinuteCommandOutcome::Cancelled;
  const auto mmdd = static_cast<std::int32_t>(*v);
  if (env.dialogs.MsgBox(DeleteDayQuestionText(mmdd), MsgBoxButtons::OKCancel, kMinuteQuestionTitle) !=
      MsgBoxAnswer::OK)
    return MinuteCommandOutcome::Cancelled;
  BeginRun(env);
  return EndRun(env, DeleteMinBarsOfDay(env, mmdd));
}

}  // namespace velmo::datatool
