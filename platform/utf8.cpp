/*
 * Walks UTF-8 text one character at a time: DecodeUtf8Char reads one sequence and reports its
 * length, and the other functions advance by that length. Within the text the length is at least
 * 1, so their loops end.
 */
#include "platform/utf8.h"

namespace velmo {

Utf8Char DecodeUtf8Char(std::string_view s, std::size_t at) {
  if (at >= s.size()) return {};
  const auto b = static_cast<unsigned char>(s[at]);
  std::size_t len = 1;
  char32_t cp = b;
  if (b >= 0xF0 && b < 0xF8) len = 4, cp = b & 0x07;
  else if (b >= 0xE0 && b < 0xF0) len = 3, cp = b & 0x0F;
  else if (b >= 0xC0 && b < 0xE0) len = 2, cp = b & 0x1F;
  // The length test guards the reads in the loop. A lone byte leaves ok false and takes the
  // fallback return, which is also the ASCII path.
  bool ok = len > 1 && at + len <= s.size();
  for (std::size_t k = 1; ok && k < len; ++k) {
    const auto c = static_cast<unsigned char>(s[at + k]);
    if ((c & 0xC0) != 0x80)
      ok = false;
    else
      cp = (cp << 6) | (c & 0x3F);
  }
  if (!ok) return {b, 1};
  return {cp, len};
}

std::vector<char32_t> Utf8CodePoints(std::string_view s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const Utf8Char c = DecodeUtf8Char(s, i);
    out.push_back(c.CodePoint);
    i += c.Length;
  }
  return out;
}

std::size_t Utf8CharCount(std::string_view utf8) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < utf8.size(); ++n) i += DecodeUtf8Char(utf8, i).Length;
  return n;
}

// A count of zero or less gives an empty view; the result points into the caller's bytes.
std::string_view Utf8Prefix(std::string_view utf8, int chars) {
  std::size_t i = 0;
  for (int k = 0; k < chars && i < utf8.size(); ++k) i += DecodeUtf8Char(utf8, i).Length;
  return utf8.substr(0, i);
}

}  // namespace velmo
