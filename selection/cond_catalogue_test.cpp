/*
 * Tests the catalogue build against the counts, index ranges and texts the dialog relies on. Each
 * test builds into its own catalogue, with a full, an empty or a short hexagram table, and then
 * compares entries and tree with literal values. The expected values are written out here and not
 * taken from the tables under test, so a changed row, size or offset shows up as a failure.
 */
#include "selection/cond_catalogue.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

namespace velmo::selection {
namespace cond_catalogue_test {
namespace {

// 64 entries with trailing blanks in both fields, so that cutting the name and trimming the text
// are both exercised. Entry 0 is replaced by a name of three characters and two blanks.
std::vector<HexagramItem> FullTable() {
  std::vector<HexagramItem> t;
  for (int n = 1; n <= 64; ++n) t.push_back({"卦" + std::to_string(n) + "    ", "卦辞" + std::to_string(n) + "   "});
  t[0] = {"乾为天  ", "元亨利贞"};
  return t;
}

TEST(CondCatalog, EachTypeOnceWithTheDefaultsEveryEntryHolds) {
  store::CondCatalog c;
  // Old content and an old last index are planted first, to show that the build drops them.
  c.Entries[3].Text = "from the settings file";
  c.CondCatalogLast = 7;
  const CatalogueTree tree = BuildCondCatalog(c, FullTable());
  EXPECT_EQ(c.CondCatalogLast, 143);
  ASSERT_EQ(c.Entries.size(), 145u);
  EXPECT_EQ(c.Entries[144], store::CondRec{}) << "slot 144 stays empty";
  std::set<int> types;
  for (int i = 0; i <= 143; ++i) {
    const store::CondRec& e = c.Entries[static_cast<std::size_t>(i)];
    SCOPED_TRACE(i);
    // insert reports false in second when the type is already in the set, so a type used by two
    // entries fails at the later one.
    EXPECT_TRUE(types.insert(e.Type).second) << "type " << e.Type << " twice";
    EXPECT_EQ(e.Period, 0);
    EXPECT_EQ(e.Options, (std::array<std::uint8_t, 3>{1, 1, 1}));
    EXPECT_EQ(e.Join, 0);
    EXPECT_FALSE(e.Text.empty());
  }
  // 144 different whole numbers with least 0 and greatest 143 leave no gap, so each type from 0 to
  // 143 is there once.
  EXPECT_EQ(*types.begin(), 0);
  EXPECT_EQ(*types.rbegin(), 143);
  EXPECT_EQ(c.Entries[3].Text, "均量线与均量线");
}

TEST(CondCatalog, TheCategoriesHoldTheirIndexRangesInTreeOrder) {
  store::CondCatalog c;
  const CatalogueTree tree = BuildCondCatalog(c, {});
  const struct {
    const char* text;
    int first, last;
  } want[] = {{"股价-量-均线选股", 0, 6},  {"趋势走势选股", 7, 12},   {"技术指标选股", 13, 42},
              {"特色功能选股", 43, 54},    {"K线形态选股", 55, 65},   {"区域统计选股", 66, 68},
              {"基本面-财务选股", 69, 73}, {"盘口功能选股", 74, 79},  {"dedi选股", 80, 143}};
  // Must stop the test on a mismatch, because the loop below reads want[k] for each node of the
  // tree.
  ASSERT_EQ(tree.size(), 9u);
  std::set<std::string> names;
  for (std::size_t k = 0; k < tree.size(); ++k) {
    SCOPED_TRACE(want[k].text);
    EXPECT_EQ(tree[k].Text, want[k].text);
    // The ranges are inclusive, hence the + 1: 7 to 12 is six items.
    ASSERT_EQ(tree[k].Items.size(), static_cast<std::size_t>(want[k].last - want[k].first + 1));
    for (std::size_t j = 0; j < tree[k].Items.size(); ++j) EXPECT_EQ(tree[k].Items[j], want[k].first + static_cast<int>(j));
    // The ninth category is left out because without a hexagram table its 64 items all show the
    // same text, a lone comma.
    if (k < 8)
      for (int i : tree[k].Items) names.insert(CatalogueNodeText(c.Entries[static_cast<std::size_t>(i)]));
  }
  EXPECT_EQ(names.size(), 80u) << "the 80 names are distinct";
  // No item shares its text with a category node, so a text also tells the two kinds of node
  // apart.
  for (const auto& cat : tree) EXPECT_FALSE(names.count(std::string(cat.Text)));
}

// Spot checks of rows where index and type differ, of scaled values and of the one negative
// default. 800 is 8.00 yuan, 300 is a ratio of 3.00, and 600 lots of 100,000 shares are 60 million
// shares.
TEST(CondCatalog, ItemsWithTheirTypeAndScaledDefaults) {
  store::CondCatalog c;
  BuildCondCatalog(c, {});
  const struct {
    int index;
    const char* name;
    int type;
    std::array<std::int16_t, 5> p;
  } rows[] = {
      {0, "股价与均线", 0, {10, 0, 0, 5, 0}},       {1, "量与均量线", 2, {10, 0, 0, 5, 0}},
      {4, "最新股价选股", 44, {0, 0, 0, 800, 0}},   {5, "昨日量比选股", 53, {0, 0, 0, 0, 300}},
      {7, "股价趋势", 5, {0, 0, 0, 10, 0}},         {8, "成交量趋势", 4, {0, 0, 0, 10, 0}},
      {21, "异同平滑MACD", 13, {12, 26, 9, 3, 0}},  {27, "乖离率指标", 17, {15, 0, 0, -8, 0}},
      {32, "宝塔线选股", 49, {0, 0, 0, 0, 0}},      {33, "宝塔线选股II", 50, {0, 0, 0, 0, 0}},
      {55, "K线形态之多阴多阳", 21, {3, 0, 0, 0, 0}}, {71, "流通盘", 37, {600, 0, 0, 0, 0}},
      {74, "盘口多方强度选股", 38, {10, 7, 64, 0, 0}}, {79, "盘口大手笔选股之二", 140, {0, 0, 0, 20, 10}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const store::CondRec& e = c.Entries[static_cast<std::size_t>(r.index)];
    EXPECT_EQ(e.Text, r.name);
    EXPECT_EQ(e.Type, r.type);
    EXPECT_EQ(e.P, r.p);
  }
}

TEST(CondCatalog, HexagramItemsFromAFullAnEmptyAndAnOddTable) {
  store::CondCatalog c;
  BuildCondCatalog(c, FullTable());
  EXPECT_EQ(c.Entries[80].Type, 60);
  // Of the parameters a hexagram item sets P4 alone, here to hexagram 1.
  EXPECT_EQ(c.Entries[80].P, (std::array<std::int16_t, 5>{0, 0, 0, 1, 0}));
  // The five-character name field is cut to four, which leaves one blank before the comma.
  EXPECT_EQ(c.Entries[80].Text, "乾为天 ,元亨利贞");
  EXPECT_EQ(c.Entries[143].Type, 123);
  EXPECT_EQ(c.Entries[143].P[3], 64);
  EXPECT_EQ(c.Entries[143].Text, "卦64 ,卦辞64");

  // No table: the items are there, named from empty entries.
  BuildCondCatalog(c, {});
  for (int i = 80; i <= 143; ++i) {
    // Index 80 is type 60 and hexagram 1, so type is index - 20 and the number is index - 79.
    EXPECT_EQ(c.Entries[static_cast<std::size_t>(i)].Type, i - 20);
    EXPECT_EQ(c.Entries[static_cast<std::size_t>(i)].P[3], i - 79);
    EXPECT_EQ(c.Entries[static_cast<std::size_t>(i)].Text, "    ,");
  }

  // A short table with blank and repeated names; a text with leading blanks
  // is taken for as many characters as it has without its blanks.
  std::vector<HexagramItem> odd = {{"同名", "  两个字"}, {"同名", ""}, {"", "无名"}};
  const CatalogueTree tree = BuildCondCatalog(c, odd);
  // The text has five characters, three without its blanks, so its first three are taken: two
  // blanks and 两.
  EXPECT_EQ(c.Entries[80].Text, "同名  ,  两");
  EXPECT_EQ(c.Entries[81].Text, "同名  ,");
  EXPECT_EQ(c.Entries[82].Text, "    ,无名");
  // Hexagram 4 lies past the three-entry table and gets the same text as with no table.
  EXPECT_EQ(c.Entries[83].Text, "    ,");
  // The stored text keeps the blank name, while the node's text loses it.
  EXPECT_EQ(CatalogueNodeText(c.Entries[82]), ",无名");
  // The tree names the items by index, so equal texts stay apart.
  EXPECT_EQ(tree[8].Items[0], 80);
  EXPECT_EQ(tree[8].Items[1], 81);
}

// Builds twice into one catalogue with edits in between. The three edited fields differ in how
// they come back: P1 from its row, Join and Period from the fresh record.
TEST(CondCatalog, ARebuildBringsTheDefaultsBack) {
  store::CondCatalog c;
  BuildCondCatalog(c, {});
  c.Entries[0].P[0] = 99;
  c.Entries[0].Join = 2;
  c.Entries[0].Period = 5;
  BuildCondCatalog(c, {});
  EXPECT_EQ(c.Entries[0].P[0], 10);
  EXPECT_EQ(c.Entries[0].Join, 0);
  EXPECT_EQ(c.Entries[0].Period, 0);
}

}  // namespace
}  // namespace cond_catalogue_test
}  // namespace velmo::selection
