// The workstation as the program wires it, started on a demo folder with a
// fake receiving driver, scripted message boxes and a manual clock: the quote
// window's list, live quotes, keys, menus and the exit with its save.
#include "app/workstation_app.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chart/forms/frm_kline.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/process.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/qt_colors.h"
#include "platform/palette.h"
#include "platform/forms/screen.h"
#include "platform/record_file.h"
#include "platform/recv_driver.h"
#include "quotes/display_list.h"
#include "quotes/block_files.h"
#include "quotes/exit_save.h"
#include "quotes/forms/frm_blk.h"
#include "quotes/forms/frm_color.h"
#include "quotes/forms/frm_fmt.h"
#include "quotes/forms/frm_hq.h"
#include "quotes/forms/frm_inbox.h"
#include "quotes/forms/frm_key.h"
#include "quotes/forms/help_menu_qt.h"
#include "quotes/header_sort.h"
#include "quotes/quote_page.h"
#include "platform/twips.h"
#include "receive/forms/vm_mform.h"
#include "receive/receive_hooks.h"
#include "receive/receive_test_fixture.h"
#include "store/minute_store.h"
#include "store/quote_code_index.h"
#include "store/quote_test_fixture.h"
#include "platform/rounding.h"
#include "store/trade_file.h"
#include "store/trade_flush.h"
#include "tools/demo_data/demo_market.h"

namespace velmo {
namespace workstation_app_test {
namespace {

namespace fs = std::filesystem;
namespace ListKind = quotes::ListKind;
using receive::PacketType::kQuoteSh;
using receive::testing_support::Bytes;
using receive::testing_support::Quote;

constexpr std::int32_t kDataDate = 20260102;  // the demo market's trading day
constexpr double kMorning = 10 * 3600.0 + 30 * 60;

// A demo folder, written once per test.
struct DemoFolder {
  store::testing_support::TempRoot tmp;
  DemoFolder() {
    demo::DemoOptions o;
    o.Securities = demo::kDemoMinSecurities;
    o.DayYears = 1;
    o.FiveMinuteDays = 0;
    o.DataDate = kDataDate;
    const Status st = demo::WriteDemoFolder(tmp.root().root(), demo::MakeDemoMarket(o));
    EXPECT_TRUE(st.ok()) << st.message();
  }
  const DataRoot& root() const { return tmp.root(); }
};

// One run of the program on the folder: its services and the app, started.
struct Session {
  FakeRecvDriver driver;
  ScriptedDialogs dialogs;
  ManualClock clock{kDataDate, kMorning};
  SingleInstanceLock lock;
  std::unique_ptr<WorkstationApp> app;
  bool started = false;

  explicit Session(const DataRoot& root) {
    app = std::make_unique<WorkstationApp>(AppServices{root, clock, driver, dialogs, lock, "/velmo"});
    started = app->Start();
    QApplication::processEvents();
  }
  // The folder's own day is closed and takes no quote: the next trading
  // day's first index records open that day (which resets the minute store
  // and sorts the table).
  void OpenNextTradingDay() {
    clock.Set(20260105, kMorning);
    for (int tick = 0; tick < 3 && m().DayOpened == 0; ++tick) {
      driver.Queue(Bytes(Quote(kQuoteSh, "1A0001", 2999.0f, 9.0e7f, 8.99e11f + static_cast<float>(tick) * 1.0e8f)));
      app->ReceiveTick();
    }
    QApplication::processEvents();
  }
  Workstation& ws() { return app->State(); }
  store::Market& m() { return app->State().Market; }
  quotes::ViewState& v() { return app->State().Quotes; }
  quotes::FrmHq& hq() { return app->QuoteWindow(); }

  // The action named `name` anywhere in the quote window's menus.
  QAction* Action(const QString& name) {
    for (QAction* a : hq().findChildren<QAction*>(name)) return a;
    for (QMenu* menu : hq().findChildren<QMenu*>())
      for (QAction* a : menu->actions())
        if (a->objectName() == name) return a;
    return nullptr;
  }
  void Key(int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, qtKey, mods);
    QApplication::sendEvent(hq().HqPic, &press);
  }
};

// The code text of a table row as the feed sends it.
std::string CodeOf(const store::QuoteRec& q) { return store::CodeText(q.Code); }

// A trade of table row `row`: its quote with the last price `k` fen up and
// 300 lots more, taken in by a receive tick.
void TradeOnRow(Session& run, int row, int k) {
  const store::QuoteRec& q = run.m().QuoteTable[row];
  const std::int32_t from = q.Last > 0 ? q.Last : q.PrevClose;
  const float last = static_cast<float>(from) / 1000.0f + 0.01f * static_cast<float>(k);
  run.driver.Queue(
      Bytes(Quote(kQuoteSh, CodeOf(q), last, static_cast<float>(q.Volume) / 100.0f + 300.0f, q.Amount + 1.0e5f)));
  run.app->ReceiveTick();
  QApplication::processEvents();
}

// Whether a pixel of `img` has the colour `c`.
bool HasColour(const QImage& img, VbColor c) {
  const QRgb want = ToQRgb(c) & 0xFFFFFFu;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if ((img.pixel(x, y) & 0xFFFFFFu) == want) return true;
  return false;
}

// The form's classes carry no meta-object of their own, so findChildren<Form*>
// would take any widget: the type is told by dynamic_cast.
template <typename Form>
Form* ChildForm(quotes::FrmHq& hq) {
  for (QWidget* w : hq.findChildren<QWidget*>())
    if (auto* f = dynamic_cast<Form*>(w); f && f->isVisible()) return f;
  return nullptr;
}

// The chart window shown now, if any.
chart::frmKline* ShownChart() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* k = dynamic_cast<chart::frmKline*>(w); k && k->isVisible()) return k;
  return nullptr;
}

