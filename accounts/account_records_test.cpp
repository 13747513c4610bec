/*
 * Pins the stored bytes of the four record types and the rules for reading them. The codec tests
 * compare an encoded struct with literal hex and then decode that same hex, so a wrong offset
 * shared by both directions would still show. The others cover text fields, security keys, paths
 * and the files that are empty, cut short, missing or replaced by a folder. Those that need real
 * files make their own TempRoot.
 */
#include "accounts/account_records.h"

#include <gtest/gtest.h>

#include "accounts/account_test_fixture.h"
#include "platform/gbk.h"

namespace velmo::accounts {
namespace account_records_test {
namespace {

using store::testing_support::FromHex;
using testing_support::TempRoot;

// The bytes not copied stay NUL from the initialiser. The text must not be longer than N, since
// the copy has no bound of its own.
template <std::size_t N>
std::array<char, N> Field(std::string_view bytes) {
  std::array<char, N> f{};
  std::copy(bytes.begin(), bytes.end(), f.begin());
  return f;
}

TEST(AccountRecords, AnIndexRecordIsItsBytesBothWays) {
  AccountIdxRec r;
  r.Number = Field<11>("A1234567890");  // eleven bytes, as an older writer left them
  r.FileNo = 12;
  // Eleven bytes of number, five NULs of password, then 12 as a little-endian i16, 0c00.
  const auto golden = FromHex("413132333435363738393000000000000c00");
  std::vector<std::byte> out(kAccountIdxRecSize);
  encodeAccountIdxRec(r, std::span<std::byte, kAccountIdxRecSize>(out));
  EXPECT_EQ(out, golden);
  EXPECT_EQ(decodeAccountIdxRec(std::span<const std::byte, kAccountIdxRecSize>(golden)), r);
  EXPECT_EQ(IndexNumber(r), "A123456789");  // the lookup sees ten
  EXPECT_FALSE(HasPlainPassword(r));
}

TEST(AccountRecords, APlainPasswordIsItsFirstFourBytesWithoutTrailingBlanks) {
  AccountIdxRec r;
  // The literal becomes a view that ends at its first NUL, so only "ab " is copied and the array's
  // own zeros supply the rest.
  r.Password = Field<5>("ab \0\0");
  EXPECT_TRUE(HasPlainPassword(r));
  EXPECT_EQ(PlainPassword(r), "ab");
  // All five bytes are in use here, and the fifth, 'e', must be dropped.
  r.Password = Field<5>("abcde");
  EXPECT_EQ(PlainPassword(r), "abcd");
}

TEST(AccountRecords, APostingIsItsBytesBothWays) {
  AccountTradeRec r;
  r.Date = 20031128;
  r.Code = Field<7>("600000");
  r.Name = Field<9>(Utf8ToGbkLossy("浦发银行"));
  r.Mark = kMarkBuy;
  r.Price = 10.0f;
  r.Quantity = 1000;
  r.FeeRate = 0.5f;
  // 1000 shares at 10.00 cost 10000, and the 0.5 percent fee adds 50. The codec only stores these
  // sums and does not work them out.
  r.Amount = -10050.0f;
  r.Balance = -50.0f;
  // The hex groups follow the field order. The date 20031128 is 0x0131a698, stored with its low
  // byte first.
  const auto golden = FromHex(
      "98a63101" "36303030303000" "c6d6b7a2d2f8d0d000" "42" "00002041" "e8030000" "0000003f" "00081dc6" "000048c2");
  std::vector<std::byte> out(kAccountTradeRecSize);
  encodeAccountTradeRec(r, std::span<std::byte, kAccountTradeRecSize>(out));
  EXPECT_EQ(out, golden);
  EXPECT_EQ(decodeAccountTradeRec(std::span<const std::byte, kAccountTradeRecSize>(golden)), r);
}

TEST(AccountRecords, AHoldingAndAProfitAreTheirBytesBothWays) {
  HoldingRec h;
  h.Code = Field<7>("000001");
  h.Name = Field<9>("ABCDEFGH");
  // A negative count checks the sign: -100 is 9cffffff in two's complement.
  h.Quantity = -100;
  h.AvgCost = 2.5f;
  h.FeeRate = 0.25f;
  const auto hGolden = FromHex("30303030303100" "414243444546474800" "9cffffff" "00002040" "0000803e");
  std::vector<std::byte> out(kHoldingRecSize);
  encodeHoldingRec(h, std::span<std::byte, kHoldingRecSize>(out));
  EXPECT_EQ(out, hGolden);
  EXPECT_EQ(decodeHoldingRec(std::span<const std::byte, kHoldingRecSize>(hGolden)), h);

  ProfitRec p;
  p.Date = 20031128;
  p.Code = Field<7>("000002");
  p.Name = Field<9>("ABCDEFGH");
  p.Profit = -1.0f;
  const auto pGolden = FromHex("98a63101" "30303030303200" "414243444546474800" "000080bf");
  // The buffer still has the 28 bytes of a holding; the fixed-size span below needs exactly 24.
  out.assign(kProfitRecSize, std::byte{});
  encodeProfitRec(p, std::span<std::byte, kProfitRecSize>(out));
  EXPECT_EQ(out, pGolden);
  EXPECT_EQ(decodeProfitRec(std::span<const std::byte, kProfitRecSize>(pGolden)), p);
}

// The "seven bytes" case leaves no room for a NUL: the whole code must survive the round trip
// while its key takes only the first six bytes.
TEST(AccountRecords, CodesOfFourSixAndSevenBytesAndTheirSecurityKeys) {
  const struct {
    const char* name;
    std::string code;
    std::string hex;
    std::string key;
  } cases[] = {
      {"four digits", "0001", "30303031000000", ""},
      {"six digits", "000123", "30303031323300", "000123"},
      {"seven bytes fill the field", "6000001", "36303030303031", "600000"},
      {"no digits", "abc", "61626300000000", ""},
      {"digits after a letter", "a00001", "61303030303100", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AccountTradeRec r;
    r.Code = Field<7>(c.code);
    std::vector<std::byte> out(kAccountTradeRecSize);
    encodeAccountTradeRec(r, std::span<std::byte, kAccountTradeRecSize>(out));
    // Bytes 4 to 10 of a posting are its code field.
    EXPECT_EQ(std::vector<std::byte>(out.begin() + 4, out.begin() + 11), FromHex(c.hex));
    const AccountTradeRec back = decodeAccountTradeRec(std::span<const std::byte, kAccountTradeRecSize>(out));
    EXPECT_EQ(FieldText(back.Code), c.code);
    EXPECT_EQ(SecurityKey(back.Code), c.key);
  }
}

TEST(AccountRecords, ANameIsCutAtAWholeCharacter) {
  std::array<char, kNameField> name{};
  // Nine bytes of text: the fifth character would be cut in half at 8.
  SetField(name, Utf8ToGbkLossy("万科A股份"), 8);
  EXPECT_EQ(FieldText(name), Utf8ToGbkLossy("万科A股"));
  // The four characters kept take 2 + 2 + 1 + 2 = 7 bytes, so byte 7 must be NUL and not the first
  // half of the fifth character.
  EXPECT_EQ(name[7], '\0');
  EXPECT_EQ(name[8], '\0');
  // Here the four characters end exactly at the limit of 8, so nothing is split and only "XYZ" is
  // lost.
  SetField(name, Utf8ToGbkLossy("浦发银行XYZ"), 8);
  EXPECT_EQ(FieldText(name), Utf8ToGbkLossy("浦发银行"));
}

TEST(AccountRecords, PathsCarryTheFileNumberWithoutLeadingZeros) {
  EXPECT_EQ(TradeFilePath(0), "\\tarnman.0");
  EXPECT_EQ(TradeFilePath(12), "\\tarnman.12");
  EXPECT_EQ(HoldingFilePath(7), "\\tarnstk.7");
  EXPECT_EQ(ProfitFilePath(999), "\\tarnwin.999");
}

// The lengths lie on and around multiples of 41: 40 is all tail, while 102 is 2 * 41 + 20. The
// 0x41 filler is no sensible posting, which doesn't matter because decoding doesn't check values.
TEST(AccountRecords, RecordsAreCountedWholeAndACutShortOneIsToldAndIgnored) {
  const struct {
    std::size_t length;
    std::size_t records;
    std::size_t tail;
  } cases[] = {{0, 0, 0}, {40, 0, 40}, {41, 1, 0}, {102, 2, 20}, {103, 2, 21}, {123, 3, 0}, {124, 3, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + " bytes");
    TempRoot t;
    t.writeFast(TradeFilePath(3), std::vector<std::byte>(c.length, std::byte{0x41}));
    const auto read = ReadTradeFile(t.root(), 3);
    EXPECT_TRUE(read.Exists);
    EXPECT_FALSE(read.Unreadable);
    EXPECT_EQ(read.Records.size(), c.records);
    EXPECT_EQ(read.TailBytes, c.tail);
    EXPECT_EQ(read.Problem.empty(), c.tail == 0) << read.Problem;
  }
}

// The missing case has to be read first, since the folder is then made under that same path.
TEST(AccountRecords, AMissingFileIsEmptyAndAFolderInItsPlaceIsUnreadable) {
  TempRoot t;
  EXPECT_FALSE(ReadProfitFile(t.root(), 4).Exists);
  std::filesystem::create_directories(t.path(ProfitFilePath(4)));
  const auto read = ReadProfitFile(t.root(), 4);
  EXPECT_TRUE(read.Unreadable);
  EXPECT_FALSE(read.Problem.empty());
}

}  // namespace
}  // namespace account_records_test
}  // namespace velmo::accounts
