/*
 * Checks adding, removing and exporting against a small market in memory and real files under a
 * temporary data root. The fixture puts the Shanghai A shares on screen; a test then writes block
 * files, opens a list, selects a position and runs a menu command. Results are compared as
 * QuoteTable rows, both on screen and in the files, with raw bytes where a file must stay
 * untouched. Counting hooks show whether a redraw took place, and scripted dialogs answer the
 * export's input box.
 */
#include "quotes/row_menu.h"

#include <gtest/gtest.h>

#include "platform/gbk.h"
#include "quotes/display_list.h"
#include "quotes/exit_save.h"
#include "quotes/open_menu.h"
#include "quotes/quotes_test_fixture.h"
#include "store/quote_test_fixture.h"

namespace velmo::quotes {
namespace row_menu_test {
namespace {

using store::testing_support::TempRoot;
using testing_support::Shown;
using testing_support::CountingHooks;
using testing_support::SmallMarket;

// SmallMarket rows: 1, 2 indices (code 1 and 399001); 3..5 Shanghai A
// 600000..600002; 6, 7 Shenzhen A codes 1 and 2.
struct RowMenuFixture : ::testing::Test {
  TempRoot t;
  SmallMarket sm;
  ViewState v;
  CountingHooks counts;
  // Must be declared after counts: the initializer calls into it, and the hooks keep its address
  // for as long as they are used.
  QuoteViewHooks hooks = counts.hooks();

