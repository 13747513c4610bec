/*
 * Writes the demo hexagram table to a temporary folder, loads it back through the analysis loader,
 * and checks two known entries, then all 64.
 */
#include "tools/demo_data/demo_hexagrams.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/utf8.h"

namespace velmo::demo {
namespace demo_hexagrams_test {
namespace {

TEST(DemoHexagrams, EveryPatternOnceAndTheFileReadsBack) {
  const auto dir = std::filesystem::temp_directory_path() / "velmo_demo_hexagrams";
  // A failed ASSERT returns before the removal at the end, so an earlier run may have left its
  // folder behind.
  std::filesystem::remove_all(dir);
  const DataRoot root(dir);
  ASSERT_TRUE(root.Ensure());
  ASSERT_TRUE(WriteDemoHexagramTable(root));
  analysis::HexagramTable t;
  ASSERT_EQ(analysis::LoadHexagramTable(root, t), 64);
  EXPECT_EQ(t.Entries[1].Pattern, "111111");
  EXPECT_EQ(t.Entries[1].Name, "乾");
  EXPECT_EQ(t.Entries[63].Pattern, "101010");  // fire under water
  EXPECT_EQ(t.Entries[63].Text, "上卦坎为水，下卦离为火。阳爻三，阴爻三。");
  std::set<std::string> patterns;
  for (int i = 1; i <= 64; ++i) {
    patterns.insert(t.Entries[static_cast<std::size_t>(i)].Pattern);
    // Looking a pattern up must give back its own number, which a duplicate pattern would break
    // for one of the two.
    EXPECT_EQ(analysis::FindHexagram(t, t.Entries[static_cast<std::size_t>(i)].Pattern), i);
    EXPECT_LE(Utf8CharCount(t.Entries[static_cast<std::size_t>(i)].Text), 24u);
  }
  EXPECT_EQ(patterns.size(), 64u);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace demo_hexagrams_test
}  // namespace velmo::demo
