// The rule mode allocates nothing once its scratch buffer has the room for its
// range: this binary counts every allocation.
#include <gtest/gtest.h>

#include <vector>

#include "indicators/calc_macd.h"
#include "platform/count_allocations.h"
#include "platform/null_canvas.h"

namespace velmo::indicators {
namespace calc_macd_alloc_test {

TEST(CalcMACDRuleMode, AllocatesNothingAfterTheFirstCall) {
  const int n = 5000;
  std::vector<store::BarRec> bars(n + 1);
  for (int i = 1; i <= n; ++i) bars[static_cast<std::size_t>(i)].Close = 10.0f + static_cast<float>(i % 17);
  store::IndRule rule;
  rule.Params = {12, 26, 9, -1};
  PaneLineValues scratch;
  NullCanvas none;
  const BarSeries series{bars, n};
  {
    CalcContext c = RuleContext(series, 1, n, rule, scratch, none);
    CalcMACD(c);  // grows the scratch buffer to the range
  }
  const long before = testing_support::Allocations();
  for (int k = 0; k < 3; ++k) {
    CalcContext c = RuleContext(series, 1 + k, n, rule, scratch, none);
    CalcMACD(c);
  }
  EXPECT_EQ(testing_support::Allocations(), before);
  EXPECT_NE(scratch.Get(1, 0, n - 10), 0);
}

}  // namespace calc_macd_alloc_test
}  // namespace velmo::indicators
