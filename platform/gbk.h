#pragma once
// GBK text: every text in the data files is GBK; in memory texts are UTF-8.
// Conversions never throw: undecodable input is reported and, for the lossy
// helpers, replaced ("?") so a bad byte in a file never stops a load.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "platform/status.h"
#include "platform/utf8.h"  // Utf8CharCount, Utf8Prefix

namespace velmo {

// Strict conversions: fail on any byte sequence the other side cannot hold.
Result<std::string> GbkToUtf8(std::string_view gbk);
Result<std::string> Utf8ToGbk(std::string_view utf8);

// Lossy conversions for display and for files: bad sequences become '?'.
std::string GbkToUtf8Lossy(std::string_view gbk);
std::string Utf8ToGbkLossy(std::string_view utf8);

// Cut a GBK string to at most `width` bytes without splitting a double-byte
// character (a lead byte 0x81..0xFE starts a two-byte character).
std::string GbkCut(std::string_view gbk, std::size_t width);

// Fixed-width GBK field: the text cut at a whole character and padded with
// `pad` (a blank unless the record says otherwise) to exactly `field.size()`.
void StoreGbkField(std::span<std::byte> field, std::string_view utf8, char pad = ' ');
// Same, from text that is already GBK.
void StoreGbkFieldRaw(std::span<std::byte> field, std::string_view gbk, char pad = ' ');
// The field's bytes as GBK text (no trimming: the raw bytes are kept so a
// rewrite stores them unchanged).
std::string LoadGbkFieldRaw(std::span<const std::byte> field);
// The field as UTF-8, cut at the first NUL and with trailing blanks removed.
std::string LoadGbkField(std::span<const std::byte> field);

// Mends GBK text in place without converting it: every byte that neither is
// a single-byte character (0x00..0x7F) nor belongs to a double-byte one (lead
// 0x81..0xFE, trail 0x40..0xFE but 0x7F) becomes '?', the mark the lossy
// helpers show.  Returns whether anything changed.  Allocates nothing, for
// the receive tick.
bool MendGbkText(std::span<char> text);

// Whether a fixed-width field holds text someone could have typed, as a
// writer leaves it: printable ASCII (0x20..0x7E) and whole double-byte
// characters, then only blanks or NULs to the field's end.  Bytes of any
// other kind in a field a program writes from typed text are damage.
bool IsTypedGbkField(std::string_view field);

// Text up to the first NUL byte.
std::string_view CutAtNul(std::string_view s);
// Blanks (space, tab, CR, LF, NUL) removed at both ends / at the right end.
std::string_view Trim(std::string_view s);
std::string_view TrimRight(std::string_view s);

}  // namespace velmo
