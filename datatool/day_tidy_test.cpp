#include "datatool/day_tidy.h"
#include "datatool/security_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "datatool/tool_test_fixture.h"

namespace velmo::datatool {
namespace day_tidy_test {
namespace {

using testing::Bar;

store::BarRec WithPrice(store::BarRec b, int field, float v) {
  float* f[] = {&b.Open, &b.High, &b.Low, &b.Close};
  *f[field] = v;
  return b;
}

TEST(DayTidy, WhichBarsPass) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    store::BarRec bar;
    std::int32_t deleteDate;
    bool passes;
  } cases[] = {
      {"a plain bar", Bar(20260105), 0, true},
      {"the named date", Bar(20260105), 20260105, false},
      {"another date named", Bar(20260105), 20260106, true},
      {"19000102", Bar(19000102), 0, true},
      {"one day before 19000102", Bar(19000101), 0, false},
      {"30001230", Bar(30001230), 0, true},
      {"one day after 30001230", Bar(30001231), 0, false},
      {"negative volume stays", Bar(20260105, 10, -5), 0, true},
      {"negative average stays", [] { auto b = Bar(20260105); b.Average = -1; return b; }(), 0, true},
      {"NaN average stays", [&] { auto b = Bar(20260105); b.Average = nan; return b; }(), 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DayBarPassesTidy(c.bar, c.deleteDate), c.passes);
  }
  // Each of open, high, low and close: 0 and 100000 pass; below, above and NaN fail.
  for (int field = 0; field < 4; ++field) {
    SCOPED_TRACE(field);
    const store::BarRec b = Bar(20260105);
    EXPECT_TRUE(DayBarPassesTidy(WithPrice(b, field, 0.0f), 0));
    EXPECT_TRUE(DayBarPassesTidy(WithPrice(b, field, 100000.0f), 0));
    EXPECT_FALSE(DayBarPassesTidy(WithPrice(b, field, -0.01f), 0));
    EXPECT_FALSE(DayBarPassesTidy(WithPrice(b, field, 100000.01f), 0));
    EXPECT_FALSE(DayBarPassesTidy(WithPrice(b, field, nan), 0));
    EXPECT_FALSE(DayBarPassesTidy(WithPrice(b, field, std::numeric_limits<float>::infinity()), 0));
  }
}

class DayTidyRun : public testing::ToolFixture {};

TEST_F(DayTidyRun, TidiesEveryDayFileAndDeletesTheNamedDate) {
  WriteDay(16, 1, {Bar(20260102), Bar(20260105)});
  WriteDay(17, 600601, {Bar(19000101), Bar(20260102), WithPrice(Bar(20260105), 1, -1), Bar(20260106)});
  WriteDay(33, 1, {Bar(20260105, 10, 1, 7)});
  // 900901 has no day file.
  const WalkReport rep = TidyDayData(env, 20260105);
  EXPECT_TRUE(rep.status.ok());
  EXPECT_EQ(Day(16, 1), (std::vector<store::BarRec>{Bar(20260102)}));
  EXPECT_EQ(Day(17, 600601), (std::vector<store::BarRec>{Bar(20260102), Bar(20260106)}));
  EXPECT_TRUE(Day(33, 1).empty());
  EXPECT_TRUE(folder.Exists("\\day\\sz\\000001.day"));  // emptied, not deleted
  // A security without a day file gets none.
  EXPECT_FALSE(folder.Exists("\\day\\sh\\900901.day"));
  EXPECT_EQ(rep.FilesMissing, 39 - 1 + 1);  // the other indices and 900901
  EXPECT_EQ(rep.FilesRewritten, 3);
  EXPECT_EQ(rep.BarsDropped, 4);
}

TEST_F(DayTidyRun, CleanFileIsNotRewrittenAndAPartRecordIsDropped) {
  WriteDay(17, 600601, {Bar(20260102)});
  WriteDay(33, 1, {Bar(20260102)});
  auto bytes = folder.Read("\\day\\sz\\000001.day");
  bytes.resize(bytes.size() + 20);
  folder.Write("\\day\\sz\\000001.day", bytes);
  const WalkReport rep = TidyDayData(env, 0);
  EXPECT_EQ(rep.FilesUntouched, 1);
  EXPECT_EQ(rep.FilesRewritten, 1);
  EXPECT_EQ(rep.PartRecordsDropped, 1);
  EXPECT_EQ(folder.Read("\\day\\sz\\000001.day").size(), store::kBarRecSize);
}

TEST_F(DayTidyRun, StopAfterASecurityLeavesThatFileComplete) {
  WriteDay(17, 600601, {Bar(19000101), Bar(20260102)});
  WriteDay(33, 1, {Bar(19000101), Bar(20260102)});
  // The event loop turns once per snapshot record; the 40th is 600601's,
  // where the stop button is clicked.
  StopAtEvent(40);
  const WalkReport rep = TidyDayData(env, 0);
  EXPECT_TRUE(rep.Stopped);
  EXPECT_EQ(rep.Securities, 40);
  EXPECT_EQ(Day(17, 600601), (std::vector<store::BarRec>{Bar(20260102)}));
  EXPECT_EQ(Day(33, 1).size(), 2u);  // not reached
}

// The closing notice of a stopped tidy says so, with what is left.
TEST_F(DayTidyRun, AStoppedTidySaysHowManySecuritiesItDidNotReach) {
  WriteDay(17, 600601, {Bar(19000101), Bar(20260102)});
  WriteDay(33, 1, {Bar(19000101), Bar(20260102)});
  StopAtEvent(40);
  dialogs.AnswerInputBox("0");
  EXPECT_EQ(Command6_Click(env), MaintenanceOutcome::Done);
  const std::size_t left = ReadSnapshotSecurities(root).value().size() - 40;
  EXPECT_EQ(dialogs.prompts().back().text,
            "日线数据整理结束\r\n\r\n已中途退出，还有 " + std::to_string(left) + " 个证券的文件未处理");
  EXPECT_EQ(Day(33, 1).size(), 2u);
}

// More files than one group of replacements holds: each file the walk
// reached is byte for byte the encoding of the bars it keeps, a stop in the
// middle of a group included; the files after the stop stay as they were.
TEST_F(DayTidyRun, EveryFileReachedHoldsExactlyTheBarsKeptAlsoAcrossGroupsAndAStop) {
  const int n = 2 * static_cast<int>(kRewriteBatchFiles) + 7;
  const int stopAt = static_cast<int>(kRewriteBatchFiles) + 6;  // the security where the stop button is clicked
  std::vector<store::QuoteRec> secs;
  for (int i = 0; i < n; ++i) secs.push_back(testing::Security(600000 + i, 17, "证券", i));
  WriteSnapshot(testing::Market(secs));
  const auto barsOf = [](int i) {
    return std::vector<store::BarRec>{Bar(20260102, 10.0f + static_cast<float>(i), 100 + i, 1),
                                      Bar(20260105, 11.0f, 200 + i, 2), Bar(20260106, 12.0f, 300 + i, 3)};
  };
  for (int i = 0; i < n; ++i) WriteDay(17, 600000 + i, barsOf(i));
  StopAtEvent(store::kBuiltinIndexCount + stopAt);
  const WalkReport rep = TidyDayData(env, 20260105);
  EXPECT_TRUE(rep.Stopped);
  EXPECT_EQ(rep.FilesRewritten, stopAt);
  EXPECT_EQ(rep.BarsDropped, stopAt);
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    std::vector<store::BarRec> want = barsOf(i);
    if (i < stopAt) want.erase(want.begin() + 1);
    std::vector<std::byte> bytes(want.size() * store::kBarRecSize);
    for (std::size_t b = 0; b < want.size(); ++b)
      store::encodeBarRec(want[b], std::span(bytes).subspan(b * store::kBarRecSize).first<store::kBarRecSize>());
    EXPECT_EQ(folder.Read(BarPath(store::BarFileKind::Day, 17, 600000 + i)), bytes);
  }
}

