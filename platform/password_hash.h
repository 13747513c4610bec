#pragma once
// Password fields of fixed-width records (formula protection, condition sets,
// accounts).  A password is never stored or compared in the clear: the field
// holds a marker, a random salt and a truncated, iterated salted SHA-256 of the
// password, so it fits the field the record layout already has.
//
// Layout of an N-byte field (N >= kMinPasswordFieldSize):
//   byte 0          kPasswordHashMarker (0x01; typed text never starts with it)
//   bytes 1..3      salt
//   bytes 4..N-1    the first N-4 bytes of the digest
// Digest: h0 = SHA-256(salt || password), then kPasswordHashRounds times
// h = SHA-256(h || salt || password).  The rounds make a guess cost about as
// much as a millisecond of work; the truncation to the field's width is what
// the layout allows (a 10-byte field keeps 48 bits).
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace velmo {

constexpr std::byte kPasswordHashMarker{0x01};
constexpr std::size_t kPasswordSaltSize = 3;
constexpr std::size_t kMinPasswordFieldSize = 8;
constexpr int kPasswordHashRounds = 4096;

using Sha256Digest = std::array<std::uint8_t, 32>;

// SHA-256 (FIPS 180-4).
Sha256Digest Sha256(std::span<const std::byte> data);
Sha256Digest Sha256(std::string_view data);

// Whether the field holds a password hash written by StorePasswordHash.
bool IsPasswordHashField(std::span<const std::byte> field);

// Writes the hash of `password` (its bytes exactly as given) with `salt`.
// The field must be at least kMinPasswordFieldSize bytes (a programming error
// otherwise: nothing is written).
void StorePasswordHash(std::span<std::byte> field, std::string_view password,
                       std::span<const std::byte, kPasswordSaltSize> salt);
// Same with a fresh random salt.
void StorePasswordHash(std::span<std::byte> field, std::string_view password);

// True when the field is a password hash and `password` hashes to it.  The
// comparison takes the same time wherever the bytes differ.
bool CheckPasswordHash(std::span<const std::byte> field, std::string_view password);

}  // namespace velmo
