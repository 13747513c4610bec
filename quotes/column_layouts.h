#pragma once
// Column layouts: which field each column slot shows, in which order and how
// wide, applied in one step by a layout code.
//
// The slots live in store::Settings: ColumnField (slot 0..48 -> field code),
// ColumnWidth (field code 0..48 -> width in characters; a column is width + 1
// widths of "0"), FirstColumn (the first scrolled slot) and LastColumn (the
// last slot shown, 1..39: the header has labels for slots 0..39).
//
// Layout codes:
//   0, 1, 2  the system formats 格式１..３ (ColumnFormats entries 0..2)
//   99       the custom format 自定义 (entry 3)
//   3..8, 10, 11  the fixed layouts of the market reports; 4 and 11 vary with
//            ReportKind
// Any other code has no layout.
#include "quotes/quote_hooks.h"
#include "quotes/view_state.h"
#include "store/settings_file.h"

namespace velmo::quotes {

inline constexpr int kCustomLayoutCode = 99;

bool IsLayoutCode(int code);

// Applies layout `code`: fills the slots, FirstColumn := 1, then lays out the
// header (hooks.iteminit) and redraws the page (hooks.hqdisp); returns true.
// A code without a layout changes nothing, redraws nothing and returns false.
// Neither CurFormat, CurLayoutCode nor the horizontal scroll bar changes.
//
// A user format sets LastColumn to its last slot (taken into 0..38; 0 is a
// format of the fixed column alone, as the format dialog can make it) and, slot
// by slot in order, the slot's field code and the width of that field code
// (so a field code in two slots keeps the later width).  Field codes outside
// 0..43, which a format file may hold, are put in their slot (it shows
// nothing) but never used to index the widths.
bool ItemAdj(ViewState& v, store::Settings& s, int code, const QuoteViewHooks& hooks);

// The slots of layout `code` filled as ItemAdj fills them (FirstColumn 1),
// with no header laid out and nothing drawn; false, and nothing changed, for
// a code without a layout.
bool FillLayoutSlots(const ViewState& v, store::Settings& s, int code);

// The column slots as the exit saves them for the next start, whose caption
// names the plain display: the slots shown when they are the user's
// (v.UserLayoutShown), else those of the user's layout CurLayoutCode, which
// the next section tab would bring back.
store::Settings ColumnsToSave(const ViewState& v, const store::Settings& s);

// Format tabs "格式1".."格式3" (index 0..2): CurFormat := CurLayoutCode :=
// index, then ItemAdj(index), also when that format is already shown.  Other
// indices do nothing.  Returns whether the tab acted.
bool LabFmt_Click(ViewState& v, store::Settings& s, int index, const QuoteViewHooks& hooks);

// The column slots as the settings file left them, made safe to show:
// LastColumn into 0..39 (0: the fixed column alone), FirstColumn into
// 1..LastColumn (1 when LastColumn is 0).  The window's load
// runs it after the settings load; field codes need no check (a slot with a
// code outside 0..43 shows nothing).
void ClampColumnLayout(store::Settings& s);

}  // namespace velmo::quotes
