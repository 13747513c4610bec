#pragma once
// The account book's files and their records.  All of them lie directly
// under the data root; an account's three data files are told apart by its
// file number n (0..999), written without leading zeros ("0", "42", "999").
//
//   \tarnman.idx   AccountIdxRec, 18 bytes, record k at byte k * 18 (k = index position)
//   \tarnman.n     AccountTradeRec, 41 bytes: the account's postings in order
//   \tarnstk.n     HoldingRec, 28 bytes: one per security ever traded
//   \tarnwin.n     ProfitRec, 24 bytes: one per closed position
//   \tarnman.pwd   the password checks, one per index position (password_check.h)
//   \tarnfen.n     the exact fen of the account's sums (account_fen.h)
//
// AccountIdxRec
//    0  11  GBK    account number, NUL-padded (looked up by its first 10 bytes)
//   11   5  bytes  password field: five NULs (the password is in \tarnman.pwd),
//                  or, in a record written before, the plain password
//   16   2  i16    file number n
// AccountTradeRec
//    0   4  i32    date yyyymmdd
//    4   7  ASCII  code, NUL after it when shorter; "111111" for a cash movement
//   11   9  GBK    name: 8 bytes, then a NUL; "资金存入" / "资金取出" for cash
//   20   1  u8     mark: 66 'B' buy, 83 'S' sell, 0 cash
//   21   4  f32    price, yuan per share (0 for cash)
//   25   4  i32    quantity, shares: + buy, - sell, 0 cash and reversed
//   29   4  f32    fee rate, percent, at posting (0 for cash)
//   33   4  f32    amount, yuan: the effect on cash (0 once reversed)
//   37   4  f32    cash balance after the posting, yuan
// HoldingRec
//    0   7  ASCII  code: six bytes, then a NUL
//    7   9  GBK    name: 8 bytes, then a NUL
//   16   4  i32    shares held (0 once closed; the record stays)
//   20   4  f32    average cost per share, fees included (0 when closed)
//   24   4  f32    fee rate of the security's last posting, percent
// ProfitRec
//    0   4  i32    date of the posting that closed the position
//    4   7  ASCII  code: six bytes, then a NUL
//   11   9  GBK    name: 8 bytes, then a NUL
//   20   4  f32    profit, yuan (0 once the closing posting is reversed)
//
// A data file's record count is its length divided by the record length,
// rounded down: a last record cut short is reported and ignored.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_root.h"
#include "platform/status.h"

