#pragma once
// Test helpers of the quote window's logic (header only): small markets built
// in code and hooks that count the window calls.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "quotes/quote_hooks.h"
#include "quotes/view_state.h"
#include "store/market.h"
#include "store/quote_rec.h"

namespace velmo::quotes::testing_support {

// The QuoteTable rows of list positions 1..ShownCount, in list order.
inline std::vector<int> Shown(const ViewState& v) {
  std::vector<int> rows;
  for (int p = 1; p <= v.ShownCount; ++p) rows.push_back(v.ShownList[static_cast<std::size_t>(p)]);
  return rows;
}

// A security with a previous close of 10.000 yuan and nothing else received.
inline store::QuoteRec Security(std::int32_t code, std::uint8_t market, std::string_view name) {
  store::QuoteRec r;
  r.Code = code;
  r.MarketCode = market;
  r.PrevClose = 10000;
  store::SetQuoteName(r, name);
  return r;
}

// A sorted market in a table of rows 0..highest: rows 1..2 indices, then
// `shCount` Shanghai A shares (17), then `szCount` Shenzhen A shares (33), with
// the section ranges a sort gives (sections 1, 2 and 6; the others empty).
struct SmallMarket {
  store::Market m;
  int shFirst = 0, shLast = 0, szFirst = 0, szLast = 0;

  explicit SmallMarket(int shCount = 3, int szCount = 2, int highest = 40) {
    m.QuoteTable.Create(highest);
    int row = 0;
    m.QuoteTable[++row] = Security(1, store::MarketCode::kIndex, "上证指数");
    m.QuoteTable[++row] = Security(399001, store::MarketCode::kIndex, "深证成指");
    shFirst = row + 1;
    for (int i = 0; i < shCount; ++i) m.QuoteTable[++row] = Security(600000 + i, store::MarketCode::kShA, "沪股");
    shLast = row;
    szFirst = row + 1;
    for (int i = 0; i < szCount; ++i) m.QuoteTable[++row] = Security(1 + i, store::MarketCode::kSzA, "深股");
    szLast = row;
    m.QuoteCount = m.SortedCount = row;
    m.IndexCount = 2;
    for (int i = 1; i <= store::kSectionCount; ++i) {
      auto& e = m.SectionTable[static_cast<std::size_t>(i)];
      e.SectionType = store::kSectionTypes[static_cast<std::size_t>(i - 1)];
      e.SectionFirst = 0;
      e.SectionLast = 0;
    }
    m.SectionTable[1] = {store::MarketCode::kIndex, 1, 2};
    m.SectionTable[2] = {store::MarketCode::kShA, shFirst, shLast};
    m.SectionTable[6] = {store::MarketCode::kSzA, szFirst, szLast};
  }
};

// Hooks that count what the logic asks of the window and its neighbours.
struct CountingHooks {
  int iteminit = 0, hqdisp = 0, focus = 0, chgSellx = 0, chgtmpSellx = 0, refreshBlockMenu = 0,
      ownListMenu = 0, blockMenu = 0;
  int lastBlockNo = -1;
  int lastBlockMenuKind = 0;  // the list kind the block menu last popped up for
  std::string lastPath;
  QuoteViewHooks hooks() {
    QuoteViewHooks h;
    h.iteminit = [this] { ++iteminit; };
    h.hqdisp = [this] { ++hqdisp; };
    h.FocusTable = [this] { ++focus; };
    h.chgSellx = [this](int b) {
      ++chgSellx;
      lastBlockNo = b;
    };
    h.chgtmpSellx = [this](std::string_view p) {
      ++chgtmpSellx;
      lastPath = std::string(p);
    };
    h.RefreshBlockMenu = [this] { ++refreshBlockMenu; };
    h.PopupOwnListMenu = [this] { ++ownListMenu; };
    h.PopupBlockMenu = [this](int kind) {
      ++blockMenu;
      lastBlockMenuKind = kind;
    };
    return h;
  }
  int total() const {
    return iteminit + hqdisp + focus + chgSellx + chgtmpSellx + refreshBlockMenu + ownListMenu + blockMenu;
  }
};

}  // namespace velmo::quotes::testing_support
