// The close of day's questions on a real X display under openbox: each one
// that comes while the progress box is up stands in front of it, as the
// window manager stacks them (read from the X server's window tree with
// xwininfo, not from anything the program says about itself).  The binary
// starts its own Xvfb and openbox.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "accounts/forms/frm_tarn.h"
#include "analysis/forms/frm_ind.h"
#include "app/feed_session_fixture.h"
#include "app/workstation_app.h"
#include "app/x_display_test_main.h"
#include "app/demo_desktop_test_support.h"
#include "app/x_window_tree.h"
#include "chart/forms/frm_avg_set.h"
#include "chart/forms/frm_cyc.h"
#include "chart/forms/frm_tech.h"
#include "chart/forms/frm_kline.h"
#include "formula/forms/frm_mag1.h"
#include "multistock/forms/frm_dgpk.h"
#include "multistock/pane_painter.h"
#include "platform/clock.h"
#include "platform/forms/app_services.h"
#include "platform/forms/minimise_guard.h"
#include "platform/forms/screen_fit.h"
#include "platform/forms/type_ahead.h"
#include "platform/forms/qt_dialogs.h"
#include "platform/process.h"
#include "platform/record_file.h"
#include "platform/recv_driver.h"
#include "quotes/forms/frm_blk.h"
#include "quotes/forms/frm_color.h"
#include "quotes/forms/frm_fmt.h"
#include "quotes/forms/frm_hq.h"
#include "quotes/forms/frm_inbox.h"
#include "quotes/forms/frm_key.h"
#include "quotes/forms/help_menu_qt.h"
#include "quotes/key_wizard.h"
#include "receive/close_day.h"
#include "receive/forms/frm_init.h"
#include "receive/forms/frm_msg.h"
#include "reports/forms/frm_f10.h"
#include "reports/forms/frm_srh.h"
#include "reports/pick_result_file.h"
#include "selection/forms/frm_sele.h"
#include "selection/forms/frm_talk.h"
#include "store/quote_test_fixture.h"
#include "ticks/big_trade_list.h"
#include "ticks/forms/frm_jsb.h"
#include "ticks/forms/frm_mx.h"
#include "ticks/forms/frm_pak.h"
#include "ticks/trade_paging.h"
#include "tools/demo_data/demo_market.h"

namespace velmo {
namespace desktop_stack_test {
namespace {

using testing_support::CommandOutput;
using testing_support::ListedIds;
using testing_support::TopOf;

void Settle(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    ::usleep(10000);
  }
}

// Window `id` is mapped in a frame of the window manager's: stacked where
// the manager put it.
bool Framed(unsigned long id) {
  return TopOf(id) != id && CommandOutput("xwininfo -id " + std::to_string(id) + " 2>/dev/null").find("IsViewable") !=
                                std::string::npos;
}

// The place of window `id` in the root's stack, 0 the bottom; -1 when it is
// not found.  xwininfo lists the root's children from the top down.
int StackPlace(unsigned long id) {
  const unsigned long top = TopOf(id);
  const std::vector<unsigned long> order = ListedIds(CommandOutput("xwininfo -root -children 2>/dev/null"), "children:");
  for (std::size_t i = 0; i < order.size(); ++i)
    if (order[i] == top) return static_cast<int>(order.size() - 1 - i);
  return -1;
}

QMessageBox* ShownQuestion() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) return b;
  return nullptr;
}

receive::FrmMsg* ShownProgressBox() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = dynamic_cast<receive::FrmMsg*>(w); m && m->isVisible()) return m;
  return nullptr;
}

struct Seen {
  std::string text;
  bool progressShown = false;
  int questionPlace = -1, progressPlace = -1;
};

using testing_support::DemoDesktop;

TEST(DesktopStack, EveryCloseOfDayQuestionStandsInFrontOfTheProgressBox) {
  DemoDesktop d;
  ASSERT_TRUE(d.started);
  WorkstationApp& app = *d.app;

  QAction* close = nullptr;
  for (QAction* a : app.QuoteWindow().findChildren<QAction*>())
    if (a->text() == QString::fromUtf8("收盘处理")) close = a;
  ASSERT_NE(close, nullptr);

  // Each question as it comes: once the window manager has framed and
  // mapped it (and the progress box), where the two stand; then Return through
  // the X server, as the user answers (a question under the box may not have
  // the focus: after a while its 是 is pressed from here).
  std::vector<Seen> seen;
  QMessageBox* last = nullptr;  // with its text: the next box may stand where it stood
  QString lastText;
  bool clicked = false;
  std::pair<int, int> lastPlaces{-1, -1};
  int steady = 0;
  QTimer watch;
  QElapsedTimer since;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    QMessageBox* box = ShownQuestion();
    if (!box) {
      last = nullptr;
      return;
    }
    if (box != last || box->text() != lastText) {
      last = box;
      lastText = box->text();
      clicked = false;
      steady = 0;
      since.start();
      return;
    }
    QAbstractButton* yes = nullptr;
    for (QAbstractButton* b : box->buttons())
      if (box->buttonRole(b) == QMessageBox::YesRole) yes = b;
    if (!yes) return;
    if (!clicked) {
      receive::FrmMsg* progress = ShownProgressBox();
      if (!Framed(box->winId()) || (progress && !Framed(progress->winId()))) return;
      // The stack as it stays: the same at ten reads in a row, once the
      // window manager has done with the box's own requests (its raise and
      // activation come after the map).
      const std::pair<int, int> places{StackPlace(box->winId()), progress ? StackPlace(progress->winId()) : -1};
      steady = places == lastPlaces ? steady + 1 : 0;
      lastPlaces = places;
      if (steady < 10) return;
      clicked = true;
      Seen s;
      s.text = box->text().toStdString();
      s.progressShown = progress != nullptr;
      s.questionPlace = places.first;
      s.progressPlace = places.second;
      if (const char* dir = std::getenv("VELMO_STACK_PNG_DIR"))
        (void)CommandOutput("import -window root " + std::string(dir) + "/question-" + std::to_string(seen.size()) + ".png");
      seen.push_back(s);
      (void)CommandOutput("xdotool key Return");
    } else if (since.elapsed() > 8000) {
      yes->click();
    }
  });
  watch.start(50);
  QTimer::singleShot(0, close, [close] { close->trigger(); });
  QElapsedTimer t;
  t.start();
  while (seen.size() < 3 && t.elapsed() < 30000) Settle(50);
  Settle(300);
  watch.stop();

  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].text.rfind(receive::kCloseQuestion, 0), 0u);
  EXPECT_GE(seen[0].questionPlace, 0);
  for (std::size_t i = 1; i < seen.size(); ++i) {
    SCOPED_TRACE(seen[i].text);
    ASSERT_TRUE(seen[i].progressShown);
    ASSERT_GE(seen[i].progressPlace, 0);
    EXPECT_GT(seen[i].questionPlace, seen[i].progressPlace) << "the question under the progress box";
  }
  EXPECT_EQ(seen[1].text, receive::kPakQuestion);
  EXPECT_EQ(seen[2].text, receive::kMinuteQuestion);
}

// The progress box of the exit save is seen with its text before the save
// begins: the save holds the event loop, so a box shown but not yet framed
// and painted by then stays an empty frame over the windows behind it.
// What the X server shows is read at once, with no event handled between.
TEST(DesktopStack, TheSaveBoxShowsItsTextBeforeTheWorkBegins) {
  InstallQtServices();
  receive::Frminit box;
  box.ShowSaving();
  ASSERT_TRUE(box.Label2->isVisible());
  const QRect label(box.mapToGlobal(box.Label2->pos()), box.Label2->size());
  const QImage shown = QGuiApplication::primaryScreen()->grabWindow(0, label.x(), label.y(), label.width(),
                                                                    label.height()).toImage();
  ASSERT_FALSE(shown.isNull());
  const QRgb back = box.palette().color(QPalette::Window).rgb();
  const QRgb text = box.Label2->palette().color(QPalette::WindowText).rgb();
  int backs = 0, texts = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) {
      const QRgb p = shown.pixel(x, y) | 0xff000000u;
      backs += p == (back | 0xff000000u);
      texts += p == (text | 0xff000000u);
    }
  EXPECT_GT(backs, shown.width() * shown.height() / 3) << "the box's inside is not drawn";
  EXPECT_GT(texts, 0) << "no text in the box";
  box.Unload();
}

// A plain main window that the program's dialogs stand over.
struct DialogOwner {
  QWidget main;
  QtDialogs dialogs;

  DialogOwner() {
    InstallQtServices();
    main.setWindowTitle(QStringLiteral("main"));
    main.setGeometry(0, 20, 900, 700);
    dialogs.SetParent(&main);
  }
};

