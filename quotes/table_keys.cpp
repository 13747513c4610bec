/*
 * Turns keys and mouse actions in the quote table into changes of the view state, and repaints
 * only the rows concerned. The key handler passes each key to a small function that checks its own
 * limits, and these report whether anything changed. Enter and double-click go from page row to
 * list position to table row, checking each step before the current security and the chart are
 * touched. SelectedRow and ShownTop are shared by all of it; their sum is the list position in
 * use.
 */
#include "quotes/table_keys.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/rounding.h"
#include "platform/vkeys.h"
#include "quotes/display_list.h"
#include "store/quote_rows.h"

namespace velmo::quotes {

namespace {

// The list position p names an entry: 1..ShownCount and inside the list.
bool IsListPosition(const ViewState& v, int p) {
  // Both limits are needed, as ShownCount can differ from the vector's length. Slot 0 is unused,
  // so a list of 10 entries needs a size of 11.
  return p >= 1 && p <= v.ShownCount && p < static_cast<int>(v.ShownList.size());
}

// The current security becomes row `index`, its four variables together.
bool IsTableRow(const store::Market& m, int index) {
  // Only tests the row and changes nothing; callers use it before they write any state, so a bad
  // row leaves everything as it was.
  return index >= 1 && index <= m.QuoteCount && m.QuoteTable.HasRow(index);
}

// The end of opening a security: the chart in its last mode, then the window.
void ShowChart(store::WindowState& links, const ChartHooks& chart) {
  chart.ShowChartMode(links.MinuteChartFlag);
  chart.Show();
}

}  // namespace

int RowUnderPointer(double y, double TH, double LH) {
  // Written as a negation so that a NaN height is refused too, along with zero, which would divide
  // by zero below.
  if (!(TH > 0)) return 0;
  // With TH = LH = 16 a row is 20.8 high: y = 70 gives 3.34, so row 3, and y = 78 gives 3.72, so
  // row 4.
  return RoundHalfEven((y - LH - TH / 3) / (1.3 * TH) + 1);
}

void MoveSelection(ViewState& v, int to, const QuoteViewHooks& view) {
  // The old row must be repainted while SelectedRow still names it. In each pair the band comes
  // first, because painting it later would cover the cells.
  view.hqonecls(v.SelectedRow);
  view.hqdspone(v.SelectedRow);
  v.SelectedRow = to;
  view.hqonecls1(v.SelectedRow);
  view.hqdspone(v.SelectedRow);
  view.HqPicRefresh();  // the painters draw into the image only
}

bool MoveShownEntry(ViewState& v, int delta, const QuoteViewHooks& view, const TableKeyHooks& keys) {
  const int p = v.ShownTop + v.SelectedRow;
  const int q = p + delta;
  // Both ends are checked before anything is swapped, so the first entry cannot move into slot 0
  // nor the last one past the end.
  if (!IsListPosition(v, p) || !IsListPosition(v, q)) return false;
  std::swap(v.ShownList[static_cast<std::size_t>(p)], v.ShownList[static_cast<std::size_t>(q)]);
  // A key belongs to its entry (a minute report's column shows it).
  if (p < static_cast<int>(v.RowKeys.size()) && q < static_cast<int>(v.RowKeys.size()))
    std::swap(v.RowKeys[static_cast<std::size_t>(p)], v.RowKeys[static_cast<std::size_t>(q)]);
  // The swap is already done, so this row now prints the neighbour's entry.
  view.hqonecls(v.SelectedRow);
  view.hqdspone(v.SelectedRow);
  // With ShownTop 4 and SelectedRow 1, Shift+Up swaps positions 5 and 4. Position 4 is off the
  // page, so the bar cannot follow.
  const bool follows = delta < 0 ? v.SelectedRow > 1 : v.SelectedRow < v.VisibleRows;
  if (follows) {
    v.SelectedRow += delta;
    view.hqonecls1(v.SelectedRow);
    view.hqdspone(v.SelectedRow);
  }
  view.HqPicRefresh();
  // Comes after the swap so that the new order is what gets saved; a refused move returns earlier
  // and saves nothing.
  keys.SaveShownList();
  return true;
}

bool PageShownList(ViewState& v, int pages, const QuoteViewHooks& view) {
  const int max = v.VSc1.Visible ? v.VSc1.Max : 0;
  // With 30 rows and a maximum of 72, paging down from 60 gives 90, cut to 72; paging up from 12
  // gives -18, raised to the bar's minimum.
  int top = v.ShownTop + pages * v.VisibleRows;
  if (pages < 0) top = std::max(top, v.VSc1.Min);
  else top = std::min(top, max);
  if (top == v.ShownTop || top >= v.ShownCount || top < 0) return false;
  // As the scroll bar's own change: the page follows the bar's value.
  if (v.VSc1.Value != top) {
    SetVSc1Value(v, top, view);
  } else {
    // The bar can already hold this value while ShownTop does not, so the top is set and the page
    // drawn here directly.
    v.ShownTop = top;
    view.hqdisp();
    view.FocusTable();
  }
  return true;
}

bool ScrollColumns(ViewState& v, store::Settings& s, int to, const QuoteViewHooks& view) {
  // The upper limit is kept at or above the lower one, since std::clamp is undefined when they are
  // reversed.
  const int first = v.HSc1.Min, last = std::max(v.HSc1.Min, v.HSc1.Max);
  to = std::clamp(to, first, last);
  // The setting and the bar must both be at the target; if they disagree, the change still runs
  // and brings them together.
  if (to == s.FirstColumn && to == v.HSc1.Value) return false;
  HSc1_Change(v, s, to, view);
  return true;
}

bool HqPic_KeyDown(ViewState& v, store::Market& m, store::WindowState& links, int keyCode, int shift,
                   const QuoteViewHooks& view, const TableKeyHooks& keys, const ReportHooks& reports,
                   const ChartHooks& chart) {
  if (keyCode >= vbKey0 && keyCode <= vbKey9) {
    view.OpenKeyWizard(keyCode);
    return true;
  }
  if (keyCode >= vbKeyNumpad0 && keyCode <= vbKeyNumpad9) {
    // Keypad 7 is 103, and 103 - 48 = 55 is the code of the digit 7.
    view.OpenKeyWizard(keyCode - 48);
    return true;
  }
  switch (keyCode) {
    case vbKeyUp:
      if (shift == 0) {
        if (v.SelectedRow > 1) MoveSelection(v, v.SelectedRow - 1, view);
      } else if (shift == vbShiftMask) {
        MoveShownEntry(v, -1, view, keys);
      }
      // The key counts as handled even when the bar is at its limit and nothing moved.
      return true;
    case vbKeyDown:
      if (shift == 0) {
        if (v.ShownTop + v.SelectedRow < v.ShownCount && v.SelectedRow < v.VisibleRows)
          MoveSelection(v, v.SelectedRow + 1, view);
      } else if (shift == vbShiftMask) {
        MoveShownEntry(v, +1, view, keys);
      }
      return true;
    // The columns past the table's right edge, as the scroll bar brings them.
    case vbKeyLeft:
    case vbKeyRight:
    case vbKeyHome:
    case vbKeyEnd: {
      if (shift != 0) return false;
      const int first = m.Settings.FirstColumn;
      // The target may lie one outside the range, as with Left on the first column; ScrollColumns
      // limits it.
      const int to = keyCode == vbKeyLeft    ? first - 1
                     : keyCode == vbKeyRight ? first + 1
                     : keyCode == vbKeyHome  ? v.HSc1.Min
                                             : v.HSc1.Max;
      ScrollColumns(v, m.Settings, to, view);
      return true;
    }
    case vbKeyPageUp: PageShownList(v, -1, view); return true;
    case vbKeyPageDown: PageShownList(v, +1, view); return true;
    case vbKeyInsert: reports.InsProc(); return true;
    case vbKeyReturn: OpenSelectedRow(v, m, links, chart); return true;
    default: return false;
  }
}

void HqPic_MouseUp(ViewState& v, int button, double x, double y, double TH, double LH,
                   const QuoteViewHooks& view, const TableKeyHooks& keys) {
  const int r = RowUnderPointer(y, TH, LH);
  // A click above the first row or below the last page row selects nothing,
  // so the bar always stands on a page row.
  if (r >= 1 && r <= v.VisibleRows && v.ShownTop + r <= v.ShownCount) {
    // With no row selected yet there is no old row to erase, so only the new one is painted.
    if (v.SelectedRow > 0) {
      MoveSelection(v, r, view);
    } else {
      v.SelectedRow = r;
      view.hqonecls1(r);
      view.hqdspone(r);
      view.HqPicRefresh();
    }
  }
  // Runs after the selection, so the menu opens with the clicked row already selected.
  if (button == vbRightButton) keys.PopupRowMenu(x, y);
}

void HqPic_DblClick(ViewState& v, store::Market& m, store::WindowState& links, const ChartHooks& chart) {
  OpenSelectedRow(v, m, links, chart);
}

bool OpenSelectedRow(ViewState& v, store::Market& m, store::WindowState& links, const ChartHooks& chart) {
  const int p = v.ShownTop + v.SelectedRow;
  if (!IsListPosition(v, p)) return false;
  const int index = v.ShownList[static_cast<std::size_t>(p)];
  // Checked before ShownPos is written, so an entry without a table row leaves the old position in
  // place.
  if (!IsTableRow(m, index)) return false;
  v.ShownPos = p;
  return OpenSecurity(m, links, index, chart);
}

bool OpenSecurity(store::Market& m, store::WindowState& links, int index, const ChartHooks& chart) {
  if (!IsTableRow(m, index)) return false;
  links.ActiveView = store::ActiveViewOf::kChart;
  store::MakeCurrentRow(m, index);
  // Both flags are cleared before the chart is shown, so it comes up with them already reset.
  links.ChartDrawn = 0;
  links.ChartTextEditing = 0;
  ShowChart(links, chart);
  return true;
}

bool OpenSecurityFromWizard(store::Market& m, store::WindowState& links, int index, const ChartHooks& chart) {
  if (!IsTableRow(m, index)) return false;
  links.ActiveView = store::ActiveViewOf::kChart;
  store::MakeCurrentRow(m, index);
  ShowChart(links, chart);
  return true;
}

}  // namespace velmo::quotes
