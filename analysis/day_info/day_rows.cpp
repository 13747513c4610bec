/*
 * Computes and formats the values of both pop-ups from plain bar records, without touching a
 * window or the market. DayInfoRows works on one bar and tells "leave the row alone" (no value)
 * from "blank the row" (empty string). For a drag, RegionBars first turns the two ends into an
 * ordered span, which RegionStatsRows then sums up in one pass.
 */
#include "analysis/day_info/day_rows.h"

#include <algorithm>
#include <cmath>

#include "platform/picture.h"
#include "platform/rounding.h"

namespace velmo::analysis {

namespace {

// The third decimal shows only when it is not zero: 10.125 reads " 10.125", but 11.25 reads "
// 11.25".
constexpr std::string_view kPrice = " ###0.00#";

constexpr std::array<std::string_view, kInqRows> kNormalCaptions = {
    "日期时间", "开 盘 价", "最 高 价", "最 低 价", "收 盘 价", "成 交 量",
    "成 交 额", "当日换手", "市 盈 率", "流 通 盘", "每股盈利", "当日均价"};
constexpr std::array<std::string_view, kInqRows> kCdpCaptions = {
    "日期时间", "最 高 值", "", "次 高 值", "", "需 求 值", "", "次 低 值", "", "最 低 值", "", ""};

constexpr std::array<std::string_view, kQyRows> kQyCaptions = {
    "日期", "区域最高", "区域最低", "区域涨跌", "区域震荡", "累计成交", "平均成本", "累计换手", "流通股数"};

}  // namespace

std::array<std::string_view, kInqRows> InqCaptions(bool cdp) { return cdp ? kCdpCaptions : kNormalCaptions; }

std::string InqTitle(std::string_view name, bool cdp) {
  return cdp ? "逆向预测==" + std::string(name) : std::string(name);
}

std::string DateText(std::int32_t date) { return FormatPicture(date, " ########"); }
std::string PriceText(float yuan) { return FormatPictureSingle(yuan, kPrice); }
// Callers divide the volume field by 100 first. For a stock that turns shares into hands; an index
// counts units of 10,000 yuan, so it gives millions: 123456 / 100 = 1234.56 reads " 1235百万".
std::string VolumeText(double hands, bool index) {
  return FormatPicture(hands, " #######0") + (index ? "百万" : "手");
}
std::string StockAmountText(double amountYuan) { return FormatPicture(amountYuan / 10000.0, " #######0") + "万"; }

std::array<float, 5> CdpLevels(const store::BarRec& b) {
  const float h = b.High, l = b.Low, c = b.Close;
  // The close counts twice. High 10.5, low 9.9 and close 10.2 give (10.5 + 9.9 + 20.4) / 4 = 10.2,
  // and the levels 10.8, 10.5, 10.2, 9.9 and 9.6.
  const float cdp = (h + l + 2.0f * c) / 4.0f;
  return {cdp + h - l, 2.0f * cdp - l, cdp, 2.0f * cdp - h, cdp - h + l};
}

InqRowTexts DayInfoRows(const store::BarRec* bar, const DayFigures* figures, bool index, bool cdp) {
  InqRowTexts rows;
  if (bar == nullptr) return rows;
  const store::BarRec& b = *bar;
  rows[0] = DateText(b.Date);
  if (cdp) {
    const std::array<float, 5> levels = CdpLevels(b);
    // Level i goes to row 1 + 2i, that is rows 1, 3, 5, 7 and 9, matching the filled captions of
    // kCdpCaptions.
    for (int i = 0; i < 5; ++i) rows[static_cast<std::size_t>(1 + 2 * i)] = PriceText(levels[static_cast<std::size_t>(i)]);
    return rows;
  }
  rows[1] = PriceText(b.Open);
  rows[2] = PriceText(b.High);
  rows[3] = PriceText(b.Low);
  rows[4] = PriceText(b.Close);
  rows[11] = PriceText(b.Average);
  const double volume = b.Volume;
  rows[5] = VolumeText(volume / 100.0, index);
  rows[6] = index ? VolumeText(volume / 100.0, true) : StockAmountText(static_cast<double>(b.Average) * volume);
  if (figures == nullptr) return rows;
  const DayFigures& f = *figures;
  // A divisor below 1 blanks the row with an empty string, so no value of the previous security
  // stays behind; this also covers negative earnings in row 8.
  rows[7] = f.FloatShares < 1 ? std::string() : FormatPicture(volume / 10000.0 / f.FloatShares, " ###0.00%");
  rows[8] = f.EpsX1000 < 1 ? std::string()
                           : FormatPicture(static_cast<double>(b.Close) * 1000.0 / f.EpsX1000, " ###0.00");
  rows[9] = FormatPicture(f.FloatShares, " ######0");
  rows[10] = FormatPicture(f.EpsX1000 / 1000.0, " #0.000");
  return rows;
}

std::array<std::string_view, kQyRows> QyCaptions() { return kQyCaptions; }

std::array<std::string, kQyRows> RegionStatsRows(std::span<const store::BarRec> bars, std::int32_t barCount,
                                                 int first, int last, std::int32_t floatShares) {
  std::array<std::string, kQyRows> rows;
  const auto inside = [&](int i) { return i >= 1 && i <= barCount && static_cast<std::size_t>(i) < bars.size(); };
  const auto at = [&](int i) -> const store::BarRec& {
    // Static because at() returns a reference, which must stay valid after the lambda returns.
    static constexpr store::BarRec kZero{};
    return inside(i) ? bars[static_cast<std::size_t>(i)] : kZero;
  };
  std::int64_t hands = 0;
  double cost = 0;
  float highest = 0;
  // Starts from the first bar's low, since a start at 0 would stay the minimum for any positive
  // price.
  float lowest = at(first).Low;
  for (int i = first; i <= last; ++i) {
    if (!inside(i)) continue;
    const store::BarRec& b = bars[static_cast<std::size_t>(i)];
    // The running total is rounded to whole hands after each bar, so fractions do not add up
    // across bars; rounding once at the end could give another total.
    hands = static_cast<std::int64_t>(RoundHalfEvenDouble(static_cast<double>(hands) + b.Volume / 100.0));
    cost += static_cast<double>(b.Average) * b.Volume / 100.0;
    highest = std::max(highest, b.High);
    lowest = std::min(lowest, b.Low);
  }
  const store::BarRec& a = at(first);
  const store::BarRec& z = at(last);
  rows[0] = FormatPicture(a.Date, "########") + "-" + FormatPicture(z.Date, "########");
  rows[1] = FormatPictureSingle(highest, "####0.00#");
  rows[2] = FormatPictureSingle(lowest, "####0.00#");
  // A zero base would divide by zero, so the row stays empty.
  if (a.Close != 0) {
    const float d = z.Close - a.Close;
    rows[3] = FormatPictureSingle(d, "##0.00# ") + FormatPictureSingle(d / a.Close, "##0.00%");
  }
  if (lowest != 0) {
    const float w = highest - lowest;
    rows[4] = FormatPictureSingle(w, "##0.00# ") + FormatPictureSingle(w / lowest, "##0.00%");
  }
  // The total shows 0 for a range without volume.
  rows[5] = FormatPicture(static_cast<double>(hands), "########0");
  if (hands != 0) rows[6] = FormatPicture(cost / static_cast<double>(hands), "###0.00#");
  if (floatShares >= 1) rows[7] = FormatPicture(static_cast<double>(hands) / 100.0 / floatShares, "##0.00%");
  rows[8] = FormatPicture(floatShares, "#####0");
  return rows;
}

std::optional<BarSpan> RegionBars(int a, int b, int firstVisible, int lastVisible, std::int32_t barCount) {
  const int lo = std::max(firstVisible, 1);
  const int hi = std::min<std::int64_t>(lastVisible, barCount);
  // Must come before the clamps: std::clamp is undefined when its lower bound exceeds the upper.
  // It also catches an empty bar array, where hi is 0 and lo at least 1.
  if (lo > hi) return std::nullopt;
  a = std::clamp(a, lo, hi);
  b = std::clamp(b, lo, hi);
  if (b < a) std::swap(a, b);
  if (a == b) return std::nullopt;
  return BarSpan{a, b};
}

}  // namespace velmo::analysis
