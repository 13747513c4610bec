#include "indicators/index_bars_cache.h"

#include "store/index_bars.h"
#include "store/market.h"

namespace velmo::indicators {

BarSeries IndexBarsCache::Use(store::Market& m, const DataRoot& root, std::int16_t curPeriod) {
  if (stale_ || dataDate_ != m.DataDate || dayClosed_ != m.DayClosed) {
    m.Kline.IndexBarsKey = 0;  // matches no key: the store reads the index again
    stale_ = false;
    dataDate_ = m.DataDate;
    dayClosed_ = m.DayClosed;
  }
  if (!store::UseIndexKline(m, root, curPeriod)) return {};
  return {m.Kline.IndexBars, m.Kline.IndexBarCount};
}

}  // namespace velmo::indicators
