#include "tools/demo_data/demo_market.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>

#include "datatool/ext4_files.h"
#include "datatool/ext6_files.h"
#include "indicators/catalogue.h"
#include "platform/clock.h"
#include "platform/gbk.h"
#include "platform/record_file.h"
#include "platform/rounding.h"
#include "datatool/market_code4.h"
#include "receive/close_day.h"
#include "receive/quote_intake.h"
#include "receive/rcv_dispatch.h"
#include "store/bars.h"
#include "store/big_trade_file.h"
#include "store/day_file.h"
#include "store/definition_tables.h"
#include "store/finance_table.h"
#include "store/ind_rule_table.h"
#include "store/indicator_table.h"
#include "store/kline_loader.h"
#include "store/market.h"
#include "store/minute_line.h"
#include "store/minute_store.h"
#include "store/pak_rec.h"
#include "store/pinyin_table.h"
#include "store/quote_code_index.h"
#include "store/quote_rows.h"
#include "store/quote_snapshot.h"
#include "store/quote_test_fixture.h"
#include "store/rights.h"
#include "store/settings_file.h"
#include "store/state_file.h"
#include "store/trade_file.h"
#include "tools/demo_data/demo_history.h"
#include "tools/demo_data/demo_intraday.h"
#include "tools/feed_sim/feed_sim.h"

namespace velmo::demo {
namespace demo_market_test {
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

// ---- The day's data: minutes, trades, day and 5-minute files --------------

float yuan(std::int32_t thousandths) { return static_cast<float>(thousandths / 1000.0); }

// The feed started on a demo folder (a weekend, the evening after its close)
// repeats every row as it stands: the receiver reads from its first quotes
// and index records the row's own figures, book and index volume and amount
// alike, so nothing counts as a change to record as a trade.  The full-size
// market: its composite indices' lots and amounts pass what a float carries
// to the unit.
TEST(DemoData, TheFeedsFirstQuotesOfTheRowsChangeNothing) {
  DemoOptions opt;
  opt.DataDate = 20261215;
  const DemoMarket market = MakeDemoMarket(opt);
  store::Market m;
  const int rows = static_cast<int>(market.Securities.size());
  m.QuoteTable.Create(rows + 1);
  for (int row = 1; row <= rows; ++row) m.QuoteTable[row] = market.Securities[static_cast<std::size_t>(row - 1)].Quote;
  m.QuoteCount = rows;
  m.DataDate = opt.DataDate;
  store::RebuildCodeIndex(m);
  const feed::FeedSim sim(m, 5);
  int securities = 0, indices = 0;
  for (const feed::FeedSecurity& s : sim.securities()) {
    const store::QuoteRec& row = m.QuoteTable[store::QuoteRowOf(m, s.Code, s.MarketCode)];
    SCOPED_TRACE(std::to_string(row.Code) + " of " + std::to_string(row.MarketCode));
    const receive::QuotePacket p = receive::decodeQuotePacket(sim.QuotePacketOf(s));
    if (s.MarketCode == store::MarketCode::kIndex) {
      ++indices;
      const receive::IndexRec rec = receive::IndexRecFromPacket(p);
      EXPECT_EQ(rec.Volume, row.Volume);
      EXPECT_EQ(static_cast<float>(rec.Amount), row.Amount);
      EXPECT_EQ(rec.Last, row.Last);
      continue;
    }
    ++securities;
    const store::QuoteRec rec = receive::QuoteRecFromPacket(p, row.Code);
    EXPECT_FALSE(receive::QuoteChanged(row, rec, 1000));
    EXPECT_EQ(rec.BidPrice, row.BidPrice);
    EXPECT_EQ(rec.AskPrice, row.AskPrice);
    EXPECT_EQ(rec.BidVol, row.BidVol);
    EXPECT_EQ(rec.AskVol, row.AskVol);
    EXPECT_EQ(rec.Volume, row.Volume);
  }
  EXPECT_GT(securities, 1400);
  EXPECT_GE(indices, 30);
}

// A small demo folder, loaded as the workstation's start-up loads it: state
// file, snapshot (with the trade index), settings, minute store.
class DemoFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    DemoOptions opt;
    opt.Securities = 80;
    opt.DataDate = 20260102;  // a Friday
    market_ = MakeDemoMarket(opt);
    ASSERT_TRUE(WriteDemoFolder(t_.root().root(), market_, &report_).ok());
    ASSERT_TRUE(store::readCfg(m_, root()).ok());
    store::LoadQuoteSnapshot(m_, root());
    ASSERT_EQ(m_.QuoteCount, 119);
    store::IndicatorTable indicators;
    store::IndRuleTable rules;
    ASSERT_TRUE(store::LoadSettings(m_, indicators, rules, root()).status.ok());
    store::LoadTodayMinutes(m_.Minutes, m_.QuoteCount, root());
  }
  const DataRoot& root() const { return t_.root(); }
  void select(int row) {
    const store::QuoteRec& q = m_.QuoteTable[row];
    m_.CurIdx = row;
    m_.CurMarket = q.MarketCode;
    m_.CurCode = store::CodeText(q.Code);
    m_.CurSlot = q.Slot;
  }
  std::vector<store::BarRec> bars() const {
    const auto& b = m_.Kline.Bars;
    return std::vector<store::BarRec>(b.begin() + 1, b.begin() + 1 + m_.Kline.BarCount);
  }

