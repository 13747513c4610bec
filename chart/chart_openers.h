#pragma once
// Opening the chart on a security: the one contract every opener follows,
// with the differences between openers.  The quote table's Enter and double
// click and the keyboard wizard follow it in the quote window's own code
// (quotes/table_keys.h, quotes/key_wizard.h) and reach the window through
// quotes::ChartHooks; the openers of later windows (the report window's six
// lists, the multi-stock view's Esc, the chart's own 大盘指数) call OpenChart.
//
// In order: the security made current (CurIdx, CurMarket, CurSlot, CurCode
// as six digits) unless the opener keeps it; ActiveView 2; the opener's own
// step; the chart-mode switch in the view the chart showed last (no opener
// changes CurPeriod or MinuteChartFlag); the window shown, in front.
#include <functional>

#include "chart/chart_env.h"

namespace velmo::chart {

enum class Opener {
  QuoteTable,     // ChartPainted and ChartInputActive 0 (the table also sets ShownPos)
  ReportList,     // closes its own window; PanModeOn 0 for a K-line chart
  MultiStockEsc,  // keeps the current security; closes its own window; PanModeOn 0 for a K-line chart
  KeyWizard,      // PanModeOn 0 for a K-line chart
  IndexItem,      // 大盘指数: the market index of the current security
};

struct OpenerHooks {
  std::function<void()> CloseOwnWindow = [] {};
  std::function<void(int flag)> ShowChartMode = [](int) {};
  std::function<void()> Show = [] {};
};

// False, with nothing changed, when `row` is no row of the quote table in use
// (MultiStockEsc ignores `row`).
bool OpenChart(const ChartEnv& e, Opener who, int row, const OpenerHooks& hooks);

}  // namespace velmo::chart
