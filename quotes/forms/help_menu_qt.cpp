#include "quotes/forms/help_menu_qt.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

#include "platform/forms/screen.h"
#include "platform/twips.h"

namespace velmo::quotes {

FrmAbout::FrmAbout(QWidget* parent) : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName("FrmAbout");
  setWindowTitle(QString::fromUtf8("关于  Velmo"));
  // The form font, which the version line takes: 宋体 9 points, whatever the
  // desktop's default.
  setFont(MakeVbFont("宋体", 9));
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
  Label2->setText(QString::fromUtf8("Ver 2.11"));
  setAttribute(Qt::WA_DeleteOnClose, false);
}

MhqhelpMenu::MhqhelpMenu(QMenu* menu, QMenu* statistics, const DataRoot& root, const ReportHooks& reports,
                         Dialogs& dialogs, HelpMenuHooks hooks, QWidget* owner)
    : QObject(menu), root_(root), reports_(reports), dialogs_(dialogs), hooks_(std::move(hooks)), owner_(owner) {
  hooks_.ShowAbout = [this] { ShowAbout(); };
  const auto item = [menu](const char* name, const char* caption) {
    QAction* a = menu->addAction(QString::fromUtf8(caption));
    a->setObjectName(QString::fromUtf8(name));
    return a;
  };
  MhqAbout = item("MhqAbout", "关于");
  menu->addSeparator();
  NsHelp = item("NsHelp", "系统帮助");
  menu->addSeparator();
  Search = item("Search", "信息搜索");
  menu->addSeparator();
  SeaName = item("SeaName", "股名锁定");
  connect(MhqAbout, &QAction::triggered, this, [this] { MhqAbout_Click(hooks_); });
  connect(NsHelp, &QAction::triggered, this, [this] { (void)NsHelp_Click(root_, dialogs_, Launcher); });
  connect(Search, &QAction::triggered, this, [this] { Search_Click(reports_); });
  connect(SeaName, &QAction::triggered, this, [this] { SeaName_Click(hooks_); });
  if (statistics) {
    Mhq_Select = statistics->addAction(QString::fromUtf8("综合选股分析"));
    Mhq_Select->setObjectName("Mhq_Select");
    connect(Mhq_Select, &QAction::triggered, this, [this] { Mhq_Select_Click(reports_); });
  }
  // Asked each time a menu opens: the windows' own parts connect after this one.
  const auto showItems = [this] {
    Search->setEnabled(SearchAvailable(reports_));
    if (Mhq_Select) Mhq_Select->setEnabled(SelectAvailable(reports_));
  };
  showItems();
  connect(menu, &QMenu::aboutToShow, this, showItems);
  if (statistics) connect(statistics, &QMenu::aboutToShow, this, showItems);
}

void MhqhelpMenu::ShowAbout() {
  if (!about_) about_ = new FrmAbout(owner_);
  about_->show();
  about_->raise();
  about_->activateWindow();
}

}  // namespace velmo::quotes
