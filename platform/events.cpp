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
}  // namespace

void DoEvents() {
  if (pump()) pump()();
}
void SetEventPump(std::function<void()> p) { pump() = std::move(p); }
void Beep() {
  if (beeper()) beeper()();
}
void SetBeeper(std::function<void()> b) { beeper() = std::move(b); }

}  // namespace velmo
