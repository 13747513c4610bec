/*
 * Runs the whole start-up against a data folder built in a temporary directory, and checks its
 * small building blocks alone through tables of cases. StartRun owns everything one start touches:
 * it writes the folder, ties the recording windows, the driver and the hooks to one shared log,
 * and hands them to RunStartup. The damage tests write a good folder first, spoil part of it,
 * start, and then read the tables, the load notices and the text drawn on the strip. Order matters
 * in them, since a later write of the good files would undo the damage. The tests of the saves go
 * one step further and start a second time on a copy of the saved folder.
 */
#include "receive/startup.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "platform/bytes.h"
#include "platform/file_caps.h"
#include "platform/record_file.h"
#include "platform/events.h"
#include "receive/close_day.h"
#include "receive/folder_refusal.h"
#include "receive/day_state.h"
#include "receive/load_notices.h"
#include "platform/instance_lock.h"
#include "platform/palette.h"
#include "platform/record_image.h"
#include "platform/recording_canvas.h"
#include "platform/twips.h"
#include "store/big_trade_file.h"
#include "store/block_file.h"
#include "store/day_file.h"
#include "store/pinyin_table.h"
#include "store/quote_snapshot.h"
#include "store/quote_test_fixture.h"
#include "store/settings_file.h"
#include "store/state_file.h"
#include "store/trade_file.h"
#include "store/cond_rec.h"
#include "store/indicator_def.h"
#include "store/finance_table.h"
#include "store/import_set.h"
#include "store/minute_store.h"
#include "store/winfont_file.h"

namespace velmo::receive {
namespace startup_test {
namespace {

using store::testing_support::FiveLevelFile;
using store::testing_support::SnapshotRows;
using store::testing_support::TempRoot;

// The day the run's clock stands at unless a test sets another. The data date most folders here
// are written with, 20260105, is the Monday before, so such a start finds the data of an earlier
// trading day.
constexpr std::int32_t kTuesday = 20260106;
constexpr int kSnapshotRows = 120;

using Log = std::vector<std::string>;

// Stands for the strip with one recording canvas a pane, so a test can read back what was printed
// on each pane without a screen.
class RecordingStrip final : public StatusStripView {
 public:
  RecordingStrip() {
    // The canvases start with no size and get one when the layout calls PlacePic.
    for (auto& p : pics) p = std::make_unique<RecordingCanvas>(0, 0, ScaleMode::Twips);
  }
  // A pane number outside 0..5 gets canvas 4 instead of reading past the array: Pic(-1) and Pic(6)
  // both give pics[4], while Pic(5) gives pics[5]. PlacePic and texts have no such fallback and
  // need a number within 0..5.
  Canvas& Pic(int pane) override { return *pics[static_cast<std::size_t>(pane >= 0 && pane < 6 ? pane : 4)]; }
  double StripWidth() const override { return width; }
  double StripHeight() const override { return height; }
  // Keeps the size and drops the position, so no test here can tell where a pane was put. The
  // lengths come in twips and the canvas is resized in pixels.
  void PlacePic(int pane, double, double, double w, double h) override {
    pics[static_cast<std::size_t>(pane)]->Resize(TwipsToPixels(w), TwipsToPixels(h));
  }
  void SetPicVisible(int, bool) override {}
  // The strings printed on one pane, in drawing order; other drawing operations are passed over.
  // Nothing is cleared by reading, so it can be called again with the same result.
  std::vector<std::string> texts(int pane) const {
    std::vector<std::string> out;
    for (const CanvasOp& op : pics[static_cast<std::size_t>(pane)]->ops())
      if (op.kind == CanvasOpKind::Print) out.push_back(op.text);
    return out;
  }
  std::array<std::unique_ptr<RecordingCanvas>, 6> pics;
  // Both stay 0 until RecordingWindows::PlaceStrip copies the strip's size here, so the panes can
  // only be laid out sensibly after the strip is placed.
  double width = 0, height = 0;
};

// Logs every call; `probe` runs at each with the call's name, so a test can
// look at the state the start-up has reached by then.
class RecordingWindows final : public StartupWindows {
 public:
  // Keeps a reference to the log, which therefore has to be built before this object and outlive
  // it.
  explicit RecordingWindows(Log& log) : log_(log) {}
  // 1280 by 1024 pixels at 15 twips a pixel, that is 19200 by 15360 twips. The width is above 800
  // pixels, which makes the screen class 2.
  double ScreenWidth() const override { return 1280 * 15; }
  double ScreenHeight() const override { return 1024 * 15; }
  void UnloadStrip() override { note("UnloadStrip"); }
  void ShowStripTopmost() override { note("ShowStripTopmost"); }
  void SetStripFont(const std::string& face) override { note("SetStripFont(" + face + ")"); }
  // With the height factor 1.58 this gives a strip of 379.2 twips, the figure behind the expected
  // places below.
  double StripTextHeight() const override { return 240; }
  // The place and the strip's size are stored before the call is noted, so a probe on "PlaceStrip"
  // already sees the new values.
  void PlaceStrip(const StripPlace& p) override {
    placed = p;
    strip.width = p.Width;
    strip.height = p.Height;
    note("PlaceStrip");
  }
  void SetBusyPointer(bool busy) override { note(busy ? "BusyPointer(on)" : "BusyPointer(off)"); }
  void ShowInitBox() override { note("ShowInitBox"); }
  void UnloadInitBox() override { note("UnloadInitBox"); }
  // Not noted in the log: the strip is fetched for drawing, and the expected call sequence would
  // otherwise depend on how often that happens.
  StatusStripView& Strip() override { return strip; }
  void EnableTimer() override { note("EnableTimer"); }

  // The single way into the log, also for the driver and the hooks. The call is recorded first and
  // the probe runs after it, still inside the start-up's own call, so the probe sees the tables
  // exactly as they are at that step.
  void note(const std::string& what) {
    log_.push_back(what);
    if (probe) probe(what);
  }

  std::function<void(const std::string&)> probe;
  StripPlace placed;
  RecordingStrip strip;

 private:
  Log& log_;
};

// Logs through the windows object rather than into a list of its own, so driver calls take their
// place among the window calls and set off the same probe.
class LoggingDriver final : public RecvDriver {
 public:
  explicit LoggingDriver(RecordingWindows& w) : w_(w) {}
  // The drive byte becomes part of the logged name: the run's program folder begins with "/",
  // whose code is 47, hence "InitCard(47)".
  std::int16_t InitCard(std::uint8_t drive) override {
    w_.note("InitCard(" + std::to_string(drive) + ")");
    return opens ? 1 : 0;
  }
  // Reports no data. A read during the start-up would leave "GetData" in the log, and the step
  // test compares that log whole.
  std::int32_t GetData(std::span<std::byte>, std::int32_t) override {
    w_.note("GetData");
    return 0;
  }
  // This call and the next two succeed without a log entry, so the expected sequences say nothing
  // about them.
  std::int16_t SetRcvMin(std::int32_t) override { return 1; }
  std::int16_t SetRcvDay(std::int32_t) override { return 1; }
  std::int16_t CloseCard() override { return 1; }
  // Set to false before Start to act as a driver that cannot be opened.
  bool opens = true;

 private:
  RecordingWindows& w_;
};

// Bytes of no pattern, the same at every run.
std::vector<std::byte> RandomBytes(std::size_t n) {
  std::vector<std::byte> out(n);
  std::uint32_t x = 12345;
  for (std::byte& b : out) {
    // One step of a linear congruential generator. The unsigned product wraps modulo 2^32, which
    // is well defined, so every platform gives the same bytes.
    x = x * 1103515245u + 12345u;
    // Takes the top byte, because the low bits of such a generator repeat after very short cycles.
    b = static_cast<std::byte>(x >> 24);
  }
  return out;
}

// One start of the workstation over a data folder built in code.
struct StartRun {
  // The order of these members matters, as they are built from top to bottom: the log comes before
  // the windows that refer to it, the windows before the driver, and all of them before env, which
  // binds references to them.
  TempRoot temp;
  Log log;
  store::Market market;
  store::IndicatorTable indicators;
  store::IndRuleTable rules;
  store::CondCatalog conditions;
  ReceiveState receive;
  KeyboardList keys;
  StartupState start;
  RecordingWindows windows{log};
  LoggingDriver driver{windows};
  // The time is given in seconds since midnight: 10:15:20 is 36920.
  ManualClock clock{kTuesday, 10 * 3600 + 15 * 60 + 20.0};
  ScriptedDialogs dialogs;
  SingleInstanceLock lock;
  StartupHooks hooks;
  store::ChartState chart;
  // What the hexagram table's load says it left (the app's hook tells it so).
  std::string hexagramNotice;
  // The values follow the order of StartupEnv's fields, and all but the last are references to
  // members of this object. A test can therefore change run.market or run.clock up to the moment
  // of Start and the start-up sees it.
  StartupEnv env{market, indicators, rules, conditions, receive, keys, start, chart,
                 driver, clock,     temp.root(), dialogs, lock, "/opt/velmo/bin"};

