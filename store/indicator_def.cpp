/*
 * Converts an indicator definition to and from its fixed-size record and looks after the password
 * field inside it. That field is in one of three states: a hash, blank, or a legacy text. The hash
 * test comes before any reading as text, and a legacy text is replaced by its hash on migration or
 * after a successful check. Typed passwords go through PasswordKey, so the bytes set, hashed and
 * compared are formed in the same way.
 */
#include "store/indicator_def.h"

#include <utility>

#include "platform/bytes.h"
#include "platform/gbk.h"
#include "platform/password_hash.h"

namespace velmo::store {

namespace {

// Byte offsets in the record. Fields follow each other without padding: the code at 3 takes 10
// bytes, so the description starts at 13 and, with 40 bytes, ends at 53. A changed length moves
// each later offset.
constexpr std::size_t kId = 0, kKind = 2, kCode = 3, kCodeLen = 10, kDesc = 13, kDescLen = 40,
                      kPwFlag = 53, kPw = kIndicatorPasswordOffset, kBuiltIn = 65, kParams = 67, kPlacement = 195,
                      kScale = 196, kHead = 197, kHeadLen = 40;

// The password as it is hashed and compared, wiped when it goes.
struct PasswordKey {
  std::string bytes;
  explicit PasswordKey(std::string_view typed) : bytes(PasswordBytes(typed)) {}
  explicit PasswordKey(std::string s) : bytes(std::move(s)) {}
  ~PasswordKey() { WipePasswordBytes(bytes); }
  PasswordKey(const PasswordKey&) = delete;
  PasswordKey& operator=(const PasswordKey&) = delete;
};

// Cuts at the first NUL and then trims the right end, so a field that starts with NUL reads as
// empty. The view points into pw and must not be used after pw is overwritten.
std::string_view fieldText(const IndicatorPassword& pw) {
  return TrimRight(CutAtNul(std::string_view(reinterpret_cast<const char*>(pw.data()), pw.size())));
}

}  // namespace

void encodeIndicatorDef(const IndicatorDef& d, std::span<std::byte, kIndicatorDefSize> out) {
  storeI16(out, kId, d.Id);
  storeU8(out, kKind, d.Kind);
  StoreGbkField(out.subspan(kCode, kCodeLen), d.Code);
  StoreGbkField(out.subspan(kDesc, kDescLen), d.Description);
  storeI16(out, kPwFlag, d.PasswordFlag);
  // Copied byte for byte, because the field may hold a hash, which a text conversion could change.
  storeRaw(out, kPw, d.Password);
  storeI16(out, kBuiltIn, d.BuiltIn);
  // Each row takes 32 bytes and each slot 2: row 1, slot 2 lies at 67 + 32 + 4 = 103.
  for (int r = 0; r < kIndicatorParamRows; ++r)
    for (int s = 0; s < kIndicatorPeriodSlots; ++s)
      storeI16(out, kParams + 32 * r + 2 * s, d.Params[r][s]);
  storeU8(out, kPlacement, d.Placement);
  storeU8(out, kScale, d.Scale);
  StoreGbkField(out.subspan(kHead, kHeadLen), d.FormulaHead);
}

IndicatorDef decodeIndicatorDef(std::span<const std::byte, kIndicatorDefSize> in) {
  IndicatorDef d;
  d.Id = loadI16(in, kId);
  d.Kind = loadU8(in, kKind);
  d.Code = LoadGbkField(in.subspan(kCode, kCodeLen));
  d.Description = LoadGbkField(in.subspan(kDesc, kDescLen));
  d.PasswordFlag = loadI16(in, kPwFlag);
  loadRaw(in, kPw, d.Password);
  d.BuiltIn = loadI16(in, kBuiltIn);
  for (int r = 0; r < kIndicatorParamRows; ++r)
    for (int s = 0; s < kIndicatorPeriodSlots; ++s)
      d.Params[r][s] = loadI16(in, kParams + 32 * r + 2 * s);
  d.Placement = loadU8(in, kPlacement);
  d.Scale = loadU8(in, kScale);
  d.FormulaHead = LoadGbkField(in.subspan(kHead, kHeadLen));
  return d;
}

bool IndicatorPasswordIsBlank(const IndicatorDef& d) {
  return !IsPasswordHashField(d.Password) && fieldText(d.Password).empty();
}

bool IndicatorPasswordIsLegacy(const IndicatorDef& d) {
  return !IsPasswordHashField(d.Password) && !fieldText(d.Password).empty();
}

bool IndicatorPasswordIsPlainText(const IndicatorDef& d) {
  return IndicatorPasswordIsLegacy(d) &&
         IsTypedGbkField(std::string_view(reinterpret_cast<const char*>(d.Password.data()), d.Password.size()));
}

bool SetIndicatorPassword(IndicatorDef& d, std::string_view plain) {
  const PasswordKey key(plain);
  // An empty password clears the field instead of storing a hash of nothing, so the definition
  // then counts as blank.
  if (key.bytes.empty()) {
    d.Password = kNoIndicatorPassword;
    return true;
  }
  return StorePasswordHash(d.Password, key.bytes);
}

bool MigrateIndicatorPassword(IndicatorDef& d) {
  if (!IndicatorPasswordIsLegacy(d)) return false;
  // Copies the text first, since the view points into the field that the hash is about to
  // overwrite.
  const PasswordKey key{std::string(fieldText(d.Password))};
  return StorePasswordHash(d.Password, key.bytes);
}

// Takes the definition by reference because a match may rewrite the password field; the caller
// must save the record to keep that change. A blank field matches only an empty key.
bool CheckIndicatorPassword(IndicatorDef& d, std::string_view plain) {
  const PasswordKey key(plain);
  if (IsPasswordHashField(d.Password)) return CheckAndUpgradePasswordHash(d.Password, key.bytes);
  // Bytes that no one could have typed are damage, never a password.
  if (IndicatorPasswordIsLegacy(d) && !IndicatorPasswordIsPlainText(d)) return false;
  if (fieldText(d.Password) != key.bytes) return false;
  MigrateIndicatorPassword(d);  // a legacy text that matched: keep only its hash
  return true;
}

}  // namespace velmo::store
