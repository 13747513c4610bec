#include "quotes/help_menu.h"

#include "platform/record_file.h"

namespace velmo::quotes {

void MhqAbout_Click(const HelpMenuHooks& hooks) {
  if (hooks.ShowAbout) hooks.ShowAbout();
}

Status NsHelp_Click(const DataRoot& root, const ProgramLauncher& launcher) {
  const fs::path file = root.Resolve(kHelpFilePath);
  if (!FileExists(file)) return Status::Error("no help file " + file.string());
  const std::string viewer = launcher.Find ? launcher.Find(kHelpViewers) : std::string();
  if (viewer.empty()) return Status::Error("no viewer installed for " + file.string());
  if (!launcher.Start) return Status::Error("cannot start " + viewer);
  return launcher.Start(viewer, {file.string()});
}

bool Search_Click(const ReportHooks& reports) { return reports.OpenWindow && reports.OpenWindow("FrmSrh"); }

bool Mhq_Select_Click(const ReportHooks& reports) { return reports.OpenWindow && reports.OpenWindow("FrmSx"); }

void SeaName_Click(const HelpMenuHooks& hooks) {
  if (hooks.SeaName) hooks.SeaName();
}

}  // namespace velmo::quotes
