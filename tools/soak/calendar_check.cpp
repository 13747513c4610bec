// velmo-calendar-check: the calendar soak's judge.  Reads a data folder
// through the store's own codecs (day and 5-minute files, the trade file, the
// minute store's flags, the big-trade files, the settings head) and the
// feed's recordings through the feed's own reader, and says whether the
// folder is one a user's string of days may leave:
//
//   velmo-calendar-check FOLDER --journal FILE --memory FILE [--close-seen DATE | --baseline]
//
// The journal is the soak's account of its steps, one line each:
//   demo DATE                                  the demo folder's data date
//   run DATE START END RECORDING|- exit|kill|kill-open
//                                              a run of Velmo (and the feed)
//                                              on DATE from START to END (hhmm
//                                              of the faked clock)
//   close DATE                                 a 收盘处理 of DATE that ran through
//   import                                     a VelmoData day import
// The last run is the step just ended; a journal without one takes the
// folder's picture before the first run.  The memory holds what the checks
// before saw (the closed day as its close left it, the big trades already
// judged, the trade file's day); --close-seen DATE takes the closed day's
// picture right after its close, while Velmo still runs; --baseline takes the
// folder as it stands (after a VelmoData import).
//
// What must hold after every step:
//   closed   a closed day's trade file keeps every record it had at the close
//            and gains none in a run of another day, its minute flags stay
//            set and its big-trade file neither gains nor loses a record, and
//            an exit does not save it as not closed, until the data date
//            moves to a later day;
//   unclosed a trading day's trades go into no trade file of an earlier day
//            that was opened and never closed;
//   weekend  a run on a Saturday or Sunday records no trade, and the feed's
//            record of it holds no trade;
//   bars     a day file holds at most one bar a date, none of a Saturday or a
//            Sunday; a bar of a trading day the soak drove is that day's open,
//            high, low, close and volume as the last quote the feed sent of
//            the security that day (after a run that was killed, the last
//            quote of the day's last run that ended by an exit, or any quote a
//            later, killed run sent, as the kill may have lost what followed
//            the last save), a security the feed did not trade that day has
//            no bar of it, and a day the folder never held as its data date
//            (never opened) has none;
//   lost     once a later day is opened, every security the feed traded on
//            the day before in a run that ended by an exit has its bar of
//            that day (unless a VelmoData import put the day there); a run
//            that left the folder on an earlier day than its own was held off
//            all through and counts as no run of its day;
//   5-minute no 5-minute bar of a weekend, none of a day the security did not
//            trade, none with a range that repeats the bar of the same time of
//            an earlier day, at most one per time;
//   big      every big trade recorded since the last check lies in the file of
//            the run's date and is stamped within the run's clock;
//   date     the folder's data date never goes back;
//   head     after an exit the settings head is whole: flags of 0 or 1, not
//            both set, a data date no later than the run's day.
// Prints "ok ..." and exits 0, or one "FAIL ..." line per fault (the first
// few of each kind, then their count) and exits 1; 2 for bad arguments.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/data_root.h"
#include "platform/record_file.h"
#include "receive/broadcast_codes.h"
#include "receive/packet_codec.h"
#include "receive/rcv_dispatch.h"
#include "store/bar_rec.h"
#include "store/big_trade_file.h"
#include "store/day_file.h"
#include "store/market.h"
#include "store/minute_store.h"
#include "store/quote_snapshot.h"
#include "store/settings_rec.h"
#include "store/trade_rec.h"
#include "tools/feed_sim/feed_recording.h"

namespace {

using namespace velmo;
namespace fs = std::filesystem;

struct Run {
  std::int32_t Date = 0;
  int Start = 0, End = 0;  // hhmm
  std::string Recording;
  std::string Ending;
};

struct Journal {
  std::int32_t DemoDate = 0;
  std::vector<Run> Runs;
};

// What the checks before saw.
struct Memory {
  std::int32_t ClosedDate = 0;
  std::int64_t ClosedTrades = 0;
  std::uint64_t ClosedHash = 0;
  std::int64_t ClosedFlags = 0;
  std::int64_t ClosedBigTrades = 0;
  std::map<std::int32_t, std::int64_t> BigTradesSeen;  // by file date
  std::int64_t Trades = 0;
  std::uint64_t FirstTradeHash = 0;
  std::int32_t TradeDay = 0;  // the day the trade file's records are of
  std::int32_t MaxDate = 0;
  std::set<std::int32_t> Held;  // every data date the folder was seen holding
  std::int32_t TakenDay = 0;     // the day a VelmoData import left, taken as it stood
  // The runs (by their place in the journal) that ended by an exit with the
  // folder still on an earlier day than theirs: the new day was held off all
  // through them, so nothing they sent of their day reached a row.
  std::set<std::size_t> HeldOffRuns;
};

std::uint64_t fnv(std::span<const std::byte> b) {
  std::uint64_t h = 1469598103934665603ull;
  for (std::byte c : b) h = (h ^ static_cast<std::uint8_t>(c)) * 1099511628211ull;
  return h;
}

bool weekend(std::int32_t d) {
  const int w = WeekdayOf(d);
  return w == 1 || w == 7;
}

std::optional<Journal> readJournal(const fs::path& p) {
  std::ifstream in(p);
  if (!in) return std::nullopt;
  Journal j;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string kind;
    s >> kind;
    if (kind == "demo") {
      s >> j.DemoDate;
    } else if (kind == "run") {
      Run r;
      s >> r.Date >> r.Start >> r.End >> r.Recording >> r.Ending;
      if (s) j.Runs.push_back(r);
    }
  }
  return j;
}

