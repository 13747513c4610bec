#pragma once
// An open account: its three tables in memory with their exact fen, the
// readers and writers of its files, and the postings (a trade, a cash
// movement, the reversal of a posting).
//
// Tables are indexed from 0; element 0 stays all zero and is never written;
// elements 1..count are records 1..count of the file.  They grow as rows are
// added, so no posting is ever lost for want of room.  Counts never fall: a
// reversal keeps its posting's row, a closed position keeps its holding row.
//
// Money is whole fen in 64 bits.  A trade's amount is the product of the
// posting taken exactly, from the price as typed (not its Single, which
// holds only about seven digits), rounded half to even to the fen once; a
// balance is the previous balance plus the amount, a holding's cost and a
// realised profit sums of amounts.  The records' Singles are written from
// the fen.
//
// Every posting is saved at once (account_save.h): the tables are changed in
// a copy, the copy saved, and only a saved copy becomes the account, so a
// posting that could not be saved is not shown as done.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/account_fen.h"
#include "accounts/account_records.h"
#include "accounts/account_save.h"
#include "platform/data_root.h"
#include "platform/dialogs.h"
#include "store/market.h"

namespace velmo::accounts {

struct TradeRow {
  AccountTradeRec Rec;
  TradeFen Fen;
  bool operator==(const TradeRow&) const = default;
};
struct HoldingRow {
  HoldingRec Rec;
  std::int64_t CostFen = 0;  // what the shares held cost, fees included
  bool operator==(const HoldingRow&) const = default;
};
struct ProfitRow {
  ProfitRec Rec;
  ProfitFen Fen;
  bool operator==(const ProfitRow&) const = default;
};

struct Account {
  int AccountFileNo = 0;
  int AccountIdxPos = 0;
  std::vector<TradeRow> TradeTable = std::vector<TradeRow>(1);
  std::vector<HoldingRow> HoldingTable = std::vector<HoldingRow>(1);
  std::vector<ProfitRow> ProfitTable = std::vector<ProfitRow>(1);

  // What the opening could not use (files, a cut-short record, the fen
  // file), one line each; shown, never hidden.
  std::vector<std::string> Problems;
  // False when a data file was there but could not be read: nothing is then
  // saved over it.
  bool Writable = true;
  // Whether the sums came from the fen file (else from the Singles).
  bool FenFromFile = true;

