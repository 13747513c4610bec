#include "quotes/open_menu.h"

#include <gtest/gtest.h>

#include "quotes/display_list.h"
#include "quotes/quotes_test_fixture.h"
#include "store/quote_test_fixture.h"

namespace velmo::quotes {
namespace open_menu_test {
namespace {

using store::testing_support::TempRoot;
using testing_support::Shown;
using testing_support::CountingHooks;
using testing_support::Security;
using testing_support::SmallMarket;

BlockEntry Entry(const store::QuoteRec& q) { return EntryOfQuote(q, 0); }

void WriteIndex(const TempRoot& t, const std::vector<std::string>& names) {
  std::vector<BlockIdxRec> recs;
  for (std::size_t i = 0; i < names.size(); ++i) {
    BlockIdxRec r;
    r.Number = static_cast<std::int16_t>(i);
    SetBlockName(r, names[i]);
    recs.push_back(r);
  }
  ASSERT_TRUE(WriteBlockIndex(t.root(), recs).ok());
}

// SmallMarket rows: 1, 2 indices (code 1 and 399001); 3..5 Shanghai A
// 600000..600002; 6, 7 Shenzhen A codes 1 and 2.
struct OpenMenuFixture : ::testing::Test {
  TempRoot t;
  SmallMarket sm;
  ViewState v;
  CountingHooks counts;
  QuoteViewHooks hooks = counts.hooks();

