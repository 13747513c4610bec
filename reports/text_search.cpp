/*
 * Searches GBK text files for a piece of text and builds up the result as hits are found.
 * BeginSearch resets a SearchRun, then TxtSearch or newsSearch walks the files; each one passes
 * through SearchFileAt, which fills the shared Buffer, to SearchBytes, which decodes it, takes the
 * hit lines and extends Result. The run holds the needle, the stop flag, the count and the reused
 * buffers, so it serves one walk at a time. The other functions choose the files of a walk and
 * check or step its dates.
 */
#include "reports/text_search.h"

#include <algorithm>
#include <cerrno>
#include <cmath>

#include <iconv.h>

#include "platform/file_caps.h"
#include "platform/events.h"
#include "platform/gbk.h"
#include "platform/picture.h"
#include "platform/rounding.h"
#include "store/quote_rec.h"

namespace velmo::reports {

namespace {

constexpr std::string_view kLineBreak = "\r\n";

void LowerLatin(std::string& s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must be 1 to 12, since it indexes the table; ParseStartDate tests the month first and
// relies on short-circuiting.
int DaysInMonth(int y, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(y) ? 29 : kDays[month - 1];
}

}  // namespace

GbkTextDecoder::GbkTextDecoder() : cd_(iconv_open("UTF-8", "GBK")) {}

GbkTextDecoder::~GbkTextDecoder() {
  if (cd_ != reinterpret_cast<void*>(-1)) iconv_close(static_cast<iconv_t>(cd_));
}

std::string_view GbkTextDecoder::Decode(std::string_view gbk) {
  if (cd_ == reinterpret_cast<void*>(-1)) {
    out_ = GbkToUtf8Lossy(gbk);
    return out_;
  }
  const auto cd = static_cast<iconv_t>(cd_);
  // The converter is kept between texts, so this puts it back in its initial state before new
  // input.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  // A GBK character of two bytes becomes at most three of UTF-8, a bad byte
  // one '?': one and a half times the input always holds the text.
  const std::size_t need = gbk.size() + gbk.size() / 2 + 16;
  // The buffer only grows; bytes of a longer earlier text may remain past dst, and the returned
  // view ends before them.
  if (out_.size() < need) out_.resize(need);
  char* src = const_cast<char*>(gbk.data());
  std::size_t srcLeft = gbk.size();
  char* dst = out_.data();
  std::size_t dstLeft = out_.size();
  while (srcLeft > 0) {
    // On failure iconv has already moved src and dst past everything it converted, so the '?'
    // lands exactly where the bad byte stood and the loop resumes one byte later.
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG || dstLeft == 0) break;  // cannot happen with the room above
    *dst++ = '?';
    --dstLeft;
    ++src;
    --srcLeft;
  }
  return std::string_view(out_.data(), static_cast<std::size_t>(dst - out_.data()));
}

std::vector<std::string_view> FindHitLines(std::string_view text, std::string_view needle, int most) {
  std::vector<std::string_view> lines;
  if (needle.empty() || most <= 0) return lines;
  std::string folded(text);
  LowerLatin(folded);
  std::string key(needle);
  LowerLatin(key);
  // Folding swaps single bytes and keeps the length, so offsets found in the folded copy also cut
  // the original text. The returned views point into the caller's text, not into this copy.
  const std::string_view hay(folded);
  std::size_t from = 0;
  while (static_cast<int>(lines.size()) < most) {
    const std::size_t at = hay.find(key, from);
    if (at == std::string_view::npos) break;
    const std::size_t before = hay.rfind('\n', at);
    const std::size_t begin = before == std::string_view::npos ? 0 : before + 1;
    const std::size_t after = hay.find('\n', at + key.size());
    const std::size_t end = after == std::string_view::npos ? hay.size() : after + 1;
    lines.push_back(text.substr(begin, end - begin));
    if (after == std::string_view::npos) break;
    // Going on after the line feed is what makes a line with several hits count once.
    from = after + 1;
  }
  return lines;
}

std::optional<std::int32_t> ParseStartDate(std::string_view text) {
  const double v = ParseLeadingNumber(text);
  // The range is tested on the double, so huge or non-finite values never reach the conversion to
  // a 32-bit integer.
  if (!std::isfinite(v) || v <= 19999999.0 || v > 99991231.0) return std::nullopt;
  const std::int32_t d = RoundHalfEven(v);
  // Rounding can fall back onto the limit: 19999999.3 passes the test above but becomes 19999999.
  if (d <= 19999999) return std::nullopt;
  const int year = d / 10000, month = d / 100 % 100, day = d % 100;
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
  return d;
}

std::int32_t NextNewsDate(std::int32_t date) {
  int year = date / 10000, month = date / 100 % 100, day = date % 100 + 1;
  // The carry runs from day to month to year: 20241231 gives day 32, then month 13, then 20250101.
  if (day > 31) {
    day = 1;
    ++month;
  }
  if (month > 12) {
    month = 1;
    ++year;
  }
  return year * 10000 + month * 100 + day;
}

std::string DefaultStartDate(std::int32_t dataDate) { return std::to_string(dataDate / 10000) + "0101"; }

std::vector<SearchFile> F10SearchFiles(const store::Market& m) {
  namespace MC = store::MarketCode;
  std::vector<SearchFile> files;
  // The smallest of the three counts keeps the loop within the sorted rows and within the rows the
  // table holds.
  const int last = std::min({m.SortedCount, m.QuoteCount, m.QuoteTable.HighestRow()});
  for (int row = 1; row <= last; ++row) {
    const store::QuoteRec& r = m.QuoteTable[row];
    const std::uint8_t mc = r.MarketCode;
    std::string_view folder;
    if (mc == MC::kShA || mc == MC::kShB) folder = "\\news\\sh\\";
    else if (mc == MC::kSzA || mc == MC::kSzB) folder = "\\news\\sz\\";
    else continue;
    std::string name = store::CodeText(r.Code) + ".txt";
    std::string path = std::string(folder) + name;
    files.push_back({std::move(name), std::move(path)});
  }
  return files;
}

std::vector<SearchFile> NewsSearchFiles(std::int32_t date) {
  const std::string d = FormatPicture(date, "00000000");
  std::vector<SearchFile> files;
  for (std::string_view ext : {"", ".sha", ".szn"}) {
    std::string name = d + std::string(ext);
    files.push_back({name, "\\news\\" + name});
  }
  return files;
}

std::string HitCountText(std::int32_t hits) { return "共有" + FormatPicture(hits, "0") + "条内容"; }

void BeginSearch(SearchRun& run, std::string_view text) {
  run.Needle = std::string(Trim(text));
  run.Result.clear();
  run.StopFlag = 1;
  run.Hits = 0;
}

void SearchBytes(SearchRun& run, std::string_view name, std::string_view bytes) {
  if (bytes.empty()) return;
  // The turn comes before the flag is tested, so a stop made during it keeps this file from being
  // searched.
  if (run.Yield)
    run.Yield();
  else if (run.Pace.Due())
    DoEvents();
  if (run.StopFlag != 1) return;
  const std::string_view text = run.Decoder.Decode(bytes);
  const std::vector<std::string_view> lines = FindHitLines(text, run.Needle);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Marks where this hit's text starts; for the first hit that includes the name header, so
    // Append receives both in one piece.
    const std::size_t from = run.Result.size();
    if (i == 0) {
      run.Result += kLineBreak;
      run.Result += name;
      run.Result += kLineBreak;
    }
    run.Result += lines[i];
    run.Result += kLineBreak;
    ++run.Hits;
    run.Append(std::string_view(run.Result).substr(from));
  }
}

void SearchFileAt(SearchRun& run, const DataRoot& root, const SearchFile& file) {
  if (!ReadWholeFileInto(root.Resolve(file.SystemPath), run.Buffer, caps::kNewsText)) return;
  SearchBytes(run, file.Name,
              std::string_view(reinterpret_cast<const char*>(run.Buffer.data()), run.Buffer.size()));
}

void TxtSearch(SearchRun& run, const DataRoot& root, const std::vector<SearchFile>& files) {
  for (const SearchFile& f : files) {
    run.ShowName(f.Name);
    SearchFileAt(run, root, f);
    if (run.StopFlag != 1) return;
  }
}

void newsSearch(SearchRun& run, const DataRoot& root, std::int32_t startDate, std::int32_t dataDate) {
  // The data date itself is left out, and a start date equal to it visits nothing.
  for (std::int32_t d = startDate; d < dataDate; d = NextNewsDate(d)) {
    for (const SearchFile& f : NewsSearchFiles(d)) {
      run.ShowName(f.Name);
      SearchFileAt(run, root, f);
      if (run.StopFlag != 1) return;
    }
  }
}

}  // namespace velmo::reports
