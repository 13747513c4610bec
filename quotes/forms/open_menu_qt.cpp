#include "quotes/forms/open_menu_qt.h"

#include <QAction>
#include <QMenu>
#include <QString>

namespace velmo::quotes {

namespace {

QString Text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<int>(utf8.size())); }

// A caption shown as stored: "&" is no mnemonic.
QString Literal(const std::string& utf8) { return QString::fromStdString(utf8).replace('&', "&&"); }

QMenu* AddSubmenu(QMenu* parent, const char* name, std::string_view caption, bool shown) {
  QMenu* sub = parent->addMenu(Text(caption));
  sub->setObjectName(name);
  sub->menuAction()->setObjectName(name);
  sub->menuAction()->setVisible(shown);
  return sub;
}

}  // namespace

OpenMenuQt::OpenMenuQt(QMenu* mhqOpen, ViewState& v, const store::Market& m, const DataRoot& root,
                       const QuoteViewHooks& view, const ReportHooks& reports, OpenMenuHooks hooks)
    : QObject(mhqOpen), v_(v), m_(m), root_(root), view_(view), reports_(reports), hooks_(std::move(hooks)) {
  if (mhqOpen->objectName().isEmpty()) mhqOpen->setObjectName("Mhq_Open");

  QAction* select = mhqOpen->addAction(Text("选择分析股票"));
  select->setObjectName("MhqOpenSelect");
  connect(select, &QAction::triggered, this, [this] { MhqOpenSelect_Click(hooks_); });

  openLB_ = AddSubmenu(mhqOpen, "MhqOpenLB", "选择行情类别", true);
  for (const OpenListItemInfo& info : kOpenListItems) {
    QAction* a = openLB_->addAction(Text(info.Caption));
    a->setObjectName(Text(info.Name));
    connect(a, &QAction::triggered, this,
            [this, item = info.Item] { MhqOpenLB_Click(item, v_, m_, root_, view_); });
  }

  QAction* ins = mhqOpen->addAction(Text("市场概况(Ins)"));
  ins->setObjectName("MhqIns");
  connect(ins, &QAction::triggered, this, [this] { MhqIns_Click(reports_); });
  // The overview's figures come with the market reports; until they are
  // connected the item is shown disabled (asked each time the menu opens, as
  // the reports connect after this window).
  const auto showIns = [this, ins] { ins->setEnabled(OverviewAvailable(reports_)); };
  showIns();
  connect(mhqOpen, &QMenu::aboutToShow, this, showIns);

  openBK_ = AddSubmenu(mhqOpen, "MhqOpenBK", "选择坂块类别", false);
  blockItem0_ = openBK_->addAction(Text("自选股"));  // the design item: does nothing
  blockItem0_->setObjectName("MhqOpenBKB0");

  right1_ = AddSubmenu(mhqOpen, "MhqRight1", "行情右键功能", false);

  sltRight_ = AddSubmenu(mhqOpen, "MhqSltRight", "自选右键功能", true);
  for (int k = 0; k < kOwnListCount; ++k) {
    QAction* a = sltRight_->addAction(Text(kOwnListCaptions[static_cast<std::size_t>(k)]));
    a->setObjectName(QString("MhqSlt%1").arg(k + 1));
    connect(a, &QAction::triggered, this, [this, k] { MhqSlt_Click(k, v_, m_, root_, view_); });
  }

  stock_ = AddSubmenu(mhqOpen, "MhqStock", "市场类别设定", false);
}

void OpenMenuQt::LoadBlockMenuItems() {
  LoadBlockMenu(blockMenu_, root_);
  RebuildBlockItems();
  loaded_ = true;
}

void OpenMenuQt::RefreshBlockMenu() {
  if (!loaded_) return LoadBlockMenuItems();  // the first call is the window's load
  if (quotes::RefreshBlockMenu(blockMenu_, root_)) RebuildBlockItems();
}

void OpenMenuQt::RebuildBlockItems() {
  blockItem0_->setVisible(true);
  for (QAction* a : openBK_->actions())
    if (a != blockItem0_) {
      openBK_->removeAction(a);
      delete a;  // never rebuilt from one of its own items' handlers
    }
  for (int i = 1; i <= blockMenu_.BlockCount; ++i) {
    QAction* a = openBK_->addAction(Literal(blockMenu_.Caption(i)));
    a->setObjectName(QString("MhqOpenBKB%1").arg(i));
    connect(a, &QAction::triggered, this,
            [this, i] { MhqOpenBKB_Click(blockMenu_, i, blockMenuKind_, v_, m_, root_, view_); });
  }
  blockItem0_->setVisible(false);
}

void OpenMenuQt::PopupOwnListMenu() { popper_(sltRight_); }

void OpenMenuQt::PopupBlockMenu(int listKind) {
  blockMenuKind_ = listKind;
  popper_(openBK_);
}

void OpenMenuQt::ConnectHooks(QuoteViewHooks& hooks) {
  hooks.RefreshBlockMenu = [this] { RefreshBlockMenu(); };
  hooks.PopupOwnListMenu = [this] { PopupOwnListMenu(); };
  hooks.PopupBlockMenu = [this](int listKind) { PopupBlockMenu(listKind); };
}

}  // namespace velmo::quotes
