#include "platform/picture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmo {

TEST(FormatPicture, Table) {
  struct Case { const char* pic; double v; const char* out; } cases[] = {
      {"##PMA:", 5, "5PMA:"},
      {"####.00  ", 0.5, ".50  "},
      {"###0.00#", 12.345, "12.345"},
      {"###0.00#", 12.3, "12.30"},
      {"###0.00#", 0, "0.00"},
      {"#0.00%", -1, "-100.00%"},
      {"0.##", 0.2, "0.2"},
      {"0.##", 3, "3."},
      {"00", 7, "07"},
      {"##0.00", -1.234, "-1.23"},
      {"000000", 1, "000001"},
      {"######", 0, ""},
      {"######", 0.4, ""},
      {"#####0", 0, "0"},
      {"##0.00", 2.675, "2.68"},     // a decimal half goes away from zero
      {"##0.00", -2.675, "-2.68"},
      {"##0.00", 0.125, "0.13"},
      {"#0", 2.5, "3"},
      {"#0", 99999999, "99999999"},  // the integer part prints every digit
      {"##0.00%", 0.0123, "1.23%"},
      {"##0.00", -0.001, "0.00"},    // no "-" for a value that shows as zero
      {"+0.00", 1.5, "+1.50"},
      {"#0.000", 9.9995, "10.000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.pic << "\" " << c.v);
    EXPECT_EQ(FormatPicture(c.v, c.pic), c.out);
  }
}

TEST(FormatPicture, NonFiniteValuesDoNotCrash) {
  EXPECT_EQ(FormatPicture(std::nan(""), "#0.00"), "0.00");
  EXPECT_FALSE(FormatPicture(1.0 / 0.0, "#0.00").empty());
}

TEST(ParseLeadingNumber, Table) {
  struct Case { const char* in; double out; } cases[] = {
      {"123", 123}, {"  12.5abc", 12.5}, {"-3", -3}, {"+4.", 4}, {"abc", 0}, {"", 0},
      {"1.2.3", 1.2}, {"1e3", 1000}, {"2e", 2}, {"1 2", 12}, {"--5", 0}, {".5", 0.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_DOUBLE_EQ(ParseLeadingNumber(c.in), c.out);
  }
}

}  // namespace velmo
