// The chart's view of today across the runs of one feed, through the receive
// tick and the day commands on one market with a faked clock (exits that save
// the folder, starts that load it again as the program does), the chart in
// front on one traded security and refreshed where the receive loop refreshes
// it.  Whatever exits and starts came before:
//   - today's 5-, 15-, 30- and 60-minute bars the chart holds, merged live,
//     are those a reload of the same minutes gives, and those the period
//     shows of the day once its close has written the day's 5-minute bars;
//   - this holds too for a day of which the minute store recorded no minute,
//     whose bars end at the last trade in a session;
//   - every minute of the minute chart, the live update's minute 0 (the
//     opening auction and 09:30's trades) among them, is the one a reload
//     gives.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "chart/kline_live.h"
#include "minute/minute_chart.h"
#include "minute/minute_view.h"
#include "platform/recording_canvas.h"
#include "receive/day_runs_fixture.h"
#include "receive/front_views.h"
#include "store/bar_loader.h"
#include "store/minute_line.h"
#include "store/minute_store.h"

namespace velmo::chart {
namespace intraday_runs_test {
namespace {

using namespace receive::testing_support::day_runs;
using store::BarRec;
namespace CP = store::ChartPeriod;

constexpr std::int16_t kMinuteChart = -1;  // the chart's minute view instead of a period

std::vector<BarRec> TodayOf(const store::BarSet& k, std::int32_t date) {
  std::vector<BarRec> out;
  for (std::int32_t i = 1; i <= k.BarCount && i < static_cast<std::int32_t>(k.Bars.size()); ++i)
    if (k.Bars[static_cast<std::size_t>(i)].Date / 10000 == date % 10000) out.push_back(k.Bars[static_cast<std::size_t>(i)]);
  return out;
}

// The chart window in front, showing security kTraded[j] in `period` (or the
// minute view), opened by the user after every start.
class LiveChart final : public receive::ChartView {
 public:
  LiveChart(Runs& r, std::size_t j, std::int16_t period) : r_(r), j_(j), period_(period) {
    r_.views.Chart = this;
    r_.windows.ActiveView = store::ActiveViewOf::kChart;
    r_.windows.MinuteChartFlag = period == kMinuteChart ? 1 : 0;
    // The open of day draws every window from the new day, as the program
    // connects it.
    r_.hooks.DayOpened = [this] { receive::DrawEveryViewAnew(r_.views); };
  }
  ~LiveChart() override { r_.views.Chart = nullptr; }
  LiveChart(const LiveChart&) = delete;
  LiveChart& operator=(const LiveChart&) = delete;

  // The security chosen and its chart loaded, as a key press does.
  void Open() {
    opened_ = true;
    store::Market& m = r_.market;
    const int row = r_.RowOf(j_);
    ASSERT_GE(row, 1);
    m.CurIdx = row;
    m.CurMarket = kTraded[j_].cls;
    m.CurCode = store::CodeText(kTraded[j_].code);
    m.CurSlot = m.QuoteTable[row].Slot;
    m.CurQuote = m.QuoteTable[row];
    if (period_ == kMinuteChart) {
      drawMinutes();
      return;
    }
    m.Settings.CurPeriod = period_;
    ASSERT_TRUE(store::LoadBars(m.Kline, m.KlineLoad, store::CurrentSecurity(m), period_, store::BarDayOf(m),
                                r_.temp.root()));
    range_ = {1, static_cast<std::int16_t>(m.Kline.BarCount)};
  }
  // Until it is opened again after a start the program shows no chart.
  bool Shown() const { return opened_ && r_.market.CurIdx >= 1 && !r_.market.CurCode.empty(); }
  void Closed() { opened_ = false; }

  bool ChipDistributionChecked() const override { return false; }
  void DrawQuotePanel() override {}
  void UpdateMinuteChart() override {
    if (!Shown()) return;
    minute::MinuteView v = view();
    minute::UpdateMinuteChart(v);
    for (RecordingCanvas* c : {&P, &N, &A, &S, &Tip}) c->clear();
  }
  void RefreshKline() override {
    if (Shown()) (void)MergeLiveBar(r_.market, range_, 0, nullptr);
  }
  bool SideListOn() const override { return false; }
  int SideListRows() const override { return 0; }
  void UpdateSideListRow(int) override {}
  // As the chart window catches up: the minute view loaded and drawn again,
  // the bars refreshed.
  void CatchUp() override {
    if (!Shown()) return;
    if (period_ == kMinuteChart) {
      drawMinutes();
      UpdateMinuteChart();
    } else {
      RefreshKline();
    }
  }

