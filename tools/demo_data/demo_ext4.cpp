/*
 * Turns a demo market's quote rows into the files the 4-digit import reads. Each row gets its old
 * code or is skipped, becomes a record in the Shanghai or Shenzhen list, and every third kept row
 * may add big-trade lines to one text. Nothing is written until the whole market has been walked;
 * the files then go out in a fixed order, and a failure leaves the earlier ones already replaced.
 */
#include "tools/demo_data/demo_ext4.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "datatool/big_trade_text.h"
#include "datatool/ext4_files.h"
#include "datatool/market_code.h"
#include "datatool/market_code4.h"
#include "platform/bytes.h"
#include "tools/demo_data/demo_figures.h"
#include "platform/record_image.h"

namespace velmo::demo {

// The files are the data tool's formats, written with its codecs.
using namespace datatool;

namespace {

// A small deterministic spread from the code (salted apart from the 6-digit
// demo's, so the two imports leave different totals).
std::int32_t Spread(std::int32_t code, std::int32_t salt) {
  // Unsigned on purpose: the products overflow, and only unsigned wrap-around is defined. The
  // result is 0..999.
  std::uint32_t x = static_cast<std::uint32_t>(code) * 2246822519u + static_cast<std::uint32_t>(salt) * 3266489917u;
  x ^= x >> 13;
  x *= 668265263u;
  x ^= x >> 16;
  return static_cast<std::int32_t>(x % 1000u);
}

// The code the old files know the security by, or nothing.
std::optional<std::int32_t> OldCode(const store::QuoteRec& q) {
  if (q.MarketCode >= store::MarketCode::kShA && q.MarketCode <= store::MarketCode::kShOther)
    return ShanghaiMarketCode(q.Code) == q.MarketCode ? std::optional<std::int32_t>(q.Code) : std::nullopt;
  return Ext4CodeOfShenzhen(q.Code, q.MarketCode);
}

Ext4QuoteRec DemoRecord(const store::QuoteRec& q, std::int32_t oldCode) {
  Ext4QuoteRec r;
  r.code = oldCode;
  r.nameGbk.assign(q.Name.data(), q.Name.size());
  SetDemoTradeFigures(r, q, [&q](std::int32_t salt) { return Spread(q.Code, salt); });
  return r;
}

}  // namespace

Status WriteDemoExt4Files(const DataRoot& root, std::span<const store::QuoteRec> market, std::int32_t date) {
  std::vector<Ext4QuoteRec> sh, sz;
  std::string text;
  int nth = 0;
  for (const store::QuoteRec& q : market) {
    // Index rows must be gone before the Shanghai test below, which checks only the upper bound
    // and would let class 16 through.
    if (q.MarketCode == store::MarketCode::kIndex) continue;
    const std::optional<std::int32_t> old = OldCode(q);
    if (!old) continue;
    const bool shanghai = q.MarketCode <= store::MarketCode::kShOther;
    const Ext4QuoteRec r = DemoRecord(q, *old);
    (shanghai ? sh : sz).push_back(r);
    // nth advances for kept rows only, so the 1st, 4th, 7th and so on of the written securities
    // are tried.
    if (nth++ % 3 != 0) continue;
    // Whole hundredths, as the text carries them.
    const std::int32_t price = (q.Last > 0 ? q.Last : 10000) / 10 * 10;
    // Asks for 30,000 to 129,900 shares. Both times use the same draw, so the second offset is
    // exactly 23 above the first.
    for (int t = 0; t < 2; ++t)
      if (const std::int32_t shares = DemoBigTradeShares(q, 30000 + 100 * Spread(q.Code, 8 + t)); shares > 0)
        text += FormatBigTradeLine({r.nameGbk, DemoBigTradeTime(935, 23 * t + Spread(q.Code, 7) % 30), *old, price,
                                    t == 0 ? kBigTradeMarkUp : kBigTradeMarkDown, shares});
  }
  if (Status st = RewriteSystemFile(root, kExt4ShanghaiFile, EncodeRecordImage(sh, encodeExt4QuoteRec)); !st) return st;
  if (Status st = RewriteSystemFile(root, kExt4ShenzhenFile, EncodeRecordImage(sz, encodeExt4QuoteRec)); !st) return st;
  // Zero-filled, so the four bytes after the date are defined.
  std::array<std::byte, kExt4HeadFileLength> head{};
  storeI32(head, 0, date);
  if (Status st = RewriteSystemFile(root, kExt4HeadFile, head); !st) return st;
  return RewriteSystemFile(root, BigTradeTextPath(date),
                           std::as_bytes(std::span<const char>(text.data(), text.size())));
}

}  // namespace velmo::demo