Memory readMemory(const fs::path& p) {
  Memory m;
  std::ifstream in(p);
  std::string kind;
  while (in >> kind) {
    if (kind == "closed") {
      in >> m.ClosedDate >> m.ClosedTrades >> m.ClosedHash >> m.ClosedFlags >> m.ClosedBigTrades;
    } else if (kind == "dsb") {
      std::int32_t d = 0;
      std::int64_t n = 0;
      in >> d >> n;
      m.BigTradesSeen[d] = n;
    } else if (kind == "trades") {
      in >> m.Trades >> m.FirstTradeHash >> m.TradeDay;
    } else if (kind == "maxdate") {
      in >> m.MaxDate;
    } else if (kind == "taken") {
      in >> m.TakenDay;
    } else if (kind == "held") {
      std::int32_t d = 0;
      in >> d;
      m.Held.insert(d);
    } else if (kind == "heldoff") {
      std::size_t k = 0;
      in >> k;
      m.HeldOffRuns.insert(k);
    } else {
      std::string rest;
      std::getline(in, rest);
    }
  }
  return m;
}

void writeMemory(const fs::path& p, const Memory& m) {
  std::ofstream out(p.string() + ".tmp", std::ios::trunc);
  if (m.ClosedDate)
    out << "closed " << m.ClosedDate << ' ' << m.ClosedTrades << ' ' << m.ClosedHash << ' ' << m.ClosedFlags << ' '
        << m.ClosedBigTrades << '\n';
  for (const auto& [d, n] : m.BigTradesSeen) out << "dsb " << d << ' ' << n << '\n';
  out << "trades " << m.Trades << ' ' << m.FirstTradeHash << ' ' << m.TradeDay << '\n';
  out << "maxdate " << m.MaxDate << '\n';
  for (std::int32_t d : m.Held) out << "held " << d << '\n';
  if (m.TakenDay) out << "taken " << m.TakenDay << '\n';
  for (std::size_t k : m.HeldOffRuns) out << "heldoff " << k << '\n';
  out.close();
  fs::rename(p.string() + ".tmp", p);
}

struct Head {
  std::int32_t DataDate = 0;
  int DayOpened = 0, DayClosed = 0;
  // The bytes as they lie (the flags and the date at positions 504, 508 and
  // 500), to judge the file itself rather than what a reader makes of it.
  std::int64_t Size = -1;
  std::int32_t RawDate = 0;
  int RawOpened = 0, RawClosed = 0;
};

Head readHead(const DataRoot& root) {
  Head h;
  auto bytes = ReadWholeFile(root.Resolve(store::kSettingsFilePath));
  if (!bytes) return h;
  h.Size = static_cast<std::int64_t>(bytes->size());
  if (bytes->size() >= 510) {
    const std::span<const std::byte> b(*bytes);
    auto le = [&](std::size_t at, int n) {
      std::uint32_t v = 0;
      for (int k = n - 1; k >= 0; --k) v = (v << 8) | static_cast<std::uint8_t>(b[at + static_cast<std::size_t>(k)]);
      return v;
    };
    h.RawDate = static_cast<std::int32_t>(le(499, 4));
    h.RawOpened = static_cast<std::int16_t>(le(503, 2));
    h.RawClosed = static_cast<std::int16_t>(le(507, 2));
  }
  store::Settings s;
  float seconds = 0;
  std::int32_t lastMinute = 0;
  store::SettingsValues v;
  v.S = &s;
  v.MarketSeconds = &seconds;
  v.LastMinuteTime = &lastMinute;
  v.DataDate = &h.DataDate;
  v.DayOpened = &h.DayOpened;
  v.DayClosed = &h.DayClosed;
  (void)store::DecodeSettings(*bytes, store::kUseHead, v);
  return h;
}

struct TradeFile {
  std::int64_t Records = 0;
  std::vector<std::byte> Bytes;
  std::uint64_t PrefixHash(std::int64_t n) const {
    const auto len = static_cast<std::size_t>(std::min(n, Records)) * store::kTradeRecSize;
    return fnv(std::span<const std::byte>(Bytes).first(len));
  }
};

TradeFile readTrades(const DataRoot& root) {
  TradeFile t;
  if (auto b = ReadWholeFile(root.Resolve(store::kTradeFilePath))) t.Bytes = std::move(*b);
  t.Records = static_cast<std::int64_t>(t.Bytes.size() / store::kTradeRecSize);
  return t;
}

