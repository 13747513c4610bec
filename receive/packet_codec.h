#pragma once
// The feed's 128-byte packets (RecvPacket): decoders for the receiver and
// encoders for the feed simulator and the tests.  Little-endian, 0-based
// offsets, floats IEEE single precision.  Byte 0 is the packet type:
//
//   type            packet
//   17 18 19        quote, Shanghai (17: any class, worked out from the code)
//   33 34 35        quote, Shenzhen (33: any class, worked out from the code)
//   22 38           minute data, Shanghai / Shenzhen
//   23 39           day lines, Shanghai / Shenzhen
//   25              file notice
//   anything else   ignored
//
// Quote packet:
//   off size  content
//     0   1   type
//     1   4   previous close, f32, yuan
//     5   4   open
//     9   4   high
//    13   4   low
//    17   4   last price
//    21  20   bid prices of levels 1..5, 5 x f32
//    41  20   bid volumes of levels 1..5, 5 x f32, lots
//    61  20   ask prices of levels 1..5
//    81  20   ask volumes of levels 1..5, lots
//   101   4   day volume, f32, lots
//   105   4   day amount, f32, yuan
//   109   6   code text, six characters as sent ("600000", or a broadcast
//             index code such as "1A0001"), not trimmed
//   115   1   not used
//   116   8   name, GBK; no name when bytes 116..119 are all <= '0' (48)
//   124   4   not used
//
// Minute packet:
//     0   1   type
//     1   6   code text (blanks at both ends trimmed, upper-cased by the reader)
//     7   1   not used
//     8   1   entry count n, 0..8 (a larger count makes the packet void)
//     9+13k  13  entry k, k = 0..n-1:
//                 +0  1  minute index of the trading day, 0..244
//                 +1  4  price, f32, yuan
//                 +5  4  cumulative volume, f32, lots
//                 +9  4  cumulative amount, f32, yuan
//
// Day-line packet:
//     0   1   type
//     1   6   code text (trimmed and upper-cased as in the minute packet)
//     7   1   not used
//     8   1   record count, 1..3
//     9  36   day record 1     45  36  day record 2     81  36  day record 3
//   117  11   not used
//   day record: +0 i32 date yyyymmdd; +4 open, +8 high, +12 low, +16 close
//   (f32, yuan); +20 volume (f32, lots); +24 amount (f32, yuan); +28..35 unused
//
// File notice:
//     0   1   type (25)
//     1   4   kind, i32: 88 F10 text of a Shanghai security, 89 of a Shenzhen
//             security, 99 combined financial news, 98 Shanghai exchange
//             announcements, 97 Shenzhen exchange announcements
//     5  10   for kinds 88 and 89: the F10 file name, ten characters
//    15 113   not used
//
// Decoders read every field at its offset and never look past byte 127; the
// meaning of the values (counts, minute indices, codes) is checked by the
// dispatcher.  Encoders write every byte of the packet (unused bytes 0).
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/recv_driver.h"

namespace velmo::receive {

inline constexpr std::size_t kPacketSize = velmo::kRecvPacketSize;  // 128
static_assert(kPacketSize == 128);

using PacketBytes = std::span<std::byte, kPacketSize>;
using ConstPacketBytes = std::span<const std::byte, kPacketSize>;

namespace PacketType {
inline constexpr std::uint8_t kQuoteSh = 17;       // Shanghai, class from the code
inline constexpr std::uint8_t kQuoteShB = 18;      // Shanghai B shares
inline constexpr std::uint8_t kQuoteShOther = 19;  // other Shanghai securities
inline constexpr std::uint8_t kQuoteSz = 33;       // Shenzhen, class from the code
inline constexpr std::uint8_t kQuoteSzB = 34;      // Shenzhen B shares
inline constexpr std::uint8_t kQuoteSzOther = 35;  // other Shenzhen securities
inline constexpr std::uint8_t kMinuteSh = 22;
inline constexpr std::uint8_t kMinuteSz = 38;
inline constexpr std::uint8_t kDayLineSh = 23;
inline constexpr std::uint8_t kDayLineSz = 39;
inline constexpr std::uint8_t kFileNotice = 25;
}  // namespace PacketType

enum class PacketKind { Quote, Minute, DayLine, FileNotice, Ignored };
PacketKind KindOfType(std::uint8_t type);

// File notice kinds.
namespace NoticeKind {
inline constexpr std::int32_t kF10Sh = 88;        // "X"
inline constexpr std::int32_t kF10Sz = 89;        // "Y"
inline constexpr std::int32_t kFinanceNews = 99;  // "c" 综合财经
inline constexpr std::int32_t kShNotices = 98;    // "b" 上证公告
inline constexpr std::int32_t kSzNotices = 97;    // "a" 深证公告
}  // namespace NoticeKind

inline constexpr int kMinuteEntriesMax = 8;
inline constexpr int kDayRecordsMax = 3;
inline constexpr std::size_t kCodeTextSize = 6;
inline constexpr std::size_t kPacketNameSize = 8;
inline constexpr std::size_t kNoticeFileNameSize = 10;

struct QuotePacket {
  std::uint8_t Type = PacketType::kQuoteSh;
  float PrevClose = 0, Open = 0, High = 0, Low = 0, Last = 0;  // yuan
  std::array<float, 5> BidPrice{}, BidVol{}, AskPrice{}, AskVol{};  // [0] level 1; vol in lots
  float Volume = 0;  // lots
  float Amount = 0;  // yuan
  std::array<char, kCodeTextSize> CodeText{'0', '0', '0', '0', '0', '0'};
  std::array<char, kPacketNameSize> Name{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};  // raw GBK

