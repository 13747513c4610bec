/*
 * Pins the picker file's byte layout and what ShowPickResult does to the view with it. PickFile
 * builds files independently of the encoder, with a stored N that may disagree with the entries,
 * and PickMarket joins an eight-row market, a view state, a temporary root and counting hooks. Its
 * show call runs ShowPickResult on these members, after which the tests read the listed rows, the
 * list kinds and the counts of closes and redraws. The failure cases compare that state with what
 * was set before the call.
 */
#include "reports/pick_result_file.h"

#include <gtest/gtest.h>

#include "platform/bytes.h"
#include "quotes/quotes_test_fixture.h"
#include "store/quote_test_fixture.h"

namespace velmo::reports {
namespace pick_result_file_test {
namespace {

using quotes::testing_support::Security;
using quotes::testing_support::Shown;
using quotes::testing_support::SmallMarket;
using store::testing_support::TempRoot;

struct Entry {
  std::string_view Code;  // up to 7 characters
  std::int16_t Flag;
};

// A result file as a picker writes it: `count` is the N stored, which may
// differ from the entries written.
std::vector<std::byte> PickFile(std::int32_t date, std::int16_t count, std::initializer_list<Entry> entries) {
  // The size follows the entries given, not `count`; the blank fill pads short codes and the
  // unread text.
  std::vector<std::byte> b(kPickHeaderSize + kPickEntrySize * entries.size(), std::byte{' '});
  storeI32(b, 0, date);
  storeI16(b, 4, count);
  // The start of each entry in turn: 6, 26, 46.
  std::size_t at = kPickHeaderSize;
  for (const Entry& e : entries) {
    for (std::size_t i = 0; i < e.Code.size(); ++i) b[at + i] = static_cast<std::byte>(e.Code[i]);
    storeI16(b, at + 16, e.Flag);
    storeI16(b, at + 18, 0);
    at += kPickEntrySize;
  }
  return b;
}

TEST(PickResultFile, GoldenBytesDecodeFieldByField) {
  // Date 20240315, N 2; entry 1 "600001 " flag 0; entry 2 "000002 " flag 1.
  const std::vector<std::byte> b = PickFile(20240315, 2, {{"600001 ", 0}, {"000002 ", 1}});
  ASSERT_EQ(b.size(), 46u);
  EXPECT_EQ(b[0], std::byte{0xBB});  // 20240315 = 0x0134D7BB, little-endian
  EXPECT_EQ(b[3], std::byte{0x01});
  EXPECT_EQ(b[4], std::byte{2});
  EXPECT_EQ(b[42], std::byte{1});  // the second entry's flag at 6 + 20 + 16
  const PickEntryText written[] = {{"600001", 0}, {"000002", 1}};
  // The codes here have six characters and those above a seventh blank: equal bytes show that the
  // encoder pads.
  EXPECT_EQ(EncodePickResultFile(20240315, written), b);
  const auto f = DecodePickResultFile(b);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Date, 20240315);
  EXPECT_EQ(f->Count, 2);
  ASSERT_EQ(f->Entries.size(), 2u);
  EXPECT_EQ(f->Entries[0], (PickEntry{600001, 0}));
  EXPECT_EQ(f->Entries[1], (PickEntry{2, 1}));
}

TEST(PickResultFile, EntriesAreBoundByTheFileAndATruncatedFileNeverReadsPastItsEnd) {
  const std::vector<std::byte> full = PickFile(20240315, 3, {{"600001", 0}, {"600002", 0}, {"600003", 0}});
  // Each cut from 0 to 66 bytes is tried with N still 3, so past the header the length alone
  // limits the entries: 25 bytes give 0, 26 give 1, 65 give 2, 66 give 3.
  for (std::size_t len = 0; len <= full.size(); ++len) {
    SCOPED_TRACE(len);
    const auto f = DecodePickResultFile(std::span(full).first(len));
    if (len < kPickHeaderSize) {
      EXPECT_FALSE(f);
      continue;
    }
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Entries.size(), (len - kPickHeaderSize) / kPickEntrySize);
  }
  // An N above the entries present gives those present; below, N of them.
  EXPECT_EQ(DecodePickResultFile(PickFile(1, 9, {{"600001", 0}}))->Entries.size(), 1u);
  EXPECT_EQ(DecodePickResultFile(PickFile(1, 1, {{"600001", 0}, {"600002", 0}}))->Entries.size(), 1u);
  EXPECT_EQ(DecodePickResultFile(PickFile(1, -4, {{"600001", 0}}))->Entries.size(), 0u);
}

// Rows 1, 2 indices; 3..4 Shanghai A 600000, 600001; 5..6 Shenzhen A 1, 2;
// 7 a growth-board 300001; 8 a Shanghai bond 600002 (class 19).
struct PickMarket {
  // Two Shanghai and two Shenzhen shares after the two indices fill rows 1..6. Declaration order
  // matters: m refers into s, and hooks is made from counts, so each must come after its source.
  SmallMarket s{2, 2};
  store::Market& m = s.m;
  quotes::ViewState v;
  store::WindowState windows;
  TempRoot tmp;
  quotes::testing_support::CountingHooks counts;
  quotes::QuoteViewHooks hooks = counts.hooks();
  int closes = 0;
  // The own list and the chart as starting state differ from what a shown list sets, so a test can
  // tell a change from none.
  PickMarket() {
    m.QuoteTable[7] = Security(300001, store::MarketCode::kGrowth, "创业");
    m.QuoteTable[8] = Security(600002, store::MarketCode::kShOther, "债券");
    m.QuoteCount = m.SortedCount = 8;
    v.ListKind = quotes::ListKind::kOwnList;
    v.VisibleRows = 2;
    windows.ActiveView = store::ActiveViewOf::kChart;
  }
  bool show(int list) {
    PickEnv env{v, m, windows, tmp.root(), hooks, [this] { ++closes; }};
    return ShowPickResult(env, list);
  }
};

TEST(ShowPickResult, EntriesFindTheirRowsByCodeAndExchangeAndUnfoundOnesStayBlank) {
  PickMarket p;
  p.tmp.write("\\CYSLTAN2.158", PickFile(20240315, 7,
                                          {{"600001 ", 0},   // Shanghai A: row 4
                                           {"000002 ", 1},   // Shenzhen A: row 6
                                           {"000002 ", 0},   // a Shenzhen code with the Shanghai flag
                                           {"300001 ", 1},   // the growth board is Shenzhen too
                                           {"600002 ", 0},   // class 19
                                           {"600001 ", 2},   // no such flag
                                           {"ABCDEF ", 0}}));  // no number
  ASSERT_TRUE(p.show(2));
  // An unfound entry keeps its position as 0, so the list stays in the file's order. Code 2 stands
  // in row 6 but is refused to the third entry, whose flag names the other exchange.
  EXPECT_EQ(Shown(p.v), (std::vector<int>{4, 6, 0, 7, 8, 0, 0}));
  EXPECT_EQ(p.v.CaptionKind, 2);
  EXPECT_EQ(p.v.ListKind, 102);
  EXPECT_EQ(p.v.PickResultDate, 20240315);
  EXPECT_EQ(p.windows.ActiveView, store::ActiveViewOf::kQuoteTable);
  EXPECT_EQ(p.closes, 1);
  EXPECT_EQ(p.counts.hqdisp, 1);
  EXPECT_EQ(p.v.ShownTop, 0);
  EXPECT_TRUE(p.v.VSc1.Visible);
  EXPECT_EQ(p.v.VSc1.Max, 7 - 2 + 2);
  for (float k : p.v.RowKeys) EXPECT_EQ(k, 0.0f);
}

TEST(ShowPickResult, EachListReadsItsOwnFile) {
  const struct {
    int List;
    std::string_view Path;
  } cases[] = {{1, "\\cysltan1.158"}, {2, "\\cysltan2.158"}, {3, "\\cysltan3.158"},
               {4, "\\cysltan4.158"}, {7, "\\lysltan1.158"}, {8, "\\lysltan2.158"}};
  // A fresh market per case leaves just one file in the root, and the date differs by list number,
  // so a read of another list's file would fail.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.List);
    PickMarket p;
    p.tmp.write(c.Path, PickFile(20240101 + c.List, 1, {{"600000", 0}}));
    ASSERT_TRUE(p.show(c.List));
    EXPECT_EQ(Shown(p.v), (std::vector<int>{3}));
    EXPECT_EQ(p.v.PickResultDate, 20240101 + c.List);
    EXPECT_EQ(p.v.CaptionKind, c.List);
  }
}

