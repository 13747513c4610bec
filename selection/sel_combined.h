#pragma once
// The combined range selection: the live quote table filtered by lower and
// upper bounds on nine figures of today's quote records (FrmSx, "综合条件选股"),
// and the quote table's list made of the rows that pass.  No bars, no files.
#include <array>
#include <cstddef>
#include <vector>

#include "quotes/quote_hooks.h"
#include "quotes/view_state.h"
#include "store/market.h"

namespace velmo::selection {

// SxBounds: eight lower bounds (last price, turnover, five-day volume ratio,
// yesterday's volume ratio, price/earnings ratio, float shares, float value,
// change), the eight upper bounds in the same order, then the lower and upper
// bound of the earnings per share.  All 0 at the program's start; kept for
// the program's life, never saved.  Units: yuan, percent, ratio, times,
// 10,000 shares, 100 million yuan (亿), yuan per share.
enum SxQuantity : std::size_t {
  kSxPrice = 0,
  kSxTurnover,
  kSxRatio5,
  kSxRatioYest,
  kSxPe,
  kSxFloat,
  kSxFloatValue,
  kSxChange,
};
inline constexpr std::size_t kSxQuantities = 8;  // besides the earnings
inline constexpr std::size_t kSxEpsLower = 16;
inline constexpr std::size_t kSxEpsUpper = 17;
inline constexpr std::size_t kSxBoundCount = 18;

struct SxBounds {
  std::array<float, kSxBoundCount> Bound{};
  float Lower(std::size_t q) const { return Bound[q]; }
  float Upper(std::size_t q) const { return Bound[q + kSxQuantities]; }
};

// The dialog's box (Text1..Text19, no Text17) of each bound, in bound order.
inline constexpr std::array<int, kSxBoundCount> kSxBoundBox = {1, 5, 13, 15, 7, 9, 11, 3,  //
                                                              2, 6, 14, 16, 8, 10, 12, 4,  //
                                                              18, 19};

// FrmHq.SelectC's filter: the QuoteTable rows 1..QuoteCount (rows the
// receiver appended since the last sort included) that pass every bound in
// use, in table order; index rows are skipped.  A row passes only with a
// previous close and a last price above 0.  A bound other than the earnings'
// is in use when above 0, an earnings bound when not 0; bounds are inclusive.
// A figure that divides by a float, an earnings or a volume of 0 or below
// fails every bound in use on it and passes when none is.  The volume ratios
// scale the day's volume by 240 / M, M the elapsed minutes taken into 1..240.
std::vector<int> SelectC(const SxBounds& b, const store::Market& m);

// FrmHq.SelectC: the passing rows become the quote table's list (ShownList
// from position 1, ShownCount, ShownTop 0, RowKeys empty, the scroll ranges)
// and the table is laid out in its third column format and redrawn
// (ItemAdj 2).  ListKind is left as it was.
void ShowSelectC(const SxBounds& b, quotes::ViewState& v, store::Market& m, const quotes::QuoteViewHooks& hooks);

}  // namespace velmo::selection
