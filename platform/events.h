#pragma once
// The event pump of long jobs and the guard against re-entering them.
//
// A day job or a selection run lets the event loop run once between
// securities (DoEvents), so progress boxes repaint and stop buttons work.  While
// it runs, a JobRunning guard is held; commands that would start another job
// check JobRunning::Active() and turn away.
#include <chrono>
#include <functional>

namespace velmo {

// Lets pending window events run once.  The window layer installs the real
// pump; without it (logic tests, the data tool's command line) it does nothing.
void DoEvents();
void SetEventPump(std::function<void()> pump);

// The pace of a long job's progress: Due() is true at its first call and then
// at most once per interval, so a job over thousands of items shows its
// progress text and lets window events run on a timer, not per item.  The
// interval is 50 ms unless set otherwise (a test asks for a pass per item with
// 0, for only the first with a long one).
class EventPace {
 public:
  bool Due();

 private:
  std::chrono::steady_clock::time_point next_{};  // the epoch: the first call is due
};
void SetEventPaceInterval(std::chrono::milliseconds interval);
std::chrono::milliseconds EventPaceInterval();
inline constexpr std::chrono::milliseconds kEventPaceInterval{50};

// For a test's lifetime: the pace set to `interval` (a pass per item with 0),
// the one before restored at the end.
class ScopedEventPace {
 public:
  explicit ScopedEventPace(std::chrono::milliseconds interval = std::chrono::milliseconds(0))
      : before_(EventPaceInterval()) {
    SetEventPaceInterval(interval);
  }
  ~ScopedEventPace() { SetEventPaceInterval(before_); }
  ScopedEventPace(const ScopedEventPace&) = delete;
  ScopedEventPace& operator=(const ScopedEventPace&) = delete;

 private:
  std::chrono::milliseconds before_;
};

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
