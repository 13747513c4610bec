#pragma once
// Test helpers of the command-line tools (header only): a small data folder
// and what one run of a tool printed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "store/quote_snapshot.h"
#include "store/quote_test_fixture.h"
#include "store/settings_file.h"

namespace velmo::tools_testing {

// A data folder: the settings file with its data date and a quote snapshot of
// 120 rows (fewer are ignored): 39 indices, then Shanghai shares 600040,
// 600042, ... (even rows) and Shenzhen shares 41, 43, ... (odd rows).
struct ToolDataFolder {
  static constexpr std::int32_t kDataDate = 20031128;
  store::testing_support::TempRoot t;
  ToolDataFolder() {
    using namespace store::testing_support;
    t.write(store::kSnapshotPath, FiveLevelFile(SnapshotRows(120), kDataDate));
    store::Market m;
    m.DataDate = kDataDate;
    EXPECT_TRUE(store::SaveSettingsHead(m, t.root()).ok());
  }
  std::string folder() const { return t.root().root().string(); }
};

// One run of a tool: its status and what it wrote to its output and error
// streams.
struct ToolOutput {
  int status = 0;
  std::string out, err;
};

inline ToolOutput CaptureToolRun(const std::function<int(std::FILE* out, std::FILE* err)>& run) {
  ToolOutput r;
  char* outBuf = nullptr;
  char* errBuf = nullptr;
  std::size_t outLen = 0, errLen = 0;
  std::FILE* out = open_memstream(&outBuf, &outLen);
  std::FILE* err = open_memstream(&errBuf, &errLen);
  r.status = run(out, err);
  std::fclose(out);
  std::fclose(err);
  r.out.assign(outBuf, outLen);
  r.err.assign(errBuf, errLen);
  std::free(outBuf);
  std::free(errBuf);
  return r;
}

}  // namespace velmo::tools_testing
