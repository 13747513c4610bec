/*
 * Turns what the user types into dates and whole numbers, by a strict reading and a lenient one.
 * AskTransferDate uses ParseLongText, which accepts the text only as a whole, and keeps the
 * offered date otherwise; AskWholeNumber uses TypedWholeNumber, which makes do with the leading
 * number. Both prompts take a cancelled box and an empty text alike as the end of the command.
 */
#include "datatool/tool_prompts.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "platform/picture.h"
#include "platform/rounding.h"

namespace velmo::datatool {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
// The cast is needed because isdigit is undefined for negative values, which the bytes of
// non-ASCII text can be where char is signed.
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

std::string_view Trim(std::string_view t) {
  while (!t.empty() && IsBlank(t.front())) t.remove_prefix(1);
  while (!t.empty() && IsBlank(t.back())) t.remove_suffix(1);
  return t;
}

// Whether `t` is exactly one number: [+-] digits [. digits] [e [+-] digits],
// at least one digit before the exponent.
bool IsWholeNumberText(std::string_view t) {
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  bool digits = false;
  while (i < t.size() && IsDigit(t[i])) ++i, digits = true;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && IsDigit(t[i])) ++i, digits = true;
  }
  // Digits on either side of the point count, so "5." and ".5" pass while "." and "-" do not.
  if (!digits) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    bool expDigits = false;
    while (i < t.size() && IsDigit(t[i])) ++i, expDigits = true;
    if (!expDigits) return false;
  }
  return i == t.size();
}

}  // namespace

std::string Date8(std::int32_t date) { return FormatPicture(date, "00000000"); }

std::optional<std::int32_t> ParseLongText(std::string_view text) {
  const std::string_view t = Trim(text);
  if (!IsWholeNumberText(t)) return std::nullopt;
  // Rounding comes before the range check: 2147483647.4 still fits, while 2147483647.5 becomes
  // 2147483648 and is refused.
  const double v = RoundHalfEvenDouble(ParseLeadingNumber(t));
  if (!std::isfinite(v) || v < static_cast<double>(std::numeric_limits<std::int32_t>::min()) ||
      v > static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return std::nullopt;
  return static_cast<std::int32_t>(v);
}

std::int64_t TypedWholeNumber(std::string_view text) { return RoundHalfEven(ParseLeadingNumber(text)); }

bool AskTransferDate(Dialogs& dialogs, std::string_view prompt, std::string_view title, std::int32_t& date) {
  const std::optional<std::string> answer = dialogs.InputBox(prompt, title, Date8(date));
  if (!answer || answer->empty()) return false;
  // A typed date is stored even when it ends the command: "-5" leaves -5 in `date` and returns
  // false.
  if (const std::optional<std::int32_t> typed = ParseLongText(*answer)) date = *typed;
  return date >= 1;
}

std::optional<std::int64_t> AskWholeNumber(Dialogs& dialogs, std::string_view prompt, std::string_view title) {
  const std::optional<std::string> answer = dialogs.InputBox(prompt, title, "0");
  if (!answer || answer->empty()) return std::nullopt;
  return TypedWholeNumber(*answer);
}

}  // namespace velmo::datatool
