#include "quotes/name_lock.h"

#include <gtest/gtest.h>

#include <vector>

#include "quotes/display_list.h"
#include "quotes/open_menu.h"
#include "quotes/quotes_test_fixture.h"

namespace velmo::quotes {
namespace name_lock_test {
namespace {

using testing_support::Shown;
using testing_support::CountingHooks;
using testing_support::Security;

TEST(NameLock, TextComparisonIgnoresCaseAndWidth) {
  struct Case {
    const char* name;
    const char* keyword;
    bool found;
  } cases[] = {
      {"ST银行", "st", true},      {"*ST 重工", "St", true},   {"ＳＴ华光", "st", true},
      {"st华光", "ＳＴ", true},    {"工商银行", "银行", true}, {"工商银行", "银 行", false},
      {"工商银行", " 银", false},  {"ST 银河", " 银", true},   {"招商银行", "", true},
      {"上证指数", "深证", false}, {"A股", "a", true},        {"短", "短名长", false},
      {"", "", true},              {"", "a", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " / " + c.keyword);
    EXPECT_EQ(NameContains(c.name, c.keyword), c.found);
  }
}

// Rows: 1 an index named 银行指数, 2 the composite, 3 ST银行, 4 工商银行, 5 *ST 河.
struct LockFixture {
  store::Market m;
  ViewState v;
  CountingHooks counts;
  QuoteViewHooks hooks = counts.hooks();
  LockFixture() {
    m.QuoteTable.Create(20);
    m.QuoteTable[1] = Security(990001, store::MarketCode::kIndex, "银行指数");
    m.QuoteTable[2] = Security(1, store::MarketCode::kIndex, "上证指数");
    m.QuoteTable[3] = Security(600001, store::MarketCode::kShA, "ST银行");
    m.QuoteTable[4] = Security(600002, store::MarketCode::kShA, "工商银行");
    m.QuoteTable[5] = Security(2, store::MarketCode::kSzA, "*ST 河");
    m.QuoteCount = m.SortedCount = 5;
    v.VisibleRows = 2;
    v.ListKind = ListKind::kOwnList;
    v.OwnListNo = 1;
    v.CaptionKind = 3;
    v.CurLayoutCode = 1;
    v.ShownTop = 7;
  }
};

TEST(NameLock, ListsMatchingRowsInTableOrderInFormatThree) {
  LockFixture f;
  SearthName(f.v, f.m, "银行", f.hooks);
  EXPECT_EQ(Shown(f.v), (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(f.v.ShownTop, 0);
  EXPECT_EQ(f.v.ShownList.size(), 16u);  // QuoteCount + 10 after position 0
  // Longer than the page: the bar shows, maximum 3 - 2 + 2.
  EXPECT_TRUE(f.v.VSc1.Visible);
  EXPECT_EQ(f.v.VSc1.Max, 3);
  // ItemAdj(2): the third system format's columns, laid out and redrawn.
  EXPECT_EQ(f.m.Settings.LastColumn, f.v.ColumnFormats[2].LastSlot);
  EXPECT_EQ(f.m.Settings.ColumnField[1], f.v.ColumnFormats[2].Fields[1]);
  EXPECT_EQ(f.counts.iteminit, 1);
  EXPECT_EQ(f.counts.hqdisp, 1);
  // The kind of list shown before stays.
  EXPECT_EQ(f.v.ListKind, ListKind::kOwnList);
  EXPECT_EQ(f.v.OwnListNo, 1);
  EXPECT_EQ(f.v.CaptionKind, 3);
  EXPECT_EQ(f.v.CurLayoutCode, 1);
}

// The search keeps the earlier list's kind, but that list is no longer on
// screen: its tab and its menu item bring it back, once.
TEST(NameLock, TheEarlierListsTabAndMenuItemShowItAgain) {
  for (const bool fromMenu : {false, true}) {
    SCOPED_TRACE(fromMenu ? "menu" : "tab");
    LockFixture f;
    f.m.SectionTable[1] = {ListKind::kShA, 3, 4};
    chghqdisplx(f.v, f.m, ListKind::kShA, f.hooks);
    SearthName(f.v, f.m, "银行", f.hooks);
    ASSERT_EQ(f.v.ListKind, ListKind::kShA);
    auto choose = [&] {
      return fromMenu ? ShowSectionFromMenu(f.v, f.m, ListKind::kShA, f.hooks)
                      : LabSec_Click(f.v, f.m, 0, f.hooks);  // tab 0: 上证A股
    };
    EXPECT_TRUE(choose());
    EXPECT_EQ(Shown(f.v), (std::vector<int>{3, 4}));
    EXPECT_TRUE(ListKindShown(f.v, ListKind::kShA));
    EXPECT_FALSE(choose());  // now it is the list shown
  }
}

TEST(NameLock, LowerCaseKeywordFindsUpperCaseNames) {
  LockFixture f;
  SearthName(f.v, f.m, "st", f.hooks);
  EXPECT_EQ(Shown(f.v), (std::vector<int>{3, 5}));
  EXPECT_FALSE(f.v.VSc1.Visible);
}

TEST(NameLock, EmptyKeywordChangesNothingAndNoMatchGivesEmptyTable) {
  LockFixture f;
  f.v.ShownCount = 2;
  SearthName(f.v, f.m, "", f.hooks);
  EXPECT_EQ(f.v.ShownCount, 2);
  EXPECT_EQ(f.v.ShownTop, 7);
  EXPECT_EQ(f.counts.total(), 0);

  SearthName(f.v, f.m, "不存在", f.hooks);
  EXPECT_EQ(f.v.ShownCount, 0);
  EXPECT_EQ(f.counts.hqdisp, 1);  // the empty table in the format-3 columns
}

TEST(NameLock, CountBeyondTheTableReadsNoRowOutsideIt) {
  LockFixture f;
  f.m.QuoteCount = 500;  // more than the table's 20 rows
  SearthName(f.v, f.m, "银行", f.hooks);
  EXPECT_EQ(Shown(f.v), (std::vector<int>{1, 3, 4}));
}

}  // namespace
}  // namespace name_lock_test
}  // namespace velmo::quotes
