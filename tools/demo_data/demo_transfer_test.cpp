#include "tools/demo_data/demo_transfer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "datatool/day_tidy.h"
#include "datatool/security_files.h"
#include "datatool/tool_test_fixture.h"
#include "datatool/transfer_data.h"
#include "datatool/transfer_file.h"

namespace velmo::datatool {
namespace demo_transfer_test {
namespace {

using testing::Security;
using testing::TestFolder;

std::vector<store::QuoteRec> DemoMarket() {
  return testing::Market({Security(600601, 17, "浦发银行", 1), Security(600602, 17, "云赛智联", 2),
                          Security(900901, 18, "云赛B股", 3), Security(10107, 19, "21国债", 4),
                          Security(1, 33, "平安银行", 5), Security(200002, 34, "万科B", 6),
                          Security(300004, 37, "南风股份", 7)});
}

// `root` must outlive the result.
ToolEnv EnvOf(const DataRoot& root, Dialogs& dialogs, DataTool& tool) { return ToolEnv{root, dialogs, tool, {}, [](bool) {}}; }

// A demo folder: the demo transfer files appended into a folder holding only
// the snapshot give every security its day file and every non-index security
// its panel file.
void BuildDemoFolder(const TestFolder& folder, std::int32_t firstDate, int days) {
  const DataRoot root = folder.root();
  folder.Write(store::kSnapshotPath, testing::SnapshotBytes(DemoMarket()));
  ASSERT_TRUE(demo::WriteDemoTransferFiles(root, DemoMarket(), firstDate, days).ok());
  ScriptedDialogs dialogs;
  DataTool tool;
  ToolEnv env = EnvOf(root, dialogs, tool);
  const auto h = ReadDayTransferHeader(root);
  ASSERT_TRUE(h);
  tool.TransferStart = h->First;
  tool.TransferEnd = h->Last;
  const AppendReport day = AppendDayData(env);
  const AppendReport pak = AppendPakData(env, false, 0);
  ASSERT_EQ(day.Merged, day.Records);
  ASSERT_EQ(pak.Merged, pak.Records);
  DeleteFile(root.Resolve(kDayTransferPath));
  DeleteFile(root.Resolve(kPakTransferPath));
}

TEST(DemoTransfer, FilesCoverEveryDayOfEverySecurity) {
  TestFolder folder;
  ASSERT_TRUE(demo::WriteDemoTransferFiles(folder.root(), DemoMarket(), 20260102, 10).ok());  // a Friday
  auto day = ReadDayTransferFile(folder.root());
  auto pak = ReadPakTransferFile(folder.root());
  ASSERT_TRUE(day.ok() && pak.ok());
  EXPECT_EQ(day->Header, (TransferHeader{20260102, 20260115}));
  EXPECT_EQ(day->Records.size(), DemoMarket().size() * 10);
  EXPECT_EQ(pak->Records.size(), (DemoMarket().size() - 39) * 10);
  for (const DayAddRec& r : day->Records) {
    EXPECT_TRUE(DayBarPassesTidy(r.Bar, 0)) << r.Code;
    EXPECT_NE(WeekdayOf(r.Bar.Date), 1);  // Sunday
    EXPECT_NE(WeekdayOf(r.Bar.Date), 7);  // Saturday
  }
  for (const PakAddRec& r : pak->Records) EXPECT_NE(r.Market, store::MarketCode::kIndex);
  // The same inputs give the same bytes.
  const auto first = folder.Contents();
  ASSERT_TRUE(demo::WriteDemoTransferFiles(folder.root(), DemoMarket(), 20260102, 10).ok());
  EXPECT_EQ(folder.Contents(), first);
}

// Cut a range to the transfer files, append them into a copy with those
// dates removed: the day and panel files come back byte for byte.
TEST(DemoTransfer, CutAndAppendRoundTripRestoresTheFiles) {
  TestFolder a("_a"), b("_b");
  BuildDemoFolder(a, 20260105, 40);
  namespace fs = std::filesystem;
  fs::remove_all(b.dir());
  fs::copy(a.dir(), b.dir(), fs::copy_options::recursive);
  const auto original = a.Contents();
  const DataRoot ra = a.root();
  ASSERT_GT(original.size(), 10u);

  // Cut 20260112..20260130 in the first folder, through the buttons.
  for (bool pak : {true, false}) {
    ScriptedDialogs dialogs;
    DataTool tool;
    ToolEnv env = EnvOf(ra, dialogs, tool);
    dialogs.AnswerInputBox("20260112");
    dialogs.AnswerInputBox("20260130");
    ASSERT_EQ(pak ? VmCat_Click(env) : Command5_Click(env), TransferOutcome::Done);
  }
  EXPECT_GT(ReadDayTransferFile(ra)->Records.size(), 100u);

  // The copy without those dates.
  const DataRoot rb = b.root();
  for (const auto& [rel, bytes] : b.Contents()) {
    const fs::path p = b.dir() / rel;
    if (p.extension() == ".day") {
      auto d = store::ReadBarFile(p);
      std::vector<store::BarRec> kept;
      for (const auto& bar : d->Records)
        if (bar.Date < 20260112 || bar.Date > 20260130) kept.push_back(bar);
      ASSERT_LT(kept.size(), d->Records.size());
      ASSERT_TRUE(store::WriteBarFile(p, kept).ok());
    } else if (p.extension() == ".pak") {
      auto d = store::ReadPakFile(p);
      std::vector<store::PakRec> kept;
      for (const auto& r : d->Records)
        if (r.Date < 20260112 || r.Date > 20260130) kept.push_back(r);
      ASSERT_LT(kept.size(), d->Records.size());
      ASSERT_TRUE(store::WritePakFile(p, kept).ok());
    }
  }
  ASSERT_NE(b.Contents(), original);

  // Carry the transfer files over and append them, through the buttons.
  b.Write(kDayTransferPath, a.Read(kDayTransferPath));
  b.Write(kPakTransferPath, a.Read(kPakTransferPath));
  for (bool pak : {true, false}) {
    ScriptedDialogs dialogs;
    DataTool tool;
    ToolEnv env = EnvOf(rb, dialogs, tool);
    dialogs.AnswerMsgBox(MsgBoxAnswer::OK);
    dialogs.AnswerInputBox("20260112");
    dialogs.AnswerInputBox("20260130");
    ASSERT_EQ(pak ? VmAdd_Click(env) : Command8_Click(env), TransferOutcome::Done);
    EXPECT_EQ(dialogs.prompts().back().text, pak ? "数据追加结束" : "日线数据追加结束");
  }
  EXPECT_EQ(b.Contents(), a.Contents());
}

}  // namespace
}  // namespace demo_transfer_test
}  // namespace velmo::datatool
