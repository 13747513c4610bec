#include "tools/feed_sim/feed_sim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/rounding.h"
#include "receive/rcv_dispatch.h"
#include "receive/receive_test_fixture.h"
#include "receive/receive_timer.h"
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
