/*
 * Runs the report engine on a small made-up market and checks the resulting order, keys, caption,
 * layout and flags. Key formulas and lookup tables are tested directly as pure functions, while
 * whole reports go through zhbd or through the menu click that leads to zhtjProc. The fixture owns
 * the view, the market and the menu state, and its ReportEnv refers to those same objects, so a
 * test sets quotes, runs a report and reads the outcome from the fixture. Several tests run one
 * report after another on one fixture, so their later expectations depend on the earlier calls.
 */
#include "reports/report_engine.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "quotes/caption.h"
#include "quotes/column_catalogue.h"
#include "reports/reports_test_fixture.h"
#include "reports/report_menus.h"

namespace velmo::reports {
namespace report_engine_test {
namespace {

using quotes::Field::kMinuteKey;
using quotes::testing_support::CountingHooks;
using quotes::testing_support::Shown;

// Six Shanghai A shares (rows 3..8) and three Shenzhen A shares (rows 9..11);
// the B sections are empty.
struct Fixture : testing_support::MinuteMarket {
  ReportState state;
  CountingHooks counts;
  // Members are initialised in the order they are declared, so counts has to stand before this
  // one, which is built from it.
  quotes::QuoteViewHooks view = counts.hooks();
  std::vector<int> combined;
  // The lambda keeps this fixture's address, so a copied fixture would go on recording into the
  // original's vector.
  CombinedPageHooks combinedHooks{[this](int id) { combined.push_back(id); }};
  // Holds references only: a change to v, m or state in a test is seen by the next report without
  // rebuilding env.
  ReportEnv env{v, m, state, view, combinedHooks};

