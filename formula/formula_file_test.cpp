/*
 * Checks the formula file's byte layout, how the reader copes with damaged or overlong data, and
 * the rules for paths and writing. The first test compares against bytes built by hand, so the
 * encoder and decoder cannot drift together unnoticed; the following ones use the encoder to make
 * their input. Tests that need files work in a temporary data root.
 */
#include "formula/formula_file.h"

#include <gtest/gtest.h>

#include "store/quote_test_fixture.h"

namespace velmo::formula {
namespace formula_file_test {
namespace {

using store::testing_support::TempRoot;

std::vector<std::byte> B(std::initializer_list<int> v) {
  std::vector<std::byte> out;
  for (int x : v) out.push_back(static_cast<std::byte>(x));
  return out;
}

void Append(std::vector<std::byte>& to, std::string_view s) {
  for (char c : s) to.push_back(static_cast<std::byte>(c));
}

TEST(FormulaFile, EncodesParametersLengthAndGbkText) {
  FormulaFile f;
  f.Params[0] = {"N", 1, 100, 12};
  f.Params[1] = {"M", -5, 300, -1};
  f.Text = "A:MA(C,N);价";  // 11 characters, 12 bytes in GBK
  // Numbers are little-endian: -5 is FB FF, 300 is 2C 01 (44 + 256) and -1 is FF FF.
  std::vector<std::byte> want = B({'N', ' ', ' ', ' ', ' ', 1, 0, 100, 0, 12, 0,
                                   'M', ' ', ' ', ' ', ' ', 0xFB, 0xFF, 0x2C, 0x01, 0xFF, 0xFF});
  // The two undefined parameters: five blanks and three zero numbers, 11 bytes each.
  for (int i = 0; i < 2; ++i) {
    Append(want, "     ");
    for (int k = 0; k < 6; ++k) want.push_back(std::byte{0});
  }
  for (int x : {11, 0, 0, 0}) want.push_back(static_cast<std::byte>(x));
  Append(want, "A:MA(C,N);");
  for (int x : {0xBC, 0xDB}) want.push_back(static_cast<std::byte>(x));  // 价
  EXPECT_EQ(encodeFormulaFile(f), want);
  EXPECT_EQ(decodeFormulaFile(want), f);
  EXPECT_EQ(FormulaTextLength(f.Text), 11);
}

TEST(FormulaFile, ReaderTakesTheCountedCharactersOnly) {
  FormulaFile longer;
  longer.Text = "LONGER:CLOSE+OPEN;";
  FormulaFile shorter;
  shorter.Text = "收盘:C;";
  std::vector<std::byte> bytes = encodeFormulaFile(longer);
  const std::vector<std::byte> head = encodeFormulaFile(shorter);
  // The short text has 5 characters in 7 bytes, so 11 of the longer text's 18 bytes remain behind
  // it and must not show up.
  std::copy(head.begin(), head.end(), bytes.begin());  // written over, not shortened
  EXPECT_EQ(decodeFormulaFile(bytes).Text, "收盘:C;");

  // A negative length is 0; a length past the end gives what is there.
  std::vector<std::byte> neg = head;
  // Setting the four length bytes to FF makes the count -1.
  for (int i = 44; i < 48; ++i) neg[static_cast<std::size_t>(i)] = std::byte{0xFF};
  EXPECT_EQ(decodeFormulaFile(neg).Text, "");
  std::vector<std::byte> big = head;
  // Changes the low byte of the count from 5 to 127, far more characters than the file holds.
  big[44] = std::byte{0x7F};
  EXPECT_EQ(decodeFormulaFile(big).Text, "收盘:C;");
}

TEST(FormulaFile, AnyTruncationOrFlippedByteDecodesWithoutCrash) {
  FormulaFile f;
  f.Params[0] = {"参数", 0, 100, 10};
  f.Text = "中文:CLOSE*2;\r\nB:MA(中文,5);";
  const std::vector<std::byte> whole = encodeFormulaFile(f);
  // The cuts fall inside parameter records, the length and two-byte characters; only the uncut
  // file has to give the formula back.
  for (std::size_t n = 0; n <= whole.size(); ++n) {
    const FormulaFile d = decodeFormulaFile(std::span(whole).first(n));
    if (n == whole.size()) {
      EXPECT_EQ(d, f);
    }
  }
  for (std::size_t i = 0; i < whole.size(); ++i) {
    // Flipping 0x80 turns a plain letter into a lead byte or breaks up a pair, which shifts where
    // the following characters begin.
    for (int bit : {0x01, 0x80, 0xFF}) {
      std::vector<std::byte> bad = whole;
      bad[i] ^= static_cast<std::byte>(bit);
      (void)decodeFormulaFile(bad);
    }
  }
}

TEST(FormulaFile, CodesThatCannotStandInAFileNameHaveNoFile) {
  TempRoot tmp;
  struct Case {
    const char* name;
    std::string code;
    bool usable;
  } cases[] = {
      {"plain", "ABC", true},          {"blanks around", "  ABC  ", true},
      {"chinese", "我的指标", true},    {"backslash", "..\\..\\x", false},
      {"slash", "../x", false},        {"dots", "..", false},
      {"colon", "a:b", false},         {"star", "a*", false},
      {"quote", "a\"b", false},        {"control", std::string("a\x01", 2), false},
      {"empty", "   ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = FormulaFilePath(tmp.root(), c.code);
    EXPECT_EQ(path.has_value(), c.usable);
    if (path) {
      EXPECT_EQ(path->parent_path().filename(), "Para");
      EXPECT_EQ(path->parent_path().parent_path().filename(), "cfg");
    }
    // An unusable code has to fail in the reader and the writer too, not just yield no path.
    if (!c.usable) {
      EXPECT_FALSE(ReadFormulaFile(tmp.root(), c.code).ok());
      EXPECT_FALSE(WriteFormulaFile(tmp.root(), c.code, FormulaFile{}).ok());
    }
  }
}

TEST(FormulaFile, WritesCreateTheFolderAndKeepTheOldTail) {
  TempRoot tmp;
  FormulaFile f;
  f.Text = "LONGTEXT:CLOSE;";
  ASSERT_TRUE(WriteFormulaFile(tmp.root(), "abc", f).ok());
  EXPECT_TRUE(tmp.exists("\\cfg\\Para\\FNabc.DAT"));
  FormulaFile g;
  g.Text = "S:C;";
  // The name is matched without regard to case: ABC is the same file.
  ASSERT_TRUE(WriteFormulaFile(tmp.root(), "ABC", g).ok());
  const std::vector<std::byte> bytes = tmp.read("\\cfg\\Para\\FNabc.DAT");
  // Still the size of the first text, 48 + 15 = 63 bytes, though the second has only 4 characters;
  // the read below stops after those.
  EXPECT_EQ(bytes.size(), 48u + f.Text.size());
  EXPECT_EQ(ReadFormulaFile(tmp.root(), "Abc")->Text, "S:C;");
}

}  // namespace
}  // namespace formula_file_test
}  // namespace velmo::formula
