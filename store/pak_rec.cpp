/*
 * Converts panel records between PakRec and their 40-byte file form, and reads or writes them as
 * whole files or singly in an open file. Both routes go through the same encode and decode pair,
 * so the byte layout is set in one place. Whole-file writes replace the content, while single
 * writes change one record in place.
 */
#include "store/pak_rec.h"

#include <algorithm>
#include <array>

#include "platform/file_caps.h"
#include "platform/bytes.h"

namespace velmo::store {

void encodePakRec(const PakRec& r, std::span<std::byte, kPakRecSize> out) {
  // No store below reaches bytes 32 to 39, so this fill is what makes the reserved bytes 0
  // whatever the buffer held.
  std::fill(out.begin(), out.end(), std::byte{0});
  storeI32(out, 0, r.Date);
  storeI32(out, 4, r.Volume);
  storeI32(out, 8, r.Strength);
  storeI32(out, 12, r.OuterMinusInner);
  storeI32(out, 16, r.TickCount);
  storeI32(out, 20, r.AmountPerTrade);
  storeI16(out, 24, r.StrengthPlace);
  storeI16(out, 26, r.BigTradeCount);
  storeI32(out, 28, r.BigTradeVol);
}

// Offsets must mirror encodePakRec. Reserved bytes are not kept, so decoding and encoding again
// writes them as 0.
PakRec decodePakRec(std::span<const std::byte, kPakRecSize> in) {
  PakRec r;
  r.Date = loadI32(in, 0);
  r.Volume = loadI32(in, 4);
  r.Strength = loadI32(in, 8);
  r.OuterMinusInner = loadI32(in, 12);
  r.TickCount = loadI32(in, 16);
  r.AmountPerTrade = loadI32(in, 20);
  r.StrengthPlace = loadI16(in, 24);
  r.BigTradeCount = loadI16(in, 26);
  r.BigTradeVol = loadI32(in, 28);
  return r;
}

std::string PakFilePath(std::string_view code6) {
  std::string p = "\\pak\\";
  // The text is not padded: the caller supplies the leading zeros.
  p.append(code6).append(".pak");
  return p;
}

Result<PakFileData> ReadPakFile(const fs::path& path) {
  auto bytes = ReadWholeFile(path, caps::kPakFile);
  if (!bytes) return bytes.status();
  const std::span<const std::byte> b(*bytes);
  PakFileData d;
  // Integer division drops a part record: 100 bytes give 2 records and 20 skipped bytes.
  const std::size_t whole = b.size() / kPakRecSize;
  d.Records.reserve(whole);
  for (std::size_t i = 0; i < whole; ++i)
    d.Records.push_back(decodePakRec(b.subspan(i * kPakRecSize).first<kPakRecSize>()));
  d.SkippedBytes = static_cast<std::int64_t>(b.size() - whole * kPakRecSize);
  return d;
}

Status WritePakFile(const fs::path& path, std::span<const PakRec> recs) {
  std::vector<std::byte> data(recs.size() * kPakRecSize);
  for (std::size_t i = 0; i < recs.size(); ++i)
    encodePakRec(recs[i], std::span(data).subspan(i * kPakRecSize).first<kPakRecSize>());
  return RewriteFile(path, data);
}

Result<PakRec> ReadPakRecord(const RecordFile& file, std::int64_t n) {
  // A file opened with another record size would place record n at a different byte and would not
  // match the 40-byte buffer.
  if (file.recordSize() != kPakRecSize) return Result<PakRec>::Error("not a panel file");
  std::array<std::byte, kPakRecSize> buf{};
  if (Status s = file.ReadRecord(n, buf); !s) return s;
  return decodePakRec(buf);
}

Status WritePakRecord(RecordFile& file, std::int64_t n, const PakRec& r) {
  if (file.recordSize() != kPakRecSize) return Status::Error("not a panel file");
  std::array<std::byte, kPakRecSize> buf{};
  encodePakRec(r, buf);
  return file.WriteRecord(n, buf);
}

}  // namespace velmo::store
