#pragma once
// The receive loop's own state (one plain struct, owned by the workstation, one
// per test), and ReceiveEnv: everything one receive tick touches, passed by
// reference to the receive procedures.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/clock.h"
#include "platform/data_root.h"
#include "platform/recv_driver.h"
#include "receive/front_views.h"
#include "receive/receive_hooks.h"
#include "store/market.h"
#include "store/trade_file.h"

namespace velmo::receive {

inline constexpr int kRecvBufferPackets = 260;  // the buffer the driver fills
inline constexpr int kRecvPacketsPerPoll = 256;  // packets handled per poll of the driver at most
// A tick polls again while the last poll was full: always up to
// kRecvPollsPerTickAlways polls, then while the tick has run less than
// kRecvTickBudgetMs, up to kRecvPollsPerTick in all.
inline constexpr int kRecvPollsPerTickAlways = 4;
inline constexpr int kRecvPollsPerTick = 16;
inline constexpr int kRecvTickBudgetMs = 8;

// Day-line packets: which security's day file the merge buffer holds.  The
// bars themselves are kept by the day-line merge (ReceiveHooks), which also
// keeps RecvDayCount.
struct RecvDayState {
  std::string RecvDayCode;       // six-digit code; empty at start
  std::uint8_t RecvDayFolder = 0;  // 0 \day\sh\, 1 \day\sz\, 2 \day\index\ .
  std::int32_t RecvDayCount = 0;   // bars in the buffer
};

// The exact day amount (hundreds of yuan) last stored into an index row.  The
// row keeps the amount as a 32-bit float, which above 16,777,216 cannot hold
// every value; the market clock and the index trades compare against this
// instead, as long as the row still holds what was stored (same code, and its
// float is the float of this amount).
struct IndexAmount {
  std::int32_t Code = 0;
  std::int64_t Amount = 0;
  bool Known = false;
};

struct ReceiveState {
  int RecvBusy = 0;  // 1 while a receive tick runs

  // 260 packets of 128 bytes; made by InitRecvBuffer.
  std::vector<std::byte> RecvBuffer;

  // Minute-packet memory: the last code looked up and where it lives.
  std::string RecvMinuteCode;
  std::int32_t RecvMinuteCodeNumber = 0;
  int RecvMinuteRow = 0;   // QuoteTable row, 0 none
  int RecvMinuteSlot = 0;  // its Slot, 0 none
  std::uint8_t RecvMinuteClass = 0;

  RecvDayState RecvDay;

  // The new-code status line.
  int NewCodeCounter = 0;       // new codes appended; 0 = the line is idle
  std::int32_t NewCodeQuotes = 0;  // quotes since the last new code or reprint
  int NewCodeReprints = 0;      // reprints since the last new code

  // Market breadth of the last CountBreadth.
  std::int32_t BreadthBidSum = 0;  // lots
  std::int32_t BreadthAskSum = 0;  // lots
  int BreadthRising = 0;           // 16-bit counts, they stop at 32767
  int BreadthFalling = 0;
  int BreadthUnchanged = 0;

  // The status strip's UTF-8 texts of the names quotes arrive with, by their
  // 8 GBK bytes: each name is decoded once, not at every quote shown.
  std::unordered_map<std::uint64_t, std::string> NameTexts;

  // How long the receive ticks took (the strip's timer measures them), for
  // the log the program writes at exit.
  struct TickTimes {
    std::uint64_t Ticks = 0;
    double TotalMs = 0, MaxMs = 0;
    std::uint64_t Busy = 0;  // ticks that took at least one packet
    double BusyMs = 0;
    double OpenDayMs = -1;  // the last automatic open of day, with its redraw; -1: none
  } TickTimes;

  // The big trades last written outside the sessions: the data date and the
  // count recorded then (BigTradeSeq), so each new big trade there is tried
  // once, not at every tick while its file cannot be written.
  std::int32_t BigTradesOutOfSessionDate = 0;
  std::int32_t BigTradesOutOfSessionSeq = -1;

  // Nothing of the feed taken in (FeedHeldOff: a new trading day held off
  // the rows, a closed day, a clock behind the data date), judged at each
  // poll and again after each index record (which may run the open of day);
  // the day pair (today * 10^8 + data date) last told on the strip, of the
  // new day's hold and of the clock behind, and the line told of either,
  // which goes from the strip when it no longer holds (empty: none stands).
  bool NewDayHeld = false;
  std::int64_t NewDayHeldTold = 0;
  std::string NewDayHeldLine;
  std::int64_t ClockBehindTold = 0;

  // Exact index amounts by QuoteTable row.
  std::vector<IndexAmount> IndexAmounts;

  // 1 when the screen is at most 800 pixels wide, else 2 (set by the start-up).
  int ScreenClass = 2;
  // The second of the PC clock the strip's clock last showed (-1: none yet).
  int ClockShownSecond = -1;

  // Empty while the driver is open; else the line the status strip shows
  // (taken from the driver when it is opened).
  std::string DriverStatus;
};

struct ReceiveEnv {
  store::Market& market;
  ReceiveState& state;
  RecvDriver& driver;
  const Clock& clock;
  const DataRoot& root;
  // The windows that exist; the one ActiveView names is redrawn.
  const FrontViews& views;
  const ReceiveHooks& hooks;
  const store::TradeHooks& tradeHooks;
};

// Makes the receive buffer: 260 zero packets.
void InitRecvBuffer(ReceiveState& s);

// Opens the driver (InitCard with the drive byte) and keeps what it says about
// itself in DriverStatus, so the status strip can show that no feed arrives.
// Returns InitCard's result.
std::int16_t OpenRecvDriver(RecvDriver& driver, ReceiveState& s, std::uint8_t drive);

// The UTF-8 text of a name of 8 GBK bytes as a quote or an index record
// brings it, decoded the first time it comes (NameTexts).
const std::string& ArrivingNameText(ReceiveState& s, const std::array<char, 8>& gbk);

}  // namespace velmo::receive