  void SetUp() override {
    v.VisibleRows = 10;
    chghqdisplx(v, sm.m, ListKind::kShA, hooks);  // the table opens on 上证A股
    counts = CountingHooks{};
    hooks = counts.hooks();
  }
  void Write(std::string_view path, const std::vector<int>& rows) {
    std::vector<BlockEntry> entries;
    for (int r : rows) entries.push_back(Entry(sm.m.QuoteTable[r]));
    ASSERT_TRUE(WriteBlockEntries(t.root(), path, entries).ok());
  }
};

TEST_F(OpenMenuFixture, SectionItemsSkipTheKindAlreadyShown) {
  struct Case {
    const char* name;
    OpenListItem item;
    bool acts;
    int kind;
    std::vector<int> rows;
  } cases[] = {
      {"上证A股 while shown", OpenListItem::SHA, false, 17, {3, 4, 5}},
      {"深证A股", OpenListItem::SZA, true, 33, {6, 7}},
      {"深证A股 again", OpenListItem::SZA, false, 33, {6, 7}},
      {"创业股, an empty section", OpenListItem::YCA, true, 37, {}},
      {"上证A股 back", OpenListItem::SHA, true, 17, {3, 4, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int redraws = counts.hqdisp;
    v.CaptionKind = 7;
    EXPECT_EQ(MhqOpenLB_Click(c.item, v, sm.m, t.root(), hooks), c.acts);
    EXPECT_EQ(v.ListKind, c.kind);
    EXPECT_EQ(Shown(v), c.rows);
    EXPECT_EQ(counts.hqdisp > redraws, c.acts);
    EXPECT_EQ(v.CaptionKind, 7);  // the menu keeps the caption and the layout
    EXPECT_EQ(counts.iteminit, 0);
  }
}

TEST(OpenMenu, FundListsTakeTheirCodeRangesOfOneMarketEveryTime) {
  SmallMarket sm(0, 0);
  int row = sm.m.QuoteCount;
  struct Sec {
    std::int32_t code;
    std::uint8_t market;
  } secs[] = {{500000, 17}, {599999, 17}, {600000, 17}, {180000, 17}, {180000, 33},
              {189999, 33}, {190000, 33}, {500001, 33}, {550000, 17}};
  for (const auto& s : secs) sm.m.QuoteTable[++row] = Security(s.code, s.market, "基金");
  sm.m.QuoteCount = sm.m.SortedCount = row;  // rows 3..11
  ViewState v;
  v.VisibleRows = 10;
  chgall(v, sm.m);  // 9 entries; the fund lists overwrite the front only
  v.RowKeys[9] = 2.5f;
  CountingHooks counts;

  ShowFundList(v, sm.m, false, counts.hooks());
  EXPECT_EQ(Shown(v), (std::vector<int>{3, 4, 11}));
  EXPECT_EQ(v.ListKind, ListKind::kShFunds);
  EXPECT_EQ(v.ShownList[9], 11);    // positions after the list keep their entries
  EXPECT_EQ(v.RowKeys[9], 2.5f);    // and their keys
  EXPECT_EQ(counts.hqdisp, 1);
  ShowFundList(v, sm.m, false, counts.hooks());  // no "already shown" test
  EXPECT_EQ(counts.hqdisp, 2);

  ShowFundList(v, sm.m, true, counts.hooks());
  EXPECT_EQ(Shown(v), (std::vector<int>{7, 8}));
  EXPECT_EQ(v.ListKind, ListKind::kSzFunds);
  EXPECT_EQ(v.ShownTop, 0);
  EXPECT_EQ(v.VSc1.Value, 0);

  // After 深证基金 the 创业股 item shows section 37.
  EXPECT_TRUE(MhqOpenLB_Click(OpenListItem::YCA, v, sm.m, DataRoot("/nonexistent"), counts.hooks()));
  EXPECT_EQ(v.ListKind, ListKind::kGrowth);
}

TEST(OpenMenu, FundListGrowsWithATableThatOutgrewTheList) {
  SmallMarket sm(0, 0, 60);
  ViewState v;  // a list of one position only
  for (int i = 0; i < 30; ++i) sm.m.QuoteTable[3 + i] = Security(500000 + i, 17, "基金");
  sm.m.QuoteCount = 32;
  ShowFundList(v, sm.m, false, QuoteViewHooks{});
  EXPECT_EQ(v.ShownCount, 30);
  EXPECT_GE(v.ShownList.size(), 31u);
  EXPECT_EQ(v.RowKeys.size(), v.ShownList.size());
}

TEST_F(OpenMenuFixture, OwnListItemsFollowOwnListNo) {
  Write("\\blk\\blk000.158", {3});
  Write("\\blk\\blkSlt1.158", {4, 6});
  Write("\\blk\\blkSlt2.158", {5});

  // After start 自选股 shows list 1.
  EXPECT_TRUE(MhqOpenLB_Click(OpenListItem::SEL, v, sm.m, t.root(), hooks));
  EXPECT_EQ(Shown(v), std::vector<int>{3});
  EXPECT_FALSE(MhqOpenLB_Click(OpenListItem::SEL, v, sm.m, t.root(), hooks));

  // 自选股㈡ while list 1 is shown loads list 2 and resets the caption.
  v.CaptionKind = 5;
  EXPECT_TRUE(MhqSlt_Click(1, v, sm.m, t.root(), hooks));
  EXPECT_EQ(Shown(v), (std::vector<int>{4, 6}));
  EXPECT_EQ(v.OwnListNo, 1);
  EXPECT_EQ(v.CaptionKind, 0);
  const int redraws = counts.hqdisp;
  EXPECT_FALSE(MhqSlt_Click(1, v, sm.m, t.root(), hooks));  // list 2 is shown
  EXPECT_EQ(counts.hqdisp, redraws);

  // After 自选股㈢ and a section, 自选股 shows list 3.
  EXPECT_TRUE(MhqSlt_Click(2, v, sm.m, t.root(), hooks));
  EXPECT_TRUE(LabSec_Click(v, sm.m, 1, hooks));
  EXPECT_TRUE(MhqOpenLB_Click(OpenListItem::SEL, v, sm.m, t.root(), hooks));
  EXPECT_EQ(Shown(v), std::vector<int>{5});

  // A list of another origin that kept ListKind 129 (a name search) is not
  // own-stock list 3: the menu loads it again.
  v.ShownList[1] = 7;
  EXPECT_TRUE(MhqSlt_Click(2, v, sm.m, t.root(), hooks));
  EXPECT_EQ(Shown(v), std::vector<int>{5});

  EXPECT_FALSE(MhqSlt_Click(5, v, sm.m, t.root(), hooks));
  EXPECT_FALSE(MhqSlt_Click(-1, v, sm.m, t.root(), hooks));
}

TEST_F(OpenMenuFixture, AllSecuritiesOnceAndResetsTheBlockNumber) {
  v.ShownBlockNo = 4;
  v.VSc1.Value = 3;
  EXPECT_TRUE(MhqOpenLB_Click(OpenListItem::All, v, sm.m, t.root(), hooks));
  EXPECT_EQ(v.VSc1.Value, 0);
  EXPECT_EQ(Shown(v), (std::vector<int>{3, 4, 5, 6, 7}));
  EXPECT_EQ(v.ListKind, ListKind::kAll);
  EXPECT_EQ(v.ShownBlockNo, 0);
  EXPECT_FALSE(MhqOpenAll_Click(v, sm.m, hooks));
}

TEST_F(OpenMenuFixture, BlockMenuTestsTheListActuallyShown) {
  WriteIndex(t, {"自选股", "银行", "地产", "钢铁", "汽车", "科技"});
  Write("\\blk\\blk000.158", {3});
  Write("\\blk\\blk005.158", {4, 6});
  BlockMenu menu;
  LoadBlockMenu(menu, t.root());
  ASSERT_EQ(menu.BlockCount, 6);
  EXPECT_EQ(menu.Caption(6), "科技      ");  // the stored name, blanks kept

  // Block 0 can be chosen first, although ShownBlockNo starts at 0.
  EXPECT_TRUE(MhqOpenBKB_Click(menu, 1, ListKind::kSelection, v, sm.m, t.root(), hooks));
  EXPECT_EQ(v.ListKind, ListKind::kSelection);
  EXPECT_EQ(Shown(v), std::vector<int>{3});
  EXPECT_FALSE(t.exists("\\blk\\blktemp.158"));  // only kind 131 keeps the copy

  // Block 5 from the "板块类" tab's menu: shown, and kept as the last block.
  EXPECT_TRUE(MhqOpenBKB_Click(menu, 6, ListKind::kBlock, v, sm.m, t.root(), hooks));
  EXPECT_EQ(Shown(v), (std::vector<int>{4, 6}));
  EXPECT_EQ(v.ListKind, ListKind::kBlock);
  EXPECT_EQ(v.ShownBlockNo, 5);
  EXPECT_EQ(menu.MenuBlockNo, 5);
  EXPECT_EQ(ReadHeaderList(t.root(), kLastBlockPath).size(), 2u);
  const int redraws = counts.hqdisp;
  EXPECT_FALSE(MhqOpenBKB_Click(menu, 6, ListKind::kBlock, v, sm.m, t.root(), hooks));
  EXPECT_EQ(counts.hqdisp, redraws);

  // A section tab, then block 5 again: it is shown again.
  EXPECT_TRUE(LabSec_Click(v, sm.m, 0, hooks));
  EXPECT_EQ(v.ListKind, ListKind::kShA);
  EXPECT_TRUE(MhqOpenBKB_Click(menu, 6, ListKind::kBlock, v, sm.m, t.root(), hooks));
  EXPECT_EQ(Shown(v), (std::vector<int>{4, 6}));
  EXPECT_EQ(v.ListKind, ListKind::kBlock);

  // The same block under the other tab's kind is loaded for that kind.
  EXPECT_TRUE(MhqOpenBKB_Click(menu, 6, ListKind::kSelection, v, sm.m, t.root(), hooks));
  EXPECT_EQ(v.ListKind, ListKind::kSelection);

  // An own-stock list resets ShownBlockNo and leaves MenuBlockNo.
  EXPECT_TRUE(MhqSlt_Click(0, v, sm.m, t.root(), hooks));
  EXPECT_EQ(v.ShownBlockNo, 0);
  EXPECT_EQ(menu.MenuBlockNo, 5);

  // Item 0, items not in the menu and kinds of no block tab do nothing.
  const ViewState before = v;
  for (int item : {0, 7, -1}) EXPECT_FALSE(MhqOpenBKB_Click(menu, item, ListKind::kBlock, v, sm.m, t.root(), hooks));
  EXPECT_FALSE(MhqOpenBKB_Click(menu, 2, ListKind::kShA, v, sm.m, t.root(), hooks));
  EXPECT_EQ(v.ListKind, before.ListKind);
  EXPECT_EQ(Shown(v), Shown(before));
}

TEST_F(OpenMenuFixture, BlockMenuRefreshOnlyWhenTheCountChanged) {
  BlockMenu menu;
  LoadBlockMenu(menu, t.root());  // no index yet
  EXPECT_EQ(menu.BlockCount, 0);
  EXPECT_FALSE(RefreshBlockMenu(menu, t.root()));

  WriteIndex(t, {"自选股", "银行"});
  EXPECT_TRUE(RefreshBlockMenu(menu, t.root()));
  EXPECT_EQ(menu.BlockCount, 2);
  WriteIndex(t, {"自选股", "券商"});  // renamed, same count: the old caption stays
  EXPECT_FALSE(RefreshBlockMenu(menu, t.root()));
  EXPECT_EQ(menu.Caption(2), "银行      ");

  // A trailing part record is not a block.
  auto bytes = t.read(kBlockIndexPath);
  bytes.resize(bytes.size() + 11, std::byte{0x41});
  t.write(kBlockIndexPath, bytes);
  EXPECT_FALSE(RefreshBlockMenu(menu, t.root()));

  // A block number below 0 in the file names no member file.
  BlockIdxRec bad;
  bad.Number = -3;
  ASSERT_TRUE(WriteBlockIndex(t.root(), std::vector<BlockIdxRec>{bad}).ok());
  EXPECT_TRUE(RefreshBlockMenu(menu, t.root()));
  EXPECT_FALSE(MhqOpenBKB_Click(menu, 1, ListKind::kBlock, v, sm.m, t.root(), hooks));

  ASSERT_TRUE(DeleteFile(t.path(kBlockIndexPath)).ok());
  EXPECT_TRUE(RefreshBlockMenu(menu, t.root()));  // an unreadable index empties the menu
  EXPECT_EQ(menu.BlockCount, 0);
}

TEST(OpenMenu, OverviewAndChooserGoThroughTheirHooks) {
  int ins = 0, chooser = 0;
  ReportHooks reports;
  reports.InsProc = [&] { ++ins; };
  OpenMenuHooks hooks;
  hooks.ShowFrmBlk = [&] { ++chooser; };
  MhqIns_Click(reports);
  MhqIns_Click(reports);  // computed afresh every time
  MhqOpenSelect_Click(hooks);
  EXPECT_EQ(ins, 2);
  EXPECT_EQ(chooser, 1);
}

}  // namespace
}  // namespace open_menu_test
}  // namespace velmo::quotes
