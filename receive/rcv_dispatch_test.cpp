/*
 * Drives packets through RcvDispatch against a small market and checks what reached the table, the
 * minute store, the hooks and the status panes; the plain conversion functions are also called
 * directly. Typically a case builds a packet, queues its bytes on the harness's driver, polls once
 * and reads the market or the logged calls. Settings and hooks must be in place before the poll,
 * since the packets are handled inside it. Case tables that poll take a fresh harness per case, so
 * rows, remembered codes and status lines do not carry over.
 */
#include "receive/rcv_dispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "platform/bytes.h"
#include "platform/rounding.h"
#include "receive/quote_intake.h"
#include "receive/receive_test_fixture.h"
#include "store/minute_store.h"

namespace velmo::receive {
namespace rcv_dispatch_test {
namespace {

using namespace testing_support;
namespace MC = store::MarketCode;

TEST(RcvDispatch, QuotePacketFiguresBecomeARecord) {
  QuotePacket p = Quote(PacketType::kQuoteShOther, "010203", 9.87f, 12.5f, 123456.5f, "国债");
  // Half-way values tell rounding to even from rounding up: 2.5 gives 2 but 3.5 gives 4, and 0.5
  // gives 0.
  p.BidVol = {2.5f, 3.5f, 0.4f, 0.5f, 1.5f};
  p.AskPrice[4] = 10.0005f;
  const store::QuoteRec r = QuoteRecFromPacket(p, 10203);
  EXPECT_EQ(r.Last, 9870);  // 9.8699998... rounds to 9870, it is not cut to 9869
  EXPECT_EQ(r.Open, 9870);
  EXPECT_EQ(r.PrevClose, RoundHalfEven(p.PrevClose * 1000.0f));
  EXPECT_EQ(r.Volume, 1250);  // 12.5 lots in shares
  EXPECT_EQ(r.Amount, 123456.5f);
  EXPECT_EQ(r.BidVol, (std::array<std::int32_t, 5>{2, 4, 0, 0, 2}));  // halves to even
  EXPECT_EQ(r.Code, 10203);
  EXPECT_EQ(r.Name, GbkName("国债"));
  EXPECT_EQ(r.Slot, 0);  // fields the packet does not carry stay empty
  EXPECT_EQ(r.TickCount, 0);
}

// A name field of blanks, or of "0000", counts as no name. The class then decides the placeholder:
// AAAA for a security, the new-index name for an index.
TEST(RcvDispatch, PacketsWithoutNameGetPlaceholders) {
  QuotePacket p = Quote(PacketType::kQuoteSh, "600000", 10.0f);
  p.Name = NameFieldGbk("        ");
  EXPECT_EQ(std::string_view(QuoteRecFromPacket(p, 600000).Name.data(), 8), "AAAA    ");

  // An index packet without a name reaches the index processing as "新增指数".
  Harness h;
  QuotePacket ip = Quote(PacketType::kQuoteSz, "399999", 1000.0f, 5000.0f, 1.0e8f);
  ip.Name = NameFieldGbk("0000");
  for (int i = 0; i < 6; ++i) h.Queue(Bytes(ip));
  RcvDispatch(h.env);
  const int row = h.market.QuoteCount;
  EXPECT_EQ(h.Row(row).Code, 399999);
  EXPECT_EQ(h.Row(row).Name, kNewIndexNameGbk);
  EXPECT_EQ(GbkToUtf8Lossy(std::string_view(kNewIndexNameGbk.data(), 8)), "新增指数");
}

// 2^38 yuan is exact in a float, so the input adds no error of its own: divided by 100 it is
// 2748779069.44, rounded to 2748779069.
TEST(RcvDispatch, IndexPacketFigures) {
  QuotePacket p = Quote(PacketType::kQuoteSh, "000001", 1234.567f, 123456.5f, 274877906944.0f);
  const IndexRec r = IndexRecFromPacket(p);
  EXPECT_EQ(r.Last, RoundHalfEven(1234.567f * 1000.0f));
  EXPECT_EQ(r.Volume, 123456);  // lots, half to even
  EXPECT_EQ(r.Amount, 2748779069LL);  // hundreds of yuan, past the 32-bit range
  // Not-a-number is caught before the clamp and the cast to a 64-bit integer, which has no defined
  // result for it.
  p.Amount = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(IndexRecFromPacket(p).Amount, 0);
}

// The class decides the path: types 17 and 33 have class and code mapped first, the other quote
// types carry the class themselves. An index shows as a moved Last, a security as an entry in
// analysed.
TEST(RcvDispatch, QuotePacketsReachIndexOrIntakeByClass) {
  const struct {
    const char* name;
    std::uint8_t type;
    const char* code;
    int expectRow;  // row whose Last moves (index) or that is analysed (security); -1 appended; 0 none
    bool index;
  } cases[] = {
      {"1A0001 on type 17 is index 000001", 17, "1A0001", 1, true},
      {"399001 on type 33 is an index", 33, "399001", 11, true},
      {"a short broadcast code keeps its blanks in a quote packet: no match", 33, "2A01", 0, false},
      {"type 17 Shanghai A", 17, "600000", 40, false},
      {"type 33 Shenzhen 000001 is the security, not the index", 33, "000001", 41, false},
      {"type 34 B share", 34, "200002", 42, false},
      {"type 35 with a B-share code is moved to 34", 35, "200002", 42, false},
      {"type 18 new B share is appended", 18, "900901", -1, false},
      {"type 19 with a code that is not a number", 19, "ABCDEF", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    const int countBefore = h.market.QuoteCount;
    h.Queue(Bytes(Quote(c.type, c.code, c.index ? 1500.0f : 10.0f, 2000.0f, 3.0e7f)));
    EXPECT_EQ(RcvDispatch(h.env), 1);
    if (c.index) {
      EXPECT_EQ(h.Row(c.expectRow).Last, 1500000);
      EXPECT_TRUE(h.analysed.empty());
    } else if (c.expectRow > 0) {
      ASSERT_EQ(h.analysed.size(), 1u);
      EXPECT_EQ(h.analysed[0].first, c.expectRow);
      EXPECT_EQ(h.market.QuoteCount, countBefore);
    } else if (c.expectRow == -1) {
      EXPECT_EQ(h.market.QuoteCount, countBefore + 1);
      EXPECT_EQ(h.Row(h.market.QuoteCount).MarketCode, c.type);
    } else {
      // The packet stands at position 0, where a taken quote shows its name; an empty progress
      // pane therefore means that it was not taken.
      EXPECT_EQ(h.market.QuoteCount, countBefore);
      EXPECT_TRUE(h.analysed.empty());
      EXPECT_TRUE(h.On(StatusPane::kProgress).empty());  // dropped: not even shown
    }
  }
}

// A driver that writes `writes` packets into the buffer and claims `claims`.
class ClaimingDriver final : public RecvDriver {
 public:
  // writes and claims are separate, so the count the driver reports can disagree with what it put
  // in the buffer; lastCapacity stays -1 until GetData is called.
  std::int32_t writes = 0, claims = 0, lastCapacity = -1;
  std::array<std::byte, kPacketSize> packet{};
  std::int16_t InitCard(std::uint8_t) override { return 1; }
  std::int32_t GetData(std::span<std::byte> buffer, std::int32_t capacity) override {
    lastCapacity = capacity;
    // Bounded by the span handed over, not by capacity, so a request for 256 still lets 260
    // packets be written when the buffer has room.
    const auto room = static_cast<std::int32_t>(buffer.size() / kPacketSize);
    for (std::int32_t i = 0; i < std::min(writes, room); ++i) {
      std::memcpy(buffer.data() + i * kPacketSize, packet.data(), kPacketSize);
      storeF32(std::span<std::byte>(buffer.data() + i * kPacketSize, kPacketSize), 101, 1000.0f + i);
    }
    return claims;
  }
  std::int16_t SetRcvMin(std::int32_t) override { return 1; }
  std::int16_t SetRcvDay(std::int32_t) override { return 1; }
  std::int16_t CloseCard() override { return 1; }
};

// Covers both sides of the limit: how many packets dispatch asks for, and what it does with a
// count beyond that. 300 queued packets take two polls, 256 and then 44.
TEST(RcvDispatch, OnePollHandlesAtMost256Packets) {
  {
    Harness h;
    for (int i = 0; i < 300; ++i) h.Queue(Bytes(Quote(17, "600000", 10.0f, 1000.0f + i)));
    EXPECT_EQ(RcvDispatch(h.env), 256);
    EXPECT_EQ(h.analysed.size(), 256u);
    EXPECT_EQ(h.driver.getCalls, 1);
    EXPECT_EQ(h.driver.Pending(), 44u);  // kept by the driver for the next tick, not lost
    EXPECT_EQ(RcvDispatch(h.env), 44);
  }
  // Claims are cut to 256 first; a result below 1 then ends the poll before a packet is decoded,
  // so zero and negative counts take the same way out.
  const struct {
    const char* name;
    int claims;
    std::size_t handled;
  } cases[] = {{"a count above 256 counts as 256", 300, 256}, {"zero", 0, 0}, {"negative", -3, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClaimingDriver d;
    d.packet = Bytes(Quote(17, "600000", 10.0f));
    d.writes = 260;
    d.claims = c.claims;
    Harness h;
    // Puts the claiming driver in place of the harness's own and keeps its market, state and
    // hooks, so analysed still collects the calls. The initialisers go by position and must follow
    // ReceiveEnv's member order.
    ReceiveEnv env{h.market, h.state, d, h.clock, h.temp.root(), h.views, h.hooks, h.tradeHooks};
    RcvDispatch(env);
    EXPECT_EQ(d.lastCapacity, 256);
    EXPECT_EQ(h.analysed.size(), c.handled);
  }
}

TEST(RcvDispatch, UnknownPacketTypesChangeNothing) {
  Harness h;
  const store::Market before = h.market;
  for (std::uint8_t type : {0, 16, 20, 21, 24, 26, 40, 255}) {
    QuotePacket p = Quote(17, "600000", 11.0f, 5000.0f);
    p.Type = type;
    h.Queue(Bytes(p));
  }
  // Both switches are on, so a type wrongly sorted as minute or day-line would reach its handler
  // instead of being stopped by the setting.
  h.market.Settings.RecvMinuteOn = 1;
  h.market.Settings.RecvDayMode = 2;
  // Ignored packets still count as handled, hence 8 for the eight types.
  EXPECT_EQ(RcvDispatch(h.env), 8);
  EXPECT_TRUE(h.analysed.empty());
  EXPECT_TRUE(h.status.empty());
  EXPECT_EQ(h.market.QuoteCount, before.QuoteCount);
  for (int row = 1; row <= h.market.QuoteCount; ++row) EXPECT_EQ(h.Row(row), before.QuoteTable[row]);
}

// The position is the packet's place in the poll, so 17 packets are the fewest that give a third
// line.
TEST(RcvDispatch, EveryEighthQuoteNameIsShown) {
  Harness h;
  for (int i = 0; i < 17; ++i) h.Queue(Bytes(Quote(17, "600000", 10.0f, 1000.0f + i, 1.0e6f, "浦发银行")));
  RcvDispatch(h.env);
  const auto lines = h.On(StatusPane::kProgress);
  ASSERT_EQ(lines.size(), 3u);  // packets 0, 8, 16
  EXPECT_EQ(lines[0].Text(), "浦发银行");
}

// ---- Minute packets ---------------------------------------------------------

MinutePacket Minutes(std::uint8_t type, std::string_view code, std::vector<MinuteEntry> entries) {
  MinutePacket p;
  p.Type = type;
  p.CodeText = CodeField(code);
  p.Count = static_cast<std::uint8_t>(entries.size());
  // Count may say more than 8, but the copy stops at the array's 8 places.
  for (std::size_t k = 0; k < entries.size() && k < 8; ++k) p.Entries[k] = entries[k];
  return p;
}

// One packet walks through the filters for a security whose price band is 9700 to 10200. Volume
// goes from lots to shares, 12.5 to 1250, while the amount stays in yuan.
TEST(RcvDispatch, MinuteEntriesGoToTheSecuritysSlot) {
  Harness h;
  h.market.Settings.RecvMinuteOn = 1;
  const int slot = h.Row(h.rowSh).Slot;  // Low 9700, High 10200
  h.Queue(Bytes(Minutes(22, "600000", {{0, 10.0f, 12.5f, 125000.0f},
                                         {1, 0.0f, 13.0f, 130000.0f},
                                         {2, 10.5f, 14.0f, 140000.0f},
                                         {244, 9.7f, 15.0f, 150000.0f},
                                         {245, 10.0f, 16.0f, 160000.0f}})));
  RcvDispatch(h.env);
  const store::MinuteStore& s = h.market.Minutes;
  auto at = [&](int sl, int m) { return static_cast<std::size_t>(store::MinutePosition(sl, m)); };
  EXPECT_EQ(s.Entries[at(slot, 0)], (store::MinuteRec{0, 10000, 1250.0f, 125000.0f}));
  EXPECT_EQ(s.Flags[at(slot, 0)], 1);
  EXPECT_EQ(s.Entries[at(slot, 1)].Price, 0);  // a zero price is stored though below the low
  EXPECT_EQ(s.Flags[at(slot, 1)], 1);
  EXPECT_EQ(s.Flags[at(slot, 2)], 0);  // above the day's high: skipped
  // 9700 equals the day's low, so the band includes its ends, and 244 is the last minute accepted.
  EXPECT_EQ(s.Entries[at(slot, 244)].Price, 9700);
  // Minute 245 would be minute 0 of the next slot: dropped.
  EXPECT_EQ(s.Flags[at(slot + 1, 0)], 0);
  EXPECT_EQ(h.On(StatusPane::kEvents).back().Text(), "分时600000");
}

// Index entries keep their volume and have the amount divided by 100, unlike a security's. The
// fixed positions pin the layout: slot 1 fills 1 to 245, so minute 0 of slot 2 stands at 246.
TEST(RcvDispatch, MinutePositionsAndIndexUnits) {
  Harness h;
  h.market.Settings.RecvMinuteOn = 1;
  // Row 1 (000001, slot 1) has no high and low yet: every price is plausible.
  h.Queue(Bytes(Minutes(22, "1A0001", {{0, 1500.0f, 80000.0f, 9.0e9f}, {244, 1501.0f, 1.0f, 100.0f}})));
  h.Queue(Bytes(Minutes(22, "000002", {{0, 1400.0f, 70000.0f, 8.0e9f}})));  // row 2, slot 2
  h.Queue(Bytes(Minutes(38, " 2a01 ", {{1, 4000.0f, 1.0f, 1.0f}})));  // trimmed, upper-cased: 399001
  RcvDispatch(h.env);
  const store::MinuteStore& s = h.market.Minutes;
  // The memory holds the code after mapping. Quote packets do not get this trimming, which is why
  // the same short code finds nothing there.
  EXPECT_EQ(h.state.RecvMinuteCode, "399001");
  EXPECT_EQ(s.Flags[static_cast<std::size_t>(store::MinutePosition(h.Row(11).Slot, 1))], 1);
  EXPECT_EQ(s.Entries[1], (store::MinuteRec{0, 1500000, 80000.0f, 9.0e9f / 100.0f}));
  EXPECT_EQ(s.Entries[245].MinuteIndex, 244);
  EXPECT_EQ(s.Entries[246].Price, 1400000);
  EXPECT_EQ(s.Flags[246], 1);
}

// No case stores an entry; they differ in how far the packet gets. The code is remembered and
// announced before the row and the entry count are checked, so a void packet still leaves one
// status line.
TEST(RcvDispatch, MinutePacketCornerCases) {
  const struct {
    const char* name;
    int recvMinuteOn;
    std::uint8_t count;
    const char* code;
    bool stored;
    std::size_t statusLines;
  } cases[] = {
      {"minute receiving off", 0, 1, "600000", false, 0},
      {"no entries: only the memory and the status text", 1, 0, "600000", false, 1},
      {"nine entries: the packet is void", 1, 9, "600000", false, 1},
      {"a code with no row", 1, 1, "600999", false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.market.Settings.RecvMinuteOn = c.recvMinuteOn;
    MinutePacket p = Minutes(22, c.code, {{5, 10.0f, 1.0f, 1.0f}});
    // Overrides the builder's count of 1. Every place is then filled with a storable entry, so a
    // count wrongly let through would set a flag.
    p.Count = c.count;
    std::fill(p.Entries.begin(), p.Entries.end(), MinuteEntry{5, 10.0f, 1.0f, 1.0f});
    h.Queue(Bytes(p));
    RcvDispatch(h.env);
    const auto& f = h.market.Minutes.Flags;
    EXPECT_EQ(std::count(f.begin(), f.end(), 1) > 0, c.stored);
    EXPECT_EQ(h.status.size(), c.statusLines);
    if (c.recvMinuteOn == 1) {
      EXPECT_EQ(h.state.RecvMinuteCode, c.code);
    }
  }
}

// A packet whose cleaned text equals the remembered code skips the lookup and its status line, so
// the number of event lines counts the lookups.
TEST(RcvDispatch, MinuteMemoryLooksUpOnceAndFollowsTheTable) {
  Harness h;
  h.market.Settings.RecvMinuteOn = 1;
  const MinutePacket sh = Minutes(22, "600000", {{3, 10.0f, 1.0f, 1.0f}});
  h.Queue(Bytes(sh));
  h.Queue(Bytes(sh));
  RcvDispatch(h.env);
  EXPECT_EQ(h.On(StatusPane::kEvents).size(), 1u);  // one lookup for a run of one code
  EXPECT_EQ(h.state.RecvMinuteRow, h.rowSh);

  // Broadcast codes are stored as their exchange code, so each is looked up anew.
  const MinutePacket bc = Minutes(22, "1A0001", {{3, 1500.0f, 1.0f, 1.0f}});
  h.Queue(Bytes(bc));
  h.Queue(Bytes(bc));
  RcvDispatch(h.env);
  EXPECT_EQ(h.On(StatusPane::kEvents).size(), 3u);
  EXPECT_EQ(h.state.RecvMinuteCode, "000001");

  // The table is re-sorted and slots renumbered (open of day) between two
  // packets of one code: the entries follow the security, not the old row.
  h.Queue(Bytes(sh));
  // Puts 600000 back into the memory before the swap; otherwise the next packet would be looked up
  // by its text, and the check of the cached row would not be exercised.
  RcvDispatch(h.env);
  std::swap(h.Row(h.rowSh), h.Row(h.rowSzA));
  h.Row(h.rowSh).Slot = static_cast<std::int16_t>(h.rowSh);
  h.Row(h.rowSzA).Slot = static_cast<std::int16_t>(h.rowSzA);
  store::SizeMinuteStore(h.market.Minutes, h.market.Minutes.MinuteSlots);
  // Minute 7 was not sent before, so a flag there comes from this packet.
  h.Queue(Bytes(Minutes(22, "600000", {{7, 10.0f, 1.0f, 1.0f}})));
  RcvDispatch(h.env);
  EXPECT_EQ(h.market.Minutes.Flags[static_cast<std::size_t>(store::MinutePosition(h.rowSzA, 7))], 1);
  EXPECT_EQ(h.market.Minutes.Flags[static_cast<std::size_t>(store::MinutePosition(h.rowSh, 7))], 0);
}

// ---- Day-line packets ---------------------------------------------------------

TEST(RcvDispatch, DayRecordsBecomeDayBars) {
  // Records read date, open, high, low, close, volume, amount. 100 lots are 10000 shares, so
  // 1200000 averages 120: between 8 x 10 and 18 x 10, stored as 12. With 2000000 it is 200, past
  // 180, and the close stands in. For an index, amount per unit picks the divisor: 2.5 gives 10,
  // 10 gives 100, 50 gives 10000, so 5000000 becomes 500000, 50000 and 500.
  const struct {
    const char* name;
    DayRecord rec;
    std::uint8_t folder;
    bool used;
    std::int32_t volume;
    float average;
  } cases[] = {
      {"security: average above 8 and below 18 times the close is divided by 10",
       {20030105, 10, 11, 9, 10, 100, 1200000}, 0, true, 10000, 12.0f},
      {"security: average at 18 times the close or more becomes the close",
       {20030105, 10, 11, 9, 10, 100, 2000000}, 1, true, 10000, 10.0f},
      {"security: plausible average kept", {20030105, 10, 11, 9, 10, 100, 100000}, 0, true, 10000, 10.0f},
      {"no volume", {20030105, 10, 11, 9, 10.5f, 0, 5000}, 0, true, 0, 10.5f},
      {"index ratio 50", {20030105, 1500, 1510, 1490, 1505, 100000, 5000000}, 2, true, 500, 1505.0f},
      {"index ratio 2.5", {20030105, 1500, 1510, 1490, 1505, 2000000, 5000000}, 2, true, 500000, 1505.0f},
      {"index ratio 10", {20030105, 1500, 1510, 1490, 1505, 500000, 5000000}, 2, true, 50000, 1505.0f},
      {"dated 19900101", {19900101, 10, 11, 9, 10, 100, 100000}, 0, false, 0, 0},
      {"dated after the data date", {20260107, 10, 11, 9, 10, 100, 100000}, 0, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store::BarRec bar;
    ASSERT_EQ(DayBarFromRecord(c.rec, c.folder, 20260106, bar), c.used);
    if (!c.used) continue;
    EXPECT_EQ(bar.Date, c.rec.Date);
    EXPECT_EQ(bar.Close, c.rec.Close);
    EXPECT_EQ(bar.Volume, c.volume);
    EXPECT_FLOAT_EQ(bar.Average, c.average);
    EXPECT_EQ(bar.Reserved, 0);
  }
}

struct DayHookLog {
  std::vector<std::string> calls;
  std::vector<store::BarRec> bars;
};

// Stands in for the day file: load clears the count and each merge raises it, which matters
// because dispatch saves the former security only when its count is above 0. The hooks hold log by
// reference, so it must outlive their use.
void wireDayHooks(Harness& h, DayHookLog& log) {
  h.hooks.LoadRecvDayFile = [&log](RecvDayState& d) {
    log.calls.push_back("load " + d.RecvDayCode + " " + std::to_string(d.RecvDayFolder));
    d.RecvDayCount = 0;
  };
  h.hooks.SaveRecvDayFile = [&log](RecvDayState& d) { log.calls.push_back("save " + d.RecvDayCode); };
  h.hooks.MergeRecvDayBar = [&log](RecvDayState& d, const store::BarRec& b) {
    log.bars.push_back(b);
    ++d.RecvDayCount;
  };
}

DayLinePacket DayLines(std::uint8_t type, std::string_view code, std::uint8_t count,
                       std::initializer_list<std::int32_t> dates) {
  DayLinePacket p;
  p.Type = type;
  p.CodeText = CodeField(code);
  p.Count = count;
  std::size_t k = 0;
  for (std::int32_t d : dates) p.Records[k++] = DayRecord{d, 10, 11, 9, 10, 100, 100000};
  return p;
}

// All packets share one RecvDay, so a new code has the former one saved before its own file is
// loaded. The folder follows the class: 2 for an index, else 1 from class 32 up and 0 below.
TEST(RcvDispatch, DayLinesAreMergedPerSecurity) {
  Harness h;
  DayHookLog log;
  wireDayHooks(h, log);
  h.market.Settings.RecvDayMode = 1;
  h.Queue(Bytes(DayLines(23, "600000", 1, {20030101, 20030102, 20030103})));  // count 1: record 1 only
  h.Queue(Bytes(DayLines(23, "600000", 3, {20030102, 19900101, 20260107})));  // 2 and 3 are not used
  h.Queue(Bytes(DayLines(39, "000002", 2, {20030101, 20030102})));
  h.Queue(Bytes(DayLines(23, "1A0001", 1, {20030101})));
  h.Queue(Bytes(DayLines(23, "ABCDEF", 1, {20030101})));  // no code: no day file
  RcvDispatch(h.env);
  // No save of 000001 appears: it takes a following security to trigger one, and ABCDEF is turned
  // away before the codes are compared.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"load 600000 0", "save 600000", "load 000002 1",
                                                 "save 000002", "load 000001 2"}));
  // 1 + 1 + 2 + 1: the second packet loses two of its three records to the date limits.
  ASSERT_EQ(log.bars.size(), 5u);
  EXPECT_EQ(log.bars[0].Date, 20030101);
  EXPECT_EQ(log.bars[1].Date, 20030102);
  const auto lines = h.On(StatusPane::kProgress);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].Text(), "日线600000");
}

TEST(RcvDispatch, DayLinesAreIgnoredWhileDayReceivingIsOff) {
  Harness h;
  DayHookLog log;
  wireDayHooks(h, log);
  h.Queue(Bytes(DayLines(23, "600000", 1, {20030101})));
  RcvDispatch(h.env);
  EXPECT_TRUE(log.calls.empty());
  EXPECT_TRUE(log.bars.empty());
  EXPECT_TRUE(h.state.RecvDay.RecvDayCode.empty());
}

// ---- File notices -------------------------------------------------------------

TEST(RcvDispatch, FileNotices) {
  // The malformed names are all ten characters long, so the six digits and the lower-case .txt
  // decide, not the length. The one ending in NUL has five digits, which moves its dot one place
  // forward.
  const struct {
    const char* name;
    std::int32_t kind;
    std::string_view file;
    const char* status;  // text on the events pane, "" none
    int exchange;        // UpdateFinanceFromText exchange, 0 not called
  } cases[] = {
      {"Shanghai F10", 88, "600000.txt", " 资料600000.txt", 1},
      {"Shenzhen F10", 89, "000002.txt", " 资料000002.txt", 2},
      {"traversal", 88, "..\\..\\a.tx", "", 0},
      {"letters", 89, "00000a.txt", "", 0},
      {"upper-case extension", 88, "600000.TXT", "", 0},
      {"short name", 88, std::string_view("60000.txt\0", 10), "", 0},
      {"news", 99, "", "综合财经", 0},
      {"Shanghai announcements", 98, "", "上证公告", 0},
      {"Shenzhen announcements", 97, "", "深证公告", 0},
      {"other kind", 96, "600000.txt", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    std::string file;
    int exchange = 0;
    h.hooks.UpdateFinanceFromText = [&](store::Market&, std::string_view f, int e) {
      // Copied, since the view points into the decoded notice, which is gone once the packet has
      // been handled.
      file = f;
      exchange = e;
    };
    FileNotice n;
    n.Kind = c.kind;
    n.FileName = FileNameField(c.file);
    h.Queue(Bytes(n));
    RcvDispatch(h.env);
    const auto lines = h.On(StatusPane::kEvents);
    if (*c.status) {
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0].Text(), c.status);
      EXPECT_EQ(lines[0].Segments[0].first, 14);
    } else {
      EXPECT_TRUE(lines.empty());
    }
    EXPECT_EQ(exchange, c.exchange);
    if (c.exchange != 0) {
      EXPECT_EQ(file, c.file);
    }
  }
}

// ---- Robustness ------------------------------------------------------------

TEST(RcvDispatch, RandomPacketsNeverBreakTheTables) {
  // Sends 200 x 256 packets, 51200 in all, and checks the table's limits instead of single values.
  Harness h;
  h.market.Settings.RecvMinuteOn = 1;
  h.market.Settings.RecvDayMode = 2;
  h.hooks.MergeRecvDayBar = [](RecvDayState& d, const store::BarRec&) { ++d.RecvDayCount; };
  h.hooks.AutoOpenDay = [](store::Market& m) { m.DayOpened = 1; };
  h.windows.ActiveView = 1;
  h.view.Visible = 3;
  h.view.ShownList = {0, 1, 40, 999};  // a stale entry beyond the table
  std::mt19937 rng(11);
  // Mostly types that have a handler; with a random type byte, most packets would be ignored
  // before reaching one.
  const std::uint8_t types[] = {17, 18, 19, 33, 34, 35, 22, 38, 23, 39, 25, 0};
  const QuotePacket valid = Quote(17, "600000", 10.0f);
  for (int round = 0; round < 200; ++round) {
    for (int i = 0; i < 256; ++i) {
      std::array<std::byte, kPacketSize> b = Bytes(valid);
      if (rng() % 2) {
        for (auto& x : b) x = static_cast<std::byte>(rng());  // all noise
      } else {
        b[rng() % kPacketSize] = static_cast<std::byte>(rng());  // one byte flipped
      }
      // Written last, so neither the noise nor the altered byte can change the type.
      b[0] = static_cast<std::byte>(types[rng() % std::size(types)]);
      h.Queue(b);
    }
    RcvDispatch(h.env);
    ASSERT_LE(h.market.QuoteCount, h.market.SortedCount + h.market.QuoteSpare - 5);
  }
  // Rows from 43 on must hold class 16 or a code within the new-code range of their class, and use
  // their own row number as slot.
  for (int row = 43; row <= h.market.QuoteCount; ++row) {
    const store::QuoteRec& r = h.Row(row);
    EXPECT_TRUE(r.MarketCode == 16 || NewCodeInRange(r.MarketCode, r.Code)) << row;
    EXPECT_EQ(r.Slot, row);
  }
}

class RefusingDriver final : public RecvDriver {
 public:
  std::string text;
  std::int16_t InitCard(std::uint8_t) override { return 0; }
  std::int32_t GetData(std::span<std::byte>, std::int32_t) override { return 0; }
  std::int16_t SetRcvMin(std::int32_t) override { return 0; }
  std::int16_t SetRcvDay(std::int32_t) override { return 0; }
  std::int16_t CloseCard() override { return 0; }
  std::string StatusText() const override { return text; }
};

// One state goes through three opens: a silent refusal gets the standard text, a driver with its
// own text keeps it, and a successful open must clear what the refusals left.
TEST(RcvDispatch, ADriverThatCannotOpenIsReportedForTheStatusStrip) {
  ReceiveState s;
  RefusingDriver quiet;
  EXPECT_EQ(OpenRecvDriver(quiet, s, 'C'), 0);
  EXPECT_EQ(s.DriverStatus, "接收驱动无法打开，没有行情数据");
  RefusingDriver talking;
  talking.text = "接收驱动无法打开 (端口 7366 已被占用)";
  OpenRecvDriver(talking, s, 'C');
  EXPECT_EQ(s.DriverStatus, talking.text);
  FakeRecvDriver fine;
  EXPECT_EQ(OpenRecvDriver(fine, s, 'C'), 1);
  EXPECT_TRUE(s.DriverStatus.empty());
  EXPECT_EQ(fine.lastDrive, 'C');
}

}  // namespace
}  // namespace rcv_dispatch_test
}  // namespace velmo::receive
