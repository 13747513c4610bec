/*
 * Converts text between GBK and UTF-8 through iconv, and cuts, checks and mends GBK text by its
 * byte ranges alone. The four public conversions share one loop and differ in direction and in
 * what a bad sequence does. Storing a field converts, then cuts at a whole character, then pads;
 * loading cuts at the first NUL, trims, then converts. No state is kept between calls.
 */
#include "platform/gbk.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <span>
#include <vector>

#include "platform/utf8.h"

namespace velmo {

namespace {

// One conversion with iconv.  On a bad sequence: strict mode fails, lossy mode
// writes '?' and skips one byte (or one UTF-8 character).
Result<std::string> convert(const char* to, const char* from, std::string_view in, bool lossy) {
  // Each call opens its own descriptor, so no shift state or lock is shared between conversions.
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return Result<std::string>::Error("iconv unavailable");
  std::string out;
  // A short text is converted on the stack; a security's name (at most 12
  // bytes of UTF-8) then fits the string itself and costs no allocation.
  constexpr std::size_t kShort = 64;
  // Four output bytes per input byte leave ample room: a two-byte GBK character becomes three
  // bytes of UTF-8 at most.
  std::array<char, kShort * 4 + 16> small;
  std::vector<char> large;
  std::span<char> buf(small);
  if (in.size() > kShort) {
    out.reserve(in.size() * 2 + 4);
    large.resize(in.size() * 4 + 16);
    // The span is pointed at the vector only after its resize, which may move the storage.
    buf = large;
  }
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  bool bad = false;
  while (srcLeft > 0) {
    char* dst = buf.data();
    size_t dstLeft = buf.size();
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    // Appended before the result is looked at: even a failing call may have converted text ahead
    // of the bad sequence.
    out.append(buf.data(), dst - buf.data());
    if (r != static_cast<size_t>(-1)) break;
    // The output was just taken and iconv has advanced src, so the next round goes on from there
    // with an empty buffer.
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL (truncated sequence at the end)
    bad = true;
    if (!lossy) break;
    out.push_back('?');
    // The character iconv stopped at becomes one '?' (a bad byte alone).
    size_t skip = 1;
    // A four-byte emoji gives one '?', not four. From GBK the skip stays at one byte, so a valid
    // character right after a bad byte is still read.
    if (std::strcmp(from, "UTF-8") == 0) skip = DecodeUtf8Char(std::string_view(src, srcLeft), 0).Length;
    src += skip;
    srcLeft -= skip;
  }
  iconv_close(cd);
  if (bad && !lossy) return Result<std::string>::Error("text is not valid in its encoding");
  return out;
}

inline bool isLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

}  // namespace

Result<std::string> GbkToUtf8(std::string_view gbk) { return convert("UTF-8", "GBK", gbk, false); }
Result<std::string> Utf8ToGbk(std::string_view utf8) { return convert("GBK", "UTF-8", utf8, false); }
// Lossy mode fails only when iconv cannot be opened; the caller then gets an empty string.
std::string GbkToUtf8Lossy(std::string_view gbk) { return convert("UTF-8", "GBK", gbk, true).value_or({}); }
std::string Utf8ToGbkLossy(std::string_view utf8) { return convert("GBK", "UTF-8", utf8, true).value_or({}); }

std::string GbkCut(std::string_view gbk, std::size_t width) {
  std::size_t i = 0;
  while (i < gbk.size()) {
    std::size_t len = isLead(static_cast<unsigned char>(gbk[i])) ? 2 : 1;
    // Width 3 over two double-byte characters: the first ends at 2, the second would end at 4, so
    // 2 bytes are kept. The second test drops a lead byte that ends the text without its trail.
    if (i + len > width || i + len > gbk.size()) break;
    i += len;
  }
  return std::string(gbk.substr(0, i));
}

bool MendGbkText(std::span<char> text) {
  bool changed = false;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char b = byte(i);
    if (b < 0x80) {
      ++i;
      continue;
    }
    const bool lead = b >= 0x81 && b <= 0xFE;
    // The length is tested first, so a lead byte in last place never reads past the span.
    const bool trail = i + 1 < text.size() && byte(i + 1) >= 0x40 && byte(i + 1) <= 0xFE && byte(i + 1) != 0x7F;
    if (lead && trail) {
      i += 2;
      continue;
    }
    // Only this byte is replaced and the next is judged afresh: C6 7F becomes '?' 7F, as 7F is a
    // character of its own.
    text[i] = '?';
    changed = true;
    ++i;
  }
  return changed;
}

void StoreGbkFieldRaw(std::span<std::byte> field, std::string_view gbk, char pad) {
  std::string cut = GbkCut(gbk, field.size());
  std::size_t i = 0;
  for (; i < cut.size(); ++i) field[i] = static_cast<std::byte>(cut[i]);
  for (; i < field.size(); ++i) field[i] = static_cast<std::byte>(pad);
}

void StoreGbkField(std::span<std::byte> field, std::string_view utf8, char pad) {
  StoreGbkFieldRaw(field, Utf8ToGbkLossy(utf8), pad);
}

std::string LoadGbkFieldRaw(std::span<const std::byte> field) {
  return std::string(reinterpret_cast<const char*>(field.data()), field.size());
}

std::string LoadGbkField(std::span<const std::byte> field) {
  std::string raw = LoadGbkFieldRaw(field);
  // The NUL cut comes before the trim, so blanks ahead of the NUL go too. The view points into
  // raw, which must outlive the conversion.
  std::string_view s = TrimRight(CutAtNul(raw));
  return GbkToUtf8Lossy(s);
}

std::string_view CutAtNul(std::string_view s) {
  auto p = s.find('\0');
  return p == std::string_view::npos ? s : s.substr(0, p);
}

bool IsTypedGbkField(std::string_view field) {
  // TrimRight also takes tabs and line ends, but the padding loop then meets them and refuses the
  // field. A field of blanks alone passes with empty text.
  const std::string_view text = TrimRight(CutAtNul(field));
  // What follows the text is its padding: blanks, or NULs after a cut.
  for (char c : field.substr(text.size()))
    if (c != ' ' && c != '\0') return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b >= 0x20 && b <= 0x7E) continue;
    // Past the end t is 0, which is no trail byte, so a lead byte in last place is refused.
    const auto t = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0u;
    if (b < 0x81 || b > 0xFE || t < 0x40 || t > 0xFE || t == 0x7F) return false;
    ++i;  // a double-byte character
  }
  return true;
}

namespace {
inline bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0'; }
}  // namespace

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  return TrimRight(s);
}

}  // namespace velmo
