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
