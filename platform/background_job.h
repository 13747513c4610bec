#pragma once
// One piece of work run again and again on a thread of its own, one run at a
// time.  The owner fills what the work reads, calls Start, and later sees the
// run ended (Done, which never blocks) or waits for it (Wait).  From Start
// until the run has ended the work's data belong to the thread; once Done has
// been seen true, or Wait has returned, they belong to the owner again.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace velmo {

class BackgroundJob {
 public:
  explicit BackgroundJob(std::function<void()> work);
  // A run started and not yet ended is finished first.
  ~BackgroundJob();
  BackgroundJob(const BackgroundJob&) = delete;
  BackgroundJob& operator=(const BackgroundJob&) = delete;

  // Starts one run of the work; only when Done().
  void Start();
  // No run started that has not ended.
  bool Done() const { return !running_.load(std::memory_order_acquire); }
  // Blocks until Done().
  void Wait();

 private:
  void loop();

  std::function<void()> work_;
  std::mutex mu_;
  std::condition_variable cv_;
  bool pending_ = false;  // started, not yet taken up by the thread
  bool stop_ = false;
  std::atomic<bool> running_{false};
  std::thread thread_;  // last: started when everything above exists
};

}  // namespace velmo
