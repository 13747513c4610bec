/*
 * Builds the list of quote rows on screen and handles the section tabs and scroll bars that change
 * it. ShownList holds QuoteTable rows from entry 1 to ShownCount. Filling it follows one order:
 * RecreateShownList makes room and forgets the old source, the rows go in, ShownCount is set, and
 * SetListScrollRanges fits the bars to the new count. RecordShownSource can then remember where
 * the list came from, and CurrentShownSource returns that only while the list still holds the same
 * rows.
 */
#include "quotes/display_list.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "quotes/column_layouts.h"
#include "store/block_file.h"

namespace velmo::quotes {

namespace {

// ShownList entries are 16-bit rows, as the quote table's counts are.
constexpr int kMaxListRows = 32767;

// QuoteTable rows of the list on screen, ascending.
std::vector<std::int16_t> sortedShownRows(const ViewState& v) {
  // Takes a negative count as 0 and never reads past the list; one is subtracted because entry 0
  // holds no row.
  const auto n = std::min<std::size_t>(static_cast<std::size_t>(std::max(v.ShownCount, 0)),
                                       v.ShownList.size() > 0 ? v.ShownList.size() - 1 : 0);
  std::vector<std::int16_t> rows(v.ShownList.begin() + 1, v.ShownList.begin() + 1 + static_cast<std::ptrdiff_t>(n));
  std::sort(rows.begin(), rows.end());
  return rows;
}

// The position in this array is the tab number, 0..4; the three tabs after it are numbered on from
// 5.
constexpr std::array<int, 5> kSectionTabKinds = {ListKind::kShA, ListKind::kSzA, ListKind::kShB,
                                                 ListKind::kSzB, ListKind::kGrowth};
constexpr int kOwnListTab = 5;
constexpr int kSelectionTab = 6;
constexpr int kBlockTab = 7;

}  // namespace

void RecreateShownList(ViewState& v, int quoteCount) {
  // The 11 extra entries are the unused entry 0 and ten spare ones: 5 quotes give 16 entries,
  // indexes 0..15.
  const auto room = static_cast<std::size_t>(std::clamp(quoteCount, 0, kMaxListRows)) + 11;
  v.ShownList.assign(room, 0);
  v.RowKeys.assign(room, 0.0f);
  ForgetShownSource(v);
}

void ForgetShownSource(ViewState& v) { v.Source = ShownSource{}; }

// A name search leaves ListKind as it was, so the kind alone doesn't prove that its list is on
// screen.
bool ListKindShown(const ViewState& v, int kind) { return v.ListKind == kind && !v.Source.NameSearch; }

void RecordShownSource(ViewState& v, ShownSourceKind kind, int number, std::string path) {
  v.Source.Kind = kind;
  v.Source.Number = number;
  v.Source.Path = kind == ShownSourceKind::None ? std::string() : std::move(path);
  // Takes a snapshot of the rows, so call this after ShownList and ShownCount are final; a later
  // change to either makes the source stop matching.
  v.Source.Rows = kind == ShownSourceKind::None ? std::vector<std::int16_t>() : sortedShownRows(v);
}

const ShownSource* CurrentShownSource(const ViewState& v) {
  if (v.Source.Kind == ShownSourceKind::None || v.Source.Path.empty()) return nullptr;
  // Cheap test before the sort; it also rejects a ShownCount larger than the list can hold.
  if (static_cast<std::size_t>(std::max(v.ShownCount, 0)) != v.Source.Rows.size()) return nullptr;
  // Both sides are sorted, so re-ordering the list, say 3, 7 to 7, 3, keeps its source, while
  // swapping a row for another loses it.
  if (sortedShownRows(v) != v.Source.Rows) return nullptr;
  return &v.Source;
}

int LastListableRow(const store::Market& m) {
  // The smallest limit wins, so a row up to this one exists in the table, fits 16 bits and has
  // room in the list.
  return std::min({m.QuoteCount, m.QuoteTable.HighestRow(), kMaxListRows});
}

void SetListScrollRanges(ViewState& v, const store::Settings& s) {
  v.ShownTop = 0;
  v.VSc1.Min = 0;
  if (v.ShownCount > v.VisibleRows) {
    v.VSc1.Visible = true;
    // With 100 rows shown and 20 visible, Max is 82 and a page step is 18.
    v.VSc1.Max = v.ShownCount - v.VisibleRows + 2;
    v.VSc1.LargeChange = std::max(1, v.VisibleRows - 2);
  } else {
    v.VSc1.Visible = false;
  }
  v.HSc1.Min = 1;
  // The lower bound of 1 keeps Max from falling below Min when only the fixed column is shown.
  v.HSc1.Max = std::clamp<int>(s.LastColumn, 1, kMaxLastColumn);
  v.HSc1.LargeChange = 1;
}

RowRange SectionRows(const store::Market& m, int code) {
  for (int i = 1; i <= store::kSectionCount; ++i) {
    const store::SectionEntry& e = m.SectionTable[static_cast<std::size_t>(i)];
    if (e.SectionType != code) continue;
    // Section bounds are cut to the rows present: a section ending at 500 in a table of 300 quotes
    // ends at 300. If First then exceeds Last, the caller's loop adds nothing.
    const int limit = std::min({m.QuoteCount, m.SortedCount, m.QuoteTable.HighestRow(), kMaxListRows});
    RowRange r;
    r.First = std::max(e.SectionFirst, 1);
    r.Last = std::min(e.SectionLast, limit);
    return r;
  }
  return {};
}

void chghqdisplx(ViewState& v, const store::Market& m, int code, const QuoteViewHooks& hooks) {
  RecreateShownList(v, m.QuoteCount);
  v.ListKind = code;
  const RowRange rows = SectionRows(m, code);
  // The range lies within the table and the list's room (QuoteCount + 10).
  int n = 0;
  for (int row = rows.First; row <= rows.Last; ++row)
    v.ShownList[static_cast<std::size_t>(++n)] = static_cast<std::int16_t>(row);
  v.ShownCount = n;
  SetListScrollRanges(v, m.Settings);
  // Draws only if the bar stood elsewhere and the new list has rows, so LabSec_Click still redraws
  // through ItemAdj.
  SetVSc1Value(v, 0, hooks);
}

void chgall(ViewState& v, const store::Market& m) {
  RecreateShownList(v, m.QuoteCount);
  const int last = LastListableRow(m);
  int n = 0;
  for (int row = 1; row <= last; ++row) {
    // Index rows are skipped, so n can fall behind row and a list position is not a table row.
    if (m.QuoteTable[row].MarketCode == store::MarketCode::kIndex) continue;
    v.ShownList[static_cast<std::size_t>(++n)] = static_cast<std::int16_t>(row);
  }
  v.ShownCount = n;
  SetListScrollRanges(v, m.Settings);
}

void VSc1_Change(ViewState& v, const QuoteViewHooks& hooks) {
  // A position past the last row is ignored and ShownTop stays; the focus returns to the table
  // either way.
  if (v.VSc1.Value < v.ShownCount) {
    v.ShownTop = v.VSc1.Value;
    hooks.hqdisp();
  }
  hooks.FocusTable();
}

void SetVSc1Value(ViewState& v, int value, const QuoteViewHooks& hooks) {
  // An unchanged value raises no change event, so nothing is redrawn.
  if (v.VSc1.Value == value) return;
  v.VSc1.Value = value;
  VSc1_Change(v, hooks);
}

void HSc1_Change(ViewState& v, store::Settings& s, int value, const QuoteViewHooks& hooks) {
  v.HSc1.Value = value;
  // Must be stored before the hooks run, since the header is laid out from FirstColumn.
  s.FirstColumn = static_cast<std::int16_t>(value);
  hooks.iteminit();
  hooks.hqdisp();
  hooks.FocusTable();
}

void ClampSelectedRow(ViewState& v) {
  // The upper limit comes first so that an empty list ends at 1: row 5 drops to 0, then rises to
  // 1.
  if (v.SelectedRow > v.ShownCount) v.SelectedRow = v.ShownCount;
  if (v.SelectedRow <= 0) v.SelectedRow = 1;
}

int SectionTabOfKind(int kind) {
  for (std::size_t t = 0; t < kSectionTabKinds.size(); ++t)
    if (kSectionTabKinds[t] == kind) return static_cast<int>(t);
  if (kind == ListKind::kOwnList) return kOwnListTab;
  if (kind == ListKind::kSelection) return kSelectionTab;
  if (kind == ListKind::kBlock) return kBlockTab;
  return -1;
}

bool LabSec_Click(ViewState& v, store::Market& m, int tab, const QuoteViewHooks& hooks) {
  if (tab >= 0 && tab < static_cast<int>(kSectionTabKinds.size())) {
    const int kind = kSectionTabKinds[static_cast<std::size_t>(tab)];
    // Clicking the tab of the list already shown does nothing, but after a name search the same
    // tab loads its list again.
    if (ListKindShown(v, kind)) return false;
    chghqdisplx(v, m, kind, hooks);
    v.CaptionKind = 0;
    // Brings back the user's own layout in place of a report's, and redraws with the new caption
    // kind already set.
    ItemAdj(v, m.Settings, v.CurLayoutCode, hooks);
    return true;
  }
  switch (tab) {
    case kOwnListTab:
      if (ListKindShown(v, ListKind::kOwnList)) return false;
      v.ListKind = ListKind::kOwnList;
      v.ShownBlockNo = 0;
      hooks.chgSellx(v.ShownBlockNo);
      break;
    case kSelectionTab:
      if (ListKindShown(v, ListKind::kSelection)) return false;
      v.ListKind = ListKind::kSelection;
      hooks.chgtmpSellx(store::kLastSelectionPath);
      break;
    case kBlockTab:
      if (ListKindShown(v, ListKind::kBlock)) return false;
      v.ListKind = ListKind::kBlock;
      hooks.chgtmpSellx(store::kLastBlockPath);
      break;
    default: return false;
  }
  v.CaptionKind = 0;
  hooks.hqdisp();
  return true;
}

void LabSec_MouseUp(ViewState& /*v*/, int tab, int button, const QuoteViewHooks& hooks) {
  if (button != kRightButton) return;
  if (tab == kOwnListTab) {
    hooks.PopupOwnListMenu();
  } else if (tab == kSelectionTab || tab == kBlockTab) {
    // ListKind changes only when a block is chosen from the menu: a dismissed
    // menu leaves the kind in step with the list still on the table.
    hooks.RefreshBlockMenu();
    hooks.PopupBlockMenu(tab == kSelectionTab ? ListKind::kSelection : ListKind::kBlock);
  }
}

}  // namespace velmo::quotes
