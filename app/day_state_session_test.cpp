// A user's week on a demo folder, the program started, exited and started
// again as it is wired, with a fake driver, scripted message boxes and a
// manual clock per run: a close after a restart stays, a day left unclosed
// is said at the next morning's start and set right, and a start after
// lunch on a new day opens it so that its close writes only its own figures.
#include "app/workstation_app.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <string>
#include <vector>

#include "app/demo_session.h"
#include "chart/forms/frm_kline.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/process.h"
#include "platform/recv_driver.h"
#include "quotes/exit_save.h"
#include "quotes/forms/frm_hq.h"
#include "receive/day_state.h"
#include "receive/day_test_fixture.h"
#include "receive/forms/vm_mform.h"
#include "receive/receive_test_fixture.h"
#include "store/bar_loader.h"
#include "store/day_file.h"
#include "store/settings_rec.h"
#include "store/trade_file.h"
#include "store/trade_rec.h"
#include "store/quote_code_index.h"
#include "store/quote_test_fixture.h"
#include "tools/demo_data/demo_market.h"

namespace velmo {
namespace day_state_session_test {
namespace {

using receive::PacketType::kQuoteSh;
using receive::testing_support::Bytes;
using receive::testing_support::Quote;

constexpr std::int32_t kFriday = 20260102;  // the demo folder's day, closed
constexpr std::int32_t kMonday = 20260105;
constexpr std::int32_t kTuesday = 20260106;

double At(int hh, int mm) { return hh * 3600.0 + mm * 60.0; }

struct DemoFolder {
  store::testing_support::TempRoot tmp;
  explicit DemoFolder(std::int32_t dataDate = kFriday) {
    demo::DemoOptions o;
    o.Securities = demo::kDemoMinSecurities;
    o.DayYears = 1;
    o.FiveMinuteDays = 0;
    o.DataDate = dataDate;
    const Status st = demo::WriteDemoFolder(tmp.root().root(), demo::MakeDemoMarket(o));
    EXPECT_TRUE(st.ok()) << st.message();
  }
  const DataRoot& root() const { return tmp.root(); }
};

// One run of the program on the folder, from its start to its exit.
struct ProgramRun {
  FakeRecvDriver driver;
  ScriptedDialogs dialogs;
  ManualClock clock;
  SingleInstanceLock lock;
  std::unique_ptr<WorkstationApp> app;
  double amount = 9.0e11;

  ProgramRun(const DataRoot& root, std::int32_t day, double seconds, std::vector<MsgBoxAnswer> answers = {})
      : clock(day, seconds) {
    for (MsgBoxAnswer a : answers) dialogs.AnswerMsgBox(a);
    app = std::make_unique<WorkstationApp>(AppServices{root, clock, driver, dialogs, lock, "/velmo"});
    EXPECT_TRUE(app->Start());
    QApplication::processEvents();
  }
  store::Market& m() { return app->State().Market; }