TEST(WorkstationApp, StartsOnTheShanghaiSectionWithItsRows) {
  DemoFolder folder;
  Session run(folder.root());
  ASSERT_TRUE(run.started);
  EXPECT_TRUE(run.hq().isVisible());
  EXPECT_EQ(run.ws().Startup.FirstInstance, 1);
  EXPECT_EQ(run.ws().Windows.ActiveView, store::ActiveViewOf::kQuoteTable);
  EXPECT_EQ(run.ws().Formula.Catalogue.FunctionCount, 88);  // the start-up filled the function catalogue
  EXPECT_EQ(run.v().ListKind, ListKind::kShA);
  EXPECT_TRUE(run.driver.open);

  const quotes::RowRange rows = quotes::SectionRows(run.m(), ListKind::kShA);
  ASSERT_GT(rows.Count(), run.v().VisibleRows);
  ASSERT_GT(run.v().VisibleRows, 10);
  ASSERT_EQ(run.v().ShownCount, rows.Count());
  for (int p = 1; p <= run.v().ShownCount; ++p)
    ASSERT_EQ(run.v().ShownList[static_cast<std::size_t>(p)], rows.First + p - 1) << p;
  EXPECT_TRUE(run.hq().VSc1->isVisible());
  EXPECT_EQ(run.hq().Strip().IndexStripRows[0], 1);
  for (const DialogPrompt& p : run.dialogs.prompts()) ADD_FAILURE() << p;
}

TEST(WorkstationApp, StartsWithTheBuiltInIndicators) {
  DemoFolder folder;
  Session run(folder.root());
  ASSERT_TRUE(run.started);
  const store::IndicatorTable& t = run.ws().Indicators;
  EXPECT_EQ(t.Entries[0].Code, "MACD");
  EXPECT_EQ(t.Entries[20].Params[1][15], 20);  // SAR's limit in every period slot
  EXPECT_EQ(t.Entries[6].Params[1][0], 13);     // WILL's second parameter
  EXPECT_EQ(t.Entries[19].Scale, 2);
  EXPECT_GE(t.IndicatorLast, 37);
  EXPECT_EQ(t.Entries[33].Code, "SWKD");  // the upgrade over the catalogue
}

TEST(WorkstationApp, AReceivedQuoteIsMergedIntoItsRowAndRedrawn) {
  DemoFolder folder;
  Session run(folder.root());
  ASSERT_TRUE(run.started);
  store::Market& m = run.m();
  run.OpenNextTradingDay();
  ASSERT_EQ(m.DayOpened, 1);
  const int row = run.v().ShownList[static_cast<std::size_t>(run.v().ShownTop + 3)];
  const store::QuoteRec before = m.QuoteTable[row];
  const std::int32_t tradesBefore = m.Trades.TradeSeq;

  // The page as drawn, then the quote: 0.5 yuan above the previous close,
  // 2000 lots more.
  const QImage pageBefore = run.hq().HqPic->grab().toImage();
  const float last = static_cast<float>(before.PrevClose) / 1000.0f + 0.5f;
  run.driver.Queue(Bytes(Quote(kQuoteSh, CodeOf(before), last, static_cast<float>(before.Volume) / 100.0f + 2000.0f,
                               before.Amount + 1.0e6f)));
  run.app->ReceiveTick();
  QApplication::processEvents();

  const store::QuoteRec& after = m.QuoteTable[row];
  EXPECT_EQ(after.Last, RoundHalfEven(last * 1000.0f));
  EXPECT_GT(after.Volume, before.Volume);
  EXPECT_GT(m.Trades.TradeSeq, tradesBefore) << "the tick analysis records the trade";
  EXPECT_EQ(run.driver.Pending(), 0u);
  // Page row 3 is drawn again with its new figures; the rows around it are
  // left as they were.
  const QImage pageAfter = run.hq().HqPic->grab().toImage();
  quotes::QuotePageEnv env = run.hq().PageEnv();
  const quotes::RowGeometry g = quotes::PageRowGeometry(env);
  const auto band = [&g](const QImage& img, int r) {
    const int top = TwipsToPixels(g.BandBottom(r - 1)) + 1, bottom = TwipsToPixels(g.BandBottom(r)) - 1;
    return img.copy(0, top, img.width(), bottom - top);
  };
  EXPECT_NE(band(pageAfter, 3), band(pageBefore, 3)) << "the row of the quote is drawn again";
  EXPECT_EQ(band(pageAfter, 2), band(pageBefore, 2)) << "the row above is not touched";
  EXPECT_EQ(band(pageAfter, 4), band(pageBefore, 4)) << "the row below is not touched";
}

