// The workstation.  main makes the one WorkstationApp on the real services
// (the data folder, the PC clock, the UDP receiving driver, Qt's message
// boxes) and hands over to its start-up.  The program takes no arguments; a
// second copy ends at once (exit status 1).  At exit the program logs (on
// stderr) the packets the driver received and lost and the receive ticks'
// times.  SIGINT or SIGTERM ends the event loop, so a load check that stops
// the program still gets that line.
#include <QApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include <optional>

#include "app/workstation_app.h"
#include "platform/forms/app_services.h"
#include "platform/forms/display_guard.h"
#include "platform/events.h"
#include "platform/forms/qt_dialogs.h"
#include "platform/password_hash.h"
#include "quotes/forms/frm_hq.h"

namespace {

int stopPipe[2] = {-1, -1};
// Set once a stop signal was read.  A signal read while the start-up still
// runs (its steps let the events in) comes before the main loop, which a
// request to leave does not reach: the start-up's end looks here instead.
bool stopAsked = false;

void onStopSignal(int) {
  const char b = 1;
  [[maybe_unused]] const auto r = ::write(stopPipe[1], &b, 1);
}

// The handler only writes a byte; the loop reads it and quits.
void QuitOnStopSignals(QCoreApplication& app) {
  if (::pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* n = new QSocketNotifier(stopPipe[0], QSocketNotifier::Read, &app);
  QObject::connect(n, &QSocketNotifier::activated, &app, [] {
    char b;
    while (::read(stopPipe[0], &b, 1) > 0) {
    }
    stopAsked = true;
    QCoreApplication::exit(0);  // not quit(): that would ask the windows, and the quote window asks the user
  });
  struct sigaction sa {};
  sa.sa_handler = onStopSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGINT, &sa, nullptr);
  ::sigaction(SIGTERM, &sa, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace velmo;
  // A display that cannot be opened is said in one line (status 1).
  std::optional<StartupDisplayGuard> displayGuard(std::in_place, "Velmo");
  QApplication app(argc, argv);
  displayGuard.reset();
  app.setQuitOnLastWindowClosed(false);  // the program ends through its windows' unload
  QuitOnStopSignals(app);
  InstallQtServices();
  // Passwords are hashed by libsodium; started once here, before any window
  // can ask for one.  Without it every password check answers "wrong".
  if (!InitPasswordHashing()) std::fprintf(stderr, "Velmo: the password library did not start\n");

  const DataRoot root(DataRoot::FromEnvironment());
  QtDialogs dialogs;
  const SystemClock clock;
  // Its own reader thread keeps the socket empty whatever this thread is busy with.
  UdpRecvDriver driver(UdpRecvDriver::PortFromEnvironment(), UdpRecvDriver::Reading::OwnThread);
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
  const int rc = stopAsked ? 0 : app.exec();
  const RecvDriver::Counts c = driver.PacketCounts();
  const auto& t = workstation.State().Receive.TickTimes;
  std::fprintf(stderr,
               "Velmo: packets received %llu, dropped %llu, malformed %llu; receive ticks %llu, mean %.3f ms, "
               "longest %.3f ms; with packets %llu, mean %.3f ms\n",
               static_cast<unsigned long long>(c.Received), static_cast<unsigned long long>(c.Dropped),
               static_cast<unsigned long long>(c.Malformed), static_cast<unsigned long long>(t.Ticks),
               t.Ticks ? t.TotalMs / static_cast<double>(t.Ticks) : 0.0, t.MaxMs,
               static_cast<unsigned long long>(t.Busy), t.Busy ? t.BusyMs / static_cast<double>(t.Busy) : 0.0);
  if (t.OpenDayMs >= 0) std::fprintf(stderr, "Velmo: automatic open of day %.1f ms\n", t.OpenDayMs);
  return rc;
}
