/*
 * Turns passwords into salted Argon2id hashes through libsodium and checks typed ones against
 * them, in a fixed-width field or a self-describing string. A field's digest is made in a buffer
 * that wipes itself, then cut to the field's width; a check repeats the computation with the salt
 * read back from the field. Old SHA-256 fields branch off inside the check and can be rewritten
 * once the password has matched. Hashing starts the library first and adds each Argon2id run to
 * one process-wide counter. The retry delay stands apart and keeps just a count of wrong answers.
 */
#include "platform/password_hash.h"

#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <array>
#include <charconv>
#include <thread>
#include <vector>

#include "platform/gbk.h"

namespace velmo {

// The header writes these limits as plain numbers; the build stops here if they part from the
// library's. kPasswordStringMax leaves out the closing NUL: 127 + 1 = 128.
static_assert(kPasswordHashCost.Passes == crypto_pwhash_OPSLIMIT_INTERACTIVE);
static_assert(kPasswordHashCost.MemoryBytes == crypto_pwhash_MEMLIMIT_INTERACTIVE);
static_assert(kLeastPasswordHashCost.Passes == crypto_pwhash_OPSLIMIT_MIN);
static_assert(kLeastPasswordHashCost.MemoryBytes == crypto_pwhash_MEMLIMIT_MIN);
static_assert(kPasswordStringMax + 1 == crypto_pwhash_STRBYTES);

namespace {

// 1 marker byte + 3 salt bytes = 4, so a 10-byte field has 6 bytes left for the digest.
constexpr std::size_t kDigestAt = 1 + kPasswordSaltSize;
// The library's salt is 16 bytes; the field keeps 3 and this tail is the rest.
constexpr std::string_view kSaltTail = "velmo.pwfield";
// The tail goes into every field digest: another text of the same length would still build, but
// stored fields would stop matching.
static_assert(kPasswordSaltSize + kSaltTail.size() == crypto_pwhash_SALTBYTES);
// Earlier versions' field digest: rounds of h = SHA-256(h || salt || password).
constexpr int kOldHashRounds = 4096;

const unsigned char* bytesOf(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }
unsigned char* bytesOf(std::span<std::byte> s) { return reinterpret_cast<unsigned char*>(s.data()); }
const unsigned char* bytesOf(std::span<const std::byte> s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// Wiped when it goes: it holds digest bytes of a password.
struct Secret {
  std::vector<unsigned char> bytes;
  explicit Secret(std::size_t n) : bytes(n) {}
  ~Secret() { sodium_memzero(bytes.data(), bytes.size()); }
  Secret(const Secret&) = delete;
  Secret& operator=(const Secret&) = delete;
};

// sodium_init gives 0 on the first start, 1 when already started and -1 on failure, so repeated
// calls count as success.
bool started() { return sodium_init() >= 0; }

// Relaxed order is enough: the counter guards no other data, and just its total matters.
std::atomic<std::uint64_t> argonRuns{0};
void countRun() { argonRuns.fetch_add(1, std::memory_order_relaxed); }

// Argon2id of the password over the field's salt, as long as `out`; false when the library fails.
bool fieldDigest(std::span<const std::byte, kPasswordSaltSize> salt, std::string_view password,
                 PasswordHashCost cost, Secret& out) {
  std::array<unsigned char, crypto_pwhash_SALTBYTES> fullSalt{};
  std::copy_n(reinterpret_cast<const unsigned char*>(salt.data()), kPasswordSaltSize, fullSalt.begin());
  std::copy(kSaltTail.begin(), kSaltTail.end(), fullSalt.begin() + kPasswordSaltSize);
  // Counted before the call, so a run that fails for lack of memory is in the total too.
  countRun();
  return crypto_pwhash(out.bytes.data(), out.bytes.size(), password.data(), password.size(), fullSalt.data(),
                       cost.Passes, cost.MemoryBytes, crypto_pwhash_ALG_ARGON2ID13) == 0;
}

// The subtraction is unsigned and would wrap for a field under 4 bytes, so callers check
// kMinPasswordFieldSize first.
std::size_t digestKept(std::span<const std::byte> field) { return field.size() - kDigestAt; }
// The library refuses outputs under 16 bytes, so a 10-byte field makes 16 and keeps 6, while a
// 40-byte field makes and keeps 36. Argon2 mixes the output length into the hash, so store and
// check must both take the length from here.
std::size_t digestMade(std::span<const std::byte> field) {
  return std::max<std::size_t>(crypto_pwhash_BYTES_MIN, digestKept(field));
}

// The first hash has no h in front, then 4096 rounds follow, 4097 SHA-256 runs in all. The count
// and the order h, salt, password must stay, or old fields no longer check. `h` must hold 32
// bytes.
void oldFieldDigest(std::span<const std::byte> salt, std::string_view password, Secret& h) {
  crypto_hash_sha256_state st;
  crypto_hash_sha256_init(&st);
  crypto_hash_sha256_update(&st, bytesOf(salt), salt.size());
  crypto_hash_sha256_update(&st, bytesOf(password), password.size());
  crypto_hash_sha256_final(&st, h.bytes.data());
  for (int r = 0; r < kOldHashRounds; ++r) {
    crypto_hash_sha256_init(&st);
    crypto_hash_sha256_update(&st, h.bytes.data(), h.bytes.size());
    crypto_hash_sha256_update(&st, bytesOf(salt), salt.size());
    crypto_hash_sha256_update(&st, bytesOf(password), password.size());
    crypto_hash_sha256_final(&st, h.bytes.data());
  }
  // The state has taken in password bytes, so it is wiped like the digest.
  sodium_memzero(&st, sizeof st);
}

// The field's digest bytes against `want`, which is at least as long; an old
// field wider than its 32-byte digest holds zeros behind it.
bool sameDigest(std::span<const std::byte> field, const Secret& want) {
  const std::size_t keep = digestKept(field);
  // A 10-byte old field compares min(6, 32) = 6 bytes. A 40-byte one compares 32 and then needs
  // its last 4 to be zero. For the current form `want` covers the whole field, so the loop below
  // does not run.
  const std::size_t n = std::min(keep, want.bytes.size());
  bool same = sodium_memcmp(bytesOf(field.subspan(kDigestAt, n)), want.bytes.data(), n) == 0;
  for (std::size_t i = n; i < keep; ++i) same &= field[kDigestAt + i] == std::byte{0};
  return same;
}

// "$argon2id$v=19$m=<KiB>,t=<passes>,p=<lanes>$": the cost a string names.
bool stringCost(std::string_view s, std::size_t& kib, unsigned long long& passes) {
  constexpr std::string_view head = "$argon2id$v=19$m=";
  if (s.substr(0, head.size()) != head) return false;
  const char* p = s.data() + head.size();
  const char* end = s.data() + s.size();
  auto r = std::from_chars(p, end, kib);
  // from_chars reports a number too large for its type as an error, so an overflowing cost is
  // refused instead of wrapping. The length test comes before the three characters are read.
  if (r.ec != std::errc() || end - r.ptr < 3 || std::string_view(r.ptr, 3) != ",t=") return false;
  r = std::from_chars(r.ptr + 3, end, passes);
  return r.ec == std::errc();
}

}  // namespace

bool InitPasswordHashing() { return started(); }

std::uint64_t PasswordHashRuns() { return argonRuns.load(std::memory_order_relaxed); }

std::string PasswordBytes(std::string_view typedUtf8) {
  Result<std::string> gbk = Utf8ToGbk(typedUtf8);
  // The strict conversion is tried first; the lossy one steps in when it reports an error, so
  // there are bytes to hash either way.
  const std::string s = gbk ? *gbk : Utf8ToGbkLossy(typedUtf8);
  return std::string(TrimRight(s));
}

// sodium_memzero is not optimised away as a plain memset before a free can be. The string keeps
// its length and holds NULs.
void WipePasswordBytes(std::string& bytes) { sodium_memzero(bytes.data(), bytes.size()); }

// --- Field form ---

bool IsPasswordHashField(std::span<const std::byte> field) {
  // The size is tested first, since an empty span has no field[0] to read.
  return field.size() >= kMinPasswordFieldSize &&
         (field[0] == kPasswordHashMarker || field[0] == kOldPasswordHashMarker);
}

bool IsOldPasswordHashField(std::span<const std::byte> field) {
  return field.size() >= kMinPasswordFieldSize && field[0] == kOldPasswordHashMarker;
}

bool StorePasswordHash(std::span<std::byte> field, std::string_view password,
                       std::span<const std::byte, kPasswordSaltSize> salt, PasswordHashCost cost) {
  if (field.size() < kMinPasswordFieldSize || !started()) return false;
  // The digest is finished in its own buffer before the field's first byte changes; a failed run
  // therefore leaves the old contents whole.
  Secret digest(digestMade(field));
  if (!fieldDigest(salt, password, cost, digest)) return false;
  field[0] = kPasswordHashMarker;
  std::copy(salt.begin(), salt.end(), field.begin() + 1);
  std::copy_n(digest.bytes.begin(), digestKept(field), bytesOf(field) + kDigestAt);
  return true;
}

bool StorePasswordHash(std::span<std::byte> field, std::string_view password, PasswordHashCost cost) {
  // The library has to be up before random bytes are drawn, so this start cannot be left to the
  // overload called below.
  if (!started()) return false;
  std::array<std::byte, kPasswordSaltSize> salt{};
  randombytes_buf(salt.data(), salt.size());
  return StorePasswordHash(field, password, salt, cost);
}

bool CheckPasswordHash(std::span<const std::byte> field, std::string_view password, PasswordHashCost cost) {
  if (!IsPasswordHashField(field) || !started()) return false;
  // The fixed-size subspan needs at least 4 bytes, which the field test above has established.
  const std::span<const std::byte, kPasswordSaltSize> salt = field.subspan<1, kPasswordSaltSize>();
  if (field[0] == kOldPasswordHashMarker) {
    // The old form names no cost, so `cost` plays no part on this path.
    Secret h(crypto_hash_sha256_BYTES);
    oldFieldDigest(salt, password, h);
    return sameDigest(field, h);
  }
  Secret digest(digestMade(field));
  return fieldDigest(salt, password, cost, digest) && sameDigest(field, digest);
}

bool CheckAndUpgradePasswordHash(std::span<std::byte> field, std::string_view password, PasswordHashCost cost) {
  if (!CheckPasswordHash(field, password, cost)) return false;
  // A failed rewrite is ignored on purpose: the field still holds its old hash and the password
  // was right. After a rewrite the field checks at `cost`, and the caller still has to save it.
  if (IsOldPasswordHashField(field)) (void)StorePasswordHash(field, password, cost);
  return true;
}

// --- String form ---

Result<std::string> HashPasswordString(std::string_view password, PasswordHashCost cost) {
  if (!started()) return Result<std::string>::Error("the password library did not start");
  std::array<char, crypto_pwhash_STRBYTES> out{};
  countRun();
  if (crypto_pwhash_str_alg(out.data(), password.data(), password.size(), cost.Passes, cost.MemoryBytes,
                            crypto_pwhash_ALG_ARGON2ID13) != 0) {
    return Result<std::string>::Error("no memory for the password hash");
  }
  // Copying stops at the first NUL, which drops the padding; CheckPasswordString refuses a string
  // with a NUL in it.
  return std::string(out.data());
}

bool CheckPasswordString(std::string_view stored, std::string_view password) {
  if (stored.size() > kPasswordStringMax || stored.find('\0') != std::string_view::npos) return false;
  std::size_t kib = 0;
  unsigned long long passes = 0;
  if (!stringCost(stored, kib, passes)) return false;
  // The string's own cost decides how much memory the check takes, so it is bounded before any
  // hashing. The memory bound is 1 GiB / 1024 = 1048576 KiB.
  if (passes > crypto_pwhash_OPSLIMIT_SENSITIVE || kib > crypto_pwhash_MEMLIMIT_SENSITIVE / 1024) return false;
  if (!started()) return false;
  std::array<char, crypto_pwhash_STRBYTES> str{};
  // At most 127 characters go into 128 zeroed bytes, so the NUL the library reads up to is there.
  std::copy(stored.begin(), stored.end(), str.begin());
  countRun();
  return crypto_pwhash_str_verify(str.data(), password.data(), password.size()) == 0;
}

bool PasswordStringNeedsRehash(std::string_view stored, PasswordHashCost cost) {
  if (stored.size() > kPasswordStringMax || stored.find('\0') != std::string_view::npos) return true;
  if (!started()) return true;
  std::array<char, crypto_pwhash_STRBYTES> str{};
  std::copy(stored.begin(), stored.end(), str.begin());
  // The library answers 1 for another cost, higher or lower, and -1 for a string it cannot read;
  // both mean a rehash.
  return crypto_pwhash_str_needs_rehash(str.data(), cost.Passes, cost.MemoryBytes) != 0;
}

// --- Wrong answers ---

void PasswordRetryDelay::Answered(bool right) {
  if (right) {
    wrongInARow_ = 0;
    return;
  }
  // The cap keeps the counter from overflowing; the wait has been at its maximum since the ninth
  // wrong answer.
  if (wrongInARow_ < 1000) ++wrongInARow_;
  const std::chrono::milliseconds wait = WaitAfter(wrongInARow_);
  // An empty Sleep is skipped, since calling an empty std::function throws.
  if (wait.count() > 0 && Sleep) Sleep(wait);
}

std::chrono::milliseconds PasswordRetryDelay::WaitAfter(int wrongInARow) {
  constexpr std::chrono::milliseconds kFirst{100}, kMost{10000};
  if (wrongInARow <= 1) return std::chrono::milliseconds{0};
  std::chrono::milliseconds w = kFirst;
  // n = 4 doubles twice: 100, 200, 400 ms. n = 9 reaches 12800, which min cuts to 10000. The loop
  // ends once w reaches kMost, so a huge n cannot overflow it.
  for (int i = 2; i < wrongInARow && w < kMost; ++i) w *= 2;
  return std::min(w, kMost);
}

void PasswordRetryDelay::DefaultSleep(std::chrono::milliseconds wait) { std::this_thread::sleep_for(wait); }

}  // namespace velmo
