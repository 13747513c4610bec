/*
 * Converts one rule between memory and its 68-byte file record, both directions using the same
 * offsets so that they stay mirror images.
 */
#include "store/ind_rule.h"

#include "platform/bytes.h"
#include "platform/gbk.h"

namespace velmo::store {

namespace {
// The fields adjoin without gaps: 2 + 10 = 12, 12 + 40 = 52, and Param6 ends at 64 + 4 = 68, the
// record size.
constexpr std::size_t kId = 0, kCode = 2, kCodeLen = 10, kDesc = 12, kDescLen = 40, kParams = 52,
                      kParam5 = 60, kParam6 = 64;
}  // namespace

void encodeIndRule(const IndRule& r, std::span<std::byte, kIndRuleSize> out) {
  storeI16(out, kId, r.Id);
  StoreGbkField(out.subspan(kCode, kCodeLen), r.Code);
  StoreGbkField(out.subspan(kDesc, kDescLen), r.Description);
  // Params[3] goes to 52 + 6 = 58; a fifth would overwrite Param5 at 60.
  for (std::size_t i = 0; i < r.Params.size(); ++i) storeI16(out, kParams + 2 * i, r.Params[i]);
  storeF32(out, kParam5, r.Param5);
  storeF32(out, kParam6, r.Param6);
}

IndRule decodeIndRule(std::span<const std::byte, kIndRuleSize> in) {
  IndRule r;
  r.Id = loadI16(in, kId);
  r.Code = LoadGbkField(in.subspan(kCode, kCodeLen));
  r.Description = LoadGbkField(in.subspan(kDesc, kDescLen));
  for (std::size_t i = 0; i < r.Params.size(); ++i) r.Params[i] = loadI16(in, kParams + 2 * i);
  r.Param5 = loadF32(in, kParam5);
  r.Param6 = loadF32(in, kParam6);
  return r;
}

}  // namespace velmo::store
