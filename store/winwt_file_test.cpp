/*
 * Checks that the order command is the first line byte for byte, converted from GBK, with blanks
 * and quotes kept and the line end dropped.
 */
#include "store/winwt_file.h"

#include <gtest/gtest.h>

#include "store/quote_test_fixture.h"

namespace velmo::store {
namespace winwt_file_test {

using testing_support::TempRoot;

TEST(WinWtFile, TheFirstLineIsTheOrderCommandTakenWhole) {
  struct Case { const char* name; std::string bytes; std::string want; } cases[] = {
      {"blanks and quotes kept", "\"wt.exe\" -u 1, x  \r\nsecond line\r\n", "\"wt.exe\" -u 1, x  "},
      {"no line end", "wt.exe", "wt.exe"},
      {"empty file", "", ""},
      {"GBK text", "\xcf\xc2\xb5\xa5.exe\n", "下单.exe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempRoot tmp;
    // Written as raw bytes so that each case controls its own line ends and encoding.
    tmp.write(kWinWtPath, std::vector<std::byte>(reinterpret_cast<const std::byte*>(c.bytes.data()),
                                                 reinterpret_cast<const std::byte*>(c.bytes.data()) + c.bytes.size()));
    Settings s;
    // A starting value shows that an empty file really clears the command and does not merely
    // leave it alone.
    s.OrderCommand = "before";
    EXPECT_TRUE(LoadOrderCommand(s, tmp.root()).ok());
    EXPECT_EQ(s.OrderCommand, c.want);
  }
  TempRoot none;
  Settings s;
  EXPECT_FALSE(LoadOrderCommand(s, none.root()).ok());
  EXPECT_EQ(s.OrderCommand, "");
}

}  // namespace winwt_file_test
}  // namespace velmo::store