TEST(WorkstationApp, ATradeFileThatCannotBeWrittenIsToldOnTheStripAndItsTradesKept) {
  DemoFolder folder;
  Session run(folder.root());
  ASSERT_TRUE(run.started);
  store::Market& m = run.m();
  PictureBox& events = *run.app->StatusStrip().Pic[receive::StatusPane::kEvents];
  run.OpenNextTradingDay();
  ASSERT_EQ(m.DayOpened, 1);
  // A trade of a row of the page, with a flush due right after it when
  // `flushDue`.  The flush goes to the writer thread; the first receive tick
  // after the writer's end takes its outcome back and tells of a failure.
  const auto trade = [&run, &m](int k, bool flushDue) {
    if (flushDue) m.Trades.NextFlushAt = m.Trades.TradeRingCount + 1;
    TradeOnRow(run, run.v().ShownList[static_cast<std::size_t>(run.v().ShownTop + 1)], k);
  };

  const QImage quiet = events.grab().toImage();
  trade(1, true);
  ASSERT_TRUE(m.Trades.Writer) << "the flush goes to the writer thread";
  store::WaitTradeWriter(m);
  trade(2, false);
  std::map<int, QImage> otherPanes;
  for (int pane : {receive::StatusPane::kShanghai, receive::StatusPane::kDate, receive::StatusPane::kProgress})
    otherPanes[pane] = run.app->StatusStrip().Pic[static_cast<std::size_t>(pane)]->grab().toImage();
  ASSERT_FALSE(m.Trades.Writer->InFlight());
  ASSERT_EQ(m.Trades.TradeRingCount, 1) << "the flush wrote the ring; the trade after it waits";
  const std::int32_t flushed = m.Trades.TradeFlushed;
  EXPECT_EQ(events.grab().toImage(), quiet) << "a good flush says nothing";

  const fs::path file = folder.tmp.path(store::kTradeFilePath);
  fs::remove(file);
  fs::create_directory(file);  // the trade file can no longer be written
  trade(3, true);
  store::WaitTradeWriter(m);
  trade(4, false);
  EXPECT_EQ(m.Trades.TradeRingCount, 3) << "the trades wait for a later flush";
  EXPECT_EQ(m.Trades.TradeFlushed, flushed);
  // The events pane tells of the failed write in light red; the other panes
  // stay as they were.
  EXPECT_FALSE(HasColour(quiet, QBColor(12)));
  EXPECT_TRUE(HasColour(events.grab().toImage(), QBColor(12))) << "the strip tells of the failed write";
  for (int pane : {receive::StatusPane::kShanghai, receive::StatusPane::kDate, receive::StatusPane::kProgress}) {
    SCOPED_TRACE(pane);
    EXPECT_EQ(run.app->StatusStrip().Pic[static_cast<std::size_t>(pane)]->grab().toImage(), otherPanes[pane]);
  }
}

// A day whose trades have filled the trade file to its limit: the next trade
// is not recorded, the strip says so once (light red, the events pane), the
// quote itself is taken, and the trades recorded stay.
TEST(WorkstationApp, ADayWhoseTradesReachTheTradeFilesLimitIsToldOnTheStripAndKeepsItsTrades) {
  DemoFolder folder;
  Session run(folder.root());
  ASSERT_TRUE(run.started);
  store::Market& m = run.m();
  PictureBox& events = *run.app->StatusStrip().Pic[receive::StatusPane::kEvents];
  run.OpenNextTradingDay();
  ASSERT_EQ(m.DayOpened, 1);
  const int row = run.v().ShownList[static_cast<std::size_t>(run.v().ShownTop + 1)];
  const auto trade = [&run, row](int k) { TradeOnRow(run, row, k); };

  // Room for one more trade today.
  m.Trades.RecordLimit = m.Trades.TradeSeq + 1;
  const QImage quiet = events.grab().toImage();
  ASSERT_FALSE(HasColour(quiet, QBColor(12)));
  trade(1);
  ASSERT_EQ(m.Trades.TradeSeq, m.Trades.RecordLimit) << "the last number is taken";
  EXPECT_EQ(events.grab().toImage(), quiet) << "nothing to tell yet";
  const std::int32_t slot = m.QuoteTable[row].Slot;
  const store::TradeIdxRec chain = m.Trades.TradeIndex[static_cast<std::size_t>(slot)];
  const std::int32_t ringCount = m.Trades.TradeRingCount;

  const std::int32_t volumeBefore = m.QuoteTable[row].Volume;
  trade(2);
  EXPECT_GT(m.QuoteTable[row].Volume, volumeBefore) << "the quote is taken as ever";
  EXPECT_EQ(m.Trades.TradeSeq, m.Trades.RecordLimit);
  EXPECT_EQ(m.Trades.TradesRefused, 1);
  EXPECT_EQ(m.Trades.TradeIndex[static_cast<std::size_t>(slot)], chain);
  EXPECT_EQ(m.Trades.TradeRingCount, ringCount);
  EXPECT_TRUE(HasColour(events.grab().toImage(), QBColor(12))) << "the strip tells of the limit";
  trade(3);
  EXPECT_EQ(m.Trades.TradesRefused, 2);
}

