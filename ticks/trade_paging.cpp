#include "ticks/trade_paging.h"

#include <algorithm>

#include "platform/rounding.h"

namespace velmo::ticks {

namespace {

// The start of the page holding the newest entry, as a full page's next
// entry finds it: both lists' pages start at entry 0, one page, two pages ...
// so the day's first trade is on the first page of either list.
int NewPageTop(const TradePaging& p, int n) {
  const int size = p.PageRows();
  return std::min(((n - 1) / size) * size, n - 1);
}

// A list whose count fell has lost the entries its state names: it opens
// afresh.  True when it did.
bool ReopenWhenShrunk(TradePaging& p, int n, PagingSink& sink) {
  if (n >= p.Count) return false;
  OpenList(p, n, sink);
  return true;
}

}  // namespace

int RowsPerColumnFor(double height, double textHeight) {
  if (!(textHeight > 0) || !(height > 0)) return 1;
  const double rows = height / (1.2 * textHeight) - 1;
  if (!(rows < 32767)) return 32767;
  int R = std::max(1, RoundHalfEven(rows));
  // Rounded up, the last row would reach past the bottom edge.
  while (R > 1 && 1.2 * textHeight * R + textHeight > height) --R;
  return R;
}

int OpeningPageTop(TradeList list, int R, int n) {
  if (n <= 0) return 0;
  const int size = list == TradeList::kTrades ? 2 * R : R;
  const int top = ((n - 1) / size) * size;
  return std::max(0, std::min(top, n - 1));
}

void OpenList(TradePaging& p, int n, PagingSink& sink) {
  p.R = std::max(1, p.R);
  n = std::max(0, n);
  p.Count = n;
  p.PageTop = OpeningPageTop(p.List, p.R, n);
  p.NextRow = 1;
  p.NextEntry = p.PageTop;
  p.Scroll.Max = std::max(0, n - 1);
  p.Scroll.Value = p.PageTop;
  ScrollList(p, p.PageTop, n, sink);
}

void ScrollList(TradePaging& p, int position, int n, PagingSink& sink) {
  n = std::max(0, n);
  if (n < p.Count) {
    OpenList(p, n, sink);
    return;
  }
  p.Count = n;
  p.Scroll.Value = position;
  p.PageTop = position;
  p.NextEntry = position;
  p.NextRow = 1;
  sink.Grid();
  PaintPending(p, n, sink);
}

void PaintPending(TradePaging& p, int n, PagingSink& sink) {
  if (ReopenWhenShrunk(p, n, sink)) return;
  p.Count = n;
  if (p.NextEntry >= n) return;
  const int size = p.PageRows();
  if (p.NextRow > size) {
    // The page is full: the page holding the newest entry starts on a fresh
    // grid; the scroll bar stays where it was.
    sink.Grid();
    p.NextRow = 1;
    p.PageTop = NewPageTop(p, n);
    p.NextEntry = p.PageTop;
  }
  const int last = std::min(p.PageTop + size - 1, n - 1);
  for (int e = std::max(p.NextEntry, 0); e <= last; ++e) {
    sink.PaintEntry(e, p.NextRow);
    ++p.NextRow;
  }
  p.Scroll.Max = n - 1;
  p.NextEntry = n;
}

void LiveRefresh(TradePaging& p, int n, PagingSink& sink) {
  if (ReopenWhenShrunk(p, n, sink)) return;
  if (n - 1 - p.NextEntry < p.PageRows() - 1) PaintPending(p, n, sink);
}

void RepaintList(TradePaging& p, int n, PagingSink& sink) {
  if (ReopenWhenShrunk(p, n, sink)) return;
  p.NextEntry = p.PageTop;
  p.NextRow = 1;
  sink.Grid();
  PaintPending(p, n, sink);
}

void PageKey(TradePaging& p, bool down, int n, PagingSink& sink) {
  if (ReopenWhenShrunk(p, n, sink)) return;
  p.PageTop = down ? std::min(p.PageTop + p.R, n - 1) : p.PageTop - p.R;
  p.PageTop = std::max(0, p.PageTop);
  const int value = std::min(p.PageTop, p.Scroll.Max);
  if (value != p.Scroll.Value) ScrollList(p, value, n, sink);
}

}  // namespace velmo::ticks
