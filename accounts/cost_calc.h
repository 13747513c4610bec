#pragma once
// The cost calculator of the entry panel: what a buy costs and where it
// breaks even, or what a sale yields against its buy price, at the one-way
// fee rate charged on the buy and again on the sell.  Computed in Singles;
// the results come as the texts of their boxes.
//
// The fee box: a rate is taken only as a whole number typed and confirmed
// (Enter, or the box losing the focus), and only from 0 up to below 100; a
// rate of 100 would make every sale yield nothing and divide by zero, a
// negative one would pay the investor for trading.
#include <optional>
#include <string>
#include <string_view>

namespace velmo::accounts {

inline constexpr std::string_view kFeeRatePicture = "#0.000";
inline constexpr std::string_view kBreakEvenPicture = "##0.000";
inline constexpr std::string_view kOutlayPicture = "########0.00";
inline constexpr std::string_view kProfitPicture = "#######0.00";
inline constexpr std::string_view kReturnPicture = "###0.000%";

// What the calculator puts into its boxes; an empty optional leaves the
// box's text as it is.
struct CostCalcTexts {
  std::optional<std::string> BbTxt;   // 保本价格, the break-even sell price
  std::optional<std::string> BBTxt1;  // 投入资金, the money put in
  std::optional<std::string> ylTxt;   // 实际赢利, the profit of the sale
  std::optional<std::string> BBTxt2;  // 投资收益%, the return on the money put in
};

// `feeRate` in percent; the three texts as typed into the buy price, sell
// price and quantity boxes (each its leading number, 0 when it has none).
// A buy fills the first frame, a sale the second; the other frame keeps its
// texts, and the return keeps its text when nothing was put in.  A result
// that cannot be computed shows as 0.
CostCalcTexts RunCostCalc(float feeRate, std::string_view buy, std::string_view sell, std::string_view quantity,
                          bool isSell);

// The rate a confirmed fee box gives: the text, blanks around it dropped,
// must be digits with at most one decimal point, and the value 0 <= r < 100.
// Anything else is refused (the box then shows the old rate again).
std::optional<float> ParseFeeRate(std::string_view text);
// The rate as the fee box shows it.
std::string FeeRateText(float feeRate);

}  // namespace velmo::accounts
