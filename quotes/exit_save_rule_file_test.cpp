// The exit save writes the indication rules: a demo folder's rule file takes
// the investor's edit of a level, and a folder without one gets it.
#include <gtest/gtest.h>

#include "indicators/catalogue.h"
#include "platform/dialogs.h"
#include "platform/record_file.h"
#include "platform/recv_driver.h"
#include "quotes/column_format_file.h"
#include "quotes/exit_save.h"
#include "receive/quote_window_data.h"
#include "store/ind_rule_table.h"
#include "store/minute_store.h"
#include "store/quote_test_fixture.h"
#include "tools/demo_data/demo_market.h"

namespace velmo::quotes {
namespace exit_save_rule_file_test {
namespace {

TEST(ExitSaveRuleFile, WritesTheRulesWithTheirEditedLevels) {
  // Both passes must end with the same bytes, so a save that only patches an existing rule file
  // would fail the second pass.
  for (const bool withFile : {true, false}) {
    SCOPED_TRACE(withFile ? "demo folder" : "no rule file yet");
    store::testing_support::TempRoot temp;
    const DataRoot& root = temp.root();
    demo::DemoOptions options;
    options.Securities = demo::kDemoMinSecurities;
    options.DayYears = 1;
    options.FiveMinuteDays = 0;
    ASSERT_TRUE(demo::WriteDemoFolder(root.root(), demo::MakeDemoMarket(options)).ok());
    const fs::path file = root.Resolve(store::kIndRuleFilePath);
    // The demo folder comes with a rule file, so deleting it here sets up the pass in which the
    // save has to create one.
    if (!withFile) fs::remove(file);

    store::Market m;
    store::IndicatorTable indicators;
    store::IndRuleTable rules;
    store::CondCatalog conditions;
    ViewState view;
    store::SettingsHooks settings;
    ConnectHqFmtHooks(settings, view, root);
    receive::LoadQuoteWindowData(m, indicators, rules, conditions, root, indicators::EngineDefinitionHooks(),
                                 settings);
    store::LoadTodayMinutes(m.Minutes, m.QuoteCount, root);
    // IndRuleLast is the last index, not a count: 15 means the 16 records whose total size is
    // checked below.
    ASSERT_EQ(rules.IndRuleLast, 15);
    // The edit is made in memory after the load, so the level can reach the file only through
    // ExitSave.
    rules.Entries[1].Param5 = 30.0f;  // KDJ's buy level, as the indication dialog sets it

    ScriptedDialogs dialogs;
    FakeRecvDriver driver;
    receive::RecvDayBuffer recvDay;
    receive::RecvDayState recvDayState;
    const receive::ReceiveTimerHooks timer;
    const store::SnapshotHooks snapshotHooks;
    const ShutdownHooks shutdownHooks;
    const int firstInstance = 1;
    ShutdownEnv env{m,      indicators,   rules,  conditions, view,  recvDay,       recvDayState,
                    firstInstance, driver, root, dialogs,    timer, snapshotHooks, shutdownHooks};
    const std::vector<SaveFailure> failed = ExitSave(env);
    // The streamed text is evaluated only when the assertion fails, so failed[0] is not read from
    // an empty vector.
    ASSERT_TRUE(failed.empty()) << failed[0].File << ": " << failed[0].Reason;

    const std::vector<std::byte> bytes = ReadWholeFile(file).value();
    ASSERT_EQ(bytes.size(), 16 * store::kIndRuleSize);
    // Record 2, bytes 60..63: the Single 30.
    const std::byte level[] = {std::byte{0}, std::byte{0}, std::byte{0xF0}, std::byte{0x41}};
    // Records are 68 bytes and Entries[1] is the second, so its level starts at byte 68 + 60 =
    // 128. As a Single, 30 is 1.875 * 2^4 = 0x41F00000, stored low byte first as 00 00 F0 41.
    EXPECT_TRUE(std::equal(level, level + 4, bytes.begin() + 68 + 60));
    // Record 1 is MACD's, untouched: no levels (-1).
    EXPECT_EQ(store::decodeIndRule(std::span<const std::byte, 68>(bytes.data(), 68)), rules.Entries[0]);
  }
}

}  // namespace
}  // namespace exit_save_rule_file_test
}  // namespace velmo::quotes
