#include "receive/rcv_dispatch.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/gbk.h"
#include "platform/rounding.h"
#include "receive/broadcast_codes.h"
#include "receive/day_state.h"
#include "receive/quote_intake.h"
#include "store/minute_store.h"

namespace velmo::receive {

namespace MC = store::MarketCode;
using store::QuoteRec;

namespace {

constexpr std::array<char, 8> kNoNameGbk = {'A', 'A', 'A', 'A', ' ', ' ', ' ', ' '};

std::int32_t price(float yuan) { return RoundHalfEven(yuan * 1000.0f); }

std::int64_t hundredsOfYuan(float yuan) {
  if (!std::isfinite(yuan)) return 0;
  const double v = RoundHalfEvenDouble(static_cast<double>(yuan) / 100.0);
  constexpr double kLimit = 4.0e18;
  return static_cast<std::int64_t>(std::clamp(v, -kLimit, kLimit));
}

// Minute and day-line code texts: blanks at both ends removed, upper case.
std::string cleanCode(const std::array<char, kCodeTextSize>& field) {
  std::string t(Trim(std::string_view(field.data(), field.size())));
  for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return t;
}

void endNewDayHeld(ReceiveEnv& env);

void print(ReceiveEnv& env, int pane, std::uint8_t color, std::string_view text) {
  if (!env.hooks.PrintStatus) return;
  const StatusSegment seg{color, text};
  env.hooks.PrintStatus(pane, {&seg, 1});
}

void handleQuote(ReceiveEnv& env, const QuotePacket& p, int position) {
  std::string codeText(p.CodeText.data(), p.CodeText.size());
  std::uint8_t cls = p.Type;
  std::int32_t code = 0;
  if (p.Type == PacketType::kQuoteSh || p.Type == PacketType::kQuoteSz) {
    cls = p.Type == PacketType::kQuoteSh ? kExchangeSh : kExchangeSz;
    code = MapBroadcastCode(codeText, cls);
  } else {
    code = CodeNumber(codeText);
  }

  bool taken = true;
  if (cls == MC::kIndex) {
    IndexRec rec = IndexRecFromPacket(p);
    HandleIndexRecord(env, codeText, rec, QuotePacketHasName(p) ? p.Name : kNewIndexNameGbk);
    // The record may have run the open of day, which ends the hold (the
    // record took today's date into the market).
    env.state.NewDayHeld = FeedHeldOff(env.market, env.market.Today);
    endNewDayHeld(env);
  } else if (env.state.NewDayHeld) {
    taken = false;
  } else {
    QuoteRec rec = QuoteRecFromPacket(p, code);
    taken = ApplyQuoteRecord(env, rec, cls) != IntakeResult::Dropped;
  }
  if (taken && position % 8 == 0 && env.hooks.PrintStatus)
    print(env, StatusPane::kProgress, 15, ArrivingNameText(env.state, p.Name));
}

// The minute-packet memory holds the last code looked up.  A cached row is
// used only while it still holds that code and class (the open of day sorts
// the table and renumbers the slots); otherwise the code is looked up again.
void handleMinute(ReceiveEnv& env, const MinutePacket& p) {
  store::Market& m = env.market;
  ReceiveState& s = env.state;
  std::string codeText = cleanCode(p.CodeText);
  if (codeText != s.RecvMinuteCode) {
    std::uint8_t cls = p.Type == PacketType::kMinuteSh ? kExchangeSh : kExchangeSz;
    const std::int32_t code = MapBroadcastCode(codeText, cls);
    s.RecvMinuteCodeNumber = code;
    s.RecvMinuteClass = cls;
    s.RecvMinuteRow = FindQuoteRow(m, code, cls);
    s.RecvMinuteCode = codeText;
    if (env.hooks.PrintStatus) print(env, StatusPane::kEvents, 15, "分时" + codeText);
  } else {
    const QuoteRec* r = m.QuoteTable.Row(s.RecvMinuteRow);
    if (s.RecvMinuteRow < 1 || r == nullptr || r->Code != s.RecvMinuteCodeNumber ||
        r->MarketCode != s.RecvMinuteClass)
      s.RecvMinuteRow = FindQuoteRow(m, s.RecvMinuteCodeNumber, s.RecvMinuteClass);
  }
  const QuoteRec* row = s.RecvMinuteRow > 0 ? m.QuoteTable.Row(s.RecvMinuteRow) : nullptr;
  s.RecvMinuteSlot = row != nullptr ? row->Slot : 0;
  if (row == nullptr || s.RecvMinuteSlot <= 0) return;
  if (p.Count > kMinuteEntriesMax) return;

  const bool index = s.RecvMinuteClass == MC::kIndex;
  for (int k = 0; k < p.Count; ++k) {
    const MinuteEntry& e = p.Entries[static_cast<std::size_t>(k)];
    if (e.Minute > 244) continue;  // would address the next security's minutes
    store::MinuteRec r;
    r.MinuteIndex = e.Minute;
    r.Price = price(e.Price);
    r.CumVolume = index ? e.CumVolume : e.CumVolume * 100.0f;
    r.CumAmount = index ? e.CumAmount / 100.0f : e.CumAmount;
    const bool plausible = (r.Price >= row->Low && r.Price <= row->High) || r.Price == 0 ||
                           (row->High == 0 && row->Low == 0);
    if (!plausible) continue;
    store::StoreMinuteEntry(m.Minutes, s.RecvMinuteSlot, e.Minute, r);
  }
}

void handleDayLine(ReceiveEnv& env, const DayLinePacket& p) {
  store::Market& m = env.market;
  RecvDayState& d = env.state.RecvDay;
  std::string codeText = cleanCode(p.CodeText);
  std::uint8_t cls = p.Type == PacketType::kDayLineSh ? kExchangeSh : kExchangeSz;
  const std::int32_t code = MapBroadcastCode(codeText, cls);
  // No class from any range, or no code: there is no day file to merge into.
  if (code <= 0 || cls == kExchangeSh || cls == kExchangeSz) return;
  const std::string code6 = store::CodeText(code);

  if (code6 != d.RecvDayCode) {
    if (d.RecvDayCount > 0) {
      if (env.hooks.SaveRecvDayFile) env.hooks.SaveRecvDayFile(d);
      print(env, StatusPane::kProgress, 15, "日线" + d.RecvDayCode);
    }
    d.RecvDayCode = code6;
    d.RecvDayFolder = cls == MC::kIndex ? 2 : (cls >= 32 ? 1 : 0);
    if (env.hooks.LoadRecvDayFile) env.hooks.LoadRecvDayFile(d);
  }

  const int records = p.Count > 2 ? 3 : (p.Count > 1 ? 2 : 1);
  for (int k = 0; k < records; ++k) {
    store::BarRec bar;
    if (!DayBarFromRecord(p.Records[static_cast<std::size_t>(k)], d.RecvDayFolder, m.DataDate, bar)) continue;
    if (env.hooks.MergeRecvDayBar) env.hooks.MergeRecvDayBar(d, bar);
  }
}

void handleFileNotice(ReceiveEnv& env, const FileNotice& n) {
  switch (n.Kind) {
    case NoticeKind::kF10Sh:
    case NoticeKind::kF10Sz: {
      const std::string_view name(n.FileName.data(), n.FileName.size());
      if (!IsF10FileName(name)) return;
      print(env, StatusPane::kEvents, 14, " 资料" + std::string(name));
      if (env.hooks.UpdateFinanceFromText)
        env.hooks.UpdateFinanceFromText(env.market, name, n.Kind == NoticeKind::kF10Sh ? 1 : 2);
      return;
    }
    case NoticeKind::kFinanceNews:
      print(env, StatusPane::kEvents, 14, "综合财经");
      return;
    case NoticeKind::kShNotices:
      print(env, StatusPane::kEvents, 14, "上证公告");
      return;
    case NoticeKind::kSzNotices:
      print(env, StatusPane::kEvents, 14, "深证公告");
      return;
    default:
      return;
  }
}

// Said once for each pair of days, on the events pane, so the user sees why
// the rows stand still while the feed runs.
void tellNewDayHeld(ReceiveEnv& env) {
  const std::int32_t today = env.clock.Today();
  const std::int64_t pair = static_cast<std::int64_t>(today) * 100000000 + env.market.DataDate;
  if (env.state.NewDayHeldTold == pair) return;
  env.state.NewDayHeldTold = pair;
  env.state.NewDayHeldLine = NewDayHeldOffNotice(env.market, today);
  print(env, StatusPane::kEvents, 14, env.state.NewDayHeldLine);
  // A file notice or the like may take the pane while the hold lasts; what
  // lets today's quotes in stays to be read.
  if (env.hooks.StandingEvent) env.hooks.StandingEvent(env.state.NewDayHeldLine);
}

// The hold's line goes once the hold has ended (today opened, by itself, from
// a question or from a menu; or no later trading day any more): left
// standing, it told of quotes not taken in while the table traded, and sent
// the user to an open that would clear the day.  A hold that comes again is
// told again.
void endNewDayHeld(ReceiveEnv& env) {
  ReceiveState& s = env.state;
  const std::int32_t today = env.clock.Today();
  if (s.NewDayHeldLine.empty() || NewDayHeldOff(env.market, today) || ClockBehindDataDate(env.market.DataDate, today))
    return;
  if (env.hooks.StandingEvent) env.hooks.StandingEvent({});
  s.NewDayHeldLine.clear();
  s.NewDayHeldTold = 0;
  s.ClockBehindTold = 0;
}

// Said once for each pair of dates, as the start said it: the rows stand
// still while the feed runs because the clock is wrong.
void tellClockBehind(ReceiveEnv& env, std::int32_t today) {
  const std::int64_t pair = static_cast<std::int64_t>(today) * 100000000 + env.market.DataDate;
  if (env.state.ClockBehindTold == pair) return;
  env.state.ClockBehindTold = pair;
  env.state.NewDayHeldLine = ClockBehindNotice(env.market.DataDate, today);
  print(env, StatusPane::kEvents, 14, env.state.NewDayHeldLine);
  // What to set right stays to be read while the clock stays behind.
  if (env.hooks.StandingEvent) env.hooks.StandingEvent(env.state.NewDayHeldLine);
}

}  // namespace

QuoteRec QuoteRecFromPacket(const QuotePacket& p, std::int32_t code) {
  QuoteRec r;
  r.PrevClose = price(p.PrevClose);
  r.Open = price(p.Open);
  r.High = price(p.High);
  r.Low = price(p.Low);
  r.Last = price(p.Last);
  for (std::size_t i = 0; i < store::kBookLevels; ++i) {
    r.BidPrice[i] = price(p.BidPrice[i]);
    r.BidVol[i] = RoundHalfEven(p.BidVol[i]);
    r.AskPrice[i] = price(p.AskPrice[i]);
    r.AskVol[i] = RoundHalfEven(p.AskVol[i]);
  }
  // Lots to shares in double precision: a single-precision product of a
  // day volume past 2^24 shares is rounded to a float's step, so a repeated
  // quote of a row another source filled (a day import) read as a change.
  r.Volume = RoundHalfEven(static_cast<double>(p.Volume) * 100.0);
  r.Amount = std::isfinite(p.Amount) ? p.Amount : 0.0f;
  r.Code = code;
  r.Name = QuotePacketHasName(p) ? p.Name : kNoNameGbk;
  return r;
}

IndexRec IndexRecFromPacket(const QuotePacket& p) {
  IndexRec r;
  r.PrevClose = price(p.PrevClose);
  r.Open = price(p.Open);
  r.High = price(p.High);
  r.Low = price(p.Low);
  r.Last = price(p.Last);
  r.Volume = RoundHalfEven(p.Volume);
  r.Amount = hundredsOfYuan(p.Amount);
  return r;
}

bool DayBarFromRecord(const DayRecord& r, std::uint8_t folder, std::int32_t dataDate, store::BarRec& out) {
  if (r.Date <= 19900101 || r.Date > dataDate) return false;
  out = store::BarRec{};
  out.Date = r.Date;
  out.Open = r.Open;
  out.High = r.High;
  out.Low = r.Low;
  out.Close = r.Close;
  if (!(r.Volume > 0.0f)) {
    out.Average = r.Close;
    out.Volume = 0;
  } else if (folder == 2) {
    // The feed's index volume comes in varying units: judge them by the
    // amount per unit.
    const float ratio = r.Amount / r.Volume;
    const float divisor = ratio < 3.0f ? 10.0f : (ratio < 50.0f ? 100.0f : 10000.0f);
    out.Volume = RoundHalfEven(r.Amount / divisor);
    out.Average = r.Close;
  } else {
    const float shares = r.Volume * 100.0f;
    out.Volume = RoundHalfEven(shares);
    out.Average = r.Amount / shares;
    if (8.0f * r.Close < out.Average) out.Average = 18.0f * r.Close > out.Average ? out.Average / 10.0f : r.Close;
  }
  return true;
}

bool IsF10FileName(std::string_view name) {
  if (name.size() != 10 || name.substr(6) != ".txt") return false;
  for (std::size_t i = 0; i < 6; ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return true;
}

void DispatchPacket(ReceiveEnv& env, ConstPacketBytes packet, int position) {
  const std::uint8_t type = std::to_integer<std::uint8_t>(packet[0]);
  switch (KindOfType(type)) {
    case PacketKind::Quote:
      handleQuote(env, decodeQuotePacket(packet), position);
      break;
    case PacketKind::Minute:
      if (env.market.Settings.RecvMinuteOn == 1 && !env.state.NewDayHeld)
        handleMinute(env, decodeMinutePacket(packet));
      break;
    case PacketKind::DayLine:
      if (env.market.Settings.RecvDayMode >= 1) handleDayLine(env, decodeDayLinePacket(packet));
      break;
    case PacketKind::FileNotice:
      handleFileNotice(env, decodeFileNotice(packet));
      break;
    case PacketKind::Ignored:
      break;
  }
}

int RcvDispatch(ReceiveEnv& env) {
  ReceiveState& s = env.state;
  const int room = static_cast<int>(s.RecvBuffer.size() / kPacketSize);
  // Ask for no more than one tick handles: what is left stays with the driver
  // for the next poll instead of being lost.
  const int capacity = std::min(room, kRecvPacketsPerPoll);
  std::span<std::byte> buffer(s.RecvBuffer.data(), static_cast<std::size_t>(room) * kPacketSize);
  int n = env.driver.GetData(buffer, capacity);
  n = std::min(n, capacity);
  // Also on a poll with no packet: the menu's open ends a hold while no
  // feed comes.
  endNewDayHeld(env);
  if (n < 1) return 0;
  const std::int32_t today = env.clock.Today();
  s.NewDayHeld = FeedHeldOff(env.market, today);
  if (NewDayHeldOff(env.market, today)) tellNewDayHeld(env);
  if (ClockBehindDataDate(env.market.DataDate, today)) tellClockBehind(env, today);
  for (int p = 0; p < n; ++p) {
    const std::span<const std::byte, kPacketSize> packet(s.RecvBuffer.data() + static_cast<std::size_t>(p) * kPacketSize,
                                                         kPacketSize);
    DispatchPacket(env, packet, p);
  }
  return n;
}

void InitRecvBuffer(ReceiveState& s) {
  s.RecvBuffer.assign(static_cast<std::size_t>(kRecvBufferPackets) * kPacketSize, std::byte{0});
}

const std::string& ArrivingNameText(ReceiveState& s, const std::array<char, 8>& gbk) {
  std::uint64_t key = 0;
  static_assert(sizeof key == sizeof gbk);
  std::memcpy(&key, gbk.data(), sizeof key);
  auto it = s.NameTexts.find(key);
  if (it == s.NameTexts.end())
    it = s.NameTexts.emplace(key, GbkToUtf8Lossy(std::string_view(gbk.data(), gbk.size()))).first;
  return it->second;
}

std::int16_t OpenRecvDriver(RecvDriver& driver, ReceiveState& s, std::uint8_t drive) {
  const std::int16_t r = driver.InitCard(drive);
  s.DriverStatus = driver.StatusText();
  if (r == 0 && s.DriverStatus.empty()) s.DriverStatus = "接收驱动无法打开，没有行情数据";
  return r;
}

}  // namespace velmo::receive
