/*
 * Checks the built-in index rows, the selection of the current security, the appending of rows and
 * the cutting of section bounds, each against a small market built in memory. A test fills a
 * table, sets the counts by hand, calls one of these functions and compares both what should
 * change and what should stay. QuoteCount, SortedCount and the highest row are set apart from each
 * other on purpose, since the functions must respect whichever limit comes first. The market of
 * three securities has code 1 in both row 1 and row 3, which makes the order of search visible.
 */
#include "store/quote_rows.h"

#include <gtest/gtest.h>

#include "store/quote_test_fixture.h"

namespace velmo::store {
namespace quote_rows_test {
namespace {

using testing_support::MakeQuote;
using testing_support::ThreeSecurityMarket;

TEST(InitIndexTable, OverwritesIdentityOfRows1To39AndKeepsTheirFigures) {
  Market m;
  m.QuoteTable.Create(60);
  // Codes from 600001 and slots of row + 7 differ from what the index rows need, so a field left
  // unwritten shows. Rows 40 to 45 lie past the indices.
  for (int row = 1; row <= 45; ++row)
    m.QuoteTable[row] = MakeQuote(600000 + row, MarketCode::kShA, "股票", 10000 + row, static_cast<std::int16_t>(row + 7));
  m.QuoteCount = 45;
  m.SortedCount = 45;
  // Type 0 must be replaced while the bounds 40 and 45 survive.
  m.SectionTable[2] = SectionEntry{0, 40, 45};
  m.PendingIndexCount = 3;

  InitIndexTable(m);

  for (int row = 1; row <= 39; ++row) {
    SCOPED_TRACE(row);
    const QuoteRec& r = m.QuoteTable[row];
    EXPECT_EQ(r.MarketCode, MarketCode::kIndex);
    EXPECT_EQ(r.Slot, row);
    EXPECT_EQ(r.Code, BuiltinIndexes[static_cast<std::size_t>(row - 1)].Code);
    EXPECT_EQ(QuoteName(r), BuiltinIndexes[static_cast<std::size_t>(row - 1)].Name);
    EXPECT_EQ(r.Last, 10000 + row);  // figures stay
  }
  EXPECT_EQ(m.QuoteTable[40].Code, 600040);  // beyond the indices: untouched
  EXPECT_EQ(m.QuoteTable[1].Code, 1);
  EXPECT_EQ(QuoteName(m.QuoteTable[1]), "上证指数");
  EXPECT_EQ(m.QuoteTable[9].Code, 10);
  EXPECT_EQ(m.QuoteTable[10].Code, 11);
  EXPECT_EQ(m.QuoteTable[39].Code, 399305);
  for (int row = 1; row <= 39; ++row) EXPECT_NE(m.QuoteTable[row].Code, 9);
  EXPECT_EQ(m.IndexCount, 39);
  EXPECT_EQ(m.PendingIndexCount, 0);
  EXPECT_EQ(m.QuoteCount, 45);
  EXPECT_EQ(m.SortedCount, 45);
  EXPECT_EQ(m.SectionTable[2].SectionFirst, 40);
  for (int i = 1; i <= kSectionCount; ++i)
    EXPECT_EQ(m.SectionTable[static_cast<std::size_t>(i)].SectionType, kSectionTypes[static_cast<std::size_t>(i - 1)]);
}

TEST(InitIndexTable, SkipsRowsTheTableDoesNotHave) {
  Market m;
  m.QuoteTable.Create(5);
  InitIndexTable(m);
  EXPECT_EQ(m.QuoteTable[5].Code, 5);
  EXPECT_EQ(m.QuoteTable.HighestRow(), 5);
  // Without Create the highest row is -1, so not even row 1 may be touched.
  Market none;
  InitIndexTable(none);  // no table at all
  EXPECT_EQ(none.QuoteTable.HighestRow(), -1);
}

TEST(SelectByCodeText, FindsTheFirstRowWithTheCodeOfTheText) {
  struct Case {
    const char* name;
    const char* code;
    int idx;  // 0: nothing changes
  } cases[] = {
      {"index wins over the Shenzhen share with code 1", "000001", 1},
      {"four characters", "0001", 1},
      {"a Shanghai share", "600000", 2},
      {"five characters change nothing", "00001", 0},
      {"not a number searches code 0", "abcdef", 0},
      {"absent code", "999999", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Market m = ThreeSecurityMarket();
    // Row 7 is no case's answer, so a selection made by mistake cannot pass for an unchanged one.
    m.CurIdx = 7;
    m.CurMarket = 99;
    m.CurSlot = 8;
    m.CurCode = c.code;
    SelectByCodeText(m);
    if (c.idx == 0) {
      EXPECT_EQ(m.CurIdx, 7);
      EXPECT_EQ(m.CurMarket, 99);
      EXPECT_EQ(m.CurSlot, 8);
    } else {
      EXPECT_EQ(m.CurIdx, c.idx);
      EXPECT_EQ(m.CurMarket, m.QuoteTable[c.idx].MarketCode);
      EXPECT_EQ(m.CurSlot, m.QuoteTable[c.idx].Slot);
    }
    // "0001" stays four characters here, whereas SelectStock writes six digits.
    EXPECT_EQ(m.CurCode, c.code);  // the text is kept
  }
}

TEST(SelectStock, SetsAllFourTogetherOrNothing) {
  Market m = ThreeSecurityMarket();
  // A slot unlike the row number shows that CurSlot is taken from the row's Slot.
  m.QuoteTable[3].Slot = 12;
  ASSERT_TRUE(SelectStock(m, 1));
  EXPECT_EQ(m.CurIdx, 1);  // the index, not the Shenzhen share
  EXPECT_EQ(m.CurCode, "000001");
  EXPECT_EQ(m.CurMarket, MarketCode::kIndex);
  EXPECT_EQ(m.CurSlot, 1);

  // The code is changed in the row itself with no rebuild of the code index, yet the answer must
  // still be that of a scan in order.
  m.QuoteTable[1].Code = 5;  // now the Shenzhen row is the first with code 1
  ASSERT_TRUE(SelectStock(m, 1));
  EXPECT_EQ(m.CurIdx, 3);
  EXPECT_EQ(m.CurMarket, MarketCode::kSzA);
  EXPECT_EQ(m.CurSlot, 12);

  const Market before = m;
  EXPECT_FALSE(SelectStock(m, 600001));
  EXPECT_EQ(m.CurIdx, before.CurIdx);
  EXPECT_EQ(m.CurCode, before.CurCode);
  EXPECT_EQ(m.CurMarket, before.CurMarket);
  EXPECT_EQ(m.CurSlot, before.CurSlot);
}

TEST(SelectStock, LooksOnlyAtRowsInUse) {
  Market m = ThreeSecurityMarket();
  m.QuoteTable[4] = MakeQuote(600036, MarketCode::kShA, "招商银行");
  // Row 4 is filled, but QuoteCount is still 3.
  EXPECT_FALSE(SelectStock(m, 600036));
  m.QuoteCount = 500;  // a count beyond the table reads no row outside it
  EXPECT_TRUE(SelectStock(m, 600036));
  EXPECT_FALSE(SelectStock(m, 600037));
}

TEST(AppendQuoteRow, KeepsFiveRowsFreeAndNeverWritesBeyondTheTable) {
  Market m = ThreeSecurityMarket(20);  // rows 0..20, spare 16
  int appended = 0;
  while (AppendQuoteRow(m, MakeQuote(600100 + appended, MarketCode::kShA, "新股")) != 0) ++appended;
  // QuoteCount may reach SortedCount + QuoteSpare - 5 = 14.
  EXPECT_EQ(m.QuoteCount, 14);
  // From 3 rows to 14: the append at QuoteCount 13 is the last to pass.
  EXPECT_EQ(appended, 11);

  // The open-of-day sort raises SortedCount to QuoteCount without enlarging
  // the table: the spare rule alone would allow rows up to 25.
  m.SortedCount = m.QuoteCount;
  // The limit is now 14 + 16 - 5 = 25, so the table's end stops the loop after rows 15 to 20.
  // Repeating one code is no ground for refusal.
  while (AppendQuoteRow(m, MakeQuote(600200, MarketCode::kShA, "新股")) != 0) {
  }
  EXPECT_EQ(m.QuoteCount, m.QuoteTable.HighestRow());
  EXPECT_FALSE(CanAppendQuoteRow(m));
  EXPECT_EQ(m.QuoteTable.Row(21), nullptr);
}

TEST(SectionRowRange, IsAlwaysARangeOfRowsInUse) {
  struct Case {
    const char* name;
    int section, first, last, quoteCount;
    int wantFirst, wantLast;
  } cases[] = {
      {"inside", 2, 4, 10, 15, 4, 10},
      {"empty", 2, 11, 10, 15, 11, 10},
      {"beyond the rows in use", 2, 30000, 31000, 15, 16, 15},
      {"rows cleared since the sort", 2, 4, 10, 6, 4, 6},
      {"negative bounds", 2, -4, -1, 15, 1, 0},
      {"last before first", 2, 8, 2, 15, 8, 7},
      {"count beyond the table", 2, 4, 40, 500, 4, 20},
      {"section 0", 0, 1, 5, 15, 1, 0},
      {"section 11", 11, 1, 5, 15, 1, 0},
  };
  // With 15 rows in use, first is cut to 1..16 and last to first - 1..15: 30000 and 31000 become
  // 16 and 15, an empty range. A count of 500 is itself first cut to the table's 20 rows.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Market m = ThreeSecurityMarket(20);
    m.QuoteCount = c.quoteCount;
    // Sections 0 and 11 have no entry to fill; their bounds 1 and 5 go unused and the default
    // empty range is expected.
    if (c.section >= 1 && c.section <= kSectionCount)
      m.SectionTable[static_cast<std::size_t>(c.section)] = SectionEntry{17, c.first, c.last};
    const SectionRows r = SectionRowRange(m, c.section);
    EXPECT_EQ(r.first, c.wantFirst);
    EXPECT_EQ(r.last, c.wantLast);
  }
}

}  // namespace
}  // namespace quote_rows_test
}  // namespace velmo::store
