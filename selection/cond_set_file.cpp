/*
 * Turns the records of the condition-set files into bytes and back. The index, set and check files
 * are runs of fixed-size records, and their decoders leave a short last record out. The transfer
 * file puts the index and set codecs behind a header, and its decoder checks each length before
 * reading on. Names stay GBK bytes inside CondSetIdxRec and become UTF-8 for the list line. The
 * functions share no state.
 */
#include "selection/cond_set_file.h"

#include <cstdio>

#include "platform/bytes.h"
#include "platform/file_caps.h"
#include "platform/gbk.h"
#include "platform/password_hash.h"
#include "platform/record_file.h"
#include "platform/utf8.h"
#include "selection/chosen_list.h"
#include "selection/cond_catalogue.h"

namespace velmo::selection {

namespace {

// Offsets in the index record: number at bytes 0 to 1, password 2 to 5, name 6 to 25.
constexpr std::size_t kNumber = 0, kPassword = 2, kName = 6;
// Offsets in the transfer header: count at bytes 17 to 20, index record 21 to 46, which ends the
// header at 47.
constexpr std::size_t kCount = 17, kRec = 21;
constexpr std::string_view kCheckTag = "PWH1";

// Looks like a password string of the platform: printable ASCII naming
// Argon2id, within the string form's length.  The check itself refuses
// anything else again.
bool IsPasswordString(std::string_view s) {
  // rfind from position 0 can match at the start alone, so this is a starts-with test.
  if (s.size() > kPasswordStringMax || s.rfind("$argon2id$", 0) != 0) return false;
  // Blanks and control characters fail, and so does a byte of 0x80 or more, whether char is signed
  // (then it is negative) or not.
  for (char c : s)
    if (c < 0x21 || c > 0x7E) return false;
  return true;
}

template <typename T, std::size_t N, typename Decode>
std::vector<T> decodeRecords(std::span<const std::byte> image, bool* partial, Decode decode) {
  std::vector<T> out;
  // Rounds down: 98 bytes of 26-byte records give 3, with 20 bytes left over.
  const std::size_t n = image.size() / N;
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) out.push_back(decode(image.subspan(i * N).template first<N>()));
  // Written on either outcome, so a flag left true by an earlier call is set back.
  if (partial) *partial = image.size() % N != 0;
  return out;
}

}  // namespace

void encodeCondSetIdxRec(const CondSetIdxRec& r, std::span<std::byte, kCondSetIdxRecSize> out) {
  storeI16(out, kNumber, r.Number);
  storeI32(out, kPassword, r.Password);
  StoreGbkFieldRaw(out.subspan(kName, kCondSetNameBytes), r.Name);
}

// Makes no range check; CondSetRecordsSound and DecodeCondExport judge the number afterwards.
CondSetIdxRec decodeCondSetIdxRec(std::span<const std::byte, kCondSetIdxRecSize> in) {
  CondSetIdxRec r;
  r.Number = loadI16(in, kNumber);
  r.Password = loadI32(in, kPassword);
  r.Name = LoadGbkFieldRaw(in.subspan(kName, kCondSetNameBytes));
  return r;
}

std::string CondSetName(std::string_view typedUtf8) {
  std::size_t lead = 0;
  while (lead < typedUtf8.size() && typedUtf8[lead] == ' ') ++lead;
  // Two limits in turn: 20 characters here, 20 GBK bytes in the field below. Twenty Chinese
  // characters pass the first and are cut to ten by the second.
  const std::string_view chars = Utf8Prefix(typedUtf8.substr(lead), static_cast<int>(kCondSetNameBytes));
  std::array<std::byte, kCondSetNameBytes> field{};
  StoreGbkField(field, chars);
  return LoadGbkFieldRaw(field);
}

// Any password value but 0 gets the star, an older store's plain password included.
std::string CondSetLine(const CondSetIdxRec& r) {
  char number[16];
  std::snprintf(number, sizeof number, "%05d", static_cast<int>(r.Number));
  return std::string(number) + (r.Password != 0 ? "* " : "  ") + GbkToUtf8Lossy(r.Name);
}

std::string CondSetFilePath(int number) {
  char path[32];
  std::snprintf(path, sizeof path, "\\BLK\\SEL%05d.158", number);
  return path;
}

