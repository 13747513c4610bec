#pragma once
// The start-up of the workstation (the load of the start-up form vmMForm,
// which then stays as the status strip), and the strip's other events.
//
// RunStartup goes through its steps in their order: the one-copy check,
// the drive byte, the strip placed, the font settings, the start values, the
// settings file, the market clock, the driver opened, the quote window loaded
// (its colours repaired first) and shown, the progress box with the keyboard
// list and today's minute store, the WILL repair, the strip laid out and drawn, the sessions,
// today's date and yesterday's volume, and last the receive timer started.
// The receive timer runs only after every table is loaded, so no packet can
// reach half-built tables.
//
// Windows are reached through two narrow interfaces: StartupWindows (the
// strip itself and the progress box Frminit, receive/forms/) and StartupHooks
// (the windows and loaders of other subsystems, each a do-nothing default
// until its subsystem connects it).  Lengths are twips.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/data_root.h"
#include "platform/dialogs.h"
#include "platform/process.h"
#include "platform/recv_driver.h"
#include "receive/key_index.h"
#include "receive/quote_window_data.h"
#include "receive/receive_state.h"
#include "receive/status_bar.h"
#include "store/chart_state.h"
#include "store/cond_catalog.h"
#include "store/definition_tables.h"
#include "store/ind_rule_table.h"
#include "store/indicator_table.h"
#include "store/market.h"
#include "store/minute_store.h"
#include "store/settings_file.h"
#include "store/window_state.h"

