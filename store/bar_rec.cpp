/*
 * Stores each bar field at the fixed offset decodeBarRec reads, so struct padding and byte order
 * never reach the 29-byte record.
 */
#include "store/bar_rec.h"

#include "platform/bytes.h"

namespace velmo::store {

void encodeBarRec(const BarRec& bar, std::span<std::byte, kBarRecSize> out) {
  storeI32(out, 0, bar.Date);
  storeF32(out, 4, bar.Open);
  storeF32(out, 8, bar.High);
  storeF32(out, 12, bar.Low);
  storeF32(out, 16, bar.Close);
  storeF32(out, 20, bar.Average);
  storeI32(out, 24, bar.Volume);
  storeU8(out, 28, bar.Reserved);
}

}  // namespace velmo::store
