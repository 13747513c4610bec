#pragma once
// The texts of the two small pop-ups of the K-line chart, as pure functions:
// the day information of one bar (FrmInq, normal and CDP view) and the
// statistics of a range of bars (FrmQy).
//
// Units as in Bars: prices and averages in yuan, volume in shares (an index:
// the day's amount in units of 10,000 yuan); float shares in units of 10,000
// shares; earnings per share x 1000.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "store/bar_rec.h"

namespace velmo::analysis {

inline constexpr int kInqRows = 12;
inline constexpr int kQyRows = 9;

// A row's new value text; nothing leaves the row as it was.
using InqRowTexts = std::array<std::optional<std::string>, kInqRows>;

// The current security's present figures from its quote row.
struct DayFigures {
  std::int32_t FloatShares = 0;  // units of 10,000 shares; below 1: none on record
  std::int32_t EpsX1000 = 0;     // earnings per share x 1000
};

// The captions of Label1(0..11) for the view; the CDP view leaves rows
// 2, 4, 6, 8, 10 and 11 empty.  Row 0 reads "日期时间" in both.
std::array<std::string_view, kInqRows> InqCaptions(bool cdp);
// The window title: the name as stored (trailing blanks kept), after
// "逆向预测==" in the CDP view.  `name` is UTF-8.
std::string InqTitle(std::string_view name, bool cdp);

// The value texts ShowDayInfo writes for one bar.  Without a bar (an index
// outside Bars) nothing is written; without figures (no quote row) rows 7 to
// 10 are left alone.  The CDP view writes rows 0, 1, 3, 5, 7 and 9 only.
// `index`: the volume field holds the amount (rows 5 and 6 both "百万").
InqRowTexts DayInfoRows(const store::BarRec* bar, const DayFigures* figures, bool index, bool cdp);

// The five CDP levels of a bar, highest first (Singles as computed).
std::array<float, 5> CdpLevels(const store::BarRec& bar);

// The texts of the one-row edits: the volume and amount rows of a bar.
std::string VolumeText(double hands, bool index);        // row 5
std::string StockAmountText(double amountYuan);          // row 6, a stock: yuan / 10,000 with "万"
std::string PriceText(float yuan);                       // rows 1..4, 11
std::string DateText(std::int32_t date);                 // row 0

// FrmQy's captions and the rows of bars first..last (1-based positions in
// `bars`, first < last, both inside 1..barCount: the caller clamps).
std::array<std::string_view, kQyRows> QyCaptions();
std::array<std::string, kQyRows> RegionStatsRows(std::span<const store::BarRec> bars, std::int32_t barCount,
                                                 int first, int last, std::int32_t floatShares);

// The bars under a right drag's two ends, each clamped into the visible range
// firstVisible..lastVisible (and into 1..barCount), in increasing order;
// nothing when they are one bar or there is no range to show.
struct BarSpan {
  int First = 0;
  int Last = 0;
};
std::optional<BarSpan> RegionBars(int a, int b, int firstVisible, int lastVisible, std::int32_t barCount);

}  // namespace velmo::analysis
