/*
 * Turns the fen sums of an account into one block of bytes and back, and converts between fen and
 * the Singles of the records. Encoding and decoding walk the same order of head, postings, holding
 * costs, profits and checksum, so a change to one needs the same change in the other.
 */
#include "accounts/account_fen.h"

#include <cmath>

#include "accounts/account_save.h"
#include "platform/bytes.h"
#include "platform/rounding.h"

namespace velmo::accounts {

namespace {

constexpr std::string_view kMagic = "VFN1";
constexpr std::size_t kHead = 16, kTrade = 16, kHolding = 8, kProfit = 12;

// Only the 64 bits pass through the double, not a converted value, so no fen are lost above 2^53.
void storeI64(Bytes b, std::size_t at, std::int64_t v) { storeF64(b, at, std::bit_cast<double>(v)); }
std::int64_t loadI64(ConstBytes b, std::size_t at) { return std::bit_cast<std::int64_t>(loadF64(b, at)); }

}  // namespace

std::vector<std::byte> EncodeAccountFen(const AccountFen& fen) {
  // Two postings, one holding and no profit take 16 + 32 + 8 + 0 + 8 = 64 bytes.
  std::vector<std::byte> b(kHead + fen.Trades.size() * kTrade + fen.HoldingCost.size() * kHolding +
                           fen.Profits.size() * kProfit + 8);
  for (std::size_t i = 0; i < 4; ++i) b[i] = static_cast<std::byte>(kMagic[i]);
  storeI32(b, 4, static_cast<std::int32_t>(fen.Trades.size()));
  storeI32(b, 8, static_cast<std::int32_t>(fen.HoldingCost.size()));
  storeI32(b, 12, static_cast<std::int32_t>(fen.Profits.size()));
  std::size_t at = kHead;
  for (const TradeFen& t : fen.Trades) {
    storeI64(b, at, t.Amount);
    storeI64(b, at + 8, t.Balance);
    at += kTrade;
  }
  for (std::int64_t c : fen.HoldingCost) {
    storeI64(b, at, c);
    at += kHolding;
  }
  for (const ProfitFen& p : fen.Profits) {
    storeI64(b, at, p.Profit);
    storeI32(b, at + 8, p.FromRow);
    at += kProfit;
  }
  // Comes last, as it covers all the bytes before at, the counts included.
  storeF64(b, at, std::bit_cast<double>(Checksum64(std::span<const std::byte>(b).first(at))));
  return b;
}

bool DecodeAccountFen(std::span<const std::byte> b, AccountFen& out) {
  if (b.size() < kHead + 8) return false;
  for (std::size_t i = 0; i < 4; ++i)
    if (b[i] != static_cast<std::byte>(kMagic[i])) return false;
  const std::int64_t t = loadI32(b, 4), h = loadI32(b, 8), p = loadI32(b, 12);
  if (t < 0 || h < 0 || p < 0) return false;
  // Summed in 64 bits, where three counts of up to 2^31 - 1 cannot overflow, and compared before
  // any resize, so a damaged count never asks for memory.
  const std::uint64_t size = kHead + static_cast<std::uint64_t>(t) * kTrade + static_cast<std::uint64_t>(h) * kHolding +
                             static_cast<std::uint64_t>(p) * kProfit + 8;
  if (size != b.size()) return false;
  if (std::bit_cast<std::uint64_t>(loadF64(b, b.size() - 8)) != Checksum64(b.first(b.size() - 8))) return false;
  AccountFen f;
  std::size_t at = kHead;
  f.Trades.resize(static_cast<std::size_t>(t));
  for (TradeFen& x : f.Trades) {
    x.Amount = loadI64(b, at);
    x.Balance = loadI64(b, at + 8);
    at += kTrade;
  }
  f.HoldingCost.resize(static_cast<std::size_t>(h));
  for (std::int64_t& c : f.HoldingCost) {
    c = loadI64(b, at);
    at += kHolding;
  }
  f.Profits.resize(static_cast<std::size_t>(p));
  for (ProfitFen& x : f.Profits) {
    x.Profit = loadI64(b, at);
    x.FromRow = loadI32(b, at + 8);
    at += kProfit;
  }
  // Reached only after all checks, so out is untouched when false is returned.
  out = std::move(f);
  return true;
}

float YuanOfFen(std::int64_t fen) { return static_cast<float>(static_cast<double>(fen) / 100.0); }

float AverageCost(std::int64_t costFen, std::int32_t quantity) {
  // A closed position has no shares to divide by.
  if (quantity == 0) return 0.0f;
  return static_cast<float>(static_cast<double>(costFen) / 100.0 / static_cast<double>(quantity));
}

std::int64_t FenOfYuan(double yuan) {
  if (std::isnan(yuan)) return 0;
  const double f = RoundHalfEvenDouble(yuan * 100.0);
  // Limits come before the cast, because converting a double outside the range of int64 is
  // undefined.
  if (f >= static_cast<double>(kMaxFen)) return kMaxFen;
  if (f <= -static_cast<double>(kMaxFen)) return -kMaxFen;
  return static_cast<std::int64_t>(f);
}

}  // namespace velmo::accounts
