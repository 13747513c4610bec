/*
 * Runs the account login and the password change as one state machine: each Enter handler returns
 * at once if its box is disabled, and otherwise acts and sets the enabled boxes, the caption and
 * the focus for the next step. ZkTxt_Enter comes first, since it finds or picks the position, file
 * number, record and check that the password handlers work on. MaTxt_Enter then opens the account
 * found, or takes a new password twice and creates one. Once an account is open, PasswordTabChosen
 * starts a change and the three MiTxt handlers carry it through in turn. New, changed and
 * converted passwords are all stored by saveCheck.
 */
#include "accounts/account_login.h"

#include <algorithm>

#include "accounts/password_check.h"
#include "platform/gbk.h"
#include "platform/record_file.h"

namespace velmo::accounts {

namespace {

// Also shown for an empty new password and for a confirmation that differs, not just for a wrong
// password.
constexpr std::string_view kWrongPassword = "密码输入错误";
constexpr std::string_view kBadNumber = "资金帐号输入错误";
constexpr std::string_view kIndexFull = "帐户已满，不能再建新帐户";
constexpr std::string_view kFilesThere = "该帐号的帐户文件已经存在，不能新建帐户";
constexpr std::string_view kBadRecord = "帐户记录损坏，无法打开";
constexpr std::string_view kCannotRead = "帐户索引无法读取";
constexpr std::string_view kUnfinished = "帐户文件与未完成的保存不符，无法打开";
constexpr std::string_view kIndexChanged = "帐户索引在输入帐号之后已被改动";
constexpr std::string_view kNoHashMemory = "内存不足，无法计算密码校验";
constexpr std::string_view kCheckNotStored = "密码校验未能保存，下次打开时再试";

// Only blanks are cut; a text of blanks alone becomes empty, which the callers take as no number
// typed.
std::string trimRight(std::string_view t) {
  const std::size_t last = t.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : std::string(t.substr(0, last + 1));
}

void clear(LoginTextBox& b, bool enabled) {
  b.Text.clear();
  b.Enabled = enabled;
}

}  // namespace

// Counts characters, not bytes: "密码12" is eight bytes of UTF-8 but shows four stars.
std::string LoginTextBox::Shown() const {
  if (!Masked) return Text;
  return std::string(Utf8CharCount(Text), '*');
}

// The root and the dialogs are kept by reference, so both must outlive this object.
AccountLogin::AccountLogin(const DataRoot& root, Dialogs& dialogs, PasswordHashCost cost)
    : root_(root), dialogs_(dialogs), cost_(cost) {}

LoginTextBox* AccountLogin::box(LoginBox b) {
  switch (b) {
    case LoginBox::ZkTxt: return &ZkTxt;
    case LoginBox::MaTxt: return &MaTxt;
    case LoginBox::MiTxt1: return &MiTxt1;
    case LoginBox::MiTxt2: return &MiTxt2;
    case LoginBox::MiTxt3: return &MiTxt3;
    case LoginBox::None: break;
  }
  return nullptr;
}

// A disabled box keeps its text. The cut is made by characters, so a multi-byte character is not
// split.
void AccountLogin::Type(LoginBox b, std::string_view text) {
  LoginTextBox* t = box(b);
  if (t == nullptr || !t->Enabled) return;
  t->Text = t->MaxChars == 0 ? std::string(text) : std::string(Utf8Prefix(text, static_cast<int>(t->MaxChars)));
}

bool AccountLogin::checks(const std::string& password) const {
  return PasswordOpens(check_, record_, password);
}

// EnteredAccount alone can't tell whether the lookup worked, because it is set before the files
// are read; an enabled password box is the sign that it did.
bool AccountLogin::NumberAwaitsLookup() const {
  if (!ZkTxt.Enabled) return false;
  const std::string typed = trimRight(ZkTxt.Text);
  return !typed.empty() && !(MaTxt.Enabled && typed == EnteredAccount);
}

void AccountLogin::ZkTxt_Enter() {
  if (!ZkTxt.Enabled) return;
  const std::string typed = trimRight(ZkTxt.Text);
  if (typed.empty()) return;
  // A new lookup forgets the last one, whatever it finds.
  IsNewAccount = false;
  NewPasswordStep = 0;
  // Position -1 and the shut password box make MaTxt_Enter do nothing, so each early return below
  // leaves no account to open.
  AccountIdxPos = AccountFileNo = -1;
  MaTxt.Enabled = false;
  Label2 = kLabelExisting;
  Focus = LoginBox::ZkTxt;
  Problems.clear();
  NewAccountNotSaved = false;
  auto gbk = Utf8ToGbk(typed);
  // The limit is in GBK bytes, not characters: five Chinese characters make ten bytes and pass,
  // six make twelve and are refused.
  if (!gbk || gbk->size() > kAccountNumberLookup || gbk->find('\0') != std::string::npos) {
    dialogs_.MsgBox(kBadNumber);
    return;
  }
  EnteredAccount = typed;
  // A save cut short after its commit point is finished before anything is read.
  const SaveRecovery rec = FinishAccountSave(root_);
  // Reading on after a save that could not be finished might mix files of two states, so the
  // lookup stops here.
  if (rec.Found && !rec.Finished) {
    dialogs_.MsgBox(FileProblemText(kUnfinished, rec.Problem, root_));
    return;
  }
  auto files = ReadIndexFiles(root_);
  if (!files) {
    dialogs_.MsgBox(FileProblemText(kCannotRead, files.status(), root_));
    return;
  }
  for (const std::string& p : files->Problems) Problems.push_back(p);
  numberGbk_ = *gbk;
  const std::vector<AccountIdxRec>& recs = files->Records;
  for (std::size_t k = 0; k < recs.size(); ++k) {
    // The first record that matches wins; a later duplicate of the number is not reached.
    if (IndexNumber(recs[k]) != numberGbk_) continue;
    // The file number comes from disk and later selects the account's files, so it is checked
    // before use.
    if (recs[k].FileNo < 0 || recs[k].FileNo >= kMaxAccounts) {
      dialogs_.MsgBox(kBadRecord);
      return;
    }
    AccountIdxPos = static_cast<int>(k);
    AccountFileNo = recs[k].FileNo;
    record_ = recs[k];
    check_ = PasswordCheckAt(files->Checks, AccountIdxPos);
    Label2 = kLabelExisting;
    MaTxt.Enabled = true;
    Focus = LoginBox::MaTxt;
    return;
  }
  // Positions start at 0, so the count of records is the next free position; with three accounts
  // the new one gets position and file number 3.
  const int n = static_cast<int>(recs.size());
  if (n >= kMaxAccounts) {
    dialogs_.MsgBox(kIndexFull);
    return;
  }
  // The new account's file number is its position: files of that number
  // that some account already has are never taken over.
  const bool taken = std::any_of(recs.begin(), recs.end(), [n](const AccountIdxRec& r) { return r.FileNo == n; }) ||
                     FileExists(root_.Resolve(TradeFilePath(n))) || FileExists(root_.Resolve(HoldingFilePath(n))) ||
                     FileExists(root_.Resolve(ProfitFilePath(n))) || FileExists(root_.Resolve(FenFilePath(n)));
  if (taken) {
    dialogs_.MsgBox(kFilesThere);
    return;
  }
  AccountIdxPos = AccountFileNo = n;
  // Nothing of an account looked up earlier may remain, or its password data would be carried into
  // the new one.
  record_ = AccountIdxRec{};
  check_.clear();
  IsNewAccount = true;
  NewPasswordStep = 1;
  Label2 = kLabelNewFirst;
  MaTxt.Enabled = true;
  Focus = LoginBox::MaTxt;
}

// For a new account the first entry is kept and the second compared with it. A differing second
// entry does nothing and the first still stands: 1111, 2222, 1111 creates the account.
void AccountLogin::MaTxt_Enter() {
  if (!MaTxt.Enabled || MaTxt.Text.empty() || AccountIdxPos < 0) return;
  std::string password = AccountPasswordBytes(MaTxt.Text);
  if (!IsNewAccount) {
    openExisting(password);
  } else if (NewPasswordStep == 1) {
    WipePasswordBytes(firstPassword_);
    firstPassword_ = password;
    NewPasswordStep = 2;
    Label2 = kLabelNewAgain;
    MaTxt.Text.clear();
  } else if (NewPasswordStep == 2 && !password.empty() && password == firstPassword_) {
    createAccount(password);
  }
  WipePasswordBytes(password);
}

void AccountLogin::openExisting(std::string& password) {
  const bool right = checks(password);
  if (!right) {
    dialogs_.MsgBox(kWrongPassword);
    Retry->Answered(false);
    Focus = LoginBox::MaTxt;
    return;
  }
  Retry->Answered(true);
  account_ = readman(root_, AccountFileNo);
  // readman is given only the file number, so the index position is filled in here.
  account_->AccountIdxPos = AccountIdxPos;
  for (const std::string& p : account_->Problems) Problems.push_back(p);
  // A plain password (or a check of another cost) is stored anew now.
  if (check_.empty() || PasswordStringNeedsRehash(check_, cost_)) {
    auto made = HashPasswordString(password, cost_);
    if (!made) {
      Problems.push_back(std::string(kCheckNotStored) + "：" + std::string(kNoHashMemory));
    } else if (!saveCheck(*made, false)) {
      Problems.push_back(FileProblemText(kCheckNotStored, lastSaveProblem_, root_));
    }
  }
  ZjTabEnabled = true;
  ZkTxt.Enabled = false;
  // Once open, a further Enter here must not read the files again.
  MaTxt.Enabled = false;
  Focus = LoginBox::None;
}

// The index is saved before account_ is set, so a failed save leaves the login closed. No posting
// file is written here.
void AccountLogin::createAccount(std::string& password) {
  auto made = HashPasswordString(password, cost_);
  WipePasswordBytes(firstPassword_);
  if (!made) {
    NewAccountNotSaved = true;
    dialogs_.MsgBox(std::string(RefusalText(Refusal::NotSaved)) + "\n" + std::string(kNoHashMemory));
    return;
  }
  if (!saveCheck(*made, true)) {
    NewAccountNotSaved = true;
    return;
  }
  Account a;
  a.AccountFileNo = AccountFileNo;
  a.AccountIdxPos = AccountIdxPos;
  account_ = std::move(a);
  NewPasswordStep = 0;
  ZjTabEnabled = true;
  ZkTxt.Enabled = false;
  MaTxt.Enabled = false;
  Focus = LoginBox::None;
}

// Reads the index again instead of relying on the lookup's copy, then commits index and checks as
// one set. On failure the reason stays in lastSaveProblem_ for the caller.
bool AccountLogin::saveCheck(const std::string& check, bool newAccount) {
  auto files = ReadIndexFiles(root_);
  SaveOutcome out;
  if (!files) {
    out.Problem = files.status();
  } else if (newAccount && static_cast<int>(files->Records.size()) != AccountIdxPos) {
    out.Problem = Status::Error(std::string(kIndexChanged));
  } else {
    if (newAccount) writeNewZk(*files, AccountIdxPos, numberGbk_, AccountFileNo, check);
    else writeMiMa(*files, AccountIdxPos, check);
    SaveSet set;
    PutIndexFiles(*files, set);
    out = CommitSaveSet(root_, set);
  }
  if (!out.Saved) {
    // Only a new account is reported here; the other callers put lastSaveProblem_ in their own
    // message.
    if (newAccount) dialogs_.MsgBox(FileProblemText(RefusalText(Refusal::NotSaved), out.Problem, root_));
    lastSaveProblem_ = out.Problem;
    return false;
  }
  // Changed only after the commit, so that checks() keeps matching what is on disk.
  check_ = check;
  record_.Password = {};
  return true;
}

void AccountLogin::MiTxt1_Enter() {
  if (!IsOpen() || !MiTxt1.Enabled) return;
  std::string password = AccountPasswordBytes(MiTxt1.Text);
  const bool right = checks(password);
  WipePasswordBytes(password);
  if (right) {
    Retry->Answered(true);
    MiTxt1.Enabled = false;
    MiTxt2.Enabled = true;
    Focus = LoginBox::MiTxt2;
    return;
  }
  const MsgBoxAnswer a = dialogs_.MsgBox(kWrongPassword, MsgBoxButtons::OKCancel);
  Retry->Answered(false);
  // OK empties the box for another try; Cancel empties and disables it, and the tab must be chosen
  // again.
  clear(MiTxt1, a == MsgBoxAnswer::OK);
  Focus = a == MsgBoxAnswer::OK ? LoginBox::MiTxt1 : LoginBox::None;
}

void AccountLogin::MiTxt2_Enter() {
  if (!IsOpen() || !MiTxt2.Enabled) return;
  if (!MiTxt2.Text.empty()) {
    WipePasswordBytes(newPassword_);
    // Held across handlers, because MiTxt3_Enter compares with it and then hashes it.
    newPassword_ = AccountPasswordBytes(MiTxt2.Text);
    MiTxt1.Enabled = MiTxt2.Enabled = false;
    MiTxt3.Enabled = true;
    Focus = LoginBox::MiTxt3;
    return;
  }
  const MsgBoxAnswer a = dialogs_.MsgBox(kWrongPassword, MsgBoxButtons::OKCancel);
  if (a == MsgBoxAnswer::OK) {
    clear(MiTxt2, true);
    Focus = LoginBox::MiTxt2;
  } else {
    clear(MiTxt1, false);
    clear(MiTxt2, false);
    Focus = LoginBox::None;
  }
}

void AccountLogin::MiTxt3_Enter() {
  if (!IsOpen() || !MiTxt3.Enabled) return;
  std::string typed = AccountPasswordBytes(MiTxt3.Text);
  const bool same = !MiTxt3.Text.empty() && !newPassword_.empty() && typed == newPassword_;
  WipePasswordBytes(typed);
  if (same) {
    auto made = HashPasswordString(newPassword_, cost_);
    WipePasswordBytes(newPassword_);
    // The boxes close whether or not the save succeeds, so another attempt starts from
    // PasswordTabChosen.
    MiTxt1.Enabled = MiTxt2.Enabled = MiTxt3.Enabled = false;
    Focus = LoginBox::None;
    if (!made) {
      dialogs_.MsgBox(std::string(RefusalText(Refusal::NotSaved)) + "\n" + std::string(kNoHashMemory));
    } else if (saveCheck(*made, false)) {
      dialogs_.MsgBox("密码修改成功");
    } else {
      dialogs_.MsgBox(FileProblemText(RefusalText(Refusal::NotSaved), lastSaveProblem_, root_));
    }
    return;
  }
  const MsgBoxAnswer a = dialogs_.MsgBox(kWrongPassword, MsgBoxButtons::OKCancel);
  if (a == MsgBoxAnswer::OK) {
    // newPassword_ is kept, so only the confirmation has to be typed again.
    clear(MiTxt3, true);
    Focus = LoginBox::MiTxt3;
  } else {
    clear(MiTxt1, false);
    clear(MiTxt2, false);
    clear(MiTxt3, false);
    Focus = LoginBox::None;
  }
}

// Choosing the tab midway drops a half-made change, and the current password is asked for again.
void AccountLogin::PasswordTabChosen() {
  if (!IsOpen()) return;
  clear(MiTxt1, true);
  clear(MiTxt2, false);
  clear(MiTxt3, false);
  WipePasswordBytes(newPassword_);
  Focus = LoginBox::MiTxt1;
}

}  // namespace velmo::accounts
