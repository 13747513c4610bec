/*
 * Keeps one event pump, one beeper and one pace interval for the whole process, each in a
 * function-local static built at first use, so a setter may run at any point of start-up.
 */
#include "platform/events.h"

#include <utility>

namespace velmo {

namespace {
// Installed once by the window layer at start-up; logic never changes them.
std::function<void()>& pump() {
  static std::function<void()> f;
  return f;
}
std::function<void()>& beeper() {
  static std::function<void()> f;
  return f;
}
std::chrono::milliseconds& paceInterval() {
  static std::chrono::milliseconds every = kEventPaceInterval;
  return every;
}
}  // namespace

bool EventPace::Due() {
  const auto now = std::chrono::steady_clock::now();
  // At 50 ms, a due call at 100 sets next_ to 150: 149 is refused, 150 is due.
  if (now < next_) return false;
  next_ = now + paceInterval();
  return true;
}

void SetEventPaceInterval(std::chrono::milliseconds interval) { paceInterval() = interval; }
std::chrono::milliseconds EventPaceInterval() { return paceInterval(); }

void DoEvents() {
  // Calling an empty std::function would throw.
  if (pump()) pump()();
}
void SetEventPump(std::function<void()> p) { pump() = std::move(p); }
void Beep() {
  if (beeper()) beeper()();
}
void SetBeeper(std::function<void()> b) { beeper() = std::move(b); }

}  // namespace velmo
