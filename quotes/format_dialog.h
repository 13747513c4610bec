#pragma once
// The column format dialog FrmFmt ("显示格式设定") as plain state and
// handlers, and the four format items of the 格式 menu.  The dialog works on
// an edit copy of one format; only "确认" writes the table's columns and the
// format, and "选定默认值" resets the stored format at once.
#include <functional>
#include <string>
#include <vector>

#include "quotes/quote_hooks.h"
#include "quotes/view_state.h"
#include "store/settings_file.h"

namespace velmo::quotes {

// The dialog's "选定默认值" defaults (they differ from the load defaults for
// 格式２ and 格式３).
ColumnFormatSet DialogDefaultColumnFormats();

// Lines of List2: the titles of field codes 0..27.
inline constexpr int kFmtAddableFields = 28;
// An add is allowed while the edited last slot index is at most this, so an
// edited format has at most 28 columns.
inline constexpr int kFmtMaxLastSlotBeforeAdd = 26;
inline constexpr int kFmtAddedWidth = 4;  // characters

// The window's own step the dialog's "确认" needs besides iteminit and hqdisp:
// apply colours and font to the header, tabs and table (colorset).
struct FormatDialogHooks {
  std::function<void()> colorset = [] {};
};

struct FrmFmtState {
  bool Open = false;
  // The format the edit copy came from.  "确认" stores into this one, even when
  // CurFormat has been changed meanwhile by the menu or the format tabs.
  int EditedFormat = 0;
  ColumnFormat Edit{};
  int SelectedLine = -1;  // line of List1 (= slot), -1 none
  std::string WidTxt;     // " 6": the selected column's width after one blank
  int VSc1 = 0;           // the width spinner, 0..32767
};

// Lines of List1: the ColumnTitle of each edited slot's field code (empty for a
// code outside 0..43).
std::vector<std::string> FrmFmt_List1Lines(const FrmFmtState& d, const ViewState& v);
// Lines of List2: ColumnTitle of field codes 0..27.
std::vector<std::string> FrmFmt_List2Lines(const ViewState& v);

// The dialog's load: the edit copy of CurFormat, no line selected, WidTxt empty.
void FrmFmt_Load(FrmFmtState& d, ViewState& v);
// Format button k (0..3): CurFormat := k at once; the edit copy := format k,
// dropping unconfirmed edits.  Any other k does nothing.
void FrmFmt_Option_Click(FrmFmtState& d, ViewState& v, int k);
// A click on line `line` of List1: selects it; WidTxt and VSc1 show its width.
void FrmFmt_List1_Click(FrmFmtState& d, int line);
// The spinner moved to `value` (clamped into 0..32767): with a line selected
// and a value above 0 the selected width becomes the value.
void FrmFmt_VSc1_Change(FrmFmtState& d, int value);
// Double-click on List1: deletes the selected column when the format has at
// least two; the column that followed becomes selected (none after the last).
// Returns whether it deleted.
bool FrmFmt_List1_DblClick(FrmFmtState& d);
// Double-click on line i of List2: inserts field code i, width 4, after the
// selected slot, when a line is selected and the format has under 28 columns.
bool FrmFmt_List2_DblClick(FrmFmtState& d, int i);
// "选定默认值": the edited format's stored entry := its dialog default, and the
// edit copy reloaded from it.
void FrmFmt_DftCmd_Click(FrmFmtState& d, ViewState& v);
// "确认": the edit copy into the table's slots (ColumnField by slot,
// ColumnWidth by field code, LastColumn; FirstColumn kept within 1..LastColumn)
// and into ColumnFormats[EditedFormat]; closes; colorset, iteminit, hqdisp.
void FrmFmt_OKCmd_Click(FrmFmtState& d, ViewState& v, store::Settings& s, const QuoteViewHooks& view,
                        const FormatDialogHooks& hooks);
// "放弃": closes; the edit copy is dropped.
void FrmFmt_EscCmd_Click(FrmFmtState& d);

// The 格式 menu's items "系统格式１显示" .. "自定义格式显示" (n = 1..4):
// CurFormat n - 1, CurLayoutCode 0, 1, 2 or 99, then ItemAdj of that code.
// Any other n does nothing and returns false.
bool MhqFmtset_Click(ViewState& v, store::Settings& s, int n, const QuoteViewHooks& hooks);

}  // namespace velmo::quotes
