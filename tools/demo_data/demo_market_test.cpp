#include "tools/demo_data/demo_market.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

#include "platform/gbk.h"
#include "platform/record_file.h"
#include "store/finance_table.h"
#include "store/market.h"
#include "store/quote_code_index.h"
#include "store/quote_rows.h"
#include "store/quote_snapshot.h"
#include "store/quote_test_fixture.h"
#include "store/state_file.h"

namespace velmo::demo {
namespace {

using store::testing_support::TempRoot;

// Built, written and loaded back by the store's own readers, in the order of
// the start-up: the state file, the snapshot (which loads the finance table).
TEST(DemoData, SmallFolderLoadsBackWithItsSectionsNamesAndFigures) {
  TempRoot t;
  const fs::path folder = t.root().root() / "demo";  // missing: created
  DemoOptions opt;
  opt.Securities = 80;
  opt.DataDate = 20260102;
  const DemoMarket market = MakeDemoMarket(opt);
  ASSERT_EQ(market.Securities.size(), 119u);
  ASSERT_TRUE(WriteDemoFolder(folder, market).ok());

  const DataRoot root(folder);
  store::Market m;
  ASSERT_TRUE(store::readCfg(m, root).ok());
  const store::SnapshotLoadReport rep = store::LoadQuoteSnapshot(m, root);
  EXPECT_FALSE(rep.builtFromIndexes);
  EXPECT_EQ(rep.recordSize, store::kQuoteRecSize);
  EXPECT_EQ(rep.indexRowsInserted, 0);
  ASSERT_EQ(m.SortedCount, 119);
  EXPECT_EQ(m.QuoteCount, 119);
  EXPECT_EQ(m.IndexCount, 39);

  // Rows: the indices in their order, then the securities as built.
  for (int row = 1; row <= 39; ++row) {
    const store::QuoteRec& r = m.QuoteTable[row];
    EXPECT_EQ(r.Code, store::BuiltinIndexes[static_cast<std::size_t>(row - 1)].Code) << row;
    EXPECT_GT(r.Amount, 0.0f) << row;
  }
  EXPECT_EQ(store::QuoteName(m.QuoteTable[1]), "上证指数");
  for (int row = 40; row <= 119; ++row) {
    SCOPED_TRACE(row);
    const store::QuoteRec& want = market.Securities[static_cast<std::size_t>(row - 1)].Quote;
    store::QuoteRec got = m.QuoteTable[row];
    EXPECT_EQ(got.Slot, row);
    got.Slot = want.Slot;
    EXPECT_EQ(got, want);
    const std::string name = store::QuoteName(got);
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(Utf8ToGbkLossy(name).find('?'), std::string::npos) << name;
    EXPECT_GT(got.PrevClose, 0);
    EXPECT_GE(got.High, got.Last);
    EXPECT_LE(got.Low, got.Last);
  }

  // The header: the data date and a closed day.
  const auto snap = ReadWholeFile(root.Resolve(store::kSnapshotPath));
  ASSERT_TRUE(snap.ok());
  EXPECT_EQ(loadI32(ConstBytes(*snap), 32), 20260102);
  EXPECT_EQ(loadI16(ConstBytes(*snap), 36), 0);

  // Sections from the state file: each holds exactly the rows of its class.
  std::map<int, int> perClass;
  for (const DemoSecurity& s : market.Securities) ++perClass[s.Quote.MarketCode];
  for (int i = 1; i <= store::kSectionCount; ++i) {
    const store::SectionEntry& e = m.SectionTable[static_cast<std::size_t>(i)];
    SCOPED_TRACE(static_cast<int>(e.SectionType));
    EXPECT_EQ(e.SectionLast - e.SectionFirst + 1, perClass[e.SectionType]);
    for (int row = e.SectionFirst; row <= e.SectionLast; ++row)
      ASSERT_EQ(m.QuoteTable[row].MarketCode, e.SectionType) << row;
  }
  EXPECT_GT(perClass[store::MarketCode::kShA], 0);
  EXPECT_GT(perClass[store::MarketCode::kSzA], 0);

  // The stock code table: one entry a record, found with its figures.
  EXPECT_EQ(m.FinanceCount, 119);
  const store::QuoteRec& sh = m.QuoteTable[m.SectionTable[2].SectionFirst];
  store::FindFinanceRec(m, store::CodeText(sh.Code), store::MarketCode::kShA);
  EXPECT_EQ(m.CurFinance.FloatShares, sh.FloatShares);
  EXPECT_EQ(m.CurFinance.Eps, sh.Eps);
  EXPECT_TRUE(store::SelectStock(m, sh.Code));
}

TEST(DemoData, FillsOnlyAMissingOrEmptyFolder) {
  TempRoot t;
  const DemoMarket market = MakeDemoMarket(DemoOptions{.Securities = 70});
  EXPECT_TRUE(WriteDemoFolder(t.root().root(), market).ok());  // empty: filled
  const auto before = t.read(store::kSnapshotPath);
  ASSERT_FALSE(before.empty());

  const Status again = WriteDemoFolder(t.root().root(), MakeDemoMarket(DemoOptions{.Securities = 90}));
  EXPECT_FALSE(again.ok());  // not empty: refused, nothing written
  EXPECT_EQ(t.read(store::kSnapshotPath), before);

  const fs::path file = t.root().root() / "a_file";
  std::ofstream(file) << "x";
  EXPECT_FALSE(CheckDemoFolder(file).ok());
  EXPECT_FALSE(CheckDemoFolder(t.root().root()).ok());
  EXPECT_TRUE(CheckDemoFolder(t.root().root() / "missing").ok());
}

// The default market: its size, every code in the range the quote intake
// accepts for its class (so the feed finds the rows), no security twice, the
// same bytes for the same seed.
TEST(DemoData, DefaultMarketHasPlausibleCodesInTheirClassRanges) {
  struct Range {
    std::uint8_t cls;
    std::int32_t lo, hi;
  } ranges[] = {
      {17, 500000, 699999}, {18, 900000, 999999}, {19, 2, 299999},    {33, 1, 9999},
      {33, 180001, 189999}, {34, 200001, 299999}, {35, 100001, 199999}, {37, 300001, 389999},
  };
  const DemoMarket market = MakeDemoMarket(DemoOptions{});
  ASSERT_EQ(market.Securities.size(), 39u + 1500u);
  std::set<std::pair<int, int>> seen;
  for (std::size_t i = 39; i < market.Securities.size(); ++i) {
    const store::QuoteRec& q = market.Securities[i].Quote;
    SCOPED_TRACE(q.Code);
    bool inRange = false;
    for (const Range& r : ranges) inRange = inRange || (q.MarketCode == r.cls && q.Code >= r.lo && q.Code <= r.hi);
    EXPECT_TRUE(inRange) << int(q.MarketCode);
    EXPECT_TRUE(seen.insert({q.Code, q.MarketCode}).second);
    EXPECT_TRUE(store::SnapshotKeepsRow(q, -1, 1));
  }
  for (std::size_t k = 0; k < kDemoKinds.size(); ++k) EXPECT_GT(market.KindCounts[k], 0) << kDemoKinds[k].Name;

  const DemoMarket same = MakeDemoMarket(DemoOptions{});
  for (std::size_t i = 0; i < market.Securities.size(); ++i)
    ASSERT_EQ(same.Securities[i].Quote, market.Securities[i].Quote) << i;
  const DemoMarket other = MakeDemoMarket(DemoOptions{.Seed = 7});
  EXPECT_NE(other.Securities[100].Quote, market.Securities[100].Quote);
}

}  // namespace
}  // namespace velmo::demo
