/*
 * Runs the cut, the append and the button handlers against files in the fixture's data folder, and
 * checks the resulting bytes, reports, labels and prompts. A test writes its security, snapshot or
 * transfer files first; then it either sets the range and calls the cut or append itself, or
 * queues dialog answers and calls a click. Queued answers are used up in the order of the prompts,
 * so they must be in place before the click. The default snapshot holds 600601 as record 39, which
 * many tests build on, while tests that need other securities write a snapshot of their own. The
 * range in `tool` outlives a command, so dates carry over within a test.
 */
#include "datatool/transfer_data.h"

#include <gtest/gtest.h>

#include "datatool/tool_test_fixture.h"
#include "datatool/transfer_file.h"
#include "platform/bytes.h"
#include "platform/record_file.h"
#include "store/settings_file.h"

namespace velmo::datatool {
namespace transfer_data_test {
namespace {

using testing::Bar;
using testing::Pak;
using testing::Security;

// Adds writers for the two transfer files and the settings date, and short cuts for the range and
// for reading dates.
class TransferData : public testing::ToolFixture {
 protected:
  // An ASSERT in a helper returns from the helper only; the test that called it is marked failed
  // but goes on.
  void WriteDayTransfer(TransferHeader h, const std::vector<DayAddRec>& recs) {
    ASSERT_TRUE(WriteTransferFile(root, kDayTransferPath, DayTransferImage(h, recs)).ok());
  }
  void WritePakTransfer(TransferHeader h, const std::vector<PakAddRec>& recs) {
    ASSERT_TRUE(WriteTransferFile(root, kPakTransferPath, PakTransferImage(h, recs)).ok());
  }
  void WriteSettingsDataDate(std::int32_t date) {
    std::vector<std::byte> s = testing::SettingsBytes();
    // ReadSettingsDataDate has to find the date at this place, or the refreshing case of the VmAdd
    // test would see no matching data date.
    storeI32(s, 499, date);
    folder.Write(store::kSettingsFilePath, s);
  }
  std::vector<std::int32_t> Dates(const std::vector<store::BarRec>& bars) {
    std::vector<std::int32_t> d;
    for (const auto& b : bars) d.push_back(b.Date);
    return d;
  }
  // Sets the range without the prompts, so a test can hand the cut or append a reversed range that
  // the cut's button would refuse.
  void Range(std::int32_t first, std::int32_t last) {
    tool.TransferStart = first;
    tool.TransferEnd = last;
  }
  // The transfer folder as the messages name it: the data folder's own.
  std::string AddFolder() const { return (root.root() / "add").string(); }
};

// Replace on an equal date, insert after the newest earlier one, or first.
TEST_F(TransferData, AppendInsertsAndReplacesByDate) {
  // One row of the table: the dates in the file, the dates that arrive, and the dates expected
  // afterwards.
  struct Case {
    const char* name;
    std::vector<std::int32_t> stored;
    std::vector<std::int32_t> incoming;
    std::vector<std::int32_t> after;
  } cases[] = {
      {"into an empty file", {}, {20260105}, {20260105}},
      {"after the last", {20260102, 20260105}, {20260106, 20260107}, {20260102, 20260105, 20260106, 20260107}},
      {"older than every stored day goes first", {20260105, 20260106}, {20260102}, {20260102, 20260105, 20260106}},
      {"between two stored days", {20260102, 20260106}, {20260105}, {20260102, 20260105, 20260106}},
      {"first and third receive second, third and fourth",
       {20260101, 20260103},
       {20260102, 20260103, 20260104},
       {20260101, 20260102, 20260103, 20260104}},
      {"a date twice: the second replaces the first", {20260102}, {20260105, 20260105}, {20260102, 20260105}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<store::BarRec> stored;
    // Stored bars have price 10 and volume 111, while incoming ones start at 20 and 222 and rise
    // with their index, so each bar shows where it came from.
    for (std::int32_t d : c.stored) stored.push_back(Bar(d, 10.0f, 111, 0));
    WriteDay(17, 600601, stored);
    std::vector<DayAddRec> incoming;
    for (std::size_t i = 0; i < c.incoming.size(); ++i)
      incoming.push_back({Bar(c.incoming[i], 20.0f + static_cast<float>(i), 222 + static_cast<std::int32_t>(i), 9), 600601, 17});
    WriteDayTransfer({20260101, 20261231}, incoming);
    Range(20260101, 20261231);
    const AppendReport rep = AppendDayData(env);
    ASSERT_TRUE(rep.status.ok());
    const std::vector<store::BarRec> after = Day(17, 600601);
    EXPECT_EQ(Dates(after), c.after);
    // Every incoming bar stands whole (volume and reserved byte included);
    // of a date twice, the later one.
    for (const store::BarRec& b : after) {
      // Goes through all incoming bars and keeps the last match. In the case with 20260105 twice,
      // the bar with price 21 and volume 223 must be the one that stands.
      const DayAddRec* last = nullptr;
      for (const DayAddRec& a : incoming)
        if (a.Bar.Date == b.Date) last = &a;
      // With no incoming bar for the date, the stored bar must have come through unchanged.
      EXPECT_EQ(b, last ? last->Bar : Bar(b.Date, 10.0f, 111, 0));
    }
    // Counts the records merged, not the growth of the file: the doubled date counts as two
    // although only one bar is added.
    EXPECT_EQ(rep.Merged, static_cast<std::int64_t>(c.incoming.size()));
  }
}

// More files than one group of replacements holds, and a security whose
// records come in two runs apart within one group: every file is byte for
// byte the encoding of its merged bars, and the second run merges into what
// the first wrote.
TEST_F(TransferData, AppendOfManyFilesWritesEachFileAsTheEncodingOfItsMergedBars) {
  // Enough for two full groups and a partly filled third, so both the commit on a full group and
  // the final commit are exercised.
  const int n = 2 * static_cast<int>(kRewriteBatchFiles) + 7;
  std::vector<store::QuoteRec> secs;
  // Each code must be in the snapshot, or the append would leave its record out as unknown.
  for (int i = 0; i < n; ++i) secs.push_back(Security(600000 + i, 17, "证券", i));
  WriteSnapshot(testing::Market(secs));
  std::vector<DayAddRec> incoming;
  for (int i = 0; i < n; ++i) {
    // The stored bars lie on either side of the incoming 20260105, so a correct merge has to
    // insert between them.
    WriteDay(17, 600000 + i, {Bar(20260102, 10.0f + static_cast<float>(i)), Bar(20260106, 11.0f)});
    incoming.push_back({Bar(20260105, 20.0f + static_cast<float>(i), 500 + i, 7), 600000 + i, 17});
  }
  const DayAddRec again{Bar(20260107, 30.0f, 900, 3), 600000, 17};
  std::vector<DayAddRec> transfer = incoming;
  // When 600000 returns, its first rewrite may still be waiting in the group. Reading the file
  // before that group is committed would lose the bar of 20260105.
  transfer.insert(transfer.begin() + 10, again);  // 600000 again, after nine others
  WriteDayTransfer({20260101, 20260131}, transfer);
  Range(20260101, 20260131);
  const AppendReport rep = AppendDayData(env);
  // One more than the number of files, because 600000 is replaced once for each of its two runs.
  EXPECT_EQ(rep.FilesWritten, n + 1);
  EXPECT_EQ(rep.Merged, n + 1);
  EXPECT_EQ(rep.FilesFailed, 0);
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    std::vector<store::BarRec> want = {Bar(20260102, 10.0f + static_cast<float>(i)), incoming[static_cast<std::size_t>(i)].Bar,
                                       Bar(20260106, 11.0f)};
    // The second run's bar is the newest, so it goes last. The bar of the first run must still be
    // there before it.
    if (i == 0) want.push_back(again.Bar);
    // The expected bytes come from the encoder itself, so the comparison covers each field of each
    // bar and also the length of the file.
    std::vector<std::byte> bytes(want.size() * store::kBarRecSize);
    for (std::size_t b = 0; b < want.size(); ++b)
      store::encodeBarRec(want[b], std::span(bytes).subspan(b * store::kBarRecSize).first<store::kBarRecSize>());
    EXPECT_EQ(folder.Read(BarPath(store::BarFileKind::Day, 17, 600000 + i)), bytes);
  }
}

TEST_F(TransferData, PanelAppendMergesBytesZeroToThirtyOneAndZerosTheRest) {
  // The record of 20260103 is stored with 3 and arrives with 30, so the merge has to replace one
  // record and insert two.
  WritePakFile(600601, {Pak(20260101, 1), Pak(20260103, 3)});
  WritePakTransfer({20260101, 20260131},
                   {{Pak(20260102, 20), 600601, 17}, {Pak(20260103, 30), 600601, 17}, {Pak(20260104, 40), 600601, 17}});
  Range(20260101, 20260131);
  const AppendReport rep = AppendPakData(env, false, 0);
  EXPECT_TRUE(rep.status.ok());
  EXPECT_EQ(PakFile(600601), (std::vector<store::PakRec>{Pak(20260101, 1), Pak(20260102, 20), Pak(20260103, 30), Pak(20260104, 40)}));
  const auto bytes = folder.Read(*ToolPakFilePath(600601));
  ASSERT_EQ(bytes.size(), 4 * store::kPakRecSize);
  // All four records are checked, so the stored one that was only carried over must have its tail
  // zeroed as well.
  for (std::size_t r = 0; r < 4; ++r)
    for (std::size_t i = 32; i < 40; ++i) EXPECT_EQ(bytes[r * 40 + i], std::byte{0});
  // Label3 shows each record's date as it is merged; Label2 the file.
  EXPECT_EQ(label3, (std::vector<std::string>{"20260102", "20260103", "20260104"}));
  ASSERT_FALSE(label2.empty());
  // The append does not clear the labels itself, as the click handlers do, so the last path is
  // still there to be seen.
  EXPECT_EQ(label2.back(), root.Resolve("\\pak\\600601.pak").string());
}

TEST_F(TransferData, AppendPassesOverRecordsOutsideTheRange) {
  WriteDay(17, 600601, {Bar(20260102)});
  // The header covers all of January, but the append goes by the range in `tool`.
  WriteDayTransfer({20260101, 20260131}, {{Bar(20260101, 5), 600601, 17}, {Bar(20260105, 6), 600601, 17}, {Bar(20260201, 7), 600601, 17}});
  Range(20260105, 20260131);
  const AppendReport rep = AppendDayData(env);
  EXPECT_EQ(Dates(Day(17, 600601)), (std::vector<std::int32_t>{20260102, 20260105}));
  // 20260101 lies before the range, though within the header's dates, and 20260201 lies after it.
  EXPECT_EQ(rep.OutOfRange, 2);
  // A first date after the last merges nothing and writes nothing.
  const auto before = folder.Contents();
  Range(20260131, 20260101);
  const AppendReport none = AppendDayData(env);
  // With no date in range, no run is opened, so no file is read or queued for replacement.
  EXPECT_EQ(none.Merged, 0);
  EXPECT_EQ(none.OutOfRange, 3);
  EXPECT_EQ(folder.Contents(), before);
}

// Bar folders by the tool's rule; only the classes the workstation keeps,
// codes 0..999999 and securities of this installation's snapshot come in.
TEST_F(TransferData, AppendAcceptsOnlySecuritiesItCanKnow) {
  // Classes the append refuses, such as 21 or 38, still map to a folder. The folder rule alone
  // therefore would not keep them out.
  EXPECT_EQ(ToolBarFolder(16), "index");
  for (int m : {32, 33, 37, 38, 47, 255}) EXPECT_EQ(ToolBarFolder(static_cast<std::uint8_t>(m)), "sz") << m;
  for (int m : {0, 15, 17, 20, 21, 31}) EXPECT_EQ(ToolBarFolder(static_cast<std::uint8_t>(m)), "sh") << m;

  // The refused classes are put into the snapshot too, so that their records fail on the class and
  // not for being unknown.
  std::vector<store::QuoteRec> secs;
  for (int m : {15, 17, 18, 19, 20, 21, 32, 33, 34, 35, 36, 37, 38, 48})
    secs.push_back(Security(100 + m, static_cast<std::uint8_t>(m), "X", m));
  WriteSnapshot(testing::Market(secs));
  std::vector<DayAddRec> recs;
  for (int m : {15, 16, 17, 18, 19, 20, 21, 32, 33, 34, 35, 36, 37, 38, 48}) {
    // The index row uses code 1, which the snapshot must hold under class 16 for the record to be
    // merged.
    const std::int32_t code = m == 16 ? 1 : 100 + m;  // 000001 上证指数 is an index row
    recs.push_back({Bar(20260105), code, static_cast<std::uint8_t>(m)});
  }
  recs.push_back({Bar(20260105), -1, 17});
  recs.push_back({Bar(20260105), 1000000, 17});
  recs.push_back({Bar(20260105), 777777, 17});  // not in the snapshot
  WriteDayTransfer({20260105, 20260105}, recs);
  Range(20260105, 20260105);
  const AppendReport rep = AppendDayData(env);
  // These are 16, 17 to 20 and 33 to 37. With 7 refused and 1 unknown they account for all 18
  // records.
  EXPECT_EQ(rep.Merged, 10);
  EXPECT_EQ(rep.Refused, 7);  // 15, 21, 32, 38, 48, -1, 1000000
  // 777777 has a valid code and class, so it gets as far as the snapshot check and fails there.
  EXPECT_EQ(rep.NotInSnapshot, 1);
  EXPECT_EQ(Day(16, 1).size(), 1u);
  EXPECT_TRUE(folder.Exists("\\day\\index\\000001.day"));
  for (int m : {17, 18, 19, 20}) EXPECT_TRUE(folder.Exists("\\day\\sh\\000" + std::to_string(100 + m) + ".day")) << m;
  for (int m : {33, 34, 35, 36, 37}) EXPECT_TRUE(folder.Exists("\\day\\sz\\000" + std::to_string(100 + m) + ".day")) << m;
  for (int m : {15, 21}) EXPECT_FALSE(folder.Exists("\\day\\sh\\000" + std::to_string(100 + m) + ".day")) << m;
  for (int m : {32, 38, 48}) EXPECT_FALSE(folder.Exists("\\day\\sz\\000" + std::to_string(100 + m) + ".day")) << m;
  EXPECT_FALSE(folder.Exists("\\day\\sh\\777777.day"));

  // The panel append refuses index rows as well.
  WritePakTransfer({20260105, 20260105}, {{Pak(20260105), 1, 16}, {Pak(20260105), 117, 17}});
  const AppendReport pak = AppendPakData(env, false, 0);
  // Class 16 was merged as a day bar above; here the same security is refused because it arrives
  // as a panel record.
  EXPECT_EQ(pak.Refused, 1);
  EXPECT_EQ(pak.Merged, 1);
  EXPECT_FALSE(folder.Exists("\\pak\\000001.pak"));
}

TEST_F(TransferData, SnapshotRefreshOnlyForRecordsOfTheDataDate) {
  auto market = DefaultMarket();
  // An odd volume makes the outer half end in .5, which brings the rounding into play.
  market[39].Volume = 1001;  // 600601
  market.push_back(market[39]);  // listed twice: only the first record is refreshed
  // A different volume would give the second listing other figures, so a refresh of the wrong
  // record could be told apart.
  market.back().Volume = 5;
  WriteSnapshot(market);
  const auto before = folder.Read(store::kSnapshotPath);
  store::PakRec p = Pak(20260105);
  p.OuterMinusInner = 0;
  p.TickCount = 40000;  // does not fit the 16-bit field
  // Only `p` carries the data date. The earlier record of 600601 and the one of security 1 are
  // merged into their files but must not reach the snapshot.
  WritePakTransfer({20260101, 20260105}, {{Pak(20260102), 600601, 17}, {p, 600601, 17}, {Pak(20260102, 1), 1, 33}});
  Range(20260101, 20260105);

  // Not refreshing never touches the snapshot.
  AppendPakData(env, false, 20260105);
  EXPECT_EQ(folder.Read(store::kSnapshotPath), before);

  // The same transfer file again: its dates are already in the panel files and are replaced, so
  // this call differs from the first by the refresh alone.
  const AppendReport rep = AppendPakData(env, true, 20260105);
  // The second listing of 600601 is neither changed nor counted.
  EXPECT_EQ(rep.SnapshotRecordsRefreshed, 1);
  EXPECT_TRUE(rep.snapshotWrite.ok());
  const auto after = folder.Read(store::kSnapshotPath);
  ASSERT_EQ(after.size(), before.size());
  const auto rec = [&](const std::vector<std::byte>& b, std::size_t i) {
    return store::decodeQuoteRec(std::span<const std::byte, store::kQuoteRecSize>(b.data() + i * 164, 164));
  };
  // Starts from the old record and sets only the fields that may change, so a change to any other
  // compared field fails the test.
  store::QuoteRec want = rec(before, 39);
  want.Strength = p.Strength;
  want.BigTradeCount = p.BigTradeCount;
  want.BigTradeVol = p.BigTradeVol;
  want.OuterVol = 500;  // 1001 / 2 = 500.5, to the even 500
  want.InnerVol = 500;
  EXPECT_EQ(rec(after, 39), want);  // TickCount kept: 40000 does not fit
  // Every other record, the header bytes of record 1 included, as it was.
  for (std::size_t i = 0; i < market.size(); ++i) {
    // The doubled listing at the end is among the records compared, so refreshing it would be
    // caught here.
    if (i == 39) continue;
    EXPECT_TRUE(std::equal(after.begin() + i * 164, after.begin() + (i + 1) * 164, before.begin() + i * 164)) << i;
  }
}

TEST_F(TransferData, VmAddRefreshesWhenTheRangeEndsOnTheDataDate) {
  struct Case {
    const char* name;
    std::int32_t dataDate;
    bool refreshed;
  } cases[] = {{"last date is the data date", 20260105, true}, {"another data date", 20260106, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written anew for each case, since the first case changes record 39 and the second must start
    // from the unrefreshed figures.
    WriteSnapshot(DefaultMarket());
    WriteSettingsDataDate(c.dataDate);
    WritePakTransfer({20260101, 20260105}, {{Pak(20260105, 9), 600601, 17}});
    // In the order the click asks: the question on the transfer file, then the first date, then
    // the last.
    dialogs.AnswerMsgBox(MsgBoxAnswer::OK);
    dialogs.AnswerInputBox("20260101");
    dialogs.AnswerInputBox("20260105");
    // The dialogs are shared by both cases and their prompts add up, so each case looks only at
    // those after this mark.
    const std::size_t shown = dialogs.prompts().size();
    EXPECT_EQ(VmAdd_Click(env), TransferOutcome::Done);
    const auto& p = dialogs.prompts();
    // The question, two dates and the closing message.
    ASSERT_EQ(p.size(), shown + 4);
    EXPECT_EQ(p[shown], (DialogPrompt{DialogKind::MsgBox,
                                      "当前 " + AddFolder() + " 下的盘口数据开始日期:20260101\r\n\r\n结束日期:20260105, 确认为正确吗?",
                                      "《澄川》盘口数据追加", ""}));
    EXPECT_EQ(p[shown + 1], (DialogPrompt{DialogKind::InputBox, "请输入追加数据的开始日期",
                                          "《澄川》盘口数据追加  开始日期设定", "20260101"}));
    EXPECT_EQ(p[shown + 2], (DialogPrompt{DialogKind::InputBox, "请输入追加数据的结束日期",
                                          "《澄川》盘口数据追加  结束日期设定", "20260105"}));
    EXPECT_EQ(p[shown + 3], (DialogPrompt{DialogKind::MsgBox, "数据追加结束", "《澄川》盘口数据追加", ""}));
    const auto snap = folder.Read(store::kSnapshotPath);
    const store::QuoteRec q =
        store::decodeQuoteRec(std::span<const std::byte, store::kQuoteRecSize>(snap.data() + 39 * 164, 164));
    // Compares two truth values, so the case without a refresh also fails if the panel figure
    // turns up in the snapshot.
    EXPECT_EQ(q.Strength == Pak(20260105, 9).Strength, c.refreshed);
    // The caption shown during the run must be gone once the click returns.
    EXPECT_EQ(label1.back(), "");
  }
}

TEST_F(TransferData, AppendWithoutTransferFileSaysSoAndEnds) {
  struct Case {
    const char* name;
    // The largest size_t value serves as the mark for a missing file; 0 is taken by the empty one.
    std::size_t length;  // -1: missing
  } cases[] = {{"missing", std::size_t(-1)}, {"empty", 0}, {"shorter than its header", 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool pak : {true, false}) {
      const std::string_view path = pak ? kPakTransferPath : kDayTransferPath;
      // Removes what the case before wrote, so the missing case really finds no file.
      DeleteFile(root.Resolve(path));
      if (c.length != std::size_t(-1)) folder.Write(path, std::vector<std::byte>(c.length));
      // New dialogs for each click, so the prompts count from zero.
      ScriptedDialogs d;
      ToolEnv e{root, d, tool, env.labels, env.ShowDataCnel};
      EXPECT_EQ(pak ? VmAdd_Click(e) : Command8_Click(e), TransferOutcome::Refused);
      // The click ends with the notice alone; neither the question nor a date prompt may appear.
      ASSERT_EQ(d.prompts().size(), 1u);
      EXPECT_EQ(d.prompts()[0],
                (DialogPrompt{DialogKind::MsgBox,
                              (pak ? "没有当前要追加的盘口数据（PAK21.ADD）文件\r\n\r\n请检查该文件或先将该文件下载至 "
                                   : "没有当前要追加的日线数据（DAY21.ADD）文件\r\n\r\n请检查该文件或先将该文件下载至 ") +
                                  AddFolder() + " 目录下",
                              pak ? "《澄川》盘口数据追加" : "《澄川》日线数据追加", ""}));
    }
  }
}

// The messages name the folder as it is spelt on disk.
TEST_F(TransferData, MessagesNameTheTransferFolderAsSpeltOnDisk) {
  // The other tests expect the lower-case add. Here the folder exists as ADD, and the message has
  // to follow the disk.
  fs::create_directories(root.root() / "ADD");
  EXPECT_EQ(MissingTransferText(false, TransferFolderText(root)),
            "没有当前要追加的日线数据（DAY21.ADD）文件\r\n\r\n请检查该文件或先将该文件下载至 " +
                (root.root() / "ADD").string() + " 目录下");
}

TEST_F(TransferData, CutCopiesTheRangeOfEverySecurityInSnapshotOrder) {
  WriteDay(16, 1, {Bar(20260102), Bar(20260105), Bar(20260106)});
  // Has one date before the range, two in it and one after, so both ends of the cut are tested.
  // The scan back passes 20260107 and stops at 20251231, and copying starts at index 1.
  WriteDay(17, 600601, {Bar(20251231), Bar(20260105, 11), Bar(20260106, 12), Bar(20260107, 13)});
  WriteDay(33, 1, {Bar(20260107)});  // nothing in range
  WritePakFile(600601, {Pak(20260105, 1), Pak(20260108, 2)});
  WritePakFile(1, {Pak(20260106, 3)});  // 000001 of class 33; the index 000001 has no panel file
  // Both ends fall on stored dates, which shows that they belong to the range.
  Range(20260105, 20260106);
  auto day = CutDayData(env);
  ASSERT_TRUE(day.ok());
  auto t = ReadDayTransferFile(root);
  ASSERT_TRUE(t.ok());
  EXPECT_EQ(t->Header, (TransferHeader{20260105, 20260106}));
  EXPECT_EQ(t->Records, (std::vector<DayAddRec>{{Bar(20260105), 1, 16},
                                                 {Bar(20260106), 1, 16},
                                                 {Bar(20260105, 11), 600601, 17},
                                                 {Bar(20260106, 12), 600601, 17}}));
  auto pak = CutPakData(env);
  ASSERT_TRUE(pak.ok());
  auto tp = ReadPakTransferFile(root);
  // 600601 comes before 1 because the order is that of the snapshot, not of the codes.
  EXPECT_EQ(tp->Records, (std::vector<PakAddRec>{{Pak(20260105, 1), 600601, 17}, {Pak(20260106, 3), 1, 33}}));
  // Counts the securities looked at, whether or not their file exists.
  EXPECT_EQ(pak->Securities, 3);  // the index rows are passed over
  // Files the cut found missing are not created.
  EXPECT_FALSE(folder.Exists("\\pak\\900901.pak"));
  EXPECT_FALSE(folder.Exists("\\day\\sh\\900901.day"));

  // A first date after the last: the header alone.
  Range(20260106, 20260105);
  // The cut itself accepts a reversed range; the refusal belongs to the click handler, which is
  // not used here.
  ASSERT_TRUE(CutDayData(env).ok());
  // The header takes up as much room as one record, so a file without records has exactly that
  // size.
  EXPECT_EQ(folder.Read(kDayTransferPath).size(), kDayAddRecSize);
  EXPECT_EQ(ReadDayTransferHeader(root), (TransferHeader{20260106, 20260105}));
}

// A part record at the end of a file is no record, and a shorter file after
// a longer one yields only its own records.
TEST_F(TransferData, CutTakesOnlyTheWholeRecordsOfEachFile) {
  // Four bars go through the shared buffer before the shorter file, so leftover bytes would show
  // up as extra records of 600601.
  WriteDay(16, 1, {Bar(20260105, 1), Bar(20260106, 2), Bar(20260107, 3), Bar(20260108, 4)});
  WriteDay(17, 600601, {Bar(20260105, 11)});
  auto bytes = folder.Read("\\day\\sh\\600601.day");
  // Makes the file 49 bytes long: one bar of 29 and 20 bytes that do not fill another.
  bytes.resize(bytes.size() + 20, std::byte{0x33});
  folder.Write("\\day\\sh\\600601.day", bytes);
  Range(20260101, 20260131);
  ASSERT_TRUE(CutDayData(env).ok());
  EXPECT_EQ(ReadDayTransferFile(root)->Records,
            (std::vector<DayAddRec>{{Bar(20260105, 1), 1, 16},
                                    {Bar(20260106, 2), 1, 16},
                                    {Bar(20260107, 3), 1, 16},
                                    {Bar(20260108, 4), 1, 16},
                                    {Bar(20260105, 11), 600601, 17}}));
}

TEST_F(TransferData, CutTakesASecurityListedTwiceOnce) {
  auto market = DefaultMarket();
  // Adds 600601 a second time, at the end of the snapshot.
  market.push_back(market[39]);
  WriteSnapshot(market);
  WriteDay(17, 600601, {Bar(20260105)});
  Range(20260101, 20260131);
  ASSERT_TRUE(CutDayData(env).ok());
  // Without the check for repeated securities the same bar would be in the transfer file twice.
  EXPECT_EQ(ReadDayTransferFile(root)->Records.size(), 1u);
}

// The old transfer file stays until a new cut is complete: a cancelled
// question or prompt leaves it as it was.
TEST_F(TransferData, CancelledCutKeepsTheOldTransferFile) {
  WriteDay(17, 600601, {Bar(20260105)});
  // Its dates and its record differ from the security file, so any new cut would change the bytes
  // compared below.
  WriteDayTransfer({20250101, 20250131}, {{Bar(20250102), 600601, 17}});
  const auto old = folder.Read(kDayTransferPath);
  struct Case {
    const char* name;
    MsgBoxAnswer question;
    // An entry of nullopt cancels the prompt, while an empty text is an answer that the prompt
    // treats as a cancel.
    std::vector<std::optional<std::string>> answers;
    // Includes the question itself, so it shows at which step the click ended.
    std::size_t prompts;
  } cases[] = {
      {"question cancelled", MsgBoxAnswer::Cancel, {}, 1},
      {"first date cancelled", MsgBoxAnswer::OK, {std::nullopt}, 2},
      {"last date emptied", MsgBoxAnswer::OK, {"20260101", ""}, 3},
      {"last date below 1", MsgBoxAnswer::OK, {"20260101", "0"}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedDialogs d;
    d.AnswerMsgBox(c.question);
    for (const auto& a : c.answers) d.AnswerInputBox(a);
    ToolEnv e{root, d, tool, env.labels, env.ShowDataCnel};
    EXPECT_EQ(Command5_Click(e), TransferOutcome::Cancelled);
    EXPECT_EQ(d.prompts().size(), c.prompts);
    EXPECT_EQ(d.prompts()[0],
              (DialogPrompt{DialogKind::MsgBox,
                            "当前 " + AddFolder() + " 下的日线数据开始日期:20250101\r\n\r\n结束日期:20250131, 重新截取将删除该数据"
                            "\r\n\r\n继续进行日线数据截取吗？",
                            "《澄川》日线数据截取", ""}));
    EXPECT_EQ(folder.Read(kDayTransferPath), old);
  }
  // OK, then text that is no number keeps the dates the header offered.
  dialogs.AnswerMsgBox(MsgBoxAnswer::OK);
  dialogs.AnswerInputBox("abc");
  dialogs.AnswerInputBox("20260131");
  EXPECT_EQ(Command5_Click(env), TransferOutcome::Done);
  // The cancelled clicks were given 20260101, but each click takes the range from the header again
  // before it asks, so the offered date is 20250101.
  EXPECT_EQ(tool.TransferStart, 20250101);
  EXPECT_EQ(tool.TransferEnd, 20260131);
  // The record of the old transfer file is gone: a cut takes its records from the security files
  // and does not add to an earlier cut.
  EXPECT_EQ(ReadDayTransferFile(root)->Records, (std::vector<DayAddRec>{{Bar(20260105), 600601, 17}}));
  EXPECT_EQ(dialogs.prompts().back(), (DialogPrompt{DialogKind::MsgBox, "日线数据截取结束", "《澄川》日线数据截取", ""}));
  // The first four empty captions come from the cancelled clicks, the fifth from the start of the
  // last one, and the final one from its end. The cancelled clicks did not get as far as the
  // running caption.
  EXPECT_EQ(label1, (std::vector<std::string>{"", "", "", "", "", "正在进行日线数据截取,请稍候......", ""}));
}

// A range that ends before it begins holds no day: the cut, of day bars or of
// panel records, is refused naming both dates, and an earlier cut's transfer
// file stays as it was (it is not replaced by an empty one).  A range of one
// day is cut.
TEST_F(TransferData, ACutOfAReversedRangeIsRefusedAndKeepsTheEarlierCut) {
  WriteDay(17, 600601, {Bar(20261214), Bar(20261215)});
  WritePakFile(600601, {Pak(20261214), Pak(20261215)});
  // Both transfer files exist from the start, so each click opens with its question, and a
  // replaced file would show.
  WriteDayTransfer({20261201, 20261231}, {{Bar(20261214), 600601, 17}});
  WritePakTransfer({20261201, 20261231}, {{Pak(20261214), 600601, 17}});
  const struct Case {
    const char* name;
    bool pak;
    TransferOutcome (*click)(ToolEnv&);
    const char* path;
  } cases[] = {{"day bars", false, Command5_Click, "add/day21.add"}, {"panel records", true, VmCat_Click, "add/pak21.add"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Two reversed ranges, a day and most of a year apart, then a range of one day. That last one
    // is cut and replaces the transfer file, so it comes after the refusals of its kind.
    for (const auto& [first, last] : {std::pair{20261215, 20261214}, {20261231, 20260101}, {20261215, 20261215}}) {
      SCOPED_TRACE(std::to_string(first) + " .. " + std::to_string(last));
      // Taken anew for each range, so the comparison covers this click alone.
      const auto before = folder.Contents();
      ScriptedDialogs d;
      d.AnswerMsgBox(MsgBoxAnswer::OK);
      d.AnswerInputBox(std::to_string(first));
      d.AnswerInputBox(std::to_string(last));
      ToolEnv e{root, d, tool, env.labels, env.ShowDataCnel};
      const TransferOutcome got = c.click(e);
      if (first <= last) {
        EXPECT_EQ(got, TransferOutcome::Done);
        continue;
      }
      EXPECT_EQ(got, TransferOutcome::Refused);
      // The question, both dates and the refusal: the range is judged only once both dates are
      // known.
      ASSERT_EQ(d.prompts().size(), 4u);
      const std::string said = d.prompts()[3].text;
      EXPECT_NE(said.find(std::to_string(first)), std::string::npos) << said;
      EXPECT_NE(said.find(std::to_string(last)), std::string::npos) << said;
      EXPECT_EQ(said, ReversedRangeText(c.pak, first, last));
      // Compares the whole folder, so a refusal may neither change a transfer file nor leave a new
      // file behind.
      EXPECT_EQ(folder.Contents(), before);
    }
  }
}

// A panel cut followed by a day cut without a transfer file offers the panel
// cut's dates.
TEST_F(TransferData, TheFourCommandsShareTheirDates) {
  // There is no transfer file yet and so no question to answer; the first prompt is already the
  // one for the first date.
  dialogs.AnswerInputBox("20260105");
  dialogs.AnswerInputBox("20260109");
  EXPECT_EQ(VmCat_Click(env), TransferOutcome::Done);
  // Eight zeros, because no command has set a range so far.
  EXPECT_EQ(dialogs.prompts()[0], (DialogPrompt{DialogKind::InputBox, "请输入截取数据的开始日期",
                                                "《澄川》盘口数据截取  开始日期设定", "00000000"}));
  EXPECT_EQ(dialogs.prompts()[2], (DialogPrompt{DialogKind::MsgBox, "数据截取结束", "《澄川》盘口数据截取", ""}));
  // The header records the chosen range, which here is not taken from any earlier file.
  EXPECT_EQ(ReadPakTransferHeader(root), (TransferHeader{20260105, 20260109}));
  const std::size_t shown = dialogs.prompts().size();
  EXPECT_EQ(Command5_Click(env), TransferOutcome::Cancelled);  // no answers: the first prompt is cancelled
  // The day cut looks only for its own transfer file, which is missing, so the date offered here
  // can only have come through `tool`.
  EXPECT_EQ(dialogs.prompts()[shown], (DialogPrompt{DialogKind::InputBox, "请输入截取日线数据的开始日期",
                                                    "《澄川》日线数据截取  开始日期设定", "20260105"}));
}

// A run's file is replaced whole: a failed write leaves it as it was and
// merges none of the run's records.
TEST_F(TransferData, FailedWriteLeavesTheOldFile) {
  WriteDay(17, 600601, {Bar(20260102), Bar(20260106)});
  WriteDay(33, 1, {Bar(20260102)});
  // Taken before the transfer file is written, which is why that file is removed from the later
  // contents before they are compared.
  const auto before = folder.Contents();
  WriteDayTransfer({20260101, 20260131}, {{Bar(20260105), 600601, 17}, {Bar(20260105), 1, 33}});
  Range(20260101, 20260131);
  // The failure setting outlasts the append, so it is put back to -1 right after it, before other
  // writes are affected.
  SetRewriteFailAfterForTest(10);
  const AppendReport rep = AppendDayData(env);
  SetRewriteFailAfterForTest(-1);
  // Both files can be read and merged in memory; the failure comes with the writing, and each file
  // and its record is counted.
  EXPECT_EQ(rep.FilesFailed, 2);
  EXPECT_EQ(rep.NotMerged, 2);
  EXPECT_EQ(rep.Merged, 0);
  auto now = folder.Contents();
  now.erase("add/day21.add");
  // Compares the whole folder, so a half-written or leftover file would show as well as a changed
  // one.
  EXPECT_EQ(now, before);
}

TEST_F(TransferData, PartRecordAtTheEndOfATargetFileIsLeftOut) {
  WriteDay(17, 600601, {Bar(20260102)});
  auto bytes = folder.Read("\\day\\sh\\600601.day");
  // One bar of 29 bytes, then 20 bytes that are no whole record.
  bytes.resize(bytes.size() + 20, std::byte{0x33});
  folder.Write("\\day\\sh\\600601.day", bytes);
  WriteDayTransfer({20260101, 20260131}, {{Bar(20260105), 600601, 17}});
  Range(20260101, 20260131);
  const AppendReport rep = AppendDayData(env);
  EXPECT_EQ(rep.PartRecordsDropped, 1);
  // The stored bar and the new one, 58 bytes in all; the 20 loose bytes were not carried into the
  // rewrite.
  EXPECT_EQ(folder.Read("\\day\\sh\\600601.day").size(), 2 * store::kBarRecSize);
  EXPECT_EQ(Dates(Day(17, 600601)), (std::vector<std::int32_t>{20260102, 20260105}));
}

TEST_F(TransferData, AppendClosingMessageNamesWhatWasLeftOut) {
  // The first record is merged, the second has a class that is refused, and the third is accepted
  // by class and code but missing from the snapshot.
  WriteDayTransfer({20260105, 20260105}, {{Bar(20260105), 600601, 17}, {Bar(20260105), 600601, 32}, {Bar(20260105), 123456, 17}});
  dialogs.AnswerMsgBox(MsgBoxAnswer::OK);
  dialogs.AnswerInputBox("20260105");
  dialogs.AnswerInputBox("20260105");
  // Records left out are named in the message but do not turn the outcome into a failure.
  EXPECT_EQ(Command8_Click(env), TransferOutcome::Done);
  EXPECT_EQ(dialogs.prompts().back().text,
            "日线数据追加结束\r\n\r\n有 1 条记录的代码或市场类别无效，未追加\r\n\r\n有 1 "
            "条记录的证券不在本系统的行情快照中，未追加");
  EXPECT_EQ(Day(17, 600601).size(), 1u);
}

TEST_F(TransferData, AppendOfATransferFileCutShortSaysSo) {
  WriteDayTransfer({20260105, 20260106}, {{Bar(20260105), 600601, 17}, {Bar(20260106), 600601, 17}});
  auto bytes = folder.Read(kDayTransferPath);
  // Header and records take 34 bytes each, so 102 bytes become 88: the header, one whole record
  // and 20 bytes.
  bytes.resize(bytes.size() - 14);  // the last record broken off after 20 of its 34 bytes
  folder.Write(kDayTransferPath, bytes);
  dialogs.AnswerMsgBox(MsgBoxAnswer::OK);
  dialogs.AnswerInputBox("20260105");
  dialogs.AnswerInputBox("20260106");
  // A broken-off transfer file still counts as Done; the closing message carries the warning.
  EXPECT_EQ(Command8_Click(env), TransferOutcome::Done);
  EXPECT_EQ(dialogs.prompts().back().text,
            "日线数据追加结束\r\n\r\nDAY21.ADD 文件末尾有 20 字节不足一条记录，未追加，请检查该文件是否完整");
  // The whole record before the break is merged, and nothing is made of the 20 bytes after it.
  EXPECT_EQ(Dates(Day(17, 600601)), (std::vector<std::int32_t>{20260105}));
}

}  // namespace
}  // namespace transfer_data_test
}  // namespace velmo::datatool
