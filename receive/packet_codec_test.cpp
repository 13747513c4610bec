/*
 * Checks the packet codec against packets laid out by hand with literal offsets, so a wrong offset
 * constant in the codec cannot hide. The golden tests follow one path: fill a raw packet, decode
 * it, compare fields, encode the result into a second packet and compare all 128 bytes. Bytes that
 * no field covers therefore have to be 0 in the raw packet. The other tests cover the type
 * mapping, missing names, an oversized entry count and the padding helpers.
 */
#include "receive/packet_codec.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstring>

namespace velmo::receive {
namespace packet_codec_test {
namespace {

using Packet = std::array<std::byte, kPacketSize>;

// Hand-written little-endian writers, independent of the codec.
void putF32(Packet& p, std::size_t at, float v) {
  // Shifting the bits out low byte first gives little-endian order on any host: 1.5f is 0x3FC00000
  // and is stored as 00 00 C0 3F.
  const auto u = std::bit_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[at + i] = static_cast<std::byte>((u >> (8 * i)) & 0xFF);
}
void putI32(Packet& p, std::size_t at, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[at + i] = static_cast<std::byte>((u >> (8 * i)) & 0xFF);
}
void putText(Packet& p, std::size_t at, std::string_view s) {
  std::memcpy(p.data() + at, s.data(), s.size());
}

TEST(PacketCodec, KindsByTypeByte) {
  const struct {
    std::uint8_t type;
    PacketKind kind;
  } cases[] = {{17, PacketKind::Quote},   {18, PacketKind::Quote},      {19, PacketKind::Quote},
               {33, PacketKind::Quote},   {34, PacketKind::Quote},      {35, PacketKind::Quote},
               {22, PacketKind::Minute},  {38, PacketKind::Minute},     {23, PacketKind::DayLine},
               {39, PacketKind::DayLine}, {25, PacketKind::FileNotice}, {16, PacketKind::Ignored},
               {20, PacketKind::Ignored}, {0, PacketKind::Ignored},     {255, PacketKind::Ignored}};
  for (const auto& c : cases) {
    // The int cast makes a failure show the number; a uint8_t would be streamed as a character.
    SCOPED_TRACE(int(c.type));
    EXPECT_EQ(KindOfType(c.type), c.kind);
  }
}

TEST(PacketCodec, QuotePacketGoldenBytes) {
  Packet raw{};
  raw[0] = std::byte{34};
  putF32(raw, 1, 1.25f);   // previous close
  putF32(raw, 5, 1.5f);    // open
  putF32(raw, 9, 2.0f);    // high
  putF32(raw, 13, 1.0f);   // low
  putF32(raw, 17, 1.75f);  // last
  // Each level gets its own values, such as bid volumes 10 to 14 and ask volumes 20 to 24, so
  // swapped levels or blocks show up. The checks below repeat the same float expressions and can
  // compare exactly.
  for (int i = 0; i < 5; ++i) {
    putF32(raw, 21 + 4 * i, 1.7f - 0.01f * i);
    putF32(raw, 41 + 4 * i, 10.0f + i);
    putF32(raw, 61 + 4 * i, 1.8f + 0.01f * i);
    putF32(raw, 81 + 4 * i, 20.0f + i);
  }
  putF32(raw, 101, 12345.0f);
  putF32(raw, 105, 2.5e6f);
  putText(raw, 109, "200002");
  // The literal is split before B because a hex escape takes in every hex digit that follows, so
  // \xC6B would no longer be one byte.
  putText(raw, 116, "\xC9\xEE\xCD\xF2\xBF\xC6" "B ");  // 深万科B in GBK
  raw[115] = std::byte{0};

  const QuotePacket p = decodeQuotePacket(raw);
  EXPECT_EQ(p.Type, 34);
  EXPECT_EQ(p.PrevClose, 1.25f);
  EXPECT_EQ(p.Open, 1.5f);
  EXPECT_EQ(p.High, 2.0f);
  EXPECT_EQ(p.Low, 1.0f);
  EXPECT_EQ(p.Last, 1.75f);
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(p.BidPrice[i], 1.7f - 0.01f * i);
    EXPECT_EQ(p.BidVol[i], 10.0f + i);
    EXPECT_EQ(p.AskPrice[i], 1.8f + 0.01f * i);
    EXPECT_EQ(p.AskVol[i], 20.0f + i);
  }
  EXPECT_EQ(p.Volume, 12345.0f);
  EXPECT_EQ(p.Amount, 2.5e6f);
  EXPECT_EQ(std::string_view(p.CodeText.data(), 6), "200002");
  EXPECT_EQ(std::string_view(p.Name.data(), 8), "\xC9\xEE\xCD\xF2\xBF\xC6" "B ");
  EXPECT_TRUE(QuotePacketHasName(p));

