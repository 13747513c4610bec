/*
 * Runs the dialog in which condition sets are loaded, saved, deleted, protected, exported and
 * imported. Form_Create must come first, since it opens the store and fills the lists. A command
 * that changes the store copies its sets, alters one entry and hands the whole list to commit, so
 * stopping halfway leaves the store untouched. LstLoadIndex is a position in both LstLoad and the
 * store's sets, which is why the list is read anew after a change. ApplyLoadedCondSet then carries
 * a loaded set into the selection dialog, together with its protection.
 */
#include "selection/cond_set_talk.h"

#include <cstdio>
#include <limits>

#include "platform/file_caps.h"
#include "platform/events.h"
#include "platform/file_error_text.h"
#include "platform/gbk.h"
#include "platform/picture.h"
#include "platform/record_file.h"
#include "platform/rounding.h"
#include "selection/cond_describe.h"

namespace velmo::selection {

namespace {

constexpr std::string_view kTalkWriteFailed = "条件文件写入失败，未作改动：\r\n";
constexpr std::string_view kTalkDamaged = "条件输出文件已损坏，未引入：\r\n";

// Pads but never cuts: 7 gives 00007 and 123456 stays whole. Sixteen bytes hold any 32-bit int
// with its sign and terminator.
std::string fiveDigits(int n) {
  char b[16];
  std::snprintf(b, sizeof b, "%05d", n);
  return b;
}

// The chosen file's name without its outer blanks, with ".FNC" added to a
// name typed without an extension; empty stops the command.
std::string chosenFile(const std::optional<std::string>& chosen) {
  // A cancelled dialog and a blank name both come out empty, so the callers have one case to test.
  if (!chosen) return {};
  std::string name(Trim(*chosen));
  // A name such as "set.1" already has an extension and is left as typed; "set" becomes "set.FNC".
  if (!name.empty() && fs::path(name).extension().empty()) name += ".FNC";
  return name;
}

// Messages of the store shown in one box, a line each.
std::string lines(std::span<const std::string> told) {
  std::string text;
  for (const std::string& p : told) text += (text.empty() ? "" : "\r\n") + p;
  return text;
}

std::string takenPrompt(const std::string& head) {
  return head + "\r\n请重新设定一个条件编号(0-29999)\r\n输相同编号表示复盖原条件";
}

}  // namespace

// Reads the number at the start of the text and rounds halves to the even neighbour: "2.5" gives 2
// and "3.5" gives 4.
std::optional<std::int32_t> TypedWholeNumber(std::string_view text) {
  const double r = RoundHalfEvenDouble(ParseLeadingNumber(text));
  // The range is tested after rounding and before the cast, which is undefined for a value that
  // does not fit. Written as a negated "inside", it turns away NaN too.
  if (!(r >= std::numeric_limits<std::int32_t>::min() && r <= std::numeric_limits<std::int32_t>::max()))
    return std::nullopt;
  return static_cast<std::int32_t>(r);
}

// Callers may pass a delay shared with other dialogs; otherwise the dialog makes its own. Either
// way retry_ is not null, and passwordGiven relies on that.
CondSetTalk::CondSetTalk(const DataRoot& root, Dialogs& dialogs, std::shared_ptr<PasswordRetryDelay> retry,
                         PasswordHashCost cost)
    : root_(root), dialogs_(dialogs), retry_(retry ? std::move(retry) : std::make_shared<PasswordRetryDelay>()),
      store_(root, cost) {}

void CondSetTalk::Form_Create() {
  store_.Open();
  LstLoad = LstSav = store_.Lines();
  LstLoadIndex = -1;
  // Open clears Problems before it starts, so what is shown here belongs to this opening alone.
  if (!store_.Problems.empty()) dialogs_.MsgBox(lines(store_.Problems));
}

void CondSetTalk::Show(TalkMode mode) {
  Mode = mode;
  Caption = mode == TalkMode::Load ? "调入智能选股条件" : "保存智能选股条件";
  // Each showing for a save starts unticked. The text in TxtSavMima may remain, but CmdSavOk_Click
  // reads it only when ChkSav is set.
  if (mode == TalkMode::Save) ChkSav_Click(false);
}

void CondSetTalk::ChkSav_Click(bool checked) {
  ChkSav = checked;
  TxtSavMimaEnabled = checked;
}

// The pointer leads into the store's own vector and dies when a commit replaces it, so callers
// take what they need before committing. Null means no row is selected.
const CondSetEntry* CondSetTalk::selected() const {
  const auto& sets = store_.Sets();
  if (LstLoadIndex < 0 || LstLoadIndex >= static_cast<int>(sets.size())) return nullptr;
  return &sets[static_cast<std::size_t>(LstLoadIndex)];
}

// Three outcomes: cancelled, answered without a usable number, and a number. Callers must test
// Cancelled first, because the number is absent in the first two.
CondSetTalk::PasswordAnswer CondSetTalk::askPassword(std::string_view prompt) {
  std::optional<std::string> a = dialogs_.PasswordBox(prompt);
  if (!a) return {true, std::nullopt};
  const std::optional<std::int32_t> p = a->empty() ? std::nullopt : TypedWholeNumber(*a);
  // The typed text is wiped as soon as its number has been taken from it, so the parsing has to
  // come first.
  WipePasswordBytes(*a);
  // 0 in the index field means no password, so it cannot serve as one. "0.4" rounds to 0 and ends
  // here too.
  if (p == 0) return {false, std::nullopt};
  return {false, p};
}

// The gate before a set is replaced, deleted, exported or has its password changed. An unprotected
// set passes without a question.
bool CondSetTalk::passwordGiven(const CondSetEntry& e, std::string_view prompt) {
  if (!e.Protected()) return true;
  // No answer could be verified: refused, and the reason said.
  if (e.CheckLost) {
    dialogs_.MsgBox(CondSetLostText(e));
    return false;
  }
  const PasswordAnswer a = askPassword(prompt);
  // A cancelled question is not an attempt, so the retry delay hears nothing of it.
  if (a.Cancelled) return false;
  // An empty answer, 0 or a number too long is as wrong as any other.
  const bool right = a.Number && store_.Checks(e, *a.Number);
  retry_->Answered(right);
  if (!right) dialogs_.MsgBox(kTalkWrongPassword);
  return right;
}

// Hands the change to the store and shows what came of it. Problems keeps its earlier messages, so
// its length is noted first: with 2 before and 3 after, only the third is shown.
bool CondSetTalk::commit(std::vector<CondSetEntry> sets, const std::vector<CondSetFileWrite>& files) {
  const std::size_t told = store_.Problems.size();
  if (Status st = store_.Commit(std::move(sets), files); !st) {
    dialogs_.MsgBox(std::string(kTalkWriteFailed) + UserFileErrorText(st.message(), root_.root()));
    return false;
  }
  if (store_.Problems.size() > told) dialogs_.MsgBox(lines(std::span(store_.Problems).subspan(told)));
  return true;
}

// Rows may have moved, so the old selection could point at another set and is dropped.
void CondSetTalk::refreshLoad() {
  LstLoad = store_.Lines();
  LstLoadIndex = -1;
}

std::string CondSetTalk::exportFolder() const { return root_.Resolve("\\cfg\\").string(); }

// Saves the chosen conditions as a set. Each refusal comes before the commit, so a false return
// means the store is as it was.
bool CondSetTalk::CmdSavOk_Click(const SelDialogState& sel) {
  if (JobRunning::Active()) {
    dialogs_.MsgBox(kTalkRunning);
    return false;
  }
  // Clamped so that the range copied from the slots further down stays inside the array.
  const int count = std::clamp(sel.Chosen.ChosenCount, 0, kChosenMax);
  if (count == 0) return false;
  std::int32_t password = 0;
  if (ChkSav) {
    const std::optional<std::int32_t> p = TypedWholeNumber(TxtSavMima);
    if (!p || *p == 0) {
      dialogs_.MsgBox(kTalkBadPassword);
      return false;
    }
    password = *p;
  }
  const std::optional<std::int32_t> number = TypedWholeNumber(TxtSavIdx);
  // Rec.Number takes a 16-bit cast below, so the range is settled here first.
  if (!number || *number < 1 || *number > kCondSetNumberMax) {
    dialogs_.MsgBox(kTalkNoNumber, MsgBoxButtons::OK, kTalkNoNumberTitle);
    return false;
  }
  std::vector<CondSetEntry> sets = store_.Sets();
  int at = -1;
  bool asked = false;
  // An index may hold one number several times, so the question is put for each holder until one
  // is accepted. With number 7 at positions 1 and 4, refusing the first leads to the second.
  for (int k = store_.Find(*number); k >= 0; k = store_.Find(*number, k + 1)) {
    asked = true;
    if (dialogs_.MsgBox(kTalkReplace, MsgBoxButtons::OKCancel, kTalkReplaceTitle) == MsgBoxAnswer::OK) {
      at = k;
      break;
    }
  }
  // Tells "number is free" from "every holder refused": both leave at at -1, but only the first
  // may add a new entry.
  if (asked && at < 0) return false;
  if (at >= 0 && !passwordGiven(sets[static_cast<std::size_t>(at)], kTalkCurrentAsk)) return false;
  CondSetEntry e;
  e.Rec.Number = static_cast<std::int16_t>(*number);
  e.Rec.Name = CondSetName(TxtSavName);
  // Conditions of a protected set stay under its password.
  if (!sel.ChosenSetCheck.empty()) {
    // This goes before ChkSav: a list taken from a protected set is saved under that set's check,
    // and a password typed for the save is not used.
    e.Rec.Password = 1;
    e.Check = sel.ChosenSetCheck;
  } else if (ChkSav) {
    e.Check = store_.MakeCheck(password);
    // Going on with an empty check would save the set unprotected although a password was asked
    // for.
    if (e.Check.empty()) {
      dialogs_.MsgBox(std::string(kTalkWriteFailed) + "密码无法加密保存");
      return false;
    }
    e.Rec.Password = 1;
  }
  if (at >= 0) sets[static_cast<std::size_t>(at)] = e;
  else sets.push_back(e);
  const auto& slots = sel.Chosen.ChosenConds;
  // Only the first count slots belong to the list; the ones behind may hold conditions of an
  // earlier one.
  CondSetFileWrite file{*number, std::vector<store::CondRec>(slots.begin(), slots.begin() + count)};
  if (!commit(std::move(sets), {file})) return false;
  refreshLoad();
  dialogs_.MsgBox(CondSetSavedText(e.Rec));
  return true;
}

// Trailing blanks are cut from the name, so "ab  " is shown as "ab" and a name of blanks only is
// reported as empty.
std::string CondSetSavedText(const CondSetIdxRec& r) {
  std::string name = GbkToUtf8Lossy(r.Name);
  const auto last = name.find_last_not_of(' ');
  name.erase(last == std::string::npos ? 0 : last + 1);
  return "选股条件已保存：编号 " + std::to_string(r.Number) + "，名称" + (name.empty() ? "为空" : "“" + name + "”");
}

// Asks for no password. The set leaves with Protected and its check instead, so that
// ApplyLoadedCondSet can withhold the descriptions and a later save can keep the protection.
std::optional<LoadedCondSet> CondSetTalk::CmdLoadOk_Click() {
  const CondSetEntry* e = selected();
  if (!e) return std::nullopt;
  if (JobRunning::Active()) {
    dialogs_.MsgBox(kTalkRunning);
    return std::nullopt;
  }
  // Loaded without its check, a save of the list would drop its protection.
  if (e->CheckLost) {
    dialogs_.MsgBox(CondSetLostText(*e));
    return std::nullopt;
  }
  bool partial = false;
  LoadedCondSet set;
  set.Conds = store_.ReadSet(e->Rec.Number, &partial);
  // A set file may hold more conditions than the dialog has room for; the surplus is dropped.
  if (set.Conds.size() > static_cast<std::size_t>(kChosenMax)) set.Conds.resize(kChosenMax);
  set.Protected = e->Protected();
  set.Check = e->Check;
  set.Line = CondSetLine(e->Rec);
  // The whole records are still loaded; the user is only told that the tail was left out.
  if (partial) dialogs_.MsgBox("条件组合" + fiveDigits(e->Rec.Number) + "的文件末尾有不完整的记录，已略去");
  return set;
}

void CondSetTalk::CmdLoadDel_Click() {
  const CondSetEntry* e = selected();
  if (!e) {
    dialogs_.MsgBox(kTalkNoDelete);
    return;
  }
  if (!passwordGiven(*e, kTalkCurrentAsk)) return;
  std::vector<CondSetEntry> sets = store_.Sets();
  // Only the index entry and its check go. No set file is named in the commit, so the one on disk
  // stays.
  sets.erase(sets.begin() + LstLoadIndex);
  if (commit(std::move(sets))) refreshLoad();
}

void CondSetTalk::CmdCanMima_Click() {
  const CondSetEntry* e = selected();
  if (!e || !e->Protected()) return;
  if (!passwordGiven(*e, kTalkRemoveAsk)) return;
  std::vector<CondSetEntry> sets = store_.Sets();
  CondSetEntry& s = sets[static_cast<std::size_t>(LstLoadIndex)];
  s.Rec.Password = 0;
  s.Check.clear();
  commit(std::move(sets));
  // Runs after a failed commit too; the list then shows the unchanged store, and only the
  // selection is lost.
  refreshLoad();
}

void CondSetTalk::CmdSetMima_Click() {
  const CondSetEntry* e = selected();
  if (!e) return;
  // The present password is asked before the new one; an unprotected set goes straight to the new
  // one.
  if (!passwordGiven(*e, kTalkCurrentAsk)) return;
  const PasswordAnswer p = askPassword(kTalkNewAsk);
  if (p.Cancelled) return;
  // Empty, 0 and out-of-range answers all arrive here without a number.
  if (!p.Number) {
    dialogs_.MsgBox(kTalkBadPassword);
    return;
  }
  std::vector<CondSetEntry> sets = store_.Sets();
  CondSetEntry& s = sets[static_cast<std::size_t>(LstLoadIndex)];
  s.Check = store_.MakeCheck(*p.Number);
  // Marker 1 without a check would make a set that no password opens after the next opening, so a
  // failed hash stops the change.
  if (s.Check.empty()) {
    dialogs_.MsgBox(std::string(kTalkWriteFailed) + "密码无法加密保存");
    return;
  }
  s.Rec.Password = 1;
  commit(std::move(sets));
  refreshLoad();
}

void CondSetTalk::CmdLoadOut_Click() {
  const CondSetEntry* e = selected();
  if (!e) {
    dialogs_.MsgBox(kTalkNoExport);
    return;
  }
  if (!passwordGiven(*e, kTalkCurrentAsk)) return;
  const std::string path = chosenFile(dialogs_.SaveFile("条件输出", kTalkFilter, exportFolder()));
  if (path.empty()) return;
  CondExport x;
  x.Rec = e->Rec;
  x.Check = e->Check;
  // The check travels in the file, and the marker must agree with it, so the set is still
  // protected where it is imported.
  if (!x.Check.empty()) x.Rec.Password = 1;
  x.Conds = store_.ReadSet(e->Rec.Number);
  if (x.Conds.size() > static_cast<std::size_t>(kChosenMax)) x.Conds.resize(kChosenMax);
  // The export is written directly, without the store's journal, because it is no part of the
  // store.
  if (Status st = RewriteFile(fs::path(path), EncodeCondExport(x)); !st) {
    dialogs_.MsgBox(std::string(kTalkWriteFailed) + UserFileErrorText(st.message(), root_.root()));
    return;
  }
  dialogs_.MsgBox("您的选股条件组合已经输出至:\r\n" + path +
                  "\r\n若要将您的组合引入至另外的电脑\r\n只要将该文件复制过去，并通过本\r\n模块的《条件引入》功能即可");
}

void CondSetTalk::CmdLoadIn_Click() {
  const std::string path = chosenFile(dialogs_.OpenFile("条件引入", kTalkFilter, exportFolder()));
  if (path.empty()) return;
  const CondExportRead r = ReadCondExport(fs::path(path));
  if (r.Fault == CondExportFault::NotOurs) {
    dialogs_.MsgBox(kTalkNotOurs);
    return;
  }
  if (r.Fault == CondExportFault::Damaged) {
    dialogs_.MsgBox(std::string(kTalkDamaged) + r.Why);
    return;
  }
  const int imported = r.File.Rec.Number;
  int number = imported;
  int replace = store_.Find(imported);
  // A free number is used as it is, without a question. Otherwise replace holds the position of
  // the set that has it.
  if (replace >= 0) {
    std::optional<std::string> a = dialogs_.InputBox(takenPrompt("该编号(" + fiveDigits(imported) + ")已存在"));
    if (!a || a->empty()) return;
    // Typing the same number again means replace, so number and replace already hold the right
    // values.
    if (TypedWholeNumber(*a) != imported) {
      // The number check, until an answer passes or is empty.
      std::string answer = *a;
      // The position found belonged to the imported number, which the user has just turned down.
      replace = -1;
      // Say 3 is imported and "5" is typed. If 5 is taken the user is asked again: "5" once more
      // replaces that set, while a free "6" goes round the loop and is used for a new set.
      for (;;) {
        const std::optional<std::int32_t> v = TypedWholeNumber(answer);
        const int taken = v ? store_.Find(*v) : -1;
        if (taken >= 0 && replace < 0) {
          a = dialogs_.InputBox(takenPrompt("你刚输入的编号(" + answer + ")又已存在"));
          if (!a || a->empty()) return;
          // A different answer starts over, since it may be taken or out of range in its turn.
          if (TypedWholeNumber(*a) != v) {
            answer = *a;
            continue;
          }
          replace = taken;
        }
        if (!v || *v < 1 || *v > kCondSetNumberMax) {
          a = dialogs_.InputBox("你刚输入的编号(" + answer + ")超过范围\r\n请重新设定一个条件编号(0-29999)");
          if (!a || a->empty()) return;
          answer = *a;
          // A set already in the index can have a number outside the range, and its position must
          // not outlive the rejected answer.
          replace = -1;
          continue;
        }
        number = *v;
        break;
      }
    }
  }
  std::vector<CondSetEntry> sets = store_.Sets();
  // Replacing needs the password of the set that would be lost, not that of the imported one.
  if (replace >= 0 && !passwordGiven(sets[static_cast<std::size_t>(replace)], kTalkCurrentAsk)) return;
  CondSetEntry e;
  e.Rec = r.File.Rec;
  // The number settled above overrides the one in the file; the entry and its set file must agree
  // on it.
  e.Rec.Number = static_cast<std::int16_t>(number);
  // A file of an older store carries the plain password in its field.
  e.Check = r.File.Check.empty() && e.Rec.Password != 0 ? store_.MakeCheck(e.Rec.Password) : r.File.Check;
  if (replace >= 0) sets[static_cast<std::size_t>(replace)] = e;
  else sets.push_back(e);
  if (commit(std::move(sets), {CondSetFileWrite{number, r.File.Conds}})) refreshLoad();
}

// Puts a loaded set in place of the dialog's chosen list. False means a job is running and nothing
// was touched.
bool ApplyLoadedCondSet(SelDialog& dialog, const LoadedCondSet& set, std::span<const HexagramItem> hexagrams) {
  if (JobRunning::Active()) return false;
  ChosenList& c = dialog.State().Chosen;
  const std::size_t n = std::min(set.Conds.size(), static_cast<std::size_t>(kChosenMax));
  std::copy_n(set.Conds.begin(), n, c.ChosenConds.begin());
  // Slots from n on keep their old content; the count is what ends the list.
  c.ChosenCount = static_cast<int>(n);
  dialog.List2.clear();
  for (std::size_t i = 0; i < n; ++i) {
    store::CondRec& slot = c.ChosenConds[i];
    if (!set.Protected) {
      // addsele also changes the slot, so it is called for every condition and not just for the
      // line it returns.
      dialog.List2.push_back(addsele(slot, hexagrams));
      continue;
    }
    // The periods and P1 put into the run's form; the description withheld.
    std::string text = slot.Text;
    (void)addsele(slot, hexagrams);
    slot.Text = std::move(text);
  }
  c.HiddenCount = set.Protected ? static_cast<int>(n) : 0;
  // A protected set shows these two lines instead of one per condition, so here List2 rows do not
  // match the slots.
  if (set.Protected) dialog.List2 = {set.Line, std::string(kTalkProtectedLine)};
  // Emptied for an unprotected set; a check left from the set before would put the next save under
  // that set's password.
  dialog.State().ChosenSetCheck = set.Protected ? set.Check : std::string();
  // An empty set leaves the four buttons as they were.
  if (n > 0) dialog.Buttons.Command4 = dialog.Buttons.Command7 = dialog.Buttons.Command9 = dialog.Buttons.Command10 = true;
  return true;
}

}  // namespace velmo::selection
