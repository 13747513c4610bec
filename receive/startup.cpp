#include "receive/open_day.h"
#include "receive/startup.h"

#include <filesystem>

#include "platform/events.h"
#include "receive/day_state.h"
#include "receive/folder_refusal.h"
#include "receive/load_notices.h"
#include "platform/instance_lock.h"
#include "platform/record_file.h"
#include "store/folder_takeover.h"
#include "platform/palette.h"
#include "platform/rounding.h"
#include "platform/twips.h"
#include "platform/vkeys.h"
#include "store/bars.h"
#include "store/quote_snapshot.h"
#include "store/winfont_file.h"

namespace velmo::receive {

namespace {

constexpr int kWillEntry = 6;
constexpr std::int16_t kWillUnsetParam = -1;
constexpr std::int16_t kWillDefaultParam = 13;
constexpr int kNarrowScreenPixels = 800;
constexpr int kBarsAtStart = 100;  // Bars holds positions 0..100 before any load
constexpr int kDefaultPaneCount = 6;

// The chart's first pane, bar count and analysis days, and the text colours
// of F10 and news.
void setViewStartValues(StartupState& st, store::ChartState& c) {
  c.CurPane = 1;
  st.F10ColorScheme = 0;
  c.CdpOn = 0;
  c.AnalysisDays = 0;
  c.VisibleBars = 96;
}

// The big-trade thresholds and minute receiving (the settings file read next
// may change them), and the chart's value arrays and bars made empty.
void setTradeAndBufferStartValues(StartupState& st, store::ChartState& c, store::Market& m) {
  store::Settings& s = m.Settings;
  s.RecvMinuteOn = 0;
  s.BigTradeMinVolume = 20000;
  s.BigTradeRatio = 5.0f;
  st.ChartMinutes = 240.0f;
  c.PaneLineValues = {};
  c.SideMinuteLine = {};
  store::MakeBarArray(m.Kline.Bars, kBarsAtStart);
}

// The chart's average lines and risk warning on, the main life line off, no
// ex-rights factor.
void setAverageLineStartValues(store::ChartState& c, store::Market& m) {
  c.PriceAvgOn = -1;
  c.VolAvgOn = -1;
  c.MainLifeLineOn = 0;
  m.Kline.RightsFactor = 1.0f;
  c.RiskWarningOn = 1;
}

// The brand overlays off and the side panel on its recent trades.
void setOverlayStartValues(store::ChartState& c) {
  c.CostAvgOn = c.WaterfallOn = c.TrendLinesOn = c.LifeLineOn = c.DivideLineOn = c.XiolOn = 0;
  c.SidePanelMode = 0;
}

void minutesFromLastMinuteTime(store::Market& m) {
  const std::int16_t idx = store::TimeToMinuteIndex(m.LastMinuteTime);
  m.ElapsedMinutes = idx;
  m.CurMinute = idx;
}

}  // namespace

StartupResult RunStartup(StartupEnv& env, StartupWindows& w, const StartupHooks& hooks) {
  store::Market& m = env.market;
  store::Settings& s = m.Settings;
  StartupState& st = env.start;
  ReceiveState& rs = env.receive;

  // One copy only.  The data root's lock is held for the whole run; the
  // folder itself is created on the first start (a second copy finds it).
  st.FirstInstance = 0;
  std::error_code ec;
  const bool folderIsNew = !std::filesystem::exists(env.root.root(), ec);
  (void)env.root.Ensure();
  if (const LockTake took = env.lock.Take(WorkstationLockPath(env.root), kWorkstationHolder); !took.taken()) {
    // Another copy, the data tool, or a folder no save could write to.
    env.dialogs.MsgBox(FolderRefusalText(took, env.root.root()), MsgBoxButtons::OK);
    w.UnloadStrip();
    return StartupResult::Refused;
  }
  st.FirstInstance = 1;
  // With the folder ours alone: what killed saves of an earlier run left is
  // cleared away before anything is read, as the data tool's start does
  // (temporaries of whole-file rewrites; a block delete cut short is
  // finished; a day import ended before it finished is completed or undone,
  // so the date and the rows read below are of one day).  The user is told
  // what became of the import, or that its intent cannot be trusted.
  if (const store::ImportSetRecovery cut = store::FinishWritesCutShort(env.root).import;
      cut.kind != store::ImportSetRecovery::Kind::None)
    env.dialogs.MsgBox(store::ImportRecoveryText(cut), MsgBoxButtons::OK);

  // The driver's drive byte.
  st.DriveByte = env.programFolder.empty() ? 0 : static_cast<std::uint8_t>(env.programFolder.front());

  // The strip on top in the table font, placed along the bottom of the screen.
  w.ShowStripTopmost();
  s.TableFontName = "System";
  CapRead winFont;
  (void)store::LoadWinFont(s, env.root, &winFont);
  w.SetStripFont(s.TableFontName);
  const ScreenLayout screen = ScreenLayoutFor(w.ScreenWidth(), w.ScreenHeight(), w.StripTextHeight(), s.HideTaskBar);
  st.Strip = screen.Strip;
  w.PlaceStrip(st.Strip);

  // Start values of the views, the screen class, and the big-trade and buffer
  // start values the settings file may change.
  setViewStartValues(st, env.chart);
  rs.ScreenClass = ScreenClassOf(w.ScreenWidth());
  setTradeAndBufferStartValues(st, env.chart, m);

  // The settings file, then the market clock from the PC clock.
  m.DataDate = 0;
  const store::SettingsLoadReport first = store::LoadSettings(m, env.indicators, env.rules, env.root);
  m.MarketTime = HhmmFromSeconds(env.clock.Seconds());
  m.LastMinuteTime = m.MarketTime;
  minutesFromLastMinuteTime(m);
  m.InSession = 0;
  env.chart.MinuteWindowKind = 0;

  // The driver.  The result is not looked at: without a feed the program runs
  // on the stored data, and the strip says so (its driver line below).
  (void)OpenRecvDriver(env.driver, rs, st.DriveByte);

  // The quote window's data and load, then the window shown.  The colours
  // the settings reload brought back are repaired before the window's load
  // draws its first page, so an old palette number never shows as a colour.
  setAverageLineStartValues(env.chart, m);
  QuoteWindowDataReport loaded = LoadQuoteWindowData(m, env.indicators, env.rules, env.conditions, env.root,
                                                           hooks.Definitions, hooks.Settings, env.clock.Today());
  loaded.WinFontBeyond = std::max(winFont.Beyond, static_cast<std::size_t>(first.WinFontBeyond));
  loaded.WinWtBeyond = first.WinWtBeyond;
  (void)RepairColors(s.ColorTable);
  hooks.LoadQuoteWindow();
  rs.NewCodeCounter = 0;
  rs.NewCodeQuotes = 0;
  w.SetBusyPointer(true);
  hooks.ShowQuoteWindow(screen.QuoteWidth, screen.QuoteHeight);

  // Behind the progress box: the big-trade banner, the window's layout, the
  // keyboard list and today's minute store.
  setOverlayStartValues(env.chart);
  w.ShowInitBox();
  hooks.LoadBigTradeBanner(w.ScreenWidth());
  hooks.LayoutQuoteWindow();
  DoEvents();
  loaded.KeyIndexBeyond = LoadKeyList(m, env.indicators, env.keys, env.root).BytesBeyondCap;
  loaded.Minutes = store::LoadTodayMinutes(m.Minutes, m.QuoteCount, env.root, store::MinuteSlotsInUse(m));
  w.UnloadInitBox();

  // The minute position again: LastMinuteTime is now what the settings reload
  // read.
  m.Minutes.MinuteSaveCounter = 1;
  minutesFromLastMinuteTime(m);

  // The WILL repair, the toolbar on and the minute line emptied.
  st.VolumeAtPriceMark = -1;
  (void)RepairWillParams(env.indicators);
  env.chart.ToolbarOn = 1;
  for (int i = 0; i <= store::kChartMinutes; ++i) m.Minutes.MinuteLine[static_cast<std::size_t>(i)] = {};

  // The strip laid out for the screen class and drawn.
  (void)HideTaskbarWindow(s);
  (void)LayoutStatusBar(w.Strip(), rs.ScreenClass, env.clock);
  DrawStatusBar(w.Strip(), m);
  // The driver's line with what the loads skipped or repaired.
  st.LoadNotices = LoadNotices(loaded, folderIsNew, env.root);
  if (!folderIsNew)
    for (const auto& told : hooks.FilesPastCap)
      for (std::string& line : told()) st.LoadNotices.push_back(std::move(line));
  PrintLoadNotices(w.Strip(), rs.DriverStatus, st.LoadNotices);

  // The sessions (stored session times never take effect), the receive
  // buffer, today's date and yesterday's volume.
  m.SessionTimes = store::kDefaultSessionTimes;
  env.chart.RightsMode = 0;
  hooks.LoadFunctionCatalogue();
  InitRecvBuffer(rs);
  store::GetToday(m, env.clock);
  // Yesterday's volume is carried over only where the rows become today's
  // without an open (the index records move the date): rows that hold an
  // opened or closed day keep its figures until today's open, which takes
  // yesterday's volume from the day files.
  if (m.Today > m.DataDate && DataDateFollowsIndex(m)) store::KeepYesterdayVolume(m);
  if (m.Panes.PaneCount <= 0) m.Panes.PaneCount = kDefaultPaneCount;

  // Last the focus and the receive timer: no packet reaches a half-built table.
  hooks.FocusQuoteWindow();
  rs.RecvBusy = 0;
  w.EnableTimer();
  w.SetBusyPointer(false);
  // The day files' last bars for the open of day still to come today, read
  // on a worker while the program runs.
  if (m.DayOpened == 0 || m.DataDate != m.Today) PrefetchVolumeBases(m, env.root);
  // Read last, after the notices went up: what it left joins them.
  if (std::string line = hooks.LoadHexagramTable(); !line.empty()) {
    st.LoadNotices.push_back(std::move(line));
    PrintLoadNotices(w.Strip(), rs.DriverStatus, st.LoadNotices);
  }
  return StartupResult::Started;
}

int ScreenClassOf(double screenWidthTwips) {
  return TwipsToPixels(screenWidthTwips) > kNarrowScreenPixels ? 2 : 1;
}

ScreenLayout ScreenLayoutFor(double screenWidth, double screenHeight, double stripTextHeight, int hideTaskBar) {
  ScreenLayout l;
  const double h = kStripHeightFactor * stripTextHeight;
  const double above = hideTaskBar == 1 ? h : 2 * h;
  l.Strip = {0, screenHeight - above, screenWidth, h};
  l.QuoteWidth = screenWidth;
  l.QuoteHeight = screenHeight - above;
  return l;
}

int RepairWillParams(store::IndicatorTable& t) {
  if (t.Entries.size() <= static_cast<std::size_t>(kWillEntry)) return 0;
  int changed = 0;
  for (std::int16_t& p : t.Entries[kWillEntry].Params[1]) {
    if (p != kWillUnsetParam) continue;
    p = kWillDefaultParam;
    ++changed;
  }
  return changed;
}

int RepairColors(store::ColorTable& c) {
  const struct {
    std::int32_t store::ColorTable::*member;
    int palette;
  } kRepairs[] = {
      {&store::ColorTable::UpColor, 12},    {&store::ColorTable::DownColor, 10},
      {&store::ColorTable::FlatColor, 15},  {&store::ColorTable::VolumeColor, 14},
      {&store::ColorTable::TitleColor, 11}, {&store::ColorTable::YangColor, 12},
      {&store::ColorTable::YinColor, 11},   {&store::ColorTable::ScaleColor, 12},
      {&store::ColorTable::MarkColor, 11},
  };
  int changed = 0;
  for (const auto& r : kRepairs) {
    std::int32_t& v = c.*r.member;
    if (v < 1 || v > 16) continue;
    v = QBColor(r.palette);
    ++changed;
  }
  return changed;
}

bool HideTaskbarWindow(const store::Settings& s) { return s.HideTaskBar == 1; }
bool ShowTaskbarWindow(const store::Settings& s) { return s.HideTaskBar == 1; }

int KeyWizardCode(int keyCode) {
  if (keyCode >= vbKey0 && keyCode <= vbKey9) return keyCode;
  if (keyCode >= vbKeyNumpad0 && keyCode <= vbKeyNumpad9) return keyCode - (vbKeyNumpad0 - vbKey0);
  return 0;
}

void StripActivated(const StripEventHooks& hooks) {
  const int view = hooks.ActiveView ? hooks.ActiveView() : store::ActiveViewOf::kNone;
  if (store::ActiveViewOf::NamesAWindow(view) && hooks.FocusWindow) hooks.FocusWindow(view);
}

void StripKeyDown(const StripEventHooks& hooks, int keyCode, int /*shift*/) {
  const int code = KeyWizardCode(keyCode);
  if (code != 0 && hooks.OpenKeyWizard) hooks.OpenKeyWizard(code, 0);
}

}  // namespace velmo::receive
