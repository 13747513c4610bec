#pragma once
// \cfg\XHQFMT.DAT: the four user column formats (格式１, 格式２, 格式３, 自定义)
// kept between runs.  Binary, little-endian, no header, no padding.
//
//   offset  size          type   meaning
//   0       2             int16  last slot index L1 of format 0 (格式１)
//   2       2             int16  L2 of format 1 (格式２)
//   4       2             int16  L3 of format 2 (格式３)
//   6       2             int16  L4 of format 3 (自定义)
//   8       4 * (L1 + 1)         format 0's slots 0..L1, each a pair:
//                                 field code (int16, 0..43), width (int16, characters)
//   next    4 * (L2 + 1)         format 1's pairs, then format 2's, then format 3's
//
// With the load defaults the file is 248 bytes.  The file is written from its
// first byte and never shortened: surplus bytes of a longer file stay, unread,
// up to the largest file four formats make (632 bytes); bytes past that are
// no save's and are neither read nor written back.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_root.h"
#include "platform/status.h"
#include "quotes/view_state.h"
#include "store/settings_file.h"

namespace velmo::quotes {

inline constexpr std::string_view kColumnFormatFilePath = "\\cfg\\XHQFMT.DAT";
inline constexpr std::size_t kColumnFormatHeadSize = 8;  // the four last slot indexes
inline constexpr std::size_t kColumnFormatPairSize = 4;  // field code + width
// Highest last slot index a stored format may have (slots 0..38).
inline constexpr int kHqFmtMaxLastSlot = kFormatSlots - 1;

// The file's bytes for `formats`: the head, then LastSlot + 1 pairs per format
// in format order.  A LastSlot outside 0..38 (never made by this window) is
// written clamped into that range, so the writer never reads past the slots.
std::vector<std::byte> EncodeHqFmt(const ColumnFormatSet& formats);

// What a load did: the formats that fell back to their load default, each
// with the reason ("格式２: last slot 40").
struct HqFmtLoadReport {
  Status status;  // a file that exists but cannot be read
  int FormatsRead = 0;
  std::vector<std::string> Defaulted;
  // Bytes past the largest file a save writes (four formats of 39 slots):
  // no save's, not read.
  std::int64_t BytesBeyondCap = 0;

  // Bytes no save wrote: past the cap, or a format the load defaulted.
  bool FoundDamage() const { return BytesBeyondCap > 0 || !Defaulted.empty(); }
};

// Decodes `bytes` into `formats`.  A format takes its stored slots when its
// last slot index lies in 0..38, its pairs are wholly in the file and every
// field code is 0..43; otherwise it gets its load default.  The pairs of the
// following format always start after (index + 1) pairs of each earlier
// stored index 0..38; a negative index takes no pairs, a larger one as many
// as the file still holds (so the formats after it fall back to defaults).
// Fewer than 8 bytes: every format gets its default.
HqFmtLoadReport DecodeHqFmt(std::span<const std::byte> bytes, ColumnFormatSet& formats);

// LoadHqFmt: fills `formats` from the file; a missing or unreadable file, or
// one of zero bytes alone, gives every format its load default.  Changes neither the table's columns nor
// CurFormat.
HqFmtLoadReport LoadHqFmt(ColumnFormatSet& formats, const DataRoot& root);

// The events pane's line for a load that defaulted a format or could not
// read the file; "" for a clean load.
std::string HqFmtLoadNotice(const HqFmtLoadReport& r);

// SaveHqFmt: writes `formats` from the file's first byte without shortening
// it within the largest file of formats (created when missing), whole and
// atomically; bytes past that are not kept.  `whole` (the load found the file
// damaged): the formats' bytes alone, nothing of the old file behind them.  A
// file that cannot be read is left alone and the failure returned; the
// caller's exit goes on.
Status SaveHqFmt(const ColumnFormatSet& formats, const DataRoot& root, bool whole = false);

// Fills hooks.LoadHqFmt and hooks.SaveHqFmt with the two above on
// v.ColumnFormats (the load setting v.ColumnFormatsSaveWhole).  `v` and `root` must outlive the hooks.
void ConnectHqFmtHooks(store::SettingsHooks& hooks, ViewState& v, const DataRoot& root);

}  // namespace velmo::quotes
