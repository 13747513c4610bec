#include "quotes/system_menu.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "platform/events.h"
#include "receive/close_day.h"
#include "receive/day_state.h"
#include "receive/key_index.h"
#include "receive/open_day.h"
#include "receive/recv_fill_in.h"
#include "store/minute_store.h"
#include "store/quote_code_index.h"
#include "store/quote_rows.h"

namespace velmo::quotes {

namespace {

// Forgets today's minutes, the trade index entries and the big-trade index
// entries of slots first..last (last may lie beyond the tables).
void forgetSlots(store::Market& m, std::int64_t first, std::int64_t last) {
  store::MinuteStore& ms = m.Minutes;
  // Store positions of those slots, [begin, end) cut to a vector of `size`.
  const auto positions = [first, last](std::size_t size) {
    const auto at = [size](std::int64_t pos) {
      return static_cast<std::ptrdiff_t>(std::clamp<std::int64_t>(pos, 0, static_cast<std::int64_t>(size)));
    };
    return std::pair{at((first - 1) * store::kMinutesPerSlot + 1), at(last * store::kMinutesPerSlot + 1)};
  };
  const auto [f0, f1] = positions(ms.Flags.size());
  std::fill(ms.Flags.begin() + f0, ms.Flags.begin() + f1, std::uint8_t{0});
  const auto [e0, e1] = positions(ms.Entries.size());
  std::fill(ms.Entries.begin() + e0, ms.Entries.begin() + e1, store::MinuteRec{});
  auto& ti = m.Trades.TradeIndex;
  for (std::int64_t i = first; i <= last && i < static_cast<std::int64_t>(ti.size()); ++i)
    ti[static_cast<std::size_t>(i)] = store::TradeIdxRec{};
  auto& bi = m.BigTrades.BigTradeIndex;
  for (std::int64_t i = first; i <= last && i < static_cast<std::int64_t>(bi.size()); ++i)
    bi[static_cast<std::size_t>(i)] = store::BigTradeIdxRec{};
}

}  // namespace

SystemMenuChecks SystemMenuChecksAtLoad(const store::Market& m) {
  const store::Settings& s = m.Settings;
  SystemMenuChecks c;
  c.MhqshowStar = s.HideTaskBar == 1;
  c.MhqStopStk = s.SaveSuspended == 1;
  c.MhqNewsClose = s.EveningNewsOff == 1;
  return c;
}

void MhqOpen_Click(SystemMenuEnv& env) { (void)receive::OpenOfDayCommand(env.day); }

// Today opened: a day opened earlier and never closed does not count.
bool DayOpenedMarked(const store::Market& m) { return receive::TodayOpened(m); }

bool MinuteFillInMarked(const store::Settings& s) { return s.RecvMinuteOn == 1; }
bool DayFillInMarked(const store::Settings& s) { return s.RecvDayMode >= 1; }
bool BigTradeAlertMarked(const store::Settings& s) { return s.BigTradeAlertOn == 1; }

void mHqMinAdd_Click(SystemMenuEnv& env) {
  store::Market& m = env.day.market;
  receive::SetRecvMinute(m, env.driver, !MinuteFillInMarked(m.Settings));
}

Status mHqDayAdd_Click(SystemMenuEnv& env) {
  store::Market& m = env.day.market;
  return receive::SetRecvDayMode(m, env.driver, {env.recvDay, env.recvDayState}, env.day.root,
                                 DayFillInMarked(m.Settings) ? 0 : 1);
}

void mHqJsbOpen_Click(SystemMenuEnv& env) {
  store::Settings& s = env.day.market.Settings;
  s.BigTradeAlertOn = BigTradeAlertMarked(s) ? 0 : 1;
}

void mHqCodeAdd_Click(SystemMenuEnv& env) { receive::CodeTableAdd(env.day); }

receive::CloseDayOutcome MhqClose_Click(SystemMenuEnv& env) {
  return receive::CloseOfDayWithDayLines(env.day, {env.recvDay, env.recvDayState}, receive::kQuoteWindowCloseAfter);
}

void MhqshowStar_Click(SystemMenuEnv& env, SystemMenuChecks& checks) {
  checks.MhqshowStar = !checks.MhqshowStar;
  env.day.market.Settings.HideTaskBarNext = checks.MhqshowStar ? 1 : 0;
  env.day.dialogs.MsgBox(kNextStartNotice, MsgBoxButtons::OK);
}

void MhqStopStk_Click(SystemMenuEnv& env, SystemMenuChecks& checks) {
  checks.MhqStopStk = !checks.MhqStopStk;
  env.day.market.Settings.SaveSuspended = checks.MhqStopStk ? 1 : 0;
}

void MhqNewsClose_Click(SystemMenuEnv& env, SystemMenuChecks& checks) {
  store::Settings& s = env.day.market.Settings;
  s.EveningNewsOff = static_cast<std::int16_t>(1 - s.EveningNewsOff);
  checks.MhqNewsClose = s.EveningNewsOff == 1;
}

void ClearAllQuotes(store::Market& m) {
  // The append limit is SortedCount + QuoteSpare: the rows freed are spare now.
  const int appendLimit = m.SortedCount + m.QuoteSpare;
  const int keep = std::min(store::kBuiltinIndexCount, std::max(m.QuoteTable.HighestRow(), 0));
  m.QuoteSpare = std::max(appendLimit - keep, m.QuoteSpare);
  // Who held slots 1..keep before: the indices take those slots now, and a
  // slot that held another security (or another index) must not hand its
  // minutes and trades on.
  std::vector<std::pair<std::int32_t, std::uint8_t>> slotOwner(static_cast<std::size_t>(keep) + 1, {-1, 0});
  for (int row = 1, last = std::min(m.QuoteCount, m.QuoteTable.HighestRow()); row <= last; ++row) {
    const store::QuoteRec& r = m.QuoteTable[row];
    if (r.Slot >= 1 && r.Slot <= keep && slotOwner[static_cast<std::size_t>(r.Slot)].first < 0)
      slotOwner[static_cast<std::size_t>(r.Slot)] = {r.Code, r.MarketCode};
  }
  const receive::CurrentRowKey current = receive::TakeCurrentRowKey(m);
  m.QuoteCount = keep;
  m.SortedCount = keep;
  // Rows 1..keep become the built-in indices again (and the section types are
  // set); its code-index rebuild covers exactly the rows kept.
  store::InitIndexTable(m);

  // Section 1 the index rows, the others empty right after them (as a sort of
  // a table of index rows alone leaves them).
  for (int s = 1; s <= store::kSectionCount; ++s) {
    store::SectionEntry& e = m.SectionTable[static_cast<std::size_t>(s)];
    e.SectionFirst = s == 1 ? 1 : keep + 1;
    e.SectionLast = keep;
  }

  // Appended rows take Slot = row: nothing of the securities cleared may be
  // found under those slots, nor under an index row's slot that was another's.
  for (int slot = 1; slot <= keep; ++slot) {
    const store::QuoteRec& r = m.QuoteTable[slot];  // row `slot` holds slot `slot` now
    if (slotOwner[static_cast<std::size_t>(slot)] != std::pair<std::int32_t, std::uint8_t>{r.Code, r.MarketCode})
      forgetSlots(m, slot, slot);
  }
  forgetSlots(m, keep + 1, std::numeric_limits<std::int32_t>::max());

  // The current security stays when it is one of the indices kept (its slot
  // may have changed); otherwise the first index row becomes current.
  const int currentRow = current.valid ? store::QuoteRowOf(m, current.code, current.marketCode) : 0;
  if (currentRow >= 1) {
    m.CurIdx = currentRow;
    m.CurSlot = m.QuoteTable[currentRow].Slot;
  } else if (m.CurIdx != 0 && keep >= 1) {
    store::MakeCurrentRow(m, 1);
  }
}

bool MhqClear_Click(SystemMenuEnv& env) {
  if (JobRunning::Active()) return false;
  if (!IsYes(env.day.dialogs.MsgBox(kClearQuestion, MsgBoxButtons::YesNo, "Velmo"))) return false;
  ClearAllQuotes(env.day.market);
  receive::LoadKeyList(env.day.market, env.day.indicators, env.day.keys, env.day.root);
  if (env.view.hqalldsp) env.view.hqalldsp();
  return true;
}

}  // namespace velmo::quotes
