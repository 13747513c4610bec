#pragma once
// The quote window's 帮助 menu (Mhqhelp) and the statistics menu's last item
// 综合选股分析: each item only opens a window; none changes the table.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_root.h"
#include "platform/dialogs.h"
#include "platform/process.h"
#include "platform/status.h"
#include "quotes/neighbour_hooks.h"

namespace velmo::quotes {

inline constexpr std::string_view kHelpFilePath = "\\hlp\\Velmo.chm";
// The desktop's default viewers, tried in this order.
inline const std::vector<std::string> kHelpViewers = {"xdg-open", "kde-open", "gnome-open"};

// How an outside program is found and started; the defaults are the
// platform's (no shell, not waited for).  Tests put recorders here.
struct ProgramLauncher {
  std::function<std::string(const std::vector<std::string>&)> Find =
      [](const std::vector<std::string>& candidates) { return FindInstalledProgram(candidates); };
  std::function<Status(const std::string&, const std::vector<std::string>&)> Start =
      [](const std::string& program, const std::vector<std::string>& args) { return StartProgram(program, args); };
};

// What the menu's items open in the windows layer and in other parts of the
// quote window; every member does nothing by default.
struct HelpMenuHooks {
  // FrmAbout: shown, not modal; a second click brings the one box to the front.
  std::function<void()> ShowAbout = [] {};
  // 股名锁定: the name lock's keyword box (FrmInBox).
  std::function<void()> SeaName = [] {};
};

// 关于: the About box.
void MhqAbout_Click(const HelpMenuHooks& hooks);

// 系统帮助: DataRoot + kHelpFilePath opened with the first installed viewer of
// kHelpViewers, the file as its one argument.  A missing file, no viewer or a
// viewer that does not start is said in a message box naming the file (or
// the viewers looked for) and returned; nothing starts.
Status NsHelp_Click(const DataRoot& root, Dialogs& dialogs, const ProgramLauncher& launcher = {});
inline constexpr std::string_view kHelpTitle = "系统帮助";

// Whether 信息搜索 (FrmSrh) and 综合选股分析 (FrmSx) have their windows.
bool SearchAvailable(const ReportHooks& reports);
bool SelectAvailable(const ReportHooks& reports);

// 信息搜索: the text search window FrmSrh; 综合选股分析: the combined-range
// selection dialog FrmSx.  Both not modal, through the report hooks' window
// opener; false when that window is not there.
bool Search_Click(const ReportHooks& reports);
bool Mhq_Select_Click(const ReportHooks& reports);

// 股名锁定: the name lock (its keyword box).
void SeaName_Click(const HelpMenuHooks& hooks);

}  // namespace velmo::quotes
