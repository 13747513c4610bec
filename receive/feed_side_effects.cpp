/*
 * Each hook is a small lambda that forwards to a worker function with the buffer, market or folder
 * bound here; only the save hook adds a step, turning a false result into a status message.
 */
#include "receive/feed_side_effects.h"

#include <string>

#include "receive/finance_text.h"

namespace velmo::receive {

void ConnectFeedSideEffects(ReceiveHooks& hooks, RecvDayBuffer& recvDay, store::Market& market,
                            const DataRoot& root) {
  RecvDayBuffer* b = &recvDay;
  store::Market* m = &market;
  const DataRoot* r = &root;
  ReceiveHooks* h = &hooks;
  recvDay.Tails = &market.DayTails;
  hooks.LoadRecvDayFile = [b, r](RecvDayState& d) { LoadRecvDayFile(*b, d, *r); };
  hooks.SaveRecvDayFile = [b, r, h](RecvDayState& d) {
    if (SaveRecvDayFile(*b, d, *r)) return;
    // PrintStatus is looked up through the pointer at call time, so it may be set after
    // connecting; while empty, a failed save passes silently.
    if (!h->PrintStatus) return;
    const std::string text = std::string(kRecvDaySaveFailedText) + b->Code;
    const StatusSegment seg{12, text};
    h->PrintStatus(StatusPane::kEvents, {&seg, 1});
  };
  hooks.MergeRecvDayBar = [b, m, r](RecvDayState& d, const store::BarRec& bar) {
    // RecvDayMode is read afresh for each bar, so a changed setting applies from the next merge.
    MergeRecvDayBar(*b, d, *r, bar, m->Settings.RecvDayMode);
  };
  hooks.UpdateFinanceFromText = [r](store::Market& mk, std::string_view fileName, int exchange) {
    UpdateFinanceFromText(mk, *r, fileName, exchange);
  };
}

}  // namespace velmo::receive
