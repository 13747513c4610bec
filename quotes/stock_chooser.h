#pragma once
// FrmBlk ("选择股票及板块设定"): the stock chooser and block editor as plain
// state and handlers.  The window (quotes/forms/frm_blk.h) only mirrors
// FrmBlkState and forwards its events here.
//
// Pages: 0 "分类股" (List1 categories, List2 their securities), 1 "板块股"
// (List3 blocks, List4 a block's members), 2 "板块设定" (List5 blocks, List6
// the members being edited, List7 every security).  The dialog opens on page 2.
//
// Every line of a security or member list carries the code AND the MarketCode
// of the security it names, so a Shenzhen 000001 and the Shanghai index 000001
// are never confused, neither when choosing nor when a member file is written.
//
// Blocks go by their position in "\blk\block.idx", counted from 0; the member
// file of position p is "\blk\blk" + p as "000" + ".158" (block files,
// store/block_file.h).  Positions 0..43 cannot be deleted.  A deletion moves
// the member files of the blocks behind it along with their index records, so
// every block keeps its own members; a new block starts empty.
//
// Bad input never crashes: a missing or short file gives what can be read, an
// out-of-range position does nothing, a failed write leaves the lists as they
// are (the dialog shows no message).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.h"
#include "platform/data_root.h"
#include "quotes/block_files.h"
#include "quotes/quote_hooks.h"
#include "quotes/view_state.h"
#include "quotes/neighbour_hooks.h"
#include "store/kline_loader.h"
#include "store/market.h"

namespace velmo::quotes {

// Tab pages.
inline constexpr int kBlkPageCategories = 0;  // "分类股"
inline constexpr int kBlkPageBlocks = 1;      // "板块股"
inline constexpr int kBlkPageEditor = 2;      // "板块设定"

// Blocks at positions below this are kept (own-stock list 1 is position 0).
inline constexpr int kFirstDeletableBlock = kFixedBlockCount;
inline constexpr int kCodeTxtMaxLength = 7;  // characters
inline constexpr int kBlkListFontSize = 11;  // points, all seven lists

// One market category of List1: the rows of QuoteTable 1..SortedCount whose
// MarketCode is `Market` and, when CodeAbove < CodeBelow, whose code lies
// strictly between the two.
struct ChooserCategory {
  std::string_view Caption;
  std::uint8_t Market = 0;
  std::int32_t CodeAbove = 0;
  std::int32_t CodeBelow = 0;
};
inline constexpr int kChooserCategoryCount = 10;
// "各类指数", "上证A股", "深证A股", "创业板个股" (the growth-enterprise board,
// MarketCode 37), "上证B股", "深证B股", "上证基金", "深证基金", "上证债券",
// "深证债券".
extern const std::array<ChooserCategory, kChooserCategoryCount> kChooserCategories;

// Whether a record belongs to category `c`.
bool InCategory(const ChooserCategory& c, const store::QuoteRec& rec);

// A line of List2, List4, List6 or List7.
struct ChooserLine {
  std::string Text;  // as shown, UTF-8
  std::int32_t Code = 0;
  std::uint8_t MarketCode = 0;
  bool operator==(const ChooserLine&) const = default;
};

// A security line: the code as six digits, one blank, the 8-byte name.
ChooserLine SecurityLine(const store::QuoteRec& rec);
// A member line: the code as six digits followed directly by the entry's
// 8-byte name (GBK as stored).
ChooserLine MemberLine(std::int32_t code, std::uint8_t marketCode, std::string_view gbkName8);

// A list box: its lines and the selected line (-1 none).
template <typename Line>
struct ChooserList {
  std::vector<Line> Lines;
  int Selected = -1;
  bool HasSelection() const { return Selected >= 0 && Selected < static_cast<int>(Lines.size()); }
  void Clear() {
    Lines.clear();
    Selected = -1;
  }
};

struct FrmBlkState {
  bool Open = false;
  int Page = kBlkPageEditor;
  // 0 the name frame creates a block, 1 it renames the selected one.
  int NameEditMode = 0;
  // List5 position the delete frame asks about.
  int PendingDeletePos = -1;
  bool Frame1Visible = false;  // name frame
  bool Frame2Visible = false;  // delete frame
  std::string Text1;           // the name box
  std::string CodeTxt;         // the code box
  std::string Pic1Text;        // what the delete frame's picture box shows

