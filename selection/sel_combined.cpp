/*
 * Filters the live quote table by the combined bounds and turns the passing rows into the
 * displayed list. SelectC walks the rows and asks Passes about each share; Passes works out the
 * figures from the quote record and hands most of them to WithinBounds. ShowSelectC runs that
 * filter first, then rebuilds the view's list, its scroll ranges and its layout.
 */
#include "selection/sel_combined.h"

#include <algorithm>

#include "quotes/column_layouts.h"
#include "quotes/display_list.h"

namespace velmo::selection {

namespace {

constexpr int kThirdFormatLayout = 2;
constexpr int kDayMinutes = 240;

// One figure against its two bounds.  `known`: the figure can be computed;
// an unknown figure fails any bound in use.
bool WithinBounds(const SxBounds& b, std::size_t q, bool known, double value) {
  const float lower = b.Lower(q), upper = b.Upper(q);
  // Narrowed to float like the bounds: 10100 / 1000.0 as a double lies just below the float 10.1
  // and would fail a lower bound of 10.1.
  const float v = static_cast<float>(value);
  if (lower > 0.0f && (!known || v < lower)) return false;
  if (upper > 0.0f && (!known || v > upper)) return false;
  return true;
}

bool Passes(const SxBounds& b, const store::QuoteRec& q, double m) {
  if (q.PrevClose <= 0 || q.Last <= 0) return false;
  const double last = q.Last, prev = q.PrevClose, eps = q.Eps, fl = q.FloatShares, vol = q.Volume;
  bool pass = WithinBounds(b, kSxPrice, true, last / 1000.0);
  pass = WithinBounds(b, kSxChange, true, (last - prev) / prev * 100.0) && pass;
  // The float's upper bound also leaves out a float of 0 or below.
  pass = WithinBounds(b, kSxFloat, b.Upper(kSxFloat) <= 0.0f || fl > 0, fl) && pass;
  // Price and earnings are both in thousandths of a yuan, so the scale cancels: 10000 / 500 = 20.
  pass = WithinBounds(b, kSxPe, eps > 0, eps > 0 ? last / eps : 0.0) && pass;
  // Earnings can be negative, so 0 alone means unused here and WithinBounds, which ignores
  // negative bounds, does not fit.
  const float epsLower = b.Bound[kSxEpsLower], epsUpper = b.Bound[kSxEpsUpper];
  const float e = static_cast<float>(eps / 1000.0);
  if ((epsLower != 0.0f && e < epsLower) || (epsUpper != 0.0f && e > epsUpper)) pass = false;
  pass = WithinBounds(b, kSxFloatValue, fl > 0, last / 1000.0 * fl / 10000.0) && pass;
  // With 1,500,000 shares and a float of 5000: 1500000 / 100 / 5000 = 3 percent.
  pass = WithinBounds(b, kSxTurnover, fl > 0 && vol > 0, fl > 0 ? vol / 100.0 / fl : 0.0) && pass;
  const double avg5 = q.AvgVolume5, yest = q.YestVolume;
  pass = WithinBounds(b, kSxRatio5, avg5 > 0 && vol > 0, avg5 > 0 ? vol / avg5 * kDayMinutes / m : 0.0) && pass;
  pass = WithinBounds(b, kSxRatioYest, yest > 0 && vol > 0, yest > 0 ? vol / yest * kDayMinutes / m : 0.0) && pass;
  return pass;
}

}  // namespace

std::vector<int> SelectC(const SxBounds& b, const store::Market& m) {
  // The lower end of 1 also keeps the volume ratios from dividing by 0 before trading starts.
  const double minutes = std::clamp(m.ElapsedMinutes, 1, kDayMinutes);
  const int last = std::min(m.QuoteCount, m.QuoteTable.HighestRow());
  std::vector<int> rows;
  for (int i = 1; i <= last; ++i) {
    const store::QuoteRec& q = m.QuoteTable[i];
    if (store::IsIndexMarket(q.MarketCode)) continue;
    if (Passes(b, q, minutes)) rows.push_back(i);
  }
  return rows;
}

void ShowSelectC(const SxBounds& b, quotes::ViewState& v, store::Market& m, const quotes::QuoteViewHooks& hooks) {
  const std::vector<int> rows = SelectC(b, m);
  quotes::RecreateShownList(v, m.QuoteCount);
  // Position 0 of the list is not used, so it holds one row fewer than its size.
  const int room = static_cast<int>(v.ShownList.size()) - 1;
  const int lastRow = quotes::LastListableRow(m);
  int n = 0;
  for (int row : rows) {
    // The rows come in ascending order, so the first one past lastRow ends the loop.
    if (n >= room || row > lastRow) break;
    v.ShownList[static_cast<std::size_t>(++n)] = static_cast<std::int16_t>(row);
  }
  v.ShownCount = n;
  quotes::SetListScrollRanges(v, m.Settings);  // ShownTop 0 too
  quotes::ItemAdj(v, m.Settings, kThirdFormatLayout, hooks);
}

}  // namespace velmo::selection
