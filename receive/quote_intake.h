#pragma once
// Quote intake: a received quote record (prices in thousandths, Volume in
// shares, Amount in yuan) into its QuoteTable row, or a new row for a code
// first seen today; then the window in front is refreshed when it shows the
// security.
#include <cstdint>

#include "receive/receive_state.h"
#include "store/market.h"
#include "store/quote_rec.h"

namespace velmo::receive {

// First QuoteTable row 1..QuoteCount with this code and class; 0 when none
// (through the store's code index, without a scan).
int FindQuoteRow(const store::Market& m, std::int32_t code, std::uint8_t classByte);

// The class fix-ups before the lookup: codes 1696 and 1896 are Shenzhen A
// shares whatever channel they came on; on the Shenzhen "other" channel,
// 200001..299999 are B shares and 180001..189999 A shares.
std::uint8_t FixUpClass(std::int32_t code, std::uint8_t classByte);

// Whether a code first seen today may be appended under its class (17, 18,
// 19, 33, 34, 35; other classes never are).
bool NewCodeInRange(std::uint8_t classByte, std::int32_t code);
// The sanity checks of a new code's first record: previous close 1..10,000,000,
// last 0..10,000,000, high >= low, low <= open, high >= last, amount and volume
// not negative.
bool NewCodePassesChecks(const store::QuoteRec& rec);

// Whether a received record of a known security counts as new data for the
// tick analysis: a higher volume or amount, a changed price, or a changed book
// level (prices and volumes compared only when received above 0); between
// 09:25 and 09:30 by the PC clock every record counts.  Between 13:11 and 14:59
// a record whose volume is above 0 but below the row's is stale: unchanged.
bool QuoteChanged(const store::QuoteRec& row, const store::QuoteRec& rec, std::int32_t clockTime);

enum class IntakeResult {
  Changed,    // handed to the tick analysis
  Unchanged,  // only the name was taken over
  Appended,   // a new row registered (code, class, slot, name)
  Dropped,    // unknown code outside the ranges, failed checks or no room
};

// rec: the received record (its Name may be replaced by the row's, its
// MarketCode set to the class).  classByte: the class from the parser, changed
// in place by the fix-ups.  A dropped record changes nothing: it is counted
// nowhere and no window is refreshed.
IntakeResult ApplyQuoteRecord(ReceiveEnv& env, store::QuoteRec& rec, std::uint8_t& classByte);

// Prints "已收到代码：" and QuoteCount on the events pane.
void PrintNewCodeStatus(ReceiveEnv& env);

}  // namespace velmo::receive
