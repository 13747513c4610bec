#pragma once
// The chart's periods: the thirteen period items of "分析周期", the item that
// jumps to the market index, the step along the user's cycle order
// (PeriodCycle) and that order's editor copy (PeriodCycleDraft) behind the
// form FrmCyc, where 确认 writes the copy back and 放弃 changes nothing.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "chart/chart_commands.h"

namespace velmo::chart {

struct PeriodRow {
  std::int16_t Code;          // ChartPeriod
  std::string_view Name;      // in the editor's choice box: "日K线"
  std::string_view Item;      // menu item: "Kmenu_Daily"
  std::string_view Caption;   // menu caption: "日K线分析"
};

// The thirteen periods in code order, so a row's position is its code.
std::span<const PeriodRow> PeriodTable();
// The period of a period menu item, or nothing for any other item.
std::optional<std::int16_t> PeriodOfItem(std::string_view item);
// The choice-box name of a code 0..12; empty for any other value.
std::string_view PeriodName(std::int16_t code);

// A period item with code P: another period than CurPeriod switches the
// window to that K-line chart; the same period from the minute view switches
// to its K-line chart; the same period already shown as K-lines does nothing.
void PeriodItem_Click(const ChartCommandEnv& k, std::int16_t period);

// "大盘指数": the market index of the current security's exchange (800051
// for a Shenzhen security, CurMarket 32 or more, else 800001) becomes the
// current security when the quote table has it; ActiveView 2; the minute view
// takes the record's own market, the K-line view ends pan mode and reloads the
// bars; then the current view is shown.  Without that record the current
// security stays and the view is still shown afresh.
void MarketIndex_Click(const ChartCommandEnv& k);

// Pan mode ends: the switch off, 平移画面's mark cleared, button 10 raised.
void EndPanMode(const ChartEnv& e);

// The menu items of the periods (the thirteen items, 大盘指数, 周期切换,
// 周期切换顺序); false for any other item.  (分时图 and 分时与K线切换 belong to
// the minute chart's items.)
bool PeriodMenuClick(const ChartCommandEnv& k, std::string_view item);
// The items PeriodMenuClick takes, in menu order.
std::vector<std::string_view> PeriodMenuItems();

// The editor's copy of the cycle order: entries 0..Count-1 in slots
// 0..Count-1, at most fourteen, every other slot -1.
class PeriodCycleDraft {
 public:
  static constexpr int kMaxEntries = 14;

  PeriodCycleDraft() { slots_.fill(-1); }

  // The entries of an order: the period codes of slots 0..12 in slot order
  // (an empty slot between codes is passed over, so entry k is slot k).
  static PeriodCycleDraft FromCycle(const std::array<std::int16_t, 14>& cycle);

  int Count() const { return count_; }
  std::int16_t Entry(int k) const { return slots_[static_cast<std::size_t>(k)]; }
  const std::array<std::int16_t, 14>& Slots() const { return slots_; }

  // Appends a period code 0..12; false (nothing changed) when the list
  // already holds fourteen entries or the code is none.
  bool Append(std::int16_t code);
  // Removes entry k; the later entries move up one slot.  False for no entry.
  bool RemoveAt(int k);
  // 确认: entries into slots 0..Count-1, slots Count..12 emptied; slot 13 is
  // written only by a fourteenth entry.
  void CommitTo(std::array<std::int16_t, 14>& cycle) const;

 private:
  std::array<std::int16_t, 14> slots_{};
  int count_ = 0;
};

}  // namespace velmo::chart
