// Windows open across the open of day, the program started as it is wired on
// a demo folder with a fake driver, scripted message boxes and a manual
// clock: the chart's minute view shown before the open draws the new day
// once the open has run, and the status strip's index lines of the day
// before go with it; an index not traded yet shows no rise in either strip.
#include "app/workstation_app.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "app/chart_session_test_fixture.h"
#include "chart/forms/frm_kline.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/forms/picture_box.h"
#include "platform/process.h"
#include "platform/recv_driver.h"
#include "quotes/forms/frm_hq.h"
#include "receive/forms/vm_mform.h"
#include "receive/open_day.h"
#include "receive/receive_test_fixture.h"
#include "store/quote_test_fixture.h"
#include "tools/demo_data/demo_market.h"

namespace velmo {
namespace open_day_views_test {
namespace {

using receive::PacketType::kQuoteSh;
using receive::testing_support::Bytes;
using receive::testing_support::Quote;
using testing_support::ShownChart;

constexpr std::int32_t kFriday = 20260102;  // the demo folder's day, closed, its minutes in the store
constexpr std::int32_t kMonday = 20260105;

double At(int hh, int mm, int ss = 0) { return hh * 3600.0 + mm * 60.0 + ss; }

// The program on a fresh demo folder of `kFriday`, started at `seconds` of
// Monday.
struct MondayRun {
  store::testing_support::TempRoot tmp;
  FakeRecvDriver driver;
  ScriptedDialogs dialogs;
  ManualClock clock{kMonday, 0};
  SingleInstanceLock lock;
  std::unique_ptr<WorkstationApp> app;

  explicit MondayRun(double seconds) {
    demo::DemoOptions o;
    o.Securities = demo::kDemoMinSecurities;
    o.DayYears = 1;
    o.FiveMinuteDays = 0;
    o.DataDate = kFriday;
    const Status st = demo::WriteDemoFolder(tmp.root().root(), demo::MakeDemoMarket(o));
    EXPECT_TRUE(st.ok()) << st.message();
    clock.Set(kMonday, seconds);
    app = std::make_unique<WorkstationApp>(AppServices{tmp.root(), clock, driver, dialogs, lock, "/velmo"});
    EXPECT_TRUE(app->Start());
    QApplication::processEvents();
  }
  store::Market& m() { return app->State().Market; }

