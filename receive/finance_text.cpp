/*
 * Reads share counts, earnings and net assets out of company texts and stores them in the finance
 * and quote tables. Both updates take the same path: the head of a text is split and decoded line
 * by line, label tables pick the figures from the lines, and the write functions scale, round and
 * range-check them before a field changes. A figure of 0 counts as nothing found, so the old value
 * survives. One update serves a single announced file and does not save; the other walks the quote
 * rows and saves the finance table at the end.
 */
#include "receive/finance_text.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/gbk.h"
#include "platform/picture.h"
#include "platform/record_file.h"
#include "platform/rounding.h"
#include "receive/day_job.h"
#include "receive/rcv_dispatch.h"
#include "store/finance_table.h"
#include "store/quote_code_index.h"

namespace velmo::receive {

namespace MC = store::MarketCode;

namespace {

enum class Only { Any, BShare, Fund };

struct LabelRow {
  std::string_view Label;
  int First, Last;  // lines searched
  Only Class;
};

constexpr int kLastLine = kF10LinesRead - 1;

// Rows of a label table are tried in order, each over its whole line range, so row order outranks
// line order. These labels include the unit: "总股本: 5000" is found by the per-file table but not by
// this one.
constexpr std::array<LabelRow, 2> kTotalFull = {{
    {"总股本(万股)", 0, kLastLine, Only::Any},
    {"总 股 本(万股)", 0, kLastLine, Only::Any},
}};
constexpr std::array<LabelRow, 1> kTotalPerFile = {{
    {"总股本", 0, kLastLine, Only::Any},
}};
constexpr std::array<LabelRow, 7> kFloatFull = {{
    {"目前流通(万股)", 1, kLastLine, Only::Any},
    {"流通Ａ股", 0, kLastLine, Only::Any},
    {"流通A股", 0, kLastLine, Only::Any},
    {"Ｂ股", 4, 20, Only::BShare},
    {"B股", 4, 20, Only::BShare},
    {"流通(万股)", 3, kLastLine, Only::Any},
    {"总份额(万)", 3, kLastLine, Only::Fund},
}};
// "股(万股)" also matches inside longer labels such as "流通A股(万股)", so it has to stay behind the
// A-share and B-share rows, which would otherwise lose to it.
constexpr std::array<LabelRow, 8> kFloatPerFile = {{
    {"目前流通(万股)", 1, kLastLine, Only::Any},
    {"流通Ａ股", 0, kLastLine, Only::Any},
    {"流通A股", 0, kLastLine, Only::Any},
    {"Ｂ股", 4, 20, Only::BShare},
    {"B股", 4, 20, Only::BShare},
    {"股(万股)", 3, kLastLine, Only::Any},
    {"流通(万股)", 3, kLastLine, Only::Any},
    {"总份额(万)", 3, kLastLine, Only::Fund},
}};
constexpr std::array<LabelRow, 1> kEps = {{
    {"每股收益", 0, kLastLine, Only::Any},
}};
// The short label is the start of the full one and also matches "每股净资产". In second place it is
// used only when no line holds "每股净值".
constexpr std::array<LabelRow, 2> kNav = {{
    {"每股净值", 0, kLastLine, Only::Any},
    {"每股净", 0, kLastLine, Only::Any},
}};

bool isNumberChar(char c) { return (c >= '0' && c <= '9') || c == '.' || c == '-'; }

// ASCII letters folded to lower case; the bytes of other UTF-8 characters
// (all 0x80 and above) are left alone, so full-width letters compare as they
// are (the label lists hold both forms).
std::string foldCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

float figureOf(std::span<const std::string> lines, std::span<const LabelRow> rows, std::int32_t code) {
  for (const LabelRow& r : rows) {
    if (r.Class == Only::BShare && !IsBShareCode(code)) continue;
    if (r.Class == Only::Fund && !IsFundCode(code)) continue;
    if (auto v = FindLabelFigure(lines, r.Label, r.First, r.Last)) return *v;
  }
  return 0.0f;
}

// A figure rounded to a whole number that fits [lo, hi]; nothing otherwise
// (also for an infinite figure).
std::optional<std::int32_t> roundedWithin(float v, double lo, double hi) {
  // Rounding comes before the range test, so 32767.4 still fits 16 bits. The negated test also
  // turns away a NaN, and the cast runs only on values the integer type can hold.
  const double r = RoundHalfEvenDouble(static_cast<double>(v));
  if (!(r >= lo && r <= hi)) return std::nullopt;
  return static_cast<std::int32_t>(r);
}
constexpr double kI32Min = -2147483648.0, kI32Max = 2147483647.0;
constexpr double kI16Min = -32768.0, kI16Max = 32767.0;

// Lines of a text as ReadTextLines splits them, fed byte by byte.
class LineSplitter {
 public:
  explicit LineSplitter(int maxLines) : max_(static_cast<std::size_t>(std::max(maxLines, 0))) {}
  bool Full() const { return lines_.size() >= max_; }
  void Feed(char c) {
    if (Full()) return;
    // The flag outlives a call, so a CR LF split between two chunks still ends just one line. In
    // "\r\r\n" the second CR ends an empty line of its own.
    if (pendingCr_) {
      pendingCr_ = false;
      if (c == '\n') return;  // the LF of a CR LF
    }
    if (c == '\n') {
      push();
    } else if (c == '\r') {
      push();
      pendingCr_ = true;
    } else {
      cur_.push_back(c);
    }
  }
  std::vector<std::string> Finish() {
    // A last line without a line end is kept, while a text that ends with one gains no empty line.
    // The lines are moved out, so this is called once, after the last byte.
    if (!Full() && !cur_.empty()) push();
    return std::move(lines_);
  }

