/*
 * Checks the fixed-size pak record first as bytes in memory, then through the functions that read
 * and write files of such records. One golden record and its separately written hex image are
 * compared in both directions, so an encoder and a decoder sharing one mistake would still fail.
 * The file tests run in a temporary root and compare decoded records.
 */
#include "store/pak_rec.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "store/quote_test_fixture.h"

namespace velmo::store {
namespace pak_rec_test {
namespace {

using testing_support::FromHex;
using testing_support::TempRoot;

// The fields all differ and some are negative, so a swapped offset or a lost sign shows in the
// comparison.
PakRec goldenPak() {
  PakRec r;
  r.Date = 20031128;
  r.Volume = 123456;
  r.Strength = -5;
  r.OuterMinusInner = -1000;
  r.TickCount = 300;
  r.AmountPerTrade = 45678;
  r.StrengthPlace = 2;
  r.BigTradeCount = 3;
  r.BigTradeVol = 60000;
  return r;
}

// Little-endian: six 32-bit fields at bytes 0..23, two 16-bit ones at 24..27, BigTradeVol at
// 28..31, then eight reserved bytes. Volume 123456 is 0x0001E240, hence 40e20100.
constexpr const char* kGoldenHex = "98a63101" "40e20100" "fbffffff" "18fcffff" "2c010000" "6eb20000"
                                   "0200" "0300" "60ea0000" "0000000000000000";

TEST(PakRec, EncodesGoldenBytes) {
  std::array<std::byte, kPakRecSize> out;
  out.fill(std::byte{0xEE});  // the reserved bytes must come out 0 whatever was there
  encodePakRec(goldenPak(), out);
  const auto want = FromHex(kGoldenHex);
  // Must stop the test on a mismatch: std::equal below takes its length from out and would run
  // past a shorter want.
  ASSERT_EQ(want.size(), kPakRecSize);
  EXPECT_TRUE(std::equal(out.begin(), out.end(), want.begin()));
}

TEST(PakRec, DecodesGoldenBytesIgnoringReserved) {
  auto bytes = FromHex(kGoldenHex);
  for (std::size_t i = kPakRecDataSize; i < kPakRecSize; ++i) bytes[i] = std::byte{0x5A};
  EXPECT_EQ(decodePakRec(std::span<const std::byte, kPakRecSize>(bytes.data(), kPakRecSize)), goldenPak());
}

TEST(PakRec, ExtremesRoundTrip) {
  PakRec r;
  r.Date = std::numeric_limits<std::int32_t>::min();
  r.Volume = std::numeric_limits<std::int32_t>::max();
  r.Strength = -1;
  r.OuterMinusInner = std::numeric_limits<std::int32_t>::min();
  r.TickCount = 0;
  r.AmountPerTrade = -7;
  r.StrengthPlace = std::numeric_limits<std::int16_t>::max();
  r.BigTradeCount = std::numeric_limits<std::int16_t>::min();
  r.BigTradeVol = 1;
  std::array<std::byte, kPakRecSize> out{};
  encodePakRec(r, out);
  EXPECT_EQ(decodePakRec(out), r);
}

TEST(PakRec, PathIsTheSixDigitCodeInThePanelFolder) {
  EXPECT_EQ(PakFilePath("000001"), "\\pak\\000001.pak");
}

TEST(PakFile, ReaderDecodesWholeRecordsAtEveryTruncation) {
  TempRoot t;
  PakRec second = goldenPak();
  second.Date = 20031201;
  std::vector<std::byte> image(2 * kPakRecSize);
  encodePakRec(goldenPak(), std::span(image).first<kPakRecSize>());
  encodePakRec(second, std::span(image).subspan(kPakRecSize).first<kPakRecSize>());
  // Tries every cut of the 80-byte image: 39 bytes give no record and 39 skipped, 79 give one and
  // 39, 80 give two and none. A part record is counted, not treated as an error.
  for (std::size_t len = 0; len <= image.size(); ++len) {
    SCOPED_TRACE(len);
    t.writeFast("\\pak\\600000.pak", std::span(image).first(len));
    auto d = ReadPakFile(t.path("\\pak\\600000.pak"));
    ASSERT_TRUE(d.ok());
    ASSERT_EQ(d->Records.size(), len / kPakRecSize);
    EXPECT_EQ(d->SkippedBytes, static_cast<std::int64_t>(len % kPakRecSize));
    if (len >= kPakRecSize) {
      EXPECT_EQ(d->Records[0], goldenPak());
    }
    if (len == image.size()) {
      EXPECT_EQ(d->Records[1], second);
    }
  }
  EXPECT_FALSE(ReadPakFile(t.path("\\pak\\missing.pak")).ok());
}

TEST(PakFile, WriterReplacesTheWholeFile) {
  TempRoot t;
  // The old file is 127 bytes long, so an overwrite that left its tail in place would fail the
  // size check.
  t.write("\\pak\\600000.pak", std::vector<std::byte>(3 * kPakRecSize + 7, std::byte{0x11}));
  const std::vector<PakRec> recs = {goldenPak()};
  ASSERT_TRUE(WritePakFile(t.path("\\pak\\600000.pak"), recs).ok());
  const auto bytes = t.read("\\pak\\600000.pak");
  ASSERT_EQ(bytes.size(), kPakRecSize);
  EXPECT_EQ(decodePakRec(std::span<const std::byte, kPakRecSize>(bytes.data(), kPakRecSize)), goldenPak());
}

TEST(PakFile, RecordAccessRefusesAPartRecord) {
  TempRoot t;
  auto p = t.root().ResolveForWrite("\\pak\\600000.pak");
  ASSERT_TRUE(p.ok());
  auto f = RecordFile::Open(*p, kPakRecSize);
  ASSERT_TRUE(f.ok());
  ASSERT_TRUE(WritePakRecord(*f, 1, goldenPak()).ok());
  auto back = ReadPakRecord(*f, 1);
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(*back, goldenPak());
  // Only record 1 was written, so the next one must give an error, not a zeroed record.
  EXPECT_FALSE(ReadPakRecord(*f, 2).ok());
}

}  // namespace
}  // namespace pak_rec_test
}  // namespace velmo::store
