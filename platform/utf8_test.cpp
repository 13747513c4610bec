#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/gbk.h"

namespace velmo {
namespace utf8_test {
namespace {

TEST(Utf8, DecodesWholeCharactersAndTakesABadByteAlone) {
  const struct {
    const char* name;
    std::string text;
    std::vector<char32_t> points;
  } cases[] = {
      {"ascii", "Ab", {'A', 'b'}},
      {"two, three and four bytes", "\xC3\xA9浦\xF0\x9F\x98\x80", {0xE9, 0x6D66, 0x1F600}},
      {"a stray continuation byte", "a\x80" "b", {'a', 0x80, 'b'}},
      {"a lead byte without its continuation", "a\xE4" "b", {'a', 0xE4, 'b'}},
      {"a truncated tail", "a\xE6\xB5", {'a', 0xE6, 0xB5}},
      {"0xF8 and above", "\xF8\xFF", {0xF8, 0xFF}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8CodePoints(c.text), c.points);
    EXPECT_EQ(Utf8CharCount(c.text), c.points.size());
    EXPECT_EQ(Utf8Prefix(c.text, static_cast<int>(c.points.size())), c.text);
  }
  EXPECT_EQ(DecodeUtf8Char("ab", 2).Length, 0u);  // past the end
}

TEST(Utf8, EveryReaderCountsTheSameCharacters) {
  // Fixed metrics: one width a character, ASCII narrow, every other wide.
  EXPECT_EQ(FixedTextWidthPixels("A浦\x80"), kFixedAsciiWidthPixels + 2 * kFixedWideWidthPixels);
  // The lossy GBK conversion replaces a bad byte alone and keeps what follows.
  EXPECT_EQ(Utf8ToGbkLossy("a\xE4" "b"), "a?b");
  EXPECT_EQ(Utf8ToGbkLossy("a\xF0\x9F\x98\x80" "b"), "a?b");  // a whole character without a GBK form
}

}  // namespace
}  // namespace utf8_test
}  // namespace velmo
