#pragma once
// Test helper (header only): the main of a test binary whose tests run the
// workstation on a real X display.  It starts its own Xvfb (and openbox when
// asked) and runs the tests on it over the xcb platform, as a user's desktop
// would; both end with the binary, however it ends.  Exit status 77 (skipped)
// when Xvfb or openbox is not installed.
#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/process.h"

namespace velmo::testing_support {

// Lets the event loop and the window manager run for `ms` milliseconds: the
// X server's answers come while events are handled.
inline void SettleEvents(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    ::usleep(10000);
  }
}

// Starts `args[0]` with `args`; its pid, or -1.  It ends with this process.
inline pid_t SpawnForTest(std::vector<std::string> args) {
  std::vector<char*> a;
  for (std::string& s : args) a.push_back(s.data());
  a.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ::execvp(a[0], a.data());
    ::_exit(127);
  }
  return pid;
}

inline void StopSpawned(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
}

// `screen` as Xvfb takes it ("1024x768x24"); with `windowManager`, openbox
// runs and has framed a probe window before the tests start.
inline int RunTestsOnXDisplay(int argc, char** argv, const std::string& screen, bool windowManager) {
  constexpr int kSkipped = 77;
  if (FindInstalledProgram({"Xvfb"}).empty() || (windowManager && FindInstalledProgram({"openbox"}).empty())) {
    std::fprintf(stderr, "Xvfb or openbox is not installed\n");
    return kSkipped;
  }
  // Xvfb writes the display number it took to the pipe once it is ready.
  int ready[2];
  if (::pipe(ready) != 0) return 1;
  const pid_t x = SpawnForTest(
      {"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", screen, "-nolisten", "tcp", "-noreset"});
  ::close(ready[1]);
  std::string number;
  pollfd p{ready[0], POLLIN, 0};
  char c;
  while (::poll(&p, 1, 10000) > 0 && ::read(ready[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(ready[0]);
  if (x < 0 || number.empty()) {
    std::fprintf(stderr, "Xvfb did not start\n");
    StopSpawned(x);
    return 1;
  }
  ::setenv("DISPLAY", (":" + number).c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  const pid_t wm = windowManager ? SpawnForTest({"openbox"}) : 0;
  int rc = 1;
  {
    QApplication qapp(argc, argv);
    if (windowManager) {
      // Until the window manager frames a probe window; the probe goes before
      // the tests run, so no stray window of this process stands on the
      // screen to take the focus or the place of the windows under test.
      // The frame is read from the native window: the widget's own frame
      // rectangle is refreshed only by a move, which openbox never sends a
      // window it frames where it stands, so waiting on it always took the
      // whole ten seconds.  openbox, while it starts, can read a client's map
      // request into a queue of its own that it then works through only when
      // another X event reaches it: a probe not framed within a second is
      // shown again, which is such an event.  On a loaded machine openbox
      // takes tens of seconds to start, hence the minute.
      QWidget probe;
      probe.show();
      QElapsedTimer t, shown;
      t.start();
      shown.start();
      const auto framed = [&probe] {
        const QWindow* native = probe.windowHandle();
        return native != nullptr && native->frameMargins().top() > 0;
      };
      while (!framed() && t.elapsed() < 60000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        ::usleep(20000);
        if (shown.elapsed() > 1000 && !framed()) {
          probe.hide();
          probe.show();
          shown.restart();
        }
      }
      probe.close();
      QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    ::testing::InitGoogleTest(&argc, argv);
    rc = RUN_ALL_TESTS();
  }
  StopSpawned(wm);
  StopSpawned(x);
  return rc;
}

}  // namespace velmo::testing_support
