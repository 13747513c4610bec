#pragma once
// RcvDispatch: one poll of the driver (the receive tick polls while a poll is
// full), and the handling of
// each packet by its type: quotes to the quote intake or the index
// processing, minute entries into the minute store (while minute receiving is
// on), day lines to the day-line merge (while day receiving is on), file
// notices to the F10 update and the status strip.
//
// Bad packets change nothing: an unknown type, a code outside every range, a
// minute entry beyond minute 244, a minute packet with more than 8 entries,
// an F10 file name that is not six digits and ".txt".
#include <cstdint>
#include <string_view>

#include "receive/index_records.h"
#include "receive/packet_codec.h"
#include "receive/receive_state.h"
#include "store/bar_rec.h"
#include "store/quote_rec.h"

namespace velmo::receive {

// The quote packet's figures as a quote record: prices x 1000 and book
// volumes rounded half to even; Volume = lots x 100 (shares); Amount in yuan
// (0 when the packet's float is not finite); Code as given; Name "AAAA" and
// blanks when the packet carries none.
store::QuoteRec QuoteRecFromPacket(const QuotePacket& p, std::int32_t code);
// An index packet: prices x 1000, Volume the lots rounded, Amount the yuan /
// 100 rounded (hundreds of yuan).
IndexRec IndexRecFromPacket(const QuotePacket& p);

// A day record of a day-line packet as a day bar, for the day file in
// `folder` (2 = an index).  False when the record is not used: dated
// 19900101 or earlier, or after `dataDate`.
bool DayBarFromRecord(const DayRecord& r, std::uint8_t folder, std::int32_t dataDate, store::BarRec& out);

// Exactly six ASCII digits followed by ".txt".
bool IsF10FileName(std::string_view name);

// Handles one packet; `position` is its place in the poll (0-based): every
// eighth quote's name is shown on the progress pane.
void DispatchPacket(ReceiveEnv& env, ConstPacketBytes packet, int position);

// Polls the driver once (at most 256 packets) and handles every packet in
// order.  Returns the number of packets handled.
int RcvDispatch(ReceiveEnv& env);

}  // namespace velmo::receive
