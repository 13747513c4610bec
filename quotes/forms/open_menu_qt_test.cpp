/*
 * Drives the quote window's Open menu and row menu together, without a real pop-up, over a small
 * market and block files in a temporary root. SetUp writes the files, builds both menus and points
 * the tab hooks at them; a test then sets `choice` and sends a tab click or calls the row menu.
 * The replaced popper triggers the chosen action at once, so its command has run when the call
 * returns, and the test compares view state, shown rows and files. Item numbers count from one,
 * block and own-list numbers from zero.
 */
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <gtest/gtest.h>

#include "quotes/block_files.h"
#include "quotes/display_list.h"
#include "quotes/forms/open_menu_qt.h"
#include "quotes/forms/row_menu_qt.h"
#include "quotes/quotes_test_fixture.h"
#include "store/quote_test_fixture.h"

namespace velmo::quotes {
namespace open_menu_qt_test {
namespace {

using store::testing_support::TempRoot;
using testing_support::Shown;
using testing_support::SmallMarket;

// isVisible on an action reads its own flag, not whether the menu is on the screen, so hidden
// items can be told apart although no menu is ever shown.
QStringList Names(const QMenu* menu) {
  QStringList names;
  for (const QAction* a : menu->actions()) names << a->objectName() + (a->isVisible() ? "" : " (hidden)");
  return names;
}

QAction* Item(const QMenu* menu, const QString& name) {
  for (QAction* a : menu->actions())
    if (a->objectName() == name) return a;
  ADD_FAILURE() << "no item " << name.toStdString();
  return nullptr;
}

// A quote window's worth of state with its menu "打开", the row menu in it and
// the tab hooks pointing at both.  Pop-ups choose `choice` (an item's object
// name) or, when it is empty, are dismissed.
struct MenuFixture : ::testing::Test {
  TempRoot t;
  SmallMarket sm;  // rows 3..5 Shanghai A, 6..7 Shenzhen A
  ViewState v;
  QuoteViewHooks view;
  ReportHooks reports;
  ScriptedDialogs dialogs;
  int redraws = 0, overviews = 0;
  QString choice;
  std::vector<std::string> popped;
  CommandTable table;
  CommandMenus menus{table};
  // Declared after the state, the hooks and the command objects, so it is destroyed before them.
  // It owns `open` as a child, which keeps references to them; the raw pointers below must not be
  // deleted by hand.
  std::unique_ptr<QMenu> mhqOpen;
  OpenMenuQt* open = nullptr;
  RowMenuQt* rows = nullptr;