TEST(WorkstationApp, KeysAndMouseReachTheTable) {
  DemoFolder folder;
  Session run(folder.root());
  ASSERT_TRUE(run.started);
  quotes::ViewState& v = run.v();
  ASSERT_EQ(v.SelectedRow, 1);
  run.Key(Qt::Key_Down);
  run.Key(Qt::Key_Down);
  EXPECT_EQ(v.SelectedRow, 3);
  run.Key(Qt::Key_Up);
  EXPECT_EQ(v.SelectedRow, 2);

  // A release of the left button on page row 5 moves the bar there.
  quotes::QuotePageEnv page = run.hq().PageEnv();
  const quotes::RowGeometry g = quotes::PageRowGeometry(page);
  const QPointF at(40, TwipsToPixels(g.TextTop(5) + g.TH / 2));
  QMouseEvent press(QEvent::MouseButtonPress, at, run.hq().HqPic->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, run.hq().HqPic->mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(run.hq().HqPic, &press);
  QApplication::sendEvent(run.hq().HqPic, &release);
  EXPECT_EQ(v.SelectedRow, 5);
  run.Key(Qt::Key_Up, Qt::ShiftModifier | Qt::ControlModifier);  // shift state 3: nothing
  EXPECT_EQ(v.SelectedRow, 5);
  run.Key(Qt::Key_Up);
  run.Key(Qt::Key_Up);
  run.Key(Qt::Key_Up);
  EXPECT_EQ(v.SelectedRow, 2);

  // A digit opens the keyboard wizard.
  ASSERT_EQ(run.ws().Windows.KeyWizardState, 1);
  run.Key(Qt::Key_6);
  EXPECT_EQ(run.ws().Windows.KeyWizardState, 2);
  bool wizardShown = false;
  for (QWidget* w : QApplication::topLevelWidgets()) wizardShown = wizardShown || (dynamic_cast<quotes::FrmKey*>(w) && w->isVisible());
  EXPECT_TRUE(wizardShown);

  // The box has not been given the focus yet (no event was handled since the
  // digit): a key typed next goes into it, as if typed there.  Esc closes it
  // without acting; the table stays as it was.
  run.Key(Qt::Key_Escape);
  EXPECT_EQ(run.ws().Windows.KeyWizardState, 1);
  EXPECT_EQ(run.ws().Windows.ActiveView, store::ActiveViewOf::kQuoteTable);
  EXPECT_EQ(ShownChart(), nullptr);
  EXPECT_EQ(v.SelectedRow, 2);

  const int row = v.ShownList[static_cast<std::size_t>(v.ShownTop + 2)];
  run.Key(Qt::Key_Return);
  // Enter in the table opens the chart window on the row, in front.
  EXPECT_EQ(run.ws().Windows.ActiveView, store::ActiveViewOf::kChart);
  EXPECT_EQ(run.m().CurIdx, row);
  EXPECT_EQ(run.m().CurMarket, run.m().QuoteTable[row].MarketCode);
  chart::frmKline* chartWindow = ShownChart();
  ASSERT_NE(chartWindow, nullptr);
  // Closing it brings the table back to the front, live.
  chartWindow->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(run.ws().Windows.ActiveView, store::ActiveViewOf::kQuoteTable);

  // The wizard box, open again, goes with the program.
  run.Key(Qt::Key_6);
  ASSERT_EQ(run.ws().Windows.KeyWizardState, 2);
  run.app.reset();
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_EQ(dynamic_cast<quotes::FrmKey*>(w), nullptr);
}

TEST(WorkstationApp, TheChartOpensFromTheTableAndGivesItBackLive) {
  DemoFolder folder;
  Session run(folder.root());
  ASSERT_TRUE(run.started);
  run.m().Settings.CurPeriod = 1;
  run.Key(Qt::Key_Return);
  chart::frmKline* k = ShownChart();
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(run.ws().Windows.ActiveView, store::ActiveViewOf::kChart);
  EXPECT_EQ(run.ws().Windows.ChartWindowShown, 1);
  // Its panes stand where the K-line layout put them, the window at the top
  // left of the screen.
  EXPECT_EQ(k->frameGeometry().topLeft(), QPoint(0, 0));
  EXPECT_TRUE(k->picK->isVisible());
  EXPECT_TRUE(k->picN->isVisible());
  EXPECT_FALSE(k->DynaP->isVisible());
  EXPECT_GT(k->picK->width(), 0);
  EXPECT_GT(run.m().Kline.BarCount, 0);  // the bars of the row were loaded
  k->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(ShownChart(), nullptr);
  EXPECT_EQ(run.ws().Windows.ActiveView, store::ActiveViewOf::kQuoteTable);

  // The double click opens it again on the period it showed.
  run.hq().Hooks.HqPic_DblClick();
  ASSERT_NE(ShownChart(), nullptr);
  EXPECT_EQ(run.m().Settings.CurPeriod, 1);
  EXPECT_EQ(run.ws().Windows.ActiveView, store::ActiveViewOf::kChart);

  // A minimised quote window closes the chart.
  run.hq().setWindowState(Qt::WindowMinimized);
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(ShownChart(), nullptr);
  EXPECT_EQ(run.ws().Windows.ChartWindowShown, 0);
  EXPECT_EQ(run.ws().Windows.ActiveView, store::ActiveViewOf::kQuoteTable);
}

TEST(WorkstationApp, TheChartsIndicatorWindowsAreDrawnAndTheBracketKeysStepThem) {
  DemoFolder folder;
  Session run(folder.root());
  ASSERT_TRUE(run.started);
  run.m().Settings.IndicatorWindows = 0;
  run.m().Settings.PaneIndicator[1] = 0;  // MACD in the one window
  run.Key(Qt::Key_Return);
  chart::frmKline* k = ShownChart();
  ASSERT_NE(k, nullptr);
  QApplication::processEvents();
  ASSERT_TRUE(k->picA[0]->isVisible());
  // The window shows its frame in the scale colour and its legend.
  const QImage& image = k->picA[0]->canvas().image();
  const QRgb back = image.pixel(image.width() / 2, image.height() / 2);
  int drawn = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) drawn += image.pixel(x, y) != back;
  EXPECT_GT(drawn, 100);

  // "]" steps the current window on, "[" back past 0 to the last built-in.
  run.ws().Chart.CurPane = 1;
  auto key = [&](int qtKey) {
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier);
    QApplication::sendEvent(k, &press);
  };
  key(Qt::Key_BracketRight);
  EXPECT_EQ(run.m().Settings.PaneIndicator[1], 1);
  key(Qt::Key_BracketLeft);
  key(Qt::Key_BracketLeft);
  EXPECT_EQ(run.m().Settings.PaneIndicator[1], 37);
  k->close();
}

