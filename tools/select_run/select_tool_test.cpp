#include "tools/select_run/select_tool.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tools/tool_test_support.h"

namespace velmo::selection {
namespace select_tool_test {
namespace {

// The tools' data folder (no bars) and a list file beside it.
struct SelectFolder : tools_testing::ToolDataFolder {
  // A list file of these lines, outside the data folder's own files.
  std::string list(const std::string& lines) const {
    const fs::path p = t.root().root() / "list.sel";
    std::ofstream(p) << lines;
    return p.string();
  }
};

tools_testing::ToolOutput RunTool(const std::vector<std::string>& args) {
  return tools_testing::CaptureToolRun([&](std::FILE* out, std::FILE* err) { return RunSelectTool(args, out, err); });
}

// What the selection dialog refuses, the tool refuses with the reason and
// exit status 1, and runs nothing; what it takes runs (exit 0, the summary).
TEST(SelectTool, RefusesWhatTheDialogRefusesNamingIt) {
  const std::string good = "type=0 p1=20 p4=3 o1=1\n";
  struct Case {
    const char* name;
    std::string lines;                // the list file
    std::vector<std::string> extra;   // options after the folder and the list
    const char* folder;               // nullptr: the data folder; else a path under it
    int status;
    const char* says;                 // on the error stream (status 1) or the output (0)
  };
  const Case cases[] = {
      {"a run as of today", good, {}, nullptr, 0, "# 0 hits of 81 securities"},
      {"a history run as of the data date", good, {"--date", "20031128"}, nullptr, 0, "# 0 hits of 81 securities"},
      {"the ranges named", good, {"--range", "上证B股", "--range", "深证A股基金"}, nullptr, 0, "# 0 hits of 40 securities"},
      {"month 13 and day 99", good, {"--date", "20261399"}, nullptr, 1, "--date 20261399: no calendar date"},
      {"seven digits", good, {"--date", "2026113"}, nullptr, 1, "--date 2026113: no calendar date"},
      {"before 1992", good, {"--date", "19910101"}, nullptr, 1, "--date 19910101: no calendar date"},
      {"no number", good, {"--date", "2003-11-28"}, nullptr, 1, "--date 2003-11-28: no calendar date"},
      {"after the data date", good, {"--date", "20270101"}, nullptr, 1,
       "--date 20270101: after the folder's data date 20031128"},
      {"an unknown range", good, {"--range", "创业板"}, nullptr, 1, "--range 创业板: no range of the list"},
      {"a negative day count", "type=0 p1=20 p4=3\ntype=0 p1=20 p4=-3\n", {}, nullptr, 1,
       "list.sel:2: p4=-3: 天数必须大于0"},
      {"no day count", "type=5 o1=1\n", {}, nullptr, 1, "list.sel:1: p4=0: 天数必须大于0"},
      {"an option past its byte", "type=0 p1=20 p4=3 o1=300\n", {}, nullptr, 1, "list.sel:1: bad number in \"o1=300\""},
      {"a thread count that is no number", good, {"--threads", "many"}, nullptr, 1, "--threads many: no thread count"},
      {"a folder that does not exist", good, {}, "no-such", 1, "no-such: no such folder"},
      {"a folder without a snapshot", good, {}, "empty", 1, "empty holds no quote snapshot"},
      {"an empty list", "", {}, nullptr, 1, "list.sel: no condition in the file"},
      {"a list of comments and blank lines", "# none yet\n\r\n  \n", {}, nullptr, 1,
       "list.sel: no condition in the file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SelectFolder f;
    fs::path folder = f.t.root().root();
    if (c.folder) {
      folder /= c.folder;
      if (std::string_view(c.folder) == "empty") fs::create_directory(folder);
    }
    std::vector<std::string> args = {folder.string(), f.list(c.lines)};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const tools_testing::ToolOutput r = RunTool(args);
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    const std::string& said = c.status == 0 ? r.out : r.err;
    EXPECT_NE(said.find(c.says), std::string::npos) << "said: " << r.out << r.err;
    if (c.status != 0) {
      EXPECT_EQ(r.out.find("hits"), std::string::npos) << "no run: " << r.out;
    }
    if (c.folder && std::string_view(c.folder) == "no-such") {
      EXPECT_FALSE(fs::exists(folder)) << "made no folder";
    }
    if (c.folder && std::string_view(c.folder) == "empty") {
      EXPECT_TRUE(fs::is_empty(folder)) << "made nothing in it";
    }
  }
}

// A folder named as the conditions list is refused by its name, as a list
// with no condition is: neither runs the selection.
TEST(SelectTool, RefusesAFolderAsItsConditionList) {
  SelectFolder f;
  const fs::path folder = f.t.root().root() / "conditions";
  fs::create_directory(folder);
  const tools_testing::ToolOutput r = RunTool({f.t.root().root().string(), folder.string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(folder.string() + ": a folder, not a conditions file"), std::string::npos) << r.err;
  EXPECT_EQ(r.out.find("hits"), std::string::npos) << r.out;
}

// Without its settings file (or with a head no start would believe) the
// folder's day is the one its snapshot's rows hold, as the workstation's
// start takes it: a history date after it is refused all the same.
TEST(SelectTool, ADateAfterTheSnapshotsDayIsRefusedWithoutTheSettingsFile) {
  SelectFolder f;
  fs::remove(f.t.root().Resolve(store::kSettingsFilePath));
  const tools_testing::ToolOutput r =
      RunTool({f.folder(), f.list("type=0 p1=20 p4=3 o1=1\n"), "--date", "20270101"});
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_NE(r.err.find("--date 20270101: after the folder's data date 20031128"), std::string::npos) << r.err;
  EXPECT_EQ(r.out.find("hits"), std::string::npos) << "no run: " << r.out;
}

}  // namespace
}  // namespace select_tool_test
}  // namespace velmo::selection
