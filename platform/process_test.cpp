/*
 * Checks splitting, starting, lookup and locking against the real system: it spawns touch,
 * searches PATH and locks a file in the temporary folder. The process id in the file names keeps
 * simultaneous runs apart.
 */
#include "platform/process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace velmo {
namespace process_test {

TEST(Process, CommandLinesSplitWithoutAShell) {
  EXPECT_EQ(SplitCommandLine("order.exe -u me"), (std::vector<std::string>{"order.exe", "-u", "me"}));
  EXPECT_EQ(SplitCommandLine("\"C:\\Program Files\\x.exe\"  a;rm -rf"),
            (std::vector<std::string>{"C:\\Program Files\\x.exe", "a;rm", "-rf"}));
  EXPECT_TRUE(SplitCommandLine("   ").empty());
}

TEST(Process, StartsAProgramWithLiteralArguments) {
  auto dir = std::filesystem::temp_directory_path() / ("velmo_proc_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // A shell would cut this name at the semicolon and expand $(x), so the file appears under it
  // only if the argument arrives whole.
  auto marker = dir / "a;b $(x)";
  ASSERT_TRUE(StartProgram("touch", {marker.string()}).ok());
  // StartProgram returns without waiting for touch, so the file is polled for, up to 200 times 10
  // ms, about 2 seconds.
  for (int i = 0; i < 200 && !std::filesystem::exists(marker); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(std::filesystem::exists(marker));
  EXPECT_FALSE(StartProgram("/no/such/program").ok());
  EXPECT_EQ(FindInstalledProgram({"no-such-calculator", "sh"}).empty(), false);
  EXPECT_TRUE(FindInstalledProgram({"no-such-calculator"}).empty());
  std::filesystem::remove_all(dir);
}

TEST(Process, ASecondCopyIsRefused) {
  auto lock = std::filesystem::temp_directory_path() / ("velmo_lock_" + std::to_string(::getpid()));
  {
    SingleInstanceLock first, second;
    EXPECT_TRUE(first.Acquire(lock));
    EXPECT_FALSE(second.Acquire(lock));
  }
  SingleInstanceLock again;
  EXPECT_TRUE(again.Acquire(lock));  // released with its holder
  std::filesystem::remove(lock);
}

}  // namespace process_test
}  // namespace velmo
