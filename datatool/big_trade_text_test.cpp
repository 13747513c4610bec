#include "datatool/big_trade_text.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "datatool/market_code.h"
#include "platform/events.h"
#include "platform/data_root.h"
#include "platform/picture.h"
#include "store/quote_rec.h"

namespace velmo::datatool {
namespace big_trade_text_test {
namespace {

const std::string kPufa = "\xC6\xD6\xB7\xA2\xD2\xF8\xD0\xD0";  // 浦发银行 in GBK

// The import's rule over an empty conversion table.
std::uint8_t Rule6(std::int32_t code, float) { return BigTradeMarketCode6(code, {}); }

std::string Line(std::string_view afterName) { return "ABCDEFGH" + std::string(afterName); }

TEST(BigTradeText, ExampleLineIsWrittenAndParsedBack) {
  const std::string line = FormatBigTradeLine({kPufa, 935, 600601, 11230, kBigTradeMarkUp, 250000});
  EXPECT_EQ(line, kPufa + " 0935 600601 11.23\x18 250000\r\n");
  ParsedBigTradeText p = ParseBigTradeText(line, Rule6);
  ASSERT_EQ(p.trades.size(), 1u);
  EXPECT_EQ(p.trades[0], (ParsedBigTrade{600601, 17, 935, 11.23f, 24, 250000}));
}

// 浦发银行 in GBK, as a literal so that case tables hold plain pointers.
#define PUFA "\xC6\xD6\xB7\xA2\xD2\xF8\xD0\xD0"

TEST(BigTradeText, WriterFieldsAndPictures) {
  struct Case {
    const char* name;
    const char* nameGbk;
    std::int32_t time, code, price;
    std::uint8_t mark;
    std::int32_t volume;
    const char* expected;
  } cases[] = {
      {"down mark, small price", PUFA, 1301, 1, 5200, 25, 100, PUFA " 1301 000001 5.20\x19 100\r\n"},
      {"any mark but 24 is written as down", PUFA, 1000, 2, 5200, 0, 1, PUFA " 1000 000002 5.20\x19 1\r\n"},
      {"volume 0 is an empty field", PUFA, 930, 600000, 9990, 24, 0, PUFA " 0930 600000 9.99\x18 \r\n"},
      {"price rounds at the second decimal", PUFA, 930, 600000, 11235, 24, 5, PUFA " 0930 600000 11.24\x18 5\r\n"},
      // The name field is 8 bytes whatever the name: single-byte names are
      // padded, a name that would end in half a character is cut before it.
      {"short single-byte name padded", "ST AB", 930, 600000, 1000, 24, 5, "ST AB    0930 600000 1.00\x18 5\r\n"},
      {"half character cut", "A" PUFA, 930, 600000, 1000, 24, 5,
       "A\xC6\xD6\xB7\xA2\xD2\xF8  0930 600000 1.00\x18 5\r\n"},
      {"control bytes in the name become blanks", "AB\nC", 930, 600000, 1000, 24, 5,
       "AB C     0930 600000 1.00\x18 5\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FormatBigTradeLine({c.nameGbk, c.time, c.code, c.price, c.mark, c.volume}), c.expected);
  }
}

// The fields are written without the number pictures; over a sweep of
// figures, signs and edges included, the text is what the pictures give.
TEST(BigTradeText, FixedFieldsMatchTheNumberPictures) {
  const std::int32_t figures[] = {0, 1, 4, 5, 6, 9, 10, 14, 15, 994, 995, 999, 1000, 1004, 1005, 9995,
                                  12345, 99999, 100000, 999994, 999995, 1234567, -1, -5, -6, -994, -995, -1234};
  for (std::int32_t a : figures)
    for (std::int32_t b : figures) {
      SCOPED_TRACE(std::to_string(a) + " " + std::to_string(b));
      const BigTradeLine line{"AB", a, b, a + b, 24, b};
      const std::string want = std::string("AB      ") + " " + FormatPicture(a, "0000 ") + FormatPicture(b, "000000 ") +
                               FormatPicture(static_cast<double>(a + b) / 1000.0, "##0.00") + "\x18 " +
                               FormatPicture(b, "#######") + "\r\n";
      ASSERT_EQ(FormatBigTradeLine(line), want);
    }
}

TEST(BigTradeText, ReaderCases) {
  struct Case {
    const char* name;
    std::string text;
    bool accepted;
    ParsedBigTrade expected;
  } cases[] = {
      {"price of 1000.00 gives k = 8: dropped", Line(" 0935 600601 1000.00\x18 100\r\n"), false, {}},
      {"price 5.20 gives k = 5", Line(" 0935 600601 5.20\x19 100\r\n"), true, {600601, 17, 935, 5.2f, 25, 100}},
      {"empty volume reads 0", Line(" 0935 600601 5.20\x18 \r\n"), true, {600601, 17, 935, 5.2f, 24, 0}},
      {"volume without CR", Line(" 0935 600601 5.20\x18 77\n"), true, {600601, 17, 935, 5.2f, 24, 77}},
      {"000001 at 99.99 is Shenzhen", Line(" 1030 000001 99.99\x18 1000\r\n"), true, {1, 33, 1030, 99.99f, 24, 1000}},
      {"000001 at 100.00 is still Shenzhen", Line(" 1030 000001 100.00\x18 1000\r\n"), true,
       {1, 33, 1030, 100.0f, 24, 1000}},
      {"300000 is in no range", Line(" 1030 300000 10.00\x18 1000\r\n"), false, {}},
      {"300004 is a Shenzhen share", Line(" 1030 300004 10.00\x18 1000\r\n"), true, {300004, 33, 1030, 10.0f, 24, 1000}},
      {"200000 is in no range", Line(" 1030 200000 1.00\x18 1000\r\n"), false, {}},
      {"209999 is a Shenzhen B share", Line(" 1030 209999 1.00\x18 1000\r\n"), true, {209999, 34, 1030, 1.0f, 24, 1000}},
      {"900901 is a Shanghai B share", Line(" 1030 900901 0.51\x18 1000\r\n"), true, {900901, 18, 1030, 0.51f, 24, 1000}},
      {"184001 is a Shenzhen fund", Line(" 1030 184001 1.05\x18 1000\r\n"), true, {184001, 33, 1030, 1.05f, 24, 1000}},
      {"code text no number", Line(" 1030 60a601 1.00\x18 1000\r\n"), false, {}},
      {"blank among the first four counts", Line(" 1030 600601 1 .0\x18 10\r\n"), true, {600601, 17, 1030, 1.0f, 24, 10}},
      {"no blank after the price", Line(" 1030 600601 1.00\x18\r\n"), false, {}},
      {"empty line", "\r\n", false, {}},
      {"shorter than the fixed part", "ABCDEFGH 0935 600601\r\n", false, {}},
      {"0959 is a time of day", Line(" 0959 600601 5.20\x19 100\r\n"), true, {600601, 17, 959, 5.2f, 25, 100}},
      {"0960: a minute past 59 is no time", Line(" 0960 600601 5.20\x19 100\r\n"), false, {}},
      {"0987: a minute past 59 is no time", Line(" 0987 600601 5.20\x19 100\r\n"), false, {}},
      {"2400: an hour past 23 is no time", Line(" 2400 600601 5.20\x19 100\r\n"), false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParsedBigTradeText p = ParseBigTradeText(c.text, Rule6);
    if (c.accepted) {
      ASSERT_EQ(p.trades.size(), 1u);
      EXPECT_EQ(p.trades[0], c.expected);
      EXPECT_EQ(p.droppedLines, 0);
    } else {
      EXPECT_TRUE(p.trades.empty());
      EXPECT_EQ(p.droppedLines, 1);
    }
  }
}

TEST(BigTradeText, DroppedLinesAreSkippedOneByOneAndLastLineWithoutLfIsLost) {
  const std::string text = Line(" 0935 600601 5.20\x18 1\r\n") + "garbage\r\n" +
                           Line(" 0936 600602 5.30\x18 2\r\n") + Line(" 0937 600603 5.40\x18 3");
  ParsedBigTradeText p = ParseBigTradeText(text, Rule6);
  ASSERT_EQ(p.trades.size(), 2u);
  EXPECT_EQ(p.trades[0].code, 600601);
  EXPECT_EQ(p.trades[1].code, 600602);
  EXPECT_EQ(p.droppedLines, 1);
  EXPECT_TRUE(p.unterminatedTail);
}

TEST(BigTradeText, EveryAcceptedLineIsKeptEvenWhenLinesAreShort) {
  // 29-byte lines (four-character price, empty volume): more lines than
  // length / 30, and none of them is lost.
  std::string text;
  for (int i = 0; i < 100; ++i) text += FormatBigTradeLine({kPufa, 930 + i % 30, 600000 + i, 9990, 24, 0});
  ASSERT_EQ(text.size(), 2900u);
  ParsedBigTradeText p = ParseBigTradeText(text, Rule6);
  ASSERT_EQ(p.trades.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(p.trades[i].code, 600000 + i);
}

TEST(BigTradeText, WrittenLinesReadBack) {
  const std::string names[] = {kPufa, "ST AB", "A\xC6\xD6\xB7\xA2\xD2\xF8\xD0\xD0", ""};
  std::string text;
  std::vector<ParsedBigTrade> expected;
  int i = 0;
  for (const std::string& n : names)
    for (std::int32_t price : {10, 5200, 99990, 999990}) {
      const std::int32_t code = 600100 + i++;
      text += FormatBigTradeLine({n, 1455, code, price, 24, 123456});
      expected.push_back({code, 17, 1455, static_cast<float>(price / 10 * 10) / 1000.0f, 24, 123456});
    }
  ParsedBigTradeText p = ParseBigTradeText(text, Rule6);
  ASSERT_EQ(p.trades.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(p.trades[k].code, expected[k].code);
    EXPECT_NEAR(p.trades[k].price, expected[k].price, 1e-4);
    EXPECT_EQ(p.trades[k].time, 1455);
    EXPECT_EQ(p.trades[k].volume, 123456);
  }
}

TEST(BigTradeText, FileReadUsesTheDateAndAMissingFileGivesNoTrades) {
  const fs::path dir = fs::temp_directory_path() / ("big_trade_text_file_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "DAY");
  DataRoot root(dir);
  EXPECT_EQ(BigTradeTextPath(20260105), "\\day\\20260105.jsb");
  {
    std::ofstream f(dir / "DAY" / "20260105.jsb", std::ios::binary);
    f << Line(" 0935 600601 11.23\x18 250000\r\n");
  }
  auto r = ReadBigTradeText(root, 20260105, Rule6);
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r->exists);
  EXPECT_EQ(r->parsed.trades.size(), 1u);
  auto none = ReadBigTradeText(root, 20260106, Rule6);
  ASSERT_TRUE(none.ok());
  EXPECT_FALSE(none->exists);
  EXPECT_TRUE(none->parsed.trades.empty());
  fs::remove_all(dir);
}

}  // namespace
}  // namespace big_trade_text_test
}  // namespace velmo::datatool

// ---- The writer from this system's big-trade file.

#include "datatool/test_folder.h"
#include "datatool/tool_env.h"
#include "store/big_trade_file.h"

namespace velmo::datatool {
namespace big_trade_text_test {
namespace {

// A big-trade file of three entries over records 0..8.
std::vector<std::byte> DsbBytes(const std::vector<store::BigTradeIdxRec>& entries,
                                const std::vector<store::BigTradeRec>& records) {
  const auto m = static_cast<std::int32_t>(entries.size());
  const std::int32_t base = store::BigTradeBaseFor(m);
  std::vector<std::byte> b(static_cast<std::size_t>(base) + 15 * records.size());
  store::encodeBigTradeHeader({base, static_cast<std::int32_t>(records.size()), m},
                              std::span<std::byte, 20>(b.data(), 20));
  for (std::int32_t i = 1; i <= m; ++i)
    store::encodeBigTradeIdxRec(entries[i - 1], std::span<std::byte, 11>(b.data() + store::BigTradeEntryOffset(i), 11));
  for (std::size_t k = 0; k < records.size(); ++k)
    store::encodeBigTradeRec(records[k], std::span<std::byte, 15>(b.data() + base + 15 * k, 15));
  return b;
}

store::QuoteRec NamedRow(std::int32_t code, std::uint8_t mc, std::string_view name) {
  store::QuoteRec q;
  q.Code = code;
  q.MarketCode = mc;
  store::SetQuoteName(q, name);
  return q;
}

class BigTradesToTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<store::BigTradeRec> recs(9);
    for (int k = 0; k < 9; ++k) recs[k] = {-1, static_cast<std::int16_t>(930 + k), 10000 + k * 10, 24, 1000 * k};
    recs[7].Previous = 3;
    recs[3].Previous = 0;
    recs[0].Previous = -1;
    recs[4].Previous = 4;  // a link to itself
    recs[5].Mark = 25;
    dsb_ = DsbBytes({{600601, 17, 7, 3}, {999, 17, 2, 1}, {1, 33, 5, 1}, {600602, 17, 4, 5}}, recs);
    rows_ = {NamedRow(600601, 17, "浦发银行"), NamedRow(1, 33, "平安银行"), NamedRow(600602, 17, "ST AB")};
  }
  std::string Text() {
    const auto b = folder_.Read(BigTradeTextPath(20260105));
    return std::string(reinterpret_cast<const char*>(b.data()), b.size());
  }
  testing::TestFolder folder_;
  std::vector<std::byte> dsb_;
  std::vector<store::QuoteRec> rows_;
  std::vector<std::string> label2_;
  ToolLabels labels_{[](std::string_view) {}, [this](std::string_view t) { label2_.emplace_back(t); },
                     [](std::string_view) {}};
  ScopedEventPace pace_;  // a label for every security
};

TEST_F(BigTradesToTextTest, ChainsPrintNewestFirstInEntryOrder) {
  folder_.Write(store::BigTradeFilePath(20260105), dsb_);
  ASSERT_TRUE(BigTradesToText(folder_.root(), 20260105, rows_, labels_).ok());
  const std::string pufa = "\xC6\xD6\xB7\xA2\xD2\xF8\xD0\xD0", pingan = "\xC6\xBD\xB0\xB2\xD2\xF8\xD0\xD0";
  EXPECT_EQ(Text(), pufa + " 0937 600601 10.07\x18 7000\r\n" +  // record 7
                        pufa + " 0933 600601 10.03\x18 3000\r\n" +  // record 3
                        pufa + " 0930 600601 10.00\x18 \r\n" +      // record 0, volume 0
                        pingan + " 0935 000001 10.05\x19 5000\r\n" +
                        "ST AB    0934 600602 10.04\x18 4000\r\n");  // a self-link prints once
  EXPECT_EQ(label2_, (std::vector<std::string>{"600601", "000001", "600602"}));
}

TEST_F(BigTradesToTextTest, MissingBigTradeFileGivesAnEmptyText) {
  folder_.WriteText(BigTradeTextPath(20260105), "old text\r\n");
  ASSERT_TRUE(BigTradesToText(folder_.root(), 20260105, rows_, labels_).ok());
  EXPECT_TRUE(folder_.Exists(BigTradeTextPath(20260105)));
  EXPECT_EQ(Text(), "");
}

TEST_F(BigTradesToTextTest, TruncatedBigTradeFileNeverCrashes) {
  for (std::size_t len = 0; len <= dsb_.size(); ++len) {
    folder_.Write(store::BigTradeFilePath(20260105),
                  std::vector<std::byte>(dsb_.begin(), dsb_.begin() + static_cast<long>(len)));
    ASSERT_TRUE(BigTradesToText(folder_.root(), 20260105, rows_, labels_).ok()) << len;
    const std::string t = Text();
    ASSERT_LE(std::count(t.begin(), t.end(), '\n'), 5) << len;
  }
}

}  // namespace
}  // namespace big_trade_text_test
}  // namespace velmo::datatool

#undef PUFA
