#pragma once
// The packet recording of velmo-feed (--record writes it, --replay sends it
// again with the same pacing).  No header; records of 136 bytes, little-endian:
//
//   off size type   field
//     0   8  int64  milliseconds since the first packet of the recording
//     8 128  bytes  the packet as sent
//
// A reader takes the whole records and reports a part record at the end (a
// recording cut short) instead of failing; times that go backwards are sent
// at once.
#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "platform/record_file.h"
#include "platform/status.h"
#include "tools/feed_sim/feed_sim.h"

namespace velmo::feed {

inline constexpr std::size_t kRecordedPacketSize = 8 + receive::kPacketSize;

struct RecordedPacket {
  std::int64_t Millis = 0;
  Packet Bytes{};
  bool operator==(const RecordedPacket&) const = default;
};

void encodeRecordedPacket(const RecordedPacket& r, std::span<std::byte, kRecordedPacketSize> out);
RecordedPacket decodeRecordedPacket(std::span<const std::byte, kRecordedPacketSize> in);

struct Recording {
  std::vector<RecordedPacket> Packets;
  std::size_t TailBytes = 0;  // bytes of a part record at the end, not read
};

Result<Recording> ReadRecording(const std::filesystem::path& path);

// Appends packets to a recording as they are sent.
class RecordingWriter {
 public:
  // Starts a new recording at `path` (an existing file is replaced).
  static Result<RecordingWriter> Create(const std::filesystem::path& path);
  Status Append(std::int64_t millis, const Packet& p);
  Status Flush() { return file_.Flush(); }

 private:
  RecordFile file_;
};

}  // namespace velmo::feed
