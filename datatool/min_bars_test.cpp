/*
 * Checks the 5-minute bar rules in three layers: on bars held in memory, then through the walk
 * over files in the fixture's data folder, then through the two click commands with scripted
 * dialogs. A file test writes bars with WriteMin, runs one command and reads the result back with
 * Min, so the comparison is with what is on disk. The cases of one test share a folder, which is
 * why 600601's file is written again for each case.
 */
#include "datatool/min_bars.h"

#include <gtest/gtest.h>

#include <limits>

#include "datatool/tool_test_fixture.h"

namespace velmo::datatool {
namespace min_bars_test {
namespace {

using testing::Bar;
using store::BarFileKind;

TEST(MinBars, PriceTestDropsZeroAsWell) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The values sit on both edges of the range. Near 100000 a float moves in steps of 0.0078125, so
  // 100000.01f is stored as about 100000.0078, which is still above the limit. NaN compares false
  // with everything, so a check that looks for bad prices (<= 0 or > 100000) would let it through;
  // the check has to ask for good ones.
  struct Case {
    const char* name;
    float price;
    bool passes;
  } cases[] = {{"zero", 0.0f, false}, {"a cent", 0.01f, true}, {"100000", 100000.0f, true},
               {"above", 100000.01f, false}, {"negative", -1.0f, false}, {"NaN", nan, false}};
  for (const Case& c : cases) {
    for (int field = 0; field < 4; ++field) {
      SCOPED_TRACE(std::string(c.name) + " in field " + std::to_string(field));
      // A fresh bar for each field, so exactly one of the four prices is the odd one and a field
      // left out of the check shows up.
      store::BarRec b = Bar(11281000);
      float* f[] = {&b.Open, &b.High, &b.Low, &b.Close};
      *f[field] = c.price;
      EXPECT_EQ(MinBarPasses(b), c.passes);
    }
  }
  store::BarRec b = Bar(11281000, 10, -5);
  b.Average = nan;
  EXPECT_TRUE(MinBarPasses(b));  // average and volume are not tested
  EXPECT_EQ(SplitMinuteDate(11281435), (MinuteDateParts{11, 28, 1435}));
  // January loses its leading zero in the number: 1050935 / 10000 = 105, which is month 1 and day
  // 5, and the remainder 935 is the time.
  EXPECT_EQ(SplitMinuteDate(1050935), (MinuteDateParts{1, 5, 935}));
}

// Two years in one file: y1 holds 11/28 and 11/29, y2 01/05, 11/27 and 11/28.
std::vector<store::BarRec> TwoYears() {
  // The prices 1 to 7 number the bars, so a comparison tells the two 11/28 0935 bars apart. The
  // only fall in month and day is from 1129 to 105: bars 1 to 3 are in segment 1, bars 4 to 7 in
  // segment 0.
  return {Bar(11280935, 1), Bar(11281000, 2), Bar(11290935, 3), Bar(1050935, 4),
          Bar(11270935, 5), Bar(11280935, 6), Bar(11281000, 7)};
}

TEST(MinBars, YearSegmentsCountFromTheEnd) {
  const auto bars = TwoYears();
  // 11/28 occurs in both years and the newer one decides. 11/29 has one year boundary after it,
  // hence 1 below.
  EXPECT_EQ(NewestDaySegment(bars, 1128), 0);
  EXPECT_EQ(NewestDaySegment(bars, 1129), 1);
  EXPECT_EQ(NewestDaySegment(bars, 105), 0);
  EXPECT_EQ(NewestDaySegment(bars, 1231), std::nullopt);
  EXPECT_EQ(MinBarsWithoutDay(bars, 1128, 0),
            (std::vector<store::BarRec>{Bar(11280935, 1), Bar(11281000, 2), Bar(11290935, 3), Bar(1050935, 4), Bar(11270935, 5)}));
  EXPECT_EQ(MinBarsWithoutDay(bars, 1128, 1),
            (std::vector<store::BarRec>{Bar(11290935, 3), Bar(1050935, 4), Bar(11270935, 5), Bar(11280935, 6), Bar(11281000, 7)}));
}

class MinBarsRun : public testing::ToolFixture {
 protected:
  void WriteMin(std::uint8_t market, std::int32_t code, const std::vector<store::BarRec>& bars) {
    WriteBars(BarFileKind::FiveMinute, market, code, bars);
  }
  std::vector<store::BarRec> Min(std::uint8_t market, std::int32_t code) { return Bars(BarFileKind::FiveMinute, market, code); }
  // Builds n bars from 11/01 on, 48 to a day, with prices rising from 10. The time is 935 plus the
  // position in the day, a plain counter that runs past 959 and not a clock: index 50 is 11020937,
  // index 99 is 11030938. The bar at index zeroAt gets price 0 and so fails MinBarPasses; the
  // default -1 matches no index.
  static std::vector<store::BarRec> Series(int n, float zeroAt = -1) {
    std::vector<store::BarRec> v;
    for (int i = 0; i < n; ++i)
      v.push_back(Bar(11010000 + 10000 * (i / 48) + 935 + i % 48, i == zeroAt ? 0.0f : 10.0f + static_cast<float>(i)));
    return v;
  }
  // Half-open like the iterators: from is included, to is not, and to must not exceed the size.
  static std::vector<store::BarRec> Slice(const std::vector<store::BarRec>& v, std::size_t from, std::size_t to) {
    return {v.begin() + static_cast<std::ptrdiff_t>(from), v.begin() + static_cast<std::ptrdiff_t>(to)};
  }
};

// Both files hold a bar that fails the price test, which shows whether a file was rewritten at
// all. With N = 1 the one-bar file is not longer than N and keeps its failing bar; with N = 0 it
// is rewritten and ends up empty.
TEST_F(MinBarsRun, KeepLastBars) {
  const auto five = Series(5, 0);  // its oldest bar fails the price test
  const auto one = Series(1, 0);
  struct Case {
    const char* name;
    std::int64_t n;
    std::vector<store::BarRec> fiveAfter;
    std::vector<store::BarRec> oneAfter;
  } cases[] = {
      {"N = 1: the newest bar alone", 1, Slice(five, 4, 5), one},
      {"N = 4: the newest four", 4, Slice(five, 1, 5), one},
      {"N = 5: files of N bars or fewer stay untouched, not even tidied", 5, five, one},
      {"N = 0 tidies every file", 0, Slice(five, 1, 5), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteMin(17, 600601, five);
    WriteMin(33, 1, one);
    const WalkReport rep = KeepLastMinBars(env, c.n);
    EXPECT_TRUE(rep.status.ok());
    EXPECT_EQ(Min(17, 600601), c.fiveAfter);
    EXPECT_EQ(Min(33, 1), c.oneAfter);
    // A security without a minute file gets none.
    EXPECT_FALSE(folder.Exists("\\mnt\\sh\\900901.MNT"));
    EXPECT_FALSE(folder.Exists("\\mnt\\index\\000002.MNT"));
  }
}

TEST_F(MinBarsRun, DropNewestBars) {
  const auto fifty = Series(50, 1);
  const auto fortyEight = Series(48, 1);
  WriteMin(17, 600601, fifty);
  WriteMin(33, 1, fortyEight);
  // 50 - 48 leaves indexes 0 and 1, and index 1 then falls to the price test, so a single bar
  // remains. The 48-bar file keeps its zero-price bar because it is not rewritten.
  DropNewestMinBars(env, 48);
  EXPECT_EQ(Min(17, 600601), Slice(fifty, 0, 1));  // bar 2 had a price of 0
  EXPECT_EQ(Min(33, 1), fortyEight);              // 48 bars or fewer: untouched
  // 0 does nothing at all.
  const auto before = folder.Contents();
  DropNewestMinBars(env, 0);
  EXPECT_EQ(folder.Contents(), before);
}

TEST_F(MinBarsRun, SecurityListedTwiceLosesItsNewestBarsOnce) {
  auto market = DefaultMarket();
  // Element 39 is the 40th record, 600601, so the snapshot now names its file twice. Handling it
  // twice would take 10 bars to 7 and then to 4.
  market.push_back(market[39]);
  WriteSnapshot(market);
  const auto ten = Series(10);
  WriteMin(17, 600601, ten);
  const WalkReport rep = DropNewestMinBars(env, 3);
  EXPECT_EQ(Min(17, 600601), Slice(ten, 0, 7));
  EXPECT_EQ(rep.Repeats, 1);
}

// The day of one year only: the year of the guide's newest bars of that day.
TEST_F(MinBarsRun, DeleteDayOfTheGuidesYear) {
  // All cases delete 11/28. The guide supplies just a segment number, 0 or 1, which is then
  // applied to 600601's file by counting year boundaries from that file's own end.
  struct Case {
    const char* name;
    std::vector<store::BarRec> guide;
    std::vector<store::BarRec> file;
    std::vector<store::BarRec> after;
  } cases[] = {
      {"the newest year", TwoYears(), TwoYears(),
       {Bar(11280935, 1), Bar(11281000, 2), Bar(11290935, 3), Bar(1050935, 4), Bar(11270935, 5)}},
      {"a file without that day in that year loses none of an older year", TwoYears(),
       {Bar(11280935, 1), Bar(11290935, 3), Bar(1050935, 4), Bar(11270935, 5)},
       {Bar(11280935, 1), Bar(11290935, 3), Bar(1050935, 4), Bar(11270935, 5)}},
      {"the guide's newest such day lies a year back",
       {Bar(11280935, 1), Bar(11290935, 3), Bar(1050935, 4)},
       TwoYears(),
       {Bar(11290935, 3), Bar(1050935, 4), Bar(11270935, 5), Bar(11280935, 6), Bar(11281000, 7)}},
      {"no guide: the newest year", {}, TwoYears(),
       {Bar(11280935, 1), Bar(11281000, 2), Bar(11290935, 3), Bar(1050935, 4), Bar(11270935, 5)}},
      {"the rest is tidied", TwoYears(), {Bar(11270935, 0), Bar(11280935, 6)}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The guide of the previous case has to go first, otherwise the case without a guide would
    // still find one.
    DeleteFile(root.Resolve(kMinuteGuidePath));
    if (!c.guide.empty()) WriteMin(16, 1, c.guide);
    WriteMin(17, 600601, c.file);
    DeleteMinBarsOfDay(env, 1128);
    EXPECT_EQ(Min(17, 600601), c.after);
  }
  // Outside 101..1231 nothing at all happens.
  WriteMin(17, 600601, {Bar(1000935, 0)});
  // The one bar is dated 01/00 and has price 0, so either a deletion for 100 or a mere tidy would
  // change the folder.
  const auto before = folder.Contents();
  DeleteMinBarsOfDay(env, 100);
  DeleteMinBarsOfDay(env, 1232);
  EXPECT_EQ(folder.Contents(), before);
  // 199 passes the bounds: it deletes nothing, and the tidy still runs.
  DeleteMinBarsOfDay(env, 199);
  EXPECT_TRUE(Min(17, 600601).empty());
}

TEST_F(MinBarsRun, StopAfterAFileLeavesThatFileComplete) {
  const auto ten = Series(10);
  WriteMin(17, 600601, ten);
  WriteMin(33, 1, ten);
  StopAtEvent(40);  // at 600601, the 40th snapshot record
  // The stop comes in while record 40 is in work. The flag is tested before a record begins, so
  // 600601 is still cut to its newest two bars and committed after the loop, while the Shenzhen
  // file further on is not reached.
  const WalkReport rep = KeepLastMinBars(env, 2);
  EXPECT_TRUE(rep.Stopped);
  EXPECT_EQ(Min(17, 600601), Slice(ten, 8, 10));
  EXPECT_EQ(Min(33, 1), ten);
}

TEST_F(MinBarsRun, DelMinDataDialog) {
  // The question names a bar of the 100-bar guide. Keeping 50 starts at index 50, which is 11/2
  // 937. Dropping 48 leaves indexes 0 to 51 and names the last one left, index 51, 11/2 938.
  // Dropping 120 goes past the guide's start, so the date parts are all 0, and 600601 with its 60
  // bars is not longer than 120 and stays whole.
  struct Case {
    const char* name;
    std::optional<std::string> answer;
    std::optional<std::string> question;  // nothing: the command ends without one
    std::size_t barsAfter;               // of 600601's 60 bars
  } cases[] = {
      {"cancelled", std::nullopt, std::nullopt, 60},
      {"the guide's count ends silently", "100", std::nullopt, 60},
      {"more than the guide's count", "250", std::nullopt, 60},
      {"keep 50",
       "50",
       "您要删除的数据起始点为11月2日937分\r\n\r\n在此之前的数据将会被删除，\r\n\r\n选择 确定 则正式开始删除，"
       "\r\n\r\n选择 取消 可进行重新设定。 \r\n\r\n",
       50},
      {"drop the newest 48",
       "-48",
       "您要将11月2日938分后的数据删除?\r\n\r\n选择 确定 则正式开始删除，\r\n\r\n选择 取消 可进行重新设定。 \r\n\r\n",
       12},
      {"drop more than the guide has: no such guide bar",
       "-120",
       "您要将0月0日0分后的数据删除?\r\n\r\n选择 确定 则正式开始删除，\r\n\r\n选择 取消 可进行重新设定。 \r\n\r\n",
       60},
      {"tidy", "0", "你要进行分钟K线整理，\r\n\r\n选择 确定 则正式开始，\r\n\r\n选择 取消 则返回。 \r\n\r\n", 60},
  };
  // Keeping 50 or dropping 48 shortens the guide as well, so it is restored per case; the first
  // prompt is expected to say 100 bars each time.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteMin(16, 1, Series(100));  // the guide, itself walked too: 100 bars, the newest 11030938
    WriteMin(17, 600601, Series(60));
    ScriptedDialogs d;
    d.AnswerInputBox(c.answer);
    d.AnswerMsgBox(MsgBoxAnswer::OK);
    ToolEnv e{root, d, tool, env.labels, env.ShowDataCnel};
    const MinuteCommandOutcome out = DelMinData_Click(e);
    EXPECT_EQ(d.prompts()[0],
              (DialogPrompt{DialogKind::InputBox,
                            "您目前上证指数的５分钟Ｋ线共有 100 条\r\n\r\n请输入您要保留的K线条数\r\n\r\n建议保留5000-6000条数据即可"
                            "\r\n\r\n输0则进行分钟Ｋ线的维护整理\r\n\r\n输负数(如-48)则删除最新的分钟Ｋ线条数",
                            "《澄川》分钟Ｋ线数据整理  条数据设定", "0"}));
    if (!c.question) {
      EXPECT_EQ(out, MinuteCommandOutcome::Cancelled);
      EXPECT_EQ(d.prompts().size(), 1u);
    } else {
      EXPECT_EQ(out, MinuteCommandOutcome::Done);
      // Three prompts make a full run: the count, the question and the closing message.
      ASSERT_EQ(d.prompts().size(), 3u);
      EXPECT_EQ(d.prompts()[1], (DialogPrompt{DialogKind::MsgBox, *c.question, "《澄川》分钟Ｋ线整理", ""}));
      EXPECT_EQ(d.prompts()[2], (DialogPrompt{DialogKind::MsgBox, "分钟Ｋ线数据整理结束", "《澄川》数据整理", ""}));
    }
    EXPECT_EQ(Min(17, 600601).size(), c.barsAfter);
  }
  // Without a guide file even 0 is refused.
  DeleteFile(root.Resolve(kMinuteGuidePath));
  ScriptedDialogs d;
  d.AnswerInputBox("0");
  ToolEnv e{root, d, tool, env.labels, env.ShowDataCnel};
  // The guide's count is then 0, and 0 is not below 0, so the answer is turned away before any
  // question.
  EXPECT_EQ(DelMinData_Click(e), MinuteCommandOutcome::Cancelled);
  EXPECT_EQ(d.prompts().size(), 1u);
  EXPECT_NE(d.prompts()[0].text.find("共有 0 条"), std::string::npos);
}

TEST_F(MinBarsRun, Command3Dialog) {
  WriteMin(16, 1, TwoYears());
  // The bounds are tested from just outside, 100 and 1232. The guide is written once, before the
  // loop, because the last case is the only one that reaches the deletion; a case added after it
  // would need the guide written again.
  struct Case {
    const char* name;
    std::optional<std::string> answer;
    MsgBoxAnswer confirm;
    MinuteCommandOutcome outcome;
    std::size_t prompts;
    std::size_t barsAfter;  // of 600601's seven
  } cases[] = {
      {"100 ends silently", "100", MsgBoxAnswer::OK, MinuteCommandOutcome::Cancelled, 1, 7},
      {"1232 ends silently", "1232", MsgBoxAnswer::OK, MinuteCommandOutcome::Cancelled, 1, 7},
      {"no number gives 0", "abc", MsgBoxAnswer::OK, MinuteCommandOutcome::Cancelled, 1, 7},
      {"question cancelled", "1128", MsgBoxAnswer::Cancel, MinuteCommandOutcome::Cancelled, 2, 7},
      {"1128", "1128", MsgBoxAnswer::OK, MinuteCommandOutcome::Done, 3, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteMin(17, 600601, TwoYears());
    ScriptedDialogs d;
    d.AnswerInputBox(c.answer);
    d.AnswerMsgBox(c.confirm);
    ToolEnv e{root, d, tool, env.labels, env.ShowDataCnel};
    EXPECT_EQ(Command3_Click(e), c.outcome);
    ASSERT_EQ(d.prompts().size(), c.prompts);
    EXPECT_EQ(d.prompts()[0],
              (DialogPrompt{DialogKind::InputBox,
                            "您目前上证指数的５分钟Ｋ线共有 7 条\r\n\r\n最后一条的日期为11月28日1000分\r\n\r\n"
                            "请输入要删除的日期（月与日）\r\n\r\n如1128表示删除11月28日的分钟K线\r\n\r\n",
                            "《澄川》分钟Ｋ线数据整理  日期设定", "0"}));
    if (c.prompts >= 2) {
      EXPECT_EQ(d.prompts()[1].text,
                "您要删除11月28日的分钟K线\r\n\r\n选择 确定 则正式开始删除，\r\n\r\n选择 取消 可进行重新设定。 \r\n\r\n");
    }
    EXPECT_EQ(Min(17, 600601).size(), c.barsAfter);
  }
  // The cut is in UTF-8 bytes: six Chinese characters of 3 bytes and four digits make 22. Month
  // and day are padded to two digits here, unlike the question of DelMinData, which writes 11月2日.
  EXPECT_EQ(DeleteDayQuestionText(105).substr(0, 22), "您要删除01月05日");
}

}  // namespace
}  // namespace min_bars_test
}  // namespace velmo::datatool