  TempRoot t_;
  DemoMarket market_;
  DemoWriteReport report_;
  store::Market m_;
};

// The settings head makes the folder a closed day whose clock stopped at
// 15:00; the other writers' files are there and read back.
TEST_F(DemoFolder, IsAClosedDayWithItsSettingsHeadAndTheOtherFiles) {
  EXPECT_EQ(m_.DataDate, 20260102);
  EXPECT_EQ(m_.DayOpened, 0);
  EXPECT_EQ(m_.DayClosed, 1);
  EXPECT_EQ(m_.LastMinuteTime, 1500);
  EXPECT_GT(store::LoadPinyinTable(root()).size(), 0u);
  auto head6 = datatool::ReadExt6HeadFile(root().Resolve(datatool::kExt6HeadFile));
  ASSERT_TRUE(head6);
  EXPECT_EQ(head6->dataDate, 20260102);
  for (const char* f : {datatool::kExt6ShanghaiFile, datatool::kExt6ShenzhenFile}) {
    auto q = datatool::ReadExt6QuoteFile(root().Resolve(f));
    ASSERT_TRUE(q) << f;
    EXPECT_FALSE(q->records.empty()) << f;
  }
  auto head4 = datatool::ReadExt4HeadFile(root().Resolve(datatool::kExt4HeadFile));
  ASSERT_TRUE(head4);
  EXPECT_EQ(head4->dataDate, 20260102);
  EXPECT_TRUE(FileExists(root().Resolve("\\day\\20260102.jsb")));
  for (const char* news : {"\\news\\sh", "\\news\\sz"}) {
    std::error_code ec;
    EXPECT_FALSE(fs::is_empty(root().Resolve(news), ec)) << news;
    EXPECT_FALSE(ec) << news;
  }
}

