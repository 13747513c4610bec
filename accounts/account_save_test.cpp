// The account book's saves against kills and failures at every step: the
// file layer's fault seam stops each save at each of its writes, syncs,
// renames and deletes in turn (a kill is an exception thrown there, after
// which nothing more is written, as after a real one), or fails that step.
// Then the folder is opened again as the next login opens it, and its
// files must be those before the change or those after it, never a mix;
// a change that was reported done must be there whole.
#include "accounts/account_save.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "accounts/account_login.h"
#include "accounts/account_test_fixture.h"

namespace velmo::accounts {
namespace account_save_test {
namespace {

using namespace testing_support;
namespace fs = std::filesystem;
using Files = std::map<std::string, std::vector<std::byte>>;

struct Killed {};

struct Plan {
  int At = 0;     // the step (1-based) that fails or kills
  int Error = 0;  // 0: a kill
  int Seen = 0;
  bool Hit = false;
};
FileFault planHook(FilePoint, const fs::path&, void* context) {
  auto* p = static_cast<Plan*>(context);
  if (++p->Seen != p->At) return {};
  p->Hit = true;
  if (p->Error == 0) throw Killed{};
  return FileFault{p->Error, 5};
}

// One change to the account book; true when it was reported done.
using Change = std::function<bool(const DataRoot&)>;

bool Login(AccountLogin& l, const char* number, const char* password) {
  l.Retry->Sleep = [](std::chrono::milliseconds) {};
  l.Type(LoginBox::ZkTxt, number);
  l.ZkTxt_Enter();
  l.Type(LoginBox::MaTxt, password);
  l.MaTxt_Enter();
  return l.IsOpen();
}

struct ChangeCase {
  const char* Name;
  Change Run;
};

std::vector<ChangeCase> Changes() {
  const auto post = [](std::function<Refusal(Account&, PostingEnv)> f) {
    return [f](const DataRoot& root) {
      const store::Market m = ThreeSecurities();
      ScriptedDialogs d;
      d.AnswerMsgBox(MsgBoxAnswer::Yes);
      Account a = readman(root, 0);
      return f(a, PostingEnv{root, m, d}) == Refusal::None;
    };
  };
  const auto trade = [](const char* buy, const char* qty, bool sell) {
    return [=](Account& a, PostingEnv env) {
      TradeEntry e = PufaEntry(buy, qty, sell, buy);
      return postTrade(a, e, env);
    };
  };
  return {
      {"a deposit", post([](Account& a, PostingEnv env) { return postCash(a, "500", env); })},
      {"a buy of a second security", post([](Account& a, PostingEnv env) {
         TradeEntry e;
         e.Code = "1";
         e.EntryQuoteIdx = kShenfa;
         e.BuyPrice = "5";
         e.Quantity = "100";
         return postTrade(a, e, env);
       })},
      {"a buy adding to a holding", post(trade("11", "300", false))},
      {"a sell closing a position", post(trade("13", "1000", true))},
      {"a reversal", post([](Account& a, PostingEnv env) { return reverse(a, a.TradeCount(), env); })},
      {"a new account", [](const DataRoot& root) {
         ScriptedDialogs d;
         AccountLogin l(root, d, kLeastPasswordHashCost);
         l.Retry->Sleep = [](std::chrono::milliseconds) {};
         l.Type(LoginBox::ZkTxt, "9000");
         l.ZkTxt_Enter();
         for (int i = 0; i < 2; ++i) {
           l.Type(LoginBox::MaTxt, "4321");
           l.MaTxt_Enter();
         }
         return l.IsOpen();
       }},
      {"a password change", [](const DataRoot& root) {
         ScriptedDialogs d;
         AccountLogin l(root, d, kLeastPasswordHashCost);
         if (!Login(l, "8001", "1234")) return false;
         l.PasswordTabChosen();
         for (auto [box, text] : {std::pair{LoginBox::MiTxt1, "1234"}, {LoginBox::MiTxt2, "8888"}, {LoginBox::MiTxt3, "8888"}}) {
           l.Type(box, text);
           if (box == LoginBox::MiTxt1) l.MiTxt1_Enter();
           if (box == LoginBox::MiTxt2) l.MiTxt2_Enter();
           if (box == LoginBox::MiTxt3) l.MiTxt3_Enter();
         }
         return !d.prompts().empty() && d.prompts().back().text == "密码修改成功";
       }},
      {"a plain password rewritten at login", [](const DataRoot& root) {
         ScriptedDialogs d;
         AccountLogin l(root, d, kLeastPasswordHashCost);
         return Login(l, "old", "77") && l.Problems.empty();
       }},
  };
}

class AccountSaveTest : public testing::Test {
 protected:
  void SetUp() override {
    AddAccount(base.root(), "8001", "1234", 0);
    AddAccount(base.root(), "old", "77", 1, /*plain=*/true);
    const store::Market m = ThreeSecurities();
    Account a;
    ASSERT_EQ(ApplyCash(a, kDataDate, 2000000), Refusal::None);
    ASSERT_EQ(ApplyTrade(a, m, TradeInput{kDataDate, kPufa, false, 10.0f, 0, 1000, 0.5f}), Refusal::None);
    ASSERT_TRUE(SaveAccount(base.root(), a).Saved);
    before = Compared(base.root());
    files = FolderFiles(base.root());
  }
  void TearDown() override { SetFileFaultHookForTest(nullptr); }

