#pragma once
// The day's big trades as the other quote system exchanges them:
// \day\<yyyymmdd>.jsb, GBK text, one line per trade, each ending in CR LF.
//
// Line layout (0-based byte positions):
//   0..7    name of the security, exactly 8 bytes, blank-padded, never
//           ending in half a double-byte character
//   8       a blank
//   9..12   time hhmm, four digits with leading zeros
//   13      a blank
//   14..19  code, six digits with leading zeros
//   20      a blank
//   21..    price in yuan, picture "##0.00" (4 to 6 characters)
//   next    the mark byte: 24 up, 25 down
//   next    a blank
//   next    volume in shares, picture "#######" (empty for 0)
//   end     CR LF
// Example (after the 8 name bytes): " 0935 600601 11.23\x18 250000\r\n".
//
// The reader walks LF-terminated lines (a last part without LF is ignored).
// From byte 21 it counts characters k until a blank met after at least four
// characters; without that blank, or with k >= 8, the line is dropped.  The
// price is the first k - 1 characters, the mark the k-th, the volume runs from
// after the blank to CR or LF.  A code text that is no number drops the line,
// as does a code that the caller's class rule refuses (class 0), and a time
// that is no time of day (an hour past 23 or a minute past 59).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace velmo {
class DataRoot;
}
namespace velmo::store {
struct QuoteRec;
}

namespace velmo::datatool {

namespace fs = std::filesystem;

inline constexpr std::uint8_t kBigTradeMarkUp = 24;
inline constexpr std::uint8_t kBigTradeMarkDown = 25;
// Bytes of the fixed part of a line, through the blank after the code.
inline constexpr std::size_t kBigTradeLineFixedPart = 21;

// One parsed line (an entry of ParsedBigTrades).
struct ParsedBigTrade {
  std::int32_t code = 0;
  std::uint8_t marketCode = 0;
  std::int16_t time = 0;  // hhmm
  float price = 0;        // yuan
  std::uint8_t mark = 0;  // as in the line
  std::int32_t volume = 0;  // shares
  bool operator==(const ParsedBigTrade&) const = default;
};

// What one big trade line is built from.
struct BigTradeLine {
  std::string nameGbk;      // the security's name; cut/padded to 8 bytes
  std::int32_t time = 0;    // hhmm
  std::int32_t code = 0;
  std::int32_t price = 0;   // thousandths of a yuan
  std::uint8_t mark = 0;    // 24 is written as 24, anything else as 25
  std::int32_t volume = 0;  // shares
};

// The line's bytes, CR LF included.
std::string FormatBigTradeLine(const BigTradeLine& line);
// The same line appended to `text`.
void AppendBigTradeLine(std::string& text, const BigTradeLine& line);

// Class of a parsed line from its code and price; 0 drops the line.
using BigTradeClassRule = std::function<std::uint8_t(std::int32_t code, float price)>;

struct ParsedBigTradeText {
  std::vector<ParsedBigTrade> trades;  // ParsedBigTrades; size() is ParsedBigTradeCount
  int droppedLines = 0;                // LF-terminated lines that broke the layout or the rule
  bool unterminatedTail = false;       // a last part without LF was ignored
};

// Parses the text's bytes.  Never fails; bad lines are dropped one by one.
ParsedBigTradeText ParseBigTradeText(std::string_view bytes, const BigTradeClassRule& rule);

// The path of the text of a date: \day\<yyyymmdd>.jsb.
std::string BigTradeTextPath(std::int32_t date);

// ReadBigTradeText: the text of `date` parsed with `rule`.  A missing file
// gives no trades (and `exists` false); a file that exists but cannot be read
// fails.
struct BigTradeTextRead {
  bool exists = false;
  ParsedBigTradeText parsed;
};
Result<BigTradeTextRead> ReadBigTradeText(const DataRoot& root, std::int32_t date, const BigTradeClassRule& rule);

struct ToolLabels;

// BigTradesToText: writes the text of `date` from this system's big-trade
// file \pak\<date>.dsb.  The file's index entries are taken in file order;
// an entry whose code and class have no row among `rows` (the conversion
// table's rows 1..ConvCount) is passed over; for the others Label2 shows the
// code and the event loop runs once, and the entry's chain is printed newest
// first, at most its count of records, ending at a negative link or at a link
// that does not point to an older record.  The name comes from the row.  A
// missing big-trade file gives an empty text; an unusable header, an entry or
// record outside the file ends the walk there (what was printed stays).  The
// text replaces the old one whole; a failed write leaves the old file.
Status BigTradesToText(const DataRoot& root, std::int32_t date, std::span<const store::QuoteRec> rows,
                       const ToolLabels& labels);

}  // namespace velmo::datatool