// Every day a panel record counts big trades for has its big-trade file,
// and that file holds the security's trades of the day: as many, of the same
// volume, chained newest first, each priced on the security's tick; a day the
// records count none for has no file.
TEST_F(DemoFolder, PanelRecordsCountTheBigTradesTheDaysFilesHold) {
  std::set<std::int32_t> daysWithTrades, allDays;
  int securities = 0;
  for (int row = 1; row <= m_.QuoteCount; ++row) {
    const store::QuoteRec& q = m_.QuoteTable[row];
    const fs::path pak = root().Resolve(store::PakFilePath(store::CodeText(q.Code)));
    if (q.MarketCode == store::MarketCode::kIndex || !FileExists(pak)) continue;
    auto recs = store::ReadPakFile(pak);
    ASSERT_TRUE(recs);
    ++securities;
    for (const store::PakRec& r : recs->Records) {
      allDays.insert(r.Date);
      if (r.BigTradeCount == 0) continue;
      daysWithTrades.insert(r.Date);
      const auto dsb = t_.read(store::BigTradeFilePath(r.Date));
      ASSERT_GE(dsb.size(), store::kBigTradeHeaderSize) << r.Date;
      const auto h = store::decodeBigTradeHeader(std::span<const std::byte, 20>(dsb.data(), 20));
      // The security's entry by exchange and code, and its chain.
      int count = 0;
      std::int64_t volume = 0;
      for (std::int32_t i = 1; i <= h.EntryCount; ++i) {
        const auto e = store::decodeBigTradeIdxRec(
            std::span<const std::byte, 11>(dsb.data() + store::BigTradeEntryOffset(i), 11));
        if (store::BigTradeSecurityKey(e.Market, e.Code) != store::BigTradeSecurityKey(q.MarketCode, q.Code)) continue;
        for (std::int32_t k = e.Last; k >= 0 && count <= e.Count;) {
          ASSERT_LT(k, h.BigTradeSeq);
          const auto t = store::decodeBigTradeRec(
              std::span<const std::byte, 15>(dsb.data() + store::BigTradeRecordOffset(h.BigTradeBase, k), 15));
          EXPECT_EQ(t.Price % DemoPriceTick(q), 0) << q.Code << " " << r.Date << " " << t.Price;  // on its tick
          ++count;
          volume += t.Volume;
          ASSERT_LT(t.Previous, k);
          k = t.Previous;
        }
        EXPECT_EQ(count, e.Count);
        break;
      }
      EXPECT_EQ(count, r.BigTradeCount) << q.Code << " " << r.Date;
      EXPECT_EQ(volume, r.BigTradeVol) << q.Code << " " << r.Date;
    }
  }
  ASSERT_GT(securities, 0);
  EXPECT_FALSE(daysWithTrades.empty());
  for (std::int32_t d : allDays)
    if (!daysWithTrades.contains(d)) {
      EXPECT_FALSE(FileExists(root().Resolve(store::BigTradeFilePath(d)))) << d;
    }
}

// Every share's panel file ends with the data date's record, as the close of
// day writes it from the closing quote with its strength place, after one
// record of each past trading day.
TEST_F(DemoFolder, PanelFilesEndWithTheDataDatesRecord) {
  const std::vector<std::int32_t> places = receive::StrengthPlaces(m_);
  const std::vector<std::int32_t> days = DemoTradingDays(20260102, 3);
  int shares = 0;
  for (int row = 1; row <= m_.QuoteCount; ++row) {
    const store::QuoteRec& q = m_.QuoteTable[row];
    const fs::path pak = root().Resolve(store::PakFilePath(store::CodeText(q.Code)));
    const bool panel = q.MarketCode == store::MarketCode::kShA || q.MarketCode == store::MarketCode::kShB ||
                       q.MarketCode == store::MarketCode::kSzA || q.MarketCode == store::MarketCode::kSzB;
    if (!panel) continue;
    SCOPED_TRACE(q.Code);
    auto recs = store::ReadPakFile(pak);
    ASSERT_TRUE(recs);
    ASSERT_GE(recs->Records.size(), 2u);
    EXPECT_EQ(recs->Records.back(), receive::ClosePakRecord(q, 20260102, places[static_cast<std::size_t>(row)]));
    EXPECT_EQ(recs->Records[recs->Records.size() - 2].Date, days[days.size() - 2]);
    ++shares;
  }
  EXPECT_GT(shares, 40);
}

