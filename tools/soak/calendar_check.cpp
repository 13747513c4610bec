// velmo-calendar-check: the calendar soak's judge.  Reads a data folder
// through the store's own codecs (day and 5-minute files, panel records, the
// trade file, the minute store, the quote snapshot, the big-trade files, the
// settings head) and the feed's recordings through the feed's own reader, and
// says whether the folder is one a user's string of days may leave:
//
//   velmo-calendar-check FOLDER --journal FILE --memory FILE [--close-seen DATE | --baseline] [--all]
//
// The journal is the soak's account of its steps, one line each:
//   demo DATE                                  the demo folder's data date
//   head KIND                                  the settings head damaged before
//                                              the next run
//   close DATE                                 a 收盘处理 of DATE that ran through
//                                              (in the next run)
//   run DATE START END RECORDING|- exit|kill|kill-open|kill-close
//                                              a run of Velmo (and the feed,
//                                              "-" without it) on DATE from
//                                              START to END (hhmm of the faked
//                                              clock)
//   import                                     a VelmoData day import
// The last run is the step just ended; a journal without one takes the
// folder's picture before the first run.  The memory holds what the checks
// before saw (the closed day as its close left it, the big trades already
// judged, the trade file's day, the panel records written, the folder's day
// state and figures after the run before); --close-seen DATE takes the closed
// day's picture right after its close, while Velmo still runs; --baseline
// takes the folder as it stands (after a VelmoData import).
//
// What must hold after every step:
//   closed   a closed day's trade file keeps every record it had at the close
//            and gains none, whatever the run's day or hour, its minute flags
//            stay set and its big-trade file neither gains nor loses a record,
//            and an exit does not save it as not closed, until the data date
//            moves to a later day;
//   unclosed a trading day's trades go into no trade file of an earlier day
//            that was opened and never closed;
//   opened   a day opened before the run is not opened again in it: its trade
//            file is not emptied or begun anew, its minute store loses no
//            minute, its big-trade file loses no record;
//   frozen   a run on another day than the folder's (a later trading day held
//            off, a weekend, a PC clock set back) or on a day already closed
//            changes nothing of that day: its trade file, recorded minutes,
//            rows' figures, snapshot date and head flags stay as they were (a
//            close of the day may mark it closed), it takes no big trade, and
//            a day still to be closed keeps its LastMinuteTime;
//   clock    on a PC clock set back before the data date the data date does
//            not move and no big trade is taken;
//   weekend  a run on a Saturday or Sunday records no trade, and the feed's
//            record of it holds no trade;
//   bars     a day file holds at most one bar a date, none of a Saturday or a
//            Sunday, none of a weekday after the demo's that no run was on; a
//            bar of a trading day the soak drove is that day's open, high,
//            low, close and volume as the last quote the feed sent of the
//            security that day (after a run that was killed, the last quote
//            of the day's last run that ended by an exit, or any quote a
//            later, killed run sent, as the kill may have lost what followed
//            the last save), a security the feed did not trade that day has
//            no bar of it, and a day the folder never held as its data date
//            (never opened) has none; a run held off or on a clock set back
//            sent no figure of any day;
//   lost     once a later day is opened, every security the feed traded on
//            the day before in a run that ended by an exit has its bar of
//            that day (unless a VelmoData import put the day there); a run
//            that left the folder on an earlier day than its own was held off
//            all through and counts as no run of its day;
//   5-minute no 5-minute bar of a weekend, none of a day the security did not
//            trade, none with a range that repeats the bar of the same time of
//            an earlier day, at most one per time; every bar of a driven day
//            on the 5-minute grid (09:35 to 11:30, 13:05 to 15:00) and none
//            beginning after the day's last moment in a session that a run of
//            it saw; a closed day's 5-minute volumes of a security sum to its
//            day bar's (less what its minutes before the first recorded one
//            held: a fiftieth and a lot; more only after a kill);
//   pak      a panel file holds one record a date, in order, and a record
//            once written is never changed; every A and B share has a record
//            of each closed day, its volume the day bar's, at least one trade
//            and no more than the rises of the feed's volume that day (none on
//            a day it did not trade), its amount per trade the feed's last
//            amount over its trades, its big trades those of the day's
//            big-trade file (no kill that day), strength and outer minus
//            inner within its volume; the places of a day in each market run
//            1 to the count of each side, strongest (or weakest) first;
//   history  the demo's own day bars and panel records dated before its day
//            stay as they were, and the bars of its day unless a 收盘处理 of
//            that day ran;
//   big      every big trade recorded since the last check lies in the file of
//            the run's date and is stamped within the run's clock;
//   date     the folder's data date never goes back;
//   head     after an exit the settings head is whole: flags of 0 or 1, not
//            both set, a data date no later than the run's day (on a clock set
//            back, than the folder's).
// Prints "ok ..." and exits 0, or one "FAIL ..." line per fault (the first
// few of each kind, then their count; --all every one) and exits 1; 2 for bad
// arguments.
#include <algorithm>
#include <bit>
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
#include "platform/rounding.h"
#include "receive/broadcast_codes.h"
#include "receive/packet_codec.h"
#include "receive/rcv_dispatch.h"
#include "store/bar_rec.h"
#include "store/big_trade_file.h"
#include "store/day_file.h"
#include "store/market.h"
#include "store/minute_store.h"
#include "store/pak_rec.h"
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
  std::int32_t ClosedDay = 0;  // the day a 收盘处理 in it ran through for (a "close" line before its own), 0 none
  std::string Damage;   // the settings head damaged before it ("head KIND"), "" none
};

struct Journal {
  std::int32_t DemoDate = 0;
  std::vector<Run> Runs;
};

