/*
 * Tests the scroll bar, the painted page with its running total, and the sums over a date range.
 * Accounts are filled through AddProfit, and pages are read back from the print operations of a
 * RecordingCanvas, picked out by column and row position.
 */
#include "accounts/profit_list.h"

#include <gtest/gtest.h>

#include "accounts/account_test_fixture.h"
#include "platform/palette.h"
#include "platform/recording_canvas.h"

namespace velmo::accounts {
namespace profit_list_test {
namespace {

using namespace testing_support;

// Appends a record with the profit both in fen and in yuan; the list paints and sums the fen. The
// code and name are the same throughout, so tests tell records apart by date or amount.
void AddProfit(Account& a, std::int32_t date, std::int64_t fen) {
  ProfitRow p;
  p.Rec.Date = date;
  std::copy_n("600000", 6, p.Rec.Code.begin());
  SetField(p.Rec.Name, Utf8ToGbkLossy("浦发银行"), 8);
  p.Fen.Profit = fen;
  p.Rec.Profit = YuanOfFen(fen);
  a.ProfitTable.push_back(p);
}

// Record counts on both sides of a full page: 14 still fit without a bar, 15 need one that ends at
// 2, and 42 one that ends at 29.
TEST(ProfitList, TheBarStartsAt1AndItsEndShowsExactlyTheLastPage) {
  const int page = 14;
  const struct {
    int count;
    bool paint, visible;
    int min, max, large, value;
  } cases[] = {
      {0, false, false, 0, 0, 1, 0},
      {page - 1, true, false, 1, 1, 1, 1},
      {page, true, false, 1, 1, 1, 1},
      {page + 1, true, true, 1, 2, page, 2},
      {3 * page, true, true, 1, 2 * page + 1, page, 2 * page + 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    const ListScroll s = BringUpProfitList(c.count, page);
    EXPECT_EQ(s.Paint, c.paint);
    EXPECT_EQ(s.Visible, c.visible);
    // Without records nothing is painted, and the bar's numbers are left unchecked.
    if (!c.paint) continue;
    EXPECT_EQ(s.Min, c.min);
    EXPECT_EQ(s.Max, c.max);
    EXPECT_EQ(s.LargeChange, c.large);
    EXPECT_EQ(s.Value, c.value);
  }
  // Count = page + 1 at the bar's end: records 2 .. count, no empty row.
  Account a;
  // The last two digits of the date are the record's number, so the dates read back show which
  // records were painted.
  for (int i = 1; i <= page + 1; ++i) AddProfit(a, 20031200 + i, i * 100);
  RecordingCanvas pic(617, 297);
  ListGeometry g = ListGeometryOf(pic);
  // Fixed to the page size of the cases above, whatever the canvas height gives.
  g.PageRows = page;
  dspwinnum(pic, g, a, 2);
  std::vector<std::string> dates;
  for (const CanvasOp& op : pic.ops())
    if (op.kind == CanvasOpKind::Print && op.x1 == 0 && op.y1 > 0) dates.push_back(op.text);
  ASSERT_EQ(dates.size(), static_cast<std::size_t>(page));
  EXPECT_EQ(dates.front(), "20031202");
  EXPECT_EQ(dates.back(), "20031215");
}

TEST(ProfitList, ThePageTotalRunsDownThePageInItsColours) {
  // In the first case the totals run 100.00, -150.00, -100.00: the third row has a gain in red
  // beside a total still in black, so the two colours must be chosen separately.
  const struct {
    const char* name;
    std::vector<std::int64_t> profits;
    std::vector<std::pair<const char*, VbColor>> profitCells, totalCells;
  } cases[] = {
      {"a gain, a loss, a gain",
       {100'00, -250'00, 50'00},
       {{"100.00", QBColor(12)}, {"-250.00", QBColor(0)}, {"50.00", QBColor(12)}},
       {{"100.00", QBColor(12)}, {"-150.00", QBColor(0)}, {"-100.00", QBColor(0)}}},
      {"0 is black, in a row and in the total",
       {100'00, -100'00, 0},
       {{"100.00", QBColor(12)}, {"-100.00", QBColor(0)}, {"0.00", QBColor(0)}},
       {{"100.00", QBColor(12)}, {"0.00", QBColor(0)}, {"0.00", QBColor(0)}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Account a;
    for (std::int64_t p : c.profits) AddProfit(a, 20031201, p);
    RecordingCanvas pic(617, 297);
    const ListGeometry g = ListGeometryOf(pic);
    dspwinnum(pic, g, a, 1);
    std::vector<CanvasOp> profit, total;
    for (const CanvasOp& op : pic.ops()) {
      if (op.kind != CanvasOpKind::Print || op.y1 == 0) continue;
      // 32 and 48 are the starts of the profit and page total columns, in character widths.
      if (op.x1 == 32 * g.CharWidth) profit.push_back(op);
      if (op.x1 == 48 * g.CharWidth) total.push_back(op);
    }
    ASSERT_EQ(profit.size(), c.profitCells.size());
    ASSERT_EQ(total.size(), c.totalCells.size());
    for (std::size_t i = 0; i < profit.size(); ++i) {
      EXPECT_EQ(profit[i].text, c.profitCells[i].first);
      EXPECT_EQ(profit[i].color, c.profitCells[i].second);
      EXPECT_EQ(total[i].text, c.totalCells[i].first);
      EXPECT_EQ(total[i].color, c.totalCells[i].second);
      // Row 0 holds the headings, so record i stands one band lower.
      EXPECT_DOUBLE_EQ(total[i].y1, static_cast<double>(i + 1) * g.RowHeight);
    }
  }
}

TEST(ProfitList, TheDateRangeSumTakesDatesInAnyOrder) {
  Account a;  // not in date order; the last record is not the latest
  AddProfit(a, 20031205, 100'00);
  AddProfit(a, 20031201, -30'00);
  AddProfit(a, 20031210, 7'50);
  // A single fen, which shows up as the last digit of the sums below.
  AddProfit(a, 20031203, 1);
  Account one;
  AddProfit(one, 20031128, -12'34);
  using O = ProfitRangeEntry::Outcome;
  // From 20031201 to 20031205 the sum is 100.00 - 30.00 + 0.01 = 70.01; from 20031204 on it is
  // 100.00 + 7.50 = 107.50. "20031200.6" rounds up to 20031201, a valid date, where cutting it off
  // would give day 0. "-5" begins with a number but is neither 0 nor a date.
  const struct {
    const char* name;
    const Account* account;
    const char *start, *end;
    O outcome;
    const char* total;
  } cases[] = {
      {"a start and an end", &a, "20031201", "20031205", O::Summed, "70.01"},
      {"an end of 0: through the latest date, wherever it stands", &a, "20031204", "0", O::Summed, "107.50"},
      {"an end before the start", &a, "20031210", "20031201", O::Summed, "0.00"},
      {"one day", &a, "20031210", "20031210", O::Summed, "7.50"},
      {"one record, an end of 0", &one, "20031128", "0", O::Summed, "-12.34"},
      {"the leading numbers, rounded", &a, " 20031200.6日", "20031205至", O::Summed, "70.01"},
      {"an empty start", &a, "", "0", O::Nothing, ""},
      {"an empty end", &a, "20031201", "", O::Nothing, ""},
      {"a start that is no number", &a, "起", "0", O::BadStart, ""},
      {"a start that is no date", &a, "20031301", "0", O::BadStart, ""},
      {"a start of 0", &a, "0", "0", O::BadStart, ""},
      {"an end that is no number", &a, "20031201", "x", O::BadEnd, ""},
      {"an end that is no date", &a, "20031201", "-5", O::BadEnd, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ProfitRangeEntry r = ProfitRangeEnter(*c.account, c.start, c.end);
    EXPECT_EQ(r.Result, c.outcome);
    // The total stays empty for outcomes other than Summed.
    EXPECT_EQ(r.Total, c.total);
  }
}

TEST(ProfitList, SumsAreExactFen) {
  Account a;
  // The added 0, 1 and 2 fen make the last digits depend on each record. Of 20000 records 6667 add
  // 1 and 6666 add 2, which is 19999 fen on top of 20000 x 123456.78.
  for (int i = 0; i < 20000; ++i) AddProfit(a, 20031201 + i % 20, 123456'78 + i % 3);
  EXPECT_EQ(ProfitSumFen(a, 20031201, 20031231), 20000LL * 123456'78 + 6667 + 2 * 6666);
  // The same sum by way of the typed range: an end of 0 must reach the latest date, 20031220, and
  // the text must keep both fen digits.
  EXPECT_EQ(ProfitRangeEnter(a, "20031201", "0").Total, "2469135799.99");
}

}  // namespace
}  // namespace profit_list_test
}  // namespace velmo::accounts
