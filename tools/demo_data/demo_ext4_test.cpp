#include "tools/demo_data/demo_ext4.h"

#include <gtest/gtest.h>

#include <map>

#include "datatool/big_trade_text.h"
#include "datatool/ext4_files.h"
#include "datatool/import4.h"
#include "datatool/import_test_fixture.h"
#include "datatool/market_code.h"
#include "datatool/market_code4.h"
#include "datatool/test_folder.h"
#include "platform/bytes.h"
#include "store/big_trade_file.h"
#include "tools/demo_data/demo_figures_test_support.h"

namespace velmo::datatool {
namespace demo_ext4_test {
namespace {

using testing::Security;
using testing::TestFolder;

constexpr std::int32_t kDate = 20031128;

const std::vector<store::QuoteRec> kSecurities = {
    Security(600601, 17, "浦发银行", 1), Security(900901, 18, "云赛B股", 2), Security(10107, 19, "21国债", 3),
    Security(1, 33, "深发展Ａ", 4),      Security(2, 33, "万科Ａ", 5),      Security(200002, 34, "万科Ｂ", 6),
    Security(184001, 33, "基金开元", 7), Security(101040, 35, "国债1040", 8), Security(300004, 37, "南风股份", 9),
};

// A demo folder as the demo-data builder leaves it, imported as the user
// would: every security the old files can name takes their totals, the
// others keep theirs, and every big trade of the text reaches its chain.
TEST(Import4EndToEnd, DemoFolderImportsExactlyTheOldSystemsDay) {
  TestFolder folder;
  const DataRoot root = folder.root();
  const std::vector<store::QuoteRec> market = testing::Market(kSecurities);
  // The demo builder dates the snapshot with the day of its files.
  folder.Write(store::kSnapshotPath, testing::SnapshotBytes(market, kDate));
  folder.Write(store::kSettingsFilePath, testing::SettingsBytes());
  ASSERT_TRUE(demo::WriteDemoExt4Files(root, market, kDate).ok());
  // As read back: record 1 carries the snapshot's header bytes.
  const auto before = ReadSnapshotRecords(root).value();

  EXPECT_EQ(ReadExt4HeadFile(root.Resolve(kExt4HeadFile))->dataDate, kDate);
  std::map<std::pair<std::int32_t, std::uint8_t>, Ext4QuoteRec> ext;  // by this system's code and class
  auto sh = ReadExt4QuoteFile(root.Resolve(kExt4ShanghaiFile));
  auto sz = ReadExt4QuoteFile(root.Resolve(kExt4ShenzhenFile));
  ASSERT_TRUE(sh.ok() && sz.ok());
  EXPECT_EQ(sh->records.size(), 3u);
  EXPECT_EQ(sz->records.size(), 5u);  // the growth board has no 4-digit code
  for (const Ext4QuoteRec& r : sh->records) ext[{r.code, ShanghaiMarketCode(r.code)}] = r;
  for (const Ext4QuoteRec& r : sz->records) {
    EXPECT_LT(r.code, 5000) << "4-digit codes in the Shenzhen file";
    const Ext4Code c = Ext4ShenzhenCode(r.code);
    ext[{c.code, c.marketCode}] = r;
  }
  auto text = ReadBigTradeText(root, kDate, [](std::int32_t c, float) { return BigTradeMarketCode4(c, {}); });
  ASSERT_TRUE(text.ok());
  ASSERT_GE(text->parsed.trades.size(), 4u);
  EXPECT_EQ(text->parsed.droppedLines, 0);

  ScriptedDialogs dialogs;
  dialogs.AnswerMsgBox(MsgBoxAnswer::OK);
  DataTool tool;
  ToolEnv env{root, dialogs, tool, ToolLabels{}, [](bool) {}};
  ASSERT_EQ(Command2_Click(env), ImportOutcome::Done);

  const auto now = ReadSnapshotRecords(root).value();
  ASSERT_EQ(now.size(), market.size());
  int recounted = 0;
  for (std::size_t i = 0; i < market.size(); ++i) {
    SCOPED_TRACE(market[i].Code);
    auto it = ext.find({market[i].Code, market[i].MarketCode});
    if (it == ext.end()) {
      EXPECT_EQ(now[i], before[i]);  // the indices and the growth-board share
      continue;
    }
    const Ext4QuoteRec& e = it->second;
    EXPECT_EQ(now[i], testing::WithTotals(before[i], e));
    demo::testing_support::ExpectOnlyRecountedFigures(now[i], market[i], recounted);
  }
  EXPECT_GT(recounted, 0);  // the import is visible

  // Every trade of the text is in the chain of its security (6-digit code).
  const auto dsb = folder.Read(store::BigTradeFilePath(kDate));
  const auto h = store::decodeBigTradeHeader(std::span<const std::byte, 20>(dsb.data(), 20));
  EXPECT_EQ(h.BigTradeSeq, static_cast<std::int32_t>(text->parsed.trades.size()));
  std::int32_t chained = 0;
  for (std::int32_t i = 1; i <= h.EntryCount; ++i) {
    const auto e = store::decodeBigTradeIdxRec(std::span<const std::byte, 11>(dsb.data() + 20 + 11 * (i - 1), 11));
    std::int32_t want = 0;
    for (const ParsedBigTrade& t : text->parsed.trades)
      want += BigTradeCode6From4(t.code, t.marketCode) == e.Code && t.marketCode == e.Market;
    EXPECT_EQ(e.Count, want) << e.Code;
    chained += e.Count;
  }
  EXPECT_EQ(chained, h.BigTradeSeq);
}

TEST(DemoExt4, SameMarketAndDateGiveTheSameBytes) {
  TestFolder a("_a"), b("_b");
  const auto market = testing::Market(kSecurities);
  ASSERT_TRUE(demo::WriteDemoExt4Files(a.root(), market, kDate).ok());
  ASSERT_TRUE(demo::WriteDemoExt4Files(b.root(), market, kDate).ok());
  EXPECT_EQ(a.Contents(), b.Contents());
  EXPECT_EQ(a.Read(kExt4ShanghaiFile).size(), 3 * kExt4QuoteRecSize);
  EXPECT_EQ(a.Read(kExt4ShenzhenFile).size(), 5 * kExt4QuoteRecSize);
  EXPECT_EQ(a.Read(kExt4HeadFile).size(), 8u);
}

}  // namespace
}  // namespace demo_ext4_test
}  // namespace velmo::datatool