  Packet again{};
  // Filling with 0xAA first proves that the encoder clears unused bytes itself; in a zeroed buffer
  // a missed byte would go unseen.
  again.fill(std::byte{0xAA});
  encodeQuotePacket(p, again);
  EXPECT_EQ(again, raw);
}

TEST(PacketCodec, NameAbsentWhenFirstFourBytesAreBlankOrZeros) {
  // A byte must be above '0' to count, so 0001 is a name through its fourth byte, while an A in
  // the fifth is not looked at. The NUL case passes its length because a view made from the bare
  // literal would be empty.
  const struct {
    const char* name;
    std::string_view bytes;
    bool has;
  } cases[] = {{"blanks", "        ", false},
               {"zeros", "0000    ", false},
               {"nuls", std::string_view("\0\0\0\0\0\0\0\0", 8), false},
               {"digit one", "0001    ", true},
               {"letter in 5th byte only", "    A   ", false},
               {"gbk", "\xC9\xEE\xCD\xF2    ", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QuotePacket p;
    std::memcpy(p.Name.data(), c.bytes.data(), 8);
    EXPECT_EQ(QuotePacketHasName(p), c.has);
  }
}

TEST(PacketCodec, MinutePacketGoldenBytes) {
  Packet raw{};
  raw[0] = std::byte{38};
  // The blanks and the lower case must come back unchanged, since the codec does no trimming.
  putText(raw, 1, " 2a01 ");
  raw[8] = std::byte{2};
  raw[9] = std::byte{0};
  putF32(raw, 10, 10.5f);
  putF32(raw, 14, 100.0f);
  putF32(raw, 18, 105000.0f);
  // The second entry starts at 9 + 13 = 22. Indices 0 and 244 are the two ends of the minute
  // range.
  raw[22] = std::byte{244};
  putF32(raw, 23, 10.75f);
  putF32(raw, 27, 200.0f);
  putF32(raw, 31, 215000.0f);

  const MinutePacket p = decodeMinutePacket(raw);
  EXPECT_EQ(p.Type, 38);
  EXPECT_EQ(std::string_view(p.CodeText.data(), 6), " 2a01 ");
  ASSERT_EQ(p.Count, 2);
  EXPECT_EQ(p.Entries[0], (MinuteEntry{0, 10.5f, 100.0f, 105000.0f}));
  EXPECT_EQ(p.Entries[1], (MinuteEntry{244, 10.75f, 200.0f, 215000.0f}));
  EXPECT_EQ(p.Entries[2], MinuteEntry{});

  Packet again{};
  again.fill(std::byte{0x55});
  encodeMinutePacket(p, again);
  EXPECT_EQ(again, raw);
}

TEST(PacketCodec, MinutePacketWithTooLargeCountDecodesOnlyEightEntries) {
  Packet raw{};
  raw[0] = std::byte{22};
  raw[8] = std::byte{200};
  // Nine entries fit, as the ninth ends at 113 + 13 = 126, so the raw packet holds one more than
  // Entries has room for.
  for (int k = 0; k < 9 && 9 + 13 * k + 13 <= 128; ++k) raw[9 + 13 * k] = std::byte{7};
  const MinutePacket p = decodeMinutePacket(raw);
  EXPECT_EQ(p.Count, 200);  // kept as sent: the reader drops such a packet
  for (const MinuteEntry& e : p.Entries) EXPECT_EQ(e.Minute, 7);
}

TEST(PacketCodec, DayLinePacketGoldenBytes) {
  Packet raw{};
  raw[0] = std::byte{23};
  putText(raw, 1, "600000");
  raw[8] = std::byte{3};
  for (int k = 0; k < 3; ++k) {
    const std::size_t at = 9 + 36 * k;
    putI32(raw, at, 20030101 + k);
    putF32(raw, at + 4, 10.0f + k);
    putF32(raw, at + 8, 11.0f + k);
    putF32(raw, at + 12, 9.0f + k);
    putF32(raw, at + 16, 10.5f + k);
    putF32(raw, at + 20, 1000.0f * (k + 1));
    putF32(raw, at + 24, 1.05e6f * (k + 1));
  }
  const DayLinePacket p = decodeDayLinePacket(raw);
  EXPECT_EQ(p.Type, 23);
  EXPECT_EQ(p.Count, 3);
  EXPECT_EQ(p.Records[0], (DayRecord{20030101, 10.0f, 11.0f, 9.0f, 10.5f, 1000.0f, 1.05e6f}));
  EXPECT_EQ(p.Records[2], (DayRecord{20030103, 12.0f, 13.0f, 11.0f, 12.5f, 3000.0f, 1.05e6f * 3}));

  Packet again{};
  encodeDayLinePacket(p, again);
  EXPECT_EQ(again, raw);
}

TEST(PacketCodec, FileNoticeGoldenBytes) {
  Packet raw{};
  raw[0] = std::byte{25};
  putI32(raw, 1, 88);
  // Fills all ten bytes and leaves no terminator, which is why the check passes a length of 10.
  putText(raw, 5, "600000.txt");
  const FileNotice n = decodeFileNotice(raw);
  EXPECT_EQ(n.Kind, 88);
  EXPECT_EQ(std::string_view(n.FileName.data(), 10), "600000.txt");
  Packet again{};
  encodeFileNotice(n, again);
  EXPECT_EQ(again, raw);
}

TEST(PacketCodec, FieldHelpersPadAndCut) {
  // The view points into a temporary array that lives only until the end of the full expression,
  // so it must not be stored.
  EXPECT_EQ(std::string_view(CodeField("2A01").data(), 6), "2A01  ");
  EXPECT_EQ(std::string_view(CodeField("12345678").data(), 6), "123456");
  // A double-byte character that would be split at byte 8 is left out whole.
  EXPECT_EQ(std::string_view(NameFieldGbk("ABC\xC9\xEE\xCD\xF2\xBF\xC6").data(), 8),
            "ABC\xC9\xEE\xCD\xF2 ");
  // The length 10 makes the five padding NULs take part in the comparison.
  EXPECT_EQ(std::string_view(FileNameField("a.txt").data(), 10),
            std::string_view("a.txt\0\0\0\0\0", 10));
}

}  // namespace
}  // namespace packet_codec_test
}  // namespace velmo::receive
