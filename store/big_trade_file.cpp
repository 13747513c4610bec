#include "store/big_trade_file.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "platform/bytes.h"
#include "platform/record_file.h"
#include "platform/rounding.h"
#include "store/market.h"

namespace velmo::store {

void encodeBigTradeIdxRec(const BigTradeIdxRec& r, std::span<std::byte, kBigTradeIdxRecSize> out) {
  storeI32(out, 0, r.Code);
  storeU8(out, 4, r.Market);
  storeI32(out, 5, r.Last);
  storeI16(out, 9, ClampToI16(r.Count));
}

BigTradeIdxRec decodeBigTradeIdxRec(std::span<const std::byte, kBigTradeIdxRecSize> in) {
  BigTradeIdxRec r;
  r.Code = loadI32(in, 0);
  r.Market = loadU8(in, 4);
  r.Last = loadI32(in, 5);
  r.Count = loadI16(in, 9);
  return r;
}

void encodeBigTradeRec(const BigTradeRec& r, std::span<std::byte, kBigTradeRecSize> out) {
  storeI32(out, 0, r.Previous);
  storeI16(out, 4, r.Time);
  storeI32(out, 6, r.Price);
  storeU8(out, 10, r.Mark);
  storeI32(out, 11, r.Volume);
}

BigTradeRec decodeBigTradeRec(std::span<const std::byte, kBigTradeRecSize> in) {
  BigTradeRec r;
  r.Previous = loadI32(in, 0);
  r.Time = loadI16(in, 4);
  r.Price = loadI32(in, 6);
  r.Mark = loadU8(in, 10);
  r.Volume = loadI32(in, 11);
  return r;
}

void encodeBigTradeHeader(const BigTradeHeader& h, std::span<std::byte, kBigTradeHeaderSize> out) {
  storeI32(out, 0, h.BigTradeBase);
  storeI32(out, 4, h.BigTradeSeq);
  storeI16(out, 8, ClampToI16(h.EntryCount));
  for (std::size_t i = 10; i < kBigTradeHeaderSize; ++i) storeU8(out, i, 0);
}

BigTradeHeader decodeBigTradeHeader(std::span<const std::byte, kBigTradeHeaderSize> in) {
  BigTradeHeader h;
  h.BigTradeBase = loadI32(in, 0);
  h.BigTradeSeq = loadI32(in, 4);
  h.EntryCount = loadI16(in, 8);
  return h;
}

std::string BigTradeFilePath(std::int32_t yyyymmdd) {
  char name[32];
  std::snprintf(name, sizeof name, "\\pak\\%08d.dsb", static_cast<int>(yyyymmdd));
  return name;
}

namespace {

// The largest base a sound file can have: an index area for every row a
// 16-bit row number can name.
constexpr std::int32_t kMaxBigTradeBase = BigTradeBaseFor(32767);

bool headerUsable(const BigTradeHeader& h) {
  if (h.EntryCount < 0 || h.BigTradeSeq < 0) return false;
  if (h.BigTradeBase < BigTradeEntryOffset(h.EntryCount + 1)) return false;  // entries would overlap records
  if (h.BigTradeBase > kMaxBigTradeBase) return false;
  // Every record it counts must have a 32-bit offset.
  return h.BigTradeSeq <=
         (std::numeric_limits<std::int32_t>::max() - h.BigTradeBase) / static_cast<std::int32_t>(kBigTradeRecSize);
}

}  // namespace

BigTradeLoadReport LoadBigTradeIndex(Market& m, const DataRoot& root) {
  BigTradeLoadReport rep;
  BigTradeState& bt = m.BigTrades;
  const auto rows = static_cast<std::int32_t>(bt.BigTradeIndex.size());  // 0..rows - 1
  const int sorted = std::min(m.SortedCount, std::min(m.QuoteTable.HighestRow(), rows - 1));

  bool loaded = false;
  auto file = RecordFile::Open(root.Resolve(BigTradeFilePath(m.DataDate)), 1, OpenMode::ReadOnly);
  const std::int64_t length = file ? file->Length() : -1;
  if (length > 0) {
    std::array<std::byte, kBigTradeHeaderSize> head{};
    // The header's last ten bytes are never written, so a file may end before them.
    const auto headLen = static_cast<std::size_t>(std::min<std::int64_t>(length, kBigTradeHeaderSize));
    BigTradeHeader h;
    bool ok = length >= 10 && file->ReadAt(1, std::span(head.data(), headLen));
    if (ok) {
      h = decodeBigTradeHeader(head);
      ok = headerUsable(h);
    }
    if (!ok) {
      rep.headerInvalid = true;
    } else {
      loaded = true;
      rep.fromFile = true;
      bt.BigTradeBase = h.BigTradeBase;
      bt.BigTradeSeq = h.BigTradeSeq;
      // The entries this index can hold that the file has, one read.
      const std::int32_t want = std::min(h.EntryCount, std::max(rows - 1, 0));
      const std::int64_t inFile = std::max<std::int64_t>(
          0, (length - static_cast<std::int64_t>(kBigTradeHeaderSize)) / static_cast<std::int64_t>(kBigTradeIdxRecSize));
      const auto n = static_cast<std::int32_t>(std::min<std::int64_t>(want, inFile));
      std::vector<std::byte> buf(static_cast<std::size_t>(n) * kBigTradeIdxRecSize);
      if (n > 0 && !file->ReadAt(kBigTradeHeaderSize + 1, buf)) buf.clear();
      const auto got = static_cast<std::int32_t>(buf.size() / kBigTradeIdxRecSize);
      for (std::int32_t i = 1; i <= got; ++i)
        bt.BigTradeIndex[static_cast<std::size_t>(i)] = decodeBigTradeIdxRec(std::span<const std::byte, kBigTradeIdxRecSize>(
            buf.data() + static_cast<std::size_t>(i - 1) * kBigTradeIdxRecSize, kBigTradeIdxRecSize));
      rep.entriesRead = got;
      rep.entriesSkipped = h.EntryCount - got;
      // Rows in use that the file has no entry for start the day empty, under
      // their own code, like those of a new file.
      for (int i = got + 1; i <= sorted; ++i) {
        const QuoteRec& q = m.QuoteTable[i];
        bt.BigTradeIndex[static_cast<std::size_t>(i)] = BigTradeIdxRec{q.Code, q.MarketCode, -1, 0};
      }
    }
  }

  if (!loaded) {
    // The index area is laid out for every row the table can hold today.
    bt.BigTradeBase = BigTradeBaseFor(std::max(m.QuoteTable.HighestRow(), m.SortedCount));
    bt.BigTradeSeq = 0;
    for (int i = 1; i <= sorted; ++i) {
      const QuoteRec& q = m.QuoteTable[i];
      bt.BigTradeIndex[static_cast<std::size_t>(i)] = BigTradeIdxRec{q.Code, q.MarketCode, -1, 0};
    }
  }

  bt.BigTradePendingCount = 0;
  bt.BigTradeFlushed = bt.BigTradeSeq;
  return rep;
}

}  // namespace velmo::store