TEST(ShowPickResult, AMissingFileOrACountOfZeroOrLessChangesNothing) {
  const struct {
    const char* Name;
    std::optional<std::vector<std::byte>> File;
  } cases[] = {
      {"missing", std::nullopt},
      {"empty", std::vector<std::byte>{}},
      {"short header", std::vector<std::byte>(5, std::byte{1})},
      {"N 0", PickFile(20240315, 0, {{"600001", 0}})},
      {"N negative", PickFile(20240315, -1, {{"600001", 0}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    PickMarket p;
    if (c.File) p.tmp.write("\\cysltan1.158", *c.File);
    // Position 0 is the unused slot, so two rows, 5 and 6, count as shown.
    p.v.ShownList = {0, 5, 6};
    p.v.ShownCount = 2;
    p.v.CaptionKind = 0;
    EXPECT_FALSE(p.show(1));
    EXPECT_EQ(Shown(p.v), (std::vector<int>{5, 6}));
    EXPECT_EQ(p.v.CaptionKind, 0);
    EXPECT_EQ(p.v.ListKind, quotes::ListKind::kOwnList);
    EXPECT_EQ(p.closes, 0);
    EXPECT_EQ(p.counts.hqdisp, 0);
    EXPECT_EQ(p.windows.ActiveView, store::ActiveViewOf::kChart);
  }
  PickMarket p;
  EXPECT_FALSE(p.show(5));  // no list 5
}

TEST(ShowPickResult, NIsBoundByTheEntriesPresentAndByTheListsRoom) {
  PickMarket p;
  // N 3 with one entry: one position.
  p.tmp.write("\\cysltan1.158", PickFile(20240315, 3, {{"600000", 0}}));
  ASSERT_TRUE(p.show(1));
  EXPECT_EQ(p.v.ShownCount, 1);
  // More entries than QuoteCount + 10 positions: the room.
  std::vector<std::byte> big = PickFile(20240315, 30, {});
  // The added entries are all '0' bytes, so both flag bytes are 0x30 and name no exchange; they
  // find no row yet still take positions. With 8 quotes the room is 18 and the list size 19.
  big.resize(kPickHeaderSize + 30 * kPickEntrySize, std::byte{'0'});
  p.tmp.write("\\cysltan3.158", big);
  ASSERT_TRUE(p.show(3));
  EXPECT_EQ(p.v.ShownCount, p.m.QuoteCount + 10);
  EXPECT_EQ(p.v.ShownList.size(), static_cast<std::size_t>(p.m.QuoteCount + 11));
}

TEST(FindPickEntry, TheFlagNamesTheExchangeAndTheCodeAloneNeverDecides) {
  // 16, 20, 32 and 38 lie just outside the two ranges, 17..19 and 33..37, and must match under
  // neither flag.
  for (int mc : {16, 17, 18, 19, 20, 32, 33, 34, 35, 36, 37, 38}) {
    SmallMarket s{0, 0};
    s.m.QuoteTable[3] = Security(123456, static_cast<std::uint8_t>(mc), "某股");
    // The search stops at QuoteCount, so row 3 must be counted to be found.
    s.m.QuoteCount = 3;
    SCOPED_TRACE(mc);
    EXPECT_EQ(FindPickEntry(s.m, {123456, 0}), mc >= 17 && mc <= 19 ? 3 : 0);
    EXPECT_EQ(FindPickEntry(s.m, {123456, 1}), mc >= 33 && mc <= 37 ? 3 : 0);
    EXPECT_EQ(FindPickEntry(s.m, {123456, -1}), 0);
    EXPECT_EQ(FindPickEntry(s.m, {123455, 0}), 0);
  }
}

TEST(ShowPickResult, ACodeListedTwiceStandsTwice) {
  PickMarket p;
  p.tmp.write("\\lysltan1.158", PickFile(20240315, 3, {{"999999", 0}, {"600000", 0}, {"600000", 0}}));
  ASSERT_TRUE(p.show(7));
  // 999999 finds no row and holds its place as 0; the doubled code is not merged.
  EXPECT_EQ(Shown(p.v), (std::vector<int>{0, 3, 3}));
}

}  // namespace
}  // namespace pick_result_file_test
}  // namespace velmo::reports
