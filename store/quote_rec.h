#pragma once
// QuoteRec: the real-time record of one security, and its 164-byte form in the
// quote snapshot (\nhq\hqsnap.bin).  Little-endian, packed, 0-based offsets:
//
//   off  size type   field          meaning, unit
//     0   4   i32    PrevClose      previous close, thousandths of a yuan
//     4   4   i32    Open           today's open, thousandths
//     8   4   i32    High           today's high, thousandths
//    12   4   i32    Low            today's low, thousandths
//    16   4   i32    Last           last price, thousandths
//    20  20   5xi32  BidPrice[0..4] bid levels 1..5, thousandths
//    40  20   5xi32  BidVol[0..4]   bid volumes, lots of 100 shares
//    60  20   5xi32  AskPrice[0..4] ask levels 1..5, thousandths
//    80  20   5xi32  AskVol[0..4]   ask volumes, lots
//   100   4   i32    Volume         day volume, shares (index rows: lots)
//   104   4   f32    Amount         day amount, yuan (index rows: hundreds of yuan)
//   108   4   i32    InnerVol       sell-initiated volume, shares
//   112   4   i32    OuterVol       buy-initiated volume, shares
//   116   4   i32    Strength       trade strength
//   120   4   i32    CurVol         volume of the last trade, lots
//   124   2   i16    TickCount      trades today
//   126   1   u8     MarketCode     security class (MarketCode:: below)
//   127   1   u8     LastDir        last price change: 1 up, 2 down
//   128   4   i32    Code           numeric code 0..999999
//   132   2   i16    Slot           slot in the trade/big-trade indexes and minute store
//   134   2   i16    BigTradeCount  big trades today
//   136   4   i32    BigTradeVol    big-trade volume today, shares
//   140   4   i32    FloatShares    float shares, units of 10,000 shares
//   144   4   i32    Eps            earnings per share x 1000
//   148   4   i32    YestVolume     last trading day's volume, shares
//   152   4   i32    AvgVolume5     5-day average day volume, shares
//   156   8   GBK    Name           name, blank-padded (four Chinese characters fill it)
//
// Index rows (MarketCode 16) have no book; they hold their section's breadth:
// AskVol[1] falling, AskVol[2] unchanged, Strength rising securities, InnerVol
// and OuterVol the summed five-level bid and ask volumes.
//
// The old three-level snapshot record (132 bytes, read only, never written):
//
//   off  field            off  field
//     0  PrevClose         68  Volume
//     4  Open              72  Amount (f32)
//     8  High              76  InnerVol
//    12  Low               80  OuterVol
//    16  Last              84  Strength
//    20  BidPrice level 1  88  CurVol
//    24  BidVol level 1    92  TickCount (i16)
//    28  BidPrice level 2  94  MarketCode (u8)
//    32  BidVol level 2    95  LastDir (u8)
//    36  BidPrice level 3  96  Code
//    40  BidVol level 3   100  Slot (i16)
//    44  AskPrice level 1 102  BigTradeCount (i16)
//    48  AskVol level 1   104  BigTradeVol
//    52  AskPrice level 2 108  FloatShares
//    56  AskVol level 2   112  Eps
//    60  AskPrice level 3 116  YestVolume
//    64  AskVol level 3   120  AvgVolume5
//                         124  Name (8 GBK bytes)
// Unmarked fields are i32.  Book levels 4 and 5 decode as 0.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace velmo::store {

// The security class byte.  The feed's packet types use the same numbers.
namespace MarketCode {
inline constexpr std::uint8_t kIndex = 16;
inline constexpr std::uint8_t kShA = 17;          // Shanghai A shares and funds
inline constexpr std::uint8_t kShB = 18;          // Shanghai B shares
inline constexpr std::uint8_t kShOther = 19;      // other Shanghai securities (bonds ...)
inline constexpr std::uint8_t kShReserved = 20;   // reserved; nothing of it is received
inline constexpr std::uint8_t kSzA = 33;          // Shenzhen A shares and funds
inline constexpr std::uint8_t kSzB = 34;          // Shenzhen B shares
inline constexpr std::uint8_t kSzOther = 35;      // other Shenzhen securities
inline constexpr std::uint8_t kSzReserved = 36;   // reserved; stays empty
inline constexpr std::uint8_t kGrowth = 37;       // growth-enterprise board
// Put into CurMarket by the chart's market-index view for the Shenzhen
// composite; no QuoteRec carries it.
inline constexpr std::uint8_t kSzCompositeView = 32;
}  // namespace MarketCode

// The one "is this an index" test of the chart, the bar loaders, the minute
// chart, the panels and the indicators: the exchange indices (16) and the
// Shenzhen market index view (32).
constexpr bool IsIndexMarket(int marketCode) {
  return marketCode == MarketCode::kIndex || marketCode == MarketCode::kSzCompositeView;
}

