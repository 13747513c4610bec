/*
 * Draws the moving-average lines of a chart period and holds the editing logic for their days and
 * colours. Price and volume lines have separate tables but share the templates here, which treat
 * lines as entries 1..Count of a period slot. A full paint passes each line in use to a painter
 * over the visible bars, while the live paint passes only the last bar. The editor works on its
 * own copy of both tables, with counts clamped once at the start, and Confirm compares that copy
 * with the tables before writing it back.
 */
#include "chart/chart_avg_lines.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/palette.h"
#include "platform/picture.h"
#include "platform/rounding.h"

namespace velmo::chart {

namespace {

// The position is the slot number, so the order must match the tables. Slots from 13 up have no
// caption and cannot be chosen in the editor, yet Confirm still writes them.
constexpr std::array<std::string_view, kEditorPeriods> kPeriodCaptions = {
    "日K线",    "周K线",    "月K线",    "5分钟K线", "10分钟K线", "15分钟K线", "30分钟K线",
    "45分钟K线", "60分钟K线", "2小时K线", "2日K线",   "3日K线",   "年K线"};

bool SlotInTable(int slot) { return slot >= 0 && slot < store::kAvgLinePeriodSlots; }

template <class Lines>
void DrawLines(const Lines& t, int count, VisibleRange r, const AvgPainter& paint) {
  // Numbering starts at 1 and entry 0 is not drawn. Days are not checked here, so a line of 0 days
  // reaches the painter too.
  for (int n = 1; n <= count; ++n) {
    const store::AvgLine& line = t.Lines[static_cast<std::size_t>(n)];
    if (paint) paint(n, r.FirstBar, r.LastBar, line.Days, line.Color);
  }
}

template <class Lines>
bool SlotDiffers(const Lines& copy, const Lines& table, int count) {
  if (copy.Count != table.Count) return true;
  for (int n = 1; n <= count; ++n)
    if (copy.Lines[static_cast<std::size_t>(n)] != table.Lines[static_cast<std::size_t>(n)]) return true;
  return false;
}

template <class Lines>
void CopyInUse(const Lines& copy, Lines& table, int count) {
  // Entries past the count keep what the table had. After a slot goes from 5 lines to 4, the old
  // entry 5 stays in the table, hidden by Count.
  for (int n = 1; n <= count; ++n) table.Lines[static_cast<std::size_t>(n)] = copy.Lines[static_cast<std::size_t>(n)];
  table.Count = static_cast<std::int16_t>(count);
}

// Deletes entry `entry` (0-based, so line entry + 1) of lines 1..count: the
// later lines move up with their days and colours.
template <class Lines>
void RemoveLine(Lines& t, int count, int entry) {
  for (int n = entry + 1; n < count; ++n)
    t.Lines[static_cast<std::size_t>(n)] = t.Lines[static_cast<std::size_t>(n + 1)];
  t.Count = static_cast<std::int16_t>(count - 1);
}

}  // namespace

// A stored count of -3 becomes 0 and 25 becomes 20, so loops up to the result stay inside Lines.
int PriceLineCount(const store::PriceAvgLines& t) { return std::clamp<int>(t.Count, 0, kPriceLineLast); }
int VolLineCount(const store::VolAvgLines& t) { return std::clamp<int>(t.Count, 0, kVolLineLast); }

void DrawPriceAverageLines(const store::Settings& s, std::int16_t drawPeriod, VisibleRange range,
                           const AvgPainter& paint) {
  if (!SlotInTable(drawPeriod)) return;
  const store::PriceAvgLines& t = s.AvgLineTable[static_cast<std::size_t>(drawPeriod)];
  DrawLines(t, PriceLineCount(t), range, paint);
}

void DrawVolumeAverageLines(const store::Settings& s, std::int16_t drawPeriod, VisibleRange range,
                            const AvgPainter& paint) {
  if (!SlotInTable(drawPeriod)) return;
  const store::VolAvgLines& t = s.VolAvgLineTable[static_cast<std::size_t>(drawPeriod)];
  DrawLines(t, VolLineCount(t), range, paint);
}

namespace {

// What tells the price lines' rows from the volume lines'.
template <class Lines>
struct AverageRowKind {
  std::string_view Place;
  // A pointer to member, not to a table: the row looks the table up in the Settings of the frame
  // being painted.
  std::array<Lines, store::kAvgLinePeriodSlots> store::Settings::*Table;
  int (*Count)(const Lines&);  // the lines the full paint draws
  int LiveLast;                // the live paint looks at lines 1..LiveLast at most
  bool (*LiveDays)(std::int16_t days);
};

template <class Lines>
KlineOverlay AverageRow(const AverageRowKind<Lines>& k, AverageLinePainter line) {
  KlineOverlay row = OverlayRow(k.Place, {});
  // The descriptor and painter are captured by value because the row outlives this call. Slot and
  // table are looked up on each paint, so confirmed edits show without building the row again.
  row.Paint = [k, line](const OverlayFrame& f) {
    const std::int16_t slot = f.View.DrawPeriod;
    if (!SlotInTable(slot)) return;
    const Lines& t = (f.Settings.*k.Table)[static_cast<std::size_t>(slot)];
    DrawLines(t, k.Count(t), f.View.VisibleRange,
              [&](int n, std::int16_t first, std::int16_t last, std::int16_t days, std::int32_t colour) {
                line(f, n, first, last, days, colour);
              });
  };
  // O(1) and without allocation: it runs on every received quote.
  row.PaintLive = [k, line](const OverlayFrame& f) {
    const std::int16_t slot = f.View.DrawPeriod;
    if (!SlotInTable(slot)) return;
    const Lines& t = (f.Settings.*k.Table)[static_cast<std::size_t>(slot)];
    // A negative count simply skips the loop, so no lower clamp is needed. Calling the painter
    // directly also avoids wrapping a callback in an AvgPainter, as the full paint does.
    const int count = std::min<int>(t.Count, k.LiveLast);
    for (int n = 1; n <= count; ++n) {
      const store::AvgLine& l = t.Lines[static_cast<std::size_t>(n)];
      // First and last are both the live bar, so just the newest segment is drawn. Unlike the full
      // paint, this one filters lines by their days.
      if (k.LiveDays(l.Days)) line(f, n, f.Bar, f.Bar, l.Days, l.Color);
    }
  };
  return row;
}

}  // namespace

KlineOverlay PriceAverageRow(AverageLinePainter line) {
  // The day tests differ for negative values: -5 days is skipped for a price line but passed on
  // for a volume line. The lambda captures nothing, which lets it convert to the plain function
  // pointer in the descriptor.
  return AverageRow<store::PriceAvgLines>({kOverlayPriceAverages, &store::Settings::AvgLineTable, PriceLineCount,
                                           kMaValueLastRow, [](std::int16_t days) { return days >= 1; }},
                                          std::move(line));
}

KlineOverlay VolumeAverageRow(AverageLinePainter line) {
  return AverageRow<store::VolAvgLines>({kOverlayVolumeAverages, &store::Settings::VolAvgLineTable, VolLineCount,
                                         kVolMaValueLastRow, [](std::int16_t days) { return days != 0; }},
                                        std::move(line));
}

const std::array<std::string_view, kEditorPeriods>& AvgPeriodCaptions() { return kPeriodCaptions; }

int ParseAvgDays(std::string_view text) {
  const double v = RoundHalfEvenDouble(ParseLeadingNumber(text));
  // The check must precede the cast, since converting NaN or an out-of-range double to an integer
  // is undefined. It looks at the rounded value: 32767.4 gives 32767, while 32767.5 rounds to
  // 32768 and yields 0. Halves go to even, so 2.5 gives 2 and 3.5 gives 4.
  if (!std::isfinite(v) || v < std::numeric_limits<std::int16_t>::min() ||
      v > std::numeric_limits<std::int16_t>::max())
    return 0;
  return static_cast<int>(v);
}

// Keeps a pointer to the settings as well as the copies, because ChoosePeriod reads colours from
// them; they must outlive the editor.
AvgLineEditor::AvgLineEditor(const store::Settings& tables)
    : table_(&tables), price_(tables.AvgLineTable), vol_(tables.VolAvgLineTable) {
  // Clamping once here lets the other methods use Count of a copy as a loop limit or index without
  // checking it again.
  for (auto& p : price_) p.Count = static_cast<std::int16_t>(PriceLineCount(p));
  for (auto& v : vol_) v.Count = static_cast<std::int16_t>(VolLineCount(v));
  colorBox_ = price_[0].Lines[1].Color;
}

// A slot out of range gives the nearest one instead of failing: -1 reads slot 0. The reference
// points into the edit copy, so later edits show through it.
const store::PriceAvgLines& AvgLineEditor::PriceCopy(int slot) const {
  return price_[static_cast<std::size_t>(std::clamp(slot, 0, store::kAvgLinePeriodSlots - 1))];
}
const store::VolAvgLines& AvgLineEditor::VolCopy(int slot) const {
  return vol_[static_cast<std::size_t>(std::clamp(slot, 0, store::kAvgLinePeriodSlots - 1))];
}

std::vector<std::string> AvgLineEditor::ListTexts(AvgList list) const {
  std::vector<std::string> out;
  const bool price = list == AvgList::Price;
  const int count = price ? price_[static_cast<std::size_t>(slot_)].Count : vol_[static_cast<std::size_t>(slot_)].Count;
  for (int n = 1; n <= count; ++n) {
    const int days = price ? price_[static_cast<std::size_t>(slot_)].Lines[static_cast<std::size_t>(n)].Days
                           : vol_[static_cast<std::size_t>(slot_)].Lines[static_cast<std::size_t>(n)].Days;
    out.push_back(std::string(price ? "均线" : "均量线") + std::to_string(n) + "  " + std::to_string(days));
  }
  return out;
}

void AvgLineEditor::ChoosePeriod(int slot) {
  if (slot < 0 || slot >= kEditorPeriods) return;
  slot_ = slot;
  // Entry numbers belong to the slot being left and could exceed the new slot's count, so both
  // selections go. Edits already made in the old slot stay in the copy until Confirm.
  selPrice_ = selVol_ = -1;
  active_ = AvgList::Price;
  colorBox_ = table_->AvgLineTable[static_cast<std::size_t>(slot)].Lines[1].Color;
}

void AvgLineEditor::ClickLine(AvgList list, int entry) {
  // This must come before Sel() is used, which picks the selection variable by the active list.
  // The other list keeps its own selection.
  active_ = list;
  const int count = list == AvgList::Price ? price_[static_cast<std::size_t>(slot_)].Count
                                           : vol_[static_cast<std::size_t>(slot_)].Count;
  if (entry < 0 || entry >= count) return;
  Sel() = entry;
  colorBox_ = list == AvgList::Price ? price_[static_cast<std::size_t>(slot_)].Lines[static_cast<std::size_t>(entry + 1)].Color
                                     : vol_[static_cast<std::size_t>(slot_)].Lines[static_cast<std::size_t>(entry + 1)].Color;
}

void AvgLineEditor::StoreDays(std::string_view text) {
  const int days = ParseAvgDays(text);
  // Only negative numbers are ignored. Text without a number parses as 0 and does overwrite the
  // selected line's days with 0.
  if (days < 0) return;
  const int sel = Sel();
  if (sel < 0) return;
  store::AvgLine& line = active_ == AvgList::Price
                             ? price_[static_cast<std::size_t>(slot_)].Lines[static_cast<std::size_t>(sel + 1)]
                             : vol_[static_cast<std::size_t>(slot_)].Lines[static_cast<std::size_t>(sel + 1)];
  line.Days = static_cast<std::int16_t>(days);
}

void AvgLineEditor::ApplyColor(std::optional<std::int32_t> chosen) {
  if (!chosen) return;
  colorBox_ = *chosen;
  const int sel = Sel();
  if (sel < 0) return;
  store::AvgLine& line = active_ == AvgList::Price
                             ? price_[static_cast<std::size_t>(slot_)].Lines[static_cast<std::size_t>(sel + 1)]
                             : vol_[static_cast<std::size_t>(slot_)].Lines[static_cast<std::size_t>(sel + 1)];
  line.Color = *chosen;
}

std::int32_t AvgLineEditor::UnusedLineColor() const {
  const store::PriceAvgLines& p = price_[static_cast<std::size_t>(slot_)];
  const store::VolAvgLines& v = vol_[static_cast<std::size_t>(slot_)];
  auto used = [&](std::int32_t c) {
    // Both lists are searched, so a new volume line also avoids the price lines' colours. Stored
    // values go through ResolveVbColor before they are compared with a palette colour.
    for (int n = 1; n <= p.Count; ++n)
      if (ResolveVbColor(p.Lines[static_cast<std::size_t>(n)].Color) == c) return true;
    for (int n = 1; n <= v.Count; ++n)
      if (ResolveVbColor(v.Lines[static_cast<std::size_t>(n)].Color) == c) return true;
    return false;
  };
  // The bright colours first, then the dark ones; black (the chart's ground)
  // never.
  for (int q : {14, 13, 11, 10, 12, 9, 15, 7, 3, 5, 6, 2, 4, 1, 8})
    if (!used(QBColor(q))) return QBColor(q);
  // Reached when all fifteen candidates are taken, which 13 price lines and 4 volume lines can do;
  // the new line then shares colour 15 with another.
  return QBColor(15);
}

bool AvgLineEditor::AddLine() {
  // A new line gets 0 days and a colour that shows on the chart and that no
  // other line of the period has, so it can be told apart once it has days.
  const std::int32_t color = UnusedLineColor();
  if (active_ == AvgList::Price) {
    store::PriceAvgLines& t = price_[static_cast<std::size_t>(slot_)];
    // A slot that was loaded with more lines than the editor's limit keeps them but cannot grow.
    if (t.Count >= kEditorPriceAddBelow) return false;
    // Count goes up first because lines are numbered from 1: the new Count is the index of the new
    // line. Whatever a deleted line left in that entry is overwritten.
    ++t.Count;
    t.Lines[static_cast<std::size_t>(t.Count)] = {0, color};
    return true;
  }
  store::VolAvgLines& t = vol_[static_cast<std::size_t>(slot_)];
  if (t.Count >= kEditorVolAddBelow) return false;
  ++t.Count;
  t.Lines[static_cast<std::size_t>(t.Count)] = {0, color};
  return true;
}

std::optional<int> AvgLineEditor::SelectedDays() const {
  const int sel = active_ == AvgList::Price ? selPrice_ : selVol_;
  if (sel < 0) return std::nullopt;
  return active_ == AvgList::Price
             ? price_[static_cast<std::size_t>(slot_)].Lines[static_cast<std::size_t>(sel + 1)].Days
             : vol_[static_cast<std::size_t>(slot_)].Lines[static_cast<std::size_t>(sel + 1)].Days;
}

bool AvgLineEditor::DeleteLine() {
  const int sel = Sel();
  if (sel < 0) return false;
  if (active_ == AvgList::Price) {
    store::PriceAvgLines& t = price_[static_cast<std::size_t>(slot_)];
    // A refusal leaves the selection alone. At 3 price lines nothing can be removed, and the
    // second test keeps a stale entry from reaching RemoveLine.
    if (t.Count <= kEditorPriceDeleteAbove || sel >= t.Count) return false;
    RemoveLine(t, t.Count, sel);
  } else {
    store::VolAvgLines& t = vol_[static_cast<std::size_t>(slot_)];
    if (t.Count <= kEditorVolDeleteAbove || sel >= t.Count) return false;
    RemoveLine(t, t.Count, sel);
  }
  // The same entry number would now mean the line that moved up, so a second delete needs a new
  // selection.
  Sel() = -1;
  return true;
}

bool AvgLineEditor::Confirm(store::Settings& tables, int curPeriod) const {
  bool changed = false;
  for (int s = 0; s < store::kAvgLinePeriodSlots; ++s) {
    const auto i = static_cast<std::size_t>(s);
    store::PriceAvgLines& p = tables.AvgLineTable[i];
    store::VolAvgLines& v = tables.VolAvgLineTable[i];
    // The comparison must run before the copying below, which makes both sides equal. Only
    // curPeriod counts for the result: a change in another slot is stored but returns false, as
    // does a curPeriod outside the slots.
    if (s == curPeriod && (SlotDiffers(price_[i], p, price_[i].Count) || SlotDiffers(vol_[i], v, vol_[i].Count)))
      changed = true;
    CopyInUse(price_[i], p, price_[i].Count);
    CopyInUse(vol_[i], v, vol_[i].Count);
  }
  return changed;
}

}  // namespace velmo::chart
