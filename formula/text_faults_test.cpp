#include "formula/text_faults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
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

// Every name of the catalogue with the count of arguments its call takes, as
// its usage writes the call (a data name 0).
struct Takes {
  const char* Name;
  int Args;
};
constexpr Takes kCatalogue[] = {
    {"ABS", 1}, {"ACOS", 1}, {"ADVANCE", 0}, {"AMOUNT", 0}, {"ASIN", 1}, {"ASKPRICE", 1}, {"ASKVOL", 1},
    {"ATAN", 1}, {"AVEDEV", 2}, {"BACKSET", 2}, {"BARSCOUNT", 1}, {"BARSLAST", 1}, {"BARSSINCE", 1},
    {"BIDPRICE", 1}, {"BIDVOL", 1}, {"BUYVOL", 0}, {"CAPITAL", 0}, {"CLOSE", 0}, {"COS", 1}, {"COUNT", 2},
    {"CROSS", 2}, {"DATE", 0}, {"DAY", 0}, {"DECLINE", 0}, {"DEVSQ", 2}, {"DMA", 2}, {"EMA", 2}, {"EXP", 1},
    {"EXTDATA", 1}, {"FORCAST", 2}, {"HHV", 2}, {"HHVBARS", 2}, {"HIGH", 0}, {"HOUR", 0}, {"IF", 3},
    {"INDEXA", 0}, {"INDEXADV", 0}, {"INDEXC", 0}, {"INDEXDEC", 0}, {"INDEXH", 0}, {"INDEXL", 0},
    {"INDEXO", 0}, {"INDEXV", 0}, {"ISBUYORDER", 0}, {"ISDOWN", 0}, {"ISEQUAL", 0}, {"ISUP", 0}, {"LLV", 2},
    {"LLVBARS", 2}, {"LN", 1}, {"LOG", 1}, {"LOW", 0}, {"MA", 2}, {"MAX", 2}, {"MIN", 2}, {"MINUTE", 0},
    {"MOD", 2}, {"MONTH", 0}, {"NOT", 1}, {"OPEN", 0}, {"PEAK", 3}, {"PEAKBARS", 3}, {"POW", 2}, {"REF", 2},
    {"REVERSE", 1}, {"SAR", 3}, {"SARTURN", 3}, {"SELLVOL", 0}, {"SGN", 1}, {"SIN", 1}, {"SLOPE", 2},
    {"SMA", 3}, {"SQRT", 1}, {"STD", 2}, {"STDP", 2}, {"SUM", 2}, {"SUMBARS", 2}, {"TAN", 1}, {"TIME", 0},
    {"TROUGH", 3}, {"TROUGHBARS", 3}, {"VAR", 2}, {"VARP", 2}, {"VOL", 0}, {"VOLUNIT", 0}, {"WEEK", 0},
    {"YEAR", 0}, {"ZIG", 2},
};
static_assert(std::size(kCatalogue) == 88);

// "X:NAME(1,1,...)" with `given` arguments; "X:NAME" alone for -1.
std::string CallOf(std::string_view name, int given) {
  std::string t = "X:" + std::string(name);
  if (given >= 0) {
    t += '(';
    for (int k = 0; k < given; ++k) t += k ? ",1" : "1";
    t += ')';
  }
  return t + ";";
}

