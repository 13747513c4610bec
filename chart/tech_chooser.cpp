/*
 * Keeps the state of the indicator dialog and applies each event to it, writing parameter edits
 * straight into the indicator table. OpenTechChooser builds the sorted rows; List1_Click and
 * Combo1_Click then choose the entry and the period slot, and ShowParams fills the boxes from that
 * pair. VSc_Change, Text_Change and ResCmd_Click edit the same pair, as long as the box is
 * enabled. Tech_Confirm closes the dialog and hands the selected row's indicator to the chart, so
 * cancelling drops that choice but not the edits.
 */
#include "chart/tech_chooser.h"

#include <algorithm>
#include <cctype>

#include "chart/chart_window.h"
#include "chart/kline_window.h"
#include "platform/picture.h"
#include "platform/rounding.h"
#include "platform/utf8.h"

namespace velmo::chart {

namespace {

// A sorted list box orders its rows alphabetically without regard to the
// case of Latin letters.
bool RowBefore(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Unsigned, so bytes of non-Latin text sort after ASCII and tolower never gets a negative
    // value.
    const auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
    const int la = ca < 128 ? std::tolower(ca) : ca, lb = cb < 128 ? std::tolower(cb) : cb;
    if (la != lb) return la < lb;
  }
  // Equal up to the shorter length: the shorter row comes first.
  return a.size() < b.size();
}

bool ValidParam(int p) { return p >= 0 && p < 4; }

// No index is checked here; callers make sure of the entry and the parameter first.
std::int16_t& Param(store::IndicatorTable& t, int entry, int p, int slot) {
  return t.Entries[static_cast<std::size_t>(entry)].Params[static_cast<std::size_t>(p)][static_cast<std::size_t>(slot)];
}
std::int16_t ParamOf(const store::IndicatorTable& t, int entry, int p, int slot) {
  return t.Entries[static_cast<std::size_t>(entry)].Params[static_cast<std::size_t>(p)][static_cast<std::size_t>(slot)];
}

bool EntryExists(const store::IndicatorTable& t, int entry) { return entry >= 0 && entry <= TechLastEntry(t); }

// A box showing a value: the scroll bar takes it within its range.
void ShowValue(TechParamBox& b, int v) {
  b.Enabled = true;
  b.Text = std::to_string(v);
  // Only the bar is limited: a stored 300 reads "300" in the box while the bar stands at 255.
  b.Scroll = std::clamp(v, 0, kTechScrollMax);
}

// The boxes from the chosen entry and slot; parameter 1 also governs the
// period list and 恢复默认参数.
void ShowParams(TechChooser& d, const store::IndicatorTable& t) {
  if (!EntryExists(t, d.ChosenEntry)) return;
  for (int p = 0; p < 4; ++p) {
    const int v = ParamOf(t, d.ChosenEntry, p, d.ChosenSlot);
    TechParamBox& b = d.Boxes[static_cast<std::size_t>(p)];
    if (v < 0) {
      b.Enabled = false;  // the text it had stays
    } else {
      ShowValue(b, v);
    }
    if (p == 0) d.PeriodListEnabled = d.ResCmdEnabled = v >= 0;
  }
}

}  // namespace

int TechLastEntry(const store::IndicatorTable& t) {
  // An empty table gives -1, so loops up to this entry do not run and EntryExists refuses every
  // number.
  return std::min(t.IndicatorLast, static_cast<int>(t.Entries.size()) - 1);
}

std::string TechRowText(const store::IndicatorDef& d) { return FixedTextField(d.Code, 10) + FixedTextField(d.Description, 40); }

TechChooser OpenTechChooser(const store::IndicatorTable& t, TechMode mode, int period) {
  TechChooser d;
  d.Mode = mode;
  d.Open = true;
  // The list shows the slot the boxes edit: the period the chart shows.
  if (period >= 0 && period < static_cast<int>(kTechPeriodRows.size())) d.PeriodRow = d.ChosenSlot = period;
  for (int i = 0; i <= TechLastEntry(t); ++i) d.Rows.push_back(TechRowText(t.Entries[static_cast<std::size_t>(i)]));
  // Sorting parts row numbers from entry numbers, which is why a row is later mapped back through
  // its code by Find_Mark.
  std::stable_sort(d.Rows.begin(), d.Rows.end(), RowBefore);
  return d;
}

int Find_Mark(const TechChooser& d, const store::IndicatorTable& t, int row) {
  if (row < 0 || row >= static_cast<int>(d.Rows.size())) return -1;
  const std::string_view head = Utf8Prefix(d.Rows[static_cast<std::size_t>(row)], 10);
  for (int i = 0; i <= TechLastEntry(t); ++i)
    if (FixedTextField(t.Entries[static_cast<std::size_t>(i)].Code, 10) == head) return i;
  return -1;
}