// The data date's strength is what the tick analysis sums from a day of
// trades (each rise of the day volume added on an up-tick, taken off on a
// down-tick): a share of the day volume, on the side of the day's move, as the
// past days' panel records have it; never a few hundred shares of a day of
// millions.
TEST_F(DemoFolder, StrengthIsAShareOfTheDayVolumeOnTheSideOfTheMove) {
  int shares = 0;
  for (int row = 1; row <= m_.QuoteCount; ++row) {
    const store::QuoteRec& q = m_.QuoteTable[row];
    if (q.MarketCode == store::MarketCode::kIndex || q.Volume <= 0 || q.Last == q.PrevClose) continue;
    SCOPED_TRACE(q.Code);
    const double share = static_cast<double>(q.Strength) / static_cast<double>(q.Volume);
    EXPECT_GE(std::abs(share), 0.01) << q.Strength << " of " << q.Volume;
    EXPECT_LE(std::abs(share), 0.12) << q.Strength << " of " << q.Volume;
    EXPECT_EQ(q.Strength > 0, q.Last > q.PrevClose) << q.Strength << " " << q.PrevClose << " " << q.Last;
    ++shares;
  }
  EXPECT_GT(shares, 40);
}

// The day's trading never stands at one price for long while the price has
// room to move: on a day whose range spans 20 ticks or more, no five
// 5-minute bars in a row that trade hold one price throughout (a day pinned
// at its limit, or one of a few ticks' range, may).
TEST_F(DemoFolder, FiveMinuteBarsTradeWithoutLongFlatRuns) {
  int days = 0;
  for (int row = store::kBuiltinIndexCount + 1; row <= m_.QuoteCount; ++row) {
    const store::QuoteRec& q = m_.QuoteTable[row];
    SCOPED_TRACE(q.Code);
    auto file = store::ReadBarFile(
        root().Resolve(*store::BarFilePath(store::BarFileKind::FiveMinute, q.MarketCode, store::CodeText(q.Code))));
    ASSERT_TRUE(file);
    const float tick = static_cast<float>(DemoPriceTick(q)) / 1000.0f;
    for (std::size_t first = 0; first + 48 <= file->Records.size(); first += 48) {
      const std::span<const store::BarRec> day(file->Records.data() + first, 48);
      float hi = 0, lo = 1e9f;
      for (const store::BarRec& b : day) hi = std::max(hi, b.High), lo = std::min(lo, b.Low);
      if (hi - lo < 19.5f * tick) continue;
      ++days;
      int run = 0, longest = 0;
      for (std::size_t k = 1; k < day.size(); ++k) {
        const store::BarRec& b = day[k];
        const bool flat = b.Volume > 0 && b.Open == b.Close && b.High == b.Close && b.Low == b.Close &&
                          b.Close == day[k - 1].Close;
        run = flat ? run + 1 : 0;
        longest = std::max(longest, run);
      }
      EXPECT_LT(longest, 5) << day.front().Date;
    }
  }
  EXPECT_GT(days, 500);
}

// The index rows of the snapshot hold the breadth of their sections as the
// day's closing quotes give it, so the counts show before any feed runs.
TEST_F(DemoFolder, IndexRowsHoldTheBreadthOfTheClosingQuotes) {
  namespace MC = store::MarketCode;
  const struct {
    std::int32_t index;
    std::uint8_t counted;
  } cases[] = {{1, MC::kShA}, {10, MC::kShA}, {3, MC::kShB}, {399001, MC::kSzA}, {399305, MC::kSzA},
               {399003, MC::kSzB}, {399108, MC::kSzB}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    int rising = 0, falling = 0, unchanged = 0;
    for (int row = 1; row <= m_.QuoteCount; ++row) {
      const store::QuoteRec& q = m_.QuoteTable[row];
      if (q.MarketCode != c.counted) continue;
      (q.Last > q.PrevClose ? rising : q.Last < q.PrevClose ? falling : unchanged) += 1;
    }
    const int row = receive::FindQuoteRow(m_, c.index, MC::kIndex);
    ASSERT_GT(row, 0);
    const store::QuoteRec& idx = m_.QuoteTable[row];
    EXPECT_GT(rising + falling, 0);
    EXPECT_EQ(idx.Strength, rising);
    EXPECT_EQ(idx.AskVol[1], falling);
    EXPECT_EQ(idx.AskVol[2], unchanged);
  }
}