  void SetUp() override {
    v.VisibleRows = 10;
    // The list every test starts from: Shanghai A, rows 3, 4 and 5.
    chghqdisplx(v, sm.m, ListKind::kShA, view);
    std::vector<BlockIdxRec> idx(3);
    const char* names[] = {"自选股", "银行&券商", "科技"};
    for (int i = 0; i < 3; ++i) {
      idx[static_cast<std::size_t>(i)].Number = static_cast<std::int16_t>(i);
      SetBlockName(idx[static_cast<std::size_t>(i)], names[i]);
    }
    ASSERT_TRUE(WriteBlockIndex(t.root(), idx).ok());
    // Block 2 mixes a Shanghai row and a Shenzhen row, so a shown list of 4 and 6 cannot be
    // mistaken for either market's own list.
    WriteMembers("\\blk\\blk002.158", {4, 6});

    view.hqdisp = [this] { ++redraws; };
    reports.InsProc = [this] { ++overviews; };
    ConnectBlockListHooks(view, v, sm.m, t.root());
    mhqOpen = std::make_unique<QMenu>(QString::fromUtf8("打开"));
    open = new OpenMenuQt(mhqOpen.get(), menus, v, sm.m, t.root(), view, reports);
    // Needs `open` first, because the row menu is filled into the submenu that `open` creates.
    rows = new RowMenuQt(open->MhqRight1(), menus, v, sm.m, t.root(), dialogs, view);
    open->AddCommands(table, "quotes");
    rows->AddCommands(table, "quotes");
    // Stands in for the blocking pop-up. `choice` must name an item of the menu that is popped up;
    // the name is recorded also when the menu is dismissed.
    auto popper = [this](QMenu* menu) {
      popped.push_back(menu->objectName().toStdString());
      if (!choice.isEmpty()) Item(menu, choice)->trigger();
    };
    open->SetPopper(popper);
    rows->SetPopper(popper);
    open->ConnectHooks(view);
    open->LoadBlockMenuItems();
  }
  // Returns void because ASSERT_TRUE leaves the function with a plain return; a failure therefore
  // ends this helper, not the test that called it. Entries are made from the market's own quotes,
  // so reading the file back finds the same rows.
  void WriteMembers(std::string_view path, const std::vector<int>& rowList) {
    std::vector<BlockEntry> entries;
    for (int r : rowList) entries.push_back(EntryOfQuote(sm.m.QuoteTable[r], 0));
    ASSERT_TRUE(WriteBlockEntries(t.root(), path, entries).ok());
  }
};

TEST_F(MenuFixture, ItemsInTheirOrderWithTheHiddenSubmenus) {
  EXPECT_EQ(Names(mhqOpen.get()),
            (QStringList{"MhqOpenSelect", "MhqOpenLB", "MhqIns", "MhqOpenBK (hidden)", "MhqRight1 (hidden)",
                         "MhqSltRight", "MhqStock (hidden)"}));
  EXPECT_EQ(Item(mhqOpen.get(), "MhqIns")->text(), QString::fromUtf8("市场概况(Ins)"));
  EXPECT_EQ(Names(open->MhqOpenLB()),
            (QStringList{"MhqOpenLB_SHA", "MhqOpenLB_SHB", "MhqOpenLB_SZA", "MhqOpenLB_SZB", "MhqOpenLB_SHJ",
                         "MhqOpenLB_SZJ", "MhqOpenLB_YCA", "MhqOpenLB_SHZ", "MhqOpenLB_SZZ", "MhqOpenLB_SEL",
                         "MhqOpenAll"}));
  EXPECT_EQ(Item(open->MhqOpenLB(), "MhqOpenAll")->text(), QString::fromUtf8("证券全览"));
  EXPECT_EQ(Names(open->MhqSltRight()),
            (QStringList{"MhqSlt1", "MhqSlt2", "MhqSlt3", "MhqSlt4", "MhqSlt5"}));
  EXPECT_EQ(Item(open->MhqSltRight(), "MhqSlt3")->text(), QString::fromUtf8("自选股㈢"));
  EXPECT_EQ(Names(open->MhqOpenBK()),
            (QStringList{"MhqOpenBKB0 (hidden)", "MhqOpenBKB1", "MhqOpenBKB2", "MhqOpenBKB3"}));
  // The ampersand of the block name is doubled, since Qt would take a single one as the mark of a
  // shortcut letter. The trailing space belongs to the caption.
  EXPECT_EQ(Item(open->MhqOpenBK(), "MhqOpenBKB2")->text(), QString::fromUtf8("银行&&券商 "));
  EXPECT_EQ(Names(open->MhqRight1()), (QStringList{"MhqAddSel1", "MhqAddSel2", "MhqAddSel3", "MhqAddSel4",
                                                   "MhqAddSel5", "MhqDelBlk", "MhqOutTxt"}));
  EXPECT_EQ(Item(open->MhqRight1(), "MhqDelBlk")->text(), QString::fromUtf8("从板块中删除"));
  for (QMenu* m : {mhqOpen.get(), open->MhqOpenLB(), open->MhqOpenBK(), open->MhqSltRight(), open->MhqRight1()})
    for (const QAction* a : m->actions()) EXPECT_FALSE(a->isCheckable()) << a->objectName().toStdString();

  Item(open->MhqOpenLB(), "MhqOpenLB_SZA")->trigger();
  EXPECT_EQ(v.ListKind, ListKind::kSzA);
  EXPECT_EQ(Shown(v), (std::vector<int>{6, 7}));
  Item(mhqOpen.get(), "MhqIns")->trigger();
  EXPECT_EQ(overviews, 1);
}

TEST_F(MenuFixture, BlockTabPopupShowsTheChosenBlockAsTheTabsKind) {
  choice = "MhqOpenBKB3";  // block 2
  LabSec_MouseUp(v, 7, kRightButton, view);
  EXPECT_EQ(popped, std::vector<std::string>{"MhqOpenBK"});
  EXPECT_EQ(v.ListKind, ListKind::kBlock);
  EXPECT_EQ(v.ShownBlockNo, 2);
  // The choice is kept in three places: the view's block number, the menu's own number, and the
  // file at kLastBlockPath, which receives the block's two members.
  EXPECT_EQ(open->blockMenu().MenuBlockNo, 2);
  EXPECT_EQ(Shown(v), (std::vector<int>{4, 6}));
  EXPECT_EQ(ReadHeaderList(t.root(), kLastBlockPath).size(), 2u);

  // Block 0 from the "选股类" tab, chosen first in a fresh window.
  choice = "MhqOpenBKB1";
  LabSec_MouseUp(v, 6, kRightButton, view);
  EXPECT_EQ(v.ListKind, ListKind::kSelection);
  EXPECT_EQ(v.ShownBlockNo, 0);
}

// Both block tabs are tried, since each passes its own list kind to the pop-up; that kind must not
// reach the view unless an item is chosen.
TEST_F(MenuFixture, DismissedBlockMenuLeavesTheKindAndTheList) {
  for (int tab : {6, 7}) {
    SCOPED_TRACE(tab);
    choice.clear();
    const int before = redraws;
    LabSec_MouseUp(v, tab, kRightButton, view);
    EXPECT_EQ(v.ListKind, ListKind::kShA);
    EXPECT_EQ(Shown(v), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(redraws, before);
  }
  // The tab itself still shows its list.
  EXPECT_TRUE(LabSec_Click(v, sm.m, 7, view));
  EXPECT_EQ(v.ListKind, ListKind::kBlock);
}

TEST_F(MenuFixture, TabRightClickRebuildsTheItemsWhenTheCountChanged) {
  std::vector<BlockIdxRec> idx = ReadBlockIndex(t.root());
  BlockIdxRec extra;
  extra.Number = 3;
  SetBlockName(extra, "新能源");
  idx.push_back(extra);
  ASSERT_TRUE(WriteBlockIndex(t.root(), idx).ok());
  // The index has grown from three records to four, and this right click is the only thing that
  // can make the menu notice. `choice` is empty, so the list stays as it was.
  LabSec_MouseUp(v, 6, kRightButton, view);
  EXPECT_EQ(Names(open->MhqOpenBK()), (QStringList{"MhqOpenBKB0 (hidden)", "MhqOpenBKB1", "MhqOpenBKB2",
                                                   "MhqOpenBKB3", "MhqOpenBKB4"}));
  EXPECT_EQ(Item(open->MhqOpenBK(), "MhqOpenBKB4")->text().trimmed(), QString::fromUtf8("新能源"));

  // Tab 5 pops up the own-list menu; its item loads that list.
  WriteMembers("\\blk\\blkSlt1.158", {5});
  choice = "MhqSlt2";
  // Item MhqSlt2 stands for own list 1, hence the file blkSlt1.158 written above with row 5.
  LabSec_MouseUp(v, 5, kRightButton, view);
  EXPECT_EQ(popped.back(), "MhqSltRight");
  EXPECT_EQ(v.OwnListNo, 1);
  EXPECT_EQ(Shown(v), std::vector<int>{5});
}

TEST_F(MenuFixture, FirstRefreshIsTheLoad) {
  // The window's load may go through the refresh hook: the items come, and
  // the design item is hidden also when the index holds no block.
  QMenu other;
  // A child of `other`, yet on the stack: it must be declared after its parent, so that it is
  // destroyed first and leaves the parent's child list before the parent deletes its children.
  OpenMenuQt fresh(&other, menus, v, sm.m, t.root(), view, reports);
  fresh.RefreshBlockMenu();
  EXPECT_EQ(Names(fresh.MhqOpenBK()), (QStringList{"MhqOpenBKB0 (hidden)", "MhqOpenBKB1", "MhqOpenBKB2",
                                                    "MhqOpenBKB3"}));
  // This root has no block index, so there is no block to count; the first refresh must still do
  // the load for the design item to be hidden.
  TempRoot empty;
  QMenu none;
  OpenMenuQt bare(&none, menus, v, sm.m, empty.root(), view, reports);
  bare.RefreshBlockMenu();
  EXPECT_EQ(Names(bare.MhqOpenBK()), QStringList{"MhqOpenBKB0 (hidden)"});
}

TEST_F(MenuFixture, RowMenuItemsActOnTheSelectedRow) {
  v.ShownTop = 1;
  v.SelectedRow = 1;  // position 2: row 4, 600001
  choice = "MhqAddSel3";
  rows->PopupRowMenu();
  EXPECT_EQ(popped.back(), "MhqRight1");
  // The third item writes own list 2, numbered from zero.
  const auto list3 = ReadBlockEntries(t.root(), "\\blk\\blkSlt2.158");
  ASSERT_EQ(list3.size(), 1u);
  EXPECT_EQ(list3[0].Code, 600001);

  // Remove from block 2 shown through the block menu.
  choice = "MhqOpenBKB3";
  LabSec_MouseUp(v, 7, kRightButton, view);
  // The selected position is ShownTop plus SelectedRow, counted from one: 0 + 2 is the second of
  // rows 4 and 6.
  v.ShownTop = 0;
  v.SelectedRow = 2;  // row 6
  choice = "MhqDelBlk";
  rows->PopupRowMenu();
  EXPECT_EQ(Shown(v), std::vector<int>{4});
  EXPECT_EQ(ReadBlockEntries(t.root(), "\\blk\\blk002.158").size(), 1u);

  // Export, cancelled: nothing written.
  choice = "MhqOutTxt";
  rows->PopupRowMenu();
  // The count covers the whole test, so adding and removing asked nothing.
  ASSERT_EQ(dialogs.prompts().size(), 1u);
  EXPECT_FALSE(t.exists("\\news\\Block1.txt"));
}

}  // namespace
}  // namespace open_menu_qt_test
}  // namespace velmo::quotes
