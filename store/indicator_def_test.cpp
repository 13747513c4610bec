#include "store/indicator_def.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "platform/password_hash.h"

namespace velmo::store {
namespace indicator_def_test {

namespace {

using Record = std::array<std::byte, kIndicatorDefSize>;

IndicatorDef SampleDef() {
  IndicatorDef d;
  d.Id = 33;
  d.Kind = 3;
  d.Code = "SWKD";
  d.Description = "慢速KD指标";
  d.PasswordFlag = -1;
  d.BuiltIn = -1;
  for (int r = 0; r < kIndicatorParamRows; ++r)
    for (int s = 0; s < kIndicatorPeriodSlots; ++s) d.Params[r][s] = static_cast<std::int16_t>(100 * r + s);
  d.Params[3][15] = -1;
  d.Placement = 3;
  d.Scale = 2;
  d.FormulaHead = "MA(C,5)";
  return d;
}

void put(Record& r, std::size_t at, std::string_view bytes) {
  std::copy(bytes.begin(), bytes.end(), reinterpret_cast<char*>(r.data()) + at);
}

// The record of SampleDef, written field by field from the byte table.
Record SampleBytes() {
  Record r;
  r.fill(std::byte{' '});
  put(r, 0, std::string("\x21\x00", 2));
  put(r, 2, "\x03");
  put(r, 3, "SWKD");
  put(r, 13, "\xC2\xFD\xCB\xD9KD\xD6\xB8\xB1\xEA");  // 慢速KD指标 in GBK
  put(r, 53, "\xFF\xFF");
  // 55..64: the password field, blanks (no password)
  put(r, 65, "\xFF\xFF");
  for (int row = 0; row < 4; ++row)
    for (int s = 0; s < 16; ++s) {
      const int v = (row == 3 && s == 15) ? -1 : 100 * row + s;
      storeI16(r, 67 + 32 * row + 2 * s, static_cast<std::int16_t>(v));
    }
  put(r, 195, "\x03\x02");
  put(r, 197, "MA(C,5)");
  return r;
}

bool holds(const Record& r, std::string_view text) {
  const std::string_view all(reinterpret_cast<const char*>(r.data()), r.size());
  return all.find(text) != std::string_view::npos;
}

}  // namespace

TEST(IndicatorDef, GoldenRecordBothWays) {
  Record out;
  out.fill(std::byte{0xAA});
  encodeIndicatorDef(SampleDef(), out);
  EXPECT_EQ(out, SampleBytes());
  EXPECT_EQ(decodeIndicatorDef(SampleBytes()), SampleDef());
}

TEST(IndicatorDef, TextFieldsCutAtAWholeCharacterAndPadWithBlanks) {
  IndicatorDef d;
  d.Description = "慢速KD指标";  // six characters, 10 bytes of GBK... plus blanks
  d.Code = "一二三四五六";         // 12 bytes of GBK: cut to 5 whole characters
  Record out;
  encodeIndicatorDef(d, out);
  EXPECT_EQ(static_cast<char>(out[13 + 10]), ' ');
  EXPECT_EQ(static_cast<char>(out[13 + 39]), ' ');
  EXPECT_EQ(decodeIndicatorDef(out).Code, "一二三四五");
  // Six Chinese characters fill 12 of the 40 bytes, followed by 28 blanks.
  d.Description = "银帆量化指标";
  encodeIndicatorDef(d, out);
  EXPECT_EQ(std::count(out.begin() + 13, out.begin() + 53, std::byte{' '}), 28);
  EXPECT_EQ(decodeIndicatorDef(out).Description, "银帆量化指标");
}

TEST(IndicatorPassword, SetAndCheckWithoutEverHoldingTheClearText) {
  IndicatorDef d = SampleDef();
  SetIndicatorPassword(d, "abc密码");
  EXPECT_FALSE(IndicatorPasswordIsLegacy(d));
  EXPECT_TRUE(CheckIndicatorPassword(d, "abc密码"));
  EXPECT_TRUE(CheckIndicatorPassword(d, "abc密码  "));  // trailing blanks do not count
  EXPECT_FALSE(CheckIndicatorPassword(d, "abc"));
  EXPECT_FALSE(CheckIndicatorPassword(d, ""));
  Record out;
  encodeIndicatorDef(d, out);
  EXPECT_FALSE(holds(out, "abc"));
  EXPECT_EQ(out[55], kPasswordHashMarker);
  // The field travels through the file unchanged.
  IndicatorDef back = decodeIndicatorDef(out);
  EXPECT_TRUE(CheckIndicatorPassword(back, "abc密码"));
  // A password longer than the field still counts whole (the clear text was
  // cut to 10 bytes, so it could never match its own password again).
  SetIndicatorPassword(d, "a-very-long-password");
  EXPECT_TRUE(CheckIndicatorPassword(d, "a-very-long-password"));
  EXPECT_FALSE(CheckIndicatorPassword(d, "a-very-lon"));
}

TEST(IndicatorPassword, TheFieldHoldsMarkerSaltAndHashOfTheGbkText) {
  IndicatorDef d;
  SetIndicatorPassword(d, "密码 ");
  EXPECT_EQ(d.Password[0], kPasswordHashMarker);
  // Hashed as the GBK bytes without trailing blanks, so any reader of the
  // record that knows the field layout checks it the same way.
  EXPECT_TRUE(CheckPasswordHash(d.Password, "\xC3\xDC\xC2\xEB"));
  EXPECT_FALSE(CheckPasswordHash(d.Password, "密码"));  // not the UTF-8 bytes
  IndicatorDef e;
  SetIndicatorPassword(e, "密码");
  EXPECT_NE(std::vector<std::byte>(d.Password.begin() + 1, d.Password.begin() + 4),
            std::vector<std::byte>(e.Password.begin() + 1, e.Password.begin() + 4))
      << "a fresh salt per password (fails about once in 16 million runs)";
}

TEST(IndicatorPassword, AnEmptyPasswordIsBlanksAndMatchesOnlyAnEmptyField) {
  IndicatorDef d;
  SetIndicatorPassword(d, "x");
  SetIndicatorPassword(d, "   ");
  EXPECT_EQ(d.Password, kNoIndicatorPassword);
  EXPECT_TRUE(IndicatorPasswordIsBlank(d));
  EXPECT_TRUE(CheckIndicatorPassword(d, ""));
  EXPECT_FALSE(CheckIndicatorPassword(d, "x"));
  d.Password.fill(std::byte{0});  // a cleared record
  EXPECT_TRUE(IndicatorPasswordIsBlank(d));
  EXPECT_TRUE(CheckIndicatorPassword(d, ""));
}

TEST(IndicatorPassword, ALegacyClearTextMatchesOnceAndIsThenKeptOnlyAsAHash) {
  IndicatorDef d;
  const std::string_view old = "old12     ";
  std::copy(old.begin(), old.end(), reinterpret_cast<char*>(d.Password.data()));
  ASSERT_TRUE(IndicatorPasswordIsLegacy(d));
  EXPECT_FALSE(CheckIndicatorPassword(d, "old1"));
  EXPECT_TRUE(IndicatorPasswordIsLegacy(d));  // a wrong answer changes nothing
  EXPECT_TRUE(CheckIndicatorPassword(d, "old12"));
  EXPECT_FALSE(IndicatorPasswordIsLegacy(d));
  Record out;
  encodeIndicatorDef(d, out);
  EXPECT_FALSE(holds(out, "old12"));
  EXPECT_TRUE(CheckIndicatorPassword(d, "old12"));
  // The loader's migration hashes the text without being asked for it.
  IndicatorDef e;
  std::copy(old.begin(), old.end(), reinterpret_cast<char*>(e.Password.data()));
  EXPECT_TRUE(MigrateIndicatorPassword(e));
  EXPECT_FALSE(MigrateIndicatorPassword(e));
  EXPECT_TRUE(CheckIndicatorPassword(e, "old12"));
}

}  // namespace indicator_def_test
}  // namespace velmo::store
