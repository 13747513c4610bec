#pragma once
// Frm: the data tool's one window.  One button per command; each command runs
// to its end inside its button's click with every command button (the exit
// button included) disabled, so no second command can start inside a running
// one while it lets the event loop run; only the stop button DataCnel stays
// usable.  The close box is refused while a command runs.
#include <QGroupBox>
#include <QHash>
#include <QPoint>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <vector>

#include "datatool/tool_env.h"

class QCloseEvent;

namespace velmo::datatool {

class Frm : public QWidget {
 public:
  Frm(const DataRoot& root, Dialogs& dialogs, DataTool& tool, DataToolCommands commands = {},
      QWidget* parent = nullptr);

  // Centres the window, empties the labels and runs the start check.  False
  // when the check failed: the message has been shown and the program ends.
  bool Form_Load();

  void Hcx2Vm_Click();
  void Command1_Click();
  void DataCnel_Click();
  // The 6-digit import without prompts (public; nothing in the tool calls it).
  void ImportDayQuiet();

  bool CommandRunning() const { return running_; }
  ToolEnv& env() { return env_; }

  // Controls under their names; places and sizes from twips.
  QGroupBox* Frame1;
  QPushButton* Hcx2Vm;
  QPushButton* Vm2Hcx;
  QPushButton* VmAdd;
  QPushButton* VmCat;
  QPushButton* Command8;
  QPushButton* Command5;
  QPushButton* Command6;
  QGroupBox* Frame4;
  QPushButton* Command2;
  QPushButton* DelMinData;
  QPushButton* Command3;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QPushButton* DataCnel;
  QPushButton* Command1;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  // Runs one command with the command buttons disabled; a command that
  // arrives while one runs is turned away.
  void RunCommand(const std::function<void()>& body);
  void RunHook(const std::function<void(ToolEnv&)>& hook);
  void SetLabel(QLabel* label, std::string_view text);

  DataToolCommands commands_;
  // Where each status label was placed; a long text may move it left.
  QHash<QLabel*, QPoint> labelPlaces_;
  ToolEnv env_;
  std::vector<QPushButton*> commandButtons_;
  bool running_ = false;
};

}  // namespace velmo::datatool
