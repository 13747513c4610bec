#pragma once
// Range statistics (区域统计分析): every security of the classes 17, 18, 33
// and 34 summed over a span of days from its day file (the span's open, high,
// low, close, volume and amount, and the close before the span) into
// RangeStatFile (reports/range_stat_file.h); then the records of one class
// ranked six ways into the combined report window.
//
// The build reads each day file from its end, newest bar first, and stops at
// the first bar older than the span, so a span near the present reads a few
// bars per security however long the history is.  It lets the event loop run
// once per security with the JobRunning guard held: 区域分析 and the four
// shows are turned away while a build runs.  Day files are only read.
//
// The file is written whole at the end (a temporary renamed over the old
// one), so a failed or interrupted build never leaves a part of a file
// standing as if complete: the old file stays.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_root.h"
#include "platform/dialogs.h"
#include "reports/combined_window.h"
#include "reports/range_stat_file.h"
#include "store/bar_rec.h"
#include "store/market.h"

namespace velmo::reports {

// The progress box Frminit as the build uses it.  Texts are UTF-8.
class RangeStatProgress {
 public:
  virtual ~RangeStatProgress() = default;
  // Centred and on top: Label2 hidden, Label1 showing `caption`; then the
  // box shown and its bar shown at 1.
  virtual void Open(std::string_view caption) = 0;
  virtual void SetValue(int percent) = 0;
  // The bar hidden and the box closed.
  virtual void Close() = 0;
};

class NullRangeStatProgress final : public RangeStatProgress {
 public:
  void Open(std::string_view) override {}
  void SetValue(int) override {}
  void Close() override {}
};

inline constexpr const char* kRangeStatProgressText = " 正在调入区域统计数据，请稍候";
inline constexpr const char* kRangeStatDateTitle = "区域统计日期设定";
inline constexpr const char* kRangeStatStartPrompt = "请输入区域统计分析的开始日期";
inline constexpr const char* kRangeStatEndPrompt = "请输入区域统计分析的结束日期";
inline constexpr const char* kRangeStatBadDates = "区域统计分析所设定的日期不正确";

struct RangeStatEnv {
  const store::Market& m;
  const DataRoot& root;
  Dialogs& dialogs;
  RangeStatProgress& progress;
};

// FrmHq.MhqCounSH_Click (区域分析): asks for the start and the end date, the
// dates of the file's head as defaults ("00000000"), and builds.  Cancel, an
// empty answer or a date of 0 or less ends the command; an answer that is no
// number keeps the stored date; dates in the wrong order or not of the
// calendar get kRangeStatBadDates and nothing is built.  Turned away while a
// build runs.
void MhqCounSH_Click(RangeStatEnv& env);

// The figures of one security over [start, end] from its bars, newest first
// (`newestFirst` ends at the first bar older than start, or at bar 1), and
// the live seed when `live` is given.  The seed goes in only when none of the
// bars walked is dated `dataDate`: a bar close of day wrote already holds
// that day.  Code and MarketCode are the caller's.
RangeStatRec SumRange(std::span<const store::BarRec> newestFirst, std::int32_t start, std::int32_t end,
                      const store::QuoteRec* live, std::int32_t dataDate);

struct RangeStatBuild {
  bool Built = false;   // the file was written
  int Records = 0;
  int Skipped = 0;      // securities whose day file could not be read
};

// BuildRangeStat(start, end): the file anew for the span.  Rows 1..QuoteCount
// in table order; the bar moves for every row; a security of another class
// is passed over; one without a day file or with no whole bar in it gets no
// record; one whose day file cannot be read (its folder missing, a read
// failing) is skipped and counted, and the user is told how many were.  The
// progress box is closed whatever happens.  When the file cannot be written
// the user is told and the old file stays.  Turned away while a build runs.
RangeStatBuild BuildRangeStat(RangeStatEnv& env, std::int32_t start, std::int32_t end);

// The text after a build that skipped securities.
std::string RangeStatSkippedText(int skipped);
inline constexpr const char* kRangeStatWriteFailed = "区域统计数据文件写入失败，原有数据保持不变";

struct RangeStatShowEnv {
  const store::Market& m;
  const DataRoot& root;
  ZhbdState& z;
  ZhbdWindow& window;
};

// The class texts of the window caption, each with its trailing blank;
// empty for another class.
std::string_view RangeStatClassText(int marketCode);

// ShowRangeStat(marketCode): the file's records of that class whose security
// is still in the quote table, in file order, ranked into the six lists with
// their captions, ZhbdCount and the window caption, and the window shown.
// Nothing is shown and nothing changes when there is no such record (a
// missing or empty file included), or while a build runs.  The ranking is
// done in work lists of its own: the quote table's list is not touched.
// Returns the number of records shown.
int ShowRangeStat(RangeStatShowEnv& env, int marketCode);

// FrmHq.MhqCounSHA_Click .. MhqCounSZB_Click: ShowRangeStat(marketCode); when
// it had nothing to show (no build yet, or none with a record of the class)
// the user is told to run 区域分析 first (RangeStatNoDataText), rather than
// left with a menu item that seems to do nothing.  Silent while a build runs.
void MhqCounShow_Click(RangeStatShowEnv& env, Dialogs& dialogs, int marketCode);
std::string RangeStatNoDataText(int marketCode);

// The six-character pieces of the items: `x` in `picture`, left-aligned in
// six characters, blanks added on the right, characters after the sixth cut.
std::string RangeStatPiece(float x, const char* picture);

}  // namespace velmo::reports
