// The workstation.  main makes the one WorkstationApp on the real services
// (the data folder, the PC clock, the UDP receiving driver, Qt's message
// boxes) and hands over to its start-up.  The program takes no arguments; a
// second copy ends at once (exit status 1).
#include <QApplication>

#include "app/workstation_app.h"
#include "platform/forms/app_services.h"
#include "platform/forms/qt_dialogs.h"
#include "quotes/forms/frm_hq.h"

int main(int argc, char** argv) {
  using namespace velmo;
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);  // the program ends through its windows' unload
  InstallQtServices();

  const DataRoot root(DataRoot::FromEnvironment());
  QtDialogs dialogs;
  const SystemClock clock;
  UdpRecvDriver driver;
  SingleInstanceLock lock;
  WorkstationApp workstation(
      AppServices{root, clock, driver, dialogs, lock, QCoreApplication::applicationDirPath().toStdString()});
  dialogs.SetParent(&workstation.QuoteWindow());  // boxes centred over the quote window
  if (!workstation.Start()) return 1;
  return app.exec();
}
