/*
 * Drives the day-line merge, first as bare rules on a list and a path, then end to end on day
 * files in a temporary data root. An end-to-end test usually puts a file on disk, points the state
 * at a code and folder, loads, merges bars, saves or flushes, and reads the file back, so it
 * judges what reached the disk and not only the buffer. Buffer and state live through one test,
 * which lets bars from a failed write wait in the journal while another security is loaded.
 */
#include "receive/recv_day_merge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/record_file.h"
#include "store/day_file.h"
#include "store/quote_test_fixture.h"

namespace velmo::receive {
namespace recv_day_merge_test {
namespace {

using store::BarRec;
using store::testing_support::TempRoot;

// Must equal what RecvDayFilePath gives for the code and folder passed to Select: the tests load
// by code and folder but write and read back by this path.
constexpr std::string_view kShFile = "\\day\\sh\\600000.day";
constexpr std::string_view kSzFile = "\\day\\sz\\000001.day";

// Derives the prices from the close: close 10 gives open 9.9, high 10.2, low 9.7. The close must
// stay above 0.3, or the low is no longer above 0 and the merge drops the bar. Equal arguments
// give equal bars, so whole records can be compared.
BarRec Bar(std::int32_t date, float close) {
  BarRec b;
  b.Date = date;
  b.Open = close - 0.1f;
  b.High = close + 0.2f;
  b.Low = close - 0.3f;
  b.Close = close;
  b.Average = close;
  b.Volume = 1000;
  return b;
}

std::vector<std::int32_t> Dates(const std::vector<BarRec>& bars) {
  std::vector<std::int32_t> d;
  for (const BarRec& b : bars) d.push_back(b.Date);
  return d;
}

// The test library builds a new fixture for each test, so buffer, journal and data root start
// fresh.
class RecvDayMerge : public ::testing::Test {
 protected:
  TempRoot t;
  RecvDayBuffer b;
  RecvDayState d;

