/*
 * Converts day-bar and panel transfer files between bytes and typed records, and reads and writes
 * them under a data root. The day and panel formats share the same templates, which take a record
 * size and a pair of codecs, so each public function only binds its format to them. Reading goes
 * from path to bytes to a header plus decoded records. Writing takes two calls: an image function
 * builds all the bytes in memory, then WriteTransferFile replaces the file with them. No state is
 * kept between calls.
 */
#include "datatool/transfer_file.h"

#include <algorithm>
#include <array>

#include "platform/file_caps.h"
#include "platform/bytes.h"
#include "platform/record_file.h"
#include "platform/record_image.h"
#include "platform/rounding.h"

namespace velmo::datatool {

namespace {

// Code and market follow directly after the embedded record: 29 + 4 + 1 = 34 bytes for a day
// record, 40 + 4 + 1 = 45 for a panel record. If an embedded size changes, kDayAddRecSize or
// kPakAddRecSize must change with it.
inline constexpr std::size_t kDayCodeOffset = store::kBarRecSize;  // 29
inline constexpr std::size_t kDayMarketOffset = kDayCodeOffset + 4;
inline constexpr std::size_t kDayHeaderLastOffset = 24;  // the bar's volume field
inline constexpr std::size_t kPakCodeOffset = store::kPakRecSize;  // 40
inline constexpr std::size_t kPakMarketOffset = kPakCodeOffset + 4;

template <typename Rec, std::size_t Size, typename Decode, typename DecodeHeader>
Result<TransferFileData<Rec>> ReadTransfer(const DataRoot& root, std::string_view systemPath, Decode decode,
                                           DecodeHeader decodeHeader) {
  const fs::path path = root.Resolve(systemPath);
  TransferFileData<Rec> d;
  if (!FileExists(path)) return d;
  auto bytes = ReadWholeFile(path, caps::kTransferFile);
  // Passed on as an error, so that a failed read is not taken for the empty result a missing file
  // gives.
  if (!bytes) return bytes.status();
  const std::vector<std::byte>& b = bytes.value();
  const auto whole = static_cast<std::int64_t>(b.size() / Size);
  // The rounded count can exceed the whole records. 88 bytes of day data give whole = 2,
  // CountedRecords = 3 and SkippedBytes = 20, with one entry in Records because record 1 is the
  // header.
  d.CountedRecords = RecordCountFromLength(static_cast<std::int64_t>(b.size()), static_cast<std::int64_t>(Size));
  d.SkippedBytes = static_cast<std::int64_t>(b.size()) - whole * static_cast<std::int64_t>(Size);
  if (whole >= 1) d.Header = decodeHeader(std::span<const std::byte, Size>(b.data(), Size));
  // An empty file has whole = 0; without the clamp, -1 would become a huge unsigned size and
  // reserve would throw.
  d.Records.reserve(static_cast<std::size_t>(std::max<std::int64_t>(whole - 1, 0)));
  for (std::int64_t i = 1; i < whole; ++i)
    d.Records.push_back(decode(std::span<const std::byte, Size>(b.data() + static_cast<std::size_t>(i) * Size, Size)));
  return d;
}

template <std::size_t Size, typename Rec, typename Encode, typename EncodeHeader>
std::vector<std::byte> Image(const TransferHeader& h, std::span<const Rec> records, Encode encode,
                             EncodeHeader encodeHeader) {
  std::vector<std::byte> image((records.size() + 1) * Size);
  if (image.size() < Size) return image;  // never: the header always fits
  // The header takes slot 0, so records[i] lands at (i + 1) * Size; with no records the image is
  // the header alone.
  encodeHeader(h, std::span<std::byte, Size>(image.data(), Size));
  for (std::size_t i = 0; i < records.size(); ++i)
    encode(records[i], std::span<std::byte, Size>(image.data() + (i + 1) * Size, Size));
  return image;
}

}  // namespace

void encodeDayAddRec(const DayAddRec& r, std::span<std::byte, kDayAddRecSize> out) {
  store::encodeBarRec(r.Bar, out.first<store::kBarRecSize>());
  // Offset 29 is not a multiple of 4, so the code is stored through the byte helper, not through
  // an int32 pointer.
  storeI32(out, kDayCodeOffset, r.Code);
  storeU8(out, kDayMarketOffset, r.Market);
}

DayAddRec decodeDayAddRec(std::span<const std::byte, kDayAddRecSize> in) {
  DayAddRec r;
  r.Bar = store::decodeBarRec(in.first<store::kBarRecSize>());
  r.Code = loadI32(in, kDayCodeOffset);
  r.Market = loadU8(in, kDayMarketOffset);
  return r;
}

void encodeDayTransferHeader(const TransferHeader& h, std::span<std::byte, kDayAddRecSize> out) {
  // Clears whatever the caller's buffer held, since only eight bytes are set below and the rest
  // must be 0.
  std::fill(out.begin(), out.end(), std::byte{0});
  storeI32(out, 0, h.First);
  storeI32(out, kDayHeaderLastOffset, h.Last);
}

TransferHeader decodeDayTransferHeader(std::span<const std::byte, kDayAddRecSize> in) {
  return {loadI32(in, 0), loadI32(in, kDayHeaderLastOffset)};
}

void encodePakAddRec(const PakAddRec& r, std::span<std::byte, kPakAddRecSize> out) {
  store::encodePakRec(r.Pak, out.first<store::kPakRecSize>());  // reserved bytes 32..39 as 0
  storeI32(out, kPakCodeOffset, r.Code);
  storeU8(out, kPakMarketOffset, r.Market);
}

PakAddRec decodePakAddRec(std::span<const std::byte, kPakAddRecSize> in) {
  PakAddRec r;
  // Decoding and encoding again therefore zeroes bytes 32..39, whatever the source held there.
  r.Pak = store::decodePakRec(in.first<store::kPakRecSize>());  // reads bytes 0..31 alone
  r.Code = loadI32(in, kPakCodeOffset);
  r.Market = loadU8(in, kPakMarketOffset);
  return r;
}

void encodePakTransferHeader(const TransferHeader& h, std::span<std::byte, kPakAddRecSize> out) {
  std::fill(out.begin(), out.end(), std::byte{0});
  storeI32(out, 0, h.First);
  storeI32(out, 4, h.Last);
}

TransferHeader decodePakTransferHeader(std::span<const std::byte, kPakAddRecSize> in) {
  return {loadI32(in, 0), loadI32(in, 4)};
}

Result<DayTransferData> ReadDayTransferFile(const DataRoot& root) {
  return ReadTransfer<DayAddRec, kDayAddRecSize>(root, kDayTransferPath, decodeDayAddRec, decodeDayTransferHeader);
}

Result<PakTransferData> ReadPakTransferFile(const DataRoot& root) {
  return ReadTransfer<PakAddRec, kPakAddRecSize>(root, kPakTransferPath, decodePakAddRec, decodePakTransferHeader);
}

namespace {

template <std::size_t Size, typename DecodeHeader>
std::optional<TransferHeader> ReadHeader(const DataRoot& root, std::string_view systemPath, DecodeHeader decodeHeader) {
  auto file = RecordFile::Open(root.Resolve(systemPath), Size, OpenMode::ReadOnly);
  // Unlike ReadTransfer, every failure here ends as nullopt, so callers cannot tell a missing file
  // from an unreadable one.
  if (!file) return std::nullopt;
  std::array<std::byte, Size> rec{};
  if (!file->ReadRecord(1, rec)) return std::nullopt;
  return decodeHeader(std::span<const std::byte, Size>(rec));
}

}  // namespace

std::optional<TransferHeader> ReadDayTransferHeader(const DataRoot& root) {
  return ReadHeader<kDayAddRecSize>(root, kDayTransferPath, decodeDayTransferHeader);
}

std::optional<TransferHeader> ReadPakTransferHeader(const DataRoot& root) {
  return ReadHeader<kPakAddRecSize>(root, kPakTransferPath, decodePakTransferHeader);
}

std::vector<std::byte> DayTransferImage(const TransferHeader& h, std::span<const DayAddRec> records) {
  return Image<kDayAddRecSize>(h, records, encodeDayAddRec, encodeDayTransferHeader);
}

std::vector<std::byte> PakTransferImage(const TransferHeader& h, std::span<const PakAddRec> records) {
  return Image<kPakAddRecSize>(h, records, encodePakAddRec, encodePakTransferHeader);
}

// The image is not checked against systemPath; the caller must pair each path with the image
// function of the same format.
Status WriteTransferFile(const DataRoot& root, std::string_view systemPath, std::span<const std::byte> image) {
  return RewriteSystemFile(root, systemPath, image);
}

}  // namespace velmo::datatool
