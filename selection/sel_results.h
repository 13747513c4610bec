#pragma once
// What the selection's result buttons share: the history date typed into an
// input box, the block name of "保存结果" and the members of a result.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quotes/block_files.h"
#include "store/block_edits.h"
#include "store/market.h"

namespace velmo::selection {

// The history dates a run accepts: eight-digit calendar dates in this range.
inline constexpr std::int32_t kHistDateFirst = 19920101;
inline constexpr std::int32_t kHistDateLast = 20990100;

// The leading number of typed text (ParseLeadingNumber) without an exponent:
// "12e3" is 12.
double LeadingNumber(std::string_view text);

// The history date of an input box's answer: its leading number rounded half
// to even, when that is a calendar date yyyymmdd within the range above; 0
// for any other answer (a cancel, an empty text, seven digits, month 00 or
// 13, day 00 or 32, text that is no number).
std::int32_t HistDateOfAnswer(const std::optional<std::string>& answer);

// The block name of "保存结果" from the input box's answer: its first 10
// characters, blanks trimmed; empty (the save is cancelled) for a cancel or
// an answer of blanks.  The block index keeps 10 bytes of it (cut at a whole
// character).
inline constexpr int kResultNameChars = 10;
std::string ResultBlockName(const std::optional<std::string>& answer);

// The securities of rows 1..QuoteCount marked in `mask`, in table order, by
// code and market.
std::vector<store::BlockMember> SelResultMembers(const store::Market& m, const quotes::SelResultMask& mask);

}  // namespace velmo::selection
