/*
 * Checks the company-text code from single numbers up to both update paths, using real files in a
 * temporary data folder. The fixture sets up three quote rows and two finance entries with known
 * values; a test writes a GBK text, runs an update and compares both records, so a field that
 * should stay untouched is checked along with those that change. Further tests cover the reading
 * limits, refused names, damaged texts and a failed cache write.
 */
#include "receive/finance_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/gbk.h"
#include "platform/record_file.h"
#include "receive/day_job.h"
#include "store/finance_table.h"
#include "store/quote_code_index.h"
#include "store/quote_test_fixture.h"

namespace velmo::receive {
namespace finance_text_test {
namespace {

namespace MC = store::MarketCode;
using store::FinanceRec;
using store::testing_support::MakeQuote;
using store::testing_support::TempRoot;

// GBK text of UTF-8 lines with CR LF ends, and raw bytes appended as given.
std::vector<std::byte> GbkText(const std::vector<std::string>& lines, std::string_view rawTail = {}) {
  std::string all;
  for (const std::string& l : lines) all += Utf8ToGbkLossy(l) + "\r\n";
  all += rawTail;
  const auto* p = reinterpret_cast<const std::byte*>(all.data());
  return std::vector<std::byte>(p, p + all.size());
}

// `n` filler lines, then `line`: the line lands at line number n.
std::vector<std::string> AtLine(int n, const std::string& line) {
  // n counts from 0 like the label ranges: n = 40 is the last line read, n = 41 the first one left
  // out. The filler holds no label and no digit.
  std::vector<std::string> v(static_cast<std::size_t>(n), "公司简介");
  v.push_back(line);
  return v;
}

// Values run code, class, float shares, total shares, Eps, Nav. All differ, so a figure that lands
// in the wrong field or entry shows up.
const FinanceRec kOld600000{600000, MC::kShA, 1000, 2000, 300, 400};
const FinanceRec kOld200002{200002, MC::kSzB, 1001, 2001, 301, 401};

// Three securities in the quote table (600000 Shanghai A, 000001 Shenzhen A,
// 200002 Shenzhen B) with finance entries, in a fresh data folder.
class F10 : public ::testing::Test {
 protected:
  TempRoot t;
  store::Market m;

