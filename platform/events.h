#pragma once
// The event pump of long jobs and the guard against re-entering them.
//
// A day job or a selection run lets the event loop run once between
// securities (DoEvents), so progress boxes repaint and stop buttons work.  While
// it runs, a JobRunning guard is held; commands that would start another job
// check JobRunning::Active() and turn away.
#include <functional>

namespace velmo {

// Lets pending window events run once.  The window layer installs the real
// pump; without it (logic tests, the data tool's command line) it does nothing.
void DoEvents();
void SetEventPump(std::function<void()> pump);

// The desktop beep; the window layer installs it.
void Beep();
void SetBeeper(std::function<void()> beeper);

class JobRunning {
 public:
  JobRunning() { ++depth_; }
  ~JobRunning() { --depth_; }
  JobRunning(const JobRunning&) = delete;
  JobRunning& operator=(const JobRunning&) = delete;
  static bool Active() { return depth_ > 0; }

 private:
  // One UI thread: a plain counter is the whole state.
  static inline int depth_ = 0;
};

}  // namespace velmo
