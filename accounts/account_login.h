#pragma once
// AccountLogin: the account book's login strip and its password tab,
// without the window: the account number box ZkTxt, the password box MaTxt
// with its caption Label2, the tab control's enabled state, and the three
// boxes of the password change MiTxt1..3.  The window copies what is typed
// into the boxes (Type), calls the Enter handlers, and shows the boxes'
// texts masked, their enabled states and the focus as they are here.
//
// A new account and a password change are saved at once, with the index
// and the password checks as one set (account_save.h); a record that still
// holds a plain password is rewritten as a check when its password is given.
// Each further wrong password in a row waits longer before it is answered.
// No password is kept beyond the handler that takes it, shown or logged:
// the boxes hold the typed text until the window clears them, as a password
// box does.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/account_book.h"
#include "platform/data_root.h"
#include "platform/dialogs.h"
#include "platform/password_hash.h"

namespace velmo::accounts {

enum class LoginBox { None, ZkTxt, MaTxt, MiTxt1, MiTxt2, MiTxt3 };

struct LoginTextBox {
  std::string Text;
  bool Enabled = false;
  std::size_t MaxChars = 0;  // 0: no limit
  bool Masked = false;
  // What the box shows: the text, or one "*" per character.
  std::string Shown() const;
};

inline constexpr std::string_view kLabelExisting = "  输入密码：";
inline constexpr std::string_view kLabelNewFirst = "输入新密码：";
inline constexpr std::string_view kLabelNewAgain = "再输入密码：";

class AccountLogin {
 public:
  // `cost`: the hashing cost of the checks it makes (tests pass the least).
  AccountLogin(const DataRoot& root, Dialogs& dialogs, PasswordHashCost cost = kPasswordHashCost);

  LoginTextBox ZkTxt{"", true, 0, false};
  LoginTextBox MaTxt{"", false, 4, true};
  LoginTextBox MiTxt1{"", false, 4, true};
  LoginTextBox MiTxt2{"", false, 4, true};
  LoginTextBox MiTxt3{"", false, 4, true};
  std::string Label2{kLabelExisting};
  bool ZjTabEnabled = false;
  LoginBox Focus = LoginBox::ZkTxt;

  std::string EnteredAccount;  // UTF-8, trailing blanks trimmed
  bool IsNewAccount = false;
  int NewPasswordStep = 0;     // 1, 2 while a new account's password is awaited
  int AccountIdxPos = -1;
  int AccountFileNo = -1;
  // What the lookup or the opening could not use (the window shows them).
  std::vector<std::string> Problems;
  // The two entries of a new account's password agreed but the account
  // could not be saved (the message said why): not a mismatch.
  bool NewAccountNotSaved = false;

  // Shared by the windows the app opens, so closing one does not start the
  // row of wrong answers again; tests replace its Sleep.
  std::shared_ptr<PasswordRetryDelay> Retry = std::make_shared<PasswordRetryDelay>();

  // Text typed into a box (cut to the box's length, as the box cuts it).
  void Type(LoginBox box, std::string_view text);
  void ZkTxt_Enter();
  // Whether leaving the account box (Tab, a click elsewhere) takes its
  // number as Enter does: a number is typed and it is not the one already
  // looked up (a lookup that failed left the password box shut).  The same
  // number looked up again would start a new account's password over.
  bool NumberAwaitsLookup() const;
  void MaTxt_Enter();
  void MiTxt1_Enter();
  void MiTxt2_Enter();
  void MiTxt3_Enter();
  // The tab 密码修改 chosen: its boxes emptied, only MiTxt1 usable.
  void PasswordTabChosen();

  bool IsOpen() const { return account_.has_value(); }
  Account* account() { return account_ ? &*account_ : nullptr; }

 private:
  LoginTextBox* box(LoginBox b);
  void openExisting(std::string& password);
  void createAccount(std::string& password);
  // Saves `check` as the password of the open account; false when not saved.
  bool saveCheck(const std::string& check, bool newAccount);
  bool checks(const std::string& password) const;

  const DataRoot& root_;
  Dialogs& dialogs_;
  PasswordHashCost cost_;
  std::string numberGbk_;
  AccountIdxRec record_;     // the record looked up
  std::string check_;        // its password check (empty: none, or a plain password in record_)
  std::string firstPassword_;
  std::string newPassword_;
  std::optional<Account> account_;
  Status lastSaveProblem_;
};

}  // namespace velmo::accounts
