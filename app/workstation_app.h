#pragma once
// WorkstationApp: the workstation's windows and subsystems connected to one
// another around one Workstation, by the connect files of the subsystems
// (app/wiring.h).  main makes one with the real services and
// runs the Qt event loop; tests make one on a demo folder with a fake driver,
// scripted dialogs and a manual clock.
//
// Start() is the start-up (vmMForm's load): it loads the quote window FrmHq,
// shows it and starts the receive timer.  Closing the quote window asks the
// exit question and, on Yes, runs the exit save and ends the program.
#include <memory>
#include <string>

#include "app/workstation.h"
#include "platform/clock.h"
#include "platform/data_root.h"
#include "platform/dialogs.h"
#include "platform/process.h"
#include "platform/recv_driver.h"

namespace velmo {

namespace quotes {
class FrmHq;
}
namespace receive {
class vmMForm;
}
struct Wiring;

// What the program runs on: the data folder, the clock, the receiving driver,
// the message boxes and the single-instance lock.  All must outlive the app.
struct AppServices {
  const DataRoot& root;
  const Clock& clock;
  RecvDriver& driver;
  Dialogs& dialogs;
  SingleInstanceLock& lock;
  // The program's folder (its first character gives the driver's drive byte).
  std::string programFolder;
};

class WorkstationApp {
 public:
  explicit WorkstationApp(AppServices services);
  ~WorkstationApp();
  WorkstationApp(const WorkstationApp&) = delete;
  WorkstationApp& operator=(const WorkstationApp&) = delete;

  // The start-up.  False when another copy runs: its message was shown and
  // the program ends.
  bool Start();

  // One tick of the receive timer (tests drive it by hand).
  void ReceiveTick();

  Workstation& State();
  quotes::FrmHq& QuoteWindow();
  receive::vmMForm& StatusStrip();
  // The connections made (the hook census reads them).
  const Wiring& Wires() const;

 private:
  std::unique_ptr<Wiring> w_;
};

}  // namespace velmo
