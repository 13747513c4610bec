#pragma once
// The market index's bars as the index-relative indicator (YBVF) compares
// them.  The store keys its IndexBars by period and exchange
// (IndexBarsKey); that alone would keep yesterday's index after a new data
// date, the bars of before a close of day, or a file the chart has since
// read again.  The renewal here also reloads when the data date or the
// close-of-day mark changed, or the chart loaded its bars again since the
// index bars were read (Renew).
#include <cstdint>

#include "indicators/calc_context.h"
#include "platform/data_root.h"

namespace velmo::store {
struct Market;
}

namespace velmo::indicators {

class IndexBarsCache {
 public:
  // The chart loaded its bars: the next use reads the index again.
  void Renew() { stale_ = true; }

  // IndexBars 1..IndexBarCount for the current security and `curPeriod`:
  // none for an index (IsIndexMarket), for a period without index bars or a
  // missing index file.  Reads the index file only when the store's key,
  // the data date or the close-of-day mark differ from the last read, or
  // after Renew.
  BarSeries Use(store::Market& m, const DataRoot& root, std::int16_t curPeriod);

 private:
  bool stale_ = true;
  std::int32_t dataDate_ = 0;
  int dayClosed_ = 0;
};

}  // namespace velmo::indicators
