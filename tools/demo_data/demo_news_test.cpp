/*
 * Checks the company texts end to end: one test builds a demo market in a temporary root, writes
 * the texts, then reads each file back through the finance text reader and compares the result
 * with DemoFiguresOf.
 */
#include "tools/demo_data/demo_news.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/gbk.h"
#include "platform/record_file.h"
#include "platform/rounding.h"
#include "receive/finance_text.h"
#include "store/quote_test_fixture.h"

namespace velmo::demo {
namespace demo_news_test {
namespace {

using store::testing_support::TempRoot;

// The texts are GBK, longer than the part the update reads, and the update
// reads back exactly the figures they state.
TEST(DemoNews, TextsOfEveryKindReadBackAsTheirFigures) {
  TempRoot t;
  DemoOptions opt;
  opt.Securities = 80;
  const DemoMarket market = MakeDemoMarket(opt);
  auto written = WriteDemoCompanyTexts(t.root(), market, 2);
  ASSERT_TRUE(written);
  std::set<std::uint8_t> classes;
  bool fund = false;
  for (const DemoSecurity& s : *written) {
    SCOPED_TRACE(s.Quote.Code);
    classes.insert(s.Quote.MarketCode);
    fund = fund || receive::IsFundCode(s.Quote.Code);
    const fs::path path = t.path(DemoCompanyTextPath(s));
    auto bytes = ReadWholeFile(path);
    ASSERT_TRUE(bytes);
    const std::string_view raw(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    EXPECT_TRUE(GbkToUtf8(raw).ok());
    EXPECT_GT(ReadTextLines(path)->size(), 41u);

    auto head = receive::ReadTextHead(path);
    ASSERT_TRUE(head);
    const DemoCompanyFigures want = DemoFiguresOf(s);
    // Both label tables have to find the same figures in the same head.
    for (auto table : {receive::F10LabelTable::PerFile, receive::F10LabelTable::FullUpdate}) {
      const receive::F10Figures got = receive::SearchF10Figures(*head, s.Quote.Code, table);
      EXPECT_EQ(RoundHalfEven(got.Total), want.TotalShares);
      EXPECT_EQ(RoundHalfEven(got.Float), want.FloatShares);
      // Exact float comparison works because DemoFiguresOf returns values already printed and
      // parsed at the precision of the text.
      EXPECT_EQ(got.Eps, want.Eps);
      EXPECT_EQ(got.Nav, want.Nav);
    }
    // Rules out a match of two zeros; TotalShares is left out since a fund states none and gives
    // 0.
    EXPECT_GT(want.FloatShares, 0);
    EXPECT_NE(want.Nav, 0.0f);
  }
  EXPECT_EQ(classes, (std::set<std::uint8_t>{17, 18, 33, 34, 37}));
  // Funds have no class of their own, so the set above could be complete without one.
  EXPECT_TRUE(fund);
  EXPECT_TRUE(t.exists("\\news\\sh\\600000.txt") || t.exists("\\news\\sh\\600001.txt"));
}

}  // namespace
}  // namespace demo_news_test
}  // namespace velmo::demo