// The other quote system's files hold the same day and market as the
// folder's own: their date is the data date, and each security's day volume
// and amount are the snapshot's; a big trade of their text fits its day.
TEST_F(DemoFolder, TheOtherSystemsFilesHoldTheSameDay) {
  std::map<std::int32_t, const store::QuoteRec*> byCode[2];  // Shanghai, Shenzhen
  for (int row = store::kBuiltinIndexCount + 1; row <= m_.QuoteCount; ++row) {
    const store::QuoteRec& q = m_.QuoteTable[row];
    byCode[q.MarketCode < store::MarketCode::kSzA ? 0 : 1][q.Code] = &q;
  }
  int matched = 0;
  for (const char* f : {datatool::kExt6ShanghaiFile, datatool::kExt6ShenzhenFile}) {
    auto file = datatool::ReadExt6QuoteFile(root().Resolve(f));
    ASSERT_TRUE(file) << f;
    for (const datatool::Ext6QuoteRec& r : file->records) {
      SCOPED_TRACE(r.code);
      const auto& codes = byCode[f == std::string_view(datatool::kExt6ShanghaiFile) ? 0 : 1];
      ASSERT_TRUE(codes.contains(r.code));
      EXPECT_EQ(r.volume, codes.at(r.code)->Volume);
      EXPECT_EQ(r.amount, codes.at(r.code)->Amount);
      ++matched;
    }
  }
  for (const char* f : {datatool::kExt4ShanghaiFile, datatool::kExt4ShenzhenFile}) {
    auto file = datatool::ReadExt4QuoteFile(root().Resolve(f));
    ASSERT_TRUE(file) << f;
    const bool shanghai = f == std::string_view(datatool::kExt4ShanghaiFile);
    for (const datatool::Ext4QuoteRec& r : file->records) {
      SCOPED_TRACE(r.code);
      const std::int32_t code = shanghai ? r.code : datatool::Ext4ShenzhenCode(r.code).code;
      ASSERT_TRUE(byCode[shanghai ? 0 : 1].contains(code));
      EXPECT_EQ(r.volume, byCode[shanghai ? 0 : 1].at(code)->Volume);
      EXPECT_EQ(r.amount, byCode[shanghai ? 0 : 1].at(code)->Amount);
      ++matched;
    }
  }
  EXPECT_GT(matched, 100);
  auto head = datatool::ReadExt6HeadFile(root().Resolve(datatool::kExt6HeadFile));
  ASSERT_TRUE(head);
  EXPECT_EQ(head->dataDate, 20260102);
}

// The folder keeps the rule list the workstation builds, so the buy/sell
// marks have rules to draw: read back as the start-up reads it (built, then
// the settings' last index, then the rule file), it is the built one.
TEST_F(DemoFolder, KeepsTheBuiltRuleList) {
  store::IndicatorTable builtIndicators, indicators;
  store::IndRuleTable built, rules;
  store::CondCatalog conditions;
  store::PrepareDefinitionTables(builtIndicators, built, conditions, indicators::EngineDefinitionHooks());
  ASSERT_GE(built.IndRuleLast, 0);
  store::PrepareDefinitionTables(indicators, rules, conditions, indicators::EngineDefinitionHooks());
  store::Market m;
  ASSERT_TRUE(store::LoadSettings(m, indicators, rules, root()).status.ok());
  ASSERT_TRUE(store::LoadIndicatorTable(indicators, root()).status.ok());
  ASSERT_TRUE(store::LoadIndRuleTable(rules, indicators, root()).status.ok());
  ASSERT_EQ(rules.IndRuleLast, built.IndRuleLast);
  for (int r = 0; r <= built.IndRuleLast; ++r) {
    const store::IndRule& a = rules.Entries[static_cast<std::size_t>(r)];
    const store::IndRule& b = built.Entries[static_cast<std::size_t>(r)];
    EXPECT_EQ(a.Id, b.Id) << r;
    EXPECT_EQ(a.Params, b.Params) << r;
    EXPECT_EQ(a.Param5, b.Param5) << r;
    EXPECT_EQ(a.Param6, b.Param6) << r;
  }
}

