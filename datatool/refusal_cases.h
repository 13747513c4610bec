#pragma once
// Test helper for the data tool's buttons (header only): a table of spoilt
// inputs, each run in its own copy of a prepared data folder, every one of
// which the button must refuse without touching a file.
#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>

#include "datatool/test_folder.h"
#include "datatool/tool_env.h"
#include "platform/data_root.h"
#include "platform/dialogs.h"

namespace velmo::datatool::testing {

struct RefusalCase {
  const char* name;
  std::function<void(TestFolder&)> spoil;  // spoils one input of the copy
  std::string said;                        // a text the one message must hold
};

// For each case: a copy of `base` spoilt by the case, where `click`, every
// dialog answered OK, returns `refused`, shows exactly one message holding
// `said`, and leaves every file as it was.
template <class Outcome>
void ExpectRefusals(const TestFolder& base, std::span<const RefusalCase> cases, Outcome (*click)(ToolEnv&),
                    Outcome refused) {
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestFolder folder("_case");
    // This case's folder: the base's files, one of them spoilt.
    for (const auto& [rel, bytes] : base.Contents()) folder.Write(rel, bytes);
    c.spoil(folder);
    const auto before = folder.Contents();
    ScriptedDialogs dialogs;
    dialogs.AnswerMsgBox(MsgBoxAnswer::OK);
    DataTool tool;
    DataRoot root = folder.root();
    ToolEnv env{root, dialogs, tool, ToolLabels{}, [](bool) {}};
    EXPECT_EQ(click(env), refused);
    ASSERT_EQ(dialogs.prompts().size(), 1u);
    EXPECT_NE(dialogs.prompts()[0].text.find(c.said), std::string::npos) << dialogs.prompts()[0].text;
    EXPECT_EQ(folder.Contents(), before);
  }
}

}  // namespace velmo::datatool::testing
