#pragma once
// The outside pickers' result lists, \cysltan1.158 .. \cysltan4.158 (穿云3000)
// and \lysltan1.158, \lysltan2.158 (澜岳智选), and ShowPickResult, which makes
// one of them the quote table's current list.  The pickers write the files;
// this system only reads them.
//
// File layout, little-endian, packed:
//   offset  size    field
//   0       4       Long: the list's date, yyyymmdd
//   4       2       16-bit signed: entries N
//   6       20 x N  the entries
// One entry (20 bytes), entry i (1-based) at 6 + 20 x (i - 1):
//   0       7       code text; its first six characters are the code
//   7       9       text, not read
//   16      2       16-bit market flag: 0 Shanghai, 1 Shenzhen
//   18      2       not read
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/data_root.h"
#include "quotes/quote_hooks.h"
#include "quotes/view_state.h"
#include "store/market.h"
#include "store/window_state.h"

namespace velmo::reports {

inline constexpr std::size_t kPickHeaderSize = 6;
inline constexpr std::size_t kPickEntrySize = 20;
inline constexpr std::size_t kPickCodeSize = 7;

// ListKind of a picker's list: 100 + the list number (101..104, 107, 108).
// Not above 128, so the overview judges it as a market list (funds out), and
// no section tab takes it for the list it shows.
inline constexpr int kPickListKindBase = 100;

struct PickEntry {
  // The first six bytes of the code text as a number (VB's Val: leading
  // blanks skipped, a text that is no number gives 0).
  double Code = 0;
  std::int16_t Market = 0;  // 0 Shanghai, 1 Shenzhen, anything else as stored
  bool operator==(const PickEntry&) const = default;
};

struct PickResultFile {
  std::int32_t Date = 0;
  std::int16_t Count = 0;  // N as stored
  // The entries the file holds, at most N: a file shorter than its N gives
  // the whole entries present.
  std::vector<PickEntry> Entries;
};

// A file as a picker writes it (the demo folder's stand-in for the pickers):
// N = the entries given, each code text cut to 7 bytes and blank-padded, the
// fields not read blank or 0.
struct PickEntryText {
  std::string_view Code;
  std::int16_t Market = 0;
};
std::vector<std::byte> EncodePickResultFile(std::int32_t date, std::span<const PickEntryText> entries);

// The file of list 1..4, 7 or 8 ("\cysltan1.158" ...), or empty for any other.
std::string_view PickResultPath(int list);

// Decodes a whole file.  Nothing for a file shorter than its header; a short
// tail after the last whole entry is left out.
std::optional<PickResultFile> DecodePickResultFile(std::span<const std::byte> bytes);

// The QuoteTable row of an entry: the first row 1..QuoteCount with its code
// and a MarketCode of its exchange (flag 0: 17..19; flag 1: 33..37, the
// growth-enterprise board included); 0 when none or for another flag.
int FindPickEntry(const store::Market& m, const PickEntry& e);

struct PickEnv {
  quotes::ViewState& v;
  const store::Market& m;
  store::WindowState& windows;
  const DataRoot& root;
  const quotes::QuoteViewHooks& view;
  // Closes the chart window (its unload sets ActiveView 1 and redraws).
  std::function<void()> CloseChart = [] {};
};

// ShowPickResult(list): a missing or unreadable file, or one whose N is 0 or
// less, changes nothing.  Otherwise the list is re-created, position i gets
// the row of entry i or 0 (a blank row: every reader of ShownList takes 0 as
// no security), ShownCount is N bounded by the entries present and by the
// list's room (QuoteCount + 10); CaptionKind := list, ListKind := 100 + list,
// PickResultDate := the file's date; the chart closes, ActiveView := 1, the
// scroll bars are set up, the table redrawn and its window raised (another
// view window left standing must not cover the list).  Returns whether the
// list was shown.
bool ShowPickResult(PickEnv& env, int list);

}  // namespace velmo::reports
