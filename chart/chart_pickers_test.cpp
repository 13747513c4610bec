/*
 * Checks the hand-over to the outside pickers, from the bytes of the two files to the decision
 * whether a program starts. PickerHarness builds a small quote table, a temporary data root and a
 * launcher that only records paths, so no program is run. The snapshot and settings tests call the
 * writing functions directly and compare whole images or files. The program and result tests go
 * through PickerCommand and read what the harness recorded.
 */
#include "chart/chart_pickers.h"

#include <sys/stat.h>

#include <fstream>

#include <gtest/gtest.h>

#include "chart/chart_test_fixture.h"
#include "platform/bytes.h"
#include "store/quote_rec.h"
#include "store/quote_snapshot.h"
#include "store/quote_test_fixture.h"

namespace velmo::chart {
namespace chart_pickers_test {
namespace {

namespace MarketCode = store::MarketCode;
using store::testing_support::TempRoot;
using testing_support::ChartFixture;

struct Row {
  std::int32_t code;
  std::uint8_t market;
};

// Member order matters: env is built from e, temp and launcher, so these have to be declared
// before it. env refers to members of this object and the callbacks capture this, so a copy would
// still point at the first harness.
struct PickerHarness {
  ChartFixture f;
  TempRoot temp;
  quotes::ProgramLauncher launcher;
  std::vector<std::string> started, log;
  std::vector<int> results;
  ChartEnv e = f.Env();
  PickerEnv env{e, temp.root(), launcher, [] { return 19990101; }};

