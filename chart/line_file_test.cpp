// The line file: one record's bytes both ways, the path by market, the
// writer's count and its left-out minute drawings, the tail that readers
// ignore, and any file image loading without a crash.
#include "chart/line_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "platform/bytes.h"
#include "store/quote_test_fixture.h"

namespace velmo::chart {
namespace line_file_test {
namespace {

using store::testing_support::TempRoot;

// Takes ints so that a test can list bytes as plain literals; std::byte has no implicit conversion
// from int.
std::vector<std::byte> B(std::initializer_list<int> v) {
  std::vector<std::byte> out;
  for (int b : v) out.push_back(static_cast<std::byte>(b));
  return out;
}

KeptLineRec Rec(std::int16_t tool, std::int16_t period, std::int32_t x1, float y1, std::int32_t x2, float y2) {
  return KeptLineRec{tool, period, x1, y1, x2, y2};
}

// Fills from entry 1, since entry 0 of the table is unused: the first argument is Lines[1] and
// Count ends as the number of arguments.
UserLines Lines(std::initializer_list<KeptLineRec> recs) {
  UserLines u;
  for (const KeptLineRec& r : recs) u.Lines[static_cast<std::size_t>(++u.Count)] = r;
  return u;
}

TEST(KeptLineRec, GoldenBytesBothWays) {
  // The values show the byte order and the signs: 888 is 0x0378 and is stored as 78 03, -2 becomes
  // FE FF FF FF, 1.5f is 0x3FC00000 and -0.25f is 0xBE800000, each with its low byte first.
  const KeptLineRec r = Rec(3, 888, 0x01020304, 1.5f, -2, -0.25f);
  const std::vector<std::byte> want = B({0x03, 0x00, 0x78, 0x03, 0x04, 0x03, 0x02, 0x01, 0x00, 0x00, 0xC0, 0x3F,
                                         0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0xBE});
  std::array<std::byte, kKeptLineRecSize> got{};
  encodeKeptLineRec(r, got);
  EXPECT_EQ(std::vector<std::byte>(got.begin(), got.end()), want);
  EXPECT_EQ(decodeKeptLineRec(std::span<const std::byte, kKeptLineRecSize>(want.data(), kKeptLineRecSize)), r);
  // The record codec does not judge values. Tool -32768 would be refused by DecodeLineFile, yet it
  // must come through these two functions unchanged.
  const KeptLineRec edge = Rec(-32768, 32767, std::numeric_limits<std::int32_t>::min(),
                               std::numeric_limits<float>::max(), std::numeric_limits<std::int32_t>::max(), 0.0f);
  encodeKeptLineRec(edge, got);
  EXPECT_EQ(decodeKeptLineRec(got), edge);
}

TEST(LineFile, PathComesFromTheMarketAndTheNumericCode) {
  struct Case {
    const char* name;
    std::uint8_t market;
    std::int32_t code;
    const char* path;  // nullptr: none
  };
  // Markets 21 and 32 lie just outside the two ranges, and 1000000 is the first code that needs
  // seven digits. Code 1 shows the zero padding, and its prefix differs between Shenzhen and the
  // index.
  const Case cases[] = {{"Shanghai", 17, 600000, "\\sav\\s600000.lne"}, {"Shanghai 20", 20, 900901, "\\sav\\s900901.lne"},
                        {"Shenzhen", 33, 1, "\\sav\\z000001.lne"},     {"Shenzhen 37", 37, 399001, "\\sav\\z399001.lne"},
                        {"index", 16, 1, "\\sav\\i000001.lne"},        {"other market", 32, 800051, nullptr},
                        {"market 21", 21, 1, nullptr},                 {"code too large", 17, 1000000, nullptr},
                        {"negative code", 17, -1, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto p = LineFileSystemPath(c.market, c.code);
    if (c.path == nullptr) {
      EXPECT_FALSE(p.has_value());
    } else {
      ASSERT_TRUE(p.has_value());
      EXPECT_EQ(*p, c.path);
    }
  }
}

TEST(LineFile, WriterLeavesOutMinuteDrawingsOfOtherDatesAndKeepsTheTail) {
  TempRoot t;
  fs::create_directories(t.root().root() / "sav");
  // An older, longer file: its bytes behind the new records stay.
  std::vector<std::byte> old(2 + 3 * kKeptLineRecSize + 5, std::byte{0x5A});
  t.write("\\sav\\s600000.lne", old);
  // Saved under 20030115, the second drawing is left out because its X2 is 20030101. The third
  // then becomes record 2 in the file.
  const UserLines u = Lines({Rec(1, 0, 20030102, 10, 20030110, 11), Rec(1, 888, 12341234, 9000, 20030101, 9100),
                             Rec(4, 888, 500, 9000, 20030115, 9100)});
  ASSERT_TRUE(SaveLineFile(t.root(), 17, 600000, u, 20030115).ok());
  const std::vector<std::byte> file = t.read("\\sav\\s600000.lne");
  // The new content takes only 42 bytes, but the file must keep its 67.
  ASSERT_EQ(file.size(), old.size());
  EXPECT_EQ(loadI16(file, 0), 2);
  // Offset 42 is the first byte behind the second record, so it must still hold the filler.
  EXPECT_EQ(file[2 + 2 * kKeptLineRecSize], std::byte{0x5A});
  // The reader takes the counted records and ignores the tail.
  const UserLines back = LoadLineFile(t.root(), 17, 600000);
  ASSERT_EQ(back.Count, 2);
  EXPECT_EQ(back.Lines[1], u.Lines[1]);
  EXPECT_EQ(back.Lines[2], u.Lines[3]);
  // The table in memory keeps the stale drawing.
  EXPECT_EQ(u.Count, 3);
}

TEST(LineFile, CountsAreHeldAndOnlyWholePlausibleRecordsLoad) {
  // The count and the number of records are given separately, so that a header can claim more or
  // fewer records than the bytes hold.
  auto file = [](int count, int records) {
    std::vector<std::byte> b(2 + static_cast<std::size_t>(records) * kKeptLineRecSize);
    storeI16(b, 0, static_cast<std::int16_t>(count));
    for (int k = 0; k < records; ++k) {
      std::array<std::byte, kKeptLineRecSize> r{};
      // X1 differs from record to record; all the other fields are the same and plausible, so only
      // a case's own change can make a record fail.
      encodeKeptLineRec(Rec(1, 0, 20030101 + k, 10, 20030201, 11), r);
      std::copy(r.begin(), r.end(), b.begin() + 2 + k * static_cast<std::ptrdiff_t>(kKeptLineRecSize));
    }
    return b;
  };
  struct Case {
    const char* name;
    std::vector<std::byte> bytes;
    int count;
  };
  std::vector<std::byte> shortTail = file(3, 3);
  // One byte less turns 62 bytes into 61, which leaves two whole records and a partial third.
  shortTail.resize(shortTail.size() - 1);
  std::vector<std::byte> badTool = file(2, 2);
  // Offset 2 is the Tool field of the first record, and 9 is one past the highest tool. The second
  // record must still load.
  storeI16(badTool, 2, 9);
  std::vector<std::byte> nanPrice = file(2, 2);
  // The second record starts at offset 22 and Y1 lies 8 bytes into it, so this overwrites offset
  // 30.
  storeF32(nanPrice, 2 + kKeptLineRecSize + 8, std::nanf(""));
  const Case cases[] = {
      {"empty", {}, 0},
      {"one byte", B({1}), 0},
      {"count 0, records behind", file(0, 4), 0},
      {"negative count", file(-5, 4), 0},
      {"count above 120", file(500, 130), 120},
      {"count beyond the records", file(10, 4), 4},
      {"a short last record", shortTail, 2},
      {"tool out of range", badTool, 1},
      {"price not a number", nanPrice, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeLineFile(c.bytes).Lines.Count, c.count);
  }
}

TEST(LineFile, AnyImageLoadsWithoutACrash) {
  const UserLines u = Lines({Rec(1, 0, 20030102, 10, 20030110, 11), Rec(3, 5, 20030102, 10, 20030110, 11),
                             Rec(5, 888, 100, 9000, 20030115, 9100)});
  // None of the three is left out, as the minute drawing carries the saving date; the image is 62
  // bytes.
  const std::vector<std::byte> good = EncodeLineFile(u, 20030115);
  // Tries every length from 0 to the full 62, so the cut falls inside the count, inside each
  // record and on each boundary.
  for (std::size_t n = 0; n <= good.size(); ++n) {
    const LineFileRead r = DecodeLineFile(std::span<const std::byte>(good.data(), n));
    EXPECT_LE(r.Lines.Count, 3);
  }
  for (std::size_t i = 0; i < good.size(); ++i) {
    std::vector<std::byte> flipped = good;
    // Inverting a byte of the count gives both kinds of wrong count: 03 00 turns into 252, which
    // is held to the three whole records, or into -253, which is held to 0.
    flipped[i] ^= std::byte{0xFF};
    const LineFileRead r = DecodeLineFile(flipped);
    EXPECT_GE(r.Lines.Count, 0);
    EXPECT_LE(r.Lines.Count, kMaxKeptLines);
  }
}

TEST(LineFile, ADataFolderWithoutItsSavFolderGetsOne) {
  TempRoot t;  // no \sav folder
  const UserLines u = Lines({Rec(1, 0, 20030102, 10, 20030110, 11), Rec(3, 5, 20030102, 10, 20030110, 11)});
  // The save must make the missing folder itself; the load below then finds the file in it.
  ASSERT_TRUE(SaveLineFile(t.root(), 33, 1, u, 20030115).ok());
  EXPECT_TRUE(fs::is_directory(t.root().root() / "sav"));
  EXPECT_EQ(LoadLineFile(t.root(), 33, 1).Count, 2);
}

TEST(LineFile, UnwritableFileIsReportedByNameAndWritesNothing) {
  TempRoot t;
  // A regular file takes the folder's name, so the save cannot create the folder or anything in
  // it.
  std::ofstream(t.root().root() / "sav") << "a file where the folder should be";
  const UserLines u = Lines({Rec(1, 0, 20030102, 10, 20030110, 11)});
  const Status s = SaveLineFile(t.root(), 33, 1, u, 20030115);
  EXPECT_FALSE(s.ok());
  // The message has to name the file, so that a caller can tell which security's drawings were not
  // saved.
  EXPECT_NE(s.message().find("z000001.lne"), std::string::npos);
  EXPECT_TRUE(fs::is_regular_file(t.root().root() / "sav"));
  // A market without a file: nothing to do.
  EXPECT_TRUE(SaveLineFile(t.root(), 32, 800051, u, 20030115).ok());
  // A path that cannot be read gives an empty table, not an error.
  EXPECT_EQ(LoadLineFile(t.root(), 33, 1).Count, 0);
}

}  // namespace
}  // namespace line_file_test
}  // namespace velmo::chart

namespace velmo::chart {
namespace line_file_test {
namespace {

// Every drawing tool (1..8) with the periods at their bounds (day 0, year 12,
// a minute drawing 888) goes through the file and back as it was, in order;
// a tool or period just outside the bounds is not loaded.
TEST(LineFile, EveryToolAndThePeriodBoundsRoundTripAndJustOutsideAreRefused) {
  constexpr std::int32_t kDate = 20031128;
  UserLines kept;
  // Eight tools with three periods each make 24 records, well within the 120 that the table holds.
  for (std::int16_t tool = 1; tool <= 8; ++tool)
    for (std::int16_t period : {std::int16_t{0}, std::int16_t{12}, kMinuteLineMark}) {
      // A minute drawing must carry the saving date in X2, or the writer would leave it out and
      // the counts would differ.
      const std::int32_t x2 = period == kMinuteLineMark ? kDate : 20031201 + tool;
      // The fields vary with tool and period, so a swapped record or field shows up: tool 3 with
      // period 12 gives X1 20030413, Y1 9.875 and Y2 -3.75.
      kept.Lines[static_cast<std::size_t>(++kept.Count)] =
          Rec(tool, period, 20030101 + tool * 100 + period, 9.5f + static_cast<float>(tool) / 8, x2, -1.25f * tool);
    }
  TempRoot t;
  t.write("\\sav\\s600000.lne", {});
  ASSERT_TRUE(SaveLineFile(t.root(), 17, 600000, kept, kDate).ok());
  const UserLines back = LoadLineFile(t.root(), 17, 600000);
  ASSERT_EQ(back.Count, kept.Count);
  for (int n = 1; n <= kept.Count; ++n)
    EXPECT_EQ(back.Lines[static_cast<std::size_t>(n)], kept.Lines[static_cast<std::size_t>(n)]) << n;

  struct Case {
    const char* name;
    std::int16_t tool, period;
  } outside[] = {{"tool 0", 0, 0},          {"tool 9", 9, 0},          {"period -1", 1, -1},
                 {"period 13", 1, 13},      {"period 887", 1, 887},    {"period 889", 1, 889}};
  for (const Case& c : outside) {
    SCOPED_TRACE(c.name);
    // Between two good records, so only the bad one is left out.
    const UserLines three = Lines({Rec(1, 0, 20030101, 10, 20030201, 11), Rec(c.tool, c.period, 20030102, 10, kDate, 11),
                                   Rec(8, 12, 20030103, 10, 20030201, 11)});
    // The writer does not check tool or period, so the bad record reaches the file and it is the
    // reader that refuses it. Each save puts 62 bytes over the front of a file that was 482 bytes
    // after the round trip; the count of 3 keeps the older records behind them from loading.
    ASSERT_TRUE(SaveLineFile(t.root(), 17, 600000, three, kDate).ok());
    const UserLines got = LoadLineFile(t.root(), 17, 600000);
    ASSERT_EQ(got.Count, 2);
    EXPECT_EQ(got.Lines[1], three.Lines[1]);
    // The good record behind the refused one moves up to entry 2.
    EXPECT_EQ(got.Lines[2], three.Lines[3]);
  }
}

}  // namespace
}  // namespace line_file_test
}  // namespace velmo::chart
