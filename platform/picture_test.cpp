#include "platform/picture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmo {
namespace picture_test {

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
      // The quote table's pictures at their edges.
      {"0.00#", 10.5, "10.50"},
      {"###0.00#", 9.995, "9.995"},
      {"###0.00#", 4.0015, "4.002"},
      {"##0.00%", 0.05, "5.00%"},
      {"##0.00%", -0.05, "-5.00%"},
      {"######", 0.5, "1"},            // 50 shares are half a lot
      {"#0.000", -0.05, "-0.050"},
      {"###0.00", -100, "-100.00"},
      {"######0.0", 0, "0.0"},
      {"#########0", 1.5e10, "15000000000"},
      {"00000000", 0, "00000000"},
      {"00000000", 20031128, "20031128"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.pic << "\" " << c.v);
    EXPECT_EQ(FormatPicture(c.v, c.pic), c.out);
  }
}

// Singles are shown as the decimal they stand for: a Single that reads as a
// half of the last place goes away from zero like a typed half.
TEST(FormatPictureSingle, Table) {
  struct Case { const char* pic; float v; const char* out; } cases[] = {
      {"#0.00%", 0.00125f, "0.13%"},   // binary 0.0012499999...
      {"#0.00%", -0.00125f, "-0.13%"},
      {"#0.00%", 0.0123f, "1.23%"},
      {"####0.00", 1.005f, "1.01"},    // binary 1.00499999...
      {"####0.00", 10.0f, "10.00"},
      {"####0.00", 0.0f, "0.00"},
      {"#0.00%", 0.00124f, "0.12%"},
      {"#########0", 16777216.0f, "16777216"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.pic << "\" " << c.v);
    EXPECT_EQ(FormatPictureSingle(c.v, c.pic), c.out);
  }
  // The double entry point keeps the exact binary value.
  EXPECT_EQ(FormatPicture(static_cast<double>(0.00125f), "#0.00%"), "0.12%");
  EXPECT_EQ(FormatPictureSingle(std::nanf(""), "#0.00"), "0.00");
}

TEST(FormatPicture, NonFiniteValuesDoNotCrash) {
  EXPECT_EQ(FormatPicture(std::nan(""), "#0.00"), "0.00");
  EXPECT_FALSE(FormatPicture(1.0 / 0.0, "#0.00").empty());
}

TEST(ParseLeadingNumber, Table) {
  struct Case { const char* in; double out; } cases[] = {
      {"123", 123}, {"  12.5abc", 12.5}, {"-3", -3}, {"+4.", 4}, {"abc", 0}, {"", 0},
      {"1.2.3", 1.2}, {"1e3", 1000}, {"2e", 2}, {"1 2", 12}, {"--5", 0}, {".5", 0.5},
      {"\t7", 7}, {"-1.5E+2x", -150}, {"3e-2", 0.03}, {"1e400", HUGE_VAL}, {"-1e400", -HUGE_VAL},
      {"1e-400", 0}, {"0.1 5", 0.15}, {"12.50元", 12.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_DOUBLE_EQ(ParseLeadingNumber(c.in), c.out);
  }
  // A run longer than the reader keeps on the stack.
  std::string longRun(200, '0');
  longRun += "42.25";
  EXPECT_DOUBLE_EQ(ParseLeadingNumber(longRun), 42.25);
}

}  // namespace picture_test
}  // namespace velmo
