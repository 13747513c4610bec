#include "reports/range_stat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/events.h"
#include "quotes/quotes_test_fixture.h"
#include "reports/combined_test_fixture.h"
#include "store/bar_test_fixture.h"

namespace velmo::reports {
namespace range_stat_test {
namespace {

using store::BarRec;
using store::testing_support::Candle;
using store::testing_support::TempRoot;
using store::testing_support::WriteBars;

// The day the live quote belongs to. It is later than Bar4, so this day comes from the live seed
// unless BarOfDataDate is stored as well.
constexpr std::int32_t kDataDate = 20260112;

// Four trading days, then a week-end, then DataDate.
BarRec Bar1() { return Candle(20260105, 10.0f, 11.0f, 9.5f, 10.5f, 100000); }
BarRec Bar2() { return Candle(20260106, 10.5f, 12.0f, 10.0f, 11.5f, 200000); }
BarRec Bar3() { return Candle(20260107, 11.5f, 11.8f, 11.0f, 11.2f, 300000); }
BarRec Bar4() { return Candle(20260108, 11.2f, 11.4f, 10.8f, 11.0f, 100000); }
// Same prices and volume as Live(), so a day counted twice would show as 8000 hands instead of
// 4000.
BarRec BarOfDataDate() { return Candle(kDataDate, 11.0f, 11.6f, 10.9f, 11.3f, 400000); }

// Newest first, as the build reads them.
std::vector<BarRec> NewestFirst(std::vector<BarRec> bars) {
  std::reverse(bars.begin(), bars.end());
  return bars;
}

// Quote prices are in thousandths of a yuan (11300 is 11.30). The sums turn 400000 shares into
// 4000 hands and 4.52e6 yuan into 452 units of 10,000.
store::QuoteRec Live() {
  store::QuoteRec q;
  q.Open = 11000;
  q.High = 11600;
  q.Low = 10900;
  q.Last = 11300;
  q.Volume = 400000;   // shares
  q.Amount = 4.52e6f;  // yuan
  return q;
}

// Code and MarketCode are left out because SumRange does not fill them, hence the two leading
// zeros in the expected records. The comparison allows for float rounding, as the amounts are
// sums.
void ExpectFigures(const RangeStatRec& got, const RangeStatRec& want) {
  EXPECT_FLOAT_EQ(got.Open, want.Open);
  EXPECT_FLOAT_EQ(got.High, want.High);
  EXPECT_FLOAT_EQ(got.Low, want.Low);
  EXPECT_FLOAT_EQ(got.Close, want.Close);
  EXPECT_FLOAT_EQ(got.Volume, want.Volume);
  EXPECT_FLOAT_EQ(got.Amount, want.Amount);
  EXPECT_FLOAT_EQ(got.PrevClose, want.PrevClose);
}

// Expected amounts are hands times close over 100. In the third case the live day, Bar4 and Bar3
// give 452 + 110 + 336 = 898; the open is Bar3's 11.5, the close is the live 11.3, and the
// previous close is Bar2's 11.5.
TEST(RangeStat, TheFiguresOfASpan) {
  const store::QuoteRec live = Live();
  const struct Case {
    const char* name;
    // Oldest first for reading; the loop below reverses them for SumRange.
    std::vector<BarRec> bars;
    std::int32_t start, end;
    // Null in the cases whose span ends before DataDate. The second case passes it although the
    // day's bar is stored, to see that the seed is then left out.
    const store::QuoteRec* live;
    RangeStatRec want;  // open, high, low, close, volume (hands), amount (万), previous close
  } cases[] = {
      {"DataDate alone before close of day wrote its bar: the live figures",
       {Bar1(), Bar2(), Bar3(), Bar4()}, kDataDate, kDataDate, &live,
       {0, 0, 11.0f, 11.6f, 10.9f, 11.3f, 4000, 452, 11.0f}},
      {"DataDate alone after close of day wrote its bar: the day counts once",
       {Bar1(), Bar2(), Bar3(), Bar4(), BarOfDataDate()}, kDataDate, kDataDate, &live,
       {0, 0, 11.0f, 11.6f, 10.9f, 11.3f, 4000, 4000 * 11.3f / 100, 11.0f}},
      {"a span ending on DataDate takes the live day and the stored days",
       {Bar1(), Bar2(), Bar3(), Bar4()}, 20260107, kDataDate, &live,
       {0, 0, 11.5f, 11.8f, 10.8f, 11.3f, 4000 + 3000 + 1000, 452 + 3000 * 11.2f / 100 + 1000 * 11.0f / 100, 11.5f}},
      {"a span from before the first bar: the first bar's close is the previous close",
       {Bar1(), Bar2(), Bar3()}, 20251201, 20260106, nullptr,
       {0, 0, 10.0f, 12.0f, 9.5f, 11.5f, 3000, 1000 * 10.5f / 100 + 2000 * 11.5f / 100, 10.5f}},
      {"a span wholly before the first bar", {Bar1(), Bar2()}, 20251201, 20251231, nullptr,
       {0, 0, 0, 0, 0, 0, 0, 0, 10.5f}},
      {"a span of holidays only", {Bar1(), Bar2(), Bar3(), Bar4()}, 20260110, 20260111, nullptr,
       {0, 0, 0, 0, 0, 0, 0, 0, 11.0f}},
      {"lows of 0 never become the low once a positive low was seen",
       {Candle(20260105, 10.0f, 11.0f, 0.0f, 10.5f, 100000), Bar2(), Candle(20260107, 11.5f, 11.8f, 0.0f, 11.2f, 300000)},
       20260105, 20260107, nullptr,
       {0, 0, 10.0f, 12.0f, 10.0f, 11.2f, 6000, 1000 * 10.5f / 100 + 2000 * 11.5f / 100 + 3000 * 11.2f / 100, 10.5f}},
      {"only lows of 0: the low is 0",
       {Candle(20260105, 10, 11, 0, 10.5f, 100000), Candle(20260106, 10, 11, 0, 10.5f, 100000)}, 20260105,
       20260106, nullptr, {0, 0, 10, 11, 0, 10.5f, 2000, 2000 * 10.5f / 100, 10.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectFigures(SumRange(NewestFirst(c.bars), c.start, c.end, c.live, kDataDate), c.want);
  }
}

// Six-character pieces: left-aligned, cut after the sixth character.
TEST(RangeStat, PiecesAreSixCharactersWide) {
  EXPECT_EQ(RangeStatPiece(10.5f, "#0.00"), "10.50 ");
  // "1000.00" has seven characters, so the last decimal is cut.
  EXPECT_EQ(RangeStatPiece(1000.0f, "#0.00"), "1000.0");
  EXPECT_EQ(RangeStatPiece(1.234f, "#0.00%"), "123.40");  // the percent sign is lost
  EXPECT_EQ(RangeStatPiece(0.0f, "#0.00%"), "0.00% ");
}

// A market of three Shanghai A shares (rows 3..5), one Shanghai B share (row
// 6) and two Shenzhen A shares (rows 7, 8), with day files for rows 3, 4, 6
// and 7.
struct BuildFixture {
  // env and m refer to other members of the fixture, so it must stay where it was made and not be
  // copied.
  TempRoot t;
  quotes::testing_support::SmallMarket s{4, 2};
  store::Market& m = s.m;
  ScriptedDialogs dialogs;
  // Open and Close share one list so that their order and pairing can be checked. The caption
  // itself begins with a blank, which is why the expected text reads "Open " and then the words.
  struct Progress final : RangeStatProgress {
    std::vector<std::string> calls;
    std::vector<int> values;
    void Open(std::string_view caption) override { calls.push_back("Open" + std::string(caption)); }
    void SetValue(int percent) override { values.push_back(percent); }
    void Close() override { calls.push_back("Close"); }
  } progress;
  RangeStatEnv env{m, t.root(), dialogs, progress};

  BuildFixture() {
    m.DataDate = kDataDate;
    m.QuoteTable[6].MarketCode = store::MarketCode::kShB;
    m.QuoteTable[6].Code = 900901;
    // The folder exists but the file does not, which means no record and no skip, unlike a file
    // that cannot be read.
    m.QuoteTable[5].Code = 600777;  // no day file
    WriteBars(t, "\\day\\sh\\600000.day", std::vector<BarRec>{Bar1(), Bar2(), Bar3(), Bar4()});
    // The upper-case path checks that a day file is found whatever the case of its name.
    WriteBars(t, "\\DAY\\SH\\600001.DAY", std::vector<BarRec>{Bar1(), Bar2()});
    WriteBars(t, "\\day\\sh\\900901.day", std::vector<BarRec>{Bar3()});
    WriteBars(t, "\\day\\sz\\000001.day", std::vector<BarRec>{Bar1(), Bar2(), Bar3(), Bar4(), BarOfDataDate()});
    t.write("\\day\\sz\\000002.day", std::vector<std::byte>(20));  // no whole bar
  }
  RangeStatData file() const { return DecodeRangeStatFile(t.read(kRangeStatFile)); }
};

TEST(RangeStat, ABuildWritesOneRecordPerSecurityWithBarsInTableOrder) {
  BuildFixture f;
  int pumps = 0;
  // The pump holds a reference to the local counter and outlives the build, so it must be taken
  // out again before the test ends.
  SetEventPump([&pumps] { ++pumps; });
  const RangeStatBuild b = BuildRangeStat(f.env, 20260106, 20260107);
  SetEventPump(nullptr);
  EXPECT_TRUE(b.Built);
  EXPECT_EQ(b.Skipped, 0);
  const RangeStatData d = f.file();
  EXPECT_EQ(d.Head, (RangeStatHead{4, 20260106, 20260107}));
  std::vector<std::int32_t> codes;
  for (const RangeStatRec& r : d.Records) codes.push_back(r.Code);
  // 600777 has no day file and 000002 no whole bar; both drop out without counting as skipped.
  // Code 1 is 000001.
  EXPECT_EQ(codes, (std::vector<std::int32_t>{600000, 600001, 900901, 1}));
  EXPECT_EQ(d.Records[2].MarketCode, store::MarketCode::kShB);
  // Bar4 is newer than the span and is passed over; Bar2 and Bar3 make 2000 + 3000 hands, and Bar1
  // gives the previous close.
  ExpectFigures(d.Records[0], {0, 0, 10.5f, 12.0f, 10.0f, 11.2f, 5000, 2000 * 11.5f / 100 + 3000 * 11.2f / 100, 10.5f});
  EXPECT_EQ(pumps, 6);  // once per security of the four classes, none for the indices
  EXPECT_EQ(f.progress.calls, (std::vector<std::string>{"Open 正在调入区域统计数据，请稍候", "Close"}));
  // One value for each of the eight rows, the two indices included. Halves round to the even
  // number: row 1 is 12.5 and gives 12, row 3 is 37.5 and gives 38.
  EXPECT_EQ(f.progress.values, (std::vector<int>{12, 25, 38, 50, 62, 75, 88, 100}));
  EXPECT_TRUE(f.dialogs.prompts().empty());
}

TEST(RangeStat, ADayFileThatCannotBeReadIsSkippedAndTheUserTold) {
  BuildFixture f;
  // The second security's day file is a folder: it exists but cannot be read.
  fs::remove(f.t.path("\\day\\sh\\600001.day"));
  fs::create_directories(f.t.root().root() / "day" / "sh" / "600001.day");
  // The Shenzhen folder is missing altogether.
  fs::remove_all(f.t.root().root() / "day" / "sz");
  const RangeStatBuild b = BuildRangeStat(f.env, 20260101, kDataDate);
  EXPECT_TRUE(b.Built);
  // 600001 and both Shenzhen securities. 000002 counts here because its folder is gone, while
  // 600777 still does not, as its folder exists.
  EXPECT_EQ(b.Skipped, 3);
  std::vector<std::int32_t> codes;
  for (const RangeStatRec& r : f.file().Records) codes.push_back(r.Code);
  EXPECT_EQ(codes, (std::vector<std::int32_t>{600000, 900901}));
  EXPECT_EQ(f.file().Head.Count, 2);
  EXPECT_EQ(f.progress.calls.back(), "Close");
  // One message with the total, not one per security.
  ASSERT_EQ(f.dialogs.prompts().size(), 1u);
  EXPECT_EQ(f.dialogs.prompts()[0].text, RangeStatSkippedText(3));
}

TEST(RangeStat, TheAskedDates) {
  const struct Case {
    const char* name;
    // Given to the input boxes in order; nullopt is Cancel. Both calendar cases have their dates
    // in rising order, so only the calendar check can refuse them, and in the February case only
    // the end date is wrong.
    std::vector<std::optional<std::string>> answers;
    bool built;
    std::int32_t start, end;  // of the file after it
    bool badDates;
  } cases[] = {
      {"two dates", {"20260106", "20260107"}, true, 20260106, 20260107, false},
      {"blanks and a fraction", {" 20260106 ", "20260107.4"}, true, 20260106, 20260107, false},
      {"Cancel at the start", {std::nullopt}, false, 20250101, 20250102, false},
      {"an empty end", {"20260106", ""}, false, 20250101, 20250102, false},
      {"a start of 0", {"0"}, false, 20250101, 20250102, false},
      {"a negative end", {"20260106", "-5"}, false, 20250101, 20250102, false},
      {"no number keeps the stored date", {"abc", "12x"}, true, 20250101, 20250102, false},
      {"dates in the wrong order", {"20260107", "20260106"}, false, 20250101, 20250102, true},
      {"a month 13", {"20261301", "20261302"}, false, 20250101, 20250102, true},
      {"30 February", {"20260201", "20260230"}, false, 20250101, 20250102, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BuildFixture f;
    // The stored dates serve as the defaults of the prompts and also show, when they are still
    // there afterwards, that nothing was written.
    f.t.write(kRangeStatFile, EncodeRangeStatFile(20250101, 20250102, {}));
    for (const auto& a : c.answers) f.dialogs.AnswerInputBox(a);
    MhqCounSH_Click(f.env);
    const RangeStatData d = f.file();
    EXPECT_EQ(d.Head.StartDate, c.start);
    EXPECT_EQ(d.Head.EndDate, c.end);
    // The dates alone cannot tell whether a build ran when the answers keep the stored ones, so
    // the progress box decides.
    EXPECT_EQ(!f.progress.calls.empty(), c.built);
    const auto& prompts = f.dialogs.prompts();
    ASSERT_FALSE(prompts.empty());
    EXPECT_EQ(prompts[0], (DialogPrompt{DialogKind::InputBox, kRangeStatStartPrompt, kRangeStatDateTitle, "20250101"}));
    // A command ended by its first answer has no second input box to compare.
    if (prompts.size() > 1 && prompts[1].kind == DialogKind::InputBox) {
      EXPECT_EQ(prompts[1], (DialogPrompt{DialogKind::InputBox, kRangeStatEndPrompt, kRangeStatDateTitle, "20250102"}));
    }
    EXPECT_EQ(prompts.back().text == kRangeStatBadDates, c.badDates);
  }
}

TEST(RangeStat, WithoutAFileTheDefaultsAreZeros) {
  BuildFixture f;
  f.dialogs.AnswerInputBox(std::nullopt);
  MhqCounSH_Click(f.env);
  ASSERT_EQ(f.dialogs.prompts().size(), 1u);
  EXPECT_EQ(f.dialogs.prompts()[0].detail, "00000000");
}

TEST(RangeStat, NothingIsBuiltOrShownWhileABuildRuns) {
  BuildFixture f;
  ZhbdState z;
  RecordingZhbdWindow window;
  RangeStatShowEnv show{f.m, f.t.root(), z, window};
  // Must come before the guard is taken. It leaves a file with records of class 17, so the 0 from
  // the show below can only come from the guard.
  ASSERT_TRUE(BuildRangeStat(f.env, 20260101, kDataDate).Built);
  // Held to the end of the test, so every call below meets a running build.
  const JobRunning running;
  f.dialogs.AnswerInputBox("20260106");
  MhqCounSH_Click(f.env);
  EXPECT_TRUE(f.dialogs.prompts().empty());
  EXPECT_FALSE(BuildRangeStat(f.env, 20260106, 20260107).Built);
  EXPECT_EQ(ShowRangeStat(show, 17), 0);
  EXPECT_EQ(window.Shows, 0);
  // Still the start of the first build: the refused one did not write.
  EXPECT_EQ(f.file().Head.StartDate, 20260101);
}

// --- The show.

struct ShowFixture {
  TempRoot t;
  quotes::testing_support::SmallMarket s{3, 2};  // rows 3..5 Shanghai A, 6..7 Shenzhen A
  ZhbdState z;
  RecordingZhbdWindow window;
  RangeStatShowEnv env{s.m, t.root(), z, window};
  // The quote table rows of list k in ranked order.
  std::vector<int> column(int k) const { return testing_support::ZhbdColumn(z, k); }
};

// The previous close comes before the close here, though the record keeps it last. The default
// high and low give a swing of (12 - 9) / 9 = 33.33 %.
RangeStatRec Rec(std::int32_t code, std::uint8_t market, float prev, float close, float volume = 1000,
                 float amount = 50, float high = 12, float low = 9) {
  return RangeStatRec{code, market, 10, high, low, close, volume, amount, prev};
}

TEST(RangeStat, TheShowRanksTheRecordsOfOneClassSixWays) {
  ShowFixture f;
  // That makes 1,000,000 shares; 2000 hands are 200,000 shares, hence a turnover of 20 % and 20 in
  // the column of 10,000 shares.
  f.s.m.QuoteTable[3].FloatShares = 100;  // 10,000 shares a unit
  const std::vector<RangeStatRec> recs = {
      Rec(600000, 17, 10, 11, 2000, 80, 11.5f, 10),  // +10 %, turnover 20 %
      Rec(1, 33, 10, 12),                             // another class
      Rec(600001, 17, 10, 9, 500, 20),                // -10 %
      Rec(699999, 17, 10, 20),                        // no longer in the table
      Rec(600002, 17, 0, 9.5f, 1000, 30, 0, 9),       // no previous close, no high: 0
  };
  f.t.write(kRangeStatFile, EncodeRangeStatFile(20260105, 20260112, recs));
  // Five records less the one of class 33 and the one whose code left the table.
  EXPECT_EQ(ShowRangeStat(f.env, 17), 3);
  EXPECT_EQ(f.z.ZhbdCount, 3);
  EXPECT_EQ(f.column(0), (std::vector<int>{3, 5, 4}));  // gain: +10 %, 0, -10 %
  EXPECT_EQ(f.column(1), (std::vector<int>{4, 5, 3}));
  EXPECT_EQ(f.column(2), (std::vector<int>{3, 5, 4}));  // amount
  EXPECT_EQ(f.column(3), (std::vector<int>{3, 5, 4}));  // volume
  EXPECT_EQ(f.column(5)[0], 3);                         // the only turnover
  // The ranking holds all three rows, but the gain list shows only those at 0 or above and the
  // loss list only those below 0.
  EXPECT_EQ(f.window.Lists[0], (std::vector<std::string>{"沪股     10.00 11.00  10.00%", "沪股     0.00  9.50   0.00%"}));
  EXPECT_EQ(f.window.Lists[1], (std::vector<std::string>{"沪股     10.00 9.00  -10.00%"}));
  EXPECT_EQ(f.window.Lists[2][0], "沪股     11.00  80");
  EXPECT_EQ(f.window.Lists[3][0], "沪股     11.00  2000");  // hands, as the caption says
  EXPECT_EQ(f.window.Lists[4][0], "沪股     12.00 9.00   33.33%");
  EXPECT_EQ(f.window.Lists[5], (std::vector<std::string>{"沪股     11.00 20.00% 20", "沪股     9.00  0.00%  5",
                                                         "沪股     9.50  0.00%  10"}));
  EXPECT_EQ(f.window.Labels[3], "名     称   后收    量排行榜（手）");
  EXPECT_EQ(f.window.Labels[5], "名     称   后收    换手%     总量（万股）");
  EXPECT_EQ(f.window.Caption, "沪市A股 20260105 - 20260112 区域统计分析");
  EXPECT_EQ(f.window.Shows, 1);
}

TEST(RangeStat, NothingIsShownWithoutRecordsOfTheClass) {
  ShowFixture f;
  EXPECT_EQ(ShowRangeStat(f.env, 17), 0);  // no file
  f.t.write(kRangeStatFile, EncodeRangeStatFile(20260105, 20260112, std::vector<RangeStatRec>{Rec(1, 33, 10, 11)}));
  // A mark that no show here would set, so a refused show that touched the state would be noticed.
  f.z.ZhbdCount = 9;
  EXPECT_EQ(ShowRangeStat(f.env, 18), 0);
  EXPECT_EQ(ShowRangeStat(f.env, 16), 0);  // not a class of the statistics
  EXPECT_EQ(f.z.ZhbdCount, 9);
  EXPECT_EQ(f.window.Shows, 0);
  // The same file does show its own class, so the zeros above come from the class asked for and
  // not from the file.
  EXPECT_EQ(ShowRangeStat(f.env, 33), 1);
  EXPECT_EQ(f.window.Caption, "深市A股 20260105 - 20260112 区域统计分析");
}

// A file of any length or content: no crash, and never more positions than
// the file holds records of the class.
TEST(RangeStat, TheShowTakesAnyFile) {
  ShowFixture f;
  std::vector<RangeStatRec> recs;
  for (int i = 0; i < 3; ++i) recs.push_back(Rec(600000 + i, 17, 10, 10.0f + i));
  const std::vector<std::byte> good = EncodeRangeStatFile(20260105, 20260112, recs);
  // The head keeps its count of 3 while the bytes shrink: 42 bytes give no record, 43 give one.
  for (std::size_t len = 0; len <= good.size(); ++len) {
    f.t.writeFast(kRangeStatFile, std::span(good).first(len));
    const int whole = len < kRangeStatHeadSize ? 0 : static_cast<int>((len - kRangeStatHeadSize) / kRangeStatRecSize);
    EXPECT_EQ(ShowRangeStat(f.env, 17), whole) << len;
  }
  for (std::size_t i = 0; i < good.size(); ++i) {
    std::vector<std::byte> bad = good;
    // Changes one byte at a time. In the low count byte 3 becomes 166, which the file length cuts
    // back to 3; in the high byte the count turns negative and nothing is shown.
    bad[i] ^= std::byte{0xA5};
    f.t.writeFast(kRangeStatFile, bad);
    // Only an upper bound holds, since a changed code or class can take a record out of the show.
    EXPECT_LE(ShowRangeStat(f.env, 17), 3) << i;
    for (const auto& list : f.window.Lists) EXPECT_LE(list.size(), 3u);
  }
}

}  // namespace
}  // namespace range_stat_test
}  // namespace velmo::reports
