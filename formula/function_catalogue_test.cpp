/*
 * Checks the built-in catalogue both as built directly and as loaded into a formula state. The
 * expected numbers, category totals and help texts are written out by hand, so a change to a row
 * of the table has to be matched here. The tests are independent, each making its own table or
 * state.
 */
#include "formula/function_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "formula/formula_state.h"

namespace velmo::formula {
namespace function_catalogue_test {
namespace {

// Fills the same state three times, so a load that appended or kept counting instead of replacing
// would show.
TEST(FunctionCatalogue, HoldsEightyEightNumberedEntriesAfterAnyNumberOfFills) {
  FormulaState fs;
  for (int fill = 0; fill < 3; ++fill) LoadFunctionCatalogue(fs);
  const auto& cat = fs.Catalogue;
  EXPECT_EQ(cat.FunctionCount, 88);
  std::set<int> numbers;
  for (int i = 0; i < 88; ++i) {
    const FunctionEntry& e = cat.Slots[static_cast<std::size_t>(i)];
    SCOPED_TRACE(e.Name);
    EXPECT_EQ(e.Number, i + 1);
    EXPECT_GE(e.Category, 1);
    EXPECT_LE(e.Category, 5);
    // The argument count is read from behind this marker; a text without it would make a function
    // look like a data name.
    EXPECT_NE(e.Help.find("用法:"), std::string::npos);
    numbers.insert(e.Number);
    if (i > 0) {
      // Strict order rules out duplicate names as well as misplaced ones.
      EXPECT_LT(cat.Slots[static_cast<std::size_t>(i - 1)].Name, e.Name);
    }
  }
  EXPECT_EQ(numbers.size(), 88u);
  for (int i = 88; i < kCatalogueSlots; ++i) {
    const FunctionEntry& e = cat.Slots[static_cast<std::size_t>(i)];
    EXPECT_TRUE(e.Name.empty() && e.Help.empty());
    EXPECT_EQ(e.Number, 0);
    EXPECT_EQ(e.Category, 0);
  }
}

TEST(FunctionCatalogue, LooksUpNamesByTheirNumbers) {
  const auto cat = BuildFunctionCatalogue();
  EXPECT_EQ(FindFunction(cat, "ADVANCE"), 3);
  EXPECT_EQ(FindFunction(cat, "ACOS"), 2);
  EXPECT_EQ(FindFunction(cat, "ABS"), 1);
  EXPECT_EQ(FindFunction(cat, "ZIG"), 88);
  // Ties a row's position to the enum: CLOSE is the 18th in both.
  EXPECT_EQ(FindFunction(cat, "CLOSE"), Fn::CLOSE);
  EXPECT_EQ(FindFunction(cat, "NOSUCH"), 0);
  // The scan reaches the empty slot 88, which an empty key must not match.
  EXPECT_EQ(FindFunction(cat, ""), 0);
}

TEST(FunctionCatalogue, CategoriesHaveTheirMembers) {
  const auto cat = BuildFunctionCatalogue();
  // Indexed by category directly, so element 0 stays unused; the five totals below add up to 88.
  int count[6] = {};
  std::vector<std::string> listed;  // what the formula manager lists: categories 1 and 5
  for (int i = 0; i < 88; ++i) {
    const FunctionEntry& e = cat.Slots[static_cast<std::size_t>(i)];
    ++count[e.Category];
    if (e.Category == 1 || e.Category == 5) listed.push_back(e.Name);
  }
  EXPECT_EQ(count[1], 26);
  EXPECT_EQ(count[2], 1);
  EXPECT_EQ(count[3], 19);
  EXPECT_EQ(count[4], 10);
  EXPECT_EQ(count[5], 32);
  // 26 of category 1 plus 32 of category 5. ASSERT stops the test here, as front() and back() need
  // a non-empty list.
  ASSERT_EQ(listed.size(), 58u);
  EXPECT_EQ(listed.front(), "ABS");
  EXPECT_EQ(listed.back(), "YEAR");
  for (const char* hidden : {"ADVANCE", "DECLINE", "ASKPRICE", "ZIG"})
    EXPECT_EQ(std::count(listed.begin(), listed.end(), hidden), 0) << hidden;
}

TEST(FunctionCatalogue, QuotedHelpTextsStandAsWritten) {
  const auto cat = BuildFunctionCatalogue();
  // Takes a function number and steps back by one to its slot.
  auto help = [&](int number) { return cat.Slots[static_cast<std::size_t>(number - 1)].Help; };
  EXPECT_EQ(help(Fn::ABS), "求参数X的绝对值。\r\n用法:ABS(X)返回X的绝对值\r\n例如：ABS(-88)返回88");
  EXPECT_EQ(help(Fn::ACOS), "求参数X的反余弦值。\r\n用法:ACOS(X)返回X的反余弦值");
  EXPECT_EQ(help(Fn::ADVANCE), "取得该周期上涨家数。仅对大盘有效\r\n用法:ADVANCE");
  EXPECT_EQ(help(Fn::BACKSET),
            "将当前位置到若干周期前的数据设为1。用法:BACKSET(X,N),若X非0,则将当前位置到N周期前的数值设为1。\r\n"
            "例如：BACKSET(CLOSE>OPEN,2)若收阳则将该周期及前一周期数值设为1,否则为0");
  EXPECT_EQ(help(Fn::CAPITAL), "流通盘大小。用法:CAPITAL，返回流通盘大小，单位为手。");
  EXPECT_EQ(help(Fn::IF), "根据条件求不同的值。用法:IF(X,A,B),若X不为0则返回A,否则返回B");
  EXPECT_EQ(help(Fn::ZIG),
            "之字转向。用法:ZIG(K,N),当价格变化量超过N%时转向,K表示0:开盘价,1:最高价,2:最低价,3:收盘价");
  // The line-broken texts are exactly these six.
  std::vector<std::string> broken;
  // Collects names in slot order, which the comparison relies on. SMA's text is split in the
  // source but holds no CR LF, so it isn't among them.
  for (int i = 0; i < 88; ++i)
    if (cat.Slots[static_cast<std::size_t>(i)].Help.find("\r\n") != std::string::npos)
      broken.push_back(cat.Slots[static_cast<std::size_t>(i)].Name);
  EXPECT_EQ(broken, (std::vector<std::string>{"ABS", "ACOS", "ADVANCE", "BACKSET", "DMA", "EMA"}));
}

// Plants a token at index 5 by hand; loading the catalogue must drop it, so a load has to come
// before compiling, not after.
TEST(FunctionCatalogue, AFillEmptiesTheTokenTables) {
  FormulaState fs;
  fs.TokenText[5].push_back('X');
  fs.TokenType[5] = kTokenName;
  fs.TokenCount = 6;
  LoadFunctionCatalogue(fs);
  EXPECT_TRUE(fs.TokenText[5].empty());
  EXPECT_EQ(fs.TokenType[5], 0);
  EXPECT_EQ(fs.TokenCount, 0);
}

}  // namespace
}  // namespace function_catalogue_test
}  // namespace velmo::formula
