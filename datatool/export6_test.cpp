/*
 * Tests of the export into the 6-digit files: first the rules for one record on values in memory,
 * then whole runs on a data folder. The fixture writes all inputs, keeps the quote bytes it wrote
 * and collects prompts and label texts. A test queues its answer to the prompt, starts the run,
 * then reads the files back from disk. The 39 index rows lead the snapshot, so the securities
 * start at zero-based place 39, which is big-trade entry 40. The last test sends a day out and
 * brings it back through the import.
 */
#include "datatool/export6.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "datatool/big_trade_text.h"
#include "tools/demo_data/demo_ext6.h"
#include "datatool/import6.h"
#include "datatool/refusal_cases.h"
#include "datatool/test_folder.h"
#include "platform/events.h"
#include "platform/bytes.h"
#include "platform/dialogs.h"
#include "store/big_trade_file.h"
#include "store/market.h"
#include "store/quote_snapshot.h"
#include "store/settings_file.h"

namespace velmo::datatool {
namespace export6_test {
namespace {

using testing::Ext6;
using testing::Security;
using testing::TestFolder;

// The prompt text and the path day/20260107.jsb are spelled out in the assertions, so a change of
// this date has to be made there as well.
constexpr std::int32_t kDate = 20260107;

// The default of 5 lots lies below the limit of 32000, so the current volume is copied unless a
// test passes a larger one. The other prices stay as the security came.
store::QuoteRec Priced(store::QuoteRec q, std::int32_t last, std::int32_t curVol = 5) {
  q.Last = last;
  q.CurVol = curVol;
  return q;
}

// One big trade of snapshot record `entry` (1-based).
struct Trade {
  // Must lie in 1..snap.size(): DsbBytes subtracts one and indexes with the result without a
  // check.
  int entry;
  store::BigTradeRec rec;
};

// The workstation's big-trade file: one entry per snapshot record, the
// trades in order chained per entry.
std::vector<std::byte> DsbBytes(const std::vector<store::QuoteRec>& snap, const std::vector<Trade>& trades) {
  const auto m = static_cast<std::int32_t>(snap.size());
  std::vector<store::BigTradeIdxRec> entries;
  // Last = -1 marks the end of a chain and the count starts at 0, so a security without trades
  // gets a valid empty chain.
  for (const store::QuoteRec& q : snap) entries.push_back({q.Code, q.MarketCode, -1, 0});
  std::vector<store::BigTradeRec> recs;
  for (Trade t : trades) {
    store::BigTradeIdxRec& e = entries[static_cast<std::size_t>(t.entry - 1)];
    // The old Last has to be saved before it is replaced, whatever Previous the caller gave. With
    // the fixture's trades, entry 40 owns records 0 and 2: record 0 gets Previous -1, record 2
    // gets Previous 0, and the entry ends with Last 2 and Count 2. Walking from Last therefore
    // gives the newest trade first.
    t.rec.Previous = e.Last;
    e.Last = static_cast<std::int32_t>(recs.size());
    ++e.Count;
    recs.push_back(t.rec);
  }
  // Where the records begin depends on the number of entries. The buffer is sized by the offset of
  // record recs.size(), one past the last, so the file ends right behind its last trade.
  const std::int32_t base = store::BigTradeBaseFor(m);
  std::vector<std::byte> b(static_cast<std::size_t>(store::BigTradeRecordOffset(base, static_cast<std::int32_t>(recs.size()))));
  store::encodeBigTradeHeader({base, static_cast<std::int32_t>(recs.size()), m},
                              std::span<std::byte, store::kBigTradeHeaderSize>(b.data(), store::kBigTradeHeaderSize));
  // Entries are numbered from 1 and trade records from 0; the two offset functions expect exactly
  // that.
  for (std::int32_t i = 1; i <= m; ++i)
    store::encodeBigTradeIdxRec(entries[static_cast<std::size_t>(i - 1)],
                                std::span<std::byte, store::kBigTradeIdxRecSize>(
                                    b.data() + store::BigTradeEntryOffset(i), store::kBigTradeIdxRecSize));
  for (std::size_t k = 0; k < recs.size(); ++k)
    store::encodeBigTradeRec(recs[k], std::span<std::byte, store::kBigTradeRecSize>(
                                          b.data() + store::BigTradeRecordOffset(base, static_cast<std::int32_t>(k)),
                                          store::kBigTradeRecSize));
  return b;
}

// The date takes bytes 499..502, counted from 0, so a settings file has to be at least 503 bytes
// long to hold one.
std::vector<std::byte> SettingsWithDate(std::int32_t date) {
  auto s = testing::SettingsBytes();
  storeI32(s, 499, date);
  return s;
}

// The range is checked after rounding. 327674 / 10 is 32767.4, becomes 32767 and fits; 327675 / 10
// is 32767.5, goes to the even 32768 and no longer fits. 11235 and 11245 give 1123.5 and 1124.5,
// which both end at 1124.
TEST(UpdateExt6FromRow, PricesRoundHalfEvenAndOutOfRangeValuesStay) {
  struct Case {
    const char* name;
    std::int32_t thousandths;
    std::int32_t scale;
    std::int16_t stored;  // the file held 77 before
  } cases[] = {
      {"11.23 yuan", 11230, 10, 1123},
      {"11.235 yuan: the half goes to even", 11235, 10, 1124},
      {"11.245 yuan: the half goes to even", 11245, 10, 1124},
      {"B share 0.512 keeps thousandths", 512, 1, 512},
      {"327.67 yuan fits", 327670, 10, 32767},
      {"327.674 yuan rounds into the field", 327674, 10, 32767},
      {"327.675 yuan rounds out of it: unchanged", 327675, 10, 77},
      {"327.68 yuan and above: unchanged", 327680, 10, 77},
      {"1000 yuan: unchanged", 1000000, 10, 77},
      {"B share 32.768: unchanged", 32768, 1, 77},
      {"-327.68 yuan fits", -327680, 10, -32768},
      {"-327.69 yuan: unchanged", -327690, 10, 77},
      {"zero", 0, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ext6QuoteRec rec;
    // All five prices start at 77 and get the same input, so a 77 afterwards means the field was
    // left alone, and a field treated differently from the others fails its case.
    rec.prevClose = rec.open = rec.high = rec.low = rec.last = 77;
    store::QuoteRec row;
    row.PrevClose = row.Open = row.High = row.Low = row.Last = c.thousandths;
    UpdateExt6FromRow(rec, row, c.scale);
    for (std::int16_t v : {rec.prevClose, rec.open, rec.high, rec.low, rec.last}) EXPECT_EQ(v, c.stored);
  }
}

TEST(UpdateExt6FromRow, TotalsAreCopiedAndEverythingElseKept) {
  Ext6QuoteRec file = Ext6(600000, 3, 25);
  file.nameGbk = "\xC6\xD6\xB7\xA2    ";
  file.unused12 = 9;
  file.bidPrice = {1, 2, 3};
  file.askVol = {4, 5, 6};
  file.unused60[11] = std::byte{0x42};
  const store::QuoteRec row = Security(600000, 17, "别的名字", 1);
  // The expected record starts as a copy of the file's record and only the fields the export may
  // change are set. Comparing whole records then catches a write to any other field.
  Ext6QuoteRec want = file;
  want.prevClose = 1000;  // 10001 thousandths
  want.open = 1010;
  want.high = 1050;
  want.low = 990;
  want.last = 1020;
  want.volume = row.Volume;
  want.innerVol = row.InnerVol;
  want.outerVol = row.OuterVol;
  want.strength = row.Strength;
  want.curVol = 9;
  want.tickCount = row.TickCount;
  Ext6QuoteRec got = file;
  UpdateExt6FromRow(got, row, 10);
  EXPECT_EQ(got, want);  // name, amount, direction, book and unused bytes as the file had them

  // A stored -4 means the file's value was kept. 32000 would fit in 16 bits but reaches the lot
  // limit; below zero only the width of the field counts, so -32768 is copied and -32769 is not.
  struct Case {
    std::int32_t curVol;
    std::int16_t stored;
  } cases[] = {{31999, 31999}, {32000, -4}, {40000, -4}, {-1, -1}, {-32768, -32768}, {-32769, -4}};
  for (const Case& c : cases) {
    Ext6QuoteRec r = file;  // current volume -4 before
    store::QuoteRec q = row;
    q.CurVol = c.curVol;
    UpdateExt6FromRow(r, q, 10);
    EXPECT_EQ(r.curVol, c.stored) << c.curVol;
  }
}

// Class and price must both hold. A last price of 1 thousandth is enough, while 0 and -5 are not,
// and a row of the right class for one file is refused for the other.
TEST(ExportableRow, BothExchangesNeedALastPriceAndTheirClass) {
  struct Case {
    const char* name;
    std::uint8_t marketCode;
    std::int32_t last;
    bool shanghai;
    bool exportable;
  } cases[] = {
      {"Shanghai A traded", 17, 1, true, true},      {"Shanghai A not traded", 17, 0, true, false},
      {"Shanghai B traded", 18, 512, true, true},    {"index", 16, 100, true, false},
      {"Shenzhen row in the Shanghai file", 33, 100, true, false},
      {"Shenzhen A traded", 33, 100, false, true},   {"Shenzhen not traded", 34, 0, false, false},
      {"growth board", 37, 100, false, true},        {"Shanghai row in the Shenzhen file", 17, 100, false, false},
      {"negative last", 33, -5, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store::QuoteRec q;
    q.MarketCode = c.marketCode;
    q.Last = c.last;
    EXPECT_EQ(ExportableRow(q, c.shanghai), c.exportable);
  }
}

// A data folder with this system's snapshot, settings and big trades of D,
// and the other system's 6-digit files holding its own quotes.
class Export6Test : public ::testing::Test {
 protected:
  void SetUp() override {
    // Market puts the built-in index rows in front, which is why the first security is at place
    // 39. The numbers beside the rows are zero-based places in snapshot_; tests use them directly,
    // so a row inserted here shifts them and the big-trade entries below.
    snapshot_ = testing::Market({
        Priced(Security(600000, 17, "浦发银行", 1), 11230),  // 39
        Priced(Security(900001, 18, "云赛B股", 2), 512),      // 40
        Priced(Security(600002, 17, "齐鲁石化", 3), 0),       // 41: not traded
        Priced(Security(600003, 17, "东北高速", 4), 11000, 32000),  // 42
        Priced(Security(1, 33, "平安银行", 5), 11235),        // 43
        Priced(Security(2, 33, "万科Ａ", 6), 0),              // 44: not traded
        Priced(Security(200002, 34, "万科Ｂ", 7), 11245),     // 45
    });
    // 327680 / 10 is 32768, one above the largest 16-bit value, so this previous close must not
    // reach the file although the row's last price does.
    snapshot_[45].PrevClose = 327680;  // out of the field's range
    folder_.Write(store::kSnapshotPath, testing::SnapshotBytes(snapshot_));
    folder_.Write(store::kSettingsFilePath, SettingsWithDate(kDate));
    shFile_ = testing::Ext6Bytes({Ext6(600000, 1, 25), Ext6(900001, 2, 24), Ext6(600002, 3, 24), Ext6(600003, 4, 24),
                                  Ext6(600999, 5, 24)});
    // Five records of 88 bytes and 50 more make 490 bytes. 490 / 88 is about 5.57 and rounds to 6,
    // so a count by rounded length includes a record that is not whole.
    shFile_.resize(shFile_.size() + 50, std::byte{0xAB});  // a counted part record at the end
    folder_.Write(kExt6ShanghaiFile, shFile_);
    szFile_ = testing::Ext6Bytes({Ext6(1, 6, 24), Ext6(2, 7, 24), Ext6(200002, 8, 25), Ext6(600000, 9, 24)});
    folder_.Write(kExt6ShenzhenFile, szFile_);
    // The filler differs from anything the run should write, so a stray write into bytes 9..48
    // shows up. An all-zero header would hide a write of zeros.
    folder_.Write(kExt6HeadFile, std::vector<std::byte>(static_cast<std::size_t>(kExt6HeadFileLength), std::byte{0xEE}));
    // Entries count from 1: entry 40 is snapshot_[39] and entry 44 is snapshot_[43]. The trade of
    // entry 44 lies between the two of entry 40, so the text comes out right only when the chains
    // are followed, not the record order.
    folder_.Write(store::BigTradeFilePath(kDate),
                  DsbBytes(snapshot_, {{40, {-1, 935, 11230, 24, 250000}},
                                       {44, {-1, 940, 12500, 25, 30000}},
                                       {40, {-1, 1001, 11300, 25, 40000}}}));
  }

  ToolEnv Env() { return ToolEnv{root_, dialogs_, tool_, labels_, [](bool) {}}; }
  // Reads the file anew on each call, so a test sees what is on disk at that moment. The index
  // counts whole records from 0 and is not checked.
  Ext6QuoteRec ShRecord(int i) const { return ReadExt6QuoteFile(root_.Resolve(kExt6ShanghaiFile))->records[i]; }
  Ext6QuoteRec SzRecord(int i) const { return ReadExt6QuoteFile(root_.Resolve(kExt6ShenzhenFile))->records[i]; }

  ScopedEventPace pace_;  // a label for every record
  TestFolder folder_;
  // Initialised from folder_, so it has to stay declared after it.
  DataRoot root_ = folder_.root();
  ScriptedDialogs dialogs_;
  DataTool tool_;
  std::vector<std::string> label1_, label2_;
  // The callbacks append to the vectors in call order, which lets tests check the first and last
  // text shown as well as the order of the codes between them.
  ToolLabels labels_{[this](std::string_view t) { label1_.emplace_back(t); },
                     [this](std::string_view t) { label2_.emplace_back(t); }, [](std::string_view) {}};
  std::vector<store::QuoteRec> snapshot_;
  std::vector<std::byte> shFile_, szFile_;
};

// Builds the expected record with the same function the export uses, so comparing with it proves
// which row and scale were applied, not the arithmetic. The literal prices checked beside it, such
// as 1123 and 512, cover that.
Ext6QuoteRec Exported(Ext6QuoteRec file, const store::QuoteRec& row, std::int32_t scale) {
  UpdateExt6FromRow(file, row, scale);
  return file;
}

TEST_F(Export6Test, ConfirmedRunUpdatesTheRecordsTheHeaderAndTheBigTradeText) {
  // Taken before the run so that the closing check can compare the whole folder with it.
  auto before = folder_.Contents();
  dialogs_.AnswerMsgBox(MsgBoxAnswer::OK);
  // The click takes a non-const reference, so the environment needs a named variable.
  ToolEnv env = Env();
  EXPECT_EQ(Vm2Hcx_Click(env), ExportOutcome::Done);

  // Exactly two dialogs: the question before the run and the notice after it. An error box would
  // change the count or the second text.
  ASSERT_EQ(dialogs_.prompts().size(), 2u);
  EXPECT_EQ(dialogs_.prompts()[0].text,
            "请用《澄川》Ver 1.20版深圳6位系统的盘口数据\r\n"
            "并将转至深圳6位系统之《汇川财讯》Ver 6.19版\r\n"
            "\r\n"
            "\r\n"
            "盘口数据转换前,应先将《汇川财讯》基本行情数据收齐\r\n"
            "\r\n"
            "当前《澄川》盘口数据的日期:20260107\r\n"
            "\r\n"
            "请检查日期是否正确，以及是否为深圳6位系统之新版软件\r\n"
            "\r\n"
            "  确认要进行转换?");
  EXPECT_EQ(dialogs_.prompts()[0].title, "《汇川财讯》盘口数据转换（深圳6位系统）");
  EXPECT_EQ(dialogs_.prompts()[1],
            (DialogPrompt{DialogKind::MsgBox, "汇川财讯盘口数据转换结束", "《汇川财讯》盘口数据转换", ""}));
  EXPECT_EQ(label1_.front(), "正在处理数据......");
  EXPECT_NE(std::find(label1_.begin(), label1_.end(), "正在处理大手笔......"), label1_.end());
  EXPECT_EQ(label1_.back(), "");
  // Label2: the code of every record written, then of the big-trade entries.
  ASSERT_GE(label2_.size(), 5u);
  // Shanghai records come first, then Shenzhen, each in file order. 600002 and 2 are absent
  // because they did not trade, and 600999 because the snapshot has no row for it.
  EXPECT_EQ(std::vector<std::string>(label2_.begin(), label2_.begin() + 5),
            (std::vector<std::string>{"600000", "900001", "600003", "000001", "200002"}));
  EXPECT_EQ(label2_.back(), "");

  // Shanghai file: 11.23 yuan as 1123; the B share in thousandths; the
  // untraded security and the code not in the snapshot keep their bytes; the
  // current volume of 32000 lots is not written; the part record stays.
  EXPECT_EQ(ShRecord(0), Exported(Ext6(600000, 1, 25), snapshot_[39], 10));
  EXPECT_EQ(ShRecord(0).last, 1123);
  // The scale is 1 for this B share, so 512 stays 512; the Shenzhen B share 200002 further down is
  // checked with scale 10.
  EXPECT_EQ(ShRecord(1), Exported(Ext6(900001, 2, 24), snapshot_[40], 1));
  EXPECT_EQ(ShRecord(1).last, 512);
  EXPECT_EQ(ShRecord(2), Ext6(600002, 3, 24));
  EXPECT_EQ(ShRecord(3), Exported(Ext6(600003, 4, 24), snapshot_[42], 10));
  EXPECT_EQ(ShRecord(3).curVol, Ext6(600003, 4, 24).curVol);
  EXPECT_EQ(ShRecord(4), Ext6(600999, 5, 24));
  const auto shAfter = folder_.Read(kExt6ShanghaiFile);
  ASSERT_EQ(shAfter.size(), shFile_.size());
  EXPECT_TRUE(std::equal(shAfter.begin() + 2 * 88, shAfter.begin() + 3 * 88, shFile_.begin() + 2 * 88));
  // From byte 352 to the end: the record of 600999 and the 50 bytes of the part record behind it.
  EXPECT_TRUE(std::equal(shAfter.begin() + 4 * 88, shAfter.end(), shFile_.begin() + 4 * 88));

  // Shenzhen file: 11.235 as 1124, 11.245 as 1124, 327.68 left; the untraded
  // share keeps its record; a Shanghai code in the Shenzhen file matches nothing.
  EXPECT_EQ(SzRecord(0), Exported(Ext6(1, 6, 24), snapshot_[43], 10));
  EXPECT_EQ(SzRecord(0).last, 1124);
  EXPECT_EQ(SzRecord(1), Ext6(2, 7, 24));
  EXPECT_EQ(SzRecord(2), Exported(Ext6(200002, 8, 25), snapshot_[45], 10));
  EXPECT_EQ(SzRecord(2).last, 1124);
  EXPECT_EQ(SzRecord(2).prevClose, Ext6(200002, 8, 25).prevClose);
  EXPECT_EQ(SzRecord(3), Ext6(600000, 9, 24));

  // Header: D and 150818 at positions 1..8, bytes 9..48 untouched, index
  // entry 1 at position 49 from the snapshot's first index row.
  const auto head = folder_.Read(kExt6HeadFile);
  ASSERT_EQ(head.size(), static_cast<std::size_t>(kExt6HeadFileLength));
  EXPECT_EQ(loadI32(head, 0), kDate);
  EXPECT_EQ(loadI32(head, 4), 150818);
  for (std::size_t i = 8; i < 48; ++i) ASSERT_EQ(head[i], std::byte{0xEE}) << "byte position " << i + 1;
  for (int i = 1; i <= 39; ++i) {
    SCOPED_TRACE(i);
    const store::QuoteRec& q = snapshot_[static_cast<std::size_t>(i - 1)];
    // Entry i starts at zero-based byte 48 + 32 * (i - 1): entry 1 at 48, entry 39 at 1264, ending
    // at 1296. The expected 500000 is the row's amount divided by 100.
    const auto e = decodeExt6IndexEntry(std::span<const std::byte, 32>(head.data() + 48 + 32 * (i - 1), 32));
    EXPECT_EQ(e, (Ext6IndexEntry{q.Code, q.PrevClose, q.Open, q.High, q.Low, q.Last, q.Volume, 500000}));
  }

  // Big-trade text: the entries in file order, each chain newest first.
  const auto jsb = folder_.Read(BigTradeTextPath(kDate));
  const std::string text(reinterpret_cast<const char*>(jsb.data()), jsb.size());
  const std::string pufa = "\xC6\xD6\xB7\xA2\xD2\xF8\xD0\xD0";  // 浦发银行
  const std::string pingan = "\xC6\xBD\xB0\xB2\xD2\xF8\xD0\xD0";  // 平安银行
  // The time is padded to four digits, the price 11300 is shown as 11.30, and the direction marks
  // 24 and 25 appear as the raw bytes 18 and 19 hex. The name is compared as GBK bytes.
  EXPECT_EQ(text, pufa + " 1001 600000 11.30\x19 40000\r\n" + pufa + " 0935 600000 11.23\x18 250000\r\n" + pingan +
                      " 0940 000001 12.50\x19 30000\r\n");

  // The snapshot, the settings and the big-trade file are only read.
  folder_.ExpectOnlyChanged(before, {"nthcx1.bin", "nthcx2.bin", "nhqhc.bin", "day/20260107.jsb"});
}

// Calls the export directly, so neither the settings date nor the prompt takes part. With the
// header and the big-trade file removed, the run must still succeed and create the header and an
// empty text.
TEST_F(Export6Test, OneRecordEachAndNoBigTradeFileGiveAnEmptyText) {
  fs::remove(root_.Resolve(store::BigTradeFilePath(kDate)));
  fs::remove(root_.Resolve(kExt6HeadFile));
  folder_.Write(kExt6ShanghaiFile, testing::Ext6Bytes({Ext6(600000, 1, 25)}));
  folder_.Write(kExt6ShenzhenFile, testing::Ext6Bytes({Ext6(1, 6, 24)}));
  ConvRun& run = tool_.Conv;
  auto rep = ExportExt6Quotes(root_, run, kDate, labels_);
  ASSERT_TRUE(rep.ok()) << rep.status().message();
  EXPECT_EQ(rep->shanghaiUpdated, 1);
  EXPECT_EQ(rep->shenzhenUpdated, 1);
  EXPECT_EQ(run.ConvCount, static_cast<int>(snapshot_.size()));
  // ConvTable counts from 1, so its row 40 is snapshot_[39].
  EXPECT_EQ(run.ConvTable[40], snapshot_[39]);  // ConvTable holds the snapshot
  EXPECT_EQ(ShRecord(0), Exported(Ext6(600000, 1, 25), snapshot_[39], 10));
  EXPECT_EQ(SzRecord(0), Exported(Ext6(1, 6, 24), snapshot_[43], 10));
  EXPECT_EQ(FileLength(root_.Resolve(kExt6HeadFile)), kExt6HeadFileLength);  // created
  EXPECT_TRUE(folder_.Exists(BigTradeTextPath(kDate)));
  EXPECT_TRUE(folder_.Read(BigTradeTextPath(kDate)).empty());
}

// No label text may appear either: Label1 is first set after the prompt was confirmed.
TEST_F(Export6Test, AnyAnswerButOkChangesNothing) {
  for (MsgBoxAnswer a : {MsgBoxAnswer::Cancel, MsgBoxAnswer::No}) {
    const auto before = folder_.Contents();
    dialogs_.AnswerMsgBox(a);
    ToolEnv env = Env();
    EXPECT_EQ(Vm2Hcx_Click(env), ExportOutcome::Cancelled);
    EXPECT_EQ(folder_.Contents(), before);
    EXPECT_TRUE(label1_.empty());
  }
}

TEST_F(Export6Test, RefusesWithoutItsInputsAndCreatesNothing) {
  // Each case damages one input and gives the text that identifies it. The 400-byte settings file
  // exists but ends before the date at byte 499, which must be refused like a missing file.
  const testing::RefusalCase cases[] = {
      {"settings missing", [](TestFolder& f) { fs::remove(f.root().Resolve(store::kSettingsFilePath)); }, "\\Velmo.dat"},
      {"settings too short for the date",
       [](TestFolder& f) { f.Write(store::kSettingsFilePath, std::vector<std::byte>(400)); }, "\\Velmo.dat"},
      {"date zero", [](TestFolder& f) { f.Write(store::kSettingsFilePath, SettingsWithDate(0)); },
       "00000000 不是有效日期"},
      {"snapshot missing", [](TestFolder& f) { fs::remove(f.root().Resolve(store::kSnapshotPath)); }, "hqsnap.bin"},
      {"Shanghai file missing", [](TestFolder& f) { fs::remove(f.root().Resolve(kExt6ShanghaiFile)); }, "\\nthcx1.bin"},
      {"Shenzhen file missing", [](TestFolder& f) { fs::remove(f.root().Resolve(kExt6ShenzhenFile)); }, "\\nthcx2.bin"},
  };
  testing::ExpectRefusals(folder_, std::span<const testing::RefusalCase>(cases), Vm2Hcx_Click, ExportOutcome::Refused);
}

TEST_F(Export6Test, TruncatedQuoteFileNeverCrashesAndUpdatesItsWholeRecords) {
  // Steps of 7 run from an empty file to the full 490 bytes. As 7 and 88 share no factor, each of
  // the 71 lengths leaves a different remainder, so cuts fall in many different fields of a
  // record.
  for (std::size_t len = 0; len <= shFile_.size(); len += 7) {
    SCOPED_TRACE(len);
    std::vector<std::byte> cut(shFile_.begin(), shFile_.begin() + static_cast<long>(len));
    folder_.Write(kExt6ShanghaiFile, cut);
    // Runs with default labels, so the export also has to work when no label callbacks are set.
    auto rep = ExportExt6Quotes(root_, tool_.Conv, kDate, ToolLabels{});
    ASSERT_TRUE(rep.ok());
    EXPECT_EQ(rep->shanghaiRecords, static_cast<int>(std::min<std::size_t>(len / 88, 5)));
    const auto after = folder_.Read(kExt6ShanghaiFile);
    ASSERT_EQ(after.size(), len);  // never lengthened, never shortened
    // Rounded down to whole records: a cut at 203 bytes gives 176, and the 27 bytes behind that
    // must stay as they were.
    const std::size_t whole = len / 88 * 88;
    EXPECT_TRUE(std::equal(after.begin() + static_cast<long>(whole), after.end(), cut.begin() + static_cast<long>(whole)));
  }
}

// The store's own writers make a workstation folder; its day is exported to
// the other system's files, which are imported into a copy of the folder
// whose day totals are empty: the copy ends with the same totals and the same
// big trades.
store::Market MarketOf(const std::vector<store::QuoteRec>& rows, std::int32_t dataDate) {
  store::Market m;
  m.QuoteTable.Create(static_cast<int>(rows.size()) + 10);
  // The quote table is filled from row 1, so row i of the vector goes to i + 1.
  for (std::size_t i = 0; i < rows.size(); ++i) m.QuoteTable[static_cast<int>(i) + 1] = rows[i];
  m.QuoteCount = m.SortedCount = static_cast<int>(rows.size());
  m.IndexCount = store::kBuiltinIndexCount;
  m.DataDate = dataDate;
  m.DayOpened = 1;
  return m;
}

using TradeKey = std::tuple<std::int32_t, std::uint8_t, std::int16_t, std::int32_t, std::uint8_t, std::int32_t>;

// Every big trade of a big-trade file, by security, walked from the index.
std::multiset<TradeKey> BigTradesOf(const std::vector<std::byte>& dsb) {
  // A multiset keeps equal trades apart by number, so a trade lost or doubled on the way makes the
  // sets differ.
  std::multiset<TradeKey> out;
  const auto h = store::decodeBigTradeHeader(std::span<const std::byte, 20>(dsb.data(), 20));
  for (std::int32_t i = 1; i <= h.EntryCount; ++i) {
    const auto e = store::decodeBigTradeIdxRec(
        std::span<const std::byte, 11>(dsb.data() + store::BigTradeEntryOffset(i), 11));
    // Stops at the -1 that ends a chain, and after Count steps at the latest, so a chain that
    // loops back cannot hang the test.
    for (std::int32_t r = e.Last, n = 0; r >= 0 && n < e.Count; ++n) {
      const auto rec = store::decodeBigTradeRec(
          std::span<const std::byte, 15>(dsb.data() + store::BigTradeRecordOffset(h.BigTradeBase, r), 15));
      // Previous and the record's place are left out of the key, because an import may lay the
      // same trades down in another order.
      out.insert({e.Code, e.Market, rec.Time, rec.Price, rec.Mark, rec.Volume});
      r = rec.Previous;
    }
  }
  return out;
}

// Saves a day, exports it, imports the files into a second folder that lacks the day's totals, and
// compares both folders. It needs export and import to agree on units, classes and the big-trade
// text.
TEST(ExportImportRoundTrip, DayTotalsAndBigTradesAgree) {
  std::vector<store::QuoteRec> secs = {
      Security(600601, 17, "浦发银行", 1), Security(600602, 17, "云赛智联", 2), Security(900901, 18, "云赛B股", 3),
      Security(10107, 19, "21国债", 4),   Security(1, 33, "平安银行", 5),   Security(2, 33, "万科Ａ", 6),
      Security(200002, 34, "万科Ｂ", 7),  Security(184001, 33, "基金开元", 8), Security(100001, 35, "深国债", 9),
  };
  // Each security gets its own value in each total, so swapped rows or fields are noticed.
  // Strength runs from -3000 to 3216 and so covers both signs, and the current volume stays far
  // below 32000 lots.
  for (std::size_t i = 0; i < secs.size(); ++i) {
    const auto n = static_cast<std::int32_t>(i);
    secs[i].Volume = 1000000 + 12345 * n;
    secs[i].InnerVol = 400000 + 1000 * n;
    secs[i].OuterVol = 600000 + 2000 * n;
    secs[i].Strength = -3000 + 777 * n;
    secs[i].CurVol = 10 + 3 * n;
    secs[i].TickCount = static_cast<std::int16_t>(500 + n);
  }
  const std::vector<store::QuoteRec> rows = testing::Market(secs);

  TestFolder original("_original");
  const DataRoot root = original.root();
  store::Market m = MarketOf(rows, kDate);
  ASSERT_TRUE(store::SaveQuoteSnapshot(m, root, 0, 0).ok());
  ASSERT_TRUE(store::SaveSettingsHead(m, root).ok());
  // Read back from disk because the big-trade entries must follow the order of the saved snapshot,
  // not that of the vector.
  const auto snap = ReadSnapshotRecords(root).value();
  ASSERT_EQ(snap.size(), rows.size());
  auto entryOf = [&](std::int32_t code) {
    for (std::size_t i = 0; i < snap.size(); ++i)
      if (snap[i].Code == code && snap[i].MarketCode != 16) return static_cast<int>(i) + 1;
    return 0;
  };
  // The two trades of 600601 are kept apart by one of another security, and the last trade has
  // volume 0, which must survive the trip through the text too.
  original.Write(store::BigTradeFilePath(kDate),
                 DsbBytes(snap, {{entryOf(600601), {-1, 931, 10200, 24, 250000}},
                                 {entryOf(1), {-1, 932, 10210, 25, 30000}},
                                 {entryOf(600601), {-1, 1015, 10300, 25, 40000}},
                                 {entryOf(200002), {-1, 1402, 9870, 24, 0}}}));
  // The other system's own quotes of the day, collected first.
  ASSERT_TRUE(demo::WriteDemoExt6Files(root, snap, 20260106).ok());

  ScriptedDialogs dialogs;
  dialogs.AnswerMsgBox(MsgBoxAnswer::OK);
  DataTool tool;
  ToolEnv env{root, dialogs, tool, ToolLabels{}, [](bool) {}};
  ASSERT_EQ(Vm2Hcx_Click(env), ExportOutcome::Done);

  // The copy: the same securities without the day's totals, an older date.
  TestFolder copy("_copy");
  const DataRoot copyRoot = copy.root();
  std::vector<store::QuoteRec> empty = rows;
  // Starts behind the index rows, which keep their figures; the prices of the securities stay as
  // well, and only the totals the import should bring back are cleared.
  for (std::size_t i = store::kBuiltinIndexCount; i < empty.size(); ++i) {
    store::QuoteRec& q = empty[i];
    q.Volume = q.InnerVol = q.OuterVol = q.Strength = q.CurVol = 0;
    q.TickCount = 0;
  }
  store::Market mc = MarketOf(empty, 20260106);
  mc.DayOpened = 0;  // its day closed: the next day's totals may come in
  mc.DayClosed = 1;
  ASSERT_TRUE(store::SaveQuoteSnapshot(mc, copyRoot, 0, 0).ok());
  ASSERT_TRUE(store::SaveSettingsHead(mc, copyRoot).ok());
  // The big-trade file itself is not copied, so the one compared at the end can only come from the
  // import of the text.
  for (const std::string& p : {std::string(kExt6ShanghaiFile), std::string(kExt6ShenzhenFile),
                               std::string(kExt6HeadFile), BigTradeTextPath(kDate)})
    copy.Write(p, original.Read(p));

  ScriptedDialogs copyDialogs;
  copyDialogs.AnswerMsgBox(MsgBoxAnswer::OK);
  DataTool copyTool;
  ToolEnv copyEnv{copyRoot, copyDialogs, copyTool, ToolLabels{}, [](bool) {}};
  ASSERT_EQ(Hcx2Vm_Click(copyEnv), ImportOutcome::Done);

  const auto got = ReadSnapshotRecords(copyRoot).value();
  ASSERT_EQ(got.size(), snap.size());
  for (std::size_t i = 0; i < snap.size(); ++i) {
    SCOPED_TRACE(snap[i].Code);
    EXPECT_EQ(got[i].Code, snap[i].Code);
    EXPECT_EQ(got[i].Volume, snap[i].Volume);
    EXPECT_EQ(got[i].InnerVol, snap[i].InnerVol);
    EXPECT_EQ(got[i].OuterVol, snap[i].OuterVol);
    EXPECT_EQ(got[i].Strength, snap[i].Strength);
    EXPECT_EQ(got[i].CurVol, snap[i].CurVol);
    EXPECT_EQ(got[i].TickCount, snap[i].TickCount);
    // Prices are this system's own on both sides and never carried.
    EXPECT_EQ(got[i].Last, empty[i].Last);
  }
  // The copy's data date is the exported day, and its big trades are the
  // original's (each chain is walked in the order the text gives).
  EXPECT_EQ(ReadSettingsDataDate(copyRoot).value(), kDate);
  const auto trades = BigTradesOf(original.Read(store::BigTradeFilePath(kDate)));
  // Without this count two empty sets would also compare equal.
  EXPECT_EQ(trades.size(), 4u);
  EXPECT_EQ(BigTradesOf(copy.Read(store::BigTradeFilePath(kDate))), trades);
}

}  // namespace
}  // namespace export6_test
}  // namespace velmo::datatool
