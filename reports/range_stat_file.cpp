/*
 * Converts the range statistics between memory and the packed file image, and reads that image
 * from the data root. Reading goes through the whole-image decoder, which takes the head first and
 * then as many records as head and length both allow. Encoding works the other way round from the
 * same offsets, so a change of layout must be made in both directions.
 */
#include "reports/range_stat_file.h"

#include <algorithm>
#include <limits>

#include "platform/file_caps.h"
#include "platform/bytes.h"
#include "platform/record_file.h"

namespace velmo::reports {

void encodeRangeStatHead(const RangeStatHead& h, std::span<std::byte, kRangeStatHeadSize> out) {
  storeI16(out, 0, h.Count);
  storeI32(out, 2, h.StartDate);
  storeI32(out, 6, h.EndDate);
}

RangeStatHead decodeRangeStatHead(std::span<const std::byte, kRangeStatHeadSize> in) {
  return RangeStatHead{loadI16(in, 0), loadI32(in, 2), loadI32(in, 6)};
}

// Fields go out one by one because the one-byte MarketCode puts the floats on odd offsets, which a
// copy of the padded struct would not match.
void encodeRangeStatRec(const RangeStatRec& r, std::span<std::byte, kRangeStatRecSize> out) {
  storeI32(out, 0, r.Code);
  storeU8(out, 4, r.MarketCode);
  storeF32(out, 5, r.Open);
  storeF32(out, 9, r.High);
  storeF32(out, 13, r.Low);
  storeF32(out, 17, r.Close);
  storeF32(out, 21, r.Volume);
  storeF32(out, 25, r.Amount);
  storeF32(out, 29, r.PrevClose);
}

RangeStatRec decodeRangeStatRec(std::span<const std::byte, kRangeStatRecSize> in) {
  RangeStatRec r;
  r.Code = loadI32(in, 0);
  r.MarketCode = loadU8(in, 4);
  r.Open = loadF32(in, 5);
  r.High = loadF32(in, 9);
  r.Low = loadF32(in, 13);
  r.Close = loadF32(in, 17);
  r.Volume = loadF32(in, 21);
  r.Amount = loadF32(in, 25);
  r.PrevClose = loadF32(in, 29);
  return r;
}

RangeStatData DecodeRangeStatFile(std::span<const std::byte> image) {
  RangeStatData d;
  if (image.size() < kRangeStatHeadSize) return d;
  d.Head = decodeRangeStatHead(image.first<kRangeStatHeadSize>());
  const std::size_t whole = (image.size() - kRangeStatHeadSize) / kRangeStatRecSize;
  // The count is raised to 0 before the unsigned cast, where -1 would turn huge. An image of 76
  // bytes holds (76 - 10) / 33 = 2 records, so a count of 5 gives 2.
  const std::size_t n = std::min<std::size_t>(whole, static_cast<std::size_t>(std::max<int>(d.Head.Count, 0)));
  d.Records.reserve(n);
  for (std::size_t i = 0; i < n; ++i)
    d.Records.push_back(decodeRangeStatRec(
        image.subspan(kRangeStatHeadSize + i * kRangeStatRecSize).first<kRangeStatRecSize>()));
  return d;
}

Result<RangeStatData> ReadRangeStatFile(const DataRoot& root) {
  CapRead met;
  Result<std::vector<std::byte>> image = ReadWholeFile(root.Resolve(kRangeStatFile), caps::kRangeStats, &met);
  if (!image) return image.status();
  RangeStatData d = DecodeRangeStatFile(*image);
  // Set after decoding, which starts from a fresh RangeStatData.
  d.BytesBeyondCap = met.Beyond;
  return d;
}

std::vector<std::byte> EncodeRangeStatFile(std::int32_t start, std::int32_t end, std::span<const RangeStatRec> records) {
  // Records past the limit are dropped from the end; an uncapped 32768 would be stored as a
  // negative count and read back as none.
  const std::size_t n = std::min<std::size_t>(records.size(), std::numeric_limits<std::int16_t>::max());
  std::vector<std::byte> image(kRangeStatHeadSize + n * kRangeStatRecSize);
  encodeRangeStatHead(RangeStatHead{0, start, end}, std::span(image).first<kRangeStatHeadSize>());
  for (std::size_t i = 0; i < n; ++i)
    encodeRangeStatRec(records[i],
                       std::span(image).subspan(kRangeStatHeadSize + i * kRangeStatRecSize).first<kRangeStatRecSize>());
  storeI16(image, 0, static_cast<std::int16_t>(n));
  return image;
}

}  // namespace velmo::reports
