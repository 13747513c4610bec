/*
 * Turns the name of a clicked menu item into a changed chart setting and whatever redrawing that
 * setting needs. PaneMenuClick is the way in: it matches the name and calls one handler, which
 * writes through the references in ChartCommandEnv and then calls the K-line view or the command
 * layer. PaneMenuItems gives the same names, so the two have to change together. The last two
 * functions serve the side list and share ShownTop, the offset that turns a clicked line into a
 * list position.
 */
#include "chart/pane_menus.h"

#include <cctype>
#include <cstdlib>
#include <string>

#include "chart/chart_keys.h"
#include "chart/chart_periods.h"
#include "platform/rounding.h"

namespace velmo::chart {

namespace {

constexpr int kSideListButton = 6;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

struct WindowCountItem {
  std::string_view Item;
  std::int16_t Windows;
};
// Read by both PaneMenuItems and PaneMenuClick, so a row added here is listed and handled at once.
constexpr WindowCountItem kWindowCounts[] = {
    {"KdayPra1", 0}, {"KdayPra2", 1}, {"KdayPra3", 2}, {"KdayPra4", 3}, {"KdayPra5", -1},
};

}  // namespace

void ChartStyle_Click(const ChartCommandEnv& k, std::uint8_t style) {
  if (k.e.chart().ChartStyle == style) return;
  k.e.chart().ChartStyle = style;
  k.e.kline.Draw();
}

void WindowCount_Click(const ChartCommandEnv& k, std::int16_t windows) {
  EndPanMode(k.e);
  k.cmd.ShowCommandState();
  k.e.m.Settings.IndicatorWindows = windows;
  // The minute view keeps its panes: the K-line layout would put the
  // indicator windows over the minute chart.  The K-line view lays them out
  // when it comes back.
  if (k.e.windows.MinuteChartFlag != 0) return;
  k.cmd.LayoutKline();
  k.e.kline.Draw();
}

void SideList_Click(const ChartCommandEnv& k) {
  EndPanMode(k.e);
  // A reference, so the tests further down see the switch after the flip; a value other than 1
  // counts as off and becomes 1.
  std::uint8_t& on = k.e.chart().SideListOn;
  on = static_cast<std::uint8_t>(on == 1 ? 0 : 1);
  k.cmd.ShowChartMode(k.e.windows.MinuteChartFlag);
  k.e.cmds.SetPressed(kSideListButton, on == 1);
  if (on == 1) k.e.kline.ShowSideList();
  k.cmd.ShowCommandState();
}

std::optional<std::int16_t> ParseAnalysisDays(std::string_view a) {
  while (!a.empty() && IsBlank(a.front())) a.remove_prefix(1);
  while (!a.empty() && IsBlank(a.back())) a.remove_suffix(1);
  std::size_t i = 0;
  if (i < a.size() && (a[i] == '+' || a[i] == '-')) ++i;
  // Counted on both sides of the point, so ".5" and "12." have a number's form while "." alone
  // does not.
  int digits = 0;
  while (i < a.size() && std::isdigit(static_cast<unsigned char>(a[i]))) ++i, ++digits;
  if (i < a.size() && a[i] == '.') {
    ++i;
    while (i < a.size() && std::isdigit(static_cast<unsigned char>(a[i]))) ++i, ++digits;
  }
  // Text left over refuses the answer: "1e3" stops at the "e", although strtod would read it as
  // 1000.
  if (digits == 0 || i != a.size()) return std::nullopt;
  // The copy gives strtod the terminating zero that a string_view does not promise.
  const double v = std::strtod(std::string(a).c_str(), nullptr);
  // A coarse check before rounding keeps huge values out of the 32-bit conversion. It is one wider
  // at each end because rounding can still bring a value into range: 9.5 becomes 10, while 1000.6
  // becomes 1001 and fails the exact check below.
  if (!(v > kLeastAnalysisDays - 1.0 && v < kMostAnalysisDays + 1.0)) return std::nullopt;
  const std::int32_t days = RoundHalfEven(v);
  if (days < kLeastAnalysisDays || days > kMostAnalysisDays) return std::nullopt;
  return static_cast<std::int16_t>(days);
}

void AnalysisDays_Click(const ChartCommandEnv& k) {
  const std::optional<std::string> answer = k.cmd.InputBox(kAnalysisDaysPrompt);
  if (!answer) return;
  const std::optional<std::int16_t> days = ParseAnalysisDays(*answer);
  if (!days) return;
  k.e.chart().AnalysisDays = *days;
  k.e.kline.Draw();
}

void AnalysisDaysCancel_Click(const ChartCommandEnv& k) {
  if (k.e.chart().AnalysisDays <= 0) return;
  k.e.chart().AnalysisDays = 0;
  k.e.kline.Draw();
}

std::vector<std::string_view> PaneMenuItems() {
  std::vector<std::string_view> items{"KdayGraS1", "KdayGraS2", "KdayGraS3"};
  for (const WindowCountItem& w : kWindowCounts) items.push_back(w.Item);
  for (std::string_view i : {"KdayPraSel", "Kmenu_KdaySet", "Kmenu_KdayEsc"}) items.push_back(i);
  return items;
}

bool PaneMenuClick(const ChartCommandEnv& k, std::string_view item) {
  if (item == "KdayGraS1" || item == "KdayGraS2" || item == "KdayGraS3") {
    // The last character gives the style: '1' to '3' become 0 to 2.
    ChartStyle_Click(k, static_cast<std::uint8_t>(item.back() - '1'));
    return true;
  }
  for (const WindowCountItem& w : kWindowCounts) {
    if (item == w.Item) {
      WindowCount_Click(k, w.Windows);
      return true;
    }
  }
  if (item == "KdayPraSel") {
    SideList_Click(k);
  } else if (item == "Kmenu_KdaySet") {
    AnalysisDays_Click(k);
  } else if (item == "Kmenu_KdayEsc") {
    AnalysisDaysCancel_Click(k);
  } else {
    return false;
  }
  return true;
}

void selVSc_Change(const ChartCommandEnv& k, int value) {
  k.list.ShownTop = value;
  k.e.kline.PaintSideList();
}

void selPic_MouseUp(const ChartCommandEnv& k, double y, double textHeight) {
  const ShownListRef& l = k.list;
  const int position = l.ShownTop + SideListRowAt(y, textHeight);
  // Entries count from 1, so position 0 is refused too; the size check guards the index should
  // ShownCount exceed the list.
  if (position < 1 || position > l.ShownCount || position >= static_cast<int>(l.ShownList.size())) return;
  if (!MakeCurrent(k.e.m, l.ShownList[static_cast<std::size_t>(position)])) return;
  k.cmd.ShowChartMode(k.e.windows.MinuteChartFlag);
}

}  // namespace velmo::chart
