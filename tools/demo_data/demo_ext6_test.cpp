#include "tools/demo_data/demo_ext6.h"

#include <gtest/gtest.h>

#include <map>

#include "datatool/big_trade_text.h"
#include "datatool/import6.h"
#include "datatool/import_test_fixture.h"
#include "datatool/market_code.h"
#include "datatool/test_folder.h"
#include "platform/bytes.h"
#include "platform/rounding.h"
#include "store/big_trade_file.h"
#include "store/day_file.h"
#include "tools/demo_data/demo_figures_test_support.h"

namespace velmo::datatool {
namespace demo_ext6_test {
namespace {

using testing::Security;
using testing::TestFolder;

constexpr std::int32_t kDate = 20260105;

// A demo folder as the demo-data builder leaves it: the workstation's files
// and the other system's 6-digit files of the same market.  The import then
// runs as the user would run it, and every file is checked against its inputs.
TEST(Import6EndToEnd, DemoFolderImportsExactlyTheOtherSystemsDay) {
  TestFolder folder;
  const DataRoot root = folder.root();
  const std::vector<store::QuoteRec> market = testing::Market({
      Security(600601, 17, "浦发银行", 1), Security(600602, 17, "云赛智联", 2), Security(900901, 18, "云赛B股", 3),
      Security(10107, 19, "21国债", 4),   Security(1, 33, "平安银行", 5),   Security(2, 33, "万科A", 6),
      Security(300004, 33, "南风股份", 7), Security(200002, 34, "万科B", 8), Security(184001, 33, "基金开元", 9),
  });
  // The demo builder dates the snapshot with the day of its files.
  folder.Write(store::kSnapshotPath, testing::SnapshotBytes(market, kDate));
  folder.Write(store::kSettingsFilePath, testing::SettingsBytes());
  const std::vector<store::BarRec> bars = {{20260102, 10.0f, 10.5f, 9.9f, 10.2f, 10.1f, 123400, 0}};
  auto dayPath = root.ResolveForWrite(*store::BarFilePath(store::BarFileKind::Day, 17, "600601"));
  ASSERT_TRUE(dayPath.ok());
  ASSERT_TRUE(store::WriteBarFile(dayPath.value(), bars).ok());
  const auto dayBefore = folder.Read(*store::BarFilePath(store::BarFileKind::Day, 17, "600601"));

  ASSERT_TRUE(demo::WriteDemoExt6Files(root, market, kDate).ok());
  const auto head = ReadExt6HeadFile(root.Resolve(kExt6HeadFile));
  ASSERT_TRUE(head.ok());
  EXPECT_EQ(head->dataDate, kDate);
  // The other system's records and big trades, by security.
  std::map<std::pair<std::int32_t, std::uint8_t>, Ext6QuoteRec> ext;
  for (bool sh : {true, false}) {
    auto f = ReadExt6QuoteFile(root.Resolve(sh ? kExt6ShanghaiFile : kExt6ShenzhenFile));
    ASSERT_TRUE(f.ok());
    for (const Ext6QuoteRec& r : f->records)
      ext[{r.code, sh ? ShanghaiMarketCode(r.code) : ShenzhenMarketCode(r.code)}] = r;
  }
  EXPECT_EQ(ext.size(), 9u);
  auto text = ReadBigTradeText(root, kDate, [](std::int32_t c, float) { return BigTradeMarketCode6(c, {}); });
  ASSERT_TRUE(text.ok());
  const std::vector<ParsedBigTrade>& trades = text->parsed.trades;
  ASSERT_GE(trades.size(), 4u);
  EXPECT_EQ(text->parsed.droppedLines, 0);
  // Every line's time is one of the morning session's, minutes carried into
  // the hour.
  {
    const auto bytes = folder.Read(BigTradeTextPath(kDate));
    const std::string jsb(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    int lines = 0;
    for (std::size_t at = 0; at < jsb.size(); at = jsb.find('\n', at) + 1, ++lines) {
      const int hhmm = std::stoi(jsb.substr(at + 9, 4));
      SCOPED_TRACE(jsb.substr(at, jsb.find('\n', at) - at));
      EXPECT_LE(hhmm % 100, 59);
      EXPECT_GE(hhmm, 931);
      EXPECT_LE(hhmm, 1130);
    }
    EXPECT_EQ(lines, static_cast<int>(trades.size()));
  }

  ScriptedDialogs dialogs;
  dialogs.AnswerMsgBox(MsgBoxAnswer::OK);
  DataTool tool;
  ToolEnv env{root, dialogs, tool, ToolLabels{}, [](bool) {}};
  ASSERT_EQ(Hcx2Vm_Click(env), ImportOutcome::Done);
  EXPECT_EQ(dialogs.prompts().back().text, "当日数据转换结束");

  // Snapshot: indices as they were; every security with the other system's
  // totals and its own prices, book, name and everything else.
  const auto now = ReadSnapshotRecords(root).value();
  ASSERT_EQ(now.size(), market.size());
  const auto snapBefore = testing::SnapshotBytes(market, kDate);
  const auto snapAfter = folder.Read(store::kSnapshotPath);
  EXPECT_TRUE(std::equal(snapAfter.begin(), snapAfter.begin() + 39 * 164, snapBefore.begin()));
  int recounted = 0;
  for (std::size_t i = 39; i < market.size(); ++i) {
    SCOPED_TRACE(market[i].Code);
    const Ext6QuoteRec& e = ext.at({market[i].Code, market[i].MarketCode});
    EXPECT_EQ(now[i], testing::WithTotals(market[i], e));
    demo::testing_support::ExpectOnlyRecountedFigures(now[i], market[i], recounted);
  }
  EXPECT_GT(recounted, 0);  // the import is visible

  // Big-trade file: entry i is snapshot record i; each chain, walked newest
  // first, gives that security's lines of the text in reverse order.
  const auto dsb = folder.Read(store::BigTradeFilePath(kDate));
  const auto m = static_cast<std::int32_t>(market.size());
  const auto h = store::decodeBigTradeHeader(std::span<const std::byte, 20>(dsb.data(), 20));
  EXPECT_EQ(h, (store::BigTradeHeader{11 * m + 42, static_cast<std::int32_t>(trades.size()), m}));
  ASSERT_EQ(dsb.size(), static_cast<std::size_t>(11 * m + 42 + 15 * trades.size()));
  std::size_t walked = 0;
  for (std::int32_t i = 1; i <= m; ++i) {
    const auto e = store::decodeBigTradeIdxRec(std::span<const std::byte, 11>(dsb.data() + 20 + 11 * (i - 1), 11));
    EXPECT_EQ(e.Code, market[i - 1].Code);
    EXPECT_EQ(e.Market, market[i - 1].MarketCode);
    std::vector<ParsedBigTrade> mine;
    for (const ParsedBigTrade& t : trades)
      if (t.code == e.Code && t.marketCode == e.Market) mine.push_back(t);
    ASSERT_EQ(e.Count, static_cast<std::int32_t>(mine.size()));
    std::int32_t r = e.Last;
    for (auto t = mine.rbegin(); t != mine.rend(); ++t) {
      ASSERT_GE(r, 0);
      const auto rec = store::decodeBigTradeRec(std::span<const std::byte, 15>(dsb.data() + h.BigTradeBase + 15 * r, 15));
      EXPECT_EQ(rec.Time, t->time);
      EXPECT_EQ(rec.Price, RoundHalfEven(t->price * 1000.0f));
      EXPECT_EQ(rec.Mark, t->mark);
      EXPECT_EQ(rec.Volume, t->volume);
      r = rec.Previous;
      ++walked;
    }
    EXPECT_EQ(r, -1);
  }
  EXPECT_EQ(walked, trades.size());

  // The day files are not the import's business; the settings take the date.
  EXPECT_EQ(folder.Read(*store::BarFilePath(store::BarFileKind::Day, 17, "600601")), dayBefore);
  EXPECT_EQ(loadI32(folder.Read(store::kSettingsFilePath), 499), kDate);
  EXPECT_EQ(loadI32(folder.Read(store::kSettingsFilePath), 4), 1520);
}

TEST(DemoExt6, SameMarketAndDateGiveTheSameBytes) {
  TestFolder a("_a"), b("_b");
  const auto market = testing::Market({Security(600601, 17, "浦发银行", 1), Security(1, 33, "平安银行", 5)});
  ASSERT_TRUE(demo::WriteDemoExt6Files(a.root(), market, kDate).ok());
  ASSERT_TRUE(demo::WriteDemoExt6Files(b.root(), market, kDate).ok());
  EXPECT_EQ(a.Contents(), b.Contents());
  EXPECT_EQ(a.Read(kExt6ShanghaiFile).size(), 88u);
  EXPECT_EQ(a.Read(kExt6ShenzhenFile).size(), 88u);
  EXPECT_EQ(a.Read(kExt6HeadFile).size(), static_cast<std::size_t>(kExt6HeadFileLength));
}

}  // namespace
}  // namespace demo_ext6_test
}  // namespace velmo::datatool
