/*
 * Exercises bar files from their path to their bytes: which file a market code and security code
 * lead to, how a list of bars goes to disk and comes back, and what a reader makes of a file that
 * is absent, empty or cut mid-record. Bars come from one small builder, so a test can compare
 * whole records with what it wrote. Tests that touch the disk work under a temporary root of their
 * own and so do not depend on one another's files. Within a test the order of steps often matters,
 * since a later check relies on a folder or file that an earlier step made.
 */
#include "store/day_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "store/quote_test_fixture.h"

namespace velmo::store {
namespace day_file_test {
namespace {

using testing_support::TempRoot;

// The prices are derived from the close by halves, quarters and ones, which a float holds exactly
// for these small closes, so records can be compared with ==. A close of 10 gives open 9.5, high
// 11, low 9 and average 9.75.
BarRec bar(std::int32_t date, float close, std::int32_t volume = 1000) {
  BarRec b;
  b.Date = date;
  b.Open = close - 0.5f;
  b.High = close + 1;
  b.Low = close - 1;
  b.Close = close;
  b.Average = close - 0.25f;
  b.Volume = volume;
  return b;
}

// Codes 15, 32 and 38 each stand one away from an accepted code (16, 33 and 37), so a range
// stretched by one at those ends fails here.
TEST(DayFile, PathsFollowTheMarketCode) {
  struct Case {
    const char* name;
    BarFileKind kind;
    std::uint8_t market;
    const char* want;  // nullptr: no file
  } cases[] = {
      {"index day", BarFileKind::Day, 16, "\\day\\index\\000001.day"},
      {"Shanghai A day", BarFileKind::Day, 17, "\\day\\sh\\000001.day"},
      {"Shanghai reserved 5-minute", BarFileKind::FiveMinute, 20, "\\mnt\\sh\\000001.MNT"},
      {"Shenzhen A 5-minute", BarFileKind::FiveMinute, 33, "\\mnt\\sz\\000001.MNT"},
      {"growth board day", BarFileKind::Day, 37, "\\day\\sz\\000001.day"},
      {"below the index", BarFileKind::Day, 15, nullptr},
      {"between the exchanges", BarFileKind::Day, 32, nullptr},
      {"above the growth board", BarFileKind::FiveMinute, 38, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto p = BarFilePath(c.kind, c.market, "000001");
    if (c.want == nullptr) {
      EXPECT_FALSE(p.has_value());
    } else {
      // ASSERT leaves the test here, so an empty result is never dereferenced below.
      ASSERT_TRUE(p.has_value());
      EXPECT_EQ(*p, c.want);
    }
  }
}

TEST(DayFile, WriteThenReadGivesTheBarsBack) {
  TempRoot t;
  const std::vector<BarRec> bars = {bar(20030102, 10), bar(20030103, 11), bar(20030106, 12)};
  auto p = t.root().ResolveForWrite("\\day\\sh\\600000.day");
  ASSERT_TRUE(p);
  ASSERT_TRUE(WriteBarFile(*p, bars).ok());
  // Three records of 29 bytes make 87, so the file has no header and no padding between records.
  EXPECT_EQ(FileLength(*p), 3 * 29);
  auto back = ReadBarFile(*p);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Records, bars);
  EXPECT_EQ(back->Scan.SkippedBytes, 0);
}

TEST(DayFile, ShortTailIsSkippedAndSaid) {
  struct Case {
    const char* name;
    std::size_t tail;
    // Rounded to the nearest record: 58 + 14 = 72 bytes is 2.48 records and counts as 2, while 58
    // + 15 = 73 is 2.52 and counts as 3, though only two can be read.
    std::int64_t counted;  // the system's rounded count
  } cases[] = {{"one byte", 1, 2}, {"fourteen bytes", 14, 2}, {"fifteen bytes", 15, 3}, {"28 bytes", 28, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempRoot t;
    // The two encodes below overwrite the first two records' bytes, so the fill remains only in
    // the tail.
    std::vector<std::byte> image(2 * kBarRecSize + c.tail, std::byte{0x5A});
    encodeBarRec(bar(20030102, 10), std::span(image).first<kBarRecSize>());
    encodeBarRec(bar(20030103, 11), std::span(image).subspan(kBarRecSize).first<kBarRecSize>());
    t.write("\\day\\sz\\000001.day", image);
    auto back = ReadBarFile(t.path("\\day\\sz\\000001.day"));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->Records.size(), 2u);
    EXPECT_EQ(back->Records[1], bar(20030103, 11));
    EXPECT_EQ(back->Scan.WholeRecords, 2);
    EXPECT_EQ(back->Scan.CountedRecords, c.counted);
    EXPECT_EQ(back->Scan.SkippedBytes, static_cast<std::int64_t>(c.tail));
  }
}

TEST(DayFile, EveryTruncationDecodesOnlyWholeRecords) {
  std::vector<std::byte> image(3 * kBarRecSize);
  for (int i = 0; i < 3; ++i)
    encodeBarRec(bar(20030102 + i, 10.0f + i),
                 std::span(image).subspan(static_cast<std::size_t>(i) * kBarRecSize).first<kBarRecSize>());
  // Runs through each length from 0 to 87: 28 bytes give no record, 29 give one, 86 still two, and
  // 87 three.
  for (std::size_t len = 0; len <= image.size(); ++len) {
    SCOPED_TRACE(len);
    // The bytes past the cut are still real records in memory, so a decoder that ignored the
    // span's length would show up as too high a count.
    const std::span<const std::byte> cut(image.data(), len);
    // One slot more than the image can fill, so even at full length there is an untouched slot to
    // check.
    std::array<BarRec, 4> out{};
    const std::int64_t n = DecodeBarRecords(cut, out);
    EXPECT_EQ(n, static_cast<std::int64_t>(len / kBarRecSize));
    for (std::int64_t i = 0; i < n; ++i) EXPECT_EQ(out[static_cast<std::size_t>(i)].Date, 20030102 + i);
    for (std::size_t i = static_cast<std::size_t>(n); i < out.size(); ++i) EXPECT_EQ(out[i], BarRec{});
  }
}

TEST(DayFile, MissingFileIsCreatedOnlyWhenAskedAndTheFolderExists) {
  TempRoot t;
  const auto p = t.path("\\day\\sh\\600000.day");
  EXPECT_FALSE(ReadBarFile(p));
  EXPECT_FALSE(ReadBarFile(p, true)) << "no folder: nothing is made";
  EXPECT_FALSE(FileExists(p));
  // The same create call failed before this line and succeeds after it; the folder is the only
  // difference.
  ASSERT_TRUE(t.root().ResolveFolder("\\day\\sh"));
  auto made = ReadBarFile(p, true);
  ASSERT_TRUE(made);
  // A file just created reads as a success with no bars, not as an error.
  EXPECT_TRUE(made->Records.empty());
  EXPECT_EQ(FileLength(p), 0);
}

TEST(DayFile, FoldersMatchWithoutRegardToCase) {
  TempRoot t;
  auto p = t.root().ResolveForWrite("\\MNT\\SH\\600000.MNT");
  ASSERT_TRUE(p);
  const std::vector<BarRec> bars = {bar(1280935, 10)};
  ASSERT_TRUE(WriteBarFile(*p, bars).ok());
  // The path built for market 17 is spelt \mnt\sh, so this finds the file only if case is ignored.
  auto image = ReadSecurityBarFile(t.root(), BarFileKind::FiveMinute, 17, "600000");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size(), kBarRecSize);
  EXPECT_FALSE(ReadSecurityBarFile(t.root(), BarFileKind::FiveMinute, 40, "600000"));
}

// The kept-buffer reader gives what the one-shot reader gives, whatever the
// buffers held before, and creates a missing file only when asked.
TEST(DayFile, KeptBufferReadMatchesTheOneShotRead) {
  TempRoot t;
  const std::vector<BarRec> bars = {bar(20030102, 10), bar(20030103, 11)};
  ASSERT_TRUE(WriteBarFile(*t.root().ResolveForWrite("\\day\\sh\\600000.day"), bars).ok());
  ASSERT_TRUE(WriteBarFile(*t.root().ResolveForWrite("\\MNT\\Sz\\000001.mnt"), bars).ok());
  // With the folder in place, the missing-file cases below turn on the file alone, and the
  // creating one can succeed.
  ASSERT_TRUE(t.root().ResolveFolder("\\day\\sz"));
  struct Case {
    const char* name;
    BarFileKind kind;
    std::uint8_t market;
    const char* code;
    bool create;
    // False also for a file that was just created: it holds no bytes to hand over.
    bool read;
    std::size_t bytes;
  } cases[] = {
      {"spelt as on disk", BarFileKind::Day, 17, "600000", false, true, 2 * kBarRecSize},
      {"folders and name in another case", BarFileKind::FiveMinute, 33, "000001", false, true, 2 * kBarRecSize},
      {"missing", BarFileKind::Day, 33, "000002", false, false, 0},
      {"missing, created", BarFileKind::Day, 33, "000003", true, false, 0},
      {"no folder for the market", BarFileKind::Day, 40, "600000", true, false, 0},
      {"a code that is not one name", BarFileKind::Day, 17, "../sh/600000", false, false, 0},
  };
  // Both buffers live outside the loop, so each case inherits what the one before left. The
  // starting 100 bytes exceed the 58 of the largest file, which catches a reader that grows the
  // buffer but does not shrink it.
  std::string path = "left from before";
  FileBytes bytes(100, std::byte{7});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadSecurityBarFileInto(t.root(), c.kind, c.market, c.code, path, bytes, c.create), c.read);
    EXPECT_EQ(bytes.size(), c.bytes);
    // Must follow the kept-buffer read: this call does not ask for creation, so for 000003 it
    // succeeds only because the line above made the file. Market 40 has no path, so nothing was
    // made there.
    auto once = ReadSecurityBarFile(t.root(), c.kind, c.market, c.code);
    EXPECT_EQ(once.ok(), c.read || (c.create && c.market != 40));
    if (c.read) {
      // The four-iterator form compares lengths as well as contents.
      EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), once->begin(), once->end()));
    }
  }
  EXPECT_FALSE(FileExists(t.path("\\day\\sz\\000002.day")));
  EXPECT_EQ(FileLength(t.path("\\day\\sz\\000003.day")), 0);
}