std::int64_t recordedMinutes(const DataRoot& root, int quoteCount) {
  store::MinuteStore s;
  (void)store::LoadTodayMinutes(s, quoteCount, root);
  std::int64_t n = 0;
  for (std::size_t k = 1; k < s.Flags.size(); ++k) n += s.Flags[k] != 0;
  return n;
}

struct BigTrades {
  std::vector<store::BigTradeRec> Records;
};

std::optional<BigTrades> readBigTrades(const DataRoot& root, std::int32_t date) {
  auto b = ReadWholeFile(root.Resolve(store::BigTradeFilePath(date)));
  if (!b || b->size() < store::kBigTradeHeaderSize) return std::nullopt;
  const std::span<const std::byte> data(*b);
  const store::BigTradeHeader h = store::decodeBigTradeHeader(data.first<store::kBigTradeHeaderSize>());
  BigTrades out;
  for (std::int32_t k = 0; k < h.BigTradeSeq; ++k) {
    const std::int64_t at = store::BigTradeRecordOffset(h.BigTradeBase, k);
    if (at < 0 || at + static_cast<std::int64_t>(store::kBigTradeRecSize) > static_cast<std::int64_t>(data.size())) break;
    out.Records.push_back(store::decodeBigTradeRec(
        data.subspan(static_cast<std::size_t>(at)).first<store::kBigTradeRecSize>()));
  }
  return out;
}

// One quote of a security as the feed sent it, in the workstation's units.
struct Figures {
  std::int32_t Open = 0, High = 0, Low = 0, Last = 0;  // thousandths
  std::int64_t Volume = 0;                              // shares
  bool operator==(const Figures&) const = default;
};

std::int64_t keyOf(std::uint8_t marketCode, std::int32_t code) { return store::BigTradeSecurityKey(marketCode, code); }

// The feed's quotes of every security in one run: each distinct figure set
// sent, in order.
struct FeedRun {
  bool Exited = false;  // ended by the user's exit (what Velmo held was saved)
  std::map<std::int64_t, std::vector<Figures>> Sent;
};

// The feed's runs of one day, in order.
struct FeedDay {
  std::vector<FeedRun> Runs;
  // The figures a bar of the day may hold: the last quote of the day's last
  // run that ended by an exit, and every quote of the killed runs after it
  // (a kill may lose what came after the last save); every quote of the day
  // when no run of it ended by an exit.  The first is the day's last quote
  // where no kill followed.  Empty when the feed did not trade it that day.
  std::vector<Figures> Allowed(std::int64_t key) const {
    std::vector<Figures> out;
    std::size_t from = 0;
    for (std::size_t k = Runs.size(); k-- > 0;) {
      auto s = Runs[k].Sent.find(key);
      if (Runs[k].Exited && s != Runs[k].Sent.end() && !s->second.empty()) {
        out.push_back(s->second.back());
        from = k + 1;
        break;
      }
    }
    for (std::size_t k = Runs.size(); k-- > from;) {
      auto s = Runs[k].Sent.find(key);
      if (s == Runs[k].Sent.end()) continue;
      out.insert(out.end(), s->second.rbegin(), s->second.rend());
    }
    return out;
  }
  // Whether a run of the day that ended by an exit (so that what Velmo held
  // was saved) sent a quote of the security that traded.
  bool SavedTraded(std::int64_t key) const {
    return std::any_of(Runs.begin(), Runs.end(), [&](const FeedRun& r) {
      auto s = r.Sent.find(key);
      return r.Exited && s != r.Sent.end() && !s->second.empty();
    });
  }
};

struct Faults {
  std::map<std::string, std::vector<std::string>> ByKind;
  void add(const std::string& kind, std::string what) { ByKind[kind].push_back(std::move(what)); }
  std::size_t count() const {
    std::size_t n = 0;
    for (const auto& [k, v] : ByKind) n += v.size();
    return n;
  }
};

std::string hhmmText(int t) {
  char b[32];
  std::snprintf(b, sizeof b, "%02d:%02d", t / 100, t % 100);
  return b;
}

int minutes(int hhmm) { return hhmm / 100 * 60 + hhmm % 100; }

bool tradingHhmm(int t) { return (t >= 930 && t <= 1130) || (t >= 1300 && t <= 1500); }

