#pragma once
// FrmTech "选择技术指标及设定参数" as a model without Qt: the sorted list of
// every IndicatorTable entry, the period list, the four parameter boxes with
// their scroll bars, 恢复默认参数, 确认 and 放弃.  The dialog chooses the
// indicator of the current indicator window (pane mode) or of the price
// pane's overlay (overlay mode) and edits the parameters of any entry per
// period slot; edits go into the table as they are made.  The form
// (chart/forms/frm_tech.h) shows this state and forwards its events.
//
// Kept on purpose: the parameters of a formula with a password are edited
// like any other; the password guards the formula's text, not these.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "chart/chart_env.h"

namespace velmo::chart {

inline constexpr std::string_view kTechCaption = "选择技术指标及设定参数";
inline constexpr std::string_view kSarNote = "实际参数为设定值/100";
inline constexpr int kTechScrollMax = 255;
inline constexpr int kTechDefaultSlot = 15;
// Entry 20 (SAR) keeps its parameters in hundredths.
inline constexpr int kSarEntry = 20;

// The period list's rows: row i edits period slot i.
inline constexpr std::array<std::string_view, 13> kTechPeriodRows = {
    "日K线",    "周K线",    "月K线",     "5分钟K线", "10分钟K线", "15分钟K线", "30分钟K线",
    "45分钟K线", "60分钟K线", "2小时K线", "2日K线",   "3日K线",   "年K线"};

enum class TechMode { Pane, Overlay };

// One parameter box with its scroll bar.
struct TechParamBox {
  std::string Text;
  bool Enabled = false;  // the box and its scroll bar together
  int Scroll = 0;        // 0..kTechScrollMax
};

struct TechChooser {
  TechMode Mode = TechMode::Pane;
  bool Open = false;
  // List1: one row per entry, sorted by text; -1 none selected.
  std::vector<std::string> Rows;
  int SelectedRow = -1;
  // Combo1: the period row shown, -1 for none (the editor then works on
  // slot 0).
  int PeriodRow = -1;
  bool PeriodListEnabled = false;
  bool ResCmdEnabled = false;
  std::array<TechParamBox, 4> Boxes;
  // Pic1's note.
  std::string Note;
  // The chosen entry (never negative) and period slot.
  int ChosenEntry = 0;
  int ChosenSlot = 0;
};

// The last entry that exists in memory (IndicatorLast cut to the table).
int TechLastEntry(const store::IndicatorTable& t);

// The row text of an entry: its code in 10 characters, then its description
// in 40, both blank padded.
std::string TechRowText(const store::IndicatorDef& d);

// Form_Load: the dialog set up afresh (entry 0, every box, scroll bar, the
// period list and ResCmd disabled), the rows of entries 0..IndicatorLast
// sorted by their text (equal texts in table order).  The period list starts
// on `period`, the chart's current period, whose slot the editor then works
// on; a period outside the list gives no period row and slot 0.
TechChooser OpenTechChooser(const store::IndicatorTable& t, TechMode mode, int period = -1);

// Find_Mark: the first entry 0..IndicatorLast whose code equals the first 10
// characters of `row`'s text; -1 for none or for no such row.
int Find_Mark(const TechChooser& d, const store::IndicatorTable& t, int row);

// A click on row `row` of List1: nothing when it maps to no entry; else the
// note (SAR's, or cleared), the chosen entry, and the four boxes from the
// chosen slot (below 0 disabled with their text kept; else enabled showing the
// value); parameter 1 also governs the period list and ResCmd.
void List1_Click(TechChooser& d, const store::IndicatorTable& t, int row);

// textdsp: period row `row` (0..12) becomes the chosen slot and the boxes show
// its values.  Other rows are ignored.
void Combo1_Click(TechChooser& d, const store::IndicatorTable& t, int row);

// Scroll bar p (0..3) moved to `value` (0..255): the parameter of the chosen
// entry and slot := value; the box shows it, empty for 0 or less.  Ignored
// while the box is disabled.
void VSc_Change(TechChooser& d, store::IndicatorTable& t, int p, int value);

// Box p typed into: the text's leading number, when at least 0 and below 255,
// rounded halves to even into the parameter and the scroll bar; any other
// value changes nothing (the text stays as typed).  Ignored while disabled.
void Text_Change(TechChooser& d, store::IndicatorTable& t, int p, std::string_view text);

// 恢复默认参数: each enabled box's parameter from slot 15 (a default below 0
// disables the box instead).
void ResCmd_Click(TechChooser& d, store::IndicatorTable& t);

// What 确认 asks of the chart.
struct TechConfirm {
  bool Chosen = false;  // a row mapped to an entry
  int Id = -1;          // that entry's id
};

// 确认 (OkCmd in pane mode, AddOkCmd in overlay mode): the selected row
// mapped, the dialog closed.  Pane mode: PaneIndicator[CurPane] := id and
// window CurPane - 1 drawn (an unknown id: its frame).  Overlay mode: an
// overlay on screen is erased first (drawn again with the XOR pen), then
// PaneIndicator[0] := id, IndOverlayOn := -1 and the overlay drawn.  No
// entry: nothing but the closing.
TechConfirm Tech_Confirm(TechChooser& d, const ChartEnv& e);

// 放弃, or the close box: the dialog closed; nothing else changes (edits
// already made stay in the table; the overlay switch is left alone).
void Tech_Cancel(TechChooser& d);

}  // namespace velmo::chart
