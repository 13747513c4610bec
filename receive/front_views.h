#pragma once
// What the receive loop redraws of each window: one small interface per
// window (the quote table; the chart window with its side list and panels;
// the detail window; the multi-stock view).  Each window implements only its
// own; the wiring fills FrontViews with the windows that exist.  A null
// pointer means the window does not exist, and nothing of it is redrawn.
//
// The receive loop refreshes only the window that WindowState::ActiveView
// names (store::ActiveViewOf); a received security is found on the page by
// code and market together, so two rows sharing a code (the index 000001 and
// the Shenzhen 000001) are told apart.
#include "store/window_state.h"

namespace velmo::receive {

// The quote table window (FrmHq).  Page rows 1..VisibleRows show list
// positions ShownTop + r of ShownList (positions 1..ShownCount);
// ShownListRow(pos) is the QuoteTable row there, 0 outside the list.
class QuoteTableView {
 public:
  virtual ~QuoteTableView() = default;
  virtual int VisibleRows() const = 0;
  virtual int ShownTop() const = 0;
  virtual int ShownCount() const = 0;
  virtual int ShownListRow(int position) const = 0;
  virtual int SelectedRow() const = 0;
  virtual void hqonecls(int pageRow) = 0;   // blank the row's band
  virtual void hqonecls1(int pageRow) = 0;  // the selection bar on the row's band
  virtual void hqdspone(int pageRow) = 0;   // the row's text
  virtual void HqPicRefresh() = 0;
  virtual void hqalldsp() = 0;  // show all securities and redraw
  virtual void hqdisp() = 0;    // redraw the whole page
  // The index strip: line j (0..3) shows QuoteTable row IndexStripRow(j), 0
  // for none.
  virtual int IndexStripRow(int line) const = 0;
  virtual void ZsOneDsp(int line) = 0;
};

// The chart window (frmKline), its quote panel and its side quote list.  The
// side list shows the quote table's list positions ShownTop + r.  Whether it
// shows the minute chart or K-lines is WindowState::MinuteChartFlag.
class ChartView {
 public:
  virtual ~ChartView() = default;
  // 流通筹码分布 or 成交筹码分布（长期） checked: the quote panel is not redrawn.
  virtual bool ChipDistributionChecked() const = 0;
  virtual void DrawQuotePanel() = 0;
  virtual void UpdateMinuteChart() = 0;
  virtual void RefreshKline() = 0;
  virtual bool SideListOn() const = 0;
  virtual int SideListRows() const = 0;
  virtual void UpdateSideListRow(int row) = 0;
  // Brought to the front again after it was covered: what it shows is drawn
  // from the feed as it stands now (the minute chart from the minute store,
  // the live bar, the quote panel, the side list).
  virtual void CatchUp() = 0;
};

// The detail window (FrmMx): the trade-by-trade list, the bid/ask detail list
// and the multi-level book (ActiveView 3, 4, 5).
class DetailView {
 public:
  virtual ~DetailView() = default;
  virtual void DyDspmx() = 0;
  virtual void DyDspbybo() = 0;
  virtual void CalcBybo() = 0;
  virtual void byboSumLabel() = 0;
  virtual void ByboSumDsp() = 0;
  // The view the window shows (kTrades, kBidAsk or kBook), 0 for none yet.
  virtual int ShownView() const { return 0; }
};

// The multi-stock view (FrmDgpk); pane codes and classes are in
// store::Market::Panes, its mode is WindowState::MinuteChartFlag.
class MultiStockView {
 public:
  virtual ~MultiStockView() = default;
  virtual void newdgDynaP(int pane) = 0;
  virtual void dgDspNewHq(int pane) = 0;
  // Brought to the front again: every pane loaded and drawn anew.
  virtual void CatchUp() = 0;
};

struct FrontViews {
  // The shared window variables (ActiveView, MinuteChartFlag); none: no
  // window is in front.
  const store::WindowState* Windows = nullptr;
  QuoteTableView* QuoteTable = nullptr;
  ChartView* Chart = nullptr;
  DetailView* Detail = nullptr;
  MultiStockView* MultiStock = nullptr;

  int ActiveView() const { return Windows ? Windows->ActiveView : store::ActiveViewOf::kNone; }
  int MinuteChartFlag() const { return Windows ? Windows->MinuteChartFlag : 0; }
};

// The window the user brought to the front, by the code of the view it shows
// (store::ActiveViewOf), becomes the front view: the receive loop refreshes
// it from now on and its key handlers see it in front, and it catches up at
// once with what arrived while it was covered, which the receive loop did
// not draw (CatchUpFrontView).  The view it covers keeps what it last drew.
// The view already in front, or a code naming no window, changes nothing.
void BringViewToFront(store::WindowState& windows, const FrontViews& views, int view);

// The front view drawn from the feed as it stands: the quote table's page
// and index strip; the chart's CatchUp; the detail window's list or book as
// its live refresh draws it; the multi-stock view's CatchUp.
void CatchUpFrontView(const FrontViews& views);

// The open of day emptied the rows, the minutes and the trades: every window
// that exists, in front or covered, is drawn from the new day at once (the
// quote table's page and index strip, the chart's CatchUp, the detail
// window's list or book, the multi-stock view's CatchUp), so none goes on
// drawing the day before's minutes or figures.
void DrawEveryViewAnew(const FrontViews& views);

}  // namespace velmo::receive