// A row's figures of the day (what a quote taken in moves).
struct RowFigures {
  std::int32_t Open = 0, High = 0, Low = 0, Last = 0, Volume = 0;
  float Amount = 0;
  std::int32_t TickCount = 0;
  bool operator==(const RowFigures&) const = default;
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
  std::set<std::int32_t> TakenDays;  // every such day
  // The runs (by their place in the journal) that ended by an exit with the
  // folder still on an earlier day than theirs: the new day was held off all
  // through them, so nothing they sent of their day reached a row.
  std::set<std::size_t> HeldOffRuns;
  // The runs on a PC clock set back before the folder's data date: nothing
  // they sent is a figure of any day.
  std::set<std::size_t> ClockBackRuns;
  // The folder as the check before this one left it (after the run before).
  struct State {
    bool Valid = false;
    std::int32_t Date = 0;
    int Opened = 0, Closed = 0;
    std::int32_t LastMinute = 0;   // the head's LastMinuteTime
    std::int32_t SnapDate = 0;     // the quote snapshot's own date
    std::uint64_t Minutes = 0;     // the recorded minutes, their positions and figures
    std::int64_t MinuteCount = 0;
    std::uint64_t TradesHash = 0;  // the whole trade file
  } Prev;
  std::map<std::int64_t, RowFigures> PrevRows;  // by big-trade key
  // Every panel record seen of a date from the demo's on, by date and code:
  // a record once written never changes.
  std::map<std::int32_t, std::map<std::int32_t, store::PakRec>> Paks;
  // The demo's own history before its date: its day bars and panel records.
  bool HistoryKept = false;
  std::uint64_t DayHistory = 0, PakHistory = 0;
  std::uint64_t DemoDayBars = 0;  // the bars of the demo's own day
  bool DemoDayOpened = false;      // the folder was seen with the demo's day opened and not closed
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
  std::int32_t closed = 0;
  std::string damage;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string kind;
    s >> kind;
    if (kind == "demo") {
      s >> j.DemoDate;
    } else if (kind == "run") {
      Run r;
      s >> r.Date >> r.Start >> r.End >> r.Recording >> r.Ending;
      r.ClosedDay = closed;
      r.Damage = damage;
      closed = 0;
      damage.clear();
      if (s) j.Runs.push_back(r);
    } else if (kind == "close") {
      s >> closed;
    } else if (kind == "head") {
      s >> damage;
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
    } else if (kind == "takenday") {
      std::int32_t d = 0;
      in >> d;
      m.TakenDays.insert(d);
    } else if (kind == "held") {
      std::int32_t d = 0;
      in >> d;
      m.Held.insert(d);
    } else if (kind == "heldoff") {
      std::size_t k = 0;
      in >> k;
      m.HeldOffRuns.insert(k);
    } else if (kind == "clockback") {
      std::size_t k = 0;
      in >> k;
      m.ClockBackRuns.insert(k);
    } else if (kind == "prev") {
      auto& p = m.Prev;
      in >> p.Date >> p.Opened >> p.Closed >> p.LastMinute >> p.SnapDate >> p.Minutes >> p.MinuteCount >> p.TradesHash;
      p.Valid = static_cast<bool>(in);
    } else if (kind == "pak") {
      store::PakRec r;
      std::int32_t code = 0, place = 0, big = 0;
      in >> r.Date >> code >> r.Volume >> r.Strength >> r.OuterMinusInner >> r.TickCount >> r.AmountPerTrade >> place >>
          big >> r.BigTradeVol;
      r.StrengthPlace = static_cast<std::int16_t>(place);
      r.BigTradeCount = static_cast<std::int16_t>(big);
      m.Paks[r.Date][code] = r;
    } else if (kind == "row") {
      std::int64_t key = 0;
      std::uint32_t amount = 0;
      RowFigures f;
      in >> key >> f.Open >> f.High >> f.Low >> f.Last >> f.Volume >> amount >> f.TickCount;
      f.Amount = std::bit_cast<float>(amount);
      m.PrevRows[key] = f;
    } else if (kind == "history") {
      in >> m.DayHistory >> m.PakHistory >> m.DemoDayBars;
      m.HistoryKept = static_cast<bool>(in);
    } else if (kind == "demoopened") {
      m.DemoDayOpened = true;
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
  for (std::int32_t d : m.TakenDays) out << "takenday " << d << '\n';
  for (std::size_t k : m.HeldOffRuns) out << "heldoff " << k << '\n';
  for (std::size_t k : m.ClockBackRuns) out << "clockback " << k << '\n';
  if (m.Prev.Valid) {
    const auto& p = m.Prev;
    out << "prev " << p.Date << ' ' << p.Opened << ' ' << p.Closed << ' ' << p.LastMinute << ' ' << p.SnapDate << ' '
        << p.Minutes << ' ' << p.MinuteCount << ' ' << p.TradesHash << '\n';
  }
  for (const auto& [key, f] : m.PrevRows)
    out << "row " << key << ' ' << f.Open << ' ' << f.High << ' ' << f.Low << ' ' << f.Last << ' ' << f.Volume << ' '
        << std::bit_cast<std::uint32_t>(f.Amount) << ' ' << f.TickCount << '\n';
  for (const auto& [d, byCode] : m.Paks)
    for (const auto& [code, r] : byCode)
      out << "pak " << d << ' ' << code << ' ' << r.Volume << ' ' << r.Strength << ' ' << r.OuterMinusInner << ' '
          << r.TickCount << ' ' << r.AmountPerTrade << ' ' << r.StrengthPlace << ' ' << r.BigTradeCount << ' '
          << r.BigTradeVol << '\n';
  if (m.HistoryKept) out << "history " << m.DayHistory << ' ' << m.PakHistory << ' ' << m.DemoDayBars << '\n';
  if (m.DemoDayOpened) out << "demoopened\n";
  out.close();
  fs::rename(p.string() + ".tmp", p);
}

struct Head {
  std::int32_t DataDate = 0;
  int DayOpened = 0, DayClosed = 0;
  std::int32_t LastMinute = 0;  // LastMinuteTime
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
  h.LastMinute = lastMinute;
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

// The recorded minutes: how many, and a digest of their positions and figures
// (a store never saved and one saved with no minute recorded are alike).
struct MinuteDigest {
  std::int64_t Count = 0;
  std::uint64_t Hash = 1469598103934665603ull;
};

void mix(std::uint64_t& h, std::uint64_t v) {
  for (int k = 0; k < 8; ++k) h = (h ^ ((v >> (8 * k)) & 0xff)) * 1099511628211ull;
}

std::uint64_t floatBits(float f) { return std::bit_cast<std::uint32_t>(f); }

MinuteDigest minuteDigest(const DataRoot& root, int quoteCount) {
  store::MinuteStore s;
  (void)store::LoadTodayMinutes(s, quoteCount, root);
  MinuteDigest d;
  for (std::size_t k = 1; k < s.Flags.size() && k < s.Entries.size(); ++k) {
    if (!s.Flags[k]) continue;
    ++d.Count;
    const store::MinuteRec& e = s.Entries[k];
    mix(d.Hash, k);
    mix(d.Hash, static_cast<std::uint64_t>(e.MinuteIndex));
    mix(d.Hash, static_cast<std::uint32_t>(e.Price));
    mix(d.Hash, floatBits(e.CumVolume));
    mix(d.Hash, floatBits(e.CumAmount));
  }
  return d;
}

// The fields that differ between two figure sets of a row, "name a -> b".
std::string rowChangeText(const RowFigures& a, const RowFigures& b) {
  std::string out;
  auto field = [&](const char* name, long long x, long long y) {
    if (x == y) return;
    if (!out.empty()) out += ", ";
    out += std::string(name) + " " + std::to_string(x) + " -> " + std::to_string(y);
  };
  field("open", a.Open, b.Open);
  field("high", a.High, b.High);
  field("low", a.Low, b.Low);
  field("last", a.Last, b.Last);
  field("volume", a.Volume, b.Volume);
  if (a.Amount != b.Amount) {
    char t[96];
    std::snprintf(t, sizeof t, "%samount %.2f -> %.2f", out.empty() ? "" : ", ", static_cast<double>(a.Amount),
                  static_cast<double>(b.Amount));
    out += t;
  }
  field("trades", a.TickCount, b.TickCount);
  return out;
}

std::map<std::int64_t, RowFigures> rowFigures(const store::Market& market) {
  std::map<std::int64_t, RowFigures> out;
  for (int row = 1; row <= market.QuoteCount; ++row) {
    const store::QuoteRec* q = market.QuoteTable.Row(row);
    if (!q || q->Code <= 0) continue;
    out[store::BigTradeSecurityKey(q->MarketCode, q->Code)] =
        RowFigures{q->Open, q->High, q->Low, q->Last, q->Volume, q->Amount, q->TickCount};
  }
  return out;
}

struct BigTrades {
  std::vector<store::BigTradeRec> Records;
  // Per security (its big-trade key): the count and volume of its chain.
  std::map<std::int64_t, std::pair<std::int64_t, std::int64_t>> BySecurity;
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
  // Each security's chain, from its index entry back through Previous.
  for (std::int32_t i = 1; i <= h.EntryCount; ++i) {
    const std::int64_t at = store::BigTradeEntryOffset(i);
    if (at + static_cast<std::int64_t>(store::kBigTradeIdxRecSize) > std::min<std::int64_t>(h.BigTradeBase, data.size()))
      break;
    const store::BigTradeIdxRec e = store::decodeBigTradeIdxRec(
        data.subspan(static_cast<std::size_t>(at)).first<store::kBigTradeIdxRecSize>());
    if (e.Code <= 0) continue;
    auto& [count, volume] = out.BySecurity[store::BigTradeSecurityKey(e.Market, e.Code)];
    std::int64_t k = e.Last;
    for (std::size_t steps = 0; k >= 0 && k < static_cast<std::int64_t>(out.Records.size()) &&
                                steps <= out.Records.size();
         ++steps) {
      ++count;
      volume += out.Records[static_cast<std::size_t>(k)].Volume;
      k = out.Records[static_cast<std::size_t>(k)].Previous;
    }
  }
  return out;
}

// One quote of a security as the feed sent it, in the workstation's units.
struct Figures {
  std::int32_t Open = 0, High = 0, Low = 0, Last = 0;  // thousandths
  std::int64_t Volume = 0;                              // shares
  float Amount = 0;                                     // yuan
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
  // The rises of the security's day volume over the day's quotes, in the
  // order sent (a run after a kill may send again what the kill lost): the
  // most trades the workstation can have counted of it.
  std::int64_t Rises(std::int64_t key) const {
    std::int64_t n = 0, volume = 0;
    for (const FeedRun& r : Runs) {
      auto s = r.Sent.find(key);
      if (s == r.Sent.end()) continue;
      for (const Figures& f : s->second) {
        if (f.Volume > volume) ++n;
        volume = f.Volume;
      }
    }
    return n;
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
    const Figures f{r.Open, r.High, r.Low, r.Last, static_cast<std::int64_t>(r.Volume), r.Amount};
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

// The folder's day state and day figures as this check leaves them, for the
// next check to compare a run that may change none of them.
void keepState(Memory& mem, const Head& head, std::int32_t snapDate, const store::Market& market,
               const MinuteDigest& minuteState, const TradeFile& trades) {
  auto& p = mem.Prev;
  p.Valid = true;
  p.Date = head.DataDate;
  p.Opened = head.DayOpened;
  p.Closed = head.DayClosed;
  p.LastMinute = head.LastMinute;
  p.SnapDate = snapDate;
  p.Minutes = minuteState.Hash;
  p.MinuteCount = minuteState.Count;
  p.TradesHash = trades.PrefixHash(trades.Records);
  mem.PrevRows = rowFigures(market);
}

bool panelMarket(std::uint8_t mc) {
  return mc == store::MarketCode::kShA || mc == store::MarketCode::kShB || mc == store::MarketCode::kSzA ||
         mc == store::MarketCode::kSzB;
}

// The demo's own history, the bars and panel records dated before its day:
// no later day's step writes any of them.
void historyDigest(const DataRoot& root, const store::Market& market, std::int32_t demoDate, std::uint64_t& days,
                   std::uint64_t& paks, std::uint64_t& demoDay) {
  days = paks = demoDay = 1469598103934665603ull;
  std::set<std::string> pakCodes;
  for (int row = 1; row <= market.QuoteCount; ++row) {
    const store::QuoteRec* q = market.QuoteTable.Row(row);
    if (!q || q->Code <= 0) continue;
    const std::string code6 = store::CodeText(q->Code);
    if (auto data = store::ReadSecurityBarFile(root, store::BarFileKind::Day, q->MarketCode, code6)) {
      const auto scan = store::ScanBarFile(data->size());
      for (std::int64_t k = 0; k < scan.WholeRecords; ++k) {
        const store::BarRec b = store::DecodeBarRecordAt(*data, k);
        if (b.Date > demoDate) continue;
        for (std::uint64_t v : {static_cast<std::uint64_t>(row), static_cast<std::uint64_t>(b.Date), floatBits(b.Open),
                                floatBits(b.High), floatBits(b.Low), floatBits(b.Close),
                                static_cast<std::uint64_t>(b.Volume)})
          mix(b.Date < demoDate ? days : demoDay, v);
      }
    }
    if (panelMarket(q->MarketCode)) pakCodes.insert(code6);
  }
  for (const std::string& code6 : pakCodes) {
    auto f = store::ReadPakFile(root.Resolve(store::PakFilePath(code6)));
    if (!f) continue;
    for (const store::PakRec& r : f->Records) {
      if (r.Date >= demoDate) continue;
      mix(paks, static_cast<std::uint64_t>(std::stoi(code6)));
      for (std::int64_t v : {static_cast<std::int64_t>(r.Date), static_cast<std::int64_t>(r.Volume),
                             static_cast<std::int64_t>(r.Strength), static_cast<std::int64_t>(r.OuterMinusInner),
                             static_cast<std::int64_t>(r.TickCount), static_cast<std::int64_t>(r.AmountPerTrade),
                             static_cast<std::int64_t>(r.StrengthPlace), static_cast<std::int64_t>(r.BigTradeCount),
                             static_cast<std::int64_t>(r.BigTradeVol)})
        mix(paks, static_cast<std::uint64_t>(v));
    }
  }
}

std::string pakText(const store::PakRec& r) {
  char t[160];
  std::snprintf(t, sizeof t, "volume %d, strength %d, outer-inner %d, trades %d, amount/trade %d, place %d, big %d/%d",
                r.Volume, r.Strength, r.OuterMinusInner, r.TickCount, r.AmountPerTrade, r.StrengthPlace,
                r.BigTradeCount, r.BigTradeVol);
  return t;
}

// The latest moment (hhmm) of a run from `start` to `end` that lay in a
// session, 0 when none did.
int sessionEnd(int start, int end) {
  if (end < 930 || start > 1500) return 0;
  int e = std::min(end, 1500);
  if (e > 1130 && e < 1300) {
    if (start > 1130) return 0;
    e = 1130;
  }
  return e;
}

bool onFiveMinuteGrid(int hhmm) {
  const int m = hhmm % 100;
  if (m % 5 != 0 || m >= 60) return false;
  return (hhmm >= 935 && hhmm <= 1130) || (hhmm >= 1305 && hhmm <= 1500);
}

int usage() {
  std::fprintf(stderr,
               "usage: velmo-calendar-check FOLDER --journal FILE --memory FILE [--close-seen DATE | --baseline] "
               "[--all]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path folder, journalPath, memoryPath;
  std::int32_t closeSeen = 0;
  bool baseline = false, allFaults = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--journal" && i + 1 < argc) journalPath = argv[++i];
    else if (a == "--memory" && i + 1 < argc) memoryPath = argv[++i];
    else if (a == "--close-seen" && i + 1 < argc) closeSeen = std::atoi(argv[++i]);
    else if (a == "--baseline") baseline = true;
    else if (a == "--all") allFaults = true;
    else if (!a.empty() && a[0] != '-' && folder.empty()) folder = a;
    else return usage();
  }
  if (folder.empty() || memoryPath.empty()) return usage();
  const DataRoot root(folder);
  Memory mem = readMemory(memoryPath);
  store::Market market;
  const std::int32_t snapDate = store::LoadQuoteSnapshot(market, root).headerDataDate;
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
    Memory kept = std::move(mem);
    mem = Memory{};
    mem.Held = std::move(kept.Held);
    mem.HeldOffRuns = std::move(kept.HeldOffRuns);
    mem.ClockBackRuns = std::move(kept.ClockBackRuns);
    // The panel records written before stay as written; the day an import
    // took over is its own.
    mem.Paks = std::move(kept.Paks);
    if (baseline) mem.Paks.erase(head.DataDate);
    if (IsValidDate(head.DataDate)) mem.Held.insert(head.DataDate);
    mem.HistoryKept = true;
    mem.DemoDayOpened = kept.DemoDayOpened ||
                        (head.DataDate == journal->DemoDate && head.DayOpened == 1 && head.DayClosed == 0);
    historyDigest(root, market, journal->DemoDate, mem.DayHistory, mem.PakHistory, mem.DemoDayBars);
    keepState(mem, head, snapDate, market, minuteDigest(root, market.QuoteCount), trades);
    // Every big-trade file up to the latest day any run or the folder reached:
    // the last run may have been on a PC clock set back a year.
    std::int32_t last = std::max(journal->DemoDate, IsValidDate(head.DataDate) ? head.DataDate : 0);
    for (const Run& r : journal->Runs) last = std::max(last, r.Date);
    for (std::int64_t n = DaysFromDate(journal->DemoDate) - 60; n <= DaysFromDate(last) + 1; ++n) {
      const std::int32_t d = DateFromDays(n);
      if (const auto big = readBigTrades(root, d)) mem.BigTradesSeen[d] = static_cast<std::int64_t>(big->Records.size());
    }
    mem.Trades = trades.Records;
    mem.FirstTradeHash = trades.PrefixHash(1);
    mem.TradeDay = journal->Runs.empty() ? journal->DemoDate : head.DataDate;
    mem.TakenDays = std::move(kept.TakenDays);
    if (baseline) {
      mem.TakenDay = head.DataDate;
      mem.TakenDays.insert(head.DataDate);
    }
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
  // This run's PC clock was set back before the folder's data date: the
  // clock's fault, under which nothing of the feed is taken in.
  const bool clockBack = mem.Prev.Valid && IsValidDate(mem.Prev.Date) && run.Date < mem.Prev.Date;
  if (clockBack) mem.ClockBackRuns.insert(journal->Runs.size() - 1);
  // What the runs that reached the rows tell of their day: the latest moment
  // one of them was in a session, whether one was killed, whether one ran
  // without the feed's record.
  struct DayRuns {
    int LastTraded = 0;
    bool Killed = false, Unrecorded = false;
    bool CloseRan = false;  // a 收盘处理 of the day ran through
  };
  std::map<std::int32_t, DayRuns> dayRuns;
  for (std::size_t k = 0; k < journal->Runs.size(); ++k) {
    const Run& r = journal->Runs[k];
    if (r.Date > journal->DemoDate && !weekend(r.Date)) driven.insert(r.Date);
    if (r.ClosedDay) dayRuns[r.ClosedDay].CloseRan = true;
    const bool counts = !mem.HeldOffRuns.count(k) && !mem.ClockBackRuns.count(k);
    if (counts) {
      DayRuns& dr = dayRuns[r.Date];
      dr.LastTraded = std::max(dr.LastTraded, sessionEnd(r.Start, r.End));
      dr.Killed = dr.Killed || r.Ending.rfind("kill", 0) == 0;
      dr.Unrecorded = dr.Unrecorded || r.Recording == "-";
    }
    if (r.Recording == "-") continue;
    std::string moved;
    FeedRun read;
    const bool traded = readRecording(r.Recording, read, moved);
    if (k + 1 == journal->Runs.size()) runTraded = traded, runMoved = moved;
    // A held-off run's quotes are no figures of its day, nor those of a run
    // on a clock set back: a bar holding them is told as holding quotes the
    // feed did not send that day.
    if (!counts) continue;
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
      else if (run.Date == d && trades.Records > mem.ClosedTrades && trades.Records > mem.Trades)
        faults.add("closed", say("%lld trade records went into the trade file of the closed day %d after its close, in a "
                                 "run of the same day from %s",
                                 static_cast<long long>(trades.Records - std::max(mem.Trades, mem.ClosedTrades)), d,
                                 hhmmText(run.Start).c_str()));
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

  const MinuteDigest minuteState = minuteDigest(root, market.QuoteCount);
  const std::map<std::int64_t, RowFigures> rows = rowFigures(market);
  const auto& prev = mem.Prev;
  const bool sameDayOpened = prev.Valid && prev.Date == run.Date && prev.Opened == 1 && prev.Closed == 0 &&
                             head.DataDate == run.Date;
  // The day already opened, opened again: its trades, minutes and big trades
  // are the day's own and go only with the day.
  if (sameDayOpened && run.Ending != "kill-open") {
    if (renewed)
      faults.add("opened", say("the trade file of %d, a day opened before this run, was emptied or begun anew in it "
                               "(%lld records, now %lld)",
                               run.Date, static_cast<long long>(mem.Trades), static_cast<long long>(trades.Records)));
    if (minuteState.Count < prev.MinuteCount)
      faults.add("opened", say("the minute store of %d, a day opened before this run, lost minutes in it: %lld recorded, "
                               "%lld before",
                               run.Date, static_cast<long long>(minuteState.Count), static_cast<long long>(prev.MinuteCount)));
  }
  // A run that may change nothing of the folder's day: one on another day
  // than the folder's (a later trading day held off, a weekend, a clock set
  // back) or on a day already closed.  The trade file, the recorded minutes,
  // the rows' figures, the snapshot's date, the head's flags and its
  // LastMinuteTime stay as they were; only a close of the day (the head's
  // flags from opened to closed) may mark it closed and move its clock.
  const bool frozen = prev.Valid && IsValidDate(prev.Date) && !renewed && head.DataDate == prev.Date &&
                      (run.Date != prev.Date || prev.Closed == 1) && run.Ending != "kill-open" &&
                      run.Ending != "kill-close";
  if (frozen) {
    const char* whose = clockBack                  ? "a PC clock set back"
                        : weekend(run.Date)        ? "a weekend"
                        : run.Date != prev.Date    ? "a later day held off"
                                                   : "after its close";
    const bool closedNow = prev.Opened == 1 && prev.Closed == 0 && head.DayOpened == 0 && head.DayClosed == 1;
    const std::string why = say("the day %d in a run on %d (%s)", prev.Date, run.Date, whose);
    if (trades.Records != mem.Trades || trades.PrefixHash(trades.Records) != prev.TradesHash)
      faults.add("frozen", say("%s: its trade file went from %lld records to %lld%s", why.c_str(),
                               static_cast<long long>(mem.Trades), static_cast<long long>(trades.Records),
                               trades.Records == mem.Trades ? " (rewritten)" : ""));
    if (minuteState.Count != prev.MinuteCount || minuteState.Hash != prev.Minutes)
      faults.add("frozen", say("%s: its minute store changed: %lld minutes recorded, %lld before", why.c_str(),
                               static_cast<long long>(minuteState.Count), static_cast<long long>(prev.MinuteCount)));
    std::int64_t changed = 0;
    std::string first;
    for (const auto& [key, f] : rows) {
      auto was = mem.PrevRows.find(key);
      if (was == mem.PrevRows.end() || was->second == f) continue;
      if (!changed++) first = say("%06d ", static_cast<int>(key & 0xffffffff)) + rowChangeText(was->second, f);
    }
    if (changed)
      faults.add("frozen", say("%s: %lld rows took figures (the first %s)", why.c_str(), static_cast<long long>(changed),
                               first.c_str()));
    if (prev.SnapDate != snapDate)
      faults.add("frozen", say("%s: the quote snapshot's date went from %d to %d", why.c_str(), prev.SnapDate, snapDate));
    if (head.Size >= 510 && !closedNow && (head.DayOpened != prev.Opened || head.DayClosed != prev.Closed))
      faults.add("frozen", say("%s: the head's flags went from opened %d, closed %d to opened %d, closed %d", why.c_str(),
                               prev.Opened, prev.Closed, head.DayOpened, head.DayClosed));
    // A day still to be closed keeps its clock (its close writes its minutes
    // up to it) through a later trading day held off or a clock set back.
    const bool closeToCome = prev.Opened == 1 && prev.Closed == 0 && (clockBack || !weekend(run.Date));
    if (head.Size >= 510 && closeToCome && !closedNow && !run.ClosedDay && run.Damage.empty() &&
        head.LastMinute != prev.LastMinute)
      faults.add("frozen", say("%s: the head's LastMinuteTime went from %04d to %04d", why.c_str(), prev.LastMinute,
                               head.LastMinute));
  }
  // The clock's fault moves no day: the data date stays where it was.
  if (clockBack && IsValidDate(prev.Date) && head.DataDate != prev.Date)
    faults.add("clock", say("on a PC clock set back to %d the folder's data date went from %d to %d (opened %d, closed "
                            "%d)",
                            run.Date, prev.Date, head.DataDate, head.DayOpened, head.DayClosed));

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
      if (n < seen && d == run.Date && sameDayOpened && run.Ending != "kill-open")
        faults.add("opened", say("the big-trade file of %d, a day opened before this run, lost records in it: %lld, %lld "
                                 "before",
                                 d, static_cast<long long>(n), static_cast<long long>(seen)));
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
      if (n > seen && (frozen || clockBack))
        faults.add(clockBack ? "clock" : "frozen",
                   say("%lld big trades went into %s in a run on %d that may take nothing in (data date %d)",
                       static_cast<long long>(n - seen), name.c_str(), run.Date, prev.Date));
      if (misfiled)
        faults.add("big", say("%lld big trades went into %s while the run's clock was on %d (first stamped %s)",
                              static_cast<long long>(misfiled), name.c_str(), run.Date, example.c_str()));
      if (mistimed)
        faults.add("big", say("%lld of %lld new big trades in %s stamped outside the run's clock %s..%s (first %s)",
                              static_cast<long long>(mistimed), static_cast<long long>(n - seen), name.c_str(),
                              hhmmText(run.Start).c_str(), hhmmText(run.End).c_str(), example.c_str()));
      mem.BigTradesSeen[d] = n;
    }
    // The day's big-trade file gone with the day still on.
    if (sameDayOpened && run.Ending != "kill-open" && mem.BigTradesSeen.count(run.Date) &&
        mem.BigTradesSeen[run.Date] > 0 && !readBigTrades(root, run.Date))
      faults.add("opened", say("the big-trade file of %d, a day opened before this run, is gone (%lld big trades on it)",
                               run.Date, static_cast<long long>(mem.BigTradesSeen[run.Date])));
  }

  // The day the folder holds now counts as opened from here on (a run that
  // took a date it has no right to is judged by the bars it leaves).
  if (IsValidDate(head.DataDate) && head.DataDate <= run.Date) mem.Held.insert(head.DataDate);

  // Day files and 5-minute files.
  std::int64_t barsChecked = 0, barsLast = 0, fiveChecked = 0;
  std::set<std::int32_t> spanDays;  // every day from the first run to the last, by MMDD
  std::map<int, std::int32_t> dayOfMmdd;
  for (std::size_t k = 0; k < journal->Runs.size(); ++k)
    if (!mem.ClockBackRuns.count(k)) spanDays.insert(journal->Runs[k].Date);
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
  // The driven days whose close is behind them: an earlier day the folder
  // held, or the folder's own day marked closed (not a day an import took).
  std::set<std::int32_t> closedDays;
  for (std::int32_t d : driven) {
    if (d == mem.TakenDay || mem.TakenDays.count(d) || !mem.Held.count(d)) continue;
    if (d < head.DataDate || (d == head.DataDate && head.DayClosed == 1 && head.DayOpened == 0)) closedDays.insert(d);
  }
  std::map<std::int32_t, std::optional<BigTrades>> bigOfDay;
  auto bigTradesOf = [&](std::int32_t d) -> const std::optional<BigTrades>& {
    auto it = bigOfDay.find(d);
    if (it == bigOfDay.end()) it = bigOfDay.emplace(d, readBigTrades(root, d)).first;
    return it->second;
  };
  std::set<std::int32_t> pakFilesRead;
  // The strength and place of each panel record of a closed day, by day and
  // market, to judge the places against one another.
  std::map<std::pair<std::int32_t, int>, std::vector<std::pair<std::int32_t, int>>> places;
  std::int64_t fiveSummed = 0, paksJudged = 0;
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
    std::map<std::int32_t, store::BarRec> dayBars;
    bool lostHere = lostDay && !index && feedDays[lostDay].SavedTraded(key);
    if (auto data = store::ReadSecurityBarFile(root, store::BarFileKind::Day, q->MarketCode, code6)) {
      const auto scan = store::ScanBarFile(data->size());
      std::int32_t before = 0;
      for (std::int64_t k = 0; k < scan.WholeRecords; ++k) {
        const store::BarRec b = store::DecodeBarRecordAt(*data, k);
        dayBars[b.Date] = b;
        if (b.Date == lostDay) lostHere = false;
        if (b.Date <= before)
          faults.add("bars", say("%s.day: bar %lld of %d follows one of %d (one bar a date, in order)", code6,
                                 static_cast<long long>(k + 1), b.Date, before));
        before = std::max(before, b.Date);
        if (IsValidDate(b.Date) && weekend(b.Date))
          faults.add("bars", say("%s.day: a bar of %d, a %s", code6, b.Date, WeekdayOf(b.Date) == 7 ? "Saturday" : "Sunday"));
        // A weekday after the demo's that no step was on holds no bar.
        if (IsValidDate(b.Date) && b.Date > journal->DemoDate && !weekend(b.Date) && !driven.count(b.Date) &&
            !mem.TakenDays.count(b.Date))
          faults.add("bars", say("%s.day: a bar of %d (%s), a day no run was on", code6, b.Date, barText(b).c_str()));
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
    std::map<std::int32_t, std::int64_t> fiveSum, fiveCount;  // by day
    if (auto data = store::ReadSecurityBarFile(root, store::BarFileKind::FiveMinute, q->MarketCode, code6)) {
      const auto scan = store::ScanBarFile(data->size());
      std::map<int, std::vector<store::BarRec>> byTime;  // hhmm -> bars of earlier days
      std::int32_t before = 0;
      std::set<std::int32_t> toldDays, toldGrid, toldLate;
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
          if (driven.count(d) && !weekend(d)) {
            // Every bar ends on the 5-minute grid of the sessions.
            if (!onFiveMinuteGrid(hhmm) && toldGrid.insert(d).second)
              faults.add("5-minute", say("%s.MNT: the bar of %d %s is off the 5-minute grid (%s)", code6, d,
                                         hhmmText(hhmm).c_str(), barText(b).c_str()));
            // No bar begins after the day's last traded moment (the latest a
            // run of it was in session; a minute's leeway for the two clocks).
            const auto dr = dayRuns.find(d);
            const int last = dr == dayRuns.end() ? 0 : dr->second.LastTraded;
            if (last > 0 && onFiveMinuteGrid(hhmm) && minutes(hhmm) - 4 > minutes(last) + 1 &&
                toldLate.insert(d).second)
              faults.add("5-minute", say("%s.MNT: a bar of %d %s (%s), after the day's last trading at %s", code6, d,
                                         hhmmText(hhmm).c_str(), barText(b).c_str(), hhmmText(last).c_str()));
            if (!index) {
              fiveSum[d] += b.Volume;
              ++fiveCount[d];
            }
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
    // A closed day's 5-minute volumes add up to its day bar: what the day's
    // minutes before its first recorded one held is all they may lack (a
    // fiftieth and a few lots), and only a kill, whose last minutes may be
    // saved after the rows they belong to, may make them more.
    if (!index) {
      for (std::int32_t d : closedDays) {
        const auto bar = dayBars.find(d);
        const std::int64_t dayVol = bar == dayBars.end() ? 0 : bar->second.Volume;
        const std::int64_t sum = fiveSum.count(d) ? fiveSum[d] : 0;
        if (dayVol <= 0 && !fiveCount.count(d)) continue;
        ++fiveSummed;
        const std::int64_t slack = dayVol / 50 + 100;
        if (dayVol > 0 && !fiveCount.count(d))
          faults.add("5-minute", say("%s.MNT: no 5-minute bar of %d, whose day bar holds %lld shares", code6, d,
                                     static_cast<long long>(dayVol)));
        else if (sum < dayVol - slack || (sum > dayVol + slack && !dayRuns[d].Killed))
          faults.add("5-minute", say("%s.MNT: the %lld 5-minute bars of %d sum to %lld shares, its day bar %lld (%.3f)",
                                     code6, static_cast<long long>(fiveCount[d]), d, static_cast<long long>(sum),
                                     static_cast<long long>(dayVol),
                                     dayVol > 0 ? static_cast<double>(sum) / static_cast<double>(dayVol) : 0.0));
      }
    }
    // Panel records: one a date in date order, a record once written never
    // rewritten, and each closed day's record of every share as the day left
    // it (its volume the day bar's, no more trades than the feed's volume
    // rose, its amount per trade the feed's last amount over them, its big
    // trades those of the day's big-trade file).
    if (panelMarket(q->MarketCode)) {
      auto pak = store::ReadPakFile(root.Resolve(store::PakFilePath(code6)));
      std::map<std::int32_t, store::PakRec> ofDate;
      if (pak) {
        const bool first = pakFilesRead.insert(q->Code).second;
        std::int32_t before = 0;
        for (std::size_t k = 0; k < pak->Records.size(); ++k) {
          const store::PakRec& r = pak->Records[k];
          ofDate[r.Date] = r;
          if (!first) continue;
          if (r.Date <= before)
            faults.add("pak", say("%s.pak: record %zu of %d follows one of %d (one a date, in order)", code6, k + 1, r.Date,
                                  before));
          before = std::max(before, r.Date);
          if (r.Date <= journal->DemoDate) continue;
          auto& seen = mem.Paks[r.Date];
          auto was = seen.find(q->Code);
          if (was == seen.end()) {
            seen.emplace(q->Code, r);
          } else if (!(was->second == r)) {
            faults.add("pak", say("%s.pak: the record of %d changed after it was written: %s -> %s", code6, r.Date,
                                  pakText(was->second).c_str(), pakText(r).c_str()));
          }
        }
      }
      for (std::int32_t d : closedDays) {
        const auto rec = ofDate.find(d);
        if (rec == ofDate.end()) {
          // A day on which nothing traded may be taken for closed from the
          // folder (a damaged head) without its close: no panel record is
          // owed then for a share with no bar of it.
          if (!dayRuns[d].CloseRan && !dayBars.count(d)) continue;
          faults.add("pak", say("%s.pak: no record of %d, a closed day", code6, d));
          continue;
        }
        ++paksJudged;
        const store::PakRec& r = rec->second;
        const auto bar = dayBars.find(d);
        const std::int64_t dayVol = bar == dayBars.end() ? 0 : bar->second.Volume;
        const DayRuns& dr = dayRuns[d];
        const FeedDay& fd = feedDays[d];
        std::vector<std::string> wrong;
        if (r.Volume != dayVol) wrong.push_back(say("its volume %d is not the day bar's %lld", r.Volume,
                                                    static_cast<long long>(dayVol)));
        if (!dr.Unrecorded) {
          const std::int64_t rises = fd.Rises(key);
          if (dayVol > 0 && (r.TickCount < 1 || r.TickCount > 1 + rises))
            wrong.push_back(say("%d trades where the feed's volume rose %lld times", r.TickCount,
                                static_cast<long long>(rises)));
        }
        if (dayVol == 0 && r.TickCount > 1) wrong.push_back(say("%d trades on a day it did not trade", r.TickCount));
        if (r.TickCount < 1 && r.AmountPerTrade != 0)
          wrong.push_back(say("amount per trade %d without a trade", r.AmountPerTrade));
        if (r.TickCount >= 1 && bar != dayBars.end()) {
          for (const Figures& f : fd.Allowed(key)) {
            if (!sameBar(bar->second, f)) continue;
            const std::int32_t per = RoundHalfEven(f.Amount / static_cast<float>(r.TickCount));
            if (std::abs(r.AmountPerTrade - per) > 1)
              wrong.push_back(say("amount per trade %d, the feed's last amount %.0f over %d trades being %d",
                                  r.AmountPerTrade, static_cast<double>(f.Amount), r.TickCount, per));
            break;
          }
        }
        if (!dr.Killed) {
          const auto& big = bigTradesOf(d);
          std::int64_t count = 0, volume = 0;
          if (big) {
            const auto it = big->BySecurity.find(key);
            if (it != big->BySecurity.end()) count = it->second.first, volume = it->second.second;
          }
          if (r.BigTradeCount != std::min<std::int64_t>(count, 32767) || r.BigTradeVol != volume)
            wrong.push_back(say("big trades %d of %d shares where the day's big-trade file holds %lld of %lld",
                                r.BigTradeCount, r.BigTradeVol, static_cast<long long>(count),
                                static_cast<long long>(volume)));
        }
        if (std::abs(static_cast<std::int64_t>(r.Strength)) > dayVol)
          wrong.push_back(say("strength %d beyond its volume", r.Strength));
        if (std::abs(static_cast<std::int64_t>(r.OuterMinusInner)) > dayVol + std::max(r.TickCount, 0))
          wrong.push_back(say("outer minus inner %d beyond its volume", r.OuterMinusInner));
        if (!wrong.empty()) {
          std::string text = wrong[0];
          for (std::size_t k = 1; k < wrong.size(); ++k) text += "; " + wrong[k];
          faults.add("pak", say("%s.pak: the record of %d (%s): %s", code6, d, pakText(r).c_str(), text.c_str()));
        }
        places[{d, q->MarketCode}].push_back({r.Strength, r.StrengthPlace});
      }
    }
  }

  // The strength places of a closed day within each market: 1 to the count
  // of its side, the strongest (or, below zero, the weakest) first.
  for (auto& [dm, list] : places) {
    std::vector<std::pair<std::int32_t, int>> up, down;
    for (const auto& e : list) (e.first >= 0 ? up : down).push_back(e);
    for (int side = 0; side < 2; ++side) {
      auto& v = side == 0 ? up : down;
      std::sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
      for (std::size_t k = 0; k < v.size(); ++k) {
        const bool placeRight = v[k].second == static_cast<int>(k) + 1;
        const float s0 = static_cast<float>(v[k].first);
        const bool orderRight =
            k == 0 || (side == 0 ? static_cast<float>(v[k - 1].first) >= s0 : static_cast<float>(v[k - 1].first) <= s0);
        if (!placeRight || !orderRight) {
          faults.add("pak", say("the strength places of %d in market %d: place %d of strength %d (%s side, %zu records)",
                                dm.first, dm.second, v[k].second, v[k].first, side == 0 ? "long" : "short", v.size()));
          break;
        }
      }
    }
  }

  // The demo's own history stays as the demo left it.
  if (mem.HistoryKept) {
    std::uint64_t days = 0, paks = 0, demoDay = 0;
    historyDigest(root, market, journal->DemoDate, days, paks, demoDay);
    if (days != mem.DayHistory)
      faults.add("history", say("a day bar dated before %d, the demo's own history, was written over or added",
                                journal->DemoDate));
    if (paks != mem.PakHistory)
      faults.add("history", say("a panel record dated before %d, the demo's own history, was written over or added",
                                journal->DemoDate));
    // The demo's own day is written again only by a close of that day: a
    // 收盘处理 of it, or the close of it as a day the folder held opened.
    if (head.DataDate == journal->DemoDate && head.DayOpened == 1 && head.DayClosed == 0) mem.DemoDayOpened = true;
    const bool demoDayClosed = std::any_of(journal->Runs.begin(), journal->Runs.end(),
                                           [&](const Run& r) { return r.ClosedDay == journal->DemoDate; });
    if (demoDay != mem.DemoDayBars && !demoDayClosed && !mem.DemoDayOpened)
      faults.add("history", say("a day bar of %d, the demo's own day, was written over or added with no close of it",
                                journal->DemoDate));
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
             (head.RawOpened == 1 && head.RawClosed == 1) || !IsValidDate(head.RawDate) ||
             head.RawDate > (clockBack ? std::max(run.Date, prev.Date) : run.Date))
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
  keepState(mem, head, snapDate, market, minuteState, trades);
  writeMemory(memoryPath, mem);

  if (faults.count()) {
    std::printf("data date %d (opened %d, closed %d), %lld trades of %d%s; %lld day bars, %lld 5-minute bars (%lld days' "
                "sums), %lld panel records judged\n",
                head.DataDate, head.DayOpened, head.DayClosed, static_cast<long long>(trades.Records), tradeDay,
                mem.ClosedDate ? say(", %d closed", mem.ClosedDate).c_str() : "", static_cast<long long>(barsChecked),
                static_cast<long long>(fiveChecked), static_cast<long long>(fiveSummed),
                static_cast<long long>(paksJudged));
    for (const auto& [kind, list] : faults.ByKind) {
      const std::size_t shown = allFaults ? list.size() : 4;
      for (std::size_t i = 0; i < list.size() && i < shown; ++i)
        std::printf("FAIL %s: %s\n", kind.c_str(), list[i].c_str());
      if (list.size() > shown) std::printf("FAIL %s: ... %zu such faults in all\n", kind.c_str(), list.size());
    }
    return 1;
  }
  std::printf("ok data date %d (opened %d, closed %d), %lld trades of %d%s%s; %lld day bars of driven days as the feed "
              "sent them (%lld its last), %lld 5-minute bars (%lld days' sums of a security), %lld panel records "
              "of closed days\n",
              head.DataDate, head.DayOpened, head.DayClosed, static_cast<long long>(trades.Records), tradeDay,
              mem.ClosedDate ? say(", %d closed and whole", mem.ClosedDate).c_str() : "",
              frozen ? say(", %d left as it was", head.DataDate).c_str() : "", static_cast<long long>(barsChecked),
              static_cast<long long>(barsLast), static_cast<long long>(fiveChecked),
              static_cast<long long>(fiveSummed), static_cast<long long>(paksJudged));
  return 0;
}