  // Twenty visible rows are more than the nine securities, so a whole section fits on the screen.
  Fixture() : MinuteMarket(6, 3) { v.VisibleRows = 20; }
  store::QuoteRec& row(int r) { return m.QuoteTable[r]; }
  // Last price and day volume of row r (previous close 10.000).
  void trade(int r, std::int32_t last, std::int32_t volume = 100) {
    // A price alone does not make a rise: the change key is 0 unless Volume is positive too, which
    // is why volume defaults to 100.
    row(r).Last = last;
    row(r).Volume = volume;
  }
  // Puts kind and span in place directly, as choosing the report item would, and then clicks the
  // market, which starts the report. The span matters only for kinds 13 and 14.
  void runMenu(int kind, int market, int minutes = 0) {
    v.ReportKind = kind;
    state.ReportMinutes = minutes;
    MarketItem_Click(env, market);
  }
};

// Each case spoils one input of an otherwise complete record, so a result of 0 can be traced to
// the guard for that input.
TEST(ReportEngine, KeysThatCannotBeComputedAreZero) {
  // The callback runs after the defaults are filled in, so a case overrides just the fields it
  // names.
  const auto rec = [](auto set) {
    store::QuoteRec r;
    r.PrevClose = 10000;
    r.Last = 11000;
    r.High = 12000;
    r.Low = 10000;
    r.Volume = 5000;
    r.Amount = 4.0e6f;
    r.TickCount = 40;
    r.FloatShares = 2000;
    r.Eps = 500;
    r.YestVolume = 2500;
    r.AvgVolume5 = 1000;
    set(r);
    return r;
  };
  // Expected values follow from the defaults in rec: the volume ratio is 5000 / 2500 * 240 / 120 =
  // 4, and with one elapsed minute it becomes 480.
  struct Case {
    const char* name;
    float got, want;
  } cases[] = {
      {"rise", RankKey(4, rec([](auto&) {})), 0.1f},
      {"rise, no previous close", RankKey(4, rec([](auto& r) { r.PrevClose = 0; })), 0.0f},
      {"rise, negative previous close", RankKey(4, rec([](auto& r) { r.PrevClose = -5; })), 0.0f},
      {"rise, no trade yet", RankKey(4, rec([](auto& r) { r.Last = 0; })), 0.0f},
      {"rise, no volume", RankKey(4, rec([](auto& r) { r.Volume = 0; })), 0.0f},
      {"fall, no previous close", RankKey(14, rec([](auto& r) { r.PrevClose = 0; })), 0.0f},
      {"day range", RankKey(15, rec([](auto&) {})), 0.2f},
      {"day range, no low", RankKey(15, rec([](auto& r) { r.Low = 0; })), 0.0f},
      {"amount per tick", RankKey(7, rec([](auto&) {})), 1.0e5f},
      {"amount per tick, no tick", RankKey(7, rec([](auto& r) { r.TickCount = 0; })), 0.0f},
      {"tick heat", RankKey(8, rec([](auto&) {})), 0.004f},
      {"tick heat, negative count", RankKey(8, rec([](auto& r) { r.TickCount = -3; })), 0.0f},
      {"hot track", RankKey(9, rec([](auto&) {})), 125.0f / 12.0f / 10.0f},
      {"hot track, no float", RankKey(9, rec([](auto& r) { r.FloatShares = 0; })), 0.0f},
      {"hot track, no tick", RankKey(9, rec([](auto& r) { r.TickCount = 0; })), 0.0f},
      {"outer minus inner", RankKey(6, rec([](auto& r) { r.OuterVol = 300, r.InnerVol = 500; })), -200.0f},
      {"unknown code", RankKey(99, rec([](auto&) {})), 0.0f},
      {"volume ratio", DirectListKey(12, rec([](auto&) {}), 120), 4.0f},
      {"volume ratio before the open (elapsed 1)", DirectListKey(12, rec([](auto&) {}), 1), 480.0f},
      {"volume ratio, no yesterday's volume", DirectListKey(12, rec([](auto& r) { r.YestVolume = 0; }), 120), 0.0f},
      {"5-day ratio, no average", DirectListKey(21, rec([](auto& r) { r.AvgVolume5 = -1; }), 120), 0.0f},
      {"turnover, a percent number", DirectListKey(15, rec([](auto&) {}), 120), 0.025f},
      {"turnover, no float", DirectListKey(15, rec([](auto& r) { r.FloatShares = 0; }), 120), 0.0f},
      {"P/E", DirectListKey(16, rec([](auto&) {}), 120), 22.0f},
      {"P/E, no earnings", DirectListKey(16, rec([](auto& r) { r.Eps = 0; }), 120), 0.0f},
      {"P/E, a loss", DirectListKey(16, rec([](auto& r) { r.Eps = -1000; }), 120), -11.0f},
      {"float value", DirectListKey(23, rec([](auto&) {}), 120), 22000.0f},
      {"float value, zero price", DirectListKey(23, rec([](auto& r) { r.Last = 0; }), 120), 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Compares with a small tolerance, since the keys are narrowed from double and need not equal
    // the float literals bit for bit.
    EXPECT_FLOAT_EQ(c.got, c.want);
  }
}

// Rows 4, 6 and 7 reach key 0 for three different reasons: no trade, an unchanged price, and a
// price without volume. They must land between the risers 5 and 8 and the faller 3.
TEST(ReportEngine, ARiseReportPutsSecuritiesWithoutATradeAmongTheUnchanged) {
  Fixture f;
  f.trade(3, 9500);     // -5 %
  f.trade(4, 0, 0);     // no trade yet
  f.trade(5, 11000);    // +10 %
  f.trade(6, 10000);    // unchanged
  f.trade(7, 10200, 0); // a price but no volume
  f.trade(8, 10300);    // +3 %
  zhbd(f.env, 61);
  // The three at 0 in the order SortByKey's passes leave them.
  EXPECT_EQ(Shown(f.v), (std::vector<int>{5, 8, 7, 6, 4, 3}));
  // Keys move with their rows in the sort, so position 1 now holds the 0.1 of row 5.
  EXPECT_FLOAT_EQ(f.key(1), 0.1f);
  EXPECT_EQ(f.v.CaptionKind, 61);
  EXPECT_EQ(quotes::CaptionText(f.v.CaptionKind, 0), "银帆《澄川》[精研版Ver 2.12]-[沪市Ａ股涨跌报道]");
  EXPECT_EQ(f.m.Settings.LastColumn, 13);  // layout 11
  EXPECT_EQ(f.m.Settings.ColumnField[0], quotes::Field::kCode);
  EXPECT_EQ(f.v.ListKind, 17);

  const std::vector<int> page = Shown(f.v);
  // The menu route leads to id 61 as well, so list and caption must match the keyboard page
  // exactly.
  f.runMenu(1, 1);  // 涨幅报道, 沪市A股报道: the same list
  EXPECT_EQ(Shown(f.v), page);
  EXPECT_EQ(f.v.CaptionKind, 61);

  // Ascending order of the same key, under the rise list's caption 61. The three rows at 0 come
  // out as 4, 7, 6 here, so the expectation also fixes how the sort treats ties.
  zhbd(f.env, 161);  // the fall list: largest fall first, risers last
  EXPECT_EQ(Shown(f.v), (std::vector<int>{3, 4, 7, 6, 8, 5}));
  EXPECT_EQ(f.v.CaptionKind, 61);

  // An empty section is still a report: keying and sorting have nothing to do, but caption,
  // ListKind and layout have to change.
  zhbd(f.env, 62);  // no Shanghai B shares: an empty list, its caption and layout all the same
  EXPECT_EQ(f.v.ShownCount, 0);
  EXPECT_EQ(f.v.CaptionKind, 62);
  EXPECT_EQ(f.v.ListKind, 18);
  EXPECT_EQ(f.m.Settings.LastColumn, 13);

  // Run once after another section and once straight after itself. The order of the ties must not
  // depend on what was listed before, which holds because the list is filled afresh before each
  // sort.
  zhbd(f.env, 161);
  const std::vector<int> once = Shown(f.v);
  zhbd(f.env, 161);  // unchanged quotes, the same order
  EXPECT_EQ(Shown(f.v), once);
}

// Fixes the ascending order and what follows from it: negative ratios come first, the 0 of a share
// without earnings sits between losses and profits, and the largest ratio ends the list.
TEST(ReportEngine, APriceEarningsReportPutsLossesFirstThenNoEarningsThenTheSmallestRatio) {
  Fixture f;
  const std::int32_t eps[] = {500, 0, -200, 1000, -100, 2000};
  for (int r = 3; r <= 8; ++r) {
    f.trade(r, 10000);
    f.row(r).Eps = eps[r - 3];
  }
  f.runMenu(16, 1);
  // Keys 20, 0, -50, 10, -100, 5.
  EXPECT_EQ(Shown(f.v), (std::vector<int>{7, 5, 4, 8, 6, 3}));
  EXPECT_EQ(f.v.CaptionKind, 16);
  // Slot 8 of layout 11 follows ReportKind, so kind 16 has to bring up the ratio column there.
  EXPECT_EQ(f.m.Settings.ColumnField[8], quotes::Field::kPeRatio);
}

TEST(ReportEngine, TheRunnerMapsEveryMenuItemAndMarketToItsReport) {
  // kind -> ids for markets 1..4; 0: not the builder's.
  const std::map<int, std::array<int, 4>> ids = {
      {1, {61, 62, 63, 64}},     {2, {161, 162, 163, 164}}, {3, {65, 165, 66, 166}},   {4, {67, 167, 68, 168}},
      {5, {69, 169, 70, 170}},   {6, {71, 73, 72, 74}},     {7, {171, 173, 172, 174}}, {8, {75, 76, 77, 78}},
      {9, {175, 176, 177, 178}}, {10, {79, 80, 179, 180}},  {11, {279, 280, 379, 380}}, {17, {91, 191, 92, 192}},
      {18, {93, 193, 94, 194}},  {19, {95, 195, 96, 196}},
  };
  const std::set<int> direct = {12, 15, 16, 21, 22, 23}, minute = {13, 14};
  // Runs past both ends of the menu's kinds. Kind 0 matters most, as it must not match the
  // strength family, whose RunnerKind is also 0.
  for (int kind = -1; kind <= 27; ++kind) {
    SCOPED_TRACE(kind);
    const RunnerPath want = ids.count(kind)      ? RunnerPath::Builder
                            : direct.count(kind) ? RunnerPath::DirectList
                            : minute.count(kind) ? RunnerPath::MinuteReport
                                                 : RunnerPath::None;
    EXPECT_EQ(RunnerPathOf(kind), want);
    // Markets 0 and 5 lie just outside the valid range and must give id 0 even for a builder kind.
    for (int market = 0; market <= 5; ++market) {
      const bool known = ids.count(kind) && market >= 1 && market <= 4;
      EXPECT_EQ(RunnerReportId(kind, market), known ? ids.at(kind)[static_cast<std::size_t>(market - 1)] : 0);
    }
  }
  // Every menu item's kind reaches a report but those of the two disabled
  // items; the 60-minute item runs the 60-minute volume report.
  for (const ReportMenuItem& item : kReportMenuItems) {
    SCOPED_TRACE(std::string(item.Name));
    // Checked in both directions: an enabled item without a report fails, and so does a disabled
    // item that has one.
    EXPECT_EQ(RunnerPathOf(item.Kind) != RunnerPath::None, item.Enabled);
  }
  EXPECT_EQ(kReportMenuItems[21].Name, "mhqBDlfbd60");
  EXPECT_EQ(kReportMenuItems[21].Kind, 14);
  EXPECT_EQ(kReportMenuItems[21].Minutes, 60);
}

// The sample covers each RankCode in the table at least once. Several rows show a caption that
// differs from the id, such as 162 with 62, 60 with 52 and 88 with 82.
TEST(ReportEngine, EveryKeyboardPageHasItsSectionKeyCaptionAndLayout) {
  struct Case {
    int id, market, rank, caption, layout;
  } cases[] = {
      {61, 17, 4, 61, 11},   {162, 18, 14, 62, 11}, {165, 18, 15, 165, 11}, {68, 33, 16, 68, 11},
      {170, 34, 17, 170, 11}, {73, 18, 5, 73, 4},   {174, 34, 25, 74, 4},   {77, 33, 6, 77, 4},
      {178, 34, 26, 178, 4}, {80, 18, 27, 80, 4},   {179, 33, 27, 179, 4},  {379, 33, 28, 379, 4},
      {191, 18, 7, 191, 6},  {94, 33, 8, 94, 7},    {196, 34, 9, 196, 8},   {101, 17, 100, 0, 10},
      {102, 33, 100, 0, 10}, {51, 17, 10, 51, 3},   {60, 33, 10, 52, 3},    {81, 17, 10, 81, 3},
      {88, 33, 10, 82, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const std::optional<ReportEntry> s = LookUpReport(c.id);
    // Ends the test at a missing id, because the lines below dereference the optional.
    ASSERT_TRUE(s);
    EXPECT_EQ(s->MarketCode, c.market);
    EXPECT_EQ(s->RankCode, c.rank);
    EXPECT_EQ(s->CaptionKind, c.caption);
    EXPECT_EQ(RankRuleOf(c.rank)->Layout, c.layout);
    // Every caption kind a report sets has its text.
    EXPECT_TRUE(quotes::CaptionText(s->CaptionKind, 0));
  }
  const int spans[] = {3, 3, 5, 5, 15, 15, 30, 30, 60, 60};
  // Ids come in Shanghai and Shenzhen pairs, so each span appears twice in a row.
  for (int id = 51; id <= 60; ++id) EXPECT_EQ(LookUpReport(id)->MinuteSpan, spans[id - 51]) << id;
  EXPECT_EQ(LookUpReport(83)->MinuteSpan, 15);
  EXPECT_TRUE(LookUpReport(83)->MinuteChange);
  EXPECT_EQ(LookUpReport(75)->SetsReportKind, 8);
  EXPECT_EQ(LookUpReport(80)->SetsReportKind, 10);
  // Page 179 belongs to the same family as 80 but must leave ReportKind alone.
  EXPECT_EQ(LookUpReport(179)->SetsReportKind, 0);

  // The keyboard's whole list of pages is known; its neighbours are not.
  std::set<int> pages = {36, 37, 38, 39, 101, 102};
  for (int id = 51; id <= 64; ++id) pages.insert(id);
  for (int id : {71, 72, 73, 74, 75, 76, 77, 78, 81, 82, 83, 84, 85, 86, 87, 88, 91, 92, 93, 94, 95, 96,
                 161, 162, 163, 164})
    pages.insert(id);
  // A page counts as known through either route, since LookUpReport does not report the combined
  // ids 36..39.
  for (int id : pages) EXPECT_TRUE(LookUpReport(id) || IsCombinedPage(id)) << id;
  // Mostly values just beside a range or family, to catch a limit that is off by one.
  for (int id : {-1, 0, 35, 40, 50, 89, 90, 97, 100, 103, 160, 181, 200, 281, 32767})
    EXPECT_FALSE(LookUpReport(id) || IsCombinedPage(id)) << id;
}

// Report 61 runs first so that there is a list, a caption and a layout to lose; everything after
// it must be a call that does nothing.
TEST(ReportEngine, AnUnknownIdOrKindOrMarketLeavesTheListLayoutAndCaptionAlone) {
  Fixture f;
  zhbd(f.env, 61);
  const std::vector<int> list = Shown(f.v);
  // An unchanged total shows that the rejected calls did not even redraw.
  const int calls = f.counts.total();
  // A copy rather than a reference, otherwise the comparison below would compare the settings with
  // themselves.
  const store::Settings columns = f.m.Settings;
  for (int id : {0, 40, 97, 103, 999, -61}) zhbd(f.env, id);
  for (int kind : {0, 20, 24, 25, 26}) f.runMenu(kind, 1);
  // A valid kind with a market outside 1..4 has to be refused as well.
  f.runMenu(1, 0);
  f.runMenu(1, 5);
  EXPECT_EQ(Shown(f.v), list);
  EXPECT_EQ(f.counts.total(), calls);
  EXPECT_EQ(f.v.CaptionKind, 61);
  EXPECT_EQ(f.m.Settings.ColumnField, columns.ColumnField);
  EXPECT_TRUE(f.combined.empty());
}

TEST(ReportEngine, TheCombinedPagesGoToTheirWindowAndNothingElseChanges) {
  Fixture f;
  // An arbitrary caption that none of these pages would set, so any write to it shows.
  f.v.CaptionKind = 5;
  for (int id = 36; id <= 39; ++id) zhbd(f.env, id);
  EXPECT_EQ(f.combined, (std::vector<int>{36, 37, 38, 39}));
  EXPECT_EQ(f.v.CaptionKind, 5);
  // Not one view hook may fire, as these pages are handed over before the list is touched.
  EXPECT_EQ(f.counts.total(), 0);
}

// Minute page 53 and the minute menu rank alike but differ here: the page sorts through flag 10,
// the menu report leaves all flags alone.
TEST(ReportEngine, OnlyTheFlagsOfTheFieldsAReportSortsThroughAreLeftSet) {
  struct Case {
    const char* name;
    int id;  // 0: the menus' kind below
    int kind;
    int flag, value;  // flag -1: none changes
  } cases[] = {
      {"rise", 61, 0, 4, -1},     {"fall", 161, 0, 4, 0},       {"day range", 165, 0, 15, -1},
      {"volume", 67, 0, 16, -1},  {"amount", 170, 0, 17, -1},   {"minute page", 53, 0, 10, -1},
      {"strength", 71, 0, -1, 0}, {"weak strength", 171, 0, -1, 0}, {"strength page", 101, 0, -1, 0},
      {"P/E", 0, 16, -1, 0},      {"minute menu", 0, 14, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    // With 7 in every slot, a written 0 or -1 stands out, and so does a flag that should have been
    // left alone.
    for (auto& d : f.v.SortDirection) d = 7;  // neither direction
    if (c.id)
      zhbd(f.env, c.id);
    else
      f.runMenu(c.kind, 1, 5);
    // Walks all column slots, so a report that sets the right flag and a second one as well still
    // fails.
    for (int field = 0; field < quotes::kColumnSlots; ++field)
      EXPECT_EQ(f.v.SortDirection[static_cast<std::size_t>(field)], field == c.flag ? c.value : 7) << field;
  }
}

TEST(ReportEngine, NoReportMovesElapsedMinutes) {
  // One value below 1..240, one inside and one above it: if the clamped copy were written back, 0
  // would turn into 1 and 300 into 240.
  for (int elapsed : {0, 77, 300}) {
    SCOPED_TRACE(elapsed);
    Fixture f;
    f.trade(3, 10500);
    f.row(3).YestVolume = 50;
    f.m.ElapsedMinutes = elapsed;
    f.m.ClockTime = 915;
    f.m.LastMinuteTime = 1400;
    for (const ReportMenuItem& item : kReportMenuItems)
      for (int market = 1; market <= 4; ++market) {
        // The item click has to come first, since it supplies the kind and span that the market
        // click then runs.
        ReportItem_Click(f.v, f.state, item);
        MarketItem_Click(f.env, market);
      }
    // Covers the whole id table, whose highest id is 380, along with the gaps between its ids.
    for (int id = 36; id <= 400; ++id) zhbd(f.env, id);
    EXPECT_EQ(f.m.ElapsedMinutes, elapsed);
  }
}

// Elapsed 0 is raised to 1 for the division only: 100 / 100 * 240 / 1 = 240, while the market's
// own value stays 0.
TEST(ReportEngine, TheVolumeRatioBeforeTheOpenDividesByOneMinuteLeftAsItWas) {
  Fixture f;
  f.trade(3, 10000, 100);
  f.row(3).YestVolume = 100;
  f.m.ElapsedMinutes = 0;
  f.runMenu(12, 1);
  EXPECT_EQ(Shown(f.v).front(), 3);
  EXPECT_FLOAT_EQ(f.key(1), 240.0f);
  EXPECT_EQ(f.m.ElapsedMinutes, 0);
}

// Both routes must agree on list and keys, and differ in column width, 6 against 7, and in the
// layout.
TEST(ReportEngine, KeyboardMinutePageAndMenuMinuteReportShowTheSameValuesInTheirOwnLayouts) {
  Fixture f;
  f.m.ClockTime = 1000;
  for (int r = 3; r <= 8; ++r) {
    f.trade(r, 10000 + 100 * (r % 4));
    f.record(r, 26);
  }
  zhbd(f.env, 81);
  const std::vector<int> page = Shown(f.v);
  // Starts at begin() + 1 because position 0 of RowKeys is not used.
  const std::vector<float> keys(f.v.RowKeys.begin() + 1, f.v.RowKeys.begin() + 1 + f.v.ShownCount);
  EXPECT_EQ(f.v.CaptionKind, 81);
  EXPECT_EQ(f.v.ColumnTitle[kMinuteKey], "5涨跌%");
  EXPECT_EQ(f.m.Settings.ColumnWidth[kMinuteKey], 6);
  EXPECT_EQ(f.m.Settings.ColumnField[5], kMinuteKey);  // layout 3

  // Set by hand, because page 81 leaves both ReportKind and ReportMinutes as they were.
  f.v.ReportKind = 13;
  f.state.ReportMinutes = 5;
  MarketItem_Click(f.env, 2);  // 沪市B股报道: no B shares here, an empty list
  EXPECT_EQ(f.v.ShownCount, 0);
  EXPECT_EQ(f.v.CaptionKind, 81);
  EXPECT_EQ(f.m.Settings.LastColumn, 13);  // the layout is still set

  MarketItem_Click(f.env, 1);
  EXPECT_EQ(Shown(f.v), page);
  EXPECT_EQ(std::vector<float>(f.v.RowKeys.begin() + 1, f.v.RowKeys.begin() + 1 + f.v.ShownCount), keys);
  EXPECT_EQ(f.m.Settings.ColumnWidth[kMinuteKey], 7);
  // The same field as on the page, now in slot 8 instead of slot 5, because kind 13 selects it in
  // layout 11.
  EXPECT_EQ(f.m.Settings.ColumnField[8], kMinuteKey);  // layout 11 with the minute column

  f.v.ReportKind = 14;
  f.state.ReportMinutes = 15;
  MarketItem_Click(f.env, 3);  // Shenzhen A, like page 52
  EXPECT_EQ(Shown(f.v), (std::vector<int>{9, 10, 11}));
  // 52 stands for Shenzhen volume whatever the span; the 15 minutes show only in the column title.
  EXPECT_EQ(f.v.CaptionKind, 52);
  EXPECT_EQ(f.v.ColumnTitle[kMinuteKey], "15放量%");
}

// The column checks also fix an order inside zhbd: if ReportKind were written after the layout was
// applied, slot 7 would still follow the previous kind.
TEST(ReportEngine, PagesSeventyFiveToEightySetTheKindTheirLayoutReads) {
  Fixture f;
  f.v.ReportKind = 1;
  // Shares its RankCode with page 80 but sets no kind, so the 1 from above has to survive.
  zhbd(f.env, 179);
  EXPECT_EQ(f.v.ReportKind, 1);
  zhbd(f.env, 80);
  EXPECT_EQ(f.v.ReportKind, 10);
  EXPECT_EQ(f.m.Settings.ColumnField[7], quotes::Field::kInnerVol);
  zhbd(f.env, 76);
  EXPECT_EQ(f.v.ReportKind, 8);
  EXPECT_EQ(f.m.Settings.ColumnField[7], quotes::Field::kOuterMinusInner);
}

}  // namespace
}  // namespace report_engine_test
}  // namespace velmo::reports