  QAction* Action(const QString& name) {
    for (QMenu* menu : app->QuoteWindow().findChildren<QMenu*>())
      for (QAction* a : menu->actions())
        if (a->objectName() == name) return a;
    return nullptr;
  }
  // A tick with the composite index's new amount and a trade of `code`.
  void Tick(std::int32_t code = 0, float last = 0, float lots = 0) {
    amount += 1.0e9;
    driver.Queue(Bytes(Quote(kQuoteSh, "1A0001", 3000.0f, 9.0e7f, static_cast<float>(amount))));
    if (code != 0) driver.Queue(Bytes(Quote(kQuoteSh, store::CodeText(code), last, lots, last * lots * 100.0f)));
    app->ReceiveTick();
    QApplication::processEvents();
    clock.Advance(5);
  }
  // 收盘处理 with Yes to its three questions.
  void Close() {
    for (int k = 0; k < 3; ++k) dialogs.AnswerMsgBox(MsgBoxAnswer::Yes);
    Action("MhqClose")->trigger();
    QApplication::processEvents();
  }
  // 系统退出 with Yes to its question; the question asked.
  std::string Exit() {
    const std::size_t before = dialogs.prompts().size();
    dialogs.AnswerMsgBox(MsgBoxAnswer::Yes);
    Action("kMenuExit")->trigger();
    QApplication::processEvents();
    return dialogs.prompts().size() > before ? dialogs.prompts()[before].text : std::string();
  }
};

// The first two Shanghai A shares of the folder: one to trade, one left idle.
std::pair<std::int32_t, std::int32_t> TwoShares(const store::Market& m) {
  std::vector<std::int32_t> codes;
  for (int row = 1; row <= m.QuoteCount && codes.size() < 2; ++row)
    if (m.QuoteTable[row].MarketCode == store::MarketCode::kShA && m.QuoteTable[row].Code >= 600000)
      codes.push_back(m.QuoteTable[row].Code);
  return {codes.at(0), codes.at(1)};
}

std::vector<store::BarRec> DayBars(const DataRoot& root, std::int32_t code) {
  auto d = store::ReadBarFile(root.Resolve("\\day\\sh\\" + store::CodeText(code) + ".day"));
  return d ? d->Records : std::vector<store::BarRec>{};
}
bool HasBar(const std::vector<store::BarRec>& bars, std::int32_t date) {
  for (const store::BarRec& b : bars)
    if (b.Date == date) return true;
  return false;
}

TEST(DayStateSession, ACloseAfterARestartStaysClosedWhileTheFeedGoesOn) {
  DemoFolder folder;
  std::int32_t traded = 0;
  std::int32_t trades = 0;
  {
    ProgramRun morning(folder.root(), kMonday, At(9, 30));
    morning.Tick();
    ASSERT_EQ(morning.m().DayOpened, 1);
    traded = TwoShares(morning.m()).first;
    for (int k = 0; k < 3; ++k) morning.Tick(traded, 10.0f + 0.1f * static_cast<float>(k), 100.0f * (k + 1));
    morning.clock.Set(kMonday, At(9, 34));
    morning.Tick();
    trades = morning.m().Trades.TradeSeq;
    ASSERT_GT(trades, 0);
    EXPECT_EQ(morning.Exit(), quotes::kExitQuestion);
  }
  {
    ProgramRun evening(folder.root(), kMonday, At(15, 5));
    evening.Close();
    ASSERT_EQ(evening.m().DayClosed, 1);
    for (int k = 0; k < 5; ++k) evening.Tick();
    EXPECT_EQ(evening.m().DayOpened, 0) << "the closed day was opened again";
    EXPECT_EQ(evening.m().DayClosed, 1);
    EXPECT_GE(evening.m().Trades.TradeSeq, trades) << "the closed day's trades were cleared";
    EXPECT_EQ(evening.Exit(), quotes::kExitQuestion) << "the exit warns of a close not done";
  }
  // The next morning opens the next day.
  ProgramRun next(folder.root(), kTuesday, At(9, 30));
  next.Tick();
  EXPECT_EQ(next.m().DayOpened, 1);
  EXPECT_EQ(next.m().DataDate, kTuesday);
  EXPECT_TRUE(HasBar(DayBars(folder.root(), traded), kMonday));
}

// Monday opened at 10:00, 500 lots of one share traded at 10.00, and the
// program ended at 18:00 without a close (未做收盘警告 answered Yes); the
// share traded.
std::int32_t MondayLeftUnclosed(const DemoFolder& folder) {
  ProgramRun monday(folder.root(), kMonday, At(10, 0));
  monday.Tick();
  EXPECT_EQ(monday.m().DayOpened, 1);
  const std::int32_t traded = TwoShares(monday.m()).first;
  monday.Tick(traded, 10.0f, 500.0f);
  monday.clock.Set(kMonday, At(18, 0));
  monday.app->ReceiveTick();
  EXPECT_EQ(monday.Exit(), quotes::kExitWarning);
  return traded;
}

TEST(DayStateSession, ADayEndedWithoutACloseIsSaidAndSetRightAtTheNextMorningsStart) {
  DemoFolder folder;
  const std::int32_t traded = MondayLeftUnclosed(folder);
  // Tuesday 09:29: asked before anything of Tuesday is taken in; Yes.
  ProgramRun tuesday(folder.root(), kTuesday, At(9, 29), {MsgBoxAnswer::Yes});
  tuesday.Tick(traded, 11.0f, 20.0f);
  ASSERT_FALSE(tuesday.dialogs.prompts().empty());
  EXPECT_EQ(tuesday.dialogs.prompts()[0].text,
            receive::DayOfferQuestion(receive::DayOffer::CloseOldDay, kMonday, kTuesday));
  const std::vector<store::BarRec> bars = DayBars(folder.root(), traded);
  ASSERT_TRUE(HasBar(bars, kMonday));
  EXPECT_EQ(bars.back().Date, kMonday);
  EXPECT_EQ(bars.back().Volume, 50000) << "Monday's bar holds Monday's trading only";
  EXPECT_EQ(tuesday.m().DataDate, kTuesday);
  EXPECT_TRUE(receive::TodayOpened(tuesday.m()));
  const int row = store::QuoteRowOf(tuesday.m(), traded, store::MarketCode::kShA);
  ASSERT_GT(row, 0);
  EXPECT_EQ(tuesday.m().QuoteTable[row].Volume, 2000) << "Tuesday's quote on Monday's figures";
}

TEST(DayStateSession, AStartAfterLunchOnANewDayThenACloseWritesOnlyThatDaysBars) {
  DemoFolder folder;
  std::int32_t traded = 0, idle = 0;
  {
    ProgramRun afternoon(folder.root(), kMonday, At(14, 35));
    afternoon.Tick();
    EXPECT_EQ(afternoon.m().DayOpened, 1) << "the new day did not open after lunch";
    std::tie(traded, idle) = TwoShares(afternoon.m());
    afternoon.Tick(traded, 10.0f, 300.0f);
    afternoon.Exit();
  }
  ProgramRun evening(folder.root(), kMonday, At(15, 5));
  evening.Close();
  ASSERT_EQ(evening.m().DayClosed, 1);
  const std::vector<store::BarRec> bars = DayBars(folder.root(), traded);
  ASSERT_TRUE(HasBar(bars, kMonday));
  EXPECT_EQ(bars.back().Volume, 30000);
  EXPECT_FALSE(HasBar(DayBars(folder.root(), idle), kMonday)) << "Friday's figures written as Monday's";
}

// Monday left unclosed; Tuesday's morning start answers the offer No (or
// Esc) and the feed trades on; the afternoon start answers No again, then
// 收盘处理: Monday's bar holds Monday's trading only, Tuesday's quotes never
// reached Monday's rows, and Tuesday, never opened, has no bar.
TEST(DayStateSession, NoOrEscToTheCloseOfAnUnclosedDayKeepsItsBarItsOwn) {
  for (const MsgBoxAnswer answer : {MsgBoxAnswer::No, MsgBoxAnswer::Cancel}) {
    SCOPED_TRACE(static_cast<int>(answer));
    DemoFolder folder;
    const std::int32_t traded = MondayLeftUnclosed(folder);
    {
      ProgramRun morning(folder.root(), kTuesday, At(10, 30), {answer});
      for (int k = 0; k < 3; ++k) morning.Tick(traded, 11.0f + 0.1f * static_cast<float>(k), 20.0f * (k + 1));
      ASSERT_FALSE(morning.dialogs.prompts().empty());
      EXPECT_EQ(morning.m().DataDate, kMonday);
      const int row = store::QuoteRowOf(morning.m(), traded, store::MarketCode::kShA);
      ASSERT_GT(row, 0);
      EXPECT_EQ(morning.m().QuoteTable[row].Volume, 50000) << "Tuesday's quote in Monday's row";
      morning.Exit();
    }
    ProgramRun afternoon(folder.root(), kTuesday, At(15, 5), {answer});
    afternoon.Tick(traded, 11.5f, 90.0f);
    afternoon.Close();
    EXPECT_EQ(afternoon.m().DayClosed, 1);
    const std::vector<store::BarRec> bars = DayBars(folder.root(), traded);
    ASSERT_TRUE(HasBar(bars, kMonday));
    EXPECT_EQ(bars.back().Date, kMonday);
    EXPECT_EQ(bars.back().Volume, 50000) << "Monday's bar holds Tuesday's figures";
    EXPECT_FLOAT_EQ(bars.back().Close, 10.0f);
    EXPECT_FALSE(HasBar(bars, kTuesday));
  }
}

// 系统 → 开盘处理 the morning after a day left unclosed, the start's question
// answered No: the menu asks that day's close first.  Yes writes Monday's
// bars and opens Tuesday on Monday's closes; No opens and writes nothing.
TEST(DayStateSession, TheMenusOpenAfterADayLeftUnclosedClosesItFirstAndCountsFromItsClose) {
  for (const MsgBoxAnswer answer : {MsgBoxAnswer::Yes, MsgBoxAnswer::No}) {
    SCOPED_TRACE(IsYes(answer) ? "Yes" : "No");
    DemoFolder folder;
    const std::int32_t traded = MondayLeftUnclosed(folder);
    ProgramRun tuesday(folder.root(), kTuesday, At(9, 20), {MsgBoxAnswer::No, answer});
    tuesday.app->ReceiveTick();
    QApplication::processEvents();
    const std::string question = receive::DayOfferQuestion(receive::DayOffer::CloseOldDay, kMonday, kTuesday);
    ASSERT_EQ(tuesday.dialogs.prompts().size(), 1u);
    EXPECT_EQ(tuesday.dialogs.prompts()[0].text, question);
    ASSERT_EQ(tuesday.m().DataDate, kMonday);
    QAction* open = tuesday.Action("MhqOpen");
    ASSERT_NE(open, nullptr);
    open->trigger();
    QApplication::processEvents();
    ASSERT_EQ(tuesday.dialogs.prompts().size(), 2u);
    EXPECT_EQ(tuesday.dialogs.prompts()[1].text, question);
    const int row = store::QuoteRowOf(tuesday.m(), traded, store::MarketCode::kShA);
    const int index = store::QuoteRowOf(tuesday.m(), 1, store::MarketCode::kIndex);
    ASSERT_GT(row, 0);
    ASSERT_GT(index, 0);
    const std::vector<store::BarRec> bars = DayBars(folder.root(), traded);
    if (IsYes(answer)) {
      ASSERT_TRUE(HasBar(bars, kMonday));
      EXPECT_EQ(bars.back().Volume, 50000);
      EXPECT_TRUE(receive::TodayOpened(tuesday.m()));
      EXPECT_TRUE(open->isChecked());
      EXPECT_EQ(tuesday.m().QuoteTable[row].PrevClose, 10000) << "Tuesday does not count from Monday's close";
      EXPECT_EQ(tuesday.m().QuoteTable[index].PrevClose, 3000000);
    } else {
      EXPECT_FALSE(HasBar(bars, kMonday));
      EXPECT_EQ(tuesday.m().DataDate, kMonday);
      EXPECT_EQ(tuesday.m().DayOpened, 1);
      EXPECT_EQ(tuesday.m().QuoteTable[row].Last, 10000) << "Monday's figures were cleared";
    }
  }
}

// The settings head removed from a folder whose Tuesday 12-15 was closed:
// the start says so and takes the day from the folder (12-15, closed, its
// bars written), so Wednesday's first index record opens Wednesday and its
// trades start the day's trade file afresh instead of chaining onto
// Tuesday's under Tuesday's date.
TEST(DayStateSession, ARemovedSettingsHeadIsToldAndTheNextDayOpensInsteadOfChainingOntoTheOldOne) {
  constexpr std::int32_t kTuesday1215 = 20261215, kWednesday1216 = 20261216;
  DemoFolder folder(kTuesday1215);
  std::error_code ec;
  const auto tuesdayTrades = fs::file_size(folder.root().Resolve(store::kTradeFilePath), ec) / store::kTradeRecSize;
  ASSERT_GT(tuesdayTrades, 100u);
  ASSERT_TRUE(fs::remove(folder.root().Resolve(store::kSettingsFilePath)));

  ProgramRun wednesday(folder.root(), kWednesday1216, At(10, 0));
  const std::vector<std::string>& told = wednesday.app->State().Startup.LoadNotices;
  ASSERT_FALSE(told.empty());
  EXPECT_NE(told.back().find("\\Velmo.dat 不存在，日状态按数据文件取：数据日期 20261215（按 \\nhq\\hqsnap.bin），已收盘"),
            std::string::npos)
      << ::testing::PrintToString(told);
  EXPECT_EQ(wednesday.m().DataDate, kTuesday1215);
  EXPECT_EQ(wednesday.m().DayClosed, 1);

  wednesday.Tick();
  EXPECT_EQ(wednesday.m().DataDate, kWednesday1216);
  EXPECT_TRUE(receive::TodayOpened(wednesday.m())) << "Wednesday was not opened";
  const std::int32_t traded = TwoShares(wednesday.m()).first;
  wednesday.Tick(traded, 10.0f, 500.0f);
  EXPECT_LT(wednesday.m().Trades.TradeSeq, 50) << "Wednesday's trades chained onto Tuesday's file";
  EXPECT_GT(wednesday.m().Trades.TradeSeq, 0);
}

// An exit on the Saturday after a Friday that was opened and never closed
// warns of the close, though the PC clock stands before 15:00 and the market
// clock where Friday's morning left it.
TEST(DayStateSession, AnExitOnTheSaturdayAfterAnOpenedFridayWarnsOfTheClose) {
  constexpr std::int32_t kThursday1217 = 20261217, kFriday1218 = 20261218, kSaturday1219 = 20261219;
  DemoFolder folder(kThursday1217);
  {
    ProgramRun friday(folder.root(), kFriday1218, At(10, 0));
    friday.Tick();
    ASSERT_TRUE(receive::TodayOpened(friday.m()));
    EXPECT_EQ(friday.Exit(), quotes::kExitQuestion);
  }
  ProgramRun saturday(folder.root(), kSaturday1219, At(10, 0));
  saturday.Tick();
  EXPECT_EQ(saturday.Exit(), quotes::kExitWarning);
}

// 系统 → 开盘处理 of the quote window and of the chart, each with Yes to any
// question it might ask; what they said.  The receive timer is stopped, so
// only the menus could write.
std::vector<std::string> BothMenusOpen(ProgramRun& run) {
  run.app->Wires().timerHooks.Stop();
  QApplication::processEvents();
  const std::size_t asked = run.dialogs.prompts().size();
  run.dialogs.AnswerMsgBox(MsgBoxAnswer::Yes);
  run.Action("MhqOpen")->trigger();
  QApplication::processEvents();
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(run.app->QuoteWindow().HqPic, &enter);
  QApplication::processEvents();
  chart::frmKline* k = testing_support::ShownWindow<chart::frmKline>();
  EXPECT_NE(k, nullptr) << "no chart window";
  if (k) {
    run.dialogs.AnswerMsgBox(MsgBoxAnswer::Yes);
    k->ActionNamed("Kmenu_Init")->trigger();
    QApplication::processEvents();
    k->close();
    QApplication::processEvents();
  }
  std::vector<std::string> said;
  for (std::size_t i = asked; i < run.dialogs.prompts().size(); ++i) said.push_back(run.dialogs.prompts()[i].text);
  return said;
}

void ExpectTheSameFolder(const std::map<std::string, std::vector<std::byte>>& before, const DataRoot& root) {
  const auto now = receive::testing_support::FolderImage(root.root());
  for (const auto& [file, bytes] : before) {
    const auto it = now.find(file);
    if (it == now.end())
      ADD_FAILURE() << file << " deleted";
    else
      EXPECT_TRUE(it->second == bytes) << file << " changed: " << bytes.size() << " -> " << it->second.size() << " bytes";
  }
  for (const auto& entry : now) EXPECT_TRUE(before.count(entry.first)) << entry.first << " written";
}

// Monday opened by the feed at 10:00 and traded; 系统 → 开盘处理 of either
// window then, and again after 收盘处理 at 15:05 and a start at 15:20, says
// the day and its state and changes nothing: the trade file, the minute store,
// the panel records and every other file keep their bytes, the trades and the
// 开盘处理 mark stay.  The exit after the close asks the plain question, and
// Tuesday's start does not offer Monday's close again.
TEST(DayStateSession, TheMenusOpenOnADayOpenedOrClosedSaysSoAndChangesNothing) {
  DemoFolder folder;
  std::int32_t traded = 0;
  {
    ProgramRun monday(folder.root(), kMonday, At(10, 0));
    monday.Tick();
    ASSERT_TRUE(receive::TodayOpened(monday.m()));
    traded = TwoShares(monday.m()).first;
    for (int k = 0; k < 3; ++k) monday.Tick(traded, 10.0f + 0.1f * static_cast<float>(k), 100.0f * (k + 1));
    ASSERT_TRUE(store::SaveTrades(monday.m(), folder.root()).ok());
    const std::int32_t trades = monday.m().Trades.TradeSeq;
    ASSERT_GT(trades, 3);
    const auto before = receive::testing_support::FolderImage(folder.root().root());
    const std::vector<std::string> said = BothMenusOpen(monday);
    ASSERT_EQ(said.size(), 2u) << ::testing::PrintToString(said);
    for (const std::string& s : said) {
      EXPECT_NE(s.find("今天 20260105 已经做过开盘处理"), std::string::npos) << s;
      EXPECT_NE(s.find("数据不变"), std::string::npos) << s;
    }
    ExpectTheSameFolder(before, folder.root());
    EXPECT_EQ(monday.m().Trades.TradeSeq, trades);
    EXPECT_TRUE(monday.Action("MhqOpen")->isChecked());

    monday.clock.Set(kMonday, At(15, 5));
    monday.Close();
    ASSERT_EQ(monday.m().DayClosed, 1);
    EXPECT_EQ(monday.Exit(), quotes::kExitQuestion);
  }
  const auto closed = DayBars(folder.root(), traded);
  ASSERT_TRUE(HasBar(closed, kMonday));
  {
    ProgramRun evening(folder.root(), kMonday, At(15, 20));
    evening.Tick();
    const auto before = receive::testing_support::FolderImage(folder.root().root());
    const std::vector<std::string> said = BothMenusOpen(evening);
    ASSERT_EQ(said.size(), 2u) << ::testing::PrintToString(said);
    for (const std::string& s : said) EXPECT_NE(s.find("今天 20260105 已经做过收盘处理"), std::string::npos) << s;
    ExpectTheSameFolder(before, folder.root());
    EXPECT_EQ(evening.m().DayClosed, 1);
    EXPECT_FALSE(evening.Action("MhqOpen")->isChecked());
    EXPECT_EQ(evening.Exit(), quotes::kExitQuestion) << "the exit warns of a close not done";
  }
  ProgramRun tuesday(folder.root(), kTuesday, At(9, 25));
  tuesday.Tick();
  for (const DialogPrompt& p : tuesday.dialogs.prompts())
    EXPECT_NE(p.text, receive::DayOfferQuestion(receive::DayOffer::CloseOldDay, kMonday, kTuesday));
  EXPECT_TRUE(receive::TodayOpened(tuesday.m()));
  const auto bars = DayBars(folder.root(), traded);
  ASSERT_GE(bars.size(), closed.size());
  EXPECT_TRUE(std::equal(closed.begin(), closed.end(), bars.begin(),
                         [](const store::BarRec& a, const store::BarRec& b) { return a.Date == b.Date && a.Volume == b.Volume; }))
      << "Monday's bar written again";
}

// Whether the strip's events pane holds the line of a held new day.
bool TellsAHold(receive::vmMForm& strip) {
  const std::string text = strip.EventsText();
  return text.find(receive::kHeldOffUntilOpen) != std::string::npos ||
         text.find(receive::kHeldOffUntilCloseAndOpen) != std::string::npos || text.find("暂不接收") != std::string::npos;
}

// Friday closed, Monday's quotes held off its rows until Monday opens.  At a
// 10:00 start the feed's first poll brings stock quotes ahead of the index
// record that opens Monday: the strip's line of the hold goes with the open.
// At a 15:30:01 start the offer of the open answered No: the line stands
// while held (in the tooltip once a file notice has taken the pane), the
// strip's clock runs with the index records, and the line goes at 系统 →
// 开盘处理 on the next tick, with no packet, leaving the later notice.
TEST(DayStateSession, TheStripTellsAHoldOnlyWhileItLastsAndItsClockRunsMeanwhile) {
  {
    DemoFolder folder;
    ProgramRun run(folder.root(), kMonday, At(10, 0));
    const std::int32_t share = TwoShares(run.m()).first;
    run.driver.Queue(Bytes(Quote(kQuoteSh, store::CodeText(share), 10.0f, 100.0f, 100000.0f)));
    run.Tick();
    ASSERT_TRUE(receive::TodayOpened(run.m()));
    EXPECT_FALSE(TellsAHold(run.app->StatusStrip())) << run.app->StatusStrip().EventsText();
  }
  DemoFolder folder;
  ProgramRun run(folder.root(), kMonday, At(15, 30) + 1, {MsgBoxAnswer::No});
  receive::vmMForm& strip = run.app->StatusStrip();
  const std::int32_t share = TwoShares(run.m()).first;
  run.Tick(share, 10.0f, 100.0f);
  ASSERT_EQ(run.dialogs.prompts().size(), 1u);
  ASSERT_FALSE(receive::TodayOpened(run.m()));
  EXPECT_TRUE(TellsAHold(strip)) << strip.EventsText();

  // The clock: the strip shows the PC time of each index record.
  const bool narrow = run.app->State().Receive.ScreenClass <= 1;
  const int clockPane = narrow ? receive::StatusPane::kDate : receive::StatusPane::kTime;
  PictureBox& pane = *strip.Pic[static_cast<std::size_t>(clockPane)];
  for (int k = 0; k < 5; ++k) {
    const int s = static_cast<int>(run.clock.Seconds());
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
    SCOPED_TRACE(time);
    if (k == 2) {  // a notice takes the events pane; the hold's line stays in its tooltip
      receive::FileNotice notice;
      notice.Kind = receive::NoticeKind::kShNotices;
      run.driver.Queue(Bytes(notice));
    }
    run.Tick(share, 10.0f + 0.01f * static_cast<float>(k), 100.0f);
    const QImage shown = pane.canvas().image().copy();
    const std::string text = narrow ? std::string("创 2026-01-05 ") + time : std::string(time);
    const receive::StatusSegment seg{15, text};
    strip.PrintStatus(clockPane, {&seg, 1});
    EXPECT_EQ(shown, pane.canvas().image()) << "the strip's clock stands";
  }
  EXPECT_EQ(strip.EventsText().rfind("上证公告", 0), 0u) << strip.EventsText();
  EXPECT_TRUE(TellsAHold(strip)) << strip.EventsText();
  EXPECT_TRUE(strip.Pic[receive::StatusPane::kEvents]->toolTip().contains(QString::fromUtf8(receive::kHeldOffUntilOpen)));

  run.dialogs.AnswerMsgBox(MsgBoxAnswer::Yes);
  run.Action("MhqOpen")->trigger();
  QApplication::processEvents();
  ASSERT_TRUE(receive::TodayOpened(run.m()));
  run.app->ReceiveTick();  // no packet
  EXPECT_FALSE(TellsAHold(strip)) << strip.EventsText();
  EXPECT_EQ(strip.EventsText().rfind("上证公告", 0), 0u) << "the later event went with the hold's line";
}

}  // namespace
}  // namespace day_state_session_test
}  // namespace velmo
