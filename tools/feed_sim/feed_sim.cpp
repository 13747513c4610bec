#include "tools/feed_sim/feed_sim.h"

#include <algorithm>
#include <cmath>

#include "platform/clock.h"
#include "platform/picture.h"
#include "quotes/column_catalogue.h"
#include "receive/broadcast_codes.h"
#include "receive/finance_text.h"
#include "receive/quote_intake.h"
#include "store/quote_rec.h"

namespace velmo::feed {

namespace MC = store::MarketCode;
namespace PacketType = receive::PacketType;

namespace {

// Shanghai indices that the feed names by their broadcast codes.
struct BroadcastName {
  std::int32_t code;
  const char* text;
};
constexpr BroadcastName kShanghaiBroadcast[] = {{1, "1A0001"},  {2, "1A0002"},  {3, "1A0003"},
                                                {10, "1A0004"}, {4, "1B0001"},  {5, "1B0002"},
                                                {6, "1B0004"},  {7, "1B0005"},  {8, "1B0006"},
                                                {11, "1B0008"}};

// The class the receiver gives a quote of this type and code text.
std::uint8_t receivedClass(std::uint8_t type, std::string codeText, std::int32_t& code) {
  std::uint8_t cls = type;
  if (type == PacketType::kQuoteSh || type == PacketType::kQuoteSz) {
    cls = type == PacketType::kQuoteSh ? receive::kExchangeSh : receive::kExchangeSz;
    code = receive::MapBroadcastCode(codeText, cls);
  } else {
    code = receive::CodeNumber(codeText);
  }
  return cls == MC::kIndex ? cls : receive::FixUpClass(code, cls);
}

// The class a minute or day-line packet of this exchange and code reaches.
std::uint8_t fillInClass(std::uint8_t exchange, std::int32_t code) {
  std::string text = store::CodeText(code);
  std::uint8_t cls = exchange;
  receive::MapBroadcastCode(text, cls);
  return cls;
}

// To the nearest step, counted in whole thousandths so that a price lands on
// the float nearest its decimal value (1.241, 1000.0), as the receiver reads it.
float roundToTick(double v, float tick) {
  const double step = std::max(1.0, std::round(static_cast<double>(tick) * 1000.0));
  return static_cast<float>(std::round(v * 1000.0 / step) * step / 1000.0);
}

// Whether the quote table prints a price (thousandths) with a third decimal:
// its price picture shows the third only where it is not 0.
bool shownWithThirdDecimal(std::int32_t thousandths) {
  if (thousandths < 1) return false;  // an empty cell
  const std::string text =
      FormatPicture(thousandths / 1000.0, quotes::kFieldCatalogue[quotes::Field::kPrevClose].Picture);
  const std::size_t dot = text.find('.');
  return dot != std::string::npos && text.size() - dot > 3;
}

// The price a trade moves from: the last one, or the previous close before
// the day's first.
double reference(const FeedSecurity& s) { return s.Last > 0 ? s.Last : s.PrevClose; }

// A trade at s.Last: the first of the day opens it.
void settle(FeedSecurity& s) {
  if (s.Open <= 0) s.Open = s.High = s.Low = s.Last;
  s.High = std::max(s.High, s.Last);
  s.Low = std::min(s.Low, s.Last);
}

// Trades of one security in a trading day of four hours, one every
// kQuoteInterval seconds on average.
constexpr double kTradesADay = 4 * 3600 / FeedSim::kQuoteInterval;

// Index sections: which classes an index follows.
bool indexFollows(std::int32_t indexCode, std::uint8_t cls) {
  if (indexCode < 100000) {
    if (indexCode == 3) return cls == MC::kShB;
    if (indexCode == 1) return cls == MC::kShA || cls == MC::kShB || cls == MC::kShOther;
    return cls == MC::kShA;
  }
  if (indexCode == 399003 || indexCode == 399108) return cls == MC::kSzB;
  if (indexCode == 399106) return cls == MC::kSzA || cls == MC::kSzB || cls == MC::kSzOther;
  return cls == MC::kSzA;
}

Packet bytesOf(const receive::QuotePacket& p) {
  Packet b{};
  receive::encodeQuotePacket(p, b);
  return b;
}

receive::QuotePacket QuotePacketFields(const FeedSecurity& s) {
  receive::QuotePacket p;
  p.Type = s.QuoteType;
  p.PrevClose = s.PrevClose;
  p.Open = s.Open;
  p.High = s.High;
  p.Low = s.Low;
  p.Last = s.Last;
  if (s.BookAsKept) {
    p.BidPrice = s.BidPrice;
    p.BidVol = s.BidVol;
    p.AskPrice = s.AskPrice;
    p.AskVol = s.AskVol;
  } else if (s.MarketCode != MC::kIndex && s.Last > 0) {
    for (std::size_t i = 0; i < 5; ++i) {
      const float bid = s.Last - s.Tick * static_cast<float>(i);
      const float ask = s.Last + s.Tick * static_cast<float>(i + 1);
      // A level with nothing on it has no price, as the folder's rows show it.
      const bool bidOk = bid >= s.LimitDown && bid > 0 && s.BidVol[i] > 0;
      const bool askOk = ask <= s.LimitUp && s.AskVol[i] > 0;
      p.BidPrice[i] = bidOk ? roundToTick(bid, s.Tick) : 0.0f;
      p.BidVol[i] = bidOk ? s.BidVol[i] : 0.0f;
      p.AskPrice[i] = askOk ? roundToTick(ask, s.Tick) : 0.0f;
      p.AskVol[i] = askOk ? s.AskVol[i] : 0.0f;
    }
  }
  p.Volume = static_cast<float>(s.VolumeLots);
  p.Amount = static_cast<float>(s.Amount);
  p.CodeText = receive::CodeField(s.QuoteCodeText);
  p.Name = s.Name;
  return p;
}

}  // namespace

float PriceTickOf(const store::QuoteRec& q) {
  if (q.MarketCode == MC::kIndex) return 0.001f;
  if (q.MarketCode == MC::kShB || q.MarketCode == MC::kSzB) return 0.001f;
  if ((q.MarketCode == MC::kShA || q.MarketCode == MC::kSzA) && receive::IsFundCode(q.Code)) return 0.001f;
  const std::int32_t price = q.PrevClose > 0 ? q.PrevClose : q.Last;
  if (price > 0 && price < 1000) return 0.001f;
  bool third = false;
  for (std::int32_t p : {q.PrevClose, q.Open, q.High, q.Low, q.Last}) third = third || shownWithThirdDecimal(p);
  for (std::size_t l = 0; l < 3; ++l)
    third = third || shownWithThirdDecimal(q.BidPrice[l]) || shownWithThirdDecimal(q.AskPrice[l]);
  return third ? 0.001f : 0.01f;
}

bool FeedChannelFor(std::int32_t code, std::uint8_t mc, std::uint8_t& type, std::string& codeText) {
  if (code <= 0 || code > 999999) return false;
  std::vector<std::pair<std::uint8_t, std::string>> tries;
  const std::string six = store::CodeText(code);
  if (mc == MC::kIndex) {
    for (const BroadcastName& b : kShanghaiBroadcast)
      if (b.code == code) tries.emplace_back(PacketType::kQuoteSh, b.text);
    tries.emplace_back(code < 100000 ? PacketType::kQuoteSh : PacketType::kQuoteSz, six);
  } else if (mc == MC::kShB || mc == MC::kShOther || mc == MC::kSzB || mc == MC::kSzOther) {
    tries.emplace_back(mc, six);
    tries.emplace_back(mc < 32 ? PacketType::kQuoteSh : PacketType::kQuoteSz, six);
  } else if (mc == MC::kShA) {
    tries.emplace_back(PacketType::kQuoteSh, six);
  } else if (mc == MC::kSzA) {
    tries.emplace_back(PacketType::kQuoteSz, six);
  }
  for (const auto& [t, text] : tries) {
    std::int32_t got = 0;
    if (receivedClass(t, text, got) == mc && got == code) {
      type = t;
      codeText = text;
      return true;
    }
  }
  return false;
}

FeedSim::FeedSim(const store::Market& m, std::uint64_t seed) : day_(m.DataDate), rng_(seed) {
  const int last = std::min(m.QuoteCount, m.QuoteTable.HighestRow());
  for (int row = 1; row <= last; ++row) {
    const store::QuoteRec& r = m.QuoteTable[row];
    FeedSecurity s;
    if (!FeedChannelFor(r.Code, r.MarketCode, s.QuoteType, s.QuoteCodeText)) continue;
    if (std::any_of(secs_.begin(), secs_.end(),
                    [&](const FeedSecurity& o) { return o.Code == r.Code && o.MarketCode == r.MarketCode; }))
      continue;  // one feed line per security
    s.Code = r.Code;
    s.MarketCode = r.MarketCode;
    s.Exchange = (r.MarketCode == MC::kIndex ? r.Code >= 100000 : r.MarketCode >= 32) ? 2 : 1;
    s.Name = r.Name;
    const bool index = r.MarketCode == MC::kIndex;
    float prev = static_cast<float>(r.PrevClose) / 1000.0f;
    float lastPrice = static_cast<float>(r.Last) / 1000.0f;
    if (prev <= 0) prev = lastPrice > 0 ? lastPrice : (index ? 1000.0f : 10.0f);
    if (lastPrice <= 0) lastPrice = prev;
    s.Tick = PriceTickOf(r);
    // The previous close is the exchange's figure, never moved to a step.
    s.PrevClose = prev;
    s.Last = roundToTick(lastPrice, s.Tick);
    if (!index) {
      s.LimitDown = roundToTick(s.PrevClose * 0.9, s.Tick);
      s.LimitUp = roundToTick(s.PrevClose * 1.1, s.Tick);
      s.Last = std::clamp(s.Last, s.LimitDown, s.LimitUp);
    }
    s.Open = r.Open > 0 ? static_cast<float>(r.Open) / 1000.0f : s.Last;
    s.High = std::max(r.High > 0 ? static_cast<float>(r.High) / 1000.0f : s.Last, s.Last);
    s.Low = std::min(r.Low > 0 ? static_cast<float>(r.Low) / 1000.0f : s.Last, s.Last);
    // A security the folder shows with no last price goes on untraded, with
    // no price and no book until its first trade, whatever day volume its row
    // holds (a day import takes the other system's volume into rows this
    // system saw no trade in): a price made up from the previous close
    // reached the receiver as a change of the row, recorded as a trade record
    // on a weekend or after the close.
    if (!index && r.Last <= 0) s.Open = s.High = s.Low = s.Last = 0;
    // Index rows keep lots and hundreds of yuan; securities shares and yuan.
    s.VolumeLots = index ? std::max(0, r.Volume) : std::max(0, r.Volume) / 100.0;
    const std::int32_t usual = r.AvgVolume5 > 0 ? r.AvgVolume5 : r.YestVolume > 0 ? r.YestVolume : r.Volume;
    if (!index && usual > 0) s.TradeLots = std::max(1.0, usual / 100.0 / kTradesADay);
    s.Amount = std::max(0.0, static_cast<double>(r.Amount)) * (index ? 100.0 : 1.0);
    if (!index) startBook(s, r);
    if (index) indices_.push_back(secs_.size());
    secs_.push_back(s);
  }
  lastIndexAmount_.assign(secs_.size(), 0.0);
  minutes_.assign(secs_.size(), {});
}

bool FeedSim::OpenDay(std::int32_t today) {
  if (!IsValidDate(day_) || !IsValidDate(today) || today <= day_) return false;
  const int weekday = WeekdayOf(today);
  if (weekday == 1 || weekday == 7) return false;
  closed_.assign(secs_.size(), {});
  for (std::size_t i = 0; i < secs_.size(); ++i) {
    FeedSecurity& s = secs_[i];
    closed_[i] = {s.PrevClose, s.Open, s.High, s.Low, s.Last, s.VolumeLots, s.Amount};
    if (s.Last > 0) s.PrevClose = s.Last;
    s.Open = s.High = s.Low = s.Last = 0;
    s.VolumeLots = s.Amount = 0;
    s.BidVol = s.AskVol = s.BidPrice = s.AskPrice = {};
    s.BookAsKept = false;
    if (s.MarketCode != MC::kIndex) {
      s.LimitDown = roundToTick(s.PrevClose * 0.9, s.Tick);
      s.LimitUp = roundToTick(s.PrevClose * 1.1, s.Tick);
    }
  }
  lastIndexAmount_.assign(secs_.size(), 0.0);
  minutes_.assign(secs_.size(), {});
  sinceIndex_ = 0;
  closedDate_ = day_;
  day_ = today;
  return true;
}

void FeedSim::startBook(FeedSecurity& s, const store::QuoteRec& r) {
  // The book goes on from the one the folder kept, an empty one too (each
  // trade draws the book anew), prices and volumes as they stand: a feed
  // started again on a weekend or after the close would otherwise send a new
  // book (a folder the demo builder or a day import made lays its levels
  // otherwise than the feed does), and the receiver rightly records each
  // change as a trade record.
  if (s.Last <= 0) return;  // no book before the first trade
  const auto yuan = [](std::int32_t thousandths) {
    return thousandths > 0 ? static_cast<float>(thousandths / 1000.0) : 0.0f;
  };
  for (std::size_t i = 0; i < 5; ++i) {
    s.BidPrice[i] = yuan(r.BidPrice[i]);
    s.AskPrice[i] = yuan(r.AskPrice[i]);
    s.BidVol[i] = static_cast<float>(std::max(0, r.BidVol[i]));
    s.AskVol[i] = static_cast<float>(std::max(0, r.AskVol[i]));
  }
  s.BookAsKept = true;
}

void FeedSim::refreshBook(FeedSecurity& s) {
  s.BookAsKept = false;
  std::uniform_int_distribution<int> lots(1, 500);
  for (std::size_t i = 0; i < 5; ++i) {
    s.BidVol[i] = static_cast<float>(lots(rng_));
    s.AskVol[i] = static_cast<float>(lots(rng_));
  }
}

void FeedSim::trade(FeedSecurity& s) {
  std::normal_distribution<double> move(0.0, 0.0025);
  std::uniform_int_distribution<int> lots(1, 200);
  std::uniform_int_distribution<int> rare(0, 49);
  double next = reference(s) * (1.0 + move(rng_));
  // A slight pull back to the previous close keeps the day within its range.
  next += (s.PrevClose - next) * 0.002;
  s.Last = std::clamp(roundToTick(next, s.Tick), s.LimitDown, s.LimitUp);
  if (s.Last < s.Tick) s.Last = s.Tick;
  settle(s);
  // Sizes of 1..200 lots and now and then fifty times that, 199 lots on
  // average, scaled to the security's trades.
  const int drawn = lots(rng_) * (rare(rng_) == 0 ? 50 : 1);
  const double v = std::max(1.0, std::round(drawn * s.TradeLots / 199.0));
  s.VolumeLots += v;
  s.Amount += v * 100.0 * s.Last;
  refreshBook(s);
}

void FeedSim::updateIndex(FeedSecurity& idx) {
  double change = 0, lots = 0, amount = 0;
  int n = 0;
  for (const FeedSecurity& s : secs_) {
    if (s.MarketCode == MC::kIndex || !indexFollows(idx.Code, s.MarketCode) || s.PrevClose <= 0) continue;
    change += reference(s) / s.PrevClose - 1.0;
    lots += s.VolumeLots;
    amount += s.Amount;
    ++n;
  }
  if (n > 0) {
    idx.Last = roundToTick(idx.PrevClose * (1.0 + change / n), idx.Tick);
    idx.VolumeLots = std::max(idx.VolumeLots, lots);
    idx.Amount = std::max(idx.Amount, amount);
  } else {
    std::normal_distribution<double> move(0.0, 0.0005);
    idx.Last = roundToTick(reference(idx) * (1.0 + move(rng_)), idx.Tick);
    idx.VolumeLots += 1000;
    idx.Amount += 1.0e6;
  }
  settle(idx);
}

Packet FeedSim::QuotePacketOf(const FeedSecurity& s) const { return bytesOf(QuotePacketFields(s)); }

void FeedSim::AllQuotes(std::vector<Packet>& out) {
  for (const FeedSecurity& s : secs_)
    if (s.MarketCode != MC::kIndex) out.push_back(QuotePacketOf(s));
  IndexQuotes(out);
}

void FeedSim::indexRound() {
  for (std::size_t i : indices_) {
    FeedSecurity& idx = secs_[i];
    updateIndex(idx);
    // Every round reports a higher amount, by more than a float's step at
    // that size, so the receiver's market clock keeps moving.
    const double floor = lastIndexAmount_[i] + std::max(1.0e4, lastIndexAmount_[i] * 1.0e-6);
    idx.Amount = std::max(idx.Amount, floor);
    lastIndexAmount_[i] = idx.Amount;
  }
}

void FeedSim::IndexQuotes(std::vector<Packet>& out) {
  indexRound();
  for (std::size_t i : indices_) out.push_back(QuotePacketOf(secs_[i]));
}

template <typename OnChange>
void FeedSim::step(double seconds, OnChange onChange) {
  if (!(seconds > 0)) return;
  const double p = seconds / kQuoteInterval;
  const int whole = static_cast<int>(std::min(p, 20.0));
  const double frac = p - std::floor(p);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (std::size_t i = 0; i < secs_.size(); ++i) {
    FeedSecurity& s = secs_[i];
    if (s.MarketCode == MC::kIndex) continue;
    const int trades = std::min(whole + (u(rng_) < frac ? 1 : 0), 20);
    if (trades == 0) continue;
    for (int t = 0; t < trades; ++t) trade(s);
    onChange(i);
  }
  sinceIndex_ += seconds;
  if (sinceIndex_ >= kIndexInterval) {
    sinceIndex_ = std::fmod(sinceIndex_, kIndexInterval);
    indexRound();
    for (std::size_t i : indices_) onChange(i);
  }
}

void FeedSim::Step(double seconds, std::vector<Packet>& out) {
  step(seconds, [&](std::size_t i) { out.push_back(QuotePacketOf(secs_[i])); });
}

void FeedSim::Step(double seconds, LatestQuotes& changed) {
  step(seconds, [&](std::size_t i) { changed.Mark(i); });
}

std::size_t FeedSim::TradeNext() {
  for (std::size_t n = 0; n < secs_.size(); ++n) {
    const std::size_t i = nextTrade_++ % secs_.size();
    if (secs_[i].MarketCode == MC::kIndex) continue;
    trade(secs_[i]);
    return i;
  }
  return secs_.size();  // indices only: nothing trades
}

std::size_t FeedSim::RepeatNext() {
  if (secs_.empty()) return 0;
  return nextTrade_++ % secs_.size();
}

bool TradingAt(double seconds) {
  constexpr double kAmOpen = 9.5 * 3600, kAmClose = 11.5 * 3600, kPmOpen = 13.0 * 3600, kPmClose = 15.0 * 3600;
  return (seconds >= kAmOpen && seconds <= kAmClose) || (seconds >= kPmOpen && seconds <= kPmClose);
}

bool TradingOn(std::int32_t date, double seconds) {
  const int weekday = WeekdayOf(date);  // 1 Sunday .. 7 Saturday, 0 no date
  return weekday >= 2 && weekday <= 6 && TradingAt(seconds);
}

void FeedSim::Trade(std::size_t i) {
  if (i < secs_.size() && secs_[i].MarketCode != MC::kIndex) trade(secs_[i]);
}

void FeedSim::BigTrade(std::size_t i, int elapsedMinutes) {
  if (i >= secs_.size() || secs_[i].MarketCode == MC::kIndex) return;
  FeedSecurity& s = secs_[i];
  // Rise R over day volume V (lots) counts when R * E > 5 * (V + R) and R
  // above 200 lots: R > 5 V / (E - 5).
  const double need = elapsedMinutes > 5 ? 5.0 * s.VolumeLots / (elapsedMinutes - 5) : s.VolumeLots;
  const double lots = std::ceil(std::max(2.0 * need, 250.0));
  std::bernoulli_distribution up(0.5);
  const float next = roundToTick(reference(s) + (up(rng_) ? s.Tick : -s.Tick), s.Tick);
  s.Last = std::clamp(next, std::max(s.LimitDown, s.Tick), s.LimitUp);
  settle(s);
  s.VolumeLots += lots;
  s.Amount += lots * 100.0 * s.Last;
  refreshBook(s);
}

void LatestQuotes::Resize(std::size_t securities) {
  waiting_.assign(securities, 0);
  ring_.assign(securities, 0);
  head_ = count_ = 0;
}

void LatestQuotes::Mark(std::size_t i) {
  if (i >= waiting_.size() || waiting_[i]) return;
  waiting_[i] = 1;
  ring_[(head_ + count_++) % ring_.size()] = i;
}

bool LatestQuotes::Pop(std::size_t& i) {
  if (count_ == 0) return false;
  i = ring_[head_];
  head_ = (head_ + 1) % ring_.size();
  --count_;
  waiting_[i] = 0;
  return true;
}

void FeedSim::RecordMinute(int minute) {
  if (minute < 0 || minute > 240) return;
  for (std::size_t i = 0; i < secs_.size(); ++i) {
    const FeedSecurity& s = secs_[i];
    if (s.Last <= 0) continue;
    minutes_[i][static_cast<std::size_t>(minute)] = {s.Last, static_cast<float>(s.VolumeLots),
                                                     static_cast<float>(s.Amount), true};
  }
}

void FeedSim::MinuteFillIn(std::vector<Packet>& out) const {
  for (std::size_t i = 0; i < secs_.size(); ++i) {
    const FeedSecurity& s = secs_[i];
    if (fillInClass(s.Exchange, s.Code) != s.MarketCode) continue;  // the receiver would not find it
    receive::MinutePacket p;
    p.Type = s.Exchange == 1 ? PacketType::kMinuteSh : PacketType::kMinuteSz;
    p.CodeText = receive::CodeField(store::CodeText(s.Code));
    auto flush = [&] {
      if (p.Count == 0) return;
      Packet b{};
      receive::encodeMinutePacket(p, b);
      out.push_back(b);
      p.Count = 0;
      p.Entries = {};
    };
    for (int m = 0; m <= 240; ++m) {
      const MinutePoint& mp = minutes_[i][static_cast<std::size_t>(m)];
      if (!mp.Set) continue;
      p.Entries[p.Count++] = {static_cast<std::uint8_t>(m), mp.Price, mp.VolumeLots, mp.Amount};
      if (p.Count == receive::kMinuteEntriesMax) flush();
    }
    flush();
  }
}

void FeedSim::DayLineFillIn(std::int32_t today, int days, std::vector<Packet>& out) {
  if (days <= 0 || !IsValidDate(today)) return;
  days = std::min(days, 500);
  std::vector<std::int32_t> dates;  // newest first
  std::int64_t from = DaysFromDate(today) - 1;
  if (closedDate_ != 0) from = std::min(from, DaysFromDate(closedDate_));
  for (std::int64_t d = from; static_cast<int>(dates.size()) < days; --d) {
    const std::int32_t date = DateFromDays(d);
    const int w = WeekdayOf(date);
    if (w >= 2 && w <= 6) dates.push_back(date);
  }
  std::normal_distribution<double> move(0.0, 0.015);
  std::uniform_real_distribution<double> spread(0.0, 0.02);
  std::uniform_int_distribution<int> lots(20000, 200000);
  std::uniform_real_distribution<double> usual(0.0, 1.0);
  for (std::size_t i = 0; i < secs_.size(); ++i) {
    const FeedSecurity& s = secs_[i];
    const std::uint8_t cls = fillInClass(s.Exchange, s.Code);
    if (cls == receive::kExchangeSh || cls == receive::kExchangeSz) continue;
    std::vector<receive::DayRecord> bars(dates.size());
    double close = s.PrevClose;
    std::size_t k = 0;
    // The day that closed during the run, as it traded, then the walk back
    // from its previous close.
    if (closedDate_ != 0 && dates.front() == closedDate_ && closed_[i].Close > 0) {
      const ClosedFigures& c = closed_[i];
      bars[k++] = {closedDate_, c.Open, c.High, c.Low, c.Close, static_cast<float>(c.VolumeLots),
                   static_cast<float>(c.Amount)};
      close = c.PrevClose;
    }
    for (; k < dates.size(); ++k) {  // walk back from the last close
      const double open = close * (1.0 + move(rng_) * 0.5);
      const double high = std::max(open, close) * (1.0 + spread(rng_));
      const double low = std::min(open, close) * (1.0 - spread(rng_));
      // A security's days trade around its usual volume, as its own trades do.
      const double vol = s.MarketCode == MC::kIndex ? lots(rng_) * 50.0
                                                    : std::round(s.TradeLots * kTradesADay * (0.5 + usual(rng_)));
      bars[k] = {dates[k], roundToTick(open, s.Tick), roundToTick(high, s.Tick), roundToTick(low, s.Tick),
                 roundToTick(close, s.Tick), static_cast<float>(vol),
                 static_cast<float>(vol * 100.0 * (open + close) / 2.0)};
      close = std::max(static_cast<double>(s.Tick), close / (1.0 + move(rng_)));
    }
    std::reverse(bars.begin(), bars.end());  // oldest first
    for (std::size_t k = 0; k < bars.size(); k += receive::kDayRecordsMax) {
      receive::DayLinePacket p;
      p.Type = s.Exchange == 1 ? PacketType::kDayLineSh : PacketType::kDayLineSz;
      p.CodeText = receive::CodeField(store::CodeText(s.Code));
      p.Count = static_cast<std::uint8_t>(std::min<std::size_t>(receive::kDayRecordsMax, bars.size() - k));
      for (std::size_t j = 0; j < p.Count; ++j) p.Records[j] = bars[k + j];
      Packet b{};
      receive::encodeDayLinePacket(p, b);
      out.push_back(b);
    }
  }
}

Packet FeedSim::F10Notice(const std::string& fileName, int exchange) {
  receive::FileNotice n;
  n.Kind = exchange == 1 ? receive::NoticeKind::kF10Sh : receive::NoticeKind::kF10Sz;
  n.FileName = receive::FileNameField(fileName);
  Packet b{};
  receive::encodeFileNotice(n, b);
  return b;
}

Packet FeedSim::NewsNotice(std::int32_t kind) {
  receive::FileNotice n;
  n.Kind = kind;
  Packet b{};
  receive::encodeFileNotice(n, b);
  return b;
}

}  // namespace velmo::feed
