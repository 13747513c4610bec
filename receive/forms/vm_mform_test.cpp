#include "receive/forms/vm_mform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/forms/screen.h"
#include "platform/instance_lock.h"
#include "platform/palette.h"
#include "platform/twips.h"
#include "receive/day_state.h"
#include "store/quote_snapshot.h"
#include "store/quote_test_fixture.h"

namespace velmo::receive {
namespace vm_mform_test {
namespace {

using store::testing_support::FiveLevelFile;
using store::testing_support::SnapshotRows;
using store::testing_support::TempRoot;

// The workstation's parts for one start over a small folder.
struct Parts {
  TempRoot temp;
  store::Market market;
  store::IndicatorTable indicators;
  store::IndRuleTable rules;
  store::CondCatalog conditions;
  ReceiveState receive;
  KeyboardList keys;
  StartupState start;
  FakeRecvDriver driver;
  ManualClock clock{20260106, 10 * 3600.0};
  ScriptedDialogs dialogs;
  SingleInstanceLock lock;
  const FrontViews front;  // no windows
  ReceiveHooks hooks;
  store::TradeHooks tradeHooks;
  store::ChartState chart;
  StartupEnv env{market, indicators, rules, conditions, receive, keys, start, chart,
                 driver, clock,     temp.root(), dialogs, lock, "/usr/bin"};
  ReceiveEnv recv{market, receive, driver, clock, temp.root(), front, hooks, tradeHooks};

