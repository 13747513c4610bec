#pragma once
// The items of "参数设定(&S)" that arrange the chart's panes (price-pane style,
// indicator-window count, the side list of securities, the analysis-days
// setting) and the side list's two events, scrolling and opening a security
// by a click.  (The minute view's own window items are the minute chart's.)
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "chart/chart_commands.h"
#include "chart/kline_side_list.h"

namespace velmo::chart {

inline constexpr std::string_view kAnalysisDaysPrompt = "请输入要设定K线分析天数(10-1000)";
inline constexpr std::int16_t kLeastAnalysisDays = 10;
inline constexpr std::int16_t kMostAnalysisDays = 1000;

// 主图图形设定: style 0 candles, 1 American bars, 2 close line; the view is
// redrawn only when the style changes.
void ChartStyle_Click(const ChartCommandEnv& k, std::uint8_t style);
// K线窗口设定: -1 no indicator window, 0..3 for one to four; every choice
// ends pan mode and, in the K-line view, lays the view out and redraws it.
// The minute view only takes the count, for the K-line view to come.
void WindowCount_Click(const ChartCommandEnv& k, std::int16_t windows);
// 带行情窗口 (Ctrl+E): pan mode ends, the side list flips, the current view is
// shown anew, and button 6 follows the switch (the list set up when on).
void SideList_Click(const ChartCommandEnv& k);

// An analysis-days answer: blanks around it allowed, then an optionally
// signed decimal number, a fraction rounded to the nearest whole number
// (halves to even); it counts only from 10 to 1000.  Nothing for any other
// text (letters, an empty or blank answer, a number out of range).
std::optional<std::int16_t> ParseAnalysisDays(std::string_view answer);
// 分析天数设定: asks for the days; an answer that counts sets AnalysisDays
// and redraws, any other answer (or a cancelled box) changes nothing and
// says nothing.
void AnalysisDays_Click(const ChartCommandEnv& k);
// 取消天数设定: ends an active setting and redraws; VisibleBars keeps the
// days the setting gave it.
void AnalysisDaysCancel_Click(const ChartCommandEnv& k);

// The menu items above; false for any other item.
bool PaneMenuClick(const ChartCommandEnv& k, std::string_view item);
// The items PaneMenuClick takes.
std::vector<std::string_view> PaneMenuItems();

// The side list's scroll bar changed: ShownTop takes its value and the list
// is painted again.
void selVSc_Change(const ChartCommandEnv& k, int value);
// A button released over the side list at height y: the entry on that line
// becomes the current security and the current view shows it; nothing below
// the last entry.  ShownPos stays.
void selPic_MouseUp(const ChartCommandEnv& k, double y, double textHeight);

}  // namespace velmo::chart
