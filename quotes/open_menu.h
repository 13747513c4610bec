#pragma once
// The quote window's menu "打开" (Mhq_Open): what the table shows.  Its items
// choose a market section, one of the two fund lists, an own-stock list, all
// securities, a block of the block menu, or show the market overview panel.
//
// Choosing the kind of list already shown does nothing: no rebuild, no
// redraw.  The fund lists have no such test.  None of the items changes the
// column layout; only the own-list menu resets the caption (CaptionKind 0).
// Lists of the block files remember their file (ViewState::Source); the
// other lists built here forget it, so edits of list members never reach a
// file that is not on screen.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_root.h"
#include "quotes/block_files.h"
#include "quotes/quote_hooks.h"
#include "quotes/view_state.h"
#include "quotes/neighbour_hooks.h"
#include "store/market.h"

namespace velmo::quotes {

// Items of the submenu "选择行情类别" (MhqOpenLB), in menu order.
enum class OpenListItem { SHA, SHB, SZA, SZB, SHJ, SZJ, YCA, SHZ, SZZ, SEL, All };

struct OpenListItemInfo {
  OpenListItem Item;
  std::string_view Name;     // the menu item's control name
  std::string_view Caption;  // UTF-8
  int Kind;                  // the ListKind it shows (the section code for sections)
};
inline constexpr std::array<OpenListItemInfo, 11> kOpenListItems = {{
    {OpenListItem::SHA, "MhqOpenLB_SHA", "上证A股", ListKind::kShA},
    {OpenListItem::SHB, "MhqOpenLB_SHB", "上证B股", ListKind::kShB},
    {OpenListItem::SZA, "MhqOpenLB_SZA", "深证A股", ListKind::kSzA},
    {OpenListItem::SZB, "MhqOpenLB_SZB", "深证B股", ListKind::kSzB},
    {OpenListItem::SHJ, "MhqOpenLB_SHJ", "上证基金", ListKind::kShFunds},
    {OpenListItem::SZJ, "MhqOpenLB_SZJ", "深证基金", ListKind::kSzFunds},
    {OpenListItem::YCA, "MhqOpenLB_YCA", "创业股", ListKind::kGrowth},
    {OpenListItem::SHZ, "MhqOpenLB_SHZ", "上证债券", ListKind::kShBond},
    {OpenListItem::SZZ, "MhqOpenLB_SZZ", "深证债券", ListKind::kSzBond},
    {OpenListItem::SEL, "MhqOpenLB_SEL", "自选股", ListKind::kOwnList},
    {OpenListItem::All, "MhqOpenAll", "证券全览", ListKind::kAll},
}};

// The own-list menu "自选右键功能" (MhqSltRight): MhqSlt1..5 for OwnListNo 0..4.
inline constexpr std::array<std::string_view, kOwnListCount> kOwnListCaptions = {
    "自选股㈠", "自选股㈡", "自选股㈢", "自选股㈣", "自选股㈤"};

// What the menu opens that lies outside this window.
struct OpenMenuHooks {
  // MhqOpenSelect "选择分析股票": shows the stock chooser FrmBlk, modeless.
  std::function<void()> ShowFrmBlk = [] {};
};

// ---------------------------------------------------------------- the lists

// A market section (17, 18, 19, 33, 34, 35, 37): nothing when ListKind is
// already `code`; otherwise the section through chghqdisplx and a redraw.
// Returns whether anything happened.
bool ShowSectionFromMenu(ViewState& v, const store::Market& m, int code, const QuoteViewHooks& hooks);

// 上证基金 (MarketCode 17, codes 500000..599999) or 深证基金 (MarketCode 33,
// codes 180000..189999), rows 1..QuoteCount in table order.  Built every time
// it is chosen.  ShownList and RowKeys are not re-created: positions after the
// list and the keys keep what they held (the list grows only when the table
// has grown past its room).  ShownTop 0, scroll ranges, VSc1's value 0,
// ListKind 21 or 22, then a redraw.
void ShowFundList(ViewState& v, const store::Market& m, bool shenzhen, const QuoteViewHooks& hooks);

// 自选股: nothing when ListKind is 129; otherwise ListKind 129, ShownBlockNo 0,
// own-stock list OwnListNo, a redraw.
bool MhqOpenLB_SEL_Click(ViewState& v, const store::Market& m, const DataRoot& root,
                         const QuoteViewHooks& hooks);

// 证券全览: nothing when ListKind is 8; otherwise ListKind 8, ShownBlockNo 0,
// every security but the indices (chgall), a redraw.
bool MhqOpenAll_Click(ViewState& v, const store::Market& m, const QuoteViewHooks& hooks);

// Any item of "选择行情类别".  Returns whether anything happened.
bool MhqOpenLB_Click(OpenListItem item, ViewState& v, const store::Market& m, const DataRoot& root,
                     const QuoteViewHooks& hooks);

// The own-list menu, k 0..4 (自选股㈠..㈤): nothing when own-stock list k is
// the list on screen (ListKind 129 and the list came from its file);
// otherwise OwnListNo k, ListKind 129, ShownBlockNo 0, the list loaded,
// CaptionKind 0 and a redraw.  Other k do nothing.
bool MhqSlt_Click(int k, ViewState& v, const store::Market& m, const DataRoot& root,
                  const QuoteViewHooks& hooks);

// ---------------------------------------------------------- the block menu

// The block menu's own state, variables of the window that live as long as
// it: BlockIndex holds the records of "\blk\block.idx" the menu items stand
// for (item i, 1-based, is BlockIndex[i - 1]); MenuBlockNo is the block last
// chosen from the menu (0 until one is).
struct BlockMenu {
  std::vector<BlockIdxRec> BlockIndex;
  int BlockCount = 0;
  int MenuBlockNo = 0;

  // Record of item i (1..BlockCount), or nullptr.
  const BlockIdxRec* Item(int i) const;
  // Item i's caption: the record's 10-character name as stored, trailing
  // blanks kept (UTF-8).
  std::string Caption(int i) const;
};

// The window's load: the menu holds every record of the block index (none
// when the file is missing or unreadable).
void LoadBlockMenu(BlockMenu& menu, const DataRoot& root);

// A right click on the "选股类" or "板块类" tab: re-reads the block index and
// replaces the menu's records when their number changed.  An equal number
// keeps them, even when names changed.  Returns whether the items must be
// rebuilt.
bool RefreshBlockMenu(BlockMenu& menu, const DataRoot& root);

// Item i of the block menu, popped up for list kind `listKind` (130 from the
// "选股类" tab, 131 from "板块类").  Item 0, an item not in the menu, a kind
// other than 130 or 131 and a negative block number do nothing.  The block b
// stored in the item's record is already shown when ListKind is `listKind`
// and the list on screen came from block b's member file: then nothing
// happens.  Otherwise ListKind := listKind, ShownBlockNo := MenuBlockNo := b,
// the block is loaded (with 131 it also becomes the last block shown) and
// the table redrawn.  Caption and layout stay.  Returns whether anything
// happened.
bool MhqOpenBKB_Click(BlockMenu& menu, int item, int listKind, ViewState& v, const store::Market& m,
                      const DataRoot& root, const QuoteViewHooks& hooks);

// ------------------------------------------------------------ other items

// 市场概况(Ins): the overview of the list shown, on the panel PicIns.
void MhqIns_Click(const ReportHooks& reports);
// Whether the overview is there: its hook is connected.
bool OverviewAvailable(const ReportHooks& reports);
// 选择分析股票: the stock chooser.
void MhqOpenSelect_Click(const OpenMenuHooks& hooks);

}  // namespace velmo::quotes
