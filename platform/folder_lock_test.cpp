#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/process.h"

namespace velmo {
namespace folder_lock_test {
namespace {

namespace fs = std::filesystem;

struct Dir {
  fs::path path = fs::temp_directory_path() / ("velmo_folder_lock_" + std::to_string(::getpid()));
  Dir() { fs::create_directories(path); }
  ~Dir() { fs::remove_all(path); }
};

TEST(FolderLock, ARefusalNamesTheHolderOrTheReason) {
  Dir d;
  const fs::path lock = d.path / "velmo.lock";
  SingleInstanceLock data;
  ASSERT_TRUE(data.Take(lock, "VelmoData").taken());
  EXPECT_TRUE(data.Take(lock, "VelmoData").taken());  // held already: still ours

  SingleInstanceLock workstation;
  const LockTake refused = workstation.Take(lock, "Velmo");
  EXPECT_EQ(refused.outcome, LockTake::Outcome::Held);
  EXPECT_EQ(refused.holder, "VelmoData");
  EXPECT_FALSE(workstation.held());
  EXPECT_FALSE(workstation.Acquire(lock));  // the plain form agrees

  // A folder's name taken by a file: nothing can be made in it.
  std::ofstream(d.path / "file") << "x";
  SingleInstanceLock other;
  const LockTake cannot = other.Take(d.path / "file" / "velmo.lock", "Velmo");
  EXPECT_EQ(cannot.outcome, LockTake::Outcome::CannotWrite);
  EXPECT_EQ(cannot.reason, std::strerror(ENOTDIR));
  EXPECT_FALSE(other.held());
  // The probe of the folder leaves nothing behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(d.path), fs::directory_iterator()), 2);
}

TEST(FolderLock, TheLockGoesWithItsHolderAndTheNextOneSignsIt) {
  Dir d;
  const fs::path lock = d.path / "velmo.lock";
  { SingleInstanceLock gone; ASSERT_TRUE(gone.Take(lock, "VelmoData").taken()); }
  SingleInstanceLock now, refused;
  ASSERT_TRUE(now.Take(lock, "Velmo").taken());
  EXPECT_EQ(refused.Take(lock, "VelmoData").holder, "Velmo");
}

}  // namespace
}  // namespace folder_lock_test
}  // namespace velmo
