#include "store/quote_snapshot.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/bytes.h"
#include "platform/record_file.h"
#include "store/quote_rows.h"
#include "store/quote_test_fixture.h"
#include "store/state_file.h"
#include "store/trade_file.h"

namespace velmo::store {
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
  m.QuoteTable.Create(n + spare + 1);
  for (int i = 1; i <= n; ++i) m.QuoteTable[i] = rows[static_cast<std::size_t>(i - 1)];
  m.QuoteCount = m.SortedCount = n;
  m.QuoteSpare = spare;
  m.IndexCount = 39;
  return m;
}

std::vector<std::byte> record(const std::vector<std::byte>& file, int n) {
  const auto at = static_cast<std::size_t>(n - 1) * kQuoteRecSize;
  return {file.begin() + static_cast<std::ptrdiff_t>(at),
          file.begin() + static_cast<std::ptrdiff_t>(at + kQuoteRecSize)};
}

// The table's shape after any load, whatever the file held.
void expectConsistent(const Market& m) {
  const int highest = m.QuoteTable.HighestRow();
  EXPECT_EQ(m.QuoteCount, m.SortedCount);
  EXPECT_GE(highest, m.SortedCount + m.QuoteSpare + 1);
  EXPECT_GE(m.IndexCount, 39);
  EXPECT_LE(m.IndexCount, m.SortedCount);
  for (int row = 1; row <= 39; ++row) ASSERT_EQ(m.QuoteTable[row].MarketCode, MarketCode::kIndex) << row;
  for (int row = 1; row <= m.QuoteCount; ++row) {
    ASSERT_GE(m.QuoteTable[row].Slot, 1) << row;
    ASSERT_LE(m.QuoteTable[row].Slot, highest) << row;
  }
  EXPECT_EQ(m.Trades.TradeIndex.size(), static_cast<std::size_t>(highest + 1));
  EXPECT_EQ(m.BigTrades.BigTradeIndex.size(), static_cast<std::size_t>(highest + 1));
  EXPECT_EQ(m.FinanceTable.size(), static_cast<std::size_t>(m.SortedCount + 1));
  for (int i = 1; i <= kSectionCount; ++i)
    EXPECT_EQ(m.SectionTable[static_cast<std::size_t>(i)].SectionType, kSectionTypes[static_cast<std::size_t>(i - 1)]);
}

// Old three-level records with valid markers nowhere: a plain run of records.
std::vector<std::byte> threeLevelFile(const std::vector<QuoteRec>& rows) {
  std::vector<std::byte> f(rows.size() * kOldSnapshotRecSize);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Bytes b = std::span<std::byte>(f).subspan(i * kOldSnapshotRecSize, kOldSnapshotRecSize);
    const QuoteRec& r = rows[i];
    storeI32(b, 0, r.PrevClose);
    storeI32(b, 4, r.Open);
    storeI32(b, 8, r.High);
    storeI32(b, 12, r.Low);
    storeI32(b, 16, r.Last);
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
    for (std::size_t k = 0; k < 8; ++k) storeU8(b, 124 + k, static_cast<std::uint8_t>(r.Name[k]));
  }
  return f;
}

TEST(LoadQuoteSnapshot, SizesTheTableByWhatTheFileHolds) {
  struct Case {
    const char* name;
    std::function<std::vector<std::byte>()> file;  // empty function: no file
    int sorted, spare, highest;
    bool builtins;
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
         storeI32(f, 47, 20031128);
         return f;
       },
       130, 88, 219, false, kOldSnapshotRecSize},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempRoot t;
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
  for (std::size_t l = 3; l < 5; ++l) want.BidPrice[l] = want.BidVol[l] = want.AskPrice[l] = want.AskVol[l] = 0;
  EXPECT_EQ(r, want);
  EXPECT_EQ(QuoteName(r), "沪股");
}

TEST(LoadQuoteSnapshot, IndexRowsHeadingTheFileDecideIndexCount) {
  struct Case {
    int indexRows, indexCount;
    std::int32_t row39Code;  // 399305 when the built-in indices were written over
  } cases[] = {{38, 39, 399305}, {39, 39, 399039}, {41, 41, 399039}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.indexRows);
    TempRoot t;
    t.write(kSnapshotPath, FiveLevelFile(SnapshotRows(150, c.indexRows)));
    Market m;
    LoadQuoteSnapshot(m, t.root());
    EXPECT_EQ(m.IndexCount, c.indexCount);
    EXPECT_EQ(m.QuoteTable[39].Code, c.row39Code);
    EXPECT_EQ(m.QuoteTable[39].Last, c.indexRows >= 39 ? 1500000 : 8039);  // the file's figures stay
    EXPECT_EQ(m.QuoteTable[42].MarketCode, MarketCode::kShA);
  }
}

TEST(LoadQuoteSnapshot, RenamesTwoIndicesOnEveryLoad) {
  TempRoot t;
  auto rows = SnapshotRows(120, 41);
  rows[9].Code = 10;  // row 10
  rows[40].Code = 399004;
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
  m.SectionTable[2] = SectionEntry{99, 40, 80};
  LoadQuoteSnapshot(m, t.root());
  EXPECT_EQ(m.SectionTable[2], (SectionEntry{17, 40, 80}));
  EXPECT_EQ(m.FinanceTable.size(), 121u);
}

