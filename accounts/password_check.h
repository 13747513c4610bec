#pragma once
// The accounts' password checks, kept beside the index in \tarnman.pwd: one
// 128-byte entry per index position (entry k at byte k * 128), each the
// platform's password string (libsodium's Argon2id string, salt and cost
// inside it, platform/password_hash.h) padded with NULs.  An entry of NULs,
// or one past the end of the file, is no check.  The index record's own
// password field is too narrow for it and holds five NULs.
//
// A password is its GBK bytes exactly as typed (a trailing blank counts).
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/account_records.h"

namespace velmo::accounts {

inline constexpr std::size_t kPasswordCheckRecSize = 128;

// The check of position `pos` in the file's bytes; empty when there is none.
std::string PasswordCheckAt(std::span<const std::byte> image, int pos);
// Puts `check` at `pos`, the file growing with NUL entries when it is shorter.
void SetPasswordCheckAt(std::vector<std::byte>& image, int pos, std::string_view check);

// Whether `passwordGbk` opens the account: against its check when it has
// one; else against the plain password its index record still holds
// (compared without an early exit); a position with neither opens to nothing.
bool PasswordOpens(std::string_view check, const AccountIdxRec& rec, std::string_view passwordGbk);

// The typed password (UTF-8) as the bytes that are checked: GBK, nothing
// trimmed.  Empty when GBK cannot hold it.
std::string AccountPasswordBytes(std::string_view typedUtf8);

}  // namespace velmo::accounts