// A message that follows an answered question (a wrong password, say) is
// asked while no window is active yet: it belongs to the window the question
// was asked from, so that window stays in front of the main window, which a
// message of its own would raise over it.
TEST(DesktopStack, AMessageAfterAnAnsweredQuestionStaysWithTheWindowItWasAskedFrom) {
  DialogOwner owner;
  QWidget& main = owner.main;
  QtDialogs& dialogs = owner.dialogs;
  main.show();
  QElapsedTimer t;
  t.start();
  while (!Framed(main.winId()) && t.elapsed() < 5000) Settle(50);
  Settle(300);
  QWidget talk(nullptr, Qt::Dialog);
  talk.setWindowTitle(QStringLiteral("talk"));
  talk.setGeometry(300, 200, 300, 200);
  talk.show();
  talk.raise();
  talk.activateWindow();
  t.start();
  while ((!Framed(talk.winId()) || QApplication::activeWindow() != &talk) && t.elapsed() < 5000) Settle(50);
  ASSERT_EQ(QApplication::activeWindow(), &talk);

  // The question answered through the X server once it is mapped; the
  // message, once the stack has stayed the same for ten reads, read and
  // answered.
  bool answered = false, read = false;
  int talkPlace = -1, mainPlace = -1, steady = 0;
  std::pair<int, int> last{-1, -1};
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible()) continue;
      if (qobject_cast<QInputDialog*>(w) && !answered && Framed(w->winId())) {
        answered = true;
        (void)CommandOutput("xdotool key 1 Return");
      }
      if (qobject_cast<QMessageBox*>(w) && !read && Framed(w->winId())) {
        const std::pair<int, int> places{StackPlace(talk.winId()), StackPlace(main.winId())};
        steady = places == last ? steady + 1 : 0;
        last = places;
        if (steady < 10) return;
        read = true;
        talkPlace = places.first;
        mainPlace = places.second;
        (void)CommandOutput("xdotool key Return");
      }
    }
  });
  watch.start(50);
  bool done = false;
  QTimer::singleShot(0, &talk, [&] {
    (void)dialogs.PasswordBox("password");
    dialogs.MsgBox("wrong");
    done = true;
  });
  t.start();
  while (!done && t.elapsed() < 20000) Settle(50);
  watch.stop();
  ASSERT_TRUE(done);
  ASSERT_TRUE(read);
  EXPECT_GT(talkPlace, mainPlace) << "the main window raised over the window the question came from";
}

// A dialog has no minimise button, but openbox gives it one and minimises
// the window that owns it along with it: the dialog minimised while in use
// comes back at once, with its owner; minimised along with its owner, it
// stays down with it.
TEST(DesktopStack, ADialogMinimisedByItsOwnButtonComesBackAndOneMinimisedWithItsOwnerStaysDown) {
  MinimiseGuard guard;
  QWidget main;
  main.setGeometry(0, 20, 700, 500);
  main.show();
  QDialog dialog(&main);
  dialog.setGeometry(200, 150, 300, 200);
  dialog.show();
  const auto viewable = [](const QWidget& w) {
    return CommandOutput("xwininfo -id " + std::to_string(w.winId()) + " 2>/dev/null").find("IsViewable") !=
           std::string::npos;
  };
  const auto waitFor = [](const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 5000) Settle(50);
    return done();
  };
  const auto activate = [&waitFor](QWidget& w) {
    w.raise();
    w.activateWindow();
    return waitFor([&w] { return QApplication::activeWindow() == &w; });
  };
  ASSERT_TRUE(waitFor([&] { return Framed(main.winId()) && Framed(dialog.winId()); }));
  ASSERT_TRUE(activate(dialog));

  // Its own button, as the window manager's iconify of the active dialog.
  bool minimised = false;
  struct Seen : QObject {
    bool* minimised;
    explicit Seen(bool* m) : minimised(m) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::WindowStateChange) *minimised = true;
      return false;
    }
  } seen(&minimised);
  dialog.installEventFilter(&seen);
  (void)CommandOutput("xdotool windowminimize " + std::to_string(dialog.winId()));
  ASSERT_TRUE(waitFor([&] { return minimised; })) << "the window manager minimised nothing";
  EXPECT_TRUE(waitFor([&] { return viewable(dialog) && viewable(main); })) << "the dialog stayed minimised";
  EXPECT_FALSE(dialog.windowState() & Qt::WindowMinimized);

  // The owner minimised while in use takes the dialog down with it.
  ASSERT_TRUE(activate(main));
  (void)CommandOutput("xdotool windowminimize " + std::to_string(main.winId()));
  ASSERT_TRUE(waitFor([&] { return !viewable(main) && !viewable(dialog); }));
  Settle(500);
  EXPECT_FALSE(viewable(dialog));
  EXPECT_FALSE(viewable(main));
  dialog.removeEventFilter(&seen);
}

// A window placed before it shows, whose frame would run under the status
// strip (the day's big-trade list beside the chart at 1024x768), is moved up
// as little as that takes, not to the screen's corner, where openbox put a
// window moved again before it was mapped.
TEST(DesktopStack, AWindowPlacedUnderTheStripIsMovedUpNotToTheCorner) {
  const QRect free(0, 0, 1280, 744);
  OnScreenKeeper keeper([free] { return free; });
  QWidget main;
  main.setGeometry(0, 20, 700, 500);
  main.show();
  // Framed, and its margins seen by the keeper's checks after its show.
  QElapsedTimer t;
  t.start();
  while ((!Framed(main.winId()) || main.windowHandle()->frameMargins().top() <= 0) && t.elapsed() < 5000) Settle(50);
  Settle(500);
  QWidget w(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
  w.setAttribute(Qt::WA_ShowWithoutActivating);
  w.setFixedSize(191, 253);
  w.move(120, 491);
  w.show();
  // Until the frame has stood still for thirty reads in a row.
  std::optional<QRect> frame, last;
  int still = 0;
  t.start();
  while (still < 30 && t.elapsed() < 10000) {
    Settle(50);
    frame = Framed(w.winId()) ? testing_support::XFrameOf(w.winId()) : std::nullopt;
    still = frame && frame == last ? still + 1 : 0;
    last = frame;
  }
  ASSERT_TRUE(frame.has_value());
  EXPECT_TRUE(free.contains(*frame)) << frame->x() << "," << frame->y() << " " << frame->width() << "x"
                                     << frame->height();
  EXPECT_NEAR(frame->x(), 120, 2);
  EXPECT_GT(frame->y(), 400);
}

// What the X server shows of `w`'s rectangle `r` (in `w`'s coordinates).
QImage Shown(const QWidget& w, const QRect& r) {
  const QPoint at = w.mapToGlobal(r.topLeft());
  return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), r.width(), r.height()).toImage();
}

// `w` activated through the window manager, as a click or Alt+Tab does: the
// program is told nothing but that the window manager activated it.  True
// once the window is the active one and stands at the top of the stack.
bool ActivatedByTheWindowManager(QWidget& w, const std::vector<QWidget*>& others) {
  (void)CommandOutput("xdotool windowactivate " + std::to_string(w.winId()));
  QElapsedTimer t;
  t.start();
  const auto inFront = [&] {
    if (QApplication::activeWindow() != &w) return false;
    for (QWidget* o : others)
      if (StackPlace(o->winId()) > StackPlace(w.winId())) return false;
    return true;
  };
  while (!inFront() && t.elapsed() < 5000) Settle(50);
  Settle(300);
  return inFront();
}

// The quote window raised over the open chart through the window manager is
// the front view: its page catches up with the quotes that came while it was
// covered, and follows the feed from then on; the chart raised again is
// refreshed again.  Read from what the X server shows.
TEST(DesktopStack, TheWindowTheWindowManagerRaisesIsTheOneTheFeedRefreshes) {
  InstallQtServices();
  testing_support::FeedSession s(600, UdpRecvDriver::Reading::OwnThread);
  ASSERT_EQ(s.error(), "");
  s.SendAllQuotes();
  quotes::FrmHq& hq = s.app().QuoteWindow();
  Workstation& ws = s.app().State();
  ASSERT_TRUE(ActivatedByTheWindowManager(hq, {}));
  // The page's rows below the header (the index strip is a surface of its own).
  const QRect rows(0, hq.HqLab[0]->height(), hq.HqPic->width(), hq.HqPic->height() / 3);
  const QImage before = Shown(*hq.HqPic, rows);

  // Enter on the selected row, the page's first.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(hq.HqPic, &enter);
  chart::frmKline* k = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* c = dynamic_cast<chart::frmKline*>(w); c && c->isVisible()) k = c;
  ASSERT_NE(k, nullptr);
  ASSERT_TRUE(ActivatedByTheWindowManager(*k, {&hq}));
  ASSERT_EQ(ws.Windows.ActiveView, store::ActiveViewOf::kChart);
  const int firstRow = ws.Quotes.ShownList[static_cast<std::size_t>(ws.Quotes.ShownTop + 1)];
  const std::int32_t volume = ws.Market.QuoteTable[firstRow].Volume;
  s.SendRound(256);
  s.Tick();
  Settle(200);
  ASSERT_GT(ws.Market.QuoteTable[firstRow].Volume, volume) << "the page's first security traded";

  // Raised: the quotes that came while it was covered are on the page at once.
  ASSERT_TRUE(ActivatedByTheWindowManager(hq, {k}));
  EXPECT_EQ(ws.Windows.ActiveView, store::ActiveViewOf::kQuoteTable);
  const QImage raised = Shown(*hq.HqPic, rows);
  EXPECT_TRUE(raised != before) << "the raised table shows the figures of before the chart opened";
  // And the next quotes reach it.
  s.SendRound(256);
  s.Tick();
  Settle(300);
  EXPECT_TRUE(Shown(*hq.HqPic, rows) != raised) << "the raised table does not follow the feed";

  // Covered now, the chart keeps what it drew; raised again, it shows at once
  // the quote of its security that came meanwhile, and the next ones.
  const QImage covered = k->picD->canvas().image();
  s.SendRound(256);
  s.Tick();
  Settle(200);
  EXPECT_TRUE(k->picD->canvas().image() == covered) << "the covered chart is still drawn";
  ASSERT_TRUE(ActivatedByTheWindowManager(*k, {&hq}));
  EXPECT_EQ(ws.Windows.ActiveView, store::ActiveViewOf::kChart);
  EXPECT_TRUE(k->picD->canvas().image() != covered) << "the chart raised again shows the quote panel of before";
  const QRect panel(QPoint(0, 0), k->picD->size());
  const QImage caughtUp = Shown(*k->picD, panel);
  s.SendRound(256);
  s.Tick();
  Settle(300);
  EXPECT_TRUE(Shown(*k->picD, panel) != caughtUp) << "the chart raised again does not follow the feed";
}

