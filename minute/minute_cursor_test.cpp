/*
 * Exercises the minute view's cursor: mapping a pixel to a minute, moving and erasing the line,
 * the tip's text, and the answers to keys and mouse releases. Tests of the view fill the stock row
 * through Series, take a view, act on it, and read the outcome from f.state, the operations
 * recorded on the panes and the hook names in f.calls. Recordings pile up, so a pane or the call
 * list is cleared just before a step whose own output is measured.
 */
#include "minute/minute_cursor.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "minute/minute_chart.h"
#include "minute/minute_test_fixture.h"
#include "platform/palette.h"
#include "platform/recording_canvas.h"
#include "platform/vkeys.h"

namespace velmo::minute {
namespace minute_cursor_test {
namespace {

using Fixture = testing::MinuteFixture<RecordingCanvas>;

// Prices cycle from 10000 to 10060 thousandths, and the cumulative volume rises by 1000 a minute
// from 0, so each minute after minute 0 trades 1000 shares. The vectors hold n + 1 entries,
// minutes 0 to n, and SetSeries makes n the CurMinute.
void Series(Fixture& f, int n) {
  std::vector<std::int32_t> prices;
  std::vector<float> cum;
  for (int i = 0; i <= n; ++i) {
    prices.push_back(10000 + (i % 7) * 10);
    cum.push_back(i == 0 ? 0.0f : 1000.0f * static_cast<float>(i));
  }
  testing::SetSeries(f.market, testing::kRowStock, prices, cum);
}

std::vector<std::string> Texts(const RecordingCanvas& c) {
  std::vector<std::string> out;
  for (const CanvasOp& op : c.ops())
    if (op.kind == CanvasOpKind::Print) out.push_back(op.text);
  return out;
}

// Recognises the cursor by its colour, QBColor(3). Drawing and erasing both record such a line, so
// a move from one minute to another yields two entries, the erased x first.
std::vector<double> CursorXs(const RecordingCanvas& c) {
  std::vector<double> out;
  for (const CanvasOp& op : c.ops())
    if (op.kind == CanvasOpKind::Line && op.color == QBColor(3)) out.push_back(op.x1);
  return out;
}

TEST(MinuteAtX, ClampsToTheDaysMinutes) {
  const MinuteGeometry g{56, 488, 299, 160};
  // One minute is (488 - 2.1 x 56) / 240, about 1.543 pixels. x = 480 works out near minute 275
  // and comes back as 100, the last received minute. With cur = 0 the lower bound of 1 wins.
  const double S = g.Step();
  struct Case {
    const char* name;
    double x;
    int cur, minute;
  };
  const Case cases[] = {
      {"left of the first minute", 10, 100, 1},
      {"on minute 30", 56 + 30 * S, 100, 30},
      {"half way between 30 and 31 goes to the even one", 56 + 30.5 * S, 100, 30},
      {"right of the last received minute", 480, 100, 100},
      {"before the open", 200, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MinuteAtX(g, c.x, c.cur), c.minute);
  }
}

TEST(MinuteCursor, ArrowsStepAndStopAtTheEnds) {
  Fixture f;
  Series(f, 10);
  auto v = f.drawn();
  MoveMinuteCursor(v, 1);  // the first Right press starts at minute 1
  EXPECT_EQ(f.state.MinuteCursor, 1);
  MoveMinuteCursor(v, 0);  // Left at minute 1 stays
  EXPECT_EQ(f.state.MinuteCursor, 1);
  MoveMinuteCursor(v, 1);
  EXPECT_EQ(f.state.MinuteCursor, 2);
  HideMinuteCursor(v);
  // -1 stands for no cursor, so the next press counts as a first press again.
  f.state.MinuteCursor = -1;
  MoveMinuteCursor(v, 0);  // the first Left press starts at the last minute
  EXPECT_EQ(f.state.MinuteCursor, 10);
  MoveMinuteCursor(v, 1);  // Right at CurMinute stays
  EXPECT_EQ(f.state.MinuteCursor, 10);
}

TEST(MinuteCursor, FirstLeftBeforeTheOpenIsMinuteZero) {
  Fixture f;
  // CurMinute is 0 here, and the first Left takes that last minute as it is, without the lower
  // bound of 1 that MinuteAtX keeps.
  Series(f, 0);
  auto v = f.drawn();
  MoveMinuteCursor(v, 0);
  EXPECT_EQ(f.state.MinuteCursor, 0);
}

TEST(MinuteCursor, EachMoveErasesTheLineWhereItWasDrawn) {
  Fixture f;
  Series(f, 10);
  auto v = f.drawn();
  MinuteCursorAtX(v, 56 + 8 * GeometryOf(v).Step());
  ASSERT_EQ(f.state.MinuteCursor, 8);
  // Saved now because the next move overwrites CursorX with the new line's position.
  const double x8 = f.state.CursorX;
  // The clock went back (a reload): the clamps would now put the old line
  // elsewhere; the line on the panes is still the one at minute 8.
  f.market.CurMinute = 5;
  // The view works on f.security, so the changed CurMinute has to be taken over here to reach it.
  f.security = CurrentMinuteSecurity(f.market);
  f.P.clear();
  MoveMinuteCursor(v, 0);
  const auto xs = CursorXs(f.P);
  ASSERT_EQ(xs.size(), 2u);
  EXPECT_EQ(xs[0], x8);
  // One left of the new last minute, 5, not one left of the old index 8.
  EXPECT_EQ(f.state.MinuteCursor, 4);
  f.P.clear();
  HideMinuteCursor(v);
  EXPECT_EQ(CursorXs(f.P), (std::vector<double>{f.state.CursorX}));
  f.P.clear();
  HideMinuteCursor(v);  // nothing recorded: nothing drawn
  EXPECT_TRUE(f.P.ops().empty());
}

TEST(MinuteCursor, LineCrossesTheIndicatorPaneOnlyWhenShown) {
  Fixture f;
  Series(f, 10);
  auto v = f.drawn();
  f.A.clear();
  MoveMinuteCursor(v, 1);
  EXPECT_TRUE(CursorXs(f.A).empty());
  EXPECT_EQ(CursorXs(f.N).size(), 1u);
  f.switches.MinuteIndWindow = 1;
  MoveMinuteCursor(v, 1);
  // One line, not two: the old line was never drawn on this pane, so the move must not erase it
  // there.
  EXPECT_EQ(CursorXs(f.A).size(), 1u);
}

TEST(ShowMinuteTip, TimePriceAndVolume) {
  Fixture f;
  Series(f, 240);
  // Set after Series, which would overwrite it. 119000 - 120000 is -1000 shares, shown in hundreds
  // as -10, whereas MinuteBarVolume turns the same fall into 0.
  f.market.Minutes.MinuteLine[121].CumVolume = 119000;  // lower than minute 120
  // Leaves minute 1 with 1000 - 400 = 600 shares, shown as 6.
  f.market.Minutes.MinuteLine[0].CumVolume = 400;        // the opening auction and 09:30's trades
  auto v = f.view();
  struct Case {
    int minute;
    std::string time, price, volume;
  };
  // Minutes 120 and 121 are neighbouring slots on either side of the midday break, hence 1130 and
  // 1301. Prices follow the cycle in Series: 240 % 7 = 2 gives 10020, shown as 10.020.
  const Case cases[] = {
      {0, " 0930", " 10.000", " 4"},  // minute 0 its own volume
      {1, " 0931", " 10.010", " 6"},
      {120, " 1130", " 10.010", " 10"},
      {121, " 1301", " 10.020", " -10"},  // a falling cumulative volume shows negative
      {240, " 1500", " 10.020", " 10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minute);
    f.Tip.clear();
    ShowMinuteTip(v, c.minute);
    EXPECT_EQ(Texts(f.Tip), (std::vector<std::string>{"", " 时  间", c.time, "", " 价  格", c.price, "", " 成交量",
                                                       c.volume}));
  }
}

TEST(MinuteKeys, ArrowsEscAndIndicatorSteps) {
  Fixture f;
  Series(f, 10);
  auto v = f.drawn();
  EXPECT_EQ(MinuteKeyDown(v, vbKeyEscape, 0), MinuteKeyResult::CloseChart);  // no cursor: close
  EXPECT_EQ(MinuteKeyDown(v, vbKeyRight, vbShiftMask), MinuteKeyResult::NotHandled);
  EXPECT_EQ(MinuteKeyDown(v, vbKeyRight, 0), MinuteKeyResult::Handled);
  // Minute 1 also proves that the Shift press before did not move the cursor; otherwise this would
  // be minute 2.
  EXPECT_EQ(f.state.MinuteCursor, 1);
  f.calls.clear();
  EXPECT_EQ(MinuteKeyDown(v, vbKeyEscape, 0), MinuteKeyResult::Handled);
  EXPECT_EQ(f.state.MinuteCursor, -1);
  EXPECT_EQ(f.calls, (std::vector<std::string>{"HideTipBox"}));

  EXPECT_EQ(MinuteKeyDown(v, vbKeyDivide, 0), MinuteKeyResult::NotHandled);  // no indicator pane
  f.switches.MinuteIndWindow = 1;
  // The indicator kinds form a ring from 0 to 5: multiply and the closing bracket step forward,
  // divide and the opening bracket step back.
  f.calls.clear();
  MinuteKeyDown(v, vbKeyDivide, 0);           // 0 -> 5
  MinuteKeyDown(v, vbKeyOemCloseBracket, 0);  // 5 -> 0
  MinuteKeyDown(v, vbKeyMultiply, 0);         // 0 -> 1
  MinuteKeyDown(v, vbKeyOemOpenBracket, 0);   // 1 -> 0
  EXPECT_EQ(f.calls, (std::vector<std::string>{"DrawSmallIndicator 5", "DrawSmallIndicator 0", "DrawSmallIndicator 1",
                                               "DrawSmallIndicator 0"}));
}

TEST(MinuteKeys, TheWindowPassesKeysOnOnlyInTheMinuteViewWithNoTextAndClosesWhenAsked) {
  struct Case {
    const char* Name;
    std::int16_t Flag;
    std::int16_t Text;
    MinuteKeyResult Answer;
    bool Asked, Taken, Closed;
  };
  // A flag of -1 or 1 both mean the minute view is on. In the first two rows the answer is never
  // fetched, so Handled there has no effect. CloseChart counts as taken and also runs the closing
  // callback.
  const Case cases[] = {
      {"K-line view", 0, 0, MinuteKeyResult::Handled, false, false, false},
      {"text over the chart", -1, 1, MinuteKeyResult::Handled, false, false, false},
      {"not the view's key", -1, 0, MinuteKeyResult::NotHandled, true, false, false},
      {"the view's key", -1, 0, MinuteKeyResult::Handled, true, true, false},
      {"Esc with no cursor", 1, 0, MinuteKeyResult::CloseChart, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    store::WindowState w;
    w.MinuteChartFlag = c.Flag;
    store::ChartState chart;
    chart.TextViewOn = c.Text;
    bool asked = false, closed = false;
    const bool taken = MinuteWindowKeyDown(
        w, chart, vbKeyEscape, 0,
        [&](int, int) {
          asked = true;
          return c.Answer;
        },
        [&] { closed = true; });
    EXPECT_EQ(asked, c.Asked);
    EXPECT_EQ(taken, c.Taken);
    EXPECT_EQ(closed, c.Closed);
  }
}

TEST(MinuteMouse, LeftReleaseWithoutToolPlacesTheCursor) {
  Fixture f;
  Series(f, 10);
  auto v = f.drawn();
  EXPECT_FALSE(MinuteMouseUp(v, vbRightButton, 100, 0));
  EXPECT_FALSE(MinuteMouseUp(v, vbLeftButton, 100, 3));
  // Neither the right button nor a left release with a last argument of 3 may place the cursor.
  EXPECT_EQ(f.state.MinuteCursor, -1);
  f.calls.clear();
  EXPECT_TRUE(MinuteMouseUp(v, vbLeftButton, 100, 0));
  EXPECT_GE(f.state.MinuteCursor, 1);
  EXPECT_EQ(f.calls, (std::vector<std::string>{"OpenTipBox"}));  // the first release opens the tip
}

}  // namespace
}  // namespace minute_cursor_test
}  // namespace velmo::minute
