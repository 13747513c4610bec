#pragma once
// FrmTalk: the condition-set window, opened by the selection dialog's
// "调入条件" (load frame FmeLoad) and "保存条件" (save frame FmeSav), modeless.
// Only one frame shows; the window is 1.2 times its frame, at the top edge of
// the screen and centred across it, the frame centred in it one text line
// below the top.  The lists are read from the store when the window is made;
// switching modes while it is open does not read them again.  The window
// shows a CondSetTalk and hands it its clicks; "确认保存" done, "放弃" and
// "确认" close it.
#include <functional>
#include <memory>

#include <QWidget>

#include "platform/data_root.h"
#include "platform/dialogs.h"
#include "platform/password_hash.h"
#include "selection/cond_set_talk.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace velmo::selection {

struct FrmTalkEnv {
  const DataRoot& root;
  Dialogs& dialogs;
  // The chosen conditions a save writes.
  const SelDialogState& sel;
  // A loaded set handed to the selection dialog.
  std::function<void(const LoadedCondSet&)> Loaded;
  std::shared_ptr<PasswordRetryDelay> retry;
  PasswordHashCost cost = kPasswordHashCost;
};

class FrmTalk final : public QWidget {
 public:
  explicit FrmTalk(FrmTalkEnv env);

  // Shows the window in `mode` (the caption, the frame, the size and place).
  void Open(TalkMode mode);

  QGroupBox* FmeSav = nullptr;
  QLineEdit* TxtSavName = nullptr;
  QLineEdit* TxtSavIdx = nullptr;
  QListWidget* LstSav = nullptr;
  QPushButton* CmdSavOk = nullptr;
  QCheckBox* ChkSav = nullptr;
  QLineEdit* TxtSavMima = nullptr;
  QPushButton* CmdSavEsc = nullptr;
  QGroupBox* FmeLoad = nullptr;
  QListWidget* LstLoad = nullptr;
  QPushButton* CmdLoadOk = nullptr;
  QPushButton* CmdLoadDel = nullptr;
  QPushButton* CmdLoadOut = nullptr;
  QPushButton* CmdLoadIn = nullptr;
  QPushButton* CmdCanMima = nullptr;
  QPushButton* CmdSetMima = nullptr;

  void ChkSav_Click();
  void CmdSavOk_Click();
  void CmdLoadOk_Click();
  // The load frame's commands that change the list, by the model's member.
  void LoadCommand(void (CondSetTalk::*command)());

  CondSetTalk& model() { return model_; }

 private:
  void buildSave();
  void buildLoad();
  void showMima();
  void showLists();

  FrmTalkEnv env_;
  CondSetTalk model_;
};

}  // namespace velmo::selection
