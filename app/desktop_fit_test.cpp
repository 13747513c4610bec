// The windows on a real X display, with and without a window manager: the
// whole quote window, the keyboard wizard's box and the chart window stand
// above the status strip, none of their insides under it.  The binary starts
// its own Xvfb (and openbox with --wm) and runs the workstation on it over
// the xcb platform, as a user's desktop would.
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include <QWindow>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/workstation_app.h"
#include "app/x_display_test_main.h"
#include "chart/forms/frm_kline.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/process.h"
#include "platform/recv_driver.h"
#include "quotes/forms/frm_hq.h"
#include "quotes/forms/frm_key.h"
#include "receive/forms/vm_mform.h"
#include "store/quote_test_fixture.h"
#include "tools/demo_data/demo_market.h"

namespace velmo {
namespace desktop_fit_test {
namespace {

bool g_windowManager = false;

// Lets the window manager frame and place what was shown.
void Settle(int ms = 400) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    ::usleep(10000);
  }
}

QRect GlobalRect(const QWidget& w) { return QRect(w.mapToGlobal(QPoint(0, 0)), w.size()); }

struct Desktop : ::testing::Test {
  store::testing_support::TempRoot tmp;
  FakeRecvDriver driver;
  ScriptedDialogs dialogs;
  ManualClock clock{20260102, 10.5 * 3600};
  SingleInstanceLock lock;
  std::unique_ptr<WorkstationApp> app;

  void SetUp() override {
    demo::DemoOptions o;
    o.Securities = demo::kDemoMinSecurities;
    o.DayYears = 1;
    o.FiveMinuteDays = 0;
    o.DataDate = 20260102;
    ASSERT_TRUE(demo::WriteDemoFolder(tmp.root().root(), demo::MakeDemoMarket(o)).ok());
    app = std::make_unique<WorkstationApp>(AppServices{tmp.root(), clock, driver, dialogs, lock, "/velmo"});
    ASSERT_TRUE(app->Start());
    Settle();
  }

  QRect Strip() { return app->StatusStrip().frameGeometry(); }
  QRect Screen() { return QApplication::primaryScreen()->geometry(); }

  void Key(QWidget* to, int qtKey, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(to, &press);
  }

  // Nothing of `w`'s inside lies under the strip or off the screen.
  void ExpectClear(const QWidget& w, const char* what) {
    const QRect inside = GlobalRect(w);
    EXPECT_FALSE(inside.intersects(Strip())) << what << " inside " << inside.y() << "+" << inside.height()
                                             << " strip at " << Strip().y();
    EXPECT_TRUE(Screen().contains(w.frameGeometry())) << what;
  }
};

TEST_F(Desktop, TheQuoteWindowStandsWholeAboveTheStrip) {
  quotes::FrmHq& hq = app->QuoteWindow();
  if (g_windowManager) {
    ASSERT_GT(hq.frameGeometry().height(), hq.height()) << "no window manager framed the window";
  }
  EXPECT_EQ(hq.frameGeometry().topLeft(), QPoint(0, 0));
  EXPECT_EQ(hq.frameGeometry().width(), Screen().width());
  EXPECT_LE(hq.frameGeometry().bottom(), Strip().top());
  ExpectClear(hq, "quote window");
  // The index rows and their scroll bar end inside the window.
  const QRect inside = GlobalRect(hq);
  EXPECT_TRUE(inside.contains(GlobalRect(*hq.zsVSc))) << "index scroll bar";
}

TEST_F(Desktop, TheKeyboardWizardShowsItsInputAndAllItsHitsAboveTheStrip) {
  Key(app->QuoteWindow().HqPic, Qt::Key_6, "6");
  Settle();
  quotes::FrmKey* key = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* k = dynamic_cast<quotes::FrmKey*>(w); k && k->isVisible()) key = k;
  ASSERT_NE(key, nullptr);
  ExpectClear(*key, "keyboard wizard");
  EXPECT_LE(key->frameGeometry().bottom(), Strip().top());
  EXPECT_LE(key->frameGeometry().right(), Screen().right()) << key->frameGeometry().x() << "," << key->frameGeometry().width() << " inside " << key->geometry().x() << "," << key->width();
  // The input line and the whole list are inside the box as designed.
  EXPECT_TRUE(key->rect().contains(key->Txt->geometry()));
  EXPECT_TRUE(key->rect().contains(key->Lst->geometry()));
  key->close();
}

TEST_F(Desktop, TheChartWindowStandsAboveTheStrip) {
  Key(app->QuoteWindow().HqPic, Qt::Key_Return);
  Settle();
  chart::frmKline* k = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* c = dynamic_cast<chart::frmKline*>(w); c && c->isVisible()) k = c;
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->frameGeometry().topLeft(), QPoint(0, 0));
  // The title bar is on the screen: the inside stands below and right of the
  // frame's edges as the window manager drew them, not at the screen's corner
  // with the title bar above it.
  ASSERT_NE(k->windowHandle(), nullptr);
  const QMargins edges = k->windowHandle()->frameMargins();
  if (g_windowManager) EXPECT_GT(edges.top(), 0) << "no title bar";
  EXPECT_EQ(k->geometry().topLeft(), QPoint(edges.left(), edges.top()));
  ExpectClear(*k, "chart window");
  k->close();
}

}  // namespace
}  // namespace desktop_fit_test
}  // namespace velmo

int main(int argc, char** argv) {
  using velmo::desktop_fit_test::g_windowManager;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--wm") == 0) g_windowManager = true;
  return velmo::testing_support::RunTestsOnXDisplay(argc, argv, "1024x768x24", g_windowManager);
}
