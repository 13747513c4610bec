/*
 * Drives one drawing surface that shows a day's trades either as one of two paged lists or as a
 * computed order book. Openers load the trades, size the surface and columns, then paint; scroll,
 * key and live events reuse that state. Paging functions decide which entry goes to which row and
 * call back through a Sink, which draws from the current market data. The surface, the rows per
 * column and the measured widths are shared by the three views, so the load must come before
 * measuring and measuring before painting.
 */
#include "ticks/trade_detail.h"

#include <algorithm>
#include <span>

#include "platform/gbk.h"
#include "platform/version.h"
#include "platform/vkeys.h"
#include "store/trade_file.h"
#include "ticks/trade_window_paint.h"

namespace velmo::ticks {

namespace {

constexpr double kListFontSize = 12;

}  // namespace

// `blanks` must not be negative, since the cast would turn it into a huge count. Without a quote
// row the caption ends after the code and its blank.
std::string DetailCaption(const store::Market& m, std::string_view title, int blanks) {
  std::string text(kCaptionHead);
  text += title;
  text += "]";
  text.append(static_cast<std::size_t>(blanks), ' ');
  text += m.CurCode;
  text += ' ';
  if (const store::QuoteRec* q = m.CurIdx >= 1 ? m.QuoteTable.Row(m.CurIdx) : nullptr)
    text += GbkToUtf8Lossy(std::string_view(q->Name.data(), q->Name.size()));
  return text;
}

// Paints a list's grid and entries for the paging state machine.
class TradeDetail::Sink final : public PagingSink {
 public:
  // Holds the window by reference and reads its columns at each paint, so a sink built before
  // fitColumns() still draws at the new positions.
  Sink(TradeDetail& d, TradeList list) : d_(d), list_(list) {}
  void Grid() override {
    if (list_ == TradeList::kTrades)
      ticks::cjmxLabel(d_.pic_, d_.R_, d_.tradeCols_);
    else
      ticks::byboLabel(d_.pic_, d_.R_, d_.bidAskCols_);
  }
  void PaintEntry(int entry, int row) override {
    const store::Market& m = d_.env_.m;
    // N() is taken again here, so an entry outside the current trades leaves its row blank instead
    // of indexing past them.
    if (entry < 0 || entry >= d_.N()) return;
    const store::TradeRec& t = m.Trades.CurTrades[static_cast<std::size_t>(entry)];
    // Coloured against the live previous close at the moment of painting.
    const store::QuoteRec* q = m.CurIdx >= 1 ? m.QuoteTable.Row(m.CurIdx) : nullptr;
    const std::int32_t prevClose = q ? q->PrevClose : 0;
    const TradeColors colors = TradeColorsOf(m.Settings);
    if (list_ == TradeList::kTrades)
      PaintTradeRow(d_.pic_, t, row, d_.R_, prevClose, store::IsIndexMarket(m.CurMarket), colors, d_.tradeCols_);
    else
      PaintBidAskRow(d_.pic_, t, row, prevClose, colors, d_.bidAskCols_);
  }