  // Writes past the buffer, so after a load it also plays the other writer of the file. A failed
  // ASSERT leaves only this helper; the calling test runs on.
  void WriteFile(std::string_view systemPath, const std::vector<BarRec>& bars) {
    auto p = t.root().ResolveForWrite(systemPath);
    ASSERT_TRUE(p);
    ASSERT_TRUE(store::WriteBarFile(*p, bars).ok());
  }
  // A failed read gives an empty list, so it shows as a mismatch with the expected dates.
  std::vector<BarRec> FileBars(std::string_view systemPath) {
    auto data = store::ReadBarFile(t.path(systemPath));
    return data ? data->Records : std::vector<BarRec>{};
  }
  // Points the state at a security and loads its file, as the parser does.
  void Select(std::string_view code, std::uint8_t folder) {
    // Code and folder are set before the load because the load takes the file from them. The
    // previous security is not saved here; its unwritten bars stay in the journal.
    d.RecvDayCode = std::string(code);
    d.RecvDayFolder = folder;
    LoadRecvDayFile(b, d, t.root());
  }
  void Merge(const BarRec& bar, std::int16_t mode = 1) { MergeRecvDayBar(b, d, t.root(), bar, mode); }
};

TEST(RecvDayMergeRule, EachBarLandsInDateOrderAndReplacesOnlyInModeTwo) {
  const std::vector<BarRec> stored = {Bar(20250102, 10), Bar(20250106, 11), Bar(20250108, 12)};
  // A NaN is neither above 0 nor at or below it, so a price test written as "drop when <= 0" would
  // let it through.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    BarRec bar;
    std::int16_t mode;
    MergeOutcome outcome;
    std::vector<std::int32_t> dates;
    std::int32_t checkDate;  // the bar stored at this date afterwards ...
    float checkClose;        // ... has this close
  };
  // The three bad bars carry dates that are not stored, so with good prices they would be added;
  // only the price rule can drop them.
  BarRec zeroClose = Bar(20250109, 10);
  zeroClose.Close = 0;
  BarRec nanOpen = Bar(20250109, 10);
  nanOpen.Open = nan;
  BarRec negativeLow = Bar(20250103, 10);
  negativeLow.Low = -1;
  const std::vector<std::int32_t> same = {20250102, 20250106, 20250108};
  const Case cases[] = {
      {"later day appended", Bar(20250109, 13), 1, MergeOutcome::Added, {20250102, 20250106, 20250108, 20250109}, 20250109, 13},
      {"last day kept in mode 1", Bar(20250108, 99), 1, MergeOutcome::Dropped, same, 20250108, 12},
      {"last day replaced in mode 2", Bar(20250108, 99), 2, MergeOutcome::Replaced, same, 20250108, 99},
      {"stored middle day kept in mode 1", Bar(20250106, 99), 1, MergeOutcome::Dropped, same, 20250106, 11},
      {"stored middle day replaced in mode 2", Bar(20250106, 99), 2, MergeOutcome::Replaced, same, 20250106, 99},
      {"first day replaced in mode 2", Bar(20250102, 99), 2, MergeOutcome::Replaced, same, 20250102, 99},
      {"day between two stored days inserted", Bar(20250107, 15), 1, MergeOutcome::Added, {20250102, 20250106, 20250107, 20250108}, 20250107, 15},
      {"older than every stored day goes first", Bar(20241231, 9), 2, MergeOutcome::Added, {20241231, 20250102, 20250106, 20250108}, 20241231, 9},
      {"close 0 dropped", zeroClose, 2, MergeOutcome::Dropped, same, 20250108, 12},
      {"open not a number dropped", nanOpen, 2, MergeOutcome::Dropped, same, 20250108, 12},
      {"negative low dropped", negativeLow, 1, MergeOutcome::Dropped, same, 20250102, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BarRec> bars = stored;
    // The limit is 501 against 3 stored bars, so it decides none of these cases.
    EXPECT_EQ(MergeBarInto(bars, 3 + kRecvDayRoom, c.bar, c.mode), c.outcome);
    EXPECT_EQ(Dates(bars), c.dates);
    for (const BarRec& x : bars) {
      // A missing date would skip this check unnoticed; the comparison of the dates above is what
      // proves the bar is there.
      if (x.Date == c.checkDate) {
        EXPECT_EQ(x.Close, c.checkClose);
      }
    }
  }
}

TEST(RecvDayMergeRule, AnEmptyListTakesAnyBarWithPrices) {
  std::vector<BarRec> bars;
  // With limit 0 the test "count below limit" is false (0 < 0), so only the exception for an empty
  // list lets the bar in.
  EXPECT_EQ(MergeBarInto(bars, 0, Bar(20250102, 10), 1), MergeOutcome::Added);
  EXPECT_EQ(Dates(bars), std::vector<std::int32_t>{20250102});
}

TEST(RecvDayFilePathRule, OnlySixDigitsInTheThreeFolders) {
  EXPECT_EQ(RecvDayFilePath(0, "600000"), std::optional<std::string>("\\day\\sh\\600000.day"));
  EXPECT_EQ(RecvDayFilePath(1, "000001"), std::optional<std::string>("\\day\\sz\\000001.day"));
  EXPECT_EQ(RecvDayFilePath(2, "000001"), std::optional<std::string>("\\day\\index\\000001.day"));
  // The last two have the right length and fail on their letter alone; the others fail on length
  // already.
  for (std::string_view bad : {"", "60000", "6000001", "..\\..", "60000a", "1A0001"}) {
    SCOPED_TRACE(std::string(bad));
    EXPECT_FALSE(RecvDayFilePath(0, bad));
  }
  EXPECT_FALSE(RecvDayFilePath(3, "600000"));
}

TEST_F(RecvDayMerge, AfterFourHundredNinetyEightAddedBarsFurtherOnesAreDroppedButReplacementsTakeEffect) {
  WriteFile(kShFile, {Bar(20000103, 5), Bar(20000104, 6), Bar(20000105, 7)});
  Select("600000", 0);
  ASSERT_EQ(d.RecvDayCount, 3);
  EXPECT_EQ(b.RecvDayLimit, 3 + 498);
  std::int32_t day = 20010101;
  // Mode 2 throughout, so a later drop can come only from the limit. The dates run from 20010101
  // to 20010598 and are not all calendar days; the merge needs them only as ascending numbers.
  for (int i = 0; i < 498; ++i) Merge(Bar(day++, 10), 2);
  EXPECT_EQ(d.RecvDayCount, 3 + 498);
  Merge(Bar(day++, 10), 2);         // a later day
  Merge(Bar(20000101, 10), 2);      // an earlier day
  EXPECT_EQ(d.RecvDayCount, 3 + 498);
  Merge(Bar(20000104, 42), 2);      // a stored day
  ASSERT_TRUE(SaveRecvDayFile(b, d, t.root()).ok());
  const std::vector<BarRec> file = FileBars(kShFile);
  ASSERT_EQ(file.size(), 501u);
  EXPECT_EQ(file[1].Close, 42.0f);
  // After the loop day is 20010599 and the dropped later bar moves it to 20010600, so day - 2 is
  // 20010598, the last bar that was added.
  EXPECT_EQ(file.back().Date, day - 2);
}

TEST_F(RecvDayMerge, ASecurityWithoutDayFileGetsOneWithItsFirstBar) {
  Select("000001", 1);
  EXPECT_EQ(d.RecvDayCount, 0);
  Merge(Bar(20250102, 10));
  EXPECT_EQ(d.RecvDayCount, 1);
  EXPECT_EQ(b.RecvDayChanged, 1);
  EXPECT_FALSE(t.exists(kSzFile));  // written when the feed moves on
  ASSERT_TRUE(SaveRecvDayFile(b, d, t.root()).ok());
  EXPECT_EQ(Dates(FileBars(kSzFile)), std::vector<std::int32_t>{20250102});
  EXPECT_EQ(b.RecvDayChanged, 0);
}

TEST_F(RecvDayMerge, NothingMergedNothingWritten) {
  WriteFile(kShFile, {Bar(20250102, 10)});
  const fs::path p = t.path(kShFile);
  const DayFileStamp before = StampOfFile(p);
  Select("600000", 0);
  Merge(Bar(20250102, 99), 1);  // a stored day in mode 1
  ASSERT_TRUE(SaveRecvDayFile(b, d, t.root()).ok());
  // The stamp holds inode and times besides the size, so a rewrite with the same bytes can be
  // noticed too.
  EXPECT_EQ(StampOfFile(p), before);
}

// A file cut at any length: the whole records load, the part record is not a
// bar, and the write-back keeps every whole record with the new bar after it.
TEST_F(RecvDayMerge, ADayFileCutAtAnyLengthKeepsItsWholeRecords) {
  const std::vector<BarRec> full = {Bar(20250102, 10), Bar(20250103, 11), Bar(20250106, 12)};
  WriteFile(kShFile, full);
  const std::vector<std::byte> image = t.read(kShFile);
  ASSERT_EQ(image.size(), 3 * store::kBarRecSize);
  for (std::size_t len = 0; len <= image.size(); ++len) {
    SCOPED_TRACE(len);
    t.writeFast(kShFile, std::span(image).first(len));
    RecvDayBuffer fresh;
    // A new buffer for each length, so no bars, stamp or journal of the previous round take part.
    b = fresh;
    Select("600000", 0);
    // For example, 50 bytes are 1 whole record and 21 bytes over: one bar loads, and the file
    // written back has 2 records, 58 bytes.
    const std::size_t whole = len / store::kBarRecSize;
    ASSERT_EQ(d.RecvDayCount, static_cast<std::int32_t>(whole));
    Merge(Bar(20250107, 20));
    ASSERT_TRUE(SaveRecvDayFile(b, d, t.root()).ok());
    std::vector<BarRec> expect(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(whole));
    expect.push_back(Bar(20250107, 20));
    EXPECT_EQ(FileBars(kShFile), expect);
    EXPECT_EQ(t.read(kShFile).size(), expect.size() * store::kBarRecSize);
  }
}

TEST_F(RecvDayMerge, AFailedWriteKeepsTheBarsUntilAFlushWritesThem) {
  WriteFile(kShFile, {Bar(20250102, 10)});
  Select("600000", 0);
  Merge(Bar(20250103, 11));
  SetRewriteFailAfterForTest(0);
  // EXPECT and not ASSERT: the test must go on to the next line, or the forced failure would stay
  // switched on for later tests.
  EXPECT_FALSE(SaveRecvDayFile(b, d, t.root()).ok());
  SetRewriteFailAfterForTest(-1);
  EXPECT_EQ(b.SaveFailures, 1);
  EXPECT_EQ(Dates(FileBars(kShFile)), std::vector<std::int32_t>{20250102});  // old file whole

  // The feed moves on: another security is loaded, and merged.
  Select("000001", 1);
  Merge(Bar(20250103, 5));
  // One flush has two files to write: the buffer's own and the one whose save failed, which only
  // the journal still knows.
  ASSERT_TRUE(FlushRecvDayFile(b, d, t.root()).ok());
  EXPECT_EQ(Dates(FileBars(kShFile)), (std::vector<std::int32_t>{20250102, 20250103}));
  EXPECT_EQ(Dates(FileBars(kSzFile)), std::vector<std::int32_t>{20250103});
  EXPECT_TRUE(b.Unwritten.empty());
}

TEST_F(RecvDayMerge, AFailedWriteIsMergedAgainWhenTheSecurityReturns) {
  Select("600000", 0);
  Merge(Bar(20250103, 11));
  SetRewriteFailAfterForTest(0);
  EXPECT_FALSE(SaveRecvDayFile(b, d, t.root()).ok());
  SetRewriteFailAfterForTest(-1);
  Select("000001", 1);
  Select("600000", 0);
  // No file was ever written for this code, so the one bar comes from the journal, and the buffer
  // counts as changed against the disk.
  EXPECT_EQ(d.RecvDayCount, 1);
  EXPECT_EQ(b.RecvDayChanged, 1);
  Merge(Bar(20250106, 12));
  ASSERT_TRUE(SaveRecvDayFile(b, d, t.root()).ok());
  EXPECT_EQ(Dates(FileBars(kShFile)), (std::vector<std::int32_t>{20250103, 20250106}));
}

// The close of day (or the data tool) writes the file while its bars are in
// the buffer: the write-back keeps that writer's bars.
TEST_F(RecvDayMerge, AnotherWritersBarsSurviveTheWriteBack) {
  WriteFile(kShFile, {Bar(20250102, 10), Bar(20250106, 12)});
  Select("600000", 0);
  Merge(Bar(20250103, 11));   // new day
  Merge(Bar(20250107, 13));   // new day, received again below by the other writer
  WriteFile(kShFile, {Bar(20250102, 10), Bar(20250106, 12), Bar(20250107, 50), Bar(20250108, 51)});
  // This merge notices the new stamp and reads four bars, then replays the journal: 20250103 is
  // added, 20250107 is already stored and stays at 50. With 20250109 that makes six.
  Merge(Bar(20250109, 14));
  ASSERT_TRUE(SaveRecvDayFile(b, d, t.root()).ok());
  const std::vector<BarRec> file = FileBars(kShFile);
  EXPECT_EQ(Dates(file), (std::vector<std::int32_t>{20250102, 20250103, 20250106, 20250107, 20250108, 20250109}));
  EXPECT_EQ(file[3].Close, 50.0f);  // mode 1: the stored day stays as that writer left it
}

TEST_F(RecvDayMerge, AnotherWriterBetweenTheLastMergeAndTheWriteBackIsKeptToo) {
  WriteFile(kShFile, {Bar(20250102, 10)});
  Select("600000", 0);
  Merge(Bar(20250106, 12), 2);
  WriteFile(kShFile, {Bar(20250102, 10), Bar(20250103, 30), Bar(20250106, 31)});
  // No merge follows the other writer, so the save itself has to compare the stamp and read again.
  // The journal kept mode 2 with the bar, hence 12 replaces 31.
  ASSERT_TRUE(SaveRecvDayFile(b, d, t.root()).ok());
  const std::vector<BarRec> file = FileBars(kShFile);
  EXPECT_EQ(Dates(file), (std::vector<std::int32_t>{20250102, 20250103, 20250106}));
  EXPECT_EQ(file[2].Close, 12.0f);  // mode 2: the received day replaces
}

// A writer in this program flushes first and then writes in place; even when
// its write leaves the file's size and times as they were, the next merge
// reads the file again.
TEST_F(RecvDayMerge, AfterAFlushTheFileIsReadAgainBeforeTheNextMerge) {
  WriteFile(kShFile, {Bar(20250102, 10)});
  Select("600000", 0);
  Merge(Bar(20250103, 11));
  ASSERT_TRUE(FlushRecvDayFile(b, d, t.root()).ok());
  {
    // The inner block closes the file before its stamp is taken below. Record positions count from
    // 1, so position 1 is file[0].
    auto f = RecordFile::Open(t.path(kShFile), store::kBarRecSize, OpenMode::ReadWrite);
    ASSERT_TRUE(f);
    ASSERT_TRUE(store::WriteBarRecord(*f, 1, Bar(20250102, 77)).ok());
  }
  // With equal stamps the comparison sees no change; only the reload the flush asked for can bring
  // in the 77. Without it the save would put the old 10 back.
  b.Stamp = StampOfFile(t.path(kShFile));  // as if the clock had not moved
  Merge(Bar(20250106, 12));
  ASSERT_TRUE(SaveRecvDayFile(b, d, t.root()).ok());
  const std::vector<BarRec> file = FileBars(kShFile);
  ASSERT_EQ(Dates(file), (std::vector<std::int32_t>{20250102, 20250103, 20250106}));
  EXPECT_EQ(file[0].Close, 77.0f);
}

TEST_F(RecvDayMerge, AnExistingFileThatCannotBeReadIsNeverWrittenOver) {
  // A folder where the day file should be: it exists and cannot be read.
  ASSERT_TRUE(t.root().ResolveFolder(kShFile));
  Select("600000", 0);
  EXPECT_EQ(d.RecvDayCount, 0);
  Merge(Bar(20250103, 11));
  // The load gave an empty buffer, so a save that went ahead would leave a file holding only the
  // new bar.
  EXPECT_FALSE(SaveRecvDayFile(b, d, t.root()).ok());
  EXPECT_FALSE(FlushRecvDayFile(b, d, t.root()).ok());
  EXPECT_TRUE(fs::is_directory(t.path(kShFile)));
  // Once the file is readable again, the kept bar joins its stored bars.
  fs::remove(t.path(kShFile));
  WriteFile(kShFile, {Bar(20250102, 10)});
  ASSERT_TRUE(FlushRecvDayFile(b, d, t.root()).ok());
  EXPECT_EQ(Dates(FileBars(kShFile)), (std::vector<std::int32_t>{20250102, 20250103}));
}

TEST_F(RecvDayMerge, AMergeForAnotherCodeThanTheBufferHoldsLoadsThatCodeFirst) {
  WriteFile(kShFile, {Bar(20250102, 10)});
  WriteFile(kSzFile, {Bar(20250102, 20)});
  Select("600000", 0);
  // Changes the state without a load, so the buffer still holds 600000. If the merge trusted the
  // buffer, 20250103 would end up in the wrong security's file.
  d.RecvDayCode = "000001";
  d.RecvDayFolder = 1;
  Merge(Bar(20250103, 21));
  ASSERT_TRUE(FlushRecvDayFile(b, d, t.root()).ok());
  EXPECT_EQ(Dates(FileBars(kShFile)), std::vector<std::int32_t>{20250102});
  EXPECT_EQ(Dates(FileBars(kSzFile)), (std::vector<std::int32_t>{20250102, 20250103}));
}

}  // namespace
}  // namespace recv_day_merge_test
}  // namespace velmo::receive
