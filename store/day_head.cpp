#include "store/day_head.h"

#include <algorithm>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "store/bars.h"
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

// What the day files hold of `date` for the securities that traded on it.
struct RowsAgainstFiles {
  int traded = 0;         // a last price and a volume in the row, and a day file to hold its bar
  int withoutBar = 0;     // of them, no bar of the date in the file
  int withRowVolume = 0;  // of them, a bar of the date holding the row's day volume
};

// Rows of this many traded securities and more are read by several threads:
// a start on 5,000 securities opens 5,000 day files before its first tick.
constexpr std::size_t kRowsPerReader = 512;
constexpr unsigned kMostReaders = 4;

RowsAgainstFiles readRowsAgainstFiles(const Market& m, const DataRoot& root, std::int32_t date) {
  struct Traded {
    const QuoteRec* row;
    std::string path;
  };
  std::vector<Traded> traded;
  const int last = std::min(m.QuoteCount, m.QuoteTable.HighestRow());
  for (int row = 1; row <= last; ++row) {
    const QuoteRec& q = m.QuoteTable[row];
    if (q.Last == 0 || q.Volume == 0) continue;
    std::optional<std::string> path = BarFilePath(BarFileKind::Day, q.MarketCode, CodeText(q.Code));
    if (path) traded.push_back({&q, std::move(*path)});
  }
  const auto readPart = [&traded, &root, date](std::size_t from, std::size_t to) {
    RowsAgainstFiles r;
    for (std::size_t i = from; i < to; ++i) {
      const QuoteRec& q = *traded[i].row;
      ++r.traded;
      const DayTail tail = ReadDayTail(root, traded[i].path);
      int at = tail.Count - 1;
      while (at >= 0 && tail.Dates[static_cast<std::size_t>(at)] != date) --at;
      if (at < 0) {
        ++r.withoutBar;
        continue;
      }
      const bool index = q.MarketCode == MarketCode::kIndex;
      const std::int32_t volume = LiveDayBar(q, date, index, /*prevCloseForMissing=*/true).Volume;
      if (tail.Volumes[static_cast<std::size_t>(at)] == volume) ++r.withRowVolume;
    }
    return r;
  };
  const std::size_t readers = std::clamp<std::size_t>(
      std::min<std::size_t>(traded.size() / kRowsPerReader, std::max(1u, std::thread::hardware_concurrency())), 1,
      kMostReaders);
  if (readers == 1) return readPart(0, traded.size());
  std::vector<std::future<RowsAgainstFiles>> parts;
  const std::size_t each = (traded.size() + readers - 1) / readers;
  for (std::size_t from = each; from < traded.size(); from += each)
    parts.push_back(std::async(std::launch::async, readPart, from, std::min(traded.size(), from + each)));
  RowsAgainstFiles r = readPart(0, std::min(traded.size(), each));
  for (auto& part : parts) {
    const RowsAgainstFiles p = part.get();
    r.traded += p.traded;
    r.withoutBar += p.withoutBar;
    r.withRowVolume += p.withRowVolume;
  }
  return r;
}

DayHeadFault structuralFault(const DayHead& h) {
  if (h.FileSize < 0) return DayHeadFault::Missing;
  if (h.FileSize < static_cast<std::int64_t>(kSettingsHeadSize)) return DayHeadFault::Short;
  if (!IsValidDate(h.DataDate)) return DayHeadFault::BadDate;
  if (!flagOk(h.DayOpened)) return DayHeadFault::OpenedFlag;
  if (!flagOk(h.DayClosed)) return DayHeadFault::ClosedFlag;
  if (h.DayOpened == 1 && h.DayClosed == 1) return DayHeadFault::BothFlags;
  return DayHeadFault::None;
}

bool beforeToday(std::int32_t date, std::int32_t today) { return today != 0 && date < today; }

