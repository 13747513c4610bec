/*
 * Builds the 6-digit import's input from a demo market in one pass over its rows. Index rows fill
 * the head file's table, while securities whose code and class agree become full quote records,
 * with prices scaled to file units and a made-up order book; every third one may also add
 * big-trade lines. The pseudo-random parts come from the code and a salt alone, which keeps the
 * output repeatable. Files are written after the pass, one by one, and the first failure ends the
 * run with the earlier files already replaced.
 */
#include "tools/demo_data/demo_ext6.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "datatool/big_trade_text.h"
#include "datatool/ext6_files.h"
#include "datatool/market_code.h"
#include "platform/record_file.h"
#include "platform/record_image.h"
#include "platform/rounding.h"
#include "tools/demo_data/demo_figures.h"

namespace velmo::demo {

// The files are the data tool's formats, written with its codecs.
using namespace datatool;

namespace {

bool IsShanghai(std::uint8_t mc) { return mc >= 17 && mc <= 19; }
bool IsShenzhen(std::uint8_t mc) { return mc == 33 || mc == 34 || mc == 35 || mc == 37; }

// The Shenzhen file's rule knows no growth-board class: its 300xxx codes are 33.
std::uint8_t FileClass(std::uint8_t mc) { return mc == store::MarketCode::kGrowth ? store::MarketCode::kSzA : mc; }

// A small deterministic spread from the code.
std::int32_t Mix(std::int32_t code, std::int32_t salt) {
  std::uint32_t x = static_cast<std::uint32_t>(code) * 2654435761u + static_cast<std::uint32_t>(salt) * 40503u;
  x ^= x >> 15;
  return static_cast<std::int32_t>(x % 1000u);
}

// Ties go to the even unit: at scale 10, 10225 gives 1022 and 10235 gives 1024.
std::int16_t Units(std::int32_t thousandths, std::int32_t scale) {
  return RoundHalfEven16(static_cast<double>(thousandths) / scale);
}

Ext6QuoteRec DemoRecord(const store::QuoteRec& q) {
  const std::int32_t s = Ext6PriceScale(q.MarketCode);
  const std::int32_t prev = q.PrevClose > 0 ? q.PrevClose : 10000;
  // Without a last price, prev is moved by -5.00% to +4.99%: prev 10000 and a draw of 750 give
  // 10250.
  const std::int32_t last = q.Last > 0 ? q.Last : prev + (Mix(q.Code, 1) - 500) * prev / 10000;
  Ext6QuoteRec r;
  r.code = q.Code;
  r.nameGbk.assign(q.Name.data(), q.Name.size());
  r.prevClose = Units(prev, s);
  r.open = Units(q.Open > 0 ? q.Open : prev, s);
  r.high = Units(std::max({q.High, last, prev}), s);
  // A missing low is 0 and would win the min, so it is tested first; a missing high simply loses
  // the max.
  r.low = Units(q.Low > 0 ? std::min(q.Low, last) : std::min(last, prev), s);
  r.last = Units(last, s);
  // The best ask equals the last price and the best bid lies one unit below. At scale 10 a last of
  // 10250 gives bids 1024, 1023, 1022 and asks 1025, 1026, 1027.
  const std::int32_t tick = s == 1 ? 1 : 10;  // one price unit in thousandths
  for (int l = 0; l < 3; ++l) {
    r.bidPrice[l] = Units(last - tick * (l + 1), s);
    r.askPrice[l] = Units(last + tick * l, s);
    r.bidVol[l] = 10 + Mix(q.Code, 10 + l) % 500;
    r.askVol[l] = 10 + Mix(q.Code, 20 + l) % 500;
  }
  SetDemoTradeFigures(r, q, [&q](std::int32_t salt) { return Mix(q.Code, salt); });
  return r;
}

}  // namespace

Status WriteDemoExt6Files(const DataRoot& root, std::span<const store::QuoteRec> market, std::int32_t date) {
  std::vector<Ext6QuoteRec> sh, sz;
  std::array<Ext6IndexEntry, kExt6IndexEntries> indexes{};
  int indexRows = 0;
  std::string text;
  int nth = 0;
  for (const store::QuoteRec& q : market) {
    if (q.MarketCode == store::MarketCode::kIndex) {
      // Index rows beyond the table's size are dropped; unused entries stay zero. The amount is
      // stored in hundreds.
      if (indexRows < kExt6IndexEntries)
        indexes[static_cast<std::size_t>(indexRows++)] = {q.Code, q.PrevClose, q.Open, q.High, q.Low, q.Last,
                                                          q.Volume, RoundHalfEven(q.Amount / 100.0f)};
      continue;
    }
    const bool shanghai = IsShanghai(q.MarketCode);
    if (!shanghai && !IsShenzhen(q.MarketCode)) continue;
    const std::uint8_t cls = shanghai ? ShanghaiMarketCode(q.Code) : ShenzhenMarketCode(q.Code);
    if (cls != FileClass(q.MarketCode)) continue;
    const Ext6QuoteRec r = DemoRecord(q);
    (shanghai ? sh : sz).push_back(r);
    if (nth++ % 3 != 0) continue;
    const std::int32_t s = Ext6PriceScale(q.MarketCode);
    // The price is the record's rounded one turned back into thousandths, so text and quote file
    // agree: at scale 10, 10237 becomes 1024 and then 10240.
    for (int t = 0; t < 2; ++t)
      if (const std::int32_t shares = DemoBigTradeShares(q, 20100 + 100 * Mix(q.Code, 8 + t)); shares > 0)
        text += FormatBigTradeLine({r.nameGbk, DemoBigTradeTime(931, 17 * t + Mix(q.Code, 7) % 40), q.Code, r.last * s,
                                    t == 0 ? kBigTradeMarkUp : kBigTradeMarkDown, shares});
  }
  if (Status st = RewriteSystemFile(root, kExt6ShanghaiFile, EncodeRecordImage(sh, encodeExt6QuoteRec)); !st) return st;
  if (Status st = RewriteSystemFile(root, kExt6ShenzhenFile, EncodeRecordImage(sz, encodeExt6QuoteRec)); !st) return st;
  auto head = root.ResolveForWrite(kExt6HeadFile);
  if (!head) return head.status();
  // Removed before writing, so nothing of an earlier head file can remain.
  if (Status st = DeleteFile(head.value()); !st) return st;
  if (Status st = WriteExt6HeadFile(head.value(), {date, 150818}, indexes); !st) return st;
  return RewriteSystemFile(root, BigTradeTextPath(date),
                           std::as_bytes(std::span<const char>(text.data(), text.size())));
}

}  // namespace velmo::demo
