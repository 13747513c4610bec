#pragma once
// Test fixture shared by the panel-data imports (header only): a fresh data
// folder, scripted dialogs that record what is shown, the tool's state and
// the first caption's texts; each import's test fills the folder in SetUp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datatool/import6.h"
#include "datatool/test_folder.h"
#include "datatool/tool_env.h"
#include "platform/bytes.h"
#include "platform/data_root.h"
#include "platform/dialogs.h"
#include "store/quote_rec.h"

namespace velmo::datatool::testing {

class ImportFixture : public ::testing::Test {
 protected:
  ToolEnv Env() { return ToolEnv{root_, dialogs_, tool_, labels_, [](bool) {}}; }
  // Any answer but OK to the import's question cancels it: no file changes
  // and no progress text is shown.
  template <class Click>
  void ExpectAnyAnswerButOkChangesNothing(Click click) {
    for (MsgBoxAnswer a : {MsgBoxAnswer::Cancel, MsgBoxAnswer::No}) {
      SCOPED_TRACE(static_cast<int>(a));
      const auto before = folder_.Contents();
      dialogs_.AnswerMsgBox(a);
      ToolEnv env = Env();
      EXPECT_EQ(click(env), ImportOutcome::Cancelled);
      EXPECT_EQ(folder_.Contents(), before);
      EXPECT_TRUE(label1_.empty());
    }
  }
  // The snapshot's records as they are on disk now.
  std::vector<store::QuoteRec> SnapshotNow() { return ReadSnapshotRecords(root_).value(); }
  // The snapshot's leading index records (record 1 with its header) keep
  // every byte but the header's data date, which takes the import's date with
  // the rows (a start whose settings head is lost dates the rows by it).
  static void ExpectIndexBlockKeptAndDated(const std::vector<std::byte>& before, const std::vector<std::byte>& after,
                                           std::int32_t date) {
    constexpr std::size_t kDateAt = 32, kBlockEnd = 39 * store::kQuoteRecSize;
    ASSERT_GE(after.size(), kBlockEnd);
    ASSERT_GE(before.size(), kBlockEnd);
    EXPECT_NE(loadI32(before, kDateAt), date);
    EXPECT_EQ(loadI32(after, kDateAt), date);
    EXPECT_TRUE(std::equal(after.begin(), after.begin() + kDateAt, before.begin()));
    EXPECT_TRUE(std::equal(after.begin() + kDateAt + 4, after.begin() + kBlockEnd, before.begin() + kDateAt + 4));
  }

  TestFolder folder_;
  DataRoot root_ = folder_.root();
  ScriptedDialogs dialogs_;
  DataTool tool_;
  std::vector<std::string> label1_;
  ToolLabels labels_{[this](std::string_view t) { label1_.emplace_back(t); }, [](std::string_view) {},
                     [](std::string_view) {}};
  std::vector<store::QuoteRec> snapshot_;
};

// `q` with the day totals and direction a quote row takes from a record of
// either of the other system's quote files (both name them alike).
template <class ExtQuoteRec>
store::QuoteRec WithTotals(store::QuoteRec q, const ExtQuoteRec& e) {
  q.Volume = e.volume;
  q.Amount = e.amount;
  q.InnerVol = e.innerVol;
  q.OuterVol = e.outerVol;
  q.Strength = e.strength;
  q.CurVol = e.curVol;
  q.TickCount = e.tickCount;
  q.LastDir = e.direction == 24 ? 1 : 2;
  return q;
}

}  // namespace velmo::datatool::testing
