#pragma once
// The side effects of the feed that act on stored data: received day lines
// merged into the day files, and new F10 company texts read for the
// financial figures.  ConnectFeedSideEffects fills the matching members of
// ReceiveHooks, so the packet parser reaches them.
#include "platform/data_root.h"
#include "platform/status.h"
#include "receive/receive_hooks.h"
#include "receive/receive_state.h"
#include "receive/recv_day_merge.h"
#include "store/market.h"

namespace velmo::receive {

// Status text when merged day bars could not be written (pane 4, light red),
// followed by the code; they stay in memory and are written by a later flush.
inline constexpr std::string_view kRecvDaySaveFailedText = "日线未能写入";

// Fills hooks.LoadRecvDayFile, SaveRecvDayFile, MergeRecvDayBar (on
// `recvDay`, under market.Settings.RecvDayMode) and UpdateFinanceFromText (in
// the data folder `root`).  A failed write of day bars is shown through
// hooks.PrintStatus.  `hooks`, `recvDay`, `market` and `root` must outlive
// every use of the hooks (the workstation owns them all).
void ConnectFeedSideEffects(ReceiveHooks& hooks, RecvDayBuffer& recvDay, store::Market& market,
                            const DataRoot& root);

}  // namespace velmo::receive
