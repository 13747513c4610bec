// Where the chart's pop-up and the windows without a place of their own stand
// on a real X display under openbox, read from the X server's window tree
// with xwininfo; the pointer and keys go through the X server (xdotool), as a
// user's do.  The binary starts its own Xvfb and openbox.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "analysis/forms/frm_inq.h"
#include "app/demo_desktop_test_support.h"
#include "app/workstation_app.h"
#include "app/x_display_test_main.h"
#include "app/x_window_tree.h"
#include "chart/forms/frm_avg_set.h"
#include "chart/forms/frm_cyc.h"
#include "chart/forms/frm_kline.h"
#include "formula/forms/frm_mag1.h"
#include "platform/clock.h"
#include "platform/forms/app_services.h"
#include "platform/forms/qt_dialogs.h"
#include "platform/process.h"
#include "platform/recv_driver.h"
#include "quotes/forms/frm_blk.h"
#include "quotes/forms/frm_color.h"
#include "quotes/forms/frm_fmt.h"
#include "quotes/forms/frm_hq.h"
#include "quotes/forms/frm_inbox.h"
#include "quotes/forms/help_menu_qt.h"
#include "receive/forms/vm_mform.h"
#include "reports/forms/frm_srh.h"
#include "store/quote_test_fixture.h"
#include "tools/demo_data/demo_market.h"