// The first visible window of type T, or nullptr.
template <class T>
T* ShownOf() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* t = dynamic_cast<T*>(w); t && t->isVisible()) return t;
  return nullptr;
}

// A list the chart puts into the quote table while the multi-stock view it
// opened stays open behind it (显示结果 of 智能选股, a picker's 甲榜): the
// chart closes and the quote window stands in front of that view, active and
// the front view, as the X server stacks them.  The chart's closing alone let
// the window manager give the multi-stock view the front, over the table the
// list was shown in.
TEST(DesktopStack, AListShownFromTheChartRaisesTheQuoteWindowOverTheMultiStockView) {
  DemoDesktop d;
  ASSERT_TRUE(d.started);
  quotes::FrmHq& hq = d.app->QuoteWindow();
  Workstation& ws = d.app->State();

  // The picker's list: three Shanghai securities of the market.
  std::vector<std::string> codes;
  for (int row = 1; row <= ws.Market.QuoteCount && codes.size() < 3; ++row)
    if (ws.Market.QuoteTable[row].MarketCode == store::MarketCode::kShA)
      codes.push_back(std::to_string(ws.Market.QuoteTable[row].Code));
  ASSERT_EQ(codes.size(), 3u);
  std::vector<reports::PickEntryText> entries;
  for (const std::string& c : codes) entries.push_back({c, 0});
  const std::vector<std::byte> file = reports::EncodePickResultFile(20260102, entries);
  ASSERT_TRUE(RewriteFile(d.tmp.root().Resolve(reports::PickResultPath(1)), file).ok());

  struct Case {
    const char* name;
    std::function<void(chart::frmKline&)> show;
  };
  const Case cases[] = {
      {"显示结果", [&](chart::frmKline& k) {
         k.Hooks.MenuClick("Kmenu_StockSelect");
         Settle(300);
         auto* sele = ShownOf<selection::FrmSele>();
         ASSERT_NE(sele, nullptr);
         sele->Command1->click();
         sele->Command9->click();
         ASSERT_GT(sele->List3->count(), 0);
         sele->Command5->click();
       }},
      {"甲榜", [](chart::frmKline& k) { k.Hooks.MenuClick("kMenu_cy1"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ActivatedByTheWindowManager(hq, {}));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(hq.HqPic, &enter);
    auto* k = ShownOf<chart::frmKline>();
    ASSERT_NE(k, nullptr);
    ASSERT_TRUE(ActivatedByTheWindowManager(*k, {&hq}));
    auto* dg = ShownOf<multistock::FrmDgpk>();
    if (dg == nullptr) {
      k->Hooks.MenuClick("Kmenu_4stock");
      dg = ShownOf<multistock::FrmDgpk>();
    }
    ASSERT_NE(dg, nullptr);
    ASSERT_TRUE(ActivatedByTheWindowManager(*dg, {&hq, k}));
    ASSERT_TRUE(ActivatedByTheWindowManager(*k, {&hq, dg}));
    ASSERT_EQ(ws.Windows.ActiveView, store::ActiveViewOf::kChart);

    c.show(*k);
    QElapsedTimer t;
    t.start();
    const auto settled = [&] {
      return !k->isVisible() && QApplication::activeWindow() == &hq && StackPlace(hq.winId()) > StackPlace(dg->winId());
    };
    while (!settled() && t.elapsed() < 5000) Settle(50);
    Settle(500);  // and it stays so once the window manager is done
    EXPECT_EQ(ShownOf<chart::frmKline>(), nullptr);
    EXPECT_TRUE(dg->isVisible()) << "the multi-stock view stays open";
    EXPECT_EQ(QApplication::activeWindow(), &hq);
    EXPECT_GT(StackPlace(hq.winId()), StackPlace(dg->winId())) << "the quote window under the multi-stock view";
    EXPECT_EQ(ws.Windows.ActiveView, store::ActiveViewOf::kQuoteTable);
    EXPECT_GT(ws.Quotes.ShownCount, 0);
  }
}

// Keys typed fast through the X server (XTest, 5 ms apart) while the
// keyboard wizard opens: "6000" goes into its box in the order typed, also
// the keys that reach the window typed in before the window manager gives the
// box the focus, and Down, Down, Enter then open the box's second line, from
// the quote window and from the chart alike.
TEST(DesktopStack, KeysTypedWhileTheWizardOpensGoIntoItsBox) {
  DemoDesktop d;
  ASSERT_TRUE(d.started);
  quotes::FrmHq& hq = d.app->QuoteWindow();
  Workstation& ws = d.app->State();
  const std::vector<receive::KeyEntry> hits = quotes::SearchKeyIndex(ws.Keys, "6000");
  ASSERT_GE(hits.size(), 2u);
  for (const bool fromChart : {false, true}) {
    SCOPED_TRACE(fromChart ? "from the chart" : "from the quote window");
    ASSERT_TRUE(ActivatedByTheWindowManager(hq, {}));
    chart::frmKline* k = nullptr;
    if (fromChart) {
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QApplication::sendEvent(hq.HqPic, &enter);
      k = ShownOf<chart::frmKline>();
      ASSERT_NE(k, nullptr);
      ASSERT_TRUE(ActivatedByTheWindowManager(*k, {&hq}));
    }
    ws.Market.CurCode.clear();
    // xdotool runs beside the event loop, as a user's typing does.
    const pid_t typist =
        testing_support::SpawnForTest({"xdotool", "key", "--delay", "5", "6", "0", "0", "0", "Down", "Down", "Return"});
    ASSERT_GT(typist, 0);
    // The box's text as it changes, from the first look at the box on.
    std::string typed;
    QPointer<quotes::FrmKey> watched;
    QElapsedTimer t;
    t.start();
    while (ws.Market.CurCode != hits[1].Code && t.elapsed() < 5000) {
      if (auto* box = ShownOf<quotes::FrmKey>(); box != nullptr && box != watched) {
        watched = box;
        typed = box->Txt->text().toStdString();
        QObject::connect(box->Txt, &QLineEdit::textChanged, box,
                         [&typed](const QString& text) { typed = text.toStdString(); });
      }
      Settle(10);
    }
    ::waitpid(typist, nullptr, 0);
    Settle(200);
    if (const char* dir = std::getenv("VELMO_STACK_PNG_DIR"))
      (void)CommandOutput("import -window root " + std::string(dir) + "/typed-" + (fromChart ? "chart" : "table") +
                          ".png");
    EXPECT_EQ(typed, "6000");
    EXPECT_EQ(ws.Market.CurCode, hits[1].Code) << "the second line of the box was not opened";
    EXPECT_EQ(ShownOf<quotes::FrmKey>(), nullptr) << "the box stayed open";
    auto* opened = ShownOf<chart::frmKline>();
    ASSERT_NE(opened, nullptr);
    opened->close();
    Settle(300);
  }
}

// Types `keys` through the X server, 5 ms a key (as fast as XTest types),
// beside the event loop, as a user's typing comes; done once xdotool ends.
pid_t TypeFast(const std::vector<std::string>& keys) {
  std::vector<std::string> args{"xdotool", "key", "--delay", "5"};
  args.insert(args.end(), keys.begin(), keys.end());
  return testing_support::SpawnForTest(args);
}

// Until `done` holds, the typist has ended, and 300 ms more have passed.
bool TypedUntil(pid_t typist, const std::function<bool()>& done, int ms = 8000) {
  QElapsedTimer t;
  t.start();
  int status = 0;
  bool ended = false;
  while (t.elapsed() < ms && !(ended && done())) {
    Settle(10);
    if (!ended && ::waitpid(typist, &status, WNOHANG) == typist) ended = true;
  }
  if (!ended) ::waitpid(typist, &status, 0);
  Settle(300);
  return done();
}

// The text of the modal box the typist's keys open (`shownBox`, nullptr
// while none is up), read from a timer as the box runs a loop of its own:
// once the typist is done and the text is `whole`, or 1.5 s later; the box
// is cancelled then.  Nothing when no box opened within 10 s.
std::optional<QString> TypedIntoModal(pid_t typist, const QString& whole, const std::function<QDialog*()>& shownBox,
                                      const std::function<QString(const QDialog&)>& textOf) {
  std::optional<QString> typed;
  bool ended = false;
  QElapsedTimer sinceEnd, t;
  t.start();
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    int status = 0;
    if (!ended && ::waitpid(typist, &status, WNOHANG) == typist) {
      ended = true;
      sinceEnd.start();
    }
    QDialog* box = shownBox();
    if (box == nullptr || typed) return;
    const QString text = textOf(*box);
    if ((ended && (text == whole || sinceEnd.elapsed() > 1500)) || t.elapsed() > 10000) {
      typed = text;
      box->reject();
    }
  });
  watch.start(20);
  while (!typed && t.elapsed() < 12000) Settle(20);
  watch.stop();
  if (!ended) ::waitpid(typist, nullptr, 0);
  return typed;
}

