#include "store/definition_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file_caps.h"
#include "store/market.h"
#include "store/quote_test_fixture.h"
#include "store/settings_file.h"

namespace velmo::store {
namespace definition_tables_test {

namespace {

using testing_support::TempRoot;

// Stand-ins for the indicator engine: entries 0..30 with a kind-3 indicator
// at 3, one rule built from it.
DefinitionHooks TestEngine(std::vector<std::string>* calls = nullptr) {
  DefinitionHooks h;
  h.InitIndicatorTable = [calls](IndicatorTable& t) {
    if (calls) calls->push_back("init");
    for (int i = 0; i <= kBuiltInIndicatorLast; ++i) {
      IndicatorDef& d = t.Entries[static_cast<std::size_t>(i)];
      d.Id = static_cast<std::int16_t>(i);
      d.Kind = i == 3 ? 3 : 1;
      d.Code = std::string("I").append(std::to_string(i));  // not operator+ on a literal: GCC 12 -Wrestrict
      d.Description = "内置";
      d.BuiltIn = -1;
    }
    t.IndicatorLast = kBuiltInIndicatorLast;
  };
  h.ListTunableIndicators = [calls](const IndicatorTable& t, IndRuleTable& r) {
    if (calls) calls->push_back("rules");
    r.Entries[0].Id = t.Entries[3].Id;
    r.Entries[0].Code = t.Entries[3].Code;
    r.IndRuleLast = 0;
  };
  h.SetIndicatorScaleKind = [calls](IndicatorTable& t) {
    if (calls) calls->push_back("scale");
    for (int i = 0; i <= kBuiltInIndicatorLast; ++i) t.Entries[static_cast<std::size_t>(i)].Scale = 1;
  };
  return h;
}

struct Tables {
  Market M;
  IndicatorTable Indicators;
  IndRuleTable Rules;
  CondCatalog Conditions;

