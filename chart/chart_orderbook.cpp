/*
 * Runs the order-book menu items by name through one table that pairs each item with a small
 * function; the item list comes from the same table. The handlers test and change the settings or
 * the active view first, then call the Trades seam to draw or show something.
 */
#include "chart/chart_orderbook.h"

#include "store/quote_rec.h"

namespace velmo::chart {

namespace {

constexpr int kPanelTrackButton = 18;

}  // namespace

bool Kmenu_Pakopen_Click(OrderBookEnv& o) {
  if (o.CursorBar() <= 0) return false;
  store::Settings& s = o.e.m.Settings;
  // Needs 0 or -1: ~0 is -1 and ~-1 is 0, whereas 1 would become -2 and read as off.
  s.PanelTrackOn = static_cast<std::int16_t>(~s.PanelTrackOn);
  const bool on = s.PanelTrackOn == -1;
  o.e.commands().SetPressed(kPanelTrackButton, on);
  const TradeSeam& t = o.e.seams.Trades;
  if (on) {
    t.DrawPanelTrack();
  } else {
    o.HidePanelTracker();
    if (t.BigTradeListLoaded()) t.CloseBigTradeList();
  }
  return true;
}

void Kmenu_Jsb_Click(OrderBookEnv& o) {
  store::Settings& s = o.e.m.Settings;
  // This switch uses 1 and 0, unlike PanelTrackOn; a value other than 1 turns into 1.
  s.BigTradeAlertOn = s.BigTradeAlertOn == 1 ? 0 : 1;
}

bool ShowDetailList(OrderBookEnv& o, int view) {
  // Tested before ActiveView is written, so a refusal leaves the current view in place.
  if (view != store::ActiveViewOf::kTrades && store::IsIndexMarket(o.e.m.CurMarket)) return false;
  o.e.windows.ActiveView = view;
  o.e.seams.Trades.ShowDetails(view);
  return true;
}

namespace {

void ShowPanelAnalysis(OrderBookEnv& o, int mode) { o.e.seams.Trades.ShowPanelAnalysis(mode); }

// FrmPak's mode by item: 0 strength, 1 positions, 2 big trades.
const ItemRow<OrderBookEnv> kRows[] = {
    {"Kmenu_Jsb", [](OrderBookEnv& o) { Kmenu_Jsb_Click(o); }},
    {"Kmenu_Pakopen", [](OrderBookEnv& o) { (void)Kmenu_Pakopen_Click(o); }},
    {"Kmenu_byse", [](OrderBookEnv& o) { (void)ShowDetailList(o, store::ActiveViewOf::kBidAsk); }},
    {"Kmenu_Mbyse", [](OrderBookEnv& o) { (void)ShowDetailList(o, store::ActiveViewOf::kBook); }},
    {"Kmenu_Cjmx", [](OrderBookEnv& o) { (void)ShowDetailList(o, store::ActiveViewOf::kTrades); }},
    {"Kmenu_jsbEnd", [](OrderBookEnv& o) { o.e.seams.Trades.ShowBigTradeList(o.e.m.DataDate); }},
    {"Kmenu_PAK", [](OrderBookEnv& o) { ShowPanelAnalysis(o, 2); }},
    {"Kmenu_Ball", [](OrderBookEnv& o) { ShowPanelAnalysis(o, 1); }},
    {"Kmenu_GZqd", [](OrderBookEnv& o) { ShowPanelAnalysis(o, 0); }},
};

}  // namespace

std::span<const ItemRow<OrderBookEnv>> OrderBookRows() { return kRows; }

// The rows discard their handler's result, so a known item counts as taken even when its handler
// declined to act.
bool OrderBookCommand(OrderBookEnv& o, std::string_view item) { return RunItemRow(OrderBookRows(), o, item); }

std::vector<std::string_view> OrderBookItems() { return ItemNames(OrderBookRows()); }

}  // namespace velmo::chart