// Types `keys` 5 ms a key while the program handles no event, as a program
// busy with the first key (the one that opens a window) is: the X server
// keeps the rest for it, and it reads them all at once after that key,
// before the window manager can give the window the focus.  Returns once
// they are all typed; false when xdotool did not run.
bool TypeWhileBusy(const std::vector<std::string>& keys) {
  const pid_t typist = TypeFast(keys);
  int status = 0;
  return typist > 0 && ::waitpid(typist, &status, 0) == typist && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The chart of the quote table's first row, opened by Enter and in front.
chart::frmKline* OpenChartInFront(quotes::FrmHq& hq) {
  if (auto* k = ShownOf<chart::frmKline>()) return ActivatedByTheWindowManager(*k, {&hq}) ? k : nullptr;
  if (!ActivatedByTheWindowManager(hq, {})) return nullptr;
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(hq.HqPic, &enter);
  auto* k = ShownOf<chart::frmKline>();
  return k != nullptr && ActivatedByTheWindowManager(*k, {&hq}) ? k : nullptr;
}

// `keys` typed 5 ms a key, beside the event loop or while the program is
// busy (TypeWhileBusy); returns once they are all typed.
bool TypeAllOf(const std::vector<std::string>& keys, bool busy) {
  if (busy) return TypeWhileBusy(keys);
  const pid_t typist = TypeFast(keys);
  return typist > 0 && ::waitpid(typist, nullptr, 0) == typist;
}

// Until `done` holds or `ms` have passed, and 300 ms more.
bool SettledUntil(const std::function<bool()>& done, int ms = 5000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) Settle(10);
  Settle(300);
  return done();
}

// Keys typed at once after the key that opens a box (no pause for the
// window manager to give it the focus) go into it, in the order typed, and
// nothing of them reaches the window they were typed in, where a digit or a
// letter would open the keyboard wizard: the account book's login from the
// chart's F11, the account and, after Tab, the password (masked); the
// condition-set window's name box, opened by Space on 保存条件; the file
// name box of the file dialog Enter on 条件引入 opens; the input box of
// 历史选股 opened by Space, a modal box that blocks the window typed in (as
// the file dialog does); the formula manager's box from Ctrl+F4; the big-trade window opened by
// Enter on its message, its date box taking the date whole and unselected.
TEST(DesktopStack, KeysTypedWhileABoxOpensGoIntoIt) {
  DemoDesktop d;
  ASSERT_TRUE(d.started);
  quotes::FrmHq& hq = d.app->QuoteWindow();
  const auto openChart = [&hq] { return OpenChartInFront(hq); };
  // 智能选股 from the chart, a condition chosen (so a set can be saved and a
  // run asked for), in front with the keys.
  const auto openSelection = [&]() -> selection::FrmSele* {
    chart::frmKline* k = openChart();
    if (k == nullptr) return nullptr;
    k->Hooks.MenuClick("Kmenu_StockSelect");
    Settle(300);
    auto* sele = ShownOf<selection::FrmSele>();
    if (sele == nullptr) return nullptr;
    sele->Command1->click();
    return ActivatedByTheWindowManager(*sele, {k}) ? sele : nullptr;
  };

  {
    SCOPED_TRACE("account login");
    chart::frmKline* k = openChart();
    ASSERT_NE(k, nullptr);
    const pid_t typist = TypeFast({"F11", "8", "0", "0", "1", "Tab", "1", "2", "3", "4"});
    ASSERT_GT(typist, 0);
    const auto typed = [] {
      auto* t = ShownOf<accounts::FrmTarn>();
      return t != nullptr && t->ZkTxt->text() == "8001" && t->MaTxt->text() == "1234";
    };
    const bool landed = TypedUntil(typist, typed);
    auto* tarn = ShownOf<accounts::FrmTarn>();
    ASSERT_NE(tarn, nullptr);
    EXPECT_TRUE(landed) << "account box \"" << tarn->ZkTxt->text().toStdString() << "\", password box "
                        << tarn->MaTxt->text().size() << " characters";
    EXPECT_EQ(tarn->MaTxt->echoMode(), QLineEdit::Password);
    EXPECT_EQ(ShownOf<quotes::FrmKey>(), nullptr) << "the keyboard wizard took the keys";
    tarn->close();
    if (auto* key = ShownOf<quotes::FrmKey>()) key->close();
    Settle(300);
  }

  {
    SCOPED_TRACE("condition-set name");
    selection::FrmSele* sele = openSelection();
    ASSERT_NE(sele, nullptr);
    ASSERT_TRUE(sele->Command4->isEnabled());
    sele->Command4->setFocus();
    const pid_t typist = TypeFast({"space", "k", "e", "y", "s"});
    ASSERT_GT(typist, 0);
    const auto typed = [] {
      auto* t = ShownOf<selection::FrmTalk>();
      return t != nullptr && t->TxtSavName->text() == "keys";
    };
    const bool landed = TypedUntil(typist, typed);
    auto* talk = ShownOf<selection::FrmTalk>();
    ASSERT_NE(talk, nullptr);
    EXPECT_TRUE(landed) << "name box \"" << talk->TxtSavName->text().toStdString() << "\"";
    EXPECT_EQ(ShownOf<quotes::FrmKey>(), nullptr);
    talk->close();
    sele->close();
    Settle(300);
  }

  {
    SCOPED_TRACE("condition import file name (a file dialog)");
    selection::FrmSele* sele = openSelection();
    ASSERT_NE(sele, nullptr);
    ASSERT_TRUE(sele->Command3->isEnabled());
    sele->Command3->click();
    auto* talk = ShownOf<selection::FrmTalk>();
    ASSERT_NE(talk, nullptr);
    ASSERT_TRUE(ActivatedByTheWindowManager(*talk, {sele}));
    talk->CmdLoadIn->setFocus();
    const pid_t typist = TypeFast({"Return", "k", "e", "y", "s", "i", "n"});
    ASSERT_GT(typist, 0);
    QString title;
    const std::optional<QString> typed = TypedIntoModal(
        typist, "keysin", [] { return ShownOf<QFileDialog>(); },
        [&title](const QDialog& box) {
          title = box.windowTitle();
          const auto* name = box.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
          return name != nullptr ? name->text() : QString();
        });
    ASSERT_TRUE(typed.has_value()) << "no file dialog opened";
    EXPECT_EQ(typed->toStdString(), "keysin");
    EXPECT_EQ(title.toStdString(), "条件引入");
    EXPECT_EQ(ShownOf<quotes::FrmKey>(), nullptr) << "the keyboard wizard took the keys";
    talk->close();
    sele->close();
    Settle(300);
  }

  {
    SCOPED_TRACE("history selection date (a modal input box)");
    selection::FrmSele* sele = openSelection();
    ASSERT_NE(sele, nullptr);
    ASSERT_TRUE(sele->Command10->isEnabled());
    sele->Command10->setFocus();
    const pid_t typist = TypeFast({"space", "2", "0", "2", "5", "1", "2", "3", "0"});
    ASSERT_GT(typist, 0);
    const std::optional<QString> typed = TypedIntoModal(
        typist, "20251230", [] { return ShownOf<QInputDialog>(); },
        [](const QDialog& box) { return static_cast<const QInputDialog&>(box).textValue(); });
    ASSERT_TRUE(typed.has_value()) << "no input box opened";
    EXPECT_EQ(typed->toStdString(), "20251230");
    EXPECT_EQ(ShownOf<quotes::FrmKey>(), nullptr) << "the keyboard wizard took the keys";
    sele->close();
    Settle(300);
  }

  {
    SCOPED_TRACE("formula manager");
    chart::frmKline* k = openChart();
    ASSERT_NE(k, nullptr);
    const pid_t typist = TypeFast({"ctrl+F4", "k", "e", "y", "s"});
    ASSERT_GT(typist, 0);
    const auto typed = [] {
      auto* f = ShownOf<formula::FrmMag1>();
      auto* box = f != nullptr ? qobject_cast<QLineEdit*>(f->focusWidget()) : nullptr;
      return box != nullptr && box->text().endsWith(QStringLiteral("keys"));
    };
    const bool landed = TypedUntil(typist, typed);
    auto* manager = ShownOf<formula::FrmMag1>();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(landed) << "the focused box has not the keys typed";
    EXPECT_EQ(ShownOf<quotes::FrmKey>(), nullptr) << "the keyboard wizard took the keys";
    manager->close();
    if (auto* key = ShownOf<quotes::FrmKey>()) key->close();
    Settle(300);
  }

  {
    SCOPED_TRACE("big-trade date box");
    chart::frmKline* k = openChart();
    ASSERT_NE(k, nullptr);
    // The message, once it is in front and has the keys: Enter and the date
    // typed at once (the message's own loop runs meanwhile).
    pid_t typist = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      QMessageBox* message = ShownQuestion();
      if (typist != 0 || message == nullptr || message->text() != QString::fromUtf8(ticks::kNoBigTradesText) ||
          !Framed(message->winId()) || QApplication::activeWindow() != message)
        return;
      typist = TypeFast({"Return", "2", "0", "2", "6", "1", "2", "1", "4"});
    });
    watch.start(20);
    QTimer::singleShot(0, k, [k] { k->Button(9)->click(); });
    QElapsedTimer t;
    t.start();
    while (typist == 0 && t.elapsed() < 8000) Settle(20);
    watch.stop();
    ASSERT_GT(typist, 0) << "no message that the day has no big trades";
    const auto typed = [] {
      auto* j = ShownOf<ticks::FrmJsb>();
      return j != nullptr && j->Text1->text() == "20261214";
    };
    const bool landed = TypedUntil(typist, typed);
    auto* jsb = ShownOf<ticks::FrmJsb>();
    ASSERT_NE(jsb, nullptr);
    EXPECT_TRUE(landed) << "date box \"" << jsb->Text1->text().toStdString() << "\"";
    EXPECT_EQ(jsb->Text1->selectedText().toStdString(), "") << "the typed date is selected";
    EXPECT_EQ(ShownOf<quotes::FrmKey>(), nullptr);
    jsb->close();
    Settle(300);
  }
}

