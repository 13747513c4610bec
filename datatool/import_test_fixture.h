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
  // Every length of the last record of each of the two quote files short of
  // the whole (the other system's file cut off inside a record, however
  // little or much of the record is left): `click` refuses before its
  // question, in one message naming the file, and changes no file.
  template <class Click>
  void ExpectEveryCutOfTheLastRecordRefused(Click click, const char* shanghaiFile, const char* shenzhenFile,
                                            std::size_t recordSize) {
    for (const char* file : {shanghaiFile, shenzhenFile}) {
      const std::vector<std::byte> whole = folder_.Read(file);
      ASSERT_GE(whole.size(), recordSize);
      ASSERT_EQ(whole.size() % recordSize, 0u);
      for (std::size_t kept = 1; kept < recordSize; ++kept) {
        SCOPED_TRACE(std::string(file) + " with " + std::to_string(kept) + " bytes of its last record");
        const std::size_t length = whole.size() - recordSize + kept;
        folder_.Write(file, std::vector<std::byte>(whole.begin(), whole.begin() + static_cast<long>(length)));
        const auto before = folder_.Contents();
        ScriptedDialogs dialogs;
        dialogs.AnswerMsgBox(MsgBoxAnswer::OK);
        ToolEnv env{root_, dialogs, tool_, labels_, [](bool) {}};
        EXPECT_EQ(click(env), ImportOutcome::Refused);
        ASSERT_EQ(dialogs.prompts().size(), 1u) << "asked or told more than the refusal";
        const std::string& said = dialogs.prompts()[0].text;
        EXPECT_NE(said.find(std::string(file) + " 的长度 " + std::to_string(length) + " 字节不是整数条记录"),
                  std::string::npos)
            << said;
        EXPECT_EQ(folder_.Contents(), before);
      }
      folder_.Write(file, whole);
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
