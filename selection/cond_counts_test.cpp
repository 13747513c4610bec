/*
 * Checks the count table from three sides: against the dispatch rows and panel scripts, against
 * the catalogue's defaults, and against chosen values around the limits. The first test guards
 * against a row for a parameter that the condition's test does not read or the user cannot reach.
 * The other two build a catalogue without hexagram names, since names play no part in counts.
 */
#include "selection/cond_counts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "selection/cond_catalogue.h"
#include "selection/panels/panel_script.h"
#include "selection/panels/sel_panel.h"
#include "selection/sel_dispatch.h"

namespace velmo::selection {
namespace cond_counts_test {
namespace {

// Each count is a parameter its type's test reads and its panel shows in a
// box, so the user who is told of it can mend it; none is named twice.
TEST(CondCounts, EachCountIsReadByItsTestAndShownInABoxOfItsPanel) {
  std::set<std::pair<int, int>> seen;
  for (const CondCount& k : CondCounts()) {
    SCOPED_TRACE(testing::Message() << "type " << k.Type << " P" << k.Param + 1);
    // The key is type and parameter together: one type may have several rows, but not two for the
    // same parameter.
    EXPECT_TRUE(seen.insert({k.Type, k.Param}).second) << "named twice";
    EXPECT_TRUE(k.Least == 0 || k.Least == 1 || k.Least == 2);
    const SelDispatchRow* row = SelDispatchRowOf(k.Type);
    ASSERT_NE(row, nullptr);
    // The cast needs SelField to number P1..P5 as 0..4, the way Param does.
    const auto field = static_cast<SelField>(k.Param);
    // The search ends at ArgCount, so places of Args behind the row's own arguments do not count
    // as a match.
    EXPECT_NE(std::find(row->Args.begin(), row->Args.begin() + row->ArgCount, field), row->Args.begin() + row->ArgCount)
        << "not an argument of " << row->Test;
    const PanelScript* script = FindPanelScript(k.Type);
    ASSERT_NE(script, nullptr);
    // A 0 in Boxes is passed over before it is mapped to a parameter; one box that shows the count
    // is enough.
    EXPECT_TRUE(std::any_of(script->Boxes.begin(), script->Boxes.end(),
                            [&k](int box) { return box != 0 && PanelBoxParameter(box) == k.Param; }))
        << "no box of the panel shows it";
  }
}

// The catalogue's own defaults are counts the add takes.
TEST(CondCounts, EveryCatalogueItemAtItsDefaultsIsAccepted) {
  store::CondCatalog catalogue;
  BuildCondCatalog(catalogue, {});
  // Goes through all 144 items. Some sit exactly on their limit, such as type 43 with P4 at 1, so
  // raising a least value can fail here.
  for (int i = 0; i <= catalogue.CondCatalogLast; ++i) {
    const store::CondRec& c = catalogue.Entries[static_cast<std::size_t>(i)];
    EXPECT_EQ(CountBelowLeast(c), nullptr) << "item " << i << " type " << c.Type;
  }
}

// The cases sit on both sides of each kind of limit: for type 0 a P4 of 0 is refused and 1 taken,
// for type 2 a P4 of -1 is refused and 0 taken, for type 30 a P4 of 1 is refused. The last two
// change parameters that have no row, so even negative values pass.
TEST(CondCounts, ACountBelowItsLeastIsFoundAndNamed) {
  const struct {
    const char* name;
    int type;
    int param;
    int value;
    const char* refusal;  // nullptr: accepted
  } cases[] = {
      {"type 0, 连续-3日", 0, 3, -3, "天数必须大于0"},
      {"type 0, 连续0日", 0, 3, 0, "天数必须大于0"},
      {"type 0, a 0-day average", 0, 0, 0, "天数必须大于0"},
      {"type 0, 连续1日", 0, 3, 1, nullptr},
      {"type 2, the last bar alone", 2, 3, 0, nullptr},
      {"type 2, 连续-1日", 2, 3, -1, "天数不能为负数"},
      {"type 30, a new high of 1 day", 30, 3, 1, "天数必须大于1"},
      {"type 42, no trade", 42, 4, 0, "笔数必须大于0"},
      {"type 38, place 0", 38, 2, 0, "名次必须大于0"},
      {"type 13, MACD参数3 of 0", 13, 2, 0, "参数必须大于0"},
      {"type 5, an offset of -1 is no count", 5, 1, -1, nullptr},
      {"type 17, a negative level", 17, 3, -8, nullptr},
  };
  store::CondCatalog catalogue;
  BuildCondCatalog(catalogue, {});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from the catalogue's defaults, which the test above shows to be accepted, leaves
    // the changed parameter as the one possible cause of a refusal.
    const auto item = std::find_if(catalogue.Entries.begin(), catalogue.Entries.end(),
                                   [&c](const store::CondRec& e) { return e.Type == c.type; });
    ASSERT_NE(item, catalogue.Entries.end());
    // A copy, so one case's bad value does not reach the next case.
    store::CondRec rec = *item;
    // param is zero-based: 3 changes P4.
    rec.P[static_cast<std::size_t>(c.param)] = static_cast<std::int16_t>(c.value);
    const CondCount* k = CountBelowLeast(rec);
    if (c.refusal == nullptr) {
      EXPECT_EQ(k, nullptr);
      // Leaves before the checks below, which follow the pointer.
      continue;
    }
    ASSERT_NE(k, nullptr);
    // The message alone would not show which row was found, since many rows share 天数.
    EXPECT_EQ(k->Param, c.param);
    EXPECT_EQ(CountRefusalText(*k), c.refusal);
  }
}

}  // namespace
}  // namespace cond_counts_test
}  // namespace velmo::selection
