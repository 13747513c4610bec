#pragma once
// Little-endian field access at a byte offset of a record buffer.  Every record
// codec is built on these; they are the only code that turns bytes into numbers.
// Offsets are 0-based within the record; the caller's buffer must hold the field
// (record codecs take fixed-size spans, so this is checked by construction).
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace velmo {

using Bytes = std::span<std::byte>;
using ConstBytes = std::span<const std::byte>;

namespace detail {
// On a little-endian machine a field is one unaligned load or store.
template <typename U>
inline U loadLE(ConstBytes b, std::size_t at) {
  U v = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&v, b.data() + at, sizeof(U));
  } else {
    for (std::size_t i = 0; i < sizeof(U); ++i)
      v |= static_cast<U>(std::to_integer<std::uint8_t>(b[at + i])) << (8 * i);
  }
  return v;
}
template <typename U>
inline void storeLE(Bytes b, std::size_t at, U v) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(b.data() + at, &v, sizeof(U));
  } else {
    for (std::size_t i = 0; i < sizeof(U); ++i)
      b[at + i] = static_cast<std::byte>((v >> (8 * i)) & 0xFF);
  }
}
}  // namespace detail

inline std::uint8_t loadU8(ConstBytes b, std::size_t at) { return std::to_integer<std::uint8_t>(b[at]); }
inline std::int8_t loadI8(ConstBytes b, std::size_t at) { return static_cast<std::int8_t>(loadU8(b, at)); }
inline std::uint16_t loadU16(ConstBytes b, std::size_t at) { return detail::loadLE<std::uint16_t>(b, at); }
inline std::int16_t loadI16(ConstBytes b, std::size_t at) { return static_cast<std::int16_t>(loadU16(b, at)); }
inline std::uint32_t loadU32(ConstBytes b, std::size_t at) { return detail::loadLE<std::uint32_t>(b, at); }
inline std::int32_t loadI32(ConstBytes b, std::size_t at) { return static_cast<std::int32_t>(loadU32(b, at)); }
inline float loadF32(ConstBytes b, std::size_t at) { return std::bit_cast<float>(loadU32(b, at)); }
inline double loadF64(ConstBytes b, std::size_t at) {
  return std::bit_cast<double>(detail::loadLE<std::uint64_t>(b, at));
}

inline void storeU8(Bytes b, std::size_t at, std::uint8_t v) { b[at] = static_cast<std::byte>(v); }
inline void storeI8(Bytes b, std::size_t at, std::int8_t v) { storeU8(b, at, static_cast<std::uint8_t>(v)); }
inline void storeU16(Bytes b, std::size_t at, std::uint16_t v) { detail::storeLE(b, at, v); }
inline void storeI16(Bytes b, std::size_t at, std::int16_t v) { storeU16(b, at, static_cast<std::uint16_t>(v)); }
inline void storeU32(Bytes b, std::size_t at, std::uint32_t v) { detail::storeLE(b, at, v); }
inline void storeI32(Bytes b, std::size_t at, std::int32_t v) { storeU32(b, at, static_cast<std::uint32_t>(v)); }
inline void storeF32(Bytes b, std::size_t at, float v) { storeU32(b, at, std::bit_cast<std::uint32_t>(v)); }
inline void storeF64(Bytes b, std::size_t at, double v) {
  detail::storeLE(b, at, std::bit_cast<std::uint64_t>(v));
}

// Raw bytes of a field (fixed-width texts are handled by gbk.h on top of these).
inline void loadRaw(ConstBytes b, std::size_t at, std::span<std::byte> out) {
  std::memcpy(out.data(), b.data() + at, out.size());
}
inline void storeRaw(Bytes b, std::size_t at, ConstBytes in) {
  std::memcpy(b.data() + at, in.data(), in.size());
}

}  // namespace velmo
