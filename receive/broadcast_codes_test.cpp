/*
 * Runs MapBroadcastCode and CodeNumber over fixed inputs and compares the results with literal
 * values. The mapping cases check three results of one call together: the text rewritten in place,
 * the class byte, and the returned number. Market codes are written as plain numbers, so a change
 * to the MarketCode constants shows up here as well.
 */
#include "receive/broadcast_codes.h"

#include <gtest/gtest.h>

namespace velmo::receive {
namespace broadcast_codes_test {
namespace {

TEST(BroadcastCodes, MapsCodesAndClasses) {
  const struct {
    const char* name;
    const char* text;
    // Also the expected class when no range takes the code: 700000 on channel 1 comes back with
    // class 1.
    std::uint8_t exchange;
    const char* textAfter;
    std::uint8_t classAfter;
    // Parsed more strictly than the index test: "3 99001" gets class 16 from its leading number,
    // yet its code is 0 because of the inner blank.
    std::int32_t code;
  } cases[] = {
      {"broadcast composite", "1A0001", 1, "000001", 16, 1},
      {"1A0004 gives 000010", "1A0004", 1, "000010", 16, 10},
      {"1B0007 gives 000010 too", "1B0007", 1, "000010", 16, 10},
      {"1B0008", "1B0008", 1, "000011", 16, 11},
      {"short Shenzhen broadcast code", "2A01", 2, "399001", 16, 399001},
      {"2C03", "2C03", 2, "399108", 16, 399108},
      {"2B07", "2B07", 2, "399305", 16, 399305},
      {"broadcast codes compare exactly: lower case", "1a0001", 1, "1a0001", 1, 0},
      {"broadcast codes compare exactly: padded", "2A01  ", 2, "2A01  ", 33, 0},
      {"399001 on the Shanghai channel", "399001", 1, "399001", 16, 399001},
      {"399001 on the Shenzhen channel", "399001", 2, "399001", 16, 399001},
      {"leading zero before 399001", "0399001", 2, "0399001", 16, 399001},
      {"blanks inside the leading number", "3 99001", 1, "3 99001", 16, 0},
      {"Shenzhen 399000 through the ranges", "399000", 2, "399000", 16, 399000},
      {"Shenzhen 398999 keeps the exchange", "398999", 2, "398999", 2, 398999},
      {"Shanghai index by range", "000003", 1, "000003", 16, 3},
      {"Shanghai 97 is an index", "000097", 1, "000097", 16, 97},
      {"Shanghai 98 keeps the exchange", "000098", 1, "000098", 1, 98},
      {"Shanghai 100 keeps the exchange", "000100", 1, "000100", 1, 100},
      {"Shanghai 101 is other", "000101", 1, "000101", 19, 101},
      {"Shanghai 499999 is other", "499999", 1, "499999", 19, 499999},
      {"Shanghai fund", "500001", 1, "500001", 17, 500001},
      {"Shanghai A", "600000", 1, "600000", 17, 600000},
      {"Shanghai 700000 keeps the exchange", "700000", 1, "700000", 1, 700000},
      {"Shanghai B 900901", "900901", 1, "900901", 18, 900901},
      {"Shanghai 999998 is B", "999998", 1, "999998", 18, 999998},
      {"Shanghai 999999 keeps the exchange", "999999", 1, "999999", 1, 999999},
      {"Shenzhen A", "000002", 2, "000002", 33, 2},
      {"Shenzhen other", "100213", 2, "100213", 35, 100213},
      {"Shenzhen 180000 is other", "180000", 2, "180000", 35, 180000},
      {"Shenzhen 183999 is other", "183999", 2, "183999", 35, 183999},
      {"Shenzhen 184000 is A", "184000", 2, "184000", 33, 184000},
      {"Shenzhen 189999 is A", "189999", 2, "189999", 33, 189999},
      {"Shenzhen B", "200002", 2, "200002", 34, 200002},
      {"Shenzhen 300001 is A", "300001", 2, "300001", 33, 300001},
      {"Shenzhen 390000 keeps the exchange", "390000", 2, "390000", 2, 390000},
      {"Shenzhen 400000 keeps the exchange", "400000", 2, "400000", 2, 400000},
      {"not a number, Shanghai", "ABCDEF", 1, "ABCDEF", 1, 0},
      {"not a number, Shenzhen", "12AB56", 2, "12AB56", 33, 0},
      {"leading number 39900 is no index", "39900A", 2, "39900A", 33,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = c.text;
    // One byte carries the exchange in and the class out, so each case needs a fresh copy. For
    // 184000 it enters as 2, is set to 35 by the 100000 to 199999 range, then to 33 by the later,
    // narrower one.
    std::uint8_t cls = c.exchange;
    const std::int32_t code = MapBroadcastCode(text, cls);
    EXPECT_EQ(text, c.textAfter);
    EXPECT_EQ(int(cls), int(c.classAfter));
    EXPECT_EQ(code, c.code);
  }
}

// The eleven Shanghai codes return 1 to 8, 10 twice and 11.
TEST(BroadcastCodes, NoBroadcastCodeGivesCode9) {
  for (const char* b : {"1A0001", "1A0002", "1A0003", "1A0004", "1B0001", "1B0002", "1B0004",
                        "1B0005", "1B0006", "1B0007", "1B0008"}) {
    std::string t = b;
    std::uint8_t cls = 1;
    EXPECT_NE(MapBroadcastCode(t, cls), 9) << b;
    // Without this the check above would pass for a code dropped from the table: it would return
    // 0, which is not 9 either, but its class would stay 1.
    EXPECT_EQ(cls, 16) << b;
  }
}

// Blanks are trimmed at the ends only, so " 2001 " gives 2001 and "1 2" gives 0. A result of 0
// therefore does not tell an empty text from a malformed one.
TEST(BroadcastCodes, CodeNumberIsStrict) {
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {{"600000", 600000}, {" 2001 ", 2001}, {"000001", 1}, {"", 0},     {"      ", 0},
               {"1A0001", 0},      {"-12345", 0},    {"12.5", 0},   {"1 2", 0}, {"+1", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CodeNumber(c.text), c.value);
  }
}

}  // namespace
}  // namespace broadcast_codes_test
}  // namespace velmo::receive
