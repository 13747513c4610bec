/*
 * Checks the built-in indicator table, the rule list drawn from it, their repair after a load and
 * the stepping of ids, against literal rows held here. Several tests start from Started(), which
 * fills a table and then sets its scale kinds. Its result goes to ListTunableIndicators, whose
 * output is compared with kRules, or is damaged in chosen places to see how many entries a repair
 * mends. Two tests use a temporary folder and keep one order: prepare the tables, load the files
 * over them, then repair.
 */
#include "indicators/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "store/definition_tables.h"
#include "store/quote_test_fixture.h"

namespace velmo::indicators {
namespace catalogue_test {

namespace {

struct CatalogueRow {
  int id;
  const char* code;
  const char* description;
  int kind;
  // Each value is expected in all 16 period slots of its parameter row; -1 is compared like any
  // other value.
  std::array<std::int16_t, 4> params;
  int scale;
};

// The catalogue as the definition tables must start.
const CatalogueRow kExpected[] = {
    {0, "MACD", "异同平滑移动平均线", 3, {12, 26, 9, -1}, 1}, {1, "KDJ", "随机指标", 3, {9, 3, 3, -1}, 2},
    {2, "RSI", "相对强弱指标", 3, {5, 9, 14, -1}, 2},         {3, "PSY", "心理曲线指标", 3, {15, -1, -1, -1}, 2},
    {4, "OBV", "成交量净额指标", 1, {-1, -1, -1, -1}, 1},     {5, "BIAS", "乖离指标", 3, {15, -1, -1, -1}, 1},
    {6, "WILL", "威廉指标", 3, {21, 13, -1, -1}, 2},          {7, "BRAR", "BRAR能量指标", 1, {13, -1, -1, -1}, 1},
    {8, "CR", "CR能量指标", 3, {25, -1, -1, -1}, 1},          {9, "ROC", "震荡比率", 3, {25, -1, -1, -1}, 1},
    {10, "CCI", "顺势指标", 3, {7, -1, -1, -1}, 1},           {11, "ZIPK", "压缩图指标", 1, {-1, -1, -1, -1}, 1},
    {12, "TOWER", "宝塔线指标", 1, {-1, -1, -1, -1}, 1},      {13, "OSC", "震荡量指标", 1, {10, -1, -1, -1}, 1},
    {14, "VR", "容量指标", 3, {25, -1, -1, -1}, 1},           {15, "DMI", "动向指标", 3, {7, -1, -1, -1}, 1},
    {16, "EXPMA", "指数平滑指标", 3, {12, 50, -1, -1}, 1},    {17, "WVAD", "威廉变异指标", 1, {12, -1, -1, -1}, 1},
    {18, "ZLJC", "主力进出指标", 3, {12, 26, -1, -1}, 1},     {19, "NPR", "NPR指标", 1, {5, 10, -1, -1}, 2},
    {20, "SAR", "抛物线指标", 3, {2, 20, -1, -1}, 1},         {21, "MTM", "震量指标", 1, {10, -1, -1, -1}, 1},
    {22, "BOLL", "布林指标", 3, {15, -1, -1, -1}, 1},         {23, "DMA", "平均线差", 3, {12, 26, -1, -1}, 1},
    {24, "YOBV", "银帆OBV", 1, {-1, -1, -1, -1}, 1},          {25, "ASI", "ASI随机指标", 1, {-1, -1, -1, -1}, 1},
    {26, "YLOL", "银帆通道指标", 1, {-1, -1, -1, -1}, 1},     {27, "HMOL", "银帆黑马指标", 1, {-1, -1, -1, -1}, 1},
    {28, "YVRF", "银帆量能阶梯指标", 1, {-1, -1, -1, -1}, 1}, {29, "YBVF", "银帆多空趋势指标", 1, {-1, -1, -1, -1}, 1},
    {30, "YNUM", "银帆量化指标", 1, {-1, -1, -1, -1}, 1},
};

// A row's place in kRules is its place in the rule list, while id points into the catalogue. The
// two drift apart: BIAS has id 5 but place 4, because OBV (kind 1) has no rule.
struct RuleRow {
  int id;
  const char* code;
  std::array<std::int16_t, 4> params;
  float buy, sell;
};

// These are the rows of kExpected whose kind is 3, in ascending id order, so a change of kind
// there adds or removes a row here.
const RuleRow kRules[] = {
    {0, "MACD", {12, 26, 9, -1}, -1, -1},    {1, "KDJ", {9, 3, 3, -1}, 20, 80},
    {2, "RSI", {5, 9, 14, -1}, 20, 80},      {3, "PSY", {15, -1, -1, -1}, 25, 75},
    {5, "BIAS", {15, -1, -1, -1}, 8, 10},    {6, "WILL", {21, 13, -1, -1}, 50, 50},
    {8, "CR", {25, -1, -1, -1}, 100, 100},   {9, "ROC", {25, -1, -1, -1}, 0, 0},
    {10, "CCI", {7, -1, -1, -1}, 100, 0},    {14, "VR", {25, -1, -1, -1}, 75, 300},
    {15, "DMI", {7, -1, -1, -1}, -1, -1},    {16, "EXPMA", {12, 50, -1, -1}, 2, 2},
    {18, "ZLJC", {12, 26, -1, -1}, -1, -1},  {20, "SAR", {2, 20, -1, -1}, 2, 20},
    {22, "BOLL", {15, -1, -1, -1}, -1, -1},  {23, "DMA", {12, 26, -1, -1}, -1, -1},
};

store::IndicatorTable Started() {
  store::IndicatorTable t;
  InitIndicatorTable(t);
  // InitIndicatorTable leaves Scale at 0 in a fresh table, so this second step is needed before
  // Scale can be compared or saved.
  SetIndicatorScaleKind(t);
  return t;
}

}  // namespace

TEST(Catalogue, InitWritesEveryBuiltInRowInEverySlotAndNothingElse) {
  store::IndicatorTable t;
  // A stale last index shows that the filling sets it rather than relying on the default.
  t.IndicatorLast = 5;
  InitIndicatorTable(t);
  EXPECT_EQ(t.IndicatorLast, 30);
  // Stops the test on a wrong size, since the loops below index the table by id.
  ASSERT_EQ(t.Entries.size(), 81u);
  for (const CatalogueRow& r : kExpected) {
    SCOPED_TRACE(r.code);
    const store::IndicatorDef& d = t.Entries[static_cast<std::size_t>(r.id)];
    EXPECT_EQ(d.Id, r.id);
    EXPECT_EQ(d.Code, r.code);
    EXPECT_EQ(d.Description, r.description);
    EXPECT_EQ(d.Kind, r.kind);
    EXPECT_EQ(d.BuiltIn, -1);
    for (int slot = 0; slot < 16; ++slot) {
      for (int row = 0; row < 4; ++row) EXPECT_EQ(d.Params[row][slot], r.params[row]) << "slot " << slot;
    }
    // Fields the catalogue leaves as the cleared table holds them.
    EXPECT_EQ(d.PasswordFlag, 0);
    EXPECT_EQ(d.Placement, 0);
    EXPECT_EQ(d.Scale, 0);
    EXPECT_EQ(d.FormulaHead, "");
  }
  // Ids 31 to 80 lie past the catalogue and must still equal a default entry.
  for (std::size_t i = 31; i < t.Entries.size(); ++i) EXPECT_EQ(t.Entries[i], store::IndicatorDef{}) << i;
}

TEST(Catalogue, ScaleKindIsFixedForTheFiveOscillatorsOnly) {
  store::IndicatorTable t;
  InitIndicatorTable(t);
  // Entry 31 is the first one past kExpected; its odd value must survive the call.
  t.Entries[31].Scale = 7;
  SetIndicatorScaleKind(t);
  for (const CatalogueRow& r : kExpected) EXPECT_EQ(t.Entries[static_cast<std::size_t>(r.id)].Scale, r.scale) << r.code;
  EXPECT_EQ(t.Entries[31].Scale, 7);
}

// With 10 entries the ids stop at 9, so rows 10 to 30 have to be skipped rather than written past
// the end or added by growing the table.
TEST(Catalogue, ASmallerTableIsFilledAsFarAsItReaches) {
  store::IndicatorTable t;
  t.Entries.resize(10);
  InitIndicatorTable(t);
  SetIndicatorScaleKind(t);
  EXPECT_EQ(t.Entries[9].Code, "ROC");
  EXPECT_EQ(t.Entries.size(), 10u);
  EXPECT_EQ(IndicatorLast(t), 9);  // what a reader may take
}

TEST(RuleList, SixteenRulesWithTheirLevels) {
  const store::IndicatorTable t = Started();
  store::IndRuleTable rules;
  // Sixteen rules take places 0 to 15, so this mark at place 20 must outlive the listing.
  rules.Entries[20].Code = "KEPT";
  ListTunableIndicators(t, rules);
  ASSERT_EQ(rules.IndRuleLast, 15);
  for (std::size_t n = 0; n < std::size(kRules); ++n) {
    const RuleRow& e = kRules[n];
    SCOPED_TRACE(e.code);
    const store::IndRule& r = rules.Entries[n];
    EXPECT_EQ(r.Id, e.id);
    EXPECT_EQ(r.Code, e.code);
    // The description is found by id, not by place: at n = 4 the rule must carry the text of entry
    // 5.
    EXPECT_EQ(r.Description, t.Entries[static_cast<std::size_t>(e.id)].Description);
    EXPECT_EQ(r.Params, e.params);
    EXPECT_EQ(r.Param5, e.buy);
    EXPECT_EQ(r.Param6, e.sell);
  }
  EXPECT_EQ(rules.Entries[20].Code, "KEPT");
}

TEST(RuleList, OnlySlotZeroIsCopiedAndNoTunableEntryGivesAnEmptyList) {
  store::IndicatorTable t = Started();
  t.Entries[2].Params[0][0] = 6;  // RSI, day slot only
  store::IndRuleTable rules;
  ListTunableIndicators(t, rules);
  // RSI's place equals its id, because ids 0 to 2 all have rules.
  EXPECT_EQ(rules.Entries[2].Params[0], 6);

  // With every Kind at 1 no entry qualifies, and the second call must replace the earlier last
  // index 15 with -1, the mark of an empty list.
  for (auto& d : t.Entries) d.Kind = 1;
  ListTunableIndicators(t, rules);
  EXPECT_EQ(rules.IndRuleLast, -1);
}

// A damaged rule file's periods below 1 and levels the dialog never stores
// take their indicator's defaults; every other value stays as loaded.
TEST(RuleList, RulesWithValuesTheirDialogNeverStoresTakeTheDefaults) {
  const store::IndicatorTable t = Started();
  store::IndRuleTable defaults;
  ListTunableIndicators(t, defaults);
  // Looks a rule up by id, since place and id differ (VR, id 14, is at place 9). The id must be in
  // the list, because the result is dereferenced at once.
  auto at = [](store::IndRuleTable& r, int id) -> store::IndRule& {
    return *std::find_if(r.Entries.begin(), r.Entries.end(), [id](const store::IndRule& e) { return e.Id == id; });
  };
  store::IndRuleTable rules = defaults;
  at(rules, 1).Params[0] = 0;  // KDJ, levels 20/80
  at(rules, 1).Params[1] = -3;
  at(rules, 1).Param5 = std::numeric_limits<float>::quiet_NaN();
  // The limit is exclusive: a level equal to it is already out of range.
  at(rules, 2).Param6 = store::kIndLevelLimit;  // RSI: at the limit
  at(rules, 3).Param5 = -0.5f;
  at(rules, 14).Param5 = 999.5f;  // kept: inside the range
  at(rules, 14).Params[0] = 7;
  at(rules, 0).Param5 = 5000;  // MACD has no levels: not read, kept
  // The last rule is DMA at place 15. Once its id is 60 a lookup by 23 finds nothing, so the check
  // further down goes by place.
  rules.Entries[static_cast<std::size_t>(rules.IndRuleLast)].Id = 60;  // no such rule: kept
  rules.Entries[static_cast<std::size_t>(rules.IndRuleLast)].Params[0] = -1;

  // Counts rules, not values: KDJ has three bad values, RSI and PSY one each, which makes 3 and
  // not 5.
  EXPECT_EQ(RepairIndRules(t, rules), 3);
  for (const int id : {1, 2, 3}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(at(rules, id), at(defaults, id));
  }
  EXPECT_EQ(at(rules, 14).Param5, 999.5f);
  EXPECT_EQ(at(rules, 14).Params[0], 7);
  EXPECT_EQ(at(rules, 0).Param5, 5000);
  EXPECT_EQ(rules.Entries[static_cast<std::size_t>(rules.IndRuleLast)].Params[0], -1);
  EXPECT_EQ(RepairIndRules(t, defaults), 0);  // the defaults need no mending
}

TEST(Catalogue, TheQuoteWindowsLoadOrderBuildsTheTablesOnAFreshFolder) {
  store::testing_support::TempRoot tmp;
  store::IndicatorTable t;
  store::IndRuleTable rules;
  store::CondCatalog conditions;
  store::PrepareDefinitionTables(t, rules, conditions, EngineDefinitionHooks());
  EXPECT_EQ(t.Entries[16].Code, "EXPMA");
  EXPECT_EQ(t.Entries[19].Scale, 2);
  EXPECT_EQ(rules.IndRuleLast, 15);
  (void)store::LoadIndicatorTable(t, tmp.root());
  (void)store::LoadIndRuleTable(rules, t, tmp.root());
  // The catalogue rows end at 30; after the load the table reaches 37.
  EXPECT_EQ(t.IndicatorLast, 37);
  EXPECT_EQ(t.Entries[33].Code, "SWKD");
  // Row 2, slot 15 is MACD's third parameter in the last period slot, so the far corner of the
  // array is covered too.
  EXPECT_EQ(t.Entries[0].Params[2][15], 9);
  EXPECT_EQ(rules.Entries[13].Code, "SAR");
  EXPECT_EQ(RepairBuiltInEntries(t), 0);  // the catalogue itself needs no mending
}

TEST(Catalogue, ADamagedIndicatorFileLoadsWithItsBuiltInsMendedAndTheFileAsItWas) {
  store::testing_support::TempRoot tmp;
  {
    store::IndicatorTable saved = Started();
    saved.Entries[0].Kind = 9;
    saved.Entries[0].Params[1][3] = 30000;  // MACD N2 of period 3
    saved.Entries[0].Params[0][4] = -7;
    saved.Entries[6].Scale = 0;
    // Entries 0, 6 and 8 are damaged, entry 0 in three places, so the repair below has to report
    // 3.
    saved.Entries[8].Id = 3;
    ASSERT_TRUE(store::SaveIndicatorTable(saved, tmp.root()).ok());
  }
  const auto file = tmp.path(store::kIndicatorFilePath);
  // Reads the whole file in binary, so that two calls can be compared byte for byte.
  auto bytes = [&file] {
    std::ifstream in(file, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
  };
  const std::vector<char> before = bytes();

  store::IndicatorTable t;
  store::IndRuleTable rules;
  store::CondCatalog conditions;
  store::PrepareDefinitionTables(t, rules, conditions, EngineDefinitionHooks());
  (void)store::LoadIndicatorTable(t, tmp.root());
  EXPECT_EQ(RepairBuiltInEntries(t), 3);
  const store::IndicatorTable good = Started();
  EXPECT_EQ(t.Entries[0].Kind, 3);
  // Comparing the whole array shows that both bad cells were restored and that the others still
  // hold the defaults.
  EXPECT_EQ(t.Entries[0].Params, good.Entries[0].Params);
  EXPECT_EQ(t.Entries[6].Scale, 2);
  EXPECT_EQ(t.Entries[8].Id, 8);
  // The repair works on the table in memory; writing the mended entries back would show up here.
  EXPECT_EQ(bytes(), before);
}

TEST(Catalogue, UserFormulasAreNotMendedAsBuiltIns) {
  store::IndicatorTable t = Started();
  t.IndicatorLast = 38;
  store::IndicatorDef& user = t.Entries[20];  // a user formula where a built-in stood
  // A BuiltIn of 0 is what exempts the entry: its Kind and first parameter differ from the
  // catalogue's SAR row (kind 3, parameters 2 and 20), yet both must stay.
  user.BuiltIn = 0;
  user.Kind = 0;
  user.Params[0][0] = 5000;
  EXPECT_EQ(RepairBuiltInEntries(t), 0);
  EXPECT_EQ(user.Params[0][0], 5000);
}

// Without a given upper end the ids form a ring from 0 to 37.
TEST(Catalogue, StepKeysWrapAtBothEnds) {
  EXPECT_EQ(StepIndicatorId(0, false), 37);
  EXPECT_EQ(StepIndicatorId(37, true), 0);
  EXPECT_EQ(StepIndicatorId(5, true), 6);
  EXPECT_EQ(StepIndicatorId(5, false), 4);
  EXPECT_EQ(StepIndicatorId(200, true), 0);  // a user formula's id steps back into the built-ins
}

}  // namespace catalogue_test
}  // namespace velmo::indicators
