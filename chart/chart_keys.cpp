#include "chart/chart_keys.h"

#include <algorithm>

#include "chart/chart_window.h"
#include "chart/kline_window.h"
#include "platform/picture.h"
#include "platform/vkeys.h"
#include "store/quote_rows.h"

namespace velmo::chart {

namespace {

constexpr std::int16_t kLeastZoomBars = 16;
constexpr int kZoomClampAbove = 256;
constexpr int kLastSidePanelMode = 4;

bool MinuteView(const ChartCommandEnv& k) { return k.e.windows.MinuteChartFlag != 0; }
bool TextShown(const ChartCommandEnv& k) { return k.e.chart().TextViewOn == 1; }
bool Selected(const ChartCommandEnv& k) { return k.view.CursorBar > 0; }

// --- Esc -------------------------------------------------------------------

// The selected bar goes, and with it the pop-ups that show that bar: the
// day information (which takes the cursor line with it) and the day's big
// trades.
void DropSelection(const ChartCommandEnv& k) {
  store::ChartState& c = k.e.chart();
  if (k.e.windows.DayInfoShown == 1) {
    k.e.seams.Overlays.CloseDayInfo();
    k.e.windows.DayInfoShown = 0;
  } else {
    k.e.kline.HideCursor();
  }
  if (c.BigTradeListShown == 1) {
    k.e.seams.Trades.CloseBigTradeList();
    c.BigTradeListShown = 0;
  }
  k.view.CursorBar = -1;
}

// First stage: the minute cursor or the selected bar goes, or else the
// window closes.  True when the window closed.
bool EscFirst(const ChartCommandEnv& k) {
  if (TextShown(k)) return false;
  if (MinuteView(k)) {
    if (k.e.seams.Minute.MinuteCursorShown()) {
      k.e.seams.Minute.HideMinuteCursor();
      return false;
    }
  } else if (Selected(k)) {
    DropSelection(k);
    // The pointer's date tag on the date strip goes with the cursor, so one
    // Esc leaves no mark of a day behind; with no bar selected the titles
    // read the last bar again, as after a redraw, not the bar let go.
    k.e.kline.With([](KlineWindow& w) { w.Hooks.HideDataWindow(); });
    k.e.kline.DrawTitles(-1);
    return false;
  }
  k.cmd.CloseChart();
  return true;
}

// Second stage: the text view goes, or else a K-line selection left over
// from the K-line view while the minute view is shown.
void EscSecond(const ChartCommandEnv& k) {
  store::ChartState& c = k.e.chart();
  if (c.TextViewOn == 1) {
    k.cmd.HideF10Text();
    c.TextViewOn = 0;
    return;
  }
  if (Selected(k)) DropSelection(k);
}

// --- Zoom, paging, one step -----------------------------------------------

void Zoom(const ChartCommandEnv& k, bool more) {
  store::ChartState& c = k.e.chart();
  if (more) {
    c.VisibleBars = MoreBars(c.VisibleBars, k.e.m.Kline.BarCount);
  } else {
    if (c.AnalysisDays > 0) c.AnalysisDays = 0;
    c.VisibleBars = FewerBars(c.VisibleBars);
  }
  k.e.kline.Draw();
}

void Page(const ChartCommandEnv& k, bool right) {
  const VisibleRange before = k.view.VisibleRange;
  const std::int16_t bars = k.e.chart().VisibleBars;
  const int count = k.e.m.Kline.BarCount;
  const VisibleRange after = right ? PageRight(before, bars, count) : PageLeft(before, bars, count);
  if (after.FirstBar == before.FirstBar && after.LastBar == before.LastBar) return;
  k.view.VisibleRange = after;
  k.e.kline.Draw();
}

// The view moves one bar, the redraw follows, and the cursor goes one bar
// into the new range.  A redraw that dropped the selection (pan mode off)
// leaves the cursor where the key was heading: the new last bar for Right,
// the new first bar for Left.
void ScrollOne(const ChartCommandEnv& k, bool right) {
  VisibleRange& r = k.view.VisibleRange;
  const int d = right ? 1 : -1;
  r.FirstBar = static_cast<std::int16_t>(r.FirstBar + d);
  r.LastBar = static_cast<std::int16_t>(r.LastBar + d);
  KlineCalls& kl = k.e.kline;
  kl.Draw();
  if (Selected(k)) {
    k.cmd.EraseIndicatorCursorLines();
    kl.MoveCursor(right ? 4 : 3);
  } else {
    // With no bar selected, mode 0 places the cursor at LastBar and mode 3 at
    // FirstBar.
    kl.MoveCursor(right ? 0 : 3);
  }
}

void StepOne(const ChartCommandEnv& k, bool right) {
  if (MinuteView(k)) {
    k.e.seams.Minute.MoveMinuteCursor(right ? 1 : 0);
    return;
  }
  store::ChartState& c = k.e.chart();
  if (c.BigTradeListShown == 1) k.e.seams.Trades.ClearBigTradeList();
  const VisibleRange r = k.view.VisibleRange;
  const int cursor = k.view.CursorBar;
  KlineCalls& kl = k.e.kline;
  if (!Selected(k)) {
    kl.MoveCursor(right ? 1 : 0);
  } else if (cursor != (right ? r.LastBar : r.FirstBar)) {
    kl.MoveCursor(right ? 1 : 0);
  } else if (right ? r.LastBar < k.e.m.Kline.BarCount : r.FirstBar > 1) {
    ScrollOne(k, right);
  }
  if (!Selected(k)) return;
  if (k.e.cmds.Checked("Kmenu_Cmfb")) k.cmd.DrawFloatChips(k.view.CursorBar);
  if (c.HexagramPanelOn == -1) k.cmd.DrawHexagramPanel(k.view.CursorBar);
}

// --- Indicators, the wizard, the big trades --------------------------------

void StepIndicator(const ChartCommandEnv& k, bool forward) {
  if (MinuteView(k)) {
    if (k.e.chart().MinuteWindowKind == 1) k.e.seams.Minute.StepSmallIndicator(forward);
    return;
  }
  store::Settings& s = k.e.m.Settings;
  const int pane = k.e.chart().CurPane;
  // Only a window on screen is stepped (the overlay slot 0 has no window).
  if (pane < 1 || pane > 4 || pane - 1 > s.IndicatorWindows) return;
  std::int16_t& id = s.PaneIndicator[static_cast<std::size_t>(pane)];
  id = CycledIndicator(id, forward, k.e.windows.IndicatorCycleLast);
  k.e.seams.Indicators.DrawIndicator(pane - 1, PaneIndicatorId(k.e, pane));
  const int position =
      Selected(k) ? k.view.CursorBar - k.view.VisibleRange.FirstBar + 1 : k.e.chart().VisibleBars;
  k.e.kline.DrawTitles(position);
}

void OpenWizard(const ChartCommandEnv& k, int keyCode) {
  if (k.e.windows.ChartTextEditing != 0) return;
  if (keyCode >= vbKeyNumpad0 && keyCode <= vbKeyNumpad9) keyCode = keyCode - vbKeyNumpad0 + vbKey0;
  k.e.seams.Quotes.OpenKeyWizard(keyCode);
}

void BigTradesOfSelectedDay(const ChartCommandEnv& k) {
  const int bar = k.view.CursorBar;
  if (bar <= 0 || bar > k.e.m.Kline.BarCount) return;
  k.e.seams.Trades.ShowDayBigTrades(bar);
}

bool IsWizardKey(int keyCode) {
  return (keyCode >= vbKey0 && keyCode <= vbKey9) || (keyCode >= vbKeyNumpad0 && keyCode <= vbKeyNumpad9) ||
         (keyCode >= vbKeyA && keyCode <= vbKeyZ);
}

// The rows after the first stage of Esc, in the table's order; true when a
// row matched.
bool Rows(const ChartCommandEnv& k, int keyCode, int shift) {
  const bool plain = shift == 0;
  const bool ctrl = shift == vbCtrlMask;
  const bool text = TextShown(k);
  store::ChartState& c = k.e.chart();
  if (keyCode == vbKeyOemBackslash) {
    c.SidePanelMode = static_cast<std::int16_t>(c.SidePanelMode >= kLastSidePanelMode ? 0 : c.SidePanelMode + 1);
    k.e.seams.Minute.DrawSidePanel();
    return true;
  }
  if ((keyCode == vbKeyOemMinus || keyCode == vbKeySubtract) && plain) {
    Zoom(k, false);
    return true;
  }
  if ((keyCode == vbKeyOemPlus && shift == vbShiftMask) || (keyCode == vbKeyAdd && plain)) {
    Zoom(k, true);
    return true;
  }
  if (!plain && !ctrl && keyCode != vbKeyEnd) return false;
  if (plain) {
    switch (keyCode) {
      case vbKeyF10: k.e.seams.Windows.ShowF10Text(); return true;
      case vbKeyOemPeriod: k.e.kline.CyclePeriod(0); return true;
      case vbKeyOemComma: k.e.kline.CyclePeriod(1); return true;
      case vbKeyPageUp:
      case vbKeyPageDown:
        if (!text) StepStock(k, keyCode == vbKeyPageUp ? 1 : 2);
        return true;
      case vbKeyUp:
      case vbKeyDown:
        if (!text) StepStockInTable(k, keyCode == vbKeyUp ? 1 : 2);
        return true;
      case vbKeyReturn: k.e.windows.KeyWizardState = 1; return true;
      default: break;
    }
    if (IsWizardKey(keyCode)) {
      OpenWizard(k, keyCode);
      return true;
    }
  }
  if (keyCode == vbKeyEnd) {
    BigTradesOfSelectedDay(k);
    return true;
  }
  if (keyCode == vbKeyLeft || keyCode == vbKeyRight) {
    const bool right = keyCode == vbKeyRight;
    if (ctrl) {
      Page(k, right);
    } else if (!text) {
      StepOne(k, right);
    }
    return true;
  }
  if (!plain) return false;
  if (keyCode == vbKeyDivide || keyCode == vbKeyOemOpenBracket) {
    StepIndicator(k, false);
    return true;
  }
  if (keyCode == vbKeyMultiply || keyCode == vbKeyOemCloseBracket) {
    StepIndicator(k, true);
    return true;
  }
  return false;
}

}  // namespace

bool ChartKeyDown(const ChartCommandEnv& k, int keyCode, int shift) {
  if (keyCode == vbKeyEscape) {
    if (EscFirst(k)) return true;  // the window closed: nothing more
    EscSecond(k);
    return true;
  }
  return Rows(k, keyCode, shift);
}

std::int16_t FewerBars(std::int16_t v) {
  const int step = v > 512 ? 256 : v > 256 ? 128 : v > 128 ? 64 : v > 64 ? 32 : v > 32 ? 16 : 8;
  return static_cast<std::int16_t>(std::max<int>(v - step, kLeastZoomBars));
}

std::int16_t MoreBars(std::int16_t v, int barCount) {
  const int step = v >= 512 ? 256 : v >= 256 ? 128 : v >= 128 ? 64 : v >= 64 ? 32 : v >= 32 ? 16 : 8;
  int r = std::min<int>(v + step, INT16_MAX);
  if (r > barCount && r > kZoomClampAbove) r = std::max(barCount, 0);
  return static_cast<std::int16_t>(r);
}

VisibleRange PageLeft(VisibleRange r, std::int16_t bars, int barCount) {
  if (r.FirstBar <= 1) return r;
  const int first = std::max(1, r.FirstBar - bars + 1);
  const int last = std::min(barCount, first + bars - 1);
  return VisibleRange{static_cast<std::int16_t>(first), static_cast<std::int16_t>(last)};
}

VisibleRange PageRight(VisibleRange r, std::int16_t bars, int barCount) {
  if (r.LastBar >= barCount) return r;
  const int last = std::min(barCount, r.LastBar + bars - 1);
  const int first = std::max(1, last - bars + 1);
  return VisibleRange{static_cast<std::int16_t>(first), static_cast<std::int16_t>(last)};
}

std::int16_t CycledIndicator(std::int16_t id, bool forward, std::int16_t last) {
  const int next = id + (forward ? 1 : -1);
  if (next < 0) return last;
  if (next > last) return 0;
  return static_cast<std::int16_t>(next);
}

bool MakeCurrent(store::Market& m, int row) {
  if (row < 1 || row > m.QuoteCount) return false;
  if (m.QuoteTable.Row(row) == nullptr) return false;
  store::MakeCurrentRow(m, row);
  return true;
}

void ShowCurrentSecurity(const ChartCommandEnv& k) {
  const ChartSeams& s = k.e.seams;
  if (MinuteView(k)) {
    s.Store.LoadMinuteLine();
    // The minute chart draws the kept drawings: they must be the new
    // security's already.
    if (k.e.chart().KeepLinesOn == 1) k.cmd.LoadLines();
    s.Minute.DrawMinuteChart();
    return;
  }
  s.Store.LoadKline();
  if (k.e.windows.DayInfoShown == 1) {
    s.Overlays.CloseDayInfo();
    k.e.windows.DayInfoShown = 0;
  }
  if (k.e.chart().BigTradeListShown == 1) {
    s.Trades.CloseBigTradeList();
    k.e.chart().BigTradeListShown = 0;
  }
  k.e.kline.Draw();
}

void StepStock(const ChartCommandEnv& k, int direction) {
  const ShownListRef& l = k.list;
  if (direction == 1) {
    l.ShownPos = l.ShownPos <= 1 ? l.ShownCount : l.ShownPos - 1;
  } else {
    l.ShownPos = l.ShownPos >= l.ShownCount ? 1 : l.ShownPos + 1;
  }
  if (l.ShownPos < 1 || l.ShownPos > l.ShownCount || l.ShownPos >= static_cast<int>(l.ShownList.size())) return;
  if (!MakeCurrent(k.e.m, l.ShownList[static_cast<std::size_t>(l.ShownPos)])) return;
  ShowCurrentSecurity(k);
}

void StepStockInTable(const ChartCommandEnv& k, int direction) {
  store::Market& m = k.e.m;
  const auto code = static_cast<std::int32_t>(ParseLeadingNumber(m.CurCode));
  const int sorted = std::min(m.SortedCount, m.QuoteTable.HighestRow());
  int found = 0;
  for (int i = 1; i <= sorted; ++i) {
    const store::QuoteRec& q = m.QuoteTable[i];
    if (q.Code == code && q.MarketCode == m.CurMarket) {
      found = i;
      break;
    }
  }
  if (found == 0) return;
  const int row = direction == 1 ? found - 1 : found + 1;
  if (row < 1 || row > sorted) return;
  if (!MakeCurrent(m, row)) return;
  ShowCurrentSecurity(k);
}

}  // namespace velmo::chart