  // A tick with the composite index's record.
  void IndexTick(float amount) { IndexTick(Quote(kQuoteSh, "1A0001", 3000.0f, 9.0e7f, amount)); }
  void IndexTick(const receive::QuotePacket& p) {
    driver.Queue(Bytes(p));
    app->ReceiveTick();
    QApplication::processEvents();
  }
};

// Pixels of palette colour 12, the light red of a rise's arrow and of the
// status strip's rising index line.
int LightRed(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFFu) == 0xFF0000u;
  return n;
}

int Colours(const QImage& image) {
  std::set<QRgb> seen;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) seen.insert(image.pixel(x, y) & 0xFFFFFFu);
  return static_cast<int>(seen.size());
}

// Friday closed; Monday 09:29 the chart of the table's first share in its
// minute view (F5), which draws Friday's minutes from the store; the first
// index record after 09:30 opens Monday.  The minute panes then show what a
// fresh drawing of Monday shows (no minute yet), not Friday's line under it.
TEST(OpenDayViews, AMinuteChartOpenAcrossTheOpenDrawsTheNewDay) {
  MondayRun run(At(9, 29));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(run.app->QuoteWindow().HqPic, &enter);
  QApplication::processEvents();
  chart::frmKline* k = ShownChart();
  ASSERT_NE(k, nullptr);
  QApplication::setActiveWindow(k);
  QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
  QApplication::sendEvent(k, &f5);
  QApplication::processEvents();
  ASSERT_NE(run.app->State().Windows.MinuteChartFlag, 0);
  const QImage friday = k->DynaP->canvas().image().copy();

  run.clock.Set(kMonday, At(9, 30, 7));
  run.IndexTick(1.0e9f);
  ASSERT_EQ(run.m().DataDate, kMonday);
  ASSERT_EQ(run.m().DayOpened, 1);
  const QImage price = k->DynaP->canvas().image().copy();
  const QImage volume = k->DynaN->canvas().image().copy();
  EXPECT_NE(price, friday) << "the minute pane still shows Friday's line";

  // The same security's chart opened afresh on Monday, in the minute view.
  k->close();
  QApplication::processEvents();
  QApplication::sendEvent(run.app->QuoteWindow().HqPic, &enter);
  QApplication::processEvents();
  k = ShownChart();
  ASSERT_NE(k, nullptr);
  ASSERT_NE(run.app->State().Windows.MinuteChartFlag, 0);
  EXPECT_EQ(price, k->DynaP->canvas().image()) << "the price pane differs from Monday's chart opened afresh";
  EXPECT_EQ(volume, k->DynaN->canvas().image()) << "the volume pane differs from Monday's chart opened afresh";
}

// The day before's index lines on the status strip are its figures: the open
// of day (here the menu's 开盘处理) takes them off with the rows' figures.
TEST(OpenDayViews, TheStripsIndexLinesOfTheDayBeforeGoAtTheOpen) {
  MondayRun run(At(9, 10));
  receive::vmMForm& strip = run.app->StatusStrip();
  const receive::StatusSegment line[3] = {{15, "沪"}, {12, "1515.80↑+2.26 "}, {14, "61.88"}};
  for (const int pane : {receive::StatusPane::kShanghai, receive::StatusPane::kShenzhen})
    strip.PrintStatus(pane, line);
  ASSERT_GT(Colours(strip.Pic[receive::StatusPane::kShanghai]->canvas().image()), 1);

  run.dialogs.AnswerMsgBox(MsgBoxAnswer::Yes);
  QAction* open = nullptr;
  for (QMenu* menu : run.app->QuoteWindow().findChildren<QMenu*>())
    for (QAction* a : menu->actions())
      if (a->objectName() == "MhqOpen") open = a;
  ASSERT_NE(open, nullptr);
  open->trigger();
  QApplication::processEvents();
  ASSERT_EQ(run.m().DataDate, kMonday);
  for (const int pane : {receive::StatusPane::kShanghai, receive::StatusPane::kShenzhen}) {
    SCOPED_TRACE(pane);
    EXPECT_EQ(Colours(strip.Pic[static_cast<std::size_t>(pane)]->canvas().image()), 1) << "Friday's line stays";
  }
}

// Monday opened and its index not traded yet: a record that repeats the
// previous close with no volume (as a feed sends before the first trade, or
// all Saturday) shows in the index strip and on the status strip with no
// rising arrow and no red rise; the index's first trade brings them.
TEST(OpenDayViews, AnIndexNotTradedTodayShowsNoRiseInTheStripsOfTheRealWindows) {
  MondayRun run(At(9, 30, 7));
  run.IndexTick(1.0e9f);  // opens Monday
  ASSERT_EQ(run.m().DataDate, kMonday);
  ASSERT_EQ(run.app->State().Windows.ActiveView, store::ActiveViewOf::kQuoteTable);
  receive::vmMForm& strip = run.app->StatusStrip();
  PictureBox& zs = *run.app->QuoteWindow().ZsPic;
  PictureBox& sh = *strip.Pic[receive::StatusPane::kShanghai];

  receive::QuotePacket untraded = Quote(kQuoteSh, "1A0001", 3000.0f, 0.0f, 2.0e9f);
  untraded.PrevClose = untraded.Last;
  run.clock.Set(kMonday, At(9, 30, 10));
  run.IndexTick(untraded);
  EXPECT_EQ(LightRed(zs.canvas().image()), 0) << "a rising arrow in the index strip";
  EXPECT_EQ(LightRed(sh.canvas().image()), 0) << "a rise on the status strip";

  run.clock.Set(kMonday, At(9, 30, 13));
  run.IndexTick(Quote(kQuoteSh, "1A0001", 3001.0f, 9.0e7f, 3.0e9f));  // traded, up
  EXPECT_GT(LightRed(zs.canvas().image()), 0);
  EXPECT_GT(LightRed(sh.canvas().image()), 0);
}

}  // namespace
}  // namespace open_day_views_test
}  // namespace velmo