TEST(WorkstationApp, EveryMenuIsFilledAndItsItemsReachTheirLogic) {
  DemoFolder folder;
  Session run(folder.root());
  ASSERT_TRUE(run.started);
  for (QMenu* menu : {run.hq().MhqSys, run.hq().Mhq_Open, run.hq().MhqFmt, run.hq().MhqCoun, run.hq().Mhqhelp})
    EXPECT_FALSE(menu->actions().isEmpty()) << menu->title().toStdString();

  const struct Case {
    const char* action;
    std::function<bool(Session&)> done;
  } cases[] = {
      {"MhqOpenLB_SZA",
       [](Session& r) {
         return r.v().ListKind == ListKind::kSzA &&
                r.v().ShownCount == quotes::SectionRows(r.m(), ListKind::kSzA).Count();
       }},
      {"MhqSlt2", [](Session& r) { return r.v().ListKind == ListKind::kOwnList && r.v().OwnListNo == 1; }},
      {"MhqOpenAll", [](Session& r) { return r.v().ListKind == ListKind::kAll; }},
      // The third format as loaded without a format file: 18 columns, slots 0..17.
      {"MhqFmtset3",
       [](Session& r) {
         const quotes::ColumnFormat& f = r.v().ColumnFormats[2];
         bool slots = f.LastSlot == 17 && r.m().Settings.LastColumn == 17;
         for (int s = 0; s <= 17; ++s) slots = slots && r.m().Settings.ColumnField[static_cast<std::size_t>(s)] == f.Fields[static_cast<std::size_t>(s)];
         return r.v().CurFormat == 2 && slots;
       }},
      {"mHqJsbOpen",
       [](Session& r) {
         QAction* a = r.Action("mHqJsbOpen");
         return a->isCheckable() && a->isChecked() == (r.m().Settings.BigTradeAlertOn == 1);
       }},
      {"SeaName",
       [](Session& r) {
         return ChildForm<quotes::FrmInBox>(r.hq()) != nullptr;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    QAction* a = run.Action(QString::fromUtf8(c.action));
    ASSERT_NE(a, nullptr);
    const bool checked = a->isChecked();
    a->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(c.done(run));
    if (a->isCheckable()) {
      EXPECT_NE(a->isChecked(), checked);
    }
  }
}

TEST(WorkstationApp, AClickOnAColumnHeaderSortsTheListDescending) {
  DemoFolder folder;
  Session run(folder.root());
  ASSERT_TRUE(run.started);
  store::Market& m = run.m();
  quotes::ViewState& v = run.v();
  int slot = 0;
  for (int s = m.Settings.FirstColumn; s <= m.Settings.LastColumn && slot == 0; ++s)
    if (quotes::HasSortKey(m.Settings.ColumnField[static_cast<std::size_t>(s)]) &&
        run.hq().HqLab[static_cast<std::size_t>(s)]->isVisible())
      slot = s;
  ASSERT_GT(slot, 0);
  const int field = m.Settings.ColumnField[static_cast<std::size_t>(slot)];

  QLabel* label = run.hq().HqLab[static_cast<std::size_t>(slot)];
  const QPointF at(2, 2);
  QMouseEvent release(QEvent::MouseButtonRelease, at, label->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(label, &release);
  EXPECT_EQ(v.SortDirection[static_cast<std::size_t>(field)], -1);
  const auto key = [&](int p) {
    return *quotes::SortKey(m, v, m.QuoteTable[v.ShownList[static_cast<std::size_t>(p)]], field);
  };
  for (int p = 1; p < v.ShownCount; ++p) ASSERT_GE(key(p), key(p + 1)) << p;
  EXPECT_NE(key(1), key(v.ShownCount));
}

// What a second start must show of the first run.
struct Received {
  std::int32_t Code;
  std::uint8_t Market;
  store::QuoteRec Quote;
};

// The farewell box is up when the strip becomes the active window (a window
// manager gives it the keyboard as the save box goes): the box keeps the
// keyboard, so the user's Return closes it, and the blocked quote window is
// not made active.
TEST(WorkstationApp, TheStripsActivationLeavesTheKeyboardWithAMessageBoxThatIsUp) {
  DemoFolder folder;
  Session run(folder.root());
  ASSERT_TRUE(run.started);
  QMessageBox box(&run.hq());
  box.setText(QString::fromUtf8(quotes::kFarewell.data(), static_cast<qsizetype>(quotes::kFarewell.size())));
  box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
  bool asked = false;
  QWidget* activeBefore = nullptr;
  QWidget* activeAfter = nullptr;
  QTimer::singleShot(0, &box, [&] {
    QApplication::processEvents();
    activeBefore = QApplication::activeWindow();
    run.app->StatusStrip().Form_Activate();
    QApplication::processEvents();
    activeAfter = QApplication::activeWindow();
    asked = true;
    box.done(0);
  });
  QTimer::singleShot(5000, &box, [&box] { box.done(1); });  // only should the first never run
  box.exec();
  ASSERT_TRUE(asked);
  EXPECT_EQ(activeBefore, &box);
  EXPECT_EQ(activeAfter, &box);
}

TEST(WorkstationApp, ExitSavesAndASecondStartShowsTheSameQuotesMinutesAndTrades) {
  DemoFolder folder;
  std::vector<Received> received;
  store::MinuteStore minutes;
  std::int32_t tradeSeq = 0;
  {
    Session run(folder.root());
    ASSERT_TRUE(run.started);
    store::Market& m = run.m();
    // The test waits for the open itself before it sends the quotes it
    // checks.
    run.OpenNextTradingDay();
    ASSERT_EQ(m.DayOpened, 1);
    // Three Shanghai rows of the page in two ticks a minute apart.  The
    // composite index comes first in each: its new amount moves the market
    // clock, and the minute recorded after the second tick holds the rows'
    // final prices.
    for (int k = 0; k < 2; ++k) {
      run.driver.Queue(Bytes(Quote(kQuoteSh, "1A0001", 3000.0f + static_cast<float>(k), 9.0e7f,
                                   9.0e11f + static_cast<float>(k) * 1.0e9f)));
      for (int p = 1; p <= 3; ++p) {
        const store::QuoteRec& q = m.QuoteTable[run.v().ShownList[static_cast<std::size_t>(p)]];
        run.driver.Queue(Bytes(Quote(kQuoteSh, CodeOf(q), static_cast<float>(q.Last) / 1000.0f + 0.1f,
                                     static_cast<float>(q.Volume) / 100.0f + 500.0f, q.Amount + 5.0e5f)));
      }
      run.app->ReceiveTick();
      run.clock.Advance(60);
    }
    // Each row's last minute holds its last price: the minute store is part
    // of what is saved.
    const std::int32_t minute = store::TimeToMinuteIndex(m.LastMinuteTime, m.SessionTimes);
    for (int p = 1; p <= 3; ++p) {
      const store::QuoteRec& q = m.QuoteTable[run.v().ShownList[static_cast<std::size_t>(p)]];
      received.push_back({q.Code, q.MarketCode, q});
      const store::MinuteRec* rec = store::RecordedMinute(m.Minutes, q.Slot, minute);
      ASSERT_NE(rec, nullptr) << p;
      EXPECT_EQ(rec->Price, q.Last) << p;
    }
    minutes = m.Minutes;
    tradeSeq = m.Trades.TradeSeq;
    ASSERT_GT(tradeSeq, 0);

    // No: the window stays and nothing is written.
    const auto snapshot = folder.tmp.path("\\nhq\\hqsnap.bin");
    const auto written = fs::last_write_time(snapshot);
    run.dialogs.AnswerMsgBox(MsgBoxAnswer::No);
    EXPECT_FALSE(run.hq().close());
    EXPECT_TRUE(run.hq().isVisible());
    EXPECT_EQ(fs::last_write_time(snapshot), written);
    EXPECT_EQ(run.driver.closeCalls, 0);
    // The status strip's own close asks the same question.
    run.dialogs.AnswerMsgBox(MsgBoxAnswer::No);
    EXPECT_FALSE(run.app->StatusStrip().close());
    QApplication::processEvents();  // the quote window's close, queued
    EXPECT_EQ(run.dialogs.pendingAnswers(), 0u);
    EXPECT_TRUE(run.hq().isVisible());
    EXPECT_EQ(fs::last_write_time(snapshot), written);

    // Yes to 系统退出(&X): the exit save, the driver closed, the farewell.
    run.dialogs.AnswerMsgBox(MsgBoxAnswer::Yes);
    run.Action("kMenuExit")->trigger();
    EXPECT_FALSE(run.hq().isVisible());
    EXPECT_NE(fs::last_write_time(snapshot), written);
    EXPECT_TRUE(fs::exists(folder.tmp.path("\\nhq\\twnhq.158")));
    EXPECT_EQ(run.driver.closeCalls, 1);
    ASSERT_FALSE(run.dialogs.prompts().empty());
    EXPECT_EQ(run.dialogs.prompts().back().text, quotes::kFarewell);
  }

  Session second(folder.root());
  ASSERT_TRUE(second.started);
  store::Market& m = second.m();
  for (const Received& r : received) {
    SCOPED_TRACE(r.Code);
    const int row = store::QuoteRowOf(m, r.Code, r.Market);
    ASSERT_GT(row, 0);
    const store::QuoteRec& q = m.QuoteTable[row];
    EXPECT_EQ(q.Last, r.Quote.Last);
    EXPECT_EQ(q.Volume, r.Quote.Volume);
    EXPECT_EQ(q.Amount, r.Quote.Amount);
  }
  EXPECT_EQ(m.Trades.TradeSeq, tradeSeq);
  EXPECT_EQ(m.Minutes.MinuteSlots, minutes.MinuteSlots);
  EXPECT_TRUE(m.Minutes.Flags == minutes.Flags);
  EXPECT_TRUE(m.Minutes.Entries == minutes.Entries);
}

TEST(WorkstationApp, AFullDiskAtTheExitIsSaidInChineseWithEveryFileFromTheDataFolder) {
  DemoFolder folder;
  Session run(folder.root());
  ASSERT_TRUE(run.started);
  run.m().FinanceChanged = 1;
  // A trade waiting, so the trade files and the state file have something to fail on.
  store::TradeRec t;
  t.Time = 930;
  t.Price = 1000;
  ASSERT_TRUE(store::AppendTrade(run.m(), 1, t, folder.root()));
  run.dialogs.AnswerMsgBox(MsgBoxAnswer::Yes);  // 系统退出: yes; the failure's question: unanswered, no
  SetFileFaultHookForTest([](FilePoint p, const fs::path&, void*) {
    return p == FilePoint::Write ? FileFault{ENOSPC, 3} : FileFault{};
  });
  run.Action("kMenuExit")->trigger();
  SetFileFaultHookForTest(nullptr);
  EXPECT_TRUE(run.hq().isVisible()) << "back to the program: nothing is lost yet";
  ASSERT_GE(run.dialogs.prompts().size(), 2u);
  const std::string text = run.dialogs.prompts().back().text;
  EXPECT_EQ(text.rfind(quotes::kSaveFailedHead, 0), 0u) << text;
  EXPECT_NE(text.find("磁盘空间已满"), std::string::npos) << text;
  EXPECT_EQ(text.find(folder.root().root().string()), std::string::npos) << text;
  // Every Latin letter left belongs to a file's name from the data folder.
  std::string words = text;
  for (std::size_t at = words.find('\\'); at != std::string::npos; at = words.find('\\', at)) {
    std::size_t end = at;
    while (end < words.size() && (std::isalnum(static_cast<unsigned char>(words[end])) ||
                                  words[end] == '\\' || words[end] == '.' || words[end] == '_'))
      ++end;
    words.erase(at, end - at);
  }
  for (char c : words) EXPECT_FALSE(std::isalpha(static_cast<unsigned char>(c))) << words;
}

// What reads badly in a shown window, one line per fault: a control outside
// its parent, a caption wider or taller than its control, a list line cut
// short with no way to scroll to its end.
std::vector<std::string> LayoutFaults(const QWidget& top) {
  std::vector<std::string> faults;
  const auto nameOf = [](const QWidget* w) {
    const QString n = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    return n.toStdString();
  };
  const auto fault = [&](const QWidget* w, const std::string& what) {
    faults.push_back(top.objectName().toStdString() + "/" + nameOf(w) + ": " + what);
  };
  for (const QWidget* w : top.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&top)) continue;
    const QWidget* parent = w->parentWidget();
    if (parent && !parent->rect().contains(w->geometry()))
      fault(w, "lies outside " + nameOf(parent));
    const QFontMetrics fm = w->fontMetrics();
    if (const auto* l = qobject_cast<const QLabel*>(w); l && !l->text().isEmpty() && !l->wordWrap()) {
      const QStringList lines = l->text().split('\n');
      for (const QString& line : lines)
        if (fm.horizontalAdvance(line) > l->contentsRect().width()) fault(w, "text wider than the label");
      if (fm.height() * static_cast<int>(lines.size()) > l->contentsRect().height())
        fault(w, "text taller than the label");
    } else if (const auto* r = qobject_cast<const QRadioButton*>(w)) {
      if (r->sizeHint().width() > r->width()) fault(w, "caption wider than the button");
    } else if (const auto* b = qobject_cast<const QPushButton*>(w); b && !b->text().isEmpty()) {
      if (fm.horizontalAdvance(b->text()) + 6 > b->width()) fault(w, "caption wider than the button");
      if (fm.height() + 4 > b->height()) fault(w, "caption taller than the button");
    } else if (const auto* g = qobject_cast<const QGroupBox*>(w); g && !g->title().isEmpty()) {
      if (fm.horizontalAdvance(g->title()) + 12 > g->width()) fault(w, "title wider than the frame");
    } else if (const auto* list = qobject_cast<const QListWidget*>(w)) {
      const QFontMetrics lf(list->font());
      for (int i = 0; i < list->count(); ++i) {
        const int text = lf.horizontalAdvance(list->item(i)->text().trimmed());
        // A multi-column list cuts its lines at the column; a plain list
        // scrolls to their ends.
        if (list->isWrapping() && text + 4 > list->gridSize().width()) {
          fault(w, "line " + std::to_string(i) + " cut short: " + list->item(i)->text().toStdString());
          break;
        }
      }
      // Lines past the right edge of a multi-column list are reached by its
      // scroll bar.
      if (list->isWrapping() && list->count() > 0 &&
          !list->viewport()->rect().contains(list->visualItemRect(list->item(list->count() - 1))) &&
          !list->horizontalScrollBar()->isVisible())
        fault(w, "columns past the edge without a scroll bar");
      if (list->count() > 0 && lf.height() > list->visualItemRect(list->item(0)).height())
        fault(w, "lines lower than the font");
    }
  }
  return faults;
}

// VELMO_DIALOG_PNG_DIR=<folder> keeps a picture of each window and menu as
// the program shows it, <folder>/<name>.png, to look at; without it nothing
// is written.
void KeepPicture(QWidget& w, const std::string& name) {
  const char* dir = std::getenv("VELMO_DIALOG_PNG_DIR");
  if (!dir || !*dir) return;
  fs::create_directories(dir);
  const std::string file = (fs::path(dir) / (name + ".png")).string();
  EXPECT_TRUE(w.grab().save(QString::fromStdString(file))) << file;
}

// A window as shown: inside the screen, laid out without faults, pictured.
void CheckShown(QWidget& w, const std::string& name) {
  QApplication::processEvents();
  SCOPED_TRACE(name);
  ASSERT_TRUE(w.isVisible());
  if (w.objectName().isEmpty()) w.setObjectName(QString::fromStdString(name));
  for (const std::string& f : LayoutFaults(w)) ADD_FAILURE() << f;
  if (w.isWindow()) {
    const QSize screen = ScreenSizePixels();
    EXPECT_LE(w.width(), screen.width());
    EXPECT_LE(w.height(), screen.height());
  }
  KeepPicture(w, name);
}

// A menu popped up at a point, checked and pictured, then closed again.
void CheckMenu(QMenu* menu, const std::string& name) {
  ASSERT_NE(menu, nullptr) << name;
  menu->popup(QPoint(40, 40));
  QApplication::processEvents();
  SCOPED_TRACE(name);
  EXPECT_TRUE(menu->isVisible());
  int shown = 0;
  for (QAction* a : menu->actions())
    if (a->isVisible() && !a->isSeparator()) {
      ++shown;
      EXPECT_FALSE(menu->actionGeometry(a).isEmpty()) << a->text().toStdString();
      EXPECT_TRUE(menu->rect().contains(menu->actionGeometry(a))) << a->text().toStdString();
    }
  EXPECT_GT(shown, 0);
  KeepPicture(*menu, name);
  menu->hide();
  QApplication::processEvents();
}


// Blocks for the chooser's lists and the block menu: 46 of them, so the
// delete frame can ask about one (positions 44 on), the first two with
// members taken from the Shanghai section.
void WriteDemoBlocks(Session& run, const DataRoot& root) {
  std::vector<quotes::BlockIdxRec> index(46);
  const char* names[] = {"自选股", "银行板块", "地产板块", "科技板块", "能源板块"};
  for (std::size_t p = 0; p < index.size(); ++p) {
    index[p].Number = static_cast<std::int16_t>(p);
    quotes::SetBlockName(index[p], p < std::size(names) ? std::string(names[p]) : "板块" + std::to_string(p));
  }
  ASSERT_TRUE(quotes::WriteBlockIndex(root, index).ok());
  const quotes::RowRange rows = quotes::SectionRows(run.m(), ListKind::kShA);
  for (int p = 0; p < 2; ++p) {
    std::vector<quotes::BlockEntry> members;
    for (int r = rows.First + p * 3; r < rows.First + p * 3 + 12 && r <= rows.Last; ++r)
      members.push_back(quotes::EntryOfQuote(run.m().QuoteTable[r], static_cast<std::int16_t>(p)));
    ASSERT_TRUE(quotes::WriteBlockEntries(root, quotes::BlockMemberPath(p), members).ok());
  }
  run.hq().ViewHooks.RefreshBlockMenu();
}

TEST(WorkstationApp, EveryDialogAndMenuShowsItsControlsWhole) {
  DemoFolder folder;
  Session run(folder.root());
  ASSERT_TRUE(run.started);
  WriteDemoBlocks(run, folder.root());
  quotes::FrmHq& hq = run.hq();
  KeepPicture(hq, "FrmHq");

  // The stock chooser on each page, with a category, a block and the two
  // frames shown.
  run.Action("MhqOpenSelect")->trigger();
  quotes::FrmBlk* blk = ChildForm<quotes::FrmBlk>(hq);
  ASSERT_NE(blk, nullptr);
  // A line is chosen as the user chooses it, by a click.
  auto click = [](QListWidget* list, int row) {
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
  };
  ASSERT_TRUE(QTest::qWaitForWindowExposed(blk));
  blk->SSTab1->setCurrentIndex(quotes::kBlkPageCategories);
  click(blk->List1, 1);
  blk->List2->setCurrentRow(0);
  CheckShown(*blk, "FrmBlk-0");
  blk->SSTab1->setCurrentIndex(quotes::kBlkPageBlocks);
  click(blk->List3, 1);
  CheckShown(*blk, "FrmBlk-1");
  blk->SSTab1->setCurrentIndex(quotes::kBlkPageEditor);
  click(blk->List5, 0);
  blk->CodeTxt->setText("6000");
  CheckShown(*blk, "FrmBlk-2");
  click(blk->List5, 45);
  blk->CmdBlkAdd->click();
  blk->CmdBlkDel->click();
  ASSERT_TRUE(blk->Frame1->isVisible());
  ASSERT_TRUE(blk->Frame2->isVisible());
  CheckShown(*blk, "FrmBlk-2-frames");
  blk->CmdAddEsc->click();
  blk->CmdDelEsc->click();
  blk->close();

  // The keyboard wizard with the hits of "6".
  run.Key(Qt::Key_6);
  QApplication::processEvents();
  quotes::FrmKey* key = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* k = dynamic_cast<quotes::FrmKey*>(w); k && k->isVisible()) key = k;
  ASSERT_NE(key, nullptr);
  ASSERT_GT(key->Lst->count(), 1);
  // The box is as narrow as it was designed: a long page name may run past
  // its edge, but a security's code and name are seen whole, and no line is
  // shortened to make room for an ellipsis.
  EXPECT_EQ(key->Lst->textElideMode(), Qt::ElideNone);
  bool securities = false;
  for (int i = 0; i < key->Lst->count(); ++i)
    if (key->box().KeyHits[static_cast<std::size_t>(i)].Kind < 48) {
      securities = true;
      EXPECT_LE(key->Lst->fontMetrics().horizontalAdvance(key->Lst->item(i)->text().trimmed()) + 4,
                key->Lst->viewport()->width())
          << key->Lst->item(i)->text().toStdString();
    }
  EXPECT_TRUE(securities);
  CheckShown(*key, "FrmKey");
  key->close();
  QApplication::processEvents();

  run.Action("SeaName")->trigger();
  quotes::FrmInBox* inBox = ChildForm<quotes::FrmInBox>(hq);
  ASSERT_NE(inBox, nullptr);
  CheckShown(*inBox, "FrmInBox");
  inBox->reject();

  // The format dialog with its first column chosen.
  run.Action("MhqFmtFc")->trigger();
  quotes::FrmFmt* fmt = ChildForm<quotes::FrmFmt>(hq);
  ASSERT_NE(fmt, nullptr);
  auto* fmtList = fmt->findChild<QListWidget*>("List1");
  ASSERT_NE(fmtList, nullptr);
  ASSERT_GT(fmtList->count(), 0);
  fmtList->setCurrentRow(1);
  Q_EMIT fmtList->itemClicked(fmtList->item(1));
  CheckShown(*fmt, "FrmFmt");
  fmt->reject();

  // The colour dialog with its first item chosen.
  run.Action("MhqFmtBc")->trigger();
  quotes::FrmColor* color = ChildForm<quotes::FrmColor>(hq);
  ASSERT_NE(color, nullptr);
  auto* items = color->findChild<QListWidget*>("List2");
  ASSERT_NE(items, nullptr);
  items->setCurrentRow(0);
  Q_EMIT items->itemClicked(items->item(0));
  CheckShown(*color, "FrmColor");
  color->reject();

  run.Action("MhqAbout")->trigger();
  quotes::FrmAbout* about = ChildForm<quotes::FrmAbout>(hq);
  ASSERT_NE(about, nullptr);
  CheckShown(*about, "FrmAbout");
  about->close();

  // The menus, the hidden pop-ups of 打开 included.
  const auto sub = [&hq](const char* name) { return hq.findChild<QMenu*>(QString::fromLatin1(name)); };
  CheckMenu(hq.MhqSys, "MhqSys");
  CheckMenu(hq.Mhq_Open, "Mhq_Open");
  CheckMenu(sub("MhqOpenLB"), "MhqOpenLB");
  CheckMenu(sub("MhqOpenBK"), "MhqOpenBK");
  CheckMenu(sub("MhqRight1"), "MhqRight1");
  CheckMenu(sub("MhqSltRight"), "MhqSltRight");
  CheckMenu(hq.MhqFmt, "MhqFmt");
  CheckMenu(hq.MhqCoun, "MhqCoun");
  CheckMenu(hq.Mhqhelp, "Mhqhelp");
}

}  // namespace
}  // namespace workstation_app_test
}  // namespace velmo
