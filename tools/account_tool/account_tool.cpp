#include "tools/account_tool/account_tool.h"

#include <cinttypes>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "accounts/account_login.h"
#include "accounts/account_records.h"
#include "accounts/entry_lookup.h"
#include "platform/clock.h"
#include "platform/data_root.h"
#include "platform/file_error_text.h"
#include "platform/gbk.h"
#include "platform/instance_lock.h"
#include "platform/password_hash.h"
#include "platform/process.h"
#include "store/ind_rule_table.h"
#include "store/indicator_table.h"
#include "store/quote_snapshot.h"
#include "store/settings_file.h"
#include "store/state_file.h"

namespace velmo::accounts {

namespace {

int usage(std::FILE* err) {
  std::fprintf(err,
               "usage: velmo-accounts [--new-book] <data folder> <account> [list | cash <yuan>\n"
               "                      | buy <code> <price> <shares> [date] | sell <code> <price> <shares> [date]\n"
               "                      | reverse <row> | batch [file | -]]\n");
  return 2;
}

// Messages on the error stream; questions shown and answered yes.
class ConsoleDialogs final : public Dialogs {
 public:
  explicit ConsoleDialogs(std::FILE* err) : err_(err) {}
  std::optional<VbColor> ChooseColor(VbColor) override { return std::nullopt; }
  std::optional<FontChoice> ChooseFont(const FontChoice&) override { return std::nullopt; }
  std::optional<std::string> OpenFile(std::string_view, std::string_view, std::string_view) override { return std::nullopt; }
  std::optional<std::string> SaveFile(std::string_view, std::string_view, std::string_view) override { return std::nullopt; }

 protected:
  MsgBoxAnswer ShowMsgBox(const std::string& text, MsgBoxButtons buttons, const std::string&) override {
    std::fprintf(err_, "%s\n", text.c_str());
    return buttons == MsgBoxButtons::YesNo ? MsgBoxAnswer::Yes : MsgBoxAnswer::OK;
  }
  std::optional<std::string> ShowInputBox(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }

