#pragma once
// The simulated market of the feed simulator: the securities of a quote table
// (as the store's snapshot reader loads it) trading in a random walk within
// their daily limits, with five-level books, rising day volumes and amounts,
// the exchanges' indices following their sections, and on request the
// fill-in of minute data and day lines.  It only builds packets (with the
// receiver's own encoders); sending, pacing and recording are the program's.
//
// The market goes on from the snapshot's figures on the folder's data date;
// a later trading day opens as an exchange opens it (OpenDay): the data
// date's close becomes the previous close, and volume, amount, open, high and
// low start again from the day's first trade.
//
// Deterministic for a seed and a sequence of calls, so tests can replay it.
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "receive/packet_codec.h"
#include "store/market.h"

namespace velmo::feed {

using Packet = std::array<std::byte, receive::kPacketSize>;

// One security or index of the simulated market.  Prices in yuan, volumes in
// lots, amounts in yuan, as the packets carry them.
struct FeedSecurity {
  std::int32_t Code = 0;
  std::uint8_t MarketCode = 0;
  std::uint8_t QuoteType = 0;   // packet type of its quotes
  std::string QuoteCodeText;    // code text of its quotes (a broadcast code for some indices)
  std::uint8_t Exchange = 1;    // 1 Shanghai, 2 Shenzhen: channel of minute and day-line packets
  std::array<char, 8> Name{};   // GBK
  // Open, High, Low and Last are 0 before the day's first trade (no book is
  // quoted then).
  float PrevClose = 0, Open = 0, High = 0, Low = 0, Last = 0;
  float LimitDown = 0, LimitUp = 0;  // 10% around the previous close (none for indices)
  float Tick = 0.01f;                // price step
  double VolumeLots = 0, Amount = 0;
  std::array<float, 5> BidVol{}, AskVol{};
  // The book's prices as the folder's row kept them, sent as they stand
  // until the security's first trade (BookAsKept); from then on the book's
  // levels are laid one price step apart from the last price.
  std::array<float, 5> BidPrice{}, AskPrice{};
  bool BookAsKept = false;
  // Lots of one trade on average: a day of trades every kQuoteInterval
  // seconds comes to the security's usual day volume.
  double TradeLots = 100;
};

// The step a security's price moves in: 0.001 for a fund, a B share, a price
// below 1 and any security whose quote the quote table shows with a third
// decimal; 0.01 otherwise; 0.001 for an index.
float PriceTickOf(const store::QuoteRec& q);

// Which packet type and code text reach a security of this class and code
// with its own class at the receiver; false when no feed channel does (the
// reserved sections and the growth board have none).
bool FeedChannelFor(std::int32_t code, std::uint8_t marketCode, std::uint8_t& type, std::string& codeText);

// The securities whose quote changed since it was last sent, each at most
// once, in the order they first changed.  A sender slower than the market
// sends every security's latest quote in turn, and none is ever lost to a
// full queue: a security that changes again while it waits keeps its place.
class LatestQuotes {
 public:
  explicit LatestQuotes(std::size_t securities = 0) { Resize(securities); }
  void Resize(std::size_t securities);
  void Mark(std::size_t i);        // positions at or past the size are ignored
  bool Pop(std::size_t& i);        // false when nothing waits
  std::size_t size() const { return count_; }

 private:
  std::vector<std::uint8_t> waiting_;
  std::vector<std::size_t> ring_;
  std::size_t head_ = 0, count_ = 0;
};

// Whether the exchanges trade at `seconds` past midnight: 9:30 to 11:30 and
// 13:00 to 15:00, each end included.  Outside these hours a real market's
// prices stand still, so the simulator makes no trade then; a trade after the
// close would land in the day's last minute and swell it.
bool TradingAt(double seconds);
// Whether the exchanges trade at `seconds` past midnight of `date`
// (yyyymmdd): on a weekday, in the sessions (TradingAt).  On Saturday and
// Sunday, and on a date that is none, no exchange sends a trade.
bool TradingOn(std::int32_t date, double seconds);

class FeedSim {
 public:
  // Seconds of market time between two quotes of one security, on average.
  static constexpr double kQuoteInterval = 5.0;
  // Seconds of market time between two rounds of index records.
  static constexpr double kIndexInterval = 3.0;

  // Securities: rows 1..QuoteCount that a feed channel reaches.  The walk
  // starts from each row's last price (its previous close when it has none)
  // and its day volume and amount grow from the row's: the market of the
  // snapshot's data date (m.DataDate) going on.  Trades are sized so that a
  // day of them gives the row's 5-day average volume (else its last day's,
  // else its volume today), as the workstation's volume ratios expect.
  FeedSim(const store::Market& m, std::uint64_t seed);

