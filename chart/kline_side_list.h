#pragma once
// The side quote list beside the chart: the quote table's current list
// (ShownList from ShownTop on, shared with the quote table) as rows of name,
// last price with the direction of the last trade and, on wide screens, the
// current volume and the change in percent.  The list keeps no data of its
// own: every paint reads the list and the quote table as they are.
//
// Row r (1-based) has its top at 1.3 x r x h, h the height of "A" in the
// surface's own font; the header is row 0.  Columns start at 0, 9a, 16a and
// 21a, a the width of "A".
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "platform/canvas.h"
#include "quotes/view_state.h"
#include "store/quote_table.h"
#include "store/settings_rec.h"

namespace velmo::chart {

// The scroll bar selVSc as the list sets it.
struct SideListScroll {
  std::function<void(bool shown)> SetVisible = [](bool) {};
  // Range min..max, value and large step; setting a different value runs the
  // bar's change event (ShownTop := value, then PaintSideList).
  std::function<void(int max, int value, int largeStep)> Set = [](int, int, int) {};
};

struct SideList {
  Canvas& selPic;
  const store::QuoteTable& Quotes;
  // QuoteTable rows at list positions 1..ShownCount (position 0 unused).
  std::span<const std::int16_t> ShownList;
  int& ShownTop;  // list position of the first row, minus 1
  int ShownCount = 0;
  int ScreenClass = 2;  // 2: the volume and change columns are shown
  const std::string& TableFontName;
  double TableFontSize = 9;
  std::int16_t& SideListRows;
  const SideListScroll& Scroll;
};

// The rows that fit: the surface height / (1.3 h), halves to even.
std::int16_t SideListRowsFor(double surfaceHeight, double h);
// The scroll bar's maximum for a list longer than the rows (ShownCount -
// rows + 1), and the value it takes for `shownTop`.
int SideListScrollMax(int shownCount, int rows);

// Sets SideListRows and the scroll bar (pulling ShownTop back to the
// maximum when beyond it), then paints the list.
void ShowSideList(SideList& l);
// Clears the surface, prints the header and the rows.
void PaintSideList(SideList& l);
// Repaints row r (1..SideListRows) on a blanked band; a row outside the list
// or the rows draws nothing.
void UpdateSideListRow(SideList& l, std::int16_t r);

// The row a mouse release at height y falls on: (y to a whole number)
// divided as integers by (1.3 h to a whole number), at least 1; 0 when h
// gives no row height.
int SideListRowAt(double y, double h);
// The list position of row `row` when it lies within the list, else 0.
int SideListPositionAt(int shownTop, int shownCount, int row);

// The side list as the chart's K-line view keeps it: the rows that fit and
// the scroll bar between paints; the surface, the quote window's current
// list, the quote table and the table font read at every call.  Nothing is
// drawn, and no row fits, while there is no surface (no window) or no list.
class SideListView {
 public:
  SideListView(const store::QuoteTable& quotes, const store::Settings& settings, const int& screenClass)
      : quotes_(quotes), settings_(settings), screenClass_(screenClass) {}

  // The quote window's current list (ShownList, ShownTop, ShownCount).
  quotes::ViewState* List = nullptr;
  // selPic while the window is there, else nullptr.
  std::function<Canvas*()> Surface = [] { return nullptr; };
  // The window's scroll bar selVSc.
  SideListScroll Scroll;

  // ShowSideList, PaintSideList and UpdateSideListRow on the list as it is.
  void Show();
  void Paint();
  void UpdateRow(int row);
  // The rows that fit as the last Show left them.
  int Rows() const;
  // The scroll bar's change event: ShownTop takes `value` and the list is
  // painted again.
  void Scrolled(int value);

 private:
  template <class F>
  void WithList(F&& f);

  const store::QuoteTable& quotes_;
  const store::Settings& settings_;
  const int& screenClass_;
  std::int16_t rows_ = 0;
};

}  // namespace velmo::chart
