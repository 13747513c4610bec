/*
 * Runs whole formula texts through TokenizeFormula and compares the stored tokens, their types and
 * the line count with tables written by hand. The cases go through one helper that builds a fresh
 * state, so no scan position or token count carries over from one case to the next. The later
 * tests push the scan to its limits: the token cap, empty strings and arbitrary bytes.
 */
#include "formula/tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace velmo::formula {
namespace tokenizer_test {
namespace {

using Tokens = std::vector<std::pair<std::string, int>>;

struct Scan {
  Tokens tokens;
  std::int32_t statements = 0;
};

// The catalogue has to be loaded before the scan: the tokenizer looks words up in it, and a name
// it does not find is typed as a variable or a number.
Scan Tokenize(std::string text) {
  FormulaState fs;
  LoadFunctionCatalogue(fs);
  fs.FormulaText = std::move(text);
  fs.ScanPos = 1;
  fs.StatementCount = 0;
  TokenizeFormula(fs);
  Scan s;
  // TokenCount bounds the copy, as slots from there on hold nothing this scan wrote.
  for (int i = 0; i < fs.TokenCount; ++i)
    s.tokens.emplace_back(fs.TokenText[static_cast<std::size_t>(i)], fs.TokenType[static_cast<std::size_t>(i)]);
  s.statements = fs.StatementCount;
  return s;
}

TEST(Tokenizer, SampleFormulaGivesEighteenTokensOnOneLine) {
  const Scan s = Tokenize("AB:IF(CLOSE >= OPEN,CLOSE-OPEN,OPEN-CLOSE);\r\n");
  // "CLOSE " keeps its blank because a word runs up to the next operator and is stored as typed;
  // the lookup ignores trailing blanks, so it still gets 18. The blank after "=" is skipped before
  // the next word starts.
  const Tokens want = {{"AB", 1000},   {":", 1001},   {"IF", 35},     {"(", 1001},    {"CLOSE ", 18},
                       {">", 1001},    {"=", 1001},   {"OPEN", 60},   {",", 1001},    {"CLOSE", 18},
                       {"-", 1001},    {"OPEN", 60},  {",", 1001},    {"OPEN", 60},   {"-", 1001},
                       {"CLOSE", 18},  {")", 1001},   {";", 1001}};
  EXPECT_EQ(s.tokens, want);
  EXPECT_EQ(s.statements, 1);
}

TEST(Tokenizer, TableOfCases) {
  struct Case {
    const char* name;
    std::string text;
    Tokens tokens;
    std::int32_t statements;
  };
  // Types 1000, 1001 and 1002 are a variable, an operator and a number; smaller ones are catalogue
  // numbers. A carriage return adds a line unless nothing but blanks came since the last one,
  // which is why a text beginning with a line end counts it.
  const Case cases[] = {
      {"two-character relations are two tokens", "C>=O<=O<>C\r\n",
       {{"C", 1000}, {">", 1001}, {"=", 1001}, {"O", 1000}, {"<", 1001}, {"=", 1001}, {"O", 1000},
        {"<", 1001}, {">", 1001}, {"C", 1000}}, 1},
      {"colon and equals give the name and one =", "A:=1\r\n", {{"A", 1000}, {"=", 1001}, {"1", 1002}}, 1},
      {"name and equals", "A=1\r\n", {{"A", 1000}, {"=", 1001}, {"1", 1002}}, 1},
      {"name and colon", "A:1\r\n", {{"A", 1000}, {":", 1001}, {"1", 1002}}, 1},
      {"a catalogue word before a colon is a name", "CLOSE:CLOSE;\r\n",
       {{"CLOSE", 1000}, {":", 1001}, {"CLOSE", 18}, {";", 1001}}, 1},
      {"functions match in any case", "close+Vol\r\n", {{"close", 18}, {"+", 1001}, {"Vol", 84}}, 1},
      {"a digit word running into letters is one number", "2ab+1\r\n",
       {{"2ab", 1002}, {"+", 1001}, {"1", 1002}}, 1},
      {"a blank before an operator stays in the name", "AB +1\r\n", {{"AB ", 1000}, {"+", 1001}, {"1", 1002}}, 1},
      {"a blank inside a name joins it", "A B+1\r\n", {{"A B", 1000}, {"+", 1001}, {"1", 1002}}, 1},
      {"leading blanks before a colon are dropped", "  AB:1\r\n", {{"AB", 1000}, {":", 1001}, {"1", 1002}}, 1},
      {"blank lines after a line end do not count", "A:1\r\n\r\n   \r\nB:2\r\n",
       {{"A", 1000}, {":", 1001}, {"1", 1002}, {"B", 1000}, {":", 1001}, {"2", 1002}}, 2},
      {"a text that begins with a line end counts it", "\r\nA:1\r\n", {{"A", 1000}, {":", 1001}, {"1", 1002}}, 2},
      {"an empty name before a colon is stored", ":1\r\n", {{"", 1000}, {":", 1001}, {"1", 1002}}, 1},
      {"a word at the very end without a line end is dropped", "A+B", {{"A", 1000}, {"+", 1001}}, 0},
      {"Chinese names are words", "均线:MA(C,5);\r\n",
       {{"均线", 1000}, {":", 1001}, {"MA", 53}, {"(", 1001}, {"C", 1000}, {",", 1001}, {"5", 1002},
        {")", 1001}, {";", 1001}}, 1},
      {"characters without a rule start a word", ".5+_x+^+\tA\r\n",
       {{".5", 1000}, {"+", 1001}, {"_x", 1000}, {"+", 1001}, {"^", 1000}, {"+", 1001}, {"\tA", 1000}}, 1},
      {"a bare line feed starts a word", "A;\nB\r\n", {{"A", 1000}, {";", 1001}, {"\nB", 1000}}, 1},
      {"a word right after a colon", "X:C\r\n", {{"X", 1000}, {":", 1001}, {"C", 1000}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Scan s = Tokenize(c.text);
    EXPECT_EQ(s.tokens, c.tokens);
    EXPECT_EQ(s.statements, c.statements);
  }
}

TEST(Tokenizer, KeepsAtMostAThousandTokens) {
  std::string text;
  // Each "1+" stores two tokens when the scan meets the "+". At 998 tokens the loop still takes
  // another step, reaches 1000 and then stops.
  for (int i = 0; i < 2000; ++i) text += "1+";
  text += "1\r\n";
  const Scan s = Tokenize(text);
  EXPECT_GE(s.tokens.size(), 999u);
  EXPECT_LE(s.tokens.size(), 1000u);
  std::string names;  // name and colon pairs: the step at the limit stores two
  for (int i = 0; i < 600; ++i) names += "A:";
  const Scan t = Tokenize(names + "\r\n");
  EXPECT_LE(t.tokens.size(), 1000u);
}

TEST(Tokenizer, CharacterClasses) {
  // The empty strings below matter because the predicates look at the first byte, which an empty
  // view does not have.
  for (char c : std::string("+-*/%><=;:(),")) EXPECT_TRUE(IsFormulaOp(std::string(1, c))) << c;
  EXPECT_FALSE(IsFormulaOp("."));
  EXPECT_FALSE(IsFormulaOp(""));
  EXPECT_TRUE(IsAlphaChar("a"));
  EXPECT_TRUE(IsAlphaChar("Z"));
  EXPECT_FALSE(IsAlphaChar("1"));
  EXPECT_FALSE(IsAlphaChar(""));
  EXPECT_TRUE(IsDigitChar("0"));
  EXPECT_FALSE(IsDigitChar("x"));
  EXPECT_FALSE(IsDigitChar(""));
}

TEST(Tokenizer, AnyBytesEndTheScan) {
  std::string text;
  // The fixed seed makes a failing text repeat on the next run. The top byte is taken because the
  // low bits of such a generator repeat after short periods.
  std::uint32_t seed = 7;
  for (int i = 0; i < 100000; ++i) {
    seed = seed * 1103515245u + 12345u;
    text += static_cast<char>(seed >> 24);
  }
  const Scan s = Tokenize(text);
  EXPECT_LE(s.tokens.size(), 1000u);
  EXPECT_TRUE(Tokenize("").tokens.empty());
  // A lone carriage return moves the scan two places, past the end of the text, and must still end
  // the loop.
  EXPECT_TRUE(Tokenize("\r").tokens.empty());
}

}  // namespace
}  // namespace tokenizer_test
}  // namespace velmo::formula
