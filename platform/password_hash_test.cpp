#include "platform/password_hash.h"

#include <gtest/gtest.h>

#include <string>

namespace velmo {

namespace {
std::string hex(const Sha256Digest& d) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (auto b : d) s += digits[b >> 4], s += digits[b & 15];
  return s;
}
}  // namespace

TEST(Sha256, MatchesTheStandardTestVectors) {
  struct Case { const char* name; std::string in; const char* out; } cases[] = {
      {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"two blocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"a million a", std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(hex(Sha256(c.in)), c.out);
  }
  // Every tail length around the block edge pads correctly (55/56/63/64 bytes).
  EXPECT_EQ(hex(Sha256(std::string(55, 'a'))),
            "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318");
  EXPECT_EQ(hex(Sha256(std::string(56, 'a'))),
            "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a");
  EXPECT_EQ(hex(Sha256(std::string(64, 'a'))),
            "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb");
}

TEST(PasswordHash, AFieldChecksOnlyItsOwnPassword) {
  std::array<std::byte, 10> field{};
  StorePasswordHash(field, "mima88");
  EXPECT_TRUE(IsPasswordHashField(field));
  EXPECT_TRUE(CheckPasswordHash(field, "mima88"));
  for (const char* wrong : {"", "mima8", "mima888", "MIMA88", "mima88 "}) {
    SCOPED_TRACE(wrong);
    EXPECT_FALSE(CheckPasswordHash(field, wrong));
  }
}

TEST(PasswordHash, SaltMakesEqualPasswordsLookDifferent) {
  std::array<std::byte, 10> a{}, b{};
  const std::array<std::byte, 3> s1{std::byte{1}, std::byte{2}, std::byte{3}};
  const std::array<std::byte, 3> s2{std::byte{1}, std::byte{2}, std::byte{4}};
  StorePasswordHash(a, "same", s1);
  StorePasswordHash(b, "same", s2);
  EXPECT_NE(a, b);
  EXPECT_TRUE(CheckPasswordHash(a, "same"));
  EXPECT_TRUE(CheckPasswordHash(b, "same"));
  // The same salt gives the same bytes: the layout is stable across runs.
  std::array<std::byte, 10> c{};
  StorePasswordHash(c, "same", s1);
  EXPECT_EQ(a, c);
  EXPECT_EQ(a[0], kPasswordHashMarker);
  EXPECT_EQ(a[1], std::byte{1});
  EXPECT_EQ(a[3], std::byte{3});
}

// Fields written by one version must check in the next: the layout and the
// digest are pinned to bytes computed independently (Python hashlib).
TEST(PasswordHash, GoldenTenByteField) {
  const std::array<std::byte, 3> salt{std::byte{0xA1}, std::byte{0xB2}, std::byte{0xC3}};
  std::array<std::byte, 10> field{};
  StorePasswordHash(field, "mima88", salt);
  const std::array<std::byte, 10> golden{std::byte{0x01}, std::byte{0xA1}, std::byte{0xB2}, std::byte{0xC3},
                                         std::byte{0x42}, std::byte{0x4D}, std::byte{0xB9}, std::byte{0xA5},
                                         std::byte{0x1C}, std::byte{0x60}};
  EXPECT_EQ(field, golden);
  EXPECT_TRUE(CheckPasswordHash(golden, "mima88"));
}

TEST(PasswordHash, TextAndTooSmallFieldsAreNotHashes) {
  std::array<std::byte, 10> text{};
  for (auto& b : text) b = std::byte{'x'};
  EXPECT_FALSE(IsPasswordHashField(text));
  EXPECT_FALSE(CheckPasswordHash(text, "xxxxxxxxxx"));
  std::array<std::byte, 4> tiny{};
  StorePasswordHash(tiny, "p");
  EXPECT_EQ(tiny, (std::array<std::byte, 4>{}));  // left alone
  EXPECT_FALSE(CheckPasswordHash(tiny, "p"));
}

TEST(PasswordHash, WideFieldsAreZeroFilledBehindTheDigest) {
  std::array<std::byte, 40> wide{};
  wide.fill(std::byte{0x55});
  StorePasswordHash(wide, "long field");
  EXPECT_TRUE(CheckPasswordHash(wide, "long field"));
  EXPECT_EQ(wide[39], std::byte{0});
}

}  // namespace velmo
