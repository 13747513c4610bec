#pragma once
// The bytes of a whole file of fixed-size records, built from records by
// their codec, and the atomic rewrite of a file named by its system path.
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "platform/data_root.h"
#include "platform/record_file.h"
#include "platform/status.h"

namespace velmo {

// Record i (0-based) at offset i * Size, each encoded by `encode`.
template <class Rec, std::size_t Size>
std::vector<std::byte> EncodeRecordImage(const std::vector<Rec>& recs,
                                         void (*encode)(const Rec&, std::span<std::byte, Size>)) {
  std::vector<std::byte> out(recs.size() * Size);
  for (std::size_t i = 0; i < recs.size(); ++i)
    encode(recs[i], std::span<std::byte>(out).subspan(i * Size).template first<Size>());
  return out;
}

// Replaces the file at `systemPath` (folders created) with `bytes` atomically;
// on failure the old file stays.
inline Status RewriteSystemFile(const DataRoot& root, std::string_view systemPath, std::span<const std::byte> bytes) {
  auto path = root.ResolveForWrite(systemPath);
  if (!path) return path.status();
  return RewriteFile(path.value(), bytes);
}

}  // namespace velmo
