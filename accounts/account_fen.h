#pragma once
// The exact sums of an account, \tarnfen.n, saved in one set with its data
// files.  The records keep their Singles for other readers, but a Single
// holds whole fen only up to about 167,000 yuan, so every amount, balance,
// holding cost and profit is kept here too, as whole fen in 64 bits:
//
//    0   4  "VFN1"
//    4   4  i32  T, the postings       8  4  i32  H, the holdings
//   12   4  i32  P, the profits
//   16      T x (i64 amount fen, i64 balance fen)
//           H x (i64 cost fen of the shares held)
//           P x (i64 profit fen, i32 the posting row that closed the position)
//   end-8   u64  checksum (FNV-1a) of everything before
//
// The file is used only when it is whole, its counts are those of the data
// files and every Single of the records is the one its fen give; otherwise
// the sums are taken from the Singles, rounded to the fen.
#include <cstdint>
#include <span>
#include <vector>

#include "accounts/account_records.h"

namespace velmo::accounts {

struct TradeFen {
  std::int64_t Amount = 0;
  std::int64_t Balance = 0;
  bool operator==(const TradeFen&) const = default;
};
struct ProfitFen {
  std::int64_t Profit = 0;
  std::int32_t FromRow = 0;  // 0: not known (taken from the Singles)
  bool operator==(const ProfitFen&) const = default;
};

struct AccountFen {
  std::vector<TradeFen> Trades;
  std::vector<std::int64_t> HoldingCost;
  std::vector<ProfitFen> Profits;
  bool operator==(const AccountFen&) const = default;
};

std::vector<std::byte> EncodeAccountFen(const AccountFen& fen);
// False when the bytes are not a whole fen file.
bool DecodeAccountFen(std::span<const std::byte> bytes, AccountFen& out);

// The Single a record stores for a sum of fen, and for a holding's cost per share.
float YuanOfFen(std::int64_t fen);
float AverageCost(std::int64_t costFen, std::int32_t quantity);
// A yuan value as whole fen, half to even; NaN gives 0 and values beyond
// kMaxFen are held at it.
inline constexpr std::int64_t kMaxFen = 1'000'000'000'000'000;  // 10^13 yuan
std::int64_t FenOfYuan(double yuan);

}  // namespace velmo::accounts
