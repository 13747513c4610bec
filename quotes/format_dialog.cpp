/*
 * Edits one column format on a private copy and carries it to the quote table on confirmation.
 * FrmFmt_Load and FrmFmt_Option_Click fill d.Edit from the stored format; the list and spinner
 * handlers then change only that copy, working on d.SelectedLine. FrmFmt_OKCmd_Click writes the
 * copy to the settings and the stored format and redraws, while FrmFmt_DftCmd_Click changes the
 * stored format straight away. The handlers rely on d.Edit.LastSlot being a valid slot index,
 * which loading enforces and the insert and delete limits preserve.
 */
#include "quotes/format_dialog.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "quotes/column_catalogue.h"
#include "quotes/column_layouts.h"

namespace velmo::quotes {

namespace {

// The largest value of a 16-bit width, so a clamped spinner value survives the cast to
// std::int16_t.
constexpr int kVSc1Max = 32767;

// Both lists must be non-empty, equally long and no longer than the slot arrays; nothing is
// checked here. LastSlot is an index, so 14 fields give 13.
ColumnFormat Format(std::initializer_list<int> fields, std::initializer_list<int> widths) {
  ColumnFormat f;
  f.LastSlot = static_cast<std::int16_t>(fields.size() - 1);
  std::size_t i = 0;
  for (int code : fields) f.Fields[i++] = static_cast<std::int16_t>(code);
  i = 0;
  for (int w : widths) f.Widths[i++] = static_cast<std::int16_t>(w);
  return f;
}

// A width as WidTxt shows it: one blank, then the decimal number.
std::string WidthText(int w) {
  std::string t(1, ' ');
  t.append(std::to_string(w));
  return t;
}

// Also false for -1, so one test covers both no selection and a line past the end.
bool IsEditedSlot(const FrmFmtState& d, int line) { return line >= 0 && line <= d.Edit.LastSlot; }

// Needs a valid SelectedLine. The text shows the stored number as it is, while the spinner shows
// it clamped.
void ShowWidth(FrmFmtState& d) {
  const int w = d.Edit.Widths[static_cast<std::size_t>(d.SelectedLine)];
  d.WidTxt = WidthText(w);
  d.VSc1 = std::clamp(w, 0, kVSc1Max);
}

void LoadEditCopy(FrmFmtState& d, const ViewState& v, int k) {
  d.EditedFormat = k;
  d.Edit = v.ColumnFormats[static_cast<std::size_t>(k)];
  // The stored LastSlot may be out of range; clamping it keeps every later loop over the slots
  // inside the arrays.
  d.Edit.LastSlot = static_cast<std::int16_t>(std::clamp<int>(d.Edit.LastSlot, 0, kFormatSlots - 1));
  d.SelectedLine = -1;
  d.WidTxt.clear();
}

}  // namespace

// Starts from the load defaults and replaces only entries 1 and 2, so entries 0 and 3 are the same
// in both sets.
ColumnFormatSet DialogDefaultColumnFormats() {
  ColumnFormatSet f = LoadDefaultColumnFormats();
  f[1] = Format({24, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, {7, 8, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6});
  f[2] = Format({0, 3, 4, 5, 8, 9, 10, 11, 26, 28, 27, 22, 23, 38, 39, 29, 40, 41, 42, 43},
                {8, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 8, 6, 6, 8, 6, 6});
  return f;
}

std::vector<std::string> FrmFmt_List1Lines(const FrmFmtState& d, const ViewState& v) {
  std::vector<std::string> lines;
  for (int slot = 0; slot <= d.Edit.LastSlot; ++slot) {
    const int code = d.Edit.Fields[static_cast<std::size_t>(slot)];
    // An unknown code still yields an empty line, so that line numbers keep matching slots.
    lines.push_back(IsFieldCode(code) ? v.ColumnTitle[static_cast<std::size_t>(code)] : std::string());
  }
  return lines;
}

std::vector<std::string> FrmFmt_List2Lines(const ViewState& v) {
  return {v.ColumnTitle.begin(), v.ColumnTitle.begin() + kFmtAddableFields};
}

void FrmFmt_Load(FrmFmtState& d, ViewState& v) {
  d = FrmFmtState{};
  d.Open = true;
  // FrmFmt_Option_Click ignores an index out of range, which would leave the dialog open without
  // an edit copy; the clamp prevents that.
  FrmFmt_Option_Click(d, v, std::clamp(v.CurFormat, 0, kColumnFormatCount - 1));
}

void FrmFmt_Option_Click(FrmFmtState& d, ViewState& v, int k) {
  if (k < 0 || k >= kColumnFormatCount) return;
  v.CurFormat = k;
  LoadEditCopy(d, v, k);
}

void FrmFmt_List1_Click(FrmFmtState& d, int line) {
  if (!IsEditedSlot(d, line)) return;
  d.SelectedLine = line;
  ShowWidth(d);
}

void FrmFmt_VSc1_Change(FrmFmtState& d, int value) {
  d.VSc1 = std::clamp(value, 0, kVSc1Max);
  // The spinner keeps the new value even when nothing is selected, but zero reaches neither the
  // text nor the width.
  if (!IsEditedSlot(d, d.SelectedLine) || d.VSc1 <= 0) return;
  d.WidTxt = WidthText(d.VSc1);
  d.Edit.Widths[static_cast<std::size_t>(d.SelectedLine)] = static_cast<std::int16_t>(d.VSc1);
}

bool FrmFmt_List1_DblClick(FrmFmtState& d) {
  if (d.Edit.LastSlot < 1 || !IsEditedSlot(d, d.SelectedLine)) return false;
  // Closes the gap from the left: deleting slot 1 with LastSlot 3 copies 2 to 1 and 3 to 2, then
  // LastSlot becomes 2. The old slot 3 keeps its content but no longer counts.
  for (int slot = d.SelectedLine; slot < d.Edit.LastSlot; ++slot) {
    d.Edit.Fields[static_cast<std::size_t>(slot)] = d.Edit.Fields[static_cast<std::size_t>(slot + 1)];
    d.Edit.Widths[static_cast<std::size_t>(slot)] = d.Edit.Widths[static_cast<std::size_t>(slot + 1)];
  }
  --d.Edit.LastSlot;
  // The same index now holds the column that followed, so the selection stays unless the last one
  // was deleted.
  if (IsEditedSlot(d, d.SelectedLine)) {
    ShowWidth(d);
  } else {
    d.SelectedLine = -1;
  }
  return true;
}

bool FrmFmt_List2_DblClick(FrmFmtState& d, int i) {
  if (i < 0 || i >= kFmtAddableFields) return false;
  if (!IsEditedSlot(d, d.SelectedLine) || d.Edit.LastSlot > kFmtMaxLastSlotBeforeAdd) return false;
  const int at = d.SelectedLine + 1;
  // Runs from the end down so that no slot is overwritten before it is copied. With slot 2
  // selected and LastSlot 13, it moves 13 to 14 down to 3 to 4, which frees slot 3.
  for (int slot = d.Edit.LastSlot; slot >= at; --slot) {
    d.Edit.Fields[static_cast<std::size_t>(slot + 1)] = d.Edit.Fields[static_cast<std::size_t>(slot)];
    d.Edit.Widths[static_cast<std::size_t>(slot + 1)] = d.Edit.Widths[static_cast<std::size_t>(slot)];
  }
  d.Edit.Fields[static_cast<std::size_t>(at)] = static_cast<std::int16_t>(i);
  d.Edit.Widths[static_cast<std::size_t>(at)] = kFmtAddedWidth;
  ++d.Edit.LastSlot;
  // Selecting the new column makes repeated inserts line up in the order they were chosen.
  d.SelectedLine = at;
  ShowWidth(d);
  return true;
}

void FrmFmt_DftCmd_Click(FrmFmtState& d, ViewState& v) {
  const int k = d.EditedFormat;
  v.ColumnFormats[static_cast<std::size_t>(k)] = DialogDefaultColumnFormats()[static_cast<std::size_t>(k)];
  // Reloads after the reset, which drops other edits of this format and also makes it CurFormat
  // again.
  FrmFmt_Option_Click(d, v, k);
}

void FrmFmt_OKCmd_Click(FrmFmtState& d, ViewState& v, store::Settings& s, const QuoteViewHooks& view,
                        const FormatDialogHooks& hooks) {
  const int last = d.Edit.LastSlot;
  for (int slot = 0; slot <= last; ++slot) {
    const std::int16_t code = d.Edit.Fields[static_cast<std::size_t>(slot)];
    s.ColumnField[static_cast<std::size_t>(slot)] = code;
    // Widths are kept per field code, so if a field appears twice the later slot's width wins. A
    // code outside the table has no width entry and must not index one.
    if (IsFieldCode(code)) s.ColumnWidth[static_cast<std::size_t>(code)] = d.Edit.Widths[static_cast<std::size_t>(slot)];
  }
  s.LastColumn = static_cast<std::int16_t>(last);
  // The first scrolled column stays, unless the shorter format no longer has it.
  const std::int16_t highestFirst = static_cast<std::int16_t>(std::max(1, last));
  s.FirstColumn = std::clamp<std::int16_t>(s.FirstColumn, 1, highestFirst);
  ColumnFormat& stored = v.ColumnFormats[static_cast<std::size_t>(d.EditedFormat)];
  for (int slot = 0; slot <= last; ++slot) {  // slots past the last keep what they held
    stored.Fields[static_cast<std::size_t>(slot)] = d.Edit.Fields[static_cast<std::size_t>(slot)];
    stored.Widths[static_cast<std::size_t>(slot)] = d.Edit.Widths[static_cast<std::size_t>(slot)];
  }
  stored.LastSlot = d.Edit.LastSlot;
  v.UserLayoutShown = true;
  d.Open = false;
  // The hooks come last, so the redraw sees the new columns and the closed dialog.
  hooks.colorset();
  view.iteminit();
  view.hqdisp();
}

void FrmFmt_EscCmd_Click(FrmFmtState& d) { d.Open = false; }

bool MhqFmtset_Click(ViewState& v, store::Settings& s, int n, const QuoteViewHooks& hooks) {
  static constexpr int kLayoutCode[] = {0, 1, 2, kCustomLayoutCode};
  // The check has to precede any use of n - 1 as an index, and it leaves the view untouched.
  if (n < 1 || n > kColumnFormatCount) return false;
  v.CurFormat = n - 1;
  v.CurLayoutCode = kLayoutCode[n - 1];
  return ItemAdj(v, s, v.CurLayoutCode, hooks);
}

}  // namespace velmo::quotes
