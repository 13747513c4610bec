// The data tool: maintains the workstation's data folder.  It holds the data
// root's lock for its whole run, so it never runs beside the workstation and
// the workstation cannot start over a running conversion.  A start on a
// display that cannot be opened ends with one line that names it (status 1).
#include "datatool/day_tidy.h"
#include "datatool/export6.h"
#include "datatool/import4.h"
#include "datatool/min_bars.h"
#include "datatool/transfer_data.h"

#include <QApplication>
#include <optional>

#include "datatool/forms/frm.h"
#include "datatool/start_check.h"
#include "platform/data_root.h"
#include "platform/forms/app_services.h"
#include "platform/forms/display_guard.h"
#include "platform/forms/qt_dialogs.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  // A display that cannot be opened is said in one line (status 1).
  std::optional<velmo::StartupDisplayGuard> displayGuard(std::in_place, "VelmoData");
  QApplication app(argc, argv);
  displayGuard.reset();
  velmo::InstallQtServices();
  velmo::DataRoot root(velmo::DataRoot::FromEnvironment());
  velmo::QtDialogs dialogs;
  dialogs.SetProgramTitle(velmo::datatool::kToolTitle);

  velmo::SingleInstanceLock lock;
  if (const velmo::LockTake took = velmo::datatool::TakeDataFolderLock(root, lock); !took.taken()) {
    dialogs.MsgBox(velmo::datatool::DataToolRefusalText(took, root.root()), velmo::MsgBoxButtons::OK,
                   velmo::datatool::kToolTitle);
    return 1;
  }

  // What killed writes left is set right before anything reads the folder
  // (an import ended before it finished completed or undone, and the user
  // told which), as the workstation's start does.
  velmo::datatool::TakeOverDataFolder(root, dialogs);

  velmo::datatool::DataTool tool;
  velmo::datatool::DataToolCommands commands;
  commands.Vm2Hcx_Click = [](velmo::datatool::ToolEnv& e) { velmo::datatool::Vm2Hcx_Click(e); };
  commands.Command2_Click = [](velmo::datatool::ToolEnv& e) { velmo::datatool::Command2_Click(e); };
  commands.VmAdd_Click = [](velmo::datatool::ToolEnv& e) { velmo::datatool::VmAdd_Click(e); };
  commands.VmCat_Click = [](velmo::datatool::ToolEnv& e) { velmo::datatool::VmCat_Click(e); };
  commands.Command8_Click = [](velmo::datatool::ToolEnv& e) { velmo::datatool::Command8_Click(e); };
  commands.Command5_Click = [](velmo::datatool::ToolEnv& e) { velmo::datatool::Command5_Click(e); };
  commands.Command6_Click = [](velmo::datatool::ToolEnv& e) { velmo::datatool::Command6_Click(e); };
  commands.DelMinData_Click = [](velmo::datatool::ToolEnv& e) { velmo::datatool::DelMinData_Click(e); };
  commands.Command3_Click = [](velmo::datatool::ToolEnv& e) { velmo::datatool::Command3_Click(e); };
  velmo::datatool::Frm w(root, dialogs, tool, commands);
  dialogs.SetParent(&w);
  if (!w.Form_Load()) return 0;
  w.show();
  return app.exec();
}
