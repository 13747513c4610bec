#include "quotes/header_sort.h"

#include <algorithm>
#include <cstdint>

#include "quotes/cell_renderer.h"
#include "quotes/column_catalogue.h"
#include "store/sorts.h"

namespace velmo::quotes {

namespace {

using store::QuoteRec;

// The keys that equal what the cell computes (the same number, the same
// guard) come from the cell renderer, so the two can never drift apart; an
// empty cell there is a key of 0 here.
float CellKey(store::Market& m, const ViewState& v, const QuoteRec& r, int field) {
  const std::optional<double> value = FieldValue(m, v, r, field, 0);
  return value ? static_cast<float>(*value) : 0.0f;
}

// The first FinanceTable entry 1..FinanceCount with the row's code and
// MarketCode (with `positiveNav`: whose net assets per share is above 0).
const store::FinanceRec* FirstFinance(const store::Market& m, const QuoteRec& r, bool positiveNav) {
  const int last = std::min(m.FinanceCount, static_cast<int>(m.FinanceTable.size()) - 1);
  for (int i = 1; i <= last; ++i) {
    const store::FinanceRec& f = m.FinanceTable[static_cast<std::size_t>(i)];
    if (f.Code != r.Code || f.MarketCode != r.MarketCode) continue;
    if (positiveNav && f.Nav <= 0) continue;
    return &f;
  }
  return nullptr;
}

float Stored(double value) { return static_cast<float>(value); }

}  // namespace

bool HasSortKey(int field) {
  switch (field) {
    case Field::kHigh:
    case Field::kLow:
    case Field::kBid1:
    case Field::kAsk1:
    case Field::kBid2:
    case Field::kAsk2:
    case Field::kBid3:
    case Field::kAsk3:
    case Field::kCode:
    case Field::kChange:
    case Field::kPosition:
    case Field::kRangePct:
    case Field::kMinuteKey: return false;
    default: return IsFieldCode(field);
  }
}

std::optional<float> SortKey(store::Market& m, const ViewState& v, const QuoteRec& r, int field) {
  if (!HasSortKey(field)) return std::nullopt;
  switch (field) {
    // The name column sorts by numeric code.
    case Field::kName: return Stored(r.Code);
    // Prices and volumes as stored, also where the cell is blank (nothing
    // received yet) or prints another unit (lots for the day volume).
    case Field::kPrevClose: return Stored(r.PrevClose);
    case Field::kOpen: return Stored(r.Open);
    case Field::kLast: return Stored(r.Last);
    case Field::kCurVol: return Stored(r.CurVol);
    case Field::kBidVol1: return Stored(r.BidVol[0]);
    case Field::kBidVol2: return Stored(r.BidVol[1]);
    case Field::kBidVol3: return Stored(r.BidVol[2]);
    case Field::kAskVol1: return Stored(r.AskVol[0]);
    case Field::kAskVol2: return Stored(r.AskVol[1]);
    case Field::kAskVol3: return Stored(r.AskVol[2]);
    case Field::kVolume: return Stored(r.Volume);
    case Field::kAmount: return r.Amount;
    case Field::kInnerVol: return Stored(r.InnerVol);
    case Field::kOuterVol: return Stored(r.OuterVol);
    case Field::kFloatShares: return Stored(r.FloatShares);
    case Field::kEps: return Stored(r.Eps);
    // Turnover in percent (the cell prints the fraction through "%").
    case Field::kTurnover:
      if (r.FloatShares <= 0) return 0.0f;
      return Stored(r.Volume / 100.0 / r.FloatShares);
    // Amount per tick without the cell's market divisor: a list mixing
    // Shanghai and Shenzhen is ordered by amount per tick.
    case Field::kAmountPerTick:
      if (r.TickCount <= 0) return 0.0f;
      return Stored(static_cast<double>(r.Amount) / r.TickCount);
    case Field::kTickHeat:
      if (r.TickCount <= 0) return 0.0f;
      return Stored(r.TickCount);
    case Field::kNav: {
      const store::FinanceRec* f = FirstFinance(m, r, false);
      return f ? Stored(f->Nav) : 0.0f;
    }
    case Field::kPriceToBook: {
      const store::FinanceRec* f = FirstFinance(m, r, true);
      return f ? Stored(static_cast<double>(r.Last) / f->Nav / 10.0) : 0.0f;
    }
    // 4, 27, 28, 29, 30, 31, 34, 39, 43: the cell's own value.
    default: return CellKey(m, v, r, field);
  }
}

void FillSortKeys(ViewState& v, store::Market& m, int field) {
  if (!HasSortKey(field)) return;
  const int last = std::min({v.ShownCount, static_cast<int>(v.ShownList.size()) - 1,
                             static_cast<int>(v.RowKeys.size()) - 1});
  for (int i = 1; i <= last; ++i) {
    const QuoteRec* rec = m.QuoteTable.Row(v.ShownList[static_cast<std::size_t>(i)]);
    if (!rec) continue;  // keeps its old key
    if (const std::optional<float> key = SortKey(m, v, *rec, field))
      v.RowKeys[static_cast<std::size_t>(i)] = *key;
  }
}

bool HqLab_Click(ViewState& v, store::Market& m, int k, const QuoteViewHooks& hooks) {
  if (k < 0 || k >= kColumnSlots) return false;
  const int f = m.Settings.ColumnField[static_cast<std::size_t>(k)];
  // The slot's code comes from the settings file or a format file: it may
  // name no flag at all, and then nothing is written.
  if (f < 0 || f >= static_cast<int>(v.SortDirection.size())) return false;
  std::int16_t& direction = v.SortDirection[static_cast<std::size_t>(f)];
  direction = static_cast<std::int16_t>(~direction);
  if (!HasSortKey(f)) return false;
  if (f == Field::kYestVolRatio || f == Field::kVolRatio5)
    m.ElapsedMinutes = std::clamp(m.ElapsedMinutes, 1, 240);
  FillSortKeys(v, m, f);
  store::SortByKey(v.ShownList, v.RowKeys, v.ShownCount, direction);
  hooks.hqdisp();
  return true;
}

}  // namespace velmo::quotes
