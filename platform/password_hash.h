#pragma once
// Passwords the program keeps (formula protection now; condition sets and the
// account book later).  A password is never stored or compared in the clear:
// every store holds an Argon2id hash made by libsodium over a random salt
// from the system's random source, and every check compares in constant time.
//
// Two forms, one hash:
//
// * The field form, for a record whose layout already has a fixed-width
//   password field that other readers know by offset.  The field keeps its
//   width and place; it holds a marker, a 3-byte salt and as many bytes of
//   the Argon2id output as fit.  An N-byte field (N >= kMinPasswordFieldSize):
//     byte 0          kPasswordHashMarker (0x02; typed text never starts with it)
//     bytes 1..3      salt (the Argon2id salt is these 3 bytes and a fixed
//                     13-byte tail, since the library takes 16)
//     bytes 4..N-1    the first N-4 bytes of Argon2id(password, salt) with an
//                     output of max(16, N-4) bytes, at kPasswordHashCost
//   The cost is not in the field, so a field checks only at the cost it was
//   made with, which for every stored field is kPasswordHashCost.  A 10-byte
//   field keeps 48 bits of the digest: a wrong password passes about once in
//   2^48 tries, each costing a full Argon2id run.
//   Fields of earlier versions (marker 0x01, kOldPasswordHashMarker: the same
//   layout over an iterated salted SHA-256) are still checked, never written;
//   CheckAndUpgradePasswordHash rewrites a field of that form in this one as
//   soon as its password is given, so the record's next save holds the new
//   form.
//   Used by: the formula definitions (store/indicator_def.h, the 10-byte field
//   at offset 55 of a \Velmo.PRA record), whose layout must stay as it is.
//
// * The string form, for a store that has room of its own (a companion file
//   beside its index): libsodium's own string, which carries the algorithm,
//   the cost, a 16-byte salt and a 32-byte digest, at most kPasswordStringMax
//   ASCII characters ("$argon2id$v=19$m=65536,t=2,p=1$<salt>$<digest>").
//   It checks at the cost it names, so the cost can be raised later
//   (PasswordStringNeedsRehash says when a stored string is below the
//   current one).
//   Used by: the condition sets and the account book, which keep their
//   passwords in companion files of their save sets.
//
// Both forms hash the password's bytes exactly as given.  What a store hands
// over is PasswordBytes(typed): the typed text (UTF-8) converted to GBK with
// trailing blanks dropped, as the formula record has always compared it, so
// "密码" typed in the window checks the same wherever it is kept, while the
// UTF-8 bytes of "密码" passed straight in are another password than its GBK
// bytes.
//
// Cost: kPasswordHashCost is the library's interactive limits (2 passes over
// 64 MiB).  kLeastPasswordHashCost exists for tests that need many hashes;
// nothing stored by the program uses it.
//
// Failures: the library fails to start, or cannot have the memory; then a
// store leaves what it was given untouched and says so, and a check answers
// "wrong".  Nothing here logs, keeps or returns a password.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace velmo {

struct PasswordHashCost {
  unsigned long long Passes;  // Argon2id's time cost (libsodium's opslimit)
  std::size_t MemoryBytes;    // its memory (memlimit)
};
// The library's interactive limits: every password the program stores.
inline constexpr PasswordHashCost kPasswordHashCost{2, std::size_t{64} << 20};
// The library's least (1 pass over 8 KiB): tests only.
inline constexpr PasswordHashCost kLeastPasswordHashCost{1, 8192};

// Starts the library (sodium_init); main calls it once before any window.
// Every function below starts it too when main did not (the call is cheap
// once done), so tests need not.  False when the library cannot start.
bool InitPasswordHashing();

// How many Argon2id runs (stores and checks of either form) this process has
// made: what one user action costs, for the tools' and the tests' account.
std::uint64_t PasswordHashRuns();

// The bytes every store hashes for a typed password: GBK (a character GBK
// lacks becomes '?'), trailing blanks dropped.
std::string PasswordBytes(std::string_view typedUtf8);
// Overwrites a copy of a password before it is freed.
void WipePasswordBytes(std::string& bytes);

// --- Field form --------------------------------------------------------
inline constexpr std::byte kPasswordHashMarker{0x02};
inline constexpr std::byte kOldPasswordHashMarker{0x01};
inline constexpr std::size_t kPasswordSaltSize = 3;
inline constexpr std::size_t kMinPasswordFieldSize = 8;

// Whether the field holds a password hash of either form.
bool IsPasswordHashField(std::span<const std::byte> field);
// Whether it is of the earlier form (to be rewritten once its password is known).
bool IsOldPasswordHashField(std::span<const std::byte> field);

// Writes the hash of `password` with a fresh random salt.  False, and the
// field untouched, when the field is narrower than kMinPasswordFieldSize or
// the library fails.
[[nodiscard]] bool StorePasswordHash(std::span<std::byte> field, std::string_view password,
                                     PasswordHashCost cost = kPasswordHashCost);
// Same with a given salt: for bytes pinned in tests.
[[nodiscard]] bool StorePasswordHash(std::span<std::byte> field, std::string_view password,
                                     std::span<const std::byte, kPasswordSaltSize> salt,
                                     PasswordHashCost cost = kPasswordHashCost);

// True when the field is a password hash of either form and `password` is
// its password.  The digest bytes are compared in constant time.
bool CheckPasswordHash(std::span<const std::byte> field, std::string_view password,
                       PasswordHashCost cost = kPasswordHashCost);

// CheckPasswordHash, and when the password is right and the field is of the
// earlier form, the field rewritten in the current form (left as it was if
// that fails; the answer stays right).
bool CheckAndUpgradePasswordHash(std::span<std::byte> field, std::string_view password,
                                 PasswordHashCost cost = kPasswordHashCost);

// --- String form -------------------------------------------------------
inline constexpr std::size_t kPasswordStringMax = 127;

// libsodium's string of `password` at `cost`, with a fresh random salt.
Result<std::string> HashPasswordString(std::string_view password, PasswordHashCost cost = kPasswordHashCost);

// True when `stored` is such a string and `password` is its password.  A
// string that is too long, holds a NUL, is not Argon2id or names a cost
// above the library's "sensitive" limits (4 passes, 1 GiB) is refused
// without hashing: a damaged file never makes a check take the machine.
bool CheckPasswordString(std::string_view stored, std::string_view password);

// True when `stored` was made at another cost than `cost` (or is not a valid
// string): the caller rehashes at its next chance.
bool PasswordStringNeedsRehash(std::string_view stored, PasswordHashCost cost = kPasswordHashCost);

// --- Wrong answers in a row ------------------------------------------
// Each further wrong password in a row waits longer before it is answered;
// a right one ends the row.  No wait after the first (a slip of the finger),
// then 0.1 s, doubling, at most 10 s: WaitAfter(n) for the n-th in a row.
// The wait runs through Sleep, which tests replace.
class PasswordRetryDelay {
 public:
  using Sleeper = std::function<void(std::chrono::milliseconds)>;

  Sleeper Sleep = DefaultSleep;

  // After a check: a right answer clears the row, a wrong one counts and waits.
  void Answered(bool right);
  int WrongInARow() const { return wrongInARow_; }

  static std::chrono::milliseconds WaitAfter(int wrongInARow);
  static void DefaultSleep(std::chrono::milliseconds wait);

 private:
  int wrongInARow_ = 0;
};

}  // namespace velmo
