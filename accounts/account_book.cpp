/*
 * Loads an account's tables from disk, posts trades, cash movements and reversals to them, and
 * saves the result. readman takes the exact sums from the fen file when takeFen finds them in
 * agreement with the records, and otherwise rounds them from the Singles. postTrade, postCash and
 * reverse let ApplyTrade, ApplyCash or ApplyReversal change a copy and pass it to saveAndKeep,
 * which goes through SaveAccount and writeman. ApplyTrade and ApplyReversal mirror each other in
 * signs and order of steps, so a change to one needs its counterpart in the other. The index and
 * password-check images are edited in memory separately and join a save through PutIndexFiles.
 */
#include "accounts/account_book.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "accounts/password_check.h"
#include "platform/file_caps.h"
#include "platform/clock.h"
#include "platform/file_error_text.h"
#include "platform/gbk.h"
#include "platform/picture.h"
#include "platform/record_file.h"
#include "platform/rounding.h"

namespace velmo::accounts {

namespace {

// The result starts zeroed, so a short value is padded with NULs; one that fills the field has no
// terminator, and readers must go by length.
template <std::size_t N>
std::array<char, N> fieldOf(std::string_view bytes, std::size_t limit) {
  std::array<char, N> f{};
  // The smallest of the three sizes bounds the copy, so neither the source is read past its end
  // nor the field written past its own.
  std::memcpy(f.data(), bytes.data(), std::min({bytes.size(), limit, N}));
  return f;
}

// Both must be zero: a cash row has no quantity but a nonzero amount, and a tiny trade may round
// to 0 fen but still has a quantity. ApplyReversal leaves exactly this state.
bool isReversed(const TradeRow& r) { return r.Rec.Quantity == 0 && r.Fen.Amount == 0; }
bool isTrade(const TradeRow& r) { return r.Rec.Mark == kMarkBuy || r.Rec.Mark == kMarkSell; }

void setTradeSums(TradeRow& r) {
  r.Rec.Amount = YuanOfFen(r.Fen.Amount);
  r.Rec.Balance = YuanOfFen(r.Fen.Balance);
}

// Rec.Quantity must already hold its new value, since it decides whether a cost remains and
// divides the average. A closed holding gets cost 0, which takeFen demands on the next opening.
void setHoldingCost(HoldingRow& h, std::int64_t costFen) {
  h.CostFen = h.Rec.Quantity == 0 ? 0 : costFen;
  h.Rec.AvgCost = AverageCost(h.CostFen, h.Rec.Quantity);
}

// The fen of an account read without a usable fen file: its Singles,
// rounded to the fen.
void fenFromSingles(Account& a) {
  for (std::size_t i = 1; i < a.TradeTable.size(); ++i) {
    TradeRow& t = a.TradeTable[i];
    t.Fen = {FenOfYuan(t.Rec.Amount), FenOfYuan(t.Rec.Balance)};
  }
  for (std::size_t i = 1; i < a.HoldingTable.size(); ++i) {
    HoldingRow& h = a.HoldingTable[i];
    // The multiplication is done in double, because a float product would lose fen on larger
    // holdings. An average of 10.5 yuan over 200 shares gives 2100 yuan, or 210000 fen.
    h.CostFen = h.Rec.Quantity == 0 ? 0 : FenOfYuan(static_cast<double>(h.Rec.AvgCost) * h.Rec.Quantity);
  }
  // The second member, FromRow, is set to 0 for "trade unknown"; closingProfit then looks for the
  // row by security and date.
  for (std::size_t i = 1; i < a.ProfitTable.size(); ++i) a.ProfitTable[i].Fen = {FenOfYuan(a.ProfitTable[i].Rec.Profit), 0};
  // The Singles are written again from these fen, so that the next save's
  // fen file agrees with its records.
  for (std::size_t i = 1; i < a.TradeTable.size(); ++i) setTradeSums(a.TradeTable[i]);
  for (std::size_t i = 1; i < a.HoldingTable.size(); ++i) setHoldingCost(a.HoldingTable[i], a.HoldingTable[i].CostFen);
  for (std::size_t i = 1; i < a.ProfitTable.size(); ++i) a.ProfitTable[i].Rec.Profit = YuanOfFen(a.ProfitTable[i].Fen.Profit);
}

// Compares bits and not values, so +0 and -0 differ and a NaN equals an identical NaN. The fen
// must reproduce the stored Single exactly.
bool sameSingle(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// Takes the fen file when it agrees with every record.
bool takeFen(Account& a, const AccountFen& f) {
  // The counts are compared first because the loops below index the tables by the fen file's
  // sizes. Table sizes include the unused element 0, hence the - 1.
  if (f.Trades.size() != a.TradeTable.size() - 1 || f.HoldingCost.size() != a.HoldingTable.size() - 1 ||
      f.Profits.size() != a.ProfitTable.size() - 1)
    return false;
  for (std::size_t i = 0; i < f.Trades.size(); ++i) {
    const AccountTradeRec& r = a.TradeTable[i + 1].Rec;
    if (!sameSingle(r.Amount, YuanOfFen(f.Trades[i].Amount)) || !sameSingle(r.Balance, YuanOfFen(f.Trades[i].Balance)))
      return false;
  }
  for (std::size_t i = 0; i < f.HoldingCost.size(); ++i) {
    const HoldingRec& r = a.HoldingTable[i + 1].Rec;
    if (!sameSingle(r.AvgCost, AverageCost(f.HoldingCost[i], r.Quantity)) || (r.Quantity == 0 && f.HoldingCost[i] != 0))
      return false;
  }
  for (std::size_t i = 0; i < f.Profits.size(); ++i)
    if (!sameSingle(a.ProfitTable[i + 1].Rec.Profit, YuanOfFen(f.Profits[i].Profit))) return false;
  // Copying starts after the last check, so a fen file that is turned down leaves the account
  // untouched for fenFromSingles.
  for (std::size_t i = 0; i < f.Trades.size(); ++i) a.TradeTable[i + 1].Fen = f.Trades[i];
  for (std::size_t i = 0; i < f.HoldingCost.size(); ++i) a.HoldingTable[i + 1].CostFen = f.HoldingCost[i];
  for (std::size_t i = 0; i < f.Profits.size(); ++i) a.ProfitTable[i + 1].Fen = f.Profits[i];
  return true;
}

template <class Row, class Rec>
void fillTable(std::vector<Row>& table, RecordFileRead<Rec>&& read, Account& a) {
  // Recreates the placeholder at element 0, so that record 1 of the file lands at index 1.
  table.assign(1, Row{});
  table.reserve(read.Records.size() + 1);
  for (Rec& r : read.Records) {
    Row row{};
    row.Rec = r;
    table.push_back(row);
  }
  // A problem by itself is just reported and the records read are kept; Unreadable also blocks
  // saving, so the file on disk is not replaced by a partial table.
  if (!read.Problem.empty()) a.Problems.push_back(read.Problem);
  if (read.Unreadable) a.Writable = false;
}

// A checked sum of fen: false when it leaves the range a balance may take.
bool addFen(std::int64_t a, std::int64_t b, std::int64_t& out) {
  // The builtin stores a wrapped sum even when it reports overflow, so `out` has no meaning after
  // false and callers must return without using it.
  return !__builtin_add_overflow(a, b, &out) && out <= 1000 * kMaxFen && out >= -1000 * kMaxFen;
}

// Drops spaces and tabs at the ends only. One left inside, or a line break anywhere, makes the
// digit checks of the parsers fail.
std::string trimBlanks(std::string_view t) {
  const std::size_t a = t.find_first_not_of(" \t");
  if (a == std::string_view::npos) return {};
  const std::size_t b = t.find_last_not_of(" \t");
  return std::string(t.substr(a, b - a + 1));
}

bool allDigits(std::string_view t) {
  return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Digits with at most one decimal point (and a digit somewhere): the
// integer part and the decimals.
bool splitDecimal(std::string_view t, std::string_view& whole, std::string_view& frac) {
  // Splits at the first point, so in "1.2.3" the second one falls into the decimals and fails the
  // digit check. "12." and ".5" pass, "." does not. The views point into the caller's text, which
  // must outlive them.
  const std::size_t dot = t.find('.');
  whole = t.substr(0, dot);
  frac = dot == std::string_view::npos ? std::string_view{} : t.substr(dot + 1);
  if (whole.empty() && frac.empty()) return false;
  if (!whole.empty() && !allDigits(whole)) return false;
  if (!frac.empty() && !allDigits(frac)) return false;
  return true;
}

void message(Dialogs& d, Refusal r) {
  const std::string_view t = RefusalText(r);
  if (!t.empty()) d.MsgBox(t, MsgBoxButtons::OK);
}

// Saves the changed copy; it becomes the account only when saved.
Refusal saveAndKeep(Account& a, Account&& next, PostingEnv env) {
  // Tested before anything is written, so an account with an unreadable file never reaches
  // SaveAccount by this path.
  if (!a.Writable) {
    message(env.Dlg, Refusal::ReadOnly);
    return Refusal::ReadOnly;
  }
  const SaveOutcome out = SaveAccount(env.Root, next);
  if (!out.Saved) {
    env.Dlg.MsgBox(FileProblemText(RefusalText(Refusal::NotSaved), out.Problem, env.Root), MsgBoxButtons::OK);
    return Refusal::NotSaved;
  }
  // The one place where a posting reaches the caller's account; the returns above leave `a` as it
  // was.
  a = std::move(next);
  return Refusal::None;
}

}  // namespace

Account readman(const DataRoot& root, int fileNo) {
  Account a;
  a.AccountFileNo = fileNo;
  fillTable(a.TradeTable, ReadTradeFile(root, fileNo), a);
  fillTable(a.HoldingTable, ReadHoldingFile(root, fileNo), a);
  fillTable(a.ProfitTable, ReadProfitFile(root, fileNo), a);
  // Taken before the fen file is looked at, because it tells a new, empty account from one whose
  // fen file has gone missing.
  const bool anyRows = a.TradeCount() + a.HoldingCount() + a.ProfitCount() > 0;
  const fs::path fenPath = root.Resolve(FenFilePath(fileNo));
  AccountFen fen;
  bool used = false;
  std::error_code ec;
  if (FileExists(fenPath)) {
    auto bytes = ReadWholeFile(fenPath, caps::kAccountFile);
    // A failed read, a failed decode and a mismatch are treated alike: the sums come from the
    // Singles and the account stays writable, so the next save can replace the fen file.
    used = bytes && DecodeAccountFen(*bytes, fen) && takeFen(a, fen);
  } else if (fs::exists(fs::symlink_status(fenPath, ec))) {
    // symlink_status looks at the link itself, so a link that leads nowhere is not mistaken for a
    // missing file. Saving is blocked, but the sums are still derived from the Singles below.
    a.Problems.push_back(FenFilePath(fileNo) + ": not a file");
    a.Writable = false;
  } else {
    // No records and no fen file is the normal state of an unused account, which needs neither
    // rounding nor a note.
    used = !anyRows;
  }
  if (!used) {
    fenFromSingles(a);
    a.FenFromFile = false;
    if (anyRows) a.Problems.push_back(FenFilePath(fileNo) + ": missing or not matching; the sums are the records' rounded to the fen");
  }
  return a;
}

// Each loop gathers the records and their fen side by side, which gives both files the same row
// order and counts; takeFen relies on this when the account is opened again.
void writeman(const Account& a, SaveSet& set) {
  AccountFen fen;
  if (a.TradeCount() > 0) {
    std::vector<AccountTradeRec> recs;
    recs.reserve(a.TradeTable.size() - 1);
    for (std::size_t i = 1; i < a.TradeTable.size(); ++i) {
      recs.push_back(a.TradeTable[i].Rec);
      fen.Trades.push_back(a.TradeTable[i].Fen);
    }
    set.Put(TradeFilePath(a.AccountFileNo), EncodeTradeFile(recs));
  }
  if (a.HoldingCount() > 0) {
    std::vector<HoldingRec> recs;
    for (std::size_t i = 1; i < a.HoldingTable.size(); ++i) {
      recs.push_back(a.HoldingTable[i].Rec);
      fen.HoldingCost.push_back(a.HoldingTable[i].CostFen);
    }
    set.Put(HoldingFilePath(a.AccountFileNo), EncodeHoldingFile(recs));
  }
  if (a.ProfitCount() > 0) {
    std::vector<ProfitRec> recs;
    for (std::size_t i = 1; i < a.ProfitTable.size(); ++i) {
      recs.push_back(a.ProfitTable[i].Rec);
      fen.Profits.push_back(a.ProfitTable[i].Fen);
    }
    set.Put(ProfitFilePath(a.AccountFileNo), EncodeProfitFile(recs));
  }
  if (a.TradeCount() + a.HoldingCount() + a.ProfitCount() > 0) set.Put(FenFilePath(a.AccountFileNo), EncodeAccountFen(fen));
}

Result<IndexFiles> ReadIndexFiles(const DataRoot& root) {
  IndexFiles f;
  for (auto [path, into] : {std::pair{kAccountIndexPath, &f.Index}, std::pair{kPasswordCheckPath, &f.Checks}}) {
    const fs::path p = root.Resolve(path);
    std::error_code ec;
    // A missing file leaves its image empty and the loop goes on, whereas a failed read ends the
    // call, so callers don't build a new index on top of one they could not see.
    if (!fs::exists(fs::symlink_status(p, ec))) continue;
    auto bytes = ReadWholeFile(p, caps::kAccountIndex);
    if (!bytes) return Result<IndexFiles>::Error(std::string(path) + ": " + bytes.status().message());
    *into = std::move(*bytes);
  }
  // The raw bytes stay in f.Index beside the decoded records, since patchIndex changes single
  // records in place and PutIndexFiles writes the whole image.
  RecordFileRead<AccountIdxRec> idx = DecodeAccountIndex(f.Index);
  f.Records = std::move(idx.Records);
  if (!idx.Problem.empty()) f.Problems.push_back(idx.Problem);
  return f;
}

namespace {
// Keeps the byte image and the decoded Records in step; changing one alone would make later
// lookups disagree with the saved file. `pos` counts from 0 and must not be negative.
void patchIndex(IndexFiles& f, int pos, const AccountIdxRec& r) {
  const std::size_t at = static_cast<std::size_t>(pos) * kAccountIdxRecSize;
  // Grows the image with zero bytes up to the end of this record. Writing position 5 when 3
  // records exist leaves positions 3 and 4 zeroed.
  if (f.Index.size() < at + kAccountIdxRecSize) f.Index.resize(at + kAccountIdxRecSize, std::byte{0});
  encodeAccountIdxRec(r, std::span<std::byte>(f.Index).subspan(at).first<kAccountIdxRecSize>());
  if (f.Records.size() <= static_cast<std::size_t>(pos)) f.Records.resize(static_cast<std::size_t>(pos) + 1);
  f.Records[static_cast<std::size_t>(pos)] = r;
}
}  // namespace

// Builds the record from scratch, so nothing of an earlier record at `pos` survives. The record
// holds the file number in 16 bits.
void writeNewZk(IndexFiles& f, int pos, std::string_view numberGbk, int fileNo, std::string_view check) {
  AccountIdxRec r;
  SetField(r.Number, numberGbk, kAccountNumberLookup);
  r.FileNo = static_cast<std::int16_t>(fileNo);
  patchIndex(f, pos, r);
  SetPasswordCheckAt(f.Checks, pos, check);
}

void writeMiMa(IndexFiles& f, int pos, std::string_view check) {
  // A position without a decoded record is ignored; this function never lengthens the index.
  if (pos < 0 || static_cast<std::size_t>(pos) >= f.Records.size()) return;
  // Starts from the stored record, so that the number and file number survive when the password
  // field is cleared.
  AccountIdxRec r = f.Records[static_cast<std::size_t>(pos)];
  r.Password = {};
  patchIndex(f, pos, r);
  SetPasswordCheckAt(f.Checks, pos, check);
}

// Both images go into the same set because they are matched by position: record `pos` of one
// belongs to check `pos` of the other.
void PutIndexFiles(const IndexFiles& f, SaveSet& set) {
  set.Put(kAccountIndexPath, f.Index);
  set.Put(kPasswordCheckPath, f.Checks);
}

std::string FileProblemText(std::string_view headline, const Status& why, const DataRoot& root) {
  std::string text(headline);
  if (!why.ok()) {
    text += '\n';
    text += UserFileErrorText(why.message(), root.root());
  }
  return text;
}

std::string_view RefusalText(Refusal r) {
  switch (r) {
    case Refusal::Date: return "日期输入错误";
    case Refusal::Code: return "代码输入错误";
    case Refusal::BuyPrice: return "买入价输入错误";
    case Refusal::SellPrice: return "卖出价输入错误";
    case Refusal::Quantity: return "交易数量输入错误";
    case Refusal::Reversed: return "该交易记录已经删除";
    case Refusal::NotNewest: return "只能删除该证券最近的一笔交易记录";
    case Refusal::Mismatch: return "该交易记录与库存记录不符，不能删除";
    case Refusal::NotSaved: return "帐户文件保存失败，本次操作未记入帐户";
    case Refusal::ReadOnly: return "帐户文件无法读取，不能保存";
    case Refusal::None:
    case Refusal::NoChange:
    case Refusal::Declined: return "";
  }
  // Reached only by a value that is no enumerator. As the switch has no default, compilers that
  // warn about unhandled enumerators will point here when a Refusal is added.
  return "";
}

EntryBox BoxOf(Refusal r) {
  switch (r) {
    case Refusal::Date: return EntryBox::Date;
    case Refusal::Code: return EntryBox::Code;
    case Refusal::BuyPrice: return EntryBox::BuyPrice;
    case Refusal::SellPrice: return EntryBox::SellPrice;
    case Refusal::Quantity: return EntryBox::Quantity;
    default: return EntryBox::None;
  }
}

// The shape is checked before strtof, which by itself would accept exponents, hexadecimal, "inf"
// and trailing text. The limit of 9 characters counts the decimal point.
std::optional<float> ParsePrice(std::string_view text) {
  const std::string t = trimBlanks(text);
  std::string_view whole, frac;
  if (t.size() > 9 || !splitDecimal(t, whole, frac)) return std::nullopt;
  const float v = std::strtof(t.c_str(), nullptr);
  if (!(v > 0.0f)) return std::nullopt;
  return v;
}

// Follows the same length and shape rules as ParsePrice, so text accepted there gives a value here
// as well; postTrade counts on the pair describing one price.
std::optional<std::int64_t> ParsePriceNano(std::string_view text) {
  const std::string t = trimBlanks(text);
  std::string_view whole, frac;
  if (t.size() > 9 || !splitDecimal(t, whole, frac) || frac.size() > 9) return std::nullopt;
  std::int64_t nano = 0;
  for (char c : whole) nano = nano * 10 + (c - '0');
  // Appends exactly nine decimals, with zeros for those not typed: "12.5" gives 12, then 5 and
  // eight zeros, or 12,500,000,000. The largest entry, 999999999, stays below 10^18 and so fits 64
  // bits.
  for (std::size_t i = 0; i < 9; ++i) nano = nano * 10 + (i < frac.size() ? frac[i] - '0' : 0);
  if (nano <= 0) return std::nullopt;
  return nano;
}

std::optional<std::int32_t> ParseQuantity(std::string_view text) {
  const std::string t = trimBlanks(text);
  // Nine digits reach at most 999,999,999, which fits both a 32-bit long and the result, so no
  // overflow check is needed after strtol.
  if (t.size() > 9 || !allDigits(t)) return std::nullopt;
  const long v = std::strtol(t.c_str(), nullptr, 10);
  if (v <= 0) return std::nullopt;
  return static_cast<std::int32_t>(v);
}

std::optional<std::int64_t> ParseCashFen(std::string_view text) {
  std::string t = trimBlanks(text);
  bool negative = false;
  // The sign is taken off after trimming and just once, so "--5", "- 5" and a lone "-" fail in
  // splitDecimal.
  if (!t.empty() && t.front() == '-') {
    negative = true;
    t.erase(0, 1);
  }
  std::string_view whole, frac;
  if (!splitDecimal(t, whole, frac) || whole.size() > 12 || frac.size() > 2) return std::nullopt;
  std::int64_t fen = 0;
  for (char c : whole) fen = fen * 10 + (c - '0');
  fen *= 100;
  // The first decimal counts ten fen and the second one, with a missing digit as 0. "-12.5" gives
  // 1200 + 50 + 0 = 1250 and returns -1250. Zero is returned as a number; postCash decides what it
  // means.
  for (std::size_t i = 0; i < 2; ++i) fen += (i < frac.size() ? frac[i] - '0' : 0) * (i == 0 ? 10 : 1);
  return negative ? -fen : fen;
}

namespace {

constexpr std::int64_t kNanoPerMilli = 1'000'000;
// Wide enough for a quantity times a price in billionths times the fee
// factor, exactly.
__extension__ using Wide = __int128;

// A price's Single to its three decimals, in billionths of a yuan; nothing
// for a price that is no positive number of a Long's thousandths.
std::optional<std::int64_t> NanoOfSingle(float price) {
  // Written as a negated comparison so that a NaN is turned down too.
  if (!(price > 0.0f) || !std::isfinite(price)) return std::nullopt;
  // Removes the Single's representation error: 12.34 is held as about 12.3400002, becomes 12340
  // thousandths and then 12,340,000,000 billionths.
  const double milli = RoundHalfEvenDouble(static_cast<double>(price) * 1000.0);
  // The upper bound keeps the product below in range: 9.0e12 times 10^6 is 9 x 10^18, just under
  // the 64-bit limit.
  if (milli < 1.0 || milli > 9.0e12) return std::nullopt;
  return static_cast<std::int64_t>(milli) * kNanoPerMilli;
}

// n / d rounded half to even, d > 0.
Wide DivideHalfEven(Wide n, Wide d) {
  // C++ division truncates toward zero, so the remainder decides whether to step one further away
  // from zero. For -7 / 2, q is -3 with a tie, and being odd it becomes -4; for -5 / 2, q is -2
  // and stays.
  Wide q = n / d;
  const Wide r = n % d;  // the sign of n
  const Wide twice = r < 0 ? -2 * r : 2 * r;
  if (twice > d || (twice == d && q % 2 != 0)) q += n < 0 ? -1 : 1;
  return q;
}

}  // namespace

std::optional<std::int64_t> TradeAmountFen(bool sell, std::int32_t quantity, std::int64_t priceNano, float feeRate) {
  if (!std::isfinite(feeRate) || std::abs(feeRate) > 1.0e6f || quantity <= 0 || priceNano <= 0) return std::nullopt;
  // 1 +- f in hundred-millionths: 100 % is 10^8 millionths of a percent.
  const auto feeMicro = static_cast<std::int64_t>(RoundHalfEvenDouble(static_cast<double>(feeRate) * 1.0e6));
  const Wide factor = sell ? 100'000'000 - feeMicro : 100'000'000 + feeMicro;
  // q x price (10^-9 yuan) x factor (10^-8) is 10^-17 yuan, 10^-15 fen.
  Wide n = 0;
  // Quantity times price fits easily, but a large fee factor can carry the second product past 128
  // bits, so both steps are checked.
  if (__builtin_mul_overflow(static_cast<Wide>(quantity), static_cast<Wide>(priceNano), &n) ||
      __builtin_mul_overflow(n, factor, &n))
    return std::nullopt;
  // Buying 100 shares at 10 yuan with a 0.3 percent fee: 100 x 10^10 x 100,300,000 is 1.003 x
  // 10^20, which divided by 10^15 gives 100,300 fen, returned as -100,300.
  const Wide fen = DivideHalfEven(n, static_cast<Wide>(1'000'000'000'000'000));
  // The range is tested while the value is still wide, since narrowing first could turn a huge sum
  // into a plausible one.
  if (fen >= kMaxFen || fen <= -kMaxFen) return std::nullopt;
  return static_cast<std::int64_t>(sell ? fen : -fen);
}

// Also finds a closed holding with quantity 0, so buying the security again reuses its row instead
// of adding a second. Index 0 is the placeholder, which leaves 0 free to mean "none".
int FindHolding(const Account& a, std::string_view key) {
  if (key.empty()) return 0;
  for (int h = 1; h <= a.HoldingCount(); ++h)
    if (SecurityKey(a.HoldingTable[static_cast<std::size_t>(h)].Rec.Code) == key) return h;
  return 0;
}

// The refusals all come before the first change to `a`, so a refused trade leaves the tables as
// they were. Keep new checks above the push_back.
Refusal ApplyTrade(Account& a, const store::Market& m, const TradeInput& in) {
  const store::QuoteRec* q = in.QuoteRow >= 1 && in.QuoteRow <= m.QuoteCount ? m.QuoteTable.Row(in.QuoteRow) : nullptr;
  if (q == nullptr || q->Code < 0 || q->Code > 999999) return Refusal::Code;
  if (!(in.BuyPrice > 0.0f) || !std::isfinite(in.BuyPrice)) return Refusal::BuyPrice;
  if (in.Sell && (!(in.SellPrice > 0.0f) || !std::isfinite(in.SellPrice))) return Refusal::SellPrice;
  if (in.Quantity <= 0) return Refusal::Quantity;
  char code[8];
  // Pads the number to the six digits used as key, so 1 becomes "000001"; the range check above
  // keeps it from growing longer.
  std::snprintf(code, sizeof code, "%06d", q->Code);
  const std::string key(code, 6);
  const int h = FindHolding(a, key);
  if (in.Sell && (h == 0 || a.HoldingTable[static_cast<std::size_t>(h)].Rec.Quantity < in.Quantity))
    return Refusal::Quantity;
  // Compares by subtraction, because adding the two quantities could itself overflow.
  if (!in.Sell && h != 0 && a.HoldingTable[static_cast<std::size_t>(h)].Rec.Quantity > INT32_MAX - in.Quantity)
    return Refusal::Quantity;

  // The price as typed, exactly; the record keeps its Single.
  const std::optional<std::int64_t> nano =
      in.Sell ? (in.SellPriceNano > 0 ? std::optional(in.SellPriceNano) : NanoOfSingle(in.SellPrice))
              : (in.BuyPriceNano > 0 ? std::optional(in.BuyPriceNano) : NanoOfSingle(in.BuyPrice));
  if (!nano) return in.Sell ? Refusal::SellPrice : Refusal::BuyPrice;
  const std::optional<std::int64_t> amount = TradeAmountFen(in.Sell, in.Quantity, *nano, in.FeeRate);
  if (!amount) return Refusal::Quantity;
  TradeRow r;
  r.Rec.Date = in.Date;
  r.Rec.Mark = in.Sell ? kMarkSell : kMarkBuy;
  r.Rec.Price = in.Sell ? in.SellPrice : in.BuyPrice;
  // A sale is stored with a negative quantity, so adding it to the holding serves both directions
  // and ApplyReversal can undo either by subtracting.
  r.Rec.Quantity = in.Sell ? -in.Quantity : in.Quantity;
  r.Rec.FeeRate = in.FeeRate;
  r.Rec.Code = fieldOf<kTradeCodeField>(key, 6);
  r.Rec.Name = fieldOf<kNameField>(std::string_view(q->Name.data(), q->Name.size()), 8);
  r.Fen.Amount = *amount;
  // The last row's balance is the running balance, so it has to be read before the new row is
  // appended.
  if (!addFen(a.BalanceFen(), r.Fen.Amount, r.Fen.Balance)) return Refusal::Quantity;
  std::int64_t cost = 0;
  // The amount is negative for a buy, so subtracting it raises the cost. A holding that cost
  // 100,300 fen and is sold out for 119,640 is left with -19,340. Worked out here, ahead of any
  // change, since it can still refuse.
  if (h != 0 && !addFen(a.HoldingTable[static_cast<std::size_t>(h)].CostFen, -r.Fen.Amount, cost)) return Refusal::Quantity;
  setTradeSums(r);
  a.TradeTable.push_back(r);

  if (h != 0) {
    HoldingRow& hold = a.HoldingTable[static_cast<std::size_t>(h)];
    hold.Rec.Quantity += r.Rec.Quantity;
    hold.Rec.FeeRate = r.Rec.FeeRate;
    if (hold.Rec.Quantity == 0) {
      ProfitRow p;
      p.Rec.Date = r.Rec.Date;
      p.Rec.Code = fieldOf<kCodeField>(key, 6);
      p.Rec.Name = r.Rec.Name;
      // The cost left at closing is the profit with its sign turned: -19,340 gives 19,340. The
      // trade is already appended, so TradeCount() is its own row number, which closingProfit
      // looks for later.
      p.Fen = {-cost, a.TradeCount()};
      p.Rec.Profit = YuanOfFen(p.Fen.Profit);
      a.ProfitTable.push_back(p);
    }
    // Comes after the profit is taken, because with quantity 0 it clears the cost.
    setHoldingCost(hold, cost);
  } else {
    // Only a buy gets here, since a sale without a holding was refused above; the negated amount
    // is therefore the opening cost.
    HoldingRow hold;
    hold.Rec.Code = fieldOf<kCodeField>(key, 6);
    hold.Rec.Name = r.Rec.Name;
    hold.Rec.Quantity = r.Rec.Quantity;
    hold.Rec.FeeRate = r.Rec.FeeRate;
    setHoldingCost(hold, -r.Fen.Amount);
    a.HoldingTable.push_back(hold);
  }
  return Refusal::None;
}

Refusal ApplyCash(Account& a, std::int32_t date, std::int64_t fen) {
  // A row with neither quantity nor amount would count as reversed from the start, so a zero sum
  // must not be stored.
  if (fen == 0) return Refusal::NoChange;
  TradeRow r;
  r.Rec.Date = date;
  r.Rec.Code = fieldOf<kTradeCodeField>(kCashCode, 6);
  const std::string name = Utf8ToGbkLossy(fen > 0 ? "资金存入" : "资金取出");
  r.Rec.Name = fieldOf<kNameField>(name, 8);
  r.Fen.Amount = fen;
  if (!addFen(a.BalanceFen(), fen, r.Fen.Balance)) return Refusal::NoChange;
  setTradeSums(r);
  a.TradeTable.push_back(r);
  return Refusal::None;
}

namespace {

// The profit row that row `row` made when it closed its position: the one
// that names it, or, for sums taken from the Singles, the newest of the
// security on that date that still has a profit.
int closingProfit(const Account& a, int row, std::string_view key) {
  for (int p = a.ProfitCount(); p >= 1; --p)
    if (a.ProfitTable[static_cast<std::size_t>(p)].Fen.FromRow == row) return p;
  const AccountTradeRec& r = a.TradeTable[static_cast<std::size_t>(row)].Rec;
  // Profit rows that name another trade are skipped, so the guess by security and date is limited
  // to rows with no recorded origin. It runs from the end because the trade being reversed is the
  // security's newest.
  for (int p = a.ProfitCount(); p >= 1; --p) {
    const ProfitRow& pr = a.ProfitTable[static_cast<std::size_t>(p)];
    if (pr.Fen.FromRow == 0 && SecurityKey(pr.Rec.Code) == key && pr.Rec.Date == r.Date) return p;
  }
  return 0;
}

}  // namespace

Refusal CanReverse(const Account& a, int row) {
  if (row < 1 || row > a.TradeCount()) return Refusal::NoChange;
  const TradeRow& r = a.TradeTable[static_cast<std::size_t>(row)];
  if (isReversed(r)) return Refusal::Reversed;
  // Cash rows touch no holding, so the holdings checks below do not concern them and they may be
  // reversed in any order.
  if (!isTrade(r)) return Refusal::None;
  const std::string key = SecurityKey(r.Rec.Code);
  const int h = FindHolding(a, key);
  if (key.empty() || h == 0 || r.Rec.Quantity == 0) return Refusal::Mismatch;
  // A holding keeps just its current quantity and cost, so trades of one security must be undone
  // from the newest back. Later rows already reversed do not stand in the way, which lets several
  // be undone one after another.
  for (int k = row + 1; k <= a.TradeCount(); ++k) {
    const TradeRow& later = a.TradeTable[static_cast<std::size_t>(k)];
    if (isTrade(later) && !isReversed(later) && SecurityKey(later.Rec.Code) == key) return Refusal::NotNewest;
  }
  const HoldingRow& hold = a.HoldingTable[static_cast<std::size_t>(h)];
  // Works out the quantity before the trade, in 64 bits so it cannot overflow. With 300 held,
  // undoing a sale stored as -200 gives 500, while undoing a buy of 500 gives -200 and is a
  // mismatch.
  const std::int64_t before = static_cast<std::int64_t>(hold.Rec.Quantity) - r.Rec.Quantity;
  if (before < 0 || before > INT32_MAX) return Refusal::Mismatch;
  if (hold.Rec.Quantity == 0 && closingProfit(a, row, key) == 0) return Refusal::Mismatch;
  return Refusal::None;
}

Refusal ApplyReversal(Account& a, int row) {
  // This check guarantees that the FindHolding and closingProfit lookups below return real rows
  // and not 0.
  if (const Refusal why = CanReverse(a, row); why != Refusal::None) return why;
  TradeRow& r = a.TradeTable[static_cast<std::size_t>(row)];
  // Kept in a local because the row's own amount is zeroed at the end, while the cost and the
  // balances still need it.
  const std::int64_t amount = r.Fen.Amount;
  if (isTrade(r)) {
    const std::string key = SecurityKey(r.Rec.Code);
    HoldingRow& hold = a.HoldingTable[static_cast<std::size_t>(FindHolding(a, key))];
    std::int64_t cost = hold.CostFen + amount;
    if (hold.Rec.Quantity == 0) {
      // The row closed the position: its profit goes back into the cost.
      ProfitRow& p = a.ProfitTable[static_cast<std::size_t>(closingProfit(a, row, key))];
      // Closing cleared the holding's cost, so it is rebuilt from the sale: 119,640 received less
      // 19,340 profit gives back 100,300. The test for quantity 0 has to come before the quantity
      // is restored.
      cost = amount - p.Fen.Profit;
      p.Fen.Profit = 0;
      p.Rec.Profit = 0.0f;
    }
    hold.Rec.Quantity -= r.Rec.Quantity;
    // The fee rate of the security's posting before this one, when there is one.
    for (int k = row - 1; k >= 1; --k) {
      const TradeRow& prev = a.TradeTable[static_cast<std::size_t>(k)];
      if (isTrade(prev) && !isReversed(prev) && SecurityKey(prev.Rec.Code) == key) {
        hold.Rec.FeeRate = prev.Rec.FeeRate;
        break;
      }
    }
    setHoldingCost(hold, cost);
  }
  // Takes the amount out of this row's balance and those after it. With balances 1000, 800, 1100
  // and the -200 of the second row reversed, they become 1000, 1000, 1300.
  for (int k = row; k <= a.TradeCount(); ++k) {
    TradeRow& t = a.TradeTable[static_cast<std::size_t>(k)];
    t.Fen.Balance -= amount;
    setTradeSums(t);
  }
  // Zeroing both fields is what marks the row as reversed. The row itself stays, so the row
  // numbers kept in FromRow remain valid.
  r.Rec.Quantity = 0;
  r.Fen.Amount = 0;
  setTradeSums(r);
  return Refusal::None;
}

Refusal postTrade(Account& a, TradeEntry& e, PostingEnv env) {
  std::int32_t date = RoundHalfEven(ParseLeadingNumber(e.Date));
  if (date < 1) {
    date = env.Market.DataDate;
    char shown[16];
    std::snprintf(shown, sizeof shown, "%08d", date);
    // Written back to the entry even if the posting is refused or declined afterwards, so the box
    // shows the date that was used.
    e.Date = shown;
  }
  TradeInput in;
  in.Date = date;
  in.QuoteRow = e.EntryQuoteIdx;
  in.Sell = e.Sell;
  in.FeeRate = env.Market.FeeRate;
  Refusal why = Refusal::None;
  const std::optional<float> buy = ParsePrice(e.BuyPrice);
  const std::optional<float> sell = ParsePrice(e.SellPrice);
  const std::optional<std::int32_t> qty = ParseQuantity(e.Quantity);
  if (!IsValidDate(date)) why = Refusal::Date;  // "20261399" would be posted as a day that never was
  else if (trimBlanks(e.Code).empty() || e.EntryQuoteIdx < 1 || e.EntryQuoteIdx > env.Market.QuoteCount) why = Refusal::Code;
  else if (!buy) why = Refusal::BuyPrice;
  else if (e.Sell && !sell) why = Refusal::SellPrice;
  else if (!qty) why = Refusal::Quantity;
  Account next = a;
  if (why == Refusal::None) {
    in.BuyPrice = *buy;
    // For a buy the sell box may hold anything, since its text is not checked; 0 stands in and
    // ApplyTrade does not read it.
    in.SellPrice = sell.value_or(0.0f);
    in.BuyPriceNano = ParsePriceNano(e.BuyPrice).value_or(0);
    in.SellPriceNano = ParsePriceNano(e.SellPrice).value_or(0);
    in.Quantity = *qty;
    // What the tables refuse (a sell of more than is held) is told before the question.
    why = ApplyTrade(next, env.Market, in);
  }
  if (why != Refusal::None) {
    message(env.Dlg, why);
    return why;
  }
  // At this point just `next` has changed, so answering No needs no undoing.
  if (!IsYes(env.Dlg.MsgBox("确认转入您的帐户吗？", MsgBoxButtons::YesNo))) return Refusal::Declined;
  return saveAndKeep(a, std::move(next), env);
}

Refusal postCash(Account& a, std::string_view text, PostingEnv env) {
  const std::optional<std::int64_t> fen = ParseCashFen(text);
  // Unreadable text and a zero sum both end quietly, without a message.
  if (!fen || *fen == 0) return Refusal::NoChange;
  // The posting is dated by the data date: never a day that never was.
  if (!IsValidDate(env.Market.DataDate)) {
    message(env.Dlg, Refusal::Date);
    return Refusal::Date;
  }
  Account next = a;
  if (const Refusal r = ApplyCash(next, env.Market.DataDate, *fen); r != Refusal::None) return r;
  return saveAndKeep(a, std::move(next), env);
}

std::string ReversalQuestion(const Account& a, int row) {
  if (row < 1 || row > a.TradeCount()) return {};
  const AccountTradeRec& r = a.TradeTable[static_cast<std::size_t>(row)].Rec;
  char date[16];
  std::snprintf(date, sizeof date, "%08d", r.Date);
  std::string name = GbkToUtf8Lossy(FieldText(std::span<const char>(r.Name).first(8)));
  // Pads by characters and not bytes, because a Chinese character takes several bytes in UTF-8 and
  // a byte count would stop too early.
  for (std::size_t n = Utf8CharCount(name); n < 8; ++n) name += ' ';
  return "确认删除" + std::string(date) + "  " + name + "的交易记录吗？";
}

Refusal reverse(Account& a, int row, PostingEnv env) {
  // Checked before the question, so the user is not asked to confirm something that would then be
  // refused. It also keeps ReversalQuestion to rows that exist.
  const Refusal can = CanReverse(a, row);
  if (can != Refusal::None) {
    message(env.Dlg, can);
    return can;
  }
  if (!IsYes(env.Dlg.MsgBox(ReversalQuestion(a, row), MsgBoxButtons::YesNo))) return Refusal::Declined;
  Account next = a;
  if (const Refusal r = ApplyReversal(next, row); r != Refusal::None) return r;
  return saveAndKeep(a, std::move(next), env);
}

// Does not look at Writable; saveAndKeep tests that first, and another caller has to do the same.
SaveOutcome SaveAccount(const DataRoot& root, const Account& a) {
  SaveSet set;
  writeman(a, set);
  return CommitSaveSet(root, set);
}

}  // namespace velmo::accounts