// Two date boxes asked one after the other (as the data tool asks the first
// and the last date of a range), opened by F2 in a window, and both dates
// typed at once after it, each ended by Enter: each box takes its own date
// whole, in place of the date it offers, though the first box blocks the
// window typed in until the window manager gives it the focus, and the keys
// after the first Enter come while the first box's loop winds up.
TEST(DesktopStack, DatesTypedAtOnceIntoTwoBoxesInARowGoOneIntoEach) {
  DialogOwner owner;
  QWidget& main = owner.main;
  QtDialogs& dialogs = owner.dialogs;
  std::vector<std::optional<std::string>> answers;
  auto* ask = new QAction(&main);
  ask->setShortcut(QKeySequence(Qt::Key_F2));
  main.addAction(ask);
  QObject::connect(ask, &QAction::triggered, &main, [&] {
    answers.push_back(dialogs.InputBox("first date", "dates", "20240102"));
    answers.push_back(dialogs.InputBox("last date", "dates", "20241231"));
  });
  main.show();
  ASSERT_TRUE(ActivatedByTheWindowManager(main, {}));
  const pid_t typist = TypeFast({"F2", "2", "0", "2", "5", "0", "1", "0", "2", "Return",
                                 "2", "0", "2", "5", "1", "2", "3", "0", "Return"});
  ASSERT_GT(typist, 0);
  // A box left open (keys lost) is cancelled once the typist is long done.
  QTimer cancel;
  QElapsedTimer t;
  t.start();
  QObject::connect(&cancel, &QTimer::timeout, [&] {
    if (auto* box = ShownOf<QInputDialog>(); box != nullptr && t.elapsed() > 6000) box->reject();
  });
  cancel.start(100);
  const bool done = TypedUntil(typist, [&] { return answers.size() == 2; }, 12000);
  cancel.stop();
  ASSERT_TRUE(done) << answers.size() << " boxes answered";
  EXPECT_EQ(answers[0].value_or("(cancelled)"), "20250102");
  EXPECT_EQ(answers[1].value_or("(cancelled)"), "20251230");
}

// The X window that has the keyboard focus, asked on the program's own
// connection: the answer comes after every request the program sent before.
unsigned long XFocus() {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr) return 0;
  xcb_connection_t* c = x11->connection();
  xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
  const unsigned long focus = reply != nullptr ? reply->focus : 0;
  std::free(reply);
  return focus;
}

// Framed by the window manager and given the X focus.
bool HasTheFocus(const QWidget& box) { return Framed(box.winId()) && XFocus() == box.winId(); }

// `key` pressed in `box`, where its focus stands.
void Press(QDialog& box, Qt::Key key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QCoreApplication::sendEvent(box.focusWidget() != nullptr ? box.focusWidget() : &box, &press);
}

// A box that has the focus, answered (by its button or by Esc) or closed by
// its title bar, hands the focus to the window it was asked from before its
// own window goes: the server is never left to put the focus where the
// pointer is, or the window manager on its own window, where a key typed
// meanwhile would reach no window of the program.
TEST(DesktopStack, AnAnsweredBoxHandsTheFocusToItsOwnerAsItGoes) {
  DialogOwner owner;
  QWidget& main = owner.main;
  main.show();
  ASSERT_TRUE(ActivatedByTheWindowManager(main, {}));
  const std::vector<std::pair<const char*, std::function<void(QDialog&)>>> ends{
      {"accepted", [](QDialog& box) { box.accept(); }},
      {"Esc", [](QDialog& box) { Press(box, Qt::Key_Escape); }},
      {"closed", [](QDialog& box) { box.close(); }},
  };
  for (const auto& ending : ends) {
    SCOPED_TRACE(ending.first);
    const std::function<void(QDialog&)>& end = ending.second;
    unsigned long focusAfter = 0, boxWindow = 0;
    bool ended = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      auto* box = ShownOf<QInputDialog>();
      if (ended || box == nullptr || !HasTheFocus(*box)) return;
      ended = true;
      boxWindow = box->winId();
      end(*box);
      focusAfter = XFocus();
    });
    watch.start(20);
    (void)owner.dialogs.InputBox("a date", "dates", "20240102");
    watch.stop();
    ASSERT_TRUE(ended) << "the box never had the focus";
    EXPECT_EQ(focusAfter, main.winId()) << "the box was " << boxWindow;
    Settle(200);
  }
}

// A key the server gave an answered message box's window before the box
// handed on the focus, read only once the box is gone (the program busy with
// the answer meanwhile), goes to the window that opens on the answer, as if
// it had been typed there: the toolkit would drop a key of a window it no
// longer has.
TEST(DesktopStack, AKeyForAGoneBoxsWindowGoesToTheWindowThatOpensOnTheAnswer) {
  DialogOwner owner;
  QWidget& main = owner.main;
  QWidget* next = nullptr;
  QLineEdit* edit = nullptr;
  auto* ask = new QAction(&main);
  ask->setShortcut(QKeySequence(Qt::Key_F2));
  main.addAction(ask);
  QObject::connect(ask, &QAction::triggered, &main, [&] {
    (void)owner.dialogs.MsgBox("answer it");
    next = new QWidget;
    next->setAttribute(Qt::WA_DeleteOnClose);
    next->setWindowTitle(QStringLiteral("next"));
    edit = new QLineEdit(next);
    edit->setGeometry(10, 10, 200, 24);
    next->resize(240, 60);
    ShowInFront(*next);
  });
  main.show();
  ASSERT_TRUE(ActivatedByTheWindowManager(main, {}));
  bool answered = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* box = ShownOf<QMessageBox>();
    if (answered || box == nullptr || !HasTheFocus(*box)) return;
    answered = true;
    // "5" as the server gives it to the box's window, read by the toolkit
    // only after the Enter that answers the box has closed it.
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11->connection();
    xcb_key_press_event_t k{};
    k.response_type = XCB_KEY_PRESS;
    k.detail = 14;
    k.time = XCB_CURRENT_TIME;
    k.root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    k.event = static_cast<xcb_window_t>(box->winId());
    k.same_screen = 1;
    char bytes[32] = {};
    std::memcpy(bytes, &k, sizeof(k));
    xcb_send_event(c, 0, k.event, 0, bytes);
    xcb_flush(c);
    Press(*box, Qt::Key_Return);
  });
  watch.start(20);
  const pid_t typist = TypeFast({"F2"});
  ASSERT_GT(typist, 0);
  const bool landed = TypedUntil(typist, [&] { return edit != nullptr && edit->text() == "5"; }, 5000);
  watch.stop();
  ASSERT_TRUE(answered) << "the message never had the focus";
  ASSERT_NE(edit, nullptr) << "no window opened on the answer";
  EXPECT_TRUE(landed) << "the window's box holds \"" << edit->text().toStdString() << "\"";
  next->close();
  Settle(200);
}

