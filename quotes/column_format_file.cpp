/*
 * Turns the four column formats into the bytes of XHQFMT.DAT and back, and ties this to the
 * settings' load and save hooks. Loading reads at most the capped size, decodes each format
 * separately and puts the default in place of one that does not hold up, noting why in a report.
 * That report gives the notice text and also decides, through ViewState, how the later save treats
 * the old file's tail. So the load hook has to run before the save hook for found damage to be
 * cleared away.
 */
#include "quotes/column_format_file.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/bytes.h"
#include "platform/file_caps.h"
#include "platform/record_file.h"
#include "quotes/column_catalogue.h"

namespace velmo::quotes {

// 8 + 4 * 39 * 4 = 632 bytes. If the slot count grew without the cap, a full file would be cut off
// while reading.
static_assert(caps::kColumnFormats.Bytes ==
              kColumnFormatHeadSize + kColumnFormatCount * kFormatSlots * kColumnFormatPairSize);

namespace {

constexpr std::array<const char*, kColumnFormatCount> kFormatNames = {"格式１", "格式２", "格式３", "自定义"};

// The last slot as it goes into the file: 40 becomes 38, -1 becomes 0, so at least one pair is
// written. The size, the head and the pair loop must all use this value, or the pairs would not
// line up with the head.
int WrittenLastSlot(const ColumnFormat& f) { return std::clamp<int>(f.LastSlot, 0, kHqFmtMaxLastSlot); }

}  // namespace

std::vector<std::byte> EncodeHqFmt(const ColumnFormatSet& formats) {
  std::size_t size = kColumnFormatHeadSize;
  // With the defaults: 8 + 4 * (14 + 14 + 18 + 14) = 248.
  for (const ColumnFormat& f : formats) size += kColumnFormatPairSize * static_cast<std::size_t>(WrittenLastSlot(f) + 1);
  std::vector<std::byte> out(size);
  std::size_t at = 0;
  for (const ColumnFormat& f : formats) {
    storeI16(out, at, static_cast<std::int16_t>(WrittenLastSlot(f)));
    at += 2;
  }
  for (const ColumnFormat& f : formats) {
    for (int slot = 0; slot <= WrittenLastSlot(f); ++slot) {
      storeI16(out, at, f.Fields[static_cast<std::size_t>(slot)]);
      storeI16(out, at + 2, f.Widths[static_cast<std::size_t>(slot)]);
      at += kColumnFormatPairSize;
    }
  }
  return out;
}

// Walks the pairs with `at`, which must move past each format's pairs even when that format is
// rejected, since nothing but the earlier indexes tells where the next one starts.
HqFmtLoadReport DecodeHqFmt(std::span<const std::byte> bytes, ColumnFormatSet& formats) {
  HqFmtLoadReport report;
  const ColumnFormatSet defaults = LoadDefaultColumnFormats();
  if (bytes.size() < kColumnFormatHeadSize) {
    formats = defaults;
    for (const char* name : kFormatNames) report.Defaulted.push_back(std::string(name) + ": no head");
    return report;
  }
  std::size_t at = kColumnFormatHeadSize;
  for (std::size_t k = 0; k < formats.size(); ++k) {
    const int last = loadI16(bytes, 2 * k);
    const std::string name = kFormatNames[k];
    // `at` stays put: a negative index has no pairs in the file.
    if (last < 0) {
      formats[k] = defaults[k];
      report.Defaulted.push_back(name + ": last slot " + std::to_string(last));
      continue;
    }
    const std::size_t need = kColumnFormatPairSize * static_cast<std::size_t>(last + 1);
    // The min keeps the unsigned subtraction from wrapping round to a huge count.
    const std::size_t have = bytes.size() - std::min(at, bytes.size());
    // Both tests come before any slot is written, so the loop below stays inside the arrays and
    // the bytes.
    if (last > kHqFmtMaxLastSlot || need > have) {
      formats[k] = defaults[k];
      report.Defaulted.push_back(name + (last > kHqFmtMaxLastSlot ? ": last slot " + std::to_string(last)
                                                                  : ": pairs past the end of the file"));
      at += std::min(need, have);
      continue;
    }
    // Filled as a copy, so formats[k] is not left half changed when a field code turns out bad.
    ColumnFormat f = formats[k];  // slots past the last keep what they held
    bool fieldsOk = true;
    for (int slot = 0; slot <= last; ++slot) {
      const std::size_t p = at + kColumnFormatPairSize * static_cast<std::size_t>(slot);
      const std::int16_t code = loadI16(bytes, p);
      if (!IsFieldCode(code)) fieldsOk = false;
      f.Fields[static_cast<std::size_t>(slot)] = code;
      f.Widths[static_cast<std::size_t>(slot)] = loadI16(bytes, p + 2);
    }
    // Moved on before the field codes are judged, so a bad code costs this format alone.
    at += need;
    if (!fieldsOk) {
      formats[k] = defaults[k];
      report.Defaulted.push_back(name + ": field code outside 0..43");
      continue;
    }
    f.LastSlot = static_cast<std::int16_t>(last);
    formats[k] = f;
    ++report.FormatsRead;
  }
  return report;
}

HqFmtLoadReport LoadHqFmt(ColumnFormatSet& formats, const DataRoot& root) {
  const fs::path path = root.Resolve(kColumnFormatFilePath);
  // A missing file is the normal first start: the empty report gives no notice and no damage.
  if (!FileExists(path)) {
    formats = LoadDefaultColumnFormats();
    return {};
  }
  CapRead met;
  Result<std::vector<std::byte>> bytes = ReadWholeFile(path, caps::kColumnFormats, &met);
  if (!bytes) {
    formats = LoadDefaultColumnFormats();
    HqFmtLoadReport report;
    // Defaulted stays empty, so FoundDamage() is false and a later save takes the tail-keeping
    // way.
    report.status = bytes.status();
    return report;
  }
  // Decoding would accept 24 or more zero bytes, as last slot 0 and field code 0 are both in
  // range. An empty file is left to DecodeHqFmt, which reports the missing head.
  if (!bytes->empty() && std::all_of(bytes->begin(), bytes->end(), [](std::byte b) { return b == std::byte{0}; })) {
    // Four formats of the code column alone at width 0: never a save's, damage.
    formats = LoadDefaultColumnFormats();
    HqFmtLoadReport report;
    for (const char* name : kFormatNames) report.Defaulted.push_back(std::string(name) + ": 全为零字节");
    return report;
  }
  HqFmtLoadReport report = DecodeHqFmt(*bytes, formats);
  report.BytesBeyondCap = static_cast<std::int64_t>(met.Beyond);
  return report;
}

// A read failure is told alone. Otherwise defaulted formats and surplus bytes share one line, and
// the file name appears only once.
std::string HqFmtLoadNotice(const HqFmtLoadReport& r) {
  const std::string file(kColumnFormatFilePath);
  if (!r.status.ok()) return file + " 无法读取，栏目格式用默认值：" + r.status.message();
  std::string line;
  if (!r.Defaulted.empty()) {
    line = file + " 中 " + std::to_string(r.Defaulted.size()) + " 个栏目格式有误，已用默认格式：";
    for (std::size_t i = 0; i < r.Defaulted.size(); ++i) line += (i ? "、" : "") + r.Defaulted[i];
  }
  if (r.BytesBeyondCap > 0)
    line += (line.empty() ? file + " " : std::string("；")) + "末尾 " + std::to_string(r.BytesBeyondCap) +
            " 字节超出栏目格式的最大长度，不是本系统所写，未读入，保存时不再写入";
  return line;
}

Status SaveHqFmt(const ColumnFormatSet& formats, const DataRoot& root, bool whole) {
  Result<fs::path> path = root.ResolveForWrite(kColumnFormatFilePath);
  if (!path) return path.status();
  if (whole) return RewriteFile(*path, EncodeHqFmt(formats));
  // As a write from the first byte that never shortens, but whole and
  // atomic: the surplus of a longer file stays as far as the largest file of
  // formats reaches, and bytes past it, which no save wrote, are not kept.
  return RewriteFileKeepingTail(*path, EncodeHqFmt(formats), caps::kColumnFormats);
}

// The hooks keep references. The load records whether it found damage in v, and the save reads
// that flag when it runs, not when the hooks are connected.
void ConnectHqFmtHooks(store::SettingsHooks& hooks, ViewState& v, const DataRoot& root) {
  hooks.LoadHqFmt = [&v, &root] {
    const HqFmtLoadReport r = LoadHqFmt(v.ColumnFormats, root);
    v.ColumnFormatsSaveWhole = r.FoundDamage();
    return HqFmtLoadNotice(r);
  };
  hooks.SaveHqFmt = [&v, &root] { SaveHqFmt(v.ColumnFormats, root, v.ColumnFormatsSaveWhole); };
}

}  // namespace velmo::quotes
