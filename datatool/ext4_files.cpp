/*
 * Converts the 66-byte records of the 4-digit quote files between bytes and Ext4QuoteRec, and
 * reads a whole file into memory to decode its complete records in file order. Encoder and decoder
 * must use the same offsets, since neither checks the other.
 */
#include "datatool/ext4_files.h"

#include "platform/file_caps.h"
#include "platform/bytes.h"
#include "platform/gbk.h"
#include "platform/record_file.h"
#include "platform/rounding.h"

namespace velmo::datatool {

void encodeExt4QuoteRec(const Ext4QuoteRec& r, std::span<std::byte, kExt4QuoteRecSize> out) {
  Bytes b(out);
  storeI32(b, 0, r.code);
  StoreGbkFieldRaw(b.subspan(4, 8), r.nameGbk);
  // The three unused runs are written back as well, so all 66 bytes of the output are set and none
  // keeps what the caller's buffer held.
  storeRaw(b, 12, r.unused12);
  storeF32(b, 17, r.amount);
  storeRaw(b, 21, r.unused21);
  storeU8(b, 29, r.direction);
  storeI32(b, 30, r.volume);
  storeRaw(b, 34, r.unused34);
  storeI32(b, 50, r.innerVol);
  storeI32(b, 54, r.outerVol);
  storeI32(b, 58, r.strength);
  storeI16(b, 62, r.curVol);
  storeI16(b, 64, r.tickCount);
}

Ext4QuoteRec decodeExt4QuoteRec(std::span<const std::byte, kExt4QuoteRecSize> in) {
  ConstBytes b(in);
  Ext4QuoteRec r;
  r.code = loadI32(b, 0);
  r.nameGbk = LoadGbkFieldRaw(b.subspan(4, 8));
  loadRaw(b, 12, r.unused12);
  r.amount = loadF32(b, 17);
  loadRaw(b, 21, r.unused21);
  r.direction = loadU8(b, 29);
  r.volume = loadI32(b, 30);
  loadRaw(b, 34, r.unused34);
  r.innerVol = loadI32(b, 50);
  r.outerVol = loadI32(b, 54);
  r.strength = loadI32(b, 58);
  r.curVol = loadI16(b, 62);
  r.tickCount = loadI16(b, 64);
  return r;
}

Result<Ext4QuoteFile> ReadExt4QuoteFile(const fs::path& path) {
  if (!FileExists(path)) return Result<Ext4QuoteFile>::Error("missing: " + path.string());
  auto bytes = ReadWholeFile(path, caps::kImportQuotes);
  if (!bytes) return bytes.status();
  const std::vector<std::byte>& data = bytes.value();
  Ext4QuoteFile f;
  f.countedRecords = RecordCountFromLength(static_cast<std::int64_t>(data.size()), kExt4QuoteRecSize);
  f.length = static_cast<std::int64_t>(data.size());
  f.partialRecordSkipped = data.size() % kExt4QuoteRecSize != 0;
  f.records.reserve(static_cast<std::size_t>(f.countedRecords));
  for (std::int64_t n = 0; n < f.countedRecords; ++n) {
    const std::size_t at = static_cast<std::size_t>(n) * kExt4QuoteRecSize;
    // The count is rounded and may include a record that is not whole. 100 bytes give 1.52,
    // counted as 2; the second would end at 132, so the loop stops with one record decoded.
    if (at + kExt4QuoteRecSize > data.size()) break;
    f.records.push_back(decodeExt4QuoteRec(
        std::span<const std::byte, kExt4QuoteRecSize>(data.data() + at, kExt4QuoteRecSize)));
  }
  return f;
}

}  // namespace velmo::datatool