// Reads one recording into `day`; true when it holds a trade (a security's
// volume that moved between two of its quotes).  `moved` gets the first one.
bool readRecording(const std::string& path, FeedRun& run, std::string& moved) {
  auto rec = feed::ReadRecording(path);
  if (!rec) return false;
  bool traded = false;
  std::map<std::int64_t, std::int64_t> firstVolume;
  for (const auto& p : rec->Packets) {
    const std::uint8_t type = static_cast<std::uint8_t>(p.Bytes[0]);
    if (receive::KindOfType(type) != receive::PacketKind::Quote) continue;
    const receive::QuotePacket q = receive::decodeQuotePacket(p.Bytes);
    std::string codeText(q.CodeText.data(), q.CodeText.size());
    std::uint8_t cls = type;
    std::int32_t code = 0;
    if (type == receive::PacketType::kQuoteSh || type == receive::PacketType::kQuoteSz) {
      cls = type == receive::PacketType::kQuoteSh ? receive::kExchangeSh : receive::kExchangeSz;
      code = receive::MapBroadcastCode(codeText, cls);
    } else {
      code = receive::CodeNumber(codeText);
    }
    if (cls == store::MarketCode::kIndex) continue;
    const store::QuoteRec r = receive::QuoteRecFromPacket(q, code);
    const std::int64_t key = keyOf(cls, code);
    auto [it, fresh] = firstVolume.emplace(key, r.Volume);
    if (!fresh && it->second != r.Volume && !traded) {
      traded = true;
      char b[96];
      std::snprintf(b, sizeof b, "%06d volume %lld -> %lld shares", static_cast<int>(code),
                    static_cast<long long>(it->second), static_cast<long long>(r.Volume));
      moved = b;
    }
    if (r.Volume <= 0 || r.Last <= 0) continue;
    const Figures f{r.Open, r.High, r.Low, r.Last, static_cast<std::int64_t>(r.Volume)};
    auto& v = run.Sent[key];
    if (v.empty() || !(v.back() == f)) v.push_back(f);
  }
  return traded;
}

bool sameBar(const store::BarRec& b, const Figures& f) {
  auto near = [](float bar, std::int32_t thousandths) { return std::fabs(bar * 1000.0f - static_cast<float>(thousandths)) < 0.6f; };
  return near(b.Open, f.Open) && near(b.High, f.High) && near(b.Low, f.Low) && near(b.Close, f.Last) &&
         b.Volume == f.Volume;
}

std::string barText(const store::BarRec& b) {
  char t[128];
  std::snprintf(t, sizeof t, "%.3f/%.3f/%.3f/%.3f %d", b.Open, b.High, b.Low, b.Close, b.Volume);
  return t;
}

std::string figText(const Figures& f) {
  char t[128];
  std::snprintf(t, sizeof t, "%.3f/%.3f/%.3f/%.3f %lld", f.Open / 1000.0, f.High / 1000.0, f.Low / 1000.0,
                f.Last / 1000.0, static_cast<long long>(f.Volume));
  return t;
}

