/*
 * Tests the tool's start against real folders on disk: the snapshot format check, the data root's
 * lock, the repair of what killed writes left, and the texts shown to the user. Tests that need
 * files make a TestFolder, write the starting state through it and hand its root() to the function
 * under test. Dialogs are scripted, so an answer is queued before the call and the recorded
 * prompts are read after it. The lock tests play both programs in one process, with one
 * SingleInstanceLock for each side contending for the same lock file.
 */
#include "datatool/start_check.h"

#include <gtest/gtest.h>

#include "datatool/test_folder.h"
#include "platform/bytes.h"
#include "platform/instance_lock.h"
#include "platform/process.h"
#include "store/import_set.h"

namespace velmo::datatool {
namespace start_check_test {
namespace {

using testing::TestFolder;

// Positions count from 1, so position 48 is offset 47 and its four bytes end at 50, hence the 51;
// position 58 needs 61 in the same way. A marker that does not fit whole is left out, and the 0x11
// filler matches neither marker.
std::vector<std::byte> WithMarkers(std::size_t length, std::int32_t at48, std::int32_t at58) {
  std::vector<std::byte> b(length, std::byte{0x11});
  if (length >= 51) storeI32(b, 47, at48);
  if (length >= 61) storeI32(b, 57, at58);
  return b;
}

// The tool's start sets right what killed writes left, as the workstation's
// start does, before anything reads the folder: the temporaries a killed day
// append or tidy left among the day files go (the files they were to replace
// stay), and a day import ended before it finished is completed and told.
// An import whose intent cannot be trusted is told, and nothing of it changes.
TEST(StartCheck, TheToolsStartClearsWhatKilledWritesLeft) {
  TestFolder folder;
  const DataRoot root = folder.root();
  const std::vector<std::byte> bar(29, std::byte{7});
  folder.Write("\\day\\sh\\600001.day", bar);
  std::vector<std::string> temporaries;
  // The names run from .6100000.day.tmp4321 to .6100063.day.tmp4384. With the one added under sz
  // below, a sweep that stops after the first match or looks into one market folder only fails the
  // test.
  for (int i = 0; i < 64; ++i) temporaries.push_back("\\day\\sh\\.6" + std::to_string(100000 + i) + ".day.tmp" + std::to_string(4321 + i));
  temporaries.push_back("\\day\\sz\\.000002.day.tmp99");
  for (const std::string& t : temporaries) folder.Write(t, bar);
  const std::vector<store::ImportSetFile> set = {{"\\nhq\\hqsnap.bin", std::vector<std::byte>(164, std::byte{1})}};
  // The old snapshot is filled with 2 and the staged one with 1, so the bytes read back show
  // whether the import was completed.
  folder.Write("\\nhq\\hqsnap.bin", std::vector<std::byte>(164, std::byte{2}));
  folder.Write("\\imp\\stage1.bin", set[0].bytes);
  folder.Write(store::kImportIntentPath, store::ImportIntentBytes(set));

  ScriptedDialogs dialogs;
  dialogs.AnswerMsgBox(MsgBoxAnswer::OK);
  TakeOverDataFolder(root, dialogs);
  for (const std::string& t : temporaries) EXPECT_FALSE(folder.Exists(t)) << t;
  EXPECT_EQ(folder.Read("\\day\\sh\\600001.day"), bar);
  EXPECT_EQ(folder.Read("\\nhq\\hqsnap.bin"), set[0].bytes);
  ASSERT_EQ(dialogs.prompts().size(), 1u);
  // A rfind from position 0 that returns 0 is a prefix test: only the start of the message is
  // fixed, and what follows may vary.
  EXPECT_EQ(dialogs.prompts()[0].text.rfind("上次的盘口数据转换在结束前被中断，已按转换结果补完", 0), 0u);

  // The same import once more, its intent with one bit flipped.
  folder.Write("\\nhq\\hqsnap.bin", std::vector<std::byte>(164, std::byte{2}));
  folder.Write("\\imp\\stage1.bin", set[0].bytes);
  std::vector<std::byte> intent = store::ImportIntentBytes(set);
  // One flipped bit leaves the length as it was, so the damage shows only in the content of the
  // intent.
  intent[intent.size() - 3] ^= std::byte{4};
  folder.Write(store::kImportIntentPath, intent);
  // Taken after the damaged intent is written, so the comparison also proves that the intent and
  // the staged file stay in place.
  const auto before = folder.Contents();
  dialogs.AnswerMsgBox(MsgBoxAnswer::OK);
  TakeOverDataFolder(root, dialogs);
  EXPECT_EQ(folder.Contents(), before);
  // The dialogs object serves both starts and keeps its prompts, so two in total means the second
  // start asked exactly once.
  ASSERT_EQ(dialogs.prompts().size(), 2u);
  EXPECT_NE(dialogs.prompts()[1].text.find("\\imp\\import.pnd 不可信"), std::string::npos) << dialogs.prompts()[1].text;
}

TEST(StartCheck, EitherMarkerAloneOpensTheWindow) {
  // The short files probe the end of the file. With 55 bytes the first marker fits (51 needed) and
  // the second does not (61 needed); with 50 bytes the first lacks its last byte, which reads as
  // zero.
  struct Case {
    const char* name;
    std::vector<std::byte> bytes;
    SnapshotCheck expected;
  } cases[] = {
      {"both markers", WithMarkers(164 * 2, 20031128, 800212), SnapshotCheck::FiveLevel},
      {"first marker, any second", WithMarkers(164 * 2, 20031128, 5), SnapshotCheck::FiveLevel},
      {"second marker, any first", WithMarkers(164 * 2, 7, 800212), SnapshotCheck::FiveLevel},
      {"first marker, file ends before the second", WithMarkers(55, 20031128, 0), SnapshotCheck::FiveLevel},
      {"three-level: neither marker", WithMarkers(132 * 3, 1, 2), SnapshotCheck::NotFiveLevel},
      {"empty", {}, SnapshotCheck::NotFiveLevel},
      {"too short for a marker", WithMarkers(50, 0, 0), SnapshotCheck::NotFiveLevel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case: the folder's name comes from the test, and its destructor removes
    // it before the next case uses the same name.
    TestFolder folder;
    folder.Write(store::kSnapshotPath, c.bytes);
    EXPECT_EQ(CheckSnapshotFormat(folder.root()), c.expected);
  }
}

// The directory is checked as well as the file, so a check that created \nhq on its way to the
// snapshot would fail too.
TEST(StartCheck, MissingSnapshotIsNotCreated) {
  TestFolder folder;
  EXPECT_EQ(CheckSnapshotFormat(folder.root()), SnapshotCheck::Missing);
  EXPECT_FALSE(folder.Exists(store::kSnapshotPath));
  EXPECT_FALSE(fs::exists(folder.dir() / "nhq"));
}

TEST(StartCheck, VersionNoticeHasItsFourLines) {
  EXPECT_EQ(VersionNoticeText(),
            "由于您的《澄川》系统仍为三档买卖盘的数据\r\n\r\n目前《VelmoData》系统已经升级为五档买\r\n\r\n"
            "卖盘的数据，请您升级你的《澄川》系统或者\r\n\r\n恢复老版本的《VelmoData》系统\r\n");
}

TEST(StartCheck, LockHeldByTheWorkstationRefusesTheTool) {
  TestFolder folder;
  const DataRoot root = folder.root();
  {
    // Holds the lock only to the end of this block; the second half relies on its destruction
    // giving the lock up.
    SingleInstanceLock workstation;
    ASSERT_TRUE(workstation.Acquire(WorkstationLockPath(root)));
    SingleInstanceLock tool;
    EXPECT_FALSE(TakeDataRootLock(root, tool));
  }
  // Once the workstation is gone the tool takes the lock and keeps it, so the
  // workstation in turn cannot start.
  SingleInstanceLock tool;
  ASSERT_TRUE(TakeDataRootLock(root, tool));
  SingleInstanceLock workstation;
  EXPECT_FALSE(workstation.Acquire(WorkstationLockPath(root)));
  // The two programs exclude each other only while both lock the same path, so the file name is
  // pinned here.
  EXPECT_EQ(WorkstationLockPath(root), folder.dir() / "velmo.lock");
}

}  // namespace
}  // namespace start_check_test
}  // namespace velmo::datatool

namespace velmo::datatool {
namespace start_check_test {
namespace {

// The folder is mere text here and need not exist. The braces give outcome, holder and reason in
// that order: for Held the holder picks the message, for CannotWrite the reason is quoted, and a
// default LockTake gives no text.
TEST(StartCheck, RefusalsSayWhoHoldsTheFolderOrWhyItCannotBeWritten) {
  const fs::path folder = "/data/tarn";
  EXPECT_EQ(DataToolRefusalText({LockTake::Outcome::Held, kWorkstationHolder, {}}, folder),
            "《澄川》系统正在运行，使用数据文件夹 /data/tarn\r\n\r\n"
            "数据处理会改写《澄川》系统的数据文件，请先退出《澄川》系统后再运行本程序");
  EXPECT_EQ(DataToolRefusalText({LockTake::Outcome::Held, kDataToolHolder, {}}, folder),
            "另一个《VelmoData》正在处理数据文件夹 /data/tarn\r\n\r\n请等它结束后再运行本程序");
  EXPECT_EQ(DataToolRefusalText({LockTake::Outcome::Held, "", {}}, folder), WorkstationRunningText());
  EXPECT_EQ(DataToolRefusalText({LockTake::Outcome::CannotWrite, {}, "Read-only file system"}, folder),
            "数据文件夹 /data/tarn 不能写入：Read-only file system\r\n\r\n"
            "数据处理要改写该文件夹中的数据文件，请检查文件夹的权限和磁盘后再运行本程序");
  EXPECT_TRUE(DataToolRefusalText({}, folder).empty());
}

TEST(StartCheck, TheToolSignsTheLockSoTheWorkstationCanSayWhoHoldsIt) {
  TestFolder folder;
  SingleInstanceLock tool;
  ASSERT_TRUE(TakeDataFolderLock(folder.root(), tool).taken());
  SingleInstanceLock workstation;
  // The refused Take brings back the name the tool left when it took the lock, not the name passed
  // in here.
  EXPECT_EQ(workstation.Take(WorkstationLockPath(folder.root()), kWorkstationHolder).holder, kDataToolHolder);
  SingleInstanceLock second;
  EXPECT_EQ(TakeDataFolderLock(folder.root(), second).outcome, LockTake::Outcome::Held);
}

}  // namespace
}  // namespace start_check_test
}  // namespace velmo::datatool
