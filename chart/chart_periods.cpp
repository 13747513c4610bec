/*
 * Turns clicks on period menu items into changes of the live market and window state, then has the
 * chart shown again. Control enters at PeriodMenuClick, which looks the item up in one constant
 * table and falls back to three items handled by name. The click handlers here write the shared
 * state before ShowChartMode is called. The cycle-order draft is a separate path: it is filled
 * from an order, edited on its own slots, and reaches an order again only through CommitTo.
 */
#include "chart/chart_periods.h"

#include <algorithm>

#include "store/bars.h"

namespace velmo::chart {

namespace {

// PeriodName indexes this table by code, so a row out of place would give a wrong name without any
// error. IsPeriod takes kYear as the upper bound, so that row has to stay last.
constexpr PeriodRow kPeriods[] = {
    {store::ChartPeriod::kDay, "日K线", "Kmenu_Daily", "日K线分析"},
    {store::ChartPeriod::kWeek, "周K线", "Kmenu_Week", "周K线分析"},
    {store::ChartPeriod::kMonth, "月K线", "Kmenu_Month", "月K线分析"},
    {store::ChartPeriod::kMin5, "5分钟K线", "Kmenu_5minute", "5分钟K线"},
    {store::ChartPeriod::kMin10, "10分钟K线", "Kmenu_10minute", "10分钟K线"},
    {store::ChartPeriod::kMin15, "15分钟K线", "Kmenu_15minute", "15分钟K线"},
    {store::ChartPeriod::kMin30, "30分钟K线", "Kmenu_30minute", "30分钟K线"},
    {store::ChartPeriod::kMin45, "45分钟K线", "Kmenu_45minute", "45分钟K线"},
    {store::ChartPeriod::kMin60, "1小时K线", "Kmenu_1hour", "60分钟K线"},
    {store::ChartPeriod::kMin120, "2小时K线", "Kmenu_2hour", "2小时K线"},
    {store::ChartPeriod::kDay2, "2日K线", "Kmenu_2daily", "2日K线分析"},
    {store::ChartPeriod::kDay3, "3日K线", "Kmenu_3daily", "3日K线分析"},
    {store::ChartPeriod::kYear, "年K线", "Kmenu_Year", "年K线分析"},
};

constexpr std::int32_t kShanghaiIndex = 800001;
constexpr std::int32_t kShenzhenIndex = 800051;
// FromCycle reads and CommitTo clears slots up to this one; the fourteenth slot, index 13, lies
// beyond both loops.
constexpr int kLastSearchedSlot = 12;

bool IsPeriod(std::int16_t code) { return code >= 0 && code <= store::ChartPeriod::kYear; }

}  // namespace

std::span<const PeriodRow> PeriodTable() { return kPeriods; }

std::optional<std::int16_t> PeriodOfItem(std::string_view item) {
  for (const PeriodRow& r : kPeriods)
    if (r.Item == item) return r.Code;
  return std::nullopt;
}

std::string_view PeriodName(std::int16_t code) {
  return IsPeriod(code) ? kPeriods[static_cast<std::size_t>(code)].Name : std::string_view{};
}

void PeriodItem_Click(const ChartCommandEnv& k, std::int16_t period) {
  std::int16_t& cur = k.e.m.Settings.CurPeriod;
  std::int16_t& flag = k.e.windows.MinuteChartFlag;
  // Both branches that go on leave flag at 0, so the call below always asks for the K-line chart.
  // With period 0 current and flag -1, a click on day takes the second branch; a second click then
  // returns early.
  if (cur != period) {
    flag = 0;
    cur = period;
  } else if (flag != 0) {
    flag = 0;
  } else {
    return;
  }
  k.cmd.ShowChartMode(flag);
}

void EndPanMode(const ChartEnv& e) {
  e.windows.PanMode = 0;
  e.cmds.SetChecked("Kmenu_MoveP", false);
  e.cmds.SetPressed(10, false);
}

void MarketIndex_Click(const ChartCommandEnv& k) {
  store::Market& m = k.e.m;
  // Decided before the loop overwrites CurMarket. The Shenzhen result is stored as 32, so a
  // repeated click still picks 800051.
  const bool shenzhen = m.CurMarket >= 32;
  const std::int32_t code = shenzhen ? kShenzhenIndex : kShanghaiIndex;
  const int last = std::min(m.QuoteCount, m.QuoteTable.HighestRow());
  for (int i = 1; i <= last; ++i) {
    const store::QuoteRec& q = m.QuoteTable[i];
    if (q.Code != code) continue;
    m.CurCode = store::CodeText(code);
    m.CurMarket = shenzhen ? store::MarketCode::kSzCompositeView : store::MarketCode::kIndex;
    m.CurIdx = i;
    m.CurSlot = q.Slot;
    break;
  }
  k.e.windows.ActiveView = store::ActiveViewOf::kChart;
  // Runs after the current-security fields are set, so the load starts from the new selection. Pan
  // mode is left alone in the minute view.
  if (k.e.windows.MinuteChartFlag != 0) {
    k.e.seams.Store.SelectByCodeText();
  } else {
    EndPanMode(k.e);
    k.e.seams.Store.LoadKline();
  }
  k.cmd.ShowChartMode(k.e.windows.MinuteChartFlag);
  k.cmd.ShowCommandState();
}

std::vector<std::string_view> PeriodMenuItems() {
  std::vector<std::string_view> items;
  for (const PeriodRow& r : kPeriods) items.push_back(r.Item);
  // These names must match the literals PeriodMenuClick compares with.
  for (std::string_view i : {"Kmenu_Zsindex", "Kmenu_CycChg", "Kmenu_datechg"}) items.push_back(i);
  return items;
}

bool PeriodMenuClick(const ChartCommandEnv& k, std::string_view item) {
  // Tests for presence, not value: day has code 0 and must still count as found.
  if (const std::optional<std::int16_t> p = PeriodOfItem(item)) {
    PeriodItem_Click(k, *p);
  } else if (item == "Kmenu_Zsindex") {
    MarketIndex_Click(k);
  } else if (item == "Kmenu_CycChg") {
    k.e.kline.CyclePeriod(0);
  } else if (item == "Kmenu_datechg") {
    k.cmd.OpenPeriodCycleEditor();
  } else {
    return false;
  }
  return true;
}

PeriodCycleDraft PeriodCycleDraft::FromCycle(const std::array<std::int16_t, 14>& cycle) {
  PeriodCycleDraft d;
  // Append refuses -1, which is how gaps close: 0, 3, -1, 12 becomes the entries 0, 3, 12.
  for (int i = 0; i <= kLastSearchedSlot; ++i) (void)d.Append(cycle[static_cast<std::size_t>(i)]);
  return d;
}

bool PeriodCycleDraft::Append(std::int16_t code) {
  if (count_ >= kMaxEntries || !IsPeriod(code)) return false;
  slots_[static_cast<std::size_t>(count_++)] = code;
  return true;
}

bool PeriodCycleDraft::RemoveAt(int k) {
  if (k < 0 || k >= count_) return false;
  for (int i = k; i + 1 < count_; ++i) slots_[static_cast<std::size_t>(i)] = slots_[static_cast<std::size_t>(i + 1)];
  // Clears the slot freed by the shift, so unused slots stay -1. Removing entry 0 of 0, 3, 12
  // leaves 3, 12, -1.
  slots_[static_cast<std::size_t>(--count_)] = -1;
  return true;
}

void PeriodCycleDraft::CommitTo(std::array<std::int16_t, 14>& cycle) const {
  for (int i = 0; i < count_; ++i) cycle[static_cast<std::size_t>(i)] = slots_[static_cast<std::size_t>(i)];
  // With four entries this clears slots 4 to 12; with fourteen it does not run.
  for (int s = count_; s <= kLastSearchedSlot; ++s) cycle[static_cast<std::size_t>(s)] = -1;
}

}  // namespace velmo::chart