  int TradeCount() const { return static_cast<int>(TradeTable.size()) - 1; }
  int HoldingCount() const { return static_cast<int>(HoldingTable.size()) - 1; }
  int ProfitCount() const { return static_cast<int>(ProfitTable.size()) - 1; }
  std::int64_t BalanceFen() const { return TradeTable.back().Fen.Balance; }
};

// Reads the three data files and the fen file of account `fileNo`.  A
// missing file is an empty table.
Account readman(const DataRoot& root, int fileNo);
// Puts the images of the account's files into `set`: each table with rows
// (a table with none leaves its file as it is), and the fen file.
void writeman(const Account& a, SaveSet& set);

// The index and the password checks as one save changes them.
struct IndexFiles {
  std::vector<std::byte> Index;
  std::vector<std::byte> Checks;
  std::vector<AccountIdxRec> Records;  // the index's whole records
  std::vector<std::string> Problems;   // a cut-short record, say
};
// Missing files read as empty; a file there that cannot be read fails.
Result<IndexFiles> ReadIndexFiles(const DataRoot& root);
// The index record of a new account at `pos` (its number as GBK, at most 10
// bytes; five NULs; file number) and its check.
void writeNewZk(IndexFiles& f, int pos, std::string_view numberGbk, int fileNo, std::string_view check);
// The check of the account at `pos` replaced; its password field five NULs.
void writeMiMa(IndexFiles& f, int pos, std::string_view check);
void PutIndexFiles(const IndexFiles& f, SaveSet& set);

// --- Postings ----------------------------------------------------------
// Why a posting was turned down; None when it was made.
enum class Refusal {
  None,
  Date,        // 日期输入错误: a date box that names no calendar date
  Code,        // 代码输入错误
  BuyPrice,    // 买入价输入错误
  SellPrice,   // 卖出价输入错误
  Quantity,    // 交易数量输入错误 (also a sell of more than is held)
  NoChange,    // nothing to post (an empty or zero cash box); no message
  Reversed,    // the row was reversed already
  NotNewest,   // a later trade of the same security stands
  Mismatch,    // the row does not agree with the holdings
  Declined,    // the question was answered No
  NotSaved,    // the save failed; nothing changed
  ReadOnly,    // a file of the account could not be read; nothing is saved over it
};
// The message a refusal shows ("" for those that show none).
std::string_view RefusalText(Refusal r);
// `headline` and, on the next line, why a file step failed as the user reads
// it: the reason in Chinese and the paths from the data folder.
std::string FileProblemText(std::string_view headline, const Status& why, const DataRoot& root);

// A trade as parsed from the entry panel.
struct TradeInput {
  std::int32_t Date = 0;
  int QuoteRow = 0;  // the security's QuoteTable row
  bool Sell = false;
  float BuyPrice = 0;
  float SellPrice = 0;
  std::int32_t Quantity = 0;  // shares, > 0
  float FeeRate = 0;          // percent
  // The prices as typed, exactly, in billionths of a yuan (ParsePriceNano).
  // 0: taken from the Single to its three decimals, which it holds for every
  // price below 16384 yuan.
  std::int64_t BuyPriceNano = 0;
  std::int64_t SellPriceNano = 0;
};

// The numbers typed into the boxes, strictly: blanks around them are
// dropped; a sign inside, an exponent, a blank inside, or more digits than
// the box holds is no number.  A price is above 0 (at most 9 characters); a
// quantity a whole number of shares above 0 (at most 9 digits); a cash sum a
// number of yuan with at most two decimals, '-' for a withdrawal.
std::optional<float> ParsePrice(std::string_view text);
// The same price exactly, in billionths of a yuan (every price of nine
// characters fits): "1234.56" is 1,234,560,000,000.
std::optional<std::int64_t> ParsePriceNano(std::string_view text);
std::optional<std::int32_t> ParseQuantity(std::string_view text);
std::optional<std::int64_t> ParseCashFen(std::string_view text);

// A trade's effect on cash in fen: -(q x b) x (1 + f) for a buy, q x s x
// (1 - f) for a sale, f the fee rate / 100; b or s is the price in
// billionths of a yuan, the fee rate taken to its millionths of a percent
// (the box shows three decimals).  The product is exact and rounded half to
// even to the fen once.  Nothing when it is beyond kMaxFen or the fee rate
// is no number.
std::optional<std::int64_t> TradeAmountFen(bool sell, std::int32_t quantity, std::int64_t priceNano, float feeRate);

// The holding of a security (its six-digit key), 0 when it has none.
int FindHolding(const Account& a, std::string_view key);

// The table changes of a trade, a cash movement and a reversal, without
// saving or asking: Refusal::None when they were made.
Refusal ApplyTrade(Account& a, const store::Market& m, const TradeInput& in);
Refusal ApplyCash(Account& a, std::int32_t date, std::int64_t fen);
Refusal ApplyReversal(Account& a, int row);
// Whether row `row` may be reversed (what ApplyReversal checks first).
Refusal CanReverse(const Account& a, int row);

// The entry panel's boxes as a posting reads them.
struct TradeEntry {
  std::string Date;       // iTxt(0); shows DataDate when it was below 1
  std::string Code;       // iTxt(1)
  std::string BuyPrice;   // iTxt(2)
  std::string SellPrice;  // iTxt(3)
  std::string Quantity;   // iTxt(4)
  bool Sell = false;      // Option2 卖出 (else Option1 买入)
  int EntryQuoteIdx = 0;
};
// Which box a refused posting hands the focus to.
enum class EntryBox { None, Date, Code, BuyPrice, SellPrice, Quantity };
EntryBox BoxOf(Refusal r);

// What a posting needs besides the account.
struct PostingEnv {
  const DataRoot& Root;
  const store::Market& Market;
  Dialogs& Dlg;
};

// Command1: checks the boxes in the order date, code, buy price, sell price,
// quantity (the first wrong one shows its message; an empty or 0 date is
// DataDate, any other must be a real calendar date yyyymmdd), asks "确认转入您的帐户吗？",
// makes the posting in a copy, saves it, and keeps it when it was saved.
Refusal postTrade(Account& a, TradeEntry& entry, PostingEnv env);
// Enter in ZjTxt: a deposit (positive) or a withdrawal (negative) at DataDate;
// refused with "日期输入错误" when DataDate is no calendar date.
Refusal postCash(Account& a, std::string_view text, PostingEnv env);
// jyCmd: reverses row `row` after the question; a row outside the postings
// does nothing (Refusal::NoChange, no message).
Refusal reverse(Account& a, int row, PostingEnv env);
// The question of a reversal.
std::string ReversalQuestion(const Account& a, int row);

// Saves `a` alone (its data files).  False, with the reason, when not saved.
SaveOutcome SaveAccount(const DataRoot& root, const Account& a);

}  // namespace velmo::accounts
