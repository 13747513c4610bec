/*
 * Runs the frame around a day job and keeps the current security across a table sort. DayJobScope
 * waits for the trade writer before it touches timer or box, and Finish undoes only what the scope
 * itself did.
 */
#include "receive/day_job.h"

#include "receive/status_bar.h"
#include "store/quote_code_index.h"
#include "store/trade_flush.h"

namespace velmo::receive {

DayJobScope::DayJobScope(DayEnv& env, MsgTab tab, bool stopTimer) : env_(env) {
  // A day job reads and rewrites the files the trade writer may be writing.
  (void)store::FinishTradeFlush(env_.market);
  if (stopTimer && env_.timer.Enabled && env_.timer.Enabled()) {
    if (env_.timer.Stop) env_.timer.Stop();
    stoppedTimer_ = true;
  }
  env_.progress.SetTab(tab);
  env_.progress.Show();
}

DayJobScope::~DayJobScope() { Finish(); }

void DayJobScope::Finish() {
  if (finished_) return;
  // Set first, so the destructor after an explicit Finish does not hide the box or start the timer
  // a second time.
  finished_ = true;
  if (!boxUnloaded_) env_.progress.Hide();
  if (stoppedTimer_ && env_.timer.Start) env_.timer.Start();
}

CurrentRowKey TakeCurrentRowKey(const store::Market& m) {
  CurrentRowKey k;
  // A current row outside the table gives an invalid key, which makes the later restore do
  // nothing.
  if (m.CurIdx < 1 || m.CurIdx > m.QuoteCount) return k;
  const store::QuoteRec* r = m.QuoteTable.Row(m.CurIdx);
  if (!r) return k;
  k.valid = true;
  k.code = r->Code;
  k.marketCode = r->MarketCode;
  return k;
}

void RestoreCurrentRow(store::Market& m, const CurrentRowKey& key) {
  if (!key.valid) return;
  const int row = store::QuoteRowOf(m, key.code, key.marketCode);
  if (row < 1) return;
  m.CurIdx = row;
  m.CurSlot = m.QuoteTable[row].Slot;
}

void SayCloseOfDayDone(const DayEnv& env) {
  env.hooks.SayDone(std::string(kCloseOfDayDoneText) + FormatStripDate(env.market.DataDate));
}

}  // namespace velmo::receive
