/*
 * Turns packets and their times into fixed-size records and back; the writer encodes each packet
 * as it is appended, the reader loads the whole file and decodes it in order, so the two codecs
 * must change together.
 */
#include "tools/feed_sim/feed_recording.h"

#include <cstring>

#include "platform/bytes.h"

namespace velmo::feed {

void encodeRecordedPacket(const RecordedPacket& r, std::span<std::byte, kRecordedPacketSize> out) {
  // Unsigned before the split, so a negative time keeps its bits; 4294967298 is stored as 2, then
  // 1.
  storeU32(out, 0, static_cast<std::uint32_t>(static_cast<std::uint64_t>(r.Millis) & 0xFFFFFFFFu));
  storeU32(out, 4, static_cast<std::uint32_t>(static_cast<std::uint64_t>(r.Millis) >> 32));
  std::memcpy(out.data() + 8, r.Bytes.data(), r.Bytes.size());
}

RecordedPacket decodeRecordedPacket(std::span<const std::byte, kRecordedPacketSize> in) {
  RecordedPacket r;
  const std::uint64_t lo = loadU32(in, 0), hi = loadU32(in, 4);
  // Both halves are 64 bits wide, as shifting a 32-bit value by 32 is undefined.
  r.Millis = static_cast<std::int64_t>(lo | (hi << 32));
  std::memcpy(r.Bytes.data(), in.data() + 8, r.Bytes.size());
  return r;
}

Result<Recording> ReadRecording(const std::filesystem::path& path) {
  auto data = ReadWholeFile(path);
  if (!data) return data.status();
  Recording rec;
  const std::size_t whole = data->size() / kRecordedPacketSize;
  // A file of 300 bytes gives 2 whole records and a tail of 28.
  rec.TailBytes = data->size() - whole * kRecordedPacketSize;
  rec.Packets.reserve(whole);
  for (std::size_t i = 0; i < whole; ++i)
    rec.Packets.push_back(decodeRecordedPacket(
        std::span<const std::byte>(*data).subspan(i * kRecordedPacketSize).first<kRecordedPacketSize>()));
  return rec;
}

Result<RecordingWriter> RecordingWriter::Create(const std::filesystem::path& path) {
  // Removed first so that no earlier records stay ahead of the new ones; on failure nothing is
  // opened.
  if (Status s = DeleteFile(path); !s.ok()) return s;
  auto f = RecordFile::Open(path, kRecordedPacketSize, OpenMode::ReadWriteCreate);
  if (!f) return f.status();
  RecordingWriter w;
  w.file_ = std::move(*f);
  return w;
}

Status RecordingWriter::Append(std::int64_t millis, const Packet& p) {
  std::array<std::byte, kRecordedPacketSize> b{};
  encodeRecordedPacket({millis, p}, b);
  return file_.Append(b);
}

}  // namespace velmo::feed