std::vector<CondSetIdxRec> DecodeCondSetIndex(std::span<const std::byte> image, bool* partial) {
  return decodeRecords<CondSetIdxRec, kCondSetIdxRecSize>(
      image, partial, [](std::span<const std::byte, kCondSetIdxRecSize> b) { return decodeCondSetIdxRec(b); });
}

std::vector<std::byte> EncodeCondSetIndex(std::span<const CondSetIdxRec> recs) {
  std::vector<std::byte> out(recs.size() * kCondSetIdxRecSize);
  for (std::size_t i = 0; i < recs.size(); ++i)
    encodeCondSetIdxRec(recs[i], std::span(out).subspan(i * kCondSetIdxRecSize).first<kCondSetIdxRecSize>());
  return out;
}

// Counts first and judges second, so when two records share a number both are unsound, not just
// the later one.
std::vector<bool> CondSetRecordsSound(std::span<const CondSetIdxRec> recs) {
  // One entry more than the highest number, so a number is its own index.
  std::vector<int> uses(kCondSetNumberMax + 1, 0);
  for (const CondSetIdxRec& r : recs)
    if (r.Number >= 1 && r.Number <= kCondSetNumberMax) ++uses[static_cast<std::size_t>(r.Number)];
  std::vector<bool> sound(recs.size());
  for (std::size_t i = 0; i < recs.size(); ++i) {
    const CondSetIdxRec& r = recs[i];
    // The range tests must precede the lookup: an int16 can be negative or reach 32767, outside
    // uses.
    sound[i] = r.Number >= 1 && r.Number <= kCondSetNumberMax && uses[static_cast<std::size_t>(r.Number)] == 1 &&
               IsTypedGbkField(r.Name);
  }
  return sound;
}

std::vector<store::CondRec> DecodeCondSetFile(std::span<const std::byte> image, bool* partial) {
  return decodeRecords<store::CondRec, store::kCondRecSize>(
      image, partial, [](std::span<const std::byte, store::kCondRecSize> b) { return store::decodeCondRec(b); });
}

std::vector<std::byte> EncodeCondSetFile(std::span<const store::CondRec> conds) {
  std::vector<std::byte> out(conds.size() * store::kCondRecSize);
  for (std::size_t i = 0; i < conds.size(); ++i)
    store::encodeCondRec(conds[i], std::span(out).subspan(i * store::kCondRecSize).first<store::kCondRecSize>());
  return out;
}

std::vector<CondSetCheck> DecodeCondSetChecks(std::span<const std::byte> image) {
  std::vector<CondSetCheck> out;
  for (std::size_t at = 0; at + kCondSetCheckRecSize <= image.size(); at += kCondSetCheckRecSize) {
    const std::span<const std::byte> rec = image.subspan(at, kCondSetCheckRecSize);
    std::string s(reinterpret_cast<const char*>(rec.data() + 2), kCondSetCheckRecSize - 2);
    // Drops the NUL padding; the cut part becomes a new string before it replaces s.
    s = std::string(CutAtNul(s));
    if (IsPasswordString(s)) out.push_back({loadI16(rec, 0), std::move(s)});
  }
  return out;
}

std::vector<std::byte> EncodeCondSetChecks(std::span<const CondSetCheck> checks) {
  // The bytes start as zeros, which supplies the NUL padding after each string.
  std::vector<std::byte> out(checks.size() * kCondSetCheckRecSize);
  for (std::size_t i = 0; i < checks.size(); ++i) {
    const std::span<std::byte> rec = std::span(out).subspan(i * kCondSetCheckRecSize, kCondSetCheckRecSize);
    storeI16(rec, 0, static_cast<std::int16_t>(checks[i].Number));
    const std::string& s = checks[i].Check;
    // Stops after 128 bytes at the latest, so a long string cannot run into the next record.
    for (std::size_t k = 0; k < s.size() && k + 2 < rec.size(); ++k) rec[k + 2] = static_cast<std::byte>(s[k]);
  }
  return out;
}

bool CondRecAcceptable(const store::CondRec& c) {
  if (!store::CondTypeValid(c.Type) || !store::CondPeriodValid(c.Period)) return false;
  // P[3] is P4, limited for hexagram items and free for other types. addsele is more lenient and
  // still describes number 0, with blanks for the name.
  if (IsHexagramType(c.Type) && (c.P[3] < 1 || c.P[3] > kHexagramCount)) return false;
  for (std::uint8_t o : c.Options)
    if (o != 1 && o != 2) return false;
  return c.Join <= 2;
}

