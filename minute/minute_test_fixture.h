#pragma once
// A small market for the minute chart's tests: rows 1 and 2 the indices
// 000001 and 399001, row 3 a Shanghai stock (600000) and row 4 a Shenzhen one
// (000002), each with its own minute-store slot; and a minute view over panes
// of the surface type the test chooses.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "minute/minute_chart.h"
#include "minute/minute_view.h"
#include "store/market.h"
#include "store/minute_store.h"

namespace velmo::minute::testing {

inline constexpr int kRowSH = 1, kRowSZ = 2, kRowStock = 3, kRowSzStock = 4;

inline store::QuoteRec MakeQuote(std::uint8_t market, std::int32_t code, std::int16_t slot, std::int32_t prev) {
  store::QuoteRec q;
  q.MarketCode = market;
  q.Code = code;
  q.Slot = slot;
  q.PrevClose = prev;
  return q;
}

inline void MakeMarket(store::Market& m) {
  m.QuoteTable.Create(10);
  m.QuoteCount = 4;
  m.QuoteTable[kRowSH] = MakeQuote(16, 1, 1, 1500000);
  m.QuoteTable[kRowSZ] = MakeQuote(16, 399001, 2, 4000000);
  m.QuoteTable[kRowStock] = MakeQuote(17, 600000, 3, 10000);
  m.QuoteTable[kRowSzStock] = MakeQuote(33, 2, 4, 20000);
  store::SizeMinuteStore(m.Minutes, 10 * store::kMinutesPerSlot);
}

// A stock at 10.25 after a previous close of 10.00 with a full book.
inline store::QuoteRec TradingStock() {
  store::QuoteRec q;
  q.MarketCode = 17;
  q.PrevClose = 10000;
  q.Open = 10100;
  q.High = 10300;
  q.Low = 9950;
  q.Last = 10250;
  q.BidPrice = {10240, 10230, 10220, 10210, 10200};
  q.BidVol = {10, 20, 30, 40, 50};
  q.AskPrice = {10250, 10260, 10270, 10280, 10290};
  q.AskVol = {5, 6, 7, 8, 9};
  q.Volume = 123400;
  q.Amount = 1264850.0f;
  q.InnerVol = 50000;
  q.OuterVol = 73400;
  q.CurVol = 12;
  q.AvgVolume5 = 600000;
  return q;
}

// hhmm of minute index n (the market clock standing at that minute).
inline std::int32_t ClockAt(int n) { return store::MinIdxToTime(n); }

// Makes row `row` current with a minute line of `prices` (minutes 0..n,
// n = prices.size() - 1) and cumulative volumes `cum` (amount = volume x
// price / 1000), the clock at minute n; the quote's high, low, last and volume
// follow the line.
inline void SetSeries(store::Market& m, int row, const std::vector<std::int32_t>& prices, const std::vector<float>& cum) {
  store::QuoteRec& q = m.QuoteTable[row];
  m.CurIdx = row;
  m.CurMarket = q.MarketCode;
  m.CurCode = store::CodeText(q.Code);
  m.CurSlot = q.Slot;
  const int n = static_cast<int>(prices.size()) - 1;
  m.LastMinuteTime = ClockAt(n);
  q.High = 0;
  q.Low = 0;
  for (int i = 0; i <= n; ++i) {
    store::MinuteRec& e = m.Minutes.MinuteLine[static_cast<std::size_t>(i)];
    e.MinuteIndex = static_cast<std::int16_t>(i);
    e.Price = prices[static_cast<std::size_t>(i)];
    e.CumVolume = cum[static_cast<std::size_t>(i)];
    e.CumAmount = e.CumVolume * static_cast<float>(e.Price) / 1000.0f;
    if (e.Price >= 1) {
      q.High = std::max(q.High, e.Price);
      q.Low = q.Low == 0 ? e.Price : std::min(q.Low, e.Price);
    }
  }
  q.Open = prices[0];
  q.Last = prices[static_cast<std::size_t>(n)];
  q.Volume = static_cast<std::int32_t>(cum[static_cast<std::size_t>(n)]);
  q.Amount = m.Minutes.MinuteLine[static_cast<std::size_t>(n)].CumAmount;
  m.CurMinute = n;
}

// A received quote of the current security: last price and day volume.
inline void Receive(store::Market& m, std::int32_t last, std::int32_t volume) {
  store::QuoteRec& q = m.QuoteTable[m.CurIdx];
  q.Last = last;
  q.Volume = volume;
  q.Amount = static_cast<float>(volume) * static_cast<float>(last) / 1000.0f;
  q.High = std::max(q.High, last);
  q.Low = q.Low == 0 ? last : std::min(q.Low, last);
}

// Panes of 488 x 300 (price), 488 x 160 (volume), 488 x 120 (indicator),
// the time strip and the tip box.
template <class C>
struct MinuteFixture {
  store::Market market;
  store::ColorTable colors;
  MinuteSwitches switches;
  MinuteViewState state;
  MinuteHooks hooks;
  C P{488, 300}, N{488, 160}, A{488, 120}, S{487, 22}, Tip{100, 160};
  std::vector<std::string> calls;  // hooks called, in order

  MinuteFixture() {
    MakeMarket(market);
    colors.ScaleColor = 0x0000C0;
    hooks.DrawAngleFan = [this] { calls.push_back("DrawAngleFan"); };
    hooks.DrawSmallIndicator = [this](int kind, int, int) { calls.push_back("DrawSmallIndicator " + std::to_string(kind)); };
    hooks.DrawQuotePanel = [this] { calls.push_back("DrawQuotePanel"); };
    hooks.DrawSidePanel = [this] { calls.push_back("DrawSidePanel"); };
    hooks.OpenTipBox = [this](double, double) { calls.push_back("OpenTipBox"); };
    hooks.HideTipBox = [this] { calls.push_back("HideTipBox"); };
  }
  MinuteSecurity security;  // what the views are handed: the market's current security

  // A view of the market's current security as it stands now.
  MinuteView view() {
    security = CurrentMinuteSecurity(market);
    return MinuteView{security, colors, switches, state, MinutePanes{&P, &N, &A, &S, &Tip}, hooks,
                      IndexOverlayOf(market, switches, market.CurMarket)};
  }
  // The full redraw and the live update as the chart runs them: the market
  // clock taken and `v` handed the current security again.
  void Draw(MinuteView& v) {
    Retake(v);
    DrawMinuteChart(v);
  }
  void Update(MinuteView& v) {
    Retake(v);
    UpdateMinuteChart(v);
  }
  void Retake(MinuteView& v) {
    (void)TakeMinuteClock(market);
    security = CurrentMinuteSecurity(market);
    v.Overlay = IndexOverlayOf(market, switches, market.CurMarket);
  }
  // The view after a full redraw.
  MinuteView drawn() {
    MinuteView v = view();
    Draw(v);
    return v;
  }
};

}  // namespace velmo::minute::testing
