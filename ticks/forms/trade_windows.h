#pragma once
// The trade windows: the detail window FrmMx (trade-by-trade list, bid/ask
// detail list, multi-level book) that the chart's F1, F6 and F8 open and the
// receive loop refreshes while it is up; the big-trade detail window FrmJsb
// (当日大手笔明细) over a date's big-trade file; and the day's big-trade list
// FrmEnd for a bar's day.  Made on first use; FrmJsb is kept when closed, as
// its list is, FrmMx and FrmEnd are gone for every caller once closed.
#include <cstdint>
#include <functional>

#include <QPointer>

#include "platform/data_root.h"
#include "platform/dialogs.h"
#include "receive/front_views.h"
#include "store/chart_state.h"
#include "store/market.h"
#include "store/window_state.h"
#include "ticks/big_trade_list.h"

namespace velmo::ticks {

class FrmEnd;
class FrmJsb;
class FrmMx;

// What the windows use of the chart, the quote window and the status strip.
struct TradeWindowHooks {
  std::function<void(int key)> OpenKeyWizard = [](int) {};
  std::function<void()> ShowTaskbarWindow = [] {};
  std::function<void()> HideTaskbarWindow = [] {};
  std::function<void(bool shown)> ShowStatusStrip = [](bool) {};
  std::function<double()> StripHeight = [] { return 0.0; };  // twips
  // The keyboard focus back to the chart window.
  std::function<void()> FocusChart = [] {};
};

struct TradeWindowEnv {
  store::Market& m;
  store::WindowState& windows;
  store::ChartState& chart;  // BigTradeListShown
  const DataRoot& root;
  Dialogs& dialogs;
};

// Also the receive loop's view of FrmMx: nothing while it is closed.
class TradeWindows final : public receive::DetailView {
 public:
  TradeWindows(TradeWindowEnv env, TradeWindowHooks hooks);
  ~TradeWindows() override;
  TradeWindows(const TradeWindows&) = delete;
  TradeWindows& operator=(const TradeWindows&) = delete;

  // FrmMx in front in view `view` (ActiveViewOf kTrades, kBidAsk or kBook;
  // another view only brings it up).
  void ShowDetails(int view);
  // The view FrmMx shows (kTrades, kBidAsk or kBook), 0 before the first.
  int ShownView() const override { return shownView_; }
  // FrmJsb over the big trades of `date`.  A date without any says so (in a
  // message box, or in the list when the window's own date box asked) and
  // leaves the window open on an empty list with the focus in its date box.
  void ShowBigTradeList(std::int32_t date);
  // FrmEnd over the big trades of the day of bar `bar` of the chart's bars
  // (1-based); a position that is no bar does nothing, a day without big
  // trades clears the list's picture.
  void ShowDayBigTrades(int bar);
  bool BigTradeListLoaded() const;  // FrmEnd
  void CloseBigTradeList();
  void ClearBigTradeList();

  FrmMx* Mx() const;
  FrmJsb* Jsb() const;
  FrmEnd* End() const;

  void DyDspmx() override;
  void DyDspbybo() override;
  void CalcBybo() override;
  void byboSumLabel() override;
  void ByboSumDsp() override;

 private:
  TradeWindowEnv env_;
  TradeWindowHooks hooks_;
  BigTradeListState list_;
  QPointer<FrmMx> mx_;
  QPointer<FrmJsb> jsb_;
  QPointer<FrmEnd> end_;
  int shownView_ = 0;
};

}  // namespace velmo::ticks
