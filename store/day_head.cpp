#include "store/day_head.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "store/day_file.h"
#include "store/day_volume_tails.h"
#include "store/ind_rule_table.h"
#include "store/indicator_table.h"
#include "store/market.h"
#include "store/quote_rec.h"
#include "store/quote_snapshot.h"
#include "store/settings_file.h"
#include "store/state_file.h"

namespace velmo::store {

namespace {

// The market clock a close of day leaves: 15:00.
constexpr float kCloseSeconds = 15.0f * 3600.0f;
constexpr std::int32_t kCloseHhmm = 1500;

bool flagOk(int f) { return f == 0 || f == 1; }

bool usableDate(std::int32_t d, std::int32_t today) { return IsValidDate(d) && (today == 0 || d <= today); }

bool hasBarOf(const DayTail& t, std::int32_t date) {
  for (int i = 0; i < t.Count; ++i)
    if (t.Dates[static_cast<std::size_t>(i)] == date) return true;
  return false;
}

}  // namespace

DayHead DayHeadAsLoaded(const Market& m, const SettingsLoadReport& settings) {
  return {settings.status.ok() ? settings.FileSize : -1, m.DataDate, m.DayOpened, m.DayClosed};
}

DayHeadFault JudgeDayHead(const DayHead& h, std::int32_t today) {
  if (h.FileSize < 0) return DayHeadFault::Missing;
  if (h.FileSize < static_cast<std::int64_t>(kSettingsHeadSize)) return DayHeadFault::Short;
  if (!IsValidDate(h.DataDate)) return DayHeadFault::BadDate;
  if (!flagOk(h.DayOpened)) return DayHeadFault::OpenedFlag;
  if (!flagOk(h.DayClosed)) return DayHeadFault::ClosedFlag;
  if (h.DayOpened == 1 && h.DayClosed == 1) return DayHeadFault::BothFlags;
  if (today != 0 && h.DataDate > today) return DayHeadFault::DateAfterToday;
  return DayHeadFault::None;
}

JudgedDayState JudgeDayState(const Market& m, const DataRoot& root, const DayHead& head,
                             std::int32_t snapshotDate, std::int32_t today) {
  JudgedDayState s;
  s.Head = head;
  s.Today = today;
  s.Fault = JudgeDayHead(head, today);
  if (s.Fault == DayHeadFault::None) {
    s.DataDate = head.DataDate;
    s.DayOpened = head.DayOpened;
    s.DayClosed = head.DayClosed;
    return s;
  }
  // A short head may still have reached its date; a date the head holds is
  // only second to the snapshot's, which is saved with the rows themselves.
  if (usableDate(snapshotDate, today)) {
    s.From = JudgedDayState::DateFrom::Snapshot;
    s.DataDate = snapshotDate;
  } else if (head.DateInFile() && usableDate(head.DataDate, today)) {
    s.From = JudgedDayState::DateFrom::Head;
    s.DataDate = head.DataDate;
  } else {
    s.From = JudgedDayState::DateFrom::None;
    return s;  // neither: nothing in the folder says which day the rows hold
  }

  // The securities the close of day gives a bar (a last price and a volume),
  // and whether each has it.
  const int last = std::min(m.QuoteCount, m.QuoteTable.HighestRow());
  for (int row = 1; row <= last; ++row) {
    const QuoteRec& q = m.QuoteTable[row];
    if (q.Last == 0 || q.Volume == 0) continue;
    const std::optional<std::string> path = BarFilePath(BarFileKind::Day, q.MarketCode, CodeText(q.Code));
    if (!path) continue;
    ++s.TradedRows;
    if (!hasBarOf(ReadDayTail(root, *path), s.DataDate)) ++s.RowsWithoutBar;
  }
  const bool opened = s.TradedRows > 0 ? s.RowsWithoutBar > 0 : (today == 0 || s.DataDate == today);
  s.DayOpened = opened ? 1 : 0;
  s.DayClosed = opened ? 0 : 1;
  return s;
}

void ApplyDayState(Market& m, const JudgedDayState& s) {
  if (s.Fault == DayHeadFault::None) return;
  m.DataDate = s.DataDate;
  m.DayOpened = s.DayOpened;
  m.DayClosed = s.DayClosed;
  if (s.DayClosed == 1) {
    m.MarketSeconds = kCloseSeconds;
    m.MarketTime = kCloseHhmm;
    m.LastMinuteTime = kCloseHhmm;
  }
}

JudgedDayState LoadFolderDayState(Market& m, const DataRoot& root, std::int32_t today) {
  IndicatorTable indicators;
  IndRuleTable rules;
  const SettingsLoadReport settings = LoadSettings(m, indicators, rules, root);
  (void)readCfg(m, root);
  const SnapshotLoadReport snapshot = LoadQuoteSnapshot(m, root);
  JudgedDayState s = JudgeDayState(m, root, DayHeadAsLoaded(m, settings), snapshot.headerDataDate, today);
  ApplyDayState(m, s);
  return s;
}

}  // namespace velmo::store