// Enter on a row of the quote table and F5 typed at once: the chart opens
// and takes the F5 as its own (its minute view), though the window manager
// gives it the focus only after the F5 was typed; the table, where the F5
// came, does nothing with it.
TEST(DesktopStack, AChartOpenedByEnterTakesTheF5TypedAtOnce) {
  DemoDesktop d;
  ASSERT_TRUE(d.started);
  quotes::FrmHq& hq = d.app->QuoteWindow();
  Workstation& ws = d.app->State();
  ASSERT_EQ(ShownOf<chart::frmKline>(), nullptr);
  ASSERT_TRUE(ActivatedByTheWindowManager(hq, {}));
  const std::int16_t before = ws.Windows.MinuteChartFlag;
  const pid_t typist = TypeFast({"Return", "F5"});
  ASSERT_GT(typist, 0);
  const bool swapped = TypedUntil(typist, [&] {
    return ShownOf<chart::frmKline>() != nullptr && ws.Windows.MinuteChartFlag != before;
  });
  if (const char* dir = std::getenv("VELMO_STACK_PNG_DIR"))
    (void)CommandOutput("import -window root " + std::string(dir) + "/enter-f5.png");
  ASSERT_NE(ShownOf<chart::frmKline>(), nullptr) << "Enter opened no chart";
  EXPECT_TRUE(swapped) << "the F5 typed at once did not reach the chart (minute flag " << ws.Windows.MinuteChartFlag
                       << ")";
}

// 多股走势 chosen by Return on its item of the chart's 分析 menu, the keys
// after it typed at once (keys of the chart's, were the view not to take
// them): Down selects the view's first pane and the code typed then goes
// into that pane, the view staying open; PgDn pages the view.  Before, the
// Down was the chart's and the code closed the view and opened the chart on
// it, and the PgDn was lost.
TEST(DesktopStack, TheMultiStockViewOpenedFromItsMenuItemTakesTheKeysTypedAtOnce) {
  DemoDesktop d;
  ASSERT_TRUE(d.started);
  quotes::FrmHq& hq = d.app->QuoteWindow();
  Workstation& ws = d.app->State();
  // A Shanghai share past the view's first page, which the keyboard wizard
  // finds first for its code.
  std::string code;
  for (int p = 12; p <= ws.Quotes.ShownCount && code.empty(); ++p) {
    const store::QuoteRec& r = ws.Market.QuoteTable[ws.Quotes.ShownList[static_cast<std::size_t>(p)]];
    const std::string c = std::to_string(r.Code);
    const std::vector<receive::KeyEntry> hits = quotes::SearchKeyIndex(ws.Keys, c);
    if (r.MarketCode == store::MarketCode::kShA && c.size() == 6 && !hits.empty() && hits[0].Code == c) code = c;
  }
  ASSERT_FALSE(code.empty());
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    std::function<bool(multistock::FrmDgpk&)> done;
  };
  std::vector<std::string> codeKeys{"Return", "Down"};
  for (char c : code) codeKeys.emplace_back(1, c);
  codeKeys.emplace_back("Return");
  const Case cases[] = {
      {"Down, a code, Return",
       codeKeys,
       [&](multistock::FrmDgpk&) {
         return ShownOf<quotes::FrmKey>() == nullptr && std::to_string(ws.Market.Panes.PaneCode[0]) == code;
       }},
      {"PgDn",
       {"Return", "Next"},
       [&](multistock::FrmDgpk& v) { return v.View().State.PageStart == ws.Market.Panes.PaneCount; }},
  };
  for (const Case& c : cases) {
    for (const bool busy : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (busy ? ", read at once" : ", as typed"));
      chart::frmKline* k = OpenChartInFront(hq);
      ASSERT_NE(k, nullptr);
      ASSERT_EQ(ShownOf<multistock::FrmDgpk>(), nullptr);
      QMenu* menu = k->MenuNamed("Kdaymenu2");
      QAction* item = k->ActionNamed("Kmenu_4stock");
      ASSERT_NE(menu, nullptr);
      ASSERT_NE(item, nullptr);
      k->menuBar()->setActiveAction(menu->menuAction());
      ASSERT_TRUE(SettledUntil([&] { return menu->isVisible(); }));
      menu->setActiveAction(item);
      Settle(100);
      const std::string chartCode = ws.Market.CurCode;
      ASSERT_TRUE(TypeAllOf(c.keys, busy));
      auto* view = ShownOf<multistock::FrmDgpk>();
      const bool landed = SettledUntil([&] {
        view = ShownOf<multistock::FrmDgpk>();
        return view != nullptr && c.done(*view);
      });
      ASSERT_NE(view, nullptr) << "the view is not open";
      EXPECT_TRUE(landed) << "selected pane " << ws.Windows.SelectedPane << ", pane 1 "
                          << ws.Market.Panes.PaneCode[0] << ", page start " << view->View().State.PageStart;
      EXPECT_EQ(ws.Market.CurCode, chartCode) << "the chart behind moved";
      if (auto* key = ShownOf<quotes::FrmKey>()) key->close();
      view->close();
      Settle(300);
    }
  }
}

// 智能选股 opened by Ctrl+F3 from the chart, the keys after it typed at once:
// Right opens the catalogue's first category (the tree's first item current,
// as it is once the dialog shows), and each Down chooses the next condition
// in it, whose boxes the panel shows.  Before, a Right given before the tree
// had a current item only made the first item current, the category stayed
// shut and the Downs chose the categories after it.
TEST(DesktopStack, TheSelectionTreeTakesTheKeysTypedAtOnceFromItsFirstItem) {
  DemoDesktop d;
  ASSERT_TRUE(d.started);
  quotes::FrmHq& hq = d.app->QuoteWindow();
  for (const bool busy : {false, true}) {
    SCOPED_TRACE(busy ? "read at once" : "as typed");
    ASSERT_NE(OpenChartInFront(hq), nullptr);
    const std::vector<std::string> keys{"ctrl+F3", "Right", "Down", "Down"};
    ASSERT_TRUE(TypeAllOf(keys, busy));
    selection::FrmSele* sele = nullptr;
    // The first category's second condition.
    const auto second = [&]() -> QTreeWidgetItem* {
      sele = ShownOf<selection::FrmSele>();
      QTreeWidgetItem* top = sele != nullptr ? sele->TreeView1->topLevelItem(0) : nullptr;
      return top != nullptr && top->childCount() > 1 ? top->child(1) : nullptr;
    };
    const auto chosen = [&] {
      QTreeWidgetItem* item = second();
      return item != nullptr && sele->TreeView1->currentItem() == item &&
             sele->TreeView1->selectedItems() == QList<QTreeWidgetItem*>{item} && sele->Text[0]->isVisibleTo(sele);
    };
    const bool landed = SettledUntil(chosen);
    ASSERT_NE(second(), nullptr) << "the dialog is not open";
    QTreeWidgetItem* current = sele->TreeView1->currentItem();
    EXPECT_TRUE(landed) << "current item \"" << (current ? current->text(0).toStdString() : "(none)")
                        << "\", the first category open " << second()->parent()->isExpanded();
    EXPECT_EQ(ShownOf<quotes::FrmKey>(), nullptr) << "the keyboard wizard took the keys";
    sele->close();
    Settle(300);
  }
}

// The trade windows opened from the chart by F1 (分笔成交明细), F6 (买卖盘
// 明细) and F8 (多级买卖盘), a paging key typed at once: it is the trade
// window's, and PgUp pages its list back from the newest page it opens on
// (PgDn there, and on the multi-level book, which has no list, changes
// nothing); the chart behind keeps its security.  Before, the chart took the
// key and stepped to the security before or after, whose trades the window
// showed; and a page a key moved to went back to the newest page as the
// window manager placed the window.
TEST(DesktopStack, ATradeWindowOpenedFromTheChartTakesThePagingKeyTypedAtOnce) {
  DemoDesktop d;
  ASSERT_TRUE(d.started);
  quotes::FrmHq& hq = d.app->QuoteWindow();
  Workstation& ws = d.app->State();
  struct Case {
    const char* opener;
    const char* key;
    std::function<ticks::TradePaging*(ticks::TradeDetail&)> pagedBack;  // none: the key changes nothing
  };
  const auto none = [](ticks::TradeDetail&) -> ticks::TradePaging* { return nullptr; };
  const Case cases[] = {{"F1", "Prior", [](ticks::TradeDetail& t) { return &t.Trades(); }},
                        {"F1", "Next", none},
                        {"F6", "Prior", [](ticks::TradeDetail& t) { return &t.BidAsk(); }},
                        {"F8", "Next", none}};
  for (const Case& c : cases) {
    for (const bool busy : {false, true}) {
      SCOPED_TRACE(std::string(c.opener) + " " + c.key + (busy ? ", read at once" : ", as typed"));
      ASSERT_NE(OpenChartInFront(hq), nullptr);
      const std::string code = ws.Market.CurCode;
      ASSERT_TRUE(TypeAllOf({c.opener, c.key}, busy));
      std::string stands;
      const auto paged = [&] {
        auto* mx = ShownOf<ticks::FrmMx>();
        ticks::TradePaging* p = mx != nullptr ? c.pagedBack(mx->logic()) : nullptr;
        if (p == nullptr) return mx != nullptr;
        stands = "at " + std::to_string(p->PageTop) + " of " + std::to_string(p->Count);
        return p->PageTop < ticks::OpeningPageTop(p->List, p->R, p->Count);
      };
      const bool landed = SettledUntil(paged);
      auto* mx = ShownOf<ticks::FrmMx>();
      ASSERT_NE(mx, nullptr) << "no trade window";
      EXPECT_EQ(ws.Market.CurCode, code) << "the chart behind stepped to another security";
      EXPECT_TRUE(landed) << "the list did not page: " << stands;
      mx->close();
      Settle(300);
    }
  }
}