namespace velmo {
namespace desktop_place_test {
namespace {

using testing_support::CommandOutput;
using testing_support::XFrameOf;

void Settle(int ms) { testing_support::SettleEvents(ms); }

template <class T>
T* Shown() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* t = dynamic_cast<T*>(w); t && t->isVisible()) return t;
  return nullptr;
}

// The window of type T once it is shown, given up to five seconds, as the
// X server's events arrive late on a busy machine.
template <class T>
T* ShownSoon() {
  QElapsedTimer t;
  t.start();
  T* w = Shown<T>();
  while (w == nullptr && t.elapsed() < 5000) {
    Settle(50);
    w = Shown<T>();
  }
  return w;
}

// Whether `w` is hidden within `ms` milliseconds.
bool HiddenSoon(const QWidget& w, int ms = 5000) {
  QElapsedTimer t;
  t.start();
  while (w.isVisible() && t.elapsed() < ms) Settle(50);
  return !w.isVisible();
}

// Whether `w`, asked to be the active window, is within five seconds.
bool ActiveSoon(QWidget& w) {
  w.activateWindow();
  QElapsedTimer t;
  t.start();
  while (QApplication::activeWindow() != &w && t.elapsed() < 5000) Settle(50);
  return QApplication::activeWindow() == &w;
}

// The frame of `w` as the X server holds it, once it has stood still for a
// second (the window manager framed it and the screen keeper is done).
std::optional<QRect> RestingFrame(const QWidget& w) {
  std::optional<QRect> frame, last;
  int still = 0;
  QElapsedTimer t;
  t.start();
  while (still < 20 && t.elapsed() < 10000) {
    Settle(50);
    frame = XFrameOf(w.winId());
    still = frame && frame == last ? still + 1 : 0;
    last = frame;
  }
  return frame;
}

std::string Text(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

// The pointer through the X server: a click (or a double click) at `at` of `w`.
void Click(const QWidget& w, QPoint at, int times = 1) {
  const QPoint g = w.mapToGlobal(at);
  (void)CommandOutput("xdotool mousemove " + std::to_string(g.x()) + " " + std::to_string(g.y()) + " click --repeat " +
                      std::to_string(times) + " --delay 80 1");
  Settle(300);
}
void Keys(const std::string& keys) {
  (void)CommandOutput("xdotool " + keys);
  Settle(300);
}

struct DesktopPlace : ::testing::Test, testing_support::DemoDesktop {
  DesktopPlace() : DemoDesktop(500) {}
  void SetUp() override { ASSERT_TRUE(started); }
  // The chart opened from the quote table, framed and active.
  chart::frmKline* OpenChart() {
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(app->QuoteWindow().HqPic, &enter);
    auto* k = Shown<chart::frmKline>();
    if (k == nullptr || !RestingFrame(*k)) return nullptr;
    return ActiveSoon(*k) ? k : nullptr;
  }
  // The screen above the status strip.
  QRect Free() {
    const std::optional<QRect> strip = XFrameOf(app->StatusStrip().winId());
    return QRect(0, 0, 1024, strip ? strip->y() : 768);
  }
};

// Every run, the pop-up of a clicked bar opens beside the quote panel, on the
// screen above the strip, also after one of its editors was left with Esc,
// 流通盘 and 每股盈利 were edited, the pop-up was closed by its close box and
// the question answered 确定.  (It was put at the screen's corner, over the
// chart's menus, when the screen keeper moved it inside its show.)
TEST_F(DesktopPlace, TheDayInformationPopUpOpensBesideTheQuotePanelAfterItsEditsWereKept) {
  chart::frmKline* k = OpenChart();
  ASSERT_NE(k, nullptr);
  const QPoint bar(k->picK->width() / 2, k->picK->height() / 2);
  const int besideX = k->picD->mapToGlobal(QPoint(0, 0)).x() + 4;
  // The question, answered 确定 by a click through the X server.
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible() && XFrameOf(b->winId()))
        for (QAbstractButton* button : b->buttons())
          if (b->buttonRole(button) == QMessageBox::AcceptRole) {
            const QPoint c = button->mapToGlobal(button->rect().center());
            (void)CommandOutput("xdotool mousemove " + std::to_string(c.x()) + " " + std::to_string(c.y()) +
                                " click 1");
          }
  });
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    Click(*k->picK, bar);
    auto* inq = ShownSoon<analysis::FrmInq>();
    ASSERT_NE(inq, nullptr);
    const std::optional<QRect> opened = RestingFrame(*inq);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(Free().contains(*opened)) << Text(*opened);
    EXPECT_NEAR(opened->x(), besideX, 3) << Text(*opened);
    // An editor left with Esc, then 流通盘 and 每股盈利 edited.
    Click(*inq->Label1[4], QPoint(3, inq->Label1[4]->height() / 2), 2);
    Keys("key Escape");
    for (const auto& [row, value] : {std::pair{9, "5000"}, std::pair{10, "0.5"}}) {
      Click(*inq->Label1[static_cast<std::size_t>(row)], QPoint(3, inq->Label1[4]->height() / 2), 2);
      Keys(std::string("type ") + value);
      Keys("key Return");
    }
    // Closed by its close box, at the right of its title bar.
    answer.start(300);
    Keys("mousemove " + std::to_string(opened->right() - 8) + " " + std::to_string(opened->y() + 10) + " click 1");
    const bool closed = HiddenSoon(*inq, 8000);
    answer.stop();
    ASSERT_TRUE(closed) << "the pop-up did not close";
    EXPECT_EQ(app->State().Market.CurQuote.FloatShares, 5000);

    Click(*k->picK, bar + QPoint(8 * run, 0));
    inq = ShownSoon<analysis::FrmInq>();
    ASSERT_NE(inq, nullptr);
    const std::optional<QRect> reopened = RestingFrame(*inq);
    ASSERT_TRUE(reopened);
    EXPECT_TRUE(Free().contains(*reopened)) << Text(*reopened);
    EXPECT_NEAR(reopened->x(), besideX, 3) << Text(*reopened);
    EXPECT_GT(reopened->y(), k->picD->mapToGlobal(QPoint(0, 0)).y()) << Text(*reopened);
    // Esc takes it away with the cursor (the figures were answered already).
    ASSERT_TRUE(ActiveSoon(*k));
    Keys("key Escape");
    ASSERT_TRUE(HiddenSoon(*inq));
  }
}

