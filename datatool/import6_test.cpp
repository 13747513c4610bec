#include "datatool/import6.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <map>

#include "datatool/big_trade_text.h"
#include "datatool/import_test_fixture.h"
#include "datatool/kill_steps.h"
#include "datatool/refusal_cases.h"
#include "datatool/test_folder.h"
#include "platform/bytes.h"
#include "platform/dialogs.h"
#include "platform/record_file.h"
#include "store/quote_snapshot.h"
#include "store/big_trade_file.h"
#include "store/import_set.h"

namespace velmo::datatool {
namespace import6_test {
namespace {

using testing::Ext6;
using testing::TestFolder;

constexpr std::int32_t kDate = 20260105;

const store::QuoteRec kA = testing::Security(600601, 17, "浦发银行", 1);
const store::QuoteRec kB = testing::Security(1, 33, "平安银行", 2);
const store::QuoteRec kC = testing::Security(900901, 18, "云赛B股", 3);
const store::QuoteRec kD = testing::Security(200002, 34, "万科B", 4);
const store::QuoteRec kE = testing::Security(600999, 17, "招商证券", 5);  // in neither file

std::string Jsb(std::string_view afterName) { return "NAMENAME" + std::string(afterName); }

// A data folder with the workstation's snapshot and settings and a complete
// set of the other system's 6-digit files for one day.
class Import6Test : public testing::ImportFixture {
 protected:
  void SetUp() override {
    snapshot_ = testing::Market({kA, kB, kC, kD, kE});
    folder_.Write(store::kSnapshotPath, testing::SnapshotBytes(snapshot_));
    folder_.Write(store::kSettingsFilePath, testing::SettingsBytes());
    // The Shanghai file also has a code 000001 (class 19), which must not reach
    // the Shenzhen share of that code.
    folder_.Write(kExt6ShanghaiFile, testing::Ext6Bytes({Ext6(600601, 10, 24), Ext6(1, 20, 24), Ext6(900901, 30, 25)}));
    folder_.Write(kExt6ShenzhenFile, testing::Ext6Bytes({Ext6(1, 40, 25), Ext6(200002, 50, 0)}));
    folder_.Write(kExt6HeadFile, testing::Ext6HeadBytes(kDate));
    folder_.WriteText(BigTradeTextPath(kDate), Jsb(" 0935 600601 11.23\x18 250000\r\n") +
                                                   Jsb(" 1000 000001 12.50\x19 30000\r\n") +
                                                   Jsb(" 1001 600601 11.30\x19 40000\r\n") +
                                                   "broken line\r\n" +
                                                   Jsb(" 1400 600999 5.00\x18 50000\r\n"));
  }
};

using testing::WithTotals;

TEST(ConvRowFromExt6, ScalesPricesAndWidensVolumes) {
  struct Case {
    const char* name;
    std::int32_t code;
    bool shanghai;
    std::int16_t price;
    std::uint8_t marketCode;
    std::int32_t thousandths;
  } cases[] = {
      {"Shanghai A share 11.10 yuan", 600601, true, 1110, 17, 11100},
      {"Shanghai B share 0.512 dollars", 900901, true, 512, 18, 512},
      {"Shenzhen B share 3.45 HK dollars", 200002, false, 345, 34, 3450},
      {"Shenzhen A share", 1, false, 1234, 33, 12340},
      {"negative price units stay signed", 600000, true, -5, 17, -50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ext6QuoteRec r;
    r.code = c.code;
    r.prevClose = r.open = r.high = r.low = r.last = c.price;
    r.bidPrice = r.askPrice = {c.price, c.price, c.price};
    const store::QuoteRec q = ConvRowFromExt6(r, c.shanghai, 57);
    EXPECT_EQ(q.MarketCode, c.marketCode);
    for (std::int32_t v : {q.PrevClose, q.Open, q.High, q.Low, q.Last, q.BidPrice[0], q.BidPrice[2], q.AskPrice[1]})
      EXPECT_EQ(v, c.thousandths);
    EXPECT_EQ(q.BidPrice[3], 0);
    EXPECT_EQ(q.Slot, 57);
  }

  Ext6QuoteRec r;
  r.code = 600000;
  r.bidVol = {7, 500, -2};
  r.askVol = {30000000, 1, 2};
  r.curVol = -1;
  r.nameGbk = "\xC6\xD6\xB7\xA2    ";
  const store::QuoteRec q = ConvRowFromExt6(r, true, 40);
  EXPECT_EQ(q.BidVol[0], 700);
  EXPECT_EQ(q.BidVol[1], 50000);  // a level-2 bid volume of 500 lots
  EXPECT_EQ(q.BidVol[2], -200);
  EXPECT_EQ(q.AskVol[0], 2147483647);  // saturates instead of wrapping
  EXPECT_EQ(q.BidVol[4], 0);
  EXPECT_EQ(q.CurVol, -1);  // FF FF is -1, not 65535
  EXPECT_EQ(std::string(q.Name.data(), 8), r.nameGbk);
  for (auto [dir, want] : {std::pair{24, 1}, {25, 2}, {0, 2}, {255, 2}}) {
    r.direction = static_cast<std::uint8_t>(dir);
    EXPECT_EQ(ConvRowFromExt6(r, true, 40).LastDir, want) << dir;
  }
}

TEST_F(Import6Test, ConvTableHoldsIndicesThenShanghaiThenShenzhen) {
  const Ext6QuotesReport rep = ReadExt6Quotes(root_, tool_.Conv);
  EXPECT_EQ(rep.shanghaiRecords, 3);
  EXPECT_EQ(rep.shenzhenRecords, 2);
  const ConvRun& run = tool_.Conv;
  ASSERT_EQ(run.ConvCount, 44);
  ASSERT_EQ(run.ConvTable.size(), 46u);  // rows 0..ConvCount + 1
  EXPECT_EQ(run.ConvTable[0], store::QuoteRec{});
  EXPECT_EQ(run.ConvTable[45], store::QuoteRec{});
  for (int row = 1; row <= 39; ++row) {
    EXPECT_EQ(run.ConvTable[row].MarketCode, 16);
    EXPECT_EQ(run.ConvTable[row].Slot, row);
    EXPECT_EQ(run.ConvTable[row].Code, store::BuiltinIndexes[row - 1].Code);
  }
  EXPECT_EQ(store::QuoteName(run.ConvTable[9]), "上证30");
  const std::pair<std::int32_t, std::uint8_t> expected[] = {{600601, 17}, {1, 19}, {900901, 18}, {1, 33}, {200002, 34}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(run.ConvTable[40 + i].Code, expected[i].first);
    EXPECT_EQ(run.ConvTable[40 + i].MarketCode, expected[i].second);
    EXPECT_EQ(run.ConvTable[40 + i].Slot, 40 + i);
  }
}

TEST_F(Import6Test, ConfirmedRunWritesTotalsBigTradesAndSettings) {
  auto before = folder_.Contents();
  dialogs_.AnswerMsgBox(MsgBoxAnswer::OK);
  ToolEnv env = Env();
  EXPECT_EQ(Hcx2Vm_Click(env), ImportOutcome::Done);

  // The prompt with the date, then the closing notice.
  ASSERT_EQ(dialogs_.prompts().size(), 2u);
  EXPECT_EQ(dialogs_.prompts()[0].text, Import6PromptText(kDate, 0));
  EXPECT_NE(dialogs_.prompts()[0].text.find("当前《汇川财讯》盘口数据的日期:20260105\r\n"), std::string::npos);
  EXPECT_EQ(dialogs_.prompts()[0].title, kImport6PromptTitle);
  EXPECT_EQ(dialogs_.prompts()[1],
            (DialogPrompt{DialogKind::MsgBox,
                          "当日数据转换结束\r\n\r\n大手笔数据文件 \\day\\20260105.jsb 中有 1 行无法识别，未转入",
                          "《澄川》盘口数据转换", ""}));
  EXPECT_EQ(label1_, (std::vector<std::string>{"正在读入数据......", "正在读入大手笔......", "正在处理大手笔......",
                                               "正在写入数据......", ""}));

  // Snapshot: the index records (record 1 with its header bytes included, but
  // for the header's data date, which takes the import's with the rows) and
  // the security in neither file keep every byte; the others take the totals of
  // their own exchange's record and keep everything else.
  const auto snapBefore = before.at("nhq/hqsnap.bin");
  const auto snapAfter = folder_.Read(store::kSnapshotPath);
  ASSERT_EQ(snapAfter.size(), snapBefore.size());
  ExpectIndexBlockKeptAndDated(snapBefore, snapAfter, kDate);
  EXPECT_TRUE(std::equal(snapAfter.begin() + 43 * 164, snapAfter.end(), snapBefore.begin() + 43 * 164));
  const auto now = SnapshotNow();
  EXPECT_EQ(now[39], WithTotals(kA, Ext6(600601, 10, 24)));
  EXPECT_EQ(now[40], WithTotals(kB, Ext6(1, 40, 25)));
  EXPECT_EQ(now[41], WithTotals(kC, Ext6(900901, 30, 25)));
  EXPECT_EQ(now[42], WithTotals(kD, Ext6(200002, 50, 0)));
  EXPECT_EQ(now[39].LastDir, 1);
  EXPECT_EQ(now[40].LastDir, 2);

  // Settings: the Long 1520 at position 5 and the date at 500, nothing else.
  const auto setBefore = before.at("Velmo.dat");
  const auto setAfter = folder_.Read(store::kSettingsFilePath);
  ASSERT_EQ(setAfter.size(), setBefore.size());
  for (std::size_t i = 0; i < setAfter.size(); ++i) {
    if ((i >= 4 && i < 8) || (i >= 499 && i < 503)) continue;
    ASSERT_EQ(setAfter[i], setBefore[i]) << "byte position " << i + 1;
  }
  const std::byte lastMinute[] = {std::byte{0xF0}, std::byte{0x05}, std::byte{0}, std::byte{0}};
  EXPECT_TRUE(std::equal(setAfter.begin() + 4, setAfter.begin() + 8, lastMinute));
  EXPECT_EQ(loadI32(setAfter, 499), kDate);

  // Big-trade file: one entry per snapshot record in snapshot order, the
  // trades in text order chained per security.
  const auto dsb = folder_.Read(store::BigTradeFilePath(kDate));
  const int m = 44;
  const std::int32_t base = 11 * m + 42;
  ASSERT_EQ(dsb.size(), static_cast<std::size_t>(base + 4 * 15));
  const auto h = store::decodeBigTradeHeader(std::span<const std::byte, 20>(dsb.data(), 20));
  EXPECT_EQ(h, (store::BigTradeHeader{base, 4, m}));
  auto entry = [&](int i) {
    return store::decodeBigTradeIdxRec(std::span<const std::byte, 11>(dsb.data() + 20 + 11 * (i - 1), 11));
  };
  auto record = [&](int k) {
    return store::decodeBigTradeRec(std::span<const std::byte, 15>(dsb.data() + base + 15 * k, 15));
  };
  for (int i = 1; i <= m; ++i) {
    SCOPED_TRACE(i);
    const store::BigTradeIdxRec e = entry(i);
    EXPECT_EQ(e.Code, snapshot_[i - 1].Code);
    EXPECT_EQ(e.Market, snapshot_[i - 1].MarketCode);
    if (i == 40) EXPECT_EQ(e, (store::BigTradeIdxRec{600601, 17, 2, 2}));
    else if (i == 41) EXPECT_EQ(e, (store::BigTradeIdxRec{1, 33, 1, 1}));
    else if (i == 44) EXPECT_EQ(e, (store::BigTradeIdxRec{600999, 17, 3, 1}));
    else EXPECT_EQ(e, (store::BigTradeIdxRec{snapshot_[i - 1].Code, snapshot_[i - 1].MarketCode, -1, 0}));
  }
  EXPECT_EQ(record(0), (store::BigTradeRec{-1, 935, 11230, 24, 250000}));
  EXPECT_EQ(record(1), (store::BigTradeRec{-1, 1000, 12500, 25, 30000}));
  EXPECT_EQ(record(2), (store::BigTradeRec{0, 1001, 11300, 25, 40000}));
  EXPECT_EQ(record(3), (store::BigTradeRec{-1, 1400, 5000, 24, 50000}));

  // Nothing else changed.
  folder_.ExpectOnlyChanged(before, {"nhq/hqsnap.bin", "Velmo.dat", "pak/20260105.dsb"});
}

// Dialogs that answer OK and, when the closing notice shows, note what the
// settings file and Label1 hold then and run `atNotice`.
class NoticeDialogs final : public Dialogs {
 public:
  std::function<void()> atNotice = [] {};
  std::function<std::vector<std::byte>()> readSettings;
  std::function<std::string()> label1;
  std::vector<std::byte> settingsAtNotice;
  std::string label1AtNotice;
  std::vector<std::string> texts;

  std::optional<VbColor> ChooseColor(VbColor) override { return std::nullopt; }
  std::optional<FontChoice> ChooseFont(const FontChoice&) override { return std::nullopt; }
  std::optional<std::string> OpenFile(std::string_view, std::string_view, std::string_view) override { return {}; }
  std::optional<std::string> SaveFile(std::string_view, std::string_view, std::string_view) override { return {}; }

 protected:
  MsgBoxAnswer ShowMsgBox(const std::string& text, MsgBoxButtons, const std::string&) override {
    texts.push_back(text);
    if (text.rfind(kImportDoneText, 0) == 0) {  // the notice, with what was left out after it
      settingsAtNotice = readSettings();
      label1AtNotice = label1();
      atNotice();
    }
    return MsgBoxAnswer::OK;
  }
  std::optional<std::string> ShowInputBox(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
};

// The closing notice says the day's data are converted: when it shows, they
// are, committed with the date and the clock (the snapshot's totals, the
// day's big trades, the settings file), so that the program ended while it
// stands (a kill, a logout, a power cut) leaves the folder as the import
// makes it and the next start has nothing to finish.  A set that cannot be
// written shows no notice: the run says so and the folder is as it was.
TEST_F(Import6Test, TheClosingNoticeComesOnlyOnceTheDayIsWrittenAndCommitted) {
  const auto before = folder_.Contents();
  std::map<std::string, std::vector<std::byte>> atNotice;
  store::ImportSetRecovery::Kind startAtNotice = store::ImportSetRecovery::Kind::Completed;
  NoticeDialogs dialogs;
  dialogs.readSettings = [&] { return folder_.Read(store::kSettingsFilePath); };
  dialogs.label1 = [&] { return label1_.empty() ? std::string() : label1_.back(); };
  dialogs.atNotice = [&] {
    atNotice = folder_.Contents();
    startAtNotice = store::InspectImportSet(root_).kind;
  };
  ToolEnv env{root_, dialogs, tool_, labels_, [](bool) {}};
  EXPECT_EQ(Hcx2Vm_Click(env), ImportOutcome::Done);
  const auto after = folder_.Contents();
  ASSERT_NE(after, before);
  EXPECT_EQ(atNotice, after) << "the notice showed before the day was written";
  EXPECT_EQ(startAtNotice, store::ImportSetRecovery::Kind::None);
  EXPECT_EQ(loadI32(dialogs.settingsAtNotice, 499), kDate);
  EXPECT_EQ(dialogs.label1AtNotice, "正在写入数据......");
  EXPECT_EQ(label1_.back(), "");

  // A staged file that cannot be written (a full disk): no notice.
  testing::RestoreContents(folder_, before);
  label1_.clear();
  SetFileFaultHookForTest([](FilePoint point, const fs::path& path, void*) {
    return point == FilePoint::Write && path.filename().string().find("stage2") != std::string::npos
               ? FileFault{ENOSPC}
               : FileFault{};
  });
  NoticeDialogs full;
  full.readSettings = dialogs.readSettings;
  full.label1 = dialogs.label1;
  ToolEnv env2{root_, full, tool_, labels_, [](bool) {}};
  const ImportOutcome got = Hcx2Vm_Click(env2);
  SetFileFaultHookForTest(nullptr);
  EXPECT_EQ(got, ImportOutcome::Failed);
  ASSERT_EQ(full.texts.size(), 2u);  // the question, then what was not written
  EXPECT_EQ(full.texts[1].rfind("写入数据失败", 0), 0u) << full.texts[1];
  EXPECT_EQ(folder_.Contents(), before);
  EXPECT_EQ(store::FinishImportSet(root_).kind, store::ImportSetRecovery::Kind::None);
}

// An import ended at any instant (a kill before every write, sync, rename
// and delete it makes) leaves, once the next program has taken the folder,
// the folder as it was or as the whole import makes it: the data date and
// the rows' day totals move together, never one day's volumes under another
// day's date.  The start says which it found.
TEST_F(Import6Test, AnImportEndedAtAnyStepLeavesTheFolderAsItWasOrAsTheImportMakesIt) {
  const auto before = folder_.Contents();
  auto confirmed = [&] { return testing::ConfirmedImport6(root_); };
  ASSERT_TRUE(confirmed());
  const auto after = folder_.Contents();
  ASSERT_NE(after, before);
  ASSERT_EQ(loadI32(after.at("Velmo.dat"), 499), kDate);

  int asItWas = 0, asMade = 0;
  const int steps = testing::KillAtEveryFileStep([&] { testing::RestoreContents(folder_, before); }, confirmed,
                                                 [&](int at) {
    const store::ImportSetRecovery cut = store::FinishImportSet(root_);
    EXPECT_TRUE(cut.result.ok()) << cut.result.message();
    const auto now = folder_.Contents();
    // Told, unless nothing of the run was left to find: killed before its
    // first write, or after its last file was in place.
    if (now == before) {
      ++asItWas;
      if (at > 0 || cut.kind != store::ImportSetRecovery::Kind::None) {
        EXPECT_EQ(cut.kind, store::ImportSetRecovery::Kind::Undone);
      }
    } else {
      ++asMade;
      EXPECT_EQ(now, after) << "a folder of neither state";
      EXPECT_NE(cut.kind, store::ImportSetRecovery::Kind::Undone);
    }
    EXPECT_EQ(store::ImportRecoveryText(cut).empty(), cut.kind == store::ImportSetRecovery::Kind::None);
    // A second start finds nothing left to do.
    EXPECT_EQ(store::FinishImportSet(root_).kind, store::ImportSetRecovery::Kind::None);
  });
  EXPECT_GT(steps, 10);
  EXPECT_GT(asItWas, 0);
  EXPECT_GT(asMade, 0);
}

// The run sets the folder's date to the import's: the prompt names both, and
// where the import's day is earlier than the folder's its question asks for
// the date to go back.  Confirmed, the import's date is taken over all the
// same; cancelled, nothing changes.
TEST_F(Import6Test, ThePromptNamesBothDatesAndAsksBeforeTheFoldersDateGoesBack) {
  const struct Case {
    const char* name;
    std::int32_t folderDate;
    bool earlier;  // the import's day is earlier than the folder's
  } cases[] = {{"the folder a day later", 20260106, true},
               {"the folder a week later", 20260112, true},
               {"the same day", kDate, false},
               {"the folder a day earlier", 20260102, false}};
  for (const Case& c : cases) {
    for (const bool confirm : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (confirm ? ", confirmed" : ", cancelled"));
      SetUp();
      ASSERT_TRUE(WriteImportSettings(root_, c.folderDate).ok());
      const std::size_t asked = dialogs_.prompts().size();
      const auto before = folder_.Contents();
      dialogs_.AnswerMsgBox(confirm ? MsgBoxAnswer::OK : MsgBoxAnswer::Cancel);
      ToolEnv env = Env();
      EXPECT_EQ(Hcx2Vm_Click(env), confirm ? ImportOutcome::Done : ImportOutcome::Cancelled);
      ASSERT_GT(dialogs_.prompts().size(), asked);
      const std::string text = dialogs_.prompts()[asked].text;
      EXPECT_EQ(text, Import6PromptText(kDate, c.folderDate));
      EXPECT_NE(text.find("当前《汇川财讯》盘口数据的日期:20260105\r\n"), std::string::npos);
      EXPECT_NE(text.find("当前《澄川》系统的数据日期:" + std::to_string(c.folderDate) + "\r\n"), std::string::npos);
      const std::string back = "数据日期将由" + std::to_string(c.folderDate) + "退回到20260105";
      EXPECT_EQ(text.find(back) != std::string::npos, c.earlier);
      const std::string question = c.earlier ? "  确认要将数据日期退回并进行转换?" : "  确认要进行转换?";
      EXPECT_EQ(text.substr(text.size() - question.size()), question);
      if (confirm)
        EXPECT_EQ(loadI32(folder_.Read(store::kSettingsFilePath), 499), kDate);
      else
        EXPECT_EQ(folder_.Contents(), before);
    }
  }
}

// The rows of a day the folder has opened and not closed take no other day's
// totals: closed, they would be one day's bars under a single date, and the
// open day would never get its own.  Such an import is refused before its
// question, by the button and the quiet run alike, and changes nothing; the
// folder's day is judged as a start judges it, from the files where the head
// is damaged.
TEST_F(Import6Test, AnotherDaysImportWaitsForTheCloseOfTheFoldersOpenDay) {
  const struct Case {
    const char* name;
    std::int32_t folderDate;
    std::int16_t opened, closed;
    bool refused;
  } cases[] = {
      {"opened, the import a day earlier", 20260106, 1, 0, true},
      {"opened, the import a day later", 20260102, 1, 0, true},
      {"opened, the same day", kDate, 1, 0, false},
      {"closed, the import a day earlier", 20260106, 0, 1, false},
      {"neither opened nor closed", 20260106, 0, 0, false},
  };
  // The folder's day: the head and the snapshot's rows of one date (a head
  // of another date than the rows' is set aside).
  auto writeHead = [&](std::int32_t date, std::int16_t opened, std::int16_t closed) {
    auto b = folder_.Read(store::kSettingsFilePath);
    storeI32(b, 499, date);
    storeI16(b, 503, opened);
    storeI16(b, 507, closed);
    folder_.Write(store::kSettingsFilePath, b);
    auto snap = folder_.Read(store::kSnapshotPath);
    store::StoreSnapshotDataDate(snap, date);
    folder_.Write(store::kSnapshotPath, snap);
  };
  auto expectRefused = [&](ImportOutcome got, std::int32_t folderDate, const std::map<std::string, std::vector<std::byte>>& before) {
    EXPECT_EQ(got, ImportOutcome::Refused);
    EXPECT_EQ(folder_.Contents(), before);
    const std::string said = kImportOpenDayLine + std::to_string(folderDate) + kImportOpenDayAfter + "20260105";
    ASSERT_EQ(dialogs_.prompts().size(), 1u);
    EXPECT_EQ(dialogs_.prompts()[0].text.rfind(said, 0), 0u) << dialogs_.prompts()[0].text;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    dialogs_ = ScriptedDialogs();
    writeHead(c.folderDate, c.opened, c.closed);
    const auto before = folder_.Contents();
    dialogs_.AnswerMsgBox(MsgBoxAnswer::OK);
    ToolEnv env = Env();
    const ImportOutcome got = Hcx2Vm_Click(env);
    if (c.refused) expectRefused(got, c.folderDate, before);
    else EXPECT_EQ(got, ImportOutcome::Done);
  }

  // The quiet run says the same in its caption.
  SetUp();
  dialogs_ = ScriptedDialogs();
  writeHead(20260106, 1, 0);
  const auto before = folder_.Contents();
  ToolEnv env = Env();
  EXPECT_EQ(ImportDayQuiet(env), ImportOutcome::Refused);
  EXPECT_EQ(folder_.Contents(), before);
  ASSERT_FALSE(label1_.empty());
  EXPECT_EQ(label1_.back().rfind(kImportOpenDayLine + std::string("20260106"), 0), 0u);

  // A head with both flags set is set aside: the snapshot's rows of 20260106
  // (a whole market's, which a start reads as rows) include a traded security
  // without that day's bar, so the day is open.
  SetUp();
  dialogs_ = ScriptedDialogs();
  std::vector<store::QuoteRec> rows = {kA, kB, kC, kD, kE};
  rows[0].Volume = 5000;
  for (int k = 0; k < 70; ++k) rows.push_back(testing::Security(600700 + k, 17, "其他", 10 + k));
  folder_.Write(store::kSnapshotPath, testing::SnapshotBytes(testing::Market(rows), 20260106));
  writeHead(20260106, 1, 1);
  const auto damaged = folder_.Contents();
  dialogs_.AnswerMsgBox(MsgBoxAnswer::OK);
  ToolEnv env2 = Env();
  expectRefused(Hcx2Vm_Click(env2), 20260106, damaged);
}

TEST_F(Import6Test, AnyAnswerButOkChangesNothing) {
  ExpectAnyAnswerButOkChangesNothing([](ToolEnv& env) { return Hcx2Vm_Click(env); });
}

TEST_F(Import6Test, RefusesWithoutItsInputsAndChangesNothing) {
  const testing::RefusalCase cases[] = {
      {"header missing", [](TestFolder& f) { fs::remove(f.root().Resolve(kExt6HeadFile)); }, "\\nhqhc.bin"},
      {"header too short", [](TestFolder& f) { f.Write(kExt6HeadFile, std::vector<std::byte>(7)); }, "\\nhqhc.bin"},
      {"date zero", [](TestFolder& f) { f.Write(kExt6HeadFile, testing::Ext6HeadBytes(0)); }, "00000000 不是有效日期"},
      {"date not a day", [](TestFolder& f) { f.Write(kExt6HeadFile, testing::Ext6HeadBytes(20260231)); },
       "20260231 不是有效日期"},
      {"Shanghai file missing", [](TestFolder& f) { fs::remove(f.root().Resolve(kExt6ShanghaiFile)); }, "\\nthcx1.bin"},
      {"Shenzhen file missing", [](TestFolder& f) { fs::remove(f.root().Resolve(kExt6ShenzhenFile)); }, "\\nthcx2.bin"},
      {"snapshot missing", [](TestFolder& f) { fs::remove(f.root().Resolve(store::kSnapshotPath)); }, "hqsnap.bin"},
      {"settings missing", [](TestFolder& f) { fs::remove(f.root().Resolve(store::kSettingsFilePath)); }, "\\Velmo.dat"},
  };
  testing::ExpectRefusals(folder_, std::span<const testing::RefusalCase>(cases), Hcx2Vm_Click, ImportOutcome::Refused);
}

TEST_F(Import6Test, QuietRunLeavesItsCaptionAndTheSettingsUntouched) {
  const auto settings = folder_.Read(store::kSettingsFilePath);
  const std::int32_t snapshotDate = loadI32(folder_.Read(store::kSnapshotPath), 32);
  ToolEnv env = Env();
  EXPECT_EQ(ImportDayQuiet(env), ImportOutcome::Done);
  EXPECT_EQ(loadI32(folder_.Read(store::kSnapshotPath), 32), snapshotDate);  // the folder's date does not move
  EXPECT_TRUE(dialogs_.prompts().empty());
  ASSERT_FALSE(label1_.empty());
  EXPECT_EQ(label1_.back(), "当日数据处理结束");
  EXPECT_EQ(folder_.Read(store::kSettingsFilePath), settings);
  EXPECT_EQ(SnapshotNow()[39], WithTotals(kA, Ext6(600601, 10, 24)));
  EXPECT_TRUE(folder_.Exists(store::BigTradeFilePath(kDate)));
}

TEST_F(Import6Test, LastMinuteTimeIsWrittenAsAWholeLong) {
  auto s = testing::SettingsBytes();
  storeI32(s, 4, 0x12340000 | 1130);
  folder_.Write(store::kSettingsFilePath, s);
  ASSERT_TRUE(WriteImportSettings(root_, kDate).ok());
  EXPECT_EQ(loadI32(folder_.Read(store::kSettingsFilePath), 4), 1520);
}

TEST_F(Import6Test, BigTradeFileIsRewrittenWholeWithoutAStaleTail) {
  folder_.Write(store::BigTradeFilePath(kDate), std::vector<std::byte>(5000, std::byte{0xEE}));
  ReadExt6Quotes(root_, tool_.Conv);
  ASSERT_TRUE(ReadExt6Head(root_, tool_.Conv).ok());
  tool_.Conv.ParsedBigTrades.clear();
  ASSERT_TRUE(WriteBigTradeFile(root_, tool_.Conv, snapshot_).ok());
  // Header and one empty entry per snapshot record, and nothing behind.
  const auto dsb = folder_.Read(store::BigTradeFilePath(kDate));
  EXPECT_EQ(dsb.size(), static_cast<std::size_t>(11 * 44 + 42));
  EXPECT_EQ(store::decodeBigTradeHeader(std::span<const std::byte, 20>(dsb.data(), 20)),
            (store::BigTradeHeader{11 * 44 + 42, 0, 44}));
  for (std::size_t i = 10; i < 20; ++i) EXPECT_EQ(dsb[i], std::byte{0});
}

TEST_F(Import6Test, ATradeOfASecurityListedTwiceGoesIntoEachChain) {
  std::vector<store::QuoteRec> snap = snapshot_;
  snap.push_back(kA);  // a repeated security at the end
  tool_.Conv.ExtDataDate = kDate;
  tool_.Conv.ParsedBigTrades = {{600601, 17, 935, 11.23f, 24, 250000}, {600602, 17, 936, 1.0f, 24, 1}};
  ASSERT_TRUE(WriteBigTradeFile(root_, tool_.Conv, snap).ok());
  const auto dsb = folder_.Read(store::BigTradeFilePath(kDate));
  const std::int32_t base = 11 * 45 + 42;
  EXPECT_EQ(loadI32(dsb, 4), 2);  // written twice; the unknown code not at all
  auto entry = [&](int i) {
    return store::decodeBigTradeIdxRec(std::span<const std::byte, 11>(dsb.data() + 20 + 11 * (i - 1), 11));
  };
  EXPECT_EQ(entry(40), (store::BigTradeIdxRec{600601, 17, 0, 1}));
  EXPECT_EQ(entry(45), (store::BigTradeIdxRec{600601, 17, 1, 1}));
  EXPECT_EQ(dsb.size(), static_cast<std::size_t>(base + 30));
}

TEST_F(Import6Test, TruncatedQuoteFilesNeverCrashAndGiveTheirWholeRecords) {
  const auto full = folder_.Read(kExt6ShanghaiFile);
  for (std::size_t len = 0; len <= full.size(); ++len) {
    folder_.Write(kExt6ShanghaiFile, std::vector<std::byte>(full.begin(), full.begin() + static_cast<long>(len)));
    const Ext6QuotesReport rep = ReadExt6Quotes(root_, tool_.Conv);
    ASSERT_EQ(rep.shanghaiRecords, static_cast<int>(len / 88)) << len;
    ASSERT_EQ(tool_.Conv.ConvCount, 39 + rep.shanghaiRecords + 2);
  }
}

// A big-trade text of which no line can be read is a damaged file: the run
// stops before it writes anything, so the day's big trades on file stay.
TEST_F(Import6Test, DamagedOrShortFilesAreNamedAndADamagedTextChangesNothing) {
  folder_.WriteText(BigTradeTextPath(kDate), "\x01\xFEgarbage\r\n\x7F\x80\x81 more garbage\nno end");
  folder_.Write(store::BigTradeFilePath(kDate), std::vector<std::byte>(600, std::byte{0x5A}));
  const auto before = folder_.Contents();
  dialogs_.AnswerMsgBox(MsgBoxAnswer::OK);
  ToolEnv env = Env();
  EXPECT_EQ(Hcx2Vm_Click(env), ImportOutcome::Failed);
  EXPECT_EQ(dialogs_.prompts().back().text,
            "数据转换未完成：大手笔数据文件 \\day\\20260105.jsb 中没有一行可以识别，该文件可能已损坏");
  EXPECT_EQ(folder_.Contents(), before);

  // A quote file cut off inside its last record stops the run the same way,
  // before its question.
  folder_.WriteText(BigTradeTextPath(kDate), Jsb(" 0935 600601 11.23\x18 250000\r\n"));
  auto sh = folder_.Read(kExt6ShanghaiFile);
  sh.resize(sh.size() - 40);  // the last record broken off
  folder_.Write(kExt6ShanghaiFile, sh);
  const auto cut = folder_.Contents();
  dialogs_.AnswerMsgBox(MsgBoxAnswer::OK);
  const std::size_t asked = dialogs_.prompts().size();
  EXPECT_EQ(Hcx2Vm_Click(env), ImportOutcome::Refused);
  ASSERT_EQ(dialogs_.prompts().size(), asked + 1);
  EXPECT_EQ(dialogs_.prompts().back().text,
            "《汇川财讯》行情数据文件 \\nthcx1.bin 的长度 224 字节不是整数条记录（每条 88 字节）：第 3 条记录只有 48 "
            "字节，该文件不完整或已损坏，数据转换未进行");
  EXPECT_EQ(folder_.Contents(), cut);
}

// A quote file of the other system cut inside its last record, at every
// length of it (a part under half a record as well as over), or of any size
// that is no whole number of records, is refused before anything is written,
// by the button and the quiet run alike: converted, the securities past the
// cut would keep this folder's own totals under the other system's date.
TEST_F(Import6Test, AQuoteFileCutInsideARecordIsRefusedAtEveryLengthOfIt) {
  ExpectEveryCutOfTheLastRecordRefused([](ToolEnv& env) { return Hcx2Vm_Click(env); }, kExt6ShanghaiFile,
                                       kExt6ShenzhenFile, kExt6QuoteRecSize);
  auto sz = folder_.Read(kExt6ShenzhenFile);
  sz.resize(sz.size() - 87);
  folder_.Write(kExt6ShenzhenFile, sz);
  const auto before = folder_.Contents();
  ToolEnv env = Env();
  EXPECT_EQ(ImportDayQuiet(env), ImportOutcome::Refused);
  EXPECT_EQ(folder_.Contents(), before);
  ASSERT_FALSE(label1_.empty());
  EXPECT_NE(label1_.back().find("\\nthcx2.bin 的长度 89 字节不是整数条记录"), std::string::npos) << label1_.back();
}

TEST_F(Import6Test, TruncatedSnapshotKeepsItsPartRecordUntouched) {
  auto snap = folder_.Read(store::kSnapshotPath);
  snap.resize(snap.size() - 50);  // the last record is 114 of 164 bytes: counted, not whole
  folder_.Write(store::kSnapshotPath, snap);
  ReadExt6Quotes(root_, tool_.Conv);
  auto rep = MergeDayTotals(root_, tool_.Conv);
  ASSERT_TRUE(rep.ok());
  EXPECT_TRUE(rep->partialTail);
  EXPECT_EQ(rep->records, 43);
  EXPECT_EQ(rep->merged, 4);
  const auto after = folder_.Read(store::kSnapshotPath);
  ASSERT_EQ(after.size(), snap.size());
  EXPECT_TRUE(std::equal(after.begin() + 43 * 164, after.end(), snap.begin() + 43 * 164));
}

}  // namespace
}  // namespace import6_test
}  // namespace velmo::datatool
