/*
 * Checks the text search from its parts up to whole walks: line finding, decoding, the layout of
 * the result, date handling, the choice of files and stopping. The smaller tests call one function
 * on literal text, while the walk tests write files into a temporary data folder and record the
 * names shown. Runs that reach SearchBytes replace Yield, so no event loop is needed and a test
 * can act during a file's turn.
 */
#include "reports/text_search.h"

#include <gtest/gtest.h>

#include "platform/gbk.h"
#include "quotes/quotes_test_fixture.h"
#include "store/quote_test_fixture.h"

namespace velmo::reports {
namespace text_search_test {
namespace {

using store::testing_support::TempRoot;

// Copies the hits into strings so that they compare by content with the expected lists.
std::vector<std::string> Lines(std::string_view text, std::string_view needle) {
  std::vector<std::string> out;
  for (std::string_view l : FindHitLines(text, needle)) out.emplace_back(l);
  return out;
}

// The cases also fix the edges of a line: a hit at the very start or end of the text has no line
// feed beside it, and the line then reaches to that end.
TEST(FindHitLines, LatinLettersInEitherCaseWholeLinesEachOnce) {
  const struct {
    const char* Name;
    std::string_view Text;
    std::string_view Needle;
    std::vector<std::string> Hits;
  } cases[] = {
      {"both cases", "ST abc\r\nst\r\nxSt\r\nno\r\n", "ST", {"ST abc\r\n", "st\r\n", "xSt\r\n"}},
      {"needle in lower case", "AB\r\n", "ab", {"AB\r\n"}},
      {"first character", "公司ST", "公司", {"公司ST"}},
      {"last characters, no line break", "a\r\nzzz中国", "中国", {"zzz中国"}},
      {"twice on one line", "ST ST\r\nST\r\n", "st", {"ST ST\r\n", "ST\r\n"}},
      {"no hit", "abc", "x", {}},
      {"empty needle", "abc", "", {}},
      {"full width is not folded", "ＳＴ\r\n", "st", {}},
      {"Chinese as it stands", "中国\r\n美国\r\n", "国", {"中国\r\n", "美国\r\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Lines(c.Text, c.Needle), c.Hits);
  }
}

// Ten lines match, numbered 0 to 9, so the sixth and last one kept is "hit 5".
TEST(FindHitLines, AtMostSixLinesOfAFile) {
  std::string text;
  for (int i = 0; i < 10; ++i) text += "hit " + std::to_string(i) + "\r\n";
  const auto hits = Lines(text, "HIT");
  ASSERT_EQ(hits.size(), 6u);
  EXPECT_EQ(hits[5], "hit 5\r\n");
}

// One decoder takes all the texts in turn. The short and empty ones after the 3002-byte text would
// show leftovers if the view ran past the newly written part.
TEST(GbkTextDecoder, DecodesAsTheLossyHelperDoesTextAfterText) {
  GbkTextDecoder d;
  std::string longText(3000, 'x');
  longText.append("\xD7\xCA");
  const std::vector<std::string> cases = {std::string("\xD7\xCA\xC1\xCF abc\r\n", 9), longText,
                                          std::string("\xFF\x80x\0y\xD7", 6), std::string(), "ok"};
  for (const std::string& gbk : cases) EXPECT_EQ(d.Decode(gbk), GbkToUtf8Lossy(gbk)) << gbk.size();
}

TEST(SearchBytes, ALatinByteInsideADoubleByteCharacterNeverMatches) {
  // GBK "丗" is 0x81 0x46 (its trail byte an 'F'), "丼" 0x81 0x53 (an 'S').
  SearchRun run;
  run.Yield = [] {};
  BeginSearch(run, "F");
  SearchBytes(run, "a.txt", "\x81\x46\x81\x53\r\n");
  EXPECT_EQ(run.Hits, 0);
  BeginSearch(run, "s");
  SearchBytes(run, "a.txt", "\x81\x46\x81\x53\r\nS\r\n");
  EXPECT_EQ(run.Hits, 1);
  // The first line has no hit and leaves no trace. The hit keeps its own line break and gets a
  // second one, which makes the empty line after it.
  EXPECT_EQ(run.Result, "\r\na.txt\r\nS\r\n\r\n");
}

// The name header travels with the first hit of a file only, and the appended pieces joined
// together equal Result. "AB2" ends without a line break, so it gets just the one added after each
// hit, while the empty file and the one without hits add nothing.
TEST(SearchBytes, TheResultReadsNameThenEachLineAndOnlyTheNewPartIsAppended) {
  SearchRun run;
  run.Yield = [] {};
  std::vector<std::string> appended;
  run.Append = [&](std::string_view s) { appended.emplace_back(s); };
  BeginSearch(run, "  ab  ");
  EXPECT_EQ(run.Needle, "ab");
  SearchBytes(run, "1.txt", "ab1\r\nxx\r\nAB2");
  SearchBytes(run, "2.txt", "");
  SearchBytes(run, "3.txt", "nothing");
  SearchBytes(run, "4.txt", "ab\n");
  EXPECT_EQ(run.Result, "\r\n1.txt\r\nab1\r\n\r\nAB2\r\n\r\n4.txt\r\nab\n\r\n");
  EXPECT_EQ(appended, (std::vector<std::string>{"\r\n1.txt\r\nab1\r\n\r\n", "AB2\r\n", "\r\n4.txt\r\nab\n\r\n"}));
  EXPECT_EQ(run.Hits, 3);
  EXPECT_EQ(HitCountText(run.Hits), "共有3条内容");
}

// 20240229 steps to 20240230, not to March, because the step never looks at the real length of a
// month.
TEST(NewsDates, StepperOverMonthAndYearEnds) {
  const struct {
    std::int32_t From, To;
  } cases[] = {{20240130, 20240131}, {20240131, 20240201}, {20240228, 20240229}, {20240229, 20240230},
               {20240230, 20240231}, {20241231, 20250101}, {20241130, 20241131}};
  for (const auto& c : cases) EXPECT_EQ(NextNewsDate(c.From), c.To) << c.From;
  EXPECT_EQ(DefaultStartDate(20240315), "20240101");
}

// Trailing text and a small fraction are accepted, as only the leading number counts. February 29
// passes for 2024 and fails for 2023, and 1e300 must be refused before it is turned into an
// integer.
TEST(NewsDates, StartDatesThatAreNoDatesAreRefused) {
  const struct {
    const char* Text;
    std::optional<std::int32_t> Date;
  } cases[] = {
      {"20240315", 20240315}, {" 20240315abc", 20240315}, {"20240315.4", 20240315}, {"20240229", 20240229},
      {"19999999", std::nullopt}, {"20231301", std::nullopt}, {"20230001", std::nullopt},
      {"20230132", std::nullopt}, {"20230100", std::nullopt}, {"20230229", std::nullopt},
      {"20230431", std::nullopt}, {"abc", std::nullopt},      {"", std::nullopt},
      {"1e300", std::nullopt},    {"-20240315", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseStartDate(c.Text), c.Date) << c.Text;
}

TEST(TextSearch, TheF10PassTakesABSharesUpToSortedCount) {
  quotes::testing_support::SmallMarket s(2, 1);
  namespace MC = store::MarketCode;
  // SmallMarket(2, 1) fills rows 1 to 5: two indices, two Shanghai shares and one Shenzhen share.
  // Row 6 is therefore the first free one.
  s.m.QuoteTable[6] = quotes::testing_support::Security(200001, MC::kSzB, "深B");
  s.m.QuoteTable[7] = quotes::testing_support::Security(300001, MC::kGrowth, "创业");
  s.m.QuoteTable[8] = quotes::testing_support::Security(600009, MC::kShA, "新股");
  s.m.QuoteCount = 8;
  // Row 7 lies inside the sorted range and drops out by its market code; row 8 has a fitting code
  // and drops out by its position.
  s.m.SortedCount = 7;  // row 8 came after the sort
  std::vector<std::string> paths;
  for (const SearchFile& f : F10SearchFiles(s.m)) paths.push_back(f.SystemPath);
  EXPECT_EQ(paths, (std::vector<std::string>{"\\news\\sh\\600000.txt", "\\news\\sh\\600001.txt",
                                             "\\news\\sz\\000001.txt", "\\news\\sz\\200001.txt"}));
}

// A data folder of news files and a run that records its walk.
struct NewsWalk {
  TempRoot t;
  SearchRun run;
  std::vector<std::string> shown;
  NewsWalk() {
    // The callback holds this object's address, so a NewsWalk must stay where it was built; a copy
    // would still record into the original.
    run.ShowName = [this](std::string_view n) { shown.emplace_back(n); };
    run.Yield = [] {};
  }
  void file(std::string_view path, std::string_view text) {
    t.write(path, std::vector<std::byte>(reinterpret_cast<const std::byte*>(text.data()),
                                         reinterpret_cast<const std::byte*>(text.data()) + text.size()));
  }
};

TEST(TextSearch, TheNewsPassWalksFromTheStartDateToBeforeTheDataDate) {
  NewsWalk w;
  w.file("\\NEWS\\20240314", "ST one\r\n");
  // The names are written in upper case while the walk asks for them in lower case, so the
  // expected hits depend on both leading to the same file.
  w.file("\\NEWS\\20240314.SHA", "st two\r\n");
  // This suffix is not one of the three the walk tries, so its matching line must not be counted.
  w.file("\\NEWS\\20240314.YCN", "ST never\r\n");
  w.file("\\NEWS\\20240315", "ST data date\r\n");
  BeginSearch(w.run, "st");
  newsSearch(w.run, w.t.root(), 20240314, 20240315);
  EXPECT_EQ(w.shown, (std::vector<std::string>{"20240314", "20240314.sha", "20240314.szn"}));
  EXPECT_EQ(w.run.Hits, 2);
  EXPECT_EQ(w.run.Result, "\r\n20240314\r\nST one\r\n\r\n\r\n20240314.sha\r\nst two\r\n\r\n");

  w.shown.clear();
  BeginSearch(w.run, "st");
  newsSearch(w.run, w.t.root(), 20240315, 20240315);
  EXPECT_TRUE(w.shown.empty());
  EXPECT_EQ(w.run.Hits, 0);

  // Across a month end every month has 31 days.
  w.shown.clear();
  // The walk covers 20240229, 20240230 and 20240231 with three names each. Names are shown before
  // a file is read, so dates without files count too.
  newsSearch(w.run, w.t.root(), 20240229, 20240301);
  EXPECT_EQ(w.shown.size(), 3u * 3u);
  EXPECT_EQ(w.shown.back(), "20240231.szn");
}

TEST(TextSearch, AStopEndsTheFileBeingLookedIntoAndTheWalk) {
  NewsWalk w;
  w.file("\\news\\sh\\600000.txt", "ST\r\n");
  w.file("\\news\\sh\\600001.txt", "ST\r\n");
  w.file("\\news\\sh\\600002.txt", "ST\r\n");
  int looks = 0;
  w.run.Yield = [&] {
    // The second name has been shown by now, but its text is not searched and the third file is
    // never reached: one hit, two names, two turns.
    if (++looks == 2) w.run.StopFlag = -1;  // clicked during the second file's turn
  };
  BeginSearch(w.run, "st");
  const std::vector<SearchFile> files = {{"600000.txt", "\\news\\sh\\600000.txt"},
                                         {"600001.txt", "\\news\\sh\\600001.txt"},
                                         {"600002.txt", "\\news\\sh\\600002.txt"}};
  TxtSearch(w.run, w.t.root(), files);
  EXPECT_EQ(w.run.Hits, 1);
  EXPECT_EQ(w.shown, (std::vector<std::string>{"600000.txt", "600001.txt"}));
  EXPECT_EQ(looks, 2);
}

TEST(TextSearch, MissingAndEmptyFilesArePassedOverWithoutATurn) {
  NewsWalk w;
  w.file("\\news\\sh\\600001.txt", "");
  int looks = 0;
  w.run.Yield = [&] { ++looks; };
  BeginSearch(w.run, "x");
  TxtSearch(w.run, w.t.root(), {{"600000.txt", "\\news\\sh\\600000.txt"}, {"600001.txt", "\\news\\sh\\600001.txt"}});
  // Both names are shown, yet neither file gets a turn, because the turn is given only once there
  // are bytes to search.
  EXPECT_EQ(looks, 0);
  EXPECT_EQ(w.shown.size(), 2u);
}

}  // namespace
}  // namespace text_search_test
}  // namespace velmo::reports