// Whether the flags of a head whose date agrees are contradicted by the
// rows against the day files (`rowsDated`: the snapshot carries the rows'
// date, and it is the head's).  An opened head reads no file (`files` is
// not called).
//   - An opened day whose bars are all written is no contradiction: a close
//     cut short after its day bars (killed, or a full disk) leaves them so,
//     its panel records and 5-minute bars not yet written, and only the day
//     kept opened offers the close that completes them; on a day closed
//     indeed, that close writes the same figures again.
//   - A closed day lacks its close's bars.  Where the snapshot carries the
//     head's date, that is where no traded security has its bar of the date
//     (no close of it ever ran): a few rows without one are no sign of an
//     unclosed day, as a day import of an earlier closed day leaves the rows
//     with the later day's volumes under its date, and taken for unclosed,
//     its close would write bars of that date from another day's prices.
//     Where the rows carry no date of their own, any traded security
//     without its bar contradicts the head.
template <class Files>
DayHeadFault flagsAgainstFiles(const DayHead& h, bool rowsDated, Files&& files) {
  if (h.DayOpened == 1) return DayHeadFault::None;
  const RowsAgainstFiles& r = files();
  if (h.DayClosed == 1) {
    const bool missing = rowsDated ? r.traded > 0 && r.withoutBar == r.traded : r.withoutBar > 0;
    return missing ? DayHeadFault::ClosedBarsMissing : DayHeadFault::None;
  }
  return r.traded > 0 ? DayHeadFault::NeitherWithTrading : DayHeadFault::None;
}

}  // namespace

bool IsTradingDay(std::int32_t yyyymmdd) {
  const int w = WeekdayOf(yyyymmdd);  // 1 Sunday .. 7 Saturday, 0 invalid
  return w >= 2 && w <= 6;
}

DayHead DayHeadAsLoaded(const Market& m, const SettingsLoadReport& settings) {
  return {settings.status.ok() ? settings.FileSize : -1, m.DataDate, m.DayOpened, m.DayClosed};
}

JudgedDayState JudgeDayState(const Market& m, const DataRoot& root, const DayHead& head,
                             std::int32_t snapshotDate, std::int32_t today) {
  JudgedDayState s;
  s.Head = head;
  s.Today = today;
  s.SnapshotDate = snapshotDate;
  std::optional<RowsAgainstFiles> files;  // read once, for the date they were read for
  std::int32_t filesDate = 0;
  const auto filesOf = [&](std::int32_t date) -> const RowsAgainstFiles& {
    if (!files || filesDate != date) {
      files = readRowsAgainstFiles(m, root, date);
      filesDate = date;
    }
    return *files;
  };

  s.Fault = structuralFault(head);
  if (s.Fault == DayHeadFault::None) {
    if (IsValidDate(snapshotDate) && head.DataDate != snapshotDate)
      s.Fault = DayHeadFault::OtherDateThanRows;
    else if (!IsTradingDay(head.DataDate))
      s.Fault = DayHeadFault::NoTradingDay;
    else
      s.Fault = flagsAgainstFiles(head, IsValidDate(snapshotDate), [&]() -> const RowsAgainstFiles& {
        return filesOf(head.DataDate);
      });
  }
  if (s.Fault == DayHeadFault::None) {
    s.DataDate = head.DataDate;
    s.DayOpened = head.DayOpened;
    s.DayClosed = head.DayClosed;
    if (files) {
      s.TradedRows = files->traded;
      s.RowsWithoutBar = files->withoutBar;
    }
    return s;
  }
  // A short head may still have reached its date; a date the head holds is
  // only second to the snapshot's, which is saved with the rows themselves.
  if (IsTradingDay(snapshotDate)) {
    s.From = JudgedDayState::DateFrom::Snapshot;
    s.DataDate = snapshotDate;
  } else if (head.DateInFile() && IsTradingDay(head.DataDate)) {
    s.From = JudgedDayState::DateFrom::Head;
    s.DataDate = head.DataDate;
  } else {
    s.From = JudgedDayState::DateFrom::None;
    return s;  // neither: nothing in the folder says which day the rows hold
  }

  // The securities the close of day gives a bar (a last price and a volume),
  // and whether each has it.
  const RowsAgainstFiles& r = filesOf(s.DataDate);
  s.TradedRows = r.traded;
  s.RowsWithoutBar = r.withoutBar;
  const bool opened = r.traded > 0 ? r.withoutBar > 0 : !beforeToday(s.DataDate, today);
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

JudgedDayState SettleDayState(Market& m, const DataRoot& root, const SettingsLoadReport& settings,
                              std::int32_t snapshotDate, std::int32_t today) {
  JudgedDayState s = JudgeDayState(m, root, DayHeadAsLoaded(m, settings), snapshotDate, today);
  ApplyDayState(m, s);
  return s;
}

JudgedDayState LoadFolderDayState(Market& m, const DataRoot& root, std::int32_t today) {
  IndicatorTable indicators;
  IndRuleTable rules;
  const SettingsLoadReport settings = LoadSettings(m, indicators, rules, root);
  (void)readCfg(m, root);
  const SnapshotLoadReport snapshot = LoadQuoteSnapshot(m, root);
  return SettleDayState(m, root, settings, snapshot.headerDataDate, today);
}

}  // namespace velmo::store