 private:
  void drawMinutes() {
    store::LoadMinuteLine(r_.market, r_.market.CurSlot, r_.temp.root());
    minute::MinuteView v = view();
    minute::MinuteLineLoaded(v);
    minute::DrawMinuteChart(v);
  }

  // The minute view of the market's current security, the market clock taken.
  minute::MinuteView view() {
    store::Market& m = r_.market;
    (void)minute::TakeMinuteClock(m);
    security_ = minute::CurrentMinuteSecurity(m);
    return minute::MinuteView{security_, colors_, switches_, state_,
                              minute::MinutePanes{&P, &N, &A, &S, &Tip}, hooks_,
                              minute::IndexOverlayOf(m, switches_, m.CurMarket)};
  }

  Runs& r_;
  bool opened_ = false;
  std::size_t j_;
  std::int16_t period_;
  VisibleRange range_;
  minute::MinuteSecurity security_;
  store::ColorTable colors_;
  minute::MinuteSwitches switches_;
  minute::MinuteViewState state_;
  minute::MinuteHooks hooks_;
  RecordingCanvas P{488, 300}, N{488, 160}, A{488, 120}, S{487, 22}, Tip{100, 160};
};

// The chart's bars of today against a reload of the same minutes, and (the
// minute view) its minutes against LoadMinuteLine's.
void ExpectReloadedAlike(Runs& r, std::int16_t period) {
  const store::Market& m = r.market;
  if (period == kMinuteChart) {
    store::Market again = m;
    store::LoadMinuteLine(again, again.CurSlot, r.temp.root());
    ASSERT_EQ(again.CurMinute, m.CurMinute);
    const auto& live = m.Minutes.MinuteLine;
    const auto& loaded = again.Minutes.MinuteLine;
    EXPECT_EQ(live[0].CumVolume, loaded[0].CumVolume) << "minute 0's volume differs live and reloaded";
    // Every minute the store recorded the end of, and the live minute, alike
    // in price and figures (the MinuteIndex a repeated entry keeps is nowhere
    // shown).  Minutes the store missed (an exit) the live update repeats
    // and a reload spreads; those are not compared.
    const auto figures = [](const store::MinuteRec& e) { return std::tuple(e.Price, e.CumVolume, e.CumAmount); };
    for (int k = 0; k <= m.CurMinute; ++k) {
      if (k < m.CurMinute && !store::ChartMinuteRecord(m.Minutes, m.CurSlot, k)) continue;
      EXPECT_EQ(figures(live[static_cast<std::size_t>(k)]), figures(loaded[static_cast<std::size_t>(k)]))
          << "minute " << k << " of " << m.CurMinute;
    }
    return;
  }
  store::BarSet k;
  store::BarLoadContext ctx;
  ASSERT_TRUE(store::LoadBars(k, ctx, store::CurrentSecurity(m), period, store::BarDayOf(m), r.temp.root()));
  EXPECT_EQ(TodayOf(m.Kline, kMonday), TodayOf(k, kMonday)) << "today's bars differ live and reloaded";
}

// The bars of today the chart showed before the close against those the
// close wrote: the 5-minute file's records of the day, and the period's bars
// of the closed day (whose load then lays the quote over the last bar: the
// open and low of the only bar, the average blended with the quote's).
void ExpectTheClosedDaysBars(Runs& r, std::size_t j, std::int16_t period, const std::vector<BarRec>& shown) {
  if (period == CP::kMin5) {
    std::vector<BarRec> file;
    const auto files = r.Mnt();
    for (const BarRec& b : files.at(kTraded[j].code))
      if (b.Date / 10000 == kMonday % 10000) file.push_back(b);
    EXPECT_EQ(shown, file) << "the chart showed other 5-minute bars of today than the close wrote";
  }
  store::BarSet closed;
  store::BarLoadContext ctx;
  ASSERT_TRUE(store::LoadBars(closed, ctx, store::CurrentSecurity(r.market), period, store::BarDayOf(r.market),
                              r.temp.root()));
  std::vector<BarRec> loaded = TodayOf(closed, kMonday);
  ASSERT_FALSE(shown.empty());
  ASSERT_EQ(loaded.size(), shown.size()) << "the closed day has other bars of today than the chart showed";
  BarRec& last = loaded.back();
  const store::QuoteRec& q = r.market.QuoteTable[r.market.CurIdx];
  EXPECT_FLOAT_EQ(last.Average, static_cast<float>((static_cast<double>(shown.back().Average) + q.Amount / q.Volume) / 2));
  last.Average = shown.back().Average;
  if (closed.BarCount == 1) {
    EXPECT_FLOAT_EQ(last.Open, static_cast<float>(q.Open / 1000.0));
    last.Open = shown.back().Open;
    last.Low = shown.back().Low;
  }
  EXPECT_EQ(shown, loaded) << "the chart showed other bars of today than the closed day shows";
}

// Plays `steps` with the chart open on kTraded[j] in `period`; checks the
// chart against a reload after every step, and at each close of Monday the
// bars it showed against those the period shows of the closed day.  Returns
// the number of closes.
int Play(const std::vector<Step>& steps, std::size_t j, std::int16_t period) {
  Runs r;
  LiveChart chart(r, j, period);
  chart.Open();
  int closes = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(static_cast<int>(s.kind)) + " at " + std::to_string(static_cast<int>(s.from)));
    if (s.kind == Step::Close) {
      r.clock.Set(s.day, s.from);
      r.Tick();
      ExpectReloadedAlike(r, period);
      const std::vector<BarRec> shown = TodayOf(r.market.Kline, kMonday);
      r.CloseNow();
      ++closes;
      if (period == kMinuteChart) continue;
      EXPECT_EQ(r.market.DayClosed, 1);
      ExpectTheClosedDaysBars(r, j, period, shown);
      continue;
    }
    if (s.kind == Step::Start) chart.Closed();
    r.Run(s);
    if (s.kind == Step::Start) chart.Open();
    ExpectReloadedAlike(r, period);
  }
  return closes;
}

struct Case {
  const char* name;
  std::vector<Step> steps;
};

TEST(TodaysChartAcrossRuns, LiveAndReloadedAlikeAndTheBarsTheCloseWrites) {
  const Case cases[] = {
      {"one run, traded to 15:00, closed at 15:05",
       {Feed(At(9, 29), At(15, 0, 40)), Close(At(15, 5))}},
      {"left at 14:53, closed at a 15:05 start",
       {Feed(At(9, 29), At(14, 53, 40)), Exit(At(14, 53, 50)), Start(At(15, 5)), Close(At(15, 5, 30))}},
      {"left at 14:53, the feed (at 15:00) again after a 15:05 start, closed at 15:06",
       {Feed(At(9, 29), At(14, 53, 40)), Exit(At(14, 53, 50)), Start(At(15, 5)), Feed(At(15, 5), At(15, 5, 40)),
        Close(At(15, 6))}},
      {"left at 09:30, the open's minute alone, closed at 15:05",
       {Feed(At(9, 29), At(9, 30, 20)), Exit(At(9, 30, 30)), Start(At(15, 5)), Close(At(15, 5, 30))}},
      {"left right after 10:10, started at 10:20 and 13:30, traded to 15:00",
       {Feed(At(9, 29), At(10, 10, 20)), Exit(At(10, 10, 30)), Start(At(10, 20)), Feed(At(10, 20), At(11, 31)),
        Exit(At(11, 40)), Start(At(13, 30)), Feed(At(13, 30), At(15, 0, 40)), Close(At(15, 5))}},
      {"three exits, one in the lunch break, the last start after the session",
       {Feed(At(9, 29), At(9, 47)), Exit(At(9, 47, 10)), Start(At(9, 58)), Feed(At(9, 58), At(11, 31)),
        Exit(At(11, 45)), Start(At(12, 50)), Feed(At(12, 50), At(13, 1, 30)), Exit(At(13, 1, 40)),
        Start(At(15, 5)), Close(At(15, 5, 30))}},
      {"left at 11:17, started at 19:00 with the feed, closed at 19:02",
       {Feed(At(9, 29), At(11, 17, 30)), Exit(At(11, 17, 40)), Start(At(19, 0)), Feed(At(19, 0), At(19, 1)),
        Close(At(19, 2))}},
      // Days of which the minute store recorded no minute.
      {"one run within 14:40, left at 14:40:08, closed at a 15:09 start",
       {Feed(At(14, 40), At(14, 40)), Exit(At(14, 40, 8)), Start(At(15, 9)), Close(At(15, 9, 30))}},
      {"opened after the session by the menu, its feed taken in then, closed at 15:33",
       {Feed(At(15, 29), At(15, 29)), OpenMenu(At(15, 31), kMonday, MsgBoxAnswer::Yes),
        Feed(At(15, 31, 20), At(15, 32, 20)), Close(At(15, 33))}},
  };
  const std::int16_t periods[] = {CP::kMin5, CP::kMin15, CP::kMin30, CP::kMin60, kMinuteChart};
  std::size_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::int16_t period : periods) {
      // Every case on another security, every security in some case.
      const std::size_t j = n++ % kTraded.size();
      SCOPED_TRACE("security " + std::to_string(kTraded[j].code) + ", period " + std::to_string(period));
      EXPECT_EQ(Play(c.steps, j, period), 1);
    }
  }
}

}  // namespace
}  // namespace intraday_runs_test
}  // namespace velmo::chart
