/*
 * Puts the fixed failure text first, then the Status's reason.
 */
#include "ticks/tick_analysis.h"

namespace velmo::ticks {

std::string TradeFlushFailedLine(const Status& why) {
  return std::string(kTradeFlushFailedText) + "：" + why.message() + "；成交保留在内存中，稍后再写";
}

}  // namespace velmo::ticks
