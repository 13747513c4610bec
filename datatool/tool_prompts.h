#pragma once
// The number and date prompts of the append, cut, tidy and minute commands,
// and the two ways they read typed numbers.
//
// The tool asks in input boxes that offer a default.  An empty answer (the
// box cancelled, or its text deleted) ends the command without a message.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dialogs.h"

namespace velmo::datatool {

// A date as eight digits ("00000000" for 0).
std::string Date8(std::int32_t date);

// The whole text as one number (blanks around it allowed; a sign, digits with
// one decimal point, an exponent), a fraction rounded half to even.  Nothing
// when the text is no number, has anything after the number, or the value
// does not fit a Long.
std::optional<std::int32_t> ParseLongText(std::string_view text);

// Typed text as a whole number the lenient way: its leading number, rounded
// half to even; text that is no number gives 0.  Wide, so that negating it
// never overflows; saturates at the Long range.
std::int64_t TypedWholeNumber(std::string_view text);

// One of the shared date prompts of the append and cut commands: offers
// `date` as eight digits.  False when the command ends: an empty answer, or a
// date below 1.  Text that is no number, or too large for a Long, leaves
// `date` at the value offered.  The date is not checked further (neither that
// it is a real date nor against the other end of the range).
bool AskTransferDate(Dialogs& dialogs, std::string_view prompt, std::string_view title, std::int32_t& date);

// The count and date prompts of the tidy and minute commands (default "0"):
// the typed number by TypedWholeNumber, nothing for an empty answer.
std::optional<std::int64_t> AskWholeNumber(Dialogs& dialogs, std::string_view prompt, std::string_view title);

}  // namespace velmo::datatool
