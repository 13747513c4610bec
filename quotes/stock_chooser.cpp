#include "quotes/stock_chooser.h"

#include <algorithm>

#include "platform/gbk.h"
#include "quotes/block_files.h"
#include "quotes/display_list.h"
#include "quotes/table_keys.h"
#include "store/quote_code_index.h"
#include "store/quote_rec.h"
#include "store/quote_rows.h"

namespace velmo::quotes {

const std::array<ChooserCategory, kChooserCategoryCount> kChooserCategories = {{
    {"各类指数", store::MarketCode::kIndex, 0, 0},
    {"上证A股", store::MarketCode::kShA, 0, 0},
    {"深证A股", store::MarketCode::kSzA, 0, 0},
    // The growth-enterprise board is class 37 throughout the system.
    {"创业板个股", store::MarketCode::kGrowth, 0, 0},
    {"上证B股", store::MarketCode::kShB, 0, 0},
    {"深证B股", store::MarketCode::kSzB, 0, 0},
    {"上证基金", store::MarketCode::kShA, 500000, 599999},
    {"深证基金", store::MarketCode::kSzA, 184000, 190000},
    {"上证债券", store::MarketCode::kShOther, 0, 0},
    {"深证债券", store::MarketCode::kSzOther, 0, 0},
}};

namespace {

// Rows 1..SortedCount that a list may name.
int LastSortedRow(const store::Market& m) { return std::min(m.SortedCount, LastListableRow(m)); }

// The GBK bytes of a fixed name field up to a NUL, as UTF-8 (blanks kept, so
// every name fills its width as on file).
std::string NameText(std::string_view gbk) { return GbkToUtf8Lossy(CutAtNul(gbk)); }

std::vector<std::string> IndexNames(const DataRoot& root) {
  std::vector<std::string> names;
  for (const BlockIdxRec& r : ReadBlockIndex(root)) names.push_back(BlockNameLine(r));
  return names;
}

void FillMembers(ChooserList<ChooserLine>& list, const DataRoot& root, int pos) {
  list.Clear();
  for (const BlockEntry& e : ReadBlockMembers(root, pos)) {
    list.Lines.push_back(MemberLine(e.Code, e.MarketCode, std::string_view(e.Name.data(), e.Name.size())));
  }
}

bool HoldsSecurity(const ChooserList<ChooserLine>& list, const ChooserLine& line) {
  return std::any_of(list.Lines.begin(), list.Lines.end(), [&](const ChooserLine& l) {
    return l.Code == line.Code && l.MarketCode == line.MarketCode;
  });
}

void RemoveSelected(ChooserList<ChooserLine>& list) {
  if (!list.HasSelection()) return;
  list.Lines.erase(list.Lines.begin() + list.Selected);
  list.Selected = -1;
}

// The first row 1..QuoteCount with this code and class becomes the current
// security; false, nothing changed, when there is none.
}  // namespace

bool InCategory(const ChooserCategory& c, const store::QuoteRec& rec) {
  if (rec.MarketCode != c.Market) return false;
  if (c.CodeAbove < c.CodeBelow) return rec.Code > c.CodeAbove && rec.Code < c.CodeBelow;
  return true;
}

ChooserLine SecurityLine(const store::QuoteRec& rec) {
  ChooserLine l;
  l.Code = rec.Code;
  l.MarketCode = rec.MarketCode;
  l.Text = store::CodeText(rec.Code) + " " + NameText(std::string_view(rec.Name.data(), rec.Name.size()));
  return l;
}

ChooserLine MemberLine(std::int32_t code, std::uint8_t marketCode, std::string_view gbkName8) {
  ChooserLine l;
  l.Code = code;
  l.MarketCode = marketCode;
  l.Text = store::CodeText(code) + NameText(gbkName8);
  return l;
}

// ------------------------------------------------------------ load, close

bool FrmBlk_Load(FrmBlkState& d, const store::Market& m, const DataRoot& root) {
  if (d.Open) return false;
  d = FrmBlkState{};
  d.Open = true;
  d.NameEditMode = 0;
  for (const ChooserCategory& c : kChooserCategories) d.List1.Lines.emplace_back(c.Caption);
  d.List3.Lines = IndexNames(root);
  d.List5.Lines = d.List3.Lines;
  for (int row = 1; row <= LastSortedRow(m); ++row) {
    const store::QuoteRec& r = m.QuoteTable[row];
    if (r.MarketCode != store::MarketCode::kIndex) d.List7.Lines.push_back(SecurityLine(r));
  }
  return true;
}

void FrmBlk_Unload(FrmBlkState& d, const FrmBlkEnv& e) {
  if (!d.Open) return;
  d.Open = false;
  d.Frame1Visible = false;
  d.Frame2Visible = false;
  if (e.links.ActiveView != store::ActiveViewOf::kQuoteTable || e.v.ListKind < ListKind::kOwnList) return;
  // The list on screen is read again from its own file; a list that came
  // from no file (a report built over an own list, say) stays as it is.
  ReloadShownList(e.v, e.m, e.root);
  e.view.hqdisp();
}

// ------------------------------------------------------------ categories

void FrmBlk_List1_Click(FrmBlkState& d, const store::Market& m, int pos) {
  d.List2.Clear();
  if (pos < 0 || pos >= kChooserCategoryCount) {
    d.List1.Selected = -1;
    return;
  }
  d.List1.Selected = pos;
  const ChooserCategory& c = kChooserCategories[static_cast<std::size_t>(pos)];
  for (int row = 1; row <= LastSortedRow(m); ++row) {
    const store::QuoteRec& r = m.QuoteTable[row];
    if (InCategory(c, r)) d.List2.Lines.push_back(SecurityLine(r));
  }
}

// ------------------------------------------------------------ choosing

ChooseResult ChooseSecurity(FrmBlkState& d, const ChooserList<ChooserLine>& source, const FrmBlkEnv& e) {
  if (!source.HasSelection()) return ChooseResult::NothingSelected;
  // Copied: closing may clear the lists the line lives in.
  const ChooserLine line = source.Lines[static_cast<std::size_t>(source.Selected)];
  const int row = store::QuoteRowOf(e.m, line.Code, line.MarketCode);
  if (row <= 0 || !e.m.QuoteTable.HasRow(row)) return ChooseResult::NotFound;
  FrmBlk_Unload(d, e);
  // Chosen over the quote table, the security opens in the chart window, as
  // a double-click on its row does: a chart redrawn behind the table would
  // leave the choice unseen.  Over the chart, the chart shows it.
  if (e.links.ActiveView == store::ActiveViewOf::kQuoteTable) {
    OpenSecurity(e.m, e.links, row, e.chart);
    return ChooseResult::Chosen;
  }
  store::MakeCurrentRow(e.m, row);
  store::LoadKline(e.m, e.root, e.m.Settings.CurPeriod, e.kline, 0);
  e.chart.DrawKlineWindow();
  return ChooseResult::Chosen;
}

ChooseResult FrmBlk_List2_DblClick(FrmBlkState& d, const FrmBlkEnv& e) { return ChooseSecurity(d, d.List2, e); }
ChooseResult FrmBlk_List4_DblClick(FrmBlkState& d, const FrmBlkEnv& e) { return ChooseSecurity(d, d.List4, e); }

ChooseResult FrmBlk_CmdOk1_Click(FrmBlkState& d, const FrmBlkEnv& e) {
  const ChooseResult r = ChooseSecurity(d, d.List2, e);
  if (r != ChooseResult::Chosen) FrmBlk_Unload(d, e);
  return r;
}

ChooseResult FrmBlk_CmdOK_Click(FrmBlkState& d, const FrmBlkEnv& e) {
  const ChooseResult r = ChooseSecurity(d, d.List4, e);
  if (r != ChooseResult::Chosen) FrmBlk_Unload(d, e);
  return r;
}

void FrmBlk_CmdEsc1_Click(FrmBlkState& d, const FrmBlkEnv& e) { FrmBlk_Unload(d, e); }
void FrmBlk_CmdEsc_Click(FrmBlkState& d, const FrmBlkEnv& e) { FrmBlk_Unload(d, e); }

// ------------------------------------------------------------ block lists

void FrmBlk_List3_Click(FrmBlkState& d, const DataRoot& root, int pos) {
  if (pos < 0 || pos >= static_cast<int>(d.List3.Lines.size())) return;
  d.List3.Selected = pos;
  FillMembers(d.List4, root, pos);
}

void FrmBlk_List5_Click(FrmBlkState& d, const DataRoot& root, int pos) {
  if (pos < 0 || pos >= static_cast<int>(d.List5.Lines.size())) return;
  d.List5.Selected = pos;
  FillMembers(d.List6, root, pos);
}

// ------------------------------------------------------------ member edits

void FrmBlk_List6_DblClick(FrmBlkState& d) { RemoveSelected(d.List6); }
void FrmBlk_CmdStkDel_Click(FrmBlkState& d) { RemoveSelected(d.List6); }
void FrmBlk_CmdStkClr_Click(FrmBlkState& d) { d.List6.Clear(); }

bool AddSelectedToMembers(FrmBlkState& d) {
  if (!d.List7.HasSelection()) return false;
  const ChooserLine& line = d.List7.Lines[static_cast<std::size_t>(d.List7.Selected)];
  if (HoldsSecurity(d.List6, line)) return false;
  d.List6.Lines.push_back(line);
  return true;
}

void FrmBlk_List7_DblClick(FrmBlkState& d) {
  AddSelectedToMembers(d);
  d.CodeTxt.clear();
}

void FrmBlk_CmdStkAdd_Click(FrmBlkState& d) {
  if (!d.List5.HasSelection() || !d.List7.HasSelection()) return;
  d.List6.Lines.push_back(d.List7.Lines[static_cast<std::size_t>(d.List7.Selected)]);
}

// ------------------------------------------------------------ code box

void FrmBlk_CodeTxt_Change(FrmBlkState& d, std::string_view text) {
  d.CodeTxt = std::string(Utf8Prefix(text, kCodeTxtMaxLength));
  const std::string_view typed = Trim(d.CodeTxt);
  if (typed.empty()) return;
  for (std::size_t i = 0; i < d.List7.Lines.size(); ++i) {
    if (std::string_view(d.List7.Lines[i].Text).starts_with(typed)) {
      d.List7.Selected = static_cast<int>(i);
      return;
    }
  }
}

void FrmBlk_CodeTxt_Enter(FrmBlkState& d) {
  AddSelectedToMembers(d);
  d.CodeTxt.clear();
}

// ------------------------------------------------------------ member write

bool FrmBlk_Command1_Click(FrmBlkState& d, const store::Market& m, const DataRoot& root) {
  if (!d.List5.HasSelection()) return false;
  std::vector<BlockMember> members;
  members.reserve(d.List6.Lines.size());
  for (const ChooserLine& l : d.List6.Lines) members.push_back({l.Code, l.MarketCode});
  return WriteBlockMembers(root, m, d.List5.Selected, members).ok();
}

// ------------------------------------------------------------ blocks

void FrmBlk_CmdBlkAdd_Click(FrmBlkState& d) {
  d.NameEditMode = 0;
  d.Frame1Visible = true;
  d.Text1.clear();
}

void FrmBlk_BlkRen_Click(FrmBlkState& d) {
  d.NameEditMode = 1;
  d.Frame1Visible = true;
  d.Text1.clear();
}

void FrmBlk_CmdAddOk_Click(FrmBlkState& d, const DataRoot& root) {
  const std::string name(Trim(d.Text1));
  if (name.empty()) return;
  if (d.NameEditMode == 0) {
    d.Frame1Visible = false;
    const Result<int> created = CreateBlock(root, name);
    if (!created.ok()) return;
    if (created.value() == static_cast<int>(d.List5.Lines.size())) {
      d.List5.Lines.push_back(name);
    } else {
      // The index holds blocks this list does not (saved meanwhile by another
      // window): read it again so every line stays at its block's position.
      const int selected = d.List5.Selected;
      d.List5.Lines = IndexNames(root);
      d.List5.Selected = selected < static_cast<int>(d.List5.Lines.size()) ? selected : -1;
    }
    return;
  }
  if (d.List5.HasSelection()) RenameBlock(root, d.List5.Selected, name);
  d.List5.Lines = IndexNames(root);
  d.List5.Selected = -1;
  d.Frame1Visible = false;
}

void FrmBlk_CmdAddEsc_Click(FrmBlkState& d) { d.Frame1Visible = false; }

void FrmBlk_CmdBlkDel_Click(FrmBlkState& d) {
  if (!d.List5.HasSelection() || d.List5.Selected < kFirstDeletableBlock) return;
  d.Frame2Visible = true;
  d.PendingDeletePos = d.List5.Selected;
  d.Pic1Text = "  " + d.List5.Lines[static_cast<std::size_t>(d.List5.Selected)];
}

void DrawPic1(const FrmBlkState& d, Canvas& pic1) {
  pic1.Cls();
  pic1.SetFontSize(kBlkListFontSize);
  pic1.SetCurrentX(0);
  pic1.SetCurrentY(pic1.TextHeight("A") / 2);
  pic1.Print(d.Pic1Text);
}

void FrmBlk_CmdDelOk_Click(FrmBlkState& d, ViewState& v, const DataRoot& root) {
  d.Frame2Visible = false;
  const int pos = d.PendingDeletePos;
  if (pos < kFirstDeletableBlock || pos >= static_cast<int>(d.List5.Lines.size())) return;
  // Only the block the frame named: should the index have changed under the
  // list (another window saved blocks), the record at pos may be another one.
  // A name typed in the dialog is compared as the index field holds it.
  const std::vector<BlockIdxRec> index = ReadBlockIndex(root);
  BlockIdxRec named;
  SetBlockName(named, Trim(d.List5.Lines[static_cast<std::size_t>(pos)]));
  if (pos >= static_cast<int>(index.size()) ||
      BlockName(index[static_cast<std::size_t>(pos)]) != BlockName(named)) {
    return;
  }
  if (!DeleteBlock(root, pos).ok()) return;
  NoteBlockDeleted(v, pos);
  d.List5.Lines.erase(d.List5.Lines.begin() + pos);
  if (d.List5.Selected == pos) {
    d.List5.Selected = -1;
  } else if (d.List5.Selected > pos) {
    --d.List5.Selected;
  }
  // The block tab's list is read again: its lines would otherwise name the
  // members of the block behind them.
  const int shown = d.List3.Selected;
  d.List3.Lines = IndexNames(root);
  d.List3.Selected = shown == pos ? -1 : (shown > pos ? shown - 1 : shown);
  if (d.List3.Selected >= static_cast<int>(d.List3.Lines.size())) d.List3.Selected = -1;
  d.PendingDeletePos = -1;
}

void FrmBlk_CmdDelEsc_Click(FrmBlkState& d) { d.Frame2Visible = false; }

}  // namespace velmo::quotes
