#pragma once
// The selection dialog FrmSele without its widgets: what its Load sets up,
// the chosen-condition list List2 kept line for line in step with the slots
// of ChosenConds, "条件加入" and "条件删除", the range lists, the run buttons'
// enabling and "开始选股" / "中止选股" over the engine.  The window shows this
// state and hands its events here.
//
// What outlives a closing of the dialog (CurCatItem, the chosen slots,
// CurChosen, SelHistDate and the last result) is SelDialogState, which the
// workstation keeps; a SelDialog lives for one opening.
//
// Commands that would change what a run reads are refused while a job runs
// (JobRunning): the add, the delete, a second start.  The run itself works on
// its own copies.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/data_root.h"
#include "platform/dialogs.h"
#include "platform/status.h"
#include "quotes/block_files.h"
#include "selection/chosen_list.h"
#include "selection/cond_catalogue.h"
#include "selection/sel_run.h"
#include "store/cond_catalog.h"
#include "store/market.h"

namespace velmo::selection {

class FrmSele;

// The state of the dialog that outlives its closing.
struct SelDialogState {
  // The catalogue item the panel edits; -1 none.  0 at the program's start,
  // so the first add before any tree click adds "股价与均线".
  int CurCatItem = 0;
  ChosenList Chosen;
  std::int32_t SelHistDate = 0;
  // The last run's marks by quote-table row, for showing and saving a result.
  quotes::SelResultMask SelResultMask;
  // The history date that result was selected for; 0: as of today.
  std::int32_t SelResultDate = 0;
  // The password check of the protected condition set the chosen list was
  // loaded from (empty: none), kept when the list is saved again.
  std::string ChosenSetCheck;
};

// What the dialog reaches of its neighbours; an empty hook does nothing.
struct SelDialogHooks {
  // The hexagram table's entries 1..64 (name and text fields), read at each
  // opening; empty: the hexagram items are built from empty entries.
  std::function<std::vector<HexagramItem>()> HexagramNames;
  // FrmSele.DispSel: the parameter panel of catalogue item `index` drawn into
  // the form's Dpic and its boxes (-1 after a click on a category: the panel
  // emptied); empty: the panel stays blank.
  std::function<void(FrmSele& form, int index)> DispSel;
  // A result handed to the quote table ("显示结果", the hexagram window's
  // List2): the chart window unloaded, ActiveView 1 and FrmHq.dspSel with the
  // marks, captioned as a selection result of `histDate` (0: today); empty:
  // nothing is shown.
  std::function<void(const quotes::SelResultMask& mask, std::int32_t histDate)> ShowResult;
  // "调入条件" (false) and "保存条件" (true): the condition-set window opened
  // in that mode; empty: nothing opens.
  std::function<void(FrmSele& form, bool saveMode)> OpenCondSets;
};

// The buttons whose enabling changes, as the dialog's Load and the list's
// changes set them ("条件加入", "条件删除", "退出选股" and "中止选股" stay enabled).
struct SelButtons {
  bool Command3 = true;    // 调入条件
  bool Command4 = false;   // 保存条件
  bool Command5 = false;   // 显示结果
  bool Command6 = false;   // 保存结果
  bool Command7 = false;   // 条件测试 (no action of its own)
  bool Command9 = false;   // 开始选股
  bool Command10 = false;  // 历史选股
};

// The range list's two lines at load: the first two of Combo2.
inline constexpr int kSelDefaultRanges = 2;

class SelDialog {
 public:
  SelDialog(SelDialogState& state, store::CondCatalog& catalogue, Dialogs& dialogs);

  // The Load event's own steps: the ranges (the first two), "条件与" chosen,
  // the buttons, the chosen list emptied (CurChosen -1, its slot gone) and the
  // catalogue rebuilt with its tree.  CurCatItem is kept.
  void Form_Load(std::span<const HexagramItem> hexagrams);

  // A click on a tree node: the node's catalogue index, -1 for a category.
  void TreeView1_NodeClick(int catalogueIndex);

  // "条件加入": the current catalogue item, with the period chosen in Combo1
  // (-1: none, the item keeps its own) and the join the AND/OR buttons show,
  // copied into slot ChosenCount and described.  False when nothing was
  // added: no current item, 80 conditions chosen or a count below its least
  // value (cond_counts.h; both said in a message), a run under way.
  bool Command1_Click(int combo1Index, std::span<const HexagramItem> hexagrams);
  // "条件删除": line `line` of List2 and its slot removed (-1 or a line past
  // the list: nothing).  CurChosen follows its condition, -1 when it was the
  // one removed.
  bool Command2_Click(int line);

  // Combo2's entry `index` appended to List4 unless it is there; List4's
  // line `line` removed.
  void Combo2_Click(int index);
  void List4_DblClick(int line);

  // "开始选股": a run as of today over the chosen list and ranges.  Shows a
  // refusal in a message box and returns it; else fills List3, Lab1, Lab2,
  // the result marks and enables the result buttons.
  Status Command9_Click(SelEngine& engine, const store::Market& m, const DataRoot& root,
                        const SelRunHooks& hooks = {});
  // "历史选股": asks for the date ("请输入历史选股的日期"); an accepted date
  // (HistDateOfAnswer) becomes SelHistDate and the run starts as "开始选股"
  // would; any other answer does nothing.
  Status Command10_Click(SelEngine& engine, const store::Market& m, const DataRoot& root,
                         const SelRunHooks& hooks = {});
  // "保存结果": with a result listed, asks for the name ("输入保存名称", title
  // "选股") and saves the marked securities as a new block and as the last
  // selection.  A cancelled, empty or blank name saves nothing.  A failed
  // step is said in a message box naming the file.  Returns the new block's
  // number, -1 when nothing was saved.
  int Command6_Click(const store::Market& m, const DataRoot& root);
  // "中止选股".
  static void Command11_Click(SelEngine& engine) { engine.SelStop.store(1); }

  // The parameter (0..4: P1..P5) of the count the last "条件加入" refused;
  // -1 when it refused none.
  int RefusedParam = -1;

  // The AND/OR buttons Optn1 / Optn2: true for "条件与".
  bool Optn1 = true;

  std::vector<std::string> List2;
  std::vector<std::string> List4;
  std::vector<std::string> List3;
  int Lab1 = -1;  // -1: empty
  int Lab2 = -1;
  SelButtons Buttons;
  CatalogueTree Tree;

  // The period the list Combo1 shows at the opening: the current item's own
  // (0 without one).
  int CurrentPeriod() const;

  SelDialogState& State() { return state_; }
  const ChosenList& Chosen() const { return state_.Chosen; }
  store::CondCatalog& Catalogue() { return catalogue_; }

 private:
  void EnableListButtons(bool on);
  Status RunAsOf(SelEngine& engine, const store::Market& m, const DataRoot& root, std::int32_t histDate,
                 const SelRunHooks& hooks);

  SelDialogState& state_;
  store::CondCatalog& catalogue_;
  Dialogs& dialogs_;
};

// The line under the result that names the date a history selection was run
// for; empty for a result as of today or no result.
std::string SelResultCaption(const SelDialogState& state, bool listed);

}  // namespace velmo::selection
