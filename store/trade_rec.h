#pragma once
// The trade file's records and their codecs: TradeRec (\nhq\twcj.128) and
// TradeIdxRec (\nhq\twcj.idx).  Plain bytes both ways; the trade chain that
// keeps them (store/trade_file.h) and the data tool both use them.
//
// TradeRec, record n (1-based) of \nhq\twcj.128 at byte offset 95 * (n - 1),
// little-endian, packed:
//
//   offset size type       field      meaning, unit
//   0      2    int16      Time       market time hhmm of the trade
//   2      4    int32      Price      trade price, thousandths of a yuan
//   6      4    int32      Volume     trade volume, lots of 100 shares
//   10     20   5 x int32  Book[0..4]   bid prices 1-5, thousandths
//   30     20   5 x int32  Book[5..9]   bid volumes 1-5, lots
//   50     20   5 x int32  Book[10..14] ask prices 1-5, thousandths
//   70     20   5 x int32  Book[15..19] ask volumes 1-5, lots
//   90     1    uint8      Side       1 buy-initiated (outer), 2 sell-initiated (inner)
//   91     4    int32      PrevTrade  record number of the security's previous trade
//                                     today; -1 for its first
//
// TradeIdxRec, record i (1-based) of \nhq\twcj.idx at byte offset 10 * (i - 1),
// the entry of slot i:
//
//   offset size type   field       meaning
//   0      4    int32  Code        the security's numeric code
//   4      4    int32  LastTrade   record number of its newest trade today; -1 none
//   8      2    int16  TradeCount  number of its trades today (wider in memory,
//                                  clamped to 32767 on write)
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/file_caps.h"
#include "store/quote_rec.h"

namespace velmo::store {

inline constexpr std::size_t kTradeRecSize = 95;
inline constexpr std::size_t kTradeIdxRecSize = 10;
inline constexpr int kTradeBookSize = 20;
// The highest trade number: records are numbered from 1 in 32 bits, and a
// day that reached it records no further trade.
inline constexpr std::int32_t kTradeNumberMax = INT32_MAX - 1;
// The most records a day's trade file holds: no trade is numbered past it, so
// the start, which reads the file up to its cap, reads back every record the
// writer wrote (store/trade_file.h).
inline constexpr std::int32_t kTradeRecordsMax = static_cast<std::int32_t>(caps::kMaxTradeRecords);
static_assert(caps::kMaxTradeRecords <= static_cast<std::size_t>(kTradeNumberMax));
static_assert(caps::kTradeFile.Bytes == caps::kMaxTradeRecords * kTradeRecSize);
inline constexpr const char* kTradeFilePath = "\\nhq\\twcj.128";
inline constexpr const char* kTradeIndexFilePath = "\\nhq\\twcj.idx";

inline constexpr std::uint8_t kSideBuy = 1;   // buy-initiated (outer)
inline constexpr std::uint8_t kSideSell = 2;  // sell-initiated (inner)

struct TradeRec {
  std::int16_t Time = 0;    // hhmm
  std::int32_t Price = 0;   // thousandths of a yuan
  std::int32_t Volume = 0;  // lots
  // The five-level book after the trade in QuoteRec order: bid prices 1-5, bid
  // volumes 1-5, ask prices 1-5, ask volumes 1-5.
  std::array<std::int32_t, kTradeBookSize> Book{};
  std::uint8_t Side = 0;
  std::int32_t PrevTrade = 0;  // set by AppendTrade
  bool operator==(const TradeRec&) const = default;
};

struct TradeIdxRec {
  std::int32_t Code = 0;
  std::int32_t LastTrade = -1;
  std::int32_t TradeCount = 0;  // 16-bit on file
  bool operator==(const TradeIdxRec&) const = default;
};

void encodeTradeRec(const TradeRec& r, std::span<std::byte, kTradeRecSize> out);
TradeRec decodeTradeRec(std::span<const std::byte, kTradeRecSize> in);
void encodeTradeIdxRec(const TradeIdxRec& r, std::span<std::byte, kTradeIdxRecSize> out);
TradeIdxRec decodeTradeIdxRec(std::span<const std::byte, kTradeIdxRecSize> in);

// The book of a quote record in TradeRec order.
std::array<std::int32_t, kTradeBookSize> BookFromQuote(const QuoteRec& q);

}  // namespace velmo::store