// A window whose form gives it no place of its own stands centred over the
// window it was opened from, not at the screen's corner over that window's
// menu bar nor where the toolkit's own centring of a dialog puts it (over the
// inside of the owner, half a title bar low): the formula manager, the text
// search, the About box and the average-line editor from the chart; the text
// search, the About box, the stock chooser, the colour and format dialogs and
// the name lock from the quote window.
TEST_F(DesktopPlace, WindowsWithoutAPlaceOfTheirOwnStandCentredOverTheirOwner) {
  chart::frmKline* k = OpenChart();
  ASSERT_NE(k, nullptr);
  const auto centred = [this](QWidget& w, const QWidget& owner, const char* what) {
    SCOPED_TRACE(what);
    const std::optional<QRect> frame = RestingFrame(w);
    const std::optional<QRect> over = RestingFrame(owner);
    ASSERT_TRUE(frame && over);
    EXPECT_TRUE(Free().contains(*frame)) << Text(*frame);
    const bool atCentre = std::abs(frame->center().x() - over->center().x()) <= 2 &&
                          std::abs(frame->center().y() - over->center().y()) <= 2;
    EXPECT_TRUE(atCentre) << Text(*frame) << " over " << Text(*over) << " (owner " << owner.winId() << ")\n"
                          << CommandOutput("xwininfo -root -tree");
  };
  // The window `shown` finds, opened by menu item `item` of `owner`.
  const auto from = [&](QWidget& owner, QAction* item, const char* what, auto* shown) {
    ASSERT_NE(item, nullptr) << what;
    // The owner active, as the user's click on its menu leaves it.
    ASSERT_TRUE(ActiveSoon(owner)) << what;
    item->trigger();
    QWidget* w = shown();
    ASSERT_NE(w, nullptr) << what;
    centred(*w, owner, what);
    w->close();
    Settle(300);
  };
  from(*k, k->ActionNamed("Kmenu_Manag"), "自编公式管理 from the chart",
       +[]() -> QWidget* { return Shown<formula::FrmMag1>(); });
  from(*k, k->ActionNamed("Search"), "信息搜索 from the chart", +[]() -> QWidget* { return Shown<reports::FrmSrh>(); });
  from(*k, k->ActionNamed("kAbout"), "关于 from the chart", +[]() -> QWidget* { return Shown<quotes::FrmAbout>(); });
  from(*k, k->ActionNamed("Kmenu_AvgSet"), "均线设定 from the chart",
       +[]() -> QWidget* { return Shown<chart::FrmAvgSet>(); });
  from(*k, k->ActionNamed("Kmenu_datechg"), "周期切换顺序 from the chart",
       +[]() -> QWidget* { return Shown<chart::FrmCyc>(); });

  k->close();
  quotes::FrmHq& hq = app->QuoteWindow();
  ASSERT_TRUE(RestingFrame(hq));
  QAction* hqSearch = nullptr;
  for (QAction* a : hq.findChildren<QAction*>())
    if (a->text().startsWith(QString::fromUtf8("信息搜索"))) hqSearch = a;
  const auto item = [&hq](const char* name) { return hq.findChild<QAction*>(name); };
  from(hq, hqSearch, "信息搜索 from the quote window", +[]() -> QWidget* { return Shown<reports::FrmSrh>(); });
  from(hq, item("MhqAbout"), "关于 from the quote window", +[]() -> QWidget* { return Shown<quotes::FrmAbout>(); });
  from(hq, item("MhqOpenSelect"), "选择分析股票 from the quote window",
       +[]() -> QWidget* { return Shown<quotes::FrmBlk>(); });
  from(hq, item("MhqFmtBc"), "系统颜色设定 from the quote window",
       +[]() -> QWidget* { return Shown<quotes::FrmColor>(); });
  from(hq, item("MhqFmtFc"), "显示格式设定 from the quote window", +[]() -> QWidget* { return Shown<quotes::FrmFmt>(); });
  from(hq, item("SeaName"), "股名锁定 from the quote window", +[]() -> QWidget* { return Shown<quotes::FrmInBox>(); });
}

// A box asked for before any window of the program is shown (the second
// copy's refusal) stands over the screen's middle, not over the corner where
// the quote window, not shown yet, would stand.
TEST(DesktopPlaceAlone, ABoxBeforeAnyWindowIsShownStandsCentredOnTheScreen) {
  QWidget main;  // the quote window before its show
  main.setGeometry(0, 0, 640, 480);
  QtDialogs dialogs(&main);
  std::optional<QRect> frame;
  QRect inside;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    poll.stop();
    frame = RestingFrame(*box);
    inside = box->geometry();
    box->reject();
  });
  poll.start(20);
  dialogs.MsgBox("系统程序已经运行，不能再次调用", MsgBoxButtons::OK, "Velmo");
  ASSERT_TRUE(frame.has_value());
  // Over the screen's middle, where it stood over the top left corner before:
  // its inside centred (it stood 10 pixels left of the middle and 40 above,
  // the toolkit's guess of a frame), the window manager's title bar above.
  EXPECT_TRUE(frame->contains(QPoint(512, 384))) << Text(*frame);
  EXPECT_NEAR(inside.center().x(), 512, 2) << Text(inside);
  EXPECT_NEAR(inside.center().y(), 384, 2) << Text(inside);
}

}  // namespace
}  // namespace desktop_place_test
}  // namespace velmo

int main(int argc, char** argv) {
  return velmo::testing_support::RunTestsOnXDisplay(argc, argv, "1024x768x24", true);
}