std::vector<std::byte> EncodeCondExport(const CondExport& e) {
  std::vector<std::byte> out(kCondExportHeaderSize);
  for (std::size_t i = 0; i < kCondExportMagic.size(); ++i) out[i] = static_cast<std::byte>(kCondExportMagic[i]);
  // DecodeCondExport does not look at this field or the next one.
  storeI32(out, 9, 2000);
  storeI32(out, 13, 1);
  storeI32(out, kCount, static_cast<std::int32_t>(e.Conds.size()));
  encodeCondSetIdxRec(e.Rec, std::span(out).subspan(kRec).first<kCondSetIdxRecSize>());
  const std::vector<std::byte> conds = EncodeCondSetFile(e.Conds);
  out.insert(out.end(), conds.begin(), conds.end());
  // DecodeCondExport looks for the check when Rec.Password is not 0, so a caller has to set both.
  if (!e.Check.empty() && e.Check.size() <= kPasswordStringMax) {
    for (char c : kCheckTag) out.push_back(static_cast<std::byte>(c));
    out.push_back(static_cast<std::byte>(e.Check.size()));
    for (char c : e.Check) out.push_back(static_cast<std::byte>(c));
  }
  return out;
}

CondExportRead DecodeCondExport(std::span<const std::byte> image) {
  CondExportRead r;
  // Returns a copy of r as filled so far, so File may hold part of the data beside a fault; look
  // at Fault first.
  const auto damaged = [&r](std::string why) {
    r.Fault = CondExportFault::Damaged;
    r.Why = std::move(why);
    return r;
  };
  if (image.size() < kCondExportHeaderSize ||
      std::string_view(reinterpret_cast<const char*>(image.data()), kCondExportMagic.size()) != kCondExportMagic) {
    r.Fault = CondExportFault::NotOurs;
    return r;
  }
  const std::int32_t count = loadI32(image, kCount);
  // Bounding the count before the multiplication keeps a negative one from becoming a huge size_t.
  if (count < 1 || count > kChosenMax) return damaged("条件数目(" + std::to_string(count) + ")不在1至80之间");
  const std::size_t end = kCondExportHeaderSize + store::kCondRecSize * static_cast<std::size_t>(count);
  // A count of 3 over two stored conditions gives an end of 281 against 203 bytes.
  if (image.size() < end) return damaged("文件不完整，缺少条件记录");
  r.File.Rec = decodeCondSetIdxRec(image.subspan(kRec).first<kCondSetIdxRecSize>());
  if (r.File.Rec.Number < 1 || r.File.Rec.Number > kCondSetNumberMax)
    return damaged("条件编号(" + std::to_string(r.File.Rec.Number) + ")不在1至29999之间");
  r.File.Conds = DecodeCondSetFile(image.subspan(kCondExportHeaderSize, end - kCondExportHeaderSize));
  for (std::size_t k = 0; k < r.File.Conds.size(); ++k)
    if (!CondRecAcceptable(r.File.Conds[k])) return damaged("第" + std::to_string(k + 1) + "个条件已损坏");
  const std::span<const std::byte> tail = image.subspan(end);
  // Asks for more than the tag's 4 bytes, so the length byte is there to read.
  if (r.File.Rec.Password != 0 && tail.size() > kCheckTag.size() &&
      std::string_view(reinterpret_cast<const char*>(tail.data()), kCheckTag.size()) == kCheckTag) {
    const std::size_t len = std::to_integer<std::size_t>(tail[kCheckTag.size()]);
    // A length past the end of the image leaves Check empty without a fault, and the conditions
    // are still taken.
    if (tail.size() >= kCheckTag.size() + 1 + len) {
      std::string s(reinterpret_cast<const char*>(tail.data() + kCheckTag.size() + 1), len);
      if (IsPasswordString(s)) r.File.Check = std::move(s);
    }
  }
  return r;
}

CondExportRead ReadCondExport(const fs::path& path) {
  auto bytes = ReadWholeFile(path, caps::kCondExport);
  // A file that could not be read gives the same fault as one of another kind, with no reason in
  // Why.
  if (!bytes) return CondExportRead{CondExportFault::NotOurs, {}, {}};
  return DecodeCondExport(*bytes);
}

}  // namespace velmo::selection
