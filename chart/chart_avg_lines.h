#pragma once
// The average lines of every period slot (AvgLineTable, VolAvgLineTable in
// store::Settings): the loop that draws the lines of one slot, the overlay
// rows that run it, and the average-line editor FrmAvgSet as logic over an
// edit copy of both tables.
//
// Counts are used only within the tables' sizes (price 0..20, volume 0..4),
// whatever a file or an earlier edit left there, so no count indexes past a
// table.  The editor itself adds price lines up to 13 and volume lines up to
// 4, and deletes down to 3 and 2.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chart/kline_overlays.h"
#include "chart/kline_state.h"
#include "store/settings_file.h"

namespace velmo::chart {

inline constexpr int kPriceLineLast = 20;  // entries 1..20 of a price slot
inline constexpr int kVolLineLast = 4;     // entries 1..4 of a volume slot
inline constexpr int kEditorPriceAddBelow = 13;
inline constexpr int kEditorPriceDeleteAbove = 3;
inline constexpr int kEditorVolAddBelow = 4;
inline constexpr int kEditorVolDeleteAbove = 2;
inline constexpr int kEditorPeriods = 13;  // the period list's slots 0..12

// The lines in use of a slot, within the table's size.
int PriceLineCount(const store::PriceAvgLines& t);
int VolLineCount(const store::VolAvgLines& t);

// Draws lines 1..count of slot `drawPeriod` one by one: `paint` gets the
// line's number n (its row of MaValues or VolMaValues), the visible range,
// the days and the colour.  A slot outside 0..15 draws nothing.
using AvgPainter = std::function<void(int line, std::int16_t first, std::int16_t last, std::int16_t days,
                                      std::int32_t colour)>;
void DrawPriceAverageLines(const store::Settings& s, std::int16_t drawPeriod, VisibleRange range,
                           const AvgPainter& paint);
void DrawVolumeAverageLines(const store::Settings& s, std::int16_t drawPeriod, VisibleRange range,
                            const AvgPainter& paint);

// One average line on the frame's panes: line `line` of the slot over bars
// first..last (first = last: only the segment ending at that bar, after the
// live refresh merged a quote into it), into the line's row of the values.
using AverageLinePainter = std::function<void(const OverlayFrame& f, int line, std::int16_t first, std::int16_t last,
                                              std::int16_t days, std::int32_t colour)>;
// The rows at the places PriceAverages and VolumeAverages: the full redraw
// and the menu items draw every line of slot DrawPeriod over the visible
// bars; the live refresh the last bar's segment of each price line of at
// least one day (of the first 20) and each volume line of other than zero
// days (of the first 4).
KlineOverlay PriceAverageRow(AverageLinePainter line);
KlineOverlay VolumeAverageRow(AverageLinePainter line);

// The period list's captions, slots 0..12.
const std::array<std::string_view, kEditorPeriods>& AvgPeriodCaptions();

// The days typed into the days box: the leading number to the nearest whole
// number (halves to even); text without a number is 0, and so is a number
// outside the 16-bit range.  A negative result means "ignore".
int ParseAvgDays(std::string_view text);

enum class AvgList : std::uint8_t { Price, Volume };

// FrmAvgSet's state while it is open.  Every edit changes the copy only; the
// tables change at Confirm.
class AvgLineEditor {
 public:
  // The dialog's opening: both tables copied (all 16 slots), slot 0, the
  // price list active, no line selected, the colour box showing price line 1
  // of slot 0.
  explicit AvgLineEditor(const store::Settings& tables);

  int Slot() const { return slot_; }
  AvgList Active() const { return active_; }
  // The selected entry (0-based) of a list, or -1.
  int Selected(AvgList list) const { return list == AvgList::Price ? selPrice_ : selVol_; }
  std::int32_t ColorBox() const { return colorBox_; }
  // The entries of a list for the selected slot: "均线1  5", "均量线2  10".
  std::vector<std::string> ListTexts(AvgList list) const;
  const store::PriceAvgLines& PriceCopy(int slot) const;
  const store::VolAvgLines& VolCopy(int slot) const;

  // A period chosen: both lists refilled (nothing selected), the price list
  // active, the colour box from the table in use (not the copy).  A slot
  // outside the list changes nothing.
  void ChoosePeriod(int slot);
  // A click on entry `entry` of a list: that list active, the entry
  // selected, its colour from the copy in the colour box.  An entry outside
  // the list only makes the list active.
  void ClickLine(AvgList list, int entry);
  // Enter in the days box or 天数修改确认: see ParseAvgDays; a negative value or
  // no selected line changes nothing.  The selection stays.
  void StoreDays(std::string_view text);
  // The colour dialog's answer: a colour goes into the colour box and onto
  // the selected line of the active list (none selected: the box only); a
  // cancel (nothing) leaves both alone.
  void ApplyColor(std::optional<std::int32_t> chosen);
  // The days of the selected line of the active list (none selected: none),
  // for the days box.
  std::optional<int> SelectedDays() const;
  // 增加均线 / 减少均线 on the active list within the editor's limits; true
  // when the list changed.  An added line has 0 days and a visible colour
  // that no other line of the period uses.
  bool AddLine();
  bool DeleteLine();
  // 确认: the copy into the tables, all slots; true when slot `curPeriod`
  // changed (a count, days or a colour), which is when the chart is drawn
  // anew.
  bool Confirm(store::Settings& tables, int curPeriod) const;

 private:
  int& Sel() { return active_ == AvgList::Price ? selPrice_ : selVol_; }
  std::int32_t UnusedLineColor() const;
  const store::Settings* table_;
  std::array<store::PriceAvgLines, store::kAvgLinePeriodSlots> price_{};
  std::array<store::VolAvgLines, store::kAvgLinePeriodSlots> vol_{};
  int slot_ = 0;
  AvgList active_ = AvgList::Price;
  int selPrice_ = -1;
  int selVol_ = -1;
  std::int32_t colorBox_ = 0;
};

}  // namespace velmo::chart