  bool operator==(const QuotePacket&) const = default;
};

// False when the name's first four bytes are all at most '0' (blanks, zeros,
// NULs): the packet carries no name.
bool QuotePacketHasName(const QuotePacket& p);

struct MinuteEntry {
  std::uint8_t Minute = 0;  // minute index 0..244 (a larger byte is dropped by the reader)
  float Price = 0;          // yuan
  float CumVolume = 0;      // lots
  float CumAmount = 0;      // yuan

  bool operator==(const MinuteEntry&) const = default;
};

struct MinutePacket {
  std::uint8_t Type = PacketType::kMinuteSh;
  std::array<char, kCodeTextSize> CodeText{' ', ' ', ' ', ' ', ' ', ' '};
  std::uint8_t Count = 0;  // as sent; entries beyond kMinuteEntriesMax are not decoded
  std::array<MinuteEntry, kMinuteEntriesMax> Entries{};

  bool operator==(const MinutePacket&) const = default;
};

struct DayRecord {
  std::int32_t Date = 0;  // yyyymmdd
  float Open = 0, High = 0, Low = 0, Close = 0;  // yuan
  float Volume = 0;  // lots
  float Amount = 0;  // yuan

  bool operator==(const DayRecord&) const = default;
};

struct DayLinePacket {
  std::uint8_t Type = PacketType::kDayLineSh;
  std::array<char, kCodeTextSize> CodeText{' ', ' ', ' ', ' ', ' ', ' '};
  std::uint8_t Count = 0;  // as sent, 1..3 meaningful
  std::array<DayRecord, kDayRecordsMax> Records{};

  bool operator==(const DayLinePacket&) const = default;
};

struct FileNotice {
  std::int32_t Kind = 0;
  std::array<char, kNoticeFileNameSize> FileName{};  // as sent

  bool operator==(const FileNotice&) const = default;
};

QuotePacket decodeQuotePacket(ConstPacketBytes in);
MinutePacket decodeMinutePacket(ConstPacketBytes in);
DayLinePacket decodeDayLinePacket(ConstPacketBytes in);
FileNotice decodeFileNotice(ConstPacketBytes in);

void encodeQuotePacket(const QuotePacket& p, PacketBytes out);
// Writes min(Count, 8) entries; the count byte is written as given.
void encodeMinutePacket(const MinutePacket& p, PacketBytes out);
// Writes all three records (those beyond Count as given, normally zero).
void encodeDayLinePacket(const DayLinePacket& p, PacketBytes out);
void encodeFileNotice(const FileNotice& n, PacketBytes out);

// Helpers for building packets: a field from text, cut to its width (a GBK
// name at a whole character) and padded with blanks (code, name) or NULs
// (file name).
std::array<char, kCodeTextSize> CodeField(std::string_view text);
std::array<char, kPacketNameSize> NameFieldGbk(std::string_view gbk);
std::array<char, kNoticeFileNameSize> FileNameField(std::string_view text);

}  // namespace velmo::receive
