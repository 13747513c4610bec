// One trading day on a small demo folder: open of day, a simulated session,
// close of day; then exactly the expected records are new and nothing else in
// the folder changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "platform/bytes.h"
#include "platform/rounding.h"
#include "receive/close_day.h"
#include "receive/day_test_fixture.h"
#include "receive/open_day.h"
#include "store/minute_store.h"
#include "store/quote_snapshot.h"
#include "store/pak_rec.h"
#include "store/pinyin_table.h"
#include "store/settings_rec.h"

namespace velmo::receive {
namespace day_processing_e2e_test {
namespace {

using testing_support::DayBar;
using testing_support::DayHarness;
using testing_support::FolderImage;

constexpr std::int32_t kOpened = DayHarness::kNextDay;  // 2026-11-30

// The session of security number j (1-based) at minute k of the day.
std::int32_t priceAt(int j, int k) { return 10000 * j + ((k * 7 + j) % 11 - 5) * 10; }
std::int32_t volumeAt(int j, int k) { return 1000 * (k + 1) * j; }
float amountAt(int j, int k) { return static_cast<float>(volumeAt(j, k)) * static_cast<float>(priceAt(j, k)) / 1000.0f; }

std::string rel(const DayHarness& h, const std::string& sys) {
  return fs::relative(h.temp.path(sys), h.temp.root().root()).generic_string();
}

TEST(DayProcessing, OneTradingDayWritesExactlyTheDaysRecords) {
  DayHarness h;
  h.AddRow(600036, store::MarketCode::kShA, "招商银行", 30000);
  h.market.SortedCount = h.market.QuoteCount;
  ASSERT_TRUE(store::WritePinyinInitialTable(h.temp.root()).ok());

  // What the folder held from earlier days.
  struct Traded {
    std::int32_t code;
    std::uint8_t market;
    int j;  // session number
    std::int32_t strength;
  };
  const std::vector<Traded> traded = {
      {600000, 17, 1, 30}, {600036, 17, 2, 50}, {900901, 18, 3, -4},
      {10107, 19, 4, 0},   {1, 33, 5, 12},      {300001, 37, 6, 7},
  };
  const store::QuoteRec suspendedQuote = h.Row(h.rowSzB);  // 200002 does not trade today
  std::vector<store::QuoteRec> all;
  for (int row = h.market.IndexCount + 1; row <= h.market.QuoteCount; ++row) all.push_back(h.Row(row));
  for (const store::QuoteRec& q : all) {
    h.WriteBars(h.DayPath(q), {DayBar(20261125, 100), DayBar(20261126, 200), DayBar(20261127, 300)});
    std::vector<store::BarRec> mnt;
    for (const store::BarRec& b : FiveMinuteBars(
             [] {
               std::vector<store::MinuteRec> l;
               for (int k = 0; k <= 240; ++k) l.push_back({static_cast<std::int16_t>(k), 9000, 10.0f * k, 90.0f * k});
               return l;
             }(),
             20261127))
      mnt.push_back(b);
    h.WriteBars(h.MntPath(q), mnt);
    if (q.MarketCode != 19 && q.MarketCode != 37) {
      const std::vector<store::PakRec> pak = {{20261127, 1, 2, 3, 4, 5, 6, 7, 8}};
      ASSERT_TRUE(store::WritePakFile(*h.temp.root().ResolveForWrite(store::PakFilePath(store::CodeText(q.Code))), pak)
                      .ok());
    }
  }
  h.temp.write("\\news\\20261127", std::vector<std::byte>(5, std::byte{'n'}));

  // Open of day, Monday 09:25:31.6.
  h.dialogs.AnswerMsgBox(MsgBoxAnswer::Yes);
  ASSERT_TRUE(OpenOfDayCommand(h.env));
  ASSERT_EQ(h.market.DataDate, kOpened);

  // The session: every minute the quotes move on and the minute is stored.
  auto rowOf = [&](const Traded& t) { return store::QuoteRowOf(h.market, t.code, t.market); };
  for (int k = 0; k <= 240; ++k) {
    for (const Traded& t : traded) {
      store::QuoteRec& q = h.Row(rowOf(t));
      const std::int32_t p = priceAt(t.j, k);
      q.Last = p;
      if (k == 0) q.Open = q.High = q.Low = p;
      q.High = std::max(q.High, p);
      q.Low = std::min(q.Low, p);
      q.Volume = volumeAt(t.j, k);
      q.Amount = amountAt(t.j, k);
      q.Strength = t.strength;
      q.OuterVol = q.Volume / 2 + 100 * t.j;
      q.InnerVol = q.Volume - q.OuterVol;
      q.TickCount = static_cast<std::int16_t>(k + 1);
    }
    const std::int32_t hhmm = store::MinIdxToTime(k);
    h.clock.SetSeconds((hhmm / 100) * 3600.0 + (hhmm % 100) * 60.0 + 5);
    h.market.MarketTime = h.market.LastMinuteTime = hhmm;
    ASSERT_TRUE(store::MinuteTick(h.market, h.clock, h.temp.root()).ok());
  }

  const auto before = FolderImage(h.temp.root().root());

  // Close of day at 15:05, every step confirmed.
  h.clock.SetSeconds(15 * 3600.0 + 5 * 60);
  h.dialogs.AnswerMsgBox(MsgBoxAnswer::Yes);
  h.dialogs.AnswerMsgBox(MsgBoxAnswer::Yes);
  h.dialogs.AnswerMsgBox(MsgBoxAnswer::Yes);
  const CloseDayOutcome out = CloseOfDayCommand(h.env, kQuoteWindowCloseAfter);
  ASSERT_TRUE(out.Ran && out.PakSaved && out.MinutesSaved && out.DayClosed);
  EXPECT_EQ(h.market.DayClosed, 1);
  EXPECT_EQ(h.market.DayOpened, 0);

  auto after = FolderImage(h.temp.root().root());
  std::map<std::string, std::size_t> grown;  // file -> new bytes expected at its end

  const std::map<std::int32_t, std::int16_t> places = {{600000, 2}, {600036, 1}, {900901, 1}, {1, 1}};
  for (const Traded& t : traded) {
    SCOPED_TRACE(t.code);
    const store::QuoteRec& q = h.Row(rowOf(t));
    // The day bar, appended.
    std::int32_t hi = priceAt(t.j, 0), lo = hi;
    for (int k = 0; k <= 240; ++k) hi = std::max(hi, priceAt(t.j, k)), lo = std::min(lo, priceAt(t.j, k));
    const auto day = h.ReadBars(h.DayPath(q));
    ASSERT_EQ(day.size(), 4u);
    const store::BarRec wantDay{kOpened,
                                static_cast<float>(priceAt(t.j, 0) / 1000.0),
                                static_cast<float>(hi / 1000.0),
                                static_cast<float>(lo / 1000.0),
                                static_cast<float>(priceAt(t.j, 240) / 1000.0),
                                static_cast<float>(static_cast<double>(amountAt(t.j, 240)) / volumeAt(t.j, 240)),
                                volumeAt(t.j, 240),
                                0};
    EXPECT_EQ(day[3], wantDay);
    grown[rel(h, h.DayPath(q))] = store::kBarRecSize;

    // The day's 48 five-minute bars, appended after the earlier day's.
    const auto mnt = h.ReadBars(h.MntPath(q));
    ASSERT_EQ(mnt.size(), 96u);
    std::int64_t volumeSum = 0;
    for (int b = 0; b < 48; ++b) {
      SCOPED_TRACE(b);
      const int first = b == 0 ? 0 : 5 * b + 1, last = 5 * b + 5;
      const store::BarRec& bar = mnt[static_cast<std::size_t>(48 + b)];
      EXPECT_EQ(bar.Date, 11300000 + store::MinIdxToTime(last));
      // The first bar counts from nothing: the day's trades at the open are in it.
      EXPECT_EQ(bar.Volume, volumeAt(t.j, last) - (b == 0 ? 0 : volumeAt(t.j, 5 * b)));
      EXPECT_FLOAT_EQ(bar.Open, static_cast<float>(priceAt(t.j, first) / 1000.0));
      EXPECT_FLOAT_EQ(bar.Close, static_cast<float>(priceAt(t.j, last) / 1000.0));
      std::int32_t bh = priceAt(t.j, first), bl = bh;
      for (int k = first; k <= last; ++k) bh = std::max(bh, priceAt(t.j, k)), bl = std::min(bl, priceAt(t.j, k));
      EXPECT_FLOAT_EQ(bar.High, static_cast<float>(bh / 1000.0));
      EXPECT_FLOAT_EQ(bar.Low, static_cast<float>(bl / 1000.0));
      EXPECT_FLOAT_EQ(bar.Average, amountAt(t.j, last) / static_cast<float>(volumeAt(t.j, last)));
      volumeSum += bar.Volume;
    }
    EXPECT_EQ(volumeSum, day[3].Volume);  // the day bar's
    grown[rel(h, h.MntPath(q))] = 48 * store::kBarRecSize;

    // The panel record of an A or B share.
    if (t.market == 19 || t.market == 37) {
      EXPECT_FALSE(h.temp.exists(store::PakFilePath(store::CodeText(t.code))));
      continue;
    }
    auto pak = store::ReadPakFile(h.temp.path(store::PakFilePath(store::CodeText(t.code))));
    ASSERT_TRUE(pak.ok());
    ASSERT_EQ(pak->Records.size(), 2u);
    const std::int32_t outer = volumeAt(t.j, 240) / 2 + 100 * t.j;
    const store::PakRec wantPak{kOpened,  volumeAt(t.j, 240), t.strength,
                                outer - (volumeAt(t.j, 240) - outer), 241,
                                RoundHalfEven(amountAt(t.j, 240) / 241.0f), places.at(t.code), 0, 0};
    EXPECT_EQ(pak->Records[1], wantPak);
    grown[rel(h, store::PakFilePath(store::CodeText(t.code)))] = store::kPakRecSize;
  }
  // The share that did not trade: no bars, a panel record of zeros.
  EXPECT_EQ(h.ReadBars(h.DayPath(suspendedQuote)).size(), 3u);
  EXPECT_EQ(h.ReadBars(h.MntPath(suspendedQuote)).size(), 48u);
  auto idle = store::ReadPakFile(h.temp.path("\\pak\\200002.pak"));
  ASSERT_TRUE(idle.ok());
  ASSERT_EQ(idle->Records.size(), 2u);
  EXPECT_EQ(idle->Records[1], (store::PakRec{kOpened, 0, 0, 0, 0, 0, 1, 0, 0}));
  grown[rel(h, "\\pak\\200002.pak")] = store::kPakRecSize;

  // The settings head says the day is closed, with the market clock at 15:00.
  const std::string head = rel(h, std::string(store::kSettingsFilePath));
  ASSERT_TRUE(after.count(head));
  EXPECT_EQ(loadI16(std::span<const std::byte>(after[head]), 507), 1);
  EXPECT_EQ(loadF32(std::span<const std::byte>(after[head]), 0), 15.0f * 3600.0f);
  after.erase(head);
  std::map<std::string, std::vector<std::byte>> beforeOthers = before;
  beforeOthers.erase(head);
  // The quote rows are saved as the close leaves them, with the day's trades
  // (none wait here): the same records, rewritten in place.
  const std::string snap = rel(h, std::string(store::kSnapshotPath));
  ASSERT_TRUE(after.count(snap) && beforeOthers.count(snap));
  EXPECT_EQ(after[snap].size(), beforeOthers[snap].size());
  after.erase(snap);
  beforeOthers.erase(snap);

  // Nothing else: every other file as it was, every grown one with its old
  // bytes first, and no new file.
  EXPECT_EQ(grown.size(), 6u * 2 + 4 + 1);
  for (const auto& [path, bytes] : after) {
    SCOPED_TRACE(path);
    const auto old = beforeOthers.find(path);
    const auto g = grown.find(path);
    ASSERT_NE(old, beforeOthers.end()) << "unexpected new file";
    if (g == grown.end()) {
      EXPECT_EQ(bytes, old->second);
      continue;
    }
    ASSERT_EQ(bytes.size(), old->second.size() + g->second);
    EXPECT_TRUE(std::equal(old->second.begin(), old->second.end(), bytes.begin()));
  }
  EXPECT_EQ(after.size(), beforeOthers.size());
}

}  // namespace
}  // namespace day_processing_e2e_test
}  // namespace velmo::receive
