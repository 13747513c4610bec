#pragma once
// The row menu "行情右键功能" (MhqRight1), popped up by a right click on the
// table: add the selected row's security to one of the five own-stock lists,
// remove it from the list on screen, or write the whole list shown to a text
// file.
//
// The selected row is the ShownList entry at ShownTop + SelectedRow.  Adding
// and removing act through the block files (quotes/block_files.h), removing
// only on the file the list on screen came from.  With no entry selected
// (an empty list) adding and removing do nothing.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_root.h"
#include "platform/dialogs.h"
#include "platform/status.h"
#include "quotes/block_files.h"
#include "quotes/quote_hooks.h"
#include "quotes/view_state.h"
#include "store/market.h"
#include "store/quote_rec.h"

namespace velmo::quotes {

// The row menu's items in order: control name and caption (UTF-8).
struct RowMenuItemInfo {
  std::string_view Name;
  std::string_view Caption;
};
inline constexpr std::array<RowMenuItemInfo, 7> kRowMenuItems = {{
    {"MhqAddSel1", "增加至自选股㈠"},
    {"MhqAddSel2", "增加至自选股㈡"},
    {"MhqAddSel3", "增加至自选股㈢"},
    {"MhqAddSel4", "增加至自选股㈣"},
    {"MhqAddSel5", "增加至自选股㈤"},
    {"MhqDelBlk", "从板块中删除"},
    {"MhqOutTxt", "输出至文本"},
}};

// The QuoteTable row of the selected entry, or 0 when the selection holds no
// entry (an empty list, a position past the list, a row outside the table).
int SelectedQuoteRow(const ViewState& v, const store::Market& m);

// 增加至自选股㈠..㈤ (k 0..4): the selected security appended to own-stock list
// k as {0, code, name, MarketCode}.  Refused when the list already holds that
// code and MarketCode, or when list k is the list on screen.  Nothing is
// redrawn.  No entry selected -> Failed, nothing written.
AddResult MhqAddSel_Click(const ViewState& v, const store::Market& m, const DataRoot& root, int k);

// 从板块中删除: while an own-stock list, a block or a stored result is shown
// (ListKind 129, 130 or 131) and the list on screen still is the one built
// from its file, every entry of the selected security (code and MarketCode)
// goes from that file; the list is reloaded from it and redrawn.  In any other
// case nothing happens (ok, false).  Returns whether the file was rewritten;
// a failed rewrite leaves the file and the list as they were.
Result<bool> MhqDelBlk_Click(ViewState& v, const store::Market& m, const DataRoot& root,
                             const QuoteViewHooks& hooks);

// ------------------------------------------------------------- the export

inline constexpr int kExportMaxRows = 97;
inline constexpr std::string_view kExportHeader = "序  号     证券代码  证券名称     最新价";
inline constexpr std::string_view kExportPrompt = "请输入要输出的文件名及路径:";
inline constexpr std::string_view kExportTitle = "当前板块输出至文件";
inline constexpr std::string_view kDefaultExportPath = "\\news\\Block1.txt";

// Line i (1-based list position) for security q, four cells with nothing
// between them, widths in characters: "第" i "位" and four blanks, filled to
// 9; the code as six digits and three blanks; the name as the record holds
// it, filled to 8; the last price in yuan under " ##0.0##", filled to 9.
// UTF-8; the file holds it in GBK.
std::string ExportLine(int i, const store::QuoteRec& q);

// The header line, then one line per list position 1..ShownCount, at most 97.
// Positions whose entry names no row of the table are left out.
std::vector<std::string> ExportLines(const ViewState& v, const store::Market& m);

// The answer of the export's input box as a file: a path beginning with a
// backslash is a system path under the data root, anything else a path of
// this machine as typed.
fs::path ExportTarget(const DataRoot& root, std::string_view answer);

// 输出至文本: asks for the file (default: the data root's "\news\Block1.txt"),
// then writes the export there as GBK text lines ending in CR LF, replacing
// what the file held.  An empty answer or a cancel writes nothing (ok,
// false).  A file that cannot be written (bad path, missing folder) is
// reported and nothing is written; no message is shown.
Result<bool> MhqOutTxt_Click(const ViewState& v, const store::Market& m, const DataRoot& root,
                             Dialogs& dialogs);

// A list or export file that could not be written: the user is told which
// and why, in the words of the exit save's report.  The old file stays as it
// was; nothing on screen claims it was saved.
void TellListWriteFailure(Dialogs& dialogs, const Status& failure, const DataRoot& root);

}  // namespace velmo::quotes
