// velmo-feed: sends a live-looking market to the workstation's receiving
// driver as 128-byte UDP datagrams on 127.0.0.1.
//
//   velmo-feed FOLDER [--port N] [--speed X] [--rate N] [--big-trades N] [--record FILE] [--replay FILE]
//
// FOLDER is a data folder: its quote snapshot (through the store's reader,
// which also reads the stock code table) gives the securities, their names
// and prices.  --speed X runs the market X times faster than the clock (the
// pacing of a replay likewise).  --rate N sends N packets a second: the
// market's own quotes, topped up with trades of every security in turn, so
// the whole market keeps moving at any rate.  A security waiting to be sent
// is sent once, with its latest quote; nothing is ever queued to be dropped.
// The market trades from 9:30 to 11:30 and from 13:00 to 15:00 of a weekday
// by the clock (faketime moves it); outside those hours, and all Saturday and
// Sunday, prices stand still and a set rate is sent as the unchanged quotes in
// turn.  At the market's own pace the
// unchanged quotes follow in turn too, a few a round, so a receiver started
// after the feed soon has every security.  On the folder's data date the
// market goes on from the snapshot's figures; on a later weekday (at the
// start or when the clock passes midnight) that day opens as an exchange
// opens it: the data date's close is the previous close, and volume, amount,
// open, high and low start from the day's first trade.
// --big-trades N makes N big trades a minute (of the clock), each of a
// security picked at random, large enough for the workstation's default
// big-trade settings at the minute of the trading day the clock shows.
// --record FILE keeps every packet sent;
// --replay FILE sends such a recording instead of a simulated market.  The
// driver's "RCVMIN 1" and "RCVDAY 1" replies start the fill-in of minute data
// and of day lines.  Stops on SIGINT or SIGTERM.
//
// One feed per data folder: the feed holds a lock on velmo-feed.lock in
// FOLDER while it runs, and a second feed on the folder refuses to start
// (exit 1), so that no second random market is mixed into the
// workstation's data.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/data_root.h"
#include "platform/process.h"
#include "platform/recv_driver.h"
#include "receive/rcv_dispatch.h"
#include "store/day_head.h"
#include "store/import_set.h"
#include "store/market.h"
#include "store/minute_store.h"
#include "store/indicator_table.h"
#include "store/ind_rule_table.h"
#include "store/quote_snapshot.h"
#include "store/settings_file.h"
#include "tools/feed_sim/feed_recording.h"
#include "tools/feed_sim/feed_sim.h"

