// The 5-minute bars of a day across the runs that recorded it, through the
// receive tick and the day commands on one market with a faked clock: a feed
// whose figures follow the clock, exits that save the folder and starts that
// load it again as the program does.  Every close of a day writes the bars a
// single run of the same feed writes (no exit, one close after the last
// quote), whatever exits, starts, earlier closes and held days came before;
// their volumes sum to the day bar; every bar ends on the 5-minute grid, no
// later than the day's last recorded minute, or, where no minute was
// recorded, than its last trade in a session.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "receive/day_runs_fixture.h"
#include "store/minute_store.h"

namespace velmo::receive {
namespace close_min_k_runs_test {
namespace {

using namespace testing_support::day_runs;

const std::set<int>& Grid() {
  static const std::set<int> grid = [] {
    std::set<int> g;
    for (int k = 5; k <= 240; k += 5) g.insert(store::MinIdxToTime(k));
    return g;
  }();
  return grid;
}

std::vector<store::BarRec> ofDay(const std::vector<store::BarRec>& bars, std::int32_t date) {
  std::vector<store::BarRec> out;
  for (const store::BarRec& b : bars)
    if (b.Date / 10000 == date % 10000) out.push_back(b);
  return out;
}

// What every close must leave: the day's bars summing to its day bar, each
// on the grid, none after the 5-minute bar of the last minute traded.
void ExpectSound(const Runs& r, std::int32_t date, double lastTraded) {
  const int lastSlotEnd =
      store::MinIdxToTime((store::TimeToMinuteIndex(HhmmFromSeconds(lastTraded)) + 4) / 5 * 5);
  const auto files = r.Mnt();
  for (const Traded& t : kTraded) {
    SCOPED_TRACE(t.code);
    const auto bars = ofDay(files.at(t.code), date);
    ASSERT_FALSE(bars.empty());
    const std::int64_t sum = std::accumulate(bars.begin(), bars.end(), std::int64_t{0},
                                             [](std::int64_t s, const store::BarRec& b) { return s + b.Volume; });
    EXPECT_EQ(sum, r.DayBarVolume(t, date)) << "the 5-minute volumes against the day bar";
    for (const store::BarRec& b : bars) {
      EXPECT_TRUE(Grid().count(b.Date % 10000)) << "off the 5-minute grid: " << b.Date;
      EXPECT_LE(b.Date % 10000, std::max(lastSlotEnd, 935)) << "a bar after the day's last minute: " << b.Date;
    }
  }
}

struct Case {
  const char* name;
  std::vector<Step> steps;
};

// The reference of a case: the same rounds of the feed on the day traded in
// one run, closed once after the last.
std::vector<Step> Plain(const std::vector<Step>& steps) {
  std::vector<Step> plain;
  double last = 0;
  for (const Step& s : steps) {
    if (s.kind != Step::Feed || s.day != kMonday) continue;
    plain.push_back(s);
    for (double t = s.from; t <= s.to; t += kFeedStep) last = t;
  }
  plain.push_back(Close(std::max(last + 60, At(15, 5))));
  return plain;
}

// The last round of the day traded in a session among `steps`; for a day
// whose quotes were all taken in after its session, its close (15:00).
double LastTraded(const std::vector<Step>& steps) {
  double last = 0, inSession = 0;
  for (const Step& s : steps) {
    if (s.kind != Step::Feed || s.day != kMonday) continue;
    for (double t = s.from; t <= s.to; t += kFeedStep) {
      last = t;
      if (store::SessionFlag(HhmmFromSeconds(t), store::kDefaultSessionTimes) != 0 || t < At(9, 30))
        inSession = t;
    }
  }
  return inSession > 0 || last < At(15, 0) ? inSession : At(15, 0);
}

// Runs `steps` and judges every close of Monday they run against the
// reference `reference` (steps of one run that closes the day once); returns
// the number of closes.
int JudgeCloses(const std::vector<Step>& steps, const std::vector<Step>& reference) {
  const double lastTraded = LastTraded(reference);
  std::map<std::int32_t, std::vector<store::BarRec>> want;
  std::map<std::int32_t, std::vector<std::byte>> wantImages;
  {
    Runs ref;
    for (const Step& s : reference) ref.Run(s);
    EXPECT_EQ(ref.market.DayClosed, 1);
    SCOPED_TRACE("the reference");
    ExpectSound(ref, kMonday, lastTraded);
    want = ref.Mnt();
    wantImages = ref.MntImages();
  }
  Runs r;
  int closes = 0;
  for (const Step& s : steps) {
    if (!r.Run(s)) continue;
    ++closes;
    SCOPED_TRACE("close " + std::to_string(closes));
    ExpectSound(r, kMonday, lastTraded);
    EXPECT_EQ(r.Mnt(), want) << "the bars differ from those of one run of the same feed";
    EXPECT_TRUE(r.MntImages() == wantImages) << "the 5-minute files differ from those of one run of the same feed";
  }
  return closes;
}

// The reference is one run of the same rounds, closed once after the last.
int JudgeCloses(const std::vector<Step>& steps) { return JudgeCloses(steps, Plain(steps)); }

// Exits and starts inside the day, closes repeated in later starts, the
// close offered the next morning, sessions left at various minutes.
TEST(FiveMinuteBarsAcrossRuns, EveryCloseWritesTheBarsOfOneRunOfTheSameFeed) {
  const Case cases[] = {
      {"left at 14:53, closed at a 15:05 start",
       {Feed(At(9, 29), At(14, 53, 40)), Exit(At(14, 53, 50)), Start(At(15, 5)), Close(At(15, 5, 30))}},
      {"left at 14:53, closed at a 15:05 start with the feed (the clock to 15:00), closed again at 15:20",
       {Feed(At(9, 29), At(14, 53, 40)), Exit(At(14, 53, 50)), Start(At(15, 5)), Feed(At(15, 5), At(15, 5, 40)),
        Close(At(15, 6)), Exit(At(15, 7)), Start(At(15, 20)), Close(At(15, 20, 30))}},
      {"closed in the run at 15:05, closed again at 15:20 and 16:10",
       {Feed(At(9, 29), At(14, 53, 40)), Close(At(15, 5)), Exit(At(15, 6)), Start(At(15, 20)), Close(At(15, 20, 30)),
        Exit(At(15, 21)), Start(At(16, 10)), Close(At(16, 10, 30))}},
      {"two exits inside the day, the last start after the session",
       {Feed(At(9, 29), At(10, 10)), Exit(At(10, 10, 5)), Start(At(10, 40)), Feed(At(10, 40), At(13, 20)),
        Exit(At(13, 20, 5)), Start(At(13, 45)), Feed(At(13, 45), At(14, 53, 40)), Exit(At(14, 53, 50)),
        Start(At(15, 5)), Close(At(15, 5, 30))}},
      {"three exits, one in the lunch break; the session traded to 15:00, closed twice",
       {Feed(At(9, 29), At(9, 47)), Exit(At(9, 47, 10)), Start(At(9, 58)), Feed(At(9, 58), At(11, 31)),
        Exit(At(11, 45)), Start(At(12, 50)), Feed(At(12, 50), At(14, 2)), Exit(At(14, 2, 10)), Start(At(14, 30)),
        Feed(At(14, 30), At(15, 0, 40)), Close(At(15, 5)), Exit(At(15, 6)), Start(At(15, 30)),
        Close(At(15, 30, 30))}},
      {"left at 11:17, started at 19:00 with the feed, closed by the next morning's offer",
       {Feed(At(9, 29), At(11, 17, 30)), Exit(At(11, 17, 40)), Start(At(19, 0)), Feed(At(19, 0), At(19, 1)),
        Exit(At(19, 2)), Start(At(9, 25), kTuesday)}},
      {"left at 09:30, the open's minute alone, closed at 15:05 and again at 15:20",
       {Feed(At(9, 29), At(9, 30, 20)), Exit(At(9, 30, 30)), Start(At(15, 5)), Close(At(15, 5, 30)), Exit(At(15, 6)),
        Start(At(15, 20)), Close(At(15, 20, 30))}},
      {"left at 09:32, closed by the next morning's offer",
       {Feed(At(9, 29), At(9, 32, 30)), Exit(At(9, 32, 40)), Start(At(9, 25), kTuesday)}},
      {"left at 13:01, closed at 15:05, closed again the next evening after its open was declined",
       {Feed(At(9, 29), At(11, 30, 10)), Feed(At(13, 0), At(13, 1, 30)), Exit(At(13, 1, 40)), Start(At(15, 5)),
        Close(At(15, 5, 30)), Exit(At(15, 6)), Start(At(19, 0), kTuesday, MsgBoxAnswer::No),
        Feed(At(19, 0), At(19, 1), kTuesday), Close(At(19, 2), kTuesday)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_GE(JudgeCloses(c.steps), 1);
  }
}

// Monday traded from 09:29 and left at 09:36 without a close; Tuesday's
// question to close it answered No (or Esc) at various hours, Tuesday's feed
// then running: Monday's minute store, flags and LastMinuteTime stay as the
// exit left them, and its later close writes the bars of a close that
// followed Monday's session directly.
TEST(FiveMinuteBarsAcrossRuns, AHeldDayIsFrozenWholeWhateverHourTheCloseWasDeclined) {
  const std::vector<Step> monday = {Feed(At(9, 29), At(9, 36, 20)), Exit(At(9, 36, 30))};
  const struct {
    const char* name;
    double at;
    MsgBoxAnswer answer;
    bool menuOpen;  // then 系统 → 开盘处理, answered as the start's question
  } cases[] = {
      {"No at 09:25", At(9, 25), MsgBoxAnswer::No, false},
      {"No at 10:30", At(10, 30), MsgBoxAnswer::No, false},
      {"Esc at 10:30", At(10, 30), MsgBoxAnswer::Cancel, false},
      {"No at 11:25, over the lunch break", At(11, 25), MsgBoxAnswer::No, false},
      {"No at 13:30", At(13, 30), MsgBoxAnswer::No, false},
      {"Esc at 14:55, past 15:00", At(14, 55), MsgBoxAnswer::Cancel, false},
      {"No at 15:10", At(15, 10), MsgBoxAnswer::No, false},
      {"No at 10:30, then the menu's open answered No", At(10, 30), MsgBoxAnswer::No, true},
      {"No at 10:30, then the menu's open answered Yes", At(10, 30), MsgBoxAnswer::No, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const bool openYes = std::string(c.name).ends_with("Yes");
    const double lastTraded = LastTraded(monday);
    std::map<std::int32_t, std::vector<store::BarRec>> want;
    {
      Runs ref;
      for (const Step& s : Plain(monday)) ref.Run(s);
      want = ref.Mnt();
    }
    Runs r;
    for (const Step& s : monday) r.Run(s);
    const std::vector<std::uint8_t> flags = r.market.Minutes.Flags;
    const std::vector<store::MinuteRec> entries = r.market.Minutes.Entries;
    const std::int32_t lastMinute = r.market.LastMinuteTime;
    ASSERT_EQ(lastMinute, 936);

    const double to = c.at + 12 * 60;
    std::vector<Step> tuesday = {Start(c.at, kTuesday, c.answer), Feed(c.at, to, kTuesday)};
    if (c.menuOpen) {
      tuesday.push_back(OpenMenu(to + 10, kTuesday, openYes ? MsgBoxAnswer::Yes : MsgBoxAnswer::No));
      tuesday.push_back(Feed(to + 20, to + 5 * 60, kTuesday));
    }
    int closes = 0;
    for (const Step& s : tuesday) closes += r.Run(s);
    if (!openYes) {
      ASSERT_EQ(r.market.DataDate, kMonday);
      EXPECT_EQ(r.market.LastMinuteTime, lastMinute);
      EXPECT_EQ(r.market.Minutes.Flags, flags) << "the held day's minute flags changed";
      EXPECT_TRUE(r.market.Minutes.Entries == entries) << "the held day's minutes changed";
      // Started again and closed later that afternoon.
      closes += r.Run(Exit(to + 6 * 60));
      closes += r.Run(Start(std::max(to + 7 * 60, At(15, 5)), kTuesday, c.answer));
      closes += r.Run(Close(std::max(to + 8 * 60, At(15, 6)), kTuesday));
    }
    ASSERT_EQ(closes, 1);
    ExpectSound(r, kMonday, lastTraded);
    EXPECT_EQ(r.Mnt(), want) << "the held day's close wrote other bars than a close in its own session";
  }
}

// A day of which the minute store recorded no minute: its only run lay within
// one market minute (opened by itself at 14:40:00, left at 14:40:08), or it
// was opened after the session by the menu's 开盘处理 and its feed taken in
// then.  Closed once, then again after one, two and three starts on later
// days past 15:00, where index records move the market clock to 15:00 (and a
// close marked the day at 15:00): every close writes the bars of the
// reference byte for byte, their volumes summing to the day bar, none after
// the day's last trade in a session (for the day opened after its session,
// none after 15:00).
TEST(FiveMinuteBarsAcrossRuns, ADayWithoutARecordedMinuteEndsAtItsLastTradeAtEveryClose) {
  const std::vector<Step> oneMinute = {Feed(At(14, 40), At(14, 40)), Exit(At(14, 40, 8))};
  {
    Runs r;
    for (const Step& s : oneMinute) r.Run(s);
    ASSERT_EQ(r.market.DataDate, kMonday);
    ASSERT_EQ(store::DayLastRecordedMinute(r.market.Minutes), -1) << "the case needs a day without a recorded minute";
  }
  const std::vector<Step> openedLate = {Feed(At(15, 29), At(15, 29)), OpenMenu(At(15, 31), kMonday, MsgBoxAnswer::Yes),
                                        Feed(At(15, 31, 20), At(15, 32, 20))};
  const struct {
    const char* name;
    std::vector<Step> day;    // the day's runs, up to its first close
    bool plain;               // the reference is one run of the same rounds (else the day's own first close)
  } days[] = {
      {"one minute, closed at a 15:09 start", {Start(At(15, 9)), Close(At(15, 9, 30))}, true},
      {"one minute, closed at a 15:09 start that took in the feed",
       {Start(At(15, 9)), Feed(At(15, 9), At(15, 9, 40)), Close(At(15, 10))}, true},
      {"opened after the session by the menu, its feed taken in then", {Close(At(15, 33))}, false},
  };
  const std::int32_t later[] = {kTuesday, kWednesday, kThursday};
  for (const auto& d : days) {
    for (int starts = 1; starts <= 3; ++starts) {
      SCOPED_TRACE(std::string(d.name) + ", then " + std::to_string(starts) + " start(s) on later days");
      std::vector<Step> steps = d.plain ? oneMinute : openedLate;
      steps.insert(steps.end(), d.day.begin(), d.day.end());
      const std::vector<Step> firstClose = steps;
      double at = At(15, 40);
      for (int k = 0; k < starts; ++k) {
        const std::int32_t day = later[k];
        steps.push_back(Exit(at));
        steps.push_back(Start(At(15, 10), day, MsgBoxAnswer::No));  // not today's open
        steps.push_back(Feed(At(15, 10), At(15, 10, 40), day));
        at = At(15, 11);
      }
      steps.push_back(Close(At(15, 12), later[starts - 1]));
      EXPECT_EQ(d.plain ? JudgeCloses(steps) : JudgeCloses(steps, firstClose), 2);
    }
  }
  // Closed in its own minute (in the session), then again after the session.
  EXPECT_EQ(JudgeCloses({Feed(At(14, 40), At(14, 40)), Close(At(14, 40, 5)), Exit(At(14, 40, 8)), Start(At(15, 9)),
                         Close(At(15, 9, 30))}),
            2);
}

}  // namespace
}  // namespace close_min_k_runs_test
}  // namespace velmo::receive
