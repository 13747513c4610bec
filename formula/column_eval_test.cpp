#include "formula/column_eval.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "formula/evaluator.h"
#include "formula/formula_state.h"
#include "formula/formula_test_fixture.h"

namespace velmo::formula {
namespace column_eval_test {
namespace {

// Sixty bars of an uneven walk, with flat bars (close = open) among them.
std::vector<store::BarRec> WalkBars() {
  std::vector<store::BarRec> bars(61);
  std::uint32_t seed = 7;
  float close = 10.0f;
  for (int i = 1; i <= 60; ++i) {
    seed = seed * 1103515245u + 12345u;
    const float step = static_cast<float>(static_cast<int>(seed >> 16 & 0xff) - 127) / 97.0f;
    store::BarRec& b = bars[static_cast<std::size_t>(i)];
    b.Date = 20240100 + i;
    b.Open = i % 7 == 0 ? close + step : close;
    close = std::max(1.0f, close + step);
    b.Close = close;
    b.High = std::max(b.Open, b.Close) + 0.13f;
    b.Low = std::min(b.Open, b.Close) - 0.07f;
    b.Average = (b.Open + b.Close) / 2;
    b.Volume = 1000 * i + static_cast<std::int32_t>(seed >> 24);
  }
  return bars;
}

struct Outcome {
  std::vector<float> Values;
  std::vector<std::uint8_t> State;
  std::vector<std::string> Keys;
};

Outcome Take(const FormulaState& fs) {
  return {fs.ValueTable, fs.ValueState, std::vector<std::string>(fs.WindowKeys.begin(), fs.WindowKeys.end())};
}

void Load(FormulaState& fs, const std::vector<store::BarRec>& bars) {
  LoadFunctionCatalogue(fs);
  fs.Data.Bars = bars;
  fs.Data.BarCount = 60;
}

// The run as the chart makes it.
Outcome ByRun(const std::vector<store::BarRec>& bars, const std::string& text, int lo, int hi) {
  FormulaState fs;
  Load(fs, bars);
  EXPECT_TRUE(RunFormula(fs, text, lo, hi).ok());
  return Take(fs);
}

// The same formula walked bar by bar.
Outcome ByWalk(const std::vector<store::BarRec>& bars, const std::string& text, int lo, int hi) {
  FormulaState fs;
  Load(fs, bars);
  EXPECT_TRUE(testing_support::WalkFormula(fs, text, lo, hi).ok());
  return Take(fs);
}

bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST(ColumnEvaluation, GivesTheWalksValuesCellsAndKeys) {
  const std::vector<store::BarRec> bars = WalkBars();
  struct Case {
    const char* Text;
    bool Columns;  // whether the whole range is taken at once
  };
  const Case cases[] = {
      {"A:MA(CLOSE,20);", true},
      {"M5:MA(CLOSE,5);\r\nM20:MA(CLOSE,20);", true},
      {"M=MA(CLOSE,20);\r\nH1=HHV(HIGH,10);\r\nL1=LLV(LOW,10);\r\nA:M+H1-L1;\r\nB:REF(A,1)+M;", true},
      {"M=CLOSE*2;\r\nUNUSED=CLOSE;\r\nX:M+1;\r\nY:M-REF(M,1);", true},
      {"X=REF(CLOSE,30);\r\nA:X+REF(X,25);", true},           // X wanted at two apart runs of bars
      {"A:REF(CLOSE,100)+MA(CLOSE+1,70);", true},         // windows before bar 1
      {"A:MA(MA(CLOSE,3),4)/(CLOSE-OPEN);\r\nB:(VOL%7)*-2;", true},  // division by 0, "%", a sign
      {"A:SUM(CLOSE,0);\r\nB:MA(CLOSE,0);\r\nD:SUM(DATE,2.5);\r\nE:(CLOSE+(OPEN));\r\nF:LLV(LOW,1)", true},
      {"C:MA(CLOSE,-3);\r\nF:HHV(LOW,-2)", false},      // a sign before N
      {"X:SUM(CLOSE,3)+HHV(CLOSE,3);\r\nY:REF(CLOSE,1);\r\nZ:MA(close,2)", true},
      {"A:CLOSE\r\nB:A*NOSUCH+AMOUNT/VOL", true},         // statements apart by lines only
      {"A:REF(A,1)+CLOSE;", false},                        // reaches itself
      {"M=MA(CLOSE,20);\r\nH1=HHV(HIGH,10);\r\nL1=LLV(LOW,10);\r\nA:IF(CLOSE>M,H1,L1);\r\nB:REF(A,1)+M;", true},
      {"A:IF(CLOSE>=OPEN,1,-1)+IF(CLOSE<>OPEN,2,0)+IF(CLOSE<=OPEN,4,0);\r\nB:IF(VOL%2,CLOSE,0)+IF(OPEN=CLOSE,8,0);"
       "\r\nC:IF(CLOSE<REF(CLOSE,1),IF(HIGH>MA(HIGH,3),1,2),(3));", true},
      {"A:IF(CLOSE>>OPEN,1,2);", false},
      {"A:IF(CLOSE:OPEN,1,2);", false},
      {"A:IF(CLOSE>OPEN,1);", false},
      {"A:HHV(HIGH,0);\r\nB:REF(CLOSE,-2);", false},           // from the first bar; later bars
      {"A:MA(CLOSE,N);\r\nN=5;", false},                       // a computed N
      {"A:(B:CLOSE)+1;", false},                           // a definition inside
      {"A:CLOSE+;", false},
      {"A:CLOSE;B:OPEN;", true},                           // B has no room: A alone
      // Windows nested far before bar 1, where every bar reads one value.
      {"A:MA(MA(MA(CLOSE+1,30),40),50)+SUM(HHV(CLOSE,25),35);\r\nB:MA(-(CLOSE+3)/2,80)+MA(5,90)-LLV(1-LOW,70);", true},
      {"A:IF(MA(CLOSE,70)>0,REF(MA(CLOSE+2,45),20),LLV(1-CLOSE,64));\r\nB:SUM(IF(CLOSE>OPEN,1,-1),75);", true},
      {"A:MA(MA(CLOSE,4),32767);", true},                   // beyond the walk's window cache
      {"A:REF(CLOSE,100000)+REF(CLOSE+1,40000);", false},   // past every bar
  };
  for (const Case& c : cases) {
    for (const auto& [lo, hi] : {std::pair{1, 60}, std::pair{22, 41}}) {
      SCOPED_TRACE(std::string(c.Text) + " " + std::to_string(lo));
      const Outcome run = ByRun(bars, c.Text, lo, hi), walk = ByWalk(bars, c.Text, lo, hi);
      EXPECT_TRUE(SameBits(run.Values, walk.Values));
      EXPECT_TRUE(run.State == walk.State);
      EXPECT_EQ(run.Keys, walk.Keys);

      FormulaState fs;
      Load(fs, bars);
      ASSERT_TRUE(testing_support::CompileText(fs, c.Text).ok());
      EXPECT_EQ(detail::EvaluateColumns(fs, lo, hi) == detail::ColumnRun::Done, c.Columns);
    }
  }
}

}  // namespace
}  // namespace column_eval_test
}  // namespace velmo::formula
