#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "datatool/import6.h"
#include "datatool/kill_steps.h"
#include "datatool/test_folder.h"
#include "platform/bytes.h"
#include "store/import_set.h"
#include "store/quote_snapshot.h"
#include "store/settings_rec.h"
#include "tools/demo_data/demo_market.h"

namespace velmo::datatool {
namespace demo_import_kill_test {
namespace {

using testing::TestFolder;

constexpr std::int32_t kDemoDate = 20261215;   // the other system's day in the demo folder
constexpr std::int32_t kFolderDate = 20261216;  // the folder a day further: the import sets it back

std::int32_t FolderDate(const TestFolder& f) { return loadI32(f.Read(store::kSettingsFilePath), 499); }

// The day import of a demo folder whose date stands a day after the other
// system's, ended at each of its file steps (as a kill, SIGTERM or a closed
// window ends it): once the next program has taken the folder, the folder
// check passes, and the data date and the rows' day totals are both the
// folder's own or both the import's.
TEST(DemoImportKill, AnImportEndedAtEveryStepLeavesTheDateAndTheRowsTogether) {
  TestFolder folder;
  const DataRoot root = folder.root();
  demo::DemoOptions options;
  options.Securities = demo::kDemoMinSecurities;
  options.DataDate = kDemoDate;
  options.DayYears = 1;
  options.FiveMinuteDays = 0;
  ASSERT_TRUE(demo::WriteDemoFolder(folder.dir(), demo::MakeDemoMarket(options)).ok());
  {
    auto settings = folder.Read(store::kSettingsFilePath);
    storeI32(settings, 499, kFolderDate);
    folder.Write(store::kSettingsFilePath, settings);
  }
  const auto before = folder.Contents();
  auto confirmed = [&] { return testing::ConfirmedImport6(root); };
  auto folderCheck = [&] {
    const std::string command = std::string(VELMO_FOLDER_CHECK) + " '" + folder.dir().string() + "' >/dev/null";
    return std::system(command.c_str()) == 0;
  };
  ASSERT_TRUE(folderCheck());
  ASSERT_TRUE(confirmed());
  const auto after = folder.Contents();
  ASSERT_EQ(FolderDate(folder), kDemoDate);
  const std::vector<std::byte> rowsBefore = before.at("nhq/hqsnap.bin");
  const std::vector<std::byte> rowsAfter = folder.Read(store::kSnapshotPath);
  ASSERT_NE(rowsAfter, rowsBefore);

  int asItWas = 0, asMade = 0;
  const int steps = testing::KillAtEveryFileStep([&] { testing::RestoreContents(folder, before); }, confirmed, [&](int) {
    (void)store::FinishImportSet(root);
    EXPECT_TRUE(folderCheck());
    const std::int32_t date = FolderDate(folder);
    const std::vector<std::byte> rows = folder.Read(store::kSnapshotPath);
    if (date == kFolderDate) {
      ++asItWas;
      EXPECT_EQ(rows, rowsBefore) << "the import's volumes under the folder's own date";
      EXPECT_EQ(folder.Contents(), before);
    } else {
      ++asMade;
      EXPECT_EQ(date, kDemoDate);
      EXPECT_EQ(rows, rowsAfter) << "the folder's own volumes under the import's date";
      EXPECT_EQ(folder.Contents(), after);
    }
  });
  EXPECT_GT(steps, 10);
  EXPECT_GT(asItWas, 0);
  EXPECT_GT(asMade, 0);
}

}  // namespace
}  // namespace demo_import_kill_test
}  // namespace velmo::datatool
