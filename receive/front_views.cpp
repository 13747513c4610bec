#include "receive/front_views.h"

namespace velmo::receive {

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
      if (v.Detail) v.Detail->DyDspmx();
      break;
    case AV::kBidAsk:
      if (v.Detail) v.Detail->DyDspbybo();
      break;
    case AV::kBook:
      if (v.Detail) {
        v.Detail->CalcBybo();
        v.Detail->byboSumLabel();
        v.Detail->ByboSumDsp();
      }
      break;
    case AV::kMultiStock:
      if (v.MultiStock) v.MultiStock->CatchUp();
      break;
    default:
      break;
  }
}

void BringViewToFront(store::WindowState& windows, const FrontViews& views, int view) {
  if (!store::ActiveViewOf::NamesAWindow(view) || windows.ActiveView == view) return;
  windows.ActiveView = view;
  CatchUpFrontView(views);
}

}  // namespace velmo::receive
