#include <vector>

#include <gtest/gtest.h>

#include "platform/canvas.h"

namespace velmo {
namespace fit_font_size_test {
namespace {

// The fit of a text whose width grows with the size: it fits from `widest`
// down.  Each case: the table font, the size the text fits at, the answer.
struct Case {
  double size, widest, answer;
};

TEST(FitFontSize, GivesTheLargestSizeThatFitsAndTriesFewSizesBelowALargeFont) {
  const Case cases[] = {
      {12, 12, 12},  // fits at once
      {12, 11, 11},  // one smaller
      {72, 17, 17},  {72, 71, 71}, {72, 7, 7}, {48, 30, 30},
      {72, 6, 6},    // down to the least
      {72, 3, 6},    // nothing fits: the least, as the one-by-one steps gave
      {12.5, 6, 6},  // a size between whole points steps to the least last
      {12.5, 11.5, 11.5},
      {6, 3, 6},     // at the least already
  };
  for (const Case& c : cases) {
    std::vector<double> tried;
    double current = 0;
    const double got = FitFontSize(
        c.size, 6, [&](double points) { tried.push_back(current = points); },
        [&] { return current <= c.widest; });
    EXPECT_EQ(got, c.answer) << c.size << " fitting at " << c.widest;
    EXPECT_EQ(current, c.answer) << "the size found is the last one given";
    // Each size tried builds a font of its own: a halving, not 66 sizes.
    EXPECT_LE(tried.size(), 9u) << c.size << " fitting at " << c.widest;
  }
}

}  // namespace
}  // namespace fit_font_size_test
}  // namespace velmo