namespace {

using namespace velmo;
using Clock = std::chrono::steady_clock;

volatile std::sig_atomic_t gStop = 0;
void onSignal(int) { gStop = 1; }

// The receiver takes at most 256 packets per 3 ms tick, and where the system
// caps socket buffers at their default a few hundred datagrams wait at most:
// a burst is half a tick's worth, then a pause.
constexpr std::size_t kBurst = 128;
constexpr auto kPause = std::chrono::milliseconds(5);
constexpr auto kRatePause = std::chrono::milliseconds(1);
// Unchanged quotes a round at the market's own pace: every security and index
// again in turn, a market of 1,500 every few seconds, so that a receiver
// started after the feed (whose first quotes went to nobody) soon has each
// previous close, as an exchange's feed repeats its quotes.
constexpr std::uint64_t kRepeatsPerRound = 2;
constexpr double kRateCatchUp = 0.02;  // seconds of a rate sent at most in one go after a stall
constexpr double kNoticeInterval = 60.0;         // market seconds between file notices
constexpr int kDayLineDays = 30;
constexpr const char* kFeedLockFile = "velmo-feed.lock";
constexpr const char* kFeedHolder = "velmo-feed";

struct Options {
  std::filesystem::path folder;
  std::uint16_t port = UdpRecvDriver::PortFromEnvironment();
  double speed = 1.0;
  double rate = 0;  // packets a second; 0: the market's own pace in bursts
  double bigTrades = 0;  // big trades a minute
  std::optional<std::filesystem::path> record, replay;
};

int usage(const char* why) {
  std::fprintf(stderr, "velmo-feed: %s\nusage: velmo-feed FOLDER [--port N] [--speed X] [--rate N] [--big-trades N] [--record FILE] [--replay FILE]\n",
               why);
  return 2;
}

std::optional<Options> parse(int argc, char** argv, int& rc) {
  Options o;
  rc = 0;
  bool haveFolder = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--port") {
      const char* v = value();
      char* end = nullptr;
      const long p = v ? std::strtol(v, &end, 10) : 0;
      if (!v || *end || p <= 0 || p > 65535) return rc = usage("--port wants 1..65535"), std::nullopt;
      o.port = static_cast<std::uint16_t>(p);
    } else if (a == "--speed") {
      const char* v = value();
      char* end = nullptr;
      const double s = v ? std::strtod(v, &end) : 0;
      if (!v || *end || !(s > 0) || s > 1000) return rc = usage("--speed wants a number above 0, at most 1000"), std::nullopt;
      o.speed = s;
    } else if (a == "--rate") {
      const char* v = value();
      char* end = nullptr;
      const double r = v ? std::strtod(v, &end) : 0;
      if (!v || *end || !(r >= 1) || r > 1.0e6) return rc = usage("--rate wants packets a second, 1..1000000"), std::nullopt;
      o.rate = r;
    } else if (a == "--big-trades") {
      const char* v = value();
      char* end = nullptr;
      const double n = v ? std::strtod(v, &end) : -1;
      if (!v || *end || !(n >= 0) || n > 100000) return rc = usage("--big-trades wants big trades a minute, 0..100000"), std::nullopt;
      o.bigTrades = n;
    } else if (a == "--record") {
      const char* v = value();
      if (!v) return rc = usage("--record wants a file"), std::nullopt;
      o.record = v;
    } else if (a == "--replay") {
      const char* v = value();
      if (!v) return rc = usage("--replay wants a file"), std::nullopt;
      o.replay = v;
    } else if (!a.empty() && a[0] == '-') {
      return rc = usage(("unknown option " + a).c_str()), std::nullopt;
    } else if (!haveFolder) {
      o.folder = a;
      haveFolder = true;
    } else {
      return rc = usage("one data folder only"), std::nullopt;
    }
  }
  if (!haveFolder) return rc = usage("no data folder"), std::nullopt;
  return o;
}

class Sender {
 public:
  explicit Sender(std::uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    to_.sin_family = AF_INET;
    to_.sin_port = htons(port);
    to_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ >= 0) {
      sockaddr_in self{};
      self.sin_family = AF_INET;
      self.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      ::bind(fd_, reinterpret_cast<sockaddr*>(&self), sizeof self);  // replies come back here
    }
  }
  ~Sender() {
    if (fd_ >= 0) ::close(fd_);
  }
  Sender(const Sender&) = delete;
  Sender& operator=(const Sender&) = delete;
  bool ok() const { return fd_ >= 0; }

  void send(const feed::Packet& p) {
    ::sendto(fd_, p.data(), p.size(), 0, reinterpret_cast<const sockaddr*>(&to_), sizeof to_);
    ++sent_;
  }
  // The driver's switch replies since the last call ("RCVMIN 1", "RCVDAY 0").
  std::vector<std::string> replies() {
    std::vector<std::string> out;
    char buf[64];
    for (int n = 0; n < 16; ++n) {
      const ssize_t r = ::recv(fd_, buf, sizeof buf, 0);
      if (r <= 0) break;
      out.emplace_back(buf, static_cast<std::size_t>(r));
    }
    return out;
  }
  std::uint64_t sent() const { return sent_; }

 private:
  int fd_ = -1;
  sockaddr_in to_{};
  std::uint64_t sent_ = 0;
};

// F10 texts present in the folder, which the notices name.
std::vector<std::pair<std::string, int>> f10Files(const DataRoot& root) {
  std::vector<std::pair<std::string, int>> out;
  for (int exchange = 1; exchange <= 2; ++exchange) {
    const auto dir = root.Resolve(exchange == 1 ? "\\news\\sh" : "\\news\\sz");
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
      std::string name = it->path().filename().string();
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (receive::IsF10FileName(name)) out.emplace_back(name, exchange);
      if (out.size() >= 5000) break;
    }
  }
  return out;
}