 private:
  void push() {
    // Decoding waits for the whole line, so a two-byte character split between two chunks is put
    // together first. CR and LF bytes do not occur inside a GBK character, which lets Feed split
    // on raw bytes.
    lines_.push_back(GbkToUtf8Lossy(cur_));
    cur_.clear();
  }
  std::size_t max_;
  std::vector<std::string> lines_;
  std::string cur_;
  bool pendingCr_ = false;
};

// The figures of the text at `systemPath`, or nothing when there is no
// readable text.
std::optional<std::vector<std::string>> readCompanyText(const DataRoot& root, std::string_view systemPath) {
  auto lines = ReadTextHead(root.Resolve(systemPath));
  if (!lines) return std::nullopt;
  return std::move(*lines);
}

}  // namespace

Result<std::vector<std::string>> ReadTextHead(const fs::path& path, int maxLines, std::size_t maxBytes) {
  auto file = RecordFile::Open(path, 1, OpenMode::ReadOnly);
  if (!file) return file.status();
  const std::int64_t length = file->Length();
  if (length < 0) return Result<std::vector<std::string>>::Error("cannot tell the length of " + path.string());
  const std::int64_t limit = std::min<std::int64_t>(length, static_cast<std::int64_t>(maxBytes));
  LineSplitter split(maxLines);
  constexpr std::int64_t kChunk = 4096;
  std::array<std::byte, kChunk> buf{};
  for (std::int64_t pos = 0; pos < limit && !split.Full(); pos += kChunk) {
    const std::int64_t n = std::min(kChunk, limit - pos);
    const std::span<std::byte> part(buf.data(), static_cast<std::size_t>(n));
    // Positions in the record file count from 1, hence pos + 1 with one-byte records. A failed
    // read gives up the lines gathered so far.
    if (Status s = file->ReadAt(pos + 1, part); !s) return s;
    for (std::byte b : part) {
      split.Feed(static_cast<char>(b));
      if (split.Full()) break;
    }
  }
  return split.Finish();
}

float ParseNumberText(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && !isNumberChar(text[start])) ++start;
  if (start == text.size()) return 0.0f;
  std::size_t end = start;
  while (end < text.size() && isNumberChar(text[end])) ++end;
  // The run holds only digits, points and minus signs: the general leading-
  // number reader reads it exactly as the rule says (one optional leading
  // sign, one point, no digits -> 0).
  return static_cast<float>(ParseLeadingNumber(text.substr(start, end - start)));
}

