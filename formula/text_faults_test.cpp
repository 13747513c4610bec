#include "formula/text_faults.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmo::formula {
namespace text_faults_test {
namespace {

using K = TextFault::Kind;

TEST(TextFaults, NameEachMissingArgumentAndUnclosedBracket) {
  struct Case {
    const char* Text;
    std::vector<TextFault> Faults;
  };
  const Case cases[] = {
      {"Y:MA(CLOSE,;", {{K::UnclosedBracket, 1, 5}, {K::MissingArgument, 1, 12}}},
      {"X:MA(CLOSE,5);", {}},
      {"X:MA(CLOSE,5)\r\nY:CLOSE;", {}},                       // no ";" at a line end
      {"X:MA(CLOSE,\r\n5);", {}},                              // a call across two lines
      {"A:IF(C>O,,2);\r\nB:SUM(C,3", {{K::MissingArgument, 1, 10}, {K::UnclosedBracket, 2, 6}}},
      {"均线:MA(收盘,);", {{K::MissingArgument, 1, 10}}},       // columns count characters
      {"X:();\nY:MA((C+O,5);", {{K::MissingArgument, 1, 4}, {K::UnclosedBracket, 2, 5}}},
      {"X:MA(-,5);", {{K::MissingArgument, 1, 7}}},            // a sign alone
      {"X:MA(C,5));", {}},                                     // a ")" too many is read as nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(FindTextFaults(c.Text), c.Faults);
  }
}

TEST(TextFaults, DescribeNamesLineAndCharacter) {
  const std::vector<TextFault> f = FindTextFaults("Y:MA(CLOSE,;");
  EXPECT_EQ(DescribeTextFaults(f), "第1行第5字的括号没有闭合，第1行第12字处缺少参数");
  const std::vector<TextFault> many(5, TextFault{K::MissingArgument, 2, 3});
  EXPECT_EQ(DescribeTextFaults(many, 1), "第2行第3字处缺少参数等");
}

}  // namespace
}  // namespace text_faults_test
}  // namespace velmo::formula