void sleepInterruptibly(std::chrono::milliseconds d) {
  const auto until = Clock::now() + d;
  while (!gStop && Clock::now() < until)
    std::this_thread::sleep_for(std::min<Clock::duration>(until - Clock::now(), std::chrono::milliseconds(50)));
}

int replay(const Options& o, Sender& out, std::optional<feed::RecordingWriter>& rec) {
  auto r = feed::ReadRecording(*o.replay);
  if (!r) {
    std::fprintf(stderr, "velmo-feed: cannot read %s: %s\n", o.replay->string().c_str(), r.status().message().c_str());
    return 1;
  }
  if (r->TailBytes) std::fprintf(stderr, "velmo-feed: %zu bytes of a cut-off record at the end are left out\n", r->TailBytes);
  const auto start = Clock::now();
  auto due = [&](std::size_t k) {
    const double ms = static_cast<double>(std::max<std::int64_t>(r->Packets[k].Millis, 0)) / o.speed;
    return start + std::chrono::microseconds(static_cast<std::int64_t>(ms * 1000.0));
  };
  std::size_t i = 0;
  while (!gStop && i < r->Packets.size()) {
    // Everything that is due, at most one burst, then a pause.
    const auto now = Clock::now();
    std::size_t burst = 0;
    for (; i < r->Packets.size() && burst < kBurst && due(i) <= now; ++i, ++burst) {
      out.send(r->Packets[i].Bytes);
      if (rec) rec->Append(r->Packets[i].Millis, r->Packets[i].Bytes);
    }
    if (i == r->Packets.size()) break;
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(due(i) - Clock::now());
    sleepInterruptibly(std::clamp<std::chrono::milliseconds>(wait, kPause, std::chrono::milliseconds(1000)));
  }
  std::fprintf(stderr, "velmo-feed: replayed %zu of %zu packets\n", i, r->Packets.size());
  return 0;
}

// A day import of the data tool ended before it finished leaves its staged
// files for the program that takes the folder next (the workstation or the
// data tool) to complete or undo.  The feed writes nothing of the folder: it
// waits (a while) until that is done, so that its market is the folder's as
// the workstation reads it.  An import whose intent cannot be trusted is
// finished by no one: it is told, and the folder taken as it stands.
void waitForCutImport(const DataRoot& root) {
  auto pending = [&] {
    const store::ImportSetRecovery found = store::InspectImportSet(root);
    if (found.kind != store::ImportSetRecovery::Kind::Damaged) return found.kind != store::ImportSetRecovery::Kind::None;
    std::fprintf(stderr, "velmo-feed: %s\n", store::ImportRecoveryText(found).c_str());
    return false;
  };
  if (!pending()) return;
  std::fprintf(stderr, "velmo-feed: a day import was ended before it finished; waiting for Velmo or VelmoData to "
                       "complete or undo it\n");
  for (int waited = 0; waited < 300 && pending() && !gStop; ++waited) sleepInterruptibly(std::chrono::milliseconds(100));
  if (pending()) std::fprintf(stderr, "velmo-feed: the import is still unfinished; the folder is taken as it stands\n");
}

