/*
 * Checks the 88-byte quote record, the rounded record count and the header file with its index
 * entries. The record codec is compared with a hand-written byte image in each direction, and the
 * same image, repeated and cut to length, supplies the quote files. The header tests write over an
 * older file and into a new one, then examine raw bytes as well as decoded values, so they show
 * what was left alone and not just what was written. Tests that need files share a fixture that
 * gives each its own directory.
 */
#include "datatool/ext6_files.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "datatool/test_folder.h"
#include "platform/bytes.h"
#include "platform/record_file.h"

namespace velmo::datatool {
namespace ext6_files_test {
namespace {

using testing::Hex;

// One Shanghai A-share record with a distinct value in every field.
const char* kGoldenHex =
    "19 2A 09 00"                          // code 600601
    " C6 D6 B7 A2 20 20 20 20"             // name "浦发" blank-padded
    " 7F"                                  // unused byte 12
    " 56 04 60 04"                         // prev close 1110, open 1120
    " 00 1B B7 49"                         // amount 1.5e6
    " 7E 04 4C 04 63 04"                   // high 1150, low 1100, last 1123
    " 62 04 64 04"                         // bid1 1122, ask1 1124
    " 18"                                  // direction 24 (up)
    " 90 D0 03 00"                         // volume 250000
    " 78 00 00 00"                         // bid vol 1: 120
    " 61 04 F4 01 60 04 FF FF"             // bid2 1121 x 500, bid3 1120 x -1
    " 2C 01 00 00"                         // ask vol 1: 300
    " 65 04 07 00 66 04 08 00"             // ask2 1125 x 7, ask3 1126 x 8
    " 01 02 03 04 05 06 07 08 09 0A 0B 0C" // unused bytes 60..71
    " A0 86 01 00 F0 49 02 00 78 EC FF FF" // inner 100000, outer 150000, strength -5000
    " FF FF 41 01";                        // current volume -1, ticks 321

// The record form of kGoldenHex; the two have to be changed together. The third bid volume is -1
// so that the sign of a two-byte volume is tested as well.
Ext6QuoteRec GoldenRec() {
  Ext6QuoteRec r;
  r.code = 600601;
  r.nameGbk = "\xC6\xD6\xB7\xA2    ";
  r.unused12 = 0x7F;
  r.prevClose = 1110;
  r.open = 1120;
  r.amount = 1.5e6f;
  r.high = 1150;
  r.low = 1100;
  r.last = 1123;
  r.bidPrice = {1122, 1121, 1120};
  r.askPrice = {1124, 1125, 1126};
  r.bidVol = {120, 500, -1};
  r.askVol = {300, 7, 8};
  r.direction = 24;
  r.volume = 250000;
  for (int i = 0; i < 12; ++i) r.unused60[i] = static_cast<std::byte>(i + 1);
  r.innerVol = 100000;
  r.outerVol = 150000;
  r.strength = -5000;
  r.curVol = -1;
  r.tickCount = 321;
  return r;
}

// The directory name joins the process id and the test name, so test processes running at the same
// time do not touch each other's files. It is cleared before the test as well as after, since an
// earlier run that ended abruptly could have left one with the same name.
class Ext6FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("ext6_" + std::to_string(::getpid()) + "_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  void WriteBytes(const fs::path& p, const std::vector<std::byte>& b) {
    // Opening this way empties an existing file, so a shorter image written under the same name
    // leaves no tail of the longer one.
    std::ofstream f(p, std::ios::binary);
    f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  fs::path dir_;
};

TEST(Ext6QuoteRec, GoldenBytesBothWays) {
  const std::vector<std::byte> golden = Hex(kGoldenHex);
  ASSERT_EQ(golden.size(), kExt6QuoteRecSize);
  std::array<std::byte, kExt6QuoteRecSize> out{};
  encodeExt6QuoteRec(GoldenRec(), out);
  EXPECT_TRUE(std::equal(out.begin(), out.end(), golden.begin()));
  EXPECT_EQ(decodeExt6QuoteRec(std::span<const std::byte, kExt6QuoteRecSize>(golden.data(), kExt6QuoteRecSize)),
            GoldenRec());
}

TEST(Ext6QuoteRec, SignedShortsAndClampedBookVolumes) {
  // FF FF as current volume is -1, not 65535; a level-2 volume too wide for its
  // Integer is clamped on write.
  Ext6QuoteRec r;
  // Level 1 has four bytes on file and keeps 70000; the other two levels have two bytes and stop
  // at the limits, 32767 and -32768.
  r.bidVol = {70000, 70000, -70000};
  std::array<std::byte, kExt6QuoteRecSize> out{};
  encodeExt6QuoteRec(r, out);
  EXPECT_EQ(loadI32(out, 36), 70000);
  EXPECT_EQ(loadI16(out, 42), 32767);
  EXPECT_EQ(loadI16(out, 46), -32768);
  // Patches the encoded bytes directly, so the decoder is tested on FF FF without relying on the
  // encoder to produce it.
  storeU16(out, 84, 0xFFFF);
  EXPECT_EQ(decodeExt6QuoteRec(out).curVol, -1);
}

// The expected number is that of decoded records, not the rounded count: 221 bytes count as 3 but
// give 2, and 60 bytes count as 1 but give none.
TEST_F(Ext6FilesTest, RecordCountFollowsRoundedLength) {
  const std::vector<std::byte> golden = Hex(kGoldenHex);
  struct Case {
    const char* name;
    std::size_t length;
    std::size_t records;
    bool partial;
  } cases[] = {
      {"empty", 0, 0, false},
      {"two whole records", 176, 2, false},
      {"half a record rounds to even, and is a part record", 176 + 44, 2, true},
      {"more than half counts but is not decoded", 176 + 45, 2, true},
      {"a byte past the last record", 176 + 1, 2, true},
      {"short of one record", 60, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Filled from the golden record over and over, so each whole record must decode to
    // GoldenRec(). A wrong start offset for the second record would fail that comparison.
    std::vector<std::byte> data;
    while (data.size() < c.length) data.push_back(golden[data.size() % kExt6QuoteRecSize]);
    WriteBytes(dir_ / "q.bin", data);
    auto f = ReadExt6QuoteFile(dir_ / "q.bin");
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(f->records.size(), c.records);
    EXPECT_EQ(f->partialRecordSkipped, c.partial);
    for (const Ext6QuoteRec& r : f->records) EXPECT_EQ(r, GoldenRec());
  }
  EXPECT_FALSE(ReadExt6QuoteFile(dir_ / "missing.bin").ok());
}

TEST_F(Ext6FilesTest, HeaderWritesItsFieldsInPlaceAndReadsBack) {
  // A longer old header full of 0xAA: bytes 9..48 and everything behind entry
  // 39 keep their values.
  WriteBytes(dir_ / "nhqhc.bin", std::vector<std::byte>(1400, std::byte{0xAA}));
  std::array<Ext6IndexEntry, kExt6IndexEntries> entries{};
  // Code, volume and amount change with i, so an entry written to the wrong place is noticed. The
  // last one has code 39, volume 266 and amount -38.
  for (int i = 0; i < kExt6IndexEntries; ++i) entries[i] = {i + 1, 1000, 1010, 1020, 990, 1005, 7 * i, -i};
  ASSERT_TRUE(WriteExt6HeadFile(dir_ / "nhqhc.bin", {20260105, 150818}, entries).ok());
  auto bytes = ReadWholeFile(dir_ / "nhqhc.bin");
  ASSERT_TRUE(bytes.ok());
  const auto& b = bytes.value();
  // The length must stay 1400: opening the file for writing neither empties nor shortens it.
  ASSERT_EQ(b.size(), 1400u);
  EXPECT_EQ(loadI32(b, 0), 20260105);
  EXPECT_EQ(loadI32(b, 4), 150818);
  // Indexes here are 0-based and file positions 1-based, so 8 to 47 are the positions 9 to 48.
  for (std::size_t i = 8; i < 48; ++i) EXPECT_EQ(b[i], std::byte{0xAA}) << "byte position " << i + 1;
  EXPECT_EQ(Ext6IndexEntryPosition(1), 49);
  EXPECT_EQ(Ext6IndexEntryPosition(39), 1265);
  EXPECT_EQ(loadI32(b, 48), 1);     // entry 1's code at position 49
  // Offset 28 in the entry is its amount, 0 for entry 1; reading 0 here and not 0xAA bytes shows
  // that the field was written.
  EXPECT_EQ(loadI32(b, 48 + 28), 0);
  EXPECT_EQ(decodeExt6IndexEntry(std::span<const std::byte, 32>(b.data() + 1264, 32)), entries[38]);
  // Index 1296 is the first byte after entry 39, which leaves 104 old bytes to compare.
  for (std::size_t i = kExt6HeadFileLength; i < b.size(); ++i) EXPECT_EQ(b[i], std::byte{0xAA});

  auto head = ReadExt6HeadFile(dir_ / "nhqhc.bin");
  ASSERT_TRUE(head.ok());
  EXPECT_EQ(head->dataDate, 20260105);
  EXPECT_EQ(head->second, 150818);
}

TEST_F(Ext6FilesTest, NewHeaderFileIsExactlyThroughEntry39) {
  std::array<Ext6IndexEntry, kExt6IndexEntries> entries{};
  ASSERT_TRUE(WriteExt6HeadFile(dir_ / "new.bin", {20260105, 150818}, entries).ok());
  // The 48 bytes before the entries plus 39 times 32 make 1296, with nothing written after the
  // last entry.
  EXPECT_EQ(FileLength(dir_ / "new.bin"), kExt6HeadFileLength);
  EXPECT_EQ(kExt6HeadFileLength, 1296);
}

TEST_F(Ext6FilesTest, ShortOrMissingHeaderIsAnError) {
  for (std::size_t len : {0u, 4u, 7u}) {
    SCOPED_TRACE(len);
    WriteBytes(dir_ / "h.bin", std::vector<std::byte>(len, std::byte{1}));
    EXPECT_FALSE(ReadExt6HeadFile(dir_ / "h.bin").ok());
  }
  // Exactly eight bytes are enough, with no index entries behind them. The first four are
  // 0x01351C95, or 20257941, which is no calendar date: the reader returns the Long as it stands
  // and does not check it.
  WriteBytes(dir_ / "h.bin", Hex("95 1C 35 01 22 4D 02 00"));
  auto h = ReadExt6HeadFile(dir_ / "h.bin");
  ASSERT_TRUE(h.ok());
  EXPECT_EQ(h->dataDate, 20257941);
  EXPECT_EQ(h->second, 150818);
  EXPECT_FALSE(ReadExt6HeadFile(dir_ / "none.bin").ok());
}

}  // namespace
}  // namespace ext6_files_test
}  // namespace velmo::datatool
