/*
 * Checks the settings text file through real files in temporary folders: the exact bytes written,
 * what short or missing files leave at their defaults, and font names that need quoting.
 */
#include "store/winfont_file.h"

#include <gtest/gtest.h>

#include "platform/record_file.h"
#include "store/quote_test_fixture.h"

namespace velmo::store {
namespace winfont_file_test {

using testing_support::FromHex;
using testing_support::TempRoot;

TEST(WinFontFile, WritesFourDelimitedLinesInGbkAndReadsThemBack) {
  TempRoot tmp;
  Settings s;
  s.TableFontName = "宋体";
  s.HideTaskBar = 0;
  s.HideTaskBarNext = 1;  // the menu's choice for the next start
  s.SaveSuspended = 1;
  ASSERT_TRUE(SaveWinFont(s, tmp.root()).ok());
  // Compared as raw bytes, because a mistake shared by writer and reader would still pass a round
  // trip.
  EXPECT_EQ(tmp.read(kWinFontPath), FromHex("22cbcecce5220d0a310d0a310d0a300d0a"));
  Settings back;
  ASSERT_TRUE(LoadWinFont(back, tmp.root()).ok());
  EXPECT_EQ(back.TableFontName, "宋体");
  // HideTaskBar was saved as 0 but comes back as 1: the second line is written from
  // HideTaskBarNext.
  EXPECT_EQ(back.HideTaskBar, 1);
  EXPECT_EQ(back.HideTaskBarNext, 1);
  EXPECT_EQ(back.SaveSuspended, 1);
  EXPECT_EQ(back.EveningNewsOff, 0);
}

TEST(WinFontFile, AMissingOrShortFileFillsOnlyWhatItHas) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;  // empty: no file
    std::string font;
    int hide, suspended, news;
  } cases[] = {
      {"missing", {}, "System", 0, 0, 0},
      {"font only", {"\"Arial\""}, "Arial", 0, 0, 0},
      {"two lines", {"\"Arial\"", "1"}, "Arial", 1, 0, 0},
      {"all four", {"\"Arial\"", "1", "1", "1"}, "Arial", 1, 1, 1},
      {"unquoted name and blanks", {"  Noto Sans CJK  ", " 1 ", "0", "1"}, "Noto Sans CJK", 1, 0, 1},
      {"not a number", {"\"A\"", "yes", "1"}, "A", 0, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempRoot tmp;
    // With no lines the file is not created at all, so this case tests a missing file and not an
    // empty one.
    if (!c.lines.empty()) {
      auto p = tmp.root().ResolveForWrite(kWinFontPath);
      ASSERT_TRUE(WriteTextLines(*p, c.lines).ok());
    }
    Settings s;
    // Only the missing file is an error; a file with fewer than four lines still loads with
    // success.
    EXPECT_EQ(LoadWinFont(s, tmp.root()).ok(), !c.lines.empty());
    EXPECT_EQ(s.TableFontName, c.font);
    EXPECT_EQ(s.HideTaskBar, c.hide);
    EXPECT_EQ(s.HideTaskBarNext, c.hide);
    EXPECT_EQ(s.SaveSuspended, c.suspended);
    EXPECT_EQ(s.EveningNewsOff, c.news);
  }
}

// The name made of a single quote is written as four quotes, and the empty name as two. Both must
// come back unchanged, which shows that doubled quotes and the closing quote are told apart.
TEST(WinFontFile, AFontNameWithQuotesAndCommasSurvivesTheRoundTrip) {
  for (const char* name : {"My \"Font\", x", "\"", "", "宋体,粗"}) {
    SCOPED_TRACE(name);
    TempRoot tmp;
    Settings s;
    s.TableFontName = name;
    ASSERT_TRUE(SaveWinFont(s, tmp.root()).ok());
    Settings back;
    ASSERT_TRUE(LoadWinFontName(back, tmp.root()).ok());
    EXPECT_EQ(back.TableFontName, name);
  }
}

}  // namespace winfont_file_test
}  // namespace velmo::store