  // The quote window's load as far as the store goes.
  void Load(const DataRoot& root, const DefinitionHooks& hooks) {
    PrepareDefinitionTables(Indicators, Rules, Conditions, hooks);
    ReloadSettings(M, Indicators, Rules, Conditions, root, {});
    LoadIndicatorTable(Indicators, root);
    LoadIndRuleTable(Rules, Indicators, root);
    LoadCondCatalog(Conditions, root);
  }
  void Save(const DataRoot& root) { ASSERT_TRUE(SaveAllSettings(M, Indicators, Rules, Conditions, root, {}).ok()); }
};

}  // namespace

TEST(DefinitionTables, PrepareMakesTheTablesAnewAndRunsTheEngineInOrder) {
  Tables t;
  t.Indicators.Entries.resize(200);
  t.Indicators.IndicatorLast = 150;
  t.Conditions.CondCatalogLast = 143;
  t.Rules.Entries[5].Code = "OLD";
  std::vector<std::string> calls;
  PrepareDefinitionTables(t.Indicators, t.Rules, t.Conditions, TestEngine(&calls));
  EXPECT_EQ(calls, (std::vector<std::string>{"init", "rules", "scale"}));
  EXPECT_EQ(t.Indicators.Entries.size(), 81u);
  EXPECT_EQ(t.Rules.Entries.size(), 81u);
  EXPECT_EQ(t.Conditions.Entries.size(), 141u);
  EXPECT_EQ(t.Indicators.IndicatorLast, 30);
  EXPECT_EQ(t.Rules.IndRuleLast, 0);
  EXPECT_EQ(t.Rules.Entries[5].Code, "");
  EXPECT_EQ(t.Conditions.CondCatalogLast, 0);
  EXPECT_EQ(t.Indicators.Entries[30].Scale, 1);

  // Without the engine the tables stay blank; nothing is made up.
  PrepareDefinitionTables(t.Indicators, t.Rules, t.Conditions, {});
  EXPECT_TRUE(IndicatorEntryIsBlank(t.Indicators.Entries[3]));
  EXPECT_EQ(t.Indicators.IndicatorLast, 30);
  EXPECT_EQ(t.Rules.IndRuleLast, -1);
}

TEST(DefinitionTables, TheUsersParameterEditsSurviveRestarts) {
  TempRoot tmp;
  const DefinitionHooks engine = TestEngine();
  Tables first;
  first.Load(tmp.root(), engine);  // first start: no files
  ASSERT_EQ(first.Indicators.IndicatorLast, 37);
  ASSERT_EQ(first.Indicators.Entries[33].Code, "SWKD");
  first.Indicators.Entries[33].Params[0][0] = 12;  // "SWKD" row 0, day period
  first.Indicators.Entries[31].Params[2].fill(60);  // "YDI" row 2, every period
  first.Save(tmp.root());
  for (int restart = 1; restart <= 3; ++restart) {
    SCOPED_TRACE(restart);
    Tables next;
    next.Load(tmp.root(), engine);
    EXPECT_EQ(next.Indicators.IndicatorLast, 37);
    EXPECT_EQ(next.Indicators.Entries[33].Params[0][0], 12);
    EXPECT_EQ(next.Indicators.Entries[31].Params[2][15], 60);
    EXPECT_EQ(next.Indicators.Entries[3].Code, "I3");
    EXPECT_EQ(next.Rules.IndRuleLast, 0);
    next.Save(tmp.root());
  }
}

// Each definition file with random bytes behind a clean save's records, as
// far as a part record or far past its cap: the start tells it, the exit save
// writes the entries the table's last index names and nothing behind them (no
// random record below the cap), and the next start finds the files as a
// clean save leaves them and says nothing.
TEST(DefinitionTables, ADamagedTableIsSavedWholeAndReadsBackClean) {
  const DefinitionHooks engine = TestEngine();
  const std::string files[] = {std::string(kIndicatorFilePath), std::string(kIndRuleFilePath),
                               std::string(kCondCatalogFilePath)};
  const std::size_t capOf[] = {caps::kIndicatorTable.Bytes, caps::kIndRuleTable.Bytes, caps::kCondCatalog.Bytes};
  struct Case {
    const char* name;
    bool pastCap;  // else 1,000 bytes: records of the table's room and a part one
  };
  for (const Case& c : {Case{"a part record below the cap", false}, Case{"past the cap", true}}) {
    SCOPED_TRACE(c.name);
    TempRoot tmp;
    {
      Tables clean;
      clean.Load(tmp.root(), engine);
      clean.Conditions.CondCatalogLast = 2;  // a catalogue the dialog built
      clean.Save(tmp.root());
    }
    std::vector<std::vector<std::byte>> saved;
    std::uint32_t noise = 12345;
    for (std::size_t f = 0; f < 3; ++f) {
      saved.push_back(tmp.read(files[f]));
      std::vector<std::byte> damaged = saved.back();
      const std::size_t tail = c.pastCap ? capOf[f] + 1000 - damaged.size() : 1000;
      for (std::size_t k = 0; k < tail; ++k) {
        noise = noise * 1103515245u + 12345u;
        damaged.push_back(static_cast<std::byte>(noise >> 24));
      }
      tmp.writeFast(files[f], damaged);
    }

    Tables damaged;
    PrepareDefinitionTables(damaged.Indicators, damaged.Rules, damaged.Conditions, engine);
    ReloadSettings(damaged.M, damaged.Indicators, damaged.Rules, damaged.Conditions, tmp.root(), {});
    const DefinitionLoadReport reports[] = {LoadIndicatorTable(damaged.Indicators, tmp.root()),
                                            LoadIndRuleTable(damaged.Rules, damaged.Indicators, tmp.root()),
                                            LoadCondCatalog(damaged.Conditions, tmp.root())};
    for (std::size_t f = 0; f < 3; ++f) {
      EXPECT_TRUE(reports[f].FoundDamage()) << files[f];
      EXPECT_EQ(reports[f].BytesBeyondCap > 0, c.pastCap) << files[f];
    }
    damaged.Save(tmp.root());
    for (std::size_t f = 0; f < 3; ++f)
      EXPECT_EQ(tmp.read(files[f]), saved[f]) << files[f] << ": no byte past the entries the table holds";

    Tables next;
    PrepareDefinitionTables(next.Indicators, next.Rules, next.Conditions, engine);
    ReloadSettings(next.M, next.Indicators, next.Rules, next.Conditions, tmp.root(), {});
    EXPECT_FALSE(LoadIndicatorTable(next.Indicators, tmp.root()).FoundDamage());
    EXPECT_FALSE(LoadIndRuleTable(next.Rules, next.Indicators, tmp.root()).FoundDamage());
    EXPECT_FALSE(LoadCondCatalog(next.Conditions, tmp.root()).FoundDamage());
  }
}

}  // namespace definition_tables_test
}  // namespace velmo::store