// Every name of the catalogue written with its own count of arguments runs
// without a word; with one too few, none at all, or one too many it is named
// by line and character: too few where the call closes, none at the name,
// too many at the "," the first argument too many follows (at the "(" after
// a data name, whose brackets the run never reads).
TEST(TextFaults, NameEveryCallOfTheCatalogueWithAnotherCountOfArguments) {
  for (const Takes& f : kCatalogue) {
    SCOPED_TRACE(f.Name);
    const int open = 3 + static_cast<int>(std::string_view(f.Name).size());  // the column of "("
    EXPECT_EQ(FindFormulaFaults(CallOf(f.Name, f.Args == 0 ? -1 : f.Args)), std::vector<TextFault>{});
    std::string form = f.Name;
    if (f.Args > 0) {
      form += '(';
      for (int k = 0; k < f.Args; ++k) form += k ? ",_" : "_";
      form += ')';
    }
    struct Case {
      int Given;
      std::vector<TextFault> Faults;
    };
    std::vector<Case> cases;
    if (f.Args == 0) {
      cases.push_back({0, {{K::ExtraArgument, 1, open}}});  // "CLOSE()"
      cases.push_back({1, {{K::ExtraArgument, 1, open}}});
      cases.push_back({2, {{K::ExtraArgument, 1, open}}});
    } else {
      cases.push_back({-1, {{K::NoArguments, 1, 3}}});
      cases.push_back({f.Args - 1, {{K::MissingArgument, 1, open + (f.Args == 1 ? 1 : 2 * (f.Args - 1))}}});
      cases.push_back({f.Args + 1, {{K::ExtraArgument, 1, open + 2 * f.Args}}});
      cases.push_back({f.Args + 2, {{K::ExtraArgument, 1, open + 2 * f.Args}}});  // told once
    }
    for (Case& c : cases) {
      const std::string text = CallOf(f.Name, c.Given);
      SCOPED_TRACE(text);
      std::vector<TextFault> found = FindFormulaFaults(text);
      // The call form the message gives: the name and what its usage puts in
      // the brackets.
      for (TextFault& t : found) {
        if (t.What == K::MissingArgument) continue;
        EXPECT_EQ(t.Sign.substr(0, t.Sign.find('(')), f.Name);
        EXPECT_EQ(std::count(t.Sign.begin(), t.Sign.end(), ','), std::max(f.Args - 1, 0));
        EXPECT_EQ(t.Sign.find('(') != std::string::npos, f.Args > 0);
        t.Sign.clear();
      }
      EXPECT_EQ(found, c.Faults);
    }
  }
  // Lower case, a blank before the bracket, a call inside a call and across
  // lines are read as the run reads them; another fault inside a call is
  // told alone.
  const struct {
    const char* Text;
    std::vector<TextFault> Faults;
  } more[] = {
      {"Y:ma(close,5,3);", {{K::ExtraArgument, 1, 13, "MA(X,N)"}}},
      {"Y:MA (CLOSE,5,3);", {{K::ExtraArgument, 1, 14, "MA(X,N)"}}},
      {"Y:MA;\r\nZ:CLOSE+REF(MA(CLOSE,5,3),1);", {{K::NoArguments, 1, 3, "MA(X,N)"}, {K::ExtraArgument, 2, 23, "MA(X,N)"}}},
      {"Y:MA(CLOSE,\r\n5,\r\n3);", {{K::ExtraArgument, 2, 2, "MA(X,N)"}}},
      {"Y:MA+HHV;", {{K::NoArguments, 1, 3, "MA(X,N)"}, {K::NoArguments, 1, 6, "HHV(X,N)"}}},
      {"Y:MA(CLOSE,5,);", {{K::MissingArgument, 1, 14}}},
      {"Y:MA(CLOSE,5 3);", {{K::MissingSeparator, 1, 14}}},
      {"Y:CLOSE(1)+VOL;", {{K::ExtraArgument, 1, 8, "CLOSE"}}},
      {"Y:DATE(1);", {{K::ExtraArgument, 1, 7, "DATE"}}},
      {"MA:CLOSE;\r\nY:MA;", {{K::NoArguments, 2, 3, "MA(X,N)"}}},  // a name of the catalogue reads as its function
  };
  for (const auto& c : more) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(FindFormulaFaults(c.Text), c.Faults);
  }
  EXPECT_EQ(DescribeTextFaults(FindFormulaFaults("Y:MA;\nZ:MA(CLOSE,5,3)+CLOSE(1);")),
            "第1行第3字的MA缺少参数，应写作MA(X,N)，第2行第13字起参数多余，应写作MA(X,N)，"
            "第2行第22字起参数多余，应写作CLOSE");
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
