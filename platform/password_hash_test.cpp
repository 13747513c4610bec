/*
 * Pins the stored forms of password hashes to literal bytes and strings, then exercises storing,
 * upgrading, rehash advice, text conversion and the retry delay. One table runs known hashes
 * through the field or the string check; the later tests make new hashes and feed them back to
 * those same checks. Much of it passes the least cost explicitly to stay quick, and a field made
 * that way has to be checked with that cost too. The delay test swaps the sleeper for a recorder,
 * so it takes no real time.
 */
#include "platform/password_hash.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace velmo {
namespace password_hash_test {

namespace {

// "02 A1 ..." to bytes.
std::vector<std::byte> Hex(std::string_view s) {
  // Steps by 3, two digits and a blank, so "02 A1" gives i = 0 and 3, two bytes. A literal split
  // over two source lines needs the blank at the join, or the steps fall out of line.
  std::vector<std::byte> out;
  for (std::size_t i = 0; i + 1 < s.size(); i += 3)
    out.push_back(static_cast<std::byte>(std::stoi(std::string(s.substr(i, 2)), nullptr, 16)));
  return out;
}

std::string Kilobyte() {
  // The letters run in a cycle of 26, so the last one, at index 1023, is 'j' (1023 % 26 = 9).
  // Cutting it off gives a password that differs in its final byte alone.
  std::string s;
  for (int i = 0; i < 1024; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}

const std::string kGbkMima = "\xC3\xDC\xC2\xEB";  // "密码" in GBK
// The same two characters take four bytes in GBK and six in UTF-8, so the hashes see two different
// passwords.
const std::string kUtf8Mima = "密码";

// Picks the check a table row goes through.
enum class Form { Field, String };

}  // namespace

// Every stored value below is pinned: the field bytes of the current form and
// the strings were made by the reference Argon2 implementation (not
// libsodium), the old-form fields by the earlier versions' code (and checked
// against Python's hashlib), so a field or string written by one version
// checks in the next.  The rows at the production cost show that cost's
// bytes; the others use the least cost, which a field names only by the cost
// its check is given and a string names itself, to keep the table fast.
TEST(PasswordHash, TableOfStoredPasswordsAndTypedTexts) {
  const std::string kb = Kilobyte();
  constexpr PasswordHashCost kProd = kPasswordHashCost, kLeast = kLeastPasswordHashCost;
  // Marker 02, salt A1 B2 C3, then 6 digest bytes. The next value has the same password and salt
  // at the least cost, and its digest shares nothing with this one; that is why a check at the
  // wrong cost fails.
  const std::string mimaField = "02 A1 B2 C3 A5 9A A3 76 7F 38";  // "mima88", production cost
  const std::string mimaLeast = "02 A1 B2 C3 C3 CA 17 49 47 CB";  // "mima88", least cost
  const std::string gbkLeast = "02 5E 07 9D 23 6B FF DB 6F 26";   // "密码" in GBK
  const std::string mimaString =
      "$argon2id$v=19$m=65536,t=2,p=1$MDEyMzQ1Njc4OTo7PD0+Pw$yiGUlh8ST1ovcu0VLe8vM+Iy0uX5Wacjf4w1ztK+fWk";
  // Ends after the salt, so a row adds just its digest. m counts KiB: m=8 is the 8192 bytes of
  // kLeastPasswordHashCost.
  const std::string least = "$argon2id$v=19$m=8,t=1,p=1$MDEyMzQ1Njc4OTo7PD0+Pw$";
  const std::string gbkString = least + "ZJi7FguqQezjk6EgmlZS3QzBk4dMf1FGE7G/As4Lehw";
  // Many wrong rows differ from a right one in a single byte, letter or cost, so a failure points
  // at the part that went unread. The text field row holds the typed password in plain ASCII and
  // must still fail, because its first byte, 6D, is no marker. The row past the limits asks for
  // 4194304 KiB, 4 GiB, and is turned down before any memory is taken.
  struct Case {
    const char* name;
    Form form;
    PasswordHashCost cost;  // the field's; a string names its own
    std::string stored;     // hex bytes of a field, or the string
    std::string typed;
    bool right;
  } cases[] = {
      {"field: right", Form::Field, kProd, mimaField, "mima88", true},
      {"field: one letter short", Form::Field, kProd, mimaField, "mima8", false},
      {"field: least cost, right", Form::Field, kLeast, mimaLeast, "mima88", true},
      {"field: upper case", Form::Field, kLeast, mimaLeast, "MIMA88", false},
      {"field: a trailing blank counts here", Form::Field, kLeast, mimaLeast, "mima88 ", false},
      {"field: flipped salt byte", Form::Field, kLeast, "02 A0 B2 C3 C3 CA 17 49 47 CB", "mima88", false},
      {"field: flipped digest byte", Form::Field, kLeast, "02 A1 B2 C3 C3 CA 17 49 47 CA", "mima88", false},
      {"field: flipped marker byte", Form::Field, kLeast, "03 A1 B2 C3 C3 CA 17 49 47 CB", "mima88", false},
      {"field: checked at another cost", Form::Field, kProd, mimaLeast, "mima88", false},
      {"field: empty password", Form::Field, kLeast, "02 5E 07 9D 88 0D 23 01 3E 28", "", true},
      {"field: empty password, one blank typed", Form::Field, kLeast, "02 5E 07 9D 88 0D 23 01 3E 28", " ", false},
      {"field: 1 KB password", Form::Field, kLeast, "02 5E 07 9D 43 E9 82 EE 7B D7", kb, true},
      {"field: 1 KB less its last byte", Form::Field, kLeast, "02 5E 07 9D 43 E9 82 EE 7B D7", kb.substr(0, 1023),
       false},
      {"field: GBK text, GBK typed", Form::Field, kLeast, gbkLeast, kGbkMima, true},
      {"field: GBK text, UTF-8 typed", Form::Field, kLeast, gbkLeast, kUtf8Mima, false},
      {"field: UTF-8 text, UTF-8 typed", Form::Field, kLeast, "02 5E 07 9D 6E 8C 3E D4 73 29", kUtf8Mima, true},
      {"old field: right", Form::Field, kProd, "01 A1 B2 C3 42 4D B9 A5 1C 60", "mima88", true},
      {"old field: wrong", Form::Field, kProd, "01 A1 B2 C3 42 4D B9 A5 1C 60", "mima89", false},
      {"old field: flipped salt byte", Form::Field, kProd, "01 A1 B2 C2 42 4D B9 A5 1C 60", "mima88", false},
      {"old field: GBK right", Form::Field, kProd, "01 5E 07 9D C7 69 8D 7D 17 26", kGbkMima, true},
      {"old field: GBK text, UTF-8 typed", Form::Field, kProd, "01 5E 07 9D C7 69 8D 7D 17 26", kUtf8Mima, false},
      {"old field: empty right", Form::Field, kProd, "01 5E 07 9D 89 D0 D0 A5 25 7F", "", true},
      {"old field: 1 KB right", Form::Field, kProd, "01 5E 07 9D B2 70 C1 91 8D F2", kb, true},
      {"old field: flipped digest byte", Form::Field, kProd, "01 5E 07 9D B2 70 C1 91 8D F3", kb, false},
      {"text field", Form::Field, kProd, "6D 69 6D 61 38 38 20 20 20 20", "mima88", false},
      {"blank field", Form::Field, kProd, "20 20 20 20 20 20 20 20 20 20", "", false},
      {"string: right", Form::String, kProd, mimaString, "mima88", true},
      {"string: wrong", Form::String, kProd, mimaString, "mima8", false},
      {"string: least cost, right", Form::String, kLeast, least + "HuvG/FmAf+Lf0KGeJxTBSBdQlalTX0AzPxHDRCBS/rY",
       "mima88", true},
      {"string: flipped salt character", Form::String, kLeast,
       "$argon2id$v=19$m=8,t=1,p=1$NDEyMzQ1Njc4OTo7PD0+Pw$HuvG/FmAf+Lf0KGeJxTBSBdQlalTX0AzPxHDRCBS/rY", "mima88",
       false},
      {"string: flipped digest character", Form::String, kLeast,
       least + "HuvG/FmAf+Lf0KGeJxTBSBdQlalTX0AzPxHDRCBS/rZ", "mima88", false},
      {"string: empty password", Form::String, kLeast, least + "gWtCgorIQYoVnjsMLJsHORUJ6++y+v7UfECeNtLkTiQ", "",
       true},
      {"string: 1 KB password", Form::String, kLeast, least + "pGqwkNKioLc5Gd/G2EErS8qbPuW03WgYQTPPS2E+reL", kb, true},
      {"string: GBK text, GBK typed", Form::String, kLeast, gbkString, kGbkMima, true},
      {"string: GBK text, UTF-8 typed", Form::String, kLeast, gbkString, kUtf8Mima, false},
      {"string: UTF-8 text, UTF-8 typed", Form::String, kLeast, least + "SN0XHyXTigerJ4Q9WIgth0/AuknHvrLu7bIseMc2p9c",
       kUtf8Mima, true},
      {"string: a cost past the sensitive limits", Form::String, kLeast,
       "$argon2id$v=19$m=4194304,t=2,p=1$MDEyMzQ1Njc4OTo7PD0+Pw$yiGUlh8ST1ovcu0VLe8vM+Iy0uX5Wacjf4w1ztK+fWk", "mima88",
       false},
      {"string: not a hash", Form::String, kLeast, "mima88", "mima88", false},
      {"string: empty", Form::String, kLeast, "", "", false},
  };
  for (const Case& c : cases) {
    // The typed text is shown by its length, as it may be a kilobyte long or GBK bytes that are
    // not valid UTF-8.
    SCOPED_TRACE(::testing::Message() << c.name << " (stored " << c.stored << ", typed " << c.typed.size()
                                      << " bytes, want " << (c.right ? "right" : "wrong") << ")");
    if (c.form == Form::Field) {
      const std::vector<std::byte> field = Hex(c.stored);
      // Catches a mistyped row: a field of another width could fail its check for the wrong reason
      // and still satisfy a row that expects false.
      ASSERT_EQ(field.size(), 10u);
      EXPECT_EQ(CheckPasswordHash(field, c.typed, c.cost), c.right);
    } else {
      // No cost is passed here; the string's own m and t are used, and the row's cost is unused.
      EXPECT_EQ(CheckPasswordString(c.stored, c.typed), c.right);
    }
  }
}

TEST(PasswordHash, AStoredFieldHasThePinnedLayoutAndAFreshSaltEachTime) {
  const std::array<std::byte, 3> salt{std::byte{0xA1}, std::byte{0xB2}, std::byte{0xC3}};
  std::array<std::byte, 10> field{};
  // A given salt makes the result repeatable. No cost is named, so this runs at kPasswordHashCost
  // and must give the same bytes as the table's production row.
  ASSERT_TRUE(StorePasswordHash(field, "mima88", salt));
  const std::vector<std::byte> pinned = Hex("02 A1 B2 C3 A5 9A A3 76 7F 38");
  EXPECT_TRUE(std::equal(field.begin(), field.end(), pinned.begin(), pinned.end()));

  // Random salts (least cost: the salt is what is looked at here).
  std::array<std::byte, 10> a{}, b{};
  ASSERT_TRUE(StorePasswordHash(a, "same", kLeastPasswordHashCost));
  ASSERT_TRUE(StorePasswordHash(b, "same", kLeastPasswordHashCost));
  // The two fields come out equal when both draw the same 3-byte salt: 1 chance in 2^24 =
  // 16777216.
  EXPECT_NE(a, b) << "fails about once in 16 million runs";
  EXPECT_TRUE(CheckPasswordHash(a, "same", kLeastPasswordHashCost));
  EXPECT_TRUE(CheckPasswordHash(b, "same", kLeastPasswordHashCost));
  // Here the default cost applies. The field does not record its cost, so the mismatch shows up as
  // a wrong password, not as an error.
  EXPECT_FALSE(CheckPasswordHash(a, "same")) << "a field checks only at the cost it was made with";
}

TEST(PasswordHash, FieldsOfOtherWidthsAndFieldsThatAreNotHashes) {
  // A wide field is filled with digest to its end (pinned, reference implementation).
  const std::vector<std::byte> wide = Hex(
      "02 01 02 03 74 1A 59 A1 3C 9A 66 67 C4 6D 11 6A 24 CC 7A E1 9C 4A 15 61 9D 5B BD 25 41 1A DB 27 95 BA DE 8C "
      "79 AB AE 99");
  std::array<std::byte, 40> made{};
  const std::array<std::byte, 3> salt{std::byte{1}, std::byte{2}, std::byte{3}};
  ASSERT_TRUE(StorePasswordHash(made, "long field", salt, kLeastPasswordHashCost));
  EXPECT_TRUE(std::equal(made.begin(), made.end(), wide.begin(), wide.end()));
  // Checks the pinned bytes rather than the ones just made, so the reading side is held to the
  // reference on its own.
  EXPECT_TRUE(CheckPasswordHash(wide, "long field", kLeastPasswordHashCost));

  // Too narrow: nothing written, nothing matches.
  std::array<std::byte, 7> tiny{};
  EXPECT_FALSE(StorePasswordHash(tiny, "p", kLeastPasswordHashCost));
  EXPECT_EQ(tiny, (std::array<std::byte, 7>{}));
  EXPECT_FALSE(IsPasswordHashField(tiny));
  EXPECT_FALSE(CheckPasswordHash(tiny, "p", kLeastPasswordHashCost));
  // Wide enough for a hash, so it is the missing marker that makes it fail, not the size.
  std::array<std::byte, 10> text{};
  text.fill(std::byte{'x'});
  EXPECT_FALSE(IsPasswordHashField(text));
  // The same call must tell the two forms apart: a current field is a password hash, but not one
  // to rewrite.
  EXPECT_FALSE(IsOldPasswordHashField(Hex("02 A1 B2 C3 A5 9A A3 76 7F 38")));
  EXPECT_TRUE(IsOldPasswordHashField(Hex("01 A1 B2 C3 42 4D B9 A5 1C 60")));
}

TEST(PasswordHash, AnOldFieldIsRewrittenInTheCurrentFormOnceItsPasswordIsGiven) {
  const std::vector<std::byte> old = Hex("01 A1 B2 C3 42 4D B9 A5 1C 60");  // "mima88", earlier versions
  // A copy, so that the original bytes remain for comparison after the wrong answer.
  std::vector<std::byte> field = old;
  // The old form has no cost; the rewrite is made at the one given (least here).
  EXPECT_FALSE(CheckAndUpgradePasswordHash(field, "mima89", kLeastPasswordHashCost));
  EXPECT_EQ(field, old);  // a wrong answer changes nothing
  // The old digest matches whatever cost is given. The cost matters for the rewrite, and the check
  // after it must name the same one.
  EXPECT_TRUE(CheckAndUpgradePasswordHash(field, "mima88", kLeastPasswordHashCost));
  EXPECT_EQ(field[0], kPasswordHashMarker);
  EXPECT_FALSE(IsOldPasswordHashField(field));
  EXPECT_TRUE(CheckPasswordHash(field, "mima88", kLeastPasswordHashCost));
  // A current field is left as it is.
  const std::vector<std::byte> current = field;
  // Equal bytes show that no second store took place: it would have drawn a new salt and, but for
  // a rare repeat, changed the field.
  EXPECT_TRUE(CheckAndUpgradePasswordHash(field, "mima88", kLeastPasswordHashCost));
  EXPECT_EQ(field, current);
}

TEST(PasswordHash, TheStringFormCarriesItsCost) {
  const Result<std::string> s = HashPasswordString("mima88", kLeastPasswordHashCost);
  ASSERT_TRUE(s.ok());
  // rfind with position 0 can match at the very start alone, so this is a prefix test. The prefix
  // shows the cost as 8 KiB and 1 pass.
  EXPECT_EQ(s->rfind("$argon2id$v=19$m=8,t=1,p=1$", 0), 0u) << *s;
  EXPECT_LE(s->size(), kPasswordStringMax);
  EXPECT_TRUE(CheckPasswordString(*s, "mima88"));
  EXPECT_FALSE(CheckPasswordString(*s, "mima89"));
  // The library draws a salt for each string, so the same password gives different text while both
  // strings remain checkable.
  EXPECT_NE(*HashPasswordString("mima88", kLeastPasswordHashCost), *s);  // a fresh salt
  // Measured against the default of 64 MiB and 2 passes, a string at 8 KiB and 1 pass is out of
  // date; against its own cost, in the next line, it is current.
  EXPECT_TRUE(PasswordStringNeedsRehash(*s));
  EXPECT_FALSE(PasswordStringNeedsRehash(*s, kLeastPasswordHashCost));
  // Text that is no hash string also asks for a rehash.
  EXPECT_TRUE(PasswordStringNeedsRehash("mima88"));
  // The added NUL must cause a refusal: a C string reader would stop at it and see the valid hash
  // in front.
  EXPECT_FALSE(CheckPasswordString(*s + std::string(1, '\0'), "mima88"));
  // Adding 127 characters to a string that is not empty always passes the limit, so the size test
  // refuses it before it is copied into the fixed buffer.
  EXPECT_FALSE(CheckPasswordString(*s + std::string(kPasswordStringMax, 'A'), "mima88"));
}

TEST(PasswordHash, TheBytesHashedForATypedPasswordAreItsGbkWithoutTrailingBlanks) {
  EXPECT_EQ(PasswordBytes("密码  "), kGbkMima);
  // Blanks in front and in the middle are part of the password; just the ones at the end go.
  EXPECT_EQ(PasswordBytes(" a b "), " a b");
  EXPECT_EQ(PasswordBytes(""), "");
  std::string s = "secret";
  WipePasswordBytes(s);
  // Wiping overwrites in place and leaves the length alone, so six NULs remain, not an empty
  // string.
  EXPECT_EQ(s, std::string(6, '\0'));
}

TEST(PasswordRetryDelay, EachFurtherWrongAnswerInARowWaitsLongerUntilARightOne) {
  PasswordRetryDelay r;
  std::vector<long> waits;
  // The recorder returns at once and keeps the length of each wait; r has to outlive no one else,
  // as both live in this test.
  r.Sleep = [&](std::chrono::milliseconds w) { waits.push_back(static_cast<long>(w.count())); };
  for (int i = 0; i < 10; ++i) r.Answered(false);
  // Ten wrong answers give nine waits, because the first has none and does not call Sleep. The
  // eighth wait would be 12800 and is held at 10000.
  EXPECT_EQ(waits, (std::vector<long>{100, 200, 400, 800, 1600, 3200, 6400, 10000, 10000}));
  EXPECT_EQ(r.WrongInARow(), 10);
  r.Answered(true);
  EXPECT_EQ(r.WrongInARow(), 0);
  waits.clear();
  // After the right answer the row starts over: this one is free again and the next waits 100,
  // which leaves a single entry.
  r.Answered(false);
  r.Answered(false);
  EXPECT_EQ(waits, (std::vector<long>{100}));
  // A long row stays at the maximum; the doubling stops after seven steps however large n is.
  EXPECT_EQ(PasswordRetryDelay::WaitAfter(1000).count(), 10000);
}

}  // namespace password_hash_test
}  // namespace velmo
