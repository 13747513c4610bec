#include "chart/chart_orderbook.h"

#include "store/quote_rec.h"

namespace velmo::chart {

namespace {

constexpr int kPanelTrackButton = 18;

// FrmPak's mode by item: 0 strength, 1 positions, 2 big trades.
struct PakItem {
  std::string_view Item;
  int Mode;
};
constexpr PakItem kPakItems[] = {{"Kmenu_PAK", 2}, {"Kmenu_Ball", 1}, {"Kmenu_GZqd", 0}};

}  // namespace

bool Kmenu_Pakopen_Click(OrderBookEnv& o) {
  if (o.CursorBar() <= 0) return false;
  store::Settings& s = o.e.m.Settings;
  s.PanelTrackOn = static_cast<std::int16_t>(~s.PanelTrackOn);
  ChartCommandState& cmd = o.e.commands();
  const bool on = s.PanelTrackOn == -1;
  cmd.SetChecked("Kmenu_Pakopen", on);
  cmd.SetPressed(kPanelTrackButton, on);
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
  ChartCommandState& cmd = o.e.commands();
  const bool on = !cmd.Checked("Kmenu_Jsb");
  cmd.SetChecked("Kmenu_Jsb", on);
  o.e.m.Settings.BigTradeAlertOn = on ? 1 : 0;
}

bool ShowDetailList(OrderBookEnv& o, int view) {
  if (view != store::ActiveViewOf::kTrades && store::IsIndexMarket(o.e.m.CurMarket)) return false;
  o.e.windows.ActiveView = view;
  o.e.seams.Trades.ShowDetails(view);
  return true;
}

std::vector<std::string_view> OrderBookItems() {
  std::vector<std::string_view> items{"Kmenu_Jsb", "Kmenu_Pakopen", "Kmenu_byse", "Kmenu_Mbyse", "Kmenu_Cjmx",
                                      "Kmenu_jsbEnd"};
  for (const PakItem& p : kPakItems) items.push_back(p.Item);
  return items;
}

bool OrderBookCommand(OrderBookEnv& o, std::string_view item) {
  const TradeSeam& t = o.e.seams.Trades;
  if (item == "Kmenu_Jsb") {
    Kmenu_Jsb_Click(o);
  } else if (item == "Kmenu_Pakopen") {
    Kmenu_Pakopen_Click(o);
  } else if (item == "Kmenu_byse") {
    ShowDetailList(o, store::ActiveViewOf::kBidAsk);
  } else if (item == "Kmenu_Mbyse") {
    ShowDetailList(o, store::ActiveViewOf::kBook);
  } else if (item == "Kmenu_Cjmx") {
    ShowDetailList(o, store::ActiveViewOf::kTrades);
  } else if (item == "Kmenu_jsbEnd") {
    t.ShowBigTradeList(o.e.m.DataDate);
  } else {
    for (const PakItem& p : kPakItems) {
      if (p.Item == item) {
        t.ShowPanelAnalysis(p.Mode);
        return true;
      }
    }
    return false;
  }
  return true;
}

}  // namespace velmo::chart
