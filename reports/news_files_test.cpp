/*
 * Checks how the F10 and news texts are found, decoded, styled and listed, against files written
 * into a temporary data root. The tests that touch files own a fresh TempRoot, so none sees
 * another's files. Messages go to a ScriptedDialogs, whose recorded prompts tell a silent success
 * from a raised box. Tables of cases pin both sides of a rule that splits on a value, such as
 * market code 31 against 32.
 */
#include "reports/news_files.h"

#include <gtest/gtest.h>

#include "platform/gbk.h"
#include "store/quote_test_fixture.h"

namespace velmo::reports {
namespace news_files_test {
namespace {

using store::testing_support::TempRoot;

// Copies by the view's length, so a NUL inside the text is kept rather than ending it.
std::vector<std::byte> Bytes(std::string_view s) {
  return std::vector<std::byte>(reinterpret_cast<const std::byte*>(s.data()),
                                reinterpret_cast<const std::byte*>(s.data()) + s.size());
}

TEST(NewsFiles, TheF10FolderGoesByTheMarketCode) {
  const struct {
    int Market;
    const char* Path;
  } cases[] = {{16, "\\news\\sh\\000001.txt"}, {17, "\\news\\sh\\000001.txt"}, {19, "\\news\\sh\\000001.txt"},
               {31, "\\news\\sh\\000001.txt"}, {32, "\\news\\sz\\000001.txt"}, {33, "\\news\\sz\\000001.txt"},
               {37, "\\news\\sz\\000001.txt"}};
  for (const auto& c : cases) EXPECT_EQ(F10FilePath(c.Market, "000001"), c.Path) << c.Market;
  EXPECT_EQ(NewsFilePath("20240315.SHA"), "\\news\\20240315.SHA");
}

// The explicit length 18 is 4 GBK bytes, a blank, 8 of markup, the NUL, 2 bad bytes and CR LF;
// without it the string would stop at the NUL.
TEST(NewsFiles, TextsAreFoundInAnyCaseAndDecodedWhateverTheyHold) {
  TempRoot t;
  // GBK "资料" with markup, a NUL and a bad byte pair.
  t.write("\\NEWS\\SH\\600000.TXT", Bytes(std::string("\xD7\xCA\xC1\xCF <b>x</b>\0\xFF\xFF\r\n", 18)));
  const auto text = ReadShownText(t.root(), F10FilePath(17, "600000"));
  ASSERT_TRUE(text);
  EXPECT_TRUE(text->starts_with("资料 <b>x</b>"));
  // Asks for at least one '?', leaving open how many a bad pair gives.
  EXPECT_NE(text->find('?'), std::string::npos);
  t.write("\\news\\20240315", {});
  EXPECT_FALSE(ReadShownText(t.root(), NewsFilePath("20240315")));  // empty
  EXPECT_FALSE(ReadShownText(t.root(), NewsFilePath("20240316")));  // missing
}

TEST(NewsFiles, AMissingOrEmptyTextGivesItsMessageAndNothingElse) {
  TempRoot t;
  ScriptedDialogs d;
  EXPECT_FALSE(LoadF10Text(t.root(), d, 16, "000001", 0, 0, 0));
  EXPECT_FALSE(LoadNewsText(t.root(), d, "20240315.SZN", 0));
  ASSERT_EQ(d.prompts().size(), 2u);
  EXPECT_EQ(d.prompts()[0], (DialogPrompt{DialogKind::MsgBox, "无该股F10资料", "Velmo"}));
  EXPECT_EQ(d.prompts()[1], (DialogPrompt{DialogKind::MsgBox, "无该日资料", "Velmo"}));
}

TEST(NewsFiles, SizesAndColoursOfTheTextBox) {
  TempRoot t;
  ScriptedDialogs d;
  t.write("\\news\\sz\\300001.txt", Bytes("F10"));
  t.write("\\news\\20240315.szn", Bytes("news"));
  const struct {
    int SideList, Wide;
    double Size;
  } sizes[] = {{1, 0, 9}, {1, 1, 12}, {0, 0, 12}, {0, 1, 12}};
  // The four flag pairs are all tried: just the side list on with the wide view off gives 9
  // points.
  for (const auto& s : sizes) {
    const auto v = LoadF10Text(t.root(), d, 37, "300001", 2, s.SideList, s.Wide);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->FontSize, s.Size) << s.SideList << s.Wide;
    EXPECT_EQ(v->Text, "F10");
    EXPECT_EQ(v->Back, RGB(0, 0, 128));
    EXPECT_EQ(v->Fore, RGB(255, 255, 255));
  }
  const auto n = LoadNewsText(t.root(), d, "20240315.SZN", 1);
  ASSERT_TRUE(n);
  EXPECT_EQ(n->FontSize, 11);
  EXPECT_EQ(n->Back, RGB(0, 0, 0));
  EXPECT_EQ(n->Fore, RGB(255, 255, 255));
  EXPECT_EQ(SchemeBack(0), RGB(255, 255, 255));
  EXPECT_EQ(SchemeFore(0), RGB(0, 0, 0));
  EXPECT_TRUE(d.prompts().empty());
}

// A name that is nothing but the extension does not match: ".SHA" has no part for the '*' to stand
// for.
TEST(NewsFiles, PatternsMatchNamesInAnyCase) {
  const struct {
    const char* Name;
    const char* Pattern;
    bool Matches;
  } cases[] = {
      {"20240315", "*.", true},       {"20240315.SHA", "*.", false}, {"20240315.sha", "*.SHA", true},
      {"20240315.SHA", "*.SHA", true}, {"20240315.SHAX", "*.SHA", false}, {".SHA", "*.SHA", false},
      {"20240315.szn", "*.SZN", true}, {"20240315.Ycn", "*.YCN", true}, {"20240315.SHA", "*.SZN", false},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchesNewsPattern(c.Name, c.Pattern), c.Matches) << c.Name << " " << c.Pattern;
  EXPECT_EQ(NewsPattern(-1), "*.");
  EXPECT_EQ(NewsPattern(0), "*.");
  EXPECT_EQ(NewsPattern(1), "*.SHA");
  EXPECT_EQ(NewsPattern(2), "*.SZN");
  EXPECT_EQ(NewsPattern(3), "*.YCN");
}

TEST(NewsFiles, TheListIsInNameOrderAndAMissingFolderListsNothing) {
  TempRoot t;
  // Asked before the first write, while the root has no news folder.
  EXPECT_TRUE(ListNewsFiles(t.root(), "*.").empty());
  // The names go in unsorted, so the order below comes from the listing. The subfolder sh has no
  // dot in its name and would match "*." if folders were not passed over.
  for (const char* n : {"\\News\\20240316", "\\News\\20240314", "\\News\\20240315.sha", "\\News\\20240313.SHA",
                        "\\News\\sh\\600000.txt"})
    t.write(n, Bytes("x"));
  EXPECT_EQ(ListNewsFiles(t.root(), "*."), (std::vector<std::string>{"20240314", "20240316"}));
  EXPECT_EQ(ListNewsFiles(t.root(), "*.SHA"), (std::vector<std::string>{"20240313.SHA", "20240315.sha"}));
  EXPECT_TRUE(ListNewsFiles(t.root(), "*.YCN").empty());
}

}  // namespace
}  // namespace news_files_test
}  // namespace velmo::reports
