/*
 * Carries out the clicks on the help items and on the combined selection item, and tells whether
 * the two report windows exist. Unset hooks are tested before use: the click then does nothing,
 * returns false or, for the help file, ends in an error message.
 */
#include "quotes/help_menu.h"

#include "platform/record_file.h"

namespace velmo::quotes {

void MhqAbout_Click(const HelpMenuHooks& hooks) {
  if (hooks.ShowAbout) hooks.ShowAbout();
}

namespace {

// Shows the text and returns it as the error, so user and caller get the same wording.
Status Tell(Dialogs& dialogs, const std::string& text) {
  dialogs.MsgBox(text, MsgBoxButtons::OK, kHelpTitle);
  return Status::Error(text);
}

}  // namespace

Status NsHelp_Click(const DataRoot& root, Dialogs& dialogs, const ProgramLauncher& launcher) {
  const fs::path file = root.Resolve(kHelpFilePath);
  if (!FileExists(file)) return Tell(dialogs, "没有帮助文件 " + file.string());
  const std::string viewer = launcher.Find ? launcher.Find(kHelpViewers) : std::string();
  if (viewer.empty()) {
    std::string names;
    // Joins the names with a separator before all but the first.
    for (const std::string& v : kHelpViewers) names += (names.empty() ? "" : "、") + v;
    return Tell(dialogs, "没有可以打开帮助文件的程序（" + names + "）：" + file.string());
  }
  // Without a Start function the click fails like a viewer that would not start, with the viewer's
  // path as the reason.
  const Status started = launcher.Start ? launcher.Start(viewer, {file.string()}) : Status::Error(viewer);
  if (!started) return Tell(dialogs, "帮助文件打不开：" + file.string() + "（" + started.message() + "）");
  return started;
}

bool Search_Click(const ReportHooks& reports) { return reports.Windows && reports.Windows->Open("FrmSrh"); }

bool Mhq_Select_Click(const ReportHooks& reports) { return reports.Windows && reports.Windows->Open("FrmSx"); }

bool SearchAvailable(const ReportHooks& reports) { return reports.Windows && reports.Windows->Exists("FrmSrh"); }

bool SelectAvailable(const ReportHooks& reports) { return reports.Windows && reports.Windows->Exists("FrmSx"); }

void SeaName_Click(const HelpMenuHooks& hooks) {
  if (hooks.SeaName) hooks.SeaName();
}

}  // namespace velmo::quotes
