/*
 * Drives the stock chooser dialog by calling its event functions directly on a plain state struct,
 * then checks lists, frames, market and block files. A small hand-built market supplies rows whose
 * codes repeat across classes, so matching by code alone would pick the wrong security. Tests that
 * need files or hooks build an environment with its own temporary root and counting callbacks.
 * They write block files first, load the dialog, click through it, and read results from the state
 * or from disk. Loading comes before the list and button events because it fills the lists they
 * work on.
 */
#include "quotes/stock_chooser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/recording_canvas.h"
#include "quotes/block_files.h"
#include "quotes/quotes_test_fixture.h"
#include "store/quote_test_fixture.h"

namespace velmo::quotes {
namespace stock_chooser_test {
namespace {

using store::testing_support::TempRoot;
using testing_support::CountingHooks;
using testing_support::Security;

// One security of every class the categories know, the funds inside their
// code ranges, and one row appended after the last sort.
store::Market CategoryMarket() {
  // The order of the rows matters: tests expect exact row numbers (Shanghai index 000001 is row 1,
  // Shenzhen 000001 is row 7) and lists in table order. Append new rows with care, since the last
  // one is deliberately left outside the sorted part.
  store::Market m;
  m.QuoteTable.Create(20);
  const std::vector<store::QuoteRec> rows = {
      Security(1, store::MarketCode::kIndex, "上证指数"),  // 1
      Security(399001, store::MarketCode::kIndex, "深证成指"),
      Security(600000, store::MarketCode::kShA, "浦发银行"),
      Security(510050, store::MarketCode::kShA, "50ETF"),
      Security(900901, store::MarketCode::kShB, "云赛B股"),  // 5
      Security(10107, store::MarketCode::kShOther, "21国债"),
      Security(1, store::MarketCode::kSzA, "平安"),
      Security(184688, store::MarketCode::kSzA, "基金开元"),
      Security(200002, store::MarketCode::kSzB, "万科B"),
      Security(100213, store::MarketCode::kSzOther, "02国债"),  // 10
      Security(300001, store::MarketCode::kGrowth, "特锐德"),
      Security(10107, store::MarketCode::kSzOther, "深债"),  // a code of both exchanges
      Security(2, store::MarketCode::kSzA, "万科A"),         // appended today
  };
  // Table rows count from 1, the vector from 0, so element 6 (Shenzhen 000001) lands in row 7.
  for (std::size_t i = 0; i < rows.size(); ++i) m.QuoteTable[static_cast<int>(i) + 1] = rows[i];
  m.QuoteCount = static_cast<int>(rows.size());
  // 13 rows give a sorted count of 12, so row 13 (Shenzhen 000002) is in use but must be missing
  // from the category lists and from List7.
  m.SortedCount = m.QuoteCount - 1;
  m.IndexCount = 2;
  // Comes after the rows and counts are final, so that the index describes the finished table.
  store::RebuildCodeIndex(m);
  return m;
}

// Keeps line order and duplicates but drops the class, so 10107 of Shanghai and 10107 of Shenzhen
// look alike here; use LineOf where the exchange matters.
std::vector<std::int32_t> Codes(const ChooserList<ChooserLine>& l) {
  std::vector<std::int32_t> c;
  for (const ChooserLine& x : l.Lines) c.push_back(x.Code);
  return c;
}

// Needs both code and class to match and returns the 0-based line. Its -1 for no match is also the
// lists' value for no selection.
int LineOf(const ChooserList<ChooserLine>& l, std::int32_t code, std::uint8_t market) {
  for (std::size_t i = 0; i < l.Lines.size(); ++i) {
    if (l.Lines[i].Code == code && l.Lines[i].MarketCode == market) return static_cast<int>(i);
  }
  return -1;
}

// Goes through a full quote record, so a test entry is built by the same EntryOfQuote conversion
// as one taken from a table row. The tests for own blocks pass the block's 0-based number as the
// field.
BlockEntry Entry(std::int16_t field, std::int32_t code, std::uint8_t market, std::string_view name = "") {
  store::QuoteRec q = Security(code, market, name);
  BlockEntry e = EntryOfQuote(q, field);
  return e;
}

// Everything choosing and closing reach, with counters on the chart.
struct Env {
  TempRoot t;
  store::Market m = CategoryMarket();
  ViewState v;
  store::WindowState links;
  CountingHooks counts;
  // Must stay declared after counts: members are initialised in declaration order, and the hooks
  // are obtained from that object.
  QuoteViewHooks view = counts.hooks();
  ChartHooks chart;
  store::KlineHooks kline;
  int drawKline = 0, chartShown = 0;
  FrmBlkState d;

