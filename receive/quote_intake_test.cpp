/*
 * Checks quote intake from its pure rules up to the whole path through ApplyQuoteRecord. The first
 * tests run tables of cases against the class fix-ups, code ranges, sanity checks and change test.
 * The later ones build a Harness, feed it records and look at the market rows, the records given
 * to the analysis hook, the printed status and the ordered list of view calls. Each table case
 * that needs a Harness builds its own, so counters and recorded calls do not leak from one case
 * into the next.
 */
#include "receive/quote_intake.h"

#include <gtest/gtest.h>

#include "receive/receive_test_fixture.h"

namespace velmo::receive {
namespace quote_intake_test {
namespace {

using namespace testing_support;
using store::QuoteRec;
namespace MC = store::MarketCode;

// The codes sit on both sides of each exclusive bound, for instance 200000 stays 35 while 200001
// becomes 34. The last two cases show that the range rules leave classes other than 35 alone,
// while 1696 is moved to 33 from either 19 or 35.
TEST(QuoteIntake, ClassFixUps) {
  const struct {
    std::int32_t code;
    std::uint8_t in, out;
  } cases[] = {{1696, 19, 33}, {1896, 19, 33}, {1696, 35, 33}, {200001, 35, 34}, {200000, 35, 35},
               {299999, 35, 34}, {300000, 35, 35}, {180001, 35, 33}, {180000, 35, 35}, {189999, 35, 33},
               {190000, 35, 35}, {200001, 34, 34}, {180001, 19, 19}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " class " + std::to_string(c.in));
    // The casts make a failure print class numbers; gtest would show a std::uint8_t as a
    // character.
    EXPECT_EQ(int(FixUpClass(c.code, c.in)), int(c.out));
  }
}

// Each range is probed at its first and last accepted code and mostly one step outside. Code 1 is
// refused under class 19 but accepted under 33, and the final cases use classes that have no range
// at all.
TEST(QuoteIntake, AcceptedRangesOfNewCodes) {
  const struct {
    std::uint8_t cls;
    std::int32_t code;
    bool ok;
  } cases[] = {{17, 499999, false}, {17, 500000, true},  {17, 699999, true},  {17, 700000, false},
               {18, 899999, false}, {18, 900000, true},  {18, 999999, true},  {19, 1, false},
               {19, 2, true},       {19, 299999, true},  {19, 300000, false}, {33, 0, false},
               {33, 1, true},       {33, 9999, true},    {33, 10000, false},  {33, 180000, false},
               {33, 180001, true},  {33, 189999, true},  {33, 190000, false}, {33, 300000, false},
               {33, 300001, true},  {33, 389999, true},  {33, 390000, false}, {34, 200000, false},
               {34, 200001, true},  {34, 299999, true},  {34, 300000, false}, {35, 100000, false},
               {35, 100001, true},  {35, 199999, true},  {35, 200000, false}, {16, 1, false},
               {20, 1, false},      {36, 1, false},      {37, 300001, false}, {1, 700000, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " class " + std::to_string(c.cls));
    EXPECT_EQ(NewCodeInRange(c.cls, c.code), c.ok);
  }
}

TEST(QuoteIntake, SanityChecksOfNewCodes) {
  const QuoteRec good = store::testing_support::MakeQuote(600001, 17, "新股", 10000);
  ASSERT_TRUE(NewCodePassesChecks(good));
  // Each case spoils a good record. Where one edit could trip a second rule, another field moves
  // along: "last above 10,000 yuan" raises High together with Last, so only the upper limit on
  // Last can refuse it.
  const struct {
    const char* name;
    void (*edit)(QuoteRec&);
    bool ok;
  } cases[] = {
      {"previous close 0", [](QuoteRec& r) { r.PrevClose = 0; }, false},
      {"previous close 10,000,000", [](QuoteRec& r) { r.PrevClose = 10000000; }, true},
      {"previous close above 10,000 yuan", [](QuoteRec& r) { r.PrevClose = 10000001; }, false},
      {"no trade yet", [](QuoteRec& r) { r.Last = r.Open = r.High = r.Low = 0; }, true},
      {"last above 10,000 yuan", [](QuoteRec& r) { r.Last = r.High = 10000001; }, false},
      {"negative last", [](QuoteRec& r) { r.Last = -1; }, false},
      {"high below low", [](QuoteRec& r) { r.High = r.Low - 1; }, false},
      {"low above open", [](QuoteRec& r) { r.Low = r.Open + 1; }, false},
      {"high below last", [](QuoteRec& r) { r.Last = r.High + 1; }, false},
      {"negative amount", [](QuoteRec& r) { r.Amount = -1.0f; }, false},
      {"negative volume", [](QuoteRec& r) { r.Volume = -1; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy per case keeps one edit from reaching the next.
    QuoteRec r = good;
    c.edit(r);
    EXPECT_EQ(NewCodePassesChecks(r), c.ok);
  }
}

TEST(QuoteIntake, ChangeAndStaleTests) {
  // The new price alone would make the record count as changed, so a false result with this edit
  // can come only from the stale rule.
  constexpr auto lowerVolumeNewPrice = [](QuoteRec& r) {
    r.Volume -= 100;
    r.Last += 10;
  };
  // Row and record start out equal, so the edit and the clock alone decide each result.
  const QuoteRec row = store::testing_support::MakeQuote(600000, 17, "浦发银行", 10000);
  const struct {
    const char* name;
    void (*edit)(QuoteRec&);
    std::int32_t clock;
    bool changed;
  } cases[] = {
      {"equal at 10:00", [](QuoteRec&) {}, 1000, false},
      {"equal at 09:25", [](QuoteRec&) {}, 925, true},
      {"equal at 09:27", [](QuoteRec&) {}, 927, true},
      {"equal at 09:30", [](QuoteRec&) {}, 930, true},
      {"equal at 09:31", [](QuoteRec&) {}, 931, false},
      {"higher volume", [](QuoteRec& r) { r.Volume += 100; }, 1000, true},
      {"lower volume in the morning", [](QuoteRec& r) { r.Volume -= 100; }, 1000, false},
      {"higher amount", [](QuoteRec& r) { r.Amount += 100.0f; }, 1000, true},
      {"lower amount", [](QuoteRec& r) { r.Amount -= 100.0f; }, 1000, false},
      {"new last", [](QuoteRec& r) { r.Last += 10; }, 1000, true},
      {"new previous close", [](QuoteRec& r) { r.PrevClose += 10; }, 1000, true},
      {"received open 0 is no change", [](QuoteRec& r) { r.Open = 0; }, 1000, false},
      {"level 3 bid volume", [](QuoteRec& r) { r.BidVol[2] += 1; }, 1000, true},
      {"level 5 ask price", [](QuoteRec& r) { r.AskPrice[4] += 10; }, 1000, true},
      {"received book volume 0 is no change", [](QuoteRec& r) { r.AskVol[1] = 0; }, 1000, false},
      // A lower day volume with a new price: stale from 13:11 to 14:99.
      {"not yet stale at 13:10", lowerVolumeNewPrice, 1310, true},
      {"stale from 13:11", lowerVolumeNewPrice, 1311, false},
      {"stale at 13:30 though the price differs", lowerVolumeNewPrice, 1330, false},
      {"still stale at 14:99", lowerVolumeNewPrice, 1499, false},
      {"no longer stale at 15:00", lowerVolumeNewPrice, 1500, true},
      {"volume 0 is never stale",
       [](QuoteRec& r) {
         // Volume 0 skips the stale rule, which asks for a volume above 0, and the new last price
         // then counts as a change even at 13:30.
         r.Volume = 0;
         r.Last += 10;
       },
       1330, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QuoteRec rec = row;
    c.edit(rec);
    EXPECT_EQ(QuoteChanged(row, rec, c.clock), c.changed);
  }
}

// The name is missing and the price is new, so the record must reach the hook with the stored name
// already filled in. The hook only records what it is given here, which lets the test look at the
// record exactly as the analysis would receive it.
TEST(QuoteIntake, KnownSecurityChangedGoesToTheTickAnalysis) {
  Harness h;
  QuoteRec rec = h.Row(h.rowSh);
  rec.Last += 10;
  rec.Name = {'A', 'A', 'A', 'A', ' ', ' ', ' ', ' '};
  std::uint8_t cls = 17;
  EXPECT_EQ(ApplyQuoteRecord(h.env, rec, cls), IntakeResult::Changed);
  // ASSERT stops the test here if nothing was analysed, before element 0 is read.
  ASSERT_EQ(h.analysed.size(), 1u);
  EXPECT_EQ(h.analysed[0].first, h.rowSh);
  EXPECT_EQ(h.analysed[0].second.Name, GbkName("浦发银行"));  // "AAAA" takes the stored name
  EXPECT_EQ(h.analysed[0].second.MarketCode, 17);
}

// The Harness clock has to lie outside 09:25 to 09:30 for this result, since within those minutes
// even an equal record counts as changed.
TEST(QuoteIntake, KnownSecurityUnchangedOnlyTakesTheName) {
  Harness h;
  const QuoteRec before = h.Row(h.rowSh);
  QuoteRec rec = before;
  rec.Name = GbkName("浦发新名");
  rec.Open = 0;  // not above 0: no change
  std::uint8_t cls = 17;
  EXPECT_EQ(ApplyQuoteRecord(h.env, rec, cls), IntakeResult::Unchanged);
  EXPECT_TRUE(h.analysed.empty());
  QuoteRec expected = before;
  expected.Name = GbkName("浦发新名");
  // Comparing the whole row shows that the received open of 0 was not copied along with the name.
  EXPECT_EQ(h.Row(h.rowSh), expected);

  // A missing name ("AAAA") never replaces the stored one.
  rec.Name = {'A', 'A', 'A', 'A', ' ', ' ', ' ', ' '};
  ApplyQuoteRecord(h.env, rec, cls);
  EXPECT_EQ(h.Row(h.rowSh).Name, GbkName("浦发新名"));
}

TEST(QuoteIntake, ANameThatIsNotGbkIsMendedBeforeItIsStored) {
  Harness h;
  QuoteRec rec = h.Row(h.rowSh);
  rec.Open = 0;
  // C6 D6 is a complete GBK pair and stays. FF and 80 cannot start a character, and B7 has no
  // second byte left in the field, so each becomes one '?' and the name keeps its eight bytes.
  rec.Name = {'\xC6', '\xD6', '\xFF', 'A', '\x80', ' ', ' ', '\xB7'};
  std::uint8_t cls = 17;
  EXPECT_EQ(ApplyQuoteRecord(h.env, rec, cls), IntakeResult::Unchanged);
  EXPECT_EQ(h.Row(h.rowSh).Name, (std::array<char, 8>{'\xC6', '\xD6', '?', 'A', '?', ' ', ' ', '?'}));
}

TEST(QuoteIntake, NewCodeRegistersACleanRow) {
  Harness h;
  // The first row past QuoteCount is the one the next append takes, so the leftovers are planted
  // there.
  const int row = h.market.QuoteCount + 1;
  // The row held another security before (say, before the quotes were cleared).
  h.Row(row) = store::testing_support::MakeQuote(777, 33, "旧", 5000, 3);
  h.market.Trades.TradeIndex[static_cast<std::size_t>(row)] = {777, 55, 9};
  h.market.BigTrades.BigTradeIndex[static_cast<std::size_t>(row)] = {777, 33, 4, 2};

  // The record carries class 0; intake overwrites it with the class passed beside it.
  QuoteRec rec = store::testing_support::MakeQuote(600010, 0, "新股", 12000);
  std::uint8_t cls = 17;
  EXPECT_EQ(ApplyQuoteRecord(h.env, rec, cls), IntakeResult::Appended);
  EXPECT_EQ(h.market.QuoteCount, row);
  // A default record plus the four identity fields: any leftover or received figure in the row
  // would break the comparison.
  QuoteRec expected;
  expected.Code = 600010;
  expected.MarketCode = 17;
  expected.Slot = static_cast<std::int16_t>(row);
  expected.Name = GbkName("新股");
  EXPECT_EQ(h.Row(row), expected);  // identity only, no stale figures
  EXPECT_EQ(h.market.Trades.TradeIndex[static_cast<std::size_t>(row)], (store::TradeIdxRec{600010, -1, 0}));
  // Its big-trade chain starts empty too, so its first big trade does not
  // chain into another security's.
  EXPECT_EQ(h.market.BigTrades.BigTradeIndex[static_cast<std::size_t>(row)],
            (store::BigTradeIdxRec{600010, 17, -1, 0}));
  EXPECT_EQ(h.state.NewCodeCounter, 1);
  EXPECT_TRUE(h.analysed.empty());

  // The second quote finds the row and carries the figures.
  EXPECT_EQ(ApplyQuoteRecord(h.env, rec, cls), IntakeResult::Changed);
  ASSERT_EQ(h.analysed.size(), 1u);
  EXPECT_EQ(h.analysed[0].first, row);
}

// The fix-up runs before the lookup and the range check, so 1696 is judged under class 33, where
// codes below 10000 are accepted. The caller sees the new class because it is passed by reference.
TEST(QuoteIntake, Code1696OnTheShanghaiChannelIsAShenzhenShare) {
  Harness h;
  QuoteRec rec = store::testing_support::MakeQuote(1696, 0, "宗申", 8000);
  std::uint8_t cls = 19;
  EXPECT_EQ(ApplyQuoteRecord(h.env, rec, cls), IntakeResult::Appended);
  EXPECT_EQ(cls, 33);
  EXPECT_EQ(h.Row(h.market.QuoteCount).MarketCode, 33);
}

// Covers the three ways to be dropped: a code outside its ranges, a failed sanity check, and no
// room. Only the last needs the market prepared, which is why each case has both an edit and a
// prepare step.
TEST(QuoteIntake, DroppedRecordsChangeNothing) {
  const struct {
    const char* name;
    std::int32_t code;
    std::uint8_t cls;
    void (*edit)(QuoteRec&);
    void (*prepare)(Harness&);
  } cases[] = {
      {"outside every range", 700000, 1, [](QuoteRec&) {}, [](Harness&) {}},
      {"code 0", 0, 33, [](QuoteRec&) {}, [](Harness&) {}},
      {"previous close 0", 600010, 17, [](QuoteRec& r) { r.PrevClose = 0; }, [](Harness&) {}},
      {"high below last", 600010, 17, [](QuoteRec& r) { r.Last = r.High + 10; }, [](Harness&) {}},
      {"five rows kept free",
       600010, 17, [](QuoteRec&) {},
       [](Harness& h) { h.market.QuoteCount = h.market.SortedCount + h.market.QuoteSpare - 5; }},
      {"no row left in the table after a sort",
       600010, 17, [](QuoteRec&) {},
       [](Harness& h) {
         // SortedCount moves up together with QuoteCount, so the refusal comes from the end of the
         // table and not from the spare-row limit of the case above.
         h.market.QuoteCount = h.market.QuoteTable.HighestRow();
         h.market.SortedCount = h.market.QuoteCount;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    c.prepare(h);
    // With the counter at 0 the upkeep would return at once, and the check that NewCodeQuotes
    // stays 0 would prove nothing.
    h.state.NewCodeCounter = 1;
    h.windows.ActiveView = 1;
    h.view.Visible = 1;
    h.view.ShownList = {0, 1};
    const store::Market before = h.market;
    QuoteRec rec = store::testing_support::MakeQuote(c.code, 0, "坏", 10000);
    c.edit(rec);
    std::uint8_t cls = c.cls;
    EXPECT_EQ(ApplyQuoteRecord(h.env, rec, cls), IntakeResult::Dropped);
    EXPECT_EQ(h.market.QuoteCount, before.QuoteCount);
    // The loop runs to the highest row rather than to QuoteCount, so a half-registered row past
    // the count would be noticed as well.
    for (int row = 1; row <= h.market.QuoteTable.HighestRow(); ++row)
      EXPECT_EQ(h.Row(row), before.QuoteTable[row]) << row;
    EXPECT_EQ(h.state.NewCodeQuotes, 0);  // counted nowhere
    EXPECT_EQ(h.state.NewCodeCounter, 1);
    EXPECT_TRUE(h.status.empty());
    EXPECT_TRUE(h.view.Calls.empty());
  }
}

// Twenty-nine new codes bring one print and one full redraw. The count printed is QuoteCount,
// which includes the rows the Harness started with, not the number of codes added.
TEST(QuoteIntake, StatusLineOfNewCodes) {
  Harness h(200);
  for (int i = 1; i <= 29; ++i) {
    QuoteRec rec = store::testing_support::MakeQuote(600100 + i, 0, "新股", 10000);
    std::uint8_t cls = 17;
    ASSERT_EQ(ApplyQuoteRecord(h.env, rec, cls), IntakeResult::Appended) << i;
    if (i < 29) {
      EXPECT_TRUE(h.status.empty()) << i;
    }
  }
  EXPECT_EQ(h.view.Calls, (std::vector<std::string>{"hqalldsp"}));
  ASSERT_EQ(h.status.size(), 1u);
  EXPECT_EQ(h.status[0].Pane, StatusPane::kEvents);
  EXPECT_EQ(h.status[0].Text(), "已收到代码：71");
  EXPECT_EQ(h.state.NewCodeCounter, 1);

  // Reprinted every 501 quotes, 21 times, then left alone.
  h.status.clear();
  QuoteRec known = h.Row(h.rowSh);
  int prints = 0;
  // Prints fall at quotes 500, 1001 and so on up to 10520. A 22nd would come at 11021, which the
  // 11022 rounds reach, so the loop also shows that printing has stopped.
  for (int q = 1; q <= 501 * 22; ++q) {
    std::uint8_t cls = 17;
    ApplyQuoteRecord(h.env, known, cls);
    if (static_cast<int>(h.status.size()) > prints) {
      ++prints;
      EXPECT_EQ((q - 500) % 501, 0) << q;  // the 29th code counted as the first quote
    }
  }
  EXPECT_EQ(prints, 21);
  // The 21st reprint takes NewCodeReprints above 20, which clears both counters.
  EXPECT_EQ(h.state.NewCodeCounter, 0);
  EXPECT_EQ(h.state.NewCodeReprints, 0);
}

// ---- Refresh of the window in front --------------------------------------------

TEST(QuoteIntake, QuoteTableRedrawsTheFirstRowOfTheSecurityOnly) {
  const struct {
    const char* name;
    int selected;
    std::vector<std::string> calls;
  } cases[] = {
      {"plain row", 1, {"hqonecls(2)", "hqdspone(2)", "HqPic.Refresh"}},
      {"selected row", 2, {"hqonecls1(2)", "hqdspone(2)", "HqPic.Refresh"}},
  };
  // Page row 1 has the same code under another class, so it must be passed over. Row 2 is the
  // first real match, and row 3 stays untouched because the search ends there. Selecting row 2
  // changes only which of the two row-drawing calls is made.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.windows.ActiveView = 1;
    // Page row 1: index 000001; row 2: the Shenzhen share 000001; row 3 the same
    // share again; page row 4 lies beyond the list.
    h.view.ShownList = {0, 1, h.rowSzA, h.rowSzA};
    h.view.Visible = 4;
    h.view.Selected = c.selected;
    QuoteRec rec = h.Row(h.rowSzA);
    rec.Last += 10;
    std::uint8_t cls = 33;
    ApplyQuoteRecord(h.env, rec, cls);
    EXPECT_EQ(h.view.Calls, c.calls);
  }
}

TEST(QuoteIntake, QuoteTableSkipsRowsBeforeTheScrollPosition) {
  Harness h;
  h.windows.ActiveView = 1;
  // Entry 0 is a filler, as positions count from 1. The share is at positions 1 and 3; with a top
  // of 1 the first is scrolled away, and position 3 is page row 2.
  h.view.ShownList = {0, h.rowSh, 2, h.rowSh};
  h.view.Top = 1;  // page row 1 shows list position 2
  h.view.Visible = 2;
  // The record equals the stored row, so this also shows that an unchanged quote still redraws the
  // window.
  QuoteRec rec = h.Row(h.rowSh);
  std::uint8_t cls = 17;
  ApplyQuoteRecord(h.env, rec, cls);
  EXPECT_EQ(h.view.Calls, (std::vector<std::string>{"hqonecls(2)", "hqdspone(2)", "HqPic.Refresh"}));
}

TEST(QuoteIntake, ChartWindowRefresh) {
  const struct {
    const char* name;
    bool sameVolumeAndLast;
    bool chip;
    int minuteFlag;
    bool current;
    std::vector<std::string> calls;
  } cases[] = {
      {"unchanged volume and price: the quote panel only", true, false, 0, true, {"DrawQuotePanel"}},
      {"not even that under a chip distribution", true, true, 0, true, {}},
      {"minute view", false, false, -1, true, {"UpdateMinuteChart"}},
      {"K-line view", false, true, 0, true, {"RefreshKline"}},
      {"another security", false, false, 0, false, {}},
  };
  // The chip flag matters only when volume and last price equal those of CurQuote: it silences the
  // quote panel there, but the K-line case has it set and still refreshes.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.windows.ActiveView = 2;
    h.view.Chip = c.chip;
    h.windows.MinuteChartFlag = c.minuteFlag;
    h.market.CurCode = c.current ? "600000" : "600001";
    h.market.CurMarket = 17;
    h.market.CurQuote = h.Row(h.rowSh);
    QuoteRec rec = h.Row(h.rowSh);
    // The book volume changes in every case, so with sameVolumeAndLast the quote is new while the
    // two values the chart compares stay equal.
    rec.BidVol[0] += 5;
    if (!c.sameVolumeAndLast) rec.Volume += 100;
    std::uint8_t cls = 17;
    ApplyQuoteRecord(h.env, rec, cls);
    EXPECT_EQ(h.view.Calls, c.calls);
  }
}

// The side list has no list of its own: its rows are found through the quote table's positions.
// Position 1 is the index with the same number, so the share's first match is row 2, and the
// repeat in row 3 is not drawn.
TEST(QuoteIntake, ChartSideListRowOfTheSecurity) {
  Harness h;
  h.windows.ActiveView = 2;
  h.view.SideOn = true;
  h.view.SideRows = 3;
  h.view.ShownList = {0, 1, h.rowSzA, h.rowSzA};
  QuoteRec rec = h.Row(h.rowSzA);
  std::uint8_t cls = 33;
  ApplyQuoteRecord(h.env, rec, cls);
  EXPECT_EQ(h.view.Calls, (std::vector<std::string>{"UpdateSideListRow(2)"}));
}

TEST(QuoteIntake, DetailAndMultiStockRefresh) {
  const struct {
    std::uint8_t view;
    int minuteFlag;
    std::vector<std::string> calls;
  } cases[] = {
      {3, 0, {"DyDspmx"}},
      {4, 0, {"DyDspbybo"}},
      {5, 0, {"CalcBybo", "byboSumLabel", "ByboSumDsp"}},
      {6, -1, {"newdgDynaP(2)"}},
      {6, 0, {"dgDspNewHq(2)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.view));
    Harness h;
    h.windows.ActiveView = c.view;
    h.windows.MinuteChartFlag = c.minuteFlag;
    h.market.CurCode = "000001";
    h.market.CurMarket = 33;
    h.market.Panes.PaneCount = 4;
    h.market.Panes.PaneCode = {1, 600000, 1, 1};
    // Pane 0 fails on the class and pane 1 on the code, so pane 2 is the first match. Pane 3 holds
    // the same share but is not drawn, as the search stops at the first.
    h.market.Panes.PaneMarket = {16, 17, 33, 33};  // pane 0 is the index with the same number
    QuoteRec rec = h.Row(h.rowSzA);
    std::uint8_t cls = 33;
    ApplyQuoteRecord(h.env, rec, cls);
    EXPECT_EQ(h.view.Calls, c.calls);
    // Another security redraws nothing in these views.
    h.view.Calls.clear();
    // This security is neither the current one nor in a pane, so all the views tested here must
    // stay silent.
    QuoteRec other = h.Row(h.rowSzB);
    cls = 34;
    ApplyQuoteRecord(h.env, other, cls);
    EXPECT_TRUE(h.view.Calls.empty());
  }
}

// The security is the current one, sits in pane 0 and is first in the list, so each of the six
// views would have something to draw. Silence in views 2 to 6 can therefore come only from the
// null pointers.
TEST(QuoteIntake, AWindowThatDoesNotExistIsNotRedrawn) {
  for (int view = 1; view <= 6; ++view) {
    SCOPED_TRACE(view);
    Harness h;
    h.windows.ActiveView = view;
    h.market.CurCode = "000001";
    h.market.CurMarket = 33;
    h.market.Panes.PaneCount = 1;
    h.market.Panes.PaneCode = {1};
    h.market.Panes.PaneMarket = {33};
    h.view.ShownList = {0, h.rowSzA};
    h.view.Visible = 1;
    h.view.SideOn = true;
    h.view.SideRows = 1;
    // Only the quote table exists: every other view is left alone.
    h.views.Chart = nullptr;
    h.views.Detail = nullptr;
    h.views.MultiStock = nullptr;
    QuoteRec rec = h.Row(h.rowSzA);
    // The higher volume makes the record count as changed, which shows that intake returns its
    // normal result even when the front window is missing.
    rec.Volume += 100;
    std::uint8_t cls = 33;
    EXPECT_EQ(ApplyQuoteRecord(h.env, rec, cls), IntakeResult::Changed);
    if (view == 1)
      EXPECT_EQ(h.view.Calls, (std::vector<std::string>{"hqonecls(1)", "hqdspone(1)", "HqPic.Refresh"}));
    else
      EXPECT_TRUE(h.view.Calls.empty());
  }
}

}  // namespace
}  // namespace quote_intake_test
}  // namespace velmo::receive