// Whether a price field of a quote record (thousandths: the open, high, low,
// last price, a book level) holds a received price.  Below 1 thousandth
// nothing has been received yet (the day's first trade or the index's first
// record has not come): every window shows such a price, and what is worked
// from it (a change, a change in percent, a value at that price), as not
// received, never as a fall to 0.
constexpr bool PriceReceived(std::int32_t price) { return price >= 1; }

inline constexpr std::size_t kQuoteRecSize = 164;
inline constexpr std::size_t kOldSnapshotRecSize = 132;
inline constexpr std::size_t kQuoteNameSize = 8;
inline constexpr int kBookLevels = 5;

struct QuoteRec {
  std::int32_t PrevClose = 0;
  std::int32_t Open = 0;
  std::int32_t High = 0;
  std::int32_t Low = 0;
  std::int32_t Last = 0;
  std::array<std::int32_t, kBookLevels> BidPrice{};  // [0] is level 1
  std::array<std::int32_t, kBookLevels> BidVol{};
  std::array<std::int32_t, kBookLevels> AskPrice{};
  std::array<std::int32_t, kBookLevels> AskVol{};
  std::int32_t Volume = 0;
  float Amount = 0.0f;
  std::int32_t InnerVol = 0;
  std::int32_t OuterVol = 0;
  std::int32_t Strength = 0;
  std::int32_t CurVol = 0;
  std::int16_t TickCount = 0;
  std::uint8_t MarketCode = 0;
  std::uint8_t LastDir = 0;
  std::int32_t Code = 0;
  std::int16_t Slot = 0;
  std::int16_t BigTradeCount = 0;
  std::int32_t BigTradeVol = 0;
  std::int32_t FloatShares = 0;
  std::int32_t Eps = 0;
  std::int32_t YestVolume = 0;
  std::int32_t AvgVolume5 = 0;
  // The raw GBK bytes as on file, so a load and a save keep them unchanged.
  std::array<char, kQuoteNameSize> Name{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

  bool operator==(const QuoteRec&) const = default;
};

// Whether the row in memory is laid out as the record on file, field for
// field, so a record is one copy instead of thirty-odd loads and stores, and
// the snapshot can be read straight into the table's rows.
inline constexpr bool kQuoteRowIsRecord =
    std::endian::native == std::endian::little && std::is_trivially_copyable_v<QuoteRec> &&
    std::is_standard_layout_v<QuoteRec> && sizeof(QuoteRec) == kQuoteRecSize &&
    offsetof(QuoteRec, BidPrice) == 20 && offsetof(QuoteRec, BidVol) == 40 && offsetof(QuoteRec, AskPrice) == 60 &&
    offsetof(QuoteRec, AskVol) == 80 && offsetof(QuoteRec, Volume) == 100 && offsetof(QuoteRec, Amount) == 104 &&
    offsetof(QuoteRec, InnerVol) == 108 && offsetof(QuoteRec, OuterVol) == 112 &&
    offsetof(QuoteRec, Strength) == 116 && offsetof(QuoteRec, CurVol) == 120 &&
    offsetof(QuoteRec, TickCount) == 124 && offsetof(QuoteRec, MarketCode) == 126 &&
    offsetof(QuoteRec, LastDir) == 127 && offsetof(QuoteRec, Code) == 128 && offsetof(QuoteRec, Slot) == 132 &&
    offsetof(QuoteRec, BigTradeCount) == 134 && offsetof(QuoteRec, BigTradeVol) == 136 &&
    offsetof(QuoteRec, FloatShares) == 140 && offsetof(QuoteRec, Eps) == 144 &&
    offsetof(QuoteRec, YestVolume) == 148 && offsetof(QuoteRec, AvgVolume5) == 152 &&
    offsetof(QuoteRec, Name) == 156;

void encodeQuoteRec(const QuoteRec& rec, std::span<std::byte, kQuoteRecSize> out);
QuoteRec decodeQuoteRec(std::span<const std::byte, kQuoteRecSize> in);
// The same, straight into a row (every field is written).
void decodeQuoteRecInto(std::span<const std::byte, kQuoteRecSize> in, QuoteRec& r);
// Three-level record of older snapshots; levels 4 and 5 come out 0.
QuoteRec decodeOldSnapshotRec(std::span<const std::byte, kOldSnapshotRecSize> in);

// The name as UTF-8, trailing blanks and NULs removed.
std::string QuoteName(const QuoteRec& rec);
// Sets the name from UTF-8: converted to GBK, cut at a whole character at 8
// bytes and blank-padded.
void SetQuoteName(QuoteRec& rec, std::string_view utf8);

// The code as six decimal digits with leading zeros ("000001").
std::string CodeText(std::int32_t code);

}  // namespace velmo::store