TEST(SnapshotKeepsRow, SkipRules) {
  const QuoteRec quoted = MakeQuote(600000, MarketCode::kShA, "浦发银行");
  QuoteRec onlyPrevClose;
  onlyPrevClose.Code = 600001;
  onlyPrevClose.MarketCode = MarketCode::kShA;
  onlyPrevClose.PrevClose = 1000;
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
    Market m = marketOf(c.rows);
    const auto rep = SaveQuoteSnapshot(m, t.root(), 0, 0);
    EXPECT_TRUE(rep.ok());
    EXPECT_EQ(rep.written, c.written);
    EXPECT_EQ(t.read(kSnapshotPath).size(), static_cast<std::size_t>(c.written) * kQuoteRecSize);
    EXPECT_EQ(m.QuoteCount, 3);  // rows in use are kept
  }
}

TEST(SaveQuoteSnapshot, WritesRecordsThenTheHeaderIntoRecordOne) {
  TempRoot t;
  std::vector<QuoteRec> rows = {MakeQuote(1, MarketCode::kIndex, "上证指数", 1500000, 1),
                                MakeQuote(600000, MarketCode::kShA, "浦发银行", 10000, 2)};
  rows[0].AskVol[1] = 300;  // breadth of the index row
  rows[0].AskVol[2] = 40;
  rows[0].InnerVol = 123456;
  rows[0].OuterVol = 654321;
  rows[0].Strength = 500;
  Market m = marketOf(rows);
  m.DataDate = 20260105;
  m.DayOpened = 1;
  ASSERT_TRUE(SaveQuoteSnapshot(m, t.root(), 0, 0).ok());
  const auto file = t.read(kSnapshotPath);
  ASSERT_EQ(file.size(), 2 * kQuoteRecSize);
  EXPECT_EQ(record(file, 2), EncodeQuotes({rows[1]}));

  const ConstBytes b(file);
  EXPECT_EQ(loadI32(b, 32), 20260105);  // byte 33
  EXPECT_EQ(loadI16(b, 36), 1);         // byte 37
  EXPECT_EQ(loadI32(b, 47), 20031128);  // byte 48
  EXPECT_EQ(loadI32(b, 57), 800212);    // byte 58
  // Everything else of record 1 is the index row itself.
  const auto own = EncodeQuotes({rows[0]});
  for (std::size_t i = 0; i < kQuoteRecSize; ++i) {
    const bool header = (i >= 32 && i < 38) || (i >= 47 && i < 51) || (i >= 57 && i < 61);
    if (!header) {
      ASSERT_EQ(file[i], own[i]) << "byte " << i + 1;
    }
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
  EXPECT_EQ(r1.BidPrice[3], 20260105);    // DataDate at bytes 33-36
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
  m.QuoteTable[150].Last = 4242;
  ASSERT_TRUE(SaveQuoteSnapshot(m, t.root(), 0, 0).ok());
  auto file = t.read(kSnapshotPath);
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

TEST(SaveQuoteSnapshot, FailedRenewLeavesTheOldSnapshotWhole) {
  TempRoot t;
  const auto old = FiveLevelFile(SnapshotRows(200));
  t.write(kSnapshotPath, old);
  Market m = marketOf(SnapshotRows(150));
  m.SnapshotRenewPending = true;
  SetRewriteFailAfterForTest(1000);
  const auto rep = SaveQuoteSnapshot(m, t.root(), 0, 0);
  SetRewriteFailAfterForTest(-1);
  EXPECT_FALSE(rep.snapshot.ok());
  EXPECT_EQ(t.read(kSnapshotPath), old);
  EXPECT_TRUE(m.SnapshotRenewPending);  // the next save tries the replacement again
}

TEST(SaveQuoteSnapshot, FlushesBigTradesOnlyWhenSomeArePending) {
  TempRoot t;
  Market m = marketOf(SnapshotRows(120));
  int flushes = 0;
  SnapshotHooks hooks;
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
    while (AppendQuoteRow(m, MakeQuote(code++, MarketCode::kShA, "新股")) != 0) {
    }
    EXPECT_EQ(m.QuoteCount, m.SortedCount + m.QuoteSpare - 5);
    m.SortedCount = m.QuoteCount;  // as the open-of-day sort leaves it
    while (AppendQuoteRow(m, MakeQuote(code++, MarketCode::kShA, "新股")) != 0) {
    }
    EXPECT_EQ(m.QuoteCount, highest);
    EXPECT_EQ(m.QuoteTable.HighestRow(), highest);  // never grew
  }
}

TEST(LoadQuoteSnapshot, TruncatedAtEveryLengthLoadsAConsistentTable) {
  TempRoot t;
  auto rows = SnapshotRows(101);
  const auto full = FiveLevelFile(rows);
  for (std::size_t len = 0; len <= full.size(); ++len) {
    t.writeFast(kSnapshotPath, std::span<const std::byte>(full).first(len));
    Market m;
    const auto rep = LoadQuoteSnapshot(m, t.root());
    SCOPED_TRACE(len);
    expectConsistent(m);
    if (::testing::Test::HasFailure()) return;
    if (len == full.size()) {
      EXPECT_EQ(m.SortedCount, 101);
    } else if (len >= 61) {
      EXPECT_TRUE(rep.builtFromIndexes);  // fewer than 101 whole records
    }
  }
}

TEST(KeepYesterdayVolume, CopiesVolumeOfRowsInUse) {
  Market m = testing_support::ThreeSecurityMarket();
  m.QuoteTable[2].Volume = 500;
  m.QuoteTable[4].Volume = 700;  // not in use
  KeepYesterdayVolume(m);
  EXPECT_EQ(m.QuoteTable[2].YestVolume, 500);
  EXPECT_EQ(m.QuoteTable[2].Volume, 500);
  EXPECT_EQ(m.QuoteTable[4].YestVolume, 0);
}

}  // namespace
}  // namespace velmo::store
