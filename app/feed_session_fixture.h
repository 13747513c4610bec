#pragma once
// Test and benchmark helper (header only): the workstation as the program
// wires it, on a fresh demo folder, reading its quotes with the program's UDP
// driver on a loopback port, the quote window shown.  The receive timer is
// stopped, so a receive tick runs only when the caller asks for one.
//
// The folder holds the close of a Friday; the clock stands at 10:30 on the
// Monday after, so the feed's first composite-index quotes open the day, as
// in the running program.  Then every round of the feed trades each
// security on the quote window's page and others spread over the rest of the
// market (another set each round), and sends their quotes and those of the
// two composite indices into the driver's socket.
#include <QCoreApplication>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/wiring.h"
#include "app/workstation_app.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/process.h"
#include "platform/recv_driver.h"
#include "store/quote_code_index.h"
#include "store/quote_test_fixture.h"
#include "tools/demo_data/demo_market.h"
#include "tools/feed_sim/feed_sim.h"

namespace velmo::testing_support {

class FeedSession {
 public:
  static constexpr std::int32_t kDataDate = 20260102;  // a Friday
  static constexpr std::int32_t kToday = 20260105;     // the Monday after
  static constexpr double kMorning = 10 * 3600.0 + 30 * 60;

  // `securities`: the market's size, the 39 indices included.
  FeedSession(int securities, UdpRecvDriver::Reading reading) : clock_(kToday, kMorning), reading_(reading) {
    demo::DemoOptions o;
    o.Securities = std::clamp(securities - 39, demo::kDemoMinSecurities, demo::kDemoMaxSecurities);
    o.DayYears = 1;
    o.FiveMinuteDays = 0;
    o.DataDate = kDataDate;
    if (const Status st = demo::WriteDemoFolder(tmp_.root().root(), demo::MakeDemoMarket(o)); !st.ok()) {
      error_ = "demo folder: " + st.message();
      return;
    }
    const std::uint16_t port = freePort();
    out_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (port == 0 || out_ < 0) {
      error_ = "no loopback socket";
      return;
    }
    to_.sin_family = AF_INET;
    to_.sin_port = htons(port);
    to_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    driver_.emplace(port, reading);
    app_ = std::make_unique<WorkstationApp>(AppServices{tmp_.root(), clock_, *driver_, dialogs_, lock_, "/velmo"});
    if (!app_->Start()) {
      error_ = "the workstation did not start";
      return;
    }
    app_->Wires().timerHooks.Stop();
    QCoreApplication::processEvents();
    if (!app_->State().Receive.DriverStatus.empty()) {
      error_ = app_->State().Receive.DriverStatus;
      return;
    }
    openDay();
  }
  ~FeedSession() {
    if (out_ >= 0) ::close(out_);
  }
  FeedSession(const FeedSession&) = delete;
  FeedSession& operator=(const FeedSession&) = delete;

  // Empty when the session stands ready for the feed.
  const std::string& error() const { return error_; }
  WorkstationApp& app() { return *app_; }
  store::Market& market() { return app_->State().Market; }
  UdpRecvDriver& driver() { return *driver_; }

  // One receive tick, as the receive timer runs it.  The windows repaint what
  // it drew at the event loop's next pass.
  void Tick() { app_->ReceiveTick(); }

  // Every security's quote, in ticks of up to 256 packets, with the
  // repaints: what the program sees in the feed's first seconds.  With 8
  // passes every security's quote has also come at a place of its tick where
  // the status strip shows the arriving name (every 8th).
  void SendAllQuotes(int passes = 1) {
    std::vector<feed::Packet> all;
    sim_->AllQuotes(all);
    for (int pass = 0; pass < passes; ++pass) {
      for (std::size_t at = 0; at < all.size();) {
        const std::size_t n = std::min<std::size_t>(at == 0 ? 256 - pass % 8 : 256, all.size() - at);
        send(std::span<const feed::Packet>(all.data() + at, n));
        Tick();
        QCoreApplication::processEvents();
        at += n;
      }
    }
  }

