/*
 * A single thread sleeps on the condition variable until Start or the destructor sets a flag under
 * the mutex, runs the work, then wakes whoever waits.
 */
#include "platform/background_job.h"

#include <utility>

namespace velmo {

BackgroundJob::BackgroundJob(std::function<void()> work) : work_(std::move(work)), thread_([this] { loop(); }) {}

BackgroundJob::~BackgroundJob() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    stop_ = true;
  }
  cv_.notify_all();
  thread_.join();
}

void BackgroundJob::Start() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    // Raised here, not by the thread, so Done is already false when Start returns.
    running_.store(true, std::memory_order_relaxed);
    pending_ = true;
  }
  cv_.notify_all();
}

void BackgroundJob::Wait() {
  std::unique_lock<std::mutex> lock(mu_);
  cv_.wait(lock, [this] { return !running_.load(std::memory_order_relaxed); });
}

void BackgroundJob::loop() {
  std::unique_lock<std::mutex> lock(mu_);
  for (;;) {
    cv_.wait(lock, [this] { return pending_ || stop_; });
    // A run asked for before the stop is still made.
    if (pending_) {
      pending_ = false;
      // The work runs unlocked, so the destructor can set stop_ meanwhile.
      lock.unlock();
      work_();
      lock.lock();
      // Pairs with the acquire in Done, which takes no lock: an owner seeing false also sees what
      // the work wrote.
      running_.store(false, std::memory_order_release);
      cv_.notify_all();
      continue;
    }
    return;
  }
}

}  // namespace velmo
