// The workstation.  main makes the one WorkstationApp on the real services
// (the data folder, the PC clock, the UDP receiving driver, Qt's message
// boxes) and hands over to its start-up.  The program takes no arguments; a
// second copy ends at once (exit status 1).  At exit the program logs (on
// stderr) the packets the driver received and lost and the receive ticks'
// times.
#include <QApplication>
#include <cstdio>

#include "app/workstation_app.h"
#include "platform/forms/app_services.h"
#include "platform/events.h"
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
  // A long job lets the window run between its items; the feed's packets move
  // to the driver meanwhile, so none is lost while no receive tick runs.
  SetEventPump([&driver] {
    driver.Drain();
    QCoreApplication::processEvents();
  });
  SingleInstanceLock lock;
  WorkstationApp workstation(
      AppServices{root, clock, driver, dialogs, lock, QCoreApplication::applicationDirPath().toStdString()});
  dialogs.SetParent(&workstation.QuoteWindow());  // boxes centred over the quote window
  if (!workstation.Start()) return 1;
  const int rc = app.exec();
  const RecvDriver::Counts c = driver.PacketCounts();
  const auto& t = workstation.State().Receive.TickTimes;
  std::fprintf(stderr,
               "Velmo: packets received %llu, dropped %llu, malformed %llu; receive ticks %llu, mean %.3f ms, "
               "longest %.3f ms\n",
               static_cast<unsigned long long>(c.Received), static_cast<unsigned long long>(c.Dropped),
               static_cast<unsigned long long>(c.Malformed), static_cast<unsigned long long>(t.Ticks),
               t.Ticks ? t.TotalMs / static_cast<double>(t.Ticks) : 0.0, t.MaxMs);
  return rc;
}
