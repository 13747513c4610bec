/*
 * Checks the record conversions against fixed byte strings, so that an offset wrong in the same
 * way in encoder and decoder still shows up, which a round trip alone would miss. One hand-filled
 * record serves as the expected value for both file forms. The remaining tests cover extreme
 * values, the cutting and padding of names, and the code text.
 */
#include "store/quote_rec.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/gbk.h"
#include "store/quote_test_fixture.h"

namespace velmo::store {
namespace quote_rec_test {
namespace {

using testing_support::FromHex;

// One record as the snapshot file holds it (positions from the file's byte table).
constexpr std::string_view kGoldenFiveLevel =
    "102700007427000004290000ac260000d8270000ce270000c4270000ba270000"
    "b0270000a62700000b0000000c0000000d0000000e0000000f000000d8270000"
    "e2270000ec270000f62700000028000015000000160000001700000018000000"
    "1900000044d61200286bee4cc027090084ae0900ddffffff3200000041011101"
    "c027090028000300905f0100c04504000001000040420f00e0c81000c6d6b7a2"
    "d2f8d0d0";
// The same security in the old three-level record.
constexpr std::string_view kGoldenThreeLevel =
    "102700007427000004290000ac260000d8270000ce2700000b000000c4270000"
    "0c000000ba2700000d000000d827000015000000e227000016000000ec270000"
    "1700000044d61200286bee4cc027090084ae0900ddffffff3200000041011101"
    "c027090028000300905f0100c04504000001000040420f00e0c81000c6d6b7a2"
    "d2f8d0d0";

// These values must match the byte strings above: PrevClose 10000 is 0x2710, stored as 10 27 00
// 00, and Strength -35 is stored as dd ff ff ff. Amount is a whole number that a float holds
// exactly, so comparing with == is sound.
QuoteRec goldenRecord() {
  QuoteRec r;
  r.PrevClose = 10000;
  r.Open = 10100;
  r.High = 10500;
  r.Low = 9900;
  r.Last = 10200;
  r.BidPrice = {10190, 10180, 10170, 10160, 10150};
  r.BidVol = {11, 12, 13, 14, 15};
  r.AskPrice = {10200, 10210, 10220, 10230, 10240};
  r.AskVol = {21, 22, 23, 24, 25};
  r.Volume = 1234500;
  r.Amount = 125000000.0f;
  r.InnerVol = 600000;
  r.OuterVol = 634500;
  r.Strength = -35;
  r.CurVol = 50;
  r.TickCount = 321;
  r.MarketCode = MarketCode::kShA;
  r.LastDir = 1;
  r.Code = 600000;
  r.Slot = 40;
  r.BigTradeCount = 3;
  r.BigTradeVol = 90000;
  r.FloatShares = 280000;
  r.Eps = 256;
  r.YestVolume = 1000000;
  r.AvgVolume5 = 1100000;
  SetQuoteName(r, "浦发银行");
  return r;
}

TEST(QuoteRec, EncodesToGoldenBytes) {
  std::array<std::byte, kQuoteRecSize> out{};
  encodeQuoteRec(goldenRecord(), out);
  EXPECT_EQ(std::vector<std::byte>(out.begin(), out.end()), FromHex(kGoldenFiveLevel));
}

// Where the struct has the file's layout this runs the plain copy, while the encoder test runs the
// separate offsets; both have to agree with the same bytes.
TEST(QuoteRec, DecodesGoldenBytes) {
  const auto bytes = FromHex(kGoldenFiveLevel);
  // The size is asserted first because first<kQuoteRecSize>() requires at least that many bytes.
  ASSERT_EQ(bytes.size(), kQuoteRecSize);
  const QuoteRec r = decodeQuoteRec(std::span<const std::byte>(bytes).first<kQuoteRecSize>());
  EXPECT_EQ(r, goldenRecord());
  EXPECT_EQ(QuoteName(r), "浦发银行");
}

TEST(QuoteRec, OldThreeLevelRecordConvertsFieldByField) {
  const auto bytes = FromHex(kGoldenThreeLevel);
  ASSERT_EQ(bytes.size(), kOldSnapshotRecSize);
  const QuoteRec r = decodeOldSnapshotRec(std::span<const std::byte>(bytes).first<kOldSnapshotRecSize>());
  // The old form has no levels 4 and 5, so the expected record is the golden one with those eight
  // values cleared; all other fields must come through unchanged.
  QuoteRec want = goldenRecord();
  want.BidPrice[3] = want.BidPrice[4] = want.BidVol[3] = want.BidVol[4] = 0;
  want.AskPrice[3] = want.AskPrice[4] = want.AskVol[3] = want.AskVol[4] = 0;
  EXPECT_EQ(r, want);
}

TEST(QuoteRec, EdgeValuesRoundTrip) {
  QuoteRec r;
  r.PrevClose = std::numeric_limits<std::int32_t>::min();
  r.Last = std::numeric_limits<std::int32_t>::max();
  r.TickCount = -32768;
  r.Slot = 32767;
  r.MarketCode = 255;
  r.Amount = std::numeric_limits<float>::quiet_NaN();
  // Written straight into the array, past the GBK conversion of SetQuoteName, because a load and a
  // save must keep even a NUL or bytes that form no character.
  r.Name = {'\xb5', '\xd8', '\xb2', '\xfa', '\x00', '\x01', '\xff', '\x81'};  // raw bytes kept
  std::array<std::byte, kQuoteRecSize> buf{};
  encodeQuoteRec(r, buf);
  QuoteRec back = decodeQuoteRec(buf);
  EXPECT_TRUE(std::isnan(back.Amount));
  // NaN is unequal to itself, so the record comparison would fail on Amount; it is checked on its
  // own above and then cleared on both sides.
  back.Amount = r.Amount = 0;
  EXPECT_EQ(back, r);
}

// A Chinese character or full-width digit takes two GBK bytes. "A上证指数" would need 1 + 4 * 2 = 9,
// so its last character is dropped whole, leaving 7 bytes and one blank.
TEST(QuoteRec, NameIsCutAtAWholeCharacterAndBlankPadded) {
  struct Case {
    const char* name;
    const char* text;
    const char* stored;  // UTF-8 of the 8 stored bytes, trailing blanks removed
    std::size_t gbkLength;
  } cases[] = {
      {"four characters fill it", "上证指数", "上证指数", 8},
      {"five are cut to four", "上证指数基", "上证指数", 8},
      {"a half character is dropped", "A上证指数", "A上证指", 7},
      {"latin text is padded", "IT", "IT", 2},
      {"full-width digits", "沪１８０", "沪１８０", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuoteRec r;
    SetQuoteName(r, c.text);
    EXPECT_EQ(QuoteName(r), c.stored);
    // Looks at the raw bytes because QuoteName strips trailing blanks and NULs alike and would
    // hide the wrong padding.
    for (std::size_t i = c.gbkLength; i < kQuoteNameSize; ++i) EXPECT_EQ(r.Name[i], ' ');
  }
}

// The leading zeros matter because SelectByCodeText takes only texts of four or six characters.
TEST(QuoteRec, CodeTextHasSixDigits) {
  EXPECT_EQ(CodeText(1), "000001");
  EXPECT_EQ(CodeText(399001), "399001");
  EXPECT_EQ(CodeText(0), "000000");
}

}  // namespace
}  // namespace quote_rec_test
}  // namespace velmo::store
