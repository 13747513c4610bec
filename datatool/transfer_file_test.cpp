/*
 * Checks the byte layout and file handling of the day and pak transfer formats. Fixed records are
 * encoded and compared with hex literals, then the same bytes are decoded back, so a layout error
 * shared by encoder and decoder still shows. The later tests write whole images into a TestFolder
 * and read them back, covering a missing file and files cut at every length. In an image the
 * header fills one record-sized slot ahead of the records.
 */
#include "datatool/transfer_file.h"

#include <gtest/gtest.h>

#include <string>

#include "datatool/test_folder.h"

namespace velmo::datatool {
namespace transfer_file_test {
namespace {

using testing::TestFolder;

using testing::Hex;

const DayAddRec kDay{{20260105, 10.5f, 11.0f, 10.25f, 10.75f, 10.5f, 123456, 7}, 600601, 17};
const PakAddRec kPak{{20260105, 123400, -777, 2500, 1234, 1010, 9, 3, 60000}, 600601, 17};
// 34 bytes, numbers little-endian: date 20260105 is 0x01352509, stored as 09 25 35 01. The volume
// 123456 (40e20100) starts at byte 24, then come one byte for 7, four for 600601 and one for 17.
constexpr std::string_view kDayHex = "0925350100002841000030410000244100002c410000284140e2010007192a090011";
constexpr std::string_view kPakHex =
    "0925350108e20100f7fcffffc4090000d2040000f20300000900030060ea00000000000000000000192a090011";

TEST(TransferFile, DayAddRecGoldenBytesBothWays) {
  std::array<std::byte, kDayAddRecSize> out{};
  encodeDayAddRec(kDay, out);
  EXPECT_EQ(std::vector<std::byte>(out.begin(), out.end()), Hex(kDayHex));
  const auto in = Hex(kDayHex);
  EXPECT_EQ(decodeDayAddRec(std::span<const std::byte, kDayAddRecSize>(in.data(), kDayAddRecSize)), kDay);
}

TEST(TransferFile, PakAddRecGoldenBytesBothWaysWithZerosInTheReservedBytes) {
  std::array<std::byte, kPakAddRecSize> out{};
  // Starting from 0xEE rather than zero proves that the encoder itself clears the reserved bytes
  // 32..39; a skipped byte would stay EE and fail the comparison.
  out.fill(std::byte{0xEE});
  encodePakAddRec(kPak, out);
  EXPECT_EQ(std::vector<std::byte>(out.begin(), out.end()), Hex(kPakHex));
  // Whatever another installation left in bytes 32..39 is not read.
  auto in = Hex(kPakHex);
  for (std::size_t i = 32; i < 40; ++i) in[i] = std::byte{0x5A};
  EXPECT_EQ(decodePakAddRec(std::span<const std::byte, kPakAddRecSize>(in.data(), kPakAddRecSize)), kPak);
}

TEST(TransferFile, HeadersHoldTheRangeAndZerosElsewhere) {
  std::array<std::byte, kDayAddRecSize> day{};
  day.fill(std::byte{0xEE});
  encodeDayTransferHeader({20260101, 20260131}, day);
  // The first date sits at byte 0 and the last at byte 24, where a day record keeps its volume.
  // The pak header below differs: its dates are adjacent, at bytes 0 and 4.
  EXPECT_EQ(std::vector<std::byte>(day.begin(), day.end()),
            Hex("05253501000000000000000000000000000000000000000023253501000000000000"));
  EXPECT_EQ(decodeDayTransferHeader(day), (TransferHeader{20260101, 20260131}));

  std::array<std::byte, kPakAddRecSize> pak{};
  pak.fill(std::byte{0xEE});
  encodePakTransferHeader({20260131, 20260101}, pak);  // a last date before the first stays as given
  std::vector<std::byte> want(kPakAddRecSize, std::byte{0});
  const auto dates = Hex("2325350105253501");
  std::copy(dates.begin(), dates.end(), want.begin());
  EXPECT_EQ(std::vector<std::byte>(pak.begin(), pak.end()), want);
  EXPECT_EQ(decodePakTransferHeader(pak), (TransferHeader{20260131, 20260101}));
}

TEST(TransferFile, ImageIsHeaderThenRecordsAndReadsBack) {
  TestFolder folder;
  const std::vector<DayAddRec> recs = {kDay, {{20260106, 1, 2, 0.5f, 1.5f, 1.2f, 5, 0}, 1, 33}};
  ASSERT_TRUE(WriteTransferFile(folder.root(), kDayTransferPath, DayTransferImage({20260105, 20260106}, recs)).ok());
  EXPECT_EQ(folder.Read(kDayTransferPath).size(), 3 * kDayAddRecSize);
  auto d = ReadDayTransferFile(folder.root());
  ASSERT_TRUE(d.ok());
  EXPECT_EQ(d->Header, (TransferHeader{20260105, 20260106}));
  EXPECT_EQ(d->Records, recs);
  // The count comes from the file length and includes the header slot, so two records give 3.
  EXPECT_EQ(d->CountedRecords, 3);
  EXPECT_EQ(ReadDayTransferHeader(folder.root()), (TransferHeader{20260105, 20260106}));
}

TEST(TransferFile, MissingFileReadsEmptyAndHasNoHeader) {
  TestFolder folder;
  auto d = ReadPakTransferFile(folder.root());
  // A missing file is a successful, empty result, not an error; only the absent Header tells it
  // apart from a file holding just a header.
  ASSERT_TRUE(d.ok());
  EXPECT_FALSE(d->Header);
  EXPECT_TRUE(d->Records.empty());
  EXPECT_FALSE(ReadPakTransferHeader(folder.root()));
  EXPECT_FALSE(folder.Exists(kPakTransferPath));  // reading creates nothing
}

// Counted records by length rounded half to even; a part record is counted
// but never decoded, and no length crashes or invents a record.
TEST(TransferFile, EveryLengthCountsRoundedAndDecodesWholeRecordsOnly) {
  TestFolder folder;
  const std::vector<DayAddRec> recs = {kDay, kDay};
  const std::vector<std::byte> image = DayTransferImage({20260105, 20260105}, recs);
  for (std::size_t len = 0; len <= image.size(); ++len) {
    SCOPED_TRACE(len);
    folder.Write(kDayTransferPath, std::vector<std::byte>(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(len)));
    auto d = ReadDayTransferFile(folder.root());
    ASSERT_TRUE(d.ok());
    // Example: 67 bytes hold one whole slot, so there is a header, no records and 33 skipped
    // bytes.
    const std::size_t whole = len / kDayAddRecSize;
    EXPECT_EQ(d->Header.has_value(), whole >= 1);
    EXPECT_EQ(ReadDayTransferHeader(folder.root()).has_value(), whole >= 1);
    // The guard matters because whole is unsigned: 0 - 1 would wrap to a huge count.
    EXPECT_EQ(d->Records.size(), whole >= 1 ? whole - 1 : 0);
    EXPECT_EQ(d->SkippedBytes, static_cast<std::int64_t>(len - whole * kDayAddRecSize));
  }
  // 34k + 20 bytes count k + 1 records; 34k + 10 count k.
  struct Case {
    // The last two cases are exact halves: 51 / 34 = 1.5 goes up to 2, while 85 / 34 = 2.5 goes
    // down to 2. Rounding halves upwards would give 3 for the latter.
    std::size_t length;
    std::int64_t counted;
  } cases[] = {{2 * 34 + 20, 3}, {2 * 34 + 10, 2}, {34 + 17, 2}, {2 * 34 + 17, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    folder.Write(kDayTransferPath, std::vector<std::byte>(c.length));
    EXPECT_EQ(ReadDayTransferFile(folder.root())->CountedRecords, c.counted);
  }
}

}  // namespace
}  // namespace transfer_file_test
}  // namespace velmo::datatool