TEST(DayFile, RecordsAreWrittenInPlaceWithoutShortening) {
  TempRoot t;
  auto p = t.root().ResolveForWrite("\\day\\sh\\600000.day");
  ASSERT_TRUE(p);
  const std::vector<BarRec> bars = {bar(20030102, 10), bar(20030103, 11), bar(20030106, 12)};
  ASSERT_TRUE(WriteBarFile(*p, bars).ok());
  auto f = RecordFile::Open(*p, kBarRecSize, OpenMode::ReadWrite);
  ASSERT_TRUE(f);
  // Record numbers start at 1: this replaces bars[1] and must leave bars[0] and bars[2] as they
  // were.
  ASSERT_TRUE(WriteBarRecord(*f, 2, bar(20030103, 15)).ok());
  // One past the last of three records, so the file grows to four; number 5 then still has nothing
  // to read.
  ASSERT_TRUE(WriteBarRecord(*f, 4, bar(20030107, 16)).ok());
  auto r2 = ReadBarRecord(*f, 2);
  ASSERT_TRUE(r2);
  EXPECT_EQ(r2->Close, 15.0f);
  EXPECT_FALSE(ReadBarRecord(*f, 5));
  // The writing handle is closed before the file is opened again by path.
  f->Close();
  auto back = ReadBarFile(*p);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->Records.size(), 4u);
  EXPECT_EQ(back->Records[0], bars[0]);
  EXPECT_EQ(back->Records[2], bars[2]);
}

}  // namespace
}  // namespace day_file_test
}  // namespace velmo::store