void List1_Click(TechChooser& d, const store::IndicatorTable& t, int row) {
  // The row is marked before it is mapped, so a row without an entry is still the one Tech_Confirm
  // will look up, while the boxes keep the former entry.
  if (row >= 0 && row < static_cast<int>(d.Rows.size())) d.SelectedRow = row;
  const int entry = Find_Mark(d, t, row);
  if (entry < 0) return;
  d.Note = entry == kSarEntry ? std::string(kSarNote) : std::string();
  d.ChosenEntry = entry;
  ShowParams(d, t);
}

void Combo1_Click(TechChooser& d, const store::IndicatorTable& t, int row) {
  if (row < 0 || row >= static_cast<int>(kTechPeriodRows.size())) return;
  d.PeriodRow = row;
  d.ChosenSlot = row;
  ShowParams(d, t);
}

void VSc_Change(TechChooser& d, store::IndicatorTable& t, int p, int value) {
  if (!ValidParam(p) || !EntryExists(t, d.ChosenEntry)) return;
  TechParamBox& b = d.Boxes[static_cast<std::size_t>(p)];
  // A disabled box stands for a parameter below 0, and writing to it would turn the parameter on.
  if (!b.Enabled) return;
  value = std::clamp(value, 0, kTechScrollMax);
  Param(t, d.ChosenEntry, p, d.ChosenSlot) = static_cast<std::int16_t>(value);
  b.Scroll = value;
  b.Text = value > 0 ? std::to_string(value) : std::string();
}

void Text_Change(TechChooser& d, store::IndicatorTable& t, int p, std::string_view text) {
  if (!ValidParam(p) || !EntryExists(t, d.ChosenEntry)) return;
  TechParamBox& b = d.Boxes[static_cast<std::size_t>(p)];
  if (!b.Enabled) return;
  // Stored before the checks, so a half-typed or refused text stays in the box while the parameter
  // keeps its last value.
  b.Text = std::string(text);
  const double v = ParseLeadingNumber(text);
  // Written as a negation so that a NaN is refused as well.
  if (!(v >= 0 && v < kTechScrollMax)) return;
  // 254.7 passes the check above and rounds to 255, the top of the bar's range.
  const int whole = std::min(RoundHalfEven(v), kTechScrollMax);
  Param(t, d.ChosenEntry, p, d.ChosenSlot) = static_cast<std::int16_t>(whole);
  b.Scroll = whole;
}

void ResCmd_Click(TechChooser& d, store::IndicatorTable& t) {
  if (!d.ResCmdEnabled || !EntryExists(t, d.ChosenEntry)) return;
  for (int p = 0; p < 4; ++p) {
    TechParamBox& b = d.Boxes[static_cast<std::size_t>(p)];
    if (!b.Enabled) continue;
    // The period rows end at slot 12, so slot 15 cannot be chosen in the list and edits never
    // overwrite the defaults.
    const int v = ParamOf(t, d.ChosenEntry, p, kTechDefaultSlot);
    if (v < 0) {
      // Only the box changes; the parameter in the chosen slot keeps its value.
      b.Enabled = false;
      continue;
    }
    Param(t, d.ChosenEntry, p, d.ChosenSlot) = static_cast<std::int16_t>(v);
    ShowValue(b, v);
  }
}

TechConfirm Tech_Confirm(TechChooser& d, const ChartEnv& e) {
  TechConfirm r;
  // ChosenEntry is 0 even before a click, so it cannot tell whether anything was selected.
  // SelectedRow can: -1 maps to no entry.
  const int entry = Find_Mark(d, e.indicators, d.SelectedRow);
  d.Open = false;
  if (entry < 0) return r;
  r.Chosen = true;
  r.Id = e.indicators.Entries[static_cast<std::size_t>(entry)].Id;
  auto& slots = e.m.Settings.PaneIndicator;
  if (d.Mode == TechMode::Pane) {
    const int pane = e.chart().CurPane;
    // The result still reports the chosen id here, though no pane takes it.
    if (pane < 1 || pane > 4) return r;
    slots[static_cast<std::size_t>(pane)] = static_cast<std::int16_t>(r.Id);
    // Panes count from 1 and windows from 0: pane 2 is drawn as window 1. The id is looked up
    // after the slot above has its new value.
    e.seams.Indicators.DrawIndicator(pane - 1, PaneIndicatorId(e, pane));
    // The legend's values at the selected bar (the last one shown when none
    // is), as the window's right-button list gives them: the window's
    // drawing leaves its line names alone.
    int position = -1;
    e.kline.With([&](KlineWindow& w) { position = SelectedTitlePosition(w.View); });
    e.kline.DrawTitles(position);
  } else {
    // The overlay on screen goes first, so the new one is not drawn over it.
    if (e.chart().IndOverlayOn == -1) e.kline.RedrawOverlay();
    // Must follow the erasing redraw, which needs the old id still in slot 0 to draw the same
    // lines again.
    slots[0] = static_cast<std::int16_t>(r.Id);
    e.chart().IndOverlayOn = -1;
    e.kline.RedrawOverlay();
  }
  return r;
}

void Tech_Cancel(TechChooser& d) { d.Open = false; }

}  // namespace velmo::chart
