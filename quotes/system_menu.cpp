#include "quotes/system_menu.h"

#include <algorithm>

#include "platform/events.h"
#include "receive/close_day.h"
#include "receive/key_index.h"
#include "receive/open_day.h"
#include "store/minute_store.h"
#include "store/quote_code_index.h"
#include "store/quote_rows.h"

namespace velmo::quotes {

SystemMenuChecks SystemMenuChecksAtLoad(const store::Market& m) {
  const store::Settings& s = m.Settings;
  SystemMenuChecks c;
  c.MhqOpen = m.DayOpened == 1;
  c.mHqMinAdd = s.RecvMinuteOn == 1;
  c.mHqDayAdd = s.RecvDayMode >= 1;
  c.mHqJsbOpen = s.BigTradeAlertOn == 1;
  c.MhqshowStar = s.HideTaskBar == 1;
  c.MhqStopStk = s.SaveSuspended == 1;
  c.MhqNewsClose = s.EveningNewsOff == 1;
  return c;
}

void MhqOpen_Click(SystemMenuEnv& env, SystemMenuChecks& checks) {
  if (receive::OpenOfDayCommand(env.day)) checks.MhqOpen = true;
}

void mHqMinAdd_Click(SystemMenuEnv& env, SystemMenuChecks& checks) {
  checks.mHqMinAdd = !checks.mHqMinAdd;
  const int on = checks.mHqMinAdd ? 1 : 0;
  env.day.market.Settings.RecvMinuteOn = static_cast<std::uint8_t>(on);
  env.driver.SetRcvMin(on);
}

Status mHqDayAdd_Click(SystemMenuEnv& env, SystemMenuChecks& checks) {
  checks.mHqDayAdd = !checks.mHqDayAdd;
  const int on = checks.mHqDayAdd ? 1 : 0;
  env.day.market.Settings.RecvDayMode = static_cast<std::int16_t>(on);
  env.driver.SetRcvDay(on);
  if (on == 1) return Status::Ok();
  // No more day lines will come: what the buffer and the journal hold goes to
  // the day files now, before a close of day or another writer touches them.
  return receive::FlushRecvDayFile(env.recvDay, env.recvDayState, env.day.root);
}

void mHqJsbOpen_Click(SystemMenuEnv& env, SystemMenuChecks& checks) {
  checks.mHqJsbOpen = !checks.mHqJsbOpen;
  env.day.market.Settings.BigTradeAlertOn = checks.mHqJsbOpen ? 1 : 0;
}

void mHqCodeAdd_Click(SystemMenuEnv& env) { receive::CodeTableAdd(env.day); }

receive::CloseDayOutcome MhqClose_Click(SystemMenuEnv& env, SystemMenuChecks& checks) {
  // Day lines still in memory reach their files before the close of day
  // merges today's bar into the same files.
  if (!JobRunning::Active()) receive::FlushRecvDayFile(env.recvDay, env.recvDayState, env.day.root);
  const receive::CloseDayOutcome out = receive::CloseOfDayCommand(env.day, receive::kQuoteWindowCloseAfter);
  if (out.Ran) checks.MhqOpen = false;
  return out;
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
  const int oldSorted = m.SortedCount;
  const int oldSpare = m.QuoteSpare;
  store::InitIndexTable(m);
  const int keep = std::clamp(m.IndexCount, 0, std::max(m.QuoteTable.HighestRow(), 0));
  m.QuoteCount = keep;
  m.SortedCount = keep;
  // The append limit is SortedCount + QuoteSpare: the rows freed are spare now.
  m.QuoteSpare = std::max(oldSorted + oldSpare - keep, oldSpare);

  // Section 1 the index rows, the others empty right after them (as a sort of
  // a table of index rows alone leaves them).
  for (int s = 1; s <= store::kSectionCount; ++s) {
    store::SectionEntry& e = m.SectionTable[static_cast<std::size_t>(s)];
    e.SectionType = store::kSectionTypes[static_cast<std::size_t>(s - 1)];
    e.SectionFirst = s == 1 ? 1 : keep + 1;
    e.SectionLast = keep;
  }

  // Appended rows take Slot = row: nothing of the securities cleared may be
  // found under those slots.
  store::MinuteStore& ms = m.Minutes;
  const std::int64_t firstFreed = store::MinutePosition(keep + 1, 0);
  for (std::int64_t p = std::max<std::int64_t>(firstFreed, 1); p < static_cast<std::int64_t>(ms.Flags.size()); ++p)
    ms.Flags[static_cast<std::size_t>(p)] = 0;
  for (std::int64_t p = std::max<std::int64_t>(firstFreed, 1); p < static_cast<std::int64_t>(ms.Entries.size()); ++p)
    ms.Entries[static_cast<std::size_t>(p)] = store::MinuteRec{};
  auto& ti = m.Trades.TradeIndex;
  for (std::size_t i = static_cast<std::size_t>(keep) + 1; i < ti.size(); ++i) ti[i] = store::TradeIdxRec{};
  auto& bi = m.BigTrades.BigTradeIndex;
  for (std::size_t i = static_cast<std::size_t>(keep) + 1; i < bi.size(); ++i) bi[i] = store::BigTradeIdxRec{};

  store::RebuildCodeIndex(m);

  if (m.CurIdx > keep && keep >= 1) {
    const store::QuoteRec& r = m.QuoteTable[1];
    m.CurIdx = 1;
    m.CurMarket = r.MarketCode;
    m.CurCode = store::CodeText(r.Code);
    m.CurSlot = r.Slot;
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