namespace velmo::receive {

inline constexpr std::string_view kSecondCopyText = "系统程序已经运行，不能再次调用";
// Frminit's two labels: the start-up's and the exit save's.
inline constexpr std::string_view kInitLoadText = "正在调入系统数据，请稍候......";
inline constexpr std::string_view kInitSaveText = "正在写入系统数据,请稍候......";

// The strip's font size in points (the form's design size; its face is
// TableFontName).  Its height is 1.58 text heights of "A" in that font.
inline constexpr double kStripFontPoints = 10;
inline constexpr double kStripHeightFactor = 1.58;

// The strip's place on the screen, as the start-up set it (twips).
struct StripPlace {
  double Left = 0, Top = 0, Width = 0, Height = 0;
  bool operator==(const StripPlace&) const = default;
};

struct StartupState {
  // 1 for the only running copy; the quote window's exit save runs only then.
  int FirstInstance = 0;
  // The driver's drive byte: the code of the first character of the program's
  // folder path (on Windows its drive letter).
  std::uint8_t DriveByte = 0;
  StripPlace Strip;
  // Start values of the minute chart and the F10 text, which move into those
  // windows' own state when they are built.
  float ChartMinutes = 240.0f;           // minute chart: positions across
  std::int16_t VolumeAtPriceMark = -1;   // minute chart: -1 rebuilds volume-at-price
  std::int16_t F10ColorScheme = 0;       // F10 and news text: white ground, black text
  // What the loads skipped or repaired, as the events pane told it.
  std::vector<std::string> LoadNotices;
};

// --- Windows ----------------------------------------------------------------

// The start-up form and its progress box, as the steps use them.
class StartupWindows {
 public:
  virtual ~StartupWindows() = default;
  // The screen's size, twips.
  virtual double ScreenWidth() const = 0;
  virtual double ScreenHeight() const = 0;
  // A second copy: unloads the strip, which ends the program.
  virtual void UnloadStrip() = 0;
  // The strip shown, on top of every other window.
  virtual void ShowStripTopmost() = 0;
  // The strip's font face (size kStripFontPoints), and the height of
  // "A" in it.
  virtual void SetStripFont(const std::string& face) = 0;
  virtual double StripTextHeight() const = 0;
  // The strip placed.
  virtual void PlaceStrip(const StripPlace& place) = 0;
  // The hourglass pointer on the screen and the strip (from the quote
  // window's showing to the timer's start).
  virtual void SetBusyPointer(bool busy) = 0;
  // Frminit centred on the screen, on top, Label1 shown and Label2 hidden,
  // while the keyboard list and the minute store load; then unloaded.
  virtual void ShowInitBox() = 0;
  virtual void UnloadInitBox() = 0;
  // The panes, laid out and drawn once the tables are loaded.
  virtual StatusStripView& Strip() = 0;
  // Timer1 enabled (the 3 ms receive tick), the start-up's last step.
  virtual void EnableTimer() = 0;
};

// Other subsystems' windows and loaders the start-up calls.  Every member does
// nothing by default.
struct StartupHooks {
  // Quote table window FrmHq (quote window issue): its load, with the window
  // put at top 0, left 0 (the data loads, LoadQuoteWindowData, run just
  // before); its size and showing; its layout (LayoutQuoteWindow); the focus.
  std::function<void()> LoadQuoteWindow = [] {};
  std::function<void(double width, double height)> ShowQuoteWindow = [](double, double) {};
  std::function<void()> LayoutQuoteWindow = [] {};
  std::function<void()> FocusQuoteWindow = [] {};
  // Big-trade banner FrmB (trade details): loaded, not shown, against the
  // right screen edge.
  std::function<void(double screenWidth)> LoadBigTradeBanner = [](double) {};
  // Formula language: LoadFunctionCatalogue.
  std::function<void()> LoadFunctionCatalogue = [] {};
  // Overlays and classic analyses: LoadHexagramTable, which returns what it
  // left of a file past its cap as a notice ("" when it took it whole).
  std::function<std::string()> LoadHexagramTable = [] { return std::string(); };
  // Files past their caps that a later view reads cut (kept lines, the range
  // table): one notice a file, told with the start-up's, since the views that
  // read them have no place to.  One entry per subsystem that owns such files.
  std::vector<std::function<std::vector<std::string>()>> FilesPastCap;
  // What the quote window's data loads reach: the indicator engine's fills of
  // the definition tables and the quote window's column-format loader.
  store::DefinitionHooks Definitions;
  store::SettingsHooks Settings;
};

// Everything the start-up touches.
struct StartupEnv {
  store::Market& market;
  store::IndicatorTable& indicators;
  store::IndRuleTable& rules;
  store::CondCatalog& conditions;
  ReceiveState& receive;
  KeyboardList& keys;
  StartupState& start;
  // The chart window's state; the start-up gives it its start values.
  store::ChartState& chart;
  RecvDriver& driver;
  const Clock& clock;
  const DataRoot& root;
  Dialogs& dialogs;
  // Held for the whole run once taken; a copy that cannot take it is refused.
  SingleInstanceLock& lock;
  // The program's folder path (its first character gives the drive byte).
  std::string programFolder;
};

enum class StartupResult { Started, Refused };

// vmMForm's load: the steps above.  A second copy (the data root's lock is held
// by another process) shows kSecondCopyText, unloads the strip and returns
// Refused before any file, setting or the driver is touched.  Every other
// step goes on whatever the one before it did.
StartupResult RunStartup(StartupEnv& env, StartupWindows& windows, const StartupHooks& hooks);

// --- Building blocks of the steps, each testable alone ------------------------

// The screen class: 2 when the screen is wider than 800 pixels, else 1; the width in
// twips is turned into whole pixels first (halves to even).
int ScreenClassOf(double screenWidthTwips);

// The strip along the bottom of the screen, at its very edge
// when the task bar is hidden (HideTaskBar 1), else one strip height above it
// to leave room for the task bar; the quote window fills the screen above.
struct ScreenLayout {
  StripPlace Strip;
  double QuoteWidth = 0, QuoteHeight = 0;
};
ScreenLayout ScreenLayoutFor(double screenWidth, double screenHeight, double stripTextHeight, int hideTaskBar);

// The WILL repair: in IndicatorTable entry 6 (WILL), a second parameter of -1 in any
// of the 16 period slots becomes 13; other values stay.  A table without
// entry 6 is left alone.  Returns the slots changed.
int RepairWillParams(store::IndicatorTable& t);

// The colour repair: a stored palette number (1..16) in UpColor, DownColor, FlatColor,
// VolumeColor, TitleColor, YangColor, YinColor, ScaleColor or MarkColor is
// replaced by its fixed palette colour (12, 10, 15, 14, 11, 12, 11, 12, 11);
// 0, values of 17 and above (RGB colours) and negative values stay, and
// QuoteBackColor and KBackColor are not touched.  Returns the members changed.
int RepairColors(store::ColorTable& c);

// The task bar routines of the main windows.  The desktop's task bar is not
// the program's to hide; what is kept is the layout that HideTaskBar 1 gives
// (the strip on the screen's edge, see ScreenLayoutFor).  Both return whether
// the task bar would be acted on (HideTaskBar 1).
bool HideTaskbarWindow(const store::Settings& s);
bool ShowTaskbarWindow(const store::Settings& s);

// --- The strip's other events --------------------------------------------------

// Form_KeyDown: the key code the keyboard wizard opens with: the digit row
// 48..57 as it is, the keypad 96..105 as 48..57; 0 for every other key (which
// does nothing).
int KeyWizardCode(int keyCode);

// What the strip's events reach in other subsystems; do-nothing defaults.
struct StripEventHooks {
  // The window in front (store::ActiveViewOf).
  std::function<int()> ActiveView = [] { return store::ActiveViewOf::kNone; };
  // Gives the focus back to the window showing `activeView` (1..6; the
  // detail window shows 3..5).
  std::function<void(int activeView)> FocusWindow = [](int) {};
  // Quote table window: OpenKeyWizard(key code, 0).
  std::function<void(int keyCode, int mode)> OpenKeyWizard = [](int, int) {};
  // The strip's own close (the window manager's close on the frameless
  // strip): whether it may end the program at once.  The quote window answers
  // false and runs its shut-down instead, so the day's data is not left unsaved.
  std::function<bool()> MayCloseAtOnce = [] { return true; };
};

// Form_Activate: FocusWindow with the ActiveView when it names a window.
// Form_KeyDown: the keyboard wizard with KeyWizardCode's code.
void StripActivated(const StripEventHooks& hooks);
void StripKeyDown(const StripEventHooks& hooks, int keyCode, int shift);

}  // namespace velmo::receive
