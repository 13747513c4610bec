/*
 * Checks the 4-digit import from the conversion of one record up to a confirmed click on a whole
 * data folder. The fixture writes a snapshot, settings, quote files and a big-trade text that are
 * tied together by position: the tests compare snapshot places, conversion rows and big-trade
 * entries with the constants below, so adding or moving a security, record or text line shifts the
 * expected numbers. Further tests cover cancelled runs, missing or damaged inputs and cut files,
 * where the folder must stay unchanged or just whole records may count.
 */
#include "datatool/import4.h"

#include <gtest/gtest.h>

#include "datatool/big_trade_text.h"
#include "datatool/ext4_test_files.h"
#include "datatool/import_test_fixture.h"
#include "datatool/refusal_cases.h"
#include "datatool/test_folder.h"
#include "platform/bytes.h"
#include "platform/dialogs.h"
#include "store/big_trade_file.h"

namespace velmo::datatool {
namespace import4_test {
namespace {

using testing::Ext4;
using testing::TestFolder;

constexpr std::int32_t kDate = 20031201;

// These eight follow the 39 index records in the order SetUp lists them, so kA is snapshot place
// 39 and kJ is place 46. kH and kJ must come through an import with their totals unchanged, one
// for want of a record and the other for want of a class.
const store::QuoteRec kA = testing::Security(600601, 17, "浦发银行", 1);
const store::QuoteRec kB = testing::Security(1, 33, "深发展Ａ", 2);
const store::QuoteRec kC = testing::Security(200001, 34, "深发展Ｂ", 3);   // 2001 in the old files
const store::QuoteRec kD = testing::Security(184001, 33, "基金开元", 4);   // 4001
const store::QuoteRec kE = testing::Security(101040, 35, "国债1040", 5);   // 1040
const store::QuoteRec kH = testing::Security(600999, 17, "招商证券", 6);   // in neither file
const store::QuoteRec kI = testing::Security(200004, 34, "深物业Ｂ", 7);   // 2004
const store::QuoteRec kJ = testing::Security(5000, 33, "无此代码", 8);     // the file's 5000 converts to nothing

// Puts an eight-character name in front, so the lines in SetUp spell out just what follows it.
std::string Jsb(std::string_view afterName) { return "NAMENAME" + std::string(afterName); }

// The second argument differs in every record of both lists, so totals taken from the wrong record
// show up. 700000 is a Shanghai code that gets no class.
const Ext4QuoteRec kShRecs[] = {Ext4(600601, 10, 24), Ext4(700000, 11, 24)};
// The order differs from the snapshot's on purpose: 1040 is second here but its security is fifth
// there, so a merge by position instead of by code would fail. The last five codes get class 0.
const Ext4QuoteRec kSzRecs[] = {Ext4(1, 20, 25),    Ext4(1040, 21, 24), Ext4(2001, 22, 0),  Ext4(2004, 23, 24),
                                Ext4(4001, 24, 255), Ext4(1000, 25, 24), Ext4(2000, 26, 24), Ext4(3500, 27, 24),
                                Ext4(4000, 28, 24), Ext4(5000, 29, 24)};

// A data folder with the workstation's snapshot and settings and a complete
// set of the other system's 4-digit files for one day.
class Import4Test : public testing::ImportFixture {
 protected:
  void SetUp() override {
    snapshot_ = testing::Market({kA, kB, kC, kD, kE, kH, kI, kJ});
    folder_.Write(store::kSnapshotPath, testing::SnapshotBytes(snapshot_));
    folder_.Write(store::kSettingsFilePath, testing::SettingsBytes());
    folder_.Write(kExt4ShanghaiFile, testing::Ext4Bytes({std::begin(kShRecs), std::end(kShRecs)}));
    folder_.Write(kExt4ShenzhenFile, testing::Ext4Bytes({std::begin(kSzRecs), std::end(kSzRecs)}));
    folder_.Write(kExt4HeadFile, testing::Ext4HeadBytes(kDate));
    // Nine lines, of which five end up in the big-trade file; the numbers in the remarks are their
    // record numbers. \x18 and \x19 are the direction bytes 24 and 25, and the space after each
    // also ends the hex escape, which would otherwise take in the digits of the volume.
    folder_.WriteText(BigTradeTextPath(kDate), Jsb(" 0935 600601 11.23\x18 250000\r\n") +  // 0: 600601
                                                   Jsb(" 0940 002001 3.45\x19 30000\r\n") +    // 1: 200001
                                                   Jsb(" 0941 005000 9.00\x18 20000\r\n") +    // no row
                                                   Jsb(" 0942 002000 1.00\x18 20000\r\n") +    // no row
                                                   Jsb(" 0943 001000 5.00\x18 20000\r\n") +    // no row
                                                   Jsb(" 0945 001040 8.00\x19 60000\r\n") +    // 2: 101040
                                                   "broken line\r\n" +
                                                   Jsb(" 0946 004001 1.10\x18 70000\r\n") +    // 3: 184001
                                                   Jsb(" 0947 000001 12.50\x19 80000\r\n"));   // 4: 000001
  }
};

using testing::WithTotals;

TEST(ConvRowFromExt4, TakesCodeClassNameAndTotalsOnly) {
  Ext4QuoteRec r = Ext4(2001, 5, 24);
  // The final B and space are written as \x42\x20 because a plain B straight after \xB9 would be
  // read as another digit of that escape.
  r.nameGbk = "\xC9\xEE\xB7\xA2\xD5\xB9\x42\x20";
  // Checks the widening of the sign: -1 must arrive as -1 and not as a large positive number.
  r.curVol = -1;
  store::QuoteRec want;
  want.Code = 200001;
  want.MarketCode = 34;
  std::copy_n(r.nameGbk.begin(), 8, want.Name.begin());
  want = WithTotals(want, r);
  EXPECT_EQ(ConvRowFromExt4(r, false), want);  // no price, book or slot
  EXPECT_EQ(ConvRowFromExt4(r, false).CurVol, -1);
  // The same record read as a Shanghai one: 2001 is not converted to 200001, and its class is 19
  // instead of 34.
  EXPECT_EQ(ConvRowFromExt4(r, true).Code, 2001);  // the Shanghai file keeps its codes
  EXPECT_EQ(ConvRowFromExt4(r, true).MarketCode, 19);
  // Just 24 gives direction 1; 25, 0 and 255 all give 2. The want of this loop is a number that
  // hides the record of the same name above.
  for (auto [dir, want] : {std::pair{24, 1}, {25, 2}, {0, 2}, {255, 2}}) {
    r.direction = static_cast<std::uint8_t>(dir);
    EXPECT_EQ(ConvRowFromExt4(r, true).LastDir, want) << dir;
  }
}

TEST_F(Import4Test, ConvTableHoldsIndicesThenShanghaiThenConvertedShenzhen) {
  const Ext6QuotesReport rep = ReadExt4Quotes(root_, tool_.Conv);
  EXPECT_EQ(rep.shanghaiRecords, 2);
  EXPECT_EQ(rep.shenzhenRecords, 10);
  const ConvRun& run = tool_.Conv;
  // 39 indices + 2 Shanghai + 10 Shenzhen records = 51.
  ASSERT_EQ(run.ConvCount, 51);
  // Rows count from 1, so row 0 is extra, and one blank row follows the last: 51 + 2 = 53. The
  // next check pins that row 52 is blank.
  ASSERT_EQ(run.ConvTable.size(), 53u);
  EXPECT_EQ(run.ConvTable[52], store::QuoteRec{});
  for (int row = 1; row <= 39; ++row) {
    EXPECT_EQ(run.ConvTable[row].MarketCode, 16);
    EXPECT_EQ(run.ConvTable[row].Slot, row);
  }
  EXPECT_EQ(store::QuoteName(run.ConvTable[9]), "上证30");
  // Rows 40 to 51 in file order. 1040 becomes 101040, 2001 becomes 200001 and 4001 becomes 184001,
  // while codes without a class stay as written with MarketCode 0 and still take up a row.
  const std::pair<std::int32_t, std::uint8_t> expected[] = {
      {600601, 17}, {700000, 0}, {1, 33},  {101040, 35}, {200001, 34}, {200004, 34},
      {184001, 33}, {1000, 0},   {2000, 0}, {3500, 0},    {4000, 0},    {5000, 0}};
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    const store::QuoteRec& q = run.ConvTable[40 + i];
    EXPECT_EQ(q.Code, expected[i].first);
    EXPECT_EQ(q.MarketCode, expected[i].second);
    // Unlike the index rows, which carry their own number, file rows have Slot 0.
    EXPECT_EQ(q.Slot, 0);
    EXPECT_EQ(q.Last, 0);
  }
}

TEST_F(Import4Test, ConfirmedRunWritesTotalsBigTradesAndSettings) {
  auto before = folder_.Contents();
  dialogs_.AnswerMsgBox(MsgBoxAnswer::OK);
  ToolEnv env = Env();
  EXPECT_EQ(Command2_Click(env), ImportOutcome::Done);

  ASSERT_EQ(dialogs_.prompts().size(), 2u);
  EXPECT_EQ(dialogs_.prompts()[0].text,
            "注意《汇川财讯》采用Ver 6.18版深圳4位系统的盘口数据（老系统）\r\n"
            "并将转至深圳6位系统之《澄川》Ver 1.20版（新系统）\r\n"
            "\r\n"
            "\r\n"
            "盘口数据转换前,应先将《澄川》基本行情数据收齐\r\n"
            "\r\n"
            "当前《汇川财讯》盘口数据的日期:20031201\r\n"
            "当前《澄川》系统的数据日期:00000000\r\n"
            "\r\n"
            "请检查日期是否正确，以及是否为深圳6位系统之新版软件\r\n"
            "\r\n"
            "  确认要进行转换?");
  EXPECT_EQ(dialogs_.prompts()[0].title, "《澄川》盘口数据4转6功能（深圳6位系统）");
  // Just "broken line" is counted as unreadable. The lines for 005000, 002000 and 001000 parse
  // well but match no security, so they are dropped without being reported.
  EXPECT_EQ(dialogs_.prompts()[1],
            (DialogPrompt{DialogKind::MsgBox,
                          "当日数据转换结束\r\n\r\n大手笔数据文件 \\day\\20031201.jsb 中有 1 行无法识别，未转入",
                          "《澄川》盘口数据转换", ""}));
  // The captions in the order the steps set them; the last, empty one shows that the label is
  // cleared at the end.
  EXPECT_EQ(label1_, (std::vector<std::string>{"正在读入数据......", "正在读入大手笔......", "正在处理大手笔......",
                                               "正在写入数据......", ""}));

  // Snapshot: index records keep every byte but the header's date; securities
  // matched through their converted codes take the totals; the others keep
  // theirs.
  const auto snapBefore = before.at("nhq/hqsnap.bin");
  const auto snapAfter = folder_.Read(store::kSnapshotPath);
  ASSERT_EQ(snapAfter.size(), snapBefore.size());
  ExpectIndexBlockKeptAndDated(snapBefore, snapAfter, kDate);
  const auto now = SnapshotNow();
  // Place 39 + n holds the nth security of SetUp's list, counted from 0, while the kSzRecs index
  // follows the file: 200001 is at place 41 but is record 2.
  EXPECT_EQ(now[39], WithTotals(kA, kShRecs[0]));
  EXPECT_EQ(now[40], WithTotals(kB, kSzRecs[0]));
  EXPECT_EQ(now[41], WithTotals(kC, kSzRecs[2]));
  EXPECT_EQ(now[42], WithTotals(kD, kSzRecs[4]));
  EXPECT_EQ(now[43], WithTotals(kE, kSzRecs[1]));
  EXPECT_EQ(now[44], kH);
  EXPECT_EQ(now[45], WithTotals(kI, kSzRecs[3]));
  EXPECT_EQ(now[46], kJ);  // the file's 5000 has no class
  EXPECT_EQ(now[39].LastDir, 1);
  EXPECT_EQ(now[40].LastDir, 2);

  // Settings: 1520 at position 5 (F0 05) and the date at 500.
  const auto setAfter = folder_.Read(store::kSettingsFilePath);
  const auto setBefore = before.at("Velmo.dat");
  // Positions count from 1 and i from 0, so the four bytes at position 5 are i = 4 to 7 and those
  // at position 500 are i = 499 to 502. Every other byte must be kept.
  for (std::size_t i = 0; i < setAfter.size(); ++i) {
    if ((i >= 4 && i < 8) || (i >= 499 && i < 503)) continue;
    ASSERT_EQ(setAfter[i], setBefore[i]) << "byte position " << i + 1;
  }
  EXPECT_EQ(setAfter[4], std::byte{0xF0});
  EXPECT_EQ(setAfter[5], std::byte{0x05});
  EXPECT_EQ(loadI32(setAfter, 499), kDate);

  // Big-trade file: the first line is written like every other; Shenzhen
  // codes are converted before they are matched; 5000, 2000 and 1000 match
  // no security.
  const auto dsb = folder_.Read(store::BigTradeFilePath(kDate));
  const int m = 47;
  // With m = 47, the 20-byte header and 47 entries of 11 bytes end at 537. The records begin 22
  // bytes later, at 11 * 47 + 42 = 559, and five of 15 bytes bring the file to 634.
  const std::int32_t base = 11 * m + 42;
  ASSERT_EQ(dsb.size(), static_cast<std::size_t>(base + 5 * 15));
  EXPECT_EQ(store::decodeBigTradeHeader(std::span<const std::byte, 20>(dsb.data(), 20)),
            (store::BigTradeHeader{base, 5, m}));
  // Entries count from 1 and match the snapshot's records: entry(40) starts at 20 + 11 * 39 = 449
  // and belongs to place 39.
  auto entry = [&](int i) {
    return store::decodeBigTradeIdxRec(std::span<const std::byte, 11>(dsb.data() + 20 + 11 * (i - 1), 11));
  };
  // Records count from 0, unlike entries: record(1) starts at 559 + 15 = 574.
  auto record = [&](int k) {
    return store::decodeBigTradeRec(std::span<const std::byte, 15>(dsb.data() + base + 15 * k, 15));
  };
  EXPECT_EQ(entry(40), (store::BigTradeIdxRec{600601, 17, 0, 1}));
  // The third field is the number of the security's first record and the fourth its count. Records
  // keep the order of the text, so 000001, on the last line, has record 4 although its entry is
  // the second one.
  EXPECT_EQ(entry(41), (store::BigTradeIdxRec{1, 33, 4, 1}));
  EXPECT_EQ(entry(42), (store::BigTradeIdxRec{200001, 34, 1, 1}));
  EXPECT_EQ(entry(43), (store::BigTradeIdxRec{184001, 33, 3, 1}));
  EXPECT_EQ(entry(44), (store::BigTradeIdxRec{101040, 35, 2, 1}));
  for (int i : {45, 46, 47}) EXPECT_EQ(entry(i).Count, 0) << i;
  // The time 0935 is stored as 935 and the price in thousandths, so 11.23 becomes 11230.
  EXPECT_EQ(record(0), (store::BigTradeRec{-1, 935, 11230, 24, 250000}));
  EXPECT_EQ(record(1), (store::BigTradeRec{-1, 940, 3450, 25, 30000}));
  EXPECT_EQ(record(2), (store::BigTradeRec{-1, 945, 8000, 25, 60000}));
  EXPECT_EQ(record(3), (store::BigTradeRec{-1, 946, 1100, 24, 70000}));
  EXPECT_EQ(record(4), (store::BigTradeRec{-1, 947, 12500, 25, 80000}));
  // The parsed trades now carry this system's codes.
  EXPECT_EQ(tool_.Conv.ParsedBigTrades[1].code, 200001);
  EXPECT_EQ(tool_.Conv.ParsedBigTrades[1].marketCode, 34);

  // Compared with the contents taken before the click, so a stray write to any of the input files
  // would fail here as well.
  folder_.ExpectOnlyChanged(before, {"nhq/hqsnap.bin", "Velmo.dat", "pak/20031201.dsb"});
}

TEST_F(Import4Test, AnyAnswerButOkChangesNothing) {
  ExpectAnyAnswerButOkChangesNothing([](ToolEnv& env) { return Command2_Click(env); });
}

TEST_F(Import4Test, RefusesWithoutItsInputsAndChangesNothing) {
  // Each case spoils one input and gives a text to look for in the refusal. A missing quote file
  // is refused by the click although ReadExt4Quotes alone would count it as no records, and a date
  // of zero is refused although its header can be read.
  const testing::RefusalCase cases[] = {
      {"header missing", [](TestFolder& f) { fs::remove(f.root().Resolve(kExt4HeadFile)); }, "\\hqhc.bin"},
      {"header too short", [](TestFolder& f) { f.Write(kExt4HeadFile, std::vector<std::byte>(7)); }, "\\hqhc.bin"},
      {"date zero", [](TestFolder& f) { f.Write(kExt4HeadFile, testing::Ext4HeadBytes(0)); }, "00000000 不是有效日期"},
      {"Shanghai file missing", [](TestFolder& f) { fs::remove(f.root().Resolve(kExt4ShanghaiFile)); }, "\\twhcx1.bin"},
      {"Shenzhen file missing", [](TestFolder& f) { fs::remove(f.root().Resolve(kExt4ShenzhenFile)); }, "\\twhcx2.bin"},
      {"snapshot missing", [](TestFolder& f) { fs::remove(f.root().Resolve(store::kSnapshotPath)); }, "hqsnap.bin"},
      {"settings missing", [](TestFolder& f) { fs::remove(f.root().Resolve(store::kSettingsFilePath)); }, "\\Velmo.dat"},
  };
  testing::ExpectRefusals(folder_, std::span<const testing::RefusalCase>(cases), Command2_Click, ImportOutcome::Refused);
}

// As the 6-digit import: a quote file cut inside its last record, at every
// length of it, is refused before anything is written.
TEST_F(Import4Test, AQuoteFileCutInsideARecordIsRefusedAtEveryLengthOfIt) {
  ExpectEveryCutOfTheLastRecordRefused([](ToolEnv& env) { return Command2_Click(env); }, kExt4ShanghaiFile,
                                       kExt4ShenzhenFile, kExt4QuoteRecSize);
}

// Calls the read and merge steps directly, because the click refuses a file cut inside a record
// before it gets to them.
TEST_F(Import4Test, TruncatedShenzhenFileNeverCrashesAndMergesItsWholeRecords) {
  const auto full = folder_.Read(kExt4ShenzhenFile);
  const auto snap = folder_.Read(store::kSnapshotPath);
  // Includes length 0, an empty file, and the full length, where all ten records count.
  for (std::size_t len = 0; len <= full.size(); ++len) {
    SCOPED_TRACE(len);
    folder_.Write(kExt4ShenzhenFile, std::vector<std::byte>(full.begin(), full.begin() + static_cast<long>(len)));
    // Restored every round; otherwise totals merged at length 66 would still be there at 67 and
    // hide a merge that failed.
    folder_.Write(store::kSnapshotPath, snap);
    const Ext6QuotesReport rep = ReadExt4Quotes(root_, tool_.Conv);
    // Whole records of 66 bytes: 65 bytes give 0, 66 to 131 give 1 and 132 give 2.
    ASSERT_EQ(rep.shenzhenRecords, static_cast<int>(len / 66));
    ASSERT_EQ(tool_.Conv.ConvCount, 39 + 2 + rep.shenzhenRecords);
    ASSERT_TRUE(MergeDayTotals4(root_, tool_.Conv).ok());
    // 000001 is the first Shenzhen record: merged once it is whole.
    EXPECT_EQ(SnapshotNow()[40], len >= 66 ? WithTotals(kB, kSzRecs[0]) : kB);
  }
}

}  // namespace
}  // namespace import4_test
}  // namespace velmo::datatool
