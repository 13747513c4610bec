#pragma once
// The text search 信息搜索 (FrmSrh): a piece of text in the F10 texts of the
// Shanghai and Shenzhen A and B shares, or in the news files of a range of
// dates.  For every file with hits the result gets an empty line, the file's
// name, and up to six whole lines holding the text, each followed by an
// empty line; the count of lines found ends it ("共有" n "条内容").
//
// Latin letters compare without regard to case; every other character
// (full-width forms included) only as it stands.  The search runs on decoded
// text, so a Latin byte inside a double-byte character never matches.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_root.h"
#include "platform/events.h"
#include "platform/record_file.h"
#include "store/market.h"

namespace velmo::reports {

inline constexpr int kHitLinesPerFile = 6;

// The lines of `text` holding `needle`, at most `most`, in file order: each
// from the character after the line feed before the hit (or the start)
// through the line feed after it (or the end), its own line break included.
// A line counts once, however often it holds the needle.  An empty needle
// finds nothing.
std::vector<std::string_view> FindHitLines(std::string_view text, std::string_view needle,
                                           int most = kHitLinesPerFile);

// The start date of a news search from rqTxt: the leading number, to the
// nearest whole number; nothing unless it is above 19999999 and a date of
// the calendar (month 1..12, a day the month has).
std::optional<std::int32_t> ParseStartDate(std::string_view text);
// The news walk's next date: every month counts 31 days, day 32 is the 1st
// of the next month, month 13 January of the next year.
std::int32_t NextNewsDate(std::int32_t date);
// Option2's start date: January 1st of DataDate's year.
std::string DefaultStartDate(std::int32_t dataDate);

// The files of the F10 pass: the QuoteTable rows 1..SortedCount whose
// MarketCode is 17, 18 (\news\sh\) or 33, 34 (\news\sz\), in table order.
struct SearchFile {
  std::string Name;        // as the result and pTxt show it
  std::string SystemPath;  // under DataRoot
};
std::vector<SearchFile> F10SearchFiles(const store::Market& m);
// The three files of one date: the general news, ".sha", ".szn".
std::vector<SearchFile> NewsSearchFiles(std::int32_t date);

inline constexpr std::string_view kBadStartDate = "开始日期不正确";
std::string HitCountText(std::int32_t hits);

// GBK text to UTF-8 as GbkToUtf8Lossy gives it (a bad sequence becomes one
// '?' and one byte is skipped), with one converter and one output buffer kept
// from text to text: a walk over thousands of files neither opens a
// converter nor allocates and clears a buffer per file.
class GbkTextDecoder {
 public:
  GbkTextDecoder();
  ~GbkTextDecoder();
  GbkTextDecoder(const GbkTextDecoder&) = delete;
  GbkTextDecoder& operator=(const GbkTextDecoder&) = delete;
  // The text decoded; valid until the next call.
  std::string_view Decode(std::string_view gbk);

 private:
  void* cd_;  // iconv_t
  std::string out_;
};

// One search.  The window keeps one while it is open; its callbacks reach
// the window (they do nothing by default).
struct SearchRun {
  std::string Needle;      // trimmed
  int StopFlag = 1;        // 1 while the search may go on, -1 once stopped
  std::int32_t Hits = 0;   // lines found
  std::string Result;      // the result text, CR LF line breaks
  bool Running = false;

  std::function<void(std::string_view name)> ShowName = [](std::string_view) {};
  // Called with what each hit adds to Result (appended, never the whole text).
  std::function<void(std::string_view added)> Append = [](std::string_view) {};
  // The turn before each file with content; a stop or a close clicked
  // meanwhile is seen after it.  Unless replaced, the event loop runs at the
  // pace of long jobs (EventPace: at the first file, then at most every 50
  // ms), so the window repaints and takes clicks without a repaint per file.
  std::function<void()> Yield;
  EventPace Pace;

  FileBytes Buffer;      // the file's bytes, reused from file to file
  GbkTextDecoder Decoder;
};

// Starts a run: Result emptied, StopFlag 1, Hits 0.
void BeginSearch(SearchRun& run, std::string_view text);
// Search(text, name) on one file's bytes (GBK): nothing for an empty file.
void SearchBytes(SearchRun& run, std::string_view name, std::string_view bytes);
// Search on a file of the data folder (missing or empty: nothing).
void SearchFileAt(SearchRun& run, const DataRoot& root, const SearchFile& file);
// TxtSearch and newsSearch: the walks, each ending when the stop flag is no
// longer 1 after a file.  They do not write the count (see HitCountText).
void TxtSearch(SearchRun& run, const DataRoot& root, const std::vector<SearchFile>& files);
void newsSearch(SearchRun& run, const DataRoot& root, std::int32_t startDate, std::int32_t dataDate);

}  // namespace velmo::reports
