/*
 * Turns choices in the quote window's menus into the list the table shows. MhqOpenLB_Click sends
 * each item to its fund, own-list, all-securities or section handler, while the own-list and block
 * menus enter through their own handlers. Except for the fund lists, a handler first checks
 * whether its list is already on screen and then returns false untouched. Otherwise it updates the
 * ViewState, has the list built and calls hqdisp last, so the redraw sees finished state. Block
 * items resolve only against the records that LoadBlockMenu or RefreshBlockMenu put into the
 * BlockMenu.
 */
#include "quotes/open_menu.h"

#include <algorithm>

#include "platform/connected.h"
#include "quotes/display_list.h"

namespace velmo::quotes {

namespace {

// Both code bounds are inclusive. The market is matched as well because the numbers alone are
// ambiguous: code 180000 under market 17 belongs to neither fund list.
struct FundRange {
  std::uint8_t Market;
  std::int32_t First, Last;
};
constexpr FundRange kShFundRange{store::MarketCode::kShA, 500000, 599999};
constexpr FundRange kSzFundRange{store::MarketCode::kSzA, 180000, 189999};

bool IsSectionCode(int code) {
  switch (code) {
    case ListKind::kShA:
    case ListKind::kShB:
    case ListKind::kShBond:
    case ListKind::kSzA:
    case ListKind::kSzB:
    case ListKind::kSzBond:
    case ListKind::kGrowth: return true;
    default: return false;
  }
}

}  // namespace

// ---------------------------------------------------------------- the lists

bool ShowSectionFromMenu(ViewState& v, const store::Market& m, int code, const QuoteViewHooks& hooks) {
  // ListKindShown rather than a plain compare of ListKind: a name search keeps the earlier kind,
  // and the section must then still be rebuilt.
  if (!IsSectionCode(code) || ListKindShown(v, code)) return false;
  chghqdisplx(v, m, code, hooks);
  hooks.hqdisp();
  return true;
}

void ShowFundList(ViewState& v, const store::Market& m, bool shenzhen, const QuoteViewHooks& hooks) {
  const FundRange& f = shenzhen ? kSzFundRange : kShFundRange;
  const int last = LastListableRow(m);
  // The list is written into the room the last build made; it grows (keeping
  // what it holds) only when the table has outgrown that room.
  const std::size_t room = static_cast<std::size_t>(std::max(last, 0)) + 11;
  // Position 0 plus last rows plus 10 spare: last = 32 asks for 43 positions. At most last rows
  // can match, so the writes below stay inside. The clamp to 0 keeps a negative last from becoming
  // a huge unsigned size.
  if (v.ShownList.size() < room) v.ShownList.resize(room, 0);
  if (v.RowKeys.size() < v.ShownList.size()) v.RowKeys.resize(v.ShownList.size(), 0.0f);
  int n = 0;
  for (int row = 1; row <= last; ++row) {
    const store::QuoteRec& q = m.QuoteTable[row];
    if (q.MarketCode != f.Market || q.Code < f.First || q.Code > f.Last) continue;
    // The increment comes first, so the first match lands at position 1 and position 0 is left
    // alone.
    v.ShownList[static_cast<std::size_t>(++n)] = static_cast<std::int16_t>(row);
  }
  v.ShownCount = n;
  ForgetShownSource(v);
  // Needs the new ShownCount. It leaves the bar's value as it was, hence the separate call after
  // it.
  SetListScrollRanges(v, m.Settings);
  SetVSc1Value(v, 0, hooks);
  v.ListKind = shenzhen ? ListKind::kSzFunds : ListKind::kShFunds;
  hooks.hqdisp();
}

bool MhqOpenLB_SEL_Click(ViewState& v, const store::Market& m, const DataRoot& root,
                         const QuoteViewHooks& hooks) {
  if (ListKindShown(v, ListKind::kOwnList)) return false;
  v.ListKind = ListKind::kOwnList;
  v.ShownBlockNo = 0;
  chgSellx(v, m, root, v.ShownBlockNo);
  hooks.hqdisp();
  return true;
}

bool MhqOpenAll_Click(ViewState& v, const store::Market& m, const QuoteViewHooks& hooks) {
  if (ListKindShown(v, ListKind::kAll)) return false;
  v.ListKind = ListKind::kAll;
  v.ShownBlockNo = 0;
  chgall(v, m);
  v.VSc1.Value = 0;  // the bar where the new page is: at the top
  hooks.hqdisp();
  return true;
}

bool MhqOpenLB_Click(OpenListItem item, ViewState& v, const store::Market& m, const DataRoot& root,
                     const QuoteViewHooks& hooks) {
  switch (item) {
    case OpenListItem::SHJ: ShowFundList(v, m, false, hooks); return true;
    case OpenListItem::SZJ: ShowFundList(v, m, true, hooks); return true;
    case OpenListItem::SEL: return MhqOpenLB_SEL_Click(v, m, root, hooks);
    case OpenListItem::All: return MhqOpenAll_Click(v, m, hooks);
    default: break;
  }
  // The items left are the sections, whose Kind in the table is also the section code.
  for (const OpenListItemInfo& info : kOpenListItems)
    if (info.Item == item) return ShowSectionFromMenu(v, m, info.Kind, hooks);
  return false;
}

bool MhqSlt_Click(int k, ViewState& v, const store::Market& m, const DataRoot& root,
                  const QuoteViewHooks& hooks) {
  if (k < 0 || k >= kOwnListCount) return false;
  // The kind is the same for all five own lists, so the number of the source file decides: k = 1
  // while list 0 is shown passes this test and loads.
  if (ListKindShown(v, ListKind::kOwnList)) {
    const ShownSource* src = CurrentShownSource(v);
    if (src && src->Kind == ShownSourceKind::OwnList && src->Number == k) return false;
  }
  // Set before the load, since chgSellx is not handed a list number.
  v.OwnListNo = k;
  v.ListKind = ListKind::kOwnList;
  v.ShownBlockNo = 0;
  chgSellx(v, m, root, v.ShownBlockNo);
  v.CaptionKind = 0;
  hooks.hqdisp();
  return true;
}

// ---------------------------------------------------------- the block menu

const BlockIdxRec* BlockMenu::Item(int i) const {
  // BlockCount is a separate public field, so the vector's size is checked too.
  if (i < 1 || i > BlockCount || static_cast<std::size_t>(i) > BlockIndex.size()) return nullptr;
  // The pointer goes into BlockIndex and must not be kept across a reload of the menu.
  return &BlockIndex[static_cast<std::size_t>(i - 1)];
}

std::string BlockMenu::Caption(int i) const {
  const BlockIdxRec* r = Item(i);
  return r ? BlockNameLine(*r) : std::string();
}

void LoadBlockMenu(BlockMenu& menu, const DataRoot& root) {
  menu.BlockIndex = ReadBlockIndex(root);
  menu.BlockCount = static_cast<int>(menu.BlockIndex.size());
}

bool RefreshBlockMenu(BlockMenu& menu, const DataRoot& root) {
  std::vector<BlockIdxRec> recs = ReadBlockIndex(root);
  // With an equal count the fresh records are dropped, so items also keep opening the block
  // numbers read earlier.
  if (static_cast<int>(recs.size()) == menu.BlockCount) return false;
  menu.BlockIndex = std::move(recs);
  menu.BlockCount = static_cast<int>(menu.BlockIndex.size());
  return true;
}

bool MhqOpenBKB_Click(BlockMenu& menu, int item, int listKind, ViewState& v, const store::Market& m,
                      const DataRoot& root, const QuoteViewHooks& hooks) {
  if (listKind != ListKind::kSelection && listKind != ListKind::kBlock) return false;
  const BlockIdxRec* rec = menu.Item(item);  // item 0 ("自选股") is never in range
  if (!rec || rec->Number < 0) return false;
  const int block = rec->Number;
  if (ListKindShown(v, listKind)) {
    const ShownSource* src = CurrentShownSource(v);
    if (src && src->Kind == ShownSourceKind::Block && src->Number == block) return false;
  }
  // Set before chgBlkSellx, which gets no kind argument although kind 131 also stores the last
  // block.
  v.ListKind = listKind;
  v.ShownBlockNo = block;
  menu.MenuBlockNo = block;
  chgBlkSellx(v, m, root, v.ShownBlockNo);
  hooks.hqdisp();
  return true;
}

// ------------------------------------------------------------ other items

void MhqIns_Click(const ReportHooks& reports) { reports.InsProc(); }

// The default hook is an empty lambda, not a null function, so a plain bool test would be true
// even when nothing is connected.
bool OverviewAvailable(const ReportHooks& reports) { return IsConnected(reports.InsProc, ReportHooks{}.InsProc); }

void MhqOpenSelect_Click(const OpenMenuHooks& hooks) { hooks.ShowFrmBlk(); }

}  // namespace velmo::quotes
