#pragma once
// Broadcast codes: the feed names the exchanges' indices by codes of its own
// ("1A0001", "2A01" ...); MapBroadcastCode turns them into the six-digit
// exchange codes under which the indices live in the quote table, and works
// out a security's MarketCode from its exchange and code range.
#include <cstdint>
#include <string>
#include <string_view>

namespace velmo::receive {

// Exchange channel passed to MapBroadcastCode in `classByte`.
inline constexpr std::uint8_t kExchangeSh = 1;
inline constexpr std::uint8_t kExchangeSz = 2;

// The code text as a whole decimal number: digits only, blanks allowed at both
// ends; anything else (letters, a sign, a decimal point, no digits) gives 0.
std::int32_t CodeNumber(std::string_view text);

// codeText: the packet's code text; replaced by the exchange code when it is
// one of the 18 broadcast index codes (compared exactly, case and length).
// classByte: on entry the exchange (1 Shanghai, 2 Shenzhen); on return the
// security's MarketCode, or still 1 or 2 when the code falls in no range (such
// a code is never found in the table nor appended).  Returns the code number
// (0 when the text is not a number).
std::int32_t MapBroadcastCode(std::string& codeText, std::uint8_t& classByte);

}  // namespace velmo::receive
