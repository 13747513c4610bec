// The workstation started on a demo folder, as a user's first start finds it:
// the loads have nothing to tell, so the events pane and the dialogs stay
// quiet.
#include <gtest/gtest.h>

#include <random>

#include "app/demo_session.h"
#include "platform/password_hash.h"
#include "store/indicator_table.h"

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

}  // namespace
}  // namespace load_notices_session_test
}  // namespace velmo
