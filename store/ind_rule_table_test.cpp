/*
 * Runs the indicator rule table through a file under a temporary root: records are encoded or
 * saved there, then loaded over a table whose entries may already be filled. The load report, the
 * size of the table and the entries that survive are then compared. Record i belongs to entry i,
 * and IndRuleLast is the last index in use, not a count.
 */
#include "store/ind_rule_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/quote_test_fixture.h"

namespace velmo::store {
namespace ind_rule_table_test {

namespace {

using testing_support::TempRoot;

// "F12": built without operator+ on a literal, which GCC 12 misreads (-Wrestrict).
std::string Named(const char* prefix, long n) {
  std::string s(prefix);
  s += std::to_string(n);
  return s;
}

IndRule Rule(int id, std::string code) {
  IndRule r;
  r.Id = static_cast<std::int16_t>(id);
  r.Code = std::move(code);
  r.Description = "规则";
  r.Params = {9, 3, 3, -1};
  r.Param5 = 20.0f;
  r.Param6 = 80.0f;
  return r;
}

// Records lie back to back without a header, so record i starts at byte i * kIndRuleSize.
std::vector<std::byte> IndFile(const std::vector<IndRule>& rules) {
  std::vector<std::byte> f(rules.size() * kIndRuleSize);
  for (std::size_t i = 0; i < rules.size(); ++i)
    encodeIndRule(rules[i], std::span<std::byte, kIndRuleSize>(f.data() + i * kIndRuleSize, kIndRuleSize));
  return f;
}

}  // namespace

TEST(IndRuleTableFile, SavedRulesComeBackAndAnIndicatorIdOutOfRangeKeepsTheEarlierValue) {
  TempRoot tmp;
  IndicatorTable indicators;  // entries 0..30 in use
  tmp.write(kIndRuleFilePath, IndFile({Rule(1, "KDJ"), Rule(31, "BAD"), Rule(-2, "NEG"), Rule(20, "SAR")}));
  IndRuleTable t;
  // Id 2 differs from the file's 31 and from a cleared entry's 0, so the check below shows which
  // value was kept.
  t.Entries[1] = Rule(2, "RSI");  // what the rule list built
  t.IndRuleLast = 3;
  const DefinitionLoadReport rep = LoadIndRuleTable(t, indicators, tmp.root());
  EXPECT_EQ(rep.RecordsRead, 4);
  ASSERT_EQ(rep.Rejected.size(), 2u);
  EXPECT_EQ(t.Entries[0], Rule(1, "KDJ"));
  EXPECT_EQ(t.Entries[1].Code, "BAD");
  EXPECT_EQ(t.Entries[1].Id, 2);  // the built rule's id
  EXPECT_EQ(t.Entries[2].Id, 0);  // the cleared entry's id
  EXPECT_EQ(t.Entries[3], Rule(20, "SAR"));
}

TEST(IndRuleTableFile, WritesInPlaceAndRecreatesTheTableFrom80) {
  TempRoot tmp;
  IndicatorTable indicators;
  IndRuleTable t;
  for (int i = 0; i < 5; ++i) t.Entries[static_cast<std::size_t>(i)] = Rule(i, Named("R", i));
  t.IndRuleLast = 4;
  ASSERT_TRUE(SaveIndRuleTable(t, tmp.root()).ok());
  t.IndRuleLast = 1;  // the table shrank: the records behind stay
  ASSERT_TRUE(SaveIndRuleTable(t, tmp.root()).ok());
  // Record 4 must still be there for the load below, which expects R4.
  EXPECT_EQ(tmp.read(kIndRuleFilePath).size(), 5 * kIndRuleSize);

  IndRuleTable big;
  // The size comes out as IndRuleLast + 11: 85 gives 96 entries. Entries 0..85 need 86 records and
  // the file has 5, which leaves 81 beyond its end.
  big.IndRuleLast = 85;
  const DefinitionLoadReport rep = LoadIndRuleTable(big, indicators, tmp.root());
  EXPECT_TRUE(rep.Recreated);
  EXPECT_EQ(big.Entries.size(), 96u);
  EXPECT_EQ(rep.RecordsRead, 5);
  EXPECT_EQ(rep.RecordsBeyondEnd, 81);
  EXPECT_EQ(big.Entries[4], Rule(4, "R4"));
}

TEST(IndRuleTableFile, TheEnlargedTableKeepsTheRulesTheShortFileDoesNotReach) {
  TempRoot tmp;
  IndicatorTable indicators;
  tmp.write(kIndRuleFilePath, IndFile({Rule(1, "KDJ"), Rule(2, "RSI")}));
  IndRuleTable t;
  // The file covers entries 0 and 1 only, so entries 2..4 show whether built rules survive the
  // enlargement.
  for (int i = 0; i < 5; ++i) t.Entries[static_cast<std::size_t>(i)] = Rule(i, Named("BUILT", i));
  t.IndRuleLast = 80;
  const DefinitionLoadReport rep = LoadIndRuleTable(t, indicators, tmp.root());
  EXPECT_TRUE(rep.Recreated);
  EXPECT_EQ(t.Entries.size(), 91u);
  EXPECT_EQ(rep.RecordsRead, 2);
  EXPECT_EQ(t.Entries[1], Rule(2, "RSI"));
  EXPECT_EQ(t.Entries[2], Rule(2, "BUILT2"));  // once dropped and left blank
  EXPECT_EQ(t.Entries[4], Rule(4, "BUILT4"));
}

}  // namespace ind_rule_table_test
}  // namespace velmo::store
