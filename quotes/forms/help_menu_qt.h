#pragma once
// The 帮助 menu's items in the quote window's menu Mhqhelp, the statistics
// menu's 综合选股分析, and the About box FrmAbout.
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "platform/command_table.h"
#include "platform/data_root.h"
#include "platform/forms/command_menus.h"
#include "quotes/help_menu.h"
#include "quotes/neighbour_hooks.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;

namespace velmo::quotes {

// FrmAbout: 4425 x 3570 twips, light grey (192, 192, 192), no minimise or
// maximise button, caption "关于  Velmo"; the product picture at the left,
// the product title and the program's version (kVersionText), and the button
// "确定", which Enter presses.  确定, Esc and the close box close it.
class FrmAbout final : public QDialog {
 public:
  explicit FrmAbout(QWidget* parent = nullptr);
  QLabel* Image1;  // the product picture
  QLabel* Label1;  // the product title
  QLabel* Label2;  // the version
  QPushButton* CmdOK;
};

class MhqhelpMenu final : public QObject {
 public:
  // Fills `menu` (Mhqhelp) with 关于, 系统帮助, 信息搜索 and 股名锁定,
  // separated, and appends 综合选股分析 to `statistics` (MhqCoun) when given,
  // bound through `menus`.  `hooks.ShowAbout` is taken by this menu's own
  // About box; `hooks.SeaName` is the name lock.  `root`, `reports` and
  // `menus` must outlive the menu.
  MhqhelpMenu(QMenu* menu, QMenu* statistics, CommandMenus& menus, const DataRoot& root, const ReportHooks& reports,
              Dialogs& dialogs, HelpMenuHooks hooks, QWidget* owner = nullptr);

  // The items' rows, under `owner`: 信息搜索 and 综合选股分析 are disabled
  // while their windows are not there.
  void AddCommands(CommandTable& table, std::string_view owner);

  // The one About box, made on first use and brought to the front after.
  // The window it is asked from (the active window: the quote window or the
  // chart) owns it while it is up; it opens centred over it, as the other
  // windows without a place of their own do (CentreOverOwner).
  void ShowAbout();
  FrmAbout* About() const { return about_; }

  QAction* MhqAbout;
  QAction* NsHelp;
  QAction* Search;
  QAction* SeaName;
  QAction* Mhq_Select = nullptr;

  // The launcher of the help viewer (tests replace it).
  ProgramLauncher Launcher;

 private:
  CommandMenus& menus_;
  const DataRoot& root_;
  const ReportHooks& reports_;
  Dialogs& dialogs_;
  HelpMenuHooks hooks_;
  QWidget* owner_;
  QPointer<FrmAbout> about_;
};

}  // namespace velmo::quotes
