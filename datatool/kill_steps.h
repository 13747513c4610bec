#pragma once
// Test support (header only): a run ended at each of its file steps in turn.
// The run goes in a child process whose n-th write, sync, rename or delete of
// the file helpers ends it there, as a kill at that instant would; the
// parent then judges what the child left.  It stops at the first n the run
// gets past whole, and tells how many kills it made.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "datatool/import6.h"
#include "datatool/test_folder.h"
#include "platform/dialogs.h"
#include "platform/record_file.h"

namespace velmo::datatool::testing {

inline constexpr int kKilledAtStep = 9;

inline FileFault KillAtStepHook(FilePoint, const fs::path&, void* context) {
  auto* left = static_cast<int*>(context);
  if ((*left)-- == 0) ::_exit(kKilledAtStep);
  return {};
}

// The folder made to hold exactly `files` again (as Contents gave them).
inline void RestoreContents(const TestFolder& folder, const std::map<std::string, std::vector<std::byte>>& files) {
  for (const auto& e : fs::directory_iterator(folder.dir())) fs::remove_all(e.path());
  for (const auto& [path, bytes] : files) folder.Write(path, bytes);
}

// The 6-digit import's button with its prompt and closing notice answered OK.
inline bool ConfirmedImport6(const DataRoot& root) {
  ScriptedDialogs dialogs;
  dialogs.AnswerMsgBox(MsgBoxAnswer::OK);
  dialogs.AnswerMsgBox(MsgBoxAnswer::OK);
  DataTool tool;
  ToolEnv env{root, dialogs, tool, ToolLabels{}, [](bool) {}};
  return Hcx2Vm_Click(env) == ImportOutcome::Done;
}

// `prepare()` sets the folder up before each run; `run()` (in the child)
// returns whether it completed; `judge(n)` looks at the folder a kill at step
// n left.  At most `limit` steps.
template <class Prepare, class Run, class Judge>
int KillAtEveryFileStep(Prepare prepare, Run run, Judge judge, int limit = 400) {
  for (int at = 0; at < limit; ++at) {
    SCOPED_TRACE("killed at file step " + std::to_string(at));
    prepare();
    const pid_t child = ::fork();
    if (child < 0) {
      ADD_FAILURE() << "fork failed";
      return at;
    }
    if (child == 0) {
      int left = at;
      SetFileFaultHookForTest(KillAtStepHook, &left);
      ::_exit(run() ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
      ADD_FAILURE() << "the run did not end by itself or by its kill";
      return at;
    }
    if (WEXITSTATUS(status) == 0) return at;  // past its last step
    if (WEXITSTATUS(status) != kKilledAtStep) {
      ADD_FAILURE() << "the run failed without a kill";
      return at;
    }
    judge(at);
  }
  ADD_FAILURE() << "the run takes more than " << limit << " file steps";
  return limit;
}

}  // namespace velmo::datatool::testing