// The menu of `bar` that holds `item`, opened from the bar as the keyboard
// opens it, with `item` highlighted: a Return typed then chooses it.
bool HighlightMenuItem(QMenuBar& bar, QAction* item) {
  QMenu* menu = nullptr;
  for (QAction* top : bar.actions())
    if (QMenu* m = top->menu(); m != nullptr && m->actions().contains(item)) menu = m;
  if (menu == nullptr) return false;
  bar.setActiveAction(menu->menuAction());
  if (!SettledUntil([&] { return menu->isVisible(); })) return false;
  menu->setActiveAction(item);
  Settle(100);
  return menu->activeAction() == item;
}

// A window that a key opens and that takes keys, and the keys typed at once
// after that key (read by the program all at once after the one that opens
// the window, before the window manager can give the window the focus).
struct KeyOpenedWindow {
  const char* name;
  const char* item;                 // the menu item Return chooses; none: the first key opens it
  std::vector<std::string> keys;    // the opening key (unless Return on `item`) and those typed on
  std::function<QWidget*()> window;  // the window opened, nullptr when none is shown
  std::function<bool()> done;       // what the keys typed on do there
};

// Each window of `cases` opened in turn from `from` (the quote window or the
// chart, in front with the keys), the keys typed at once after the opening
// one: they act in the window that opened as they do once it shows, and
// none reaches the window they were typed in: no keyboard wizard opens
// there, its security stays, and the window stays open.
void CheckKeyOpenedWindows(testing_support::DemoDesktop& d, bool fromChart, const std::vector<KeyOpenedWindow>& cases) {
  quotes::FrmHq& hq = d.app->QuoteWindow();
  Workstation& ws = d.app->State();
  for (const KeyOpenedWindow& c : cases) {
    SCOPED_TRACE(c.name);
    QMainWindow* from = nullptr;
    if (fromChart) {
      from = OpenChartInFront(hq);
    } else if (ActivatedByTheWindowManager(hq, {})) {
      from = &hq;
    }
    ASSERT_NE(from, nullptr);
    ASSERT_EQ(c.window(), nullptr);
    const std::string code = ws.Market.CurCode;
    std::vector<std::string> keys = c.keys;
    if (c.item != nullptr) {
      QAction* item = nullptr;
      if (auto* k = dynamic_cast<chart::frmKline*>(from)) {
        item = k->ActionNamed(c.item);
      } else {
        for (QAction* a : from->findChildren<QAction*>())
          if (a->objectName() == QString::fromUtf8(c.item)) item = a;
      }
      ASSERT_NE(item, nullptr);
      ASSERT_TRUE(HighlightMenuItem(*from->menuBar(), item));
      keys.insert(keys.begin(), "Return");
    }
    ASSERT_TRUE(TypeWhileBusy(keys));
    const bool landed = SettledUntil(c.done);
    EXPECT_TRUE(landed) << "the keys did not act in the window that opened"
                        << (c.window() != nullptr ? "" : " (none is shown)");
    EXPECT_EQ(ShownOf<quotes::FrmKey>(), nullptr) << "the keyboard wizard took the keys";
    EXPECT_TRUE(from->isVisible()) << "the window typed in closed";
    EXPECT_EQ(ws.Market.CurCode, code) << "the window typed in moved to another security";
    if (QWidget* w = c.window()) w->close();
    if (auto* key = ShownOf<quotes::FrmKey>()) key->close();
    Settle(300);
  }
}

template <class T>
std::function<QWidget*()> WindowOf() {
  return [] { return ShownOf<T>(); };
}

template <class T>
std::function<bool()> Closed() {
  return [] { return ShownOf<T>() == nullptr; };
}

// The windows the chart opens on a key, each taking what is typed at once
// after that key: 盘口综合分析 (Ctrl+F8) the date into its box and the Enter
// that applies it, or the Esc that closes it (the chart's Esc would close
// the chart); 买卖指示 (Ctrl+F5), the indicator parameter dialog (Ctrl+F1)
// and the average-line dialog (Ctrl+F2) a Down into their lists (the
// chart's Down would step to the next security); the period order editor
// (Shift+F8) and the stock chooser (F2) an Esc; the news browser (Return on
// 信息浏览) a Down and the Return that shows the file chosen over the chart;
// the text search (Return on 信息搜索) the words into its box.  Before, each
// of these keys went to the chart.
TEST(DesktopStack, WindowsTheChartOpensOnAKeyTakeTheKeysTypedAtOnce) {
  DemoDesktop d;
  ASSERT_TRUE(d.started);
  Workstation& ws = d.app->State();
  const auto listRow = [](auto* w, int row) { return w != nullptr && w->List1->currentRow() == row; };
  const std::vector<KeyOpenedWindow> cases{
      {"盘口综合分析, a date and Enter", nullptr, {"ctrl+F8", "2", "0", "2", "5", "1", "2", "0", "1", "Return"},
       WindowOf<ticks::FrmPak>(),
       [] {
         auto* p = ShownOf<ticks::FrmPak>();
         return p != nullptr && p->Text1->text() == "20251201" && p->PakStartDate == 20251201;
       }},
      {"盘口综合分析, Esc", nullptr, {"ctrl+F8", "Escape"}, WindowOf<ticks::FrmPak>(), Closed<ticks::FrmPak>()},
      {"买卖指示, Down", nullptr, {"ctrl+F5", "Down"}, WindowOf<analysis::FrmInd>(),
       [&] { return listRow(ShownOf<analysis::FrmInd>(), 0); }},
      {"买卖指示, Esc", nullptr, {"ctrl+F5", "Escape"}, WindowOf<analysis::FrmInd>(), Closed<analysis::FrmInd>()},
      {"选择技术指标, Down", nullptr, {"ctrl+F1", "Down"}, WindowOf<chart::FrmTech>(),
       [&] { return listRow(ShownOf<chart::FrmTech>(), 0); }},
      {"均线设定, Down", nullptr, {"ctrl+F2", "Down"}, WindowOf<chart::FrmAvgSet>(),
       [&] { return listRow(ShownOf<chart::FrmAvgSet>(), 0); }},
      {"均线设定, Esc", nullptr, {"ctrl+F2", "Escape"}, WindowOf<chart::FrmAvgSet>(), Closed<chart::FrmAvgSet>()},
      {"周期切换顺序, Esc", nullptr, {"shift+F8", "Escape"}, WindowOf<chart::FrmCyc>(), Closed<chart::FrmCyc>()},
      {"选择股票, Esc", nullptr, {"F2", "Escape"}, WindowOf<quotes::FrmBlk>(), Closed<quotes::FrmBlk>()},
      {"信息浏览, Down and Return", "Kmenu_NewsRead", {"Down", "Return"}, WindowOf<reports::FrmF10>(),
       [&ws] { return ShownOf<reports::FrmF10>() == nullptr && ws.Chart.TextViewOn == 1; }},
      {"信息搜索, words", "Search", {"k", "e", "y", "s"}, WindowOf<reports::FrmSrh>(),
       [] {
         auto* s = ShownOf<reports::FrmSrh>();
         return s != nullptr && s->sTxt->text() == "keys";
       }},
  };
  CheckKeyOpenedWindows(d, true, cases);
}

