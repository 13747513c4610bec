#include "reports/range_stat_file.h"

#include <gtest/gtest.h>

#include <cstring>

#include "store/quote_test_fixture.h"

namespace velmo::reports {
namespace range_stat_file_test {
namespace {

std::vector<std::byte> Bytes(std::initializer_list<int> v) {
  std::vector<std::byte> out;
  for (int b : v) out.push_back(static_cast<std::byte>(b));
  return out;
}

// A file of one record, written out by hand: count 1, 2026-01-05 .. 2026-01-12,
// then 600000 of class 17 with open 10.5, high 11.25, low 9.75, close 11,
// volume 2000 hands, amount 220 (万) and previous close 10.
const std::vector<std::byte> kOneRecordFile = Bytes({
    0x01, 0x00,              // count 1
    0x09, 0x25, 0x35, 0x01,  // 20260105 = 0x01352509
    0x10, 0x25, 0x35, 0x01,  // 20260112 = 0x01352510
    0xC0, 0x27, 0x09, 0x00,  // 600000 = 0x000927C0
    0x11,                    // 17
    0x00, 0x00, 0x28, 0x41,  // 10.5
    0x00, 0x00, 0x34, 0x41,  // 11.25
    0x00, 0x00, 0x1C, 0x41,  // 9.75
    0x00, 0x00, 0x30, 0x41,  // 11
    0x00, 0x00, 0xFA, 0x44,  // 2000
    0x00, 0x00, 0x5C, 0x43,  // 220
    0x00, 0x00, 0x20, 0x41,  // 10
});

const RangeStatRec kOneRecord{600000, 17, 10.5f, 11.25f, 9.75f, 11.0f, 2000.0f, 220.0f, 10.0f};

TEST(RangeStatFile, AFileIsWrittenAndReadByteForByteAsLaidOut) {
  ASSERT_EQ(kOneRecordFile.size(), kRangeStatHeadSize + kRangeStatRecSize);
  EXPECT_EQ(EncodeRangeStatFile(20260105, 20260112, {&kOneRecord, 1}), kOneRecordFile);
  const RangeStatData d = DecodeRangeStatFile(kOneRecordFile);
  EXPECT_EQ(d.Head, (RangeStatHead{1, 20260105, 20260112}));
  ASSERT_EQ(d.Records.size(), 1u);
  EXPECT_EQ(d.Records[0], kOneRecord);
}

TEST(RangeStatFile, NoFileWithoutRecordsAndAHeadOfCountZero) {
  EXPECT_EQ(EncodeRangeStatFile(20260105, 20260112, {}),
            Bytes({0, 0, 0x09, 0x25, 0x35, 0x01, 0x10, 0x25, 0x35, 0x01}));
}

// Any length and any count: the records believed are those the file holds
// whole, never more than the count, none for a negative count.
TEST(RangeStatFile, ACountIsBoundByWhatTheFileHolds) {
  std::vector<std::byte> two = EncodeRangeStatFile(1, 2, std::vector<RangeStatRec>(2, kOneRecord));
  for (std::size_t len = 0; len <= two.size(); ++len) {
    SCOPED_TRACE(len);
    const RangeStatData d = DecodeRangeStatFile(std::span(two).first(len));
    const std::size_t whole = len < kRangeStatHeadSize ? 0 : (len - kRangeStatHeadSize) / kRangeStatRecSize;
    EXPECT_EQ(d.Records.size(), whole);
    if (len < kRangeStatHeadSize) {
      EXPECT_EQ(d.Head, RangeStatHead{});
    }
  }
  for (const int count : {-1, -32768, 0, 1, 32767}) {
    SCOPED_TRACE(count);
    two[0] = static_cast<std::byte>(count & 0xFF);
    two[1] = static_cast<std::byte>((count >> 8) & 0xFF);
    EXPECT_EQ(DecodeRangeStatFile(two).Records.size(), static_cast<std::size_t>(std::clamp(count, 0, 2)));
  }
}

TEST(RangeStatFile, TheFileIsFoundWhateverTheCaseOfItsName) {
  store::testing_support::TempRoot t;
  t.write("\\DAY\\KQYTJFX.DAT", kOneRecordFile);
  const Result<RangeStatData> d = ReadRangeStatFile(t.root());
  ASSERT_TRUE(d.ok());
  EXPECT_EQ(d->Records.size(), 1u);
  store::testing_support::TempRoot empty;
  EXPECT_FALSE(ReadRangeStatFile(empty.root()).ok());
}

}  // namespace
}  // namespace range_stat_file_test
}  // namespace velmo::reports