  // The hooks hold `this`, so a StartRun has to stay where it was built.
  StartRun() {
    // The inner function copies the name's pointer and `this`, not a reference to the local
    // `hook`, so it stays valid after the constructor returns. The names are string literals,
    // which live as long as the program.
    auto hook = [this](const char* name) { return [this, name] { windows.note(name); }; };
    hooks.LoadQuoteWindow = hook("LoadQuoteWindow");
    // The size is kept beside the log entry, because the log holds names alone and the layout
    // check needs the numbers.
    hooks.ShowQuoteWindow = [this](double w, double h) {
      quoteSize = {w, h};
      windows.note("ShowQuoteWindow");
    };
    hooks.LayoutQuoteWindow = hook("LayoutQuoteWindow");
    hooks.FocusQuoteWindow = hook("FocusQuoteWindow");
    hooks.LoadBigTradeBanner = [this](double) { windows.note("LoadBigTradeBanner"); };
    hooks.LoadFunctionCatalogue = hook("LoadFunctionCatalogue");
    // The notice is empty unless a test fills it, which says the table was taken whole. The text
    // is read when the hook is called, so it may be set at any time before Start.
    hooks.LoadHexagramTable = [this] {
      windows.note("LoadHexagramTable");
      return hexagramNotice;
    };
  }

  // A snapshot of kSnapshotRows records (39 indices, then shares with a day
  // volume of 1,000,000) and, unless dataDate is 0, a settings file written as
  // an exit save of the opened day `dataDate` leaves it.
  void WriteFolder(std::int32_t dataDate) {
    temp.write(store::kSnapshotPath, FiveLevelFile(SnapshotRows(kSnapshotRows), dataDate));
    // With date 0 the snapshot itself is written with date 0 too, so nothing in the folder names a
    // day.
    if (dataDate == 0) return;
    // The values differ from what a finished start leaves, so each shows whether its step ran: the
    // two receive switches are expected back at 0, and the session times back at their defaults.
    store::Market saved;
    saved.DataDate = dataDate;
    saved.DayOpened = 1;
    // 10:25 is 55 minutes after 9:30, while the run's clock says 10:15, minute 45. The two results
    // tell whether the minute came from the clock or from this saved value.
    saved.LastMinuteTime = 1025;
    saved.SessionTimes = {1000, 1100, 1330, 1400};
    saved.Settings.RecvMinuteOn = 1;
    saved.Settings.RecvDayMode = 2;
    saved.Settings.ColorTable.UpColor = 5;      // a palette number from an old version
    saved.Settings.ColorTable.YinColor = 255;   // an RGB red
    saved.Settings.ColorTable.MarkColor = 0;    // black
    saved.Settings.TableFontName = "宋体";
    // Saved under HideTaskBarNext, this is what the later start lays the strip out by: with it the
    // strip is expected at the very bottom of the screen.
    saved.Settings.HideTaskBarNext = 1;
    store::IndicatorTable t;
    store::IndRuleTable r;
    store::CondCatalog c;
    // A failed ASSERT returns from this helper alone. The test that called it goes on, though it
    // is already marked as failed.
    ASSERT_TRUE(store::SaveAllSettings(saved, t, r, c, temp.root(), {}).ok());
  }

  // Six trades saved: rows 40 and 41 trade in turns (records 1, 3, 5 and 2,
  // 4, 6), the index names both chains, the state file counts them.
  void WriteTrades() {
    std::vector<store::TradeRec> recs(6);
    for (std::int32_t n = 1; n <= 6; ++n) {
      store::TradeRec& r = recs[static_cast<std::size_t>(n - 1)];
      // The indices 39 and 40 count from 0 and name the rows the quote table numbers 40 and 41,
      // the first two shares after the 39 indices. The prices start from each row's Low, so they
      // fit the row they belong to.
      r.Price = SnapshotRows(kSnapshotRows)[n % 2 ? 39 : 40].Low + n;
      // Each record points to the one before it of the same security by its number from 1, with -1
      // at the chain's end: record 6 leads to 4, then 2, then -1.
      r.PrevTrade = n <= 2 ? -1 : n - 2;
    }
    temp.write(store::kTradeFilePath, EncodeRecordImage(recs, store::encodeTradeRec));
    std::vector<store::TradeIdxRec> idx;
    for (const store::QuoteRec& q : SnapshotRows(kSnapshotRows)) idx.push_back({q.Code, -1, 0});
    // An entry holds the newest record's number and the length of the chain: 5 with three trades
    // is the chain 5, 3, 1. Securities without trades carry -1 and 0.
    idx[39] = {idx[39].Code, 5, 3};
    idx[40] = {idx[40].Code, 6, 3};
    temp.write(store::kTradeIndexFilePath, EncodeRecordImage(idx, store::encodeTradeIdxRec));
    store::StateParams p;
    p.SavedCount = kSnapshotRows;
    // Both counters say 6, so every trade counted is also on file. The cases that want a
    // disagreement overwrite one of the three files afterwards.
    p.TradeSeq = p.TradeFlushed = 6;
    ASSERT_TRUE(store::WriteStateFile(temp.root(), p).ok());
  }

  StartupResult Start() { return RunStartup(env, windows, hooks); }

  // `bytes` behind what the file holds.
  void append(std::string_view systemPath, const std::vector<std::byte>& bytes) {
    // The file has to exist already, since the bytes are added to an image read whole and written
    // back.
    auto img = ReadWholeFile(temp.root().Resolve(systemPath));
    ASSERT_TRUE(img.ok()) << systemPath;
    img->insert(img->end(), bytes.begin(), bytes.end());
    temp.write(systemPath, *img);
  }

