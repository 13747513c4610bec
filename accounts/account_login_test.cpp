/*
 * Drives AccountLogin the way a user would and checks what the strip shows, what is stored and
 * what a later login accepts. Most tests turn a user's steps into Act values, which Do types and
 * enters, returning a LoginState to compare as a whole. Message boxes are answered by ActDialogs,
 * and the retry delay's Sleep is replaced where wrong answers are given, so no test has to wait.
 * Tests that change the index work in a temporary folder, and often open a second login on it to
 * prove that the result came from disk. The last test damages the index and checks files byte by
 * byte.
 */
#include "accounts/account_login.h"

#include <gtest/gtest.h>

#include "accounts/account_test_fixture.h"
#include "platform/gbk.h"

namespace velmo::accounts {
namespace account_login_test {
namespace {

using namespace testing_support;

// One thing the user does: types into a box and presses Enter, or chooses
// the password tab.  Message boxes answer from `answer`.
struct Act {
  // None stands for choosing the password tab, and Text is then unused.
  LoginBox Box;
  std::string Text;
  // Matters only for boxes with OK and Cancel, since ShowMsgBox answers a plain OK box with OK.
  MsgBoxAnswer Answer = MsgBoxAnswer::OK;
};
Act Zk(std::string t) { return {LoginBox::ZkTxt, std::move(t)}; }
Act Ma(std::string t) { return {LoginBox::MaTxt, std::move(t)}; }
// Any n other than 1 or 2 means the third box.
Act Mi(int n, std::string t, MsgBoxAnswer a = MsgBoxAnswer::OK) {
  return {n == 1 ? LoginBox::MiTxt1 : n == 2 ? LoginBox::MiTxt2 : LoginBox::MiTxt3, std::move(t), a};
}
Act PasswordTab() { return {LoginBox::None, ""}; }

// Filled by position in Do and in the expected states below, so the order of the fields must stay
// as it is, and a new field needs a value in each of them.
struct LoginState {
  std::string Label2;
  bool ZkEnabled, MaEnabled, TabEnabled, Open;
  LoginBox Focus;
  std::vector<std::string> Messages;  // shown by the last act
  bool operator==(const LoginState&) const = default;
};
// GoogleTest finds this by its name and the argument's namespace and prints a failed comparison
// with it. Focus appears as the enum's number: 0 is None, 1 is ZkTxt, 2 is MaTxt.
void PrintTo(const LoginState& s, std::ostream* os) {
  *os << "Label2 \"" << s.Label2 << "\" Zk " << s.ZkEnabled << " Ma " << s.MaEnabled << " Tab " << s.TabEnabled
      << " Open " << s.Open << " Focus " << static_cast<int>(s.Focus) << " Messages";
  for (const std::string& m : s.Messages) *os << " \"" << m << "\"";
}

// Message boxes answered as the act says; their texts kept.
class ActDialogs final : public Dialogs {
 public:
  MsgBoxAnswer Next = MsgBoxAnswer::OK;
  std::vector<std::string> Shown;
  // The login only shows message boxes; the other dialogs answer as if cancelled, just to complete
  // the interface.
  std::optional<VbColor> ChooseColor(VbColor) override { return std::nullopt; }
  std::optional<FontChoice> ChooseFont(const FontChoice&) override { return std::nullopt; }
  std::optional<std::string> OpenFile(std::string_view, std::string_view, std::string_view) override { return std::nullopt; }
  std::optional<std::string> SaveFile(std::string_view, std::string_view, std::string_view) override { return std::nullopt; }

