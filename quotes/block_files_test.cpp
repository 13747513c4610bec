/*
 * Runs the loaders, the member edits and the block edits against block files in a temporary root.
 * A test writes its files, loads or edits them through a small market of known rows, and compares
 * the rows shown, the recorded source or the bytes left on disk. Many tests go on from the state
 * of their earlier steps, so the order of statements inside a test matters. Expected rows are
 * written as plain row numbers, which follow from the market layout given below.
 */
#include "quotes/block_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "platform/record_file.h"
#include "quotes/display_list.h"
#include "quotes/quotes_test_fixture.h"
#include "store/quote_test_fixture.h"

namespace velmo::quotes {
namespace block_files_test {
namespace {

using store::testing_support::TempRoot;
using testing_support::Shown;
using testing_support::CountingHooks;
using testing_support::Security;
using testing_support::SmallMarket;
namespace MC = store::MarketCode;

// Rows of SmallMarket(3, 2): 1 index 1, 2 index 399001, 3..5 Shanghai
// 600000..600002, 6..7 Shenzhen 1 and 2.
BlockEntry E(std::int32_t code, std::uint8_t market, std::int16_t field = 0, const char* name = "股") {
  // Goes through a quote record, as the store does, so that tests can compare whole entries, name
  // included.
  return EntryOfQuote(Security(code, market, name), field);
}

// Takes ints so that a record can be spelled out byte by byte; values must lie in 0 to 255, for
// the cast drops the higher bits.
std::vector<std::byte> Bytes(std::initializer_list<int> v) {
  std::vector<std::byte> out;
  for (int b : v) out.push_back(static_cast<std::byte>(b));
  return out;
}

std::string BlockLabel(int i) {
  std::string s = "B";
  s += std::to_string(i);
  return s;
}

// gtest builds a new fixture object for every test, so the view, its recorded source and the hook
// counts start afresh each time. Within one test they carry over from step to step.
struct BlockFilesTest : ::testing::Test {
  TempRoot t;
  SmallMarket sm{3, 2};
  ViewState v;
  CountingHooks counts;
  void SetUp() override { v.VisibleRows = 4; }
  // Writes the plain form without a header record, and get reads that form. Tests of header files
  // use EncodeHeaderList and ReadHeaderList instead.
  void put(std::string_view path, const std::vector<BlockEntry>& e) { t.write(path, EncodeBlockEntries(e)); }
  std::vector<BlockEntry> get(std::string_view path) { return DecodeBlockEntries(t.read(path)); }
};

// ------------------------------------------------------------ layouts

// Loaders over truncated files: no crash, the whole entries present shown.
TEST(BlockFileLayout, LoadersOverTruncatedFilesShowTheWholeEntriesPresent) {
  // All five have a row in the market, so the number shown depends only on how many whole records
  // the cut leaves.
  std::vector<BlockEntry> five = {E(1, 16), E(600000, 17), E(1, 33), E(2, 33), E(600001, 17)};
  const auto plain = EncodeBlockEntries(five);
  const auto header = EncodeHeaderList(five, ListHeader(0));
  TempRoot t;
  SmallMarket sm{3, 2};
  // Tries each length from 0 to 75 bytes. At 44 the plain file holds 44 / 15 = 2 whole entries,
  // while the header file of that length shows only one, its first record being the header.
  for (std::size_t len = 0; len <= plain.size(); ++len) {
    SCOPED_TRACE(len);
    t.writeFast("\\blk\\blk000.158", std::span<const std::byte>(plain.data(), len));
    // The header still counts five entries, more than the cut file holds, so the loader has to
    // stop at the end of the data and not at the count.
    t.writeFast("\\blk\\blktemp.158", std::span<const std::byte>(header.data(), len));
    ViewState v;
    chgSellx(v, sm.m, t.root(), 0);
    EXPECT_EQ(static_cast<std::size_t>(v.ShownCount), len / kBlockEntrySize);
    chgtmpSellx(v, sm.m, t.root(), 1);
    EXPECT_EQ(static_cast<std::size_t>(v.ShownCount), len / kBlockEntrySize == 0 ? 0 : len / kBlockEntrySize - 1);
  }
}

// ------------------------------------------------------------ loaders

TEST_F(BlockFilesTest, OwnListMatchesByCodeAndMarketInFileOrder) {
  // Index 1, Shenzhen 1, a code in no row, 600000 under the wrong market, a
  // duplicate of Shenzhen 1; then half a record that is not an entry.
  auto bytes = EncodeBlockEntries(std::vector<BlockEntry>{E(1, 16), E(1, 33), E(777777, 17), E(600000, 33), E(1, 33)});
  const auto before = bytes;
  bytes.resize(bytes.size() + 8, std::byte{0x11});
  t.write("\\blk\\blk000.158", bytes);
  // A value other than 0, so that the reset can be seen.
  v.VSc1.Value = 3;
  chgSellx(v, sm.m, t.root(), 0);
  // 777777 has no row and 600000 is listed under market 17, not 33, so both drop out. The
  // duplicate stays and gives row 6 twice.
  EXPECT_EQ(Shown(v), (std::vector<int>{1, 6, 6}));
  // Room for QuoteCount + 10 rows plus the unused position 0: 7 + 11 = 18.
  EXPECT_EQ(v.ShownList.size(), static_cast<std::size_t>(sm.m.QuoteCount) + 11);
  EXPECT_EQ(v.VSc1.Value, 0);
  EXPECT_EQ(v.Source.Kind, ShownSourceKind::OwnList);
  EXPECT_EQ(v.Source.Path, "\\blk\\blk000.158");
}

TEST_F(BlockFilesTest, ChgSellxChoosesTheFileByOwnListNo) {
  put("\\blk\\blkSlt2.158", {E(600001, 17)});
  put("\\blk\\blk005.158", {E(600002, 17)});
  // Put in place beforehand so that the last check can show that chgSellx, unlike chgBlkSellx,
  // leaves the copy alone even when the list kind is that of the block tab.
  put("\\blk\\blktemp.158", {E(600000, 17)});
  const auto temp = t.read("\\blk\\blktemp.158");
  // In the first case OwnListNo 2 wins over block 5, so row 4 from blkSlt2 is expected; with
  // OwnListNo 0 the same block number leads to blk005 and row 5.
  struct Case {
    int own, block;
    std::vector<int> rows;
    ShownSourceKind kind;
  } cases[] = {
      {2, 5, {4}, ShownSourceKind::OwnList},
      {0, 5, {5}, ShownSourceKind::Block},
      {0, 0, {}, ShownSourceKind::OwnList},  // missing file: empty
      {3, 0, {}, ShownSourceKind::OwnList},
  };
  for (const Case& c : cases) {
    // Names the failing case: own list 2 with block 5 prints 205.
    SCOPED_TRACE(c.own * 100 + c.block);
    v.OwnListNo = c.own;
    v.ListKind = ListKind::kBlock;
    chgSellx(v, sm.m, t.root(), c.block);
    EXPECT_EQ(Shown(v), c.rows);
    EXPECT_EQ(v.Source.Kind, c.kind);
  }
  EXPECT_EQ(t.read("\\blk\\blktemp.158"), temp);
}

TEST_F(BlockFilesTest, BlockOfTwelveWithThreeUnmatchedShowsNineAndCopiesAllTwelve) {
  std::vector<BlockEntry> block;
  // Three of these match nothing: 999999 is in no row, 600002 appears once under market 33, and
  // the market has no third Shenzhen share. Shenzhen 1 and 2 come twice and are shown twice.
  const std::pair<std::int32_t, std::uint8_t> members[12] = {
      {600000, 17}, {1, 33},      {999999, 17}, {600001, 17}, {2, 33}, {1, 16},
      {600002, 33}, {600002, 17}, {399001, 16}, {3, 33},      {1, 33}, {2, 33}};
  // Field 5 makes the later byte comparison show that the records are copied as they stand and not
  // rebuilt with another Field.
  for (auto [code, market] : members) block.push_back(E(code, market, 5));
  put("\\blk\\blk005.158", block);
  v.ListKind = ListKind::kBlock;
  v.VSc1.Value = 2;
  chgBlkSellx(v, sm.m, t.root(), 5);
  EXPECT_EQ(Shown(v), (std::vector<int>{3, 6, 4, 7, 1, 5, 2, 6, 7}));
  EXPECT_TRUE(v.VSc1.Visible);
  // The range is the rows that do not fit plus 2: nine shown with four visible give 7.
  EXPECT_EQ(v.VSc1.Max, 9 - 4 + 2);
  EXPECT_EQ(v.VSc1.Value, 0);

  // {12, 88888, zero name, 0} then the twelve records as they stand.
  std::vector<std::byte> want = Bytes({12, 0, 0x38, 0x5B, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  const auto file = t.read("\\blk\\blk005.158");
  // The header is a two-byte count of 12, then 38 5B 01 00, which is 0x15B38 = 88888 with the low
  // byte first, then eight name bytes and the market, 15 bytes in all. The block's own bytes
  // follow unchanged.
  want.insert(want.end(), file.begin(), file.end());
  EXPECT_EQ(t.read("\\blk\\blktemp.158"), want);

  // Not in the block tab: the copy is left alone.
  put("\\blk\\blk005.158", {E(600000, 17)});
  v.ListKind = ListKind::kSelection;
  chgBlkSellx(v, sm.m, t.root(), 5);
  EXPECT_EQ(t.read("\\blk\\blktemp.158"), want);
  // A missing block in the block tab writes the empty header.
  v.ListKind = ListKind::kBlock;
  chgBlkSellx(v, sm.m, t.root(), 9);
  EXPECT_EQ(v.ShownCount, 0);
  EXPECT_EQ(t.read("\\blk\\blktemp.158"), Bytes({0, 0, 0x38, 0x5B, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(BlockFilesTest, HeaderCountBoundsTheEntriesRead) {
  // The fixture's market has only 7 + 10 = 17 positions, which would cut a list of twenty and hide
  // the effect of the header count.
  SmallMarket big{30, 2};  // room for 42 positions
  std::vector<BlockEntry> fifty;
  // Codes wrap after thirty, so entries 30 to 49 repeat the first twenty and each of the fifty has
  // a row.
  for (int i = 0; i < 50; ++i) fifty.push_back(E(600000 + i % 30, 17));
  struct Case {
    const char* name;
    BlockEntry header;
    int records;
    int shown;
  } cases[] = {
      {"count 20 of 50", ListHeader(20), 50, 20},
      {"count 20 of 7", ListHeader(20), 7, 7},
      {"no marker", E(20, 17), 50, 0},
      {"negative count", ListHeader(-3), 50, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto bytes = EncodeHeaderList(std::vector<BlockEntry>(fifty.begin(), fifty.begin() + c.records), c.header);
    // EncodeHeaderList writes a count that agrees with the entries, so the first record is
    // overwritten with the case's own header to get one that disagrees or lacks the marker.
    EncodeBlockEntry(c.header, std::span<std::byte, kBlockEntrySize>(bytes.data(), kBlockEntrySize));
    t.write("\\blk\\blksele.158", bytes);
    v.VSc1.Value = 5;
    chgtmpSellx(v, big.m, t.root(), 2);
    EXPECT_EQ(v.ShownCount, c.shown);
    EXPECT_EQ(v.VSc1.Value, 5);
    // Loading does not put a disagreeing header right: the file stays byte for byte as it was.
    EXPECT_EQ(t.read("\\blk\\blksele.158"), bytes);
  }
}

TEST_F(BlockFilesTest, DspSelListsFlaggedRowsInTableOrderAndStoresThem) {
  SelResultMask mask(7, false);  // rows 0..6: row 7 lies past the flags
  // The order of setting has no effect, as dspSel walks the table from row 1 up.
  mask[6] = mask[3] = mask[5] = true;
  v.VSc1.Value = 1;
  dspSel(v, sm.m, t.root(), mask, counts.hooks());
  EXPECT_EQ(Shown(v), (std::vector<int>{3, 5, 6}));
  EXPECT_EQ(counts.hqdisp, 1);
  EXPECT_EQ(v.VSc1.Value, 1);
  const auto bytes = t.read("\\blk\\blksele.158");
  // One header and three entries, 4 * 15 = 60 bytes.
  ASSERT_EQ(bytes.size(), 4 * kBlockEntrySize);
  const BlockEntry header = DecodeBlockEntry(std::span<const std::byte, kBlockEntrySize>(bytes.data(), 15));
  EXPECT_EQ(header.Field, 3);
  EXPECT_EQ(header.Code, kListHeaderMarker);
  EXPECT_EQ(header.Name, sm.m.QuoteTable[6].Name);
  EXPECT_EQ(header.MarketCode, MC::kSzA);
  EXPECT_EQ(DecodeHeaderList(bytes),
            (std::vector<BlockEntry>{EntryOfQuote(sm.m.QuoteTable[3], 1), EntryOfQuote(sm.m.QuoteTable[5], 1),
                                     EntryOfQuote(sm.m.QuoteTable[6], 1)}));
  // Reads the stored file back through the other loader: the file alone has to give the same rows
  // as the flags did.
  chgtmpSellx(v, sm.m, t.root(), 2);
  EXPECT_EQ(Shown(v), (std::vector<int>{3, 5, 6}));

  // With no flags each row lies past the mask's end and nothing is selected. The file is rewritten
  // all the same, so the previous selection does not linger in it.
  dspSel(v, sm.m, t.root(), SelResultMask{}, counts.hooks());
  EXPECT_EQ(v.ShownCount, 0);
  EXPECT_EQ(t.read("\\blk\\blksele.158"), Bytes({0, 0, 0x38, 0x5B, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(BlockFilesTest, HooksReachTheLoaders) {
  QuoteViewHooks h;
  ConnectBlockListHooks(h, v, sm.m, t.root());
  put("\\blk\\blk000.158", {E(2, 33)});
  t.write("\\blk\\blktemp.158", EncodeHeaderList(std::vector<BlockEntry>{E(600001, 17)}, ListHeader(0)));
  h.chgSellx(0);
  EXPECT_EQ(Shown(v), (std::vector<int>{7}));
  // Given only a path, yet recorded as LastBlock, because chgtmpSellxPath recognises the name and
  // hands over to chgtmpSellx.
  h.chgtmpSellx("\\blk\\blktemp.158");
  EXPECT_EQ(Shown(v), (std::vector<int>{4}));
  EXPECT_EQ(v.Source.Kind, ShownSourceKind::LastBlock);
}

// ------------------------------------------------------------ member edits

TEST_F(BlockFilesTest, AddRefusesADuplicateAndAddsTheSameCodeOfAnotherMarket) {
  put("\\blk\\blkSlt1.158", {E(1, 33)});
  const auto before = t.read("\\blk\\blkSlt1.158");
  // Row 6 is Shenzhen 1, which the list already holds. Row 1, added next, is the index with the
  // same code 1 but another market, so it is no duplicate.
  EXPECT_EQ(MhqAddSel(v, sm.m, t.root(), 1, 6), AddResult::AlreadyPresent);
  EXPECT_EQ(t.read("\\blk\\blkSlt1.158"), before);
  EXPECT_EQ(MhqAddSel(v, sm.m, t.root(), 1, 1), AddResult::Added);  // index 1
  EXPECT_EQ(get("\\blk\\blkSlt1.158"), (std::vector<BlockEntry>{E(1, 33), EntryOfQuote(sm.m.QuoteTable[1], 0)}));
  // A missing list is created with the one entry.
  EXPECT_EQ(MhqAddSel(v, sm.m, t.root(), 4, 3), AddResult::Added);
  EXPECT_EQ(get("\\blk\\blkSlt4.158"), (std::vector<BlockEntry>{EntryOfQuote(sm.m.QuoteTable[3], 0)}));
  // List numbers end at 4 and the market has seven rows, so both calls fail on the range check
  // before a file is opened.
  EXPECT_EQ(MhqAddSel(v, sm.m, t.root(), 5, 3), AddResult::Failed);
  EXPECT_EQ(MhqAddSel(v, sm.m, t.root(), 0, 99), AddResult::Failed);
}

TEST_F(BlockFilesTest, AddComparesWithTheListActuallyShown) {
  put("\\blk\\blkSlt1.158", {E(600000, 17)});
  v.OwnListNo = 1;
  v.ListKind = ListKind::kOwnList;
  chgSellx(v, sm.m, t.root(), 0);
  // Row 4 is not in the list, so the refusal can only come from the list being on screen, not from
  // a duplicate.
  EXPECT_EQ(MhqAddSel(v, sm.m, t.root(), 1, 4), AddResult::TargetShown);
  // Another list built over it while the kind stays 129 (a name search):
  // the table no longer shows list 2, so the add goes to its file.
  RecreateShownList(v, sm.m.QuoteCount);
  v.ShownList[1] = 4;
  v.ShownCount = 1;
  EXPECT_EQ(MhqAddSel(v, sm.m, t.root(), 1, 4), AddResult::Added);
  EXPECT_EQ(get("\\blk\\blkSlt1.158").size(), 2u);
}

// A section whose rows are exactly those of the own list on screen: the table
// shows the section now, so neither an add nor a reorder treats it as the list.
TEST_F(BlockFilesTest, ASectionOfTheSameRowsIsNotTheOwnList) {
  put("\\blk\\blk000.158", {E(600000, 17), E(600001, 17), E(600002, 17)});  // rows 3, 4, 5
  const auto before = t.read("\\blk\\blk000.158");
  v.ListKind = ListKind::kOwnList;
  chgSellx(v, sm.m, t.root(), 0);
  ASSERT_NE(CurrentShownSource(v), nullptr);
  for (int tab : {0, -1}) {  // the section tab, then a name search over the list
    SCOPED_TRACE(tab);
    if (tab == 0) {
      ASSERT_TRUE(LabSec_Click(v, sm.m, 0, counts.hooks()));
    } else {
      // Builds the same rows by hand: positions 1, 2 and 3 get rows 3, 4 and 5. No loader runs, so
      // no source is recorded for this list.
      RecreateShownList(v, sm.m.QuoteCount);
      for (int p = 1; p <= 3; ++p) v.ShownList[static_cast<std::size_t>(p)] = static_cast<std::int16_t>(p + 2);
      v.ShownCount = 3;
    }
    ASSERT_EQ(Shown(v), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(CurrentShownSource(v), nullptr);
    // A reorder that would change the file if the save still took this list for own list 0.
    std::swap(v.ShownList[1], v.ShownList[2]);
    const auto saved = SaveShownList(v, sm.m, t.root());
    ASSERT_TRUE(saved.ok());
    // Having no source is not an error: the status is ok and the value says that nothing was
    // written.
    EXPECT_FALSE(*saved);
    EXPECT_EQ(t.read("\\blk\\blk000.158"), before);
  }
  // Own list 0 is off the screen by now, so the add reaches its file instead of answering
  // TargetShown.
  EXPECT_EQ(MhqAddSel(v, sm.m, t.root(), 0, 6), AddResult::Added);
}

TEST_F(BlockFilesTest, RemoveTakesEveryCopyFromTheShownListsOwnFile) {
  // The first copy of Shenzhen 1 carries another name than the second, so both can go only if the
  // match ignores names.
  put("\\blk\\blk000.158", {E(1, 33, 0, "甲"), E(600000, 17), E(1, 33), E(1, 17), E(600001, 17)});
  put("\\blk\\blk005.158", {E(1, 33), E(600002, 17)});
  v.ListKind = ListKind::kOwnList;
  chgSellx(v, sm.m, t.root(), 0);
  // Code 1 in market 17 has no row, so five entries show as four.
  ASSERT_EQ(Shown(v), (std::vector<int>{6, 3, 6, 4}));
  auto r = MhqDelBlk(v, sm.m, t.root(), 6, counts.hooks());
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(*r);
  // Same code of another market (1 in 17, in no row) and the order stay.
  EXPECT_EQ(get("\\blk\\blk000.158"), (std::vector<BlockEntry>{E(600000, 17), E(1, 17), E(600001, 17)}));
  EXPECT_EQ(Shown(v), (std::vector<int>{3, 4}));
  EXPECT_EQ(counts.hqdisp, 1);
  // Block 5 holds the removed security too and keeps it, since only the file behind the shown list
  // is edited.
  EXPECT_EQ(get("\\blk\\blk005.158").size(), 2u);
}

TEST_F(BlockFilesTest, RemoveFromABlockOfTheBlockTabRewritesItAndItsCopy) {
  put("\\blk\\blk005.158", {E(600000, 17, 5), E(600002, 17, 5), E(2, 33, 5)});
  put("\\blk\\blk003.158", {E(600002, 17, 3)});
  v.ListKind = ListKind::kBlock;
  chgBlkSellx(v, sm.m, t.root(), 5);
  ASSERT_TRUE(MhqDelBlk(v, sm.m, t.root(), 5, counts.hooks()).ok());
  const std::vector<BlockEntry> left = {E(600000, 17, 5), E(2, 33, 5)};
  EXPECT_EQ(get("\\blk\\blk005.158"), left);
  // The delete reloads through chgBlkSellx while the kind is still kBlock, which rewrites the copy
  // from the shortened block file.
  EXPECT_EQ(ReadHeaderList(t.root(), kLastBlockPath), left);
  EXPECT_EQ(get("\\blk\\blk003.158").size(), 1u);
  EXPECT_EQ(Shown(v), (std::vector<int>{3, 7}));

  // The copy shown by the tab is its own source: only it changes.
  chgtmpSellx(v, sm.m, t.root(), 1);
  ASSERT_TRUE(MhqDelBlk(v, sm.m, t.root(), 7, counts.hooks()).ok());
  EXPECT_EQ(ReadHeaderList(t.root(), kLastBlockPath), (std::vector<BlockEntry>{E(600000, 17, 5)}));
  EXPECT_EQ(get("\\blk\\blk005.158"), left);
  EXPECT_EQ(t.read("\\blk\\blktemp.158").size(), 2 * kBlockEntrySize);
}

TEST_F(BlockFilesTest, RemoveWithoutASourceOrOnAFailedWriteChangesNothing) {
  put("\\blk\\blk000.158", {E(600000, 17), E(1, 33)});
  const auto before = t.read("\\blk\\blk000.158");
  v.ListKind = ListKind::kOwnList;
  chgSellx(v, sm.m, t.root(), 0);
  const auto shown = Shown(v);

  // Armed for this one delete and reset straight after it: the setting lives outside the fixture
  // and would otherwise carry over into later rewrites.
  SetRewriteFailAfterForTest(4);
  auto r = MhqDelBlk(v, sm.m, t.root(), 3, counts.hooks());
  SetRewriteFailAfterForTest(-1);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(t.read("\\blk\\blk000.158"), before);
  // The failed write returns before the reload, so the removed row is still on screen, in step
  // with the unchanged file.
  EXPECT_EQ(Shown(v), shown);

  chghqdisplx(v, sm.m, ListKind::kShA, counts.hooks());  // a section over the list: no source
  r = MhqDelBlk(v, sm.m, t.root(), 3, counts.hooks());
  ASSERT_TRUE(r.ok());
  EXPECT_FALSE(*r);
  ForgetShownSource(v);
  EXPECT_EQ(CurrentShownSource(v), nullptr);
  EXPECT_EQ(t.read("\\blk\\blk000.158"), before);
}

TEST_F(BlockFilesTest, ReorderKeepsTheEntriesNotShownAfterTheShownOrder) {
  // A, B, X (no row), C, then a half record; shown A, B, C; reorder to B, A, C.
  auto bytes = EncodeBlockEntries(std::vector<BlockEntry>{E(600000, 17, 4), E(600001, 17), E(888888, 17, 9), E(2, 33)});
  bytes.resize(bytes.size() + 7, std::byte{0x33});
  t.write("\\blk\\blkSlt2.158", bytes);
  v.OwnListNo = 2;
  v.ListKind = ListKind::kOwnList;
  chgSellx(v, sm.m, t.root(), 0);
  ASSERT_EQ(Shown(v), (std::vector<int>{3, 4, 7}));
  std::swap(v.ShownList[1], v.ShownList[2]);
  auto r = SaveShownList(v, sm.m, t.root());
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(*r);
  // The shown entries are rebuilt from the table with Field 0, so 600000 loses its 4, while
  // 888888, which no row took, keeps its 9. The seven stray bytes are gone, as the file is written
  // anew from four whole entries.
  const std::vector<BlockEntry> want = {EntryOfQuote(sm.m.QuoteTable[4], 0), EntryOfQuote(sm.m.QuoteTable[3], 0),
                                        EntryOfQuote(sm.m.QuoteTable[7], 0), E(888888, 17, 9)};
  EXPECT_EQ(t.read("\\blk\\blkSlt2.158"), EncodeBlockEntries(want));

  // The copy of the block tab keeps its header form with the new count.
  t.write("\\blk\\blktemp.158", EncodeHeaderList(std::vector<BlockEntry>{E(1, 33), E(777, 17), E(2, 33)}, ListHeader(0)));
  chgtmpSellx(v, sm.m, t.root(), 1);
  std::swap(v.ShownList[1], v.ShownList[2]);
  ASSERT_TRUE(SaveShownList(v, sm.m, t.root()).ok());
  // 777 stood between the two shares and now comes last, because entries without a row follow the
  // shown ones.
  EXPECT_EQ(ReadHeaderList(t.root(), kLastBlockPath),
            (std::vector<BlockEntry>{EntryOfQuote(sm.m.QuoteTable[7], 0), EntryOfQuote(sm.m.QuoteTable[6], 0),
                                     E(777, 17)}));

  // A selection result and a list without a file are reordered on screen only.
  dspSel(v, sm.m, t.root(), SelResultMask{false, false, false, true, true}, counts.hooks());
  const auto sele = t.read("\\blk\\blksele.158");
  std::swap(v.ShownList[1], v.ShownList[2]);
  r = SaveShownList(v, sm.m, t.root());
  ASSERT_TRUE(r.ok());
  EXPECT_FALSE(*r);
  EXPECT_EQ(t.read("\\blk\\blksele.158"), sele);
}

// ------------------------------------------------------ block management

TEST_F(BlockFilesTest, DeleteKeepsEveryOtherBlockWithItsMembers) {
  std::vector<std::string> names;
  for (int i = 0; i < 48; ++i) names.push_back(BlockLabel(i));
  ASSERT_TRUE(blksave(t.root(), names).ok());
  // Each code carries its block number, 100045 for block 45, so that after the move the members
  // tell which block they came from.
  for (int i = 40; i < 48; ++i) put(BlockMemberPath(i), {E(100000 + i, 17, static_cast<std::int16_t>(i))});
  // Block 43 is refused although it exists; 48 is one past the last of the forty-eight blocks.
  ASSERT_FALSE(DeleteBlock(t.root(), 43).ok());
  ASSERT_FALSE(DeleteBlock(t.root(), 48).ok());

  // The source lies above the block to be deleted and has to move down with its path, while
  // ShownBlockNo is that very block and has to become 0.
  v.Source.Kind = ShownSourceKind::Block;
  v.Source.Number = 47;
  v.ShownBlockNo = 45;
  ASSERT_TRUE(DeleteBlock(t.root(), 45).ok());
  NoteBlockDeleted(v, 45);
  EXPECT_EQ(v.Source.Number, 46);
  EXPECT_EQ(v.Source.Path, BlockMemberPath(46));
  EXPECT_EQ(v.ShownBlockNo, 0);

  const auto idx = ReadBlockIndex(t.root());
  ASSERT_EQ(idx.size(), 47u);
  for (int pos = 40; pos < 47; ++pos) {
    SCOPED_TRACE(pos);
    // Below 45 nothing moved; from 45 on, each position holds the block that was one higher, so 45
    // now has the label and members of 46.
    const int old = pos < 45 ? pos : pos + 1;
    EXPECT_EQ(idx[static_cast<std::size_t>(pos)].Number, pos);
    EXPECT_EQ(BlockName(idx[static_cast<std::size_t>(pos)]), BlockLabel(old));
    const auto members = ReadBlockMembers(t.root(), pos);
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0].Code, 100000 + old);
  }
  EXPECT_FALSE(t.exists(BlockMemberPath(47)));
  // A new block at the freed number starts empty; so does one over a stale file.
  put(BlockMemberPath(48), {E(600000, 17)});
  auto n = CreateBlock(t.root(), "  新块 ");
  ASSERT_TRUE(n.ok());
  // Blocks 0 to 46 remain, so the new one gets 47, and its name is stored without the surrounding
  // spaces.
  EXPECT_EQ(*n, 47);
  EXPECT_TRUE(ReadBlockMembers(t.root(), 47).empty());
  EXPECT_EQ(BlockName(ReadBlockIndex(t.root()).back()), "新块");
  // Forty-nine names add block 48, whose number already has the stale file written above; its old
  // member must not turn up in the new block.
  names.assign(49, "x");
  ASSERT_TRUE(blksave(t.root(), names).ok());
  EXPECT_TRUE(ReadBlockMembers(t.root(), 48).empty());
  // A name of nothing but spaces is refused.
  EXPECT_FALSE(CreateBlock(t.root(), "   ").ok());
}

// A member file that cannot be moved undoes the delete: the index and every
// block's members are as before.
TEST_F(BlockFilesTest, AFailedMoveUndoesTheWholeDelete) {
  std::vector<std::string> names;
  for (int i = 0; i < 48; ++i) names.push_back(BlockLabel(i));
  ASSERT_TRUE(blksave(t.root(), names).ok());
  for (int i : {44, 46, 47}) put(BlockMemberPath(i), {E(100000 + i, 17, static_cast<std::int16_t>(i))});
  // Block 45's name is taken by a folder, so block 46's file cannot move there.
  const fs::path blocker = t.path(BlockMemberPath(45));
  // A plain file of that name would make create_directories fail, so it goes first; fs::remove
  // accepts that there may be none.
  fs::remove(blocker);
  // The folder gets a child because fs::remove can delete an empty folder but not one with
  // something in it.
  fs::create_directories(blocker / "x");
  const auto index = t.read("\\blk\\block.idx");

  // Deleting 44 has to move 45 and those behind it down, so the blocked name is met in the middle
  // of the work and not before it starts.
  EXPECT_FALSE(DeleteBlock(t.root(), 44).ok());
  EXPECT_EQ(t.read("\\blk\\block.idx"), index);
  for (int i : {44, 46, 47}) {
    SCOPED_TRACE(i);
    const auto members = ReadBlockMembers(t.root(), i);
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0].Code, 100000 + i);
  }
  // The undone delete must not leave a file with the added suffix behind.
  EXPECT_FALSE(fs::exists(fs::path(t.path(BlockMemberPath(44))).concat(".del")));
}

// Block 0 and own-stock list 1 are one file: the first block made into a
// missing index, or by a save of the editor's list, keeps the list's members.
TEST_F(BlockFilesTest, FirstBlockKeepsOwnListOne) {
  put("\\blk\\blk000.158", {E(600000, 17), E(1, 33)});
  auto n = CreateBlock(t.root(), "自选");
  ASSERT_TRUE(n.ok());
  EXPECT_EQ(*n, 0);
  EXPECT_EQ(ReadBlockMembers(t.root(), 0).size(), 2u);
  // An index of zero bytes stands for no blocks at all, so the first name saved next is again a
  // first block and must keep the list's two members.
  t.writeFast("\\blk\\block.idx", {});
  ASSERT_TRUE(blksave(t.root(), {"自选", "b"}).ok());
  EXPECT_EQ(ReadBlockMembers(t.root(), 0).size(), 2u);
  // Only block 0 shares its file with an own-stock list; block 1 is new and starts empty.
  EXPECT_TRUE(ReadBlockMembers(t.root(), 1).empty());
}

TEST_F(BlockFilesTest, RenameChangesOneRecord) {
  ASSERT_TRUE(blksave(t.root(), {"a", "b", "c"}).ok());
  ASSERT_TRUE(RenameBlock(t.root(), 1, " 银行 ").ok());
  const auto idx = ReadBlockIndex(t.root());
  ASSERT_EQ(idx.size(), 3u);
  EXPECT_EQ(BlockName(idx[0]), "a");
  EXPECT_EQ(BlockName(idx[1]), "银行");
  // The rename keeps the number, which the path of the member file is built from.
  EXPECT_EQ(idx[1].Number, 1);
  // Three blocks are numbered 0 to 2, so 3 does not exist; the next call fails for its blank name.
  EXPECT_FALSE(RenameBlock(t.root(), 3, "x").ok());
  EXPECT_FALSE(RenameBlock(t.root(), 0, " ").ok());
}

TEST_F(BlockFilesTest, MemberWriteCarriesCodeAndMarketThrough) {
  // Code 1 is an index, a Shenzhen share and (below) a growth share at row 8,
  // appended after the sort.
  sm.m.QuoteTable[8] = Security(1, MC::kGrowth, "新");
  // The count is raised along with the new row, since rows past QuoteCount are not part of the
  // table's valid range.
  sm.m.QuoteCount = 8;
  // Only three of the six are written. The index and the growth share are left out although the
  // table has a row for each, and 600001 under the Shenzhen market has no row at all.
  const BlockMember members[] = {{1, MC::kSzA}, {1, MC::kIndex}, {600001, MC::kShA}, {1, MC::kGrowth},
                                 {600001, MC::kSzA}, {600002, MC::kShA}};
  ASSERT_TRUE(WriteBlockMembers(t.root(), sm.m, 46, members).ok());
  EXPECT_EQ(get(BlockMemberPath(46)),
            (std::vector<BlockEntry>{EntryOfQuote(sm.m.QuoteTable[6], 46), EntryOfQuote(sm.m.QuoteTable[4], 46),
                                     EntryOfQuote(sm.m.QuoteTable[5], 46)}));
  // An empty member list leaves an empty file, not a missing one.
  ASSERT_TRUE(WriteBlockMembers(t.root(), sm.m, 46, {}).ok());
  EXPECT_TRUE(t.exists(BlockMemberPath(46)));
  EXPECT_TRUE(t.read(BlockMemberPath(46)).empty());
}

TEST_F(BlockFilesTest, SavedResultBecomesANewBlockAndTheLastSelection) {
  ASSERT_TRUE(blksave(t.root(), {"a", "b"}).ok());
  const BlockMember result[] = {{2, MC::kSzA}, {600000, MC::kShA}};
  auto n = SaveResultAsBlock(t.root(), sm.m, "结果", result);
  ASSERT_TRUE(n.ok());
  EXPECT_EQ(*n, 2);
  // The new block is number 2, after 0 and 1, and both files carry that number as the Field of
  // their entries.
  const std::vector<BlockEntry> want = {EntryOfQuote(sm.m.QuoteTable[7], 2), EntryOfQuote(sm.m.QuoteTable[3], 2)};
  EXPECT_EQ(ReadBlockMembers(t.root(), 2), want);
  EXPECT_EQ(ReadHeaderList(t.root(), kLastSelectionPath), want);
}

TEST_F(BlockFilesTest, ReloadUsesTheShownSource) {
  put("\\blk\\blkSlt3.158", {E(600000, 17)});
  v.OwnListNo = 3;
  chgSellx(v, sm.m, t.root(), 0);
  v.OwnListNo = 0;  // the own-list number moved on; the list on screen did not
  // The file gains an entry while the screen still shows the old list, so row 7 can appear only if
  // the reload reads the file again.
  put("\\blk\\blkSlt3.158", {E(600000, 17), E(2, 33)});
  EXPECT_TRUE(ReloadShownList(v, sm.m, t.root()));
  EXPECT_EQ(Shown(v), (std::vector<int>{3, 7}));
  // The reload borrows OwnListNo to reach list 3 and has to put back the 0 it found.
  EXPECT_EQ(v.OwnListNo, 0);
  ForgetShownSource(v);
  EXPECT_FALSE(ReloadShownList(v, sm.m, t.root()));
}

}  // namespace
}  // namespace block_files_test
}  // namespace velmo::quotes
