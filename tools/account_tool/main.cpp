// velmo-accounts: opens an account of a data folder's account book, lists
// its postings, holdings and realised profits with their exact sums, and
// posts from its arguments; each posting is saved at once, as the account
// book window saves it.
//
//   velmo-accounts <data folder> <account> [list]
//   velmo-accounts <data folder> <account> cash <yuan>             (negative: a withdrawal)
//   velmo-accounts <data folder> <account> buy <code> <price> <shares> [yyyymmdd]
//   velmo-accounts <data folder> <account> sell <code> <price> <shares> [yyyymmdd]
//   velmo-accounts <data folder> <account> reverse <row>
//
// The password is asked on the terminal without echo (read as a line when
// the input is not a terminal).  An account number the index does not know
// makes a new account, whose password is asked twice.  The code is looked up
// in the folder's quote snapshot as the entry panel looks it up; the fee
// rate is the folder's.  The arguments are the confirmation: the questions
// are shown and answered yes.  It refuses a folder that Velmo or VelmoData
// has open.
#include <termios.h>
#include <unistd.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>

#include "accounts/account_login.h"
#include "accounts/entry_lookup.h"
#include "platform/data_root.h"
#include "platform/gbk.h"
#include "platform/instance_lock.h"
#include "platform/process.h"
#include "platform/password_hash.h"
#include "store/ind_rule_table.h"
#include "store/indicator_table.h"
#include "store/quote_snapshot.h"
#include "store/settings_file.h"
#include "store/state_file.h"

namespace {

using namespace velmo;
using namespace velmo::accounts;

int Usage() {
  std::fprintf(stderr,
               "usage: velmo-accounts <data folder> <account> [list | cash <yuan> | buy <code> <price> <shares> [date]\n"
               "                      | sell <code> <price> <shares> [date] | reverse <row>]\n");
  return 2;
}

// Messages on the error stream; questions shown and answered yes.
class ConsoleDialogs final : public Dialogs {
 public:
  std::optional<VbColor> ChooseColor(VbColor) override { return std::nullopt; }
  std::optional<FontChoice> ChooseFont(const FontChoice&) override { return std::nullopt; }
  std::optional<std::string> OpenFile(std::string_view, std::string_view, std::string_view) override { return std::nullopt; }
  std::optional<std::string> SaveFile(std::string_view, std::string_view, std::string_view) override { return std::nullopt; }