int live(const Options& o, Sender& out, std::optional<feed::RecordingWriter>& rec) {
  const DataRoot root(o.folder);
  waitForCutImport(root);
  store::Market market;
  const store::SnapshotLoadReport load = store::LoadQuoteSnapshot(market, root);
  // The folder's data date as the workstation takes it: the settings' head,
  // else (a head missing, damaged or not the folder's day) the date the
  // snapshot's rows hold.
  {
    store::IndicatorTable indicators;
    store::IndRuleTable rules;
    const store::SettingsLoadReport settings = store::LoadSettings(market, indicators, rules, root);
    (void)store::SettleDayState(market, root, settings, load.headerDataDate, SystemClock().Today());
  }
  std::random_device rd;
  feed::FeedSim sim(market, (static_cast<std::uint64_t>(rd()) << 32) ^ rd());
  std::size_t stocks = 0;
  for (const auto& s : sim.securities()) stocks += s.MarketCode != store::MarketCode::kIndex;
  if (stocks == 0) {
    std::fprintf(stderr, "velmo-feed: %s holds no securities to trade (%d records read)\n", o.folder.string().c_str(),
                 load.recordsInFile);
    return 1;
  }
  std::fprintf(stderr, "velmo-feed: %zu securities and %zu indices to 127.0.0.1:%u at speed %g\n", stocks,
               sim.size() - stocks, static_cast<unsigned>(o.port), o.speed);
  SystemClock pc;
  auto tellNewDay = [&] {
    std::fprintf(stderr,
                 "velmo-feed: %d is a trading day after %d: it opens with no trade, volume or amount, "
                 "the close of %d as its previous close\n",
                 static_cast<int>(sim.Day()), static_cast<int>(sim.ClosedDay()), static_cast<int>(sim.ClosedDay()));
  };
  if (sim.OpenDay(pc.Today())) tellNewDay();

  const auto files = f10Files(root);
  std::mt19937 pick(rd());
  // Fill-ins and notices: finite, sent whole and in order.  Quotes: each
  // security's latest, in the order they changed.
  std::deque<feed::Packet> extras;
  std::vector<feed::Packet> batch;
  feed::LatestQuotes changed(sim.size());
  auto toExtras = [&](std::vector<feed::Packet>& b) {
    extras.insert(extras.end(), b.begin(), b.end());
    b.clear();
  };
  for (std::size_t i = 0; i < sim.size(); ++i) changed.Mark(i);

  const auto start = Clock::now();
  auto last = start;
  double sinceNotice = 0;
  int lastHhmm = -1;
  bool minOn = false, dayOn = false;
  std::uint64_t rateSent = 0;
  double bigDue = 0;
  std::uniform_int_distribution<std::size_t> anySecurity(0, sim.size() - 1);
  auto sendOne = [&](const feed::Packet& p, std::int64_t millis) {
    out.send(p);
    if (rec) rec->Append(millis, p);
  };
  while (!gStop) {
    const auto now = Clock::now();
    const double wall = std::chrono::duration<double>(now - last).count();
    const double dt = wall * o.speed;
    last = now;
    const double clockSeconds = pc.Seconds();
    if (sim.OpenDay(pc.Today())) {  // past midnight into a trading day
      tellNewDay();
      for (std::size_t i = 0; i < sim.size(); ++i) changed.Mark(i);
      lastHhmm = -1;
    }
    // The market trades in its sessions of a weekday by the clock only;
    // outside them, and on Saturday and Sunday, a feed at a set rate repeats
    // the quotes as they stand.
    const bool trading = feed::TradingOn(pc.Today(), clockSeconds);
    if (trading) sim.Step(dt, changed);

    const int hhmm = HhmmFromSeconds(clockSeconds);
    // Big trades on demand, at the minute of the trading day the clock shows;
    // none are owed for the hours the market was closed.
    if (!trading) bigDue = 0;
    for (bigDue += trading ? wall * o.bigTrades / 60.0 : 0.0; bigDue >= 1.0; bigDue -= 1.0) {
      std::size_t i = anySecurity(pick);
      for (int tries = 0; tries < 16 && sim.security(i).MarketCode == store::MarketCode::kIndex; ++tries)
        i = anySecurity(pick);
      sim.BigTrade(i, store::TimeToMinuteIndex(hhmm));
      changed.Mark(i);
    }
    if (hhmm != lastHhmm) {
      lastHhmm = hhmm;
      if (store::SessionFlag(hhmm, store::kDefaultSessionTimes) == -1) sim.RecordMinute(store::TimeToMinuteIndex(hhmm));
    }
    for (const std::string& reply : out.replies()) {
      if (reply.rfind("RCVMIN ", 0) == 0) {
        const bool on = reply.size() > 7 && reply[7] == '1';
        if (on && !minOn) sim.MinuteFillIn(batch);
        minOn = on;
      } else if (reply.rfind("RCVDAY ", 0) == 0) {
        const bool on = reply.size() > 7 && reply[7] == '1';
        if (on && !dayOn) sim.DayLineFillIn(pc.Today(), kDayLineDays, batch);
        dayOn = on;
      }
    }
    sinceNotice += dt;
    if (sinceNotice >= kNoticeInterval) {
      sinceNotice = 0;
      if (!files.empty() && pick() % 2 == 0) {
        const auto& f = files[pick() % files.size()];
        batch.push_back(feed::FeedSim::F10Notice(f.first, f.second));
      } else {
        batch.push_back(feed::FeedSim::NewsNotice(97 + static_cast<int>(pick() % 3)));
      }
    }
    toExtras(batch);

    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const auto millis = static_cast<std::int64_t>(elapsed * 1000.0);
    // This round's packets: the rate's due share, or one burst.
    std::uint64_t budget = kBurst;
    if (o.rate > 0) {
      const auto due = static_cast<std::uint64_t>(elapsed * o.rate);
      const auto cap = static_cast<std::uint64_t>(o.rate * kRateCatchUp) + 1;
      if (due > rateSent + cap) rateSent = due - cap;  // after a stall, no burst of all that was missed
      budget = due - std::min(due, rateSent);
    }
    // Fill-ins take at most half of a round while quotes wait, so prices keep
    // moving during a long fill-in.
    const std::uint64_t extrasFirst = changed.size() == 0 ? budget : budget / 2;
    std::uint64_t n = 0;
    for (; n < extrasFirst && !extras.empty(); ++n) {
      sendOne(extras.front(), millis);
      extras.pop_front();
    }
    std::size_t i = 0;
    std::uint64_t repeats = 0;
    for (; n < budget; ++n) {
      if (changed.Pop(i)) {
        sendOne(sim.QuotePacketOf(sim.security(i)), millis);
      } else if (!extras.empty()) {
        sendOne(extras.front(), millis);
        extras.pop_front();
      } else if (o.rate > 0 && (i = trading ? sim.TradeNext() : sim.RepeatNext()) < sim.size()) {
        sendOne(sim.QuotePacketOf(sim.security(i)), millis);
      } else if (o.rate == 0 && repeats++ < kRepeatsPerRound && (i = sim.RepeatNext()) < sim.size()) {
        sendOne(sim.QuotePacketOf(sim.security(i)), millis);
      } else {
        break;
      }
    }
    rateSent += n;
    std::this_thread::sleep_for(o.rate > 0 ? kRatePause : kPause);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int rc = 0;
  const auto opts = parse(argc, argv, rc);
  if (!opts) return rc;
  if (!opts->replay && !std::filesystem::is_directory(opts->folder)) return usage("the data folder does not exist");

  // Taken before anything is sent; held until the end of main.
  SingleInstanceLock folderLock;
  if (std::filesystem::is_directory(opts->folder)) {
    const DataRoot root(opts->folder);
    const LockTake take = folderLock.Take(root.Resolve(std::string("\\") + kFeedLockFile), kFeedHolder);
    if (take.outcome == LockTake::Outcome::Held) {
      std::fprintf(stderr,
                   "velmo-feed: another velmo-feed already sends the market of %s; one feed per data folder "
                   "(stop that one first)\n",
                   opts->folder.string().c_str());
      return 1;
    }
    if (take.outcome == LockTake::Outcome::CannotWrite) {
      std::fprintf(stderr, "velmo-feed: cannot lock %s (%s)\n", opts->folder.string().c_str(), take.reason.c_str());
      return 1;
    }
  }

  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGINT, &sa, nullptr);
  ::sigaction(SIGTERM, &sa, nullptr);

  Sender out(opts->port);
  if (!out.ok()) {
    std::perror("velmo-feed: socket");
    return 1;
  }
  std::optional<feed::RecordingWriter> rec;
  if (opts->record) {
    auto w = feed::RecordingWriter::Create(*opts->record);
    if (!w) {
      std::fprintf(stderr, "velmo-feed: cannot record to %s: %s\n", opts->record->string().c_str(),
                   w.status().message().c_str());
      return 1;
    }
    rec.emplace(std::move(*w));
  }
  rc = opts->replay ? replay(*opts, out, rec) : live(*opts, out, rec);
  if (rec) rec->Flush();
  std::fprintf(stderr, "velmo-feed: %llu packets sent\n", static_cast<unsigned long long>(out.sent()));
  return rc;
}