int usage() {
  std::fprintf(stderr, "usage: velmo-calendar-check FOLDER --journal FILE --memory FILE [--close-seen DATE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path folder, journalPath, memoryPath;
  std::int32_t closeSeen = 0;
  bool baseline = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--journal" && i + 1 < argc) journalPath = argv[++i];
    else if (a == "--memory" && i + 1 < argc) memoryPath = argv[++i];
    else if (a == "--close-seen" && i + 1 < argc) closeSeen = std::atoi(argv[++i]);
    else if (a == "--baseline") baseline = true;
    else if (!a.empty() && a[0] != '-' && folder.empty()) folder = a;
    else return usage();
  }
  if (folder.empty() || memoryPath.empty()) return usage();
  const DataRoot root(folder);
  Memory mem = readMemory(memoryPath);
  store::Market market;
  (void)store::LoadQuoteSnapshot(market, root);
  const TradeFile trades = readTrades(root);

  if (closeSeen) {
    // The closed day as its close left it.
    mem.ClosedDate = closeSeen;
    mem.ClosedTrades = trades.Records;
    mem.ClosedHash = trades.PrefixHash(trades.Records);
    mem.ClosedFlags = recordedMinutes(root, market.QuoteCount);
    const auto big = readBigTrades(root, closeSeen);
    mem.ClosedBigTrades = big ? static_cast<std::int64_t>(big->Records.size()) : 0;
    writeMemory(memoryPath, mem);
    std::printf("close of %d: %lld trades, %lld minutes recorded, %lld big trades on file\n", closeSeen,
                static_cast<long long>(mem.ClosedTrades), static_cast<long long>(mem.ClosedFlags),
                static_cast<long long>(mem.ClosedBigTrades));
    return 0;
  }
  if (journalPath.empty()) return usage();
  const auto journal = readJournal(journalPath);
  if (!journal) {
    std::fprintf(stderr, "velmo-calendar-check: cannot read %s\n", journalPath.string().c_str());
    return 2;
  }
  const Head head = readHead(root);
  if (journal->Runs.empty() || baseline) {
    // Before the first run, and after a VelmoData import the user confirmed
    // (it takes the other system's day over as it stands): the folder as it
    // is now, judged by nothing.
    const std::set<std::int32_t> held = mem.Held;
    mem = Memory{};
    mem.Held = held;
    if (IsValidDate(head.DataDate)) mem.Held.insert(head.DataDate);
    const std::int32_t last = journal->Runs.empty() ? journal->DemoDate : journal->Runs.back().Date;
    for (std::int64_t n = DaysFromDate(journal->DemoDate) - 60; n <= DaysFromDate(last) + 1; ++n) {
      const std::int32_t d = DateFromDays(n);
      if (const auto big = readBigTrades(root, d)) mem.BigTradesSeen[d] = static_cast<std::int64_t>(big->Records.size());
    }
    mem.Trades = trades.Records;
    mem.FirstTradeHash = trades.PrefixHash(1);
    mem.TradeDay = journal->Runs.empty() ? journal->DemoDate : head.DataDate;
    if (baseline) mem.TakenDay = head.DataDate;
    mem.MaxDate = head.DataDate;
    if (head.DayClosed == 1 && IsValidDate(head.DataDate)) {
      // A closed day taken over: whole until the next open, as after its close.
      mem.ClosedDate = head.DataDate;
      mem.ClosedTrades = trades.Records;
      mem.ClosedHash = trades.PrefixHash(trades.Records);
      mem.ClosedFlags = recordedMinutes(root, market.QuoteCount);
      mem.ClosedBigTrades = mem.BigTradesSeen.count(head.DataDate) ? mem.BigTradesSeen[head.DataDate] : 0;
    }
    writeMemory(memoryPath, mem);
    std::printf("ok %s: data date %d (opened %d, closed %d), %lld trades\n", baseline ? "taken as it stands" : "the demo folder",
                head.DataDate, head.DayOpened, head.DayClosed, static_cast<long long>(trades.Records));
    return 0;
  }
  const Run& run = journal->Runs.back();
  Faults faults;
  auto say = [](const char* fmt, auto... args) {
    char b[512];
    std::snprintf(b, sizeof b, fmt, args...);
    return std::string(b);
  };

  // The feed's record: every day the soak drove, and this run's own.
  std::map<std::int32_t, FeedDay> feedDays;
  std::set<std::int32_t> driven;
  bool runTraded = false;
  std::string runMoved;
  // This run was held off throughout when it left the folder on an earlier
  // day than its own: answered No to the day's question (or ended before the
  // open came), the user saw its quotes but no row took them in.
  if (run.Ending == "exit" && !weekend(run.Date) && IsValidDate(head.DataDate) && head.DataDate < run.Date)
    mem.HeldOffRuns.insert(journal->Runs.size() - 1);
  for (std::size_t k = 0; k < journal->Runs.size(); ++k) {
    const Run& r = journal->Runs[k];
    if (r.Recording == "-") continue;
    std::string moved;
    FeedRun read;
    const bool traded = readRecording(r.Recording, read, moved);
    if (k + 1 == journal->Runs.size()) runTraded = traded, runMoved = moved;
    if (r.Date > journal->DemoDate && !weekend(r.Date)) driven.insert(r.Date);
    // A held-off run's quotes are no figures of its day: a bar holding them
    // is told as holding quotes the feed did not send that day.
    if (mem.HeldOffRuns.count(k)) continue;
    read.Exited = r.Ending == "exit";
    feedDays[r.Date].Runs.push_back(std::move(read));
  }

  // The trade file's day: a file emptied or begun anew is the run's day.
  const std::uint64_t firstHash = trades.PrefixHash(1);
  const bool renewed = trades.Records < mem.Trades ||
                       (mem.Trades > 0 && trades.Records > 0 && firstHash != mem.FirstTradeHash) ||
                       (mem.Trades == 0 && head.DataDate == run.Date && head.DayOpened == 1 && mem.TradeDay < run.Date);
  // Weekend: nothing traded, neither by the feed nor into the folder (a
  // trade file the run emptied, by an open of the weekend day, counts whole).
  if (weekend(run.Date)) {
    if (runTraded) faults.add("weekend", say("the feed traded on %d, a %s: %s", run.Date,
                                             WeekdayOf(run.Date) == 7 ? "Saturday" : "Sunday", runMoved.c_str()));
    const std::int64_t before = renewed ? 0 : static_cast<std::int64_t>(mem.Trades);
    if (static_cast<std::int64_t>(trades.Records) > before)
      faults.add("weekend", say("%lld trades recorded on %d, a weekend day (trade file %lld -> %lld)",
                                static_cast<long long>(static_cast<std::int64_t>(trades.Records) - before), run.Date,
                                static_cast<long long>(mem.Trades), static_cast<long long>(trades.Records)));
  }
  std::int32_t tradeDay = mem.TradeDay ? mem.TradeDay : journal->DemoDate;
  if (renewed) {
    tradeDay = run.Date;
  } else if (trades.Records > mem.Trades && !weekend(run.Date) && tradeDay < run.Date && mem.ClosedDate != tradeDay &&
             runTraded) {
    faults.add("unclosed", say("%lld trades of %d went into the trade file of %d, a day opened and never closed "
                               "(data date %d, opened %d, closed %d)",
                               static_cast<long long>(trades.Records - mem.Trades), run.Date, tradeDay, head.DataDate,
                               head.DayOpened, head.DayClosed));
  }

  // The closed day, whole until a later day is opened.
  if (mem.ClosedDate) {
    if (renewed && run.Date > mem.ClosedDate) {  // the open of a later day
      mem.ClosedDate = 0;
    } else {
      const std::int32_t d = mem.ClosedDate;
      if (run.Date != d && trades.Records > mem.Trades)
        faults.add("closed", say("%lld trade records went into the trade file of the closed day %d in a run on %d "
                                 "(data date %d, opened %d, closed %d)",
                                 static_cast<long long>(trades.Records - mem.Trades), d, run.Date, head.DataDate,
                                 head.DayOpened, head.DayClosed));
      if (trades.Records < mem.ClosedTrades || trades.PrefixHash(mem.ClosedTrades) != mem.ClosedHash)
        faults.add("closed", say("the closed day %d was opened again: its trade file went from %lld records to %lld",
                                 d, static_cast<long long>(mem.ClosedTrades), static_cast<long long>(trades.Records)));
      const std::int64_t flags = recordedMinutes(root, market.QuoteCount);
      // An open killed while it runs may have emptied the minute store
      // before the kill (its first write); the day's minutes are in its
      // 5-minute bars already, and the open runs again at the next start.
      if (run.Ending == "kill-open") mem.ClosedFlags = std::min(mem.ClosedFlags, flags);
      if (flags < mem.ClosedFlags)
        faults.add("closed", say("the minute store of the closed day %d was cleared: %lld minutes recorded, %lld at its close",
                                 d, static_cast<long long>(flags), static_cast<long long>(mem.ClosedFlags)));
      const auto big = readBigTrades(root, d);
      const std::int64_t n = big ? static_cast<std::int64_t>(big->Records.size()) : 0;
      if (n > mem.ClosedBigTrades)
        faults.add("closed", say("%lld big trades of %d were written after its close (%lld on file at the close, %lld now)",
                                 static_cast<long long>(n - mem.ClosedBigTrades), d,
                                 static_cast<long long>(mem.ClosedBigTrades), static_cast<long long>(n)));
      else if (n < mem.ClosedBigTrades)
        faults.add("closed", say("the big-trade file of the closed day %d lost records: %lld at its close, %lld now", d,
                                 static_cast<long long>(mem.ClosedBigTrades), static_cast<long long>(n)));
      if (run.Ending == "exit" && head.DataDate == d && (head.DayClosed == 0 || head.DayOpened != 0))
        faults.add("closed", say("the exit saved the closed day %d as opened %d, closed %d", d, head.DayOpened,
                                 head.DayClosed));
    }
  }

  // Big trades since the last check: the run's day, the run's clock.
  {
    std::error_code ec;
    for (auto it = fs::directory_iterator(root.Resolve("\\pak"), ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (name.size() != 12 || name.substr(8) != ".dsb") continue;
      const std::int32_t d = std::atoi(name.substr(0, 8).c_str());
      if (!IsValidDate(d)) continue;
      const auto big = readBigTrades(root, d);
      const std::int64_t n = big ? static_cast<std::int64_t>(big->Records.size()) : 0;
      std::int64_t seen = mem.BigTradesSeen.count(d) ? mem.BigTradesSeen[d] : 0;
      if (n < seen) seen = 0;  // cleared by an open of day
      std::int64_t misfiled = 0, mistimed = 0;
      std::string example;
      for (std::int64_t k = seen; k < n; ++k) {
        const int t = big->Records[static_cast<std::size_t>(k)].Time;
        if (d != run.Date) {
          if (!misfiled++) example = say("%s", hhmmText(t).c_str());
        } else if (minutes(t) < minutes(run.Start) - 1 || minutes(t) > minutes(std::min(run.End, 1500)) + 1 ||
                   !tradingHhmm(t)) {
          if (!mistimed++) example = hhmmText(t);
        }
      }
      if (misfiled)
        faults.add("big", say("%lld big trades went into %s while the run's clock was on %d (first stamped %s)",
                              static_cast<long long>(misfiled), name.c_str(), run.Date, example.c_str()));
      if (mistimed)
        faults.add("big", say("%lld of %lld new big trades in %s stamped outside the run's clock %s..%s (first %s)",
                              static_cast<long long>(mistimed), static_cast<long long>(n - seen), name.c_str(),
                              hhmmText(run.Start).c_str(), hhmmText(run.End).c_str(), example.c_str()));
      mem.BigTradesSeen[d] = n;
    }
  }

  // The day the folder holds now counts as opened from here on (a run that
  // took a date it has no right to is judged by the bars it leaves).
  if (IsValidDate(head.DataDate) && head.DataDate <= run.Date) mem.Held.insert(head.DataDate);

  // Day files and 5-minute files.
  std::int64_t barsChecked = 0, barsLast = 0, fiveChecked = 0;
  std::set<std::int32_t> spanDays;  // every day from the first run to the last, by MMDD
  std::map<int, std::int32_t> dayOfMmdd;
  for (const Run& r : journal->Runs) {
    spanDays.insert(r.Date);
  }
  if (!spanDays.empty()) {
    for (std::int64_t n = DaysFromDate(*spanDays.begin()); n <= DaysFromDate(*spanDays.rbegin()); ++n) {
      const std::int32_t d = DateFromDays(n);
      dayOfMmdd[d % 10000] = d;
    }
  }
  // A later day was opened: the day before it must have its bars, of every
  // security the feed traded that day (unless an import put the day there).
  const std::int32_t lostDay = renewed && mem.TradeDay && run.Date > mem.TradeDay && mem.Held.count(mem.TradeDay) &&
                                       driven.count(mem.TradeDay) && mem.TradeDay != mem.TakenDay
                                   ? mem.TradeDay
                                   : 0;
  std::int64_t lostBars = 0;
  std::string lostFirst;
  for (int row = 1; row <= market.QuoteCount; ++row) {
    const store::QuoteRec* q = market.QuoteTable.Row(row);
    if (!q || q->Code <= 0) continue;
    char code6[16];
    std::snprintf(code6, sizeof code6, "%06d", static_cast<int>(q->Code));
    const bool index = q->MarketCode == store::MarketCode::kIndex;
    const std::int64_t key = keyOf(q->MarketCode, q->Code);
    auto tradedOn = [&](std::int32_t d) -> bool {
      auto fd = feedDays.find(d);
      return fd != feedDays.end() && !fd->second.Allowed(key).empty();
    };
    // The other day whose figures a bar holds, for the fault's text.
    auto dayOfFigures = [&](const store::BarRec& b, std::int32_t not_) -> std::int32_t {
      for (const auto& [d, fd] : feedDays) {
        if (d == not_) continue;
        for (const FeedRun& r : fd.Runs) {
          auto s = r.Sent.find(key);
          if (s == r.Sent.end()) continue;
          if (std::any_of(s->second.begin(), s->second.end(), [&](const Figures& f) { return sameBar(b, f); })) return d;
        }
      }
      return 0;
    };
    // Day bars.
    bool lostHere = lostDay && !index && feedDays[lostDay].SavedTraded(key);
    if (auto data = store::ReadSecurityBarFile(root, store::BarFileKind::Day, q->MarketCode, code6)) {
      const auto scan = store::ScanBarFile(data->size());
      std::int32_t before = 0;
      for (std::int64_t k = 0; k < scan.WholeRecords; ++k) {
        const store::BarRec b = store::DecodeBarRecordAt(*data, k);
        if (b.Date == lostDay) lostHere = false;
        if (b.Date <= before)
          faults.add("bars", say("%s.day: bar %lld of %d follows one of %d (one bar a date, in order)", code6,
                                 static_cast<long long>(k + 1), b.Date, before));
        before = std::max(before, b.Date);
        if (IsValidDate(b.Date) && weekend(b.Date))
          faults.add("bars", say("%s.day: a bar of %d, a %s", code6, b.Date, WeekdayOf(b.Date) == 7 ? "Saturday" : "Sunday"));
        if (index || !driven.count(b.Date)) continue;
        ++barsChecked;
        if (!mem.Held.count(b.Date)) {
          faults.add("bars", say("%s.day: a bar of %d (%s), a day the folder never opened", code6, b.Date,
                                 barText(b).c_str()));
          continue;
        }
        const std::vector<Figures> allowed = feedDays[b.Date].Allowed(key);
        if (allowed.empty()) {
          faults.add("bars", say("%s.day: a bar of %d (%s), a day the feed did not trade it", code6, b.Date,
                                 barText(b).c_str()));
          continue;
        }
        if (sameBar(b, allowed.front())) {
          ++barsLast;
        } else if (std::none_of(allowed.begin(), allowed.end(), [&](const Figures& f) { return sameBar(b, f); })) {
          const std::int32_t other = dayOfFigures(b, b.Date);
          std::string whose = other ? say("; it holds the feed's figures of %d", other) : std::string();
          if (!other && std::any_of(feedDays[b.Date].Runs.begin(), feedDays[b.Date].Runs.end(), [&](const FeedRun& r) {
                auto s = r.Sent.find(key);
                return s != r.Sent.end() &&
                       std::any_of(s->second.begin(), s->second.end(), [&](const Figures& f) { return sameBar(b, f); });
              }))
            whose = "; an earlier quote of that day, not its last";
          faults.add("bars", say("%s.day: the bar of %d (%s) is not the last quote the feed sent that day (%s)%s", code6,
                                 b.Date, barText(b).c_str(), figText(allowed.front()).c_str(), whose.c_str()));
        }
      }
    }
    if (lostHere && !lostBars++) lostFirst = code6;
    // 5-minute bars.
    if (auto data = store::ReadSecurityBarFile(root, store::BarFileKind::FiveMinute, q->MarketCode, code6)) {
      const auto scan = store::ScanBarFile(data->size());
      std::map<int, std::vector<store::BarRec>> byTime;  // hhmm -> bars of earlier days
      std::int32_t before = 0;
      std::set<std::int32_t> toldDays;
      for (std::int64_t k = 0; k < scan.WholeRecords; ++k) {
        const store::BarRec b = store::DecodeBarRecordAt(*data, k);
        const int mmdd = b.Date / 10000, hhmm = b.Date % 10000;
        const auto day = dayOfMmdd.find(mmdd);
        if (day != dayOfMmdd.end()) {
          const std::int32_t d = day->second;
          if (b.Date <= before && !toldDays.count(d)) {
            toldDays.insert(d);
            faults.add("5-minute", say("%s.MNT: bar %lld of %04d %s follows one of %08d (one bar a time, in order)", code6,
                                       static_cast<long long>(k + 1), mmdd, hhmmText(hhmm).c_str(), before));
          }
          if (weekend(d) && !toldDays.count(d)) {
            toldDays.insert(d);
            faults.add("5-minute", say("%s.MNT: 5-minute bars of %d, a weekend day", code6, d));
          }
          if (!index && driven.count(d)) {
            ++fiveChecked;
            if (!tradedOn(d) && !toldDays.count(d)) {
              toldDays.insert(d);
              faults.add("5-minute", say("%s.MNT: 5-minute bars of %d, a day the feed did not trade it", code6, d));
            }
            // A flat bar says nothing of its day: where a run starts late, the
            // volume traded before its first quote is spread over the
            // morning's bars at that quote's price, and a barely traded
            // security whose price did not move between two such days fills
            // both mornings with the same few shares a bar.  A day's minutes
            // kept into the next repeat its bars with their ranges.
            const bool flat = b.Open == b.High && b.High == b.Low && b.Low == b.Close;
            const auto& earlier = byTime[hhmm];
            for (const store::BarRec& e : earlier) {
              if (b.Volume > 0 && !flat && e.Open == b.Open && e.High == b.High && e.Low == b.Low && e.Close == b.Close &&
                  e.Volume == b.Volume && !toldDays.count(d)) {
                toldDays.insert(d);
                faults.add("5-minute", say("%s.MNT: the bar of %d %s repeats that of %04d %s (%s)", code6, d,
                                           hhmmText(hhmm).c_str(), e.Date / 10000, hhmmText(hhmm).c_str(),
                                           barText(b).c_str()));
                break;
              }
            }
          }
        }
        before = std::max(before, b.Date);
        byTime[hhmm].push_back(b);
      }
    }
  }

  if (lostBars)
    faults.add("lost", say("%lld securities the feed traded on %d have no bar of it, though %d was opened after it "
                           "(the first %s)",
                           static_cast<long long>(lostBars), lostDay, run.Date, lostFirst.c_str()));

  // After an exit the head is whole, whatever it was before the start.
  if (run.Ending == "exit") {
    if (head.Size < 510)
      faults.add("head", head.Size < 0 ? std::string("the exit left no settings file")
                                       : say("the exit left a settings file of %lld bytes", static_cast<long long>(head.Size)));
    else if (head.RawOpened < 0 || head.RawOpened > 1 || head.RawClosed < 0 || head.RawClosed > 1 ||
             (head.RawOpened == 1 && head.RawClosed == 1) || !IsValidDate(head.RawDate) || head.RawDate > run.Date)
      faults.add("head", say("the exit left the day state data date %d, opened %d, closed %d on a run of %d", head.RawDate,
                             head.RawOpened, head.RawClosed, run.Date));
  }

  // The data date never goes back (a date after the run's day is no day's).
  if (IsValidDate(head.DataDate) && head.DataDate <= run.Date) {
    if (mem.MaxDate && head.DataDate < mem.MaxDate)
      faults.add("date", say("the folder's data date went back from %d to %d", mem.MaxDate, head.DataDate));
    mem.MaxDate = std::max(mem.MaxDate, head.DataDate);
  }

  mem.Trades = trades.Records;
  mem.FirstTradeHash = firstHash;
  mem.TradeDay = tradeDay;
  writeMemory(memoryPath, mem);

  if (faults.count()) {
    std::printf("data date %d (opened %d, closed %d), %lld trades of %d%s\n", head.DataDate, head.DayOpened, head.DayClosed,
                static_cast<long long>(trades.Records), tradeDay,
                mem.ClosedDate ? say(", %d closed", mem.ClosedDate).c_str() : "");
    for (const auto& [kind, list] : faults.ByKind) {
      for (std::size_t i = 0; i < list.size() && i < 4; ++i) std::printf("FAIL %s: %s\n", kind.c_str(), list[i].c_str());
      if (list.size() > 4) std::printf("FAIL %s: ... %zu such faults in all\n", kind.c_str(), list.size());
    }
    return 1;
  }
  std::printf("ok data date %d (opened %d, closed %d), %lld trades of %d%s; %lld day bars of driven days as the feed "
              "sent them (%lld its last), %lld 5-minute bars\n",
              head.DataDate, head.DayOpened, head.DayClosed, static_cast<long long>(trades.Records), tradeDay,
              mem.ClosedDate ? say(", %d closed and whole", mem.ClosedDate).c_str() : "",
              static_cast<long long>(barsChecked), static_cast<long long>(barsLast),
              static_cast<long long>(fiveChecked));
  return 0;
}
