#pragma once
// Index records: the index rows of the quote table, the market clock
// (DataDate, MarketSeconds) that moves whenever 000001 or 399001 reports a new
// amount on a weekday, the market breadth of each index's section, the index
// trades, the pending list of index codes without a row, and the trigger of
// the automatic open of day.
#include <array>
#include <cstdint>
#include <string_view>

#include "receive/receive_state.h"
#include "store/market.h"

namespace velmo::receive {

// What the parser makes of an index quote packet.
struct IndexRec {
  std::int32_t PrevClose = 0, Open = 0, High = 0, Low = 0, Last = 0;  // thousandths
  std::int32_t Volume = 0;  // the feed's lots
  // The feed's amount / 100, rounded: hundreds of yuan.  64-bit: a composite
  // index's day amount passes 2^31 hundreds of yuan on a busy day.
  std::int64_t Amount = 0;
  std::array<char, 8> Name{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};  // GBK; from the index row
};

// "新增指数" in GBK: the name of an index packet that carries none.
inline constexpr std::array<char, 8> kNewIndexNameGbk = {'\xD0', '\xC2', '\xD4', '\xF6',
                                                         '\xD6', '\xB8', '\xCA', '\xFD'};

// codeText: the exchange code after MapBroadcastCode; rec: the record (its Name
// is filled from the row); nameGbk: the received name, or "新增指数".
// An index code without a row is listed (at most 9 codes); at its sixth
// sighting it gets a row of its own, appended after the rows in use like a new
// security (no other row is touched; the next open-of-day sort moves it among
// the index rows).  After the record, the automatic open of day runs when the
// record moved the market clock and AutoOpenDue holds at that time.
void HandleIndexRecord(ReceiveEnv& env, std::string_view codeText, IndexRec& rec,
                       const std::array<char, 8>& nameGbk);

// The row's prices, direction, amount and volume, the market clock, the index
// trade of an amount rise, and the breadth.  `row` must be a row of the table.
// The market clock moves (to the PC clock) on a new amount of 000001 or 399001
// on a weekday; the data date moves to today with it only while the day is
// neither opened nor closed (DataDateFollowsIndex), and never back.  While the
// feed is held off (FeedHeldOff) the row takes nothing, and only a new trading
// day's hold (NewDayHeldOff) moves the market clock.  True when the record
// moved the market clock.
bool ProcessIndexRecord(ReceiveEnv& env, int row, const IndexRec& rec);

// The strip's clock, the PC's time ("创 2003-11-28 10:15:02" on small
// screens, "10:15:02" on wide ones): printed at every index record, and by
// the receive tick at each new second no record printed (no feed, or one
// that sends no index), so the clock never stands while the program runs.
void PrintStripClock(ReceiveEnv& env);

// The breadth an index record leaves in its row: CountBreadth of the section
// the row's code names (codes 1..11: Shanghai, 3 its B shares; 399001 and
// up: Shenzhen, 399003 and 399108 its B shares), then the state's five
// results into the row's InnerVol, OuterVol, Strength and AskVol levels 2
// and 3; a code of no section gets the results as they stand.
void StoreIndexBreadth(const store::Market& m, ReceiveState& s, store::QuoteRec& row);

// Breadth of one section into the state's Breadth* results:
//   16 Shanghai A (class 17; books summed for 600001..699999)
//   18 Shanghai B (class 18)   32 Shenzhen A (class 33; books summed below 10000)
//   34 Shenzhen B (class 34); any other value stores zeros.
// A security that has not traded today (Last 0) counts as unchanged.  Counts
// stop at 32767; a security whose volumes would take a sum past the 32-bit
// range is left out of that sum.
void CountBreadth(const store::Market& m, ReceiveState& s, std::uint8_t sectionBase);

// The day amount (hundreds of yuan) an index row holds, exactly when the
// state still knows what was stored there, else the row's float.
double StoredIndexAmount(const ReceiveState& s, const store::QuoteRec& row, int rowNumber);

}  // namespace velmo::receive
