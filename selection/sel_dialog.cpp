/*
 * Turns the dialog's events into changes of the chosen list, the range list and the result fields.
 * A tree click sets the current item, an add copies that item into the next slot and appends its
 * line, and a delete removes line and slot together. Both kinds of run go through RunAsOf, which
 * stores the engine's result in the dialog and in the longer-lived state, from where it can be
 * saved as a block. Changes to the chosen list and run starts are refused while a job is running.
 */
#include "selection/sel_dialog.h"

#include <algorithm>

#include "platform/events.h"
#include "selection/cond_counts.h"
#include "selection/cond_describe.h"
#include "selection/sel_results.h"

namespace velmo::selection {

// Only references are kept, so the state, the catalogue and the message boxes must outlive the
// dialog.
SelDialog::SelDialog(SelDialogState& state, store::CondCatalog& catalogue, Dialogs& dialogs)
    : state_(state), catalogue_(catalogue), dialogs_(dialogs) {}

void SelDialog::Form_Load(std::span<const HexagramItem> hexagrams) {
  List4.clear();
  for (int i = 0; i < kSelDefaultRanges; ++i) List4.emplace_back(kSelRange[static_cast<std::size_t>(i)].Text);
  Optn1 = true;
  Buttons = SelButtons{};
  // The list empties; the slots keep their old contents, and CurChosen,
  // whose slot is gone, names none.
  state_.Chosen.ChosenCount = 0;
  state_.Chosen.CurChosen = -1;
  state_.Chosen.HiddenCount = 0;
  state_.ChosenSetCheck.clear();
  List2.clear();
  List3.clear();
  Lab1 = Lab2 = -1;
  Tree = BuildCondCatalog(catalogue_, hexagrams);
}

void SelDialog::TreeView1_NodeClick(int catalogueIndex) {
  // The index must lie within both CondCatalogLast and the vector, since the two bounds are
  // separate values; anything else is stored as -1, which makes the next add return false.
  state_.CurCatItem = catalogueIndex >= 0 && catalogueIndex <= catalogue_.CondCatalogLast &&
                              static_cast<std::size_t>(catalogueIndex) < catalogue_.Entries.size()
                          ? catalogueIndex
                          : -1;
}

int SelDialog::CurrentPeriod() const {
  const int item = state_.CurCatItem;
  if (item < 0 || item > catalogue_.CondCatalogLast || static_cast<std::size_t>(item) >= catalogue_.Entries.size())
    return 0;
  const int p = catalogue_.Entries[static_cast<std::size_t>(item)].Period;
  // An invalid stored period is reported as 0, the same answer as for no current item.
  return store::CondPeriodValid(p) ? p : 0;
}

std::string SelResultCaption(const SelDialogState& state, bool listed) {
  if (!listed || state.SelResultDate == 0) return {};
  return "历史选股日期：" + std::to_string(state.SelResultDate);
}

void SelDialog::EnableListButtons(bool on) {
  Buttons.Command4 = Buttons.Command7 = Buttons.Command9 = Buttons.Command10 = on;
}

bool SelDialog::Command1_Click(int combo1Index, std::span<const HexagramItem> hexagrams) {
  const int item = state_.CurCatItem;
  if (item < 0 || item > catalogue_.CondCatalogLast || static_cast<std::size_t>(item) >= catalogue_.Entries.size())
    return false;
  if (JobRunning::Active()) return false;
  ChosenList& c = state_.Chosen;
  // The list holds 80 at most; an 81st would go to the spare slot with a
  // line of its own and put List2 out of step with the slots.
  if (c.ChosenCount >= kChosenMax) {
    dialogs_.MsgBox("选用条件已满80个，不能再加入");
    return false;
  }
  store::CondRec& e = catalogue_.Entries[static_cast<std::size_t>(item)];
  // A count below its least value ("股价连续-3日") would select nothing.
  RefusedParam = -1;
  // This test comes before the item is written to, so a refused add leaves its join and period as
  // they were.
  if (const CondCount* k = CountBelowLeast(e)) {
    RefusedParam = k->Param;
    dialogs_.MsgBox(CountRefusalText(*k));
    return false;
  }
  // Join and period are written to the catalogue item itself, not just to the copy, so a later add
  // with no period chosen uses this one again.
  e.Join = Optn1 ? 1 : 2;
  if (combo1Index >= 0 && combo1Index < store::kCondPeriodCount) e.Period = static_cast<std::int16_t>(combo1Index);
  EnableListButtons(true);
  const int slot = std::max(c.ChosenCount, 0);
  c.ChosenConds[static_cast<std::size_t>(slot)] = e;
  // The line is made from the slot, not from the item: for a day-data type the slot ends with
  // period 0 while the item keeps the chosen one.
  List2.push_back(addsele(c.ChosenConds[static_cast<std::size_t>(slot)], hexagrams));
  c.CurChosen = slot;
  c.ChosenCount = slot + 1;
  return true;
}

bool SelDialog::Command2_Click(int line) {
  ChosenList& c = state_.Chosen;
  const int count = std::clamp(c.ChosenCount, 0, kChosenMax);
  if (line < 0 || line >= static_cast<int>(List2.size())) return false;
  // Lines and slots differ once a protected block heads the list, because its lines stand for
  // HiddenCount slots; the slot must therefore be looked up.
  const int slot = ChosenSlotOfLine(c, line);
  if (slot == -1) return false;
  if (JobRunning::Active()) return false;
  // Either line of a protected block stands for all of its conditions, so
  // both lines and every hidden slot go together.
  const bool block = slot == kHiddenBlock;
  const int first = block ? 0 : slot;
  const int removed = block ? std::clamp(c.HiddenCount, 0, count) : 1;
  if (block) List2.erase(List2.begin(), List2.begin() + std::min<std::size_t>(kHiddenLines, List2.size()));
  else List2.erase(List2.begin() + line);
  // Closes the gap by moving the later slots down: with 4 conditions and slot 1 removed, slots 2
  // and 3 become 1 and 2. What remains past the new count is no longer part of the list.
  std::move(c.ChosenConds.begin() + first + removed, c.ChosenConds.begin() + count, c.ChosenConds.begin() + first);
  c.ChosenCount = count - removed;
  if (block) {
    c.HiddenCount = 0;
    state_.ChosenSetCheck.clear();
  }
  // CurChosen stays with its condition: removing slot 1 turns 3 into 2, and removing a block of
  // three turns 3 into 0.
  if (c.CurChosen >= first && c.CurChosen < first + removed) c.CurChosen = -1;
  else if (c.CurChosen >= first + removed) c.CurChosen -= removed;
  if (c.CurChosen >= c.ChosenCount) c.CurChosen = -1;
  if (c.ChosenCount == 0) {
    EnableListButtons(false);
    state_.ChosenSetCheck.clear();
  }
  return true;
}

void SelDialog::Combo2_Click(int index) {
  if (index < 0 || index >= static_cast<int>(kSelRange.size())) return;
  const std::string text(kSelRange[static_cast<std::size_t>(index)].Text);
  if (std::find(List4.begin(), List4.end(), text) == List4.end()) List4.push_back(text);
}

void SelDialog::List4_DblClick(int line) {
  if (line >= 0 && line < static_cast<int>(List4.size())) List4.erase(List4.begin() + line);
}

Status SelDialog::Command9_Click(SelEngine& engine, const store::Market& m, const DataRoot& root,
                                 const SelRunHooks& hooks) {
  return RunAsOf(engine, m, root, 0, hooks);
}

Status SelDialog::Command10_Click(SelEngine& engine, const store::Market& m, const DataRoot& root,
                                  const SelRunHooks& hooks) {
  // Tested before the question so that no date is asked for in vain; RunAsOf tests again after the
  // answer.
  if (JobRunning::Active()) return Status::Error("选股正在进行，请稍候");
  const std::int32_t date = HistDateOfAnswer(dialogs_.InputBox("请输入历史选股的日期"));
  // A date of 0 means no usable answer; returning here leaves SelHistDate and the last result
  // untouched.
  if (date == 0) return Status::Ok();
  return RunAsOf(engine, m, root, date, hooks);
}

int SelDialog::Command6_Click(const store::Market& m, const DataRoot& root) {
  if (List3.empty()) return -1;
  const std::string name = ResultBlockName(dialogs_.InputBox("输入保存名称", "选股"));
  if (name.empty()) return -1;
  // The members come from the result marks, not from the lines of List3, which only show that
  // there is a result.
  const Result<int> saved = store::SaveResultAsBlock(root, m, name, SelResultMembers(m, state_.SelResultMask));
  if (!saved) {
    dialogs_.MsgBox("保存结果失败：" + saved.status().message());
    return -1;
  }
  return *saved;
}

Status SelDialog::RunAsOf(SelEngine& engine, const store::Market& m, const DataRoot& root, std::int32_t histDate,
                          const SelRunHooks& hooks) {
  if (JobRunning::Active()) return Status::Error("选股正在进行，请稍候");
  state_.SelHistDate = histDate;
  // The caller's hooks are copied so that two can be wrapped while the others pass through
  // unchanged. The wrappers refer to the original hooks, which live until this call returns.
  SelRunHooks h = hooks;
  // Called once the run has started (a refused run keeps the last result).
  h.SetLab1 = [this, &hooks](int total) {
    Lab1 = total;
    Lab2 = -1;
    List3.clear();
    if (hooks.SetLab1) hooks.SetLab1(total);
  };
  h.SetLab2 = [this, &hooks](int hits) {
    Lab2 = hits;
    if (hooks.SetLab2) hooks.SetLab2(hits);
  };
  SelRunResult res = engine.DO_SELECT(m, root, state_.Chosen, List4, state_.SelHistDate, h);
  // A failure returns before any result is stored, so the marks and their date still belong to the
  // same earlier run.
  if (!res.Outcome) {
    dialogs_.MsgBox(res.Outcome.message());
    return res.Outcome;
  }
  List3 = std::move(res.List3);
  Lab1 = res.Lab1;
  // Without hits Lab2 is -1, the empty label, rather than 0.
  Lab2 = res.Hits.empty() ? -1 : static_cast<int>(res.Hits.size());
  state_.SelResultMask = std::move(res.SelResultMask);
  state_.SelResultDate = histDate;
  Buttons.Command5 = Buttons.Command6 = true;
  return Status::Ok();
}

}  // namespace velmo::selection
