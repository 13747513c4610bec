/*
 * Translates between raw 128-byte feed packets and plain structs, field by field at fixed byte
 * offsets. A caller maps byte 0 to a kind with KindOfType and then picks the matching decoder,
 * since the decoders do not check the type themselves. Each encoder clears the buffer and stores
 * at the offsets its decoder reads, so a layout change has to be made on both sides. Odd values
 * are passed through as sent, without an error.
 */
#include "receive/packet_codec.h"

#include <algorithm>
#include <cstring>

#include "platform/bytes.h"
#include "platform/gbk.h"

namespace velmo::receive {

namespace {

// Quote packet offsets.
constexpr std::size_t kQPrevClose = 1, kQOpen = 5, kQHigh = 9, kQLow = 13, kQLast = 17;
constexpr std::size_t kQBidPrice = 21, kQBidVol = 41, kQAskPrice = 61, kQAskVol = 81;
constexpr std::size_t kQVolume = 101, kQAmount = 105, kQCode = 109, kQName = 116;

// Minute and day-line packets.
constexpr std::size_t kMCode = 1, kMCount = 8, kMEntries = 9, kMEntrySize = 13;
// Only the first 28 of a record's 36 bytes are used: the third record starts at 9 + 72 = 81 and
// its last field ends at byte 108.
constexpr std::size_t kDCode = 1, kDCount = 8, kDRecords = 9, kDRecordSize = 36;

// File notice.
constexpr std::size_t kNKind = 1, kNFileName = 5;

// Copies exactly N bytes, with no trimming and no terminator, so readers of the array must pass
// its length. The offset is not checked here: at + N has to stay within 128.
template <std::size_t N>
void loadChars(ConstPacketBytes in, std::size_t at, std::array<char, N>& out) {
  std::memcpy(out.data(), in.data() + at, N);
}
template <std::size_t N>
void storeChars(PacketBytes out, std::size_t at, const std::array<char, N>& in) {
  std::memcpy(out.data() + at, in.data(), N);
}
// Fills the whole field before copying over it, so short text keeps pad on its right and long text
// is cut at N bytes.
template <std::size_t N>
std::array<char, N> fieldFrom(std::string_view text, char pad) {
  std::array<char, N> f;
  f.fill(pad);
  std::memcpy(f.data(), text.data(), std::min(N, text.size()));
  return f;
}

}  // namespace

PacketKind KindOfType(std::uint8_t type) {
  switch (type) {
    case PacketType::kQuoteSh:
    case PacketType::kQuoteShB:
    case PacketType::kQuoteShOther:
    case PacketType::kQuoteSz:
    case PacketType::kQuoteSzB:
    case PacketType::kQuoteSzOther:
      return PacketKind::Quote;
    case PacketType::kMinuteSh:
    case PacketType::kMinuteSz:
      return PacketKind::Minute;
    case PacketType::kDayLineSh:
    case PacketType::kDayLineSz:
      return PacketKind::DayLine;
    case PacketType::kFileNotice:
      return PacketKind::FileNotice;
    default:
      return PacketKind::Ignored;
  }
}

bool QuotePacketHasName(const QuotePacket& p) {
  for (int i = 0; i < 4; ++i)
    if (static_cast<unsigned char>(p.Name[static_cast<std::size_t>(i)]) > '0') return true;
  return false;
}

QuotePacket decodeQuotePacket(ConstPacketBytes in) {
  QuotePacket p;
  p.Type = loadU8(in, 0);
  p.PrevClose = loadF32(in, kQPrevClose);
  p.Open = loadF32(in, kQOpen);
  p.High = loadF32(in, kQHigh);
  p.Low = loadF32(in, kQLow);
  p.Last = loadF32(in, kQLast);
  for (std::size_t i = 0; i < 5; ++i) {
    p.BidPrice[i] = loadF32(in, kQBidPrice + 4 * i);
    p.BidVol[i] = loadF32(in, kQBidVol + 4 * i);
    p.AskPrice[i] = loadF32(in, kQAskPrice + 4 * i);
    p.AskVol[i] = loadF32(in, kQAskVol + 4 * i);
  }
  p.Volume = loadF32(in, kQVolume);
  p.Amount = loadF32(in, kQAmount);
  loadChars(in, kQCode, p.CodeText);
  loadChars(in, kQName, p.Name);
  return p;
}

void encodeQuotePacket(const QuotePacket& p, PacketBytes out) {
  // Has to come first: it zeroes bytes 115 and 124 to 127, which no field below covers, and would
  // wipe the fields if done later.
  std::memset(out.data(), 0, out.size());
  storeU8(out, 0, p.Type);
  storeF32(out, kQPrevClose, p.PrevClose);
  storeF32(out, kQOpen, p.Open);
  storeF32(out, kQHigh, p.High);
  storeF32(out, kQLow, p.Low);
  storeF32(out, kQLast, p.Last);
  for (std::size_t i = 0; i < 5; ++i) {
    storeF32(out, kQBidPrice + 4 * i, p.BidPrice[i]);
    storeF32(out, kQBidVol + 4 * i, p.BidVol[i]);
    storeF32(out, kQAskPrice + 4 * i, p.AskPrice[i]);
    storeF32(out, kQAskVol + 4 * i, p.AskVol[i]);
  }
  storeF32(out, kQVolume, p.Volume);
  storeF32(out, kQAmount, p.Amount);
  storeChars(out, kQCode, p.CodeText);
  storeChars(out, kQName, p.Name);
}

MinutePacket decodeMinutePacket(ConstPacketBytes in) {
  MinutePacket p;
  p.Type = loadU8(in, 0);
  loadChars(in, kMCode, p.CodeText);
  p.Count = loadU8(in, kMCount);
  // Count keeps the sent value while n bounds the loop: a count of 200 still reads 8 entries, the
  // last at 9 + 13 * 7 = 100. Without the bound the loop would run past Entries and the packet.
  // Slots from n on keep their zero defaults.
  const std::size_t n = std::min<std::size_t>(p.Count, kMinuteEntriesMax);
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t at = kMEntries + kMEntrySize * k;
    MinuteEntry& e = p.Entries[k];
    e.Minute = loadU8(in, at);
    e.Price = loadF32(in, at + 1);
    e.CumVolume = loadF32(in, at + 5);
    e.CumAmount = loadF32(in, at + 9);
  }
  return p;
}

