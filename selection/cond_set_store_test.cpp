/*
 * Drives the condition-set store through files that are cut short, altered, left half written or
 * longer than their cap, and checks what the next opening makes of them. The stores are made with
 * the dialog fixture or by writing an image straight to disk, then opened by a fresh CondSetStore.
 * StoreDigest serves as the yardstick for whole-store comparisons; taking it opens the store, so a
 * waiting journal is carried out first. The fault hook is process-wide state: a test that sets it
 * here must clear it, or set it in a child process that ends.
 */
#include "selection/cond_set_store.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "platform/file_caps.h"
#include "platform/record_file.h"
#include "selection/cond_set_test_fixture.h"

namespace velmo::selection {
namespace cond_set_store_test {
namespace {

using testing_support::StoreDigest;
using testing_support::TalkFixture;

// With 26-byte records the three sets give a 78-byte index. A 60-byte cut must list 2 sets and,
// for the 8 bytes left over, tell a problem.
TEST(CondSetStore, AnIndexOfAnyLengthAndContentOpensAndListsItsWholeRecords) {
  TalkFixture f;
  f.Choose(2);
  ASSERT_TRUE(f.Save("1", "a", "9"));
  ASSERT_TRUE(f.Save("2", "b"));
  ASSERT_TRUE(f.Save("3", "c"));
  const std::vector<std::byte> good = f.t.read("\\BLK\\SELIDX.158");
  const auto opens = [&](const std::vector<std::byte>& image) {
    f.t.writeFast("\\BLK\\SELIDX.158", image);
    CondSetStore s(f.t.root(), kLeastPasswordHashCost);
    s.Open();
    EXPECT_EQ(s.Sets().size(), image.size() / kCondSetIdxRecSize);
    if (image.size() % kCondSetIdxRecSize != 0) {
      EXPECT_FALSE(s.Problems.empty());
    }
    // The result is dropped because only surviving the call matters. A flip in the high byte of a
    // number makes it negative, and ReadSet answers that with no conditions.
    for (const CondSetEntry& e : s.Sets()) (void)s.ReadSet(e.Rec.Number);
  };
  for (std::size_t len = 0; len <= good.size(); ++len)
    opens(std::vector<std::byte>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(len)));
  for (std::size_t i = 0; i < good.size(); ++i) {
    std::vector<std::byte> b = good;
    // XOR with a nonzero value changes the byte whatever it held, so each image differs from the
    // good one in exactly one byte.
    b[i] ^= std::byte{0xA5};
    opens(b);
  }
}

TEST(CondSetStore, AJournalLeftByAKillIsCarriedOutAndADamagedOneIgnored) {
  TalkFixture f;
  f.Choose(2);
  ASSERT_TRUE(f.Save("1", "a"));
  const std::string before = StoreDigest(f.t.root());
  // A change whose journal is down but none of its files.
  CondSetStore s(f.t.root(), kLeastPasswordHashCost);
  s.Open();
  std::vector<CondSetEntry> sets = s.Sets();
  // Number 2, no password and no check: the change adds one unprotected set to a copy, and the
  // store learns of it through Commit.
  sets.push_back({{2, 0, CondSetName("b")}, {}});
  SetRewriteFailAfterForTest(-1);
  struct Stop {
    static FileFault At(FilePoint point, const fs::path& path, void*) {
      // Everything after the journal's rename fails: its files stay old.
      if (path.filename().string().find("SELIDX.jnl") == std::string::npos && point == FilePoint::Write) return {5, -1};
      return {};
    }
  };
  SetFileFaultHookForTest(&Stop::At);
  // Success is right although no set file could be written: once the journal is in place the
  // change stands, and the store reads from it.
  EXPECT_TRUE(s.Commit(sets, {{2, {testing_support::MadeCond(9)}}}));
  // The hook must be gone before the digest below, whose opening has to write the files that were
  // refused here.
  SetFileFaultHookForTest(nullptr);
  EXPECT_TRUE(f.t.exists("\\BLK\\SELIDX.jnl"));
  EXPECT_FALSE(f.t.exists("\\BLK\\SEL00002.158"));
  const std::string after = StoreDigest(f.t.root());  // carries it out
  EXPECT_NE(after, before);
  EXPECT_FALSE(f.t.exists("\\BLK\\SELIDX.jnl"));
  EXPECT_TRUE(f.t.exists("\\BLK\\SEL00002.158"));

  // Thirty equal bytes fail the magic at its second letter, so the opening deletes the journal,
  // tells one problem and leaves the files alone.
  f.t.write("\\BLK\\SELIDX.jnl", std::vector<std::byte>(30, std::byte{'V'}));
  CondSetStore t(f.t.root(), kLeastPasswordHashCost);
  t.Open();
  EXPECT_EQ(t.Problems.size(), 1u);
  EXPECT_EQ(StoreDigest(f.t.root()), after);
}

// Runs `change` in a child process that dies at its k-th file step; true
// when it ran to its end before that.
bool RunKilledAt(int k, const std::function<void()>& change) {
  // The child shares the folder on disk but not memory, so the parent's fixture keeps its state.
  // Expectations that fail inside the child are not seen by the parent.
  const pid_t child = ::fork();
  if (child == 0) {
    // Static, so that the lambda needs no capture and converts to the plain function pointer the
    // hook takes.
    static int steps;
    steps = k;
    SetFileFaultHookForTest([](FilePoint, const fs::path&, void*) -> FileFault {
      // With k = 2 two steps pass and the third ends the process. _exit runs no exit handlers,
      // much as a kill would.
      if (steps-- == 0) ::_exit(9);
      return {};
    });
    change();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(CondSetStore, AKillAtAnyStepOfASaveDeleteOrImportLeavesTheOldStoreOrTheNew) {
  struct Case {
    const char* name;
    std::function<void(TalkFixture&)> change;
  } cases[] = {
      {"save replacing", [](TalkFixture& f) {
         f.Choose(3, 20);
         f.dialogs.AnswerMsgBox(MsgBoxAnswer::OK);
         f.Save("2", "新名", "77");
       }},
      {"delete", [](TalkFixture& f) {
         f.Select(1);
         f.w->CmdLoadDel_Click();
       }},
      {"import", [](TalkFixture& f) {
         // Set 3 is imported while 3 is taken. The first "2" is taken as well, and repeating it
         // means replace, so set 2 gets the content of set 3.
         f.dialogs.AnswerOpenFile((f.t.root().root() / "x.FNC").string());
         f.dialogs.AnswerInputBox("2");
         f.dialogs.AnswerInputBox("2");
         f.w->CmdLoadIn_Click();
       }},
  };
  const auto prepare = [](TalkFixture& f) {
    f.Choose(5);
    for (const char* n : {"1", "2", "3"}) ASSERT_TRUE(f.Save(n, n));
    f.Select(3);
    f.dialogs.AnswerSaveFile((f.t.root().root() / "x.FNC").string());
    f.w->CmdLoadOut_Click();
    f.Reopen();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string old, fresh;
    {
      // An undisturbed run supplies the two digests that every killed run is measured against.
      TalkFixture f;
      prepare(f);
      old = StoreDigest(f.t.root());
      c.change(f);
      fresh = StoreDigest(f.t.root());
      ASSERT_NE(old, fresh);
    }
    for (int k = 0;; ++k) {
      SCOPED_TRACE(k);
      // A killed run may leave its folder changed, so each step starts from a newly prepared
      // store.
      TalkFixture f;
      prepare(f);
      const bool finished = RunKilledAt(k, [&] { c.change(f); });
      const std::string now = StoreDigest(f.t.root());
      EXPECT_TRUE(now == old || now == fresh) << now;
      if (finished) {
        EXPECT_EQ(now, fresh);
        break;
      }
      // The loop ends when a child finishes; this bound stops it if none ever does.
      ASSERT_LT(k, 100);
    }
  }
}

// An index one record past its cap: what the cap leaves is every set a store
// can hold, all sound, one with an older store's plain password.  The opening
// judges the file as it lies on the disk, not as the cap cut it: it tells
// what it left, migrates nothing and writes nothing over the file.
TEST(CondSetStore, AnIndexPastItsCapIsDamageAndIsNeitherMigratedNorRewritten) {
  TalkFixture f;
  std::vector<CondSetIdxRec> recs;
  for (int n = 1; n <= 29999; ++n) recs.push_back({static_cast<std::int16_t>(n), n == 7 ? 123456 : 0, CondSetName("组")});
  recs.push_back({1, 0, CondSetName("多")});  // the record past the cap
  std::vector<std::byte> image = EncodeCondSetIndex(recs);
  // Pins the premise: if the cap or the record size moved, the image would no longer be exactly
  // one record too long.
  ASSERT_EQ(image.size(), caps::kCondSetIndex.Bytes + kCondSetIdxRecSize);
  f.t.writeFast("\\BLK\\SELIDX.158", image);
  CondSetStore s(f.t.root(), kLeastPasswordHashCost);
  s.Open();
  EXPECT_EQ(s.Sets().size(), 29999u);
  const auto told = [&s](std::string_view text) {
    return std::any_of(s.Problems.begin(), s.Problems.end(),
                       [&](const std::string& p) { return p.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(told("末尾26字节超出本系统所写文件的最大长度")) << ::testing::PrintToString(s.Problems);
  EXPECT_TRUE(told("旧密码未改存")) << ::testing::PrintToString(s.Problems);
  EXPECT_EQ(f.t.read("\\BLK\\SELIDX.158"), image);
  // Making a check would have gone through Commit, which writes this file, so its absence shows
  // that no password was converted.
  EXPECT_FALSE(f.t.exists("\\BLK\\SELIDX.pwd"));
}

}  // namespace
}  // namespace cond_set_store_test
}  // namespace velmo::selection