bool IsBShareCode(std::int32_t code) {
  return (code >= 900001 && code <= 999998) || (code >= 200001 && code <= 299999);
}

bool IsFundCode(std::int32_t code) {
  return (code >= 500001 && code <= 599999) || (code >= 180001 && code <= 199999);
}

std::optional<float> FindLabelFigure(std::span<const std::string> lines, std::string_view label, int first,
                                     int last) {
  const std::string folded = foldCase(label);
  // For an empty text this is -1 and the loop does not run.
  const int end = std::min(last, static_cast<int>(lines.size()) - 1);
  for (int i = std::max(first, 0); i <= end; ++i) {
    const std::string line = foldCase(lines[static_cast<std::size_t>(i)]);
    const std::size_t at = line.find(folded);
    if (at == std::string::npos) continue;
    // Reading starts at the label, so digits before it do not count: "2002 每股收益: 0.3" gives 0.3. A
    // label with no number after it gives 0, not nothing.
    return ParseNumberText(std::string_view(line).substr(at));
  }
  return std::nullopt;
}

F10Figures SearchF10Figures(std::span<const std::string> lines, std::int32_t code, F10LabelTable table) {
  const bool full = table == F10LabelTable::FullUpdate;
  F10Figures f;
  f.Total = full ? figureOf(lines, kTotalFull, code) : figureOf(lines, kTotalPerFile, code);
  f.Float = full ? figureOf(lines, kFloatFull, code) : figureOf(lines, kFloatPerFile, code);
  f.Eps = figureOf(lines, kEps, code);
  f.Nav = figureOf(lines, kNav, code);
  return f;
}

// Shares must be above 0, while earnings and net assets may be negative. Earnings of 40 become
// 40000, too large for 16 bits, so this record keeps its old Eps although the quote row takes the
// value.
void WriteFiguresToFinance(store::FinanceRec& rec, const F10Figures& f) {
  if (f.Total > 0.0f)
    if (auto v = roundedWithin(f.Total, kI32Min, kI32Max)) rec.TotalShares = *v;
  if (f.Float > 0.0f)
    if (auto v = roundedWithin(f.Float, kI32Min, kI32Max)) rec.FloatShares = *v;
  if (f.Eps != 0.0f)
    if (auto v = roundedWithin(f.Eps * 1000.0f, kI16Min, kI16Max)) rec.Eps = static_cast<std::int16_t>(*v);
  if (f.Nav != 0.0f)
    if (auto v = roundedWithin(f.Nav * 100.0f, kI16Min, kI16Max)) rec.Nav = static_cast<std::int16_t>(*v);
}

void WriteFiguresToQuote(store::QuoteRec& rec, const F10Figures& f) {
  if (f.Float > 0.0f)
    if (auto v = roundedWithin(f.Float, kI32Min, kI32Max)) rec.FloatShares = *v;
  if (f.Eps != 0.0f)
    if (auto v = roundedWithin(f.Eps * 1000.0f, kI32Min, kI32Max)) rec.Eps = *v;
}

