#pragma once
// Test helper (header only): the save helpers' fault seam turned into a gate
// that holds the trade writer thread, logs every file step with the thread
// that made it, and can fail one named step.
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/record_file.h"

namespace velmo::store::testing_support {

namespace fs = std::filesystem;

inline FileFault gateHook(FilePoint point, const fs::path& path, void* context);

// Every file step of the save helpers with the thread that made it.  While
// the gate is closed, a step of any thread but the one that made the gate
// (the writer's) waits for Open(); a step of the writer named by `failPoint`
// and `failFile` fails while armed.
struct StepGate {
  std::mutex mu;
  std::condition_variable cv;
  std::thread::id owner = std::this_thread::get_id();
  bool open = true;
  bool reached = false;
  struct Step {
    bool writer;
    FilePoint point;
    std::string file;
  };
  std::vector<Step> steps;
  bool armed = false;
  FilePoint failPoint = FilePoint::Write;
  std::string failFile;

  void Close() {
    std::lock_guard<std::mutex> l(mu);
    open = false;
    reached = false;
  }
  void Open() {
    {
      std::lock_guard<std::mutex> l(mu);
      open = true;
    }
    cv.notify_all();
  }
  void WaitReached() {
    std::unique_lock<std::mutex> l(mu);
    cv.wait(l, [this] { return reached; });
  }
  // The first step of the writer made after one of the gate's own thread
  // ("" when none): the two never ran side by side when there is none.
  std::string WriterStepAfterOwn() {
    std::lock_guard<std::mutex> l(mu);
    bool ownSeen = false;
    for (const Step& s : steps) {
      if (!s.writer) ownSeen = true;
      else if (ownSeen) return s.file;
    }
    return "";
  }
  // The seam points here until the gate goes.
  void Install() { SetFileFaultHookForTest(gateHook, this); }
  ~StepGate() { SetFileFaultHookForTest(nullptr); }
  // Opens the gate from another thread a little later, while this one waits.
  std::thread OpenSoon() {
    return std::thread([this] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      Open();
    });
  }
};

inline FileFault gateHook(FilePoint point, const fs::path& path, void* context) {
  auto* g = static_cast<StepGate*>(context);
  std::unique_lock<std::mutex> l(g->mu);
  const bool writer = std::this_thread::get_id() != g->owner;
  g->steps.push_back({writer, point, path.filename().string()});
  if (writer) {
    g->reached = true;
    g->cv.notify_all();
    g->cv.wait(l, [g] { return g->open; });
  }
  if (writer && g->armed && point == g->failPoint && path.filename() == g->failFile) return FileFault{EIO, 0};
  return {};
}

}  // namespace velmo::store::testing_support
