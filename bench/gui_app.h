#pragma once
// The one Qt application object that benchmarks of Qt surfaces need (fonts),
// made on first use, offscreen unless the environment says otherwise.
#include <QGuiApplication>
#include <cstdlib>

namespace velmo::bench {

inline void NeedGuiApp() {
  if (QGuiApplication::instance()) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "velmo_bench";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);  // lives for the whole run
}

}  // namespace velmo::bench
