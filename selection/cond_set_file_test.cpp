/*
 * Checks the condition-set codecs against exact bytes, sizes and offsets, so a change of the
 * format shows even when encoder and decoder change together. Records are built in memory,
 * encoded, then decoded whole, shortened, lengthened or with one field overwritten, and compared
 * with what went in or with the expected fault.
 */
#include "selection/cond_set_file.h"

#include <gtest/gtest.h>

#include "platform/bytes.h"
#include "platform/password_hash.h"

namespace velmo::selection {
namespace cond_set_file_test {
namespace {

std::vector<std::byte> Bytes(std::initializer_list<int> v) {
  std::vector<std::byte> out;
  for (int b : v) out.push_back(static_cast<std::byte>(b));
  return out;
}

// Options and Join hold values CondRecAcceptable takes, as the export cases need. p4 is the number
// of a hexagram item: Cond(60, 64) is acceptable, Cond(60, 0) is not.
store::CondRec Cond(int type, int p4 = 5) {
  store::CondRec c;
  c.Type = static_cast<std::int16_t>(type);
  c.Text = "股价";
  c.P = {1, 2, 3, static_cast<std::int16_t>(p4), 5};
  c.Options = {1, 2, 1};
  c.Join = 1;
  return c;
}

// Numbers are stored low byte first: 12 becomes 0C 00 and password 1 becomes 01 00 00 00.
TEST(CondSetIdxRec, HasTheGoldenBytesBothWays) {
  CondSetIdxRec r;
  r.Number = 12;
  r.Password = 1;
  r.Name = CondSetName("  强势股");  // leading blanks dropped
  std::array<std::byte, kCondSetIdxRecSize> b{};
  encodeCondSetIdxRec(r, b);
  // 12, 1, then GBK 强势股 (C7BF CAC6 B9C9) and 14 blanks.
  std::vector<std::byte> want = Bytes({0x0C, 0x00, 0x01, 0x00, 0x00, 0x00, 0xC7, 0xBF, 0xCA, 0xC6, 0xB9, 0xC9});
  want.resize(kCondSetIdxRecSize, std::byte{' '});
  EXPECT_EQ(std::vector<std::byte>(b.begin(), b.end()), want);
  EXPECT_EQ(decodeCondSetIdxRec(b), r);
  EXPECT_EQ(CondSetLine(r), "00012* 强势股              ");
  r.Password = 0;
  EXPECT_EQ(CondSetLine(r), "00012  强势股              ");
  EXPECT_EQ(CondSetFilePath(12), "\\BLK\\SEL00012.158");
}

TEST(CondSetIdxRec, NamesAreCutAtAWholeCharacterWithinTwentyBytes) {
  // 20 double-byte characters: 10 fit; 19 bytes of ASCII and one double-byte
  // character: the half that does not fit goes, a blank takes its place.
  EXPECT_EQ(CondSetName("一二三四五六七八九十一二三四五六七八九十"),
            CondSetName("一二三四五六七八九十"));
  const std::string mixed = CondSetName("abcdefghijklmnopqrs中");
  EXPECT_EQ(mixed, "abcdefghijklmnopqrs ");
  // Blanks alone all go as leading ones, and a full field of padding comes back.
  EXPECT_EQ(CondSetName("   ").size(), kCondSetNameBytes);
}

TEST(CondSetFiles, IndexAndSetFilesCountWholeRecordsAndSayWhatTheyLeftOut) {
  std::vector<CondSetIdxRec> recs(3);
  for (int i = 0; i < 3; ++i) recs[static_cast<std::size_t>(i)].Number = static_cast<std::int16_t>(i + 1);
  std::vector<std::byte> image = EncodeCondSetIndex(recs);
  ASSERT_EQ(image.size(), 3 * kCondSetIdxRecSize);
  // 78 + 20 = 98 bytes are 3.77 records, which rounding would count as 4.
  image.resize(image.size() + 20);  // most of a fourth: counted by floor, not by rounding
  bool partial = false;
  EXPECT_EQ(DecodeCondSetIndex(image, &partial), recs);
  EXPECT_TRUE(partial);
  const std::vector<store::CondRec> conds = {Cond(0), Cond(60, 64)};
  std::vector<std::byte> set = EncodeCondSetFile(conds);
  EXPECT_EQ(set.size(), 2 * store::kCondRecSize);
  // 155 bytes remain; the second condition lacks its last byte and is left out whole.
  set.pop_back();
  EXPECT_EQ(DecodeCondSetFile(set, &partial), std::vector<store::CondRec>{conds[0]});
  EXPECT_TRUE(partial);
}

TEST(CondSetFiles, ChecksKeepOnlyPasswordStrings) {
  // A real Argon2id string, made at the least cost to keep the run short.
  const std::string check = *HashPasswordString("12", kLeastPasswordHashCost);
  const std::vector<CondSetCheck> checks = {{7, check}, {9, "not a hash"}};
  // The encoder writes both entries, the bad string included; the filtering happens in decoding.
  const std::vector<std::byte> image = EncodeCondSetChecks(checks);
  ASSERT_EQ(image.size(), 2 * kCondSetCheckRecSize);
  const std::vector<CondSetCheck> back = DecodeCondSetChecks(image);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].Number, 7);
  EXPECT_EQ(back[0].Check, check);
}

TEST(CondExport, FiveConditionsMakeAFileOf437BytesAndTheCheckFollows) {
  CondExport x;
  x.Rec.Number = 12;
  x.Rec.Name = CondSetName("abc");
  x.Conds.assign(5, Cond(3));
  std::vector<std::byte> image = EncodeCondExport(x);
  // 47 + 5 × 78.
  ASSERT_EQ(image.size(), 437u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data()), 9), "Quellmoor");
  EXPECT_EQ(loadI32(image, 9), 2000);
  EXPECT_EQ(loadI32(image, 13), 1);
  EXPECT_EQ(loadI32(image, 17), 5);
  EXPECT_EQ(loadI16(image, 21), 12);
  CondExportRead r = DecodeCondExport(image);
  ASSERT_EQ(r.Fault, CondExportFault::None);
  EXPECT_EQ(r.File.Conds, x.Conds);
  EXPECT_EQ(r.File.Rec, x.Rec);

  // With Password 0 the decoder would pass over the check, so both are set.
  x.Rec.Password = 1;
  x.Check = *HashPasswordString("99", kLeastPasswordHashCost);
  image = EncodeCondExport(x);
  EXPECT_EQ(image.size(), 437u + 4 + 1 + x.Check.size());
  r = DecodeCondExport(image);
  EXPECT_EQ(r.File.Check, x.Check);
  // Stale bytes of a longer file after the conditions are no part of it.
  image.resize(437);
  // Password is still 1, so the decoder does look at these bytes; 0x55 does not match the tag, and
  // the conditions are taken without a check.
  image.resize(600, std::byte{0x55});
  r = DecodeCondExport(image);
  ASSERT_EQ(r.Fault, CondExportFault::None);
  EXPECT_EQ(r.File.Check, "");
}

