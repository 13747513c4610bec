#pragma once
// The one UTF-8 decoder: text in the windows and in memory is UTF-8 (files
// are GBK, platform/gbk.h).  A byte that starts no valid sequence (a stray
// continuation byte, a lead byte without all its continuation bytes, 0xF8
// and above) is one character by itself, its code point the byte's value, so
// bad text is never cut short, never read past its end and never stops a
// count or a comparison.
#include <cstddef>
#include <string_view>
#include <vector>

namespace velmo {

struct Utf8Char {
  char32_t CodePoint = 0;
  std::size_t Length = 0;  // bytes, 1..4; 0 only at or past the end
};

// The character that starts at byte `at` of `text`.
Utf8Char DecodeUtf8Char(std::string_view text, std::size_t at);

// Every character's code point.
std::vector<char32_t> Utf8CodePoints(std::string_view text);

// UTF-8 text counted in characters, as the windows count a field's width:
// the number of characters, and the first `chars` of them.
std::size_t Utf8CharCount(std::string_view utf8);
std::string_view Utf8Prefix(std::string_view utf8, int chars);

}  // namespace velmo
