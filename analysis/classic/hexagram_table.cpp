/*
 * Converts between 74-byte file records and decoded entries, loads a whole table from them, and
 * derives from bars the six-character key used to search it. Loading from a data root only reads
 * the file and hands its bytes to the span overload, which pads and decodes record by record.
 * HexagramYang decides a single bar, HexagramPattern joins six such answers, and FindHexagram
 * compares the result with the stored patterns.
 */
#include "analysis/classic/hexagram_table.h"

#include <algorithm>
#include <cstring>

#include "platform/file_caps.h"
#include "platform/gbk.h"
#include "platform/record_file.h"
#include "platform/rounding.h"

namespace velmo::analysis {

namespace {

constexpr std::size_t kNameAt = kHexagramPatternSize;
constexpr std::size_t kTextAt = kNameAt + kHexagramNameSize;
constexpr std::size_t kReservedAt = kTextAt + kHexagramTextSize;
static_assert(kReservedAt + kHexagramReservedSize == kHexagramRecSize);

bool IsLead(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

// The field's bytes without a double-byte character cut at its end: a lead
// byte in the last place has lost its trail byte.
std::string_view WholeCharacters(std::span<const std::byte> field) {
  const auto* p = reinterpret_cast<const char*>(field.data());
  std::size_t i = 0;
  // The walk has to start at the front: a trail byte can itself lie in the lead range, so the last
  // byte alone does not tell whether a character was cut.
  while (i < field.size()) {
    const auto b = static_cast<unsigned char>(p[i]);
    if (IsLead(b)) {
      if (i + 1 >= field.size()) break;
      i += 2;
    } else {
      ++i;
    }
  }
  return {p, i};
}

std::string DecodeField(std::span<const std::byte> field) { return GbkToUtf8Lossy(WholeCharacters(field)); }

std::string UpToNul(std::string s) {
  if (const std::size_t at = s.find('\0'); at != std::string::npos) s.resize(at);
  return s;
}

void StoreField(std::span<std::byte> field, std::string_view utf8) {
  std::fill(field.begin(), field.end(), std::byte{0});
  StoreGbkField(field, utf8, '\0');
}

}  // namespace

HexagramRec decodeHexagramRec(std::span<const std::byte, kHexagramRecSize> in) {
  HexagramRec r;
  r.Pattern = UpToNul(DecodeField(in.subspan(0, kHexagramPatternSize)));
  r.Name = UpToNul(DecodeField(in.subspan(kNameAt, kHexagramNameSize)));
  // Unlike the other two fields, a NUL here does not end the text: "ab", NUL, "cd" becomes "ab
  // cd". The padding turns into trailing blanks, which the trim removes.
  std::string text = DecodeField(in.subspan(kTextAt, kHexagramTextSize));
  std::replace(text.begin(), text.end(), '\0', ' ');
  text.resize(TrimRight(text).size());
  r.Text = std::move(text);
  std::copy_n(in.begin() + kReservedAt, kHexagramReservedSize, r.Reserved.begin());
  return r;
}

void encodeHexagramRec(const HexagramRec& r, std::span<std::byte, kHexagramRecSize> out) {
  StoreField(out.subspan(0, kHexagramPatternSize), r.Pattern);
  StoreField(out.subspan(kNameAt, kHexagramNameSize), r.Name);
  StoreField(out.subspan(kTextAt, kHexagramTextSize), r.Text);
  std::copy(r.Reserved.begin(), r.Reserved.end(), out.begin() + kReservedAt);
}

int LoadHexagramTable(std::span<const std::byte> file, HexagramTable& t) {
  t = HexagramTable{};
  // Rounding can count a record that is only partly there: 200 bytes are 2.7 records and load as
  // 3, the third with 52 bytes of its own. 185 bytes are 2.5 and load as 2, the rest being
  // ignored.
  const std::int64_t records = RecordCountFromLength(static_cast<std::int64_t>(file.size()), kHexagramRecSize);
  const int n = static_cast<int>(std::min<std::int64_t>(records, kHexagramEntries));
  std::array<std::byte, kHexagramRecSize> rec{};
  for (int i = 1; i <= n; ++i) {
    const std::size_t at = static_cast<std::size_t>(i - 1) * kHexagramRecSize;
    const std::size_t have = at < file.size() ? std::min(kHexagramRecSize, file.size() - at) : 0;
    // Cleared on each round, or a short last record would keep the tail of the record before it.
    rec.fill(std::byte{0});
    std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(at), have, rec.begin());
    t.Entries[static_cast<std::size_t>(i)] = decodeHexagramRec(rec);
  }
  t.Count = n;
  return n;
}

int LoadHexagramTable(const DataRoot& root, HexagramTable& t, std::size_t* beyondCap) {
  CapRead met;
  Result<std::vector<std::byte>> file = ReadWholeFile(root.Resolve(kHexagramFilePath), caps::kHexagramTable, &met);
  if (beyondCap) *beyondCap = met.Beyond;
  if (!file) {
    // Entries from an earlier load must not survive a failed read, since FindHexagram would still
    // match them.
    t = HexagramTable{};
    return 0;
  }
  return LoadHexagramTable(*file, t);
}

bool HexagramYang(std::span<const store::BarRec> bars, int i) {
  // The sign is tested before the cast, because a negative index turned into size_t would be huge.
  // Index 0 counts as yang too, whatever bars[0] holds.
  if (i < 1 || static_cast<std::size_t>(i) >= bars.size()) return true;  // the zero bar
  const store::BarRec& b = bars[static_cast<std::size_t>(i)];
  return b.Close >= b.Open;
}

std::array<char, kHexagramPatternSize> HexagramPattern(std::span<const store::BarRec> bars, int p) {
  std::array<char, kHexagramPatternSize> out{};
  // k = 0 is bar p - 5 and k = 5 is bar p. For p = 3 the first three places are bars -2, -1 and 0,
  // so the pattern begins "111".
  for (int k = 0; k < static_cast<int>(kHexagramPatternSize); ++k)
    out[static_cast<std::size_t>(k)] = HexagramYang(bars, p - 5 + k) ? '1' : '0';
  return out;
}

int FindHexagram(const HexagramTable& t, std::string_view pattern) {
  // Unfilled entries have an empty Pattern; without this check an empty key would match the first
  // of them.
  if (pattern.size() != kHexagramPatternSize) return 0;
  // Searches all 64 places without consulting Count, and the lowest index wins when a pattern
  // occurs twice.
  for (int i = 1; i <= kHexagramEntries; ++i)
    if (t.Entries[static_cast<std::size_t>(i)].Pattern == pattern) return i;
  return 0;
}

}  // namespace velmo::analysis
