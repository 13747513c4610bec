/*
 * Exercises three tables that hand work to registered callables: menu commands, windows opened by
 * name, and key handlers. The first two keep the first row of a name and refuse a later one, while
 * the key table accepts several rows and asks them in turn. Counters and strings captured by the
 * lambdas show which callable really ran.
 */
#include "platform/command_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/handler_table.h"
#include "platform/window_registry.h"

namespace velmo {
namespace command_table_test {
namespace {

TEST(CommandTable, RunsTheOneRowOfAnItemAndRefusesASecond) {
  CommandTable t;
  int a = 0, b = 0;
  EXPECT_TRUE(t.Add("Kmenu_avg", "toolbar", {.Run = [&] { ++a; }}));
  EXPECT_FALSE(t.Add("Kmenu_avg", "minute", {.Run = [&] { ++b; }}));
  EXPECT_TRUE(t.Run("Kmenu_avg"));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(t.Owner("Kmenu_avg"), "toolbar");
  ASSERT_EQ(t.Refused().size(), 1u);
  EXPECT_EQ(t.Refused()[0], "Kmenu_avg (minute)");
  EXPECT_FALSE(t.Run("Kmenu_Navg"));  // no row: nothing runs
  EXPECT_EQ(t.Find("Kmenu_Navg"), nullptr);
}

TEST(CommandTable, ARowSaysItsItemsMarkAndEnabledStateOnlyWhenItHasAReader) {
  CommandTable t;
  std::int16_t limit = 0;
  // The reader is called at each query, not once when the row is added, so turning limit from 0 to
  // -1 changes the answer from false to true.
  ASSERT_TRUE(t.Add("KdayWinGp", "minute",
                    {.Run = [&] { limit = limit != 0 ? 0 : -1; }, .Checked = [&] { return limit != 0; }}));
  ASSERT_TRUE(t.Add("Kmenu_Grac", "minute", {.Run = [] {}}));
  EXPECT_EQ(t.Checked("KdayWinGp"), false);
  t.Run("KdayWinGp");
  EXPECT_EQ(t.Checked("KdayWinGp"), true);
  EXPECT_EQ(t.Enabled("KdayWinGp"), std::nullopt);  // the window's own state
  EXPECT_EQ(t.Checked("Kmenu_Grac"), std::nullopt);
  EXPECT_EQ(t.Checked("Kmenu_Navg"), std::nullopt);  // no row
}

TEST(CommandTable, AFamilyTakesItsNumberedItemsOnly) {
  CommandTable t;
  std::string got;
  ASSERT_TRUE(t.AddFamily("KmPop(", "sysmenu", [&](std::string_view item) { got = item; }));
  struct Case {
    const char* Item;
    bool Runs;
  };
  // The cases cover one digit, two digits, the bare prefix, an empty number, a letter, and a name
  // that lacks the opening bracket.
  for (const Case c : {Case{"KmPop(3)", true}, Case{"KmPop(12)", true}, Case{"KmPop(", false},
                       Case{"KmPop()", false}, Case{"KmPop(x)", false}, Case{"KmPopUp", false}}) {
    got.clear();
    EXPECT_EQ(t.Run(c.Item), c.Runs) << c.Item;
    EXPECT_EQ(got, c.Runs ? c.Item : "") << c.Item;
  }
  // A named row comes before the family it would fall in.
  int named = 0;
  // The family already covers this name, yet Add accepts it because only rows of the same sort are
  // compared.
  ASSERT_TRUE(t.Add("KmPop(0)", "chart", {.Run = [&] { ++named; }}));
  got.clear();
  EXPECT_TRUE(t.Run("KmPop(0)"));
  EXPECT_EQ(named, 1);
  EXPECT_EQ(got, "");
}

TEST(WindowRegistry, OpensWhatIsThereAndSaysSoOtherwise) {
  WindowRegistry r;
  int opened = 0;
  EXPECT_FALSE(r.Exists("FrmMag1"));
  EXPECT_FALSE(r.Open("FrmMag1"));
  ASSERT_TRUE(r.Add("FrmMag1", "formula", [&] { ++opened; }));
  // A refused opener that ran anyway would add 10, so the count of 1 below proves that the first
  // one was kept.
  EXPECT_FALSE(r.Add("FrmMag1", "reports", [&] { opened += 10; }));
  EXPECT_TRUE(r.Exists("FrmMag1"));
  EXPECT_TRUE(r.Open("FrmMag1"));
  EXPECT_EQ(opened, 1);
  ASSERT_EQ(r.Refused().size(), 1u);
  EXPECT_EQ(r.Refused()[0], "FrmMag1 (reports)");
}

TEST(HandlerTable, AsksTheNewestRowFirstAndStopsAtTheOneThatTakesTheKey) {
  KeyTable t;
  std::string asked;
  t.Add("indicators", [&](int key, int) { asked += "i"; return key == 106; });
  t.Add("minute", [&](int key, int shift) { asked += "m"; return key == 37 && shift == 0; });
  t.Add("guard", [&](int, int) { asked += "g"; return false; });
  EXPECT_TRUE(t.Run(37, 0));
  // The guard is asked first and declines, then minute takes key 37, so indicators is never
  // reached.
  EXPECT_EQ(asked, "gm");
  asked.clear();
  EXPECT_TRUE(t.Run(106, 0));
  EXPECT_EQ(asked, "gmi");
  asked.clear();
  // With shift 1 the minute row declines too, so the question goes through all three rows.
  EXPECT_FALSE(t.Run(37, 1));  // nobody takes it: the caller passes it on
  EXPECT_EQ(asked, "gmi");
  ASSERT_EQ(t.Rows().size(), 3u);
  // Rows are listed in the order they are asked, newest first.
  EXPECT_EQ(t.Rows()[0].Owner, "guard");
}

}  // namespace
}  // namespace command_table_test
}  // namespace velmo
