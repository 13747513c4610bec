/*
 * Checks the three conversions on a table where only the first and last entries are filled, so
 * that a shift by one at either end shows up.
 */
#include "selection/hexagram_entries.h"

#include <gtest/gtest.h>

namespace hexagram_entries_test {

using namespace velmo;
using namespace velmo::selection;

analysis::HexagramTable TableOfTwo() {
  analysis::HexagramTable t;
  t.Entries[1].Pattern = "111111";
  t.Entries[1].Name = "乾为天  ";
  t.Entries[1].Text = "first";
  t.Entries[64].Pattern = "010101";
  t.Entries[64].Name = "火水未济";
  t.Entries[64].Text = "last";
  return t;
}

TEST(HexagramEntries, EntriesOneToSixtyFourInOrderEntryZeroLeftAlone) {
  const analysis::HexagramTable t = TableOfTwo();
  SelHexagramTable patterns;
  // A marker in entry 0, which a loop starting at 0 would overwrite with an empty pattern.
  patterns.Patterns[0] = "kept";
  TakeHexagramPatterns(patterns, t);
  EXPECT_EQ(patterns.Patterns[0], "kept");
  EXPECT_EQ(patterns.Patterns[1], "111111");
  EXPECT_EQ(patterns.Patterns[2], "");
  EXPECT_EQ(patterns.Patterns[64], "010101");

  const std::vector<HexagramItem> items = HexagramItemsOf(t);
  ASSERT_EQ(items.size(), 64u);
  // The two trailing spaces stay: names are not trimmed.
  EXPECT_EQ(items[0].Name, "乾为天  ");
  EXPECT_EQ(items[0].Text, "first");
  EXPECT_EQ(items[1].Name, "");
  EXPECT_EQ(items[63].Text, "last");

  const HexagramShown last = HexagramShownOf(t, 64);
  EXPECT_EQ(last.Pattern, "010101");
  EXPECT_EQ(last.Name, "火水未济");
  EXPECT_EQ(last.Text, "last");
}

}  // namespace hexagram_entries_test
