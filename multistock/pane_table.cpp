/*
 * Works out where the panes of the multi-stock view go, which securities they show, and what a key
 * or a page step changes. The layout, paging, key and selection functions only turn their
 * arguments into a result and leave it to the caller to store. AssignPanes and PaneRow work on the
 * shared m.Panes instead: the first writes each pane's identity from the shown list, the second
 * checks the remembered row against that identity and repairs it. AssignPanes reads PaneCount from
 * m.Panes, so the count has to be set before the call.
 */
#include "multistock/pane_table.h"

#include <algorithm>

#include "store/quote_code_index.h"

namespace velmo::multistock {

PaneLayout PlacePanes(int paneCount, int W, int H) {
  W = std::max(W, 0);
  H = std::max(H, 0);
  PaneLayout l;
  l.Count = (paneCount == 2 || paneCount == 4 || paneCount == 9) ? paneCount : 6;
  auto& p = l.Place;
  switch (l.Count) {
    case 2:
      p[0] = {0, 0, W, H / 2};
      p[1] = {0, H / 2, W, H / 2};
      break;
    case 4:
      for (int i = 0; i < 4; ++i) p[static_cast<std::size_t>(i)] = {(i % 2) * (W / 2), (i / 2) * (H / 2), W / 2, H / 2};
      break;
    case 6: {
      for (int i = 0; i < 4; ++i) p[static_cast<std::size_t>(i)] = {(i % 2) * (W / 2), (i / 2) * (H / 3), W / 2, H / 3};
      const int R = p[3].Top + p[3].Height;
      p[4] = {0, R, W / 2, H / 3};
      p[5] = {W / 2, R, W / 2, H / 3};
      break;
    }
    case 9: {
      // The third column is one division of 2 * W, not twice W / 3: for W = 1001 it starts at 667
      // while the second column ends at 666, leaving one pixel between them.
      const int lefts[3] = {0, W / 3, 2 * W / 3};
      for (int i = 0; i < 6; ++i) p[static_cast<std::size_t>(i)] = {lefts[i % 3], (i / 3) * (H / 3), W / 3, H / 3};
      const int R = p[3].Top + p[3].Height;
      for (int i = 6; i < 9; ++i) p[static_cast<std::size_t>(i)] = {lefts[i % 3], R, W / 3, H / 3};
      break;
    }
  }
  return l;
}

// The strict comparison keeps the new start below shownCount, so a page step cannot land on an
// empty page: 20 securities in 9 panes start at 0, 9 and 18, the last page holding two.
int PageDownStart(int pageStart, int shownCount, int paneCount) {
  return pageStart < shownCount - paneCount ? pageStart + paneCount : pageStart;
}

int PageUpStart(int pageStart, int paneCount) {
  return pageStart > 0 ? std::max(pageStart - paneCount, 0) : pageStart;
}

DgKeyAction DgKeyOf(int keyCode, int shift) {
  if (keyCode == 34) return {DgKey::PageDown};
  if (keyCode == 33) return {DgKey::PageUp};
  if (keyCode >= 48 && keyCode <= 57) return {DgKey::Wizard, keyCode};
  if (keyCode >= 96 && keyCode <= 105) return {DgKey::Wizard, keyCode - 48};
  if (keyCode == 37) return {DgKey::CursorLeft};
  if (keyCode == 39) return {DgKey::CursorRight};
  if (keyCode == 27) return {DgKey::Escape};
  if (keyCode == 38) return {DgKey::PanePrevious};
  if (keyCode == 40) return {DgKey::PaneNext};
  if (keyCode == 93 || (keyCode == 121 && (shift & 1) != 0)) return {DgKey::Menu};
  return {};
}

std::int16_t StepSelection(std::int16_t selected, int paneCount, bool next) {
  if (paneCount <= 0) return -1;
  if (selected < 0 || selected >= paneCount) return static_cast<std::int16_t>(next ? 0 : paneCount - 1);
  // Up adds paneCount - 1 instead of subtracting 1, because % on a negative number gives a
  // negative result in C++: from pane 0 of 6, 5 % 6 is 5.
  return static_cast<std::int16_t>((selected + (next ? 1 : paneCount - 1)) % paneCount);
}

namespace {

void clearPane(store::PaneState& ps, std::size_t i) {
  ps.PaneCode[i] = -1;
  ps.PaneMarket[i] = 0;
  ps.PaneSlot[i] = 0;
  ps.PaneQuoteIdx[i] = 0;
}

}  // namespace

int AssignPanes(store::Market& m, int pageStart, std::span<const std::int16_t> shownList, int shownCount) {
  store::PaneState& ps = m.Panes;
  const int count = std::clamp(ps.PaneCount, 0, kMaxPanes);
  // Positions count from 1 and entry 0 is not read, so the last usable position is size - 1; an
  // empty span gives -1 and fills nothing.
  const int listEnd = std::min(shownCount, static_cast<int>(shownList.size()) - 1);
  int filled = 0;
  for (int i = 0; i < store::kPaneSlots; ++i) {
    const auto ui = static_cast<std::size_t>(i);
    clearPane(ps, ui);
    // Once a pane stays empty, filled lags behind i and every later pane is skipped, so the filled
    // panes run from 0 without gaps. Clearing comes first so that skipped panes lose their old
    // security too.
    if (i >= count || filled < i) continue;
    const int p = pageStart + i + 1;
    if (p < 1 || p > listEnd) continue;
    const int q = shownList[static_cast<std::size_t>(p)];
    const store::QuoteRec* r = q >= 1 && q <= m.QuoteCount ? m.QuoteTable.Row(q) : nullptr;
    if (!r) continue;
    ps.PaneCode[ui] = r->Code;
    ps.PaneSlot[ui] = r->Slot;
    ps.PaneMarket[ui] = r->MarketCode;
    ps.PaneQuoteIdx[ui] = q;
    ++filled;
  }
  return filled;
}

int PaneRow(store::Market& m, int pane) {
  if (pane < 0 || pane >= store::kPaneSlots) return 0;
  store::PaneState& ps = m.Panes;
  const auto up = static_cast<std::size_t>(pane);
  if (ps.PaneCode[up] < 0) return 0;
  const int row = ps.PaneQuoteIdx[up];
  if (row >= 1 && row <= m.QuoteCount) {
    const store::QuoteRec* r = m.QuoteTable.Row(row);
    if (r && r->Code == ps.PaneCode[up] && r->MarketCode == ps.PaneMarket[up]) return row;
  }
  const int found = store::QuoteRowOf(m, ps.PaneCode[up], ps.PaneMarket[up]);
  // A failed search is kept as row 0, which fails the range check above, so the next call searches
  // again.
  ps.PaneQuoteIdx[up] = std::max(found, 0);
  return ps.PaneQuoteIdx[up];
}

std::int16_t SelectionAfterLayout(std::int16_t selected, int paneCount) {
  return selected >= 0 && selected < paneCount ? selected : std::int16_t{-1};
}

}  // namespace velmo::multistock
