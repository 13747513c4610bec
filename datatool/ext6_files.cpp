/*
 * Converts the 88-byte quote records and 32-byte index entries between bytes and structs, and
 * reads or writes the files that hold them. Quote files are loaded whole and decoded record by
 * record in file order, with a cut last record reported instead of decoded. The header is handled
 * by byte position: reading takes just its two leading Longs, while writing places these and the
 * index block in an existing or new file. The encoder and decoder of each layout repeat the same
 * offsets, so they must be changed together.
 */
#include "datatool/ext6_files.h"

#include "platform/file_caps.h"
#include "platform/bytes.h"
#include "platform/gbk.h"
#include "platform/record_file.h"
#include "platform/rounding.h"

namespace velmo::datatool {

namespace {
// Offsets of the book levels 2 and 3 (level 1 has its own places).
constexpr std::size_t kBidLevelAt[3] = {27, 40, 44};
// Entry 0 is level 1, which lets one loop handle the prices of all three levels. For levels 2 and
// 3 the volume follows two bytes after its price, at 54 and 58 here.
constexpr std::size_t kAskLevelAt[3] = {29, 52, 56};
}  // namespace

// The fields are packed without padding, so some start at odd offsets, such as the four-byte
// amount at 17. Values go through the store calls for that reason, not through a struct laid over
// the bytes.
void encodeExt6QuoteRec(const Ext6QuoteRec& r, std::span<std::byte, kExt6QuoteRecSize> out) {
  Bytes b(out);
  storeI32(b, 0, r.code);
  StoreGbkFieldRaw(b.subspan(4, 8), r.nameGbk);
  storeU8(b, 12, r.unused12);
  storeI16(b, 13, r.prevClose);
  storeI16(b, 15, r.open);
  storeF32(b, 17, r.amount);
  storeI16(b, 21, r.high);
  storeI16(b, 23, r.low);
  storeI16(b, 25, r.last);
  for (int l = 0; l < 3; ++l) {
    storeI16(b, kBidLevelAt[l], r.bidPrice[l]);
    storeI16(b, kAskLevelAt[l], r.askPrice[l]);
  }
  storeU8(b, 31, r.direction);
  storeI32(b, 32, r.volume);
  storeI32(b, 36, r.bidVol[0]);
  // Levels 2 and 3 have two bytes where level 1 has four. Plain narrowing would turn 70000 into
  // 4464; clamping stores 32767, and that is the value a later decode returns.
  storeI16(b, 42, ClampToI16(r.bidVol[1]));
  storeI16(b, 46, ClampToI16(r.bidVol[2]));
  storeI32(b, 48, r.askVol[0]);
  storeI16(b, 54, ClampToI16(r.askVol[1]));
  storeI16(b, 58, ClampToI16(r.askVol[2]));
  storeRaw(b, 60, r.unused60);
  storeI32(b, 72, r.innerVol);
  storeI32(b, 76, r.outerVol);
  storeI32(b, 80, r.strength);
  storeI16(b, 84, r.curVol);
  storeI16(b, 86, r.tickCount);
}

Ext6QuoteRec decodeExt6QuoteRec(std::span<const std::byte, kExt6QuoteRecSize> in) {
  ConstBytes b(in);
  Ext6QuoteRec r;
  r.code = loadI32(b, 0);
  r.nameGbk = LoadGbkFieldRaw(b.subspan(4, 8));
  r.unused12 = loadU8(b, 12);
  r.prevClose = loadI16(b, 13);
  r.open = loadI16(b, 15);
  r.amount = loadF32(b, 17);
  r.high = loadI16(b, 21);
  r.low = loadI16(b, 23);
  r.last = loadI16(b, 25);
  for (int l = 0; l < 3; ++l) {
    r.bidPrice[l] = loadI16(b, kBidLevelAt[l]);
    r.askPrice[l] = loadI16(b, kAskLevelAt[l]);
  }
  r.direction = loadU8(b, 31);
  r.volume = loadI32(b, 32);
  r.bidVol[0] = loadI32(b, 36);
  // Read as signed and then widened, so the bytes FF FF give -1 in the 32-bit field.
  r.bidVol[1] = loadI16(b, 42);
  r.bidVol[2] = loadI16(b, 46);
  r.askVol[0] = loadI32(b, 48);
  r.askVol[1] = loadI16(b, 54);
  r.askVol[2] = loadI16(b, 58);
  loadRaw(b, 60, r.unused60);
  r.innerVol = loadI32(b, 72);
  r.outerVol = loadI32(b, 76);
  r.strength = loadI32(b, 80);
  r.curVol = loadI16(b, 84);
  r.tickCount = loadI16(b, 86);
  return r;
}

void encodeExt6IndexEntry(const Ext6IndexEntry& e, std::span<std::byte, kExt6IndexEntrySize> out) {
  Bytes b(out);
  // The array order is the file order: element i goes to offset 4 * i, which puts amountHundreds
  // at 28.
  const std::int32_t v[8] = {e.code, e.prevClose, e.open, e.high, e.low, e.last, e.volume, e.amountHundreds};
  for (int i = 0; i < 8; ++i) storeI32(b, 4 * i, v[i]);
}

Ext6IndexEntry decodeExt6IndexEntry(std::span<const std::byte, kExt6IndexEntrySize> in) {
  ConstBytes b(in);
  Ext6IndexEntry e;
  e.code = loadI32(b, 0);
  e.prevClose = loadI32(b, 4);
  e.open = loadI32(b, 8);
  e.high = loadI32(b, 12);
  e.low = loadI32(b, 16);
  e.last = loadI32(b, 20);
  e.volume = loadI32(b, 24);
  e.amountHundreds = loadI32(b, 28);
  return e;
}

Result<Ext6QuoteFile> ReadExt6QuoteFile(const fs::path& path) {
  if (!FileExists(path)) return Result<Ext6QuoteFile>::Error("missing: " + path.string());
  auto bytes = ReadWholeFile(path, caps::kImportQuotes);
  if (!bytes) return bytes.status();
  const std::vector<std::byte>& data = bytes.value();
  Ext6QuoteFile f;
  // 221 bytes are 2.51 records and count as 3, while 220 bytes are exactly 2.5 and round to the
  // even 2.
  f.countedRecords = RecordCountFromLength(static_cast<std::int64_t>(data.size()), kExt6QuoteRecSize);
  f.length = static_cast<std::int64_t>(data.size());
  // Taken from the remainder, not from the count: 177 bytes count as 2 records, yet one byte is
  // left over.
  f.partialRecordSkipped = data.size() % kExt6QuoteRecSize != 0;
  f.records.reserve(static_cast<std::size_t>(f.countedRecords));
  for (std::int64_t n = 0; n < f.countedRecords; ++n) {
    const std::size_t at = static_cast<std::size_t>(n) * kExt6QuoteRecSize;
    // The count can be one higher than the number of whole records. With 221 bytes the third
    // record would start at 176 and need 264, so the loop ends before reading past the buffer.
    if (at + kExt6QuoteRecSize > data.size()) break;
    f.records.push_back(decodeExt6QuoteRec(
        std::span<const std::byte, kExt6QuoteRecSize>(data.data() + at, kExt6QuoteRecSize)));
  }
  return f;
}

Result<Ext6Head> ReadExt6HeadFile(const fs::path& path) {
  // A record length of 1 makes record numbers the same as 1-based byte positions.
  auto file = RecordFile::Open(path, 1, OpenMode::ReadOnly);
  if (!file) return Result<Ext6Head>::Error("missing: " + path.string());
  std::array<std::byte, 8> b{};
  if (Status s = file->ReadAt(1, b); !s) return Result<Ext6Head>::Error("header too short: " + path.string());
  return Ext6Head{loadI32(b, 0), loadI32(b, 4)};
}

Status WriteExt6HeadFile(const fs::path& path, const Ext6Head& head,
                         std::span<const Ext6IndexEntry, kExt6IndexEntries> entries) {
  auto file = RecordFile::Open(path, 1, OpenMode::ReadWriteCreate);
  if (!file) return file.status();
  std::array<std::byte, 8> h{};
  storeI32(h, 0, head.dataDate);
  storeI32(h, 4, head.second);
  if (Status s = file->WriteAt(1, h); !s) return s;
  // All 39 entries are gathered into one block of 1248 bytes and written in one call at position
  // 49, so it ends at 1296 and the bytes between the Longs and the entries stay untouched.
  std::array<std::byte, kExt6IndexEntrySize * kExt6IndexEntries> all{};
  for (int i = 0; i < kExt6IndexEntries; ++i)
    encodeExt6IndexEntry(entries[i], std::span<std::byte, kExt6IndexEntrySize>(all.data() + kExt6IndexEntrySize * i,
                                                                               kExt6IndexEntrySize));
  if (Status s = file->WriteAt(Ext6IndexEntryPosition(1), all); !s) return s;
  return file->Flush();
}

}  // namespace velmo::datatool
