#pragma once
// Financial figures from the F10 company texts that the receiving driver
// writes as \news\sh\<code>.txt (Shanghai) and \news\sz\<code>.txt (Shenzhen),
// GBK text.  Four figures are read out of the first 41 lines by their Chinese
// labels: total shares and float shares (units of 10,000 shares), earnings
// per share and net assets per share (yuan).  They go into the security's
// FinanceRec and, float shares and earnings, into its QuoteRec.
//
// Figures only ever replace stored values: a label that is missing, a number
// that cannot be read (0), or a value that does not fit its field leaves the
// field as it was.
//
// A text is read only as far as its first 41 lines, and never more than
// kF10ReadBytesMax bytes however long its lines are; bytes that are not GBK
// become '?' and the rest of the line is still searched.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_root.h"
#include "platform/status.h"
#include "store/finance_rec.h"
#include "store/market.h"
#include "store/quote_rec.h"

namespace velmo::receive {

class DayJobProgress;

inline constexpr int kF10LinesRead = 41;                       // lines 0..40
inline constexpr std::size_t kF10ReadBytesMax = 256 * 1024;    // of one text, at most
inline constexpr std::string_view kFinanceUpdateText = "正在进行财务更新";

// The first `maxLines` lines of a GBK text file as UTF-8, without their line
// ends (CR, LF or CR LF), reading no more than `maxBytes` bytes (a line cut
// there is kept as far as it was read).  An error when the file is missing or
// cannot be read.
Result<std::vector<std::string>> ReadTextHead(const fs::path& path, int maxLines = kF10LinesRead,
                                              std::size_t maxBytes = kF10ReadBytesMax);

// The first number in `text` as a Single: the run of characters 0-9, "." and
// "-" that starts at the first of them, read as an optional leading minus,
// digits and one decimal point (reading stops at a second point or a later
// minus); 0 when there is no run or the run has no digit.
// "总股本(万股):  12345.6" -> 12345.6, "1.2.3" -> 1.2, "--" -> 0.
float ParseNumberText(std::string_view text);

// The classes the conditional labels apply to, by code.
bool IsBShareCode(std::int32_t code);  // 900001..999998, 200001..299999
bool IsFundCode(std::int32_t code);    // 500001..599999, 180001..199999

// The figures found in one text; 0 where no label was found.
struct F10Figures {
  float Total = 0.0f;  // units of 10,000 shares
  float Float = 0.0f;  // units of 10,000 shares
  float Eps = 0.0f;    // yuan per share
  float Nav = 0.0f;    // yuan per share
};

// The two label tables: the full update's and the per-file update's (the
// latter has the total label "总股本" and tries "股(万股)" among the float
// labels).
enum class F10LabelTable { FullUpdate, PerFile };

// Label search: in lines first..last (0-based, ending at the text's last
// line), the first line that holds `label`, ignoring letter case; the number
// from the label to the end of that line.  Nothing when no line holds it.
std::optional<float> FindLabelFigure(std::span<const std::string> lines, std::string_view label, int first,
                                     int last);

// Every figure by its labels in order; the first label found gives the
// figure.  The B-share and fund labels apply by `code`'s class.
F10Figures SearchF10Figures(std::span<const std::string> lines, std::int32_t code, F10LabelTable table);

// Where the figures go: TotalShares and FloatShares rounded when above 0; Eps
// x 1000 and Nav x 100 rounded (16-bit) when not 0.  A value that does not
// fit leaves the field as it was.
void WriteFiguresToFinance(store::FinanceRec& rec, const F10Figures& f);
// FloatShares when above 0 and Eps x 1000 (32-bit) when not 0.
void WriteFiguresToQuote(store::QuoteRec& rec, const F10Figures& f);

enum class F10Update {
  Refused,   // not a six-digit ".txt" name, or not exchange 1 or 2
  NoText,    // the text is missing or cannot be read
  NoEntry,   // FinanceTable has no entry of the security: nothing changed
  Updated,   // the entry (and the quote row when there is one) got the figures
};

// A file notice announced the F10 text `fileName` (six digits and ".txt") of
// `exchange` 1 (Shanghai) or 2 (Shenzhen): its figures go into the first
// FinanceTable entry of that code whose MarketCode is 17..31 (exchange 1) or
// 33 or more (exchange 2), and into the first quote row of that entry's code
// and class.  Sets FinanceChanged when the entry is found; never adds an
// entry; writes no file (the exit save writes the cache).
F10Update UpdateFinanceFromText(store::Market& m, const DataRoot& root, std::string_view fileName, int exchange);

// The financial update over every quote row of MarketCode 17, 18, 33, 34 or
// 37 with a company text: figures into the row, into its FinanceTable entry,
// or into a new entry while FinanceCount is below SortedCount; then the cache
// is written.  Progress on Label2 and Label3 of the box's financial-update
// tab, one event-loop pass per security.  The caller has stopped the receive
// timer and shown the box.  When the cache cannot be written, FinanceChanged
// is set so the exit save tries again, and the failure is returned.
Status UpdateFinanceAll(store::Market& m, const DataRoot& root, DayJobProgress& progress);

}  // namespace velmo::receive
