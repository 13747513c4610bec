/*
 * Fills the quote window's help menu, binds its entries to their handlers and shows the About box.
 * The constructor creates the actions by name through CommandMenus; AddCommands then enters rows
 * under the same names in the command table, so the two sets of strings must agree. The About
 * handler is given hooks_, whose ShowAbout the constructor points at this class's own method. That
 * method keeps one box in about_ and reuses it between calls.
 */
#include "quotes/forms/help_menu_qt.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include "platform/forms/screen.h"
#include "platform/forms/screen_fit.h"
#include "platform/forms/type_ahead.h"
#include "platform/twips.h"
#include "platform/version.h"

namespace velmo::quotes {

FrmAbout::FrmAbout(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName("FrmAbout");
  setWindowTitle(QString::fromUtf8("关于  Velmo"));
  // The form font, which the version line takes: 宋体 9 points, whatever the
  // desktop's default.
  setFont(MakeVbFont("宋体", 9));
  // At 15 twips to a pixel this is 295 by 238 pixels. The children are placed by hand, so a change
  // of size does not move them.
  setFixedSize(TwipsToPixels(4425), TwipsToPixels(3570));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(192, 192, 192));
  setPalette(pal);

  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setGeometry(TwipsToPixels(240), TwipsToPixels(360), TwipsToPixels(1200), TwipsToPixels(1200));
  Image1->setFrameShape(QFrame::Box);
  Image1->setAlignment(Qt::AlignCenter);
  Image1->setFont(MakeVbFont("宋体", 20, true));
  Image1->setText(QString::fromUtf8("V"));

  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Label1->setGeometry(TwipsToPixels(1680), TwipsToPixels(480), TwipsToPixels(2520), TwipsToPixels(600));
  Label1->setFont(MakeVbFont("宋体", 14, true));
  Label1->setText(QString::fromUtf8("Velmo"));

  Label2 = new QLabel(this);
  Label2->setObjectName("Label2");
  Label2->setGeometry(TwipsToPixels(1680), TwipsToPixels(1200), TwipsToPixels(2520), TwipsToPixels(360));
  Label2->setText(QString::fromUtf8(kVersionText.data(), static_cast<int>(kVersionText.size())));

  CmdOK = new QPushButton(QString::fromUtf8("确定"), this);
  CmdOK->setObjectName("CmdOK");
  CmdOK->setGeometry(TwipsToPixels(3000), TwipsToPixels(2880), TwipsToPixels(1185), TwipsToPixels(420));
  CmdOK->setDefault(true);
  connect(CmdOK, &QPushButton::clicked, this, &QDialog::accept);
  // Closing only hides the box, so ShowAbout can bring the same one up again.
  setAttribute(Qt::WA_DeleteOnClose, false);
}

MhqhelpMenu::MhqhelpMenu(QMenu* menu, QMenu* statistics, CommandMenus& menus, const DataRoot& root,
                         const ReportHooks& reports, Dialogs& dialogs, HelpMenuHooks hooks, QWidget* owner)
    : QObject(menu),
      menus_(menus),
      root_(root),
      reports_(reports),
      dialogs_(dialogs),
      hooks_(std::move(hooks)),
      owner_(owner) {
  hooks_.ShowAbout = [this] { ShowAbout(); };
  MhqAbout = menus.Add(menu, "MhqAbout", "关于");
  menu->addSeparator();
  NsHelp = menus.Add(menu, "NsHelp", "系统帮助");
  menu->addSeparator();
  Search = menus.Add(menu, "Search", "信息搜索");
  menu->addSeparator();
  SeaName = menus.Add(menu, "SeaName", "股名锁定");
  // Without a statistics menu Mhq_Select stays null, and AddCommands then leaves out its row.
  if (statistics) Mhq_Select = menus.Add(statistics, "Mhq_Select", "综合选股分析");
}

void MhqhelpMenu::AddCommands(CommandTable& table, std::string_view owner) {
  table.Add("MhqAbout", owner, {.Run = [this] { MhqAbout_Click(hooks_); }});
  // Launcher is read at the click, not here, so one replaced after AddCommands still counts.
  table.Add("NsHelp", owner, {.Run = [this] { (void)NsHelp_Click(root_, dialogs_, Launcher); }});
  // Asked each time a menu opens: the windows' own parts connect after this one.
  table.Add("Search", owner,
            {.Run = [this] { Search_Click(reports_); }, .Enabled = [this] { return SearchAvailable(reports_); }});
  table.Add("SeaName", owner, {.Run = [this] { SeaName_Click(hooks_); }});
  if (Mhq_Select)
    table.Add("Mhq_Select", owner,
              {.Run = [this] { Mhq_Select_Click(reports_); }, .Enabled = [this] { return SelectAvailable(reports_); }});
  menus_.ShowMarks();
}

void MhqhelpMenu::ShowAbout() {
  QWidget* from = QApplication::activeWindow();
  // With no active window, or with the box itself active, the box keeps its present parent; owner_
  // serves when there is no box yet. Without the second test the box would be made its own parent.
  if (!from || from == about_.data()) from = about_ ? about_->parentWidget() : owner_;
  if (!about_) {
    about_ = new FrmAbout(from);
  } else if (about_->parentWidget() != from) {
    // The flags go along because setParent without them would turn the dialog into an embedded
    // child. Qt also hides a widget it reparents, so the test below centres it over the new
    // window.
    about_->setParent(from, about_->windowFlags());
  }
  // No place of its own: centred over the window it is asked from, as the
  // program's other such windows stand (one already up stays where it is).
  if (!about_->isVisible()) CentreOverOwner(*about_, from);
  about_->CmdOK->setFocus();
  ShowInFront(*about_);
}

}  // namespace velmo::quotes
