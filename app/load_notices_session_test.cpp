// The workstation started on a demo folder, as a user's first start finds it:
// the loads have nothing to tell, so the events pane and the dialogs stay
// quiet.
#include <gtest/gtest.h>

#include "app/demo_session.h"

namespace velmo {
namespace load_notices_session_test {
namespace {

TEST(LoadNoticesSession, ASoundFolderStartsWithoutNotices) {
  testing_support::DemoSession s(20261215, 10 * 3600.0, 1, 0);
  EXPECT_TRUE(s.ws().Startup.LoadNotices.empty()) << ::testing::PrintToString(s.ws().Startup.LoadNotices);
  EXPECT_TRUE(s.dialogs.prompts().empty());
}

}  // namespace
}  // namespace load_notices_session_test
}  // namespace velmo