  // A round of `packets` quotes (at least the page and the two indices):
  // every security on the page traded, the two composite indices, and the
  // rest traded securities spread over the market off the page.  Waits until
  // the driver can hand out all of them.  The table rows of the round's
  // securities are in RoundRows().
  void SendRound(int packets) {
    round_.clear();
    rows_.clear();
    const quotes::ViewState& v = app_->State().Quotes;
    std::vector<std::uint8_t> taken(sim_->size(), 0);
    auto add = [this, &taken](std::size_t i) {
      taken[i] = 1;
      sim_->Trade(i);
      round_.push_back(sim_->QuotePacketOf(sim_->security(i)));
      rows_.push_back(rowOf(i));
    };
    for (int r = 1; r <= v.VisibleRows; ++r) {
      const int pos = v.ShownTop + r;
      if (pos > v.ShownCount || static_cast<std::size_t>(pos) >= v.ShownList.size()) break;
      const auto row = static_cast<std::size_t>(v.ShownList[static_cast<std::size_t>(pos)]);
      if (row < secOfRow_.size() && secOfRow_[row] >= 0) add(static_cast<std::size_t>(secOfRow_[row]));
    }
    // The indices' amounts rise in every round, so their records count.
    std::vector<feed::Packet> indices;
    sim_->IndexQuotes(indices);
    for (std::size_t i = 0; i < sim_->size(); ++i) {
      const feed::FeedSecurity& s = sim_->security(i);
      if (s.MarketCode == store::MarketCode::kIndex && (s.Code == 1 || s.Code == 399001)) {
        round_.push_back(sim_->QuotePacketOf(s));
        rows_.push_back(rowOf(i));
      }
    }
    const std::size_t rest = static_cast<std::size_t>(std::max(0, packets - static_cast<int>(round_.size())));
    const std::size_t stride = std::max<std::size_t>(1, pool_.size() / std::max<std::size_t>(rest, 1));
    for (std::size_t k = 0, at = offset_ % stride; k < rest && at < pool_.size() * 2; at += stride) {
      const std::size_t i = pool_[at % pool_.size()];
      if (taken[i]) continue;
      add(i);
      ++k;
    }
    ++offset_;
    send(round_);
  }
  const std::vector<int>& RoundRows() const { return rows_; }

 private:
  // A port nobody holds now on the loopback address.
  static std::uint16_t freePort() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    std::uint16_t port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
      port = ntohs(a.sin_port);
    ::close(fd);
    return port;
  }

  // The first composite-index quotes set the market clock to the morning;
  // the next ones open the day inside their tick.
  void openDay() {
    sim_.emplace(market(), 1);
    for (int k = 0; k < 4 && market().DayOpened == 0; ++k) {
      std::vector<feed::Packet> indices;
      sim_->IndexQuotes(indices);
      send(indices);
      Tick();
      QCoreApplication::processEvents();
    }
    if (market().DayOpened == 0) {
      error_ = "the day did not open";
      return;
    }
    // The open of day sorted the table and started the day's figures afresh.
    sim_.emplace(market(), 2);
    pool_.clear();
    secOfRow_.assign(static_cast<std::size_t>(market().QuoteTable.HighestRow()) + 1, -1);
    for (std::size_t i = 0; i < sim_->size(); ++i) {
      if (sim_->security(i).MarketCode == store::MarketCode::kIndex) continue;
      pool_.push_back(i);
      if (const int row = rowOf(i); row > 0 && static_cast<std::size_t>(row) < secOfRow_.size())
        secOfRow_[static_cast<std::size_t>(row)] = static_cast<int>(i);
    }
  }

  int rowOf(std::size_t i) const {
    const feed::FeedSecurity& s = sim_->security(i);
    return store::QuoteRowOf(app_->State().Market, s.Code, s.MarketCode);
  }

  void send(std::span<const feed::Packet> packets) {
    for (const feed::Packet& p : packets)
      (void)::sendto(out_, p.data(), p.size(), 0, reinterpret_cast<const sockaddr*>(&to_), sizeof to_);
    if (reading_ != UdpRecvDriver::Reading::OwnThread) return;
    // The reader thread takes them from the socket within a millisecond.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (driver_->Backlog() < packets.size() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::microseconds(100));
  }

  store::testing_support::TempRoot tmp_;
  ManualClock clock_;
  ScriptedDialogs dialogs_;
  SingleInstanceLock lock_;
  UdpRecvDriver::Reading reading_;
  std::optional<UdpRecvDriver> driver_;
  std::unique_ptr<WorkstationApp> app_;
  int out_ = -1;
  sockaddr_in to_{};
  std::optional<feed::FeedSim> sim_;
  std::vector<std::size_t> pool_;  // the securities that trade (no index)
  std::vector<int> secOfRow_;      // the security of each table row, -1 for none
  std::vector<feed::Packet> round_;
  std::vector<int> rows_;
  std::size_t offset_ = 0;
  std::string error_;
};

}  // namespace velmo::testing_support
