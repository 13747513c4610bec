/*
 * Turns the market's current selection into display texts: looks up its quote row and K-line bars
 * and hands them to the formatters of day_rows.h. A missing quote row is passed on as null figures
 * or a float of 0, so the texts that need only bars still appear.
 */
#include "analysis/day_info/day_info_view.h"

#include <string_view>

#include "platform/gbk.h"
#include "store/bar_at.h"

namespace velmo::analysis {

std::string CurrentSecurityName(const store::Market& m) {
  const store::QuoteRec* r = m.QuoteTable.Row(m.CurIdx);
  if (r == nullptr) return {};
  // The view takes the field's full size, so trailing blanks stay in the name.
  return GbkToUtf8Lossy(std::string_view(r->Name.data(), r->Name.size()));
}

InqRowTexts DayInfoRowsOf(const store::Market& m, int bar, bool cdp) {
  const store::QuoteRec* row = m.QuoteTable.Row(m.CurIdx);
  DayFigures figures;
  if (row != nullptr) figures = {row->FloatShares, row->Eps};
  return DayInfoRows(store::BarAt(m.Kline, bar), row ? &figures : nullptr, store::IsIndexMarket(m.CurMarket), cdp);
}

std::optional<std::array<std::string, kQyRows>> RegionStatsOf(const store::Market& m, int a, int b,
                                                               int firstVisible, int lastVisible) {
  const store::BarSet& k = m.Kline;
  const std::optional<BarSpan> span = RegionBars(a, b, firstVisible, lastVisible, k.BarCount);
  if (!span) return std::nullopt;
  const store::QuoteRec* row = m.QuoteTable.Row(m.CurIdx);
  return RegionStatsRows(k.Bars, k.BarCount, span->First, span->Last, row ? row->FloatShares : 0);
}

}  // namespace velmo::analysis