  explicit PickerHarness(std::initializer_list<Row> rows = {{1, MarketCode::kIndex}, {600000, MarketCode::kShA}}) {
    store::Market& m = f.Market;
    // Asks for ten rows more than are filled, so it is QuoteCount that has to end the export.
    m.QuoteTable.Create(static_cast<int>(rows.size()) + 10);
    int i = 0;
    for (const Row& r : rows) {
      // Incremented first because rows count from 1; after the loop i is also the number of rows
      // filled.
      store::QuoteRec& q = m.QuoteTable[++i];
      q.Code = r.code;
      q.MarketCode = r.market;
      q.Last = 1000 * i;  // tells the rows apart
      q.BidPrice[0] = 7000 + i;
      q.Slot = static_cast<std::int16_t>(i);
    }
    m.QuoteCount = i;
    m.DataDate = 20261214;
    m.DayOpened = 1;
    // env holds the launcher by reference, so a function set here, after env was built, is still
    // the one StartPicker calls.
    launcher.Start = [this](const std::string& program, const std::vector<std::string>&) {
      started.push_back(program);
      return Status::Ok();
    };
    env.Log = [this](std::string_view line) { log.emplace_back(line); };
    f.Seams.Windows.ShowPickResult = [this](int kind) { results.push_back(kind); };
  }
  // Encodes with the same function as the export, so comparisons with it check which row landed
  // where and what the header changed, not the encoding itself.
  std::vector<std::byte> Record(int row) const {
    std::vector<std::byte> rec(store::kQuoteRecSize);
    store::encodeQuoteRec(f.Market.QuoteTable[row], std::span<std::byte, store::kQuoteRecSize>(rec.data(), rec.size()));
    return rec;
  }
};

std::vector<std::int32_t> CodesOf(const std::vector<std::byte>& image) {
  std::vector<std::int32_t> codes;
  // Steps by whole records; a partial one at the end would be left out, not decoded.
  for (std::size_t off = 0; off + store::kQuoteRecSize <= image.size(); off += store::kQuoteRecSize)
    codes.push_back(store::decodeQuoteRec(std::span<const std::byte>(image).subspan(off).first<store::kQuoteRecSize>()).Code);
  return codes;
}

TEST(PickerSnapshot, SkipsOnlyARowEqualToTheOneWrittenJustBefore) {
  // Eight rows give seven records: only the third row equals the record written just before it.
  // The last 600000 follows a different record and is written again.
  PickerHarness t({{1, MarketCode::kIndex},
                   {600000, MarketCode::kShA},
                   {600000, MarketCode::kShA},   // repeated: once
                   {2, MarketCode::kShA},        // the same code in two markets: twice
                   {2, MarketCode::kSzA},
                   {600000, MarketCode::kShA},   // equal rows apart: twice
                   {5, MarketCode::kShA},        // a row the regular save would drop is kept
                   {1234567, 40}});
  const std::vector<std::byte> image = PickerSnapshotImage(t.f.Market, Picker::Lanyue, 19990101);
  EXPECT_EQ(CodesOf(image), (std::vector<std::int32_t>{1, 600000, 2, 2, 600000, 5, 1234567}));
  // Records 2.. are the rows' own bytes, untouched by the header.
  EXPECT_TRUE(std::equal(image.begin() + store::kQuoteRecSize, image.begin() + 2 * store::kQuoteRecSize,
                         t.Record(2).begin()));
}

TEST(PickerSnapshot, HeaderBytesOfEachPicker) {
  PickerHarness t;
  const std::vector<std::byte> cy = PickerSnapshotImage(t.f.Market, Picker::Chuanyun, 19990101);
  const std::vector<std::byte> ly = PickerSnapshotImage(t.f.Market, Picker::Lanyue, 19990101);
  const std::vector<std::byte> row1 = t.Record(1);
  ASSERT_EQ(cy.size(), 2 * store::kQuoteRecSize);
  ASSERT_EQ(ly.size(), cy.size());
  // 1-based positions 21, 25, 29 (穿云3000 only), 33, 37, 48, 58.
  EXPECT_EQ(loadI32(cy, 20), 19990101);
  // The load functions take 0-based offsets, one less than the positions listed above: position 25
  // is offset 24.
  EXPECT_EQ(loadI32(cy, 24), kHandOverMarker1);
  EXPECT_EQ(loadI32(cy, 28), kHandOverMarker2);
  for (const auto* image : {&cy, &ly}) {
    EXPECT_EQ(loadI32(*image, 32), 20261214);
    EXPECT_EQ(loadI16(*image, 36), 1);
    EXPECT_EQ(loadI32(*image, 47), store::kSnapshotMarker1);
    EXPECT_EQ(loadI32(*image, 57), store::kSnapshotMarker2);
  }
  // 澜岳智选: bytes 21..32 as the first row's record has them.
  EXPECT_TRUE(std::equal(ly.begin() + 20, ly.begin() + 32, row1.begin() + 20));
  // Every other byte of record 1 is the row's own.
  for (std::size_t i = 0; i < store::kQuoteRecSize; ++i) {
    // The first range is 18 bytes: three 4-byte picker values from 20, the 4-byte date at 32 and
    // the 2-byte DayOpened at 36. The other two ranges are the 4-byte format markers.
    const bool header = (i >= 20 && i < 38) || (i >= 47 && i < 51) || (i >= 57 && i < 61);
    if (!header) {
      EXPECT_EQ(cy[i], row1[i]) << "byte " << i + 1;
    }
  }
}

TEST(PickerSnapshot, ReplacesTheFileWithoutAStaleTail) {
  PickerHarness t;
  // The old file has 1300 records and the new image two, so writing over the start alone would
  // leave 1298 old records behind and fail the comparison.
  t.temp.write(store::kSnapshotPath, std::vector<std::byte>(1300 * store::kQuoteRecSize, std::byte{0x5a}));
  ASSERT_TRUE(ExportPickerSnapshot(t.f.Market, t.temp.root(), Picker::Chuanyun, 19990101));
  EXPECT_EQ(t.temp.read(store::kSnapshotPath), PickerSnapshotImage(t.f.Market, Picker::Chuanyun, 19990101));
  EXPECT_EQ(t.f.Market.QuoteCount, 2);
}

TEST(PickerSnapshot, AnEmptyTableLeavesTheOldSnapshot) {
  // An empty list replaces the two default rows, so QuoteCount is 0 and the image has no record.
  PickerHarness t({});
  const std::vector<std::byte> old(3 * store::kQuoteRecSize, std::byte{7});
  t.temp.write(store::kSnapshotPath, old);
  EXPECT_FALSE(ExportPickerSnapshot(t.f.Market, t.temp.root(), Picker::Chuanyun, 19990101));
  EXPECT_EQ(t.temp.read(store::kSnapshotPath), old);
}

TEST(PickerIni, WritesFiveAtBytesThreeAndFourOnly) {
  const struct Case {
    const char* name;
    // No value means the file is not created beforehand, which is a different start from an empty
    // file.
    std::optional<std::vector<std::byte>> before;
    std::vector<std::byte> after;
  } cases[] = {
      {"missing", std::nullopt, {std::byte{0}, std::byte{0}, std::byte{5}, std::byte{0}}},
      {"one byte", std::vector<std::byte>{std::byte{9}}, {std::byte{9}, std::byte{0}, std::byte{5}, std::byte{0}}},
      {"longer",
       std::vector<std::byte>{std::byte{1}, std::byte{2}, std::byte{3}, std::byte{4}, std::byte{0xff}, std::byte{6}},
       {std::byte{1}, std::byte{2}, std::byte{5}, std::byte{0}, std::byte{0xff}, std::byte{6}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PickerHarness t;
    if (c.before) t.temp.write("\\vmly3000.ini", *c.before);
    ASSERT_TRUE(WritePickerIni(t.temp.root(), Picker::Lanyue));
    EXPECT_EQ(t.temp.read("\\vmly3000.ini"), c.after);
    // Each picker has its own settings file; writing one must not create the other.
    EXPECT_FALSE(t.temp.exists("\\vmcy3000.ini"));
  }
}

TEST(PickerIni, AnyLengthOrContentChangesOnlyThoseTwoBytes) {
  // Lengths 0 to 9 cover a file that ends before, between and after the two written bytes.
  for (std::size_t len = 0; len <= 9; ++len) {
    SCOPED_TRACE(len);
    PickerHarness t;
    std::vector<std::byte> before(len);
    // The pattern wraps at 256 and gives 229 and 4 at offsets 2 and 3, so neither byte already
    // holds the value to be written.
    for (std::size_t i = 0; i < len; ++i) before[i] = static_cast<std::byte>(0xa7 + 31 * i);
    t.temp.write("\\vmcy3000.ini", before);
    ASSERT_TRUE(WritePickerIni(t.temp.root(), Picker::Chuanyun));
    std::vector<std::byte> expected = before;
    // A shorter file grows to four bytes with zeros in the gap; a longer one keeps its length.
    if (expected.size() < 4) expected.resize(4);
    expected[2] = std::byte{5};
    expected[3] = std::byte{0};
    EXPECT_EQ(t.temp.read("\\vmcy3000.ini"), expected);
  }
}

// The mode is set by chmod after the file exists, because the process umask could remove bits from
// a mode given at creation.
void MakeProgram(const fs::path& p, mode_t mode) {
  std::ofstream(p) << "#!/bin/sh\n";
  ::chmod(p.c_str(), mode);
}

TEST(PickerProgram, StartsOnlyAnExecutableOnlyItsOwnerMayWrite) {
  // The two writable cases also have execute bits, so only the write check can refuse them; 0644
  // in turn fails on the execute check alone.
  const struct Case {
    const char* name;
    int kind;  // 0 none, 1 file, 2 folder
    mode_t mode;
    bool ok;
  } cases[] = {
      {"missing", 0, 0, false},          {"owner only", 1, 0700, true},  {"0755", 1, 0755, true},
      {"group writable", 1, 0775, false}, {"world writable", 1, 0757, false}, {"not executable", 1, 0644, false},
      {"a folder", 2, 0755, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PickerHarness t;
    const fs::path exe = t.temp.path("\\cy3000.exe");
    if (c.kind == 1) MakeProgram(exe, c.mode);
    if (c.kind == 2) fs::create_directory(exe);
    EXPECT_EQ(CheckPickerProgram(exe.string()).ok(), c.ok);
    // True means the item was recognised, not that the program started, so it holds for the
    // refused cases too.
    EXPECT_TRUE(PickerCommand(t.env, "kMenu_cy3000"));
    // The whole list is compared, so a second start or one after a refusal would show up.
    EXPECT_EQ(t.started, c.ok ? std::vector<std::string>{exe.string()} : std::vector<std::string>{});
    ASSERT_EQ(t.log.size(), 1u);
    EXPECT_NE(t.log[0].find(exe.string()), std::string::npos);
    // The hand-over is written whether or not the picker starts.
    EXPECT_TRUE(t.temp.exists(store::kSnapshotPath));
    // The file did not exist, so a 2-byte value at position 3 makes it four bytes long.
    EXPECT_EQ(t.temp.read("\\vmcy3000.ini").size(), 4u);
  }
}

TEST(PickerResults, EachItemHandsItsKindOver) {
  PickerHarness t;
  for (const char* item : {"kMenu_cy1", "kMenu_cy2", "kMenu_cy3", "kMenu_cy4", "Kmenu_ly1", "Kmenu_ly2"})
    EXPECT_TRUE(PickerCommand(t.env, item));
  // The kinds are not consecutive: the second group goes on at 7, so they cannot be derived from
  // an item's place in the list.
  EXPECT_EQ(t.results, (std::vector<int>{1, 2, 3, 4, 7, 8}));
  // This name is the beginning of several real items; only a full match may run a command.
  EXPECT_FALSE(PickerCommand(t.env, "kMenu_cy"));
  EXPECT_TRUE(t.started.empty());
}

}  // namespace
}  // namespace chart_pickers_test
}  // namespace velmo::chart
