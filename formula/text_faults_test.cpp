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

// Full-width signs are named where they stand and then read as their
// half-width ones; two values with only blanks between them, or a value
// right after a ")", lack a comma or an operator.
TEST(TextFaults, NameFullWidthSignsAndMissingSeparators) {
  struct Case {
    const char* Text;
    std::vector<TextFault> Faults;
  };
  const Case cases[] = {
      {"Y:MA（CLOSE,5）;", {{K::FullWidthSign, 1, 5, "（"}, {K::FullWidthSign, 1, 13, "）"}}},
      {"Y:MA(CLOSE，5);", {{K::FullWidthSign, 1, 11, "，"}}},
      {"Y：MA（CLOSE,5;", {{K::FullWidthSign, 1, 2, "："}, {K::FullWidthSign, 1, 5, "（"}, {K::UnclosedBracket, 1, 5}}},
      {"Y:MA(CLOSE 5);", {{K::MissingSeparator, 1, 12}}},
      {"Y:MA(CLOSE,5) 3;", {{K::MissingSeparator, 1, 15}}},
      {"Y:MA(C,5)C;", {{K::MissingSeparator, 1, 10}}},
      {"均线 : MA( 收盘 , 5 ) ;\r\nX : C > O ;", {}},  // blanks around every sign
      {"X:C\r\nY:O;", {}},                             // a line end ends the statement
      {"X:MA (C,5);", {}},                              // a blank before a call's bracket
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(FindTextFaults(c.Text), c.Faults);
  }
  EXPECT_EQ(DescribeTextFaults(FindTextFaults("Y:MA(CLOSE，5);\nZ:C O;")),
            "第1行第11字的“，”是全角符号，应为半角的“,”，第2行第5字处缺少逗号或运算符");
}

// A name that no function, data name or definition of the formula knows is
// read as 0 at every bar; it is named where it is read.  A definition counts
// wherever it stands, as the compile pass registers it.
TEST(TextFaults, NameUnknownNamesWhereTheyAreRead) {
  struct Case {
    const char* Text;
    std::vector<TextFault> Faults;
  };
  const Case cases[] = {
      {"Y:MAA(CLOSE,5);", {{K::UnknownName, 1, 3, "MAA"}}},
      {"Y:MA(CLOSE,5)+ema(close,3);", {}},                       // any case
      {"A:B+1;\r\nB:CLOSE;", {}},                                 // defined after its use
      {"M=MA(CLOSE,5);\nX:M+m+N;", {{K::UnknownName, 2, 7, "N"}}},
      {"A:=CLOSE;\n\n  B:A+NOSUCH *2;", {{K::UnknownName, 3, 7, "NOSUCH"}}},
      {"均线:MA(收盘,5);", {{K::UnknownName, 1, 7, "收盘"}}},        // characters, not bytes
      {"X:IF(K=1,1,0);", {{K::UnknownName, 1, 6, "K"}}},            // a comparison, not a definition
      {"X:DYNAINFO(7)+REF(C,1);", {{K::UnknownName, 1, 3, "DYNAINFO"}, {K::UnknownName, 1, 19, "C"}}},
      // A name holding another fault is told by that fault only.
      {"Y:MA（CLOSE,5）;", {{K::FullWidthSign, 1, 5, "（"}, {K::FullWidthSign, 1, 13, "）"}}},
      {"Y:MA(CLOSE 5);", {{K::MissingSeparator, 1, 12}}},
      {"Y:MA(CLOSE,;\nZ:Q;", {{K::UnclosedBracket, 1, 5}, {K::MissingArgument, 1, 12}, {K::UnknownName, 2, 3, "Q"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(FindFormulaFaults(c.Text), c.Faults);
  }
  EXPECT_EQ(DescribeTextFaults(FindFormulaFaults("Y:MAA(CLOSE,5);")), "第1行第3字的名称“MAA”未定义");
}

// A call short of the arguments its function takes is read as 0 at every bar;
// the argument is missing where the call closes.
TEST(TextFaults, NameCallsShortOfTheirArguments) {
  struct Case {
    const char* Text;
    std::vector<TextFault> Faults;
  };
  const Case cases[] = {
      {"X:MA(CLOSE);", {{K::MissingArgument, 1, 11}}},
      {"X:REF(CLOSE);", {{K::MissingArgument, 1, 12}}},
      {"X:IF(CLOSE>OPEN,1);", {{K::MissingArgument, 1, 18}}},
      {"X:MA(REF(CLOSE),5);", {{K::MissingArgument, 1, 15}}},            // an inner call
      {"X:MA(REF(CLOSE),5)+SUM(HHV(HIGH),1);", {{K::MissingArgument, 1, 15}, {K::MissingArgument, 1, 32}}},
      {"A:CLOSE;\r\nB:SMA(CLOSE,5);", {{K::MissingArgument, 2, 14}}},
      {"X:MA( CLOSE );", {{K::MissingArgument, 1, 13}}},                  // blanks inside
      {"X:MA(CLOSE,5)+IF(CLOSE>OPEN,1,0)+BARSCOUNT(CLOSE)+ABS(-1);", {}},
      {"X:MA();", {{K::MissingArgument, 1, 6}}},                          // told once
      {"Y:MA(CLOSE 5);", {{K::MissingSeparator, 1, 12}}},                 // told by that fault only
      {"X:CLOSE+VOL;", {}},                                               // data names take none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(FindFormulaFaults(c.Text), c.Faults);
  }
  EXPECT_EQ(DescribeTextFaults(FindFormulaFaults("X:MA(CLOSE);")), "第1行第11字处缺少参数");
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