 protected:
  MsgBoxAnswer ShowMsgBox(const std::string& text, MsgBoxButtons buttons, const std::string&) override {
    std::fprintf(stderr, "%s\n", text.c_str());
    return buttons == MsgBoxButtons::YesNo ? MsgBoxAnswer::Yes : MsgBoxAnswer::OK;
  }
  std::optional<std::string> ShowInputBox(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
};

// A line from the terminal without echo.
std::string AskPassword(const char* prompt) {
  std::fprintf(stderr, "%s", prompt);
  termios old{};
  const bool tty = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &old) == 0;
  if (tty) {
    termios quiet = old;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  std::string line;
  std::getline(std::cin, line);
  if (tty) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
  std::fprintf(stderr, "\n");
  return line;
}

std::string Yuan(std::int64_t fen) {
  char buf[32];
  const std::uint64_t a = fen < 0 ? 0 - static_cast<std::uint64_t>(fen) : static_cast<std::uint64_t>(fen);
  std::snprintf(buf, sizeof buf, "%s%" PRIu64 ".%02" PRIu64, fen < 0 ? "-" : "", a / 100, a % 100);
  return buf;
}

std::string Text(std::span<const char> field) { return GbkToUtf8Lossy(FieldText(field)); }

void List(const Account& a) {
  std::printf("postings\n  row  date      code    name      mark  price      shares  fee%%   amount        balance\n");
  for (int k = 1; k <= a.TradeCount(); ++k) {
    const TradeRow& r = a.TradeTable[static_cast<std::size_t>(k)];
    const char mark = r.Rec.Mark == kMarkBuy ? 'B' : r.Rec.Mark == kMarkSell ? 'S' : '-';
    std::printf("  %-4d %08d  %-6s  %s  %c  %9.3f  %9d  %5.3f  %12s  %12s%s\n", k, r.Rec.Date, Text(r.Rec.Code).c_str(),
                Text(std::span<const char>(r.Rec.Name).first(8)).c_str(), mark, static_cast<double>(r.Rec.Price),
                r.Rec.Quantity, static_cast<double>(r.Rec.FeeRate), Yuan(r.Fen.Amount).c_str(),
                Yuan(r.Fen.Balance).c_str(), r.Rec.Quantity == 0 && r.Fen.Amount == 0 ? "  (reversed)" : "");
  }
  std::printf("holdings\n  code    name      shares     average cost  cost\n");
  for (int h = 1; h <= a.HoldingCount(); ++h) {
    const HoldingRow& r = a.HoldingTable[static_cast<std::size_t>(h)];
    std::printf("  %-6s  %s  %9d  %12.4f  %12s\n", Text(r.Rec.Code).c_str(), Text(r.Rec.Name).c_str(), r.Rec.Quantity,
                static_cast<double>(r.Rec.AvgCost), Yuan(r.CostFen).c_str());
  }
  std::printf("realised profits\n  date      code    name      profit\n");
  std::int64_t total = 0;
  for (int p = 1; p <= a.ProfitCount(); ++p) {
    const ProfitRow& r = a.ProfitTable[static_cast<std::size_t>(p)];
    total += r.Fen.Profit;
    std::printf("  %08d  %-6s  %s  %12s\n", r.Rec.Date, Text(r.Rec.Code).c_str(), Text(r.Rec.Name).c_str(),
                Yuan(r.Fen.Profit).c_str());
  }
  std::printf("balance %s, realised profit %s\n", Yuan(a.BalanceFen()).c_str(), Yuan(total).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string command = argc > 3 ? argv[3] : "list";
  const bool isTrade = command == "buy" || command == "sell";
  if ((command == "cash" && argc != 5) || (command == "reverse" && argc != 5) || (isTrade && argc != 7 && argc != 8) ||
      (command == "list" && argc > 4) || (command != "list" && command != "cash" && command != "reverse" && !isTrade))
    return Usage();
  if (!InitPasswordHashing()) {
    std::fprintf(stderr, "the password library cannot start\n");
    return 1;
  }
  const DataRoot root(argv[1]);
  if (!root.Ensure()) {
    std::fprintf(stderr, "cannot use the folder %s\n", argv[1]);
    return 1;
  }
  // The account book's files are the workstation's: not while it (or the
  // data tool) has the folder open.
  SingleInstanceLock lock;
  if (const LockTake took = lock.Take(WorkstationLockPath(root), "velmo-accounts"); !took.taken()) {
    std::fprintf(stderr, "the folder is in use%s%s\n", took.holder.empty() ? "" : " by ", took.holder.c_str());
    if (!took.reason.empty()) std::fprintf(stderr, "%s\n", took.reason.c_str());
    return 1;
  }
  store::Market market;
  store::IndicatorTable indicators;
  store::IndRuleTable rules;
  (void)store::LoadSettings(market, indicators, rules, root);  // the data date
  (void)store::readCfg(market, root);
  (void)store::LoadQuoteSnapshot(market, root);
  // As the account book window loads: a fee rate below 0 or not a number is 0.5.
  if (!(market.FeeRate >= 0.0f)) market.FeeRate = 0.5f;

  ConsoleDialogs dialogs;
  AccountLogin login(root, dialogs);
  login.Type(LoginBox::ZkTxt, argv[2]);
  login.ZkTxt_Enter();
  if (!login.MaTxt.Enabled) return 1;
  for (int step = 0; !login.IsOpen(); ++step) {
    const bool asking = login.IsNewAccount ? step < 2 : step < 1;
    if (!asking) return 1;
    std::string typed = AskPassword(!login.IsNewAccount ? "password: " : step == 0 ? "new account, password: " : "again: ");
    if (typed.empty() || Utf8CharCount(typed) > 4) {
      std::fprintf(stderr, "a password is 1 to 4 characters\n");
      return 1;
    }
    login.Type(LoginBox::MaTxt, typed);
    WipePasswordBytes(typed);
    login.MaTxt_Enter();
    login.MaTxt.Text.clear();
    if (login.IsNewAccount && step == 1 && !login.IsOpen()) {
      std::fprintf(stderr, "the two passwords differ\n");
      return 1;
    }
  }
  for (const std::string& p : login.Problems) std::fprintf(stderr, "note: %s\n", p.c_str());
  Account& a = *login.account();
  const PostingEnv env{root, market, dialogs};
  Refusal why = Refusal::None;
  if (command == "cash") {
    why = postCash(a, argv[4], env);
    if (why == Refusal::NoChange) std::fprintf(stderr, "not a sum of yuan: %s\n", argv[4]);
  } else if (command == "reverse") {
    why = reverse(a, std::atoi(argv[4]), env);
    if (why == Refusal::NoChange) std::fprintf(stderr, "no posting %s\n", argv[4]);
  } else if (isTrade) {
    TradeEntry e;
    e.Date = argc == 8 ? argv[7] : "";
    e.Code = argv[4];
    e.EntryQuoteIdx = LookupEntryCode(market, e.Code, EntrySide::ByCode);
    e.Sell = command == "sell";
    e.BuyPrice = argv[5];
    e.SellPrice = argv[5];
    e.Quantity = argv[6];
    why = postTrade(a, e, env);
  }
  List(a);
  return why == Refusal::None ? 0 : 1;
}