  Parts() { temp.write(store::kSnapshotPath, FiveLevelFile(SnapshotRows(120))); }
};

// Whether the pane's image holds any pixel of the colour.
bool Shows(PictureBox& pic, VbColor color) {
  const QImage& img = pic.canvas().image();
  const QRgb want = qRgb(RedOf(color), GreenOf(color), BlueOf(color));
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if ((img.pixel(x, y) & 0xFFFFFFu) == (want & 0xFFFFFFu)) return true;
  return false;
}

TEST(vmMForm, StartsAsAFramelessTopmostStripAtTheBottomOfTheScreen) {
  Parts p;
  std::vector<int> wizard;
  StripEventHooks events;
  events.OpenKeyWizard = [&](int code, int) { wizard.push_back(code); };
  vmMForm form(p.env, p.recv, events);
  EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(form.Timer1->interval(), kTimer1IntervalMs);
  EXPECT_FALSE(form.Timer1->isActive());

  ASSERT_TRUE(form.Form_Load({}));
  EXPECT_TRUE(form.Timer1->isActive());
  EXPECT_TRUE(form.isVisible());
  const QSize screen = ScreenSizePixels();
  EXPECT_EQ(form.x(), 0);
  EXPECT_EQ(form.width(), screen.width());
  // Without the hide-task-bar switch one strip height stays free below it.
  EXPECT_EQ(form.y(), screen.height() - TwipsToPixels(2 * p.start.Strip.Height));
  EXPECT_GT(form.height(), 0);

  // The panes sit side by side from the left; the time pane only on a wide screen.
  EXPECT_EQ(form.Pic[0]->x(), 0);
  for (std::size_t i = 1; i <= 4; ++i) EXPECT_EQ(form.Pic[i]->x(), form.Pic[i - 1]->geometry().right() + 1);
  EXPECT_EQ(form.Pic[5]->isVisibleTo(&form), p.receive.ScreenClass == 2);
  EXPECT_TRUE(Shows(*form.Pic[0], QBColor(15)));  // 沪 of row 1's index
  EXPECT_TRUE(Shows(*form.Pic[2], QBColor(15)));  // the date

  // The receive loop's status lines land on their pane.
  const StatusSegment seg{14, "分时600000"};
  form.PrintStatus(StatusPane::kEvents, {&seg, 1});
  EXPECT_TRUE(Shows(*form.Pic[4], QBColor(14)));
  form.PrintStatus(9, {&seg, 1});  // no such pane: ignored

  form.Form_KeyDown(103, 0);
  form.Form_KeyDown(65, 0);
  EXPECT_EQ(wizard, std::vector<int>{55});

  // The day commands stop and start the timer through its hooks.
  const ReceiveTimerHooks timer = form.TimerHooks();
  timer.Stop();
  EXPECT_FALSE(timer.Enabled());
  timer.Start();
  EXPECT_TRUE(form.Timer1->isActive());
  form.Timer1->stop();
}

// A start whose snapshot holds too few records tells why on the events pane;
// an event printed there later takes the pane, and the start-up's notices
// stay readable whole after it, in the tooltip and in the box of a click.
TEST(vmMForm, TheStartUpsNoticesOutliveTheNextEventOnThePane) {
  Parts p;
  p.temp.write(store::kSnapshotPath, FiveLevelFile(SnapshotRows(50)));
  const StripEventHooks events;
  vmMForm form(p.env, p.recv, events);
  ASSERT_TRUE(form.Form_Load({}));
  form.Timer1->stop();
  ASSERT_FALSE(p.start.LoadNotices.empty());
  PictureBox& pane = *form.Pic[StatusPane::kEvents];
  for (const std::string& n : p.start.LoadNotices) EXPECT_NE(form.EventsText().find(n), std::string::npos) << n;
  EXPECT_FALSE(pane.toolTip().isEmpty());

  const StatusSegment seg[] = {{14, "已收到代码："}, {14, "12"}};
  form.PrintStatus(StatusPane::kEvents, seg);
  const std::string text = form.EventsText();
  EXPECT_EQ(text.rfind("已收到代码：12\n", 0), 0u) << text;
  for (const std::string& n : p.start.LoadNotices) EXPECT_NE(text.find(n), std::string::npos) << n;
  EXPECT_TRUE(pane.toolTip().contains(QString::fromUtf8("已收到代码：12")));

  QTest::mouseClick(&pane, Qt::RightButton);  // the left button only
  EXPECT_TRUE(p.dialogs.prompts().empty());
  QTest::mouseClick(&pane, Qt::LeftButton);
  ASSERT_EQ(p.dialogs.prompts().size(), 1u);
  EXPECT_EQ(p.dialogs.prompts()[0].text, text);
}

// The strip loaded over the parts, its timer stopped, for the tests that
// print on it.
struct LoadedStrip {
  Parts p;
  const StripEventHooks events;
  vmMForm form{p.env, p.recv, events};
  LoadedStrip() {
    EXPECT_TRUE(form.Form_Load({}));
    form.Timer1->stop();
  }
};

// The line of a held new day on the real strip, laid out for each screen
// width as the start lays it out: what lets today's quotes in stands whole
// in the events pane from 1024 pixels on (at 800 the pane holds a few words);
// the tooltip holds the whole line at every width.
TEST(vmMForm, TheHoldsLineSaysWhatLetsTodaysQuotesInWithinTheEventsPane) {
  LoadedStrip strip;
  vmMForm& form = strip.form;
  PictureBox& pane = *form.Pic[StatusPane::kEvents];
  store::Market held;
  held.DataDate = 20261215;
  for (const int width : {800, 1024, 1280, 1600, 1920}) {
    form.resize(width, form.height());
    (void)LayoutStatusBar(form.Strip(), ScreenClassOf(PixelsToTwips(width)), strip.p.clock);
    for (const bool closed : {true, false}) {
      SCOPED_TRACE(std::to_string(width) + (closed ? " pixels, the data date closed" : " pixels, left unclosed"));
      held.DayClosed = closed ? 1 : 0;
      held.DayOpened = closed ? 0 : 1;
      const std::string line = NewDayHeldOffNotice(held, 20261216);
      // What to do: the line up to "…处理后接收", naming the steps.
      const std::string_view after = "后接收";
      const std::size_t at = line.find(after);
      ASSERT_NE(at, std::string::npos) << line;
      const std::string todo = line.substr(0, at + after.size());
      EXPECT_NE(todo.find(closed ? "开盘处理" : "收盘处理"), std::string::npos) << todo;
      EXPECT_NE(line.find("20261215"), std::string::npos) << line;
      const StatusSegment seg{14, line};
      form.PrintStatus(StatusPane::kEvents, {&seg, 1});
      EXPECT_TRUE(Shows(pane, QBColor(14)));
      if (width >= 1024) {
        EXPECT_LE(pane.canvas().TextWidth(todo), pane.canvas().ScaleWidth())
            << "cut in a pane " << pane.width() << " pixels wide";
      }
      EXPECT_TRUE(pane.toolTip().contains(QString::fromStdString(line).toHtmlEscaped())) << pane.toolTip().toStdString();
      EXPECT_EQ(form.EventsText().rfind(line, 0), 0u);
    }
    // A PC clock behind the data date: what to set right comes first.
    SCOPED_TRACE(std::to_string(width) + " pixels, the PC clock behind");
    const std::string line = ClockBehindNotice(20261216, 20261215);
    ASSERT_EQ(line.rfind(kClockBehindToDo, 0), 0u) << line;
    const StatusSegment seg{14, line};
    form.PrintStatus(StatusPane::kEvents, {&seg, 1});
    if (width >= 1024) {
      EXPECT_LE(pane.canvas().TextWidth(std::string(kClockBehindToDo)), pane.canvas().ScaleWidth())
          << "cut in a pane " << pane.width() << " pixels wide";
    }
  }
}

// A standing line outlives the later events on the pane in its tooltip (and
// in the box of a click) until it ends; its end clears the pane where the pane
// still shows it, and leaves a later event where one has taken the pane.
TEST(vmMForm, AStandingLineStaysReadableUntilItEnds) {
  for (const bool later : {false, true}) {
    SCOPED_TRACE(later ? "another event after it" : "alone on the pane");
    LoadedStrip strip;
    vmMForm& form = strip.form;
    PictureBox& pane = *form.Pic[StatusPane::kEvents];
    const std::string held = "开盘处理后接收今天的行情（今天 20261216，表中是 20261215 收盘的数据）";
    const StatusSegment line{14, held};
    form.PrintStatus(StatusPane::kEvents, {&line, 1});
    form.StandingEvent(held);
    const StatusSegment notice{14, "上证公告"};
    if (later) form.PrintStatus(StatusPane::kEvents, {&notice, 1});
    for (const std::string& text : std::vector<std::string>{form.EventsText(), pane.toolTip().toStdString()}) {
      EXPECT_NE(text.find(held), std::string::npos) << text;
      EXPECT_NE(text.find("启动时："), std::string::npos) << "the start-up's notices went: " << text;
    }
    EXPECT_EQ(form.EventsText().rfind(later ? "上证公告\n\n" + held : held, 0), 0u) << form.EventsText();

    form.StandingEvent({});
    EXPECT_EQ(form.EventsText().find(held), std::string::npos) << form.EventsText();
    EXPECT_FALSE(pane.toolTip().contains(QString::fromStdString(held)));
    if (later) {
      EXPECT_EQ(form.EventsText().rfind("上证公告\n\n启动时：", 0), 0u) << form.EventsText();
    }
    EXPECT_EQ(Shows(pane, QBColor(14)), later);
  }
}

TEST(vmMForm, ASecondCopyEndsBeforeShowingTheStrip) {
  Parts p;
  SingleInstanceLock running;
  ASSERT_TRUE(running.Acquire(WorkstationLockPath(p.temp.root())));
  const StripEventHooks events;
  vmMForm form(p.env, p.recv, events);
  EXPECT_FALSE(form.Form_Load({}));
  EXPECT_FALSE(form.isVisible());
  EXPECT_FALSE(form.Timer1->isActive());
  EXPECT_EQ(p.driver.initCalls, 0);
  ASSERT_EQ(p.dialogs.prompts().size(), 1u);
  EXPECT_EQ(p.dialogs.prompts()[0].text, kSecondCopyText);
}

// A window that declines every close, as a dialog that asks first does.
class StaysOpen final : public QWidget {
 protected:
  void closeEvent(QCloseEvent* e) override { e->ignore(); }
};

TEST(vmMForm, ItsUnloadEndsTheEventLoopWhateverTheOtherWindowsAnswer) {
  Parts p;
  const StripEventHooks events;
  vmMForm form(p.env, p.recv, events);
  ASSERT_TRUE(form.Form_Load({}));
  StaysOpen other;
  other.show();
  QTimer::singleShot(0, &form, [&form] { form.Form_Unload(); });
  // Only if the unload did not end the loop does this end it, with 7.
  QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(7); });
  EXPECT_EQ(QCoreApplication::exec(), 0);
  EXPECT_FALSE(form.isVisible());
  EXPECT_FALSE(form.Timer1->isActive());
}

}  // namespace
}  // namespace vm_mform_test
}  // namespace velmo::receive
