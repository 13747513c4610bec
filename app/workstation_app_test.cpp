// The workstation as the program wires it, started on a demo folder with a
// fake receiving driver, scripted message boxes and a manual clock: the quote
// window's list, live quotes, keys, menus and the exit with its save.
#include "app/workstation_app.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/process.h"
#include "platform/forms/picture_box.h"
#include "platform/recv_driver.h"
#include "quotes/display_list.h"
#include "quotes/exit_save.h"
#include "quotes/forms/frm_hq.h"
#include "quotes/forms/frm_inbox.h"
#include "quotes/forms/frm_key.h"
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
#include "tools/demo_data/demo_market.h"

namespace velmo {
namespace {

namespace fs = std::filesystem;
namespace ListKind = quotes::ListKind;
using receive::PacketType::kQuoteSh;
using receive::testing_support::Bytes;
using receive::testing_support::Quote;

void NeedApp() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "workstation_app_test";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);  // lives for the whole test run
}

constexpr std::int32_t kDataDate = 20260102;  // the demo market's trading day
constexpr double kMorning = 10 * 3600.0 + 30 * 60;

// A demo folder, written once per test.
struct DemoFolder {
  store::testing_support::TempRoot tmp;
  DemoFolder() {
    NeedApp();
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

TEST(WorkstationApp, StartsOnTheShanghaiSectionWithItsRows) {
  DemoFolder folder;
  Session run(folder.root());
  ASSERT_TRUE(run.started);
  EXPECT_TRUE(run.hq().isVisible());
  EXPECT_EQ(run.ws().Startup.FirstInstance, 1);
  EXPECT_EQ(run.ws().Links.ActiveView, quotes::ActiveViewOf::kQuoteTable);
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

TEST(WorkstationApp, AReceivedQuoteIsMergedIntoItsRowAndRedrawn) {
  DemoFolder folder;
  Session run(folder.root());
  ASSERT_TRUE(run.started);
  store::Market& m = run.m();
  const int row = run.v().ShownList[static_cast<std::size_t>(run.v().ShownTop + 3)];
  const store::QuoteRec before = m.QuoteTable[row];
  const std::int32_t tradesBefore = m.Trades.TradeSeq;

  // The page as drawn, then the quote: last price up 0.5 yuan, 2000 lots more.
  const QImage pageBefore = run.hq().HqPic->grab().toImage();
  const float last = static_cast<float>(before.Last) / 1000.0f + 0.5f;
  run.driver.Queue(Bytes(Quote(kQuoteSh, CodeOf(before), last, static_cast<float>(before.Volume) / 100.0f + 2000.0f,
                               before.Amount + 1.0e6f)));
  run.app->ReceiveTick();
  QApplication::processEvents();

  const store::QuoteRec& after = m.QuoteTable[row];
  EXPECT_EQ(after.Last, RoundHalfEven(last * 1000.0f));
  EXPECT_GT(after.Volume, before.Volume);
  EXPECT_GT(m.Trades.TradeSeq, tradesBefore) << "the tick analysis records the trade";
  EXPECT_EQ(run.driver.Pending(), 0u);
  EXPECT_NE(run.hq().HqPic->grab().toImage(), pageBefore) << "the row is drawn again with its new figures";
}

TEST(WorkstationApp, ATradeFileThatCannotBeWrittenIsToldOnTheStripAndItsTradesKept) {
  DemoFolder folder;
  Session run(folder.root());
  ASSERT_TRUE(run.started);
  store::Market& m = run.m();
  PictureBox& events = *run.app->StatusStrip().Pic[receive::StatusPane::kEvents];
  // A trade of a row of the page with a flush due right after it.
  const auto trade = [&run, &m](int k) {
    const store::QuoteRec& q = m.QuoteTable[run.v().ShownList[static_cast<std::size_t>(run.v().ShownTop + 1)]];
    m.Trades.NextFlushAt = m.Trades.TradeRingCount + 1;
    const float last = static_cast<float>(q.Last) / 1000.0f + 0.01f * static_cast<float>(k);
    run.driver.Queue(
        Bytes(Quote(kQuoteSh, CodeOf(q), last, static_cast<float>(q.Volume) / 100.0f + 300.0f, q.Amount + 1.0e5f)));
    run.app->ReceiveTick();
    QApplication::processEvents();
  };

  const QImage quiet = events.grab().toImage();
  trade(1);
  ASSERT_EQ(m.Trades.TradeRingCount, 0) << "the flush wrote the ring";
  const std::int32_t flushed = m.Trades.TradeFlushed;
  EXPECT_EQ(events.grab().toImage(), quiet) << "a good flush says nothing";

  const fs::path file = folder.tmp.path(store::kTradeFilePath);
  fs::remove(file);
  fs::create_directory(file);  // the trade file can no longer be written
  trade(2);
  EXPECT_EQ(m.Trades.TradeRingCount, 1) << "the trade waits for a later flush";
  EXPECT_EQ(m.Trades.TradeFlushed, flushed);
  EXPECT_NE(events.grab().toImage(), quiet) << "the strip tells of the failed write";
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
  ASSERT_EQ(run.ws().Links.KeyWizardState, 1);
  run.Key(Qt::Key_6);
  EXPECT_EQ(run.ws().Links.KeyWizardState, 2);
  bool wizardShown = false;
  for (QWidget* w : QApplication::topLevelWidgets()) wizardShown = wizardShown || (dynamic_cast<quotes::FrmKey*>(w) && w->isVisible());
  EXPECT_TRUE(wizardShown);

  const int row = v.ShownList[static_cast<std::size_t>(v.ShownTop + 2)];
  run.Key(Qt::Key_Return);
  // Without a chart window the chart closes at once: the table stays in front.
  EXPECT_EQ(run.ws().Links.ActiveView, quotes::ActiveViewOf::kQuoteTable);
  EXPECT_EQ(run.m().CurIdx, row);
  EXPECT_EQ(run.m().CurMarket, run.m().QuoteTable[row].MarketCode);

  // The wizard box goes with the program.
  run.app.reset();
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_EQ(dynamic_cast<quotes::FrmKey*>(w), nullptr);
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
         for (quotes::FrmInBox* box : r.hq().findChildren<quotes::FrmInBox*>())
           if (box->isVisible()) return true;
         return false;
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

TEST(WorkstationApp, ExitSavesAndASecondStartShowsTheSameQuotesMinutesAndTrades) {
  DemoFolder folder;
  std::vector<Received> received;
  store::MinuteStore minutes;
  std::int32_t tradeSeq = 0;
  {
    Session run(folder.root());
    ASSERT_TRUE(run.started);
    store::Market& m = run.m();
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

}  // namespace
}  // namespace velmo
