/*
 * Checks the 66-byte record of the 4-digit quote files and the readers of those files. One byte
 * image written out by hand is compared with a record of the same values, encoding and decoding
 * separately, so an offset wrong in both directions cannot cancel itself out. The file tests write
 * images into a test folder, read them back through the data root of that same folder, and look at
 * record counts, cut files and missing files.
 */
#include "datatool/ext4_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datatool/ext4_test_files.h"
#include "datatool/test_folder.h"
#include "platform/bytes.h"

namespace velmo::datatool {
namespace ext4_files_test {
namespace {

using testing::TestFolder;

using testing::Hex;

// One Shanghai record with a distinct value in every field.
const char* kGoldenHex =
    "19 2A 09 00"                                       // code 600601
    " C6 D6 B7 A2 20 20 20 20"                          // name "浦发" blank-padded
    " 7F 01 02 03 04"                                   // bytes 12..16, not read
    " 00 1B B7 49"                                      // amount 1.5e6
    " 11 12 13 14 15 16 17 18"                          // bytes 21..28, not read
    " 18"                                               // direction 24 (up)
    " 90 D0 03 00"                                      // volume 250000
    " 21 22 23 24 25 26 27 28 29 2A 2B 2C 2D 2E 2F 30"  // bytes 34..49, not read
    " A0 86 01 00 F0 49 02 00 78 EC FF FF"              // inner 100000, outer 150000, strength -5000
    " FF FF 41 01";                                     // current volume -1, ticks 321

// Holds the values of kGoldenHex, so a change to one needs the same change in the other. The
// unread bytes are set as well, because the encoder has to write them back.
Ext4QuoteRec GoldenRec() {
  Ext4QuoteRec r;
  r.code = 600601;
  r.nameGbk = "\xC6\xD6\xB7\xA2    ";
  r.unused12 = {std::byte{0x7F}, std::byte{1}, std::byte{2}, std::byte{3}, std::byte{4}};
  r.amount = 1.5e6f;
  for (int i = 0; i < 8; ++i) r.unused21[i] = static_cast<std::byte>(0x11 + i);
  r.direction = 24;
  r.volume = 250000;
  for (int i = 0; i < 16; ++i) r.unused34[i] = static_cast<std::byte>(0x21 + i);
  r.innerVol = 100000;
  r.outerVol = 150000;
  r.strength = -5000;
  r.curVol = -1;
  r.tickCount = 321;
  return r;
}

TEST(Ext4QuoteRec, GoldenBytesBothWays) {
  const std::vector<std::byte> golden = Hex(kGoldenHex);
  ASSERT_EQ(golden.size(), kExt4QuoteRecSize);
  // Filled with 0xEE, a value that does not occur in the golden bytes, so a byte the encoder
  // leaves unwritten shows up as a difference.
  std::vector<std::byte> out(kExt4QuoteRecSize, std::byte{0xEE});
  encodeExt4QuoteRec(GoldenRec(), std::span<std::byte, kExt4QuoteRecSize>(out.data(), kExt4QuoteRecSize));
  EXPECT_EQ(out, golden);
  EXPECT_EQ(decodeExt4QuoteRec(std::span<const std::byte, kExt4QuoteRecSize>(golden.data(), kExt4QuoteRecSize)),
            GoldenRec());
}

TEST(Ext4QuoteRec, SixteenBitFieldsAreSigned) {
  std::vector<std::byte> b = Hex(kGoldenHex);
  // Offsets 62 and 64 are the last two fields of the record; 0x8000 is the lowest 16-bit value and
  // must read as -32768, not 32768.
  storeU16(b, 62, 0xFFFF);
  storeU16(b, 64, 0x8000);
  const Ext4QuoteRec r = decodeExt4QuoteRec(std::span<const std::byte, kExt4QuoteRecSize>(b.data(), kExt4QuoteRecSize));
  EXPECT_EQ(r.curVol, -1);  // not 65535
  EXPECT_EQ(r.tickCount, -32768);
}

// The order of the members matters: root_ is initialised from folder_, so folder_ has to be
// declared first.
class Ext4FilesTest : public ::testing::Test {
 protected:
  TestFolder folder_;
  DataRoot root_ = folder_.root();
};

// Length / 66 is rounded half to even for the count, while only whole records are decoded. So 99
// bytes give 1.5, counted as 2 with one record decoded, and 70 bytes give 1.06, counted as 1 with
// four bytes left over.
TEST_F(Ext4FilesTest, RecordCountFollowsRoundedLength) {
  const std::vector<std::byte> two = testing::Ext4Bytes({testing::Ext4(600601, 1, 24), testing::Ext4(1, 2, 25)});
  ASSERT_EQ(two.size(), 132u);
  struct Case {
    const char* name;
    std::size_t length;
    std::int64_t counted;
    std::size_t whole;
    bool partial;
  } cases[] = {
      {"empty file", 0, 0, 0, false},
      {"132 bytes: two records", 132, 2, 2, false},
      {"half a record rounds to the even count 0, and is a part record", 33, 0, 0, true},
      {"one and a half rounds to 2: the part is not decoded", 99, 2, 1, true},
      {"a short tail rounds away from the count, and is a part record", 70, 1, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::byte> bytes(two.begin(), two.begin() + static_cast<long>(std::min(c.length, two.size())));
    bytes.resize(c.length);
    folder_.Write(kExt4ShanghaiFile, bytes);
    auto f = ReadExt4QuoteFile(root_.Resolve(kExt4ShanghaiFile));
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(f->countedRecords, c.counted);
    EXPECT_EQ(f->records.size(), c.whole);
    EXPECT_EQ(f->partialRecordSkipped, c.partial);
  }
  // The codes stay as the file holds them: 1 is the 4-digit form of 000001.
  folder_.Write(kExt4ShanghaiFile, two);
  auto f = ReadExt4QuoteFile(root_.Resolve(kExt4ShanghaiFile));
  EXPECT_EQ(f->records[0].code, 600601);
  EXPECT_EQ(f->records[1].code, 1);
  EXPECT_FALSE(ReadExt4QuoteFile(root_.Resolve(kExt4ShenzhenFile)).ok());  // missing
}

TEST_F(Ext4FilesTest, HeaderGivesItsTwoLongsAndNeedsEightBytes) {
  folder_.Write(kExt4HeadFile, testing::Ext4HeadBytes(20031128));
  auto h = ReadExt4HeadFile(root_.Resolve(kExt4HeadFile));
  ASSERT_TRUE(h.ok());
  EXPECT_EQ(h->dataDate, 20031128);
  EXPECT_EQ(h->second, 77);
  // Tries each length from 0 to 7, so a file holding the whole first Long but only part of the
  // second is refused too.
  for (std::size_t len = 0; len < 8; ++len) {
    folder_.Write(kExt4HeadFile, std::vector<std::byte>(len, std::byte{1}));
    EXPECT_FALSE(ReadExt4HeadFile(root_.Resolve(kExt4HeadFile)).ok()) << len;
  }
  EXPECT_FALSE(ReadExt4HeadFile(root_.Resolve("\\nothere.bin")).ok());
}

}  // namespace
}  // namespace ext4_files_test
}  // namespace velmo::datatool
