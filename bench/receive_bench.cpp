// One receive tick of 256 quote packets into a 5,000-security quote table:
// the 3 ms timer's busiest case.  Goal: under 0.15 ms a tick (5% of the
// timer period), with no allocation per packet.  The same tick through the
// program's driver, and through the whole wired workstation with its
// windows and the repaint after the tick.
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

namespace {

using namespace velmo;

// Hands out the same 256 packets on every poll, without allocating.
class RepeatDriver final : public RecvDriver {
 public:
  std::vector<std::byte> packets;
  std::int16_t InitCard(std::uint8_t) override { return 1; }
  std::int32_t GetData(std::span<std::byte> buffer, std::int32_t capacity) override {
    const auto n = static_cast<std::int32_t>(
        std::min<std::size_t>({packets.size() / kRecvPacketSize, static_cast<std::size_t>(capacity),
                               buffer.size() / kRecvPacketSize}));
    std::memcpy(buffer.data(), packets.data(), static_cast<std::size_t>(n) * kRecvPacketSize);
    return n;
  }
  std::int16_t SetRcvMin(std::int32_t) override { return 1; }
  std::int16_t SetRcvDay(std::int32_t) override { return 1; }
  std::int16_t CloseCard() override { return 1; }
};

// A 5,000-security market and 256 quote packets of securities spread over it.
struct TickSetup {
  store::Market m;
  std::vector<std::byte> packets;
  TickSetup();
};

TickSetup::TickSetup() {
  constexpr int kSecurities = 5000;
  store::Market m;
  m.QuoteTable.Create(kSecurities + 39 + 100);
  store::InitIndexTable(m);
  m.QuoteCount = 39;
  std::vector<std::int32_t> codes;
  for (int i = 0; i < kSecurities; ++i) {
    const int row = ++m.QuoteCount;
    store::QuoteRec& q = m.QuoteTable[row];
    const bool sh = i % 2 == 0;
    q.Code = sh ? 600000 + i : 1 + i;  // Shenzhen A below 10000
    q.MarketCode = sh ? store::MarketCode::kShA : store::MarketCode::kSzA;
    q.Slot = static_cast<std::int16_t>(row);
    q.PrevClose = q.Last = q.Open = q.High = q.Low = 10000;
    codes.push_back(q.Code);
  }
  m.SortedCount = m.QuoteCount;
  m.QuoteSpare = 88;
  store::RebuildCodeIndex(m);
  m.Trades.TradeIndex.assign(static_cast<std::size_t>(m.QuoteTable.HighestRow()) + 1, {});
  m.BigTrades.BigTradeIndex.assign(static_cast<std::size_t>(m.QuoteTable.HighestRow()) + 1, {});
  store::SizeMinuteStore(m.Minutes, static_cast<std::int64_t>(m.QuoteCount) * store::kMinutesPerSlot);
  m.ClockTime = 1000;

  // 256 quotes of securities spread over the whole table.
  packets.resize(256 * kRecvPacketSize);
  std::mt19937 rng(1);
  for (int p = 0; p < 256; ++p) {
    const int i = static_cast<int>(rng() % kSecurities);
    receive::QuotePacket q;
    q.Type = i % 2 == 0 ? receive::PacketType::kQuoteSh : receive::PacketType::kQuoteSz;
    q.PrevClose = 10.0f;
    q.Open = q.High = q.Last = 10.05f + 0.01f * static_cast<float>(p % 5);
    q.Low = 9.95f;
    for (std::size_t l = 0; l < 5; ++l) {
      q.BidPrice[l] = q.Last - 0.01f * static_cast<float>(l);
      q.AskPrice[l] = q.Last + 0.01f * static_cast<float>(l + 1);
      q.BidVol[l] = q.AskVol[l] = 100.0f;
    }
    q.Volume = 1000.0f + static_cast<float>(p);
    q.Amount = 1.0e6f;
    char code[8];
    std::snprintf(code, sizeof code, "%06d", codes[static_cast<std::size_t>(i)]);
    q.CodeText = receive::CodeField(code);
    receive::encodeQuotePacket(q, std::span<std::byte, kRecvPacketSize>(packets.data() + p * kRecvPacketSize,
                                                                         kRecvPacketSize));
  }
  m.MarketSeconds = 36000.0f;
  m.LastMinuteTime = 1000;  // no minute tick inside the measured loop
}

void BM_ReceiveTick256Quotes(benchmark::State& state) {
  TickSetup t;
  store::Market& m = t.m;
  RepeatDriver driver;
  driver.packets = t.packets;

  receive::ReceiveState s;
  receive::InitRecvBuffer(s);
  ManualClock clock(20260106, 36000.0);
  const DataRoot root(std::filesystem::temp_directory_path() / "velmo_receive_bench");
  const receive::FrontViews views;  // no windows
  receive::ReceiveHooks hooks;
  store::TradeHooks tradeHooks;
  receive::ReceiveEnv env{m, s, driver, clock, root, views, hooks, tradeHooks};

  for (auto _ : state) receive::Timer1_Timer(env);
  state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_ReceiveTick256Quotes)->Unit(benchmark::kMicrosecond);

// The same tick with the program's driver: the 256 packets wait in its UDP
// socket on loopback (sent outside the measured time) and the tick reads them.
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
// the repaint of what the tick drew (the event loop's next pass).  Sending is
// outside it.  Arg 0: the tick reads the socket itself; 1: the driver's own
// thread has moved the packets into its ring, as in the program.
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