TEST_F(DayTidyRun, Command6Dialog) {
  WriteDay(17, 600601, {Bar(19000101), Bar(20260102), Bar(20260105)});
  struct Case {
    const char* name;
    std::optional<std::string> answer;
    MaintenanceOutcome outcome;
    std::vector<std::int32_t> datesAfter;
  } cases[] = {
      {"cancelled", std::nullopt, MaintenanceOutcome::Cancelled, {19000101, 20260102, 20260105}},
      {"negative", "-1", MaintenanceOutcome::Cancelled, {19000101, 20260102, 20260105}},
      {"no number: the tidy alone", "abc", MaintenanceOutcome::Done, {20260102, 20260105}},
      {"a date", "20260105", MaintenanceOutcome::Done, {20260102}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedDialogs d;
    d.AnswerInputBox(c.answer);
    ToolEnv e{root, d, tool, env.labels, env.ShowDataCnel};
    dataCnel.clear();
    label1.clear();
    tool.StopFlag = 1;  // left over: the command starts with 0
    EXPECT_EQ(Command6_Click(e), c.outcome);
    ASSERT_GE(d.prompts().size(), 1u);
    EXPECT_EQ(d.prompts()[0], (DialogPrompt{DialogKind::InputBox,
                                            "请输入要删除的日线数据的日期\r\n\r\n输0则进行日线数据维护整理",
                                            "《澄川》日线数据整理  日期设定", "0"}));
    std::vector<std::int32_t> dates;
    for (const auto& b : Day(17, 600601)) dates.push_back(b.Date);
    EXPECT_EQ(dates, c.datesAfter);
    if (c.outcome == MaintenanceOutcome::Done) {
      ASSERT_EQ(d.prompts().size(), 2u);
      EXPECT_EQ(d.prompts()[1], (DialogPrompt{DialogKind::MsgBox, "日线数据整理结束", "《澄川》日线数据整理", ""}));
      EXPECT_EQ(dataCnel, (std::vector<bool>{true, false}));
      EXPECT_EQ(label1, (std::vector<std::string>{"正在进行日线数据维护整理", ""}));
      EXPECT_EQ(tool.StopFlag, 0);
    } else {
      EXPECT_EQ(d.prompts().size(), 1u);
      EXPECT_TRUE(dataCnel.empty());
    }
  }
}

}  // namespace
}  // namespace day_tidy_test
}  // namespace velmo::datatool