// Every row's minutes 0..240 are recorded and meet its quote: the open at
// minute 0, the close with the day's volume and amount at 240, prices within
// the day's range reaching its high and low, volume never falling.
TEST_F(DemoFolder, MinuteStoreMeetsEveryQuote) {
  ASSERT_EQ(m_.Minutes.MinuteSlots, 119 * store::kMinutesPerSlot);
  for (int row = 1; row <= m_.QuoteCount; ++row) {
    const store::QuoteRec& q = m_.QuoteTable[row];
    SCOPED_TRACE(q.Code);
    std::int32_t hi = 0, lo = INT32_MAX;
    float volume = 0;
    for (int k = 0; k <= store::kChartMinutes; ++k) {
      const store::MinuteRec* e = store::RecordedMinute(m_.Minutes, q.Slot, k);
      ASSERT_NE(e, nullptr) << k;
      EXPECT_EQ(e->MinuteIndex, k);
      EXPECT_GE(e->CumVolume, volume) << k;
      volume = e->CumVolume;
      hi = std::max(hi, e->Price);
      lo = std::min(lo, e->Price);
    }
    EXPECT_EQ(store::RecordedMinute(m_.Minutes, q.Slot, 0)->Price, q.Open);
    const store::MinuteRec& close = *store::RecordedMinute(m_.Minutes, q.Slot, store::kChartMinutes);
    EXPECT_EQ(close.Price, q.Last);
    EXPECT_EQ(close.CumVolume, static_cast<float>(q.Volume));
    EXPECT_EQ(close.CumAmount, q.Amount);
    EXPECT_EQ(hi, q.High);
    EXPECT_EQ(lo, q.Low);
    EXPECT_EQ(store::RecordedMinute(m_.Minutes, q.Slot, store::kChartMinutes + 1), nullptr);
  }
  // The minute chart of a share and of an index runs to 15:00 untouched by
  // the repairs (every minute recorded and in range).
  for (int row : {1, m_.QuoteCount}) {
    select(row);
    store::LoadMinuteLine(m_, m_.CurSlot, root());
    EXPECT_EQ(m_.CurMinute, store::kChartMinutes);
    EXPECT_EQ(m_.Minutes.MinuteLine[store::kChartMinutes].Price, m_.QuoteTable[row].Last);
  }
}

// The trade file holds the day's trades numbered in time order; each row's
// chain walks back to its opening auction and its lots add up to its volume.
TEST_F(DemoFolder, TradesChainPerSecurityAndAddUpToItsVolume) {
  ASSERT_EQ(m_.Trades.TradeSeq, report_.Trades);
  EXPECT_EQ(m_.Trades.TradeFlushed, m_.Trades.TradeSeq);
  auto file = ReadWholeFile(root().Resolve(store::kTradeFilePath));
  ASSERT_TRUE(file);
  ASSERT_EQ(file->size(), static_cast<std::size_t>(report_.Trades) * store::kTradeRecSize);
  std::int16_t time = 0;
  for (std::size_t n = 0; n < static_cast<std::size_t>(report_.Trades); ++n) {
    const store::TradeRec r = store::decodeTradeRec(
        std::span<const std::byte>(*file).subspan(n * store::kTradeRecSize).first<store::kTradeRecSize>());
    ASSERT_GE(r.Time, time) << n;
    time = r.Time;
  }

  std::int64_t all = 0;
  for (int row = 1; row <= m_.QuoteCount; ++row) {
    const store::QuoteRec& q = m_.QuoteTable[row];
    SCOPED_TRACE(q.Code);
    select(row);
    store::LoadTradeDetail(m_, 2, root());
    const auto& c = m_.Trades;
    ASSERT_EQ(c.CurTradeCount, store::TradeIndexEntry(c, q.Slot)->TradeCount);
    ASSERT_GE(c.CurTradeCount, 4);
    all += c.CurTradeCount;
    std::int64_t lots = 0;
    for (int i = 0; i < c.CurTradeCount; ++i) {
      const store::TradeRec& r = c.CurTrades[static_cast<std::size_t>(i)];
      lots += r.Volume;
      EXPECT_GT(r.Volume, 0);
      EXPECT_TRUE(r.Side == store::kSideBuy || r.Side == store::kSideSell);
      if (i > 0) {
        EXPECT_GE(r.Time, c.CurTrades[static_cast<std::size_t>(i - 1)].Time);
      }
    }
    const store::TradeRec& first = c.CurTrades[0];
    const store::TradeRec& last = c.CurTrades[static_cast<std::size_t>(c.CurTradeCount - 1)];
    EXPECT_EQ(first.Time, 925);
    EXPECT_EQ(first.Price, q.Open);
    EXPECT_EQ(first.PrevTrade, -1);
    EXPECT_EQ(last.Price, q.Last);
    EXPECT_LE(last.Time, 1459);
    const bool index = q.MarketCode == store::MarketCode::kIndex;
    EXPECT_EQ(lots, index ? q.Volume : q.Volume / 100);
    if (!index) {
      EXPECT_EQ(last.Book, store::BookFromQuote(q));
    }
  }
  EXPECT_EQ(all, report_.Trades);
}