void encodeMinutePacket(const MinutePacket& p, PacketBytes out) {
  std::memset(out.data(), 0, out.size());
  storeU8(out, 0, p.Type);
  storeChars(out, kMCode, p.CodeText);
  storeU8(out, kMCount, p.Count);
  const std::size_t n = std::min<std::size_t>(p.Count, kMinuteEntriesMax);
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t at = kMEntries + kMEntrySize * k;
    const MinuteEntry& e = p.Entries[k];
    storeU8(out, at, e.Minute);
    storeF32(out, at + 1, e.Price);
    storeF32(out, at + 5, e.CumVolume);
    storeF32(out, at + 9, e.CumAmount);
  }
}

DayLinePacket decodeDayLinePacket(ConstPacketBytes in) {
  DayLinePacket p;
  p.Type = loadU8(in, 0);
  loadChars(in, kDCode, p.CodeText);
  p.Count = loadU8(in, kDCount);
  // Reads all three slots whatever Count says, so callers must use Count to tell which records are
  // meaningful.
  for (std::size_t k = 0; k < kDayRecordsMax; ++k) {
    const std::size_t at = kDRecords + kDRecordSize * k;
    DayRecord& r = p.Records[k];
    r.Date = loadI32(in, at);
    r.Open = loadF32(in, at + 4);
    r.High = loadF32(in, at + 8);
    r.Low = loadF32(in, at + 12);
    r.Close = loadF32(in, at + 16);
    r.Volume = loadF32(in, at + 20);
    r.Amount = loadF32(in, at + 24);
  }
  return p;
}

void encodeDayLinePacket(const DayLinePacket& p, PacketBytes out) {
  std::memset(out.data(), 0, out.size());
  storeU8(out, 0, p.Type);
  storeChars(out, kDCode, p.CodeText);
  storeU8(out, kDCount, p.Count);
  for (std::size_t k = 0; k < kDayRecordsMax; ++k) {
    const std::size_t at = kDRecords + kDRecordSize * k;
    const DayRecord& r = p.Records[k];
    storeI32(out, at, r.Date);
    storeF32(out, at + 4, r.Open);
    storeF32(out, at + 8, r.High);
    storeF32(out, at + 12, r.Low);
    storeF32(out, at + 16, r.Close);
    storeF32(out, at + 20, r.Volume);
    storeF32(out, at + 24, r.Amount);
  }
}

FileNotice decodeFileNotice(ConstPacketBytes in) {
  FileNotice n;
  n.Kind = loadI32(in, kNKind);
  loadChars(in, kNFileName, n.FileName);
  return n;
}

void encodeFileNotice(const FileNotice& n, PacketBytes out) {
  std::memset(out.data(), 0, out.size());
  // FileNotice has no type member, so the constant is written here; the decoder likewise drops
  // byte 0.
  storeU8(out, 0, PacketType::kFileNotice);
  storeI32(out, kNKind, n.Kind);
  storeChars(out, kNFileName, n.FileName);
}

std::array<char, kCodeTextSize> CodeField(std::string_view text) {
  return fieldFrom<kCodeTextSize>(text, ' ');
}
std::array<char, kPacketNameSize> NameFieldGbk(std::string_view gbk) {
  // GbkCut runs first because fieldFrom cuts by bytes and could split a double-byte character; a
  // byte freed by the cut becomes a blank.
  return fieldFrom<kPacketNameSize>(GbkCut(gbk, kPacketNameSize), ' ');
}
std::array<char, kNoticeFileNameSize> FileNameField(std::string_view text) {
  return fieldFrom<kNoticeFileNameSize>(text, '\0');
}

}  // namespace velmo::receive
