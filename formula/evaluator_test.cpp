#include "formula/evaluator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "formula/formula_test_fixture.h"

namespace velmo::formula {
namespace evaluator_test {
namespace {

using testing_support::FlatBars;
using testing_support::FormulaBench;
using testing_support::TenBars;

TEST(Evaluator, SampleFormulaRegistersOneOutputAndGivesTheAbsoluteDifference) {
  FormulaBench f(TenBars());
  ASSERT_TRUE(f.Run("AB:IF(CLOSE >= OPEN,CLOSE-OPEN,OPEN-CLOSE);").ok());
  const FormulaState& fs = *f.State;
  ASSERT_EQ(fs.VarCount, 1);
  EXPECT_EQ(fs.VarTable[0].Name, "AB");
  EXPECT_EQ(fs.VarTable[0].Kind, kKindOutput);
  EXPECT_EQ(fs.VarTable[0].Start, 0);
  for (int b = 1; b <= 10; ++b)
    EXPECT_FLOAT_EQ(f.Value("AB", b), std::fabs(f.Bars[b].Close - f.Bars[b].Open)) << b;
}

TEST(Evaluator, PrecedenceAndOperators) {
  struct Case {
    const char* text;
    float want;
  };
  const Case cases[] = {
      {"X:1+2*3", 7},      {"X:(1+2)*3", 9},  {"X:10-2-3", 5},     {"X:-2*3", -6},     {"X:2*-3", -6},
      {"X:-(1+2)", -3},    {"X:+4", 4},       {"X:12/4/3", 1},     {"X:7%2", 3},       {"X:-7%2", -3},
      {"X:7%0.4", 7},      {"X:7%0", 0},      {"X:7/0", 0},        {"X:2.5%1", 2},     {"X:(1+2", 3},
      {"X:--3", -3},       {"X:2--3", 5},     {"X:1.5E2", 150},    {"X:2D1", 20},      {"X:1 2+1", 13},
      {"X:4 %2*3", 6},     {"X:;;5", 0},      {"X:1+", 1},         {"X:NOSUCH+1", 1},  {"X:3000000000%2", 3000000000.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FormulaBench f(TenBars());
    ASSERT_TRUE(f.Run(c.text).ok());
    EXPECT_FLOAT_EQ(f.Value("X", 3), c.want);
  }
}

TEST(Evaluator, ApplyBinaryOpOnItsOwn) {
  float l = 7;
  ApplyBinaryOp('%', l, 2);
  EXPECT_EQ(l, 3);
  l = 5;
  ApplyBinaryOp('%', l, 0.4f);  // the right side rounds to 0: left stays
  EXPECT_EQ(l, 5);
  l = -2147483648.0f;
  ApplyBinaryOp('%', l, -1);  // the quotient leaves 32 bits but not the wide arithmetic
  EXPECT_EQ(l, 2147483648.0f);
  float v = 2;
  ApplyNegation('-', v);
  EXPECT_EQ(v, -2);
  ApplyNegation('+', v);
  EXPECT_EQ(v, -2);
}

// "%": 0 for a right operand of 0; otherwise both operands rounded to whole
// numbers, halves to the even neighbour, and the quotient truncated toward
// zero; a right operand rounding to 0 or an operand beyond 32 bits leaves the
// left one as it was.
TEST(Evaluator, IntegerDivisionRoundsItsOperandsHalfToEven) {
  struct Case {
    const char* clause;
    float left, right, want;
  } cases[] = {
      {"right 0", 7, 0, 0},
      {"right 0, negative left", -7.5f, 0, 0},
      {"left below .5 rounds down", 7.4f, 2, 3},
      {"left above .5 rounds up", 7.6f, 2, 4},
      {"left half to even, down", 6.5f, 1, 6},
      {"left half to even, up", 7.5f, 1, 8},
      {"negative left half to even", -6.5f, 1, -6},
      {"negative left above .5", -7.6f, 2, -4},
      {"right below .5 rounds down", 7, 2.4f, 3},
      {"right above .5 rounds up", 7, 2.6f, 2},
      {"right half to even, down", 9, 2.5f, 4},
      {"right half to even, up", 9, 3.5f, 2},
      {"negative right half to even", 9, -2.5f, -4},
      {"quotient toward zero, negative left", -7, 2, -3},
      {"quotient toward zero, negative right", 7, -2, -3},
      {"quotient toward zero, both negative", -7, -2, 3},
      {"right rounds to 0 below .5: left stays", 7, 0.4f, 7},
      {"right half rounds to 0: left stays", 7, 0.5f, 7},
      {"negative right half rounds to 0: left stays", 7, -0.5f, 7},
      {"right above .5 rounds to 1", 7, 0.6f, 7},
      {"right 1.5 rounds to 2", 7, 1.5f, 3},
      {"left beyond 32 bits stays", 3.0e9f, 2, 3.0e9f},
      {"negative left beyond 32 bits stays", -3.0e9f, 2, -3.0e9f},
      {"right beyond 32 bits: left stays", 7, 3.0e9f, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clause);
    float l = c.left;
    ApplyBinaryOp('%', l, c.right);
    EXPECT_EQ(l, c.want);
  }
}

TEST(Evaluator, VariablesAreEvaluatedLazilyOncePerBar) {
  FormulaBench f(TenBars());
  ASSERT_TRUE(f.Run("M=CLOSE*2;\r\nUNUSED=CLOSE;\r\nX:M+1;\r\nY:M-REF(M,1);").ok());
  EXPECT_FLOAT_EQ(f.Value("X", 3), 25);
  EXPECT_FLOAT_EQ(f.Value("Y", 3), 2);
  EXPECT_FLOAT_EQ(f.Value("M", 3), 24);
  const FormulaState& fs = *f.State;
  ASSERT_EQ(fs.VarTable[1].Name, "UNUSED");
  for (int b = 0; b <= 10; ++b) EXPECT_EQ(fs.ValueState[static_cast<std::size_t>(fs.ValueBars + b)], 0) << b;
}

TEST(Evaluator, NamesAsTheyAreSpelled) {
  FormulaBench f(TenBars());
  ASSERT_TRUE(f.Run("AB :CLOSE;\r\nX:AB+1;\r\nY:AB +1;\r\nCLOSE:1;\r\nZ:CLOSE;\r\nw:2;\r\nV:W*2").ok());
  EXPECT_FLOAT_EQ(f.Value("X", 2), 1);   // "AB" is not "AB "
  EXPECT_FLOAT_EQ(f.Value("Y", 2), 12);
  EXPECT_FLOAT_EQ(f.Value("Z", 2), 11);  // a catalogue name is the function where referred to
  EXPECT_FLOAT_EQ(f.Value("V", 2), 4);   // names compare in capitals
}

TEST(Evaluator, LastDefinitionDecidesAndDefinitionsInsideArguments) {
  FormulaBench f(TenBars());
  ASSERT_TRUE(f.Run("A:CLOSE;\r\nA=OPEN;\r\nX:MA(T=CLOSE*10,1)+T").ok());
  const FormulaState& fs = *f.State;
  EXPECT_EQ(fs.VarTable[0].Kind, kKindIntermediate);
  EXPECT_FLOAT_EQ(f.Value("X", 2), 220);
  EXPECT_FLOAT_EQ(f.Value("T", 2), 110);
}

TEST(Evaluator, SelfReferenceGivesZeroInsteadOfRecursingForever) {
  struct Case {
    const char* text;
    const char* var;
    float want;
  };
  const Case cases[] = {
      {"A:A+1;", "A", 1},
      {"A:B;\r\nB:A;", "A", 0},
      {"A:B;\r\nB:A;", "B", 0},
      {"A:B+1;\r\nB:A+1;", "A", 2},
      {"A:B+1;\r\nB:A+1;", "B", 1},
      {"A:MA(A,3)+1;", "A", 4.0f / 3},  // A at bar 0 is 1, at bar 1 still under way
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FormulaBench f(TenBars());
    ASSERT_TRUE(f.Run(c.text).ok());
    EXPECT_FLOAT_EQ(f.Value(c.var, 1), c.want);
  }
}

TEST(Evaluator, ReferencesToEarlierBarsRunInLinearTimeOverLongSeries) {
  // 40,000 bars: beyond 16-bit bar numbers, and a recursion per earlier bar
  // would overflow the stack.
  FormulaBench f(FlatBars(40000, 1.0f));
  ASSERT_TRUE(f.Run("A:REF(A,1)+CLOSE;").ok());
  EXPECT_FLOAT_EQ(f.Value("A", 40000), 40000);
  EXPECT_FLOAT_EQ(f.Value("A", 33000), 33000);

  // Over zeros, "computed" is not "non-zero": no exponential re-evaluation.
  FormulaBench z(FlatBars(30000, 0.0f));
  ASSERT_TRUE(z.Run("A:REF(A,1)+REF(A,2);").ok());
  EXPECT_FLOAT_EQ(z.Value("A", 30000), 0);

  // Mutual references through earlier bars.
  FormulaBench m(FlatBars(20000, 0.0f));
  ASSERT_TRUE(m.Run("A:REF(B,1)+1;\r\nB:REF(A,1)+1;").ok());
  EXPECT_FLOAT_EQ(m.Value("A", 20000), 20001);
  EXPECT_FLOAT_EQ(m.Value("B", 19999), 20000);
}

TEST(Evaluator, BarsPastSixteenBits) {
  auto bars = FlatBars(40000, 1.0f);
  bars[40000].Close = 7;
  bars[8000].Close = 3;
  FormulaBench f(std::move(bars));
  ASSERT_TRUE(f.Run("X:CLOSE;\r\nY:REF(CLOSE,32000);").ok());
  EXPECT_FLOAT_EQ(f.Value("X", 40000), 7);
  EXPECT_FLOAT_EQ(f.Value("Y", 40000), 3);
}

TEST(Evaluator, IfComparesAVariableAndTakesAnyRightSide) {
  struct Case {
    const char* text;
    int bar;
    float want;
  };
  const Case cases[] = {
      {"A:CLOSE;\r\nX:IF(A=CLOSE,1,2);", 3, 1},
      {"A:CLOSE;\r\nX:IF(A=OPEN,1,2);", 3, 2},
      {"X:IF(CLOSE>-1,1,2);", 3, 1},
      {"X:IF(CLOSE>=-1,1,2);", 3, 1},
      {"X:IF(CLOSE<(OPEN+1),1,2);", 3, 1},
      {"X:IF(CLOSE<>CLOSE,1,2);", 3, 2},
      {"X:IF(CLOSE<=CLOSE,1,2);", 3, 1},
      {"X:IF(CLOSE<CLOSE,1,2);", 3, 2},
      {"X:IF(CLOSE,5,6);", 3, 5},
      {"X:IF(CLOSE-CLOSE,5,6);", 3, 6},
      {"X:IF(CLOSE>OPEN,5);", 1, 0},
      {"X:IF(CLOSE)+1;", 3, 0},  // ")" is no relation: 0, and "+1" was read as its right side
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FormulaBench f(TenBars());
    ASSERT_TRUE(f.Run(c.text).ok());
    EXPECT_FLOAT_EQ(f.Value("X", c.bar), c.want);
  }
  FormulaBench f(TenBars());
  ASSERT_TRUE(f.Run("A:CLOSE;\r\nX:IF(A=1,1,2);").ok());
  EXPECT_EQ(f.State->VarTable[0].Kind, kKindOutput);  // A stays the output it was
  EXPECT_FLOAT_EQ(f.Value("A", 3), 12);
}

TEST(Evaluator, NamesWithoutDataAreRefusedByName) {
  for (const char* name : {"ADVANCE", "DECLINE", "EXTDATA", "INDEXADV", "INDEXDEC"}) {
    FormulaBench f(TenBars());
    const Status st = f.Run(std::string("X:CLOSE+") + name + ";");
    EXPECT_FALSE(st.ok()) << name;
    EXPECT_NE(st.message().find(name), std::string::npos) << st.message();
    EXPECT_EQ(f.State->ValueState[1], 0);  // nothing evaluated
  }
}

TEST(Evaluator, ASecondRunFromAYieldIsTurnedAway) {
  FormulaBench f(TenBars());
  int attempts = 0;
  std::string refused;
  f.State->Yield = [&] {
    ++attempts;
    const Status st = RunFormula(*f.State, "Y:1;", 1, 10);
    if (!st.ok()) refused = st.message();
    LoadFunctionCatalogue(*f.State);  // the formula manager opening meanwhile
    EXPECT_FALSE(CompileFormula(*f.State).ok());
  };
  std::string text = "X:CLOSE";
  for (int i = 0; i < 300; ++i) text += "+CLOSE-CLOSE";
  ASSERT_TRUE(f.Run(text).ok());
  EXPECT_GT(attempts, 0);
  EXPECT_FALSE(refused.empty());
  for (int b = 1; b <= 10; ++b) EXPECT_FLOAT_EQ(f.Value("X", b), f.Bars[b].Close) << b;
  EXPECT_FALSE(f.State->Evaluating);
  EXPECT_TRUE(f.Run("Y:2;").ok());  // afterwards runs go ahead
  EXPECT_FLOAT_EQ(f.Value("Y", 1), 2);
}

TEST(Evaluator, BadInputGivesAValueOrAnErrorNeverACrash) {
  std::string longText(100000, 'A');
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>(i * 37 % 256);
  std::string manyTokens;
  for (int i = 0; i < 1500; ++i) manyTokens += "CLOSE+";
  std::string deep(900, '(');
  std::string deepCalls;
  for (int i = 0; i < 160; ++i) deepCalls += "MA(";
  deepCalls += "CLOSE";
  for (int i = 0; i < 160; ++i) deepCalls += ",2)";
  const std::string texts[] = {"", "X:", ":", "X:(((((", "X:)))", "X:+", "X:1,,,", "X:MA(", "X:MA(CLOSE",
                               "X:REF(CLOSE,", "X:IF(", "X:IF(CLOSE>", "X:1/0", "X:SUM(CLOSE,1E9)", "X:MA(CLOSE,99999)",
                               "X:REF(CLOSE,-32767)", "X:HHV(CLOSE,32767)", "X:NOSUCH(1)", longText, binary,
                               manyTokens, "X:" + deep + "1", "X:" + deepCalls, "X:EMA(X,3)",
                               "X:ZIG(9,-1)+PEAK(3,0,0)+SAR(0,0,0)", "X:LN(0)+LOG(-1)+SQRT(-4)+POW(-8,0.5)"};
  for (const std::string& t : texts) {
    SCOPED_TRACE(t.substr(0, 40));
    FormulaBench f(TenBars());
    (void)f.Run(t);
    EXPECT_FALSE(f.State->Evaluating);
  }
  FormulaBench f(TenBars());
  ASSERT_TRUE(f.Run("X:SUM(CLOSE,1E9);\r\nY:MA(CLOSE,99999);\r\nZ:HHV(CLOSE,32767)").ok());
  // N beyond 32767 is the longest window, 32767 bars: every bar so far.
  EXPECT_FLOAT_EQ(f.Value("X", 3), 33);
  EXPECT_FLOAT_EQ(f.Value("Y", 3), 33.0f / 32767);
  EXPECT_FLOAT_EQ(f.Value("Z", 3), 12);
}

// Windows nested 14 deep take the whole range at once, however far before
// bar 1 they reach; a formula the walk takes whose work passes the run's
// limit is stopped and says so, and the next formula runs as usual.
TEST(Evaluator, AFormulaPastItsWorkLimitIsStoppedWithAMessage) {
  auto nested = [](const std::string& inner, int depth) {
    std::string t = inner;
    for (int i = 0; i < depth; ++i) t = "MA(" + t + ",2500)";
    return t;
  };
  FormulaBench f(TenBars());
  ASSERT_TRUE(f.Run("X:" + nested("CLOSE", 14) + ";").ok());
  const Status stopped = f.Run("X:EMA(" + nested("CLOSE", 5) + ",5);");
  ASSERT_FALSE(stopped.ok());
  EXPECT_EQ(stopped.message(), kFormulaStopped);
  EXPECT_FALSE(f.State->Evaluating);
  ASSERT_TRUE(f.Run("X:EMA(CLOSE,3);").ok());
  EXPECT_NE(f.Value("X", 10), 0);
}

// REF nested in REF makes each level's value once per bar: 199 levels over
// 250 bars run within the limit with the values the shifts give, and so does
// the 200-level text (its last tokens past the token table), while the costly
// formula above is still stopped.
TEST(Evaluator, RefNestedDeepRunsWithinTheWorkLimit) {
  std::vector<store::BarRec> bars(251);
  for (int i = 1; i <= 250; ++i) {
    bars[static_cast<std::size_t>(i)].Date = 20240000 + i;
    bars[static_cast<std::size_t>(i)].Close = static_cast<float>(i);
  }
  auto nested = [](int depth) {
    std::string t = "CLOSE";
    for (int i = 0; i < depth; ++i) t = "REF(" + t + ",1)";
    return "X:" + t + ";";
  };
  for (int depth : {3, 60, 199}) {
    SCOPED_TRACE(depth);
    FormulaBench f(bars);
    ASSERT_TRUE(f.Run(nested(depth)).ok());
    EXPECT_FLOAT_EQ(f.Value("X", 250), static_cast<float>(250 - depth));
    EXPECT_FLOAT_EQ(f.Value("X", depth + 1), 1.0f);
    EXPECT_LT(f.State->Work, f.State->WorkLimit / 4);
  }
  EXPECT_EQ(nested(200).size(), 1408u);
  FormulaBench f(bars);
  EXPECT_TRUE(f.Run(nested(200)).ok());
}

// A variable read while it is being made reads 0 there, and that 0 is not
// kept for REF's later reads of the same bar.
TEST(Evaluator, RefOfItselfReadsEachEarlierBarsValue) {
  FormulaBench f(TenBars());
  ASSERT_TRUE(f.Run("A:REF(A,1)+CLOSE;").ok());
  float sum = 0;
  for (int b = 1; b <= 10; ++b) {
    sum += f.Bars[static_cast<std::size_t>(b)].Close;
    EXPECT_FLOAT_EQ(f.Value("A", b), sum) << b;
  }
}

TEST(Evaluator, NoBarsAtAll) {
  FormulaBench f(std::vector<store::BarRec>(1));
  ASSERT_TRUE(f.Run("X:MA(CLOSE,5)+REF(CLOSE,-1)+EMA(CLOSE,3)+ZIG(3,5)").ok());
  EXPECT_EQ(f.State->ValueBars, 1);
  // A bar count beyond the bars given is cut to them.
  FormulaBench g(TenBars());
  g.State->Data.BarCount = 50;
  ASSERT_TRUE(g.Run("X:CLOSE;").ok());
  EXPECT_EQ(g.State->Data.BarCount, 10);
}

}  // namespace
}  // namespace evaluator_test
}  // namespace velmo::formula
