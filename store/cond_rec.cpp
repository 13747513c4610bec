/*
 * Converts a CondRec to and from its 78-byte file form, both directions using one set of offsets
 * so that they cannot drift apart.
 */
#include "store/cond_rec.h"

#include "platform/bytes.h"
#include "platform/gbk.h"

namespace velmo::store {

namespace {
// The fields adjoin without gaps: P ends at 62 + 5 * 2 = 72, where Period starts, and the options
// fill 74 to 76 before Join at 77.
constexpr std::size_t kType = 0, kText = 2, kTextLen = 60, kP = 62, kPeriod = 72, kOptions = 74,
                      kJoin = 77;
}  // namespace

void encodeCondRec(const CondRec& c, std::span<std::byte, kCondRecSize> out) {
  storeI16(out, kType, c.Type);
  StoreGbkField(out.subspan(kText, kTextLen), c.Text);
  for (std::size_t i = 0; i < c.P.size(); ++i) storeI16(out, kP + 2 * i, c.P[i]);
  storeI16(out, kPeriod, c.Period);
  for (std::size_t i = 0; i < c.Options.size(); ++i) storeU8(out, kOptions + i, c.Options[i]);
  storeU8(out, kJoin, c.Join);
}

CondRec decodeCondRec(std::span<const std::byte, kCondRecSize> in) {
  CondRec c;
  c.Type = loadI16(in, kType);
  c.Text = LoadGbkField(in.subspan(kText, kTextLen));
  for (std::size_t i = 0; i < c.P.size(); ++i) c.P[i] = loadI16(in, kP + 2 * i);
  c.Period = loadI16(in, kPeriod);
  for (std::size_t i = 0; i < c.Options.size(); ++i) c.Options[i] = loadU8(in, kOptions + i);
  c.Join = loadU8(in, kJoin);
  return c;
}

}  // namespace velmo::store