  ChooserList<std::string> List1;  // categories
  ChooserList<ChooserLine> List2;  // securities of the category
  ChooserList<std::string> List3;  // block names (page 1)
  ChooserList<ChooserLine> List4;  // members of the block (page 1)
  ChooserList<std::string> List5;  // block names (page 2)
  ChooserList<ChooserLine> List6;  // members being edited (page 2)
  ChooserList<ChooserLine> List7;  // every non-index security (page 2)
};

// What choosing a security and closing the dialog reach outside the dialog.
// All references must outlive the call.
struct FrmBlkEnv {
  ViewState& v;
  store::Market& m;
  store::WindowState& links;
  const DataRoot& root;
  const QuoteViewHooks& view;
  const ChartHooks& chart;
  // The chart window's part of the bar load (its visible range, switches,
  // kept drawings); empty members do nothing.
  const store::KlineHooks& kline;
};

// --- Loading and closing.

// The dialog's load when it is not open: NameEditMode 0, both frames hidden,
// page "板块设定", the ten categories in List1, the block names of the index in
// List3 and List5, every non-index security of rows 1..SortedCount in List7;
// nothing selected, member lists empty.  Returns false and changes nothing
// when the dialog is already open (showing it again only brings it forward).
bool FrmBlk_Load(FrmBlkState& d, const store::Market& m, const DataRoot& root);

// Closing ("取消", the close box, a successful choice): the dialog closes and
// nothing of its lists is saved.  With the quote table in front (ActiveView 1)
// and an own-stock list, block or selection result shown (ListKind 129 or
// more), the shown list is loaded again from the file it came from and the
// page redrawn (hqdisp), so block edits show; a list that came from no file
// stays as it is.  A dialog not open does nothing.
void FrmBlk_Unload(FrmBlkState& d, const FrmBlkEnv& e);

// --- Page "分类股".

// Category click: List2 := the category's securities in table order.  A
// position outside 0..9 empties List2.
void FrmBlk_List1_Click(FrmBlkState& d, const store::Market& m, int pos);

// --- Choosing (List2 or List4).

enum class ChooseResult {
  NothingSelected,  // no line selected
  NotFound,         // no QuoteTable row has the line's code and MarketCode
  Chosen,           // current security set, dialog closed, chart shown or redrawn
};

// The selected line's security, matched by code and MarketCode among rows
// 1..QuoteCount, becomes the current security (CurIdx, CurMarket, CurCode,
// CurSlot together); then the dialog closes (its closing step runs).  Over the
// quote table (ActiveView kQuoteTable) the security then opens in the chart
// window as OpenSecurity opens a row.  Over the chart the bars load for the
// chart's CurPeriod (store::LoadKline with value 0) and the chart's K-line
// view is redrawn (ChartHooks::DrawKlineWindow); ActiveView is not changed.
// Nothing happens but the result otherwise.
ChooseResult ChooseSecurity(FrmBlkState& d, const ChooserList<ChooserLine>& source, const FrmBlkEnv& e);

// Double-click: choose; otherwise nothing, the dialog stays open.
ChooseResult FrmBlk_List2_DblClick(FrmBlkState& d, const FrmBlkEnv& e);
ChooseResult FrmBlk_List4_DblClick(FrmBlkState& d, const FrmBlkEnv& e);
// "确认": choose; when nothing was chosen, just close.
ChooseResult FrmBlk_CmdOk1_Click(FrmBlkState& d, const FrmBlkEnv& e);
ChooseResult FrmBlk_CmdOK_Click(FrmBlkState& d, const FrmBlkEnv& e);
// "取消" on pages 0 and 1: close.
void FrmBlk_CmdEsc1_Click(FrmBlkState& d, const FrmBlkEnv& e);
void FrmBlk_CmdEsc_Click(FrmBlkState& d, const FrmBlkEnv& e);

// --- Block lists (List3 on page 1, List5 on page 2).

// Block click: selects position `pos` and fills the page's member list from
// its member file, one member line per entry in file order (a missing file
// leaves it empty).  A position outside the list does nothing.
void FrmBlk_List3_Click(FrmBlkState& d, const DataRoot& root, int pos);
void FrmBlk_List5_Click(FrmBlkState& d, const DataRoot& root, int pos);

// --- Members being edited (page 2).  None of these touches a file.

// List6 double-click and "从板块删除": remove the selected member line.
void FrmBlk_List6_DblClick(FrmBlkState& d);
void FrmBlk_CmdStkDel_Click(FrmBlkState& d);
// "清空板块": List6 emptied.
void FrmBlk_CmdStkClr_Click(FrmBlkState& d);
// Adds the selected List7 line to List6 unless List6 already holds a line of
// the same security (code and MarketCode); false when nothing was added.
bool AddSelectedToMembers(FrmBlkState& d);
// List7 double-click: the same adding; the code box emptied.
void FrmBlk_List7_DblClick(FrmBlkState& d);
// "加入": with a block selected in List5 and a line in List7, appends a copy
// of the line without any presence test.
void FrmBlk_CmdStkAdd_Click(FrmBlkState& d);

// --- Code box.

// Change: the text (cut to 7 characters) trimmed; when not empty the first
// List7 line beginning with it becomes selected; no match keeps the selection.
void FrmBlk_CodeTxt_Change(FrmBlkState& d, std::string_view text);
// Enter: the adding of AddSelectedToMembers, then the code box emptied.
void FrmBlk_CodeTxt_Enter(FrmBlkState& d);

// --- Writing the members ("确认" on page 2).

// With a block selected in List5, its member file is rewritten (whole, at
// once) from List6 in list order: for each line the first row of 1..SortedCount
// with the line's code and MarketCode gives the entry {position, code, the
// row's 8-byte name, MarketCode}; a line naming no such row is left out.  An
// empty List6 leaves an empty file.  False when nothing was written (no block
// selected, or the write failed: the old file stays).
bool FrmBlk_Command1_Click(FrmBlkState& d, const store::Market& m, const DataRoot& root);

// --- Creating, renaming and deleting blocks.

// "新增" / "改名": the name frame shown in mode 0 / 1, the name box emptied.
void FrmBlk_CmdBlkAdd_Click(FrmBlkState& d);
void FrmBlk_BlkRen_Click(FrmBlkState& d);
// Name frame "确认": the trimmed name; an empty one changes nothing and the
// frame stays.  Mode 0: a new block appended to the index with an empty
// member file (CreateBlock), the name appended to List5 as typed (List5 read
// again should the index hold blocks the list lacks), the frame hidden; the
// List5 selection and List6 stay.  Mode 1: the selected block's index
// record gets the name (cut to the 10-byte field), List5 is read again from
// the index with no selection, the frame hidden; with no block selected no
// record changes.
void FrmBlk_CmdAddOk_Click(FrmBlkState& d, const DataRoot& root);
void FrmBlk_CmdAddEsc_Click(FrmBlkState& d);

// "删除": for a selected block at position 44 or later, the delete frame is
// shown asking about it (Pic1Text "  " + its name); otherwise nothing.
void FrmBlk_CmdBlkDel_Click(FrmBlkState& d);
// Draws the delete frame's picture box: cleared, font size 11, the text at
// half the height of "A" from the top.
void DrawPic1(const FrmBlkState& d, Canvas& pic1);
// Delete frame "确认": the block at PendingDeletePos leaves the index
// (renumbered by position, written whole at once) and List5; the member files
// of the blocks behind it move down one number with their records and the
// highest old file is removed (DeleteBlock), and the window's block numbers
// follow (NoteBlockDeleted).  The List5 selection follows its block (none when
// it was the deleted one); List3 is read again, since its positions moved.
// The frame is hidden.  When the deletion fails nothing changes but the frame.
void FrmBlk_CmdDelOk_Click(FrmBlkState& d, ViewState& v, const DataRoot& root);
void FrmBlk_CmdDelEsc_Click(FrmBlkState& d);

}  // namespace velmo::quotes
