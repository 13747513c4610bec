#include "store/quote_code_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/clock.h"
#include "store/market.h"
#include "store/open_day_reset.h"
#include "store/quote_rows.h"
#include "store/quote_snapshot.h"
#include "store/quote_test_fixture.h"

namespace velmo::store {
namespace quote_code_index_test {
namespace {

using testing_support::FiveLevelFile;
using testing_support::MakeQuote;
using testing_support::SnapshotRows;
using testing_support::TempRoot;

// The lookups as the table's procedures are specified: a scan of rows
// 1..QuoteCount in order.
int scanRow(const Market& m, std::int32_t code, int market) {
  for (int row = 1; row <= m.QuoteCount; ++row)
    if (m.QuoteTable[row].Code == code && (market < 0 || m.QuoteTable[row].MarketCode == market)) return row;
  return 0;
}

constexpr std::uint8_t kClasses[] = {16, 17, 18, 19, 33, 34, 35, 37, 5};

// Every code and class of the table, and codes and classes it lacks, give the
// scan's row; the index is current, so it is the index that answers.
void expectSameAsScan(const Market& m) {
  EXPECT_EQ(m.CodeIndex.RowsIndexed, m.QuoteCount);
  std::vector<std::int32_t> codes = {0, -1, 9, 999999, 1000000, 123457};
  for (int row = 1; row <= m.QuoteCount; ++row) codes.push_back(m.QuoteTable[row].Code);
  for (std::int32_t code : codes) {
    ASSERT_EQ(FirstRowWithCode(m, code), scanRow(m, code, -1)) << code;
    for (std::uint8_t cls : kClasses) ASSERT_EQ(QuoteRowOf(m, code, cls), scanRow(m, code, cls)) << code << "/" << int(cls);
  }
}

// A market with many repeats: codes from a small pool in several classes, so
// a code is held by an index and shares, and one security by several rows.
std::vector<QuoteRec> crowdedRows(int securities, std::mt19937& gen) {
  std::vector<QuoteRec> rows = SnapshotRows(39);
  std::uniform_int_distribution<int> pick(0, 119), cls(1, 6);
  for (int i = 0; i < securities; ++i) {
    const int p = pick(gen);
    const std::int32_t code = p < 60 ? 1 + p : 600000 + p;
    rows.push_back(MakeQuote(code, kClasses[cls(gen)], "股", 10000 + i, static_cast<std::int16_t>(rows.size() + 1)));
  }
  return rows;
}

TEST(QuoteCodeIndex, GivesTheRowOfTheScanThroughLoadAppendsSortAndReset) {
  std::mt19937 gen(11);
  TempRoot t;
  t.write(kSnapshotPath, FiveLevelFile(crowdedRows(1500, gen)));
  Market m;
  LoadQuoteSnapshot(m, t.root());
  ASSERT_EQ(m.QuoteCount, 1539);
  {
    SCOPED_TRACE("after the load");
    expectSameAsScan(m);
  }

  // Appends: new codes, a repeat of a row in use and an index code.
  std::uniform_int_distribution<int> pick(0, 200);
  for (int i = 0; i < 60; ++i) {
    const std::int32_t code = i % 3 == 0 ? 600000 + pick(gen) : (i % 3 == 1 ? 1 + pick(gen) : 399001);
    ASSERT_NE(AppendQuoteRow(m, MakeQuote(code, i % 3 == 2 ? MarketCode::kIndex : MarketCode::kShA, "新")), 0);
  }
  {
    SCOPED_TRACE("after appends");
    expectSameAsScan(m);
  }

  SortQuoteTable(m);
  RebuildCodeIndex(m);
  {
    SCOPED_TRACE("after the sort");
    expectSameAsScan(m);
  }

  ManualClock clock;
  (void)OpenDayReset(m, clock, t.root());
  {
    SCOPED_TRACE("after the reset");
    expectSameAsScan(m);
  }

  InitIndexTable(m);
  {
    SCOPED_TRACE("after the built-in indices were written");
    expectSameAsScan(m);
  }
}

TEST(QuoteCodeIndex, SelectionsFindTheRowOfTheScan) {
  std::mt19937 gen(5);
  TempRoot t;
  t.write(kSnapshotPath, FiveLevelFile(crowdedRows(400, gen)));
  Market m;
  LoadQuoteSnapshot(m, t.root());
  for (std::int32_t code : {1, 2, 10, 45, 600007, 600119, 399305, 777}) {
    SCOPED_TRACE(code);
    const int want = scanRow(m, code, -1);
    EXPECT_EQ(SelectStock(m, code), want != 0);
    if (want != 0) {
      EXPECT_EQ(m.CurIdx, want);
    }
    m.CurIdx = 0;
    m.CurCode = CodeText(code);
    SelectByCodeText(m);
    EXPECT_EQ(m.CurIdx, want);
  }
}

// Rows moved or counts changed without a rebuild: the lookup notices a row
// that no longer holds the code, or a count it was not built for, and scans.
TEST(QuoteCodeIndex, FallsBackToTheScanWhenRowsChangedBehindIt) {
  struct Case {
    const char* name;
    void (*change)(Market&);
  } cases[] = {
      {"sorted without a rebuild", [](Market& m) { SortQuoteTable(m); }},
      {"reversed by hand", [](Market& m) {
         for (int a = 40, b = m.QuoteCount; a < b; ++a, --b) std::swap(m.QuoteTable[a], m.QuoteTable[b]);
       }},
      {"a code's two classes swapped by hand", [](Market& m) {
         for (int a = 40; a <= m.QuoteCount; ++a)
           for (int b = a + 1; b <= m.QuoteCount; ++b)
             if (m.QuoteTable[a].Code == m.QuoteTable[b].Code) {
               std::swap(m.QuoteTable[a], m.QuoteTable[b]);
               return;
             }
       }},
      {"count set by hand", [](Market& m) { m.QuoteCount = 80; }},
      {"table made anew", [](Market& m) {
         Market fresh = testing_support::ThreeSecurityMarket(400);
         m.QuoteTable = fresh.QuoteTable;
         m.QuoteCount = fresh.QuoteCount;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempRoot t;
    std::vector<QuoteRec> rows = SnapshotRows(300);  // every code once, and some in a second class
    for (int i = 40; i < 80; i += 3) {
      QuoteRec again = rows[static_cast<std::size_t>(i)];
      again.MarketCode = MarketCode::kShB;
      again.Slot = static_cast<std::int16_t>(rows.size() + 1);
      rows.push_back(again);
    }
    std::shuffle(rows.begin() + 39, rows.end(), std::mt19937(3));
    t.write(kSnapshotPath, FiveLevelFile(rows));
    Market m;
    LoadQuoteSnapshot(m, t.root());
    c.change(m);
    for (int row = 1; row <= m.QuoteCount; ++row) {
      const QuoteRec& r = m.QuoteTable[row];
      ASSERT_EQ(QuoteRowOf(m, r.Code, r.MarketCode), scanRow(m, r.Code, r.MarketCode)) << row;
      ASSERT_EQ(FirstRowWithCode(m, r.Code), scanRow(m, r.Code, -1)) << row;
    }
  }
}

}  // namespace
}  // namespace quote_code_index_test
}  // namespace velmo::store