namespace velmo::accounts {

inline constexpr std::size_t kAccountIdxRecSize = 18;
inline constexpr std::size_t kAccountTradeRecSize = 41;
inline constexpr std::size_t kHoldingRecSize = 28;
inline constexpr std::size_t kProfitRecSize = 24;

inline constexpr std::size_t kAccountNumberField = 11;
inline constexpr std::size_t kAccountNumberLookup = 10;  // bytes compared, and the most a new number takes
inline constexpr std::size_t kPasswordField = 5;
inline constexpr std::size_t kTradeCodeField = 7;
inline constexpr std::size_t kCodeField = 7;  // holdings and profits: six bytes and a NUL
inline constexpr std::size_t kNameField = 9;  // eight bytes and a NUL
inline constexpr int kMaxAccounts = 1000;     // index positions and file numbers 0..999

inline constexpr std::uint8_t kMarkBuy = 66;   // 'B'
inline constexpr std::uint8_t kMarkSell = 83;  // 'S'
inline constexpr std::uint8_t kMarkCash = 0;
inline constexpr std::string_view kCashCode = "111111";

struct AccountIdxRec {
  std::array<char, kAccountNumberField> Number{};
  std::array<char, kPasswordField> Password{};
  std::int16_t FileNo = 0;
  bool operator==(const AccountIdxRec&) const = default;
};

struct AccountTradeRec {
  std::int32_t Date = 0;
  std::array<char, kTradeCodeField> Code{};
  std::array<char, kNameField> Name{};
  std::uint8_t Mark = 0;
  float Price = 0;
  std::int32_t Quantity = 0;
  float FeeRate = 0;
  float Amount = 0;
  float Balance = 0;
  bool operator==(const AccountTradeRec&) const = default;
};

struct HoldingRec {
  std::array<char, kCodeField> Code{};
  std::array<char, kNameField> Name{};
  std::int32_t Quantity = 0;
  float AvgCost = 0;
  float FeeRate = 0;
  bool operator==(const HoldingRec&) const = default;
};

struct ProfitRec {
  std::int32_t Date = 0;
  std::array<char, kCodeField> Code{};
  std::array<char, kNameField> Name{};
  float Profit = 0;
  bool operator==(const ProfitRec&) const = default;
};

void encodeAccountIdxRec(const AccountIdxRec& r, std::span<std::byte, kAccountIdxRecSize> out);
AccountIdxRec decodeAccountIdxRec(std::span<const std::byte, kAccountIdxRecSize> in);
void encodeAccountTradeRec(const AccountTradeRec& r, std::span<std::byte, kAccountTradeRecSize> out);
AccountTradeRec decodeAccountTradeRec(std::span<const std::byte, kAccountTradeRecSize> in);
void encodeHoldingRec(const HoldingRec& r, std::span<std::byte, kHoldingRecSize> out);
HoldingRec decodeHoldingRec(std::span<const std::byte, kHoldingRecSize> in);
void encodeProfitRec(const ProfitRec& r, std::span<std::byte, kProfitRecSize> out);
ProfitRec decodeProfitRec(std::span<const std::byte, kProfitRecSize> in);

// Paths, as system paths under the data root.
inline constexpr std::string_view kAccountIndexPath = "\\tarnman.idx";
inline constexpr std::string_view kPasswordCheckPath = "\\tarnman.pwd";
// The file number's text: "##0", digits without leading zeros.
std::string AccountFileText(int fileNo);
std::string TradeFilePath(int fileNo);    // \tarnman.n
std::string HoldingFilePath(int fileNo);  // \tarnstk.n
std::string ProfitFilePath(int fileNo);   // \tarnwin.n
std::string FenFilePath(int fileNo);      // \tarnfen.n

// Whole records in `length` bytes (rounded down) and the bytes left over.
inline std::int64_t WholeRecords(std::int64_t length, std::size_t size) {
  return length <= 0 ? 0 : length / static_cast<std::int64_t>(size);
}

// A file of records as read: the whole records, and what could not be used.
template <class Rec>
struct RecordFileRead {
  std::vector<Rec> Records;
  bool Exists = false;
  bool Unreadable = false;     // it is there but could not be read: never written over
  std::size_t TailBytes = 0;   // bytes of a last record cut short, ignored
  std::string Problem;         // what was wrong, for the report; empty when nothing
};

RecordFileRead<AccountIdxRec> ReadAccountIndex(const DataRoot& root);
RecordFileRead<AccountTradeRec> ReadTradeFile(const DataRoot& root, int fileNo);
RecordFileRead<HoldingRec> ReadHoldingFile(const DataRoot& root, int fileNo);
RecordFileRead<ProfitRec> ReadProfitFile(const DataRoot& root, int fileNo);
// The same from bytes already read (the path only names the file in a report).
RecordFileRead<AccountIdxRec> DecodeAccountIndex(std::span<const std::byte> bytes, std::string_view path = kAccountIndexPath);
RecordFileRead<AccountTradeRec> DecodeTradeFile(std::span<const std::byte> bytes, std::string_view path);
RecordFileRead<HoldingRec> DecodeHoldingFile(std::span<const std::byte> bytes, std::string_view path);
RecordFileRead<ProfitRec> DecodeProfitFile(std::span<const std::byte> bytes, std::string_view path);

// The whole bytes of a file of records (records 1..n from elements 1..n of a
// table whose element 0 is not written).
std::vector<std::byte> EncodeTradeFile(std::span<const AccountTradeRec> recs);
std::vector<std::byte> EncodeHoldingFile(std::span<const HoldingRec> recs);
std::vector<std::byte> EncodeProfitFile(std::span<const ProfitRec> recs);

// Text fields.  A fixed field's text: its bytes up to the first NUL.
std::string FieldText(std::span<const char> field);
// Stores `bytes` (already GBK) into a field: at most `limit` bytes, cut at a
// whole character, the rest NUL.
void SetField(std::span<char> field, std::string_view gbk, std::size_t limit);
// The account number of an index record as the lookup sees it: its leading
// non-NUL bytes among the first 10, trailing blanks removed (GBK).
std::string IndexNumber(const AccountIdxRec& r);
// Whether the record's password field holds a plain password (a record
// written before the checks), and that password: its leading non-NUL bytes
// among the first four, trailing blanks removed (GBK).
bool HasPlainPassword(const AccountIdxRec& r);
std::string PlainPassword(const AccountIdxRec& r);

// The security a code field stands for: its first six bytes, when they are
// six ASCII digits; empty otherwise (such a row matches nothing).  Postings,
// holdings and profits are matched by this one key.
std::string SecurityKey(std::span<const char> codeField);

}  // namespace velmo::accounts
