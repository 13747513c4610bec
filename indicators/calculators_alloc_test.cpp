// The stochastics, YDI to YYCS, RSI and NPR, the range-scaled lines, PSY and
// WILL, the price-scale averages, the chart forms, SAR and DMI in rule mode: once
// the caller's scratch buffer has the room for the range, a call allocates
// nothing (this binary counts every allocation).
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "indicators/calc_averages.h"
#include "indicators/calc_chart_forms.h"
#include "indicators/calc_dmi.h"
#include "indicators/calc_kd.h"
#include "indicators/calc_percent.h"
#include "indicators/calc_range_lines.h"
#include "indicators/calc_rsi.h"
#include "indicators/calc_sar.h"
#include "indicators/calc_test_fixture.h"
#include "indicators/calc_ydi.h"
#include "platform/count_allocations.h"

namespace velmo::indicators {
namespace calculators_alloc_test {
namespace {

TEST(CalculatorsRuleMode, AllocateNothingAfterTheFirstCall) {
  struct Case {
    const char* name;
    Std fn;  // or, for RSI and NPR, the one-line form
    void (*line)(CalcContext&, int, int, int);
    std::array<std::int16_t, 4> params;
  };
  const Case cases[] = {
      {"KDJ", CalcKDJ, nullptr, {9, 3, 3, 1}},      {"FKD", CalcFKD, nullptr, {9, 3, -1, -1}},
      {"SKD", CalcSKD, nullptr, {9, 3, 3, 3}},      {"YDI", CalcYDI, nullptr, {13, 34, 55, -1}},
      {"YTUN", CalcYTUN, nullptr, {25, 10, -1, 0}}, {"YYCS", CalcYYCS, nullptr, {9, 3, -1, -1}},
      {"RSI", nullptr, CalcRSI, {5, -1, -1, -1}},   {"NPR", nullptr, CalcNPR, {5, -1, -1, -1}},
      {"OBV", CalcOBV, nullptr, {-1, -1, -1, -1}},  {"YOBV", CalcYOBV, nullptr, {-1, -1, -1, -1}},
      {"BIAS", CalcBIAS, nullptr, {15, -1, -1, -1}}, {"CCI", CalcCCI, nullptr, {7, -1, -1, -1}},
      {"PSY", CalcPSY, nullptr, {15, -1, -1, -1}},  {"WILL", CalcWILL, nullptr, {21, 13, -1, -1}},
      {"EXPMA", CalcEXPMA, nullptr, {12, 50, -1, -1}}, {"HMOL", CalcHMOL, nullptr, {-1, -1, -1, -1}},
      {"ZIPK", CalcZIPK, nullptr, {-1, -1, -1, -1}}, {"TOWER", CalcTOWER, nullptr, {-1, -1, -1, -1}},
      {"SAR", CalcSAR, nullptr, {2, 20, -1, -1}},   {"DMI", CalcDMI, nullptr, {7, -1, -1, -1}},
  };
  Fixture f(Wave(3000));
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    f.rule.Params = k.params;
    const auto run = [&](int first) {
      CalcContext c = f.RuleCtx(first, f.Last());
      if (k.line) {
        k.line(c, k.params[0], 10, 1);
      } else {
        k.fn(c);
      }
    };
    f.scratch = PaneLineValues{};
    run(1);  // grows the scratch buffer to the range
    const long before = testing_support::Allocations();
    run(1);
    run(200);
    EXPECT_EQ(testing_support::Allocations(), before);
  }
}

}  // namespace
}  // namespace calculators_alloc_test
}  // namespace velmo::indicators
