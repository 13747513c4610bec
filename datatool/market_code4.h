#pragma once
// The other quote system's older 4-digit Shenzhen codes ("Ver 6.18") and
// their 6-digit codes in this system.  Every test looks at the code read from
// the file, so a converted code is never tested again:
//
//   4-digit code c         MarketCode  6-digit code
//   c < 1000               33          c            (000001 .. 000999)
//   4000 < c < 5000        33          c + 180000   (184001 .. 184999)
//   2000 < c < 3000        34          c mod 1000 + 200000  (200001 .. 200999)
//   1000 < c < 2000        35          c + 100000   (101001 .. 101999)
//   any other code         none (0)    c unchanged  (1000, 2000, 3000..4000, 5000 and above)
//
// Shanghai codes are 6-digit in both systems (market_code.h, ShanghaiMarketCode).
#include <cstdint>
#include <optional>
#include <span>

namespace velmo::store {
struct QuoteRec;
}

namespace velmo::datatool {

struct Ext4Code {
  std::int32_t code = 0;       // this system's code
  std::uint8_t marketCode = 0;  // 0: none; such a row matches nothing
  bool operator==(const Ext4Code&) const = default;
};

// The Shenzhen rule of the 4-digit files.
Ext4Code Ext4ShenzhenCode(std::int32_t fourDigitCode);

// The 4-digit code of a Shenzhen security of this system, the inverse of
// Ext4ShenzhenCode; nothing when the old system has no code for it (the
// growth board, 300xxx, for example).
std::optional<std::int32_t> Ext4CodeOfShenzhen(std::int32_t code, std::uint8_t marketCode);

// The MarketCode of a line of the 4-digit big-trade text, whose code is as
// written there (4-digit for Shenzhen).  The quote import's rules decide, as
// for the 6-digit text (BigTradeMarketCode6): a code only one exchange's rule
// knows takes that class; a code both know (1 .. 2999 and 4001 .. 4999: by the
// Shanghai rule they are also Shanghai securities of class 19) takes the class
// of the conversion table's rows: the Shanghai class when only a Shanghai row
// of that code exists, else the Shenzhen class.  Shenzhen rows are looked up
// by their converted code.  0 drops the line.  `rows` is the conversion
// table; its index rows (class 16) never match.
std::uint8_t BigTradeMarketCode4(std::int32_t code, std::span<const store::QuoteRec> rows);

// The 6-digit code of a parsed big trade: a Shenzhen trade (MarketCode 33 or
// more) has its 4-digit code converted by Ext4ShenzhenCode; other trades keep
// theirs.
std::int32_t BigTradeCode6From4(std::int32_t code, std::uint8_t marketCode);

}  // namespace velmo::datatool