 private:
  TradeDetail& d_;
  TradeList list_;
};

// The market, window state, data root and canvas are kept as references and must outlive this
// object.
TradeDetail::TradeDetail(TradeDetailEnv env, Canvas& pic) : env_(std::move(env)), pic_(pic) {}

int TradeDetail::N() const {
  // The stored count is held within the container's size: 500 trades counted with room for 400
  // gives 400, and a negative count gives 0. Callers index CurTrades up to this value without
  // another check.
  const store::TradeChain& c = env_.m.Trades;
  return std::clamp(c.CurTradeCount, 0, static_cast<int>(c.CurTrades.size()));
}

void TradeDetail::openSurface() {
  pic_.Cls();
  pic_.SetFontSize(kListFontSize);
  // Needs the font set first. With height 400 and text height 12, 400 / 14.4 - 1 = 26.78 rounds to
  // 27, but row 27 would end at 400.8, so R_ becomes 26.
  R_ = RowsPerColumnFor(pic_.ScaleHeight(), pic_.TextHeight("A"));
  trades_.R = R_;
  bidAsk_.R = R_;
  // The list was loaded afresh and the font set: measured anew.
  widths_ = {};
  // A reload can bring the same number of trades, which fitColumns() would take as already
  // measured. The separate placeColumns() call covers an empty list, where fitColumns() returns
  // before placing anything.
  measured_ = 0;
  (void)fitColumns();
  (void)placeColumns();
}

bool TradeDetail::placeColumns() {
  const ListColumns trades = ticks::TradeListColumns(pic_, widths_);
  const ListColumns bidAsk = ticks::BidAskColumns(pic_, widths_);
  const ListColumns book = ticks::BookColumns(pic_, widths_);
  // Compared before the members are overwritten. A shift in any of the three views counts, even
  // one not on show.
  const bool moved = trades.X != tradeCols_.X || bidAsk.X != bidAskCols_.X || book.X != bookCols_.X;
  tradeCols_ = trades;
  bidAskCols_ = bidAsk;
  bookCols_ = book;
  return moved;
}

bool TradeDetail::fitColumns() {
  const store::Market& m = env_.m;
  const int n = N();
  // Widths only accumulate, so a shorter list is measured from entry 0 again. Growth from 120 to
  // 125 trades measures just the 5 new ones.
  if (n < measured_) {
    widths_ = {};
    measured_ = 0;
  }
  if (measured_ == n) return false;
  const TradeTextWidths before = widths_;
  const store::QuoteRec* q = m.CurIdx >= 1 ? m.QuoteTable.Row(m.CurIdx) : nullptr;
  const std::int32_t prevClose = q ? q->PrevClose : 0;
  const bool index = store::IsIndexMarket(m.CurMarket);
  for (; measured_ < n; ++measured_)
    WidenFor(widths_, m.Trades.CurTrades[static_cast<std::size_t>(measured_)], prevClose, index);
  return widths_ != before && placeColumns();
}

// With R_ 26 and 100 trades a page is 52 rows, so the list opens at entry 52 and fills rows 1 to
// 48.
void TradeDetail::DspCjMx() {
  env_.SetCaption(DetailCaption(env_.m, "成交明细", 7));
  store::LoadTradeDetail(env_.m, 2, env_.root);
  openSurface();
  Sink sink(*this, TradeList::kTrades);
  OpenList(trades_, N(), sink);
}

// Here a page is R_ rows: 100 trades at R_ 26 open at entry 78.
void TradeDetail::DspByboMx() {
  store::LoadTradeDetail(env_.m, 2, env_.root);
  openSurface();
  env_.SetCaption(DetailCaption(env_.m, "买卖盘明细表", 7));
  Sink sink(*this, TradeList::kBidAsk);
  OpenList(bidAsk_, N(), sink);
}

// CalcBybo() must fill book_ before ByboSumDsp() paints it.
void TradeDetail::dspByboSum() {
  store::LoadTradeDetail(env_.m, 2, env_.root);
  openSurface();
  env_.SetCaption(DetailCaption(env_.m, "多级买卖盘(不计撤单，仅供参考)", 5));
  byboSumLabel();
  CalcBybo();
  ByboSumDsp();
}

void TradeDetail::Resized() {
  TradePaging* list = listOfView();
  // Decided before openSurface(), which overwrites the list's R with the new row count; the old
  // page can only be judged by the old R.
  const bool moved = list != nullptr && list->PageTop != OpeningPageTop(list->List, list->R, list->Count);
  const int top = list != nullptr ? list->PageTop : 0;
  openSurface();
  if (list != nullptr) {
    Sink sink(*this, list->List);
    if (moved)
      ScrollList(*list, std::min(top, std::max(0, N() - 1)), N(), sink);
    else
      OpenList(*list, N(), sink);
  } else if (env_.windows.ActiveView == store::ActiveViewOf::kBook) {
    // The book is repainted from the figures already in book_, without calculating them again.
    byboSumLabel();
    ByboSumDsp();
  }
}

// The result of fitColumns() can be dropped because ScrollList() paints the whole page on a fresh
// grid anyway.
void TradeDetail::VSc1_Change(int value) {
  (void)fitColumns();
  Sink sink(*this, TradeList::kTrades);
  ScrollList(trades_, value, N(), sink);
}

void TradeDetail::VSc2_Change(int value) {
  (void)fitColumns();
  Sink sink(*this, TradeList::kBidAsk);
  ScrollList(bidAsk_, value, N(), sink);
}

TradePaging* TradeDetail::listOfView() {
  switch (env_.windows.ActiveView) {
    case store::ActiveViewOf::kTrades: return &trades_;
    case store::ActiveViewOf::kBidAsk: return &bidAsk_;
    default: return nullptr;
  }
}

void TradeDetail::Pic_KeyDown(int keyCode, int shift) {
  if (keyCode == vbKeyEscape) {
    env_.Close();
    return;
  }
  if (keyCode == vbKeyPageUp || keyCode == vbKeyPageDown) {
    if (TradePaging* p = listOfView()) {
      (void)fitColumns();
      // A paging key moves by R rows, which is half a page of the trade list: at R 26, PgUp goes
      // from entry 104 to 78.
      Sink sink(*this, p->List);
      PageKey(*p, keyCode == vbKeyPageDown, N(), sink);
    }
    return;
  }
  if (shift != 0) return;
  if (keyCode >= vbKey0 && keyCode <= vbKey0 + 9) env_.OpenKeyWizard(keyCode);
  // Keypad codes are shifted onto the main digit keys: keypad 7 is 103, and 103 - 96 + 48 = 55.
  if (keyCode >= vbKeyNumpad0 && keyCode <= vbKeyNumpad0 + 9) env_.OpenKeyWizard(keyCode - vbKeyNumpad0 + vbKey0);
}

void TradeDetail::Form_Unload() { env_.windows.ActiveView = store::ActiveViewOf::kChart; }

// Rows already painted stand at the old columns, so a column shift repaints the page;
// LiveRefresh() then finds nothing waiting. Otherwise it adds just the new entries, provided fewer
// than a page of them wait: at most 51 at R 26.
void TradeDetail::DyDspmx() {
  Sink sink(*this, TradeList::kTrades);
  if (fitColumns()) RepaintList(trades_, N(), sink);
  LiveRefresh(trades_, N(), sink);
}

void TradeDetail::DyDspbybo() {
  Sink sink(*this, TradeList::kBidAsk);
  if (fitColumns()) RepaintList(bidAsk_, N(), sink);
  LiveRefresh(bidAsk_, N(), sink);
}

void TradeDetail::CalcBybo() {
  const store::Market& m = env_.m;
  const store::QuoteRec* q = m.CurIdx >= 1 ? m.QuoteTable.Row(m.CurIdx) : nullptr;
  const store::QuoteRec live = q ? *q : store::QuoteRec{};
  // The span ends at N(), so container slots beyond the counted trades stay out of the book.
  ticks::CalcBybo(book_, live, std::span(m.Trades.CurTrades.data(), static_cast<std::size_t>(N())));
}

void TradeDetail::byboSumLabel() {
  // The whole book is painted anew after this: its columns may move freely.
  (void)fitColumns();
  ticks::byboSumLabel(pic_, R_, bookCols_);
}

// Uses the columns byboSumLabel() last fitted, so the figures line up with its grid.
void TradeDetail::ByboSumDsp() { ticks::ByboSumDsp(pic_, book_, R_, bookCols_); }

void TradeDetail::cjmxLabel() { ticks::cjmxLabel(pic_, R_, tradeCols_); }

void TradeDetail::byboLabel() { ticks::byboLabel(pic_, R_, bidAskCols_); }

// Unlike DyDspmx(), paints waiting entries however many there are.
void TradeDetail::DspMx() {
  Sink sink(*this, TradeList::kTrades);
  if (fitColumns()) RepaintList(trades_, N(), sink);
  PaintPending(trades_, N(), sink);
}

void TradeDetail::dspbybo() {
  Sink sink(*this, TradeList::kBidAsk);
  if (fitColumns()) RepaintList(bidAsk_, N(), sink);
  PaintPending(bidAsk_, N(), sink);
}

}  // namespace velmo::ticks
