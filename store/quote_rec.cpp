/*
 * Converts a quote record between its struct in memory and its packed snapshot bytes, and reads
 * the older, shorter record into the same struct. Encoding goes field by field at fixed offsets,
 * while decoding is a single copy wherever the struct already has the file's layout. The same
 * offsets appear in the encoder, in the field-by-field decoder and in the layout test of the
 * header, so a change to one has to be made in all three.
 */
#include "store/quote_rec.h"

#include <bit>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "platform/bytes.h"
#include "platform/gbk.h"

namespace velmo::store {

namespace {

// Each book array is stored whole, so level i of a field lies at its base plus 4 * i: the third
// ask volume is at 80 + 8 = 88.
constexpr std::size_t kOffBidPrice = 20;
constexpr std::size_t kOffBidVol = 40;
constexpr std::size_t kOffAskPrice = 60;
constexpr std::size_t kOffAskVol = 80;

}  // namespace

#if defined(__x86_64__) || defined(__aarch64__)
// On these targets a change to QuoteRec that breaks the file layout stops the build instead of
// quietly switching the decoder to its slower path.
static_assert(kQuoteRowIsRecord);
#endif

// The stores run without a gap from byte 0 to byte 163, so nothing that was in out before
// survives.
void encodeQuoteRec(const QuoteRec& r, std::span<std::byte, kQuoteRecSize> out) {
  const Bytes b(out);
  storeI32(b, 0, r.PrevClose);
  storeI32(b, 4, r.Open);
  storeI32(b, 8, r.High);
  storeI32(b, 12, r.Low);
  storeI32(b, 16, r.Last);
  for (int i = 0; i < kBookLevels; ++i) {
    const std::size_t k = static_cast<std::size_t>(i) * 4;
    storeI32(b, kOffBidPrice + k, r.BidPrice[i]);
    storeI32(b, kOffBidVol + k, r.BidVol[i]);
    storeI32(b, kOffAskPrice + k, r.AskPrice[i]);
    storeI32(b, kOffAskVol + k, r.AskVol[i]);
  }
  storeI32(b, 100, r.Volume);
  storeF32(b, 104, r.Amount);
  storeI32(b, 108, r.InnerVol);
  storeI32(b, 112, r.OuterVol);
  storeI32(b, 116, r.Strength);
  storeI32(b, 120, r.CurVol);
  storeI16(b, 124, r.TickCount);
  storeU8(b, 126, r.MarketCode);
  storeU8(b, 127, r.LastDir);
  storeI32(b, 128, r.Code);
  storeI16(b, 132, r.Slot);
  storeI16(b, 134, r.BigTradeCount);
  storeI32(b, 136, r.BigTradeVol);
  storeI32(b, 140, r.FloatShares);
  storeI32(b, 144, r.Eps);
  storeI32(b, 148, r.YestVolume);
  storeI32(b, 152, r.AvgVolume5);
  for (std::size_t i = 0; i < kQuoteNameSize; ++i)
    storeU8(b, 156 + i, static_cast<std::uint8_t>(r.Name[i]));
}


void decodeQuoteRecInto(std::span<const std::byte, kQuoteRecSize> in, QuoteRec& r) {
  if constexpr (kQuoteRowIsRecord) {
    // Both sides are exactly kQuoteRecSize bytes here, so the copy replaces the whole row,
    // whatever it held before.
    std::memcpy(static_cast<void*>(&r), in.data(), kQuoteRecSize);
    return;
  }
  const ConstBytes b(in);
  r.PrevClose = loadI32(b, 0);
  r.Open = loadI32(b, 4);
  r.High = loadI32(b, 8);
  r.Low = loadI32(b, 12);
  r.Last = loadI32(b, 16);
  for (int i = 0; i < kBookLevels; ++i) {
    const std::size_t k = static_cast<std::size_t>(i) * 4;
    r.BidPrice[i] = loadI32(b, kOffBidPrice + k);
    r.BidVol[i] = loadI32(b, kOffBidVol + k);
    r.AskPrice[i] = loadI32(b, kOffAskPrice + k);
    r.AskVol[i] = loadI32(b, kOffAskVol + k);
  }
  r.Volume = loadI32(b, 100);
  r.Amount = loadF32(b, 104);
  r.InnerVol = loadI32(b, 108);
  r.OuterVol = loadI32(b, 112);
  r.Strength = loadI32(b, 116);
  r.CurVol = loadI32(b, 120);
  r.TickCount = loadI16(b, 124);
  r.MarketCode = loadU8(b, 126);
  r.LastDir = loadU8(b, 127);
  r.Code = loadI32(b, 128);
  r.Slot = loadI16(b, 132);
  r.BigTradeCount = loadI16(b, 134);
  r.BigTradeVol = loadI32(b, 136);
  r.FloatShares = loadI32(b, 140);
  r.Eps = loadI32(b, 144);
  r.YestVolume = loadI32(b, 148);
  r.AvgVolume5 = loadI32(b, 152);
  for (std::size_t i = 0; i < kQuoteNameSize; ++i) r.Name[i] = static_cast<char>(loadU8(b, 156 + i));
}

QuoteRec decodeQuoteRec(std::span<const std::byte, kQuoteRecSize> in) {
  QuoteRec r;
  decodeQuoteRecInto(in, r);
  return r;
}

// Price and volume alternate within a level here, hence the step of 8: the third ask volume is at
// 48 + 16 = 64. With two levels fewer, every field from Volume on lies 32 bytes lower than in the
// current record.
QuoteRec decodeOldSnapshotRec(std::span<const std::byte, kOldSnapshotRecSize> in) {
  const ConstBytes b(in);
  QuoteRec r;
  r.PrevClose = loadI32(b, 0);
  r.Open = loadI32(b, 4);
  r.High = loadI32(b, 8);
  r.Low = loadI32(b, 12);
  r.Last = loadI32(b, 16);
  // Levels 4 and 5 are not touched and keep the zeros of QuoteRec's initializers.
  for (int i = 0; i < 3; ++i) {
    const std::size_t k = static_cast<std::size_t>(i) * 8;
    r.BidPrice[i] = loadI32(b, 20 + k);
    r.BidVol[i] = loadI32(b, 24 + k);
    r.AskPrice[i] = loadI32(b, 44 + k);
    r.AskVol[i] = loadI32(b, 48 + k);
  }
  r.Volume = loadI32(b, 68);
  r.Amount = loadF32(b, 72);
  r.InnerVol = loadI32(b, 76);
  r.OuterVol = loadI32(b, 80);
  r.Strength = loadI32(b, 84);
  r.CurVol = loadI32(b, 88);
  r.TickCount = loadI16(b, 92);
  r.MarketCode = loadU8(b, 94);
  r.LastDir = loadU8(b, 95);
  r.Code = loadI32(b, 96);
  r.Slot = loadI16(b, 100);
  r.BigTradeCount = loadI16(b, 102);
  r.BigTradeVol = loadI32(b, 104);
  r.FloatShares = loadI32(b, 108);
  r.Eps = loadI32(b, 112);
  r.YestVolume = loadI32(b, 116);
  r.AvgVolume5 = loadI32(b, 120);
  for (std::size_t i = 0; i < kQuoteNameSize; ++i) r.Name[i] = static_cast<char>(loadU8(b, 124 + i));
  return r;
}

std::string QuoteName(const QuoteRec& rec) {
  return LoadGbkField(std::as_bytes(std::span(rec.Name)));
}

void SetQuoteName(QuoteRec& rec, std::string_view utf8) {
  StoreGbkField(std::as_writable_bytes(std::span(rec.Name)), utf8);
}

// The width of six is a minimum, not a cut: 1000000 gives seven digits and -1 gives "-00001". The
// longest 32-bit value takes 11 characters and the terminator, which fits in buf.
std::string CodeText(std::int32_t code) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%06d", static_cast<int>(code));
  return buf;
}

}  // namespace velmo::store