  std::pair<double, double> quoteSize{};
};

// Checks the order twice over: the log must equal the expected sequence, and the probes look at
// the tables in the middle of it, which the finished state could not show.
TEST(Startup, StepsRunInOrderAndLoadEveryTableBeforeTheTimer) {
  StartRun run;
  run.WriteFolder(20260105);
  // Values a start-up must replace.
  run.chart.VisibleBars = 7;
  run.chart.RiskWarningOn = 0;
  run.chart.ToolbarOn = 0;
  run.start.VolumeAtPriceMark = 3;
  run.market.Panes.PaneCount = 0;
  run.market.Minutes.MinuteLine[100].Price = 777;

  // Keyed by the exact text a call leaves in the log. A misspelt key would simply never match,
  // which is why the matches are counted and compared with the number of checks.
  std::map<std::string, std::function<void()>> checks;
  checks["ShowStripTopmost"] = [&] { EXPECT_EQ(run.start.FirstInstance, 1); };
  checks["InitCard(47)"] = [&] {
    EXPECT_EQ(run.market.DataDate, 20260105);  // the settings file came first
    EXPECT_EQ(run.market.MarketTime, 1015);
    // Minutes are counted from 9:30, so the clock's 10:15 gives 45. After the settings are read
    // again it becomes 55, from the saved 10:25.
    EXPECT_EQ(run.market.CurMinute, 45);
    EXPECT_EQ(run.market.QuoteCount, 0);  // the quote window is not loaded yet
  };
  // The stored palette number is a colour again before the window's load
  // draws its first page, and stays one when it is shown.
  store::ColorTable repaired;
  repaired.UpColor = 5;
  // Exactly one change shows that the default colours contain no palette number of their own, so
  // the expected UpColor comes from the repair of the 5 alone.
  ASSERT_EQ(RepairColors(repaired), 1);
  const auto colourRepaired = [&] {
    EXPECT_EQ(run.market.Settings.ColorTable.UpColor, repaired.UpColor);
    EXPECT_EQ(run.market.Settings.ColorTable.YinColor, 255);
  };
  checks["ShowQuoteWindow"] = colourRepaired;
  // The hook is called when the data is loaded but the window is not yet shown, so it sees the
  // full quote table, the repaired colours and both receive switches already back at 0.
  checks["LoadQuoteWindow"] = [&] {
    colourRepaired();
    EXPECT_EQ(run.market.QuoteCount, kSnapshotRows);
    EXPECT_EQ(run.market.LastMinuteTime, 1025);  // the settings reload
    EXPECT_EQ(run.market.Settings.RecvMinuteOn, 0);
    EXPECT_EQ(run.market.Settings.RecvDayMode, 0);
  };
  // The progress box is up by now, yet the keyboard list and the minute store are still empty:
  // both are filled between this layout and the box's unloading.
  checks["LayoutQuoteWindow"] = [&] {
    EXPECT_EQ(run.keys.KeyCount, 0);
    EXPECT_EQ(run.market.Minutes.MinuteSlots, 0);
  };
  checks["UnloadInitBox"] = [&] {
    // The list must hold more than one entry a row on file, so the keys cannot come from the quote
    // rows alone.
    EXPECT_GT(run.keys.KeyCount, kSnapshotRows);
    EXPECT_EQ(run.market.Minutes.MinuteSlots, kSnapshotRows * store::kMinutesPerSlot);
  };
  checks["LoadFunctionCatalogue"] = [&] {
    EXPECT_EQ(run.market.SessionTimes, store::kDefaultSessionTimes);
    EXPECT_EQ(run.market.Today, 0);  // today's date comes after the catalogue
  };
  checks["EnableTimer"] = [&] {
    // The receive buffer has to have its full size before the timer runs, because the first tick
    // may already read packets into it.
    EXPECT_EQ(run.receive.RecvBuffer.size(), static_cast<std::size_t>(kRecvBufferPackets) * kRecvPacketSize);
    EXPECT_EQ(run.market.Today, kTuesday);
    // The rows of the opened 20260105 keep their own yesterday's volume
    // until today's open.
    EXPECT_EQ(run.market.QuoteTable[40].YestVolume, 0);
    EXPECT_EQ(run.market.Panes.PaneCount, 6);
    EXPECT_EQ(run.receive.RecvBusy, 0);
  };
  std::size_t checked = 0;
  run.windows.probe = [&](const std::string& call) {
    SCOPED_TRACE(call);
    if (auto it = checks.find(call); it != checks.end()) {
      it->second();
      ++checked;
    }
  };
  // The pump is set outside the run and its function refers to the run. It is cleared straight
  // after Start, before an ASSERT can leave the test, so no later test calls into a run that is
  // gone.
  SetEventPump([&] { run.windows.note("DoEvents"); });
  const StartupResult result = run.Start();
  SetEventPump({});

  ASSERT_EQ(result, StartupResult::Started);
  EXPECT_EQ(checked, checks.size());
  // The comparison covers the whole log, so an additional call fails it just as a missing one
  // does. The hexagram table is loaded after the timer is on and the pointer is back.
  EXPECT_EQ(run.log, (Log{"ShowStripTopmost", "SetStripFont(宋体)", "PlaceStrip", "InitCard(47)",
                          "LoadQuoteWindow", "BusyPointer(on)", "ShowQuoteWindow", "ShowInitBox",
                          "LoadBigTradeBanner", "LayoutQuoteWindow", "DoEvents", "UnloadInitBox",
                          "LoadFunctionCatalogue", "FocusQuoteWindow", "EnableTimer", "BusyPointer(off)",
                          "LoadHexagramTable"}));

  // The hide-task-bar switch puts the strip on the screen's bottom edge.
  EXPECT_EQ(run.windows.placed, (StripPlace{0, 1024 * 15 - 1.58 * 240, 1280 * 15, 1.58 * 240}));
  // The window's height equals the strip's top, 15360 - 379.2 = 14980.8 twips, so the two meet
  // without a gap or an overlap.
  EXPECT_EQ(run.quoteSize, std::make_pair(1280.0 * 15, 1024 * 15 - 1.58 * 240));
  EXPECT_EQ(run.start.Strip, run.windows.placed);
  EXPECT_EQ(run.receive.ScreenClass, 2);
  EXPECT_EQ(run.start.DriveByte, '/');

  // Start values, the repairs and what the strip shows.
  EXPECT_EQ(run.chart.VisibleBars, 96);
  EXPECT_EQ(run.chart.RiskWarningOn, 1);
  EXPECT_EQ(run.chart.ToolbarOn, 1);
  EXPECT_EQ(run.start.VolumeAtPriceMark, -1);
  EXPECT_EQ(run.market.Minutes.MinuteLine[100], store::MinuteRec{});
  EXPECT_EQ(run.market.Minutes.MinuteSaveCounter, 1);
  EXPECT_EQ(run.market.CurMinute, 55);  // from the reloaded LastMinuteTime 10:25
  EXPECT_EQ(run.market.Kline.Bars.size(), 101u);
  EXPECT_EQ(run.market.Settings.ColorTable.UpColor, QBColor(12));
  EXPECT_EQ(run.market.Settings.ColorTable.YinColor, 255);
  // 0 is black and no number of the range 1..16, so the repair has to leave it.
  EXPECT_EQ(run.market.Settings.ColorTable.MarkColor, 0);
  EXPECT_EQ(run.windows.strip.texts(StatusPane::kDate), (std::vector<std::string>{"创  ", "2026-01-06"}));
  EXPECT_EQ(run.windows.strip.texts(StatusPane::kTime), (std::vector<std::string>{"10:15:20"}));
  EXPECT_EQ(run.windows.strip.texts(StatusPane::kShanghai).front(), "沪");
  // A sound folder leaves the events pane empty. The damage cases further down rely on this when
  // they expect exactly one notice.
  EXPECT_TRUE(run.windows.strip.texts(StatusPane::kEvents).empty());
  EXPECT_TRUE(run.dialogs.prompts().empty());
  EXPECT_TRUE(run.lock.held());
}

// Yesterday's volume is carried over from the rows' own only where they
// become today's without an open (no day opened or closed: the index
// records move the date); an opened day's rows keep theirs until the open.
TEST(Startup, YesterdaysVolumeIsCarriedOverOnlyWhereTheRowsFollowTheIndex) {
  const struct {
    const char* name;
    std::int32_t dataDate;  // 0: no settings file
    // True where the row's own volume is expected to have become yesterday's volume, not where the
    // old value stays.
    bool kept;
  } cases[] = {
      {"no settings file: data date 0", 0, true},
      {"data of the day before, opened", 20260105, false},
      {"data of today", kTuesday, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartRun run;
    run.WriteFolder(c.dataDate);
    ASSERT_EQ(run.Start(), StartupResult::Started);
    EXPECT_EQ(run.market.DataDate, c.dataDate);
    // Row 41 is a share with a volume of 1,000,000. That figure appears as yesterday's volume in
    // the first case; in the others the 0 the snapshot came with remains.
    const store::QuoteRec& r = run.market.QuoteTable[41];
    EXPECT_EQ(r.YestVolume, c.kept ? r.Volume : 0);
  }
}

TEST(Startup, WithoutSettingsTheStripLeavesRoomForTheTaskBar) {
  StartRun run;
  run.WriteFolder(0);
  ASSERT_EQ(run.Start(), StartupResult::Started);
  EXPECT_EQ(run.market.Settings.TableFontName, "System");
  EXPECT_EQ(run.log[1], "SetStripFont(System)");
  // Without the switch the strip stands one strip height above the edge: 15360 - 2 x 379.2 =
  // 14601.6 twips. The quote window again ends where the strip begins.
  EXPECT_NEAR(run.windows.placed.Top, 1024 * 15 - 2 * 1.58 * 240, 1e-9);
  EXPECT_NEAR(run.quoteSize.second, 1024 * 15 - 2 * 1.58 * 240, 1e-9);
}

TEST(Startup, ADriverThatCannotOpenIsShownOnTheStrip) {
  // The start goes on without a driver. The failure is told once on the events pane, so a machine
  // without data reception can still be used for what is on file.
  StartRun run;
  run.WriteFolder(0);
  run.driver.opens = false;
  ASSERT_EQ(run.Start(), StartupResult::Started);
  EXPECT_EQ(run.windows.strip.texts(StatusPane::kEvents),
            (std::vector<std::string>{"接收驱动无法打开，没有行情数据"}));
  EXPECT_TRUE(run.dialogs.prompts().empty());  // no message box
}

// Every file of the folder with its bytes and time.
std::map<std::string, std::pair<std::vector<std::byte>, std::filesystem::file_time_type>> Fingerprint(
    const std::filesystem::path& dir) {
  std::map<std::string, std::pair<std::vector<std::byte>, std::filesystem::file_time_type>> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    auto bytes = ReadWholeFile(e.path());
    // A file that cannot be read goes in with no bytes, so it still counts by its name and time.
    out[e.path().string()] = {bytes ? *bytes : std::vector<std::byte>{}, e.last_write_time()};
  }
  return out;
}

TEST(Startup, ASecondCopyIsRefusedWithoutTouchingAnyFile) {
  StartRun run;
  run.WriteFolder(20260105);
  // A local of the test, so the lock stays held during the start and while the second picture of
  // the folder is taken.
  SingleInstanceLock first;  // the copy already running
  ASSERT_TRUE(first.Acquire(WorkstationLockPath(run.temp.root())));
  // Taken after the first lock is in place, so whatever taking it leaves in the folder belongs to
  // both pictures. Comparing times as well as bytes also catches a file rewritten with the same
  // contents.
  const auto before = Fingerprint(run.temp.root().root());

  EXPECT_EQ(run.Start(), StartupResult::Refused);
  EXPECT_EQ(run.log, (Log{"UnloadStrip"}));  // no driver call, no window
  EXPECT_EQ(run.dialogs.prompts(),
            (std::vector<DialogPrompt>{{DialogKind::MsgBox, std::string(kSecondCopyText), "Velmo", {}}}));
  EXPECT_EQ(run.start.FirstInstance, 0);
  EXPECT_FALSE(run.lock.held());
  EXPECT_EQ(run.market.QuoteCount, 0);
  EXPECT_EQ(Fingerprint(run.temp.root().root()), before);
}

// What killed writes left is set right before anything is read, as the data
// tool's start sets it: the temporaries of a killed day append or tidy go,
// and a day import whose intent cannot be trusted (one bit of it flipped) is
// told by the file's name, changes nothing, and the start goes on.
TEST(Startup, KilledWritesAreClearedAndAnUntrustedImportIsToldWhileTheStartGoesOn) {
  StartRun run;
  run.WriteFolder(20260105);
  for (const char* tmp : {"\\day\\sh\\.600001.day.tmp123456", "\\day\\sz\\.000002.day.tmp7"})
    run.temp.write(tmp, std::vector<std::byte>(29));
  // The import would replace the snapshot with 164 zero bytes. That the snapshot reads the same
  // after the start therefore proves the import was not carried out.
  const std::vector<store::ImportSetFile> set = {{"\\nhq\\hqsnap.bin", std::vector<std::byte>(164)}};
  run.temp.write("\\imp\\stage1.bin", set[0].bytes);
  std::vector<std::byte> intent = store::ImportIntentBytes(set);
  // One flipped bit leaves an intent that still looks whole by its length, so only a check of its
  // contents can tell it is damaged.
  intent[20] ^= std::byte{1};
  run.temp.write(store::kImportIntentPath, intent);
  const auto snapshot = run.temp.read(store::kSnapshotPath);

  EXPECT_EQ(run.Start(), StartupResult::Started);
  EXPECT_FALSE(run.temp.exists("\\day\\sh\\.600001.day.tmp123456"));
  EXPECT_FALSE(run.temp.exists("\\day\\sz\\.000002.day.tmp7"));
  // This is told in a dialog, not on the events pane where the load notices go.
  ASSERT_FALSE(run.dialogs.prompts().empty());
  EXPECT_NE(run.dialogs.prompts()[0].text.find("\\imp\\import.pnd 不可信"), std::string::npos)
      << run.dialogs.prompts()[0].text;
  // The intent and the staged file both stay as they were, so nothing of the interrupted import is
  // lost by the start.
  EXPECT_EQ(run.temp.read(store::kImportIntentPath), intent);
  EXPECT_TRUE(run.temp.exists("\\imp\\stage1.bin"));
  EXPECT_EQ(run.temp.read(store::kSnapshotPath), snapshot);
  EXPECT_EQ(run.market.QuoteCount, kSnapshotRows);
}

TEST(Startup, ScreenClassSplitsAt800Pixels) {
  const struct {
    double twips;
    int expect;
  } cases[] = {{640 * 15, 1}, {800 * 15, 1}, {800 * 15 + 7.4, 1}, {801 * 15, 2}, {1280 * 15, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.twips);
    EXPECT_EQ(ScreenClassOf(c.twips), c.expect);
  }
}

TEST(Startup, ColourRepairTurnsPaletteNumbersIntoColours) {
  using M = std::int32_t store::ColorTable::*;
  // Each case names the member by a pointer, so one loop can set and read any colour. The values
  // cover both ends of the repaired range, 1 and 16, and its neighbours 0 and 17.
  const struct {
    const char* name;
    M member;
    std::int32_t stored, expect;
  } cases[] = {
      {"UpColor 5 becomes light red", &store::ColorTable::UpColor, 5, QBColor(12)},
      {"UpColor 0 (black) stays", &store::ColorTable::UpColor, 0, 0},
      {"UpColor 255 (RGB red) stays", &store::ColorTable::UpColor, 255, 255},
      {"DownColor 1 becomes light green", &store::ColorTable::DownColor, 1, QBColor(10)},
      {"FlatColor 16 becomes white", &store::ColorTable::FlatColor, 16, QBColor(15)},
      {"VolumeColor 17 stays", &store::ColorTable::VolumeColor, 17, 17},
      {"TitleColor 3 becomes light cyan", &store::ColorTable::TitleColor, 3, QBColor(11)},
      {"YangColor 9 becomes light red", &store::ColorTable::YangColor, 9, QBColor(12)},
      {"YinColor -1 stays", &store::ColorTable::YinColor, -1, -1},
      {"ScaleColor 2 becomes light red", &store::ColorTable::ScaleColor, 2, QBColor(12)},
      {"MarkColor 4 becomes light cyan", &store::ColorTable::MarkColor, 4, QBColor(11)},
      {"QuoteBackColor is never touched", &store::ColorTable::QuoteBackColor, 5, 5},
      {"KBackColor is never touched", &store::ColorTable::KBackColor, 5, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store::ColorTable t{};
    // 0x123456 is far above 16, so the repair has to pass these members over unless the case puts
    // a palette number into one of them.
    t.UpColor = t.DownColor = t.FlatColor = t.VolumeColor = t.TitleColor = 0x123456;
    t.*c.member = c.stored;
    const store::ColorTable before = t;
    RepairColors(t);
    EXPECT_EQ(t.*c.member, c.expect);
    // Puts the case's own member back to its stored value and compares the whole table, so a
    // change to any other colour shows up without naming them one by one.
    store::ColorTable others = t;
    others.*c.member = before.*c.member;
    EXPECT_EQ(others, before);  // nothing else moved
  }
}

TEST(Startup, WillParametersLeftUnsetBecome13) {
  store::IndicatorTable t;
  auto& params = t.Entries[6].Params;
  // Row 1 is the second parameter. It holds six slots of -1, in places 0, 2, 6, 8, 9 and 14, which
  // is the count expected back. The 13 already there is not counted, and 0 and -2 show that only
  // -1 means unset.
  params[1] = {-1, 5, -1, 0, 13, -2, -1, 7, -1, -1, 1, 2, 3, 4, -1, 99};
  params[0][0] = -1;  // another row stays
  EXPECT_EQ(RepairWillParams(t), 6);
  EXPECT_EQ(params[1], (std::array<std::int16_t, 16>{13, 5, 13, 0, 13, -2, 13, 7, 13, 13, 1, 2, 3, 4, 13, 99}));
  EXPECT_EQ(params[0][0], -1);
  store::IndicatorTable small;
  // Six entries are numbered 0 to 5, so entry 6 does not exist and the repair must return before
  // reaching for it.
  small.Entries.resize(6);
  EXPECT_EQ(RepairWillParams(small), 0);
}

TEST(Startup, ScreenLayoutFollowsTheHideTaskBarSwitch) {
  // A text height of 200 gives a strip of 1.58 x 200 = 316 twips. With the switch at 1 its top is
  // 316 above the screen's end, otherwise 632. The value 2 shows that only 1 counts as hidden.
  const struct {
    int hide;
    double stripTop, quoteHeight;
  } cases[] = {{1, 15000 - 316, 15000 - 316}, {0, 15000 - 632, 15000 - 632}, {2, 15000 - 632, 15000 - 632}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hide);
    const ScreenLayout l = ScreenLayoutFor(12000, 15000, 200, c.hide);
    EXPECT_EQ(l.Strip.Left, 0);
    EXPECT_NEAR(l.Strip.Top, c.stripTop, 1e-9);
    EXPECT_EQ(l.Strip.Width, 12000);
    EXPECT_NEAR(l.Strip.Height, 316, 1e-9);
    EXPECT_EQ(l.QuoteWidth, 12000);
    EXPECT_NEAR(l.QuoteHeight, c.quoteHeight, 1e-9);
  }
}

TEST(Startup, StripKeysOpenTheKeyboardWizardWithDigits) {
  // The keypad's codes lie 48 above the digit row's, so 103 becomes 55. The codes 47 and 106 sit
  // just outside the two ranges and must open nothing.
  const struct {
    int key, expect;  // 0: nothing opens
  } cases[] = {{48, 48}, {57, 57}, {96, 48}, {103, 55}, {105, 57}, {65, 0}, {106, 0}, {47, 0}, {13, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    std::vector<std::pair<int, int>> opened;
    StripEventHooks hooks;
    hooks.OpenKeyWizard = [&](int code, int mode) { opened.emplace_back(code, mode); };
    StripKeyDown(hooks, c.key, 0);
    if (c.expect == 0)
      EXPECT_TRUE(opened.empty());
    else
      EXPECT_EQ(opened, (std::vector<std::pair<int, int>>{{c.expect, 0}}));
  }
}

TEST(Startup, ActivatingTheStripFocusesTheWindowInFront) {
  namespace AV = store::ActiveViewOf;
  // The six windows get the focus back; kNone and the numbers on either side of the known views,
  // -1 and 7, must not reach FocusWindow at all.
  const struct {
    int view;
    bool focused;
  } cases[] = {{AV::kQuoteTable, true}, {AV::kChart, true}, {AV::kTrades, true}, {AV::kBidAsk, true},
               {AV::kBook, true},       {AV::kMultiStock, true}, {AV::kNone, false}, {7, false}, {-1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.view);
    std::vector<int> focused;
    StripEventHooks hooks;
    hooks.ActiveView = [&] { return c.view; };
    hooks.FocusWindow = [&](int view) { focused.push_back(view); };
    StripActivated(hooks);
    if (!c.focused)
      EXPECT_TRUE(focused.empty());
    else
      EXPECT_EQ(focused, std::vector<int>{c.view});
  }
}


// Who holds the folder, and what the refused start says.
TEST(Startup, RefusalsSayWhoHoldsTheFolderOrWhyItCannotBeWritten) {
  // Unnamed takes the lock through Acquire, which passes no holder's name; the refusal then uses
  // the same text as for a second workstation. In NoFolder nobody holds the lock, but it cannot be
  // made.
  enum class Holder { Workstation, Unnamed, DataTool, NoFolder };
  const struct {
    Holder holder;
    // The expected text is built from the folder when the case runs, because the temporary
    // folder's path is not known before.
    std::string (*text)(const fs::path& folder);
  } cases[] = {
      {Holder::Workstation, [](const fs::path&) { return std::string(kSecondCopyText); }},
      {Holder::Unnamed, [](const fs::path&) { return std::string(kSecondCopyText); }},
      {Holder::DataTool, [](const fs::path& f) { return FillIn(kDataToolBusyText, f.string()); }},
      {Holder::NoFolder,
       [](const fs::path& f) { return FillIn(kFolderUnwritableText, f.string(), std::strerror(ENOTDIR)); }},
  };
  for (const auto& c : cases) {
    StartRun run;
    SingleInstanceLock other;
    const fs::path folder = run.temp.root().root();
    switch (c.holder) {
      case Holder::Workstation: ASSERT_TRUE(other.Take(WorkstationLockPath(run.temp.root()), kWorkstationHolder).taken()); break;
      case Holder::Unnamed: ASSERT_TRUE(other.Acquire(WorkstationLockPath(run.temp.root()))); break;
      case Holder::DataTool: ASSERT_TRUE(other.Take(WorkstationLockPath(run.temp.root()), kDataToolHolder).taken()); break;
      case Holder::NoFolder:  // the folder's name taken by a file: nothing can be made in it
        fs::remove_all(folder);
        // Opening a path below a plain file fails with ENOTDIR, the error whose text the refusal
        // has to quote.
        std::ofstream(folder) << "x";
        break;
    }
    EXPECT_EQ(run.Start(), StartupResult::Refused);
    EXPECT_EQ(run.dialogs.prompts(),
              (std::vector<DialogPrompt>{{DialogKind::MsgBox, c.text(folder), "Velmo", {}}}));
    EXPECT_EQ(run.start.FirstInstance, 0);
    EXPECT_FALSE(run.lock.held());
    // Puts a real folder back at the path, so the run's temporary folder is there again when the
    // run goes out of scope.
    if (c.holder == Holder::NoFolder) {
      fs::remove(folder);
      fs::create_directories(folder);
    }
  }
}

// A start over damaged or missing files tells on the events pane what it did
// instead; a clean start (above) tells nothing.
TEST(Startup, LoadsTellWhatTheySkippedOrRepaired) {
  // Each damage is done to the good folder of 20260105 and has to produce exactly one notice.
  // `notice` gives the beginning of that line, so a text here may stop before details the case
  // does not fix.
  const struct {
    const char* what;
    std::function<void(StartRun&)> damage;
    std::string (*notice)(const fs::path& folder);
  } cases[] = {
      {"no folder", [](StartRun& r) { fs::remove_all(r.temp.root().root()); },
       [](const fs::path& f) { return FillIn(kNewFolderNotice, f.string()); }},
      {"snapshot of 100 bytes",
       [](StartRun& r) { r.temp.write(store::kSnapshotPath, std::vector<std::byte>(100, std::byte{7})); },
       [](const fs::path&) {
         // 100 bytes are less than one record, so there are no whole records and the quote table
         // is built anew from the built-in indices.
         return std::string("\\nhq\\hqsnap.bin 已损坏（只有 0 条完整记录），行情表按内置指数重建");
       }},
      {"empty settings", [](StartRun& r) { r.temp.write(store::kSettingsFilePath, {}); },
       [](const fs::path&) { return std::string("\\Velmo.dat 为空或已损坏，设置用默认值"); }},
      {"settings of one byte",
       [](StartRun& r) { r.temp.write(store::kSettingsFilePath, std::vector<std::byte>(1)); },
       [](const fs::path&) {
         // One byte reaches neither the data date nor the day flags, so the same notice also tells
         // that the day was taken from the snapshot. The text stops before the opened or closed
         // state.
         return std::string(
             "\\Velmo.dat 为空或已损坏，设置用默认值；只有 1 字节，缺数据日期和开盘、收盘标志，"
             "日状态按数据文件取：数据日期 20260105（按 \\nhq\\hqsnap.bin），");
       }},
      {"settings zero-filled",
       [](StartRun& r) { r.temp.write(store::kSettingsFilePath, std::vector<std::byte>(store::kSettingsFileSize)); },
       [](const fs::path&) {
         // A full-length image of zeros fails on two points, the font size 0 and the date 0, and
         // both are joined into one notice.
         return std::string(
             "\\Velmo.dat 中 1 项设置超出范围，已恢复默认值：行情表字号 = 0；数据日期 0 不是有效日期，"
             "日状态按数据文件取：数据日期 20260105（按 \\nhq\\hqsnap.bin），");
       }},
      {"indicator file zero-filled",
       [](StartRun& r) { r.temp.write(store::kIndicatorFilePath, std::vector<std::byte>(31 * store::kIndicatorDefSize)); },
       [](const fs::path&) { return std::string("\\Velmo.PRA 中 31 条记录全为零字节（已损坏），沿用原有定义"); }},
      {"indicator file cut to one record",
       [](StartRun& r) {
         auto img = ReadWholeFile(r.temp.root().Resolve(store::kIndicatorFilePath));
         ASSERT_TRUE(img.ok());
         // One whole record and seven bytes of the next. The number of missing records follows in
         // the notice but is left out of the expected beginning.
         img->resize(store::kIndicatorDefSize + 7);
         r.temp.write(store::kIndicatorFilePath, *img);
       },
       [](const fs::path&) { return std::string("\\Velmo.PRA 不完整，缺 "); }},
      {"minute store zero-filled",
       [](StartRun& r) {
         // The 120 rows have 245 minutes each, 29,400 records. The notice counts 29,280, one less
         // for every row. The flag file is one byte longer than the number of records, and its
         // flags are all set so that the records claim to hold data.
         const std::size_t slots = kSnapshotRows * store::kMinutesPerSlot;
         r.temp.write(store::kMinuteFilePath, std::vector<std::byte>(slots * store::kMinuteRecSize));
         r.temp.write(store::kMinuteFlagFilePath, std::vector<std::byte>(slots + 1, std::byte{1}));
       },
       [](const fs::path&) {
         return std::string("\\nhq\\twnhq.158 中 29280 条分时记录全为零（已损坏），按无数据处理");
       }},
      {"settings with a table font of 8397 points",
       [](StartRun& r) {
         auto img = ReadWholeFile(r.temp.root().Resolve(store::kSettingsFilePath));
         ASSERT_TRUE(img.ok());
         // Changes the two bytes at offset 797 alone, so the font size is the only item out of
         // range.
         storeI16(*img, 797, 8397);
         r.temp.write(store::kSettingsFilePath, *img);
       },
       [](const fs::path&) {
         return std::string("\\Velmo.dat 中 1 项设置超出范围，已恢复默认值：行情表字号 = 8397");
       }},
      {"state file cut short",
       [](StartRun& r) { r.temp.write(store::kStateFilePath, std::vector<std::byte>(3)); },
       [](const fs::path&) {
         // Three bytes get past the number of securities but not to the trade counter; the
         // one-byte case below ends even before the first. No trades were written here, hence 0
         // recovered.
         return std::string("\\cfg\\winpara.cfg 已损坏（文件在成交计数之前结束），分笔成交按成交文件重建：恢复 0 笔");
       }},
      {"state file zero-filled, the trades on file",
       [](StartRun& r) {
         // WriteTrades writes a good state file as well, so it has to come before the damage. The
         // six trades and two securities are then recovered from the trade file and its index.
         r.WriteTrades();
         r.temp.write(store::kStateFilePath, std::vector<std::byte>(store::kStateFileSize));
       },
       [](const fs::path&) {
         return std::string("\\cfg\\winpara.cfg 已损坏，分笔成交按成交文件重建：恢复 6 笔（2 只证券）");
       }},
      {"state file of one byte, the trades on file",
       [](StartRun& r) {
         r.WriteTrades();
         r.temp.write(store::kStateFilePath, std::vector<std::byte>(1, std::byte{0x5a}));
       },
       [](const fs::path&) {
         return std::string("\\cfg\\winpara.cfg 已损坏（文件在证券数之前结束），分笔成交按成交文件重建：恢复 6 笔（2 只证券）");
       }},
      {"trade file zero-filled",
       [](StartRun& r) {
         r.WriteTrades();
         r.temp.write(store::kTradeFilePath, std::vector<std::byte>(6 * store::kTradeRecSize));
       },
       [](const fs::path&) {
         // With every record zeroed neither chain can be followed. Both securities lose their
         // trades, and the six records on file belong to nobody, so both facts are told in one
         // notice.
         return std::string("分笔成交按成交文件校正：2 只证券的成交链无法接续，已清空（原计 6 笔）；6 笔成交在成交索引中找不到所属证券");
       }},
      {"trade index of one byte",
       [](StartRun& r) {
         r.WriteTrades();
         r.temp.write(store::kTradeIndexFilePath, std::vector<std::byte>(1));
       },
       [](const fs::path&) { return std::string("分笔成交按成交文件校正："); }},
      {"state file counting trades the trade file lacks",
       [](StartRun& r) {
         // The folder has no trade file at this point, so none of the 50 trades counted can be
         // found.
         store::StateParams p;
         p.SavedCount = kSnapshotRows;
         p.TradeSeq = p.TradeFlushed = 50;
         ASSERT_TRUE(store::WriteStateFile(r.temp.root(), p).ok());
       },
       [](const fs::path&) { return std::string("分笔成交按成交文件校正：状态文件所计 50 笔不在成交文件中"); }},
      {"snapshot cut short, the state file whole",
       [](StartRun& r) {
         r.WriteTrades();
         auto img = ReadWholeFile(r.temp.root().Resolve(store::kSnapshotPath));
         ASSERT_TRUE(img.ok());
         // Leaves 110 whole records and 50 bytes over. The state file's 120 is what reveals the
         // loss. The two traded rows, 40 and 41, lie before the cut, so their chains stay whole
         // and no second notice comes.
         img->resize(110 * store::kQuoteRecSize + 50);
         r.temp.write(store::kSnapshotPath, *img);
       },
       [](const fs::path&) {
         return std::string(
             "\\nhq\\hqsnap.bin 不完整（状态文件记 120 条记录，只有 110 条完整，末尾 50 字节不成记录），已按完整记录读入");
       }},
      {"trade index with random bytes behind its entries",
       [](StartRun& r) {
         r.WriteTrades();
         auto img = ReadWholeFile(r.temp.root().Resolve(store::kTradeIndexFilePath));
         ASSERT_TRUE(img.ok());
         // Writes out the same generator as RandomBytes with the same start value, so the bytes
         // are those of RandomBytes(48005).
         std::uint32_t x = 12345;
         for (int i = 0; i < 48005; ++i) {
           x = x * 1103515245u + 12345u;
           img->push_back(static_cast<std::byte>(x >> 24));
         }
         r.temp.write(store::kTradeIndexFilePath, *img);
       },
       [](const fs::path&) {
         return std::string("\\nhq\\twcj.idx 中超出行情表的 4801 项无所属证券，已略去，保存时不再写入");
       }},
      {"state file with random bytes behind its block",
       [](StartRun& r) {
         r.WriteTrades();
         r.append(store::kStateFilePath, RandomBytes(48005));
       },
       [](const fs::path&) {
         return std::string("\\cfg\\winpara.cfg 末尾 48005 字节超出本系统所写文件的最大长度，已略去，保存时不再写入");
       }},
      {"settings with random bytes behind its image",
       [](StartRun& r) { r.append(store::kSettingsFilePath, RandomBytes(48005)); },
       [](const fs::path&) {
         return std::string("\\Velmo.dat 末尾 48005 字节超出本系统所写文件的最大长度，已略去，保存时不再写入");
       }},
      {"indicator file with random bytes past the largest a table writes",
       [](StartRun& r) {
         const auto path = r.temp.root().Resolve(store::kIndicatorFilePath);
         // On a shorter file truncate adds zero bytes up to the length asked for. The file then
         // ends exactly at its cap and all 48005 bytes appended next lie beyond it, as the notice
         // counts them.
         ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(caps::kIndicatorTable.Bytes)), 0);
         r.append(store::kIndicatorFilePath, RandomBytes(48005));
       },
       [](const fs::path&) {
         return std::string("\\Velmo.PRA 末尾 48005 字节超出本系统所写文件的最大长度，已略去，保存时不再写入");
       }},
      {"trade file with random bytes behind its records",
       [](StartRun& r) {
         r.WriteTrades();
         r.append(store::kTradeFilePath, RandomBytes(48005));
       },
       [](const fs::path&) {
         // A trade record has 95 bytes: 505 x 95 = 47975, and 30 bytes remain of the 48005.
         return std::string(
             "分笔成交按成交文件校正：\\nhq\\twcj.128 中第 6 笔之后的 505 条记录及末尾 30 字节不在成交计数之内，已略去，保存时不再写入");
       }},
      {"minute store cut to one byte",
       [](StartRun& r) { r.temp.write(store::kMinuteFilePath, std::vector<std::byte>(1, std::byte{9})); },
       [](const fs::path&) {
         return std::string("\\nhq\\twnhq.158 只有 1 字节，不足一条记录（已损坏），今日分时按无数据处理");
       }},
      {"minute store of random bytes",
       [](StartRun& r) {
         const std::size_t slots = kSnapshotRows * store::kMinutesPerSlot;
         std::vector<std::byte> img = RandomBytes(slots * store::kMinuteRecSize);
         // 0x80 sets the top bit of the record's first 16-bit number, so each index is negative
         // and cannot match its place, whatever the random bytes were. All 29,400 records are
         // therefore counted.
         for (std::size_t k = 0; k < slots; ++k) img[k * store::kMinuteRecSize + 1] = std::byte{0x80};  // index < 0
         r.temp.write(store::kMinuteFilePath, img);
         r.temp.write(store::kMinuteFlagFilePath, std::vector<std::byte>(slots + 1, std::byte{1}));
       },
       [](const fs::path&) {
         return std::string("\\nhq\\twnhq.158 中 29400 条分时记录的分钟序号与所在位置不符（已损坏），按无数据处理");
       }},
      {"stock code table one record past its cap",
       [](StartRun& r) {
         // The image is the cap and exactly one record more, so the bytes told as left out are one
         // record's length, 34. The finance, initials and own-stock cases below work the same way
         // with 17, 3 and 15.
         r.temp.write(store::kStockCodeFilePath,
                      std::vector<std::byte>(caps::kStockCodes.Bytes + store::kStockCodeRecSize, std::byte{0x20}));
       },
       [](const fs::path&) { return std::string("\\vizuzu.158 末尾 34 字节超出本系统所写文件的最大长度，已略去"); }},
      {"finance cache one record past its cap",
       [](StartRun& r) {
         r.temp.write(store::kFinanceCachePath,
                      std::vector<std::byte>(caps::kFinanceCache.Bytes + store::kFinanceRecSize, std::byte{0}));
       },
       [](const fs::path&) {
         return std::string("\\vizuzu.ntr 末尾 17 字节超出本系统所写文件的最大长度，已略去，保存时不再写入");
       }},
      {"minute store with random bytes behind the table's minutes",
       [](StartRun& r) {
         const std::size_t slots = kSnapshotRows * store::kMinutesPerSlot;
         std::vector<std::byte> img(slots * store::kMinuteRecSize);
         // A minute record has 14 bytes, so 48005 bytes hold 3428 whole ones, the number told,
         // with 13 bytes over.
         const std::vector<std::byte> junk = RandomBytes(48005);
         img.insert(img.end(), junk.begin(), junk.end());
         r.temp.write(store::kMinuteFilePath, img);
         r.temp.write(store::kMinuteFlagFilePath, std::vector<std::byte>(slots + 1));
       },
       [](const fs::path&) {
         return std::string("\\nhq\\twnhq.158 中超出行情表的 3428 条分时记录无所属证券，已略去，保存时不再写入");
       }},
      {"minute flags past the store's",
       [](StartRun& r) {
         const std::size_t slots = kSnapshotRows * store::kMinutesPerSlot;
         r.temp.write(store::kMinuteFilePath, std::vector<std::byte>(slots * store::kMinuteRecSize));
         r.temp.write(store::kMinuteFlagFilePath, std::vector<std::byte>(slots + 1 + 300));
       },
       [](const fs::path&) {
         return std::string("\\nhq\\twposi.158 末尾 300 字节超出分时记录，已略去，保存时不再写入");
       }},
      {"font file of line breaks past a settings text",
       [](StartRun& r) { r.temp.write(store::kWinFontPath, std::vector<std::byte>(caps::kSettingsText.Bytes + 300, std::byte{'\n'})); },
       [](const fs::path&) {
         return std::string("\\cfg\\winfont.cfg 末尾 300 字节超出本系统所写文件的最大长度，已略去");
       }},
      {"initials table one record past its cap",
       [](StartRun& r) {
         r.temp.write(store::kPinyinTablePath,
                      std::vector<std::byte>(caps::kPinyinTable.Bytes + store::kPinyinRecSize, std::byte{0}));
       },
       [](const fs::path&) { return std::string("\\NPY.TBL 末尾 3 字节超出本系统所写文件的最大长度，已略去"); }},
      {"own-stock list one entry past its cap",
       [](StartRun& r) {
         r.temp.write(store::OwnListPath(2),
                      std::vector<std::byte>(caps::kBlockFile.Bytes + store::kBlockEntrySize, std::byte{0}));
       },
       [](const fs::path&) { return std::string("\\blk\\blkSlt2.158 末尾 15 字节超出本系统所写文件的最大长度，已略去"); }},
      {"hexagram table past its cap, as its load tells it",
       [](StartRun& r) { r.hexagramNotice = "\\vmyjfb.cfg 末尾 74 字节超出本系统所写文件的最大长度，已略去"; },
       [](const fs::path&) { return std::string("\\vmyjfb.cfg 末尾 74 字节超出本系统所写文件的最大长度，已略去"); }},
      {"a later view's file past its cap",
       [](StartRun& r) {
         r.hooks.FilesPastCap.push_back([] { return std::vector<std::string>{"\\sav\\s600000.lne 末尾 20 字节"}; });
       },
       [](const fs::path&) { return std::string("\\sav\\s600000.lne 末尾 20 字节"); }},
      {"big-trade file whose count says more than its chain",
       [](StartRun& r) {
         // Builds a file of two records for one security while its index entry claims five. Big
         // trades are numbered from 0, unlike the trades above: the entry names record 1, which
         // leads to 0 and then to -1, so the chain has two and the count has to be corrected.
         const store::QuoteRec q = SnapshotRows(kSnapshotRows)[39];
         const std::int32_t base = store::BigTradeBaseFor(200);
         // `base` is the offset at which the records start; the header and the index entries lie
         // before it.
         std::vector<std::byte> f(static_cast<std::size_t>(base) + 2 * store::kBigTradeRecSize);
         store::encodeBigTradeHeader({base, 2, 1}, std::span<std::byte>(f).first<store::kBigTradeHeaderSize>());
         store::encodeBigTradeIdxRec({q.Code, q.MarketCode, 1, 5},
                                     std::span<std::byte>(f).subspan(20).first<store::kBigTradeIdxRecSize>());
         for (int k = 0; k < 2; ++k)
           store::encodeBigTradeRec({k - 1, 1000, 10000, store::kBigTradeMarkUp, 90000},
                                    std::span<std::byte>(f)
                                        .subspan(static_cast<std::size_t>(store::BigTradeRecordOffset(base, k)))
                                        .first<store::kBigTradeRecSize>());
         // The name carries the folder's data date, as the start reads the big trades of that day.
         r.temp.write(store::BigTradeFilePath(20260105), f);
       },
       [](const fs::path&) {
         return std::string("\\pak\\20260105.dsb 前后不一致，已按完整部分修复：1 只证券的大手笔笔数已校正");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StartRun run;
    run.WriteFolder(20260105);
    c.damage(run);
    ASSERT_EQ(run.Start(), StartupResult::Started);
    // The count is asserted, not just expected, because the next lines read entry 0 and would run
    // past an empty list.
    ASSERT_EQ(run.start.LoadNotices.size(), 1u) << ::testing::PrintToString(run.start.LoadNotices);
    // rfind with position 0 can match at the very beginning only, so this is a test for the
    // prefix.
    EXPECT_EQ(run.start.LoadNotices[0].rfind(c.notice(run.temp.root().root()), 0), 0u) << run.start.LoadNotices[0];
    const auto shown = run.windows.strip.texts(StatusPane::kEvents);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find(run.start.LoadNotices[0]), std::string::npos);
  }
}

// Junk behind the state block, the settings image, the definition records
// and the day's trades is told at the start and gone after the exit's saves:
// the next start says nothing.
TEST(Startup, TheSavesWriteNoJunkBackThatTheStartTold) {
  StartRun run;
  run.WriteFolder(20260105);
  run.WriteTrades();
  for (const std::string_view f : {store::kStateFilePath, store::kSettingsFilePath, std::string_view(store::kTradeFilePath)})
    run.append(f, RandomBytes(48005));
  ASSERT_EQ(run.Start(), StartupResult::Started);
  EXPECT_EQ(run.start.LoadNotices.size(), 3u) << ::testing::PrintToString(run.start.LoadNotices);
  // Both saves are needed here: between them they write the three files that carried the junk, and
  // the lengths below are checked after the two of them.
  ASSERT_TRUE(store::SaveTrades(run.market, run.temp.root()).ok());
  ASSERT_TRUE(store::SaveAllSettings(run.market, run.indicators, run.rules, run.conditions, run.temp.root(), {}).ok());
  const DataRoot& root = run.temp.root();
  EXPECT_EQ(FileLength(root.Resolve(store::kStateFilePath)), static_cast<std::int64_t>(store::kStateFileSize));
  EXPECT_EQ(FileLength(root.Resolve(store::kSettingsFilePath)), static_cast<std::int64_t>(store::kSettingsFileSize));
  // Six records of 95 bytes, 570 in all: the file is cut back to the trades counted.
  EXPECT_EQ(FileLength(root.Resolve(store::kTradeFilePath)), static_cast<std::int64_t>(6 * store::kTradeRecSize));

  StartRun again;
  // The second start works on a copy in a folder of its own, because the first run still holds the
  // lock of its folder. The empty folder is removed first so that the copy makes it anew.
  fs::remove_all(again.temp.root().root());
  fs::copy(root.root(), again.temp.root().root(), fs::copy_options::recursive);
  // The copied lock file stems from the first run, so the second start begins without one.
  fs::remove(again.temp.root().root() / "velmo.lock");
  ASSERT_EQ(again.Start(), StartupResult::Started);
  EXPECT_TRUE(again.start.LoadNotices.empty()) << ::testing::PrintToString(again.start.LoadNotices);
  EXPECT_EQ(again.market.Trades.TradeSeq, 6);
}

// Random bytes below their caps behind the indicator and condition files'
// records: the start tells each, and the exit's settings save writes the
// entries the tables hold, not the random records up to a table's room that
// the start never read; the next start says nothing.
TEST(Startup, TheSettingsSaveWritesNoRandomRecordsBelowTheCapBack) {
  StartRun run;
  run.WriteFolder(20260105);
  // Unlike the case with the file filled to its cap, the junk here begins right behind the good
  // records, in room the tables could have used. Only the number of entries held can tell the save
  // where to stop.
  for (const std::string_view f : {store::kIndicatorFilePath, store::kCondCatalogFilePath})
    run.append(f, RandomBytes(48005));
  ASSERT_EQ(run.Start(), StartupResult::Started);
  EXPECT_EQ(run.start.LoadNotices.size(), 2u) << ::testing::PrintToString(run.start.LoadNotices);
  ASSERT_TRUE(store::SaveAllSettings(run.market, run.indicators, run.rules, run.conditions, run.temp.root(), {}).ok());
  const DataRoot& root = run.temp.root();
  // The entries are numbered from 0, so the last number plus one is how many the file must hold.
  EXPECT_EQ(FileLength(root.Resolve(store::kIndicatorFilePath)),
            static_cast<std::int64_t>(run.indicators.IndicatorLast + 1) * static_cast<std::int64_t>(store::kIndicatorDefSize));
  EXPECT_EQ(FileLength(root.Resolve(store::kCondCatalogFilePath)),
            static_cast<std::int64_t>(run.conditions.CondCatalogLast + 1) * static_cast<std::int64_t>(store::kCondRecSize));

  StartRun again;
  fs::remove_all(again.temp.root().root());
  fs::copy(root.root(), again.temp.root().root(), fs::copy_options::recursive);
  fs::remove(again.temp.root().root() / "velmo.lock");
  ASSERT_EQ(again.Start(), StartupResult::Started);
  EXPECT_TRUE(again.start.LoadNotices.empty()) << ::testing::PrintToString(again.start.LoadNotices);
}

// A snapshot cut short while the state file is whole: the snapshot is the
// file named first, and the trades of the rows it lost are told after it.
TEST(Startup, ACutSnapshotIsNamedBeforeTheTradesItsLostRowsLeave) {
  StartRun run;
  run.WriteFolder(20260105);
  run.WriteTrades();
  // The two chains belong to rows 115 and 116, beyond the cut.
  std::vector<store::TradeIdxRec> idx;
  for (const store::QuoteRec& q : SnapshotRows(kSnapshotRows)) idx.push_back({q.Code, -1, 0});
  // Index 114 is row 115. The chains' records are the same as before; only the rows they belong to
  // have moved behind the cut at 110.
  idx[114] = {idx[114].Code, 5, 3};
  idx[115] = {idx[115].Code, 6, 3};
  run.temp.write(store::kTradeIndexFilePath, EncodeRecordImage(idx, store::encodeTradeIdxRec));
  auto img = ReadWholeFile(run.temp.root().Resolve(store::kSnapshotPath));
  ASSERT_TRUE(img.ok());
  // Cuts on a record's edge, so this notice has no bytes left over to tell, unlike the earlier
  // case with 50 more.
  img->resize(110 * store::kQuoteRecSize);
  run.temp.write(store::kSnapshotPath, *img);

  ASSERT_EQ(run.Start(), StartupResult::Started);
  ASSERT_EQ(run.start.LoadNotices.size(), 2u) << ::testing::PrintToString(run.start.LoadNotices);
  EXPECT_EQ(run.start.LoadNotices[0], "\\nhq\\hqsnap.bin 不完整（状态文件记 120 条记录，只有 110 条完整），已按完整记录读入");
  EXPECT_EQ(run.start.LoadNotices[1].rfind("分笔成交按成交文件校正：", 0), 0u) << run.start.LoadNotices[1];
  for (const std::string& line : run.start.LoadNotices) EXPECT_EQ(line.find("winpara"), std::string::npos) << line;
  EXPECT_EQ(run.market.Trades.TradeSeq, 6);  // the state file's counter believed
}

// A settings head that leaves the day in no state the day rules cover, or
// that reads whole but is not the folder's day (another date than the
// snapshot's, closed where none of the day's bars is written, neither where
// the rows hold the day's trading), is told by name, and
// the day is taken from the folder: the snapshot's date, closed where every
// security that traded has that day's bar, opened and unclosed where they
// lack it.  A head that agrees with the folder is believed and not told.
// Either way a rule holds on the next trading day: the automatic open at its
// first index record, or the offer of the old day's close before its quotes.
TEST(Startup, ADamagedSettingsHeadIsToldAndTheDayTakenFromTheFolder) {
  constexpr std::int32_t kDataDay = 20261215, kNextDay = 20261216;  // Tuesday, Wednesday
  // Edits the settings image in place. In these tests the data date is the 32-bit number at offset
  // 499, and the opened and closed flags are 16-bit numbers at 503 and 507.
  const auto patch = [](StartRun& r, const std::function<void(std::vector<std::byte>&)>& edit) {
    auto img = ReadWholeFile(r.temp.root().Resolve(store::kSettingsFilePath));
    ASSERT_TRUE(img.ok());
    edit(*img);
    r.temp.write(store::kSettingsFilePath, *img);
  };
  const auto date = [&](std::int32_t d) {
    // The date is copied into the function, as `d` is gone once `date` returns; `patch` may be
    // held by reference because it lives as long as the test.
    return [&patch, d](StartRun& r) { patch(r, [d](auto& img) { storeI32(img, 499, d); }); };
  };
  const auto otherDate = [](const char* d) {
    return std::string("\\Velmo.dat 中数据日期 ") + d + " 与 \\nhq\\hqsnap.bin 中行情的日期 20261215 不符，";
  };
  const struct {
    const char* what;
    std::function<void(StartRun&)> damage;
    // The beginning of the notice when the day's bars are on file and when they are not. The two
    // differ only for a head saved as closed, which is believed only if the bars bear it out.
    std::string told, toldWithoutBars;  // "": the head believed
    bool savedOpened = false;  // the head, where believed, says opened
  } heads[] = {
      {"missing", [](StartRun& r) { fs::remove(r.temp.root().Resolve(store::kSettingsFilePath)); },
       "\\Velmo.dat 不存在，", "\\Velmo.dat 不存在，"},
      {"10 bytes", [&](StartRun& r) { patch(r, [](auto& img) { img.resize(10); }); },
       "只有 10 字节，缺数据日期和开盘、收盘标志，", "只有 10 字节，缺数据日期和开盘、收盘标志，"},
      {"512 zero bytes", [&](StartRun& r) { patch(r, [](auto& img) { std::fill_n(img.begin(), 512, std::byte{0}); }); },
       "\\Velmo.dat 中数据日期 0 不是有效日期，", "\\Velmo.dat 中数据日期 0 不是有效日期，"},
      {"opened flag 2", [&](StartRun& r) { patch(r, [](auto& img) { storeI16(img, 503, 2); }); },
       "\\Velmo.dat 中开盘标志为 2，不是 0 或 1，", "\\Velmo.dat 中开盘标志为 2，不是 0 或 1，"},
      {"closed flag -1", [&](StartRun& r) { patch(r, [](auto& img) { storeI16(img, 507, -1); }); },
       "\\Velmo.dat 中收盘标志为 -1，不是 0 或 1，", "\\Velmo.dat 中收盘标志为 -1，不是 0 或 1，"},
      {"both flags 1", [&](StartRun& r) { patch(r, [](auto& img) { storeI16(img, 503, 1); }); },
       "\\Velmo.dat 中开盘、收盘标志同为 1，", "\\Velmo.dat 中开盘、收盘标志同为 1，"},
      {"an earlier weekday", date(20261214), otherDate("20261214"), otherDate("20261214")},
      {"a Sunday", date(20261213), otherDate("20261213"), otherDate("20261213")},
      {"a later weekday, today", date(kNextDay), otherDate("20261216"), otherDate("20261216")},
      {"a date after today", date(20271215), otherDate("20271215"), otherDate("20271215")},
      {"as saved, closed", [](StartRun&) {}, "", "\\Velmo.dat 中标为已收盘，但该日日K线没有写全，"},
      {"the closed flag flipped to 0", [&](StartRun& r) { patch(r, [](auto& img) { storeI16(img, 507, 0); }); },
       "\\Velmo.dat 中开盘、收盘标志同为 0，但行情表中已有该日的成交，",
       "\\Velmo.dat 中开盘、收盘标志同为 0，但行情表中已有该日的成交，"},
      {"saved as opened",
       [&](StartRun& r) {
         patch(r, [](auto& img) {
           storeI16(img, 503, 1);
           storeI16(img, 507, 0);
         });
       },
       // Believed with the bars written too: a close cut short after them
       // leaves them so, and only the day kept opened offers the close that
       // writes its panel records and 5-minute bars.
       "", "", true},
  };
  for (const bool barsWritten : {true, false}) {
    for (const auto& h : heads) {
      SCOPED_TRACE(std::string(h.what) + (barsWritten ? ", the day's bars written" : ", the day's bars not written"));
      StartRun run;
      run.clock.Set(kNextDay, 10 * 3600.0);
      run.WriteFolder(kDataDay);
      // The cases' edits build on this closed head: setting 503 to 1 gives both flags 1, and
      // clearing 507 gives both 0. It must therefore come before the case's damage.
      patch(run, [](auto& img) {  // saved as a closed day's exit leaves it
        storeI16(img, 503, 0);
        storeI16(img, 507, 1);
      });
      run.WriteTrades();
      for (const store::QuoteRec& q : SnapshotRows(kSnapshotRows)) {
        std::vector<store::BarRec> bars(barsWritten ? 2 : 1);
        // Every security has a bar of the day before either way, so the bar file exists and only
        // the data day's own bar makes the difference.
        bars[0].Date = 20261214;
        if (barsWritten) bars[1] = CloseDayBar(q, kDataDay);
        run.temp.write(*store::BarFilePath(store::BarFileKind::Day, q.MarketCode, store::CodeText(q.Code)),
                       EncodeRecordImage(bars, store::encodeBarRec));
      }
      h.damage(run);
      ASSERT_EQ(run.Start(), StartupResult::Started);

      const store::Market& m = run.market;
      const std::string& told = barsWritten ? h.told : h.toldWithoutBars;
      // Where the head is believed, its own flag decides; where it is not, the bars do. The head
      // saved as closed without bars is told, so it ends up opened.
      const bool closed = told.empty() ? !h.savedOpened : barsWritten;
      EXPECT_EQ(m.DataDate, kDataDay);
      EXPECT_EQ(m.DayOpened, closed ? 0 : 1);
      EXPECT_EQ(m.DayClosed, closed ? 1 : 0);
      const auto shown = run.windows.strip.texts(StatusPane::kEvents);
      if (told.empty()) {
        EXPECT_TRUE(run.start.LoadNotices.empty()) << ::testing::PrintToString(run.start.LoadNotices);
        EXPECT_TRUE(shown.empty());
      } else {
        // Searched for anywhere in the notice, not at its beginning, since a head too short for
        // the date is told with the damage to the settings in front.
        const std::string taken = told + "日状态按数据文件取：数据日期 20261215（按 \\nhq\\hqsnap.bin），" +
                                  (barsWritten ? "已收盘（该日日K线已写）" : "已开盘未收盘（120 只证券缺该日日K线）");
        ASSERT_EQ(run.start.LoadNotices.size(), 1u) << ::testing::PrintToString(run.start.LoadNotices);
        EXPECT_NE(run.start.LoadNotices[0].find(taken), std::string::npos) << run.start.LoadNotices[0];
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].find(taken), std::string::npos);
      }
      // The day rules at Wednesday's first index record, 10:00.
      EXPECT_FALSE(DataDateFollowsIndex(m)) << "the new day's quotes would go into the old day's rows";
      // A closed day can be followed by the automatic open at 10:00, while one left open first
      // offers its close. The same `closed` drives both lines, so a state in which neither rule
      // applies would fail.
      EXPECT_EQ(AutoOpenDue(m, 1000), closed);
      EXPECT_EQ(DueDayOffer(m, kNextDay, 1000), closed ? DayOffer::None : DayOffer::CloseOldDay);
    }
  }
}

// A start on a later day leaves yesterday's volume of the rows as saved
// where they still hold the data date's figures until the open (opened or
// closed, on the next weekday before the open or on a weekend): carried over
// from their own volume, 昨量比 read 1.00 on every row and the held day's
// snapshot changed; the open takes it from the day files.
TEST(Startup, AStartOnALaterDayKeepsYesterdaysVolumeOfRowsThatHoldTheDataDate) {
  constexpr std::int32_t kDataDay = 20261215, kNextDay = 20261216, kSaturday = 20261219;
  for (const bool closed : {false, true}) {
    for (const std::int32_t day : {kNextDay, kSaturday}) {
      SCOPED_TRACE(std::string(closed ? "closed" : "opened") + ", started on " + std::to_string(day));
      StartRun run;
      run.clock.Set(day, 9 * 3600.0);
      run.WriteFolder(kDataDay);
      std::vector<store::QuoteRec> rows = SnapshotRows(kSnapshotRows);
      // 777 differs from the rows' own volume, so a value carried over by the start would show at
      // once. The snapshot is written again with it, over the one WriteFolder made.
      for (store::QuoteRec& q : rows) q.YestVolume = 777;
      run.temp.write(store::kSnapshotPath, FiveLevelFile(rows, kDataDay));
      if (closed) {
        auto img = ReadWholeFile(run.temp.root().Resolve(store::kSettingsFilePath));
        ASSERT_TRUE(img.ok());
        storeI16(*img, 503, 0);
        storeI16(*img, 507, 1);
        run.temp.write(store::kSettingsFilePath, *img);
        // A head that says closed is believed only with the day's bars on file; without them the
        // start would take the day as opened and this case would not test a closed one.
        for (const store::QuoteRec& q : rows)
          run.temp.write(*store::BarFilePath(store::BarFileKind::Day, q.MarketCode, store::CodeText(q.Code)),
                         EncodeRecordImage(std::vector<store::BarRec>{CloseDayBar(q, kDataDay)}, store::encodeBarRec));
      }
      ASSERT_EQ(run.Start(), StartupResult::Started);
      ASSERT_EQ(run.market.DayClosed, closed ? 1 : 0);
      // The quote table counts its rows from 1, so the last row is QuoteCount itself.
      for (int row = 1; row <= run.market.QuoteCount; ++row)
        ASSERT_EQ(run.market.QuoteTable[row].YestVolume, 777) << "row " << row;
    }
  }
}

// A settings file without its data date takes the snapshot's, so the next
// exit save does not write date 0 into both files.
// The big trades then continue that date's file, never numbered from 0 over it.
TEST(Startup, TheDataDateComesFromTheSnapshotWhenTheSettingsLoseIt) {
  // Empty, too short to hold the date, and full length with a zero date: three ways to lose it,
  // each of which has to fall back on the snapshot.
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, store::kSettingsFileSize}) {
    SCOPED_TRACE(size);
    StartRun run;
    run.WriteFolder(20260105);
    run.temp.write(store::kSettingsFilePath, std::vector<std::byte>(size));
    const store::QuoteRec q = SnapshotRows(kSnapshotRows)[39];
    const std::int32_t base = store::BigTradeBaseFor(200);
    std::vector<std::byte> f(static_cast<std::size_t>(base) + store::kBigTradeRecSize);
    store::encodeBigTradeHeader({base, 1, 1}, std::span<std::byte>(f).first<store::kBigTradeHeaderSize>());
    // The index entry names record 0 as the newest with a count of 1, and that record's -1 ends
    // the chain, so the file is consistent and needs no correction.
    store::encodeBigTradeIdxRec({q.Code, q.MarketCode, 0, 1}, std::span<std::byte>(f).subspan(20).first<store::kBigTradeIdxRecSize>());
    store::encodeBigTradeRec({-1, 1000, 10000, store::kBigTradeMarkUp, 90000},
                             std::span<std::byte>(f).subspan(static_cast<std::size_t>(base)).first<store::kBigTradeRecSize>());
    run.temp.write(store::BigTradeFilePath(20260105), f);
    ASSERT_EQ(run.Start(), StartupResult::Started);
    EXPECT_EQ(run.market.DataDate, 20260105);
    // One trade is on file, number 0, so the counter stands at 1 and the next trade is numbered
    // behind it.
    EXPECT_EQ(run.market.BigTrades.BigTradeSeq, 1);
    // Entry 40 belongs to the security at index 39 of the snapshot rows, as the table counts from
    // 1.
    EXPECT_EQ(run.market.BigTrades.BigTradeIndex[40], (store::BigTradeIdxRec{q.Code, q.MarketCode, 0, 1}));
  }
}

}  // namespace
}  // namespace startup_test
}  // namespace velmo::receive
