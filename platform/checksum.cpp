/*
 * Folds bytes into a running hash in order; empty input returns the seed, and passing an earlier
 * result as seed continues that checksum.
 */
#include "platform/checksum.h"

namespace velmo {

std::uint64_t Checksum64(std::span<const std::byte> bytes, std::uint64_t seed) {
  std::uint64_t h = seed;
  for (std::byte b : bytes) {
    h ^= std::to_integer<std::uint8_t>(b);
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace velmo
