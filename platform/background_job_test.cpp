#include "platform/background_job.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace velmo {
namespace background_job_test {
namespace {

TEST(BackgroundJob, RunsOnItsOwnThreadOnceAStartAndFinishesAStartedRunAtItsEnd) {
  std::atomic<int> runs{0};
  std::atomic<bool> release{false};
  std::thread::id ranOn;
  auto job = std::make_unique<BackgroundJob>([&] {
    ranOn = std::this_thread::get_id();
    while (!release.load()) std::this_thread::yield();
    ++runs;
  });
  EXPECT_TRUE(job->Done());

  release = true;
  job->Start();
  job->Wait();
  EXPECT_TRUE(job->Done());
  EXPECT_EQ(runs.load(), 1);
  EXPECT_NE(ranOn, std::this_thread::get_id());

  // A run still going (held here) when the job ends is run to its end.
  release = false;
  job->Start();
  EXPECT_FALSE(job->Done());
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    release = true;
  });
  job.reset();
  releaser.join();
  EXPECT_EQ(runs.load(), 2);
}

}  // namespace
}  // namespace background_job_test
}  // namespace velmo
