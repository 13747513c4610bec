// The receive tick: 256 quote packets into a 5,000-security quote table, the
// 3 ms timer's busiest case, measured three ways (each benchmark's comment
// says what its time takes in).  Every tick brings another 256 securities'
// quotes, each with a new price, volume and book, as a feed sends them, so
// every quote takes the path of a changed one.  A running program at 40,000
// packets a second sees about 120 packets a tick; 256 is the worst tick the
// timer is sized for.  Goal of the loop alone: at most 155 times
// BM_ReceiveTick_Floor (the same packets copied plainly into a table) in the
// same run, 5% of the timer period where the floor takes 1 us, with no
// allocation per packet; on a busy machine read the CPU time.  Measured
// 2026-12-17 on an 8-core AMD EPYC (Zen 3, AVX2, no AVX-512, about 2.9 GHz),
// load 30: 0.12 ms CPU, 0.6 ms wall; core 7 pinned, load 4 to 5: 65 us a
// tick against the floor's 0.96 us.
// Its counter received/tick shows the packets a tick took: 256.
#include <arpa/inet.h>
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <optional>
#include <cstring>
#include <random>
#include <vector>

#include "app/feed_session_fixture.h"
#include "bench/qt_bench_app.h"
#include "platform/clock.h"
#include "platform/data_root.h"
#include "platform/recv_driver.h"
#include "receive/packet_codec.h"
#include "receive/receive_hooks.h"
#include "receive/receive_state.h"
#include "receive/receive_timer.h"
#include "store/market.h"
#include "store/minute_store.h"
#include "store/quote_code_index.h"
#include "store/quote_rows.h"
#include "tools/feed_sim/feed_sim.h"