  // Leaves rows 3..5 at list positions 1..3, so position 2 is row 4, code 600001.
  void SetUp() override {
    v.VisibleRows = 10;
    chghqdisplx(v, sm.m, ListKind::kShA, hooks);
  }
  // Writes the given rows as entries in that order, repeats included. A failed ASSERT here ends
  // only this helper, not the calling test.
  void Write(std::string_view path, const std::vector<int>& rows) {
    std::vector<BlockEntry> entries;
    for (int r : rows) entries.push_back(EntryOfQuote(sm.m.QuoteTable[r], 0));
    ASSERT_TRUE(WriteBlockEntries(t.root(), path, entries).ok());
  }
  // The rows the file's entries stand for, by code and market.
  std::vector<int> FileRows(std::string_view path, bool header = false) {
    // Stopping at the first match gives one row per entry, so copies in the file show up as copies
    // here. An entry that matches no row of the market is dropped.
    std::vector<int> rows;
    for (const BlockEntry& e : header ? ReadHeaderList(t.root(), path) : ReadBlockEntries(t.root(), path))
      for (int r = 1; r <= sm.m.QuoteCount; ++r)
        if (sm.m.QuoteTable[r].Code == e.Code && sm.m.QuoteTable[r].MarketCode == e.MarketCode) {
          rows.push_back(r);
          break;
        }
    return rows;
  }
  // With ShownTop at 0 the selected row number is the list position itself.
  void Select(int position) {
    v.ShownTop = 0;
    v.SelectedRow = position;
  }
};

TEST_F(RowMenuFixture, AddAppendsOnceByCodeAndMarket) {
  Select(2);  // 600001
  EXPECT_EQ(MhqAddSel_Click(v, sm.m, t.root(), 1), AddResult::Added);  // the file is created
  EXPECT_EQ(FileRows("\\blk\\blkSlt1.158"), std::vector<int>{4});
  // The bytes are kept because a refused add must leave the file exactly as it was, not just with
  // the same entries.
  const auto bytes = t.read("\\blk\\blkSlt1.158");
  EXPECT_EQ(MhqAddSel_Click(v, sm.m, t.root(), 1), AddResult::AlreadyPresent);
  EXPECT_EQ(t.read("\\blk\\blkSlt1.158"), bytes);
  const BlockEntry e = ReadBlockEntries(t.root(), "\\blk\\blkSlt1.158").at(0);
  EXPECT_EQ(e.Field, 0);
  EXPECT_EQ(e.Name, sm.m.QuoteTable[4].Name);

  // The index with code 1 is in list 1; the Shenzhen security with code 1 is
  // another security and is added.
  Write("\\blk\\blk000.158", {1});
  // Position 1 is now row 6, whose code 1 equals that of the index in row 1; only MarketCode tells
  // the two apart.
  chghqdisplx(v, sm.m, ListKind::kSzA, hooks);
  Select(1);
  EXPECT_EQ(MhqAddSel_Click(v, sm.m, t.root(), 0), AddResult::Added);
  EXPECT_EQ(FileRows("\\blk\\blk000.158"), (std::vector<int>{1, 6}));
  // List numbers run from 0 to 4, so 7 names no list although a row is selected.
  EXPECT_EQ(MhqAddSel_Click(v, sm.m, t.root(), 7), AddResult::Failed);
}

TEST_F(RowMenuFixture, AddComparesWithTheListActuallyShown) {
  Write("\\blk\\blkSlt1.158", {3});
  ASSERT_TRUE(MhqSlt_Click(1, v, sm.m, t.root(), hooks));  // list 2 on screen
  Select(1);
  // Row 3 is in this file already, yet the answer is TargetShown: the list on screen is refused
  // before its entries are compared.
  EXPECT_EQ(MhqAddSel_Click(v, sm.m, t.root(), 1), AddResult::TargetShown);
  EXPECT_EQ(MhqAddSel_Click(v, sm.m, t.root(), 2), AddResult::Added);  // list 3 gains it; no redraw
  EXPECT_EQ(Shown(v), std::vector<int>{3});

  // A name search keeps ListKind 129 and OwnListNo 1 but shows other rows:
  // list 2 is not on screen, so its file gains the entry.
  v.ShownList[1] = 5;
  // Position 1 now names row 5, so the rows no longer match what was loaded from list 2's file,
  // and the add goes through.
  EXPECT_EQ(MhqAddSel_Click(v, sm.m, t.root(), 1), AddResult::Added);
  EXPECT_EQ(FileRows("\\blk\\blkSlt1.158"), (std::vector<int>{3, 5}));

  // Nothing selected: nothing written.
  v.ShownCount = 0;
  // With ShownCount 0 position 1 lies past the list, so the lookup gives row 0 and no file is
  // created.
  EXPECT_EQ(MhqAddSel_Click(v, sm.m, t.root(), 4), AddResult::Failed);
  EXPECT_FALSE(t.exists("\\blk\\blkSlt4.158"));
}

TEST_F(RowMenuFixture, RemoveTakesEveryCopyFromTheShownList) {
  Write("\\blk\\blk000.158", {3, 6, 3, 1, 4});
  ASSERT_TRUE(MhqOpenLB_SEL_Click(v, sm.m, t.root(), hooks));
  Select(3);  // the second copy of row 3
  // Taken after the list was opened, so that only a redraw by the removal itself can raise the
  // count.
  const int redraws = counts.hqdisp;
  auto r = MhqDelBlk_Click(v, sm.m, t.root(), hooks);
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(*r);
  // Both copies of row 3 are gone, though only the second was selected, and the other entries keep
  // their order.
  EXPECT_EQ(FileRows("\\blk\\blk000.158"), (std::vector<int>{6, 1, 4}));
  EXPECT_EQ(Shown(v), (std::vector<int>{6, 1, 4}));
  EXPECT_GT(counts.hqdisp, redraws);
}

TEST_F(RowMenuFixture, RemoveActsOnlyOnTheFileOfTheListShown) {
  Write("\\blk\\blk005.158", {3, 4});
  ASSERT_TRUE(WriteBlockIndex(t.root(), std::vector<BlockIdxRec>(6)).ok());
  BlockMenu menu;
  LoadBlockMenu(menu, t.root());
  // Gives menu item i the block number i - 1, so item 6 opens block 5, the file written above.
  for (int i = 1; i <= 6; ++i) menu.BlockIndex[static_cast<std::size_t>(i - 1)].Number = static_cast<std::int16_t>(i - 1);

  // Block 5 from the "板块类" menu: its member file and the copy lose it.
  ASSERT_TRUE(MhqOpenBKB_Click(menu, 6, ListKind::kBlock, v, sm.m, t.root(), hooks));
  Select(1);
  ASSERT_TRUE(MhqDelBlk_Click(v, sm.m, t.root(), hooks).value_or(false));
  EXPECT_EQ(FileRows("\\blk\\blk005.158"), std::vector<int>{4});
  EXPECT_EQ(FileRows(kLastBlockPath, true), std::vector<int>{4});
  EXPECT_EQ(Shown(v), std::vector<int>{4});
  // Removing an entry must not change which block the menu has open.
  EXPECT_EQ(menu.MenuBlockNo, 5);

  // Then the "选股类" tab shows the last selection result: a removal there
  // takes the entry from that file, never from block 5.
  ASSERT_TRUE(WriteBlockEntries(t.root(), "\\blk\\blk005.158",
                                std::vector<BlockEntry>{EntryOfQuote(sm.m.QuoteTable[4], 5)})
                  .ok());
  store::QuoteRec q4 = sm.m.QuoteTable[4], q6 = sm.m.QuoteTable[6];
  std::vector<BlockEntry> sel{EntryOfQuote(q4, 1), EntryOfQuote(q6, 1)};
  const auto seleBytes = EncodeHeaderList(sel, ListHeader(2));
  t.write(kLastSelectionPath, seleBytes);
  QuoteViewHooks loaders = hooks;
  // The list loaders go into a copy, so the removal below still runs with the fixture's plain
  // counting hooks.
  ConnectBlockListHooks(loaders, v, sm.m, t.root());
  ASSERT_TRUE(LabSec_Click(v, sm.m, 6, loaders));
  ASSERT_EQ(Shown(v), (std::vector<int>{4, 6}));
  Select(1);
  ASSERT_TRUE(MhqDelBlk_Click(v, sm.m, t.root(), hooks).value_or(false));
  // Row 4 stood in both files before the removal, so a change to the wrong one would show in these
  // two checks.
  EXPECT_EQ(FileRows(kLastSelectionPath, true), std::vector<int>{6});
  EXPECT_EQ(FileRows("\\blk\\blk005.158"), std::vector<int>{4});
  EXPECT_EQ(Shown(v), std::vector<int>{6});
}

TEST_F(RowMenuFixture, RemoveDoesNothingWithoutAListFileOnScreen) {
  Write("\\blk\\blk000.158", {3, 4});
  const auto bytes = t.read("\\blk\\blk000.158");
  struct Case {
    const char* name;
    void (*prepare)(RowMenuFixture&);
  } cases[] = {
      {"a market section", [](RowMenuFixture& f) { chghqdisplx(f.v, f.sm.m, ListKind::kShA, f.hooks); }},
      {"kind 131 with no block file behind the list",
       [](RowMenuFixture& f) {
         chghqdisplx(f.v, f.sm.m, ListKind::kShA, f.hooks);
         // Setting the kind by hand passes the ListKind test, so only the missing source file can
         // stop the removal.
         f.v.ListKind = ListKind::kBlock;
       }},
      {"a name search that kept ListKind 129",
       [](RowMenuFixture& f) {
         ASSERT_TRUE(MhqOpenLB_SEL_Click(f.v, f.sm.m, f.t.root(), f.hooks));
         // The file holds rows 3 and 4 and the screen now shows 4 and 5. The selected row 4 is in
         // the file, so a removal that looked only at the kind would take it out.
         f.v.ShownList[1] = 4;
         f.v.ShownList[2] = 5;
       }},
      {"a selection result while a section's kind stands",
       [](RowMenuFixture& f) {
         ASSERT_TRUE(MhqOpenLB_SEL_Click(f.v, f.sm.m, f.t.root(), f.hooks));
         // The reverse case: the rows still match their file, but the kind is that of a market
         // section.
         f.v.ListKind = ListKind::kShA;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ViewState fresh;
    fresh.VisibleRows = 10;
    // A new view for each case keeps the kind, rows and source of the previous one from leaking
    // in.
    v = fresh;
    c.prepare(*this);
    Select(1);
    const auto shownBefore = Shown(v);
    // Preparing a case may redraw, so the count is taken only after it.
    const int redraws = counts.hqdisp;
    auto r = MhqDelBlk_Click(v, sm.m, t.root(), hooks);
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(*r);
    EXPECT_EQ(t.read("\\blk\\blk000.158"), bytes);
    EXPECT_EQ(Shown(v), shownBefore);
    EXPECT_EQ(counts.hqdisp, redraws);
  }
}

// A line is 9 + 9 + 8 + 9 = 35 characters. Prices are given in thousandths of a yuan: 123456
// prints as 123.456, and 0 still prints as 0.0.
TEST(RowMenuExport, LinesAreFourCellsCountedInCharacters) {
  store::QuoteRec q;
  q.Code = 600000;
  store::SetQuoteName(q, "浦发银行");
  struct Case {
    const char* name;
    int i;
    std::int32_t code, last;
    std::string line;
  } cases[] = {
      {"row 1", 1, 600000, 10500, "第1位      600000   浦发银行     10.5    "},
      {"row 10, nothing traded", 10, 600000, 0, "第10位     600000   浦发银行     0.0     "},
      {"row 97, three decimals", 97, 1, 123456, "第97位     000001   浦发银行     123.456 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    q.Code = c.code;
    q.Last = c.last;
    EXPECT_EQ(ExportLine(c.i, q), c.line);
  }
  // A name of 5 one-byte characters gets 3 blanks, the same cell width as a Chinese name. The code
  // is still 1 from the last case.
  store::SetQuoteName(q, "ST AB");
  q.Last = 5000;
  EXPECT_EQ(ExportLine(2, q), "第2位      000001   ST AB    5.0     ");
}

TEST(RowMenuExport, AtMost97RowsAfterTheHeader) {
  // 150 shares and 2 indices need 152 rows, more than the default table of 40 holds.
  SmallMarket sm(150, 0, 200);
  ViewState v;
  v.VisibleRows = 20;
  struct Case {
    int count;
    std::size_t lines;
    std::string lastStart;
  } cases[] = {{0, 1, "序  号"}, {3, 4, "第3位 "}, {97, 98, "第97位"}, {150, 98, "第97位"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    // Reloaded each time because the next line overwrites ShownCount. With count 0 the header is
    // also the last line; 97 and 150 both give 98 lines.
    chghqdisplx(v, sm.m, ListKind::kShA, QuoteViewHooks{});
    v.ShownCount = c.count;
    const auto lines = ExportLines(v, sm.m);
    ASSERT_EQ(lines.size(), c.lines);
    EXPECT_EQ(lines.front(), kExportHeader);
    EXPECT_EQ(lines.back().rfind(c.lastStart, 0), 0u) << lines.back();
  }
}

TEST(RowMenuExport, WritesGbkLinesToTheAnsweredFile) {
  TempRoot t;
  SmallMarket sm;
  ViewState v;
  v.VisibleRows = 10;
  chghqdisplx(v, sm.m, ListKind::kShA, QuoteViewHooks{});
  // A missing folder would make the export fail, so \news has to be there first.
  ASSERT_TRUE(t.root().ResolveFolder("\\news").ok());

  // The default answer: the data root's \news\Block1.txt.
  ScriptedDialogs d;
  // A full path of this machine, which ExportTarget takes as typed; the later answer with a
  // leading backslash takes the other branch.
  d.AnswerInputBox(t.path("\\news\\Block1.txt").string());
  auto r = MhqOutTxt_Click(v, sm.m, t.root(), d);
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(*r);
  ASSERT_EQ(d.prompts().size(), 1u);
  EXPECT_EQ(d.prompts()[0], (DialogPrompt{DialogKind::InputBox, std::string(kExportPrompt),
                                          std::string(kExportTitle), t.path("\\news\\Block1.txt").string()}));
  const auto bytes = t.read("\\news\\Block1.txt");
  std::string expected;
  // Built from ExportLines itself, so this checks the encoding and line ends; the cell texts have
  // their own test.
  for (const auto& line : ExportLines(v, sm.m)) expected += Utf8ToGbkLossy(line) + "\r\n";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()), expected);
  EXPECT_EQ(ExportLines(v, sm.m).size(), 4u);

  // A system path answer lies under the data root; an existing file is replaced.
  v.ShownCount = 1;
  d.AnswerInputBox(std::string("\\news\\Block1.txt"));
  ASSERT_TRUE(MhqOutTxt_Click(v, sm.m, t.root(), d).value_or(false));
  auto lines = ReadTextLines(t.path("\\news\\Block1.txt"));
  ASSERT_TRUE(lines.ok());
  // The header and one row: the 4 lines written before were replaced, not added to.
  EXPECT_EQ(lines->size(), 2u);

  // Cancel, an empty answer and a path through a file write nothing.
  t.write("\\blocked", std::vector<std::byte>(3));
  d.AnswerInputBox(std::nullopt);
  d.AnswerInputBox(std::string());
  d.AnswerInputBox(t.path("\\blocked\\x.txt").string());
  // value_or(true) would turn a failure into true, so this proves an ok result holding false. The
  // third call has to be a failure instead.
  EXPECT_FALSE(MhqOutTxt_Click(v, sm.m, t.root(), d).value_or(true));
  EXPECT_FALSE(MhqOutTxt_Click(v, sm.m, t.root(), d).value_or(true));
  EXPECT_FALSE(MhqOutTxt_Click(v, sm.m, t.root(), d).ok());
  EXPECT_FALSE(t.exists("\\blocked\\x.txt"));
  // The failed write is told, naming the file; a good one tells nothing.
  d.AnswerInputBox(t.path("\\blocked\\x.txt").string());
  const auto failed = MhqOutTxt_Click(v, sm.m, t.root(), d);
  const std::size_t before = d.prompts().size();
  // An ok status must open no message box, so the prompt count stays the same.
  TellListWriteFailure(d, Status(), t.root());
  EXPECT_EQ(d.prompts().size(), before);
  TellListWriteFailure(d, failed.status(), t.root());
  ASSERT_EQ(d.prompts().size(), before + 1);
  EXPECT_EQ(d.prompts().back().text.rfind(kSaveFailedHead, 0), 0u);
  EXPECT_NE(d.prompts().back().text.find("\\blocked\\x.txt"), std::string::npos) << d.prompts().back().text;
}

}  // namespace
}  // namespace row_menu_test
}  // namespace velmo::quotes
