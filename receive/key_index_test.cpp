/*
 * Checks the keyboard index from its 26-byte record up to the rebuild that takes in appended
 * codes. The record, initials and padding tests work on literal values; the others build a quote
 * table with DayHarness, let BuildKeyIdx write the file into the harness's temporary folder and
 * let LoadKeyList read it back from there. The pinyin table has to be written to that folder
 * before a build, since the initials come from it. Several tests change the table between build
 * and load, because an entry's target must follow the security and not the stored row.
 */
#include "receive/key_index.h"

#include <gtest/gtest.h>

#include "platform/gbk.h"
#include "receive/day_test_fixture.h"
#include "store/open_day_reset.h"
#include "store/pinyin_table.h"

namespace velmo::receive {
namespace key_index_test {
namespace {

using store::testing_support::FromHex;
using testing_support::DayHarness;

// Goes through SetQuoteName so that the bytes have the form a quote row holds; BuildKeyIdx copies
// and LoadKeyList compares names in that form.
std::array<char, 8> gbkName(std::string_view utf8) {
  store::QuoteRec r;
  store::SetQuoteName(r, utf8);
  return r.Name;
}

// A round trip alone would pass if encoder and decoder shared a wrong offset or byte order, so the
// bytes are spelled out as well: 17 is stored as 11 00, row 40 as 28 00, and the code as the ASCII
// digits 600000.
TEST(KeyIdxRec, GoldenBytes) {
  KeyIdxRec r;
  r.Initials = {'P', 'F', 'Y', 'X', ' ', ' '};
  r.MarketCode = 17;
  r.Name = gbkName("浦发银行");
  r.Code = 600000;
  r.Row = 40;
  std::array<std::byte, kKeyIdxRecSize> out{};
  encodeKeyIdxRec(r, out);
  const auto want = FromHex("504659582020" "1100" "c6d6b7a2d2f8d0d0" "363030303030" "2020" "2800");
  ASSERT_EQ(want.size(), kKeyIdxRecSize);
  EXPECT_TRUE(std::equal(out.begin(), out.end(), want.begin()));
  EXPECT_EQ(decodeKeyIdxRec(out), r);
}

// Six blanks must give -1 and not 0, because 0 lies in the valid range 0..999999. The row after
// the blank field is still read.
TEST(KeyIdxRec, AnOlderRecordWithABlankCodeDecodesWithoutOne) {
  const auto bytes = FromHex("504659582020" "1100" "c6d6b7a2d2f8d0d0" "202020202020" "2020" "2800");
  const KeyIdxRec r = decodeKeyIdxRec(std::span<const std::byte, kKeyIdxRecSize>(bytes.data(), kKeyIdxRecSize));
  EXPECT_EQ(r.Code, -1);
  EXPECT_EQ(r.Row, 40);
}

TEST(NameInitials, LettersFromTheTableDigitsAndLettersKept) {
  const store::PinyinTable table(store::BuildPinyinInitialRecords());
  struct Case {
    const char* name;
    const char* want;
  } cases[] = {
      {"浦发银行", "PFYX"},
      {"ST东航", "STDH"},
      {"st东航", "stDH"},
      {"万科Ａ", "WKA"},      // the table holds full-width letters
      {"G 天威", "GTW"},      // the blank adds nothing
      {"600号", "600H"},
      {"深发展Ａ", "SFZA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NameInitials(gbkName(c.name), table), c.want);
  }
  // Without an entry for it, a full-width letter adds nothing.
  const std::vector<store::PinyinRec> small = {{store::PinyinCode(0xCD, 0xF2), 'w'}};  // 万, lower case
  // The table entry is lower case and the result is W, so the letter is raised on the way. The
  // other two characters have no entry and vanish without a placeholder.
  EXPECT_EQ(NameInitials(gbkName("万科Ａ"), store::PinyinTable(small)), "W");
  EXPECT_EQ(NameInitials(gbkName("浦发银行"), store::PinyinTable()), "");
  // A lead byte cut off at the end of the field adds nothing.
  std::array<char, 8> cut = gbkName("AB");
  // 0xC6 opens a double-byte character, but its second byte would lie past the 8-byte span, so the
  // scan has to stop there instead of reading on.
  cut[7] = static_cast<char>(0xC6);
  EXPECT_EQ(NameInitials(cut, table), "AB");
}

// Width counts characters, not UTF-8 bytes: the second text has 11 characters and gets 5 blanks to
// reach 16, although its byte length is already larger.
TEST(FixedChars, CutsAndPadsByCharacters) {
  EXPECT_EQ(FixedChars("01", 6), "01    ");
  EXPECT_EQ(FixedChars("深圳100指数K线走势", 16), "深圳100指数K线走势     ");
  EXPECT_EQ(FixedChars("一二三四五六七", 6), "一二三四五六");
}

TEST(BuildKeyIdx, WritesOneRecordPerSortedRowWithProgress) {
  DayHarness h;
  ASSERT_TRUE(store::WritePinyinInitialTable(h.temp.root()).ok());
  h.Row(h.rowSh).Name = gbkName("中国国航");
  // The build stops at SortedCount, so this row gets no record and the file ends with row appended
  // - 1.
  const int appended = h.AddRow(600036, store::MarketCode::kShA, "招商银行", 3000);  // after SortedCount
  ASSERT_TRUE(BuildKeyIdx(h.market, h.temp.root(), &h.progress, 1).ok());
  auto img = h.temp.read(std::string(kKeyIdxPath));
  ASSERT_EQ(img.size(), static_cast<std::size_t>(appended - 1) * kKeyIdxRecSize);
  // Takes a 1-based row to byte (row - 1) * 26. It holds img by reference, so after the second
  // build below it decodes the new file.
  const auto rec = [&](int row) {
    return decodeKeyIdxRec(std::span<const std::byte>(img).subspan(static_cast<std::size_t>(row - 1) * kKeyIdxRecSize)
                               .first<kKeyIdxRecSize>());
  };
  const KeyIdxRec sh = rec(h.rowSh);
  EXPECT_EQ(std::string(sh.Initials.data(), 6), "ZGGH  ");
  EXPECT_EQ(sh.MarketCode, 17);
  EXPECT_EQ(sh.Code, 600000);
  EXPECT_EQ(sh.Row, h.rowSh);
  const auto shown = h.progress.TextsOf(MsgLabel::oLabCode);
  ASSERT_EQ(shown.size(), static_cast<std::size_t>(appended - 1));
  EXPECT_EQ(shown[static_cast<std::size_t>(h.rowSh - 1)], "中国国航  ZGGH  ");
  EXPECT_TRUE(h.progress.TextsOf(MsgLabel::aLabCode).empty());

  // Eight letters give eight initials, so this shows the cut to the six-character field. The build
  // also runs without a progress object here.
  h.Row(h.rowSh).Name = gbkName("ABCDEFGH");
  h.progress.Calls.clear();
  ASSERT_TRUE(BuildKeyIdx(h.market, h.temp.root(), nullptr, 3).ok());
  img = h.temp.read(std::string(kKeyIdxPath));
  EXPECT_EQ(std::string(rec(h.rowSh).Initials.data(), 6), "ABCDEF");
  EXPECT_TRUE(h.progress.Calls.empty());
}

// A market of 1500 securities and 40 indicators.
struct BigMarket {
  DayHarness h{1700};
  BigMarket() {
    // Starts behind the harness's own rows, so the total is 1500 however many it brought along.
    for (int k = h.market.QuoteCount + 1; k <= 1500; ++k)
      h.AddRow(600000 + k, k % 2 ? store::MarketCode::kShA : store::MarketCode::kSzA, "浦发银行", 1000);
    // Without this the build would leave out the added rows and the file would hold fewer than
    // 1500 records.
    h.market.SortedCount = h.market.QuoteCount;
    h.indicators.IndicatorLast = 39;
    for (int m = 0; m <= 39; ++m) {
      store::IndicatorDef& d = h.indicators.Entries[static_cast<std::size_t>(m)];
      d.Id = static_cast<std::int16_t>(m);
      // Seven characters here and eleven in the description, one more than an indicator entry
      // keeps of each, so both cuts show.
      d.Code = "MACDXYZ";
      d.Description = "平滑异同移动平均线指标";
    }
  }
};

TEST(LoadKeyList, HoldsFixedEntriesSecuritiesIndicatorsAndInitials) {
  BigMarket b;
  DayHarness& h = b.h;
  ASSERT_EQ(h.market.QuoteCount, 1500);
  ASSERT_TRUE(store::WritePinyinInitialTable(h.temp.root()).ok());
  ASSERT_TRUE(BuildKeyIdx(h.market, h.temp.root(), nullptr, 0).ok());
  const KeyListReport rep = LoadKeyList(h.market, h.indicators, h.keys, h.temp.root());
  EXPECT_EQ(rep.FileRecords, 1500);
  EXPECT_EQ(rep.Unresolved, 0);
  EXPECT_EQ(h.keys.KeyCount, 72 + 1500 + 40 + 1500);
  EXPECT_EQ(h.keys.KeyCount, 3112);

  const auto& e = h.keys.KeyIndex;
  EXPECT_EQ(e[1], (KeyEntry{"01    ", 201, FixedChars("上证指数走势", 16), 1}));
  EXPECT_EQ(e[3].Target, store::FirstRowWithCode(h.market, 399001));
  // The equality above would also hold if both sides were 0, so the row must be a real one.
  EXPECT_GT(e[3].Target, 0);
  EXPECT_EQ(e[5].Target, store::FirstRowWithCode(h.market, 10));
  EXPECT_EQ(e[12].Caption, "深圳100指数K线走势     ");
  // One command can be listed under two codes: entries 23 and 67 share a caption but answer to 36
  // and 101.
  EXPECT_EQ(e[23].Caption, e[67].Caption);
  EXPECT_EQ(e[23].Code, "36    ");
  EXPECT_EQ(e[67].Code, "101   ");
  EXPECT_EQ(e[24].Caption, e[68].Caption);
  EXPECT_EQ(e[72], (KeyEntry{"09    ", 210, FixedChars("个股F10资料浏览", 16), 0}));
  // Securities first, then the index rows.
  EXPECT_EQ(e[73].Code, "600000");
  EXPECT_EQ(e[73].Kind, 17);
  EXPECT_EQ(e[73].Caption, FixedChars("浦发银行", 16));
  EXPECT_EQ(e[73].Target, h.rowSh);
  // Securities fill entries 73..1572 and the index rows are the last 39 of them, so the first
  // index entry is 72 + 1500 - 39 + 1 = 1534.
  EXPECT_EQ(e[72 + 1500 - 39 + 1].Kind, store::MarketCode::kIndex);
  // Indicators: six characters of the code, ten of the description.
  const KeyEntry& ind = e[72 + 1500 + 1];
  EXPECT_EQ(ind, (KeyEntry{"MACDXY", 101, FixedChars("平滑异同移动平均线指", 16), 0}));
  // Initials entries.
  const KeyEntry& ini = e[72 + 1500 + 40 + h.rowSh];
  // Record n describes row n, so the initials entry of a row sits that many places after the 1612
  // entries before this section.
  EXPECT_EQ(ini.Code, "PFYX  ");
  EXPECT_EQ(ini.Caption, FixedChars("浦发银行", 16));
  EXPECT_EQ(ini.Target, h.rowSh);
}

TEST(LoadKeyList, AFirstStartWithoutTheFileStillListsCommandsAndCodes) {
  DayHarness h;
  // A leftover count must not survive: the list is filled anew, not appended to.
  h.keys.KeyCount = 5;
  const KeyListReport rep = LoadKeyList(h.market, h.indicators, h.keys, h.temp.root());
  EXPECT_FALSE(rep.FileRead);
  EXPECT_EQ(h.keys.KeyCount, 72 + h.market.QuoteCount + h.indicators.IndicatorLast + 1);
}

TEST(LoadKeyList, InitialsFollowTheirSecurityWhenRowsMoved) {
  DayHarness h;
  ASSERT_TRUE(store::WritePinyinInitialTable(h.temp.root()).ok());
  ASSERT_TRUE(BuildKeyIdx(h.market, h.temp.root(), nullptr, 0).ok());
  // A restart whose snapshot skipped a row: every security after it moved up,
  // so the row stored for 平安银行 now holds another security.
  ASSERT_LT(h.rowBond, h.rowSzA);
  store::QuoteTable moved;
  moved.Create(h.market.QuoteTable.HighestRow());
  int to = 0;
  for (int row = 1; row <= h.market.QuoteCount; ++row)
    if (row != h.rowBond) moved[++to] = h.market.QuoteTable[row];
  h.market.QuoteTable = moved;
  h.market.QuoteCount = h.market.SortedCount = to;
  // The rows have changed under the code index, so it is rebuilt before the loader looks
  // securities up by code and class.
  store::RebuildCodeIndex(h.market);
  // Makes sure the stored row is really stale; otherwise a loader that simply trusted it would
  // pass too.
  ASSERT_NE(h.market.QuoteTable[h.rowSzA].Code, 1);

  const KeyListReport rep = LoadKeyList(h.market, h.indicators, h.keys, h.temp.root());
  EXPECT_EQ(rep.Unresolved, 1);  // the bond is gone and left out
  int found = 0;
  for (int i = 73; i <= h.keys.KeyCount; ++i) {
    const KeyEntry& e = h.keys.KeyIndex[static_cast<std::size_t>(i)];
    if (e.Code != "PAYX  ") continue;
    ++found;
    EXPECT_EQ(h.market.QuoteTable[e.Target].Code, 1);
    EXPECT_EQ(h.market.QuoteTable[e.Target].MarketCode, store::MarketCode::kSzA);
    EXPECT_EQ(e.Target, h.rowSzA - 1);
  }
  // Keeps the loop from passing without having met the entry at all, and rules out a duplicate.
  EXPECT_EQ(found, 1);
}

TEST(LoadKeyList, RecordsWithoutACodeAreFoundByNameAndClass) {
  DayHarness h;
  KeyIdxRec r;
  r.Initials = {'P', 'A', 'Y', 'X', ' ', ' '};
  r.MarketCode = store::MarketCode::kSzA;
  r.Name = h.Row(h.rowSzA).Name;
  r.Row = static_cast<std::int16_t>(h.rowSh);  // stale
  // Differs from the first record in its name only, so with no code to go by the name alone
  // decides that it is left out.
  KeyIdxRec gone = r;
  gone.Name = gbkName("退市股");
  std::vector<std::byte> img(2 * kKeyIdxRecSize);
  encodeKeyIdxRec(r, std::span(img).first<kKeyIdxRecSize>());
  encodeKeyIdxRec(gone, std::span(img).subspan(kKeyIdxRecSize).first<kKeyIdxRecSize>());
  img.resize(img.size() + 10);  // a part record at the end is not read
  h.temp.write(std::string(kKeyIdxPath), img);
  const KeyListReport rep = LoadKeyList(h.market, h.indicators, h.keys, h.temp.root());
  // The image is 2 * 26 + 10 = 62 bytes: two whole records and 10 bytes over.
  EXPECT_EQ(rep.FileRecords, 2);
  EXPECT_EQ(rep.SkippedBytes, 10);
  EXPECT_EQ(rep.Unresolved, 1);
  // The unresolved record came second and adds no entry, so the list ends with the first one.
  const KeyEntry& last = h.keys.KeyIndex[static_cast<std::size_t>(h.keys.KeyCount)];
  EXPECT_EQ(last.Code, "PAYX  ");
  EXPECT_EQ(last.Target, h.rowSzA);
}

TEST(CodeTableAdd, SortsInTheNewCodesAndRebuildsTheList) {
  DayHarness h;
  h.timer.Running = true;
  ASSERT_TRUE(store::WritePinyinInitialTable(h.temp.root()).ok());
  const int appended = h.AddRow(600036, store::MarketCode::kShA, "招商银行", 30000);
  h.Row(appended).Slot = 77;  // appended rows keep their slot through the sort
  h.Row(appended).Volume = 4242;
  ASSERT_TRUE(CodeTableAdd(h.env));
  // The sort moves the appended row, so its old number no longer serves and it is looked up again
  // by code and class.
  const int row = store::QuoteRowOf(h.market, 600036, store::MarketCode::kShA);
  EXPECT_EQ(row, store::QuoteRowOf(h.market, 600000, store::MarketCode::kShA) + 1);
  EXPECT_EQ(h.Row(row).Slot, 77);
  EXPECT_EQ(h.Row(row).Volume, 4242);  // no day field cleared
  EXPECT_EQ(h.market.SortedCount, h.market.QuoteCount);
  EXPECT_EQ(h.temp.read(std::string(kKeyIdxPath)).size(),
            static_cast<std::size_t>(h.market.QuoteCount) * kKeyIdxRecSize);
  EXPECT_EQ(h.progress.TextsOf(MsgLabel::aLabCode).size(), static_cast<std::size_t>(h.market.QuoteCount));
  bool listed = false;
  // Code and target must match in the same entry; initials that point to a row from before the
  // sort would not count.
  for (int i = 1; i <= h.keys.KeyCount; ++i)
    listed = listed || (h.keys.KeyIndex[static_cast<std::size_t>(i)].Code == "ZSYX  " &&
                        h.keys.KeyIndex[static_cast<std::size_t>(i)].Target == row);
  EXPECT_TRUE(listed);
  // The timer has to stop before the progress box is touched, and it must be running again at the
  // end.
  EXPECT_EQ(h.progress.Calls.front(), "Timer.Stop");
  EXPECT_EQ(h.progress.Calls[1], "SetTab(1)");
  EXPECT_TRUE(h.timer.Running);
  EXPECT_EQ(h.Redraws, 1);
  EXPECT_EQ(h.CounterResets, 1);
}

}  // namespace
}  // namespace key_index_test
}  // namespace velmo::receive
