#pragma once
// velmo-accounts: opens an account of a data folder's account book, lists its
// postings, holdings and realised profits with their exact sums, and posts to
// it; each posting is saved at once, as the account book window saves it.
//
//   velmo-accounts [--new-book] <data folder> <account> [list]
//   velmo-accounts <data folder> <account> cash <yuan>             (negative: a withdrawal)
//   velmo-accounts <data folder> <account> buy <code> <price> <shares> [yyyymmdd]
//   velmo-accounts <data folder> <account> sell <code> <price> <shares> [yyyymmdd]
//   velmo-accounts <data folder> <account> reverse <row>
//   velmo-accounts <data folder> <account> batch [file | -]
//
// The password is checked once a run, however many postings the run makes:
// a batch takes one posting a line (cash, buy, sell or reverse with the
// arguments above; blank lines and lines starting with '#' are skipped) from
// the file, or from the standard input after the password line with "-" or no
// file, tells each line's outcome on the error stream and goes on with the
// next; its status is 0 only when every line was posted.
//
// The password is asked on the terminal without echo (read as a line when
// the input is not a terminal).  An account number the index does not know
// makes a new account, whose password is asked twice on a terminal, where it
// is typed unseen; a line read from a file or a pipe is the password as it
// was written, so the one line makes the new account's password, and the
// lines after it are the batch's.  The code is looked up
// in the folder's quote snapshot as the entry panel looks it up; the fee
// rate is the folder's.  The arguments are the confirmation: the questions
// are shown and answered yes.  It refuses a folder that Velmo or VelmoData
// has open, and one that holds no settings file (\Velmo.dat), so that a
// mistyped folder never becomes a new account book, unless --new-book comes
// first; a folder that holds an account book (\tarnman.idx) is one it
// opens, so a book it started opens again without --new-book.  A run that
// opens no account (a password refused, a new account not saved) leaves the
// folder as it found it: what it made for the run (the folder, its lock file)
// is removed again.  A folder without a quote snapshot is read as one without
// securities; none is made.  Postings are dated by the folder's data date
// (today's date in a folder that has none).
#include <cstdio>
#include <functional>
#include <istream>
#include <string>
#include <vector>

namespace velmo::accounts {

struct AccountToolIo {
  std::istream& In;  // a batch's lines with "-"
  std::FILE* Out;    // the listing
  std::FILE* Err;    // messages, questions, each batch line's outcome
  // One line typed after the prompt (without echo on a terminal).
  std::function<std::string(const char* prompt)> AskPassword;
  // Whether AskPassword reads a terminal: a new account's password is then
  // asked again to be confirmed; a line of a file or a pipe is not.
  bool PasswordTyped = true;
};

// `args`: the folder, the account and the command with its arguments (no
// program name).  The exit status: 0 done, 1 refused or failed, 2 usage.
int RunAccountTool(const std::vector<std::string>& args, AccountToolIo io);

}  // namespace velmo::accounts