  // The trading day the market's figures are of, and the day OpenDay last
  // closed (0 before).
  std::int32_t Day() const { return day_; }
  std::int32_t ClosedDay() const { return closedDate_; }
  // Opens `today` when it is a weekday after Day(): every security and index
  // takes its last price as the previous close (its previous close stays
  // when it never traded) and starts with no trade, volume or amount; the
  // limits follow the new previous close, the recorded minutes are dropped,
  // and the closing day's figures are kept as its day line.  False (nothing
  // changes) for any other date, or when Day() is not a date.
  bool OpenDay(std::int32_t today);

  std::size_t size() const { return secs_.size(); }
  const FeedSecurity& security(std::size_t i) const { return secs_[i]; }
  const std::vector<FeedSecurity>& securities() const { return secs_; }

  // Quote packets of every security and the index records: what a receiver
  // that starts now needs first.
  void AllQuotes(std::vector<Packet>& out);
  // Advances the market by `seconds` of market time: about seconds /
  // kQuoteInterval of the securities trade, each sending its quote; every
  // kIndexInterval the index records follow.
  void Step(double seconds, std::vector<Packet>& out);
  // The same market step, marking the securities (and indices) that changed
  // instead of building their packets; the sender builds each from the latest
  // state when its turn comes (QuotePacketOf(security(i))).
  void Step(double seconds, LatestQuotes& changed);
  // One trade of the next security in turn (indices left out); its position.
  // A feed at a set rate tops up the market's own trading with these, so at
  // any rate the whole market keeps moving.
  std::size_t TradeNext();
  // The next security or index in turn, unchanged: what a feed at a set rate
  // sends while the market does not trade.
  std::size_t RepeatNext();
  // One trade of security i, as a step makes; an index, or a position past
  // the end, does not trade.
  void Trade(std::size_t i);
  // A big trade of security i as the receiver counts one with its default
  // settings (above 20,000 shares and above five times the day volume per
  // elapsed minute) when `elapsedMinutes` (0..240) of the trading day have
  // gone: the day volume jumps by twice what that needs, at one price step up
  // or down at random.  An index, a position past the end, or too early a
  // minute (5 or fewer) makes only a large trade.
  void BigTrade(std::size_t i, int elapsedMinutes);

  // The index records now, every index's amount above the one sent last.
  void IndexQuotes(std::vector<Packet>& out);

  // Keeps every security's price, volume and amount as minute `minute` of the
  // trading day (0..240) for a later fill-in; a security that has not traded
  // yet has no minute.
  void RecordMinute(int minute);
  // Minute packets of everything recorded, eight minutes a packet.
  void MinuteFillIn(std::vector<Packet>& out) const;
  // Day-line packets: `days` past weekdays before `today` (yyyymmdd) for every
  // security, three a packet, walking back from its previous close.  After
  // OpenDay the day that closed is the newest, with its own figures, the
  // walk going back from its previous close; the weekdays between it and
  // `today`, for which the market has no figures, are left out.
  void DayLineFillIn(std::int32_t today, int days, std::vector<Packet>& out);

  // An F10 notice for `fileName` ("600000.txt") of exchange 1 or 2.
  static Packet F10Notice(const std::string& fileName, int exchange);
  // A news notice: kind 97, 98 or 99.
  static Packet NewsNotice(std::int32_t kind);

  Packet QuotePacketOf(const FeedSecurity& s) const;

 private:
  struct MinutePoint {
    float Price = 0, VolumeLots = 0, Amount = 0;
    bool Set = false;
  };
  // The figures of the last day that closed, for its day line.
  struct ClosedFigures {
    float PrevClose = 0, Open = 0, High = 0, Low = 0, Close = 0;
    double VolumeLots = 0, Amount = 0;
  };
  void trade(FeedSecurity& s);
  void startBook(FeedSecurity& s, const store::QuoteRec& r);
  void refreshBook(FeedSecurity& s);
  void updateIndex(FeedSecurity& idx);
  void indexRound();
  template <typename OnChange>
  void step(double seconds, OnChange onChange);

  std::vector<FeedSecurity> secs_;
  std::vector<std::size_t> indices_;  // positions in secs_ of the indices
  std::vector<double> lastIndexAmount_;
  std::vector<std::array<MinutePoint, 241>> minutes_;
  std::int32_t day_ = 0;
  std::int32_t closedDate_ = 0;  // 0: no day closed during the run
  std::vector<ClosedFigures> closed_;
  std::mt19937_64 rng_;
  double sinceIndex_ = 0;
  std::size_t nextTrade_ = 0;
};

}  // namespace velmo::feed
