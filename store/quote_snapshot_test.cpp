/*
 * Checks how a market's quote table is filled from the snapshot file and written back to it. The
 * load tests write a file image under a temporary root, call LoadQuoteSnapshot and examine rows,
 * slots, index block and section bounds; the save tests build a Market in memory, call
 * SaveQuoteSnapshot or RenewQuoteFiles and read the bytes back. Record 1 of the file doubles as
 * the header, so comparisons of saved data either start at record 2 or allow for the header bytes.
 * Section bounds must be in the Market before the load, which corrects them but does not supply
 * them. Smaller tests cover the row-skipping rules, the append limits and the copy of yesterday's
 * volume.
 */
#include "store/quote_snapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/bytes.h"
#include "platform/record_file.h"
#include "store/quote_rows.h"
#include "store/quote_test_fixture.h"
#include "store/state_file.h"
#include "store/trade_file.h"

namespace velmo::store {
namespace quote_snapshot_test {
namespace {

using testing_support::EncodeQuotes;
using testing_support::FiveLevelFile;
using testing_support::MakeQuote;
using testing_support::SnapshotRows;
using testing_support::TempRoot;

// A market whose rows 1..n are `rows`, as after a load.
Market marketOf(const std::vector<QuoteRec>& rows, int spare = 88) {
  Market m;
  const int n = static_cast<int>(rows.size());
  // Room for the rows, the spare rows and one more, the same sum a load uses: 150 rows with 88
  // spare ask for 239.
  m.QuoteTable.Create(n + spare + 1);
  for (int i = 1; i <= n; ++i) m.QuoteTable[i] = rows[static_cast<std::size_t>(i - 1)];
  // Both counts are equal, as after a load; a table with appended rows would have QuoteCount above
  // SortedCount.
  m.QuoteCount = m.SortedCount = n;
  m.QuoteSpare = spare;
  // Set to 39 whatever the rows hold, even for tests that pass three or four rows, so it does not
  // describe the index block of such small tables.
  m.IndexCount = 39;
  return m;
}

// Cuts record n out of a file image, counting from 1 as the table's rows do: record 150 starts at
// 149 * kQuoteRecSize. There is no range check, so the caller must know that the file holds n
// whole records.
std::vector<std::byte> record(const std::vector<std::byte>& file, int n) {
  const auto at = static_cast<std::size_t>(n - 1) * kQuoteRecSize;
  return {file.begin() + static_cast<std::ptrdiff_t>(at),
          file.begin() + static_cast<std::ptrdiff_t>(at + kQuoteRecSize)};
}

// The table's shape after any load, whatever the file held.
void expectConsistent(const Market& m) {
  const int highest = m.QuoteTable.HighestRow();
  EXPECT_EQ(m.QuoteCount, m.SortedCount);
  // A lower bound and not an equality: a file of 100 records is ignored and gives 39 sorted rows
  // with 1449 spare, which needs 1489 rows, yet the table then has 1589.
  EXPECT_GE(highest, m.SortedCount + m.QuoteSpare + 1);
  EXPECT_GE(m.IndexCount, 39);
  EXPECT_LE(m.IndexCount, m.SortedCount);
  // The ASSERT macros leave this helper only, not the test that called it; a caller that must stop
  // on a failure has to ask for it itself.
  for (int row = 1; row <= 39; ++row) ASSERT_EQ(m.QuoteTable[row].MarketCode, MarketCode::kIndex) << row;
  // A slot is used as a subscript into the trade indexes, so it must lie in 1..highest for each
  // row in use. It need not equal the row number.
  for (int row = 1; row <= m.QuoteCount; ++row) {
    ASSERT_GE(m.QuoteTable[row].Slot, 1) << row;
    ASSERT_LE(m.QuoteTable[row].Slot, highest) << row;
  }
  // One element more than the highest row, because slots count from 1 and the highest slot must
  // still be a valid subscript.
  EXPECT_EQ(m.Trades.TradeIndex.size(), static_cast<std::size_t>(highest + 1));
  EXPECT_EQ(m.BigTrades.BigTradeIndex.size(), static_cast<std::size_t>(highest + 1));
  EXPECT_GE(m.FinanceTable.size(), static_cast<std::size_t>(highest + 1));  // room for every row
  // An empty section is written as last = first - 1, so with 120 rows the pair 121, 120 is legal.
  // That is why the first row may be one past QuoteCount and the last row one before the first.
  for (int i = 1; i <= kSectionCount; ++i) {
    const SectionEntry& e = m.SectionTable[static_cast<std::size_t>(i)];
    EXPECT_GE(e.SectionFirst, 1);
    EXPECT_LE(e.SectionFirst, m.QuoteCount + 1);
    EXPECT_GE(e.SectionLast, e.SectionFirst - 1);
    EXPECT_LE(e.SectionLast, m.QuoteCount);
  }
  for (int i = 1; i <= kSectionCount; ++i)
    EXPECT_EQ(m.SectionTable[static_cast<std::size_t>(i)].SectionType, kSectionTypes[static_cast<std::size_t>(i - 1)]);
}

// Old three-level records with valid markers nowhere: a plain run of records.
std::vector<std::byte> threeLevelFile(const std::vector<QuoteRec>& rows) {
  // The buffer starts as zeros, so record bytes that no store below reaches stay zero.
  std::vector<std::byte> f(rows.size() * kOldSnapshotRecSize);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Bytes b = std::span<std::byte>(f).subspan(i * kOldSnapshotRecSize, kOldSnapshotRecSize);
    const QuoteRec& r = rows[i];
    storeI32(b, 0, r.PrevClose);
    storeI32(b, 4, r.Open);
    storeI32(b, 8, r.High);
    storeI32(b, 12, r.Low);
    storeI32(b, 16, r.Last);
    // Price and volume alternate, 8 bytes a level: bids take offsets 20 to 43 and asks 44 to 67,
    // which ends right where Volume begins at 68. Levels four and five of the row are dropped
    // here.
    for (int lv = 0; lv < 3; ++lv) {
      const auto l = static_cast<std::size_t>(lv);
      storeI32(b, 20 + 8 * l, r.BidPrice[l]);
      storeI32(b, 24 + 8 * l, r.BidVol[l]);
      storeI32(b, 44 + 8 * l, r.AskPrice[l]);
      storeI32(b, 48 + 8 * l, r.AskVol[l]);
    }
    storeI32(b, 68, r.Volume);
    storeF32(b, 72, r.Amount);
    storeU8(b, 94, r.MarketCode);
    storeI32(b, 96, r.Code);
    storeI16(b, 100, r.Slot);
    // The name is copied as 8 raw bytes without conversion, so it must already be in the file's
    // encoding.
    for (std::size_t k = 0; k < 8; ++k) storeU8(b, 124 + k, static_cast<std::uint8_t>(r.Name[k]));
  }
  return f;
}

TEST(LoadQuoteSnapshot, SizesTheTableByWhatTheFileHolds) {
  struct Case {
    const char* name;
    std::function<std::vector<std::byte>()> file;  // empty function: no file
    // Except in the 100-record case, highest is sorted + spare + 1: 39 + 1449 + 1 = 1489 with no
    // usable file, 101 + 88 + 1 = 190 for the smallest file that is loaded.
    int sorted, spare, highest;
    bool builtins;
    // The record size is judged apart from the record count: 100 five-level records are too few to
    // load but are still reported as five-level, while a missing or empty file has no markers and
    // counts as three-level.
    std::size_t recordSize;
  } cases[] = {
      {"missing file", {}, 39, 1449, 1489, true, kOldSnapshotRecSize},
      {"empty file", [] { return std::vector<std::byte>{}; }, 39, 1449, 1489, true, kOldSnapshotRecSize},
      {"100 records are ignored", [] { return FiveLevelFile(SnapshotRows(100)); }, 39, 1449, 1589, true,
       kQuoteRecSize},
      {"101 records are loaded", [] { return FiveLevelFile(SnapshotRows(101)); }, 101, 88, 190, false,
       kQuoteRecSize},
      {"a full snapshot", [] { return FiveLevelFile(SnapshotRows(1500)); }, 1500, 88, 1589, false, kQuoteRecSize},
      {"second marker wrong: three-level records",
       [] {
         auto f = threeLevelFile(SnapshotRows(130));
         // Puts the first marker at offset 47 and leaves offset 57 as it was. One matching marker
         // must not be enough, or these 130 old records would be cut at the five-level size.
         storeI32(f, 47, 20031128);
         return f;
       },
       130, 88, 219, false, kOldSnapshotRecSize},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempRoot t;
    // With no function in the case nothing is written, so the load meets a root that has no
    // snapshot.
    if (c.file) t.write(kSnapshotPath, c.file());
    Market m;
    const SnapshotLoadReport rep = LoadQuoteSnapshot(m, t.root());
    EXPECT_EQ(m.SortedCount, c.sorted);
    EXPECT_EQ(m.QuoteCount, c.sorted);
    EXPECT_EQ(m.QuoteSpare, c.spare);
    EXPECT_EQ(m.QuoteTable.HighestRow(), c.highest);
    EXPECT_EQ(rep.builtFromIndexes, c.builtins);
    EXPECT_EQ(rep.recordSize, c.recordSize);
    EXPECT_EQ(m.IndexCount, 39);
    EXPECT_TRUE(t.exists(kSnapshotPath));  // a missing file is created empty
    expectConsistent(m);
    if (c.builtins) {
      // When the table is built from the built-in indices, slot 39 belongs to the last of them, so
      // its trade index entry must carry that index's code.
      EXPECT_EQ(m.Trades.TradeIndex[39].Code, 399305);
    }
  }
}

TEST(LoadQuoteSnapshot, ThreeLevelRecordsConvertWithLevelsFourAndFiveAtZero) {
  TempRoot t;
  auto rows = SnapshotRows(120);
  t.write(kSnapshotPath, threeLevelFile(rows));
  Market m;
  LoadQuoteSnapshot(m, t.root());
  ASSERT_EQ(m.SortedCount, 120);
  const QuoteRec& r = m.QuoteTable[60];
  QuoteRec want = rows[59];
  // The old record has no room for the fourth and fifth levels, so the expected row has zeros
  // there and must match in every other field, the slot included.
  for (std::size_t l = 3; l < 5; ++l) want.BidPrice[l] = want.BidVol[l] = want.AskPrice[l] = want.AskVol[l] = 0;
  EXPECT_EQ(r, want);
  EXPECT_EQ(QuoteName(r), "沪股");
}

// The file's leading index rows: the built-in indices (figures from `base`)
// except those in `without`, then `extra` codes; then `securities` shares.
std::vector<QuoteRec> withIndexRows(std::vector<std::int32_t> without, std::vector<std::int32_t> extra,
                                    int securities) {
  // With 399170 left out, no extras and 100 securities, 38 index rows are followed by the 100
  // shares of a 138-row set, so the shares sit at the record numbers they had in that set.
  std::vector<QuoteRec> rows;
  auto add = [&](std::int32_t code) {
    // The slot is the row the record is about to take, counted from 1, so the index rows of the
    // file have no slot twice.
    const auto slot = static_cast<std::int16_t>(rows.size() + 1);
    // The figure differs between most codes and is not zero, for example 1000170 for 399170. The
    // test below relies on that: it takes an index row whose Last is zero for an inserted one.
    rows.push_back(MakeQuote(code, MarketCode::kIndex, "指数", 1000000 + code % 1000, slot));
  };
  for (const BuiltinIndex& b : BuiltinIndexes)
    if (std::find(without.begin(), without.end(), b.Code) == without.end()) add(b.Code);
  for (std::int32_t c : extra) add(c);
  const int lead = static_cast<int>(rows.size());
  for (const QuoteRec& r : SnapshotRows(lead + securities, lead))
    if (r.MarketCode != MarketCode::kIndex) rows.push_back(r);
  return rows;
}

// Fewer than 39 leading index rows: the missing built-in indices are inserted
// in the index block and no security is written over.
TEST(LoadQuoteSnapshot, MissingBuiltInIndicesAreInsertedWithoutLosingASecurity) {
  struct Case {
    const char* name;
    std::vector<QuoteRec> file;
    // inserted is 39 less the built-in indices present, and indexCount adds the foreign index
    // rows: the third case leaves out 21 and adds 2, so 18 + 2 rows in the file become 18 + 2 + 21
    // = 41.
    int inserted, indexCount;
  } cases[] = {
      {"38 of the built-in indices", withIndexRows({399170}, {}, 100), 1, 39},
      {"no index row at all", SnapshotRows(120, 0), 39, 39},
      {"18 built-in and two others", withIndexRows({10, 11, 399001, 399106, 399107, 399108, 399110, 399120, 399130,
                                                    399131, 399132, 399133, 399134, 399135, 399136, 399137, 399138,
                                                    399139, 399140, 399150, 399160},
                                                   {399004, 399005}, 100),
       21, 41},
      {"all 39: nothing moves", SnapshotRows(150, 39), 0, 39},
      {"41 index rows are all kept", SnapshotRows(150, 41), 0, 41},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempRoot t;
    const int records = static_cast<int>(c.file.size());
    const auto image = FiveLevelFile(c.file);
    t.write(kSnapshotPath, image);
    // The records as the file holds them (record 1 with the header bytes),
    // with the two index names every load gives.
    std::vector<QuoteRec> fileRows;
    for (int n = 1; n <= records; ++n) {
      // Expected rows are decoded from the image and not taken from c.file, because the header
      // bytes have replaced part of record 1 and the load hands them on as they are.
      QuoteRec r = decodeQuoteRec(std::span<const std::byte>(record(image, n)).first<kQuoteRecSize>());
      if (r.MarketCode == MarketCode::kIndex && r.Code == 10) SetQuoteName(r, "沪１８０");
      if (r.MarketCode == MarketCode::kIndex && r.Code == 399004) SetQuoteName(r, "深１００");
      fileRows.push_back(r);
    }
    // A trade index of the last run, with stale entries above the records.
    std::vector<std::byte> idx(static_cast<std::size_t>(records + 60) * kTradeIdxRecSize);
    // Each entry holds the same non-empty chain. An inserted row that kept what its slot held
    // before would therefore show 777777 and not its own code with -1 and 0.
    for (int i = 0; i < records + 60; ++i)
      encodeTradeIdxRec(TradeIdxRec{777777, 55, 3}, std::span<std::byte>(idx).subspan(static_cast<std::size_t>(i) *
                                                                                          kTradeIdxRecSize).first<kTradeIdxRecSize>());
    t.write(kTradeIndexFilePath, idx);

    Market m;
    const SnapshotLoadReport rep = LoadQuoteSnapshot(m, t.root());
    expectConsistent(m);
    EXPECT_EQ(rep.indexRowsInserted, c.inserted);
    EXPECT_EQ(m.IndexCount, c.indexCount);
    EXPECT_EQ(m.SortedCount, records + c.inserted);
    EXPECT_EQ(m.QuoteSpare, 88);
    EXPECT_EQ(m.QuoteTable.HighestRow(), m.SortedCount + 89);
    for (int row = 1; row <= m.IndexCount; ++row) EXPECT_EQ(m.QuoteTable[row].MarketCode, MarketCode::kIndex) << row;
    // Together with the loop above this pins the block's end: IndexCount is the last index row,
    // and the first security follows directly.
    EXPECT_NE(m.QuoteTable[m.IndexCount + 1].MarketCode, MarketCode::kIndex);
    // Once something is inserted, rows 1 to 39 follow the built-in list, which leaves rows 40 and
    // 41 for the two other indices of the third case. If nothing is inserted, the file's own order
    // stands and is not checked against the list.
    if (c.inserted > 0) {
      for (int row = 1; row <= 39; ++row)
        EXPECT_EQ(m.QuoteTable[row].Code, BuiltinIndexes[static_cast<std::size_t>(row - 1)].Code) << row;
    }

    // Every record of the file is in the table, whole; the securities keep
    // their order after the index block.
    int secRow = m.IndexCount + 1;
    for (const QuoteRec& r : fileRows) {
      if (r.MarketCode != MarketCode::kIndex) {
        ASSERT_EQ(m.QuoteTable[secRow++], r);
        continue;
      }
      // Index rows may change places within the block, so each is searched for by its full
      // contents. Exactly one match rules out both a lost row and a doubled one.
      int found = 0;
      for (int row = 1; row <= m.IndexCount; ++row)
        if (m.QuoteTable[row] == r) ++found;
      EXPECT_EQ(found, 1) << r.Code;
    }
    // The securities must end exactly at SortedCount; a gap or an extra row behind them would
    // leave secRow short of this.
    EXPECT_EQ(secRow, m.SortedCount + 1);

    // Inserted rows: figures zero, their own slot, empty trade entries.
    std::vector<int> slotUse(static_cast<std::size_t>(m.QuoteTable.HighestRow()) + 1, 0);
    // Counts how many rows in use share a slot. An inserted row needs a slot of its own, or it and
    // a security would use the same trade entry.
    for (int row = 1; row <= m.QuoteCount; ++row) ++slotUse[static_cast<std::size_t>(m.QuoteTable[row].Slot)];
    int fresh = 0;
    for (int row = 1; row <= m.IndexCount; ++row) {
      const QuoteRec& r = m.QuoteTable[row];
      if (r.Last != 0) continue;
      ++fresh;
      SCOPED_TRACE(r.Code);
      EXPECT_EQ(slotUse[static_cast<std::size_t>(r.Slot)], 1);
      EXPECT_EQ(m.Trades.TradeIndex[static_cast<std::size_t>(r.Slot)], (TradeIdxRec{r.Code, -1, 0}));
      EXPECT_EQ(m.BigTrades.BigTradeIndex[static_cast<std::size_t>(r.Slot)],
                (BigTradeIdxRec{r.Code, MarketCode::kIndex, -1, 0}));
    }
    EXPECT_EQ(fresh, c.inserted);
    // A security's trade chain is still reached through its own slot.
    const QuoteRec& share = m.QuoteTable[m.IndexCount + 1];
    // Rows move when indices are inserted, but slots do not follow them: with 39 insertions the
    // share from record 1 stands in row 40 and still reaches the entry it had in the trade index
    // file.
    EXPECT_EQ(m.Trades.TradeIndex[static_cast<std::size_t>(share.Slot)], (TradeIdxRec{777777, 55, 3}));

    // Saved and loaded again, the table stays whole and nothing more moves.
    ASSERT_TRUE(SaveQuoteSnapshot(m, t.root(), 0, 0).ok());
    Market again;
    const SnapshotLoadReport rep2 = LoadQuoteSnapshot(again, t.root());
    EXPECT_EQ(rep2.indexRowsInserted, 0);
    ASSERT_EQ(again.SortedCount, m.SortedCount);
    // Starts at row 2 because the saved record 1 holds header values in place of some of its own
    // fields.
    for (int row = 2; row <= m.SortedCount; ++row) ASSERT_EQ(again.QuoteTable[row], m.QuoteTable[row]) << row;
  }
}

TEST(LoadQuoteSnapshot, RenamesTwoIndicesOnEveryLoad) {
  TempRoot t;
  auto rows = SnapshotRows(120, 41);
  rows[9].Code = 10;  // row 10
  rows[40].Code = 399004;
  // The renaming goes by code and not by row number, and it does not stop at the first match: rows
  // 10 and 40 both carry code 10 and both get the new name, while row 11 keeps the old one.
  rows[39].Code = 10;  // a second row with code 10 among the index rows
  t.write(kSnapshotPath, FiveLevelFile(rows));
  Market m;
  LoadQuoteSnapshot(m, t.root());
  EXPECT_EQ(QuoteName(m.QuoteTable[10]), "沪１８０");
  EXPECT_EQ(QuoteName(m.QuoteTable[40]), "沪１８０");
  EXPECT_EQ(QuoteName(m.QuoteTable[41]), "深１００");
  EXPECT_EQ(QuoteName(m.QuoteTable[11]), "指数");
}

TEST(LoadQuoteSnapshot, SlotOutsideTheTableTakesItsRow) {
  TempRoot t;
  auto rows = SnapshotRows(120);
  rows[59].Slot = -3;
  // 30000 fits the 16-bit field but lies beyond the 209 rows of this table (120 + 88 + 1), so it
  // is as unusable as -3 or 0. Each of the three slots becomes its own row number, and the
  // neighbour in row 63 is not counted as repaired.
  rows[60].Slot = 30000;
  rows[61].Slot = 0;
  t.write(kSnapshotPath, FiveLevelFile(rows));
  Market m;
  const auto rep = LoadQuoteSnapshot(m, t.root());
  EXPECT_EQ(rep.slotsRepaired, 3);
  EXPECT_EQ(m.QuoteTable[60].Slot, 60);
  EXPECT_EQ(m.QuoteTable[61].Slot, 61);
  EXPECT_EQ(m.QuoteTable[62].Slot, 62);
  EXPECT_EQ(m.QuoteTable[63].Slot, 63);
}

TEST(LoadQuoteSnapshot, KeepsSectionBoundsOfTheStateFileAndLoadsTheFinanceTable) {
  TempRoot t;
  t.write(kSnapshotPath, FiveLevelFile(SnapshotRows(120)));
  Market m;
  // The entry goes in before the load, as the state file would leave it. The type 99 is replaced
  // by the fixed type of section 2, which is 17, and the bounds 40 and 80 stay.
  m.SectionTable[2] = SectionEntry{99, 40, 80};
  LoadQuoteSnapshot(m, t.root());
  EXPECT_EQ(m.SectionTable[2], (SectionEntry{17, 40, 80}));
  // 120 records, 88 spare rows and one more give a highest row of 209; element 0 makes it 210.
  EXPECT_EQ(m.FinanceTable.size(), 210u);  // every row the table can hold
}

// Section bounds come from the state file: whatever they say, they are cut to
// rows the table has in use before anything walks them.
TEST(LoadQuoteSnapshot, SectionBoundsBeyondTheTableAreCutToTheRowsInUse) {
  struct Case {
    const char* name;
    // With 120 rows in use, the first row is brought into 1..121, and then the last row into first
    // - 1..120. So 30000, 32000 ends as 121, 120 and 60, 10 as 60, 59: bounds that make no sense
    // become an empty section, not a wrong range.
    int first, last, wantFirst, wantLast;
  } cases[] = {
      {"inside", 40, 80, 40, 80},
      {"empty section after the last row", 121, 120, 121, 120},
      {"beyond the table", 30000, 32000, 121, 120},
      {"last beyond the rows in use", 100, 5000, 100, 120},
      {"negative", -5, -1, 1, 0},
      {"last before first", 60, 10, 60, 59},
      {"never read (zeros)", 0, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempRoot t;
    t.write(kSnapshotPath, FiveLevelFile(SnapshotRows(120)));
    Market m;
    m.SectionTable[3] = SectionEntry{18, c.first, c.last};
    LoadQuoteSnapshot(m, t.root());
    EXPECT_EQ(m.SectionTable[3].SectionFirst, c.wantFirst);
    EXPECT_EQ(m.SectionTable[3].SectionLast, c.wantLast);
  }
}

// SortedCount and every row number are 16-bit: a longer file is read up to the
// records that keep the highest row, index rows inserted included, in range.
TEST(LoadQuoteSnapshot, MoreRecordsThanRowsCanNumberAreCut) {
  TempRoot t;
  // No index rows at all is the tightest case, since the load must still find room for 39
  // insertions after the cut.
  t.write(kSnapshotPath, FiveLevelFile(SnapshotRows(kSnapshotMaxRecords + 50, 0)));
  Market m;
  const SnapshotLoadReport rep = LoadQuoteSnapshot(m, t.root());
  EXPECT_EQ(rep.recordsBeyondLimit, 50);
  EXPECT_EQ(rep.indexRowsInserted, 39);
  EXPECT_EQ(m.SortedCount, kSnapshotMaxRecords + 39);
  // The limit is used up exactly: the records kept, 39 inserted rows, 88 spare rows and one more
  // reach 32767, which leaves 32639 records. One more would not fit a signed 16-bit row number.
  EXPECT_EQ(m.QuoteTable.HighestRow(), 32767);
  // The cut takes records from the end of the file, so the last sorted row is the last record
  // within the limit.
  EXPECT_EQ(m.QuoteTable[m.SortedCount].Code, SnapshotRows(kSnapshotMaxRecords, 0).back().Code);
}

TEST(SnapshotKeepsRow, SkipRules) {
  const QuoteRec quoted = MakeQuote(600000, MarketCode::kShA, "浦发银行");
  QuoteRec onlyPrevClose;
  onlyPrevClose.Code = 600001;
  onlyPrevClose.MarketCode = MarketCode::kShA;
  onlyPrevClose.PrevClose = 1000;
  // The three records differ in one figure at a time: a previous close or an amount alone is
  // enough to count as quoted, and without both the row is skipped.
  QuoteRec onlyAmount = onlyPrevClose;
  onlyAmount.PrevClose = 0;
  onlyAmount.Amount = 5.0f;
  QuoteRec never = onlyAmount;
  never.Amount = 0.0f;
  auto with = [&](std::int32_t code, int market) {
    QuoteRec r = quoted;
    r.Code = code;
    r.MarketCode = static_cast<std::uint8_t>(market);
    return r;
  };
  struct Case {
    const char* name;
    QuoteRec rec;
    // The record before, given as code and class. The pair -1, 1 stands for no record before: a
    // negative code is refused anyway, so no kept row can equal it.
    std::int32_t prevCode;
    int prevMarket;
    bool kept;
  } cases[] = {
      {"a quoted share", quoted, -1, 1, true},
      {"the same security as the record before", quoted, 600000, 17, false},
      {"same code, other class", quoted, 600000, 33, true},
      {"never received a quote", never, -1, 1, false},
      {"only the previous close", onlyPrevClose, -1, 1, true},
      {"only the amount", onlyAmount, -1, 1, true},
      {"class 17 below 100000", with(600, 17), -1, 1, false},
      {"class 33 with code 000600", with(600, 33), -1, 1, true},
      {"class below 16", with(600000, 15), -1, 1, false},
      {"class 16", with(1, 16), -1, 1, true},
      {"class 37", with(300001, 37), -1, 1, true},
      {"class above 37", with(600000, 38), -1, 1, false},
      {"code 999999", with(999999, 19), -1, 1, true},
      {"code above 999999", with(1000000, 19), -1, 1, false},
      {"negative code", with(-5, 33), -1, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SnapshotKeepsRow(c.rec, c.prevCode, c.prevMarket), c.kept);
  }
  // A row of the leading index block is kept without a quote (it carries the
  // header); every other rule still holds for it.
  QuoteRec index = never;
  index.Code = 1;
  index.MarketCode = MarketCode::kIndex;
  EXPECT_FALSE(SnapshotKeepsRow(index, -1, 1));
  // The fourth argument says that the row belongs to the leading index block. It lifts the need
  // for a quote and nothing else: a repeat of code 1 in class 16 and a code of 1000000 are still
  // refused.
  EXPECT_TRUE(SnapshotKeepsRow(index, -1, 1, true));
  EXPECT_FALSE(SnapshotKeepsRow(index, 1, 16, true));
  index.Code = 1000000;
  EXPECT_FALSE(SnapshotKeepsRow(index, -1, 1, true));
}

TEST(SaveQuoteSnapshot, RepeatedSecurityIsSkippedOnlyRightAfterItself) {
  const QuoteRec a = MakeQuote(600000, MarketCode::kShA, "甲");
  const QuoteRec b = MakeQuote(600001, MarketCode::kShA, "乙");
  struct Case {
    const char* name;
    std::vector<QuoteRec> rows;
    int written;
  } cases[] = {{"A A B", {a, a, b}, 2}, {"A B A", {a, b, a}, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempRoot t;
    std::vector<QuoteRec> rows = {MakeQuote(1, MarketCode::kIndex, "上证指数", 1500000, 1)};
    rows.insert(rows.end(), c.rows.begin(), c.rows.end());
    Market m = marketOf(rows);
    const auto rep = SaveQuoteSnapshot(m, t.root(), 0, 0);
    EXPECT_TRUE(rep.ok());
    EXPECT_EQ(rep.written, 1 + c.written);  // the index and the shares
    // A skipped row leaves no hole: the next kept row takes its place in the file, so the size is
    // the number written times the record size.
    EXPECT_EQ(t.read(kSnapshotPath).size(), static_cast<std::size_t>(1 + c.written) * kQuoteRecSize);
    EXPECT_EQ(m.QuoteCount, 4);  // rows in use are kept
  }
}

// The whole file of a three-security market, byte for byte: the records as
// the codec writes them, with the header values at bytes 33, 37, 48 and 58 of
// record 1 and nothing else of it touched.
TEST(SaveQuoteSnapshot, ThreeRecordFileIsByteExact) {
  TempRoot t;
  Market m = testing_support::ThreeSecurityMarket();
  QuoteRec& index = m.QuoteTable[1];
  // These fields get values other than zero so that a header write that strayed into them would
  // show in the comparison of the whole file.
  index.AskVol[1] = 300;  // breadth of the index row
  index.AskVol[2] = 40;
  index.InnerVol = 123456;
  index.OuterVol = 654321;
  index.Strength = 500;
  index.BidPrice = {};
  index.BidVol = {};
  index.AskPrice[0] = 0;
  m.DataDate = 20260105;
  m.DayOpened = 1;
  ASSERT_TRUE(SaveQuoteSnapshot(m, t.root(), 0, 0).ok());

  // The plain encoding of the three rows has no header; the put calls below lay the header values
  // over it.
  std::vector<std::byte> want = EncodeQuotes({m.QuoteTable[1], m.QuoteTable[2], m.QuoteTable[3]});
  // Positions count from 1, so position 33 is index 32. The values are little-endian: 20260105 is
  // 0x01352509 and is stored as 09 25 35 01.
  const auto put = [&](std::size_t position, std::string_view hex) {
    const auto bytes = testing_support::FromHex(hex);
    std::copy(bytes.begin(), bytes.end(), want.begin() + static_cast<std::ptrdiff_t>(position - 1));
  };
  put(33, "09253501");  // DataDate 20260105
  put(37, "0100");      // DayOpened 1
  put(48, "98a63101");  // 20031128
  put(58, "d4350c00");  // 800212
  EXPECT_EQ(t.read(kSnapshotPath), want);
}

// Record 1 takes the header bytes, so it must be an index row even when
// 上证指数 never received a quote; a table without any index row gets a bare
// 上证指数 record to carry them.  No security's record is ever touched.
TEST(SaveQuoteSnapshot, HeaderNeverGoesIntoASecurity) {
  const QuoteRec share = MakeQuote(600000, MarketCode::kShA, "浦发银行", 10000, 2);
  const QuoteRec share2 = MakeQuote(1, MarketCode::kSzA, "平安银行", 12000, 3);
  QuoteRec unquotedIndex;
  // This is also the record expected of the carrier: code 1 of the index class with slot 1 and no
  // figures.
  unquotedIndex.Code = 1;
  unquotedIndex.MarketCode = MarketCode::kIndex;
  unquotedIndex.Slot = 1;
  SetQuoteName(unquotedIndex, "上证指数");
  QuoteRec unquotedIndex2 = unquotedIndex;
  unquotedIndex2.Code = 2;
  unquotedIndex2.Slot = 4;
  struct Case {
    const char* name;
    std::vector<QuoteRec> rows;
    std::vector<QuoteRec> written;  // records 1..n apart from the header bytes
  } cases[] = {
      {"上证指数 never quoted", {unquotedIndex, share, share2}, {unquotedIndex, share, share2}},
      {"two unquoted index rows", {unquotedIndex, unquotedIndex2, share}, {unquotedIndex, unquotedIndex2, share}},
      {"no index row", {share, share2}, {unquotedIndex, share, share2}},  // the carrier takes slot 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempRoot t;
    Market m = marketOf(c.rows);
    const auto rep = SaveQuoteSnapshot(m, t.root(), 0, 0);
    ASSERT_TRUE(rep.ok());
    EXPECT_EQ(rep.written, static_cast<int>(c.written.size()));
    const auto file = t.read(kSnapshotPath);
    ASSERT_EQ(file.size(), c.written.size() * kQuoteRecSize);
    EXPECT_EQ(loadI32(file, 57), 800212);
    // Records from the second on must equal their plain encoding byte for byte; record 1 cannot,
    // as it holds the header, so its code, class, slot and name are checked one by one below.
    for (std::size_t i = 1; i < c.written.size(); ++i)
      EXPECT_EQ(record(file, static_cast<int>(i) + 1), EncodeQuotes({c.written[i]})) << "record " << i + 1;
    const QuoteRec first = decodeQuoteRec(std::span<const std::byte>(file).first<kQuoteRecSize>());
    EXPECT_EQ(first.Code, 1);
    EXPECT_EQ(first.MarketCode, MarketCode::kIndex);
    EXPECT_EQ(first.Slot, c.written[0].Slot);
    EXPECT_EQ(QuoteName(first), "上证指数");
  }
}

TEST(SaveQuoteSnapshot, RoundTripsThroughLoadWithTheHeaderInRecordOne) {
  TempRoot t;
  auto rows = SnapshotRows(150);
  rows[0].AskVol[1] = 300;
  rows[0].Strength = 500;
  Market m = marketOf(rows);
  m.DataDate = 20260105;
  m.DayOpened = 1;
  ASSERT_TRUE(SaveQuoteSnapshot(m, t.root(), 0, 0).ok());

  Market back;
  LoadQuoteSnapshot(back, t.root());
  ASSERT_EQ(back.SortedCount, 150);
  for (int row = 2; row <= 150; ++row) ASSERT_EQ(back.QuoteTable[row], m.QuoteTable[row]) << row;
  const QuoteRec& r1 = back.QuoteTable[1];
  // The load leaves the header values in row 1, so they appear there as the fourth and fifth bid
  // prices. Code that shows bids for the first index row has to expect this.
  EXPECT_EQ(r1.BidPrice[3], 20260105);    // DataDate at bytes 33-36
  // DayOpened fills two of the four bytes of this price, hence the mask.
  EXPECT_EQ(r1.BidPrice[4] & 0xFFFF, 1);  // DayOpened at bytes 37-38
  EXPECT_EQ(r1.AskVol[1], 300);           // breadth untouched
  EXPECT_EQ(r1.Strength, 500);
  EXPECT_EQ(r1.Code, 1);
  EXPECT_EQ(QuoteName(r1), "指数");
}

TEST(SaveQuoteSnapshot, WritesTheStateFile) {
  TempRoot t;
  Market m = marketOf(SnapshotRows(2000));
  m.SectionTable[1] = SectionEntry{16, 1, 39};
  m.SectionTable[10] = SectionEntry{37, 1990, 2000};
  m.FeeRate = 0.35f;
  ASSERT_TRUE(SaveQuoteSnapshot(m, t.root(), 7000, 6500).ok());
  const auto cfg = t.read(kStateFilePath);
  ASSERT_EQ(cfg.size(), kStateFileSize);
  EXPECT_EQ(loadI16(cfg, 0), 2000);
  EXPECT_EQ(loadI32(cfg, 4), 7000);
  EXPECT_EQ(loadI32(cfg, 8), 6500);
  // Offset 57 fits ten entries of 5 bytes that start at offset 12: 12 + 9 * 5 = 57. The first row
  // is a 16-bit value, the type is the entry's last byte at 61, and FeeRate follows at 62.
  EXPECT_EQ(loadI16(cfg, 57), 1990);  // section 10 at bytes 58-62
  EXPECT_EQ(loadU8(cfg, 61), 37);
  EXPECT_EQ(loadF32(cfg, 62), 0.35f);
  const auto snap = t.read(kSnapshotPath);
  EXPECT_EQ(loadI32(snap, 47), 20031128);
  EXPECT_EQ(loadI32(snap, 57), 800212);
}

TEST(SaveQuoteSnapshot, InPlaceSaveKeepsLaterRecordsAndRenewReplacesTheFile) {
  TempRoot t;
  const auto old = FiveLevelFile(SnapshotRows(200));
  t.write(kSnapshotPath, old);
  Market m = marketOf(SnapshotRows(150));
  // Gives record 150 a figure of its own, so that finding it in the file shows that the save
  // reached the last row.
  m.QuoteTable[150].Last = 4242;
  ASSERT_TRUE(SaveQuoteSnapshot(m, t.root(), 0, 0).ok());
  auto file = t.read(kSnapshotPath);
  // An ordinary save writes over the first 150 records and leaves 151 to 200 as they were.
  // Dropping them takes the renewal below, which brings the file down to 150 records.
  ASSERT_EQ(file.size(), old.size());  // never shortened
  EXPECT_EQ(record(file, 180), record(old, 180));
  EXPECT_EQ(record(file, 150), EncodeQuotes({m.QuoteTable[150]}));

  RenewQuoteFiles(m, t.root());
  file = t.read(kSnapshotPath);
  EXPECT_EQ(file.size(), 150 * kQuoteRecSize);
  EXPECT_EQ(record(file, 150), EncodeQuotes({m.QuoteTable[150]}));
  EXPECT_EQ(loadI32(file, 57), 800212);
  EXPECT_FALSE(m.SnapshotRenewPending);
}

// The renewal replaces the file through a temporary one: a failure at any
// point leaves the old snapshot whole, never a missing or half file.
TEST(SaveQuoteSnapshot, FailedRenewLeavesTheOldSnapshotWhole) {
  for (const bool throughRenew : {false, true}) {
    SCOPED_TRACE(throughRenew ? "RenewQuoteFiles" : "save with the renewal pending");
    TempRoot t;
    const auto old = FiveLevelFile(SnapshotRows(200));
    t.write(kSnapshotPath, old);
    Market m = marketOf(SnapshotRows(150));
    // The failure switch is set outside the Market and lasts beyond this call, so it is turned off
    // with -1 before the checks; otherwise a failed check or a later test could run with it still
    // on.
    SetRewriteFailAfterForTest(1000);
    Status st;
    if (throughRenew) {
      RenewQuoteFiles(m, t.root());
    } else {
      // With this flag set, a save replaces the whole file instead of writing in place, so both
      // passes of the loop meet the same failure.
      m.SnapshotRenewPending = true;
      st = SaveQuoteSnapshot(m, t.root(), 0, 0).snapshot;
    }
    SetRewriteFailAfterForTest(-1);
    if (!throughRenew) {
      EXPECT_FALSE(st.ok());
    }
    EXPECT_EQ(t.read(kSnapshotPath), old);
    EXPECT_TRUE(m.SnapshotRenewPending);  // the next save tries the replacement again
  }
}

TEST(SaveQuoteSnapshot, FlushesBigTradesOnlyWhenSomeArePending) {
  TempRoot t;
  Market m = marketOf(SnapshotRows(120));
  int flushes = 0;
  SnapshotHooks hooks;
  // The hook counts calls and leaves BigTradePendingCount alone, so the number of flushes depends
  // only on the count that the test sets.
  hooks.FlushBigTrades = [&](Market&, const DataRoot&) { ++flushes; };
  SaveQuoteSnapshot(m, t.root(), 0, 0, hooks);
  EXPECT_EQ(flushes, 0);
  m.BigTrades.BigTradePendingCount = 2;
  SaveQuoteSnapshot(m, t.root(), 0, 0, hooks);
  EXPECT_EQ(flushes, 1);
}

TEST(QuoteTableCapacity, AppendsNeverGoBeyondTheTableAfterALoad) {
  struct Case {
    const char* name;
    int records;
  } cases[] = {{"built from the indices", 0}, {"full snapshot", 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempRoot t;
    if (c.records > 0) t.write(kSnapshotPath, FiveLevelFile(SnapshotRows(c.records)));
    Market m;
    LoadQuoteSnapshot(m, t.root());
    const int highest = m.QuoteTable.HighestRow();
    int code = 600000;
    // AppendQuoteRow answers 0 when it refuses a row, which ends the loop. The code goes up with
    // each try, so no row repeats an earlier code.
    while (AppendQuoteRow(m, MakeQuote(code++, MarketCode::kShA, "新股")) != 0) {
    }
    // The first limit is relative to the sorted rows and stops five short of the spare rows: with
    // 300 records, 300 + 88 - 5 = 383, while the table goes up to 389.
    EXPECT_EQ(m.QuoteCount, m.SortedCount + m.QuoteSpare - 5);
    m.SortedCount = m.QuoteCount;  // as the open-of-day sort leaves it
    while (AppendQuoteRow(m, MakeQuote(code++, MarketCode::kShA, "新股")) != 0) {
    }
    // Raising SortedCount to 383 would move the relative limit to 466, far past the end, so now
    // the table's own size must stop the appends at 389.
    EXPECT_EQ(m.QuoteCount, highest);
    EXPECT_EQ(m.QuoteTable.HighestRow(), highest);  // never grew
  }
}

TEST(LoadQuoteSnapshot, TruncatedAtEveryLengthLoadsAConsistentTable) {
  TempRoot t;
  auto rows = SnapshotRows(101);
  const auto full = FiveLevelFile(rows);
  // Goes through every byte length, so the cuts fall inside the header, between records and in the
  // middle of a record.
  for (std::size_t len = 0; len <= full.size(); ++len) {
    t.writeFast(kSnapshotPath, std::span<const std::byte>(full).first(len));
    Market m;
    const auto rep = LoadQuoteSnapshot(m, t.root());
    SCOPED_TRACE(len);
    expectConsistent(m);
    // A failed ASSERT in expectConsistent does not end this test, so without the return one fault
    // could be reported again for thousands of lengths.
    if (::testing::Test::HasFailure()) return;
    if (len == full.size()) {
      EXPECT_EQ(m.SortedCount, 101);
    } else if (len >= 61) {
      EXPECT_TRUE(rep.builtFromIndexes);  // fewer than 101 whole records
    }
  }
}

// The load reuses the table's memory and leaves the rows it reads over
// uncleared: whatever the market held before must not show through.
TEST(LoadQuoteSnapshot, AMarketThatHeldATableLoadsAsANewOne) {
  auto before = SnapshotRows(1700);
  // Marks the old rows with values that are easy to recognise. Slot 1234 is within the first
  // table, whose highest row is 1789, so the first load keeps it and it could really be left
  // behind.
  for (QuoteRec& r : before) r.Volume = 777, r.Slot = 1234;
  const auto withTail = [] {
    auto f = FiveLevelFile(SnapshotRows(300));
    // Half a record of filler bytes after record 300: it must be counted as a tail and must not
    // appear in the first spare row.
    f.resize(f.size() + 50, std::byte{0x5a});
    return f;
  };
  struct Case {
    const char* name;
    std::vector<std::byte> file;
  } cases[] = {
      {"fewer records", FiveLevelFile(SnapshotRows(101))},
      {"a part record at the end", withTail()},
      {"more records", FiveLevelFile(SnapshotRows(2000))},
      {"an index block to rebuild", FiveLevelFile(SnapshotRows(120, 0))},
      {"three-level records", threeLevelFile(SnapshotRows(130))},
      {"too few records", FiveLevelFile(SnapshotRows(100))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempRoot t;
    t.write(kSnapshotPath, FiveLevelFile(before));
    Market reused;
    // The first load fills the reused market with 1700 marked rows; the file is then replaced, and
    // the same new file is loaded into both markets, so a difference can come only from what the
    // reused one held.
    LoadQuoteSnapshot(reused, t.root());
    t.write(kSnapshotPath, c.file);
    const SnapshotLoadReport got = LoadQuoteSnapshot(reused, t.root());
    Market fresh;
    const SnapshotLoadReport want = LoadQuoteSnapshot(fresh, t.root());
    EXPECT_EQ(got.recordsInFile, want.recordsInFile);
    EXPECT_EQ(got.shortTailBytes, want.shortTailBytes);
    EXPECT_EQ(got.slotsRepaired, want.slotsRepaired);
    ASSERT_EQ(reused.QuoteTable.HighestRow(), fresh.QuoteTable.HighestRow());
    EXPECT_EQ(reused.QuoteCount, fresh.QuoteCount);
    // Covers row 0 and the spare rows too, since leftovers would sit above the rows in use, where
    // no count points to them but a later append would land.
    for (int row = 0; row <= fresh.QuoteTable.HighestRow(); ++row)
      ASSERT_EQ(reused.QuoteTable[row], fresh.QuoteTable[row]) << row;
    EXPECT_EQ(reused.Trades.TradeIndex, fresh.Trades.TradeIndex);
    EXPECT_EQ(reused.BigTrades.BigTradeIndex, fresh.BigTrades.BigTradeIndex);
    for (int row = 1; row <= fresh.QuoteCount; ++row) {
      const QuoteRec& r = fresh.QuoteTable[row];
      // The lookup in the reused market must agree with a plain scan of the new one; an answer
      // that still came from the 1700-row table would give a different row.
      ASSERT_EQ(QuoteRowOf(reused, r.Code, r.MarketCode), ScanQuoteRowOf(fresh, r.Code, r.MarketCode)) << row;
    }
    expectConsistent(reused);
  }
}

TEST(KeepYesterdayVolume, CopiesVolumeOfRowsInUse) {
  Market m = testing_support::ThreeSecurityMarket();
  m.QuoteTable[2].Volume = 500;
  // Row 4 lies beyond the three securities, so its volume must not be copied although it is not
  // zero.
  m.QuoteTable[4].Volume = 700;  // not in use
  KeepYesterdayVolume(m);
  EXPECT_EQ(m.QuoteTable[2].YestVolume, 500);
  // The volume is copied, not moved: today's figure is still there afterwards, and clearing it is
  // left to the caller.
  EXPECT_EQ(m.QuoteTable[2].Volume, 500);
  EXPECT_EQ(m.QuoteTable[4].YestVolume, 0);
}

}  // namespace
}  // namespace quote_snapshot_test
}  // namespace velmo::store
