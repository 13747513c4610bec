#pragma once
// IndicatorDef: one indicator definition, a built-in indicator or a user
// formula; one 237-byte record of \Velmo.PRA (record n + 1 holds table entry n).
//
//   Offset Size Type   Field
//   0      2    int16  Id: for a built-in indicator its table index
//   2      1    uint8  Kind: 3 gets a buy/sell indication rule, 1 none, 0 user formula
//   3      10   GBK    Code: short name ("SWKD"); a user formula's name
//   13     40   GBK    Description ("慢速KD指标")
//   53     2    int16  PasswordFlag: -1 protected, 0 not
//   55     10   bytes  Password: blanks (none), or a salted hash (see below)
//   65     2    int16  BuiltIn: -1 built-in indicator, 0 user formula
//   67     128  int16  Params: parameter row r (0..3) of period slot s (0..15) at
//                      67 + 32r + 2s; slot s serves chart period s; -1 = row unused
//   195    1    uint8  Placement: 1 price pane, 2 volume pane, 3 indicator window
//   196    1    uint8  Scale: 1 natural, 2 fixed 0 to 100
//   197    40   GBK    FormulaHead: the first characters of a user formula's text
//
// Texts are GBK on file, blank-padded and cut at a whole character; in memory
// they are UTF-8 without the trailing blanks.
//
// The password field never holds a password in the clear: SetIndicatorPassword
// stores a salted Argon2id hash of the password in its 10 bytes, the field form
// of platform/password_hash.h (marker, salt, digest), so the record keeps its
// size and offsets.  Records written by older versions may hold instead:
// - the password as text ("legacy"): replaced by its hash as soon as it is
//   loaded (LoadIndicatorTable) or checked (CheckIndicatorPassword);
// - the earlier hash form (marker 0x01): checked as it is, and rewritten in the
//   current form by the first right CheckIndicatorPassword, so the record's
//   next save (the exit save) holds the current form.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace velmo::store {

inline constexpr std::size_t kIndicatorDefSize = 237;
inline constexpr std::size_t kIndicatorPasswordOffset = 55;  // the loader rewrites just this field
inline constexpr std::size_t kIndicatorPasswordSize = 10;
inline constexpr int kIndicatorParamRows = 4;
inline constexpr int kIndicatorPeriodSlots = 16;

using IndicatorPassword = std::array<std::byte, kIndicatorPasswordSize>;

// A password field that holds no password (ten blanks).
inline constexpr IndicatorPassword kNoIndicatorPassword = {
    std::byte{' '}, std::byte{' '}, std::byte{' '}, std::byte{' '}, std::byte{' '},
    std::byte{' '}, std::byte{' '}, std::byte{' '}, std::byte{' '}, std::byte{' '}};

struct IndicatorDef {
  std::int16_t Id = 0;
  std::uint8_t Kind = 0;
  std::string Code;
  std::string Description;
  std::int16_t PasswordFlag = 0;
  IndicatorPassword Password = kNoIndicatorPassword;  // raw bytes; see above
  std::int16_t BuiltIn = 0;
  // Params[row][slot]
  std::array<std::array<std::int16_t, kIndicatorPeriodSlots>, kIndicatorParamRows> Params{};
  std::uint8_t Placement = 0;
  std::uint8_t Scale = 0;
  std::string FormulaHead;

  bool operator==(const IndicatorDef&) const = default;
};

void encodeIndicatorDef(const IndicatorDef& d, std::span<std::byte, kIndicatorDefSize> out);
IndicatorDef decodeIndicatorDef(std::span<const std::byte, kIndicatorDefSize> in);

// --- Password protection -------------------------------------------------
// Passwords are compared as the formula manager compares them: without
// trailing blanks, as GBK text.  An empty password (or blanks) means "none":
// the field is set to blanks, and a blank field matches only an empty password.
// The protection switch itself is PasswordFlag, which these leave alone.

// Stores a fresh salted hash of `plain` (UTF-8) in the password field.  False,
// and the field as it was, when the hash could not be made (no memory).
bool SetIndicatorPassword(IndicatorDef& d, std::string_view plain);

// True when `plain` is the definition's password.  A legacy clear-text field is
// compared as text once and, when it matches, replaced by its hash, so the
// clear text leaves memory and, with the next save, the file; a field of the
// earlier hash form that matches is rewritten in the current form likewise.
bool CheckIndicatorPassword(IndicatorDef& d, std::string_view plain);

// Field states, for the loader's migration and for tests.
bool IndicatorPasswordIsBlank(const IndicatorDef& d);
bool IndicatorPasswordIsLegacy(const IndicatorDef& d);  // clear text from an older file
// A legacy field that could be a password typed into the formula manager:
// printable GBK text padded with blanks (or NULs).  Any other bytes in a field
// that is neither blank nor a hash are damage, which no password opens.
bool IndicatorPasswordIsPlainText(const IndicatorDef& d);
// Replaces a legacy clear-text field by the hash of that text (nothing else
// changes); returns whether it did.
bool MigrateIndicatorPassword(IndicatorDef& d);

}  // namespace velmo::store