// Day files: weekdays of the last three years, ending with the data date's
// bar as the close of day writes it, the bar before closing at the previous
// close; the shares' ex-rights gaps are the ones the store's rule finds, and
// only shares have them.
TEST_F(DemoFolder, DayFilesEndAtTheDataDateWithAFewRightsGaps) {
  int gaps = 0;
  for (int row = 1; row <= m_.QuoteCount; ++row) {
    const store::QuoteRec& q = m_.QuoteTable[row];
    SCOPED_TRACE(q.Code);
    const bool index = q.MarketCode == store::MarketCode::kIndex;
    auto file = store::ReadBarFile(
        root().Resolve(*store::BarFilePath(store::BarFileKind::Day, q.MarketCode, store::CodeText(q.Code))));
    ASSERT_TRUE(file);
    ASSERT_EQ(file->Scan.SkippedBytes, 0);
    EXPECT_EQ(file->Records.back(), store::LiveDayBar(q, 20260102, index, true));

    select(row);
    store::LoadKline(m_, root(), store::ChartPeriod::kDay);
    const std::vector<store::BarRec> b = bars();
    ASSERT_EQ(b.size(), file->Records.size());  // the live bar replaced the file's last
    ASSERT_GE(b.size(), 40u);
    EXPECT_EQ(b.back().Date, 20260102);
    EXPECT_EQ(b.back().Close, yuan(q.Last));
    EXPECT_EQ(b[b.size() - 2].Close, yuan(q.PrevClose));
    EXPECT_GT(b.front().Date, 20230102);
    if (!DemoIsShare(q)) {
      EXPECT_EQ(b.front().Date, 20230103);  // no listing during the period
    }
    if (!index) {  // the volume ratios the open of day took from the file
      std::int64_t five = 0;
      for (std::size_t i = b.size() - 6; i < b.size() - 1; ++i) five += b[i].Volume;
      EXPECT_EQ(b[b.size() - 2].Volume, q.YestVolume);
      EXPECT_EQ(RoundHalfEven(static_cast<double>(five) / 5), q.AvgVolume5);
    }
    int mine = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
      const int wd = WeekdayOf(b[i].Date);
      ASSERT_TRUE(wd >= 2 && wd <= 6) << b[i].Date;
      if (i > 0) {
        ASSERT_GT(b[i].Date, b[i - 1].Date);
      }
      EXPECT_GE(b[i].High, std::max(b[i].Open, b[i].Close)) << b[i].Date;
      EXPECT_LE(b[i].Low, std::min(b[i].Open, b[i].Close)) << b[i].Date;
      EXPECT_GT(b[i].Volume, 0) << b[i].Date;
      if (!index) {
        EXPECT_GE(b[i].Average, b[i].Low * 0.999f) << b[i].Date;
        EXPECT_LE(b[i].Average, b[i].High * 1.001f) << b[i].Date;
      }
      if (i + 1 < b.size() && store::IsRightsGap(m_.Kline, static_cast<std::int32_t>(i + 1))) ++mine;
    }
    if (!DemoIsShare(q)) {
      EXPECT_EQ(mine, 0);
    }
    gaps += mine;
  }
  EXPECT_EQ(gaps, report_.RightsGaps);
  EXPECT_GT(gaps, 0);
}

