#include "store/data_date.h"

#include "platform/clock.h"
#include "store/market.h"
#include "store/quote_snapshot.h"
#include "store/settings_file.h"

namespace velmo::store {

DataDateMove MoveDataDate(Market& m, std::int32_t date, const DataRoot& root, const SnapshotHooks* hooks) {
  DataDateMove out;
  if (m.DataDate == date || (IsValidDate(m.DataDate) && date < m.DataDate)) return out;
  out.moved = true;
  // What was recorded under the old date belongs to its file.
  if (m.BigTrades.BigTradePendingCount > 0 && hooks && hooks->FlushBigTrades) hooks->FlushBigTrades(m, root);
  m.DataDate = date;
  out.bigTrades = LoadBigTradeIndex(m, root);
  out.head = SaveSettingsHead(m, root);
  return out;
}

}  // namespace velmo::store
