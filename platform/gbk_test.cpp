/*
 * Checks the GBK helpers on short literals, mostly through tables of named cases: conversion in
 * both directions, mending, fixed-width fields, trimming and the test for typed text. Two UTF-8
 * helpers, for counting and for cutting by characters, are covered as well. Bad bytes are written
 * as hex escapes, so the expected results can be followed byte by byte.
 */
#include "platform/gbk.h"

#include <gtest/gtest.h>

#include <array>

namespace velmo {
namespace gbk_test {

namespace {
// The field's bytes untrimmed, so that padding shows in a comparison.
std::string bytesOf(std::span<const std::byte> b) { return std::string(reinterpret_cast<const char*>(b.data()), b.size()); }
}  // namespace

TEST(Gbk, RoundTripsChineseText) {
  const std::string utf8 = "浦发银行 A股";
  auto gbk = Utf8ToGbk(utf8);
  // Stops the test here on failure, since the lines below read the value.
  ASSERT_TRUE(gbk.ok());
  EXPECT_EQ(gbk->size(), 12u);  // five double-byte characters, a blank and "A"
  EXPECT_EQ(GbkToUtf8(*gbk).value(), utf8);
}

TEST(Gbk, BadSequencesFailStrictlyAndBecomeQuestionMarksLossily) {
  const std::string bad = std::string("\xC6\xD6", 2) + "\xFF" + "x";  // 浦, a lone 0xFF, x
  EXPECT_FALSE(GbkToUtf8(bad).ok());
  EXPECT_EQ(GbkToUtf8Lossy(bad), "浦?x");
  EXPECT_FALSE(Utf8ToGbk("\xE2\x82").ok());  // truncated UTF-8
  // The literal is split before "b" because b is a hex digit and would be read as part of the
  // escape.
  EXPECT_EQ(Utf8ToGbkLossy("a\xF0\x9F\x98\x80" "b"), "a?b");  // emoji has no GBK form
}

TEST(Gbk, MendingReplacesEveryByteOutsideACharacter) {
  const struct {
    const char* name;
    std::string in, out;
  } cases[] = {
      {"sound name", "\xC6\xD6\xB7\xA2 A ", "\xC6\xD6\xB7\xA2 A "},
      {"0x80 and 0xFF", "\x80" "AB\xFF", "?AB?"},
      {"lead byte before a bad trail", "\xC6\x7F" "AB", "?\x7F" "AB"},
      {"half a character at the end", "ABC\xC6", "ABC?"},
      {"trail byte alone keeps its pair", "\xC6\xD6\xD6", "\xC6\xD6?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string s = c.in;
    // The return value must be true exactly for the rows whose text changes.
    EXPECT_EQ(MendGbkText(s), c.in != c.out);
    EXPECT_EQ(s, c.out);
    // Mended text must also pass the strict conversion, which refuses bad sequences.
    EXPECT_TRUE(GbkToUtf8(s).ok());
  }
}

TEST(Gbk, FixedFieldsCutAtAWholeCharacterAndPadWithBlanks) {
  std::array<std::byte, 8> field{};
  StoreGbkField(field, "浦发银行股份");  // 12 GBK bytes into 8
  // Four characters fill the 8 bytes exactly, so there is no padding.
  EXPECT_EQ(LoadGbkField(field), "浦发银行");

  std::array<std::byte, 7> odd{};
  StoreGbkField(odd, "浦发银行");  // the fourth character would be cut in half
  // Three characters take 6 of the 7 bytes; the last is a blank, not half a character.
  EXPECT_EQ(bytesOf(odd), Utf8ToGbkLossy("浦发银") + " ");

  std::array<std::byte, 6> shortText{};
  StoreGbkField(shortText, "AB");
  // The raw bytes are compared too, as loading trims the padding away and would hide a wrong one.
  EXPECT_EQ(bytesOf(shortText), "AB    ");
  EXPECT_EQ(LoadGbkField(shortText), "AB");
}

TEST(Gbk, LoadingStopsAtNulAndTrims) {
  // The blank before the NUL must go as well, and the Z bytes after it must not come back.
  const char raw[8] = {'A', 'B', ' ', '\0', 'Z', 'Z', 'Z', 'Z'};
  EXPECT_EQ(LoadGbkField(std::as_bytes(std::span(raw))), "AB");
  EXPECT_EQ(Trim("  x y \r\n"), "x y");
  EXPECT_EQ(GbkCut(Utf8ToGbkLossy("中文"), 3), Utf8ToGbkLossy("中"));
}

TEST(Gbk, Utf8IsCountedAndCutInWholeCharacters) {
  const struct {
    const char* text;
    // A limit beyond the text's length returns it whole; zero or a negative one returns nothing.
    int chars;
    std::size_t count;
    const char* prefix;
  } cases[] = {
      {"", 3, 0, ""},         {"AB", 5, 2, "AB"},           {"浦发银行", 2, 4, "浦发"},
      {"A浦B", 2, 3, "A浦"},  {"浦发银行", 0, 4, ""},       {"浦发银行", -1, 4, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Utf8CharCount(c.text), c.count);
    EXPECT_EQ(Utf8Prefix(c.text, c.chars), c.prefix);
  }
}

TEST(Gbk, ATypedFieldIsPrintableTextOfWholeCharactersThenPadding) {
  using namespace std::string_literals;
  // Rows with NULs need the s suffix: built from a plain literal, the string would end at the
  // first NUL.
  const struct {
    const char* name;
    std::string field;
    bool typed;
  } cases[] = {
      {"blanks only", "        ", true},
      {"text and blanks", "MA5     ", true},
      {"a GBK pair", "\xC6\xD6\xB7\xA2    ", true},
      {"NULs after a cut", "ab\0\0\0\0"s, true},
      {"a blank inside", "a b     ", true},
      {"a control byte", "a\x01      ", false},
      {"a tab", "a\t      ", false},
      {"a lone lead byte", "a\xC6      ", false},
      {"a bad trail byte", "\xC6\x7F    ", false},
      {"text after a NUL", "a\0b     "s, false},
      {"a high byte alone at the end", "abcdefg\xFF", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsTypedGbkField(c.field), c.typed);
  }
}

}  // namespace gbk_test
}  // namespace velmo
