#pragma once
// A three-security market for the multi-stock view's tests (row 1 the index
// 000001, row 2 600000, row 3 the Shenzhen 000001), each with a day of
// minutes in the minute store, and a view over panes of the surface type the
// test chooses, whose labels are logged.
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "multistock/multistock_view.h"
#include "platform/data_root.h"
#include "platform/gbk.h"
#include "store/minute_store.h"
#include "store/quote_code_index.h"
#include "store/quote_test_fixture.h"
#include "store/window_state.h"

namespace velmo::multistock::testing {

struct LabelLog {
  std::array<std::string, kMaxPanes> Name;  // UTF-8, blanks kept
  std::array<std::string, kMaxPanes> Quote;
  std::array<VbColor, kMaxPanes> QuoteColor{};
  int Calls = 0;
};

// Writes `prices` as the chart's minutes 0..n of the row's slot (minutes
// 0..n - 1 the records the ticks that end them made, store minutes 1..n;
// minute n the live quote), cumulative volume 1000 shares a minute (amount
// volume x price / 1000), and the quote's day figures to match; the clock at
// minute n.
inline void RecordDay(store::Market& m, int row, const std::vector<std::int32_t>& prices) {
  store::QuoteRec& q = m.QuoteTable[row];
  q.High = q.Low = 0;
  float cum = 0, amount = 0;
  const int n = static_cast<int>(prices.size()) - 1;
  for (int i = 0; i <= n; ++i) {
    const std::int32_t p = prices[static_cast<std::size_t>(i)];
    cum += 1000;
    amount += 1000.0f * static_cast<float>(p) / 1000.0f;
    const float vol = q.MarketCode == store::MarketCode::kIndex ? amount : cum;
    if (i < n)
      store::StoreMinuteEntry(m.Minutes, q.Slot, i + 1, store::MinuteRec{static_cast<std::int16_t>(i + 1), p, vol, amount});
    q.High = std::max(q.High, p);
    q.Low = q.Low == 0 ? p : std::min(q.Low, p);
  }
  q.Open = prices[0];
  q.Last = prices.back();
  q.Volume = static_cast<std::int32_t>(cum);
  q.Amount = amount;
  m.LastMinuteTime = store::MinIdxToTime(n);
}

template <class C>
struct Fixture {
  store::Market market = store::testing_support::ThreeSecurityMarket();
  MultiStockState state;
  PaneLabels labels;
  LabelLog log;
  std::array<C, kMaxPanes> panes;
  MultiStockView view{market, state, {}, {}, labels};

  Fixture() {
    store::SizeMinuteStore(market.Minutes, market.QuoteCount * store::kMinutesPerSlot + store::kMinutesPerSlot);
    store::RebuildCodeIndex(market);
    market.Panes.PaneCount = 6;
    market.Settings.ColorTable.ScaleColor = QBColor(12);
    for (int i = 0; i < kMaxPanes; ++i) {
      view.gPic[static_cast<std::size_t>(i)] = &panes[static_cast<std::size_t>(i)];
      view.LabelHeight[static_cast<std::size_t>(i)] = 16;
    }
    labels.SetName = [this](int pane, std::string_view gbk) {
      log.Name[static_cast<std::size_t>(pane)] = GbkToUtf8Lossy(gbk);
      ++log.Calls;
    };
    labels.SetQuote = [this](int pane, std::string_view text, VbColor color) {
      log.Quote[static_cast<std::size_t>(pane)] = std::string(text);
      log.QuoteColor[static_cast<std::size_t>(pane)] = color;
      ++log.Calls;
    };
  }
  // Puts row `row` into pane `pane`, as the layout or the wizard does.
  void Show(int pane, int row) {
    const store::QuoteRec& q = market.QuoteTable[row];
    const auto p = static_cast<std::size_t>(pane);
    market.Panes.PaneCode[p] = q.Code;
    market.Panes.PaneMarket[p] = q.MarketCode;
    market.Panes.PaneSlot[p] = q.Slot;
    market.Panes.PaneQuoteIdx[p] = row;
  }
  C& pane(int i) { return panes[static_cast<std::size_t>(i)]; }
};

// What the window is given: a market of `securities` rows (rows 4 on are
// Shanghai shares 600004..), the shared window variables, the view's state,
// a data folder with no files, and the list of every row in table order.
struct WindowMarket {
  store::Market market = store::testing_support::ThreeSecurityMarket(20);
  store::WindowState windows;
  MultiStockState state;
  DataRoot root{std::filesystem::temp_directory_path()};
  std::vector<std::int16_t> list{0};

  explicit WindowMarket(int securities) {
    for (int r = 4; r <= securities; ++r)
      market.QuoteTable[r] = store::testing_support::MakeQuote(600000 + r, store::MarketCode::kShA, "沪股", 10000,
                                                               static_cast<std::int16_t>(r));
    market.QuoteCount = securities;
    store::RebuildCodeIndex(market);
    store::SizeMinuteStore(market.Minutes, (securities + 1) * store::kMinutesPerSlot);
    for (int r = 1; r <= securities; ++r) list.push_back(static_cast<std::int16_t>(r));
    windows.MinuteChartFlag = -1;
  }
};

}  // namespace velmo::multistock::testing