TEST(CondExport, RefusesFilesItCannotTrust) {
  CondExport x;
  x.Rec.Number = 12;
  // Two conditions, so the join row can damage the second and show that checking goes past the
  // first.
  x.Conds.assign(2, Cond(3));
  const std::vector<std::byte> good = EncodeCondExport(x);
  // at is a byte offset in the image. Within a condition's 78 bytes the type is at 0, the period
  // at 72, the options from 74 and the join at 77, so 47 + 78 + 77 is the last byte of the second
  // condition.
  struct Case {
    const char* name;
    std::size_t at;
    std::size_t width;
    std::int32_t value;
    CondExportFault want;
  } cases[] = {
      {"other text", 0, 1, 'X', CondExportFault::NotOurs},
      {"count 0", 17, 4, 0, CondExportFault::Damaged},
      {"count 81", 17, 4, 81, CondExportFault::Damaged},
      {"huge count", 17, 4, 0x7FFFFFFF, CondExportFault::Damaged},
      {"count past the end", 17, 4, 3, CondExportFault::Damaged},
      {"number 0", 21, 2, 0, CondExportFault::Damaged},
      {"number 30000", 21, 2, 30000, CondExportFault::Damaged},
      {"negative number", 21, 2, -5, CondExportFault::Damaged},
      {"type 144", 47, 2, 144, CondExportFault::Damaged},
      {"period 14", 47 + 72, 2, 14, CondExportFault::Damaged},
      {"option 0", 47 + 74, 1, 0, CondExportFault::Damaged},
      {"join 3", 47 + 78 + 77, 1, 3, CondExportFault::Damaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each row, so the damage of one does not carry into the next.
    std::vector<std::byte> b = good;
    if (c.width == 1) {
      storeU8(b, c.at, static_cast<std::uint8_t>(c.value));
    } else if (c.width == 2) {
      storeI16(b, c.at, static_cast<std::int16_t>(c.value));
    } else {
      storeI32(b, c.at, c.value);
    }
    const CondExportRead r = DecodeCondExport(b);
    EXPECT_EQ(r.Fault, c.want);
    // NotOurs carries no reason, so Why is checked for Damaged alone.
    if (c.want == CondExportFault::Damaged) {
      EXPECT_FALSE(r.Why.empty());
    }
  }
  // A hexagram item must name a hexagram.
  x.Conds[1] = Cond(60, 0);
  // The encoder does not judge conditions, so it can build the bad file itself.
  EXPECT_EQ(DecodeCondExport(EncodeCondExport(x)).Fault, CondExportFault::Damaged);
}

}  // namespace
}  // namespace cond_set_file_test
}  // namespace velmo::selection
