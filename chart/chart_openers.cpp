/*
 * Checks the row and makes it current before touching the window state, then runs the opener's own
 * step, and calls the two showing hooks last, on settled state.
 */
#include "chart/chart_openers.h"

#include "store/quote_rows.h"

namespace velmo::chart {

namespace {

// Rows count from 1: with QuoteCount 3, row 3 can pass, while 0 and 4 fail before HasRow is asked.
bool InUse(const store::Market& m, int row) {
  return row >= 1 && row <= m.QuoteCount && m.QuoteTable.HasRow(row);
}

}  // namespace

bool OpenChart(const ChartEnv& e, Opener who, int row, const OpenerHooks& hooks) {
  store::WindowState& l = e.windows;
  if (who != Opener::MultiStockEsc) {
    if (!InUse(e.m, row)) return false;
    store::MakeCurrentRow(e.m, row);
  }
  l.ActiveView = store::ActiveViewOf::kChart;
  switch (who) {
    case Opener::QuoteTable:
      l.ChartDrawn = 0;
      l.ChartTextEditing = 0;
      break;
    case Opener::ReportList:
    case Opener::MultiStockEsc:
      hooks.CloseOwnWindow();
      if (l.MinuteChartFlag == 0) l.PanMode = 0;
      break;
    case Opener::KeyWizard:
      if (l.MinuteChartFlag == 0) l.PanMode = 0;
      break;
    case Opener::IndexItem: break;
  }
  hooks.ShowChartMode(l.MinuteChartFlag);
  hooks.Show();
  return true;
}

}  // namespace velmo::chart