  DataRoot Fresh(TempRoot& run) {
    for (const auto& [name, bytes] : files) run.write("\\" + name, bytes);
    return run.root();
  }
  // The folder's files; the checks (each over a salt of its own) as the
  // password each one takes.
  static Files Compared(const DataRoot& root) {
    Files f = FolderFiles(root);
    auto pwd = f.find("tarnman.pwd");
    if (pwd == f.end()) return f;
    std::string opens;
    for (int k = 0; k * static_cast<int>(kPasswordCheckRecSize) < static_cast<int>(pwd->second.size()); ++k) {
      const std::string check = PasswordCheckAt(pwd->second, k);
      std::string which = check.empty() ? "-" : "?";
      for (const char* p : {"1234", "77", "4321", "8888"})
        if (!check.empty() && CheckPasswordString(check, p)) which = p;
      opens += which + ";";
    }
    pwd->second.assign(reinterpret_cast<const std::byte*>(opens.data()),
                       reinterpret_cast<const std::byte*>(opens.data() + opens.size()));
    return f;
  }
  // The folder as the next opening leaves it.
  static Files Reopened(const DataRoot& root) {
    const SaveRecovery rec = FinishAccountSave(root);
    EXPECT_TRUE(!rec.Found || rec.Finished) << rec.Problem.message();
    EXPECT_FALSE(FinishAccountSave(root).Found) << "the record is not marked done";
    return Compared(root);
  }

  TempRoot base;
  Files before, files;
};

TEST_F(AccountSaveTest, AKillAtAnyStepLeavesTheChangeWholeOrNotAtAll) {
  for (const ChangeCase& c : Changes()) {
    SCOPED_TRACE(c.Name);
    Files after;
    int steps = 0;
    {
      TempRoot run;
      const DataRoot root = Fresh(run);
      Plan count{-1};
      SetFileFaultHookForTest(planHook, &count);
      ASSERT_TRUE(c.Run(root)) << c.Name;
      SetFileFaultHookForTest(nullptr);
      steps = count.Seen;
      after = Reopened(root);
      ASSERT_NE(after, before);
    }
    ASSERT_GT(steps, 5);
    int sawBefore = 0, sawAfter = 0;
    for (int k = 1; k <= steps; ++k) {
      SCOPED_TRACE("killed at step " + std::to_string(k) + " of " + std::to_string(steps));
      TempRoot run;
      const DataRoot root = Fresh(run);
      Plan kill{k};
      SetFileFaultHookForTest(planHook, &kill);
      EXPECT_THROW(c.Run(root), Killed);
      SetFileFaultHookForTest(nullptr);
      const Files found = Reopened(root);
      if (found == before) ++sawBefore;
      else if (found == after) ++sawAfter;
      else ADD_FAILURE() << "a mix of the two";
      // The account goes on from there: a change made now is kept whole.
      EXPECT_TRUE(c.Run(root) || found == after);
      if (HasFailure()) return;
    }
    EXPECT_GT(sawBefore, 0);
    EXPECT_GT(sawAfter, 0);
  }
}

TEST_F(AccountSaveTest, AFailedStepIsToldAndLeavesTheChangeWholeOrNotAtAll) {
  for (const ChangeCase& c : Changes()) {
    SCOPED_TRACE(c.Name);
    Files after;
    {
      TempRoot run;
      const DataRoot root = Fresh(run);
      ASSERT_TRUE(c.Run(root));
      after = Reopened(root);
    }
    int failed = 0;
    for (int k = 1;; ++k) {
      SCOPED_TRACE("step " + std::to_string(k) + " fails");
      TempRoot run;
      const DataRoot root = Fresh(run);
      Plan fail{k, EIO};
      SetFileFaultHookForTest(planHook, &fail);
      const bool done = c.Run(root);
      SetFileFaultHookForTest(nullptr);
      if (!fail.Hit) break;
      failed += done ? 0 : 1;
      const Files found = Reopened(root);
      EXPECT_EQ(found, done ? after : before) << (done ? "reported done but not there" : "reported not done but there");
      if (HasFailure()) return;
    }
    EXPECT_GT(failed, 0);
  }
}

TEST(AccountSave, ADamagedCommitRecordIsNoCommit) {
  TempRoot t;
  t.write(kCommitRecordPath, std::vector<std::byte>(30, std::byte{7}));
  t.write("\\tarnman.0.new", std::vector<std::byte>(41, std::byte{1}));
  EXPECT_FALSE(FinishAccountSave(t.root()).Found);
  EXPECT_FALSE(t.exists(TradeFilePath(0)));
}

}  // namespace
}  // namespace account_save_test
}  // namespace velmo::accounts
