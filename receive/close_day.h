#pragma once
// The close of day (收盘处理): today's bar of every security merged into its
// day file (CloseDayK), when confirmed the panel records (ClosePak) and the
// 5-minute bars (CloseMinK), and, after the close of trading, the day marked
// closed.
//
// Record counts: a file's records are its whole 29-byte (40-byte) records.  A
// part record at the end is not a bar: a merge that appends writes over it, so
// it never ends up between two bars.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"
#include "receive/day_job.h"
#include "store/bar_rec.h"
#include "store/pak_rec.h"

namespace velmo::receive {

inline constexpr std::string_view kCloseQuestion = "确认进行收盘处理吗？";
inline constexpr std::string_view kPakQuestion = "确认进行盘口保存吗？";
inline constexpr std::string_view kMinuteQuestion = "确认进行分时保存吗？";
inline constexpr std::string_view kCloseStepDay = "正在进行日K线处理";
inline constexpr std::string_view kCloseStepPak = "正在进行盘口数据处理";
inline constexpr std::string_view kCloseStepMinute = "正在进行分钟K线处理";

// The close of day's last step runs when the PC clock (hhmm) is above this:
// the quote window passes 1501, the chart window 1502.
inline constexpr std::int32_t kQuoteWindowCloseAfter = 1501;
inline constexpr std::int32_t kChartWindowCloseAfter = 1502;

// One file a close of day could not write.
struct CloseFailure {
  std::string File;    // as the system names it, "\day\sh\600001.day"
  std::string Reason;  // the writer's message
};

struct CloseStepReport {
  int Written = 0;  // securities whose file got their record(s)
  int Skipped = 0;  // securities the step leaves out by rule
  int Failed = 0;   // securities whose file could not be opened, read or written
  std::vector<CloseFailure> Failures;  // one per Failed, in table order
  void Fail(std::string file, const Status& why);
};

// Today's bar of a quote row, dated `dataDate`: open, high, low and close the
// row's thousandths in yuan, the previous close for a price below 1 and for a
// low above the high (compared in thousandths); an index's volume its amount
// / 100 rounded half to even and its average the close; a share's volume its
// day volume and its average amount / volume (the close without volume).
store::BarRec CloseDayBar(const store::QuoteRec& q, std::int32_t dataDate);

// Merges `bar` into the day file at `path` by date: appended after an older
// last bar, written over a bar of the same date, or inserted in date order
// (the insertion rewrites the file atomically, one record longer).  The file
// and its folder are created when missing.
Status MergeDayBar(const fs::path& path, const store::BarRec& bar);

// CloseDayK: for rows 1..QuoteCount that traded today (Last and Volume not 0),
// or every row while SaveSuspended is on, merges CloseDayBar into the day
// file.  Progress on cLabItem and cLabCode, one event-loop pass per security.
CloseStepReport CloseDayK(DayEnv& env);

// Strength places of rows 1..QuoteCount (index 0 unused, 0 for rows that get
// none): sorted by Strength, strongest first, with the store's shared sort;
// a row with Strength >= 0 gets 1 + the rows of its MarketCode with Strength
// >= 0 before it in that order, a row with Strength < 0 gets 1 + those of its
// MarketCode with Strength < 0 after it.  One pass over the sorted list.
std::vector<std::int32_t> StrengthPlaces(const store::Market& m);

// The panel record of a row for `dataDate` with its strength place.
store::PakRec ClosePakRecord(const store::QuoteRec& q, std::int32_t dataDate, std::int32_t place);

// ClosePak: one panel record per A or B share (MarketCode 17, 18, 33, 34) of
// rows 1..QuoteCount into \pak\<code>.pak: appended after an older last
// record, written over one of the same date, nothing when the last record is
// newer.  Progress on cLabItem and cLabCode.
CloseStepReport ClosePak(DayEnv& env);

// The 5-minute bars of one security's minute series e(0)..e(M), M =
// line.size() - 1 (at most 240), in time order.  The first bar takes
// e(0)..e(5), each further one the five entries up to its end; a bar is dated
// by its place, the end of its five minutes on the grid (09:35 .. 11:30,
// 13:05 .. 15:00), never by the minute index an entry carries (a repeated
// entry keeps the one it was copied from), and a last bar the series ends
// inside ends there too (M = 233 at 14:55).  A bar's volume counts from the
// cumulative volume at the previous bar's last entry, the first bar's from
// nothing, each taken to whole shares (half to even) before the difference,
// so every minute's trades fall into exactly one bar and the bars add up to
// e(M)'s cumulative volume: to `lastVolume` where given (the row's exact day
// volume, which a float entry may hold only approximately).
std::vector<store::BarRec> FiveMinuteBars(std::span<const store::MinuteRec> line, std::int32_t dataDate,
                                          std::optional<std::int64_t> lastVolume = std::nullopt);

// CloseMinK: for rows 1..QuoteCount that traded today, the day's 5-minute
// bars from the row's raw minute series (RawMinuteSeries) up to the last
// minute the minute store recorded for it (a row without one: the store's
// last recorded minute; a store without any: the minute of LastMinuteTime),
// the live figures in that minute, merged into its .MNT file: a bar after the
// last one (or in a later year, the month wrapping) is appended, a bar of a
// stored time is written over it, any other bar is not written.  The bars
// depend only on the store and the rows, not on where the market clock stands
// (LastMinuteTime follows it to 15:00 after the session, a close or a start
// after it), so every close of a day writes the same bars.  Each file is read
// and written once in the common case.  CurMinute is set to the minute of
// LastMinuteTime; CurSlot and CurIdx are given back their values; MinuteLine
// keeps the last series built.
CloseStepReport CloseMinK(DayEnv& env);

struct CloseDayOutcome {
  bool Ran = false;          // the close of day was confirmed and run
  bool PakSaved = false;     // the panel question was answered Yes
  bool MinutesSaved = false; // the minute question was answered Yes
  bool DayClosed = false;    // the clock was past the close: the day is marked closed
  // What it could not write (the trade file, day, panel and 5-minute files,
  // the settings head with the closed mark), in the order met.
  std::vector<CloseFailure> Failures;
  bool Complete() const { return Failures.empty(); }
};

// A close that could not write everything is told in a box (OK only, titled
// "Velmo") and on the status strip; the day is not marked closed, so that the
// close can be run again once there is room: each merge writes a bar over
// one of its own date, so a second run adds what the first could not write
// and never a second bar of a date.
inline constexpr std::string_view kCloseFailedHead = "收盘处理未完成，下列数据文件未能写入：";
inline constexpr std::string_view kCloseRedoAdvice =
    "腾出磁盘空间（或排除上述原因）后请再做一次收盘处理：未写入的数据会补写，已写入的不会重复写入。";
inline constexpr std::string_view kCloseUnfinishedText = "收盘处理未完成：";
// At most this many files are named one by one; the rest are counted.
inline constexpr std::size_t kCloseFailuresNamed = 8;

// The box's text: kCloseFailedHead, one line per named file ("file：reason",
// the reason as UserFileErrorText shows it, paths from `dataRoot`; the
// reason alone when it names the file), the count of the others, whether the
// day stayed unclosed (`leftUnclosed`) and today's open withheld
// (`openWithheld`), then kCloseRedoAdvice.
std::string CloseFailureText(std::int32_t dataDate, const std::vector<CloseFailure>& failures,
                             const fs::path& dataRoot, bool leftUnclosed, bool openWithheld);

// The menus' 收盘处理: asks kCloseQuestion with the date; on Yes, with the
// timer stopped and the box on tab 2: the big trades held in memory written
// (snapshotHooks.FlushBigTrades), CloseDayK, then on Yes to each question
// ClosePak and CloseMinK; then when the PC clock is above `closeAfterHhmm`,
// or the data date is an earlier day than the PC date, the day marked closed
// (MarkDayClosed, receive/day_state.h: the market clock at 15:00, DayClosed
// 1, DayOpened 0, the settings head written) when every file was written;
// the box unloaded, the timer restarted when it ran; what could not be
// written told (CloseFailureText); the quote table redrawn.  Nothing while
// another day job runs.
CloseDayOutcome CloseOfDayCommand(DayEnv& env, std::int32_t closeAfterHhmm);

// The close of an earlier day left unclosed, asked for by a day question (no
// question of its own): with the box on tab 2, the trades held, CloseDayK,
// ClosePak and CloseMinK, then the day marked closed (MarkDayClosed) when
// every file was written.  Otherwise the day stays as it was, unclosed, and
// the box tells what was not written and that today's open is withheld: an
// open now would clear the rows whose figures are not on file.  `stopTimer`
// as for DayJobScope.  Nothing while another day job runs.
CloseDayOutcome CloseOldDay(DayEnv& env, bool stopTimer);

}  // namespace velmo::receive
