/*
 * Runs SeamStructs over one sample header that mixes real function members with look-alikes, then
 * checks which structs and names come back and in what order.
 */
#include "tools/hook_list/seam_structs.h"

#include <gtest/gtest.h>

namespace velmo::hook_list {
namespace seam_structs_test {
namespace {

// The forms the seam headers write their hooks in, each with the members
// that must be read from it.
TEST(SeamStructs, EveryFormOfAFunctionMemberIsRead) {
  const std::string header = R"(
#include <functional>
namespace velmo::chart {
struct KlineWindow;
namespace detail { struct Hidden { std::function<void()> NotASeam; }; }

// A struct with the forms: std::function<void()> InAComment = [] {};
struct StoreSeam {
  std::function<void()> LoadKline = [] {};       // a plain one
  std::function<void(std::uint8_t mode)> AdjustRights = [](std::uint8_t) {};
  // A default whose body holds braces and statements.
  std::function<bool(int a, int b)> Less = [](int a, int b) {
    if (a < b) { return true; }
    return false;
  };
  std::function<void(const std::function<void(KlineWindow&)>& step)> WithWindow =
      [](const std::function<void(KlineWindow&)>&) {};
  std::function<int()> NoDefault;
  std::function<void()> Braced{};
  const int* Registry = nullptr;
  bool Open(int form) const { return Registry != nullptr && form > 0; }
  bool HasWindow(int form) const { return form != 0; }
  std::function<void()> AfterMemberFunctions = [] {};
  /* std::function<void()> InABlockComment; */
};

struct NoHooks {
  int Count = 0;
};

struct Later final {
  std::function<void(std::string_view text)> Say = [](std::string_view) {};
};

}  // namespace velmo::chart
)";
  const std::vector<SeamStruct> found = SeamStructs(header);
  // Hidden, StoreSeam and Later; the forward declaration of KlineWindow has no body and NoHooks
  // has no function member, so neither counts.
  ASSERT_EQ(found.size(), 3u);
  // Two scopes are open here, "velmo::chart" and "detail"; StoreSeam below shows that the inner
  // one was popped again.
  EXPECT_EQ(found[0].Qualified, "velmo::chart::detail::Hidden");
  EXPECT_EQ(found[1].Name, "StoreSeam");
  EXPECT_EQ(found[1].Qualified, "velmo::chart::StoreSeam");
  // AfterMemberFunctions is found only because the "}" of a member function's body ends a
  // statement; otherwise it would be swallowed by the one starting with "bool Open". The two names
  // inside comments must stay out.
  EXPECT_EQ(found[1].Members, (std::vector<std::string>{"LoadKline", "AdjustRights", "Less", "WithWindow", "NoDefault",
                                                        "Braced", "AfterMemberFunctions"}));
  EXPECT_EQ(found[1].Unnamed, 0);
  // "final" stands between this name and its "{", and must not hide the body.
  EXPECT_EQ(found[2].Qualified, "velmo::chart::Later");
  EXPECT_EQ(found[2].Members, std::vector<std::string>{"Say"});
}

}  // namespace
}  // namespace seam_structs_test
}  // namespace velmo::hook_list