namespace receive_bench {
namespace {

using namespace velmo;

// Hands out the packets put in it before the tick, each once, as a driver
// does, without allocating.  (A poll that comes back full is followed by
// another: a driver that gave the same packets again would have the tick
// take them four times over.)
class TickDriver final : public RecvDriver {
 public:
  std::vector<std::byte> packets;
  std::size_t handed = 0;  // packets of `packets` already handed out
  std::uint64_t handedAll = 0;
  void Fill(const std::vector<std::byte>& next) {
    packets = next;
    handed = 0;
  }
  std::int16_t InitCard(std::uint8_t) override { return 1; }
  std::int32_t GetData(std::span<std::byte> buffer, std::int32_t capacity) override {
    const auto n = static_cast<std::int32_t>(
        std::min<std::size_t>({packets.size() / kRecvPacketSize - handed, static_cast<std::size_t>(capacity),
                               buffer.size() / kRecvPacketSize}));
    std::memcpy(buffer.data(), packets.data() + handed * kRecvPacketSize, static_cast<std::size_t>(n) * kRecvPacketSize);
    handed += static_cast<std::size_t>(n);
    handedAll += static_cast<std::uint64_t>(n);
    return n;
  }
  std::int16_t SetRcvMin(std::int32_t) override { return 1; }
  std::int16_t SetRcvDay(std::int32_t) override { return 1; }
  std::int16_t CloseCard() override { return 1; }
};

// A 5,000-security market, and a feed of its securities that trades 256 of
// them, spread over the whole table, for each tick.
struct TickSetup {
  store::Market m;
  std::optional<feed::FeedSim> sim;
  std::mt19937 pick{1};
  std::vector<std::byte> packets;
  TickSetup();
  // The next tick's 256 quotes: securities picked at random, each traded.
  void NextRound();
};

TickSetup::TickSetup() {
  constexpr int kSecurities = 5000;
  m.QuoteTable.Create(kSecurities + 39 + 100);
  store::InitIndexTable(m);
  m.QuoteCount = 39;
  for (int i = 0; i < kSecurities; ++i) {
    const int row = ++m.QuoteCount;
    store::QuoteRec& q = m.QuoteTable[row];
    const bool sh = i % 2 == 0;
    q.Code = sh ? 600000 + i : 1 + i;  // Shenzhen A below 10000
    q.MarketCode = sh ? store::MarketCode::kShA : store::MarketCode::kSzA;
    q.Slot = static_cast<std::int16_t>(row);
    q.PrevClose = q.Last = q.Open = q.High = q.Low = 10000;
  }
  m.SortedCount = m.QuoteCount;
  m.QuoteSpare = 88;
  store::RebuildCodeIndex(m);
  m.Trades.TradeIndex.assign(static_cast<std::size_t>(m.QuoteTable.HighestRow()) + 1, {});
  m.BigTrades.BigTradeIndex.assign(static_cast<std::size_t>(m.QuoteTable.HighestRow()) + 1, {});
  store::SizeMinuteStore(m.Minutes, static_cast<std::int64_t>(m.QuoteCount) * store::kMinutesPerSlot);
  m.ClockTime = 1000;
  m.MarketSeconds = 36000.0f;
  m.LastMinuteTime = 1000;  // no minute tick inside the measured loop
  sim.emplace(m, 1);
  packets.resize(256 * kRecvPacketSize);
  NextRound();
}

void TickSetup::NextRound() {
  std::size_t first = 0;  // the securities after the indices
  while (first < sim->size() && store::IsIndexMarket(sim->security(first).MarketCode)) ++first;
  const std::size_t count = sim->size() - first;
  for (int p = 0; p < 256; ++p) {
    const std::size_t i = first + pick() % count;
    sim->Trade(i);
    const feed::Packet packet = sim->QuotePacketOf(sim->security(i));
    std::memcpy(packets.data() + p * kRecvPacketSize, packet.data(), kRecvPacketSize);
  }
}

// The receive loop alone: the 256 packets wait in the driver's buffer; the
// time is that of Timer1_Timer reading them, decoding each and updating its
// quote row.  The hooks (tick analysis and the trade records, the windows)
// do nothing here.  Making the next tick's quotes is outside it.
void BM_ReceiveTick256Quotes(benchmark::State& state) {
  TickSetup t;
  store::Market& m = t.m;
  TickDriver driver;

  receive::ReceiveState s;
  receive::InitRecvBuffer(s);
  ManualClock clock(20260106, 36000.0);
  const DataRoot root(std::filesystem::temp_directory_path() / "velmo_receive_bench");
  const receive::FrontViews views;  // no windows
  receive::ReceiveHooks hooks;
  store::TradeHooks tradeHooks;
  receive::ReceiveEnv env{m, s, driver, clock, root, views, hooks, tradeHooks};

  for (auto _ : state) {
    state.PauseTiming();
    t.NextRound();
    driver.Fill(t.packets);
    state.ResumeTiming();
    receive::Timer1_Timer(env);
  }
  state.SetItemsProcessed(state.iterations() * 256);
  state.counters["received/tick"] =
      static_cast<double>(driver.handedAll) / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_ReceiveTick256Quotes)->Unit(benchmark::kMicrosecond);

// The floor of the tick: the same 256 packets copied each into the row of a
// plain table of 5,000 rows of a packet's size (rows spread over the table,
// picked before the timing), with no decoding and no look-up: the least a
// tick that takes 256 packets into a table moves.
void BM_ReceiveTick_Floor(benchmark::State& state) {
  TickSetup t;
  std::vector<std::array<std::byte, kRecvPacketSize>> table(5000);
  std::vector<std::size_t> rows(256);
  for (std::size_t& r : rows) r = t.pick() % table.size();
  for (auto _ : state) {
    for (std::size_t p = 0; p < rows.size(); ++p) {
      std::memcpy(table[rows[p]].data(), t.packets.data() + p * kRecvPacketSize, kRecvPacketSize);
    }
    benchmark::DoNotOptimize(table.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_ReceiveTick_Floor)->Unit(benchmark::kMicrosecond);

// The same tick with the program's driver: the 256 packets wait in its UDP
// socket on loopback (made and sent outside the measured time); the time is
// the tick's, reading them from the socket at its poll as well.
void BM_ReceiveTick256QuotesOverUdp(benchmark::State& state) {
  TickSetup t;
  store::Market& m = t.m;
  std::optional<UdpRecvDriver> opened;
  std::uint16_t port = 7400;
  for (; port < 7500; ++port) {
    opened.emplace(port);
    if (opened->InitCard('C') == 1) break;
  }
  if (port >= 7500) {
    state.SkipWithError("no free port");
    return;
  }
  UdpRecvDriver& udp = *opened;
  const int out = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);

  receive::ReceiveState s;
  receive::InitRecvBuffer(s);
  ManualClock clock(20260106, 36000.0);
  const DataRoot root(std::filesystem::temp_directory_path() / "velmo_receive_bench");
  const receive::FrontViews views;
  receive::ReceiveHooks hooks;
  store::TradeHooks tradeHooks;
  receive::ReceiveEnv env{m, s, udp, clock, root, views, hooks, tradeHooks};
  for (auto _ : state) {
    state.PauseTiming();
    t.NextRound();
    for (int p = 0; p < 256; ++p)
      ::sendto(out, t.packets.data() + p * kRecvPacketSize, kRecvPacketSize, 0, reinterpret_cast<sockaddr*>(&to),
               sizeof to);
    state.ResumeTiming();
    receive::Timer1_Timer(env);
  }
  ::close(out);
  state.SetItemsProcessed(state.iterations() * 256);
  state.counters["received/tick"] =
      static_cast<double>(udp.PacketCounts().Received) / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_ReceiveTick256QuotesOverUdp)->Unit(benchmark::kMicrosecond);

}  // namespace

// The tick as the running program has it: the workstation wired as the
// program wires it (quote window in front, status strip, index strip, tick
// analysis, trade ring and files, minute store) on a 5,000-security demo
// folder with the day opened, and 256 quotes waiting for it: every row on the
// quote window's page, the two composite indices, and securities spread over
// the rest of the market, another set each tick.  The measured time takes in
// the repaint of what the tick drew (the event loop's next pass); sending is
// outside it.  Read the wall time: the repaint waits on the display.  This is
// the worst tick, every row of the page changed at once (goal: 1,500 times
// BM_ReceiveTick_Floor); the
// running program at 40,000 packets a second has about 120 packets a tick,
// few of them on the page, and far shorter ticks (tools/load_check.sh shows
// their mean and longest).  Arg 0: the tick reads the socket itself; 1: the
// driver's own thread has moved the packets into its ring, as in the program.
void BM_ReceiveTick256QuotesOverUdpProgramHooks(benchmark::State& state) {
  bench::NeedQtApp();
  const auto reading = state.range(0) == 0 ? UdpRecvDriver::Reading::OnPoll : UdpRecvDriver::Reading::OwnThread;
  testing_support::FeedSession s(5000, reading);
  if (!s.error().empty()) {
    state.SkipWithError(s.error().c_str());
    return;
  }
  s.SendAllQuotes();
  const std::uint64_t received = s.driver().PacketCounts().Received;
  const std::int32_t trades = s.market().Trades.TradeSeq;
  for (auto _ : state) {
    state.PauseTiming();
    s.SendRound(256);
    state.ResumeTiming();
    s.Tick();
    QCoreApplication::processEvents();
  }
  const auto ticks = static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
  state.SetItemsProcessed(state.iterations() * 256);
  state.counters["received/tick"] = static_cast<double>(s.driver().PacketCounts().Received - received) / ticks;
  state.counters["trades/tick"] = static_cast<double>(s.market().Trades.TradeSeq - trades) / ticks;
  state.counters["page rows"] = s.app().State().Quotes.VisibleRows;
}
BENCHMARK(BM_ReceiveTick256QuotesOverUdpProgramHooks)->Arg(0)->Arg(1)->ArgName("own_thread")->Unit(benchmark::kMicrosecond);

}  // namespace receive_bench