  Env() {
    // With the chart in front, closing the dialog leaves the quote table alone; the closing test
    // overrides this just before it closes.
    links.ActiveView = store::ActiveViewOf::kChart;
    // The callbacks capture this, so an Env must stay where it was built; a copy would go on
    // counting in the original.
    chart.DrawKlineWindow = [this] { ++drawKline; };
    chart.Show = [this] { ++chartShown; };
    // Shares its counter with Show, so one zero check proves that neither way of bringing up the
    // chart was used.
    chart.ShowChartMode = [this](int) { ++chartShown; };
  }
  FrmBlkEnv env() { return FrmBlkEnv{v, m, links, t.root(), view, chart, kline}; }
  // A failed ASSERT leaves just this helper, not the calling test, which then runs on and may
  // report follow-up failures.
  void blocks(const std::vector<std::string>& names) { ASSERT_TRUE(blksave(t.root(), names).ok()); }
  void members(int pos, const std::vector<BlockEntry>& e) {
    ASSERT_TRUE(WriteBlockEntries(t.root(), BlockMemberPath(pos), e).ok());
  }
};

// A fund is listed twice, among its exchange's A shares and in the fund category: 510050 at
// positions 1 and 6, 184688 at 2 and 7. Position 2 also proves the sorted limit, since 000002 has
// the right class but sits in row 13.
TEST(StockChooser, CategoriesListTheirClassesInTableOrderUpToTheSortedRows) {
  const store::Market m = CategoryMarket();
  struct Case {
    int pos;
    std::string_view caption;
    std::vector<std::int32_t> codes;
  };
  const Case cases[] = {
      {0, "各类指数", {1, 399001}},     {1, "上证A股", {600000, 510050}}, {2, "深证A股", {1, 184688}},
      {3, "创业板个股", {300001}},      {4, "上证B股", {900901}},         {5, "深证B股", {200002}},
      {6, "上证基金", {510050}},        {7, "深证基金", {184688}},        {8, "上证债券", {10107}},
      {9, "深证债券", {100213, 10107}},
  };
  // One state serves all cases, so each click has to replace the lines left by the one before.
  FrmBlkState d;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    FrmBlk_List1_Click(d, m, c.pos);
    EXPECT_EQ(kChooserCategories[static_cast<std::size_t>(c.pos)].Caption, c.caption);
    EXPECT_EQ(Codes(d.List2), c.codes);
  }
  // One past the last category (0 to 9). The list still held two lines from position 9, so an
  // empty result shows that it was cleared.
  FrmBlk_List1_Click(d, m, 10);
  EXPECT_TRUE(d.List2.Lines.empty());
}

TEST(StockChooser, LinesShowCodeAndNameAndCarryTheClass) {
  const store::QuoteRec q = Security(1, store::MarketCode::kSzA, "平安");
  // The code is padded with zeros to six digits and the name with blanks to 8 bytes. A category
  // line has a blank between them, a member line has none; code and class travel beside the text,
  // so nothing needs to parse it.
  EXPECT_EQ(SecurityLine(q), (ChooserLine{"000001 平安    ", 1, 33}));
  EXPECT_EQ(MemberLine(1, 33, std::string_view(q.Name.data(), 8)), (ChooserLine{"000001平安    ", 1, 33}));
}

TEST(StockChooser, LoadOpensOnTheEditorWithTheIndexAndEverySortedSecurity) {
  Env e;
  e.blocks({"自选股", "科技"});
  ASSERT_TRUE(FrmBlk_Load(e.d, e.m, e.t.root()));
  EXPECT_EQ(e.d.Page, kBlkPageEditor);
  EXPECT_FALSE(e.d.Frame1Visible || e.d.Frame2Visible);
  EXPECT_EQ(e.d.List1.Lines.size(), 10u);
  ASSERT_EQ(e.d.List5.Lines.size(), 2u);
  EXPECT_EQ(e.d.List5.Lines[1], "科技      ");  // the index's 10-byte field
  EXPECT_EQ(e.d.List3.Lines, e.d.List5.Lines);
  EXPECT_EQ(e.d.List5.Selected, -1);
  // Members appear once a block is clicked; loading selects none.
  EXPECT_TRUE(e.d.List6.Lines.empty());
  // No index rows, nothing appended after the sort.
  EXPECT_EQ(Codes(e.d.List7), (std::vector<std::int32_t>{600000, 510050, 900901, 10107, 1, 184688, 200002,
                                                        100213, 300001, 10107}));
  // Shown again while open: nothing is read again.
  e.d.List5.Selected = 1;
  // False means the dialog was already open. The selection set just before would be back at -1 if
  // the lists had been filled again.
  EXPECT_FALSE(FrmBlk_Load(e.d, e.m, e.t.root()));
  EXPECT_EQ(e.d.List5.Selected, 1);
}

// Code 000001 exists as a Shanghai index and as a Shenzhen share. Each case picks one of them from
// its category and must end on that row, not on the first row with the code.
TEST(StockChooser, ChoosingMatchesCodeAndClassAndOnlyRedrawsTheChart) {
  struct Case {
    const char* name;
    int category;
    std::int32_t code;
    std::uint8_t market;
    int row;
  };
  const Case cases[] = {
      {"Shenzhen 000001", 2, 1, store::MarketCode::kSzA, 7},
      {"Shanghai index 000001", 0, 1, store::MarketCode::kIndex, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Env e;
    e.m.Settings.CurPeriod = 77;  // no such period: the load reads no file
    ASSERT_TRUE(FrmBlk_Load(e.d, e.m, e.t.root()));
    FrmBlk_List1_Click(e.d, e.m, c.category);
    e.d.List2.Selected = LineOf(e.d.List2, c.code, c.market);
    // Stops the case here if the line is missing; otherwise -1 would turn up later as a misleading
    // NothingSelected.
    ASSERT_GE(e.d.List2.Selected, 0);
    EXPECT_EQ(FrmBlk_List2_DblClick(e.d, e.env()), ChooseResult::Chosen);
    EXPECT_EQ(e.m.CurIdx, c.row);
    EXPECT_EQ(e.m.CurMarket, c.market);
    EXPECT_EQ(e.m.CurCode, "000001");
    EXPECT_EQ(e.m.CurQuote.MarketCode, c.market);  // the bar load took the chosen record
    EXPECT_FALSE(e.d.Open);
    EXPECT_EQ(e.drawKline, 1);
    EXPECT_EQ(e.chartShown, 0);
    EXPECT_EQ(e.links.ActiveView, store::ActiveViewOf::kChart);
  }
}

// Double-clicks and OK buttons differ on failure: a double-click that chooses nothing leaves the
// dialog open, while both OK buttons close it whatever the result.
TEST(StockChooser, ChoosingWithoutAMatchOrASelection) {
  Env e;
  ASSERT_TRUE(FrmBlk_Load(e.d, e.m, e.t.root()));
  EXPECT_EQ(FrmBlk_List2_DblClick(e.d, e.env()), ChooseResult::NothingSelected);
  EXPECT_TRUE(e.d.Open);

  // A member line whose class no row carries.
  e.d.List4.Lines = {MemberLine(600000, store::MarketCode::kSzA, "        ")};
  e.d.List4.Selected = 0;
  // 600000 is in the table as a Shanghai A share, but the line carries the Shenzhen class, so code
  // and class together match no row.
  EXPECT_EQ(FrmBlk_List4_DblClick(e.d, e.env()), ChooseResult::NotFound);
  EXPECT_TRUE(e.d.Open);
  // Acts on the same List4 line, hence the same result, but closes the dialog.
  EXPECT_EQ(FrmBlk_CmdOK_Click(e.d, e.env()), ChooseResult::NotFound);
  EXPECT_FALSE(e.d.Open);
  EXPECT_EQ(e.m.CurIdx, 0);
  EXPECT_EQ(e.drawKline, 0);

  // Loads again, returning true, because the OK above closed the dialog.
  ASSERT_TRUE(FrmBlk_Load(e.d, e.m, e.t.root()));
  EXPECT_EQ(FrmBlk_CmdOk1_Click(e.d, e.env()), ChooseResult::NothingSelected);
  EXPECT_FALSE(e.d.Open);
}

TEST(StockChooser, CodeBoxSelectsByPrefixAndAddsEachSecurityOnce) {
  Env e;
  e.blocks({"自选股"});
  e.members(0, {Entry(0, 1, store::MarketCode::kSzA, "平安")});
  ASSERT_TRUE(FrmBlk_Load(e.d, e.m, e.t.root()));
  // Clicking the block reads its member file into List6; the presence tests below compare against
  // these lines.
  FrmBlk_List5_Click(e.d, e.t.root(), 0);
  ASSERT_EQ(e.d.List6.Lines.size(), 1u);

  FrmBlk_CodeTxt_Enter(e.d);  // nothing selected: only the box is emptied
  EXPECT_EQ(e.d.List6.Lines.size(), 1u);

  // Blanks around the text are ignored: 51 remains and selects 510050, the first code beginning
  // with it.
  FrmBlk_CodeTxt_Change(e.d, " 51 ");
  EXPECT_EQ(e.d.List7.Selected, LineOf(e.d.List7, 510050, 17));
  FrmBlk_CodeTxt_Change(e.d, "7");  // no code begins so: the selection stays
  EXPECT_EQ(e.d.List7.Selected, LineOf(e.d.List7, 510050, 17));
  // An empty text is a prefix of any code, so it has to be treated as no search, or the selection
  // would jump to the first line.
  FrmBlk_CodeTxt_Change(e.d, "");
  EXPECT_EQ(e.d.List7.Selected, LineOf(e.d.List7, 510050, 17));
  FrmBlk_CodeTxt_Change(e.d, "12345678");
  EXPECT_EQ(e.d.CodeTxt, "1234567");

  // Shenzhen 000001 is in the list already (read from the file).
  FrmBlk_CodeTxt_Change(e.d, "000001");
  EXPECT_EQ(e.d.List7.Selected, LineOf(e.d.List7, 1, 33));
  FrmBlk_CodeTxt_Enter(e.d);
  // Enter and double-click both try to add Shenzhen 000001, and both must find it present by code
  // and class, so List6 stays at one line.
  FrmBlk_List7_DblClick(e.d);
  EXPECT_EQ(e.d.List6.Lines.size(), 1u);
  EXPECT_TRUE(e.d.CodeTxt.empty());

  FrmBlk_CodeTxt_Change(e.d, "6");
  FrmBlk_CodeTxt_Enter(e.d);
  FrmBlk_CodeTxt_Change(e.d, "6");
  // The Enter before added 600000; this second attempt, through the other path, is refused.
  FrmBlk_List7_DblClick(e.d);
  EXPECT_EQ(Codes(e.d.List6), (std::vector<std::int32_t>{1, 600000}));
  FrmBlk_CmdStkAdd_Click(e.d);  // "加入" has no presence test
  EXPECT_EQ(Codes(e.d.List6), (std::vector<std::int32_t>{1, 600000, 600000}));

  e.d.List6.Selected = 0;
  FrmBlk_List6_DblClick(e.d);
  EXPECT_EQ(Codes(e.d.List6), (std::vector<std::int32_t>{600000, 600000}));
  FrmBlk_CmdStkDel_Click(e.d);  // no line selected any more
  EXPECT_EQ(e.d.List6.Lines.size(), 2u);
  FrmBlk_CmdStkClr_Click(e.d);
  EXPECT_TRUE(e.d.List6.Lines.empty());

  // With no block selected there is nothing to add to, even though List7 still has a line
  // selected.
  e.d.List5.Selected = -1;
  FrmBlk_CmdStkAdd_Click(e.d);
  EXPECT_TRUE(e.d.List6.Lines.empty());
}

TEST(StockChooser, MemberWriteCarriesCodeAndClassWithTheLiveNames) {
  Env e;
  e.blocks({"自选股", "一", "二"});
  const std::vector<BlockEntry> other = {Entry(2, 300001, 37, "旧名")};
  e.members(2, other);
  // Both entries have code 600000 and differ in class alone. The stored names are stale on
  // purpose: writing has to look each member up in the table and take its current name.
  e.members(1, {Entry(1, 600000, 17, "旧名"), Entry(1, 600000, 33, "无此股")});
  ASSERT_TRUE(FrmBlk_Load(e.d, e.m, e.t.root()));
  EXPECT_FALSE(FrmBlk_Command1_Click(e.d, e.m, e.t.root()));  // no block selected

  FrmBlk_List5_Click(e.d, e.t.root(), 1);
  FrmBlk_CodeTxt_Change(e.d, "000001");
  FrmBlk_CodeTxt_Enter(e.d);
  e.d.List7.Selected = LineOf(e.d.List7, 10107, 35);  // the Shenzhen one of the two 010107
  FrmBlk_List7_DblClick(e.d);
  ASSERT_TRUE(FrmBlk_Command1_Click(e.d, e.m, e.t.root()));
  // (600000, 33) names no row and is left out; each member keeps its exchange.
  EXPECT_EQ(ReadBlockMembers(e.t.root(), 1),
            (std::vector<BlockEntry>{Entry(1, 600000, 17, "浦发银行"), Entry(1, 1, 33, "平安"),
                                     Entry(1, 10107, 35, "深债")}));
  // Block 2 keeps even its outdated name, which shows that the write touched no file but the
  // selected block's.
  EXPECT_EQ(ReadBlockMembers(e.t.root(), 2), other);

  FrmBlk_CmdStkClr_Click(e.d);
  ASSERT_TRUE(FrmBlk_Command1_Click(e.d, e.m, e.t.root()));
  // An emptied block keeps a file of zero bytes; it is not deleted.
  EXPECT_EQ(e.t.read(BlockMemberPath(1)).size(), 0u);
  EXPECT_TRUE(e.t.exists(BlockMemberPath(1)));
}

// 46 blocks, block p holding the one member 1000 + p.
struct ManyBlocks : Env {
  ManyBlocks() {
    std::vector<std::string> names;
    for (int p = 0; p < 46; ++p) names.push_back("块" + std::to_string(p));
    blocks(names);
    for (int p = 0; p < 46; ++p) members(p, {Entry(static_cast<std::int16_t>(p), 1000 + p, 17)});
    // Leaves the dialog open with all 46 blocks listed. None of the codes 1000 to 1045 is in the
    // market, so a member file keeps its code just as long as nobody saves that block through the
    // dialog.
    FrmBlk_Load(d, m, t.root());
  }
  // Reads from disk, not from the dialog. The code tells which block the file came from: 1045
  // under number 44 means that block 45 moved down. Gives -1 unless there is exactly one member.
  std::int32_t memberOf(int pos) {
    const std::vector<BlockEntry> e = ReadBlockMembers(t.root(), pos);
    return e.size() == 1 ? e[0].Code : -1;
  }
};

TEST(StockChooser, DeletingABlockKeepsEveryOtherBlockWithItsMembers) {
  ManyBlocks b;
  // Neither block 43 nor an empty selection may bring up the confirmation frame, whereas block 44
  // below does.
  for (int pos : {43, -1}) {
    SCOPED_TRACE(pos);
    b.d.List5.Selected = pos;
    FrmBlk_CmdBlkDel_Click(b.d);
    EXPECT_FALSE(b.d.Frame2Visible);
  }
  FrmBlk_List5_Click(b.d, b.t.root(), 44);
  FrmBlk_CmdBlkDel_Click(b.d);
  ASSERT_TRUE(b.d.Frame2Visible);
  // Two blanks followed by the 10-byte name field, whose padding is kept.
  EXPECT_EQ(b.d.Pic1Text, "  块44      ");
  RecordingCanvas pic;
  DrawPic1(b.d, pic);
  ASSERT_EQ(pic.ops().size(), 2u);
  EXPECT_EQ(pic.ops()[1].text, "  块44      ");
  EXPECT_EQ(pic.ops()[1].y1, kFixedTextHeightPixels / 2);

  // The user looks at block 45 before confirming the deletion of 44.
  FrmBlk_List5_Click(b.d, b.t.root(), 45);
  b.v.ShownBlockNo = 45;
  // Deletes block 44, for which the question was opened, although 45 is selected by now. Block 45
  // then becomes 44, so its list line, member file, selection and shown number must all move
  // together.
  FrmBlk_CmdDelOk_Click(b.d, b.v, b.t.root());
  EXPECT_FALSE(b.d.Frame2Visible);
  ASSERT_EQ(b.d.List5.Lines.size(), 45u);
  EXPECT_EQ(b.d.List5.Lines[44], "块45      ");
  EXPECT_EQ(b.d.List3.Lines, b.d.List5.Lines);
  EXPECT_EQ(b.d.List5.Selected, 44);  // the selection follows its block
  EXPECT_EQ(b.v.ShownBlockNo, 44);
  for (int p = 0; p < 44; ++p) EXPECT_EQ(b.memberOf(p), 1000 + p) << p;
  EXPECT_EQ(b.memberOf(44), 1045);
  // The old last file must go, or the next block created at number 45 would inherit its member.
  EXPECT_FALSE(b.t.exists(BlockMemberPath(45)));

  // Writing the selected block writes the block shown, at its new number.
  ASSERT_TRUE(FrmBlk_Command1_Click(b.d, b.m, b.t.root()));
  EXPECT_EQ(ReadBlockMembers(b.t.root(), 44).size(), 0u);  // 1045 names no row
  EXPECT_EQ(b.memberOf(43), 1043);

  // A block created now at number 45 starts empty.
  FrmBlk_CmdBlkAdd_Click(b.d);
  b.d.Text1 = "  新块 ";
  FrmBlk_CmdAddOk_Click(b.d, b.t.root());
  EXPECT_FALSE(b.d.Frame1Visible);
  ASSERT_EQ(b.d.List5.Lines.size(), 46u);
  // The new line holds the trimmed name without padding, unlike the lines read from the index at
  // load.
  EXPECT_EQ(b.d.List5.Lines[45], "新块");
  // Adding a block does not select it; it has to be clicked before its members are shown.
  EXPECT_EQ(b.d.List5.Selected, 44);
  FrmBlk_List5_Click(b.d, b.t.root(), 45);
  EXPECT_TRUE(b.d.List6.Lines.empty());
  const std::vector<BlockIdxRec> index = ReadBlockIndex(b.t.root());
  ASSERT_EQ(index.size(), 46u);
  EXPECT_EQ(BlockName(index[45]), "新块");
  EXPECT_EQ(index[45].Number, 45);
}

TEST(StockChooser, RenamingChangesOneRecordAndNoMembers) {
  ManyBlocks b;
  FrmBlk_List5_Click(b.d, b.t.root(), 1);
  FrmBlk_BlkRen_Click(b.d);
  b.d.Text1 = "   ";
  FrmBlk_CmdAddOk_Click(b.d, b.t.root());  // blanks only: nothing, the frame stays
  EXPECT_TRUE(b.d.Frame1Visible);
  EXPECT_EQ(b.d.List5.Selected, 1);

  b.d.Text1 = "改过的名字超过十字节";
  FrmBlk_CmdAddOk_Click(b.d, b.t.root());
  EXPECT_FALSE(b.d.Frame1Visible);
  // A successful rename drops the selection, and the last part of this test relies on that.
  EXPECT_EQ(b.d.List5.Selected, -1);
  const std::vector<BlockIdxRec> index = ReadBlockIndex(b.t.root());
  ASSERT_EQ(index.size(), 46u);
  // Each of these characters takes two bytes, so the 10-byte field holds the first five of the ten
  // typed.
  EXPECT_EQ(BlockName(index[1]), "改过的名字");  // cut to the 10-byte field
  EXPECT_EQ(b.d.List5.Lines[1], "改过的名字");
  EXPECT_EQ(BlockName(index[2]), "块2");
  for (int p = 0; p < 46; ++p) EXPECT_EQ(b.memberOf(p), 1000 + p) << p;

  // With no block selected no record changes.
  const std::vector<std::byte> before = b.t.read(kBlockIndexPath);
  FrmBlk_BlkRen_Click(b.d);
  b.d.Text1 = "X";
  FrmBlk_CmdAddOk_Click(b.d, b.t.root());
  // Comparing the whole index file also rules out that the confirmed name was appended as a new
  // block.
  EXPECT_EQ(b.t.read(kBlockIndexPath), before);
  EXPECT_EQ(b.d.List5.Selected, -1);
}

// Own list 1 and the last selection start with one security each, and the dialog then adds 600000
// to the own list. The shown count after closing tells what was reloaded: 2 from the edited own
// list, 1 from the selection file or from no reload at all, with the redraw counter separating
// those two.
TEST(StockChooser, ClosingReloadsTheListOnScreenFromItsOwnFile) {
  struct Case {
    const char* name;
    int activeView;
    int listKind;
    bool selection;        // the table shows the last selection result
    int expectedShown;     // after the dialog added 600000 to own list 1
    int expectedRedraws;
  };
  const Case cases[] = {
      {"own list 1 shows the edit", store::ActiveViewOf::kQuoteTable, ListKind::kOwnList, false, 2, 1},
      {"a selection result stays the selection result", store::ActiveViewOf::kQuoteTable, ListKind::kSelection, true, 1, 1},
      {"chart in front: nothing", store::ActiveViewOf::kChart, ListKind::kOwnList, false, 1, 0},
      {"a section list: nothing", store::ActiveViewOf::kQuoteTable, ListKind::kShA, false, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Env e;
    e.blocks({"自选股"});
    e.members(0, {Entry(0, 1, 33, "平安")});
    ASSERT_TRUE(RewriteFile(*e.t.root().ResolveForWrite(kLastSelectionPath),
                            EncodeHeaderList(std::vector<BlockEntry>{Entry(1, 300001, 37)}, ListHeader(1)))
                    .ok());
    // Set before the list is loaded, so closing finds the kind the case names. The section case
    // loads the own list too: its count staying at 1 shows that no reload took place.
    e.v.ListKind = c.listKind;
    if (c.selection) {
      chgtmpSellx(e.v, e.m, e.t.root(), 2);
    } else {
      chgSellx(e.v, e.m, e.t.root(), 0);
    }
    ASSERT_EQ(e.v.ShownCount, 1);
    // The shown list counts from 1. This entry must survive the closing: the added security comes
    // after it, and a selection result must not be swapped for the own list.
    const std::int16_t first = e.v.ShownList[1];

    ASSERT_TRUE(FrmBlk_Load(e.d, e.m, e.t.root()));
    FrmBlk_List5_Click(e.d, e.t.root(), 0);
    FrmBlk_CodeTxt_Change(e.d, "600000");
    FrmBlk_CodeTxt_Enter(e.d);
    ASSERT_TRUE(FrmBlk_Command1_Click(e.d, e.m, e.t.root()));

    // Set just before closing because Env starts with the chart in front.
    e.links.ActiveView = c.activeView;
    FrmBlk_CmdEsc_Click(e.d, e.env());
    EXPECT_FALSE(e.d.Open);
    EXPECT_EQ(e.v.ShownCount, c.expectedShown);
    EXPECT_EQ(e.v.ShownList[1], first);
    // The list was loaded above without passing the hooks, so this counts redraws asked for by the
    // dialog.
    EXPECT_EQ(e.counts.hqdisp, c.expectedRedraws);
  }
}

}  // namespace
}  // namespace stock_chooser_test
}  // namespace velmo::quotes
