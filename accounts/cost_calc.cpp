/*
 * Turns the typed texts into Singles, does the fee arithmetic on them and formats each result for
 * its box. A buy returns early with its two texts, so the sale's fields stay empty, and the sale
 * path does the reverse. The fee rate arrives as a number, which a caller can get from text
 * through the stricter parser below.
 */
#include "accounts/cost_calc.h"

#include <cmath>

#include "platform/picture.h"

namespace velmo::accounts {
namespace {

float leading(std::string_view text) { return static_cast<float>(ParseLeadingNumber(text)); }

// A product that overflows a Single, or a quotient that is no number, is shown as 0 instead of
// reaching the formatter.
std::string shown(float v, std::string_view picture) {
  return FormatPictureSingle(std::isfinite(v) ? v : 0.0f, picture);
}

}  // namespace

CostCalcTexts RunCostCalc(float feeRate, std::string_view buy, std::string_view sell, std::string_view quantity,
                          bool isSell) {
  const float f = feeRate / 100.0f;
  const float b = leading(buy);
  const float s = leading(sell);
  const float q = leading(quantity);
  CostCalcTexts out;
  if (!isSell) {
    // Break-even is the sell price s with s * (1 - f) = b * (1 + f): at 0.5 % and a buy at 10 that
    // is 10.05 / 0.995, shown as 10.101.
    const float down = 1.0f - f;
    out.BbTxt = shown(down == 0.0f ? 0.0f : b * (1.0f + f) / down, kBreakEvenPicture);
    out.BBTxt1 = shown(b * (1.0f + f) * q, kOutlayPicture);
    return out;
  }
  const float cost = b * (1.0f + f) * q;
  const float proceeds = s * (1.0f - f) * q;
  out.ylTxt = shown(proceeds - cost, kProfitPicture);
  if (cost != 0.0f && std::isfinite(cost)) out.BBTxt2 = shown((proceeds - cost) / cost, kReturnPicture);
  return out;
}

std::optional<float> ParseFeeRate(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  int digits = 0, points = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') ++digits;
    else if (c == '.') ++points;
    else return std::nullopt;
  }
  if (digits == 0 || points > 1) return std::nullopt;
  const float r = static_cast<float>(ParseLeadingNumber(text));
  // Tested after narrowing, so 99.99999999, which becomes 100 as a Single, is refused too; the
  // negated form also refuses a NaN.
  if (!(r >= 0.0f && r < 100.0f)) return std::nullopt;
  return r;
}

std::string FeeRateText(float feeRate) { return FormatPictureSingle(feeRate, kFeeRatePicture); }

}  // namespace velmo::accounts
