#pragma once
// How the receive loop reaches its neighbours: the status strip and the
// subsystems that act on what arrives (tick analysis, automatic open of day,
// day-line merge, F10 update).  The windows it redraws are in
// receive/front_views.h.
//
// Every member does nothing by default, so the receive loop runs with no
// windows at all (tests, benchmarks, a headless feed check); the subsystem that
// owns the neighbour fills it in.
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "platform/status.h"
#include "store/bar_rec.h"
#include "store/market.h"

namespace velmo::receive {

struct RecvDayState;

// One piece of text in one palette colour (0..15) on a status-strip pane.
struct StatusSegment {
  std::uint8_t Color = 15;
  std::string_view Text;  // UTF-8
};

// Status-strip panes Pic(0)..Pic(5).
namespace StatusPane {
inline constexpr int kShanghai = 0;  // 000001: mark, last, change, amount
inline constexpr int kShenzhen = 1;  // 399001
inline constexpr int kDate = 2;      // "创 " and the date (small screens: and the time)
inline constexpr int kProgress = 3;  // names of arriving quotes, "日线" + code
inline constexpr int kEvents = 4;    // minute data, F10 and news, new codes, big trades
inline constexpr int kTime = 5;      // the time, wide screens only
}  // namespace StatusPane

struct ReceiveHooks {
  // Status strip: clear pane `pane` (StatusPane::) and print the segments on
  // one line, left to right.
  std::function<void(int pane, std::span<const StatusSegment> text)> PrintStatus;
  // Status strip: the line `text` (UTF-8) just printed on the events pane
  // stands while the state it tells lasts: a later event takes the pane, but
  // the pane's tooltip keeps the line.  Empty: the state has ended, and the
  // line goes from the tooltip, and from the pane where the pane still shows
  // it.
  std::function<void(std::string_view text)> StandingEvent;

  // A routine flush of the trade set (any of its files) that failed, told on
  // the strip; the receive tick takes the writer's outcome back as soon as it
  // is there.  Null: not told.
  std::function<void(const Status&)> TradeFlushFailed;

  // Tick analysis of a changed quote: derives the tick and merges the received
  // record into QuoteTable row `row` (trade records, big trades).
  std::function<void(store::Market&, int row, store::QuoteRec& received)> AnalyseTick;

  // The automatic open of day, run inside the receive tick: the progress box on
  // its open-of-day tab, the open of day itself and the keyboard list rebuild.
  // The quote table is redrawn by the caller afterwards.
  std::function<void(store::Market&)> AutoOpenDay;

  // Received day lines: the one-security day-file buffer.
  std::function<void(RecvDayState&)> LoadRecvDayFile;
  std::function<void(RecvDayState&)> SaveRecvDayFile;
  std::function<void(RecvDayState&, const store::BarRec&)> MergeRecvDayBar;

  // A new F10 text arrived: re-read the financial figures from the company
  // text `fileName` of the Shanghai (exchange 1) or Shenzhen (exchange 2) news
  // folder.  The name has been checked: six digits and ".txt".
  std::function<void(store::Market&, std::string_view fileName, int exchange)> UpdateFinanceFromText;

  // Once at the end of a receive tick that handled packets: a window showing
  // figures of many securities at once (the account book's holdings) looks
  // then whether any of them changed, and repaints once for all of them.
  std::function<void(const store::Market&)> PacketsHandled;
};

}  // namespace velmo::receive
