#include "store/bar_at.h"

#include <gtest/gtest.h>

namespace bar_at_test {
namespace {

using namespace velmo::store;

// A chart's bar is one of 1..BarCount that Bars holds: position 0, a count
// past the array and negative positions give none.
TEST(BarAt, GivesOnlyCountedBarsTheArrayHolds) {
  BarSet k;
  MakeBarArray(k.Bars, 5);
  for (int i = 0; i <= 5; ++i) k.Bars[static_cast<std::size_t>(i)].Date = 20240100 + i;
  struct Case {
    const char* name;
    std::int32_t count;
    int bar;
    std::int32_t date;  // 0: none
  } cases[] = {
      {"position 0", 5, 0, 0},           {"negative", 5, -1, 0},
      {"first", 5, 1, 20240101},         {"last counted", 5, 5, 20240105},
      {"past the count", 4, 5, 0},       {"count past the array", 9, 6, 0},
      {"last the array holds", 9, 5, 20240105}, {"no bars", 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    k.BarCount = c.count;
    const BarRec* b = BarAt(k, c.bar);
    EXPECT_EQ(b ? b->Date : 0, c.date);
  }
}

}  // namespace
}  // namespace bar_at_test
