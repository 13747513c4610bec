// The data tool: maintains the workstation's data folder.  It holds the data
// root's lock for its whole run, so it never runs beside the workstation and
// the workstation cannot start over a running conversion.
#include <QApplication>

#include "datatool/forms/frm.h"
#include "datatool/start_check.h"
#include "platform/data_root.h"
#include "platform/forms/app_services.h"
#include "platform/forms/qt_dialogs.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  velmo::InstallQtServices();
  velmo::DataRoot root(velmo::DataRoot::FromEnvironment());
  velmo::QtDialogs dialogs;
  dialogs.SetProgramTitle(velmo::datatool::kToolTitle);

  velmo::SingleInstanceLock lock;
  if (!velmo::datatool::TakeDataRootLock(root, lock)) {
    dialogs.MsgBox(velmo::datatool::WorkstationRunningText(), velmo::MsgBoxButtons::OK,
                   velmo::datatool::kToolTitle);
    return 1;
  }

  velmo::datatool::DataTool tool;
  velmo::datatool::Frm w(root, dialogs, tool);
  dialogs.SetParent(&w);
  if (!w.Form_Load()) return 0;
  w.show();
  return app.exec();
}
