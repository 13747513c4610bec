// The workstation started on a demo folder, as a user's first start finds it:
// the loads have nothing to tell, so the events pane and the dialogs stay
// quiet.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTextDocumentFragment>

#include <algorithm>
#include <filesystem>
#include <random>

#include "app/demo_session.h"
#include "platform/file_caps.h"
#include "platform/password_hash.h"
#include "platform/forms/picture_box.h"
#include "quotes/forms/frm_hq.h"
#include "receive/forms/vm_mform.h"
#include "store/indicator_table.h"
#include "store/quote_rec.h"
#include "store/quote_snapshot.h"

namespace velmo {
namespace load_notices_session_test {
namespace {

TEST(LoadNoticesSession, ASoundFolderStartsWithoutNotices) {
  testing_support::DemoSession s(20261215, 10 * 3600.0, 1, 0);
  EXPECT_TRUE(s.ws().Startup.LoadNotices.empty()) << ::testing::PrintToString(s.ws().Startup.LoadNotices);
  EXPECT_TRUE(s.dialogs.prompts().empty());
}

// A start on a demo folder whose \Velmo.PRA is random bytes: the load hashes
// none of its password fields (each would cost a full hash on the way to the
// quote window), tells what it found, and the quote window comes up.
TEST(LoadNoticesSession, ADamagedDefinitionFileCostsTheStartNoHashAndIsTold) {
  std::uint64_t before = 0;
  testing_support::DemoSession s(20261215, 10 * 3600.0, 1, 0, false, [&before](const auto& tmp) {
    std::mt19937 gen(4);
    std::vector<std::byte> junk(60 * store::kIndicatorDefSize);
    for (std::byte& b : junk) b = static_cast<std::byte>(gen() & 0xFF);
    tmp.write(store::kIndicatorFilePath, junk);
    before = PasswordHashRuns();
  });
  ASSERT_TRUE(s.app->QuoteWindow().isVisible());
  EXPECT_EQ(PasswordHashRuns(), before);
  const auto& notices = s.ws().Startup.LoadNotices;
  EXPECT_TRUE(std::any_of(notices.begin(), notices.end(),
                          [](const std::string& n) { return n.find("的密码已损坏") != std::string::npos; }))
      << ::testing::PrintToString(notices);
}

// A snapshot cut to 100 records (too few: the table is built from the
// built-in indices, so it shows no security): the notices that say why are
// more than the events pane holds on its line, and each of them can be read
// whole, in the pane's tooltip and in the box a click on it brings.
TEST(LoadNoticesSession, EveryNoticeCanBeReadWholeFromTheEventsPane) {
  testing_support::DemoSession s(20261215, 10 * 3600.0, 1, 0, false, [](const auto& tmp) {
    std::filesystem::resize_file(tmp.path(store::kSnapshotPath), 100 * store::kQuoteRecSize);
  });
  const auto& notices = s.ws().Startup.LoadNotices;
  ASSERT_FALSE(notices.empty());
  // Why the table is empty comes first, where the pane shows it.
  EXPECT_EQ(notices.front().rfind("\\nhq\\hqsnap.bin 已损坏", 0), 0u) << ::testing::PrintToString(notices);
  PictureBox* events = s.app->StatusStrip().Pic[receive::StatusPane::kEvents];
  std::string line;
  for (const std::string& n : notices) line += n;
  ASSERT_GT(events->canvas().TextWidth(line), events->canvas().ScaleWidth()) << "the notices fit the pane as they are";

  const std::string tip = QTextDocumentFragment::fromHtml(events->toolTip()).toPlainText().toStdString();
  for (const std::string& n : notices) EXPECT_NE(tip.find(n), std::string::npos) << n << "\nnot in\n" << tip;

  const std::size_t before = s.dialogs.prompts().size();
  QTest::mouseClick(events, Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_EQ(s.dialogs.prompts().size(), before + 1);
  const std::string box = s.dialogs.prompts().back().text;
  for (const std::string& n : notices) EXPECT_NE(box.find(n), std::string::npos) << n;
}

// Files that later steps read cut, one record past their caps: the start
// names each with what it leaves, the hexagram table from its own load (the
// start's last step), the others by their length.
TEST(LoadNoticesSession, FilesPastTheirCapsThatLaterStepsReadAreToldAtTheStart) {
  struct Cut {
    const char* file;
    std::size_t length;
    const char* notice;
  };
  const Cut cuts[] = {
      {"\\NPY.TBL", caps::kPinyinTable.Bytes + 3, "\\NPY.TBL 末尾 3 字节超出本系统所写文件的最大长度，已略去"},
      {"\\vmyjfb.cfg", caps::kHexagramTable.Bytes + 74, "\\vmyjfb.cfg 末尾 74 字节超出本系统所写文件的最大长度，已略去"},
      {"\\day\\kqytjfx.dat", caps::kRangeStats.Bytes + 33,
       "\\day\\kqytjfx.dat 末尾 33 字节超出本系统所写文件的最大长度，已略去"},
      {"\\sav\\s600001.lne", caps::kKeptLines.Bytes + 20,
       "\\sav\\s600001.lne 末尾 20 字节超出本系统所写文件的最大长度，已略去，保存时不再写入"},
      {"\\blk\\blkSlt1.158", caps::kBlockFile.Bytes + 15,
       "\\blk\\blkSlt1.158 末尾 15 字节超出本系统所写文件的最大长度，已略去"},
  };
  testing_support::DemoSession s(20261215, 10 * 3600.0, 1, 0, false, [&cuts](const auto& tmp) {
    for (const Cut& c : cuts) tmp.write(c.file, std::vector<std::byte>(c.length, std::byte{0}));
  });
  const auto& notices = s.ws().Startup.LoadNotices;
  for (const Cut& c : cuts)
    EXPECT_NE(std::find(notices.begin(), notices.end(), std::string(c.notice)), notices.end())
        << c.file << " not told: " << ::testing::PrintToString(notices);
}

}  // namespace
}  // namespace load_notices_session_test
}  // namespace velmo
