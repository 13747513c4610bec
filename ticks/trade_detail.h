#pragma once
// The trade detail window's logic (FrmMx): the trade-by-trade list (view 3),
// the bid/ask detail list (view 4) and the multi-level book (view 5) of the
// current security, on one drawing surface, with their openers, scrolling,
// keys and live refreshes.  The window (ticks/forms/frm_mx.h) holds the
// controls and hands their events here; this reads CurTrades, the current
// security's QuoteRec and the colour settings, and writes nothing but its own
// state and ActiveView.
#include <functional>
#include <string>
#include <string_view>

#include "platform/canvas.h"
#include "platform/data_root.h"
#include "store/market.h"
#include "store/window_state.h"
#include "ticks/order_book.h"
#include "ticks/trade_paging.h"
#include "ticks/trade_window_paint.h"

namespace velmo::ticks {

struct TradeDetailEnv {
  store::Market& m;
  store::WindowState& windows;
  const DataRoot& root;
  // Opens the keyboard wizard with this key's character (OpenKeyWizard).
  std::function<void(int key)> OpenKeyWizard = [](int) {};
  // Closes the window (Esc); the window's unload then runs Form_Unload.
  std::function<void()> Close = [] {};
  // The window's caption.
  std::function<void(std::string_view)> SetCaption = [](std::string_view) {};
};

// The caption of a view: its title, `blanks` blanks, the code, one blank and
// the stored name field (8 bytes, trailing blanks kept).
std::string DetailCaption(const store::Market& m, std::string_view title, int blanks);

class TradeDetail {
 public:
  TradeDetail(TradeDetailEnv env, Canvas& pic);

  // The list the view shows, for ActiveView 3 and 4 (view 5 shows none).
  TradePaging& Trades() { return trades_; }
  TradePaging& BidAsk() { return bidAsk_; }
  const OrderBook& Book() const { return book_; }
  int RowsPerColumn() const { return R_; }
  // Where the columns of the three views stand now: widened for the widest
  // value of the day's trades so far.
  const ListColumns& TradeColumns() const { return tradeCols_; }
  const ListColumns& BidAskColumns() const { return bidAskCols_; }
  const ListColumns& BookColumns() const { return bookCols_; }
  int BookCount() const { return book_.BookCount; }

  // Openers, after ActiveView was set and the window shown.
  void DspCjMx();
  void DspByboMx();
  void dspByboSum();

  // The surface has a new size (the window manager's placement, the user's
  // resize): the view on show laid out again for it, the trades as loaded.
  // A list still on the page it opened on (or on the newest page, which live
  // trades moved it to) opens again on the newest page for the new rows; a
  // list the keys or the scroll bar moved stays at the entry it stood at, so
  // a paging key typed while the window opened keeps its page.
  void Resized();

  // The scroll bars moved to `value`.
  void VSc1_Change(int value);
  void VSc2_Change(int value);

  // Keys while the drawing surface has the focus: Esc, PgUp, PgDn, and the
  // digits (main keys and keypad, no Shift, Ctrl or Alt) to the wizard.
  void Pic_KeyDown(int keyCode, int shift);

  // The window closed: live refreshes go to the chart window again.
  void Form_Unload();

  // Live refreshes (quote intake, for the current security).
  void DyDspmx();
  void DyDspbybo();
  void CalcBybo();
  void byboSumLabel();
  void ByboSumDsp();

  // Grid and heads, pending entries, of the two lists.
  void cjmxLabel();
  void byboLabel();
  void DspMx();
  void dspbybo();

 private:
  class Sink;
  int N() const;
  void openSurface();
  // Takes the trades not yet measured into the widest values (all of them
  // again when the list got shorter) and places the columns for them; true
  // when a column moved, so a page on show is painted again.
  bool fitColumns();
  // The three views' columns for widths_; true when one moved.
  bool placeColumns();
  TradePaging* listOfView();

  TradeDetailEnv env_;
  Canvas& pic_;
  int R_ = 1;
  TradeTextWidths widths_;
  int measured_ = 0;  // CurTrades entries taken into widths_
  ListColumns tradeCols_, bidAskCols_, bookCols_;
  TradePaging trades_ = TradePaging::For(TradeList::kTrades);
  TradePaging bidAsk_ = TradePaging::For(TradeList::kBidAsk);
  OrderBook book_;
};

}  // namespace velmo::ticks
