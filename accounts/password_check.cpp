/*
 * Reads and writes fixed-size password entries in a file image held in memory, and decides whether
 * typed bytes open an account. PasswordCheckAt supplies the check and AccountPasswordBytes the
 * typed bytes that PasswordOpens takes. An empty string stands for "none" in both.
 */
#include "accounts/password_check.h"

#include <algorithm>
#include <cstring>

#include "platform/gbk.h"
#include "platform/password_hash.h"

namespace velmo::accounts {

namespace {

// Equal texts, looked at byte by byte to the longer one's end whatever differs.
bool sameBytes(std::string_view a, std::string_view b) {
  const std::size_t n = std::max(a.size(), b.size());
  // Unequal lengths count as a difference at once, since the 0 used past the shorter end would
  // match a real NUL byte.
  unsigned diff = a.size() == b.size() ? 0u : 1u;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
    const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
    diff |= static_cast<unsigned>(x ^ y);
  }
  return diff == 0;
}

}  // namespace

std::string PasswordCheckAt(std::span<const std::byte> image, int pos) {
  if (pos < 0) return {};
  const std::size_t at = static_cast<std::size_t>(pos) * kPasswordCheckRecSize;
  // An entry cut short by the end of the image counts as none.
  if (at + kPasswordCheckRecSize > image.size()) return {};
  const char* p = reinterpret_cast<const char*>(image.data() + at);
  return std::string(p, strnlen(p, kPasswordCheckRecSize));
}

void SetPasswordCheckAt(std::vector<std::byte>& image, int pos, std::string_view check) {
  if (pos < 0) return;
  const std::size_t at = static_cast<std::size_t>(pos) * kPasswordCheckRecSize;
  // Whole entries only: a cut-short last entry is made whole.
  const std::size_t whole = image.size() / kPasswordCheckRecSize * kPasswordCheckRecSize;
  // With 300 bytes and pos 3 the image grows to 512, NULs completing the entry at 256.
  image.resize(std::max(whole, at + kPasswordCheckRecSize), std::byte{0});
  std::fill(image.begin() + static_cast<std::ptrdiff_t>(at),
            image.begin() + static_cast<std::ptrdiff_t>(at + kPasswordCheckRecSize), std::byte{0});
  // At most 127 bytes, so a NUL always ends the entry; the fill before it removes the tail of a
  // longer old check.
  std::memcpy(image.data() + at, check.data(), std::min(check.size(), kPasswordCheckRecSize - 1));
}

bool PasswordOpens(std::string_view check, const AccountIdxRec& rec, std::string_view passwordGbk) {
  // Also refuses typed text that GBK could not hold, which arrives here empty.
  if (passwordGbk.empty()) return false;
  // A stored check decides alone; the plain password is not tried after it fails.
  if (!check.empty()) return CheckPasswordString(check, passwordGbk);
  if (HasPlainPassword(rec)) return sameBytes(PlainPassword(rec), passwordGbk);
  return false;
}

std::string AccountPasswordBytes(std::string_view typedUtf8) {
  auto gbk = Utf8ToGbk(typedUtf8);
  return gbk ? *gbk : std::string();
}

}  // namespace velmo::accounts
