/*
 * Tests the pinyin table from single record bytes up to the file on disk. Characters are converted
 * to codes through the same GBK conversion the builder uses, then looked up in a table built in
 * memory or loaded from a temporary root. Cut and missing files check that loading still returns a
 * usable table and an exact report.
 */
#include "store/pinyin_table.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/gbk.h"
#include "store/quote_test_fixture.h"

namespace velmo::store {
namespace pinyin_table_test {
namespace {

using testing_support::FromHex;
using testing_support::TempRoot;

std::int16_t codeOf(std::string_view utf8) {
  auto g = Utf8ToGbk(utf8);
  EXPECT_TRUE(g.ok() && g->size() == 2) << utf8;
  return PinyinCode(static_cast<std::uint8_t>((*g)[0]), static_cast<std::uint8_t>((*g)[1]));
}

// The sign bit of the int16 is the top bit of the lead byte, so B0A1 must decode as a negative
// code.
TEST(PinyinRec, GoldenBytesHoldTheTrailByteFirst) {
  const PinyinRec r{PinyinCode(0xB0, 0xA1), 'A'};  // 啊
  std::array<std::byte, kPinyinRecSize> out{};
  encodePinyinRec(r, out);
  const auto want = FromHex("a1b041");
  EXPECT_TRUE(std::equal(out.begin(), out.end(), want.begin()));
  EXPECT_EQ(decodePinyinRec(out), r);
  EXPECT_LT(r.Code, 0);
}

TEST(PinyinTable, BuiltTableCoversTheFirstLevelAndFullWidthLetters) {
  const auto recs = BuildPinyinInitialRecords();
  EXPECT_EQ(recs.size(), 3755u + 52u);
  const PinyinTable t(recs);
  // Includes the first and last characters of the range, 啊 and 座, and several that open a letter,
  // where a boundary off by one would show.
  struct Case {
    const char* ch;
    char letter;
  } cases[] = {
      {"啊", 'A'}, {"芭", 'B'}, {"八", 'B'}, {"浦", 'P'}, {"发", 'F'}, {"银", 'Y'}, {"行", 'X'},
      {"平", 'P'}, {"安", 'A'}, {"哦", 'O'}, {"万", 'W'}, {"科", 'K'}, {"座", 'Z'}, {"Ａ", 'A'},
      {"ｚ", 'Z'}, {"中", 'Z'}, {"国", 'G'}, {"石", 'S'}, {"化", 'H'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ch);
    EXPECT_EQ(t.Find(codeOf(c.ch)), c.letter);
  }
  EXPECT_EQ(t.Find(codeOf("１")), 0);  // full-width digits are not letters
  EXPECT_EQ(t.Find(PinyinCode(0xD7, 0xFA)), 0);  // after the first level
}

TEST(PinyinTable, FirstRecordOfACodeWins) {
  // The two records disagree on the letter on purpose; with equal letters the order would not be
  // visible.
  const std::vector<PinyinRec> recs = {{PinyinCode(0xB0, 0xA1), 'Q'}, {PinyinCode(0xB0, 0xA1), 'A'}};
  EXPECT_EQ(PinyinTable(recs).Find(PinyinCode(0xB0, 0xA1)), 'Q');
}

TEST(PinyinTable, WrittenTableLoadsBackAndTruncationsNeverCrash) {
  TempRoot t;
  ASSERT_TRUE(WritePinyinInitialTable(t.root()).ok());
  PinyinLoadReport rep;
  const PinyinTable loaded = LoadPinyinTable(t.root(), &rep);
  EXPECT_TRUE(rep.status.ok());
  EXPECT_EQ(rep.Records, 3807);
  EXPECT_EQ(loaded.Find(codeOf("浦")), 'P');

  // Read before the loop, as each pass overwrites the same file with a shorter piece.
  const auto image = t.read("\\NPY.TBL");
  // Lengths 0..9 cover each remainder of 3 with up to three whole records: 8 bytes give 2 records
  // and 2 skipped. The reused report is replaced by each load, so no counts carry over.
  for (std::size_t len = 0; len <= 9; ++len) {
    SCOPED_TRACE(len);
    t.writeFast("\\NPY.TBL", std::span(image).first(len));
    const PinyinTable part = LoadPinyinTable(t.root(), &rep);
    EXPECT_EQ(rep.Records, static_cast<std::int64_t>(len / 3));
    EXPECT_EQ(rep.SkippedBytes, static_cast<std::int64_t>(len % 3));
    EXPECT_EQ(part.size(), len / 3);
  }
}

TEST(PinyinTable, MissingFileGivesAnEmptyTable) {
  TempRoot t;
  PinyinLoadReport rep;
  const PinyinTable none = LoadPinyinTable(t.root(), &rep);
  EXPECT_FALSE(rep.status.ok());
  EXPECT_EQ(none.size(), 0u);
  // Looks up a code in a table with no slots at all, which must give 0 without indexing.
  EXPECT_EQ(none.Find(PinyinCode(0xB0, 0xA1)), 0);
}

}  // namespace
}  // namespace pinyin_table_test
}  // namespace velmo::store
