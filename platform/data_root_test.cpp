/*
 * Runs the path mapping against real folders on disk. Each fixture test starts with an empty
 * folder of its own and removes it afterwards. The tests cover caseless matching, creating parent
 * folders, renewing the shared name index, staying inside the root and choosing the root from the
 * environment. The index test sets folder times by hand, because the index decides by modification
 * time whether to read a folder again.
 */
#include "platform/data_root.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

namespace velmo {
namespace data_root_test {

class DataRootTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep test runs going on at the same time out of each
    // other's folders.
    dir = fs::temp_directory_path() / ("velmo_root_" + std::to_string(::getpid()) + "_" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(DataRootTest, ComponentsMatchExistingEntriesInAnyCase) {
  fs::create_directories(dir / "MNT" / "sh");
  std::ofstream(dir / "MNT" / "sh" / "600000.MNT") << "x";
  DataRoot root(dir);
  EXPECT_EQ(root.Resolve("\\mnt\\SH\\600000.mnt"), dir / "MNT" / "sh" / "600000.MNT");
  // The folder "mnt" takes the spelling on disk, while the missing file keeps the one it was
  // given.
  EXPECT_EQ(root.Resolve("mnt/sh/600001.MNT"), dir / "MNT" / "sh" / "600001.MNT");
}

TEST_F(DataRootTest, MissingFoldersAreCreatedWithTheGivenSpelling) {
  DataRoot root(dir);
  auto p = root.ResolveForWrite("\\BLK\\SELIDX.158");
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(*p, dir / "BLK" / "SELIDX.158");
  EXPECT_TRUE(fs::is_directory(dir / "BLK"));
  EXPECT_FALSE(fs::exists(dir / "BLK" / "SELIDX.158"));
  // Written again in other case, the existing folder is reused.
  EXPECT_EQ(root.ResolveForWrite("\\blk\\sel00001.158").value(), dir / "BLK" / "sel00001.158");
}

// Sets a folder's modification time `secondsAgo` in the past.
void age(const fs::path& folder, int secondsAgo) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  // The first entry is the access time, the second the modification time, cut to whole seconds.
  const timespec t[2] = {now, {now.tv_sec - secondsAgo, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, folder.c_str(), t, 0), 0);
}

TEST_F(DataRootTest, TheNameIndexIsRenewedWhenTheFolderChanges) {
  fs::create_directories(dir / "day" / "sh");
  std::ofstream(dir / "day" / "sh" / "600000.DAY") << "x";
  // An index read within 50 ms of the folder's last change counts as racy and is read again at the
  // next miss. Twenty seconds puts the folder well outside that span, so its index can be reused.
  age(dir / "day" / "sh", 20);
  DataRoot root(dir);
  const DataRoot copy = root;  // copies share the index
  EXPECT_EQ(root.Resolve("\\day\\sh\\600000.day"), dir / "day" / "sh" / "600000.DAY");
  EXPECT_EQ(copy.Resolve("\\day\\sh\\600001.day"), dir / "day" / "sh" / "600001.day");  // missing

  // A name added while the folder keeps its time is not looked for again: a
  // miss in an unchanged folder costs no scan.
  std::ofstream(dir / "day" / "sh" / "600001.DAY") << "x";
  age(dir / "day" / "sh", 20);
  EXPECT_EQ(copy.Resolve("\\day\\sh\\600001.day"), dir / "day" / "sh" / "600001.day");

  // Once the folder's time moves, the index is read again.
  age(dir / "day" / "sh", 10);
  EXPECT_EQ(root.Resolve("\\day\\sh\\600001.day"), dir / "day" / "sh" / "600001.DAY");
  fs::remove(dir / "day" / "sh" / "600000.DAY");
  std::ofstream(dir / "day" / "sh" / "600000.Day") << "x";
  // Removing and creating a file moves the folder's time, so the old entry "600000.DAY" is dropped
  // with the rest of the index.
  EXPECT_EQ(root.Resolve("\\day\\sh\\600000.day"), dir / "day" / "sh" / "600000.Day");
  // The exact spelling still wins over the index.
  std::ofstream(dir / "day" / "sh" / "600000.day") << "x";
  // The path as given is tried with a stat before any index is consulted.
  EXPECT_EQ(root.Resolve("\\day\\sh\\600000.day"), dir / "day" / "sh" / "600000.day");
}

TEST_F(DataRootTest, PathsNeverLeaveTheRoot) {
  DataRoot root(dir);
  // The ".." parts are dropped rather than followed, so only "etc" and "passwd" are joined to the
  // root.
  EXPECT_EQ(root.Resolve("\\..\\..\\etc\\passwd"), dir / "etc" / "passwd");
}

TEST_F(DataRootTest, EnvironmentChoosesTheRoot) {
  ::setenv("VELMO_ROOT", dir.c_str(), 1);
  EXPECT_EQ(DataRoot::FromEnvironment(), dir);
  ::unsetenv("VELMO_ROOT");
  ::setenv("HOME", "/home/investor", 1);
  EXPECT_EQ(DataRoot::FromEnvironment(), fs::path("/home/investor/Tarn"));
}

TEST_F(DataRootTest, AnUncreatableFolderIsReportedNotThrown) {
  // A plain file stands where the root folder should be, so no folder can be made there or below
  // it.
  std::ofstream(dir / "plainfile") << "x";
  DataRoot root(dir / "plainfile");
  EXPECT_FALSE(root.Ensure().ok());
  EXPECT_FALSE(root.ResolveForWrite("\\nhq\\hqsnap.bin").ok());
}

TEST(DataRootHome, WithoutHomeTheFolderIsUnderThePasswordDatabasesHome) {
  const char* root = std::getenv("VELMO_ROOT");
  const char* home = std::getenv("HOME");
  // The values are copied because the pointers from getenv may not survive changes to the
  // environment. Later the pointers are only tested for null, so a variable that was unset stays
  // unset.
  const std::string savedRoot = root ? root : "", savedHome = home ? home : "";
  ::unsetenv("VELMO_ROOT");
  ::unsetenv("HOME");
  const fs::path p = DataRoot::FromEnvironment();
  if (root) ::setenv("VELMO_ROOT", savedRoot.c_str(), 1);
  if (home) ::setenv("HOME", savedHome.c_str(), 1);
  EXPECT_TRUE(p.is_absolute()) << p;
  EXPECT_EQ(p.filename(), "Tarn");
}

}  // namespace data_root_test
}  // namespace velmo
