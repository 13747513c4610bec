#pragma once
// The checksum of the commit records and the files they name (the account
// book's save, the day import's intent): FNV-1a over 64 bits.  Each step
// (h ^ byte) * prime is one-to-one on h, so any change of a single byte of a
// content of a given length changes its checksum: every flipped bit is seen.
// It guards against damage, not against someone forging a file.
#include <cstddef>
#include <cstdint>
#include <span>

namespace velmo {

inline constexpr std::uint64_t kChecksum64Seed = 14695981039346656037ull;

std::uint64_t Checksum64(std::span<const std::byte> bytes, std::uint64_t seed = kChecksum64Seed);

}  // namespace velmo
