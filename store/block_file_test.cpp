/*
 * Checks the byte layout of block member and index records, the paths of their files, and how
 * damaged lengths are read. Quotes from the fixture become entries, which are encoded and compared
 * with literal bytes or decoded again. The length tests cut one encoded buffer at each size, so a
 * decoder is held to the whole records inside the span it was given.
 */
#include "store/block_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "store/quote_test_fixture.h"

namespace velmo::store {
namespace block_file_test {
namespace {

namespace MC = MarketCode;

using testing_support::MakeQuote;

// The name and the second argument of EntryOfQuote are fixed, so entries made here differ in code
// and market alone.
BlockEntry E(std::int32_t code, std::uint8_t market) { return EntryOfQuote(MakeQuote(code, market, "股"), 0); }

// Takes ints so that hex values and character literals can share one list; std::byte accepts
// neither without a cast.
std::vector<std::byte> Bytes(std::initializer_list<int> v) {
  std::vector<std::byte> out;
  for (int b : v) out.push_back(static_cast<std::byte>(b));
  return out;
}

TEST(BlockFileLayout, RecordsEncodeFieldByFieldAtTheirOffsets) {
  // Expected bytes, low byte first: 2 for the 7, 4 for the code (600036 is 0x000927E4), 8 for the
  // name and 1 for the market, 15 in all.
  BlockEntry e = EntryOfQuote(MakeQuote(600036, MC::kShA, "招商银行"), 7);
  std::array<std::byte, kBlockEntrySize> rec{};
  EncodeBlockEntry(e, rec);
  // 招商银行 in GBK: D5 D0 C9 CC D2 F8 D0 D0.
  const auto want = Bytes({0x07, 0x00, 0xE4, 0x27, 0x09, 0x00, 0xD5, 0xD0, 0xC9, 0xCC, 0xD2, 0xF8, 0xD0, 0xD0, 0x11});
  EXPECT_TRUE(std::equal(rec.begin(), rec.end(), want.begin(), want.end()));
  EXPECT_EQ(DecodeBlockEntry(rec), e);
  EXPECT_EQ(EntryName(e), "招商银行");
  // The line form keeps the padding: 5 bytes of GBK plus 3 spaces fill the 8-byte name.
  EXPECT_EQ(EntryNameLine(EntryOfQuote(MakeQuote(1, MC::kSzA, "万科A"), 0)), "万科A   ");

  BlockIdxRec r;
  r.Number = 45;
  SetBlockName(r, "银行abcdefgh");  // 12 bytes in GBK: cut to 10
  std::array<std::byte, kBlockIdxRecSize> idx{};
  EncodeBlockIdxRec(r, idx);
  const auto wantIdx = Bytes({45, 0, 0xD2, 0xF8, 0xD0, 0xD0, 'a', 'b', 'c', 'd', 'e', 'f'});
  EXPECT_TRUE(std::equal(idx.begin(), idx.end(), wantIdx.begin(), wantIdx.end()));
  EXPECT_EQ(DecodeBlockIdxRec(idx), r);
  EXPECT_EQ(BlockName(r), "银行abcdef");
  // The shorter name must overwrite all 10 bytes, or the tail of the earlier one would show
  // through.
  SetBlockName(r, "新");
  EXPECT_EQ(BlockName(r), "新");
  EXPECT_EQ(BlockNameLine(r), "新        ");
  EXPECT_EQ(r.Name[9], ' ');
}

TEST(BlockFileLayout, Paths) {
  EXPECT_EQ(BlockMemberPath(0), "\\blk\\blk000.158");
  EXPECT_EQ(BlockMemberPath(7), "\\blk\\blk007.158");
  EXPECT_EQ(BlockMemberPath(123), "\\blk\\blk123.158");
  // Three digits are a minimum width, so a larger number widens the name and is not cut.
  EXPECT_EQ(BlockMemberPath(1000), "\\blk\\blk1000.158");
  EXPECT_EQ(OwnListPath(0), "\\blk\\blk000.158");
  // The second argument picks the file for list 0 only; list 4 below ignores it.
  EXPECT_EQ(OwnListPath(0, 5), "\\blk\\blk005.158");
  EXPECT_EQ(OwnListPath(4, 5), "\\blk\\blkSlt4.158");
  EXPECT_EQ(OwnListPath(5), "");
  EXPECT_EQ(OwnListPath(-1), "");
}

// Every length of every kind of file reads as the whole records present and
// never more; a header file never gives more than its count or its records.
TEST(BlockFileLayout, TruncationSweepReadsWholeRecordsOnly) {
  std::vector<BlockEntry> five = {E(1, 16), E(600000, 17), E(1, 33), E(2, 33), E(600001, 17)};
  const auto plain = EncodeBlockEntries(five);
  const auto header = EncodeHeaderList(five, ListHeader(0));
  for (std::size_t len = 0; len <= header.size(); ++len) {
    SCOPED_TRACE(len);
    const std::span<const std::byte> h(header.data(), len);
    const auto got = DecodeHeaderList(h);
    // The first whole record is the header and is not counted: 44 bytes hold 2 records and give 1
    // entry. The zero case is apart because 0 - 1 would wrap in an unsigned type.
    EXPECT_EQ(got.size(), len / kBlockEntrySize == 0 ? 0 : len / kBlockEntrySize - 1);
    // The plain image lacks the header record, so a longer span would run past its end.
    if (len > plain.size()) continue;
    const std::span<const std::byte> p(plain.data(), len);
    EXPECT_EQ(DecodeBlockEntries(p).size(), len / kBlockEntrySize);
    EXPECT_EQ(DecodeBlockIndex(p).size(), len / kBlockIdxRecSize);
  }
}

TEST(BlockFileLayout, HeaderRecordOfAShortFileIsAnEmptyHeader) {
  const auto header = EncodeHeaderList({E(600000, 17)}, ListHeader(0));
  // One byte short of a record must read as the empty header, not as a partial one.
  EXPECT_EQ(HeaderRecord(std::span<const std::byte>(header.data(), kBlockEntrySize - 1)), ListHeader(0));
  EXPECT_EQ(HeaderCount(HeaderRecord(header)), 1);
}

}  // namespace
}  // namespace block_file_test
}  // namespace velmo::store