// The quote window's dialogs opened by Return on their menu items, the keys
// typed at once after it: the stock chooser (选择分析股票), the colour and
// the column-format dialogs and the about box close on the Esc (which the
// table would drop), and the name lock's box takes the keyword (which
// would open the keyboard wizard in the table).
TEST(DesktopStack, DialogsTheQuoteWindowOpensOnAKeyTakeTheKeysTypedAtOnce) {
  DemoDesktop d;
  ASSERT_TRUE(d.started);
  const std::vector<KeyOpenedWindow> cases{
      {"选择分析股票, Esc", "MhqOpenSelect", {"Escape"}, WindowOf<quotes::FrmBlk>(), Closed<quotes::FrmBlk>()},
      {"系统颜色设定, Esc", "MhqFmtBc", {"Escape"}, WindowOf<quotes::FrmColor>(), Closed<quotes::FrmColor>()},
      {"显示格式设定, Esc", "MhqFmtFc", {"Escape"}, WindowOf<quotes::FrmFmt>(), Closed<quotes::FrmFmt>()},
      {"关于, Esc", "MhqAbout", {"Escape"}, WindowOf<quotes::FrmAbout>(), Closed<quotes::FrmAbout>()},
      {"股名锁定, a keyword", "SeaName", {"s", "t"}, WindowOf<quotes::FrmInBox>(),
       [] {
         auto* b = ShownOf<quotes::FrmInBox>();
         auto* box = b != nullptr ? b->findChild<QLineEdit*>() : nullptr;
         return box != nullptr && box->text() == "st";
       }},
  };
  CheckKeyOpenedWindows(d, false, cases);
}

// 智能选股 opened by Ctrl+F3 from the chart and the keys of a condition typed
// at once after it: Right opens the catalogue's first category, Down
// chooses its first item (股价与均线, which reads box 5, then box 1), Tab
// goes from the tree into the sentence's first box and the next Tab into its
// second, so the numbers typed set the item's days (box 5, its P4) and its
// average line (box 1, its P1).  Before, Tab from the tree landed on the
// panel's picture and the first number went nowhere.
TEST(DesktopStack, TabFromTheSelectionTreeTypedAtOnceGoesIntoTheConditionsBoxesInTurn) {
  DemoDesktop d;
  ASSERT_TRUE(d.started);
  quotes::FrmHq& hq = d.app->QuoteWindow();
  Workstation& ws = d.app->State();
  for (const bool busy : {false, true}) {
    SCOPED_TRACE(busy ? "read at once" : "as typed");
    ASSERT_NE(OpenChartInFront(hq), nullptr);
    ASSERT_TRUE(TypeAllOf({"ctrl+F3", "Right", "Down", "Tab", "ctrl+a", "1", "5", "Tab", "ctrl+a", "2", "0"}, busy));
    selection::FrmSele* sele = nullptr;
    const auto item = [&]() -> const store::CondRec* {
      const int i = ws.Selection.CurCatItem;
      return i >= 0 && i < static_cast<int>(ws.Conditions.Entries.size())
                 ? &ws.Conditions.Entries[static_cast<std::size_t>(i)]
                 : nullptr;
    };
    const auto typed = [&] {
      sele = ShownOf<selection::FrmSele>();
      const store::CondRec* r = item();
      return sele != nullptr && r != nullptr && r->Type == 0 && sele->Text[4]->text() == "15" &&
             sele->Text[0]->text() == "20" && r->P[3] == 15 && r->P[0] == 20 && sele->focusWidget() == sele->Text[0];
    };
    const bool landed = SettledUntil(typed);
    ASSERT_NE(sele, nullptr) << "the dialog is not open";
    const QWidget* focus = sele->focusWidget();
    EXPECT_TRUE(landed) << "box 5 \"" << sele->Text[4]->text().toStdString() << "\", box 1 \""
                        << sele->Text[0]->text().toStdString() << "\", the focus on "
                        << (focus ? focus->objectName().toStdString() : "(none)") << ", item type "
                        << (item() ? item()->Type : -1);
    EXPECT_EQ(ShownOf<quotes::FrmKey>(), nullptr) << "the keyboard wizard took the keys";
    sele->close();
    Settle(300);
  }
}

// The account book opened by F11 from the chart, and all of a posting's
// first steps typed at once after it: a new account (its number, Tab, the
// password twice), the tabs walked with Right to 交易计算及输入, Tab into its
// date box, Enter for today's date, a code and the Tab that leaves the code
// box: the code is taken as it is when typed slowly, the security's name
// shown and the code box shut.  Before, the keys given before the window
// was active moved its focus without telling the boxes: Right left the tab
// bar for a box, and the Tab out of the code box took no code.
TEST(DesktopStack, TheAccountBookTakesACodeTypedAtOnceAsItDoesOneTypedSlowly) {
  DemoDesktop d;
  ASSERT_TRUE(d.started);
  quotes::FrmHq& hq = d.app->QuoteWindow();
  Workstation& ws = d.app->State();
  std::string code;
  for (int i = 1; i <= ws.Market.QuoteCount && code.empty(); ++i) {
    const store::QuoteRec& r = ws.Market.QuoteTable[static_cast<std::size_t>(i)];
    if (r.MarketCode == store::MarketCode::kShA && r.Code >= 600000 && r.Code < 700000) code = std::to_string(r.Code);
  }
  ASSERT_FALSE(code.empty());
  for (const bool busy : {false, true}) {
    SCOPED_TRACE(busy ? "read at once" : "as typed");
    ASSERT_NE(OpenChartInFront(hq), nullptr);
    std::vector<std::string> keys{"F11", "8", "0", "0", "1", "Tab", "1", "2", "3", "4", "Return", "1", "2", "3", "4",
                                  "Return", "Right", "Right", "Right", "Right", "Right", "Tab", "Return"};
    for (char c : code) keys.emplace_back(1, c);
    keys.emplace_back("Tab");
    ASSERT_TRUE(TypeAllOf(keys, busy));
    accounts::FrmTarn* tarn = nullptr;
    const auto taken = [&] {
      tarn = ShownOf<accounts::FrmTarn>();
      return tarn != nullptr && tarn->ZjTab->currentIndex() == 5 && tarn->iTxt[1]->text().toStdString() == code &&
             !tarn->iTxt[1]->isEnabled() && !tarn->iLab1->text().isEmpty();
    };
    const bool landed = SettledUntil(taken);
    ASSERT_NE(tarn, nullptr) << "the account book is not open";
    EXPECT_TRUE(landed) << "tab " << tarn->ZjTab->currentIndex() << ", code box \""
                        << tarn->iTxt[1]->text().toStdString() << "\" " << (tarn->iTxt[1]->isEnabled() ? "open" : "shut")
                        << ", name \"" << tarn->iLab1->text().toStdString() << "\"";
    EXPECT_EQ(ShownOf<quotes::FrmKey>(), nullptr) << "the keyboard wizard took the keys";
    tarn->close();
    Settle(300);
  }
}

// The multi-stock view opened from the chart's minute view by 分析 →
// 多股走势, its first pane's security traded at one price so far today and
// its second not traded yet: every pane shows at once its name, its quote
// line and its price scale, as the X server shows them.  Before, such a pane
// kept its frame alone until a second price came.
TEST(DesktopStack, EveryMinutePaneOfTheMultiStockViewDrawsWhenItOpens) {
  DemoDesktop d;
  ASSERT_TRUE(d.started);
  quotes::FrmHq& hq = d.app->QuoteWindow();
  Workstation& ws = d.app->State();
  const auto row = [&ws](int position) -> store::QuoteRec& {
    return ws.Market.QuoteTable[ws.Quotes.ShownList[static_cast<std::size_t>(ws.Quotes.ShownTop + position)]];
  };
  store::QuoteRec& onePrice = row(1);
  onePrice.High = onePrice.Low = onePrice.Open = onePrice.Last;
  store::QuoteRec& untraded = row(2);
  untraded.High = untraded.Low = untraded.Open = untraded.Last = 0;
  chart::frmKline* k = OpenChartInFront(hq);
  ASSERT_NE(k, nullptr);
  ASSERT_TRUE(TypeAllOf({"F5"}, false));
  ASSERT_TRUE(SettledUntil([&ws] { return ws.Windows.MinuteChartFlag == -1; }));
  k->Hooks.MenuClick("Kmenu_4stock");
  auto* view = ShownOf<multistock::FrmDgpk>();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(SettledUntil([&] { return Framed(view->winId()); }));
  for (int i = 0; i < ws.Market.Panes.PaneCount; ++i) {
    SCOPED_TRACE(i + 1);
    const auto up = static_cast<std::size_t>(i);
    EXPECT_FALSE(view->Labmq[up]->text().isEmpty()) << "no name";
    EXPECT_FALSE(view->Labpr[up]->text().isEmpty()) << "no quote line";
    // The scale strip right of the plot, below the name label.
    PictureBox& pane = *view->gPic[up];
    const multistock::PaneGeometry g = multistock::PaneGeometryOf(pane.canvas(), view->Labmq[up]->height());
    const QRect strip(static_cast<int>(g.P) + 2, static_cast<int>(g.T) + 1, pane.width() - static_cast<int>(g.P) - 4,
                      static_cast<int>(g.hP));
    const QImage shown = Shown(pane, strip);
    const QRgb back = shown.pixel(shown.width() - 1, 0);
    int ink = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) ink += shown.pixel(x, y) != back;
    EXPECT_GT(ink, 20) << "no price scale shown";
  }
  view->close();
  Settle(200);
}

}  // namespace
}  // namespace desktop_stack_test
}  // namespace velmo

int main(int argc, char** argv) {
  return velmo::testing_support::RunTestsOnXDisplay(argc, argv, "1280x1024x24", true);
}
