#include "platform/password_hash.h"

#include <random>
#include <vector>

namespace velmo {

namespace {

constexpr std::uint32_t kRoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

inline std::uint32_t rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

void compressBlock(std::uint32_t h[8], const std::uint8_t* block) {
  std::uint32_t w[64];
  for (int i = 0; i < 16; ++i)
    w[i] = (std::uint32_t{block[4 * i]} << 24) | (std::uint32_t{block[4 * i + 1]} << 16) |
           (std::uint32_t{block[4 * i + 2]} << 8) | std::uint32_t{block[4 * i + 3]};
  for (int i = 16; i < 64; ++i) {
    const std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
  for (int i = 0; i < 64; ++i) {
    const std::uint32_t s1 = rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25);
    const std::uint32_t ch = (e & f) ^ (~e & g);
    const std::uint32_t t1 = k + s1 + ch + kRoundConstants[i] + w[i];
    const std::uint32_t s0 = rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22);
    const std::uint32_t maj = (a & b) ^ (a & c) ^ (b & c);
    const std::uint32_t t2 = s0 + maj;
    k = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e, h[5] += f, h[6] += g, h[7] += k;
}

Sha256Digest sha256Bytes(const std::uint8_t* data, std::size_t n) {
  std::uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                        0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  std::size_t done = 0;
  for (; done + 64 <= n; done += 64) compressBlock(h, data + done);
  // The tail, the 0x80 terminator and the 64-bit big-endian bit length.
  std::uint8_t last[128] = {};
  const std::size_t rest = n - done;
  for (std::size_t i = 0; i < rest; ++i) last[i] = data[done + i];
  last[rest] = 0x80;
  const std::size_t blocks = rest + 1 + 8 <= 64 ? 1 : 2;
  const std::uint64_t bits = static_cast<std::uint64_t>(n) * 8;
  for (int i = 0; i < 8; ++i)
    last[blocks * 64 - 1 - i] = static_cast<std::uint8_t>(bits >> (8 * i));
  for (std::size_t b = 0; b < blocks; ++b) compressBlock(h, last + 64 * b);
  Sha256Digest out{};
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 4; ++j) out[4 * i + j] = static_cast<std::uint8_t>(h[i] >> (24 - 8 * j));
  return out;
}

Sha256Digest passwordDigest(std::span<const std::byte, kPasswordSaltSize> salt,
                            std::string_view password) {
  std::vector<std::uint8_t> buf;
  buf.reserve(32 + salt.size() + password.size());
  for (std::byte b : salt) buf.push_back(std::to_integer<std::uint8_t>(b));
  for (char c : password) buf.push_back(static_cast<std::uint8_t>(c));
  Sha256Digest h = sha256Bytes(buf.data(), buf.size());
  buf.insert(buf.begin(), h.begin(), h.end());  // h || salt || password
  for (int r = 0; r < kPasswordHashRounds; ++r) {
    for (std::size_t i = 0; i < h.size(); ++i) buf[i] = h[i];
    h = sha256Bytes(buf.data(), buf.size());
  }
  return h;
}

}  // namespace

Sha256Digest Sha256(std::span<const std::byte> data) {
  return sha256Bytes(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
}

Sha256Digest Sha256(std::string_view data) {
  return sha256Bytes(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
}

bool IsPasswordHashField(std::span<const std::byte> field) {
  return field.size() >= kMinPasswordFieldSize && field[0] == kPasswordHashMarker;
}

void StorePasswordHash(std::span<std::byte> field, std::string_view password,
                       std::span<const std::byte, kPasswordSaltSize> salt) {
  if (field.size() < kMinPasswordFieldSize) return;
  const Sha256Digest h = passwordDigest(salt, password);
  field[0] = kPasswordHashMarker;
  for (std::size_t i = 0; i < kPasswordSaltSize; ++i) field[1 + i] = salt[i];
  const std::size_t keep = field.size() - 1 - kPasswordSaltSize;
  // A field wider than the digest is zero-filled behind it.
  for (std::size_t i = 0; i < keep; ++i)
    field[1 + kPasswordSaltSize + i] = static_cast<std::byte>(i < h.size() ? h[i] : 0);
}

void StorePasswordHash(std::span<std::byte> field, std::string_view password) {
  std::random_device rd;
  std::array<std::byte, kPasswordSaltSize> salt{};
  const std::uint32_t r = rd();
  for (std::size_t i = 0; i < salt.size(); ++i) salt[i] = static_cast<std::byte>(r >> (8 * i));
  StorePasswordHash(field, password, salt);
}

bool CheckPasswordHash(std::span<const std::byte> field, std::string_view password) {
  if (!IsPasswordHashField(field)) return false;
  std::array<std::byte, kPasswordSaltSize> salt{};
  for (std::size_t i = 0; i < salt.size(); ++i) salt[i] = field[1 + i];
  const Sha256Digest h = passwordDigest(salt, password);
  const std::size_t keep = field.size() - 1 - kPasswordSaltSize;
  std::uint8_t diff = 0;
  for (std::size_t i = 0; i < keep; ++i) {
    const std::uint8_t want = i < h.size() ? h[i] : 0;
    diff |= static_cast<std::uint8_t>(std::to_integer<std::uint8_t>(field[1 + kPasswordSaltSize + i]) ^ want);
  }
  return diff == 0;
}

}  // namespace velmo