 private:
  std::FILE* err_;
};

std::string yuan(std::int64_t fen) {
  char buf[32];
  const std::uint64_t a = fen < 0 ? 0 - static_cast<std::uint64_t>(fen) : static_cast<std::uint64_t>(fen);
  std::snprintf(buf, sizeof buf, "%s%" PRIu64 ".%02" PRIu64, fen < 0 ? "-" : "", a / 100, a % 100);
  return buf;
}

std::string text(std::span<const char> field) { return GbkToUtf8Lossy(FieldText(field)); }

void list(const Account& a, std::FILE* out) {
  std::fprintf(out, "postings\n  row  date      code    name      mark  price      shares  fee%%   amount        balance\n");
  for (int k = 1; k <= a.TradeCount(); ++k) {
    const TradeRow& r = a.TradeTable[static_cast<std::size_t>(k)];
    const char mark = r.Rec.Mark == kMarkBuy ? 'B' : r.Rec.Mark == kMarkSell ? 'S' : '-';
    std::fprintf(out, "  %-4d %08d  %-6s  %s  %c  %9.3f  %9d  %5.3f  %12s  %12s%s\n", k, r.Rec.Date,
                 text(r.Rec.Code).c_str(), text(std::span<const char>(r.Rec.Name).first(8)).c_str(), mark,
                 static_cast<double>(r.Rec.Price), r.Rec.Quantity, static_cast<double>(r.Rec.FeeRate),
                 yuan(r.Fen.Amount).c_str(), yuan(r.Fen.Balance).c_str(),
                 r.Rec.Quantity == 0 && r.Fen.Amount == 0 ? "  (reversed)" : "");
  }
  std::fprintf(out, "holdings\n  code    name      shares     average cost  cost\n");
  for (int h = 1; h <= a.HoldingCount(); ++h) {
    const HoldingRow& r = a.HoldingTable[static_cast<std::size_t>(h)];
    std::fprintf(out, "  %-6s  %s  %9d  %12.4f  %12s\n", text(r.Rec.Code).c_str(), text(r.Rec.Name).c_str(),
                 r.Rec.Quantity, static_cast<double>(r.Rec.AvgCost), yuan(r.CostFen).c_str());
  }
  std::fprintf(out, "realised profits\n  date      code    name      profit\n");
  std::int64_t total = 0;
  for (int p = 1; p <= a.ProfitCount(); ++p) {
    const ProfitRow& r = a.ProfitTable[static_cast<std::size_t>(p)];
    total += r.Fen.Profit;
    std::fprintf(out, "  %08d  %-6s  %s  %12s\n", r.Rec.Date, text(r.Rec.Code).c_str(), text(r.Rec.Name).c_str(),
                 yuan(r.Fen.Profit).c_str());
  }
  std::fprintf(out, "balance %s, realised profit %s\n", yuan(a.BalanceFen()).c_str(), yuan(total).c_str());
}

// Whether `words` (a command and its arguments) is one of the postings.
bool isPosting(const std::vector<std::string>& w) {
  if (w.empty()) return false;
  const std::string& c = w[0];
  if (c == "cash" || c == "reverse") return w.size() == 2;
  if (c == "buy" || c == "sell") return w.size() == 4 || w.size() == 5;
  return false;
}

// One posting to the open account; its refusal, the message told already.
Refusal post(const std::vector<std::string>& w, Account& a, const store::Market& market, const PostingEnv& env,
             std::FILE* err) {
  const std::string& c = w[0];
  Refusal why = Refusal::None;
  if (c == "cash") {
    why = postCash(a, w[1], env);
    if (why == Refusal::NoChange) std::fprintf(err, "not a sum of yuan: %s\n", w[1].c_str());
  } else if (c == "reverse") {
    why = reverse(a, std::atoi(w[1].c_str()), env);
    if (why == Refusal::NoChange) std::fprintf(err, "no posting %s\n", w[1].c_str());
  } else {
    TradeEntry e;
    e.Date = w.size() == 5 ? w[4] : "";
    e.Code = w[1];
    e.EntryQuoteIdx = LookupEntryCode(market, e.Code, EntrySide::ByCode);
    e.Sell = c == "sell";
    e.BuyPrice = w[2];
    e.SellPrice = w[2];
    e.Quantity = w[3];
    why = postTrade(a, e, env);
  }
  return why;
}

// A line read with getline keeps the CR of a CR LF ending: one ending, LF or
// CR LF, for every line the tool reads (the batch's, the password's).
void dropLineEnd(std::string& line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
}

std::vector<std::string> wordsOf(const std::string& line) {
  std::istringstream s(line);
  std::vector<std::string> w;
  for (std::string word; s >> word;) w.push_back(word);
  return w;
}

// The batch's lines, one posting each; false when any was not posted.
bool runBatch(std::istream& in, Account& a, const store::Market& market, const PostingEnv& env, std::FILE* err) {
  bool all = true;
  int n = 0;
  for (std::string line; std::getline(in, line);) {
    ++n;
    dropLineEnd(line);
    const std::vector<std::string> w = wordsOf(line);
    if (w.empty() || w[0][0] == '#') continue;
    if (!isPosting(w)) {
      std::fprintf(err, "line %d: not a posting: %s\n", n, line.c_str());
      all = false;
      continue;
    }
    const Refusal why = post(w, a, market, env, err);
    std::fprintf(err, "line %d: %s\n", n, why == Refusal::None ? "posted" : "not posted");
    all = all && why == Refusal::None;
  }
  return all;
}

// Why the folder cannot be used, in words that name what happened.
void tellLockRefused(const LockTake& took, const DataRoot& root, std::FILE* err) {
  switch (took.outcome) {
    case LockTake::Outcome::Held:
      std::fprintf(err, "the folder is in use%s%s\n", took.holder.empty() ? "" : " by ", took.holder.c_str());
      break;
    case LockTake::Outcome::CannotWrite:
      std::fprintf(err, "the folder %s cannot be written: %s\n", root.root().string().c_str(),
                   UserFileErrorText(took.reason, root.root()).c_str());
      break;
    case LockTake::Outcome::Taken: break;
  }
}

}  // namespace

int RunAccountTool(const std::vector<std::string>& given, AccountToolIo io) {
  const bool newBook = !given.empty() && given[0] == "--new-book";
  const std::vector<std::string> args(given.begin() + (newBook ? 1 : 0), given.end());
  if (args.size() < 2) return usage(io.Err);
  const std::vector<std::string> command(args.begin() + 2, args.end());
  const std::string verb = command.empty() ? "list" : command[0];
  const bool batch = verb == "batch";
  if (!(verb == "list" && command.size() <= 1) && !(batch && command.size() <= 2) && !isPosting(command))
    return usage(io.Err);
  if (!InitPasswordHashing()) {
    std::fprintf(io.Err, "the password library cannot start\n");
    return 1;
  }
  std::ifstream file;
  if (batch && command.size() == 2 && command[1] != "-") {
    file.open(command[1]);
    if (!file) {
      std::fprintf(io.Err, "cannot read the batch file %s\n", command[1].c_str());
      return 1;
    }
  }
  const DataRoot root(args[0]);
  // A mistyped folder must not become a new account book: only a data folder
  // (one with the settings file) or an account book's folder is used, unless
  // a new book is asked for.
  std::error_code ec;
  if (!newBook && !fs::is_regular_file(root.Resolve(store::kSettingsFilePath), ec) &&
      !fs::is_regular_file(root.Resolve(kAccountIndexPath), ec)) {
    std::fprintf(io.Err,
                 "%s is no data folder (it holds no Velmo.dat and no account book); give --new-book to start an "
                 "account book there\n",
                 args[0].c_str());
    return 1;
  }
  // What this run makes before an account is open, taken away again when
  // none opens: the folder (from its first part that did not exist) and the
  // lock file.
  fs::path folder = fs::absolute(root.root(), ec).lexically_normal();
  if (!folder.has_filename()) folder = folder.parent_path();  // "book/"
  fs::path madeFrom;
  for (fs::path p = folder; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
    madeFrom = p;
    if (p == p.parent_path()) break;
  }
  const fs::path lockPath = WorkstationLockPath(root);
  const bool lockMade = !fs::exists(lockPath, ec);
  if (!root.Ensure()) {
    std::fprintf(io.Err, "cannot make or use the folder %s\n", args[0].c_str());
    return 1;
  }
  // The account book's files are the workstation's: not while it (or the
  // data tool) has the folder open.
  SingleInstanceLock lock;
  const LockTake took = lock.Take(lockPath, "velmo-accounts");
  const auto noAccount = [&] {
    if (took.taken() && lockMade) fs::remove(lockPath, ec);  // while still held
    if (madeFrom.empty()) return 1;
    for (fs::path p = folder; fs::remove(p, ec); p = p.parent_path())
      if (p == madeFrom) break;  // only empty folders go
    return 1;
  };
  if (!took.taken()) {
    tellLockRefused(took, root, io.Err);
    return noAccount();
  }
  store::Market market;
  store::IndicatorTable indicators;
  store::IndRuleTable rules;
  (void)store::LoadSettings(market, indicators, rules, root);  // the data date
  // Postings are dated by the data date; a new book's folder has none yet.
  if (!IsValidDate(market.DataDate)) market.DataDate = SystemClock().Today();
  (void)store::readCfg(market, root);
  // The securities a code is looked up among.  The load makes a missing
  // snapshot (the workstation's pickers want a file); an account book's
  // folder without one has no securities, and gets no file.
  if (fs::is_regular_file(root.Resolve(store::kSnapshotPath), ec)) (void)store::LoadQuoteSnapshot(market, root);
  // As the account book window loads: a fee rate below 0 or not a number is 0.5.
  if (!(market.FeeRate >= 0.0f)) market.FeeRate = 0.5f;

  ConsoleDialogs dialogs(io.Err);
  AccountLogin login(root, dialogs);
  login.Type(LoginBox::ZkTxt, args[1]);
  login.ZkTxt_Enter();
  if (!login.MaTxt.Enabled) return noAccount();
  std::string typed;
  for (int step = 0; !login.IsOpen(); ++step) {
    const bool asking = login.IsNewAccount ? step < 2 : step < 1;
    if (!asking) {
      WipePasswordBytes(typed);
      return noAccount();
    }
    // A new account's second entry confirms the first; a password read from
    // a file or a pipe stands as written, so it is its own confirmation.
    if (step == 0 || io.PasswordTyped) {
      WipePasswordBytes(typed);
      typed = io.AskPassword(!login.IsNewAccount ? "password: " : step == 0 ? "new account, password: " : "again: ");
      dropLineEnd(typed);
    }
    if (typed.empty() || Utf8CharCount(typed) > 4) {
      WipePasswordBytes(typed);
      std::fprintf(io.Err, "a password is 1 to 4 characters\n");
      return noAccount();
    }
    login.Type(LoginBox::MaTxt, typed);
    login.MaTxt_Enter();
    login.MaTxt.Text.clear();
    // A new account whose save failed was told why; only a real mismatch
    // is a mismatch.
    if (login.NewAccountNotSaved) {
      WipePasswordBytes(typed);
      return noAccount();
    }
    if (login.IsNewAccount && step == 1 && !login.IsOpen()) {
      WipePasswordBytes(typed);
      std::fprintf(io.Err, "the two passwords differ\n");
      return noAccount();
    }
  }
  WipePasswordBytes(typed);
  for (const std::string& p : login.Problems) std::fprintf(io.Err, "note: %s\n", p.c_str());
  Account& a = *login.account();
  const PostingEnv env{root, market, dialogs};
  bool done = true;
  if (batch) {
    done = runBatch(file.is_open() ? static_cast<std::istream&>(file) : io.In, a, market, env, io.Err);
  } else if (verb != "list") {
    done = post(command, a, market, env, io.Err) == Refusal::None;
  }
  list(a, io.Out);
  return done ? 0 : 1;
}

}  // namespace velmo::accounts
