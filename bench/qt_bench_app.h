#pragma once
// The Qt application a benchmark of a real image surface needs for its fonts;
// made once, offscreen unless the environment says otherwise.
#include <QGuiApplication>
#include <cstdlib>

namespace velmo::bench {

inline void NeedQtApp() {
  if (QGuiApplication::instance()) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "velmo_bench";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);
}

}  // namespace velmo::bench
