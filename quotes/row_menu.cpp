/*
 * Carries out the row menu's commands on the selected list position and writes the shown list out
 * as text. Adding and removing first turn ShownTop + SelectedRow into a QuoteTable row through one
 * checked lookup, where 0 means no entry, then hand that row to the block-file functions. The
 * export runs the same lookup over the positions from 1, formats each row found and writes the
 * lines in one call. Failures come back as results; only the last function shows a message box.
 */
#include "quotes/row_menu.h"

#include <algorithm>

#include "platform/file_error_text.h"
#include "platform/gbk.h"
#include "platform/picture.h"
#include "platform/record_file.h"
#include "quotes/exit_save.h"

namespace velmo::quotes {

namespace {

// Characters (not bytes) of UTF-8 text: every byte that does not continue a
// sequence starts one.
// Blanks after `text` up to `width` characters; longer text stays whole.
std::string FillTo(std::string text, std::size_t width) {
  // Counting characters keeps Chinese names aligned: 浦发银行 is 4 characters in 12 bytes, so width 8
  // adds 4 blanks, where a byte count would add none.
  const std::size_t n = Utf8CharCount(text);
  if (n < width) text.append(width - n, ' ');
  return text;
}

// The QuoteTable row at list position p, or 0.
int RowAtPosition(const ViewState& v, const store::Market& m, int p) {
  if (p < 1 || p > v.ShownCount || static_cast<std::size_t>(p) >= v.ShownList.size()) return 0;
  const int row = v.ShownList[static_cast<std::size_t>(p)];
  // An entry may name a row outside the current table, so it is checked here, before callers index
  // QuoteTable with it.
  if (row < 1 || row > m.QuoteCount || !m.QuoteTable.HasRow(row)) return 0;
  return row;
}

}  // namespace

int SelectedQuoteRow(const ViewState& v, const store::Market& m) {
  return RowAtPosition(v, m, v.ShownTop + v.SelectedRow);
}

AddResult MhqAddSel_Click(const ViewState& v, const store::Market& m, const DataRoot& root, int k) {
  const int row = SelectedQuoteRow(v, m);
  if (row == 0) return AddResult::Failed;
  return MhqAddSel(v, m, root, k, row);
}

Result<bool> MhqDelBlk_Click(ViewState& v, const store::Market& m, const DataRoot& root,
                             const QuoteViewHooks& hooks) {
  if (v.ListKind != ListKind::kOwnList && v.ListKind != ListKind::kSelection && v.ListKind != ListKind::kBlock)
    return false;
  const int row = SelectedQuoteRow(v, m);
  // ListKind can stay the same while other rows come on screen, so the list must also still match
  // the file it was built from.
  if (row == 0 || !CurrentShownSource(v)) return false;
  return MhqDelBlk(v, m, root, row, hooks);
}

// ------------------------------------------------------------- the export

std::string ExportLine(int i, const store::QuoteRec& q) {
  std::string line = FillTo("第" + FormatPicture(i, "###") + "位    ", 9);
  line += FormatPicture(q.Code, "000000") + "   ";
  line += FillTo(GbkToUtf8Lossy(CutAtNul(std::string_view(q.Name.data(), q.Name.size()))), 8);
  // Last is in thousandths of a yuan: 10500 gives one blank and 10.5, then 4 blanks up to 9.
  line += FillTo(FormatPicture(static_cast<double>(q.Last) / 1000.0, " ##0.0##"), 9);
  return line;
}

std::vector<std::string> ExportLines(const ViewState& v, const store::Market& m) {
  std::vector<std::string> lines{std::string(kExportHeader)};
  const int last = std::min(v.ShownCount, kExportMaxRows);
  for (int i = 1; i <= last; ++i) {
    const int row = RowAtPosition(v, m, i);
    // A skipped position leaves a gap in the printed numbers, since i stays the list position.
    if (row == 0) continue;
    lines.push_back(ExportLine(i, m.QuoteTable[row]));
  }
  return lines;
}

fs::path ExportTarget(const DataRoot& root, std::string_view answer) {
  if (!answer.empty() && answer.front() == '\\') return root.Resolve(answer);
  return fs::path(std::string(answer));
}

Result<bool> MhqOutTxt_Click(const ViewState& v, const store::Market& m, const DataRoot& root,
                             Dialogs& dialogs) {
  const std::string suggested = root.Resolve(kDefaultExportPath).string();
  const std::optional<std::string> answer = dialogs.InputBox(kExportPrompt, kExportTitle, suggested);
  if (!answer || answer->empty()) return false;
  const fs::path target = ExportTarget(root, *answer);
  if (Status st = WriteTextLines(target, ExportLines(v, m)); !st) return st;
  return true;
}

void TellListWriteFailure(Dialogs& dialogs, const Status& failure, const DataRoot& root) {
  if (failure.ok()) return;
  dialogs.MsgBox(std::string(kSaveFailedHead) + "\r\n" + UserFileErrorText(failure.message(), root.root()),
                 MsgBoxButtons::OK, "Velmo");
}

}  // namespace velmo::quotes
