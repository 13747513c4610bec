#pragma once
// FrmTalk without its widgets: the condition-set window's two frames, the
// save frame (name, number, "加密" and the password, the list LstSav) and the
// load frame (the list LstLoad and its commands: load, delete, remove or set
// a password, export and import).  The window shows this state, copies what
// is typed into it and hands its clicks here; every question and input box
// goes through Dialogs, so every path runs in tests.
//
// Both lists hold one set line per index record, in index order (line k is
// record k + 1); the commands find a set by the position of its line.
//
// Protection: a protected set asks for its password before it is deleted,
// replaced or exported; a wrong password is said (an empty answer or 0 as
// well, a cancel not), and each further wrong answer in a row waits longer
// before it is answered (the window's shared PasswordRetryDelay).  An empty
// or 0 new password says so as a save's does.  Conditions loaded from a
// protected set keep its
// password when they are saved again (SelDialogState::ChosenSetCheck).
// Every password box masks what is typed.
//
// Loads and saves are refused while a selection run is under way.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/data_root.h"
#include "platform/dialogs.h"
#include "platform/password_hash.h"
#include "selection/cond_set_store.h"
#include "selection/sel_dialog.h"

namespace velmo::selection {

enum class TalkMode { Load, Save };
// The condition-selection window's 保存 (save) and 读取 (load) buttons.
inline TalkMode TalkModeOf(bool saveMode) { return saveMode ? TalkMode::Save : TalkMode::Load; }

// The messages and prompts of the window.
inline constexpr std::string_view kTalkBadPassword = "输入的密码有错（只允许数字）或\r\n没有输入密码";
inline constexpr std::string_view kTalkNoNumber = "没有输入保存编号";
inline constexpr std::string_view kTalkNoNumberTitle = "保存条件警告";
inline constexpr std::string_view kTalkReplace = "输入编号已经存在，替换原存内容？";
inline constexpr std::string_view kTalkReplaceTitle = "警告：编号已存在";
inline constexpr std::string_view kTalkNoDelete = "没有选定要删除的条件";
inline constexpr std::string_view kTalkRemoveAsk = "该选股条件为加密条件\r\n去密前请输入该条件作者\r\n设定的密码：";
inline constexpr std::string_view kTalkCurrentAsk = "该选股条件为加密条件\r\n请输入该条件作者\r\n设定的密码：";
inline constexpr std::string_view kTalkNewAsk = "设定或重新设定密码\r\n请输入密码：";
inline constexpr std::string_view kTalkWrongPassword = "密码输入错误";
inline constexpr std::string_view kTalkProtectedLine = "本条件为加密条件";
inline constexpr std::string_view kTalkNoExport = "请先选择要输出的条件";
inline constexpr std::string_view kTalkNotOurs = "您选择的不是《Velmo》的条件输出文件\r\n请检查您的文件";
inline constexpr std::string_view kTalkRunning = "选股正在进行，请稍候";
inline constexpr std::string_view kTalkFilter = "(*.FNC)|*.FNC";

struct LoadedCondSet {
  std::vector<store::CondRec> Conds;  // at most 80
  bool Protected = false;
  std::string Check;  // the protected set's password check
  std::string Line;   // its set line
};

class CondSetTalk {
 public:
  // `retry` is shared by the windows of a program run; `cost` the hashing
  // cost of new checks (tests pass the least).
  CondSetTalk(const DataRoot& root, Dialogs& dialogs, std::shared_ptr<PasswordRetryDelay> retry,
              PasswordHashCost cost = kPasswordHashCost);

  // The window made: both lists filled from the store.  Problems of the
  // reading are shown in one message.
  void Form_Create();
  // The caption and frame of a mode; in save mode the password box off.
  void Show(TalkMode mode);

  TalkMode Mode = TalkMode::Load;
  std::string Caption;
  std::vector<std::string> LstLoad;
  std::vector<std::string> LstSav;
  int LstLoadIndex = -1;  // the selected line; -1 none
  std::string TxtSavName;
  std::string TxtSavIdx;
  std::string TxtSavMima;
  bool ChkSav = false;
  bool TxtSavMimaEnabled = false;

  void ChkSav_Click(bool checked);
  // "确认保存": true when the set was written whole (the window then closes).
  bool CmdSavOk_Click(const SelDialogState& sel);
  // "确认": the set to hand to the dialog (the window then closes); nothing
  // with no line selected or a run under way.
  std::optional<LoadedCondSet> CmdLoadOk_Click();
  void CmdLoadDel_Click();
  void CmdCanMima_Click();
  void CmdSetMima_Click();
  void CmdLoadOut_Click();
  void CmdLoadIn_Click();

  const CondSetStore& Store() const { return store_; }

 private:
  const CondSetEntry* selected() const;
  struct PasswordAnswer {
    bool Cancelled = false;
    std::optional<std::int32_t> Number;  // nothing: empty, 0, or not within 32 bits
  };
  // Asks `prompt` in a masked box.
  PasswordAnswer askPassword(std::string_view prompt);
  // A protected set's password asked and checked (an unprotected one passes);
  // every answer but a cancel that does not open it says "密码输入错误".
  bool passwordGiven(const CondSetEntry& e, std::string_view prompt);
  // The store's change; a failure said and false, what the change tells said.
  bool commit(std::vector<CondSetEntry> sets, const std::vector<CondSetFileWrite>& files = {});
  void refreshLoad();
  std::string exportFolder() const;

  const DataRoot& root_;
  Dialogs& dialogs_;
  std::shared_ptr<PasswordRetryDelay> retry_;
  CondSetStore store_;
};

// A loaded set handed to the selection dialog: the chosen conditions
// replaced, List2 rebuilt (each condition described; a protected set shows
// its line and "本条件为加密条件" alone, its conditions still brought into
// the form the run needs), and the list's buttons enabled unless the set
// was empty.  False, and nothing changed, while a run is under way.
bool ApplyLoadedCondSet(SelDialog& dialog, const LoadedCondSet& set, std::span<const HexagramItem> hexagrams);

// What a save tells when the set is on file: its number and name.
std::string CondSetSavedText(const CondSetIdxRec& r);

// A typed number as the window reads it: the leading number, rounded half
// to even; nothing when it does not fit 32 bits.
std::optional<std::int32_t> TypedWholeNumber(std::string_view text);

}  // namespace velmo::selection
