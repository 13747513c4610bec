/*
 * Turns a view code into redraw calls on the windows that exist, for the front view alone or for
 * every window, with one helper choosing the detail window's drawing.
 */
#include "receive/front_views.h"

namespace velmo::receive {

namespace {

// The detail window's list or book `view`, as its live refresh draws it.
void drawDetail(DetailView& d, int view) {
  namespace AV = store::ActiveViewOf;
  switch (view) {
    case AV::kTrades:
      d.DyDspmx();
      break;
    case AV::kBidAsk:
      d.DyDspbybo();
      break;
    case AV::kBook:
      d.CalcBybo();
      d.byboSumLabel();
      d.ByboSumDsp();
      break;
    default:
      break;
  }
}

}  // namespace

void CatchUpFrontView(const FrontViews& v) {
  namespace AV = store::ActiveViewOf;
  switch (v.ActiveView()) {
    case AV::kQuoteTable:
      if (v.QuoteTable) v.QuoteTable->hqdisp();
      break;
    case AV::kChart:
      if (v.Chart) v.Chart->CatchUp();
      break;
    case AV::kTrades:
    case AV::kBidAsk:
    case AV::kBook:
      if (v.Detail) drawDetail(*v.Detail, v.ActiveView());
      break;
    case AV::kMultiStock:
      if (v.MultiStock) v.MultiStock->CatchUp();
      break;
    default:
      break;
  }
}

void DrawEveryViewAnew(const FrontViews& v) {
  if (v.QuoteTable) v.QuoteTable->hqdisp();
  if (v.Chart) v.Chart->CatchUp();
  // ActiveView may name another window here, so the detail window is asked for its own view; 0
  // matches no case and draws nothing.
  if (v.Detail) drawDetail(*v.Detail, v.Detail->ShownView());
  if (v.MultiStock) v.MultiStock->CatchUp();
}

void BringViewToFront(store::WindowState& windows, const FrontViews& views, int view) {
  if (!store::ActiveViewOf::NamesAWindow(view) || windows.ActiveView == view) return;
  // Set before the catch-up, which reads the code back through views.Windows; that pointer must
  // refer to this same state, or the new view is not the one drawn.
  windows.ActiveView = view;
  CatchUpFrontView(views);
}

}  // namespace velmo::receive
