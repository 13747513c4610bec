#pragma once
// The chart window's order-book menu 盘口(&P) and 分笔成交明细 of 分析(&A):
// the big-trade alert and panel-tracker switches, the three lists of the
// detail window FrmMx, the three modes of the panel analysis FrmPak and the
// day's big-trade list.  Each item tests its precondition first and does
// nothing at all when it fails.
#include <functional>
#include <string_view>
#include <vector>

#include "chart/chart_env.h"
#include "chart/item_rows.h"

namespace velmo::chart {

struct OrderBookEnv {
  const ChartEnv& e;
  // The selected bar of the K-line view (0 or below: none).
  std::function<int()> CursorBar = [] { return -1; };
  // Hides the panel tracker box PakPic.
  std::function<void()> HidePanelTracker = [] {};
};

// 盘口跟踪开 (Ctrl+Z, button 18).  Without a selected bar nothing changes.
// Otherwise PanelTrackOn := NOT PanelTrackOn; on: the mark set, button 18
// pressed, DrawPanelTrack; off: the mark cleared, button 18 raised, PakPic
// hidden and the big-trade list FrmEnd closed when it is loaded.  Returns
// whether it acted.
bool Kmenu_Pakopen_Click(OrderBookEnv& o);

// 大手笔警示开: invert the mark; BigTradeAlertOn := 1 when set, else 0.
void Kmenu_Jsb_Click(OrderBookEnv& o);

// 买卖盘明细 (F6, view 4), 多级买卖盘 (F8, view 5): nothing for an index;
// otherwise ActiveView := view and FrmMx shown with that list.  分笔成交明细
// (F1, view 3) also for an index.  Returns whether it acted.
bool ShowDetailList(OrderBookEnv& o, int view);

// Every item of this file by name; false for other items.
bool OrderBookCommand(OrderBookEnv& o, std::string_view item);
// The items OrderBookCommand takes, each with its command.
std::span<const ItemRow<OrderBookEnv>> OrderBookRows();
std::vector<std::string_view> OrderBookItems();

}  // namespace velmo::chart