// 5-minute files: 48 bars a day for the last 20 days; the data date's are
// exactly what the close of day makes of the stored minutes, and with the
// day closed the 5-minute period shows the files alone under the live quote.
TEST_F(DemoFolder, FiveMinuteFilesEndWithTheDataDateMadeFromTheMinuteStore) {
  const std::int32_t day = 1020000;  // MMDD * 10000 of 2 January
  for (int row = 1; row <= m_.QuoteCount; ++row) {
    const store::QuoteRec& q = m_.QuoteTable[row];
    SCOPED_TRACE(q.Code);
    const bool index = q.MarketCode == store::MarketCode::kIndex;
    auto file = store::ReadBarFile(
        root().Resolve(*store::BarFilePath(store::BarFileKind::FiveMinute, q.MarketCode, store::CodeText(q.Code))));
    ASSERT_TRUE(file);
    ASSERT_EQ(file->Records.size(), 20u * 48u);
    const std::vector<store::BarRec> today(file->Records.end() - 48, file->Records.end());
    EXPECT_EQ(today.front().Date, day + 935);
    EXPECT_EQ(today[23].Date, day + 1130);
    EXPECT_EQ(today[24].Date, day + 1305);
    EXPECT_EQ(today.back().Date, day + 1500);
    EXPECT_EQ(file->Records[file->Records.size() - 49].Date % 10000, 1500);  // the day before

    select(row);
    if (!index) {
      store::LoadMinuteSeries(m_, q.Slot);
      const std::vector<store::BarRec> closeOfDay =
          receive::FiveMinuteBars(std::span(m_.Minutes.MinuteLine).first(store::kChartMinutes + 1), 20260102);
      EXPECT_EQ(today, closeOfDay);
    }
    float hi = 0, lo = 1e9f;
    for (const store::BarRec& b : today) hi = std::max(hi, b.High), lo = std::min(lo, b.Low);
    EXPECT_EQ(hi, yuan(q.High));
    EXPECT_EQ(lo, yuan(q.Low));

    store::LoadKline(m_, root(), store::ChartPeriod::kMin5);
    ASSERT_EQ(m_.Kline.BarCount, 20 * 48);
    const store::BarRec& last = m_.Kline.Bars[static_cast<std::size_t>(m_.Kline.BarCount)];
    EXPECT_EQ(last.Date, day + 1500);
    EXPECT_EQ(last.Close, yuan(q.Last));
  }
}

// The same options give the same bytes in every file; another seed other
// figures.
TEST(DemoData, SameSeedWritesTheSameFolder) {
  TempRoot t;
  DemoOptions opt;
  opt.Securities = 70;
  opt.DayYears = 1;
  opt.FiveMinuteDays = 3;
  const fs::path a = t.root().root() / "a", b = t.root().root() / "b", c = t.root().root() / "c";
  ASSERT_TRUE(WriteDemoFolder(a, MakeDemoMarket(opt)).ok());
  ASSERT_TRUE(WriteDemoFolder(b, MakeDemoMarket(opt)).ok());
  opt.Seed = 7;
  ASSERT_TRUE(WriteDemoFolder(c, MakeDemoMarket(opt)).ok());
  int files = 0;
  for (const auto& e : fs::recursive_directory_iterator(a)) {
    if (!e.is_regular_file()) continue;
    const fs::path rel = fs::relative(e.path(), a);
    SCOPED_TRACE(rel.string());
    ASSERT_EQ(ReadWholeFile(e.path()).value(), ReadWholeFile(b / rel).value());
    ++files;
  }
  EXPECT_GT(files, 2 * 109);
  EXPECT_NE(ReadWholeFile(a / "nhq" / "twnhq.158").value(), ReadWholeFile(c / "nhq" / "twnhq.158").value());
}

}  // namespace
}  // namespace demo_market_test
}  // namespace velmo::demo