  F10() {
    m.QuoteTable.Create(10);
    AddRow(MakeQuote(600000, MC::kShA, "浦发银行"));
    AddRow(MakeQuote(1, MC::kSzA, "平安银行"));
    AddRow(MakeQuote(200002, MC::kSzB, "万科B"));
    // The count and the index are set after the rows are in; a test that adds rows has to refresh
    // both before it relies on lookups.
    m.SortedCount = m.QuoteCount;
    store::RebuildCodeIndex(m);
    // 11 and 22 mark quote fields that were not written; no text in these tests yields them.
    for (int r = 1; r <= m.QuoteCount; ++r) {
      m.QuoteTable[r].FloatShares = 11;
      m.QuoteTable[r].Eps = 22;
    }
    m.FinanceTable.assign(11, FinanceRec{});
    m.FinanceTable[1] = kOld600000;
    m.FinanceTable[2] = kOld200002;
    m.FinanceCount = 2;
  }
  void AddRow(const store::QuoteRec& q) { m.QuoteTable[++m.QuoteCount] = q; }
  void Text(std::string_view systemPath, const std::vector<std::byte>& bytes) { t.writeFast(systemPath, bytes); }
  store::QuoteRec& Row(std::int32_t code, std::uint8_t mc) { return m.QuoteTable[store::QuoteRowOf(m, code, mc)]; }
};

TEST(ParseNumberTextRule, TheFirstRunOfNumberCharacters) {
  // A run ends at the first character that is not a digit, point or minus: "12e3" gives 12 and
  // "-1,234" gives -1. "+7" gives 7 because the plus is skipped, and "5-3" is one run of which
  // only the 5 is read.
  const struct {
    const char* text;
    float value;
  } cases[] = {
      {"总股本(万股):  12345.6", 12345.6f},
      {"每股收益(元): -0.05", -0.05f},
      {"1.2.3", 1.2f},
      {"--", 0.0f},
      {"-", 0.0f},
      {"..7", 0.0f},
      {"", 0.0f},
      {"没有数字", 0.0f},
      {"x-.5y", -0.5f},
      {"5-3", 5.0f},
      {"12e3", 12.0f},
      {"+7", 7.0f},
      {"利润 -1,234", -1.0f},
      {"007.50元", 7.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseNumberText(c.text), c.value);
  }
}

// The per-file update through a file notice: each case writes one text and
// checks both records.
TEST_F(F10, PerFileUpdateReadsEachFigureByItsLabel) {
  const struct Case {
    const char* name;
    std::int32_t code;
    int exchange;
    std::vector<std::string> lines;
    FinanceRec finance;       // expected entry
    std::int32_t quoteFloat;  // expected QuoteRec FloatShares
    std::int32_t quoteEps;    // expected QuoteRec Eps
  } cases[] = {
      {"total shares rounded", 600000, 1, {"公司资料", "总股本(万股):  12345.6"},
       {600000, MC::kShA, 1000, 12346, 300, 400}, 11, 22},
      {"negative earnings in both records", 600000, 1, {"每股收益: -0.05"},
       {600000, MC::kShA, 1000, 2000, -50, 400}, 11, -50},
      {"two minus signs leave the net assets", 600000, 1, {"每股净值(元): --"}, kOld600000, 11, 22},
      {"a second point ends the number", 600000, 1, {"每股收益 1.2.3"},
       {600000, MC::kShA, 1000, 2000, 1200, 400}, 11, 1200},
      {"earnings too large for 16 bits reach only the quote", 600000, 1, {"每股收益: 40"}, kOld600000, 11, 40000},
      {"net assets too large for 16 bits", 600000, 1, {"每股净值: 400"}, kOld600000, 11, 22},
      {"net assets by the shorter label", 600000, 1, {"每股净资产: 2.5"},
       {600000, MC::kShA, 1000, 2000, 300, 250}, 11, 22},
      {"letters compare without case", 600000, 1, {"x", "流通a股(万股): 5000"},
       {600000, MC::kShA, 5000, 2000, 300, 400}, 5000, 22},
      {"current float on line 0 is not used", 600000, 1, {"目前流通(万股): 8000", "x", "流通A股: 7000"},
       {600000, MC::kShA, 7000, 2000, 300, 400}, 7000, 22},
      {"current float from line 1 on", 600000, 1, {"x", "目前流通(万股): 8000", "流通A股: 7000"},
       {600000, MC::kShA, 8000, 2000, 300, 400}, 8000, 22},
      {"per-file float label 股(万股)", 600000, 1, {"x", "x", "x", "流通股(万股): 6500"},
       {600000, MC::kShA, 6500, 2000, 300, 400}, 6500, 22},
      {"B share float on line 5", 200002, 2, AtLine(5, "Ｂ股 6000"),
       {200002, MC::kSzB, 6000, 2001, 301, 401}, 6000, 22},
      {"B share float on line 21 is not read", 200002, 2, AtLine(21, "Ｂ股 6000"), kOld200002, 11, 22},
      {"B-share label not for A shares", 600000, 1, AtLine(5, "B股: 6000"), kOld600000, 11, 22},
      {"a label on line 41 is beyond the text read", 600000, 1, AtLine(41, "每股收益: 0.5"), kOld600000, 11, 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture, so both entries and the quote fields go back to known values
    // first.
    m.FinanceTable[1] = kOld600000;
    m.FinanceTable[2] = kOld200002;
    for (int r = 1; r <= m.QuoteCount; ++r) {
      m.QuoteTable[r].FloatShares = 11;
      m.QuoteTable[r].Eps = 22;
    }
    const std::string name = store::CodeText(c.code) + ".txt";
    Text(std::string(c.exchange == 1 ? "\\news\\sh\\" : "\\news\\sz\\") + name, GbkText(c.lines));
    // Updated is expected even where no figure changes: it tells that the text and the entry were
    // found.
    EXPECT_EQ(UpdateFinanceFromText(m, t.root(), name, c.exchange), F10Update::Updated);
    const FinanceRec& got = m.FinanceTable[c.code == 600000 ? 1 : 2];
    EXPECT_EQ(got, c.finance);
    const store::QuoteRec& q = Row(c.code, c.finance.MarketCode);
    EXPECT_EQ(q.FloatShares, c.quoteFloat);
    EXPECT_EQ(q.Eps, c.quoteEps);
  }
}

TEST_F(F10, PerFileUpdateFindsTheEntryOfItsExchangeAndNeverAddsOne) {
  // The entry of the wrong class comes first, so a search by code alone would stop at it and set
  // its Eps to 500.
  m.FinanceTable[1] = {600000, MC::kSzA, 1, 1, 1, 1};  // same code, Shenzhen class: not this one
  m.FinanceTable[2] = kOld600000;
  Text("\\news\\sh\\600000.txt", GbkText({"每股收益: 0.5"}));
  EXPECT_EQ(UpdateFinanceFromText(m, t.root(), "600000.txt", 1), F10Update::Updated);
  EXPECT_EQ(m.FinanceTable[1].Eps, 1);
  EXPECT_EQ(m.FinanceTable[2].Eps, 500);

  // 000001 has a quote row but no finance entry. The function returns before it writes the row, so
  // Eps stays 22.
  Text("\\news\\sz\\000001.txt", GbkText({"每股收益: 0.5"}));
  EXPECT_EQ(UpdateFinanceFromText(m, t.root(), "000001.txt", 2), F10Update::NoEntry);
  EXPECT_EQ(m.FinanceCount, 2);
  EXPECT_EQ(Row(1, MC::kSzA).Eps, 22);
}

TEST_F(F10, PerFileUpdateSetsFinanceChangedOnlyWhenItFindsTheEntry) {
  EXPECT_EQ(UpdateFinanceFromText(m, t.root(), "600000.txt", 1), F10Update::NoText);
  EXPECT_EQ(m.FinanceChanged, 0);
  Text("\\news\\sh\\600000.txt", GbkText({"没有财务数据"}));
  EXPECT_EQ(UpdateFinanceFromText(m, t.root(), "600000.txt", 1), F10Update::Updated);
  EXPECT_EQ(m.FinanceChanged, 1);
  EXPECT_EQ(m.FinanceTable[1], kOld600000);
  EXPECT_FALSE(t.exists(store::kFinanceCachePath));  // left to the exit save
}

TEST_F(F10, AFolderInPlaceOfTheTextIsNoText) {
  ASSERT_TRUE(t.root().ResolveFolder("\\news\\sh\\600000.txt"));
  EXPECT_EQ(UpdateFinanceFromText(m, t.root(), "600000.txt", 1), F10Update::NoText);
  EXPECT_EQ(m.FinanceChanged, 0);
}

TEST_F(F10, NamesThatAreNotSixDigitsAndTxtAreRefused) {
  // This text lies one folder above the one that texts are read from, where a name with a folder
  // step could lead.
  Text("\\news\\600000.txt", GbkText({"每股收益: 0.5"}));
  // "600000.TXT" and "/etc/passw" have the ten characters of a good name, so length alone does not
  // decide; the first fails on its upper-case ending.
  for (std::string_view bad : {"..\\600000.t", "..\\00.txt", "600000.TXT", "60000.txt", "600000.txt\\", "/etc/passw"}) {
    SCOPED_TRACE(std::string(bad));
    EXPECT_EQ(UpdateFinanceFromText(m, t.root(), bad, 1), F10Update::Refused);
  }
  EXPECT_EQ(UpdateFinanceFromText(m, t.root(), "600000.txt", 3), F10Update::Refused);
  EXPECT_EQ(m.FinanceTable[1], kOld600000);
}

// Bytes that are not GBK, a text cut inside a character, a binary file: the
// readable figures are read, nothing else changes, nothing crashes.
TEST_F(F10, TextsThatAreNotCleanGbkAreReadAsFarAsTheyGo) {
  // An Eps of 300 is the old value, so those cases found no figure. The binary string is built
  // with its length, 9, because it starts with a zero byte that would otherwise end it.
  const struct {
    const char* name;
    std::vector<std::byte> bytes;
    std::int16_t eps;
  } cases[] = {
      {"bad bytes before the number", GbkText({}, "\xc3\xbf\xb9\xc9\xca\xd5\xd2\xe6\xff\xff 0.7\r\n"), 700},
      {"cut inside a character", GbkText({"每股收益: 0.4"}, "\xb9"), 400},
      {"binary", GbkText({}, std::string("\x00\x01\xfe\xff\x80\r\r\n\x00", 9)), 300},
      {"empty", {}, 300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m.FinanceTable[1] = kOld600000;
    Text("\\news\\sh\\600000.txt", c.bytes);
    EXPECT_EQ(UpdateFinanceFromText(m, t.root(), "600000.txt", 1), F10Update::Updated);
    EXPECT_EQ(m.FinanceTable[1].Eps, c.eps);
    EXPECT_EQ(m.FinanceTable[1].TotalShares, kOld600000.TotalShares);
  }
}

TEST(ReadTextHeadRule, ALongTextIsReadOnlyAsFarAsItsFirstLines) {
  TempRoot t;
  // 10 MB: many lines, and one line without an end.
  std::string lines;
  // 100 ended lines are more than the 41 read, so the line limit stops the reading before the long
  // tail becomes a line.
  for (int i = 0; i < 100; ++i) lines += "line " + std::to_string(i) + "\r\n";
  lines.resize(10 * 1024 * 1024, 'x');
  t.writeFast("\\news\\sh\\600000.txt", std::as_bytes(std::span(lines.data(), lines.size())));
  auto head = ReadTextHead(t.path("\\news\\sh\\600000.txt"));
  ASSERT_TRUE(head);
  ASSERT_EQ(head->size(), 41u);
  EXPECT_EQ(head->front(), "line 0");
  EXPECT_EQ(head->back(), "line 40");

  // With no line end, the byte limit stops the reading instead. "7" is one byte in GBK and in
  // UTF-8, so the size of the line equals the limit.
  std::string oneLine(10 * 1024 * 1024, '7');
  t.writeFast("\\news\\sh\\600001.txt", std::as_bytes(std::span(oneLine.data(), oneLine.size())));
  head = ReadTextHead(t.path("\\news\\sh\\600001.txt"));
  ASSERT_TRUE(head);
  ASSERT_EQ(head->size(), 1u);
  EXPECT_EQ(head->front().size(), kF10ReadBytesMax);

  EXPECT_FALSE(ReadTextHead(t.path("\\news\\sh\\missing.txt")));
}

TEST(ReadTextHeadRule, LineEndsAsTheTextReaderSplitsThem) {
  TempRoot t;
  // CR, LF and CR LF each end one line, and the second CR LF gives the empty fourth line. The
  // final "d" has no end and still counts.
  const std::string text = "a\rb\nc\r\n\r\nd";
  t.writeFast("\\x.txt", std::as_bytes(std::span(text.data(), text.size())));
  auto head = ReadTextHead(t.path("\\x.txt"));
  ASSERT_TRUE(head);
  EXPECT_EQ(*head, (std::vector<std::string>{"a", "b", "c", "", "d"}));
  EXPECT_EQ(*head, *ReadTextLines(t.path("\\x.txt")));
}

// Keeps the texts in the order they were set, so a test can see which securities were shown; the
// other calls do nothing.
class RecordingProgress final : public DayJobProgress {
 public:
  std::vector<std::pair<MsgLabel, std::string>> texts;
  void SetTab(MsgTab) override {}
  void SetText(MsgLabel l, std::string_view s) override { texts.emplace_back(l, std::string(s)); }
  void Show() override {}
  void Hide() override {}
};

TEST_F(F10, FullUpdateFillsRowsAndEntriesAndAppendsWhileThereIsRoom) {
  AddRow(MakeQuote(600004, MC::kShA, "白云机场"));  // no entry yet
  AddRow(MakeQuote(10107, MC::kShOther, "国债"));   // not a class the update reads
  m.QuoteTable[m.QuoteCount].FloatShares = 11;
  // With five rows and two entries there is room for three more entries.
  m.SortedCount = m.QuoteCount;
  store::RebuildCodeIndex(m);
  m.FinanceTable[3] = {0, 0, 77, 88, 99, 66};  // what the next entry held
  Text("\\news\\sh\\600000.txt", GbkText({"总 股 本(万股): 5000", "流通A股: 3000", "每股收益: 0.25"}));
  Text("\\news\\sh\\600004.txt", GbkText({"总股本(万股): 4000"}));
  Text("\\news\\sh\\010107.txt", GbkText({"总股本(万股): 1"}));
  // A long text before a short one: the short one yields only its own figures.
  std::vector<std::string> longText = AtLine(40, "每股收益: 0.9");
  longText[20] = "每股净值: 4.5";
  Text("\\news\\sz\\000001.txt", GbkText(longText));
  Text("\\news\\sz\\200002.txt", GbkText(AtLine(9, "Ｂ股(万股): 6000")));
  m.FinanceTable[2] = kOld200002;

  RecordingProgress progress;
  // Has to stay in scope during the update: it makes the pace due for each security, so that their
  // codes all reach Label3.
  const ScopedEventPace perSecurity;
  ASSERT_TRUE(UpdateFinanceAll(m, t.root(), progress).ok());
  EXPECT_EQ(progress.texts.front(), std::make_pair(MsgLabel::Label2, std::string("正在进行财务更新")));
  std::vector<std::string> codes;
  for (const auto& [label, text] : progress.texts)
    if (label == MsgLabel::Label3) codes.push_back(text);
  EXPECT_EQ(codes, (std::vector<std::string>{"600000", "000001", "200002", "600004"}));

  // The spaced label gives 5000 for the total, 0.25 x 1000 gives 250, and net assets keep 400
  // since the text has none.
  EXPECT_EQ(m.FinanceTable[1], (FinanceRec{600000, MC::kShA, 3000, 5000, 250, 400}));
  EXPECT_EQ(m.FinanceTable[2], (FinanceRec{200002, MC::kSzB, 6000, 2001, 301, 401}));
  // 000001 had no entry: appended with its figures; then 600004 the same.
  ASSERT_EQ(m.FinanceCount, 4);
  // 77 and 88 were left in the slot and no figure replaces them; 0.9 and 4.5 become 900 and 450.
  EXPECT_EQ(m.FinanceTable[3], (FinanceRec{1, MC::kSzA, 77, 88, 900, 450}));
  // This slot was blank, so the zeros show that nothing of the long text carried over.
  EXPECT_EQ(m.FinanceTable[4], (FinanceRec{600004, MC::kShA, 0, 4000, 0, 0}));
  EXPECT_EQ(Row(1, MC::kSzA).Eps, 900);
  EXPECT_EQ(Row(200002, MC::kSzB).FloatShares, 6000);
  EXPECT_EQ(Row(200002, MC::kSzB).Eps, 22);
  EXPECT_EQ(Row(10107, MC::kShOther).FloatShares, 11);

  // The cache holds the four entries.
  store::Market back;
  back.QuoteTable.Create(10);
  store::LoadFinanceTable(back, t.root());
  EXPECT_EQ(back.FinanceCount, 4);
  EXPECT_EQ(back.FinanceTable[4], m.FinanceTable[4]);
}

TEST_F(F10, FullUpdateAddsNoEntryWithoutRoomButStillFillsTheRow) {
  // Two entries are not below a SortedCount of 2, so nothing is appended. The quote row is filled
  // before that test is made.
  m.SortedCount = m.FinanceCount;  // no room
  Text("\\news\\sz\\000001.txt", GbkText({"每股收益: 0.9"}));
  RecordingProgress progress;
  ASSERT_TRUE(UpdateFinanceAll(m, t.root(), progress).ok());
  EXPECT_EQ(m.FinanceCount, 2);
  EXPECT_EQ(Row(1, MC::kSzA).Eps, 900);
}

TEST_F(F10, FullUpdateWithoutSharesStillWritesTheCache) {
  m.QuoteTable.Create(10);
  m.QuoteCount = 0;
  AddRow(MakeQuote(10107, MC::kShOther, "国债"));
  m.SortedCount = m.QuoteCount;
  store::RebuildCodeIndex(m);
  RecordingProgress progress;
  ASSERT_TRUE(UpdateFinanceAll(m, t.root(), progress).ok());
  // The two entries from the fixture are saved although no row was read; the unused index 0 is not
  // part of the file.
  EXPECT_EQ(FileLength(t.path(store::kFinanceCachePath)), static_cast<std::int64_t>(2 * store::kFinanceRecSize));
}

TEST_F(F10, AFailedCacheWriteIsLeftToTheExitSave) {
  RecordingProgress progress;
  // No text exists here, so FinanceChanged can only come from the failed save. The setting is put
  // back before the test ends, as it would otherwise reach later writes.
  SetRewriteFailAfterForTest(0);
  EXPECT_FALSE(UpdateFinanceAll(m, t.root(), progress).ok());
  SetRewriteFailAfterForTest(-1);
  EXPECT_EQ(m.FinanceChanged, 1);
}

}  // namespace
}  // namespace finance_text_test
}  // namespace velmo::receive