F10Update UpdateFinanceFromText(store::Market& m, const DataRoot& root, std::string_view fileName, int exchange) {
  // The name comes from a packet: only a plain six-digit name may reach the
  // path, never a folder step.
  if (!IsF10FileName(fileName) || (exchange != 1 && exchange != 2)) return F10Update::Refused;
  const std::string systemPath = std::string(exchange == 1 ? "\\news\\sh\\" : "\\news\\sz\\") + std::string(fileName);
  const auto lines = readCompanyText(root, systemPath);
  if (!lines) return F10Update::NoText;
  const auto code = static_cast<std::int32_t>(ParseLeadingNumber(fileName));
  const F10Figures f = SearchF10Figures(*lines, code, F10LabelTable::PerFile);

  // Entries start at index 1, and the count is held to what the table can hold; an empty table
  // gives -1 and no search.
  const int last = std::min(m.FinanceCount, static_cast<int>(m.FinanceTable.size()) - 1);
  store::FinanceRec* entry = nullptr;
  for (int i = 1; i <= last && entry == nullptr; ++i) {
    store::FinanceRec& e = m.FinanceTable[static_cast<std::size_t>(i)];
    if (e.Code != code) continue;
    // The same code can stand in the table under both exchanges, so the class has to match too.
    if (exchange == 2 ? e.MarketCode >= 33 : (e.MarketCode >= 17 && e.MarketCode <= 31)) entry = &e;
  }
  if (entry == nullptr) return F10Update::NoEntry;
  m.FinanceChanged = 1;
  WriteFiguresToFinance(*entry, f);
  const int row = store::QuoteRowOf(m, entry->Code, entry->MarketCode);
  if (store::QuoteRec* q = row > 0 ? m.QuoteTable.Row(row) : nullptr) WriteFiguresToQuote(*q, f);
  return F10Update::Updated;
}

Status UpdateFinanceAll(store::Market& m, const DataRoot& root, DayJobProgress& progress) {
  progress.SetText(MsgLabel::Label2, kFinanceUpdateText);
  const int rows = std::min(m.QuoteCount, m.QuoteTable.HighestRow());
  EventPace pace;
  for (int row = 1; row <= rows; ++row) {
    const std::uint8_t mc = m.QuoteTable[row].MarketCode;
    if (mc != MC::kShA && mc != MC::kShB && mc != MC::kSzA && mc != MC::kSzB && mc != MC::kGrowth) continue;
    const std::int32_t code = m.QuoteTable[row].Code;
    if (code < 0 || code > 999999) continue;  // no six-digit name
    const std::string codeText = store::CodeText(code);
    if (pace.Due()) {
      progress.SetText(MsgLabel::Label3, codeText);
      DayPump();
      // The pump may run window code; take the row again afterwards.
      if (row > std::min(m.QuoteCount, m.QuoteTable.HighestRow())) break;
    }

    const std::string systemPath = std::string(mc >= 32 ? "\\news\\sz\\" : "\\news\\sh\\") + codeText + ".txt";
    const auto lines = readCompanyText(root, systemPath);
    if (!lines) continue;
    const F10Figures f = SearchF10Figures(*lines, code, F10LabelTable::FullUpdate);
    WriteFiguresToQuote(m.QuoteTable[row], f);

    // Worked out again for each row, because an append below raises FinanceCount.
    const int last = std::min(m.FinanceCount, static_cast<int>(m.FinanceTable.size()) - 1);
    bool found = false;
    for (int i = 1; i <= last && !found; ++i) {
      store::FinanceRec& e = m.FinanceTable[static_cast<std::size_t>(i)];
      if (e.Code == code && e.MarketCode == mc) {
        WriteFiguresToFinance(e, f);
        found = true;
      }
    }
    if (!found && m.FinanceCount < m.SortedCount) {
      // The next entry keeps what it held in the fields no figure replaces.
      const auto next = static_cast<std::size_t>(std::max(m.FinanceCount, 0)) + 1;
      // If the next slot holds 77 float shares and the text gives only earnings of 0.9, the new
      // entry keeps 77 and gets Eps 900. The figures go into a copy, which is appended once it is
      // complete.
      store::FinanceRec e = next < m.FinanceTable.size() ? m.FinanceTable[next] : store::FinanceRec{};
      e.Code = code;
      e.MarketCode = mc;
      WriteFiguresToFinance(e, f);
      store::AppendFinanceRec(m, e);
    }
  }
  // Runs even when no text was found, so the entries already in the table are saved as well.
  Status s = store::SaveFinanceTable(m, root);
  if (!s) m.FinanceChanged = 1;
  return s;
}

}  // namespace velmo::receive
