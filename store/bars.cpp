/*
 * Sizes the 1-based bar arrays, looks bars up within bounds and builds today's bar from a quote
 * row. Positions start at 1, so an array's size is its highest position plus one.
 */
#include "store/bars.h"

#include <algorithm>

#include "platform/rounding.h"
#include "store/bar_at.h"

namespace velmo::store {

void MakeBarArray(std::vector<BarRec>& bars, std::int64_t highest) {
  bars.assign(static_cast<std::size_t>(std::max<std::int64_t>(highest, 0)) + 1, BarRec{});
}

void EnsureBarPosition(std::vector<BarRec>& bars, std::int64_t pos) {
  // Growing may move the storage, so a pointer from BarAt does not outlive it.
  if (pos >= static_cast<std::int64_t>(bars.size()))
    bars.resize(static_cast<std::size_t>(pos) + 1, BarRec{});
}

namespace {
float yuan(std::int32_t thousandths) { return static_cast<float>(thousandths / 1000.0); }
}  // namespace

BarRec LiveDayBar(const QuoteRec& r, std::int32_t dataDate, bool indexForm,
                  bool prevCloseForMissing) {
  auto price = [&](std::int32_t v) {
    // With the flag set, Last 0 and PrevClose 9870 give a close of 9.87.
    return yuan(prevCloseForMissing && v < 1 ? r.PrevClose : v);
  };
  BarRec b;
  b.Date = dataDate;
  b.Close = price(r.Last);
  b.Open = price(r.Open);
  b.High = price(r.High);
  b.Low = price(r.Low);
  if (indexForm) {
    b.Volume = RoundHalfEven(static_cast<double>(r.Amount) / 100.0);
    b.Average = b.Close;
  } else {
    b.Volume = r.Volume;
    b.Average = r.Volume >= 1 ? static_cast<float>(static_cast<double>(r.Amount) / r.Volume) : 0.0f;
  }
  b.Reserved = 0;
  return b;
}

const BarRec* BarAt(const BarSet& k, int bar) {
  // The array may have spare bars past BarCount, so both limits are checked.
  if (bar < 1 || bar > k.BarCount || static_cast<std::size_t>(bar) >= k.Bars.size()) return nullptr;
  return &k.Bars[static_cast<std::size_t>(bar)];
}

}  // namespace velmo::store
