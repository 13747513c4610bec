/*
 * Table test of which callback StripFocus calls for the multi-stock view, another known view and a
 * number outside the named ones.
 */
#include "multistock/strip_focus.h"

#include <gtest/gtest.h>

#include <string>

#include "store/window_state.h"

namespace strip_focus_test {

using namespace velmo;

TEST(StripFocus, TheViewInFrontTakesItOthersGoToTheStepBefore) {
  struct Case {
    const char* name;
    int activeView;
    std::string expected;
  } cases[] = {
      {"the multi-stock view", store::ActiveViewOf::kMultiStock, "view"},
      {"the quote table", store::ActiveViewOf::kQuoteTable, "before " + std::to_string(store::ActiveViewOf::kQuoteTable)},
      {"an unknown view", 99, "before 99"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string got;
    // Both callbacks append to one string, so a wrong choice, a second call or a changed view
    // number all show in it.
    multistock::StripFocus(
        c.activeView, [&got](int a) { got += "before " + std::to_string(a); }, [&got] { got += "view"; });
    EXPECT_EQ(got, c.expected);
  }
}

}  // namespace strip_focus_test
