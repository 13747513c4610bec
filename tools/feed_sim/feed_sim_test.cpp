#include "tools/feed_sim/feed_sim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/rounding.h"
#include "receive/quote_intake.h"
#include "receive/rcv_dispatch.h"
#include "receive/receive_test_fixture.h"
#include "receive/receive_timer.h"
#include "store/open_day_reset.h"
#include "tools/feed_sim/feed_recording.h"

namespace velmo::feed {
namespace feed_sim_test {
namespace {

using receive::testing_support::Harness;
namespace MC = store::MarketCode;

// Stands in for the tick analysis, which is not connected here: takes the
// received figures into the row so the test can see them arrive.
void MergeFigures(store::Market& m, int row, store::QuoteRec& rec) {
  store::QuoteRec& q = m.QuoteTable[row];
  q.PrevClose = rec.PrevClose;
  q.Open = rec.Open;
  q.High = rec.High;
  q.Low = rec.Low;
  q.Last = rec.Last;
  q.BidPrice = rec.BidPrice;
  q.BidVol = rec.BidVol;
  q.AskPrice = rec.AskPrice;
  q.AskVol = rec.AskVol;
  q.Volume = rec.Volume;
  q.Amount = rec.Amount;
  q.Name = rec.Name;
}

const FeedSecurity& Find(const FeedSim& sim, std::int32_t code, std::uint8_t cls) {
  for (const FeedSecurity& s : sim.securities())
    if (s.Code == code && s.MarketCode == cls) return s;
  throw std::runtime_error("not in the feed");
}

void Feed(Harness& h, const std::vector<Packet>& packets) {
  for (const Packet& p : packets) h.driver.Queue(p);
  while (h.driver.Pending() > 0) receive::Timer1_Timer(h.env);
}

TEST(FeedSim, PacketsThroughTheDriverMoveQuotesAndTheMarketClock) {
  Harness h;
  h.hooks.AnalyseTick = MergeFigures;
  h.market.DataDate = 20260105;  // yesterday's data until the composite reports
  h.market.DayOpened = 0;        // neither opened nor closed: the date follows the composite
  h.clock.SetSeconds(10 * 3600 + 15 * 60 + 7.5);
  FeedSim sim(h.market, 42);

  std::vector<Packet> packets;
  sim.AllQuotes(packets);
  for (int i = 0; i < 20; ++i) sim.Step(5.0, packets);
  Feed(h, packets);

  for (const auto& [code, cls, row] : {std::tuple{600000, MC::kShA, h.rowSh}, std::tuple{1, MC::kSzA, h.rowSzA},
                                       std::tuple{200002, MC::kSzB, h.rowSzB}}) {
    SCOPED_TRACE(code);
    const FeedSecurity& s = Find(sim, code, cls);
    const store::QuoteRec& q = h.Row(row);
    EXPECT_EQ(q.Last, RoundHalfEven(s.Last * 1000.0f));
    EXPECT_EQ(q.Volume, RoundHalfEven(static_cast<float>(s.VolumeLots) * 100.0f));
    EXPECT_GE(q.Last, RoundHalfEven(s.LimitDown * 1000.0f));
    EXPECT_LE(q.Last, RoundHalfEven(s.LimitUp * 1000.0f));
    EXPECT_GT(q.BidVol[0], 0);
  }
  EXPECT_EQ(h.market.QuoteCount, 42);  // every security found its row

  // The composite indices' rising amounts moved the market clock.
  EXPECT_EQ(h.market.DataDate, Harness::kTuesday);
  EXPECT_EQ(h.market.MarketSeconds, static_cast<float>(10 * 3600 + 15 * 60 + 7.5));
  EXPECT_EQ(h.market.MarketTime, 1015);
  EXPECT_GT(h.Row(1).Amount, 0.0f);
  EXPECT_EQ(h.Row(1).Last, RoundHalfEven(Find(sim, 1, MC::kIndex).Last * 1000.0f));
  EXPECT_GT(h.market.Trades.TradeSeq, 0);  // index trades of the amount rises
}

TEST(FeedSim, FillInOfMinutesAndDayLinesReachesTheReceiver) {
  Harness h;
  h.hooks.AnalyseTick = MergeFigures;
  h.market.Settings.RecvMinuteOn = 1;
  h.market.Settings.RecvDayMode = 1;
  int bars = 0;
  h.hooks.MergeRecvDayBar = [&](receive::RecvDayState&, const store::BarRec&) { ++bars; };
  FeedSim sim(h.market, 7);
  std::vector<Packet> packets;
  sim.AllQuotes(packets);
  Feed(h, packets);  // the rows get a high and low to check minutes against
  packets.clear();
  sim.RecordMinute(0);
  sim.RecordMinute(30);
  sim.MinuteFillIn(packets);
  sim.DayLineFillIn(Harness::kTuesday, 5, packets);
  Feed(h, packets);

  const int slot = h.Row(h.rowSh).Slot;
  EXPECT_EQ(h.market.Minutes.Flags[static_cast<std::size_t>(store::MinutePosition(slot, 30))], 1);
  EXPECT_EQ(h.market.Minutes.Flags[static_cast<std::size_t>(store::MinutePosition(1, 0))], 1);  // 000001
  EXPECT_EQ(bars, static_cast<int>(sim.size()) * 5);  // every bar dated before today
}

TEST(FeedSim, ChannelsReachEachClass) {
  const struct {
    std::int32_t code;
    std::uint8_t cls;
    bool ok;
    std::uint8_t type;
    const char* text;
  } cases[] = {
      {1, 16, true, 17, "1A0001"},        {10, 16, true, 17, "1A0004"},   {399001, 16, true, 33, "399001"},
      {600000, 17, true, 17, "600000"},   {900901, 18, true, 18, "900901"}, {10203, 19, true, 19, "010203"},
      {2, 33, true, 33, "000002"},        {200002, 34, true, 34, "200002"}, {100213, 35, true, 35, "100213"},
      {180001, 33, true, 33, "180001"},   {300001, 37, false, 0, ""},     {600000, 20, false, 0, ""},
      {0, 17, false, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " class " + std::to_string(c.cls));
    std::uint8_t type = 0;
    std::string text;
    ASSERT_EQ(FeedChannelFor(c.code, c.cls, type, text), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(text, c.text);
  }
}

// A sender far slower than the market: each security waits once, keeps its
// place when it changes again, and goes out with its latest quote.
TEST(FeedSim, ASlowSenderSendsEverySecurityOnceWithItsLatestQuote) {
  Harness h;
  FeedSim sim(h.market, 3);
  LatestQuotes changed(sim.size());
  for (int i = 0; i < 50; ++i) sim.Step(5.0, changed);  // some ten quotes of every security
  EXPECT_EQ(changed.size(), sim.size());
  std::vector<int> seen(sim.size());
  std::size_t i = 0;
  while (changed.Pop(i)) {
    ++seen[i];
    const receive::QuotePacket p = receive::decodeQuotePacket(sim.QuotePacketOf(sim.security(i)));
    EXPECT_EQ(p.Last, sim.security(i).Last);
  }
  for (std::size_t k = 0; k < seen.size(); ++k) EXPECT_EQ(seen[k], 1) << k;
  changed.Mark(sim.size());  // out of range: ignored
  EXPECT_FALSE(changed.Pop(i));
}

// At a set rate the feed tops up with trades in turn: every security moves.
TEST(FeedSim, TradesInTurnMoveEverySecurity) {
  Harness h;
  FeedSim sim(h.market, 5);
  std::vector<double> volume(sim.size());
  for (std::size_t k = 0; k < sim.size(); ++k) volume[k] = sim.security(k).VolumeLots;
  std::vector<int> traded(sim.size());
  for (std::size_t n = 0; n < 3 * sim.size(); ++n) ++traded[sim.TradeNext()];
  for (std::size_t k = 0; k < sim.size(); ++k) {
    SCOPED_TRACE(std::to_string(k));
    const bool index = sim.security(k).MarketCode == MC::kIndex;
    EXPECT_EQ(traded[k] > 0, !index);
    if (!index) {
      EXPECT_GT(sim.security(k).VolumeLots, volume[k]);
    }
  }
}

// The market trades in its two sessions only, both ends included.
TEST(FeedSim, TradesOnlyInTheSessions) {
  const struct {
    int h, m, s;
    bool trading;
  } cases[] = {{9, 25, 0, false}, {9, 29, 59, false}, {9, 30, 0, true},  {11, 30, 0, true},
               {11, 30, 1, false}, {12, 0, 0, false}, {13, 0, 0, true},   {14, 59, 59, true},
               {15, 0, 0, true},   {15, 0, 1, false}, {18, 0, 0, false}, {0, 0, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.h) + ":" + std::to_string(c.m) + ":" + std::to_string(c.s));
    EXPECT_EQ(TradingAt(c.h * 3600.0 + c.m * 60.0 + c.s), c.trading);
  }
}

// No exchange trades on Saturday or Sunday, at any hour of the sessions.
TEST(FeedSim, TradesOnWeekdaysOnly) {
  const struct {
    const char* name;
    std::int32_t date;
    double seconds;
    bool trading;
  } cases[] = {{"Friday 10:00", 20261218, 10 * 3600.0, true},
               {"Saturday 10:00", 20261219, 10 * 3600.0, false},
               {"Saturday 14:00", 20261219, 14 * 3600.0, false},
               {"Sunday 09:30", 20261220, 9.5 * 3600, false},
               {"Monday 09:30", 20261221, 9.5 * 3600, true},
               {"Monday 12:00, the lunch break", 20261221, 12 * 3600.0, false},
               {"no date", 0, 10 * 3600.0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TradingOn(c.date, c.seconds), c.trading);
  }
}

// Outside the sessions a feed at a set rate repeats every quote and index in
// turn, as it stands.
TEST(FeedSim, RepeatsInTurnMoveNothing) {
  Harness h;
  FeedSim sim(h.market, 5);
  std::vector<int> sent(sim.size());
  std::vector<Packet> before;
  for (std::size_t k = 0; k < sim.size(); ++k) before.push_back(sim.QuotePacketOf(sim.security(k)));
  for (std::size_t n = 0; n < 2 * sim.size(); ++n) ++sent[sim.RepeatNext()];
  for (std::size_t k = 0; k < sim.size(); ++k) {
    SCOPED_TRACE(std::to_string(k));
    EXPECT_EQ(sent[k], 2);
    EXPECT_TRUE(sim.QuotePacketOf(sim.security(k)) == before[k]);
  }
}

// A first feed's quotes of every security taken into the rows, as the
// receiver keeps them for the next start.
FeedSim FeedRunIntoTheRows(Harness& h) {
  h.hooks.AnalyseTick = MergeFigures;
  FeedSim first(h.market, 5);
  std::vector<Packet> packets;
  first.AllQuotes(packets);
  Feed(h, packets);
  return first;
}

// A feed started again on a folder the receiver kept (a restart after the
// close, on a weekend) goes on from the kept book: a book made up anew for
// every security reached the receiver as a book change of each, and was
// recorded as a trade record of a day on which nothing traded.
TEST(FeedSim, AFeedStartedAgainSendsTheBookTheFolderKept) {
  Harness h;
  const FeedSim first = FeedRunIntoTheRows(h);
  FeedSim again(h.market, 6);
  ASSERT_EQ(again.size(), first.size());
  for (std::size_t k = 0; k < first.size(); ++k) {
    SCOPED_TRACE(std::to_string(k));
    EXPECT_EQ(again.security(k).BidVol, first.security(k).BidVol);
    EXPECT_EQ(again.security(k).AskVol, first.security(k).AskVol);
  }
}

// A security the folder shows untraded today (the day opened, no trade of
// it yet) goes on untraded: a price made up from its previous close, with a
// book around it, reached the receiver as a change of the row and was
// recorded as a trade of a weekend or of a closed day.
TEST(FeedSim, ASecurityTheFolderShowsUntradedStartsWithNoPriceAndNoBook) {
  Harness h;
  store::QuoteRec& untraded = h.Row(h.rowSzB);
  untraded.PrevClose = 5000;
  untraded.Open = untraded.High = untraded.Low = untraded.Last = 0;
  untraded.Volume = 0;
  untraded.Amount = 0;
  untraded.BidPrice = untraded.AskPrice = untraded.BidVol = untraded.AskVol = {};
  FeedSim sim(h.market, 7);
  const receive::QuotePacket p = receive::decodeQuotePacket(sim.QuotePacketOf(Find(sim, 200002, MC::kSzB)));
  EXPECT_EQ(p.PrevClose, 5.0f);
  for (float v : {p.Open, p.High, p.Low, p.Last, p.Volume, p.BidPrice[0], p.AskPrice[0], p.BidVol[0], p.AskVol[0]})
    EXPECT_EQ(v, 0.0f);
  // A traded one keeps its price; the untraded one trades from its close.
  EXPECT_GT(Find(sim, 600000, MC::kShA).Last, 0.0f);
  for (std::size_t k = 0; k < sim.size(); ++k)
    if (sim.security(k).Code == 200002) sim.Trade(k);
  const FeedSecurity& s = Find(sim, 200002, MC::kSzB);
  EXPECT_NEAR(s.Last, 5.0f, 0.5f);
  EXPECT_EQ(s.Open, s.Last);
}

// A feed started on a folder that a day import changed (the other system's
// day volume in every row, in rows this system saw no trade in too, books
// and prices as they were) repeats each row as it stands: no price and no
// book made up for a row without them, no volume other than the row's.  A
// made-up price or book reached the receiver as a change of the row and was
// recorded as a trade on a Saturday.
TEST(FeedSim, AFeedOnAnImportedFolderRepeatsEveryRowAsItStands) {
  Harness h;
  (void)FeedRunIntoTheRows(h);
  struct Case {
    const char* what;
    int row;
    bool keepPrice, keepBook;
    std::int32_t volume;
  };
  const Case cases[] = {
      {"untraded here, the other system's volume", h.rowSzB, false, false, 3794100},
      {"a price but no book", h.rowSzA, true, false, 2955000},
      // Whole lots past 2^26 shares: a product taken in single precision
      // comes out a few shares off the row's.
      {"another day's volume beside this day's prices", h.rowSh, true, true, 67108900},
  };
  for (const Case& c : cases) {
    store::QuoteRec& q = h.Row(c.row);
    if (!c.keepPrice) q.Open = q.High = q.Low = q.Last = 0;
    if (!c.keepBook) q.BidPrice = q.AskPrice = q.BidVol = q.AskVol = {};
    q.Volume = c.volume;
  }
  FeedSim sim(h.market, 9);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const store::QuoteRec& row = h.Row(c.row);
    const store::QuoteRec rec =
        receive::QuoteRecFromPacket(receive::decodeQuotePacket(sim.QuotePacketOf(Find(sim, row.Code, row.MarketCode))),
                                    row.Code);
    EXPECT_FALSE(receive::QuoteChanged(row, rec, 1000));
    EXPECT_EQ(rec.Volume, row.Volume);
    EXPECT_EQ(rec.Last, row.Last);
    EXPECT_EQ(rec.BidPrice, row.BidPrice);
    EXPECT_EQ(rec.BidVol, row.BidVol);
    EXPECT_EQ(rec.AskPrice, row.AskPrice);
    EXPECT_EQ(rec.AskVol, row.AskVol);
  }
  // Its first trade gives the untraded one a price and a book.
  for (std::size_t k = 0; k < sim.size(); ++k)
    if (sim.security(k).Code == 200002) sim.Trade(k);
  const receive::QuotePacket p = receive::decodeQuotePacket(sim.QuotePacketOf(Find(sim, 200002, MC::kSzB)));
  EXPECT_GT(p.Last, 0.0f);
  EXPECT_GT(p.BidVol[0], 0.0f);
  EXPECT_GT(p.Volume, 37941.0f);
}

// A big trade passes the receiver's default test at the minute it is made
// for: above 20,000 shares and above 5 times the day volume per minute.
TEST(FeedSim, BigTradesAreBigForTheDefaultSettings) {
  Harness h;
  FeedSim sim(h.market, 9);
  std::size_t i = 0;
  while (sim.security(i).MarketCode == MC::kIndex) ++i;
  int ups = 0, downs = 0;
  for (int minutes : {6, 30, 100, 240, 240, 240, 240, 240}) {
    SCOPED_TRACE(minutes);
    const FeedSecurity before = sim.security(i);
    sim.BigTrade(i, minutes);
    const FeedSecurity& after = sim.security(i);
    const double rise = (after.VolumeLots - before.VolumeLots) * 100.0;
    EXPECT_GT(rise, 20000.0);
    EXPECT_LT(after.VolumeLots * 100.0 / minutes * 5.0, rise);
    EXPECT_NEAR(std::fabs(after.Last - before.Last), before.Tick, 1e-4);
    (after.Last > before.Last ? ups : downs) += 1;
  }
  EXPECT_GT(ups, 0);
  EXPECT_GT(downs, 0);
}

TEST(FeedSim, IndexAmountsRiseEveryRound) {
  Harness h;
  FeedSim sim(h.market, 1);
  float last = -1;
  for (int round = 0; round < 50; ++round) {
    std::vector<Packet> packets;
    sim.IndexQuotes(packets);  // no trades in between
    ASSERT_FALSE(packets.empty());
    const receive::QuotePacket p = receive::decodeQuotePacket(packets[0]);
    EXPECT_GT(p.Amount, last);
    last = p.Amount;
  }
}

// ---- A later trading day and the price steps ------------------------------

constexpr std::int32_t kWednesday = 20260107;

// The harness market (a closed Tuesday: the rows hold its closing quotes and
// day totals) with a fund priced to the tenth of a fen after its shares.
void AddFund(Harness& h) {
  const int row = h.AddRow(500001, MC::kShA, "基金金泰", 1241);
  h.Row(row).PrevClose = 1228;
  h.market.SortedCount = h.market.QuoteCount;
  h.market.QuoteSpare = h.market.QuoteTable.HighestRow() - h.market.QuoteCount - 1;
  h.ResizeSideTables();
  store::SizeMinuteStore(h.market.Minutes, static_cast<std::int64_t>(h.market.QuoteCount) * store::kMinutesPerSlot);
}

float Yuan(std::int32_t thousandths) { return static_cast<float>(thousandths) / 1000.0f; }

// Whether a price lies on its step (to a float's precision).
bool OnStep(float price, float tick) {
  const double steps = price / tick;
  return std::fabs(steps - std::round(steps)) < 1e-3;
}

TEST(FeedSim, PriceStepsOfEachKind) {
  const struct {
    const char* name;
    std::int32_t code;
    std::uint8_t cls;
    std::int32_t last;  // thousandths; the quote around it as MakeQuote makes it
    float tick;
  } cases[] = {
      {"an A share in fen", 600000, MC::kShA, 10000, 0.01f},
      {"an A share quoted to a tenth of a fen", 600001, MC::kShA, 30076, 0.001f},
      {"a Shanghai fund in whole fen", 500001, MC::kShA, 1240, 0.001f},
      {"a Shenzhen fund", 184688, MC::kSzA, 1850, 0.001f},
      {"a Shanghai B share", 900901, MC::kShB, 3000, 0.001f},
      {"a Shenzhen B share", 200002, MC::kSzB, 5000, 0.001f},
      {"a share below one yuan", 600002, MC::kShA, 1000, 0.001f},  // previous close 0.900
      {"a Shenzhen bond", 190001, 35, 101000, 0.01f},
      {"an index", 1, MC::kIndex, 1500000, 0.001f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PriceTickOf(store::testing_support::MakeQuote(c.code, c.cls, "x", c.last)), c.tick);
  }
}

// A fund moves in steps of 0.001 and keeps its previous close to the last
// digit: the packets carry it as the snapshot has it, and every price the
// receiver takes lies on that step.
TEST(FeedSim, AFundKeepsItsThirdDecimal) {
  Harness h;
  AddFund(h);
  h.hooks.AnalyseTick = MergeFigures;
  FeedSim sim(h.market, 11);
  const FeedSecurity& fund = Find(sim, 500001, MC::kShA);
  EXPECT_FLOAT_EQ(fund.Tick, 0.001f);
  EXPECT_FLOAT_EQ(fund.PrevClose, 1.228f);

  std::vector<Packet> packets;
  sim.AllQuotes(packets);
  bool thirdDecimal = false;
  for (int i = 0; i < 200; ++i) {
    sim.Step(5.0, packets);
    Feed(h, packets);
    packets.clear();
    const store::QuoteRec& q = h.Row(h.market.QuoteCount);
    ASSERT_EQ(q.PrevClose, 1228);
    for (std::int32_t p : {q.Open, q.High, q.Low, q.Last, q.BidPrice[0], q.AskPrice[0]}) ASSERT_TRUE(OnStep(Yuan(p), 0.001f)) << p;
    thirdDecimal = thirdDecimal || q.Last % 10 != 0;
  }
  EXPECT_TRUE(thirdDecimal);  // the walk does not keep to whole fen
}

// On a weekday after the folder's data date the feed opens that day: each
// security's close becomes its previous close, exactly, and nothing has
// traded yet; the first trade sets open, high and low, and volume and amount
// count that day's trades alone.
TEST(FeedSim, ALaterTradingDayStartsFromNoTradeWithTheDataDatesClose) {
  Harness h;
  AddFund(h);
  FeedSim sim(h.market, 13);
  const std::vector<FeedSecurity> before = sim.securities();
  ASSERT_TRUE(sim.OpenDay(kWednesday));
  EXPECT_EQ(sim.Day(), kWednesday);
  EXPECT_EQ(sim.ClosedDay(), Harness::kTuesday);
  for (std::size_t k = 0; k < sim.size(); ++k) {
    const FeedSecurity& s = sim.security(k);
    SCOPED_TRACE(s.Code);
    EXPECT_EQ(s.PrevClose, before[k].Last);
    EXPECT_EQ(s.VolumeLots, 0.0);
    EXPECT_EQ(s.Amount, 0.0);
    const receive::QuotePacket p = receive::decodeQuotePacket(sim.QuotePacketOf(s));
    EXPECT_EQ(p.PrevClose, before[k].Last);
    for (float v : {p.Open, p.High, p.Low, p.Last, p.Volume, p.Amount, p.BidPrice[0], p.AskPrice[0], p.BidVol[0]})
      EXPECT_EQ(v, 0.0f);
    if (s.MarketCode == MC::kIndex) continue;
    EXPECT_NEAR(s.LimitUp, s.PrevClose * 1.1f, s.Tick);
    EXPECT_NEAR(s.LimitDown, s.PrevClose * 0.9f, s.Tick);
  }
  EXPECT_FLOAT_EQ(Find(sim, 500001, MC::kShA).PrevClose, 1.241f);

  for (std::size_t k = 0; k < sim.size(); ++k) {
    if (sim.security(k).MarketCode == MC::kIndex) continue;
    sim.Trade(k);
    const FeedSecurity& s = sim.security(k);
    SCOPED_TRACE(s.Code);
    EXPECT_GT(s.Last, 0.0f);
    EXPECT_EQ(s.Open, s.Last);
    EXPECT_EQ(s.High, s.Last);
    EXPECT_EQ(s.Low, s.Last);
    EXPECT_GT(s.VolumeLots, 0.0);
    EXPECT_LE(s.VolumeLots, 200.0 * 50.0);  // one trade
    EXPECT_NEAR(s.Amount, s.VolumeLots * 100.0 * s.Last, 1e-3 * s.Amount);
  }
  std::vector<Packet> packets;
  sim.IndexQuotes(packets);
  const FeedSecurity& composite = Find(sim, 1, MC::kIndex);
  double shanghaiLots = 0;
  for (const FeedSecurity& s : sim.securities())
    if (s.MarketCode == MC::kShA || s.MarketCode == MC::kShB || s.MarketCode == MC::kShOther) shanghaiLots += s.VolumeLots;
  EXPECT_EQ(composite.VolumeLots, shanghaiLots);
  EXPECT_GT(composite.Last, 0.0f);
  EXPECT_EQ(composite.Open, composite.Last);
}

// A whole trading day of the simulated market trades about each security's
// usual day volume, so the volume ratios read near 1 rather than the feed's
// own pace against a small or a large security.
TEST(FeedSim, ADayOfTradesComesToTheUsualDayVolume) {
  Harness h;
  const struct {
    int row;
    std::int32_t usual;  // 5-day average, shares
  } rows[] = {{h.rowSh, 5760000}, {h.rowSzA, 288000000}, {h.rowSzB, 0}};  // the last: its day volume
  for (const auto& r : rows) h.Row(r.row).AvgVolume5 = r.usual;
  FeedSim sim(h.market, 29);
  ASSERT_TRUE(sim.OpenDay(kWednesday));
  LatestQuotes changed(sim.size());
  for (int i = 0; i < 4 * 3600 / 5; ++i) sim.Step(5.0, changed);
  for (const auto& r : rows) {
    const store::QuoteRec& q = h.Row(r.row);
    SCOPED_TRACE(q.Code);
    const double usual = r.usual > 0 ? r.usual : q.Volume;
    EXPECT_NEAR(Find(sim, q.Code, q.MarketCode).VolumeLots * 100.0 / usual, 1.0, 0.3);
  }
}

// Only a weekday after the market's day opens one.
TEST(FeedSim, OnlyALaterWeekdayOpensADay) {
  const struct {
    const char* name;
    std::int32_t today;
    bool opens;
  } cases[] = {{"the data date", Harness::kTuesday, false}, {"the day before", 20260105, false},
               {"Saturday", Harness::kSaturday, false},      {"Sunday", 20260111, false},
               {"Wednesday", kWednesday, true},              {"next Monday", 20260112, true},
               {"no date", 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    FeedSim sim(h.market, 17);
    const std::vector<FeedSecurity> before = sim.securities();
    EXPECT_EQ(sim.OpenDay(c.today), c.opens);
    if (c.opens) continue;
    EXPECT_EQ(sim.Day(), Harness::kTuesday);
    for (std::size_t k = 0; k < sim.size(); ++k) {
      EXPECT_EQ(sim.security(k).VolumeLots, before[k].VolumeLots);
      EXPECT_EQ(sim.security(k).PrevClose, before[k].PrevClose);
    }
  }
}

// After the open of a later day the fill-ins hold that day's minutes from
// the first trade on, and the day lines end with the closed day as it
// traded, the bar before it closing at its previous close with about the
// usual day volume; the weekdays between, of which the market knows
// nothing, have no bar.
TEST(FeedSim, FillInsAfterANewDayKeepToTheDaysTheMarketHas) {
  Harness h;
  FeedSim sim(h.market, 23);
  const std::vector<FeedSecurity> tuesday = sim.securities();
  const std::int32_t thursday = 20260108;
  ASSERT_TRUE(sim.OpenDay(thursday));
  std::vector<Packet> packets;
  sim.RecordMinute(30);  // before any trade
  sim.MinuteFillIn(packets);
  EXPECT_TRUE(packets.empty());
  for (std::size_t k = 0; k < sim.size(); ++k) sim.Trade(k);
  sim.RecordMinute(31);
  sim.MinuteFillIn(packets);
  ASSERT_FALSE(packets.empty());
  for (const Packet& b : packets) {
    const receive::MinutePacket p = receive::decodeMinutePacket(b);
    ASSERT_EQ(p.Count, 1);
    EXPECT_EQ(p.Entries[0].Minute, 31);
    EXPECT_GT(p.Entries[0].Price, 0.0f);
  }

  packets.clear();
  sim.DayLineFillIn(thursday, 4, packets);
  std::size_t checked = 0;
  for (const Packet& b : packets) {
    const receive::DayLinePacket p = receive::decodeDayLinePacket(b);
    if (p.Records[0].Date != 20260101) continue;  // the first packet of a security: its oldest three
    const std::string code(p.CodeText.begin(), p.CodeText.end());
    for (std::size_t k = 0; k < tuesday.size(); ++k) {
      const FeedSecurity& s = tuesday[k];
      if (store::CodeText(s.Code) != code || (s.Exchange == 1) != (p.Type == receive::PacketType::kDayLineSh)) continue;
      SCOPED_TRACE(code);
      // Packets of three: 20260101, 20260102, 20260105, then 20260106 alone.
      const receive::DayLinePacket next = receive::decodeDayLinePacket(packets[static_cast<std::size_t>(&b - packets.data()) + 1]);
      ASSERT_EQ(p.Count, 3);
      EXPECT_EQ(p.Records[2].Date, 20260105);
      EXPECT_EQ(p.Records[2].Close, s.PrevClose);
      if (s.MarketCode != MC::kIndex) {  // around the usual day volume: the rows' 10,000 lots here
        EXPECT_GE(p.Records[2].Volume, 5000.0f);
        EXPECT_LE(p.Records[2].Volume, 15000.0f);
      }
      ASSERT_EQ(next.Count, 1);
      const receive::DayRecord& day = next.Records[0];
      EXPECT_EQ(day.Date, Harness::kTuesday);
      EXPECT_EQ(day.Open, s.Open);
      EXPECT_EQ(day.High, s.High);
      EXPECT_EQ(day.Low, s.Low);
      EXPECT_EQ(day.Close, s.Last);
      EXPECT_EQ(day.Volume, static_cast<float>(s.VolumeLots));
      EXPECT_EQ(day.Amount, static_cast<float>(s.Amount));
      ++checked;
    }
  }
  EXPECT_GT(checked, 3u);
}

// The whole new-day run through the receiver: on Wednesday at 10:00 the
// feed's index records move the market clock on from Tuesday's closed day
// and open the day, and each security's day volume and amount are then that
// day's own, its previous close Tuesday's close.
TEST(FeedSim, ANewDayOpensInTheReceiverWithThatDaysVolumes) {
  Harness h;
  AddFund(h);
  h.market.DayOpened = 0;
  h.market.DayClosed = 1;
  h.market.MarketSeconds = 15.0f * 3600.0f;
  h.clock.Set(kWednesday, 10 * 3600.0);
  int opens = 0;
  h.hooks.AutoOpenDay = [&](store::Market& m) {
    ++opens;
    ASSERT_TRUE(store::OpenDayReset(m, h.clock, h.temp.root()).ok());
    m.DataDate = m.Today;
    m.DayOpened = 1;
    m.DayClosed = 0;
  };
  h.hooks.AnalyseTick = MergeFigures;
  std::vector<std::int32_t> closes;
  for (int row = 1; row <= h.market.QuoteCount; ++row) {
    if (row > store::kBuiltinIndexCount) h.Row(row).Volume = 100000000;  // a million lots on Tuesday
    closes.push_back(h.Row(row).Last);
  }

  FeedSim sim(h.market, 19);
  ASSERT_TRUE(sim.OpenDay(h.clock.Today()));
  std::vector<Packet> packets;
  sim.AllQuotes(packets);
  for (int i = 0; i < 40; ++i) {
    sim.Step(5.0, packets);
    Feed(h, packets);
    packets.clear();
    h.clock.Advance(5.0);
  }
  EXPECT_EQ(opens, 1);
  EXPECT_EQ(h.market.DataDate, kWednesday);
  for (int row = store::kBuiltinIndexCount + 1; row <= h.market.QuoteCount; ++row) {
    const store::QuoteRec& q = h.Row(row);
    SCOPED_TRACE(q.Code);
    const FeedSecurity& s = Find(sim, q.Code, q.MarketCode);
    EXPECT_EQ(q.PrevClose, closes[static_cast<std::size_t>(row - 1)]);
    EXPECT_EQ(q.Volume, RoundHalfEven(static_cast<float>(s.VolumeLots) * 100.0f));
    EXPECT_GT(q.Volume, 0);
    EXPECT_LT(q.Volume, 10000000);  // Wednesday's morning minutes, not Tuesday's day
  }
}

TEST(FeedRecording, RoundTripAndCutOffTail) {
  receive::testing_support::TempRoot temp;
  const auto path = temp.path("\\feed.rec");
  Harness h;
  FeedSim sim(h.market, 3);
  std::vector<Packet> packets;
  sim.AllQuotes(packets);
  {
    auto w = RecordingWriter::Create(path);
    ASSERT_TRUE(w.ok());
    for (std::size_t i = 0; i < packets.size(); ++i) ASSERT_TRUE(w->Append(static_cast<std::int64_t>(i) * 7, packets[i]).ok());
  }
  auto r = ReadRecording(path);
  ASSERT_TRUE(r.ok());
  ASSERT_EQ(r->Packets.size(), packets.size());
  EXPECT_EQ(r->TailBytes, 0u);
  EXPECT_EQ(r->Packets[5].Millis, 35);
  EXPECT_EQ(r->Packets[5].Bytes, packets[5]);

  // Cut the file at every length of its last record: the whole records stay.
  auto bytes = temp.read("\\feed.rec");
  for (std::size_t cut = 1; cut < kRecordedPacketSize; ++cut) {
    std::vector<std::byte> part(bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(cut));
    temp.write("\\cut.rec", part);
    auto c = ReadRecording(temp.path("\\cut.rec"));
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(c->Packets.size(), packets.size() - 1);
    EXPECT_EQ(c->TailBytes, kRecordedPacketSize - cut);
  }
  EXPECT_FALSE(ReadRecording(temp.path("\\missing.rec")).ok());
}

TEST(FeedRecording, GoldenBytes) {
  RecordedPacket r;
  r.Millis = 0x0102030405LL;
  r.Bytes[0] = std::byte{17};
  r.Bytes[127] = std::byte{0xEE};
  std::array<std::byte, kRecordedPacketSize> b{};
  encodeRecordedPacket(r, b);
  EXPECT_EQ(b[0], std::byte{0x05});
  EXPECT_EQ(b[4], std::byte{0x01});
  EXPECT_EQ(b[5], std::byte{0x00});
  EXPECT_EQ(b[8], std::byte{17});
  EXPECT_EQ(b[135], std::byte{0xEE});
  EXPECT_EQ(decodeRecordedPacket(b), r);
}

}  // namespace
}  // namespace feed_sim_test
}  // namespace velmo::feed
