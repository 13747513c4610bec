// The front view follows the window the user has in front: a view window
// that the window manager activates (a click, Alt+Tab, a task list) is the
// one the receive loop refreshes and whose keys the key handlers see, and it
// catches up with the feed at once.  The subsystems that make view windows
// add their rows to w.frontWindows from their own connect steps.
#include <memory>

#include "app/wiring.h"
#include "platform/forms/front_windows.h"

namespace velmo {
namespace {

void connectFrontWindows(Wiring& w) {
  FrontWindows& f = w.Keep(std::make_unique<FrontWindows>(
      [&w](int view) { receive::BringViewToFront(w.ws.Windows, w.front, view); }));
  w.frontWindows = &f;
}

// The watch ends before the parts go: their windows' last hide events must
// not reach rows that ask parts half taken down.  Kept last, so gone first.
struct StopWatching {
  explicit StopWatching(FrontWindows& watch) : f(watch) {}
  StopWatching(const StopWatching&) = delete;
  StopWatching& operator=(const StopWatching&) = delete;
  ~StopWatching() { f.Stop(); }
  FrontWindows& f;
};

void stopBeforeTheParts(Wiring& w) {
  if (w.frontWindows) w.Keep(std::make_unique<StopWatching>(*w.frontWindows));
}

const bool registered = RegisterConnectStep({"front_windows", ConnectOrder::kReceive, connectFrontWindows});
const bool stopped = RegisterConnectStep({"front_windows", ConnectOrder::kNeighbours + 100, stopBeforeTheParts});

}  // namespace
}  // namespace velmo
