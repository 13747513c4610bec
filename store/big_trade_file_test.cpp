/*
 * Checks the byte layout of a day's big-trade file and how LoadBigTradeIndex turns such a file
 * into a Market's BigTrades state. The file is a 20-byte header, 11-byte entries from byte 20 on,
 * and 15-byte records from the base the header names. An entry gives a security's newest record
 * and the length of its chain; each record links to the one before it, and -1 ends the chain. The
 * load tests take a market from BigFixture, which creates the indexes and sets DataDate first,
 * write bytes made by image(), often damaged, under that date's path, then compare both the report
 * and the loaded state.
 */
#include "store/big_trade_file.h"

#include <gtest/gtest.h>

#include "store/market.h"
#include "store/quote_test_fixture.h"
#include "store/trade_file.h"

namespace velmo::store {
namespace big_trade_file_test {
namespace {

using testing_support::FromHex;
using testing_support::TempRoot;
using testing_support::ThreeSecurityMarket;

// Encoding and decoding are each compared with fixed bytes, not only with each other, so a mistake
// made the same way in both directions still shows.
TEST(BigTradeFile, GoldenBytesBothWays) {
  {
    // Little-endian, packed without padding: c0270900 is 600000, 11 is the market code 17,
    // ffffffff is -1 for no record, 0300 is the 16-bit count 3. That makes 4 + 1 + 4 + 2 = 11
    // bytes.
    const BigTradeIdxRec r{600000, MarketCode::kShA, -1, 3};
    const auto golden = FromHex("c027090011ffffffff0300");
    std::array<std::byte, kBigTradeIdxRecSize> buf{};
    encodeBigTradeIdxRec(r, buf);
    EXPECT_EQ(std::vector<std::byte>(buf.begin(), buf.end()), golden);
    EXPECT_EQ(decodeBigTradeIdxRec(std::span<const std::byte, kBigTradeIdxRecSize>(golden.data(), kBigTradeIdxRecSize)), r);
  }
  {
    // 05000000 is the previous link 5, 0604 is 1030, 0a280000 is 10250, 18 is the mark and
    // 20a10700 is 500000: 4 + 2 + 4 + 1 + 4 = 15 bytes.
    const BigTradeRec r{5, 1030, 10250, kBigTradeMarkUp, 500000};
    const auto golden = FromHex("0500000006040a2800001820a10700");
    std::array<std::byte, kBigTradeRecSize> buf{};
    encodeBigTradeRec(r, buf);
    EXPECT_EQ(std::vector<std::byte>(buf.begin(), buf.end()), golden);
    EXPECT_EQ(decodeBigTradeRec(std::span<const std::byte, kBigTradeRecSize>(golden.data(), kBigTradeRecSize)), r);
  }
  {
    const BigTradeHeader h{16542, 7, 1500};
    const auto golden = FromHex("9e40000007000000dc0500000000000000000000");
    std::array<std::byte, kBigTradeHeaderSize> buf;
    // Only the first 10 header bytes carry values. Filling the buffer with 0xEE first proves that
    // the encoder itself writes the 10 zero bytes behind them instead of leaving what was there.
    buf.fill(std::byte{0xEE});
    encodeBigTradeHeader(h, buf);
    EXPECT_EQ(std::vector<std::byte>(buf.begin(), buf.end()), golden);
    EXPECT_EQ(decodeBigTradeHeader(buf), h);
  }
  // Entries are numbered from 1 like the table rows, so entry 3 starts at 20 + 2 * 11 = 42.
  // Records are numbered from 0, so record 2 starts at 262 + 2 * 15 = 292.
  EXPECT_EQ(BigTradeEntryOffset(1), 20);
  EXPECT_EQ(BigTradeEntryOffset(3), 42);
  EXPECT_EQ(BigTradeRecordOffset(262, 2), 292);
  // 16542 = 20 + 11 * 1502, so the base for 1500 rows leaves room for two entries more than asked
  // for.
  EXPECT_EQ(BigTradeBaseFor(1500), 16542);
  EXPECT_EQ(BigTradeEntryRoom(16542), 1502);
  EXPECT_EQ(BigTradeFilePath(20031128), "\\pak\\20031128.dsb");
  // The date is padded with zeros to eight digits.
  EXPECT_EQ(BigTradeFilePath(5), "\\pak\\00000005.dsb");
}

// The three-security market with its indexes created, DataDate 20031128.
struct BigFixture {
  TempRoot t;
  Market m = ThreeSecurityMarket();
  BigFixture() {
    CreateTradeIndexes(m, t.root(), false);
    m.DataDate = 20031128;
    // A nonzero count before the load, so the tests that expect 0 afterwards prove that the load
    // resets it.
    m.BigTrades.BigTradePendingCount = 5;
  }
  // The entries the fixture file holds for rows 1..3: 000001 Shanghai none,
  // 600000 records 1 and 0, 000001 Shenzhen record 2.
  static std::vector<BigTradeIdxRec> RowEntries() {
    return {{1, MarketCode::kIndex, -1, 0}, {600000, MarketCode::kShA, 1, 2}, {1, MarketCode::kSzA, 2, 1}};
  }
  // Header, the entries in order, and `records` big-trade records from base:
  // record k links to previous[k] (record 1 to 0, the others first of
  // their chains, as RowEntries names them).
  static std::vector<std::byte> image(std::int32_t base, std::int32_t seq, std::int32_t n,
                                      const std::vector<BigTradeIdxRec>& entries, int records = 3,
                                      std::vector<std::int32_t> previous = {-1, 0, -1}) {
    // The offset of the entry one past the last is the end of the entry area; three entries end at
    // 20 + 3 * 11 = 53.
    const auto entryEnd = static_cast<std::size_t>(BigTradeEntryOffset(static_cast<std::int32_t>(entries.size()) + 1));
    // Long enough for whichever ends later, records or entries. With base 262 and three records
    // that is 262 + 45 = 307 bytes, and the unused gap between entries and records stays zero.
    std::vector<std::byte> f(std::max(static_cast<std::size_t>(std::max(base, 0)) + 15 * static_cast<std::size_t>(records), entryEnd));
    // The header takes seq and n as given, not from the entries or records that follow, so a test
    // can make the header disagree with the rest of the file.
    encodeBigTradeHeader(BigTradeHeader{base, seq, n}, std::span<std::byte>(f).first<kBigTradeHeaderSize>());
    for (int k = 0; k < records && base >= 20; ++k) {
      // Records past the end of `previous` start a chain of their own.
      const std::int32_t prev = k < static_cast<int>(previous.size()) ? previous[static_cast<std::size_t>(k)] : -1;
      encodeBigTradeRec(BigTradeRec{prev, static_cast<std::int16_t>(930 + k), 10000 + k, kBigTradeMarkUp, 30000},
                        std::span<std::byte>(f).subspan(static_cast<std::size_t>(BigTradeRecordOffset(base, k))).first<kBigTradeRecSize>());
    }
    for (std::size_t i = 0; i < entries.size(); ++i)
      encodeBigTradeIdxRec(entries[i], std::span<std::byte>(f)
                                           .subspan(static_cast<std::size_t>(BigTradeEntryOffset(static_cast<std::int32_t>(i) + 1)))
                                           .first<kBigTradeIdxRecSize>());
    return f;
  }
  const BigTradeIdxRec& entry(int row) const { return m.BigTrades.BigTradeIndex[static_cast<std::size_t>(row)]; }
  // What a row without usable big trades must look like after a load: its own code and market from
  // the quote table, no newest record and a count of 0.
  BigTradeIdxRec empty(int row) const { return {m.QuoteTable[row].Code, m.QuoteTable[row].MarketCode, -1, 0}; }
};

TEST(LoadBigTradeIndex, WithoutAFileBuildsAnEmptyIndexForTheTableCapacity) {
  BigFixture f;
  const BigTradeLoadReport rep = LoadBigTradeIndex(f.m, f.t.root());
  EXPECT_FALSE(rep.fromFile);
  const BigTradeState& bt = f.m.BigTrades;
  // Laid out for all 20 rows the table can hold, not only the 3 sorted ones,
  // so entries of securities appended today never reach big-trade record 0.
  EXPECT_EQ(bt.BigTradeBase, BigTradeBaseFor(20));
  // A base of 262 would give (262 - 20) / 11 = 22 entries, enough for the 20 rows.
  EXPECT_GE(BigTradeEntryRoom(bt.BigTradeBase), f.m.QuoteTable.HighestRow());
  EXPECT_EQ(bt.BigTradeSeq, 0);
  EXPECT_EQ(bt.BigTradeFlushed, 0);
  EXPECT_EQ(bt.BigTradePendingCount, 0);
  EXPECT_EQ(bt.BigTradeIndex[1], (BigTradeIdxRec{1, MarketCode::kIndex, -1, 0}));
  EXPECT_EQ(bt.BigTradeIndex[2], (BigTradeIdxRec{600000, MarketCode::kShA, -1, 0}));
  EXPECT_EQ(bt.BigTradeIndex[3], (BigTradeIdxRec{1, MarketCode::kSzA, -1, 0}));
  // Row 4 is past the sorted rows, so its entry stays default-constructed and carries no code.
  EXPECT_EQ(bt.BigTradeIndex[4], BigTradeIdxRec{});

  Market big;
  big.QuoteTable.Create(1589);
  // Fewer sorted rows than the capacity of 1589, so a base worked out from SortedCount would fail
  // the check below.
  big.SortedCount = 1500;
  CreateTradeIndexes(big, f.t.root(), true);
  LoadBigTradeIndex(big, f.t.root());
  EXPECT_EQ(big.BigTrades.BigTradeBase, BigTradeBaseFor(1589));
}

TEST(LoadBigTradeIndex, ReadsTheFileOfTheDataDate) {
  BigFixture f;
  f.t.write("\\pak\\20031128.dsb", f.image(262, 3, 3, BigFixture::RowEntries()));
  // The day before, with a different count: a load that picked the wrong file would show 99 or
  // miss the entries.
  f.t.write("\\pak\\20031127.dsb", f.image(262, 99, 3, {}));
  const BigTradeLoadReport rep = LoadBigTradeIndex(f.m, f.t.root());
  EXPECT_TRUE(rep.fromFile);
  EXPECT_EQ(rep.entriesRead, 3);
  EXPECT_EQ(rep.rowsMatched, 3);
  const BigTradeState& bt = f.m.BigTrades;
  EXPECT_EQ(bt.BigTradeBase, 262);
  EXPECT_EQ(bt.BigTradeSeq, 3);
  EXPECT_EQ(bt.BigTradeFlushed, 3);  // the next flush appends behind the stored ones
  EXPECT_EQ(bt.BigTradePendingCount, 0);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(f.entry(i), BigFixture::RowEntries()[static_cast<std::size_t>(i - 1)]);
}

TEST(LoadBigTradeIndex, EntriesFollowTheirSecurityByExchangeAndCodeAfterTheRowsMoved) {
  BigFixture f;
  // Written when the rows stood in another order, with a security that has
  // gone since, 600000 twice (the first counts) and no entry for the index.
  const std::vector<BigTradeIdxRec> entries = {{1, MarketCode::kSzA, 2, 1},
                                               {600100, MarketCode::kShA, 0, 1},
                                               {600000, 18, 1, 2},  // Shanghai B class, same exchange
                                               {600000, MarketCode::kShA, 0, 1}};
  f.t.write("\\pak\\20031128.dsb", f.image(262, 3, 4, entries));
  const BigTradeLoadReport rep = LoadBigTradeIndex(f.m, f.t.root());
  // 600100 has no row and the second 600000 is dropped, which leaves 600000 and Shenzhen 000001.
  EXPECT_EQ(rep.rowsMatched, 2);
  EXPECT_EQ(f.entry(1), f.empty(1));  // Shenzhen 000001's entry is not the Shanghai index's
  // The match is by exchange, but the loaded entry carries the row's own market code, not the 18
  // stored in the file. The chain 1, 2 comes from the first of the two entries.
  EXPECT_EQ(f.entry(2), (BigTradeIdxRec{600000, MarketCode::kShA, 1, 2}));
  EXPECT_EQ(f.entry(3), (BigTradeIdxRec{1, MarketCode::kSzA, 2, 1}));
  EXPECT_EQ(f.m.BigTrades.BigTradeSeq, 3);
}

TEST(LoadBigTradeIndex, EntriesBeyondTheFileAreSkipped) {
  BigFixture f;
  // The header counts 3 but the file ends after the first entry: the rows in
  // use without an entry start empty under their own code.
  auto img = f.image(262, 3, 3, BigFixture::RowEntries());
  // 31 = 20 + 11 keeps the header and exactly one entry; the records from byte 262 on are gone.
  img.resize(31);
  f.t.write("\\pak\\20031128.dsb", img);
  const BigTradeLoadReport rep = LoadBigTradeIndex(f.m, f.t.root());
  EXPECT_TRUE(rep.fromFile);
  EXPECT_EQ(rep.entriesRead, 1);
  EXPECT_EQ(rep.entriesSkipped, 2);
  EXPECT_EQ(f.m.BigTrades.BigTradeSeq, 0);  // no record is in the file
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(f.entry(i), f.empty(i)) << i;
}

TEST(LoadBigTradeIndex, AWriteCutShortOrAnEntryBeyondTheRecordsNeverLeavesAChainToANumberGivenAgain) {
  BigFixture f;
  // Records and entries written, the header not: it still counts 1.
  f.t.write("\\pak\\20031128.dsb", f.image(262, 1, 3, BigFixture::RowEntries()));
  LoadBigTradeIndex(f.m, f.t.root());
  // The number of whole records in the file wins over the header's 1. With 1, the next big trade
  // would get number 1, which 600000's chain already uses.
  EXPECT_EQ(f.m.BigTrades.BigTradeSeq, 3);
  EXPECT_EQ(f.m.BigTrades.BigTradeFlushed, 3);
  EXPECT_EQ(f.entry(3), (BigTradeIdxRec{1, MarketCode::kSzA, 2, 1}));

  // The header counts 3 records but the file holds 2: Shenzhen's names the
  // third and starts empty.
  f.t.write("\\pak\\20031128.dsb", f.image(262, 3, 3, BigFixture::RowEntries(), 2));
  const BigTradeLoadReport rep = LoadBigTradeIndex(f.m, f.t.root());
  EXPECT_EQ(rep.chainsEmptied, 1);
  // The next record will be number 2, the very one Shenzhen's entry named; had that entry been
  // kept, its chain would lead into another security's trade.
  EXPECT_EQ(f.m.BigTrades.BigTradeSeq, 2);
  EXPECT_EQ(f.entry(2), (BigTradeIdxRec{600000, MarketCode::kShA, 1, 2}));
  EXPECT_EQ(f.entry(3), f.empty(3));
}

TEST(LoadBigTradeIndex, UnusableHeaderCountsAsNoFile) {
  struct Case {
    const char* name;
    // Three entries end at byte 53, so base 40 lies inside them. 200000000 records of 15 bytes end
    // near 3000000262, past the largest signed 32-bit offset, 2147483647.
    std::int32_t base, seq, n;
  } cases[] = {
      {"entries overlap the records", 40, 1, 3},
      {"negative count of big trades", 262, -1, 3},
      {"negative entry count", 262, 1, -2},
      {"base beyond any index area", 400000, 1, 3},
      {"records past 32-bit offsets", 262, 200000000, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BigFixture f;
    // Built with a good base and only then given the bad header, so the header is the one thing at
    // fault and the image size does not depend on c.base.
    auto img = f.image(262, c.seq, c.n, BigFixture::RowEntries());
    encodeBigTradeHeader(BigTradeHeader{c.base, c.seq, c.n}, std::span<std::byte>(img).first<kBigTradeHeaderSize>());
    img.resize(80);
    f.t.write("\\pak\\20031128.dsb", img);
    const BigTradeLoadReport rep = LoadBigTradeIndex(f.m, f.t.root());
    EXPECT_TRUE(rep.headerInvalid);
    EXPECT_FALSE(rep.fromFile);
    // Nothing of the refused header survives: the base is laid out anew from the table capacity,
    // as when no file exists.
    EXPECT_EQ(f.m.BigTrades.BigTradeBase, BigTradeBaseFor(20));
    EXPECT_EQ(f.m.BigTrades.BigTradeSeq, 0);
    EXPECT_EQ(f.m.BigTrades.BigTradeIndex[2], (BigTradeIdxRec{600000, MarketCode::kShA, -1, 0}));
  }
}

TEST(LoadBigTradeIndex, TruncatedAtEveryLength) {
  BigFixture f;
  const auto image = f.image(262, 3, 3, BigFixture::RowEntries());
  for (std::size_t len = 0; len <= image.size(); ++len) {
    SCOPED_TRACE(len);
    // Written anew for each length, since a load may write a repaired file back.
    f.t.writeFast("\\pak\\20031128.dsb", std::span(image).first(len));
    const BigTradeLoadReport rep = LoadBigTradeIndex(f.m, f.t.root());
    // The 10 bytes that carry values are enough for a header. An empty file is neither read nor
    // reported as invalid; it counts as no file.
    EXPECT_EQ(rep.fromFile, len >= 10);
    EXPECT_EQ(rep.headerInvalid, len > 0 && len < 10);
    // Only whole entries count: 41 bytes give 1, 42 give 2, and the cap of 3 is the header's entry
    // count.
    const int entries = len < 20 ? 0 : std::min<int>(3, static_cast<int>((len - 20) / 11));
    const std::int64_t records = BigTradeRecordsIn(static_cast<std::int64_t>(len), 262);
    if (rep.fromFile) {
      EXPECT_EQ(rep.entriesRead, entries);
    }
    // What came from the file is already stored, so none of it may be left for the next flush to
    // write again.
    EXPECT_EQ(f.m.BigTrades.BigTradeFlushed, f.m.BigTrades.BigTradeSeq);
    EXPECT_LE(f.m.BigTrades.BigTradeSeq, records);
    for (int i = 1; i <= 3; ++i) {
      const BigTradeIdxRec want = BigFixture::RowEntries()[static_cast<std::size_t>(i - 1)];
      // An entry needs both itself and its newest record whole. Row 2 names record 1 and so
      // appears from 292 bytes on, row 3 names record 2 and needs all 307. Row 1 has no chain, so
      // its entry equals the empty one at each length.
      EXPECT_EQ(f.entry(i), i <= entries && want.Last < records ? want : f.empty(i)) << i;
    }
  }
}

// Files left by kills of writers that did not keep the file consistent are
// mended from what is whole, written back, and a second load finds nothing.
TEST(LoadBigTradeIndex, AnInconsistentFileIsRepairedFromWhatIsWhole) {
  // Rows 2 (600000) and 3 (Shenzhen 000001).
  struct Case {
    const char* name;
    // The count of records in the header, which may be above or below `records`, the number really
    // in the file.
    std::int32_t headerCount;
    std::vector<BigTradeIdxRec> entries;
    int records;
    std::vector<std::int32_t> previous;  // record k's previous link
    std::vector<int> zeroed;             // records all zero bytes
    BigTradeIdxRec sh, sz;               // the entries as loaded
    // Equals `records` in each case: zeroed records keep their numbers, and records behind the
    // header's count are taken in.
    std::int32_t seq;
    // A chain is cut where a link leads to a damaged record or into another chain: 600000's 4
    // links to zeroed record 1, so only 4 remains. It is emptied when its newest record is itself
    // damaged. A count is mended when the links are whole but the entry's count is wrong: 4, 3, 1
    // is three records, not 2.
    std::int32_t cut, emptied, mended;
    // Whether two chains ran into the same record. In that case 600000 keeps 3, 1, 0 and
    // Shenzhen's 2, which also links to 1, is cut to a single record.
    bool met;
  } cases[] = {
      {"a count larger than its chain", 3,
       {{1, MarketCode::kIndex, -1, 0}, {600000, MarketCode::kShA, 1, 5}, {1, MarketCode::kSzA, 2, 1}}, 3,
       {-1, 0, -1}, {},
       {600000, MarketCode::kShA, 1, 2}, {1, MarketCode::kSzA, 2, 1}, 3, 0, 0, 1, false},
      {"zero records below the header's count", 5,
       {{1, MarketCode::kIndex, -1, 0}, {600000, MarketCode::kShA, 4, 3}, {1, MarketCode::kSzA, 3, 1}}, 5,
       {-1, -1, -1, -1, 1}, {0, 1, 2},
       {600000, MarketCode::kShA, 4, 1}, {1, MarketCode::kSzA, 3, 1}, 5, 1, 0, 0, false},
      {"chains that meet", 4,
       {{1, MarketCode::kIndex, -1, 0}, {600000, MarketCode::kShA, 3, 3}, {1, MarketCode::kSzA, 2, 2}}, 4,
       {-1, 0, 1, 1}, {},
       {600000, MarketCode::kShA, 3, 3}, {1, MarketCode::kSzA, 2, 1}, 4, 1, 0, 0, true},
      {"a newest record that is not a big trade", 3,
       {{1, MarketCode::kIndex, -1, 0}, {600000, MarketCode::kShA, 1, 2}, {1, MarketCode::kSzA, 2, 1}}, 3,
       {-1, 0, -1}, {2},
       {600000, MarketCode::kShA, 1, 2}, {1, MarketCode::kSzA, -1, 0}, 3, 0, 1, 0, false},
      {"records a write cut short left behind the header's count", 2,
       {{1, MarketCode::kIndex, -1, 0}, {600000, MarketCode::kShA, 1, 2}, {1, MarketCode::kSzA, -1, 0}}, 4,
       {-1, 0, 1, -1}, {},
       {600000, MarketCode::kShA, 1, 2}, {1, MarketCode::kSzA, -1, 0}, 4, 0, 0, 0, false},
      {"a header count fallen below the chains", 1,
       {{1, MarketCode::kIndex, -1, 0}, {600000, MarketCode::kShA, 5, 3}, {1, MarketCode::kSzA, 4, 2}}, 6,
       {-1, -1, 0, 1, 3, 2}, {},
       {600000, MarketCode::kShA, 5, 3}, {1, MarketCode::kSzA, 4, 3}, 6, 0, 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BigFixture f;
    auto img = f.image(262, c.headerCount, 3, c.entries, c.records, c.previous);
    // A zeroed record has previous link 0, not -1, so taken at face value it would lead on to
    // record 0.
    for (const int k : c.zeroed)
      std::fill_n(img.begin() + BigTradeRecordOffset(262, k), kBigTradeRecSize, std::byte{0});
    f.t.write("\\pak\\20031128.dsb", img);

    const BigTradeLoadReport rep = LoadBigTradeIndex(f.m, f.t.root());
    // Holds even where no chain or entry count changes: with 4 records behind a header count of 2,
    // correcting the header alone is a repair.
    EXPECT_TRUE(rep.repaired());
    EXPECT_EQ(f.entry(2), c.sh);
    EXPECT_EQ(f.entry(3), c.sz);
    EXPECT_EQ(f.m.BigTrades.BigTradeSeq, c.seq);
    EXPECT_EQ(rep.chainsCut, c.cut);
    EXPECT_EQ(rep.chainsEmptied, c.emptied);
    EXPECT_EQ(rep.countsMended, c.mended);
    EXPECT_EQ(rep.chainsMet > 0, c.met);
    // Damaged records are counted whether or not a chain reaches them: of the zeroed 0, 1 and 2,
    // only 1 is linked to from a live chain, yet the report says 3.
    EXPECT_EQ(rep.recordsDamaged, static_cast<std::int64_t>(c.zeroed.size()));
    EXPECT_TRUE(rep.repairWrite.ok()) << rep.repairWrite.message();

    // Written back: the file now agrees with itself and nothing is lost again.
    Market again = ThreeSecurityMarket();
    // A fresh market, so what the second load finds can come only from the file and not from state
    // left by the first.
    CreateTradeIndexes(again, f.t.root(), false);
    again.DataDate = 20031128;
    const BigTradeLoadReport second = LoadBigTradeIndex(again, f.t.root());
    EXPECT_EQ(second.chainsCut + second.chainsEmptied + second.countsMended, 0);
    EXPECT_FALSE(second.headerCountMended);
    EXPECT_EQ(again.BigTrades.BigTradeIndex[2], c.sh);
    EXPECT_EQ(again.BigTrades.BigTradeIndex[3], c.sz);
    EXPECT_EQ(again.BigTrades.BigTradeSeq, c.seq);
  }
}

}  // namespace
}  // namespace big_trade_file_test
}  // namespace velmo::store
