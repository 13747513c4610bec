#pragma once
// The Qt application a benchmark of a real image surface (or a picture box)
// needs for its fonts;
// made once, offscreen unless the environment says otherwise.
#include <QApplication>
#include <cstdlib>

namespace velmo::bench {

inline void NeedQtApp() {
  if (QCoreApplication::instance()) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "velmo_bench";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);  // widgets too: some benchmarks draw through picture boxes
}

}  // namespace velmo::bench
