/*
 * Breaks off block deletes at chosen file steps and checks that the store then holds either the
 * old blocks or the new ones, not a mix. MakeBlocks fills a store of fifty blocks, Blocks reads it
 * back as names and member codes, and the fixture keeps that view as it was before the delete and
 * as it should be after. The stop hook counts file steps; two tests raise the chosen step until a
 * delete runs through untouched, so no step count is written down here.
 */
#include "store/block_edits.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "platform/record_file.h"
#include "store/quote_test_fixture.h"

namespace velmo::store {
namespace block_edits_test {
namespace {

using testing_support::TempRoot;

constexpr int kBlocks = 50;
// DeleteBlock accepts positions from 44 up, so 45 is allowed and leaves blocks 46 to 49 behind it
// to move down, one of them without a file.
constexpr int kDeleted = 45;
constexpr int kEmptyBlock = 47;  // has no member file

// Every block's name and member codes, by position.
using BlockView = std::vector<std::pair<std::string, std::vector<std::int32_t>>>;

// Each view also checks the renumbering, as a record's number must equal its position. The
// entries' block fields, names and markets are not compared.
BlockView Blocks(const DataRoot& root) {
  BlockView out;
  const auto idx = ReadBlockIndex(root);
  for (std::size_t pos = 0; pos < idx.size(); ++pos) {
    EXPECT_EQ(idx[pos].Number, static_cast<int>(pos));
    std::vector<std::int32_t> codes;
    for (const BlockEntry& e : ReadBlockMembers(root, static_cast<int>(pos))) codes.push_back(e.Code);
    out.emplace_back(BlockName(idx[pos]), codes);
  }
  return out;
}

// Names and codes carry the number a block was made with: block 46 is "1046" with codes 100046 and
// 200046. After 45 is deleted they must show together at position 45, so a name moved without its
// members is noticed.
void MakeBlocks(const DataRoot& root) {
  std::vector<std::string> names;
  for (int i = 0; i < kBlocks; ++i) names.push_back(std::to_string(1000 + i));
  ASSERT_TRUE(blksave(root, names).ok());
  for (int i = 40; i < kBlocks; ++i) {
    if (i == kEmptyBlock) {
      ASSERT_TRUE(DeleteFile(root.Resolve(BlockMemberPath(i))).ok());
      continue;
    }
    BlockEntry a, b;
    a.Field = b.Field = static_cast<std::int16_t>(i);
    a.Code = 100000 + i;
    b.Code = 200000 + i;
    a.MarketCode = b.MarketCode = MarketCode::kShA;
    ASSERT_TRUE(WriteBlockEntries(root, BlockMemberPath(i), {a, b}).ok());
  }
}

struct Killed {};
struct Stop {
  int at = 0;
  int error = 0;  // 0: a kill; else the rename fails with it
  int seen = 0;
  bool hit = false;
};
FileFault stopHook(FilePoint point, const fs::path&, void* context) {
  auto* s = static_cast<Stop*>(context);
  // When a rename is to fail, other points pass uncounted, so at = 2 means the second rename; for
  // a kill every point counts.
  if (s->error != 0 && point != FilePoint::Rename) return {};
  // A single call is hit, so the later renames that undo the moves go through.
  if (++s->seen != s->at) return {};
  s->hit = true;
  if (s->error == 0) throw Killed{};
  return FileFault{s->error, -1};
}

class BlockDeleteTest : public testing::Test {
 protected:
  void SetUp() override {
    MakeBlocks(t.root());
    before = Blocks(t.root());
    after = before;
    after.erase(after.begin() + kDeleted);
  }
  // Runs even when a test ends early, so the hook cannot reach into the next test's files.
  void TearDown() override { SetFileFaultHookForTest(nullptr); }
  // No trace of the delete's own files.
  void ExpectNoLeftovers() {
    EXPECT_FALSE(t.exists(kBlockDeleteIntentPath));
    EXPECT_FALSE(FileExists(fs::path(t.path(BlockMemberPath(kDeleted))).concat(".del")));
  }
  TempRoot t;
  BlockView before, after;
};

TEST_F(BlockDeleteTest, AWholeDeleteMovesEveryLaterBlockWithItsMembers) {
  ASSERT_TRUE(DeleteBlock(t.root(), kDeleted).ok());
  EXPECT_EQ(Blocks(t.root()), after);
  ExpectNoLeftovers();
  EXPECT_FALSE(FinishBlockDelete(t.root()).Found);
}

TEST_F(BlockDeleteTest, ADeleteKilledAtAnyStepIsFinishedAtTheNextStart) {
  int kills = 0;
  for (int step = 1;; ++step) {
    SCOPED_TRACE("killed at step " + std::to_string(step));
    TempRoot run;
    MakeBlocks(run.root());
    Stop stop{step};
    SetFileFaultHookForTest(stopHook, &stop);
    bool killed = false;
    try {
      (void)DeleteBlock(run.root(), kDeleted);
    } catch (const Killed&) {
      killed = true;
    }
    SetFileFaultHookForTest(nullptr);
    // The delete finished before reaching this step number, so every stopping point has been
    // tried.
    if (!killed) break;
    ++kills;
    RemoveLeftoverTemporaries(run.root().root());
    const BlockDeleteRecovery rec = FinishBlockDelete(run.root());
    EXPECT_TRUE(rec.Result.ok()) << rec.Result.message();
    // Killed before its intent was on the disk, the delete never began.
    const BlockView found = Blocks(run.root());
    if (!rec.Found) EXPECT_EQ(found, before);
    else EXPECT_EQ(found, after);
    EXPECT_FALSE(run.exists(kBlockDeleteIntentPath));
    if (HasFailure()) return;
  }
  // If the hook were not called, the loop would end at once and pass with nothing tested.
  EXPECT_GT(kills, 5);
}

TEST_F(BlockDeleteTest, AFailedRenameAtAnyPointUndoesTheWholeDelete) {
  for (int rename = 1;; ++rename) {
    SCOPED_TRACE("rename " + std::to_string(rename) + " fails");
    TempRoot run;
    MakeBlocks(run.root());
    Stop stop{rename, EACCES};
    SetFileFaultHookForTest(stopHook, &stop);
    const Status st = DeleteBlock(run.root(), kDeleted);
    SetFileFaultHookForTest(nullptr);
    if (!stop.hit) break;
    EXPECT_FALSE(st.ok());
    // Either the delete stands undone, or (a rename of the index or intent
    // itself failed after the moves) it is left for the next start to finish.
    if (run.exists(kBlockDeleteIntentPath)) {
      EXPECT_TRUE(FinishBlockDelete(run.root()).Result.ok());
      EXPECT_EQ(Blocks(run.root()), after);
    } else {
      EXPECT_EQ(Blocks(run.root()), before);
    }
    EXPECT_FALSE(run.exists(kBlockDeleteIntentPath));
  }
}

TEST_F(BlockDeleteTest, ADamagedIntentIsRemovedAndChangesNothing) {
  t.write(kBlockDeleteIntentPath, std::vector<std::byte>(9, std::byte{0x41}));
  const BlockDeleteRecovery rec = FinishBlockDelete(t.root());
  EXPECT_TRUE(rec.Found);
  EXPECT_FALSE(rec.Result.ok());
  EXPECT_FALSE(t.exists(kBlockDeleteIntentPath));
  EXPECT_EQ(Blocks(t.root()), before);
}

}  // namespace
}  // namespace block_edits_test
}  // namespace velmo::store
