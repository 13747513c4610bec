/*
 * Turns a menu item's name into an action by building a list of named rows and letting RunItemRow
 * pick the matching one. Tables of window items and accessory programs supply the plain rows, and
 * commands with conditions or side effects have functions of their own. The window tables also
 * decide which items are enabled. The functions report their outcome, but the rows discard it, so
 * from the menu a failure is seen only where a message box tells of it.
 */
#include "chart/chart_system_menu.h"

#include "platform/process.h"
#include "quotes/exit_save.h"
#include "receive/finance_text.h"
#include "receive/open_day.h"

namespace velmo::chart {

namespace {

// The candidates are in order of preference. The array has exactly four places, so shorter lists
// are filled up with empty strings, which StartAccessory drops before it searches.
constexpr AccessoryProgram kAccessories[] = {
    {"Kmenu_Calc", "计算器", "C:\\WINDOWS\\CALC.EXE", {"gnome-calculator", "kcalc", "galculator", "xcalc"}},
    {"Kmenu_NotePad", "记事本", "C:\\WINDOWS\\NOTEPAD.EXe", {"gnome-text-editor", "gedit", "mousepad", "kwrite"}},
    {"kmenu_freecell", "接龙", "C:\\WINDOWS\\FREECELL.EXE", {"sol", "kpat", "pysolfc", ""}},
    {"kmenu_winmine", "扫雷", "C:\\WINDOWS\\WINMINE.EXE", {"gnome-mines", "kmines", "xdemineur", ""}},
    {"kmenu_sol", "纸牌", "C:\\WINDOWS\\sol.EXE", {"sol", "kpat", "pysolfc", ""}},
};

// The windows the items open, by form name.
struct WindowItem {
  std::string_view Item;
  std::string_view Form;
};
// Items that need nothing beyond opening their form; ChartSystemRows makes a row from each entry.
// An item that must do something else as well goes in kCommandWindowItems and needs a row written
// out by hand.
constexpr WindowItem kWindowItems[] = {
    {"kmenu_winm", "FrmTarn"},        {"Kmenu_StockSelect", "FrmSele"}, {"Kmenu_Manag", "FrmMag1"},
    {"Kmenu_FBSel", "FrmYj"},         {"Search", "FrmSrh"},             {"kAbout", "FrmAbout"},
};
// The two items of the system menu's own commands that open a window.
constexpr WindowItem kCommandWindowItems[] = {{"Kmenu_NewsRead", "FrmF10"}, {"Kmenu_4stock", "FrmDgpk"}};

// The enabled state, the readers and the list of forms all go through this walk, so an entry in
// either table reaches all three.
template <class F>
void ForEachWindowItem(F f) {
  for (const WindowItem& w : kWindowItems) f(w);
  for (const WindowItem& w : kCommandWindowItems) f(w);
}

}  // namespace

std::span<const AccessoryProgram> AccessoryPrograms() { return kAccessories; }

void ShowWindowItemsAvailable(ChartCommandState& commands, const WindowSeam& windows) {
  // This is a reading taken once. A window registered later leaves its item disabled until this
  // runs again, whereas a WindowItemReader asks anew at each call.
  ForEachWindowItem([&](const WindowItem& w) { commands.SetEnabled(w.Item, windows.HasWindow(w.Form)); });
}

std::function<bool()> WindowItemReader(const WindowSeam& windows, std::string_view item) {
  std::function<bool()> reader;
  ForEachWindowItem([&](const WindowItem& w) {
    if (w.Item == item) reader = [&windows, form = w.Form] { return windows.HasWindow(form); };
  });
  return reader;
}

std::vector<std::string_view> WindowItemForms() {
  std::vector<std::string_view> forms;
  ForEachWindowItem([&](const WindowItem& w) { forms.push_back(w.Form); });
  return forms;
}

bool Kmenu_Init_Click(ChartSystemEnv& s) { return receive::OpenOfDayCommand(s.day); }

receive::CloseDayOutcome Kmenu_Close_Click(ChartSystemEnv& s) {
  const receive::CloseDayOutcome out =
      receive::CloseOfDayWithDayLines(s.day, s.recvDay, quotes::kCloseWarningAfter);
  // A refused close of day must leave the chart open and in front, so nothing below may run for
  // it.
  if (!out.Ran) return out;
  // The active view changes first, so that closing the chart and redrawing the table both run with
  // the quote table already current. The final message waits until both are done.
  s.e.windows.ActiveView = store::ActiveViewOf::kQuoteTable;
  s.CloseChart();
  s.e.seams.Quotes.hqdisp();
  if (out.Complete()) receive::SayCloseOfDayDone(s.day);  // else it has said what it did not write
  return out;
}

bool Kmenu_cFgx_Click(ChartSystemEnv& s) {
  // Checked before the question, so the user is not asked to confirm an update that could not
  // start.
  if (JobRunning::Active()) return false;
  if (!IsYes(s.day.dialogs.MsgBox(kFinanceQuestion, MsgBoxButtons::YesNo, "Velmo"))) return false;
  // Opened only after Yes: a refusal touches neither the timer nor the progress box.
  receive::DayJobScope job(s.day, receive::MsgTab::Finance, /*stopTimer=*/true);
  (void)receive::UpdateFinanceAll(s.day.market, s.day.root, s.day.progress);
  job.Finish();
  // True means the update was carried out, not that it succeeded, since the result of
  // UpdateFinanceAll is not passed on.
  return true;
}

void Kmenu_AddMin_Click(ChartSystemEnv& s) {
  // Anything but 1 counts as off and is turned on, which agrees with the WhenOne rule for this
  // item's mark.
  receive::SetRecvMinute(s.e.m, s.driver, s.e.m.Settings.RecvMinuteOn != 1);
}

Status Kmenu_AddKDay_Click(ChartSystemEnv& s, int mode) {
  // Any other mode is ignored and reported as success.
  if (mode != 1 && mode != 2) return Status::Ok();
  // With RecvDayMode at 2, a click for mode 1 gives on and stores 1, replacing the other choice. A
  // second click finds 1 and stores 0.
  const bool on = s.e.m.Settings.RecvDayMode != mode;
  return receive::SetRecvDayMode(s.e.m, s.driver, s.recvDay, s.day.root, on ? mode : 0);
}

Status kMenu_Wt_Click(ChartSystemEnv& s) {
  const std::vector<std::string> words = SplitCommandLine(s.e.m.Settings.OrderCommand);
  // Besides a line without words, this stops one whose first word is empty, which would leave no
  // program to start.
  if (words.empty() || words.front().empty()) return Status::Error("no remote-order command line");
  return s.launcher.Start(words.front(), std::vector<std::string>(words.begin() + 1, words.end()));
}

Status StartAccessory(ChartSystemEnv& s, std::string_view item) {
  for (const AccessoryProgram& a : kAccessories) {
    if (a.Item != item) continue;
    std::vector<std::string> candidates;
    for (std::string_view c : a.Candidates)
      if (!c.empty()) candidates.emplace_back(c);
    const std::string caption(a.Caption);
    // Shows the text and returns it as the error, so the user is told even though the menu row
    // drops the status.
    const auto tell = [&](const std::string& text) {
      s.day.dialogs.MsgBox(text, MsgBoxButtons::OK, caption);
      return Status::Error(text);
    };
    // A launcher without a Find function is treated as if none of the candidates were installed.
    const std::string program = s.launcher.Find ? s.launcher.Find(candidates) : std::string();
    if (program.empty()) {
      std::string names;
      for (const std::string& c : candidates) names += (names.empty() ? "" : "、") + c;
      return tell("没有找到" + caption + "程序（" + names + "）");
    }
    // A missing Start function counts as a failed start, so the user still gets a message.
    const Status started = s.launcher.Start ? s.launcher.Start(program, {}) : Status::Error(program);
    if (!started) return tell(caption + "打不开：" + program + "（" + started.message() + "）");
    return started;
  }
  // Only a name outside the table gets here. There is no caption to show a box under, so the error
  // is just returned.
  return Status::Error("no such accessory");
}

std::vector<ItemRow<ChartSystemEnv>> ChartSystemRows() {
  using S = ChartSystemEnv;
  std::vector<ItemRow<S>> rows{
      {"Kmenu_Init", [](S& s) { (void)Kmenu_Init_Click(s); }},
      {"Kmenu_Close", [](S& s) { (void)Kmenu_Close_Click(s); }},
      {"Kmenu_cFgx", [](S& s) { (void)Kmenu_cFgx_Click(s); }},
      {"Kmenu_AddMin", [](S& s) { Kmenu_AddMin_Click(s); }},
      {"Kmenu_AddKDayNOver", [](S& s) { (void)Kmenu_AddKDay_Click(s, 1); }},
      {"Kmenu_AddKDayOver", [](S& s) { (void)Kmenu_AddKDay_Click(s, 2); }},
      {"kMenu_Wt", [](S& s) { (void)kMenu_Wt_Click(s); }},
      {"Kmenu_NewsRead",
       [](S& s) {
         // Set before the window opens, so that it finds category 0 whatever was left there.
         s.e.windows.NewsCategory = 0;
         s.e.seams.Windows.Open("FrmF10");
       }},
      {"Kmenu_Selt", [](S& s) { s.e.seams.Quotes.ShowStockChooser(); }},
      // The multi-stock view takes the live refresh once it is up; with no
      // such window the chart keeps it.
      {"Kmenu_4stock",
       [](S& s) {
         // The view is switched before Open so that the window already finds itself current while
         // it comes up; the value kept here puts the former view back if it does not open.
         const int before = s.e.windows.ActiveView;
         s.e.windows.ActiveView = store::ActiveViewOf::kMultiStock;
         if (!s.e.seams.Windows.Open("FrmDgpk")) s.e.windows.ActiveView = before;
       }},
      {"NsHelp", [](S& s) { (void)quotes::NsHelp_Click(s.day.root, s.day.dialogs, s.launcher); }},
      {"kMenuExit", [](S& s) { s.e.seams.Quotes.CloseQuoteWindow(); }},
  };
  // The form name is captured by value because the rows outlive the loop variable.
  for (const WindowItem& w : kWindowItems)
    rows.push_back({w.Item, [form = w.Form](S& s) { s.e.seams.Windows.Open(form); }});
  for (const AccessoryProgram& a : kAccessories)
    rows.push_back({a.Item, [item = a.Item](S& s) { (void)StartAccessory(s, item); }});
  return rows;
}

std::vector<std::string_view> ChartSystemItems() { return ItemNames(ChartSystemRows()); }

bool ChartSystemCommand(ChartSystemEnv& s, std::string_view item) { return RunItemRow(ChartSystemRows(), s, item); }

}  // namespace velmo::chart