 protected:
  MsgBoxAnswer ShowMsgBox(const std::string& text, MsgBoxButtons buttons, const std::string& title) override {
    // The handlers pass no title, so this checks the default one on each message box of each test
    // that uses this class.
    EXPECT_EQ(title, "Velmo");
    Shown.push_back(text);
    // A Cancel set for an act must not leak into a box that has no such button.
    return buttons == MsgBoxButtons::OK ? MsgBoxAnswer::OK : Next;
  }
  std::optional<std::string> ShowInputBox(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
};

class LoginTest : public testing::Test {
 protected:
  void SetUp() override { Seed(t.root()); }
  // Fills positions 0 to 2, so the next new account must get position and file number 3. The third
  // record holds its password in plain form.
  static void Seed(const DataRoot& root) {
    AddAccount(root, "8001", "1234", 0);
    AddAccount(root, "8002", "ab", 1);
    AddAccount(root, "old", "77", 2, /*plain=*/true);
  }
  // The lambda captures the fixture, not the login, so it stays valid when the login is returned
  // by value. Waits are recorded instead of slept.
  AccountLogin Make(const DataRoot* root = nullptr) {
    AccountLogin l(root ? *root : t.root(), dlg, kLeastPasswordHashCost);
    l.Retry->Sleep = [this](std::chrono::milliseconds w) { waits.push_back(w); };
    return l;
  }
  // The Enter handler is called even if Type was ignored by a disabled box, so an act on a shut
  // box is tested too. Only messages added since `before` go into the state.
  LoginState Do(AccountLogin& l, const Act& a) {
    const std::size_t before = dlg.Shown.size();
    dlg.Next = a.Answer;
    switch (a.Box) {
      case LoginBox::ZkTxt: l.Type(a.Box, a.Text); l.ZkTxt_Enter(); break;
      case LoginBox::MaTxt: l.Type(a.Box, a.Text); l.MaTxt_Enter(); break;
      case LoginBox::MiTxt1: l.Type(a.Box, a.Text); l.MiTxt1_Enter(); break;
      case LoginBox::MiTxt2: l.Type(a.Box, a.Text); l.MiTxt2_Enter(); break;
      case LoginBox::MiTxt3: l.Type(a.Box, a.Text); l.MiTxt3_Enter(); break;
      case LoginBox::None: l.PasswordTabChosen(); break;
    }
    LoginState s{l.Label2, l.ZkTxt.Enabled, l.MaTxt.Enabled, l.ZjTabEnabled, l.IsOpen(), l.Focus, {}};
    for (std::size_t i = before; i < dlg.Shown.size(); ++i) s.Messages.push_back(dlg.Shown[i]);
    return s;
  }
  TempRoot t;
  ActDialogs dlg;
  std::vector<std::chrono::milliseconds> waits;
};

// Both the number and the password box are shut once an account is open, and the focus is on none
// of the boxes.
const LoginState kOpen{std::string(kLabelExisting), false, false, true, true, LoginBox::None, {}};

TEST_F(LoginTest, SequencesOfTheStripAndTheirStates) {
  const LoginState askExisting{std::string(kLabelExisting), true, true, false, false, LoginBox::MaTxt, {}};
  const LoginState askFirst{std::string(kLabelNewFirst), true, true, false, false, LoginBox::MaTxt, {}};
  const LoginState askAgain{std::string(kLabelNewAgain), true, true, false, false, LoginBox::MaTxt, {}};
  LoginState wrong = askExisting;
  wrong.Messages = {"密码输入错误"};
  // Opening does not reset the caption, so after a new account it still asks for the second entry.
  LoginState openedNew = kOpen;
  openedNew.Label2 = kLabelNewAgain;
  const LoginState start{std::string(kLabelExisting), true, false, false, false, LoginBox::ZkTxt, {}};
  // ZkTxt_Enter resets the strip before it checks the number, so a refused number gives the start
  // state plus a message, even after a successful lookup.
  LoginState badNumber = start;
  badNumber.Messages = {"资金帐号输入错误"};

  // acts and states must be equally long: states[i] is what is expected after acts[i].
  const struct {
    const char* name;
    std::vector<Act> acts;
    std::vector<LoginState> states;  // after each act
  } cases[] = {
      {"an empty number does nothing", {Zk("")}, {start}},
      {"a known number asks for its password", {Zk("8001")}, {askExisting}},
      {"the right password opens the account", {Zk("8001"), Ma("1234")}, {askExisting, kOpen}},
      {"a wrong password is told, then the right one opens", {Zk("8001"), Ma("4321"), Ma("1234")},
       {askExisting, wrong, kOpen}},
      {"another account's password does not open it", {Zk("8001"), Ma("ab")}, {askExisting, wrong}},
      {"a password and the same with a blank behind differ", {Zk("8002"), Ma("ab "), Ma("ab")},
       {askExisting, wrong, kOpen}},
      {"trailing blanks of the number are trimmed as the stored ones are", {Zk("8001   "), Ma("1234")},
       {askExisting, kOpen}},
      {"an unknown number makes a new account: a different confirmation does nothing",
       {Zk("9000"), Ma("1111"), Ma("2222"), Ma("1111")}, {askFirst, askAgain, askAgain, openedNew}},
      {"a new number corrected to a known one asks for the known one's password",
       {Zk("9000"), Zk("8001"), Ma("1234")}, {askFirst, askExisting, kOpen}},
      {"a number of more than ten bytes is refused", {Zk("12345678901")}, {badNumber}},
      {"a refused number closes the password box of the last lookup", {Zk("9000"), Zk("12345678901")},
       {askFirst, badNumber}},
      {"ten bytes of Chinese are a number", {Zk("资金帐户一号")}, {badNumber}},
      {"five characters of Chinese are ten bytes", {Zk("资金帐户号")}, {askFirst}},
      {"the legacy plain password opens its account", {Zk("old"), Ma("77")}, {askExisting, kOpen}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a fresh folder: a case that creates 9000 would make it a known number for
    // the next one.
    TempRoot run;
    Seed(run.root());
    AccountLogin l = Make(&run.root());
    for (std::size_t i = 0; i < c.acts.size(); ++i) {
      SCOPED_TRACE("act " + std::to_string(i + 1));
      EXPECT_EQ(Do(l, c.acts[i]), c.states[i]);
    }
  }
}

TEST_F(LoginTest, AWrongAnswerWaitsLongerEachTimeInARow) {
  AccountLogin l = Make();
  Do(l, Zk("8001"));
  for (int i = 0; i < 4; ++i) Do(l, Ma("0000"));
  // Four wrong answers give three waits: none for the first, then 100, 200 and 400 milliseconds.
  EXPECT_EQ(waits, (std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(100), std::chrono::milliseconds(200),
                                                           std::chrono::milliseconds(400)}));
  // The row of wrong answers delays but does not lock the account.
  EXPECT_EQ(Do(l, Ma("1234")), kOpen);
}

TEST_F(LoginTest, AnOpenAccountReadsItsOwnFilesAndEnterCannotReadThemAgain) {
  Account other;
  ASSERT_EQ(ApplyCash(other, kDataDate, 500), Refusal::None);
  // File 1 belongs to 8002, so a balance of 500 after opening shows that the login read that
  // account's file and not file 0.
  other.AccountFileNo = 1;
  ASSERT_TRUE(SaveAccount(t.root(), other).Saved);
  AccountLogin l = Make();
  Do(l, Zk("8002"));
  Do(l, Ma("xx"));
  ASSERT_EQ(Do(l, Ma("ab")), kOpen);
  ASSERT_EQ(l.account()->AccountFileNo, 1);
  EXPECT_EQ(l.account()->BalanceFen(), 500);
  // A posting made, then Enter in the (disabled) password box: nothing read again.
  ASSERT_EQ(ApplyCash(*l.account(), kDataDate, 700), Refusal::None);
  // Set directly, because Type would ignore the disabled box and the handler would then return for
  // the empty text instead of the disabled state.
  l.MaTxt.Text = "ab";
  l.MaTxt_Enter();
  // One posting from the file and one made in memory; reading the file again would lose the second
  // and give 1.
  EXPECT_EQ(l.account()->TradeCount(), 2);
}

// Holds only while the seeded checks need no rehash at the cost that Make passes; otherwise
// openExisting would store a new check.
TEST_F(LoginTest, OpeningAnAccountThatHasItsCheckWritesNothing) {
  const auto files = FolderFiles(t.root());
  AccountLogin l = Make();
  Do(l, Zk("8001"));
  ASSERT_EQ(Do(l, Ma("1234")), kOpen);
  EXPECT_EQ(FolderFiles(t.root()), files);
}

TEST_F(LoginTest, ANewAccountIsSavedAtOnceAtTheNextPositionAndOpensAgain) {
  {
    // The block ends this login before the files are read, so what follows rests on the disk
    // alone.
    AccountLogin l = Make();
    Do(l, Zk("9000"));
    Do(l, Ma("1111"));
    ASSERT_TRUE(Do(l, Ma("1111")).Open);
    EXPECT_EQ(l.AccountIdxPos, 3);
    EXPECT_EQ(l.account()->AccountFileNo, 3);
    EXPECT_EQ(l.account()->TradeCount(), 0);
  }
  const IndexFiles f = ReadIndexFiles(t.root()).value();
  // Three seeded records and the new one.
  ASSERT_EQ(f.Records.size(), 4u);
  EXPECT_EQ(IndexNumber(f.Records[3]), "9000");
  EXPECT_FALSE(HasPlainPassword(f.Records[3]));
  EXPECT_EQ(f.Records[3].FileNo, 3);
  EXPECT_FALSE(PasswordCheckAt(f.Checks, 3).empty());
  // The password itself must not appear in what is stored.
  EXPECT_EQ(PasswordCheckAt(f.Checks, 3).find("1111"), std::string::npos);
  EXPECT_FALSE(t.exists(TradeFilePath(3)));  // no posting, no data file
  AccountLogin again = Make();
  Do(again, Zk("9000"));
  EXPECT_EQ(Do(again, Ma("1111")), kOpen);
}

TEST_F(LoginTest, ALegacyPlainPasswordIsRewrittenAsACheckWhenItIsGiven) {
  {
    AccountLogin l = Make();
    Do(l, Zk("old"));
    ASSERT_TRUE(Do(l, Ma("77")).Open);
  }
  const IndexFiles f = ReadIndexFiles(t.root()).value();
  EXPECT_FALSE(HasPlainPassword(f.Records[2]));
  EXPECT_FALSE(PasswordCheckAt(f.Checks, 2).empty());
  AccountLogin l = Make();
  Do(l, Zk("old"));
  // A wrong password is tried first, to show that the new check is really compared and does not
  // just let everything in.
  Do(l, Ma("78"));
  EXPECT_FALSE(l.IsOpen());
  EXPECT_EQ(Do(l, Ma("77")), kOpen);
}

TEST_F(LoginTest, APositionWithNeitherCheckNorPlainPasswordIsRefusedLikeAWrongOne) {
  IndexFiles f = ReadIndexFiles(t.root()).value();
  // The seeded record of 8001 has no plain password, so emptying its check leaves nothing to
  // compare with, and even the right password must fail.
  SetPasswordCheckAt(f.Checks, 0, "");
  ASSERT_TRUE(RewriteFile(t.path(kPasswordCheckPath), f.Checks).ok());
  AccountLogin l = Make();
  Do(l, Zk("8001"));
  LoginState s = Do(l, Ma("1234"));
  EXPECT_FALSE(s.Open);
  EXPECT_EQ(s.Messages, std::vector<std::string>{"密码输入错误"});
  // A damaged check is no check either.
  SetPasswordCheckAt(f.Checks, 1, "$argon2id$v=19$m=8,t=1,p=1$broken");
  ASSERT_TRUE(RewriteFile(t.path(kPasswordCheckPath), f.Checks).ok());
  AccountLogin m = Make();
  Do(m, Zk("8002"));
  EXPECT_FALSE(Do(m, Ma("ab")).Open);
}

TEST_F(LoginTest, ThePasswordChangeInThreeStepsIsSavedAtOnce) {
  const LoginState open = kOpen;
  // A password change leaves the strip as it was, so the expected states differ from the open one
  // only in focus and messages.
  auto at = [&](LoginBox focus, std::vector<std::string> msgs = {}) {
    LoginState s = open;
    s.Focus = focus;
    s.Messages = std::move(msgs);
    return s;
  };
  const struct {
    const char* name;
    std::vector<Act> acts;
    std::vector<LoginState> states;
    bool enabled1, enabled2, enabled3;  // after the last act
    // Tried with a second login on the same folder, which tells a stored change from one held in
    // memory: an abandoned change must still open with 1234.
    const char* opensWith;              // the password that opens the account afterwards
  } cases[] = {
      {"a completed change", {PasswordTab(), Mi(1, "1234"), Mi(2, "5678"), Mi(3, "5678")},
       {at(LoginBox::MiTxt1), at(LoginBox::MiTxt2), at(LoginBox::MiTxt3), at(LoginBox::None, {"密码修改成功"})},
       false, false, false, "5678"},
      {"a wrong old password, OK: try again", {PasswordTab(), Mi(1, "9999"), Mi(1, "1234")},
       {at(LoginBox::MiTxt1), at(LoginBox::MiTxt1, {"密码输入错误"}), at(LoginBox::MiTxt2)}, false, true, false, "1234"},
      {"a wrong old password, Cancel: abandoned", {PasswordTab(), Mi(1, "9999", MsgBoxAnswer::Cancel)},
       {at(LoginBox::MiTxt1), at(LoginBox::None, {"密码输入错误"})}, false, false, false, "1234"},
      {"an empty new password, OK: asked again", {PasswordTab(), Mi(1, "1234"), Mi(2, "")},
       {at(LoginBox::MiTxt1), at(LoginBox::MiTxt2), at(LoginBox::MiTxt2, {"密码输入错误"})}, false, true, false, "1234"},
      {"a different confirmation, Cancel: abandoned",
       {PasswordTab(), Mi(1, "1234"), Mi(2, "5678"), Mi(3, "5679", MsgBoxAnswer::Cancel)},
       {at(LoginBox::MiTxt1), at(LoginBox::MiTxt2), at(LoginBox::MiTxt3), at(LoginBox::None, {"密码输入错误"})}, false,
       false, false, "1234"},
      {"a completed change stays when a second one is abandoned",
       {PasswordTab(), Mi(1, "1234"), Mi(2, "5678"), Mi(3, "5678"), PasswordTab(), Mi(1, "5678"), Mi(2, "0000"),
        Mi(3, "0001", MsgBoxAnswer::Cancel)},
       {at(LoginBox::MiTxt1), at(LoginBox::MiTxt2), at(LoginBox::MiTxt3), at(LoginBox::None, {"密码修改成功"}),
        at(LoginBox::MiTxt1), at(LoginBox::MiTxt2), at(LoginBox::MiTxt3), at(LoginBox::None, {"密码输入错误"})},
       false, false, false, "5678"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempRoot run;
    AddAccount(run.root(), "8001", "1234", 0);
    AccountLogin l(run.root(), dlg, kLeastPasswordHashCost);
    // Some cases give a wrong password and would otherwise run the real delay. The second login
    // below gives only the right one.
    l.Retry->Sleep = [](std::chrono::milliseconds) {};
    Do(l, Zk("8001"));
    ASSERT_EQ(Do(l, Ma("1234")), kOpen);
    for (std::size_t i = 0; i < c.acts.size(); ++i) {
      SCOPED_TRACE("act " + std::to_string(i + 1));
      EXPECT_EQ(Do(l, c.acts[i]), c.states[i]);
    }
    EXPECT_EQ(l.MiTxt1.Enabled, c.enabled1);
    EXPECT_EQ(l.MiTxt2.Enabled, c.enabled2);
    EXPECT_EQ(l.MiTxt3.Enabled, c.enabled3);
    AccountLogin again(run.root(), dlg, kLeastPasswordHashCost);
    Do(again, Zk("8001"));
    EXPECT_TRUE(Do(again, Ma(c.opensWith)).Open);
  }
}

// saveCheck puts the new check into the running login, so the tab must accept 1111 without the
// account being opened again.
TEST_F(LoginTest, ANewAccountsPasswordIsItsCurrentOneOnThePasswordTab) {
  AccountLogin l = Make();
  Do(l, Zk("9000"));
  Do(l, Ma("1111"));
  Do(l, Ma("1111"));
  Do(l, PasswordTab());
  Do(l, Mi(1, "1111"));
  EXPECT_TRUE(l.MiTxt2.Enabled);
}

TEST_F(LoginTest, PasswordBoxesShowOnlyStarsAndHoldFourCharacters) {
  AccountLogin l = Make();
  Do(l, Zk("8001"));
  // Seven characters are cut to four; the two Chinese ones take three bytes each, so a cut by
  // bytes would give another result.
  l.Type(LoginBox::MaTxt, "密码12345");
  EXPECT_EQ(l.MaTxt.Text, "密码12");
  EXPECT_EQ(l.MaTxt.Shown(), "****");
  EXPECT_EQ(l.ZkTxt.Shown(), "8001");
}

TEST_F(LoginTest, TheLastPositionsOfTheIndex) {
  TempRoot run;
  IndexFiles f;
  // Takes positions 0 to 998, each with its own number as file number, which leaves exactly one
  // free. The checks stay empty, as no password is entered here.
  for (int k = 0; k < 999; ++k) writeNewZk(f, k, std::to_string(100000 + k), k, "");
  ASSERT_TRUE(RewriteFile(run.path(kAccountIndexPath), f.Index).ok());
  AccountLogin l(run.root(), dlg, kLeastPasswordHashCost);
  l.Type(LoginBox::ZkTxt, "last");
  l.ZkTxt_Enter();
  // The last position is still given out: 999 records are fewer than kMaxAccounts.
  EXPECT_EQ(l.AccountIdxPos, 999);
  EXPECT_EQ(l.AccountFileNo, 999);
  // The thousandth record fills the index. The first login saved nothing by its lookup, so
  // position 999 is still free to write here.
  writeNewZk(f, 999, "n999", 999, "");
  ASSERT_TRUE(RewriteFile(run.path(kAccountIndexPath), f.Index).ok());
  AccountLogin full(run.root(), dlg, kLeastPasswordHashCost);
  full.Type(LoginBox::ZkTxt, "more");
  full.ZkTxt_Enter();
  EXPECT_FALSE(full.MaTxt.Enabled);
  EXPECT_EQ(dlg.Shown.back(), "帐户已满，不能再建新帐户");
}

TEST_F(LoginTest, AnEmptyIndexGivesTheFirstAccountPositionAndFileZero) {
  TempRoot run;
  AccountLogin l(run.root(), dlg, kLeastPasswordHashCost);
  l.Type(LoginBox::ZkTxt, "first");
  l.ZkTxt_Enter();
  EXPECT_EQ(l.AccountIdxPos, 0);
  EXPECT_EQ(l.AccountFileNo, 0);
  // Files of that number left by something else are never taken over.
  run.write(TradeFilePath(0), std::vector<std::byte>(41));
  AccountLogin m(run.root(), dlg, kLeastPasswordHashCost);
  m.Type(LoginBox::ZkTxt, "first");
  m.ZkTxt_Enter();
  EXPECT_FALSE(m.MaTxt.Enabled);
}

}  // namespace
}  // namespace account_login_test
}  // namespace velmo::accounts

namespace velmo::accounts {
namespace account_login_test {
namespace {

TEST(LoginFiles, AnIndexOrChecksFileOfAnyLengthOrContentNeverCrashesTheLogin) {
  testing_support::TempRoot t;
  testing_support::AddAccount(t.root(), "8001", "1234", 0);
  testing_support::AddAccount(t.root(), "8002", "ab", 1);
  // The undamaged bytes are kept to build each damaged copy and to restore the other file.
  const std::vector<std::byte> index = t.read(kAccountIndexPath), checks = t.read(kPasswordCheckPath);
  int runs = 0;
  for (const bool ofIndex : {true, false}) {
    const std::vector<std::byte>& bytes = ofIndex ? index : checks;
    // Every cut of the index, every flipped byte of it; the checks cut and
    // flipped at a stride (a flip anywhere in an entry only spoils that entry).
    const std::size_t step = ofIndex ? 1 : 7;
    // Lengths up to the file's size cut it there; larger ones flip a single byte. For 100 bytes,
    // 40 keeps the first 40, 100 is the whole file, 101 flips byte 0 and 200 flips byte 99.
    for (std::size_t len = 0; len <= bytes.size() * 2; len += step) {
      std::vector<std::byte> damaged(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(len, bytes.size())));
      if (len > bytes.size()) {
        damaged = bytes;
        // Exclusive or with a value other than zero changes the byte whatever it was.
        damaged[len - bytes.size() - 1] ^= std::byte{0x5A};
      }
      SCOPED_TRACE((ofIndex ? "index at " : "checks at ") + std::to_string(len));
      t.writeFast(ofIndex ? kAccountIndexPath : kPasswordCheckPath, damaged);
      // The other file is written back each time, because the damage of the earlier half, or a
      // login that stored a check, may have changed it.
      t.writeFast(ofIndex ? kPasswordCheckPath : kAccountIndexPath, ofIndex ? checks : index);
      ScriptedDialogs d;
      AccountLogin l(t.root(), d, kLeastPasswordHashCost);
      l.Retry->Sleep = [](std::chrono::milliseconds) {};
      // The second account is used, so its record and check lie behind those of the first, and
      // damage ahead of them counts too.
      l.Type(LoginBox::ZkTxt, "8002");
      l.ZkTxt_Enter();
      l.Type(LoginBox::MaTxt, "ab");
      // Whether the account opens is left open, since some damage does not touch it; after a
      // failed lookup this call does nothing.
      l.MaTxt_Enter();
      // Whatever opened is an account of the index as it stands.
      if (l.IsOpen()) {
        EXPECT_TRUE(l.account()->AccountFileNo >= 0 && l.account()->AccountFileNo < kMaxAccounts);
      }
      ++runs;
    }
  }
  // Guards against loops that hardly run, which would let the test pass on empty files.
  EXPECT_GT(runs, 70);
}

}  // namespace
}  // namespace account_login_test
}  // namespace velmo::accounts
